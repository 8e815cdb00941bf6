// The collection screen: its entry, the two pages with their item hit areas, and its help.
// The items open the viewer, which reads their pictures and texts itself.
#include "artbook/screens/collection.h"

#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/content.h"
#include "artbook/handlers.h"
#include "artbook/music.h"
#include "artbook/screen.h"

enum : i16 {
    COLLECTION_PAGE_PICTURE = 1,
    COLLECTION_TO_PAGE_1 = 2,
    COLLECTION_TO_PAGE_2 = 3,
    COLLECTION_LEFT_LABEL = 19,
    COLLECTION_RIGHT_LABEL = 20,
    COLLECTION_FIRST_ITEM = 21,  // item n is object 20 + n
    COLLECTION_HELP_PICTURE = 31,
};
enum : i16 { COLLECTION_PICTURE_BASE = 70, COLLECTION_PAGE_COUNT = 2, ITEMS_PER_PAGE = 5 };

const PageRegion gCollectionItemRegions[COLLECTION_ITEM_COUNT] = {
    {21, 54, 307, 342},  {50, 400, 182, 164}, {616, 97, 117, 436}, {333, 0, 277, 346},
    {336, 427, 217, 149}, {81, 60, 266, 476}, {623, 220, 159, 133}, {581, 25, 145, 184},
    {388, 108, 166, 224}, {413, 363, 331, 184},
};

i16 gCollectionPage = 1;

// Items of the page: their click areas are the regions of the page picture that show them,
// moved with the centred layout on the larger canvas.
static void showPageItems(i16 page) {
    RECT offset = onDesignArea({0, 0, 0, 0});
    for (i16 k = 0; k < COLLECTION_ITEM_COUNT; k++) {
        i16 object = i16(COLLECTION_FIRST_ITEM + k);
        if (k / ITEMS_PER_PAGE != page - 1) {
            QVsetObjectState(object, QV_STATE_VISIBLE, 0);
            continue;
        }
        const PageRegion& r = gCollectionItemRegions[k];
        QVsetObjectRect(object, 3, i16(r.x + offset.left), i16(r.y + offset.top), r.w, r.h);
    }
}

static void drawCollectionPage() {
    setObjectPicture(COLLECTION_PAGE_PICTURE, PATH_MENU_PICTURE, i16(COLLECTION_PICTURE_BASE + gCollectionPage));
    showScreenGroup();
    bool first = gCollectionPage == 1;
    QVsetObjectState(first ? COLLECTION_TO_PAGE_1 : COLLECTION_TO_PAGE_2, QV_STATE_VISIBLE, 0);
    showPageItems(gCollectionPage);
    // The label sits at the edge the other page lies beyond.
    QVsetObjectState(first ? COLLECTION_LEFT_LABEL : COLLECTION_RIGHT_LABEL, QV_STATE_VISIBLE, 0);
    showPageLabel(first ? COLLECTION_RIGHT_LABEL : COLLECTION_LEFT_LABEL, gCollectionPage, COLLECTION_PAGE_COUNT);
    showVolumeDots(SCENE_COLLECTION);
}

u8 enterCollection(QVEvent* event) {
    beginScreenEntry(event);
    showPointerIfHidden();
    if (event->from == SCENE_TOP_MENU) {
        gCollectionPage = 1;
        switchSceneBgm(event);
    }
    closeRecordFiles();
    drawCollectionPage();
    return 1;
}

u8 flipCollectionPage(QVEvent*) {
    gCollectionPage = gCollectionPage == 1 ? 2 : 1;
    drawCollectionPage();
    return 1;
}

u8 showCollectionHelp(QVEvent*) {
    showHelpOverlay(COLLECTION_HELP_PICTURE);
    return 1;
}
