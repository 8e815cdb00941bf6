// The text drawer: one fitted line, or wrapped lines with the Japanese line-start rule and
// the line table that scrolling panes page with. Compiled with the CP932 execution charset.
#include "qv_text.h"

#include "platform/text.h"

#include <cstring>

// Draws text into a rectangle with a font built for the call. QVdrawTextBox checks its input,
// prepares the device context and hands over to drawSingleLine or drawWrapped, then puts back the
// font, spacing and background mode it found. drawWrapped repeats one cycle per line: layOutLine
// decides how many bytes the line takes, drawLine paints it if it fits, and recordLine notes its
// length. Link keywords are located once in the whole text and painted over the finished lines.
// QVdrawLabel is a separate, simpler path for counted strings.
static const char kGothicFace[] = "ＭＳ ゴシック";
static const char kMinchoFace[] = "ＭＳ 明朝";

// Characters that never begin a wrapped line ("%" stands in it twice).
static const char kLineStartProhibited[] =
    "-=];,./!@#$%&*+)}:?[%({、。，．・：；？！〃’”）〕］｝〉》」』】‘“（〔［｛〈《「『【";

static pf::Rgb rgbOf(const QVColor& c) {
    return pf::rgb(int(c.r & 255), int(c.g & 255), int(c.b & 255));
}

static const char* faceFor(u32 fontId) {
    return (fontId == QV_FONT_MINCHO || fontId == QV_FONT_MINCHO_2) ? kMinchoFace : kGothicFace;
}

// Sizes below 1 are raised to 1, which also covers a shrink amount larger than the font size.
static HFONT createStyleFont(u32 fontId, int size, bool bold, bool italic, bool underline) {
    return pf::createFont(faceFor(fontId), size < 1 ? 1 : size, bold ? 700 : 400, italic, underline);
}

// Whole characters are compared: many double-byte characters have an ASCII trail byte.
static bool isLineStartProhibited(const char* ch, int bytes) {
    const char* list = kLineStartProhibited;
    int listLen = int(std::strlen(list));
    for (int i = 0; i < listLen;) {
        // Steps by whole characters, so a trail byte in the list is never taken for the start of a
        // character.
        int b = pf::charBytes(list + i, listLen - i);
        if (b == bytes && std::memcmp(list + i, ch, size_t(bytes)) == 0) return true;
        i += b;
    }
    return false;
}

// Records where each keyword occurs, up to QV_LINK_HITS places. Hits hold the keyword number from
// 1, so a cleared hit with 0 counts as unused. For a 4-byte keyword found at byte 10, the hit runs
// from 10 to 13, both included.
static void findLinks(const char* text, int len, QVLinkSet* links) {
    for (QVLinkHit& hit : links->hits) hit = QVLinkHit{};
    int used = 0;
    for (int i = 0; i < links->count && links->keywords; ++i) {
        const QVLink& link = links->keywords[i];
        // The keyword may fill its array without a terminator, so the length is bounded by the
        // array size.
        int keyLen = int(strnlen(link.text, sizeof link.text));
        if (keyLen == 0) continue;
        for (int p = 0; p <= len - keyLen; ++p) {
            if (std::memcmp(text + p, link.text, size_t(keyLen)) != 0) continue;
            if (used == QV_LINK_HITS) return;
            links->hits[used++] = QVLinkHit{i + 1, p, p + keyLen - 1, RECT{}};
        }
    }
}

// ---- Single line -------------------------------------------------------------------------

static i16 drawSingleLine(const char* text, int len, HDC dc, const RECT& rect, const QVTextStyle& style,
                          HFONT* font) {
    int boxWidth = rect.right - rect.left;
    i16 result = i16(len);
    if (pf::measureText(dc, text, len).x > boxWidth) {
        int shrink = int((style.flags & QV_TEXT_SHRINK_MASK) >> 16);
        if (shrink == 0) {
            result = 1;
        } else {
            // The font must be out of the device context before it is deleted. The replacement
            // goes back through the pointer, so the caller deletes the right one.
            pf::selectFont(dc, nullptr);
            pf::deleteFont(*font);
            *font = createStyleFont(style.fontId, int(style.size) - shrink, style.flags & QV_TEXT_BOLD,
                                    style.flags & QV_TEXT_ITALIC, style.flags & QV_TEXT_UNDERLINE);
            pf::selectFont(dc, *font);
            if (pf::measureText(dc, text, len).x > boxWidth) result = 1;
        }
    }
    uint32_t format = pf::DT_SINGLELINE | pf::DT_VCENTER;
    if (style.flags & QV_TEXT_CENTER) {
        format |= pf::DT_CENTER;
    } else if (style.flags & QV_TEXT_RIGHT) {
        format |= pf::DT_RIGHT;
    }
    int oldMode = pf::setBkMode(dc, pf::TRANSPARENT);
    pf::drawText(dc, text, len, rect, format);
    pf::setBkMode(dc, oldMode);
    return result;
}

// ---- Wrapped lines -----------------------------------------------------------------------

struct TextBox {
    const char* text;
    int len;
    HDC dc;
    int x0, y0, width, height;  // the inner box
    int lineHeight;
    const QVTextStyle* style;
    QVLinkSet* links;
};

// The two byte counts differ only for a line ended by a carriage return, which is consumed but not
// drawn.
struct LaidLine {
    int start;       // first byte
    int shownBytes;  // bytes drawn
    int bytes;       // bytes taken, the carriage return included
    bool endedByReturn;
    int spacing;     // pixels between characters
};

// Measures with the given spacing and then restores the old one, so measuring does not affect
// drawing.
static int widthWithSpacing(HDC dc, const char* text, int len, int spacing) {
    int old = pf::setTextCharacterExtra(dc, spacing);
    int width = pf::measureText(dc, text, len).x;
    pf::setTextCharacterExtra(dc, old);
    return width;
}

// Takes characters until a carriage return, the end of the text, or the box width. A line
// always takes at least one character, so no box is too narrow to make progress.
static LaidLine layOutLine(const TextBox& box, int start) {
    // Spacing starts at 1 pixel, the same value the characters are measured with below.
    LaidLine line{start, 0, 0, false, 1};
    int pos = start, width = 0, shownChars = 0, lastCharStart = start;
    while (pos < box.len) {
        int bytes = pf::charBytes(box.text + pos, box.len - pos);
        if (bytes == 1 && box.text[pos] == '\r') {
            line.shownBytes = pos - start;
            line.bytes = pos + 1 - start;
            line.endedByReturn = true;
            return line;
        }
        int charWidth = widthWithSpacing(box.dc, box.text + pos, bytes, 1);
        if (width + charWidth >= box.width) {
            if (shownChars == 0) {
                line.shownBytes = line.bytes = bytes;
            } else if (shownChars >= 2 && isLineStartProhibited(box.text + pos, bytes)) {
                line.shownBytes = line.bytes = lastCharStart - start;
                // The shortened line is spread with 2 pixels between characters if it still fits,
                // which hides part of the gap.
                bool fitsWider = widthWithSpacing(box.dc, box.text + start, line.shownBytes, 2) <= box.width;
                line.spacing = fitsWider ? 2 : 1;
            } else {
                line.shownBytes = line.bytes = pos - start;
            }
            return line;
        }
        width += charWidth;
        ++shownChars;
        lastCharStart = pos;
        pos += bytes;
    }
    line.shownBytes = line.bytes = box.len - start;
    return line;
}

static int lineTop(const TextBox& box, int k, int returnsBefore) {
    return box.y0 + 2 + k * (box.lineHeight + 2) + 2 * returnsBefore;
}

// Tests the bottom edge of the line that lineTop places: for the same line, 48 + 4 + 2 + 2 = 56,
// which is 40 plus the height of 16.
static bool lineFits(const TextBox& box, int k, int returnsBefore) {
    return (k + 1) * box.lineHeight + 2 * k + 2 * returnsBefore + 2 <= box.height;
}

static void drawRun(const TextBox& box, int x, int y, const char* text, int len) {
    RECT clip{x, y, box.x0 + box.width, y + box.lineHeight};
    pf::drawText(box.dc, text, len, clip, pf::DT_SINGLELINE);
}

// Paints the hits that start in this line again in their own colour and stores their rectangles.
// The line's spacing is still set, so the measured offset matches the text underneath. Hits on
// lines that are not drawn keep an empty rectangle.
static void overdrawLinks(const TextBox& box, const LaidLine& line, int y) {
    if (!box.links) return;
    for (QVLinkHit& hit : box.links->hits) {
        if (hit.keyword < 1 || hit.keyword > box.links->count) continue;
        for (int q = 0; q < line.shownBytes - 1; ++q) {
            if (line.start + q != hit.firstByte) continue;
            const QVLink& link = box.links->keywords[hit.keyword - 1];
            pf::setTextColor(box.dc, rgbOf(link.color));
            int px = pf::measureText(box.dc, box.text + line.start, q).x;
            int hitBytes = hit.lastByte - hit.firstByte + 1;
            drawRun(box, box.x0 + px, y, box.text + hit.firstByte, hitBytes);
            pf::Point size = pf::measureText(box.dc, box.text + hit.firstByte, hitBytes);
            hit.rect = RECT{box.x0 + px, y, box.x0 + px + size.x, y + size.y};
        }
    }
}

static void drawLine(const TextBox& box, const LaidLine& line, int y) {
    // Set for each line, because painting links leaves the link colour in the device context.
    pf::setTextColor(box.dc, rgbOf(box.style->text));
    pf::setTextCharacterExtra(box.dc, line.spacing);
    drawRun(box, box.x0, y, box.text + line.start, line.shownBytes);
    overdrawLinks(box, line, y);
    pf::setTextCharacterExtra(box.dc, 1);
}

// Entry 0 holds the number of lines and entry k + 1 the bytes of line k. The count goes on growing
// past the capacity: with room for 4 entries, five lines give a count of 5 but only three lengths.
static void recordLine(u16* lineInfo, int capacity, int k, int bytes) {
    if (!lineInfo) return;
    if (k + 1 < capacity) lineInfo[k + 1] = u16(bytes);
    lineInfo[0] = u16(k + 1);
}

// With a line table the whole text is laid out, including lines below the box, and the result is
// 0. Without one, layout stops at the first later line that does not fit and returns its starting
// byte, or 0 when the text is finished.
static i16 drawWrapped(const TextBox& box, u16* lineInfo, int capacity) {
    pf::setTextCharacterExtra(box.dc, 1);
    pf::setBkMode(box.dc, pf::TRANSPARENT);
    int start = 0, k = 0, returnsBefore = 0;
    for (;;) {
        LaidLine line = layOutLine(box, start);
        if (lineFits(box, k, returnsBefore)) drawLine(box, line, lineTop(box, k, returnsBefore));
        recordLine(lineInfo, capacity, k, line.bytes);
        // A text ending in a carriage return goes round once more and records a last line of 0
        // bytes.
        if (!line.endedByReturn && start + line.bytes >= box.len) return 0;
        start += line.bytes;
        if (line.endedByReturn) ++returnsBefore;
        ++k;
        if (!lineInfo && !lineFits(box, k, returnsBefore)) return i16(start);
    }
}

// ---- Entry points ------------------------------------------------------------------------

i16 QVdrawTextBox(const char* text, HDC dc, const RECT* rect, const QVTextStyle* style,
                  QVLinkSet* links, u16* lineInfo, int lineInfoCapacity) {
    if (!text || !dc || !rect || !style || style->fontId == 0 || style->size == 0) return -1;
    int len = int(strnlen(text, QV_TEXT_MAX_BYTES));
    // A text with no terminator within the limit is refused rather than cut.
    if (len >= QV_TEXT_MAX_BYTES) return -1;
    // Without room for the count in entry 0, the table is treated as absent.
    if (lineInfo && lineInfoCapacity < 1) lineInfo = nullptr;

    if (style->flags & QV_TEXT_FILL) pf::fillRect(dc, *rect, rgbOf(style->back));
    HFONT font = createStyleFont(style->fontId, int(style->size), style->flags & QV_TEXT_BOLD,
                                 style->flags & QV_TEXT_ITALIC, style->flags & QV_TEXT_UNDERLINE);
    HFONT oldFont = pf::selectFont(dc, font);
    int oldExtra = pf::textCharacterExtra(dc);
    int oldMode = pf::bkMode(dc);
    pf::setTextColor(dc, rgbOf(style->text));
    pf::setBkColor(dc, rgbOf(style->back));
    QVLinkSet* activeLinks = (style->flags & QV_TEXT_LINKS) ? links : nullptr;
    if (activeLinks) findLinks(text, len, activeLinks);

    i16 result;
    if (style->flags & QV_TEXT_MULTILINE) {
        // The inner box leaves a border of one pixel on every side.
        TextBox box{text, len, dc, rect->left + 1, rect->top + 1, rect->right - rect->left - 2,
                    rect->bottom - rect->top - 2, pf::fontSize(font), style, activeLinks};
        result = drawWrapped(box, lineInfo, lineInfoCapacity);
    } else {
        result = drawSingleLine(text, len, dc, *rect, *style, &font);
    }

    // The caller's font goes back in before the one used here is deleted; drawSingleLine may have
    // replaced that one.
    pf::selectFont(dc, oldFont);
    pf::deleteFont(font);
    pf::setTextCharacterExtra(dc, oldExtra);
    pf::setBkMode(dc, oldMode);
    return result;
}

// The first byte of the text is its length. Style bits 1, 2 and 4 mean bold, italic and
// underlined, and 0x400 aligns right. The result is 1 even when nothing is drawn.
u8 QVdrawLabel(const u8* text, i16 fontId, i16 style, i16 size, i16 unused, const QVColor* color,
               HDC dc, const RECT* r) {
    (void)unused;
    if (!text || !color || !dc || !r) return 1;
    const char* bytes = reinterpret_cast<const char*>(text + 1);
    int len = text[0];
    HFONT font = createStyleFont(u32(u16(fontId)), size, style & 1, style & 2, style & 4);
    HFONT oldFont = pf::selectFont(dc, font);
    pf::setBkColor(dc, 0);
    pf::setTextColor(dc, rgbOf(*color));
    pf::fillRect(dc, *r, 0);
    if (pf::measureText(dc, bytes, len).x > r->right - r->left) {
        pf::selectFont(dc, oldFont);
        pf::deleteFont(font);
        // A text that is too wide is drawn at size 10, whatever size was asked for, and is not
        // measured again.
        font = createStyleFont(u32(u16(fontId)), 10, style & 1, style & 2, style & 4);
        pf::selectFont(dc, font);
    }
    uint32_t format = pf::DT_VCENTER | ((style & 0x400) ? uint32_t(pf::DT_RIGHT) : 0u);
    pf::drawText(dc, bytes, len, *r, format);
    pf::selectFont(dc, oldFont);
    pf::deleteFont(font);
    return 1;
}
