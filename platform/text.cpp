// CP932 text: fonts found with fontconfig, glyphs drawn with FreeType, widths from the
// fixed-pitch model so that layout never depends on hinting.
#include "platform/text.h"
#include "platform/internal.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <iconv.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace pf {

// Measures CP932 text and paints it into a DC's surface. textOut and drawText both end in drawRun,
// which steps through the bytes with charBytes and charAdvance and gets a one-byte-per-pixel mask
// for each character from glyphFor. measureText takes the same steps without opening a face, so
// widths hold even when no font is installed. Faces, the double-byte table and the glyph masks are
// file-level state filled on first use; prepareText can fill the first two ahead of drawing and
// report a memory shortage.
struct Font {
    bool mincho = false;
    int size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// "ＭＳ 明朝" in CP932.
static const char kMinchoName[] = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";

// ---- Faces -------------------------------------------------------------------------------

struct FaceSlot {
    // Set on the first attempt even if it fails, so looked with a null face means there is nothing
    // to draw with and no new search is made.
    bool looked = false;
    FT_Face face = nullptr;
    int ascender = 0;  // font units
    int height = 1;    // ascender - descender, font units
};

static FT_Library gFreeType = nullptr;
static FaceSlot gFaces[2];  // 0 Gothic, 1 Mincho
static bool gWarnedMissing = false;
// Nothing clears this: once set, prepareText keeps returning false.
static bool gFacesOutOfMemory = false;  // the set-up of a face ran out of memory

// Address space fontconfig is sure of before it parses its configuration: it does not come
// through running out in the middle of that parse.
constexpr size_t kFontConfigRoom = size_t(8) << 20;
// What a face takes beyond its mapped file.
constexpr size_t kFaceRoom = size_t(1) << 20;

// Probes address space only: the range is given back at once, so nothing stays reserved for the
// caller. bytes must not be 0, which mmap refuses.
static bool roomFor(size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) return false;
    munmap(block, bytes);
    return true;
}

// The file of an exact family, or of any Japanese face when that family is not installed.
static std::string findFaceFile(const char* family) {
    if (!FcInit()) {
        gFacesOutOfMemory = true;
        return "";
    }
    std::string file;
    // The second attempt runs only when the first left file empty.
    for (int attempt = 0; attempt < 2 && file.empty(); ++attempt) {
        FcPattern* pattern = attempt == 0 ? FcNameParse(reinterpret_cast<const FcChar8*>(family))
                                          : FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
        if (!pattern) {
            gFacesOutOfMemory = true;
            return "";
        }
        // FcFontMatch expects both substitutions to have been applied to the pattern.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        if (match) {
            FcChar8* matchedFamily = nullptr;
            FcChar8* path = nullptr;
            // FcFontMatch returns the closest font even when the family is absent, so the name has
            // to be compared. Without this, a missing IPAMincho could yield a face with no
            // Japanese glyphs and the second attempt would be skipped.
            bool familyOk = attempt == 1 ||
                            (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
                             std::strcmp(reinterpret_cast<char*>(matchedFamily), family) == 0);
            FcLangSet* langs = nullptr;
            bool japanese = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                            FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
            if (familyOk && (attempt == 0 || japanese) &&
                FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
                // path points into match, so it is copied before the pattern is destroyed.
                file = reinterpret_cast<char*>(path);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    return file;
}

static FaceSlot* faceFor(bool mincho) {
    FaceSlot& slot = gFaces[mincho ? 1 : 0];
    if (slot.looked) return slot.face ? &slot : nullptr;
    slot.looked = true;
    FT_Error error = 0;
    // One library serves both faces. After a failed start the pointer is null again, so the other
    // face's look-up retries it.
    if (!gFreeType && (error = FT_Init_FreeType(&gFreeType)) != 0) gFreeType = nullptr;
    std::string file = findFaceFile(mincho ? "IPAMincho" : "IPAGothic");
    // The library maps the whole file, and takes no room for it as a file it cannot read.
    struct stat status;
    // If stat fails the probe is skipped and FT_New_Face reports the problem itself. A 6 MiB file
    // asks for 7 MiB of room.
    if (!file.empty() && stat(file.c_str(), &status) == 0 && !roomFor(size_t(status.st_size) + kFaceRoom)) {
        gFacesOutOfMemory = true;
        file.clear();
    }
    if (gFreeType && !file.empty() && (error = FT_New_Face(gFreeType, file.c_str(), 0, &slot.face)) == 0) {
        slot.ascender = slot.face->ascender;
        // descender is normally negative, so 880 and -120 give 1000. The minimum of 1 protects the
        // division in glyphFor.
        slot.height = std::max(1, slot.face->ascender - slot.face->descender);
        return &slot;
    }
    // error may also come from FT_Init_FreeType, since a null library skips FT_New_Face and leaves
    // it unchanged.
    if (error == FT_Err_Out_Of_Memory) gFacesOutOfMemory = true;
    slot.face = nullptr;
    // Printed once for both faces, and not after a memory shortage, which prepareText reports
    // through its result.
    if (!gWarnedMissing && !gFacesOutOfMemory) {
        gWarnedMissing = true;
        std::fprintf(stderr, "hanamo: no Japanese font face found; text is measured but not drawn\n");
    }
    return nullptr;
}

static bool prepareConversion();

bool prepareText() {
    // The room matters only before the first search. Returning here leaves both slots untouched,
    // so a later call can try again.
    if (!gFaces[0].looked && !gFaces[1].looked && !roomFor(kFontConfigRoom)) return false;
    faceFor(false);
    faceFor(true);
    return !gFacesOutOfMemory && prepareConversion();
}

// ---- Fonts -------------------------------------------------------------------------------

Font* createFont(const char* faceCp932, int size, int weight, bool italic, bool underline) {
    Font* f = new Font;
    // The name is compared byte for byte; null or any other spelling selects Gothic.
    f->mincho = faceCp932 && std::strcmp(faceCp932, kMinchoName) == 0;
    f->size = std::max(1, size);
    f->bold = weight >= 700;
    f->italic = italic;
    f->underline = underline;
    return f;
}

Font* systemFont() {
    static Font font;
    return &font;
}

// Null and the shared system font are ignored. A DC holds a plain pointer that fontOf follows, so
// the font must no longer be set in one when it is deleted.
void deleteFont(Font* f) {
    if (f && f != systemFont()) delete f;
}

int fontSize(const Font* f) {
    return f ? f->size : systemFont()->size;
}

bool fontIsMincho(const Font* f) {
    return f && f->mincho;
}

static const Font* fontOf(const DC* dc) {
    return dc && dc->font ? dc->font : systemFont();
}

// ---- Characters --------------------------------------------------------------------------

static bool isLeadByte(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Trail bytes overlap ASCII letters and the backslash (0x5C), so text has to be walked from a
// character boundary and not searched byte by byte.
static bool isTrailByte(uint8_t b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

int charBytes(const char* text, int len) {
    if (!text || len <= 0) return 0;
    // A lead byte at the end, or before an invalid trail, counts as one byte. In 0x82 0x0A the
    // line feed therefore survives as its own character for splitLines.
    if (len >= 2 && isLeadByte(uint8_t(text[0])) && isTrailByte(uint8_t(text[1]))) return 2;
    return 1;
}

// At size 13 a single-byte character takes 6 and a double-byte one 13, so two halves need not add
// up to a full cell.
int charAdvance(int bytes, int size) {
    return bytes == 2 ? size : size / 2;
}

// Lies above the last Unicode code point, and differs from the 0 that marks a table entry not yet
// converted.
static constexpr uint32_t kNoChar = 0xFFFFFFFF;

// Double-byte codes are converted once through iconv and remembered.
static std::vector<uint32_t> gDoubleByteCodes;
static iconv_t gConverter = iconv_t(-1);
static bool gConverterOpened = false;

// False when there was no memory for the table or the converter.
static bool prepareConversion() {
    try {
        // Indexed by lead << 8 | trail, hence 65536 entries.
        if (gDoubleByteCodes.empty()) gDoubleByteCodes.assign(65536, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!gConverterOpened) {
        gConverterOpened = true;
        gConverter = iconv_open("UTF-32LE", "CP932");
        // Only a memory shortage leaves the converter to be retried. If CP932 is unsupported the
        // attempt counts as done: the function returns true and double-byte codes decode to
        // kNoChar.
        if (gConverter == iconv_t(-1) && errno == ENOMEM) gConverterOpened = false;
    }
    return gConverterOpened;
}

static uint32_t decodeDouble(uint8_t lead, uint8_t trail) {
    if (!prepareConversion()) return kNoChar;
    uint32_t& cached = gDoubleByteCodes[(lead << 8) | trail];
    if (cached != 0) return cached;
    // Stored before converting, so a code that fails is remembered and not tried again.
    cached = kNoChar;
    if (gConverter == iconv_t(-1)) return cached;
    char in[2] = {char(lead), char(trail)};
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 2, outLeft = sizeof out;
    // Resets the converter's state, so an earlier failed conversion cannot affect this one.
    iconv(gConverter, nullptr, nullptr, nullptr, nullptr);
    // Four of the eight bytes left means exactly one code point was written; a longer result
    // counts as no character.
    if (iconv(gConverter, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && outLeft == 4) {
        cached = uint32_t(out[0]) | (uint32_t(out[1]) << 8) | (uint32_t(out[2]) << 16) | (uint32_t(out[3]) << 24);
    }
    return cached;
}

// The Unicode code point of one character, kNoChar for bytes that have none.
static uint32_t decodeChar(const char* text, int bytes) {
    uint8_t b = uint8_t(text[0]);
    if (bytes == 2) return decodeDouble(b, uint8_t(text[1]));
    if (b < 0x80) return b;
    // Half-width katakana follow the same order in both sets: 0xB1 becomes U+FF71.
    if (b >= 0xA1 && b <= 0xDF) return 0xFF61 + (b - 0xA1);
    return kNoChar;
}

std::string cp932ToUtf8(const char* text, int len) {
    std::string out;
    for (int i = 0; text && i < len;) {
        int bytes = charBytes(text + i, len - i);
        uint32_t cp = decodeChar(text + i, bytes);
        i += bytes;
        // A NUL is replaced too, because callers that pass the result on as a C string would lose
        // everything after it.
        if (cp == kNoChar || cp == 0) cp = '?';
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // U+3042 becomes E3 81 82.
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// ---- Glyphs ------------------------------------------------------------------------------

struct Glyph {
    int left = 0;  // from the pen position
    int top = 0;   // from the top of the character cell
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ink;  // 1 where the glyph sets its pixel
};

// References to elements of an unordered_map survive rehashing and nothing is erased, so the
// pointers glyphFor returns stay valid.
static std::unordered_map<uint64_t, Glyph> gGlyphs;

// The code point fills the low 32 bits, the size starts at bit 32 and must stay below 2^30 to keep
// clear of the two flags. Bold is left out because drawRun makes it from the same mask.
static uint64_t glyphKey(const Font* f, uint32_t cp) {
    return (uint64_t(f->mincho) << 63) | (uint64_t(f->italic) << 62) | (uint64_t(f->size) << 32) | cp;
}

static const Glyph* glyphFor(const Font* f, uint32_t cp) {
    uint64_t key = glyphKey(f, cp);
    auto found = gGlyphs.find(key);
    if (found != gGlyphs.end()) return &found->second;
    // The empty entry is inserted first, so each early return below leaves a remembered glyph
    // without ink, which drawRun skips.
    Glyph& g = gGlyphs[key];
    FaceSlot* slot = faceFor(f->mincho);
    if (!slot || cp == kNoChar || cp < 0x20) return &g;
    FT_Face face = slot->face;
    // Size and transform belong to the face, which is shared by fonts of different size and slant,
    // so both are set again for each new glyph.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(f->size));
    // 16.16 fixed point: 0x3000 is 0.1875, so a point 16 pixels above the baseline moves 3 pixels
    // right.
    FT_Matrix shear = {0x10000, f->italic ? 0x3000 : 0, 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
    // Glyphs are drawn as the system's screen fonts drew them, every pixel on or off: the
    // same text drawn again over itself then gives the same pixels, which the screens'
    // hover feedback relies on.
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return &g;
    const FT_Bitmap& bm = face->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO || bm.width == 0 || bm.rows == 0) return &g;
    // Scales the ascender to the cell with rounding: size 12, ascender 880 and height 1000 give
    // (10560 + 500) / 1000 = 11.
    int ascent = (f->size * slot->ascender + slot->height / 2) / slot->height;
    g.left = face->glyph->bitmap_left;
    // bitmap_top counts upwards from the baseline, so an ascent of 11 and a top of 9 place the
    // mask 2 rows below the cell's top.
    g.top = ascent - face->glyph->bitmap_top;
    g.width = int(bm.width);
    g.height = int(bm.rows);
    g.ink.resize(size_t(g.width) * size_t(g.height));
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
        // Mono rows hold eight pixels a byte, leftmost in the high bit: x = 10 is byte 1 shifted
        // right by 5.
        for (int x = 0; x < g.width; ++x)
            g.ink[size_t(y) * size_t(g.width) + size_t(x)] = (row[x / 8] >> (7 - x % 8)) & 1;
    }
    return &g;
}

// ---- Drawing -----------------------------------------------------------------------------

// Surface-coordinate rectangles text may touch: the DC's own, limited to clip (DC
// coordinates) when one is given.
static std::vector<Rect> textRects(const DC* dc, const Rect* clip) {
    std::vector<Rect> rects = drawableRects(dc);
    if (!clip) return rects;
    Rect limit = offsetRect(*clip, dc->origin.x, dc->origin.y);
    std::vector<Rect> out;
    for (const Rect& r : rects) {
        Rect part = intersectRect(r, limit);
        if (!rectEmpty(part)) out.push_back(part);
    }
    return out;
}

// Has no bounds check of its own: rects must already lie inside the surface.
static void fillSurface(DC* dc, const std::vector<Rect>& rects, const Rect& r, Rgb c) {
    for (const Rect& limit : rects) {
        Rect part = intersectRect(r, limit);
        for (int y = part.top; y < part.bottom; ++y) {
            uint32_t* row = dc->surface->pixels + size_t(y) * size_t(dc->surface->width);
            std::fill(row + part.left, row + part.right, c);
        }
    }
}

static void inkGlyph(DC* dc, const std::vector<Rect>& rects, const Glyph& g, int x, int y, Rgb c) {
    Rect box{x + g.left, y + g.top, x + g.left + g.width, y + g.top + g.height};
    for (const Rect& limit : rects) {
        Rect part = intersectRect(box, limit);
        for (int py = part.top; py < part.bottom; ++py) {
            uint32_t* row = dc->surface->pixels + size_t(py) * size_t(dc->surface->width);
            // Counted from the box and not from the clipped part, so a glyph cut at the top still
            // shows its lower rows.
            const uint8_t* ink = g.ink.data() + size_t(py - box.top) * size_t(g.width);
            for (int px = part.left; px < part.right; ++px) {
                if (ink[px - box.left]) row[px] = c;
            }
        }
    }
}

// One run of text from (x, y) in DC coordinates, limited to clip when given.
static void drawRun(DC* dc, int x, int y, const char* text, int len, const Rect* clip) {
    const Font* f = fontOf(dc);
    std::vector<Rect> rects = textRects(dc, clip);
    if (rects.empty()) return;
    int penX = x + dc->origin.x;
    int top = y + dc->origin.y;
    int startX = penX;
    for (int i = 0; i < len;) {
        int bytes = charBytes(text + i, len - i);
        int cell = charAdvance(bytes, f->size) + dc->charExtra;
        // The cell is filled before its own glyph is inked. Ink that overhangs to the right is
        // covered by the next cell's fill in this mode.
        if (dc->bkMode == OPAQUE) fillSurface(dc, rects, Rect{penX, top, penX + cell, top + f->size}, dc->bkColor);
        const Glyph* g = glyphFor(f, decodeChar(text + i, bytes));
        if (!g->ink.empty()) {
            inkGlyph(dc, rects, *g, penX, top, dc->textColor);
            // Bold is a second pass one pixel to the right; the advance stays the same, so
            // measureText need not know about it.
            if (f->bold) inkGlyph(dc, rects, *g, penX + 1, top, dc->textColor);
        }
        penX += cell;
        i += bytes;
    }
    if (f->underline) {
        // The line is one pixel high: 1 above the cell's bottom at size 12, 3 above it at size 36.
        int lineY = top + f->size - std::max(1, f->size / 12);
        fillSurface(dc, rects, Rect{startX, lineY, penX, lineY + 1}, dc->textColor);
    }
    // The reported box is at least one full size wide: a lone single-byte character at size 12
    // advances 6 but reports 12.
    Rect drawn{startX, top, std::max(penX, startX + f->size), top + f->size};
    std::vector<Rect> parts;
    for (const Rect& r : rects) {
        Rect part = intersectRect(drawn, r);
        if (rectEmpty(part)) continue;
        // Only the desktop surface records damage; drawing on another surface is still passed to
        // noteText.
        if (dc->surface == desktopSurface()) markDamage(part);
        parts.push_back(part);
    }
    noteText(dc, parts, text, len);
}

bool textOut(DC* dc, int x, int y, const char* text, int len) {
    if (!dc || !text || len < 0) return false;
    drawRun(dc, x, y, text, len, nullptr);
    return true;
}

Point measureText(const DC* dc, const char* text, int len) {
    const Font* f = fontOf(dc);
    int extra = dc ? dc->charExtra : 0;
    int width = 0;
    for (int i = 0; text && i < len;) {
        int bytes = charBytes(text + i, len - i);
        // With size 12 and an extra of 1, one single-byte and one double-byte character measure 7
        // + 13 = 20.
        width += charAdvance(bytes, f->size) + extra;
        i += bytes;
    }
    return Point{width, f->size};
}

// Lines end at CR, LF or CR LF; the break characters are not drawn.
static std::vector<std::pair<int, int>> splitLines(const char* text, int len) {
    std::vector<std::pair<int, int>> lines;
    int start = 0;
    for (int i = 0; i < len;) {
        int bytes = charBytes(text + i, len - i);
        // Trail bytes start at 0x40, so a break is never half of a double-byte character.
        if (bytes == 1 && (text[i] == '\r' || text[i] == '\n')) {
            lines.push_back({start, i - start});
            i += (text[i] == '\r' && i + 1 < len && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            i += bytes;
        }
    }
    // Added even when empty: empty text is one line, and "A" CR LF is two, {0, 1} and {3, 0}.
    lines.push_back({start, len - start});
    return lines;
}

int drawText(DC* dc, const char* text, int len, const Rect& r, uint32_t format) {
    if (!dc || !text || len < 0) return 0;
    int lineHeight = fontOf(dc)->size;
    std::vector<std::pair<int, int>> lines;
    if (format & DT_SINGLELINE) {
        // CR and LF stay in the run here; each takes a single-byte cell but has no ink.
        lines.push_back({0, len});
    } else {
        lines = splitLines(text, len);
    }
    int y = r.top;
    // For r from 10 to 30 and size 12 this gives 14. A line taller than r starts above it.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) y = (r.top + r.bottom - lineHeight) / 2;
    const Rect* clip = (format & DT_NOCLIP) ? nullptr : &r;
    for (const auto& [start, count] : lines) {
        int width = measureText(dc, text + start, count).x;
        int x = r.left;
        // DT_CENTER wins when DT_RIGHT is set as well.
        if (format & DT_CENTER) {
            x = (r.left + r.right - width) / 2;
        } else if (format & DT_RIGHT) {
            x = r.right - width;
        }
        drawRun(dc, x, y, text + start, count, clip);
        y += lineHeight;
    }
    // Counts each line, including those clipped away below r.
    return lineHeight * int(lines.size());
}

}  // namespace pf
