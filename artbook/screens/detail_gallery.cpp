// The detail gallery and the zoom view's scene: the gallery's entry with its captions, its
// help, and the placing of the zoom view's objects for the clicked detail.
#include "artbook/screens/detail_gallery.h"

#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/content.h"
#include "artbook/handlers.h"
#include "artbook/music.h"
#include "artbook/screen.h"

#include <cstring>

enum : i16 {
    GALLERY_PAGE_PICTURE = 1,
    GALLERY_FIRST_CELL = 2,  // detail k is object k + 1
    GALLERY_HELP_PICTURE = 36,
};
// Scene 10.
enum : i16 { ZOOM_PICTURE = 1, ZOOM_BAR = 2, ZOOM_CLOSE = 3 };

DetailRecord gDetailRecord;
char gDetailCaption[CAPTION_SIZE];

// The four-line detail card; every field bounded by its size.
static void buildDetailCaption(const DetailRecord& r) {
    std::memset(gDetailCaption, 0, sizeof gDetailCaption);
    appendCaptionField(gDetailCaption, "◆作品名：", r.title, sizeof r.title);
    appendCaptionField(gDetailCaption, "\r◆ジャンル：", r.genre, sizeof r.genre);
    appendCaptionField(gDetailCaption, "  ◆所蔵先：", r.owner, sizeof r.owner);
    appendCaptionField(gDetailCaption, "\r◆サイズ（cm）：", r.size, sizeof r.size);
    appendCaptionField(gDetailCaption, "  ◆制作年：", r.year, sizeof r.year);
    appendCaptionField(gDetailCaption, "\r◆形状　材質・発行所・版元：", r.form, sizeof r.form);
}

// Entered only from the menu, its own help and the zoom view: the timer, the floating
// windows and the pointer are as the gallery wants them already.
u8 enterDetailGallery(QVEvent* event) {
    fillCanvasBlack();
    openRecordFile(RECORD_FILE_DETAILS);
    if (event->from == SCENE_TOP_MENU) switchSceneBgm(event);
    showScreenGroup();
    setObjectPicture(GALLERY_PAGE_PICTURE, PATH_MENU_PICTURE, SCENE_DETAIL_GALLERY);
    for (i16 k = 1; k <= DETAIL_COUNT; k++) {
        readRecordOrClear(k, &gDetailRecord, sizeof gDetailRecord);
        buildDetailCaption(gDetailRecord);
        attachCaption(i16(GALLERY_FIRST_CELL + k - 1), gDetailCaption);
    }
    showVolumeDots(SCENE_DETAIL_GALLERY);
    return 1;
}

u8 showDetailGalleryHelp(QVEvent*) {
    showHelpOverlay(GALLERY_HELP_PICTURE);
    return 1;
}

struct ZoomPlace {
    i16 object;
    PageRegion small;  // on the 800 x 600 canvas
    PageRegion large;  // on the 1024 x 768 canvas
};

static const ZoomPlace kZoomPlaces[] = {
    {ZOOM_PICTURE, {0, 0, 800, 600}, {0, 0, 1024, 768}},
    {ZOOM_BAR, {0, 540, 800, 60}, {0, 708, 1024, 60}},
    {ZOOM_CLOSE, {381, 552, 37, 36}, {493, 720, 37, 36}},
};

// Runs in the zoom view's scene; the clicked cell is object detail + 1.
u8 openDetailZoom(QVEvent* event) {
    closeRecordFiles();
    showScreenGroup();
    setObjectPicture(ZOOM_PICTURE, PATH_ZOOM_PICTURE, i16(event->p1 - 1));
    bool large = gDisplayMode == QV_DISPLAY_1024X768;
    for (const ZoomPlace& place : kZoomPlaces) {
        const PageRegion& r = large ? place.large : place.small;
        QVsetObjectRect(place.object, 1, r.x, r.y, r.w, r.h);
    }
    return 1;
}

// The picture's type takes the release itself and posts nothing, so this is never reached.
u8 ignoreZoomImageClick(QVEvent*) {
    return 1;
}
