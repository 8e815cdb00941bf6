// The poems screen: its entry, the pages of cells with their captions, the chosen poem's
// text and picture, and its help.
#include "artbook/screens/poems.h"

#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/content.h"
#include "artbook/handlers.h"
#include "artbook/music.h"
#include "artbook/screen.h"
#include "artbook/types/scroll_bar.h"
#include "artbook/screens/viewer.h"

#include <algorithm>
#include <cstring>

// Shows poems as pages of captioned cells, with the chosen poem's text and picture beside them.
// enterPoems opens the record file that readPoem depends on, then drawPoemsPage rebuilds the
// screen from gPoemsPage and gPoem. Stepping a page takes the same full redraw, while selectPoem
// changes only gPoem and refreshes the pane and picture through showPoem. All reads share
// gPoemRecord, so its contents hold only until the next readPoem.
enum : i16 {
    POEMS_PAGE_PICTURE = 1,
    POEMS_TEXT_PANE = 2,
    POEMS_NEXT_ARROW = 4,
    POEMS_PICTURE = 10,
    POEMS_PAGE_LABEL = 19,
    POEMS_PLACEHOLDER = 20,
    POEMS_FIRST_CELL = 21,  // cell i (0-based) is poem (page - 1) x 12 + 1 + i
    POEMS_LAST_CELL = 32,
    POEMS_HELP_PICTURE = 36,
};
// Page pictures are menu pictures 201..203; the placeholder is menu picture 100.
enum : i16 { POEMS_PICTURE_BASE = 200, POEMS_PLACEHOLDER_PICTURE = 100 };

i16 gPoemsPage = 1;
i16 gPoem = 0;

static WorkRecord gPoemRecord;
static char gPoemCaption[CAPTION_SIZE];

// A poem that cannot be read has no text and a card without values.
static void readPoem(i16 poem) {
    readRecordOrClear(poem, &gPoemRecord, sizeof gPoemRecord);
}

static void showObjectAgain(i16 object) {
    QVsetObjectState(object, QV_STATE_VISIBLE, 0);
    QVsetObjectState(object, QV_STATE_VISIBLE, 1);
}

// The path's first byte is its length and the characters follow, so a length of 5 copies bytes
// 1..5 to 0..4 and puts the zero at path[5]. The length must stay below CONTENT_PATH_SIZE.
static bool fileOpens(const u8* countedPath) {
    char path[CONTENT_PATH_SIZE];
    std::memcpy(path, countedPath + 1, countedPath[0]);
    path[countedPath[0]] = 0;
    int fd = pf::openFile(path);
    if (fd < 0) return false;
    pf::closeFile(fd);
    return true;
}

// A poem whose text begins with "!" has none; its picture shows all the same. A poem
// without a picture file keeps the placeholder in its place.
static void showPoem() {
    readPoem(gPoem);
    QVObject* pane = QVgetObject(POEMS_TEXT_PANE);
    ScrollState* s = pane ? static_cast<ScrollState*>(pane->data) : nullptr;
    if (!s) return;
    // Back to the first row, so a poem chosen after scrolling starts at its top.
    s->rowCount = 1;
    s->topRow = 1;
    size_t room = size_t(pane->params[4]) * pane->params[5];
    std::memset(s->text, 0, room);
    if (gPoemRecord.text[0] != '!' && room > 0) {
        size_t length = strnlen(gPoemRecord.text, sizeof gPoemRecord.text);
        // At most room - 1 bytes are copied, which leaves the last zero of the memset as
        // terminator: a room of 100 takes 99 bytes of a longer text. The room > 0 test keeps room
        // - 1 from wrapping around.
        std::memcpy(s->text, gPoemRecord.text, std::min(length, room - 1));
        convertLineMarkers(s->text);
    }
    showObjectAgain(POEMS_TEXT_PANE);
    QVsetObjectState(POEMS_TEXT_PANE, QV_STATE_ENABLED, 1);
    QVsetObjectState(POEMS_TEXT_PANE, QV_STATE_LIT, 0);
    QVsetObjectState(POEMS_PICTURE, QV_STATE_VISIBLE, 0);
    u8 path[CONTENT_PATH_SIZE];
    // The order matters: path is uninitialised until buildContentPath has filled it, so the file
    // is probed only after that succeeds.
    bool hasPicture = buildContentPath(PATH_POEM_PICTURE, gPoem, 0, path) && fileOpens(path);
    static const u8 kNoPicture[1] = {0};
    QVsetObjectString(POEMS_PICTURE, hasPicture ? path : kNoPicture);
    QVsetObjectState(POEMS_PICTURE, QV_STATE_VISIBLE, 1);
    QVsetObjectState(POEMS_PLACEHOLDER, QV_STATE_VISIBLE, hasPicture ? 0 : 1);
}

static i16 poemsOnPage(i16 page) {
    // The last page is short: with 35 poems, page 3 gets min(12, 35 - 24) = 11.
    return i16(std::min<int>(POEMS_PER_PAGE, POEM_COUNT - (page - 1) * POEMS_PER_PAGE));
}

static void drawPoemsPage() {
    showScreenGroup();
    for (i16 cell = POEMS_FIRST_CELL; cell <= POEMS_LAST_CELL; cell++) {
        QVsetObjectState(cell, QV_STATE_VISIBLE, 0);
        QVsetObjectState(cell, QV_STATE_ENABLED, 0);
    }
    i16 first = i16((gPoemsPage - 1) * POEMS_PER_PAGE + 1);
    for (i16 k = 0; k < poemsOnPage(gPoemsPage); k++) {
        i16 cell = i16(POEMS_FIRST_CELL + k);
        readPoem(i16(first + k));
        buildWorkCard(gPoemCaption, gPoemRecord, "◆サイズ：");
        attachCaption(cell, gPoemCaption);
        QVsetObjectState(cell, QV_STATE_ENABLED, 1);
        QVsetObjectState(cell, QV_STATE_VISIBLE, 1);
    }
    setObjectPicture(POEMS_PAGE_PICTURE, PATH_MENU_PICTURE, i16(POEMS_PICTURE_BASE + gPoemsPage));
    // Every entry builds the placeholder anew, so a return with a poem chosen needs its
    // picture as much as the first entry does: a poem without a picture shows it.
    setObjectPicture(POEMS_PLACEHOLDER, PATH_MENU_PICTURE, POEMS_PLACEHOLDER_PICTURE);
    if (gPoem == 0) {
        QVsetObjectState(POEMS_TEXT_PANE, QV_STATE_VISIBLE, 0);
        QVsetObjectState(POEMS_PICTURE, QV_STATE_VISIBLE, 0);
    } else {
        QVsetObjectState(POEMS_PLACEHOLDER, QV_STATE_VISIBLE, 0);
        showPoem();
    }
    showPageLabel(POEMS_PAGE_LABEL, gPoemsPage, POEMS_PAGE_COUNT);
    showVolumeDots(SCENE_POEMS);
}

u8 enterPoems(QVEvent* event) {
    beginScreenEntry(event);
    showPointerIfHidden();
    openRecordFile(RECORD_FILE_POEMS);
    if (event->from == SCENE_TOP_MENU) {
        gPoemsPage = 1;
        gPoem = 0;
        switchSceneBgm(event);
    }
    drawPoemsPage();
    return 1;
}

u8 stepPoemsPage(QVEvent* event) {
    i16 step = event->p1 == POEMS_NEXT_ARROW ? 1 : -1;
    // Wraps both ways. Adding the page count keeps the left side of % from going negative: back
    // from page 1 gives (0 - 1 + 3) % 3 + 1 = 3, and on from page 3 gives 6 % 3 + 1 = 1.
    gPoemsPage = i16((gPoemsPage - 1 + step + POEMS_PAGE_COUNT) % POEMS_PAGE_COUNT + 1);
    drawPoemsPage();
    return 1;
}

// A cell past the page's last poem is hidden and cannot be clicked.
u8 selectPoem(QVEvent* event) {
    // On page 2 the first cell, object 21, gives 12 + 21 - 21 + 1 = 13. Object 32 on page 3 would
    // give 36, which the range test refuses.
    i32 poem = (gPoemsPage - 1) * POEMS_PER_PAGE + event->p1 - POEMS_FIRST_CELL + 1;
    if (poem < 1 || poem > POEM_COUNT) return 1;
    gPoem = i16(poem);
    showPoem();
    return 1;
}

u8 showPoemsHelp(QVEvent*) {
    showHelpOverlay(POEMS_HELP_PICTURE);
    return 1;
}
