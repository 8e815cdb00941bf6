// The sample folder's pictures: works in both picture sets, thumbnails, screen backgrounds
// that carry the faces of the buttons the program does not draw, page pictures with their
// thumbnails, help pictures, slides, poems, profile photos, zoom pictures, opening stills.
#include "tools/sample.h"

#include "artbook/codes.h"
#include "artbook/content.h"
#include "artbook/screens/collection.h"
#include "artbook/types/object_types.h"

#include <cstdio>
#include <jpeglib.h>

// ---- Writers ----------------------------------------------------------------------------

void writeJpeg(const std::string& path, const pf::Surface* s, bool progressive, int quality) {
    // The parent folders come first, because fopen does not create missing folders.
    if (!makeParentFolders(path)) sampleFail("cannot write " + path);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) sampleFail("cannot write " + path);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // libjpeg's standard error manager prints a message and exits the process on a fatal error,
    // which is why the calls below return nothing to test.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(pf::surfaceWidth(s));
    cinfo.image_height = JDIMENSION(pf::surfaceHeight(s));
    // Each pixel goes in as three samples: red, green, blue. Both input fields must be set before
    // jpeg_set_defaults, which derives the file's colour space and component table from them.
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Quality, sampling and progression are all changes to the defaults, so they have to follow
    // jpeg_set_defaults and precede jpeg_start_compress. TRUE keeps the quantisation values within
    // the baseline range of 1 to 255.
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Full colour resolution: the button faces and labels in the pictures stay sharp.
    for (int k = 0; k < cinfo.num_components; ++k) {
        // The defaults would give the brightness component a factor of 2 both ways and so store
        // colour at half resolution. With equal factors of 1, each component keeps the full size.
        cinfo.comp_info[k].h_samp_factor = 1;
        cinfo.comp_info[k].v_samp_factor = 1;
    }
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    int w = pf::surfaceWidth(s);
    std::vector<JSAMPLE> row(size_t(w) * 3);
    // The surface is read as 32-bit pixels with red in bits 16 to 23, green in 8 to 15 and blue in
    // 0 to 7. Rows follow each other without padding, w pixels apiece.
    const uint32_t* pixels = pf::surfacePixels(s);
    // jpeg_write_scanlines advances next_scanline itself, so the loop has no counter of its own.
    // It must run until the full height is written before jpeg_finish_compress is called.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint32_t* src = pixels + size_t(cinfo.next_scanline) * size_t(w);
        for (int x = 0; x < w; ++x) {
            // The cast keeps the low 8 bits, so a pixel 0x123456 becomes the samples 0x12, 0x34
            // and 0x56.
            row[size_t(x) * 3] = JSAMPLE(src[x] >> 16);
            row[size_t(x) * 3 + 1] = JSAMPLE(src[x] >> 8);
            row[size_t(x) * 3 + 2] = JSAMPLE(src[x]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Finishing writes the last compressed data to f, so it must come before fclose. Destroying
    // the compressor frees its memory but leaves the file open.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffered data may reach the disk only here, so a full disk can first show up as a failing
    // fclose.
    if (fclose(f) != 0) sampleFail("cannot write " + path);
}

void writeBmp(const std::string& path, const pf::Surface* s) {
    if (!writeFile(path, bmpFile24(s))) sampleFail("cannot write " + path);
}

// ---- Drawing ----------------------------------------------------------------------------

struct Canvas {
    // The surface stays selected in dc, so both lead to the same pixels. Fills, frames and labels
    // go through dc, while fillEllipse and tintRect take the surface directly.
    pf::Surface* surface;
    pf::DC* dc;
};

// The canvas has no destructor: every caller must pair this with freeCanvas once the picture is
// written or copied.
static Canvas newCanvas(int w, int h) {
    Canvas c{pf::createSurface(w, h), pf::createMemoryDC()};
    if (!c.surface) sampleFail("no surface of " + std::to_string(w) + " x " + std::to_string(h));
    pf::selectSurface(c.dc, c.surface);
    return c;
}

static void freeCanvas(Canvas& c) {
    // The DC goes first, since the surface is still selected in it. Neither pointer may be used
    // afterwards.
    pf::deleteDC(c.dc);
    pf::deleteSurface(c.surface);
}

// A colour of a hue 0..359 at the given lightness 0..255 (soft, never harsh).
static pf::Rgb hueColor(int hue, int light) {
    // The second remainder brings negative hues into range: -30 becomes 330.
    int h = ((hue % 360) + 360) % 360;
    // x is the weaker of the two mixed components. It rises and falls linearly over each 120
    // degrees, from 0 at a pure primary to light halfway between two primaries. Hue 30 at light
    // 120 gives x = 60, so r = 120, g = 60, b = 0.
    int x = light * (60 - std::abs(h % 120 - 60)) / 60;
    int r = 0, g = 0, b = 0;
    if (h < 60) r = light, g = x;
    else if (h < 120) r = x, g = light;
    else if (h < 180) g = light, b = x;
    else if (h < 240) g = x, b = light;
    else if (h < 300) r = x, b = light;
    else r = light, b = x;
    // Half of the missing lightness is added to each component, which pales the colour. For hue 30
    // at light 120, base is 135 and each component gains 67, giving 187, 127, 67.
    int base = 255 - light;
    return pf::rgb(std::min(255, base / 2 + r), std::min(255, base / 2 + g), std::min(255, base / 2 + b));
}

static void fillGradient(Canvas& c, int hue) {
    int w = pf::surfaceWidth(c.surface), h = pf::surfaceHeight(c.surface);
    // Each row is one fill. From top to bottom the hue moves by nearly 40 degrees and the
    // lightness from 120 to nearly 200: on 600 rows the last one has hue + 39 and lightness 199.
    for (int y = 0; y < h; ++y) pf::fillRect(c.dc, {0, y, w, y + 1}, hueColor(hue + y * 40 / std::max(1, h), 120 + y * 80 / std::max(1, h)));
}

static void text(Canvas& c, const pf::Rect& r, const std::string& cp932, int maxSize, pf::Rgb color, bool mincho = true) {
    // The size is worked out from the rectangle's width and height, with maxSize as the limit
    // passed in, so the same call serves a full picture and a small thumbnail.
    int size = fittingSize(cp932, r.right - r.left, r.bottom - r.top, false, maxSize);
    drawLabel(c.dc, r, cp932, size, color, false, mincho);
}

// Indexed directly by chapter, so a chapter must be 0..12. Folders 11 and 12 have their own hues,
// and the zeros between only fill the gap.
static const int kChapterHues[13] = {0, 350, 200, 30, 130, 0, 0, 0, 0, 0, 0, 280, 50};

// The work's own mark, "c-nnn", drawn large: what a snapshot test looks for.
static std::string workMark(int chapter, int number) {
    char mark[16];
    // Chapter 2, number 7 gives "2-007".
    snprintf(mark, sizeof mark, "%d-%03d", chapter, number);
    return mark;
}

// The card's first line: the chapter, or on a title picture what it opens. Folder 11 holds
// the collection's items and, as its number 0, the digest's title picture.
static std::string workHeading(int chapter, int number) {
    if (number > 0) return chapterLine(chapter);
    return (chapter == 11 ? std::string("ダイジェスト") : chapterLine(chapter)) + "　扉";
}

// A size of the design for a picture h pixels high (the design is drawn 600 high).
static int scaledSize(int size, int h) {
    return std::max(6, size * h / 600);
}

// A work: a painted ground in the chapter's hue, circles placed by the number, and a card
// with the chapter, the number and the title. Everything is placed in proportion to the
// picture, so a work looks the same at every size.
static void drawWork(Canvas& c, int chapter, int number) {
    int w = pf::surfaceWidth(c.surface), h = pf::surfaceHeight(c.surface);
    int hue = kChapterHues[chapter] + number * 7;
    fillGradient(c, hue);
    for (int k = 0; k < 5; ++k) {
        int cx = w * ((number * 97 + k * 211) % 1000) / 1000, cy = h * ((number * 53 + k * 137) % 1000) / 1000;
        int r = std::max(2, std::min(w, h) / (4 + k));
        fillEllipse(c.surface, {cx - r, cy - r, cx + r, cy + r}, hueColor(hue + 60 + k * 40, 90));
    }
    pf::frameRect(c.dc, {0, 0, w, h}, pf::rgb(40, 30, 20));
    int cardW = w * 3 / 4, cardH = std::max(12, h * 2 / 5);
    pf::Rect card{(w - cardW) / 2, (h - cardH) / 2, (w + cardW) / 2, (h + cardH) / 2};
    tintRect(c.surface, card, pf::rgb(252, 248, 236), 220);
    pf::frameRect(c.dc, card, pf::rgb(60, 40, 30));
    int line = cardH / 4;
    text(c, {card.left, card.top + 2, card.right, card.top + line}, workHeading(chapter, number), scaledSize(48, h),
         pf::rgb(60, 30, 30));
    text(c, {card.left + 4, card.top + line, card.right - 4, card.top + line * 3}, workMark(chapter, number),
         scaledSize(120, h), pf::rgb(20, 20, 60), false);
    if (number > 0) {
        // A title too long for the card keeps a readable size and is cut at the card's edge.
        pf::Rect r{card.left + 4, card.top + line * 3, card.right - 4, card.bottom - 2};
        std::string title = workTitle(chapter, number);
        int size = std::max(fittingSize(title, r.right - r.left, r.bottom - r.top, false, scaledSize(32, h)),
                            scaledSize(26, h));
        drawClippedLine(c.dc, r, title, size, pf::rgb(60, 30, 30), true);
    }
}

// Shapes of the work pictures by number: some exactly the canvas, portraits and landscapes.
static pf::Point workSize(int number, int canvasW, int canvasH) {
    // On 800 x 600, numbers 1 to 5 give 720 x 540, 420 x 600, 540 x 540, 800 x 480 and 800 x 600.
    // The shapes mix width and height, so on a canvas of other proportions a side can exceed it;
    // callers with such canvases clamp the result.
    switch (number % 5) {
    case 0: return {canvasW, canvasH};
    case 1: return {canvasW * 9 / 10, canvasH * 9 / 10};
    case 2: return {canvasH * 7 / 10, canvasH};
    case 3: return {canvasH * 9 / 10, canvasH * 9 / 10};
    default: return {canvasW, canvasW * 6 / 10};
    }
}

// The work's picture of the 800 x 600 set, the one its smaller forms are scaled down from.
static Canvas workPicture(int chapter, int number) {
    pf::Point size = workSize(number, 800, 600);
    Canvas c = newCanvas(size.x, size.y);
    drawWork(c, chapter, number);
    return c;
}

// Draws the work scaled down into r of the canvas, in its own shape, centred.
static void drawWorkInto(Canvas& c, const pf::Rect& r, int chapter, int number) {
    Canvas work = workPicture(chapter, number);
    int ww = pf::surfaceWidth(work.surface), wh = pf::surfaceHeight(work.surface);
    int rw = r.right - r.left, rh = r.bottom - r.top;
    int w = rw, h = wh * rw / ww;
    if (h > rh) h = rh, w = ww * rh / wh;
    int x = r.left + (rw - w) / 2, y = r.top + (rh - h) / 2;
    drawScaled(c.surface, {x, y, x + w, y + h}, work.surface);
    freeCanvas(work);
}

// Thumbnails fit 160 x 120 in the work's shape: a fifth of the 800 x 600 picture.
static const int THUMBNAIL_W = 160, THUMBNAIL_H = 120;

static void writeWorkPictures(const std::string& folder, int chapter, int first, int last) {
    for (int n = first; n <= last; ++n) {
        for (int mode : {QV_DISPLAY_800X600, QV_DISPLAY_1024X768}) {
            int cw = mode == QV_DISPLAY_800X600 ? 800 : 1024, ch = mode == QV_DISPLAY_800X600 ? 600 : 768;
            pf::Point size = workSize(n, cw, ch);
            Canvas c = newCanvas(size.x, size.y);
            drawWork(c, chapter, n);
            // One progressive picture among the baseline ones.
            bool progressive = chapter == 1 && n == 2 && mode == QV_DISPLAY_800X600;
            writeJpeg(contentFile(folder, PATH_ARTWORK, i16(chapter), n, mode), c.surface, progressive);
            freeCanvas(c);
        }
        if (n == 0) continue;
        pf::Point size = workSize(n, THUMBNAIL_W, THUMBNAIL_H);
        Canvas t = newCanvas(size.x, size.y);
        drawWorkInto(t, {0, 0, size.x, size.y}, chapter, n);
        writeBmp(contentFile(folder, PATH_THUMBNAIL, i16(chapter), n, QV_DISPLAY_800X600), t.surface);
        freeCanvas(t);
    }
}

// ---- Screens ----------------------------------------------------------------------------

static const QVObjectDef& objectOf(u32 scene, int object) {
    // Scene and object numbers count from 1, the tables from 0. The scene number must already be
    // valid; only the object number is checked.
    const QVSceneDef& s = gScenes[scene - 1];
    // Testing for less than 1 first matters, because a negative number cast to u32 would become a
    // large one.
    if (object < 1 || u32(object) > s.objectCount) sampleFail("scene " + std::to_string(scene) + " has no object " + std::to_string(object));
    return s.objects[object - 1];
}

static pf::Rect rectOf(const QVObjectDef& o) {
    return {o.x, o.y, o.x + o.w, o.y + o.h};
}

enum { SKIPPED_OBJECTS = 7 };

// Whether object i is one of the skipped ones (a list of SKIPPED_OBJECTS, 0 unused; null none).
static bool skipped(const int* skip, u32 i) {
    for (int k = 0; skip && k < SKIPPED_OBJECTS; ++k)
        if (skip[k] == int(i)) return true;
    return false;
}

// Draws the program's bitmap id over r of the canvas.
static void drawResourceBitmap(Canvas& c, const pf::Rect& r, u32 id) {
    const pf::BitmapResource* bitmap = pf::findBitmap(int(id));
    if (!bitmap) sampleFail("no bitmap " + std::to_string(id));
    pf::DibInfo info;
    if (!pf::parseDib(bitmap->dib, bitmap->size, &info)) sampleFail("bad bitmap " + std::to_string(id));
    pf::drawDib(c.dc, r, bitmap->dib, bitmap->size, {0, 0, info.width, info.height});
}

// The normal faces of the screen's rollover and repeat buttons, which the program only draws
// on hover and press, at their table rectangles; the skipped objects are left out.
static void drawButtonFaces(Canvas& c, u32 scene, const int* skip) {
    const QVSceneDef& s = gScenes[scene - 1];
    for (u32 i = 1; i <= s.objectCount; ++i) {
        const QVObjectDef& o = s.objects[i - 1];
        if (o.group != GROUP_SCREEN || o.window != WINDOW_MAIN) continue;
        if (o.type != QV_TYPE_ROLLOVER_BUTTON && o.type != QV_TYPE_REPEAT_BUTTON) continue;
        if (!skipped(skip, i)) drawResourceBitmap(c, rectOf(o), o.imageIds[0]);
    }
}

// The empty caption box where the screen's cells show their captions (the first cell names
// its bitmap): the cells put this box back when the pointer leaves them, so the page shows it
// from the start and the first caption lands on it too.
static void drawEmptyCaptionBox(Canvas& c, u32 scene) {
    const QVSceneDef& s = gScenes[scene - 1];
    for (u32 i = 1; i <= s.objectCount; ++i) {
        const QVObjectDef& o = s.objects[i - 1];
        RECT box;
        if (o.type != TYPE_THUMBNAIL_CELL || o.params[1] == 0) continue;
        if (thumbnailCaptionRects(u16(o.params[0]), &box, nullptr)) drawResourceBitmap(c, box, o.params[1]);
    }
}

// A light plate under each black label of the screen (text blocks of styles 5 and 6 draw
// black text on no ground of their own), so that the label reads on any picture.
static void drawLabelPlates(Canvas& c, u32 scene, const int* skip) {
    const QVSceneDef& s = gScenes[scene - 1];
    for (u32 i = 1; i <= s.objectCount; ++i) {
        const QVObjectDef& o = s.objects[i - 1];
        if (o.window != WINDOW_MAIN || o.type != TYPE_TEXT_BLOCK || skipped(skip, i)) continue;
        if (o.params[7] != 5 && o.params[7] != 6) continue;
        pf::Rect plate{o.x - 3, o.y - 1, o.x + o.w + 3, o.y + o.h + 1};
        pf::fillRect(c.dc, plate, pf::rgb(250, 244, 225));
        pf::frameRect(c.dc, plate, pf::rgb(200, 164, 72));
    }
}

// What every screen's picture carries over its contents: the empty caption box, the plates
// of the labels and the faces of the buttons.
static void finishScreen(Canvas& c, u32 scene, const int* skip) {
    drawEmptyCaptionBox(c, scene);
    drawLabelPlates(c, scene, skip);
    drawButtonFaces(c, scene, skip);
}

// The bottom bar, with the music, help, menu and volume buttons, from this line down.
static const int BAR_TOP = 548;
// Titles: centred at the top, or at the top left where a caption box takes the top right (on
// the poems the title stands above theirs).
static const pf::Rect kTitleTop{200, 8, 600, 48};
static const pf::Rect kTitleLeft{20, 8, 360, 50};

static void drawScreenGround(Canvas& c, int hue, const std::string& title, const pf::Rect& titleRect) {
    fillGradient(c, hue);
    tintRect(c.surface, {0, BAR_TOP, 800, 600}, pf::rgb(20, 24, 44), 200);
    text(c, titleRect, title, 32, pf::rgb(40, 30, 60));
}

// Lines of text from (x, y) down, left-aligned, at size, two sizes apart: the text of the
// pages that carry it in their picture.
static void drawPageText(Canvas& c, int x, int y, const char* const* lines, int size) {
    for (int k = 0; lines[k]; ++k) {
        std::string line = lines[k];
        int top = y + k * size * 2;
        drawLabel(c.dc, {x, top, x + textWidth(line, size), top + size}, line, size, pf::rgb(40, 30, 60), false, true);
    }
}

// The texts of the prologue, the museum guide and the profile, all invented for the sample.
static const char* const kPrologueText1[] = {"この画集は、ひとりの画家の作品を", "たどる見本の一冊です。四つの章に分けて、",
                                             "若い日の素描から晩年の大作までを収めました。",
                                             "好きな画面からお楽しみください。", nullptr};
static const char* const kPrologueText2[] = {"作品はすべて、この見本のために描いた", "架空のものです。題名も所蔵先も制作年も、",
                                             "説明のための例にすぎません。", "左の絵は七秒ごとに入れ替わります。", nullptr};
static const char* const kGuideText1[] = {"館内のご案内", "一階　展示室　章ごとの作品を順にご覧いただけます。",
                                          "二階　資料室　年譜と愛蔵品の見本を並べています。", nullptr};
static const char* const kGuideText2[] = {"ご来館の皆さまへ", "展示室では静かにお過ごしください。",
                                          "作品には手を触れないでください。", nullptr};
static const char* const kProfileText[] = {"ある町に生まれ、幼いころから絵を描くことを好んだ。",
                                           "さまざまな画材を試し、日々の暮らしを描きとめた。",
                                           "晩年まで筆をおくことはなかった。", nullptr};
static const char* const kCreditsText[] = {"企画　見本編集室", "構成　見本制作部", "音楽　見本の旋律　全七曲",
                                           "この画集の内容はすべて架空の見本です。", nullptr};

// A background of RES\MENU (or another folder's page) for one scene.
struct Background {
    i16 kind;
    i16 n;
    u32 scene;
    const char* title;
    pf::Rect titleRect;
    int skip[SKIPPED_OBJECTS];  // the buttons and labels the screen hides on this page
    const char* const* text = nullptr;  // the page's own text, or none
    pf::Point textAt = {0, 0};
};

static const Background kBackgrounds[] = {
    {PATH_MENU_PICTURE, 1, SCENE_TOP_MENU, "花藻　画集", kTitleTop, {}},
    {PATH_MENU_PICTURE, 2, SCENE_OVERVIEW, "作品一覧", kTitleTop, {}},
    {PATH_MENU_PICTURE, 9, SCENE_DETAIL_GALLERY, "細部ギャラリー", kTitleLeft, {}},
    {PATH_MENU_PICTURE, 16, SCENE_WORK_SEARCH, "作品検索", kTitleTop, {}},
    // The prologue's text beside its slides (x 37..296).
    {PATH_MENU_PICTURE, 51, SCENE_PROLOGUE, "プロローグ　一", kTitleTop, {}, kPrologueText1, {320, 120}},
    {PATH_MENU_PICTURE, 52, SCENE_PROLOGUE, "プロローグ　二", kTitleTop, {}, kPrologueText2, {320, 120}},
    {PATH_MENU_PICTURE, 61, SCENE_MUSEUM_GUIDE, "館内案内　一", kTitleTop, {}, kGuideText1, {120, 140}},
    {PATH_MENU_PICTURE, 62, SCENE_MUSEUM_GUIDE, "館内案内　二", kTitleTop, {}, kGuideText2, {120, 140}},
    {PATH_MENU_PICTURE, 71, SCENE_COLLECTION, "愛蔵品　一", kTitleTop, {2, 19, 26, 27, 28, 29, 30}},
    {PATH_MENU_PICTURE, 72, SCENE_COLLECTION, "愛蔵品　二", kTitleTop, {3, 20, 21, 22, 23, 24, 25}},
    {PATH_MENU_PICTURE, 101, SCENE_CHRONOLOGY, "年譜　一", kTitleTop, {4}},
    {PATH_MENU_PICTURE, 102, SCENE_CHRONOLOGY, "年譜　二", kTitleTop, {}},
    {PATH_MENU_PICTURE, 103, SCENE_CHRONOLOGY, "年譜　三", kTitleTop, {3}},
    {PATH_MENU_PICTURE, 201, SCENE_POEMS, "詩歌　一", kTitleLeft, {}},
    {PATH_MENU_PICTURE, 202, SCENE_POEMS, "詩歌　二", kTitleLeft, {}},
    {PATH_MENU_PICTURE, 203, SCENE_POEMS, "詩歌　三", kTitleLeft, {}},
};

enum { ART_BOOK_CELLS = 21, INDEX_CELLS = 28, POEM_CELLS = 12, POEM_COUNT = 35, DETAIL_COUNT = 20 };

// Cell k (1-based) of a chapter-by-chapter page p: pages of cells per chapter, each chapter
// on a new page; {0, 0} past a chapter's end or the last page.
static WorkRef workOnPage(int page, int cell, int cellsPerPage) {
    // first is the page on which the current chapter starts. With 21 cells and chapters of 50 and
    // 30 works, chapter 1 takes pages 1 to 3 and chapter 2 starts on page 4, so page 5, cell 2 is
    // work 23 of chapter 2.
    int first = 1;
    for (int chapter = 1; chapter <= CHAPTER_COUNT; ++chapter) {
        int count = gChapterCounts[chapter - 1].count;
        // Rounds up, so a partly filled last page counts: 50 works at 21 per page need 3 pages.
        int pages = (count + cellsPerPage - 1) / cellsPerPage;
        // Earlier chapters have already been passed, so the upper bound alone finds the chapter,
        // provided page is at least 1.
        if (page < first + pages) {
            int number = (page - first) * cellsPerPage + cell;
            return number <= count ? WorkRef{i16(chapter), i16(number)} : WorkRef{0, 0};
        }
        first += pages;
    }
    return {0, 0};
}

static int pagesOf(int cellsPerPage) {
    int pages = 0;
    // This must round as workOnPage does, or the page loop would stop early or run past the last
    // work.
    for (const ChapterCount& c : gChapterCounts) pages += (c.count + cellsPerPage - 1) / cellsPerPage;
    return pages;
}

// Thumbnails under the cells firstCell.. of a page picture.
static void drawCellThumbnails(Canvas& c, u32 scene, int firstCell, int cells, int page) {
    for (int k = 1; k <= cells; ++k) {
        WorkRef ref = workOnPage(page, k, cells);
        // A cell past the chapter's end keeps the plain ground.
        if (ref.chapter == 0) continue;
        // Cells are consecutive objects: with firstCell 21, cell 1 is object 21 and cell 5 is
        // object 25.
        drawWorkInto(c, rectOf(objectOf(scene, firstCell + k - 1)), ref.chapter, ref.number);
    }
}

// A picture of its own mark: a ground in the hue and the mark on a light band across it, so
// that the mark reads on any hue.
static void drawMarkedPicture(Canvas& t, int hue, const std::string& mark, int maxSize) {
    int w = pf::surfaceWidth(t.surface), h = pf::surfaceHeight(t.surface);
    fillGradient(t, hue);
    int band = std::min(h, maxSize * 3 / 2);
    tintRect(t.surface, {0, (h - band) / 2, w, (h + band) / 2}, pf::rgb(252, 248, 236), 190);
    text(t, {2, 2, w - 2, h - 2}, mark, maxSize, pf::rgb(40, 20, 50));
}

// A thumbnail of the poems or the detail gallery, marked with its name and number.
static void drawMarkedCard(Canvas& c, const pf::Rect& r, int hue, const char* name, int number, int maxSize) {
    Canvas t = newCanvas(r.right - r.left, r.bottom - r.top);
    char mark[32];
    snprintf(mark, sizeof mark, "%s%02d", name, number);
    drawMarkedPicture(t, hue, mark, maxSize);
    pf::bitBlt(c.dc, r.left, r.top, r.right - r.left, r.bottom - r.top, t.dc, 0, 0);
    freeCanvas(t);
}

// Item n of the collection (folder 11) over the region its click area takes, below the
// title's band and above the bottom bar.
static void drawCollectionItem(Canvas& c, int item) {
    const PageRegion& r = gCollectionItemRegions[item - 1];
    pf::Rect place{r.x, std::max(int(r.y), kTitleTop.bottom + 8), r.x + r.w, std::min(r.y + r.h, BAR_TOP - 2)};
    Canvas t = newCanvas(place.right - place.left, place.bottom - place.top);
    drawWork(t, 11, item);
    pf::bitBlt(c.dc, place.left, place.top, place.right - place.left, place.bottom - place.top, t.dc, 0, 0);
    freeCanvas(t);
}

static void writeBackgrounds(const std::string& folder) {
    for (const Background& b : kBackgrounds) {
        Canvas c = newCanvas(800, 600);
        drawScreenGround(c, int(b.scene) * 23, b.title, b.titleRect);
        if (b.scene == SCENE_DETAIL_GALLERY) {
            for (int d = 1; d <= DETAIL_COUNT; ++d) drawMarkedCard(c, rectOf(objectOf(b.scene, d + 1)), d * 17, "細部", d, 40);
        }
        if (b.scene == SCENE_COLLECTION) {
            int page = b.n - 70;
            for (int item = (page - 1) * 5 + 1; item <= page * 5; ++item) drawCollectionItem(c, item);
        }
        if (b.scene == SCENE_POEMS) {
            int page = b.n - 200;
            for (int k = 1; k <= POEM_CELLS; ++k) {
                int poem = (page - 1) * POEM_CELLS + k;
                if (poem <= POEM_COUNT) drawMarkedCard(c, rectOf(objectOf(b.scene, 20 + k)), 280 + poem * 11, "詩", poem, 48);
            }
        }
        if (b.text) drawPageText(c, b.textAt.x, b.textAt.y, b.text, 18);
        finishScreen(c, b.scene, b.skip);
        writeJpeg(contentFile(folder, b.kind, b.n, 0, QV_DISPLAY_800X600), c.surface, false);
        freeCanvas(c);
    }
    // The poems' placeholder, shown where a poem has no picture.
    const QVObjectDef& view = objectOf(SCENE_POEMS, 20);
    Canvas p = newCanvas(view.w, view.h);
    fillGradient(p, 300);
    text(p, {0, 0, view.w, view.h}, "詩歌", 64, pf::rgb(60, 40, 70));
    writeJpeg(contentFile(folder, PATH_MENU_PICTURE, 100, 0, QV_DISPLAY_800X600), p.surface, false);
    freeCanvas(p);
}

// The chapter-by-chapter pages of a screen with thumbnail cells from object 21 on.
static void writeThumbnailPages(const std::string& folder, i16 kind, u32 scene, int cells, int hue, const char* title) {
    for (int page = 1; page <= pagesOf(cells); ++page) {
        Canvas c = newCanvas(800, 600);
        drawScreenGround(c, hue, title, kTitleLeft);
        drawCellThumbnails(c, scene, 21, cells, page);
        finishScreen(c, scene, nullptr);
        writeJpeg(contentFile(folder, kind, i16(page), 0, QV_DISPLAY_800X600), c.surface, false);
        freeCanvas(c);
    }
}

static void writePagePictures(const std::string& folder) {
    writeThumbnailPages(folder, PATH_ART_BOOK_PICTURE, SCENE_ART_BOOK, ART_BOOK_CELLS, 40, "画集");
    writeThumbnailPages(folder, PATH_INDEX_PICTURE, SCENE_VISUAL_INDEX, INDEX_CELLS, 160, "ビジュアル索引");
    // The first page hides the previous-page arrow (object 2), the last the next (object 3).
    static const int kHiddenArrows[4][SKIPPED_OBJECTS] = {{2}, {}, {}, {3}};
    for (int page = 1; page <= 4; ++page) {
        Canvas c = newCanvas(800, 600);
        drawScreenGround(c, 20, page < 4 ? "プロフィール" : "制作", kTitleTop);
        // Left of the photo frame (from x 558).
        drawPageText(c, 50, 120, page < 4 ? kProfileText : kCreditsText, 18);
        finishScreen(c, SCENE_PROFILE, kHiddenArrows[page - 1]);
        writeJpeg(contentFile(folder, PATH_PROFILE_PICTURE, 0, page, QV_DISPLAY_800X600), c.surface, false);
        freeCanvas(c);
        const QVObjectDef& frame = objectOf(SCENE_PROFILE, 4);
        for (int photo = 1; photo <= 3; ++photo) {
            Canvas p = newCanvas(frame.w - 10, frame.h - 20);
            char mark[32];
            snprintf(mark, sizeof mark, "写真%d-%d", page, photo);
            drawMarkedPicture(p, page * 50 + photo * 20, mark, 40);
            writeJpeg(contentFile(folder, PATH_PROFILE_PICTURE, i16(page), photo, QV_DISPLAY_800X600), p.surface, false);
            freeCanvas(p);
        }
    }
}

// Help pictures: one per screen that has help, 002 for the viewer.
static void writeHelpPictures(const std::string& folder) {
    static const int kHelpScenes[] = {1, 2, 7, 9, 11, 13, 16, 18, 20};
    for (int n : kHelpScenes) {
        Canvas c = newCanvas(800, 600);
        fillGradient(c, 60);
        char title[32];
        snprintf(title, sizeof title, "ヘルプ　%03d", n);
        text(c, {100, 60, 700, 140}, title, 56, pf::rgb(30, 30, 80));
        text(c, {100, 260, 700, 300}, "画面のどこかをクリックすると戻ります。", 28, pf::rgb(30, 30, 30));
        writeJpeg(contentFile(folder, PATH_HELP_PICTURE, i16(n), 0, QV_DISPLAY_800X600), c.surface, false);
        freeCanvas(c);
    }
}

static void writeNumberedPictures(const std::string& folder, i16 kind, int count, int w, int h, const char* label, int hue) {
    for (int n = 1; n <= count; ++n) {
        Canvas c = newCanvas(w, h);
        char mark[48];
        snprintf(mark, sizeof mark, "%s %03d", label, n);
        drawMarkedPicture(c, hue + n * 13, mark, 64);
        writeJpeg(contentFile(folder, kind, i16(n), 0, QV_DISPLAY_800X600), c.surface, false);
        freeCanvas(c);
    }
}

// Zoom pictures: larger than the largest canvas in both directions, so that they pan.
static void writeZoomPictures(const std::string& folder) {
    for (int d = 1; d <= DETAIL_COUNT; ++d) {
        // This exceeds 1024 x 768 by 76 and 72 pixels, which is the distance left for panning;
        // shrinking either side below the canvas would remove it.
        Canvas c = newCanvas(1100, 840);
        fillGradient(c, d * 17);
        for (int k = 0; k < 12; ++k) {
            // The centres wrap within the picture, but the circles can reach past its edges:
            // detail 1, circle 0 is centred at 31, 53 with radius 60.
            int x = (k * 173 + d * 31) % 1100, y = (k * 97 + d * 53) % 840;
            fillEllipse(c.surface, {x - 60, y - 60, x + 60, y + 60}, hueColor(d * 17 + k * 30, 100));
        }
        char mark[16];
        snprintf(mark, sizeof mark, "細部%02d", d);
        text(c, {250, 320, 850, 520}, mark, 160, pf::rgb(30, 20, 20));
        writeBmp(contentFile(folder, PATH_ZOOM_PICTURE, i16(d), 0, QV_DISPLAY_800X600), c.surface);
        freeCanvas(c);
    }
}

// Opening stills: the start hook's own path rule (RES\OPEN\LO or LLO\nnn.JPG).
static void writeOpeningStills(const std::string& folder) {
    for (int n = 1; n <= 5; ++n) {
        for (int large = 0; large <= 1; ++large) {
            int w = large ? 1024 : 800, h = large ? 768 : 600;
            Canvas c = newCanvas(w, h);
            fillGradient(c, n * 60);
            char mark[32];
            snprintf(mark, sizeof mark, "花藻　画集　%d", n);
            text(c, {0, h / 3, w, h * 2 / 3}, mark, 96, pf::rgb(30, 20, 40));
            char path[64];
            // Still 3 of the large set becomes RES\OPEN\LLO\003.JPG; hostPath then turns the
            // content path into one below the folder.
            snprintf(path, sizeof path, "RES\\OPEN\\%s\\%03d.JPG", large ? "LLO" : "LO", n);
            writeJpeg(hostPath(folder, path), c.surface, false);
            freeCanvas(c);
        }
    }
}

void writePictures(const std::string& folder) {
    for (int chapter = 1; chapter <= CHAPTER_COUNT; ++chapter) {
        // Starting at 0 adds the chapter's title page to its numbered works.
        writeWorkPictures(folder, chapter, 0, gChapterCounts[chapter - 1].count);
    }
    // Ten items match the two collection pages of five in writeBackgrounds; the two counts have to
    // change together.
    writeWorkPictures(folder, 11, 0, 10);
    writeWorkPictures(folder, CHAPTER_EXTRA_ITEMS, 0, EXTRA_ITEM_COUNT);
    writeBackgrounds(folder);
    writePagePictures(folder);
    writeHelpPictures(folder);
    // Slides and poems take their size from the object tables, so a changed rectangle there also
    // changes the generated pictures.
    const QVObjectDef& slide = objectOf(SCENE_PROLOGUE, 8);
    writeNumberedPictures(folder, PATH_PROLOGUE_PICTURE, 12, slide.w, slide.h, "PROLOGUE", 200);
    const QVObjectDef& poem = objectOf(SCENE_POEMS, 10);
    writeNumberedPictures(folder, PATH_POEM_PICTURE, POEM_COUNT, poem.w, poem.h, "SHIIKA", 280);
    writeZoomPictures(folder);
    writeOpeningStills(folder);
}
