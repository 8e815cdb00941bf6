// The viewer's floating panels: the start places of the caption strip and the data card, the
// palette, caption and card toggles, the caption texts, the help overlay and the slide-settings
// dialog.
#include "artbook/screens/viewer.h"

#include "artbook/codes.h"
#include "artbook/handlers.h"
#include "artbook/screen.h"

#include <algorithm>
#include <cstring>

WorkRecord gWorkRecord;
CollectionRecord gCollectionRecord;

enum { CAPTION_TEXT_SIZE = 2048 };
static char gCaptionText[CAPTION_TEXT_SIZE];
static char gDataCardText[CAPTION_TEXT_SIZE];

enum : i16 {
    SLIDE_TIMER = 1,
    MUSIC_CHANNEL = 1,
    SLIDE_DIALOG = 131,
    VIEWER_HELP_PICTURE = 2,
    OVERVIEW_BACKGROUND_PICTURE = 2,
};

static bool inViewerScenes(const QVEvent* event) {
    return event->to == SCENE_VIEWER || event->to == SCENE_OVERVIEW;
}

// ---- Start places --------------------------------------------------------------------------

struct PanelStart {
    bool largeCanvas;
    i32 minDesktopWidth;  // the first row whose width the desktop reaches
    POINT caption;        // from the canvas origin
    POINT dataCard;
};

static const PanelStart kPanelStarts[] = {
    {true, 1280, {112, 768}, {0, 0}},  // under the canvas, centred
    {true, 0, {112, 693}, {0, 25}},    // along the canvas's bottom edge
    {false, 1024, {0, 600}, {0, 0}},
    {false, 0, {0, 525}, {0, 25}},
};

// The palette keeps the place it got at start or from the user.
u8 placeViewerPanels(QVEvent*) {
    RECT desktop;
    QVgetScreenRect(&desktop);
    bool large = gDisplayMode == QV_DISPLAY_1024X768;
    for (const PanelStart& row : kPanelStarts) {
        if (row.largeCanvas != large || desktop.right < row.minDesktopWidth) continue;
        QVmoveWindow(WINDOW_CAPTION_STRIP, i16(gOriginX + row.caption.x), i16(gOriginY + row.caption.y), 0);
        QVmoveWindow(WINDOW_DATA_CARD, i16(gOriginX + row.dataCard.x), i16(gOriginY + row.dataCard.y), 0);
        break;
    }
    return 1;
}

// ---- Toggles -------------------------------------------------------------------------------

static bool panelShown(u16 panel) {
    return (gAppState.panels & panel) != 0;
}

static void togglePanel(u16 panel, i16 window) {
    gAppState.panels ^= panel;
    QVshowWindow(window, panelShown(panel) ? 1 : 0);
}

// On a title picture a click moves on to the first work instead.
u8 toggleToolPalette(QVEvent* event) {
    if (!inViewerScenes(event)) return 1;
    i16 mode = gAppState.mode;
    bool titles = mode == VIEWER_MODE_CHAPTER || mode == VIEWER_MODE_ALL || mode == VIEWER_MODE_DIGEST;
    if (titles && gAppState.index == 0) return showNextWork(event);
    togglePanel(PANEL_TOOL_PALETTE, WINDOW_TOOL_PALETTE);
    if (panelShown(PANEL_TOOL_PALETTE)) {
        showPointerIfHidden();
    } else if (gAppState.cursorShown == 1) {
        QVhideCursor();
        gAppState.cursorShown = 0;
    }
    return 1;
}

u8 toggleCaptionPanel(QVEvent*) {
    togglePanel(PANEL_CAPTION, WINDOW_CAPTION_STRIP);
    return 1;
}

u8 toggleDataCardPanel(QVEvent*) {
    togglePanel(PANEL_DATA_CARD, WINDOW_DATA_CARD);
    return 1;
}

// ---- Captions ------------------------------------------------------------------------------

// Appends at most fieldSize bytes of field, stopping at its first zero byte, and never more
// than the text's room; the text stays zero-terminated.
static void appendField(char* text, const char* field, size_t fieldSize) {
    size_t used = strnlen(text, CAPTION_TEXT_SIZE - 1);
    size_t room = CAPTION_TEXT_SIZE - 1 - used;
    size_t length = std::min(strnlen(field, fieldSize), room);
    std::memcpy(text + used, field, length);
    text[used + length] = 0;
}

static void appendLabel(char* text, const char* label) {
    appendField(text, label, std::strlen(label));
}

static void startText(char* text, const char* label) {
    std::memset(text, 0, CAPTION_TEXT_SIZE);
    appendLabel(text, label);
}

static void giveText(i16 object, const char* text) {
    QVsetObjectData(object, text, i16(std::strlen(text) + 1));
    QVsetObjectState(object, QV_STATE_VISIBLE, 1);
}

static void fillPanelBackgrounds() {
    QVColor colour = viewerBackgroundColour();
    RECT strip = {0, 0, 800, 75};
    RECT card = {0, 0, 240, 135};
    QVfillRect(gWindows[WINDOW_CAPTION_STRIP - 1].backDC, &strip, &colour);
    QVfillRect(gWindows[WINDOW_DATA_CARD - 1].backDC, &card, &colour);
}

// A record outside the file (or no file) leaves the buffer empty rather than stale.
static bool readCaptionRecord(void* buffer, size_t size) {
    return readRecordOrClear(gWorkId, buffer, size);
}

// One caption line: the label and the field, through gCaptionText into the line's object.
static void showCaptionLine(i16 object, const char* label, const char* field, size_t fieldSize, bool lineBreaks) {
    startText(gCaptionText, label);
    appendField(gCaptionText, field, fieldSize);
    if (lineBreaks) convertLineMarkers(gCaptionText);
    giveText(object, gCaptionText);
}

static void fillCollectionCaption() {
    if (!readCaptionRecord(&gCollectionRecord, sizeof gCollectionRecord)) return;
    const CollectionRecord& r = gCollectionRecord;
    showCaptionLine(VIEWER_CAPTION_LINE_1, "", r.caption, sizeof r.caption, false);
    showCaptionLine(VIEWER_CAPTION_LINE_2, "", r.text, sizeof r.text, false);
}

static void appendCardLine(const char* label, const char* field, size_t fieldSize) {
    appendLabel(gDataCardText, "\r");
    appendLabel(gDataCardText, label);
    appendField(gDataCardText, field, fieldSize);
}

static void fillDataCard() {
    const WorkRecord& r = gWorkRecord;
    startText(gDataCardText, "【作品データ】");
    appendCardLine("■ジャンル：", r.genre, sizeof r.genre);
    appendCardLine("■所蔵先：", r.owner, sizeof r.owner);
    appendCardLine("■サイズ（cm）：", r.size, sizeof r.size);
    appendCardLine("■制作年：", r.year, sizeof r.year);
    appendCardLine("■形状　材質・発行所・版元：", r.form, sizeof r.form);
    giveText(VIEWER_DATA_CARD_TEXT, gDataCardText);
}

static void fillWorkCaptionLines() {
    if (!readCaptionRecord(&gWorkRecord, sizeof gWorkRecord)) return;
    const WorkRecord& r = gWorkRecord;
    showCaptionLine(VIEWER_CAPTION_LINE_1, "◆作品名／", r.title, sizeof r.title, false);
    showCaptionLine(VIEWER_CAPTION_LINE_2, "", r.text, sizeof r.text, true);
    if (gWorkId <= i16(WORK_COUNT)) {
        fillDataCard();
    } else {
        // The chronology's extra items have no data card.
        QVshowWindow(WINDOW_DATA_CARD, 0);
        QVsetObjectState(PALETTE_DATA_CARD, QV_STATE_ENABLED, 0);
    }
}

// Rebuilt at every picture, shown or not, so a panel shown later has the current text.
u8 fillWorkCaption(QVEvent*) {
    fillPanelBackgrounds();
    for (i16 object : {VIEWER_CAPTION_LINE_1, VIEWER_CAPTION_LINE_2, VIEWER_DATA_CARD_TEXT}) {
        QVsetObjectState(object, QV_STATE_VISIBLE, 0);
    }
    if (gAppState.index == 0 || gWorkId == 0) return 1;
    if (gAppState.mode == VIEWER_MODE_COLLECTION) fillCollectionCaption();
    else fillWorkCaptionLines();
    return 1;
}

// ---- Help overlay --------------------------------------------------------------------------

static void startSlidesIfRunning() {
    if (slideShowRuns()) QVsetTimerSeconds(SLIDE_TIMER, gAppState.slideSeconds);
}

static void showViewerHelp() {
    static const i16 kStopped[] = {PALETTE_DATA_CARD, PALETTE_OVERVIEW, PALETTE_CAPTION, PALETTE_SLIDE_SETTINGS,
                                   PALETTE_PREVIOUS,  PALETTE_PAUSE,    PALETTE_NEXT,    PALETTE_SOUND_SETTINGS};
    QVsetObjectState(VIEWER_CLICK_AREA, QV_STATE_ENABLED, 0);
    QVsetGroupState(GROUP_OVERLAY, QV_STATE_ENABLED, 0);
    QVsetGroupState(GROUP_OVERLAY, QV_STATE_VISIBLE, 0);
    QVsetGroupState(GROUP_OVERLAY, QV_STATE_LIT, 0);
    QVsetObjectState(PALETTE_HELP, QV_STATE_LIT, 1);
    for (i16 object : kStopped) QVsetObjectState(object, QV_STATE_ENABLED, 0);
    QVsetObjectState(VIEWER_PICTURE, QV_STATE_VISIBLE, 1);
    setObjectPicture(VIEWER_PICTURE, PATH_HELP_PICTURE, VIEWER_HELP_PICTURE);
}

// The help button has already flipped its lit state: lit turns help on.
u8 toggleViewerHelp(QVEvent* event) {
    fillViewerCanvas();
    QVsetTimerSeconds(SLIDE_TIMER, 0);
    QVshowWindow(WINDOW_CAPTION_STRIP, 0);
    QVshowWindow(WINDOW_DATA_CARD, 0);
    QVshowWindow(WINDOW_TOOL_PALETTE, 1);
    u16 states[4] = {};
    QVgetObjectStates(PALETTE_HELP, states);
    if (states[QV_STATE_LIT - 1] != 0) {
        showViewerHelp();
    } else if (gAppState.flags & VIEWER_OVERVIEW) {
        setObjectPicture(OVERVIEW_BACKGROUND, PATH_MENU_PICTURE, OVERVIEW_BACKGROUND_PICTURE);
        drawOverviewPage(event);
    } else {
        QVsetGroupState(GROUP_SCREEN, QV_STATE_ENABLED, 1);
        showCurrentWork(event);
        startSlidesIfRunning();
    }
    return 1;
}

// ---- Slide settings ------------------------------------------------------------------------

static const QVScrollRange kSlideSecondsRange = {7, 30};

// Pauses the music only when it plays, so that only a pause of ours is resumed.
static bool pauseMusicIfPlaying() {
    if (gMediaChannels.channels[MUSIC_CHANNEL - 1].state != QV_MEDIA_PLAYING) return false;
    return QVtoggleSoundChannelPause(MUSIC_CHANNEL);
}

static void resumeMusicIfPaused(bool pausedByUs) {
    if (pausedByUs && gMediaChannels.channels[MUSIC_CHANNEL - 1].state == QV_MEDIA_PAUSED) {
        QVtoggleSoundChannelPause(MUSIC_CHANNEL);
    }
}

static void applySlideSettings(const QVDialogItem items[5]) {
    gAppState.slideSeconds = i16(std::clamp<i32>(items[2].value, kSlideSecondsRange.min, kSlideSecondsRange.max));
    if (items[3].value != 0) gAppState.flags &= u16(~VIEWER_STOP_AT_END);
    else gAppState.flags |= VIEWER_STOP_AT_END;
    gAppState.backgroundBlack = items[4].value == 1 ? 1 : 0;
}

// The canvas, the captions and the card again in the new colour.
static void repaintInNewBackground(QVEvent* event) {
    for (i16 n : {WINDOW_TOOL_PALETTE, WINDOW_CAPTION_STRIP, WINDOW_DATA_CARD}) QVshowWindow(n, 0);
    fillViewerCanvas();
    setWindowBackground(WINDOW_MAIN, gAppState.backgroundBlack != 0 ? 2 : 1);
    if (event->to == SCENE_OVERVIEW) drawOverviewPage(event);
    else showCurrentWork(event);
    QVshowWindow(WINDOW_TOOL_PALETTE, 1);
}

u8 runSlideSettingsDialog(QVEvent* event) {
    i16 backgroundBefore = gAppState.backgroundBlack;
    QVsetTimerSeconds(SLIDE_TIMER, 0);
    bool paused = pauseMusicIfPlaying();
    QVDialogItem items[5] = {
        {QV_ITEM_OK, 1, 0, 0, nullptr},
        {QV_ITEM_CANCEL, 1, 0, 0, nullptr},
        {QV_ITEM_SCROLLBAR, 1, gAppState.slideSeconds, 0, const_cast<QVScrollRange*>(&kSlideSecondsRange)},
        {QV_ITEM_CHECKBOX, u8(gAppState.mode == VIEWER_MODE_RANDOM ? 0 : 1),
         (gAppState.flags & VIEWER_STOP_AT_END) ? 0 : 1, 0, nullptr},
        {QV_ITEM_RADIO_GROUP, 1, gAppState.backgroundBlack != 0 ? 1 : 2, 2, nullptr},
    };
    if (QVrunDialog(SLIDE_DIALOG, nullptr, 5, items, nullptr) == 1) applySlideSettings(items);
    if ((gAppState.backgroundBlack != 0) != (backgroundBefore != 0)) repaintInNewBackground(event);
    if (slideShowRuns()) {
        QVEvent resume = *event;
        resume.code = EV_VIEWER_RESUME_SLIDES;
        QVpostEvent(&resume, 0);
    }
    QVsetVolume(gAppState.volumeLevel);
    resumeMusicIfPaused(paused);
    return 1;
}
