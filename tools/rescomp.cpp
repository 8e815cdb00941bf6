// The resource compiler: turns a resource description (bitmaps, cursors, icons, dialog
// templates) into a C++ source that holds the pack's data and registers it at start.
//
//   rescomp DESCRIPTION OUTPUT.cpp [--generated LIST] [--depfile FILE]
//
// Description lines ('#' starts a comment; file names are relative to the description):
//   bitmap ID FILE                      a BMP file (its file header is dropped) or packed DIB
//   bitmap ID WIDTH HEIGHT generated ...  made by a generator from the words after
//                                       "generated"; its DIB comes from LIST
//   cursor ID FILE HOTX HOTY            a text picture (see readTextPicture)
//   icon ID FILE                        as bitmap
//   dialog ID                           a dialog template, up to "end":
//     caption "TEXT"
//     style STYLE                       numbers and names joined by '|'
//     position X Y CX CY                dialog units
//     font SIZE "NAME"
//     control CLASS ID "TEXT" STYLE X Y CX CY
//   end
// Texts are UTF-8 in the description and CP932 in the pack.
//
// The generated list has lines "ID FILE" (relative to the list), one per generated bitmap,
// each a BMP file or packed DIB of the declared size.
#include "tools/cp932.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct Dib {
    int id = 0;
    std::vector<uint8_t> bytes;  // the packed DIB
    int width = 0, height = 0;
};

struct GeneratedBitmap {
    int id = 0;
    int width = 0, height = 0;
    std::string where;  // "file:line" of its description line
};

struct CursorPicture {
    int id = 0;
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    std::vector<uint32_t> argb;
};

struct DialogItem {
    std::string className;
    int id = 0;
    std::string text;  // CP932
    uint32_t style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct Dialog {
    int id = 0;
    std::string caption;  // CP932
    uint32_t style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string fontName;  // CP932
    int fontSize = 0;
    std::vector<DialogItem> items;
};

static std::vector<Dib> gBitmaps;
static std::vector<Dib> gIcons;
static std::vector<GeneratedBitmap> gGenerated;
static std::vector<CursorPicture> gCursors;
static std::vector<Dialog> gDialogs;
static std::vector<std::string> gInputs;  // every file read, for the dependency file

static std::string gWhere;  // "file:line" of the line being read

[[noreturn]] static void fail(const std::string& message) {
    fprintf(stderr, "%s: error: %s\n", gWhere.c_str(), message.c_str());
    exit(1);
}

// ---- Reading input ----

static std::vector<uint8_t> readBinaryFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot open " + path);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) fail("cannot read " + path);
    bool listed = false;
    for (const std::string& input : gInputs) listed = listed || input == path;
    if (!listed) gInputs.push_back(path);
    return data;
}

static std::vector<std::string> readLines(const std::string& path) {
    std::vector<uint8_t> data = readBinaryFile(path);
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t c : data) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += char(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

static std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

static std::string relativeTo(const std::string& folder, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return folder + "/" + name;
}

// Words and quoted texts ("..." with \" and \\); '#' outside a text ends the line.
static std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string word = "\"";
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                word += line[i];
            }
            if (i >= line.size()) fail("unterminated text");
            ++i;
            words.push_back(word);
        } else {
            size_t end = line.find_first_of(" \t\"#", i);
            if (end == std::string::npos) end = line.size();
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

static bool isText(const std::string& word) {
    return !word.empty() && word[0] == '"';
}

static long parseNumber(const std::string& word, long low, long high, const char* what) {
    if (word.empty() || isText(word)) fail(std::string("expected a number for ") + what);
    errno = 0;
    char* end = nullptr;
    long value = strtol(word.c_str(), &end, 0);
    if (errno != 0 || *end != '\0') fail(std::string("bad number for ") + what + ": " + word);
    if (value < low || value > high) {
        fail(std::string(what) + " out of range " + std::to_string(low) + ".." + std::to_string(high));
    }
    return value;
}

static int parseId(const std::string& word) {
    return int(parseNumber(word, 1, 65535, "id"));
}

static int parseCoordinate(const std::string& word) {
    return int(parseNumber(word, -32768, 32767, "coordinate"));
}

// UTF-8 to CP932; a character CP932 does not have is an error.
static std::string toCp932(const std::string& word) {
    if (!isText(word)) fail("expected a quoted text, got " + word);
    std::string utf8 = word.substr(1);
    std::string out;
    if (!convertToCp932(utf8, &out)) fail("text is not UTF-8 or has no CP932 form: " + utf8);
    return out;
}

// ---- Bitmaps ----

static uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

static uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// The bytes of a BITMAPINFOHEADER-based DIB before its pixels (header, masks, colour
// table) and of its pixels, checked against what the header claims.
static void measureDib(const uint8_t* info, size_t available, size_t* headerBytes,
                       size_t* pixelBytes, int* width, int* height) {
    if (available < 40) fail("bitmap is shorter than its header");
    if (le32(info) != 40) fail("only 40-byte bitmap headers are taken");
    int32_t w = int32_t(le32(info + 4));
    int32_t h = int32_t(le32(info + 8));
    int bits = le16(info + 14);
    uint32_t compression = le32(info + 16);
    uint32_t colorsUsed = le32(info + 32);
    if (le16(info + 12) != 1) fail("bitmap planes must be 1");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        fail("bitmap bit count must be 1, 4, 8, 16, 24 or 32");
    }
    bool bitFields = compression == 3 && (bits == 16 || bits == 32);
    if (compression != 0 && !bitFields) fail("bitmap compression must be none or bit fields");
    if (w < 1 || w > 16384 || h == 0 || h < -16384 || h > 16384) fail("bitmap size out of range");
    size_t tableMax = bits <= 8 ? size_t(1) << bits : 256;
    if (colorsUsed > tableMax) fail("bitmap colour table too large");
    size_t tableCount = colorsUsed ? colorsUsed : (bits <= 8 ? tableMax : 0);
    *headerBytes = 40 + (bitFields ? 12 : 0) + 4 * tableCount;
    size_t stride = (size_t(w) * size_t(bits) + 31) / 32 * 4;
    *pixelBytes = stride * size_t(h < 0 ? -h : h);
    *width = w;
    *height = h < 0 ? -h : h;
}

// A BMP file loses its 14-byte file header; the pixels are taken from where the file header
// says and placed right after the colour table, as a packed DIB has them.
static Dib loadDib(int id, const std::string& path) {
    std::vector<uint8_t> file = readBinaryFile(path);
    Dib dib;
    dib.id = id;
    size_t headerBytes = 0, pixelBytes = 0;
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') {
        if (file.size() < 14) fail(path + ": BMP file header cut short");
        size_t pixelOffset = le32(&file[10]);
        measureDib(&file[14], file.size() - 14, &headerBytes, &pixelBytes, &dib.width, &dib.height);
        if (14 + headerBytes > file.size() || pixelOffset < 14 + headerBytes ||
            pixelOffset > file.size() || file.size() - pixelOffset < pixelBytes) {
            fail(path + ": BMP colour table or pixels lie outside the file");
        }
        dib.bytes.assign(file.begin() + 14, file.begin() + 14 + long(headerBytes));
        dib.bytes.insert(dib.bytes.end(), file.begin() + long(pixelOffset),
                         file.begin() + long(pixelOffset + pixelBytes));
    } else {
        measureDib(file.data(), file.size(), &headerBytes, &pixelBytes, &dib.width, &dib.height);
        if (file.size() < headerBytes + pixelBytes) fail(path + ": DIB pixels cut short");
        dib.bytes.assign(file.begin(), file.begin() + long(headerBytes + pixelBytes));
    }
    return dib;
}

// ---- Cursors ----

// A text picture: one line per row, one character per pixel, top row first. '.' is
// transparent, '#' black, 'o' white; "color C RRGGBB" gives character C an opaque colour.
// Lines starting with ';' are comments.
static CursorPicture readTextPicture(const std::string& path) {
    std::vector<std::string> lines = readLines(path);
    uint32_t colors[256] = {};
    bool known[256] = {};
    known[uint8_t('.')] = true;
    known[uint8_t('#')] = true, colors[uint8_t('#')] = 0xFF000000;
    known[uint8_t('o')] = true, colors[uint8_t('o')] = 0xFFFFFFFF;
    CursorPicture picture;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == ';') continue;
        if (line.rfind("color ", 0) == 0) {
            if (line.size() < 8 || line[7] != ' ') fail(path + ": expected \"color C RRGGBB\"");
            uint8_t c = uint8_t(line[6]);
            known[c] = true;
            colors[c] = 0xFF000000 | uint32_t(parseNumber("0x" + line.substr(8), 0, 0xFFFFFF, "colour"));
            continue;
        }
        if (picture.height > 0 && int(line.size()) != picture.width) {
            fail(path + ": every row must have the same width");
        }
        picture.width = int(line.size());
        for (char ch : line) {
            if (!known[uint8_t(ch)]) fail(path + ": unknown picture character '" + ch + "'");
            picture.argb.push_back(colors[uint8_t(ch)]);
        }
        ++picture.height;
    }
    if (picture.height == 0) fail(path + ": the picture has no rows");
    if (picture.width > 64 || picture.height > 64) fail(path + ": cursors are at most 64 x 64");
    return picture;
}

// ---- The description ----

template <typename Entry>
static void requireNewId(const std::vector<Entry>& entries, int id, const char* kind) {
    for (const Entry& e : entries) {
        if (e.id == id) fail(std::string(kind) + " " + std::to_string(id) + " is defined twice");
    }
}

static void requireWords(const std::vector<std::string>& words, size_t count, const char* form) {
    if (words.size() != count) fail(std::string("expected \"") + form + "\"");
}

struct StyleName {
    const char* name;
    uint32_t value;
};

// Style names a description may use, with the desktop system's values.
static const StyleName kStyleNames[] = {
    {"WS_POPUP", 0x80000000},    {"WS_CHILD", 0x40000000},      {"WS_VISIBLE", 0x10000000},
    {"WS_DISABLED", 0x08000000}, {"WS_CAPTION", 0x00C00000},    {"WS_BORDER", 0x00800000},
    {"WS_SYSMENU", 0x00080000},  {"WS_GROUP", 0x00020000},      {"WS_TABSTOP", 0x00010000},
    {"DS_MODALFRAME", 0x0080},   {"DS_SETFONT", 0x0040},        {"DS_CENTER", 0x0800},
    {"BS_PUSHBUTTON", 0x0000},   {"BS_DEFPUSHBUTTON", 0x0001},  {"BS_CHECKBOX", 0x0002},
    {"BS_AUTOCHECKBOX", 0x0003}, {"BS_RADIOBUTTON", 0x0004},    {"BS_GROUPBOX", 0x0007},
    {"BS_AUTORADIOBUTTON", 0x0009}, {"SS_LEFT", 0x0000},        {"SS_CENTER", 0x0001},
    {"SS_RIGHT", 0x0002},        {"SBS_HORZ", 0x0000},          {"ES_LEFT", 0x0000},
    {"ES_AUTOHSCROLL", 0x0080},  {"CBS_DROPDOWNLIST", 0x0003},  {"WS_VSCROLL", 0x00200000},
};

static uint32_t parseStyle(const std::string& word) {
    uint32_t style = 0;
    size_t start = 0;
    while (start <= word.size()) {
        size_t bar = word.find('|', start);
        if (bar == std::string::npos) bar = word.size();
        std::string part = word.substr(start, bar - start);
        bool named = false;
        for (const StyleName& s : kStyleNames) {
            if (part == s.name) {
                style |= s.value;
                named = true;
            }
        }
        if (!named) style |= uint32_t(parseNumber(part, 0, 0xFFFFFFFFL, "style"));
        start = bar + 1;
    }
    return style;
}

static bool isControlClass(const std::string& name) {
    static const char* const kClasses[] = {"BUTTON", "STATIC", "SCROLLBAR", "EDIT", "COMBOBOX"};
    for (const char* c : kClasses) {
        if (name == c) return true;
    }
    return false;
}

static void readDialogLine(Dialog* dialog, const std::vector<std::string>& words) {
    const std::string& key = words[0];
    if (key == "caption") {
        requireWords(words, 2, "caption \"TEXT\"");
        dialog->caption = toCp932(words[1]);
    } else if (key == "style") {
        requireWords(words, 2, "style STYLE");
        dialog->style = parseStyle(words[1]);
    } else if (key == "position") {
        requireWords(words, 5, "position X Y CX CY");
        dialog->x = parseCoordinate(words[1]);
        dialog->y = parseCoordinate(words[2]);
        dialog->cx = parseCoordinate(words[3]);
        dialog->cy = parseCoordinate(words[4]);
    } else if (key == "font") {
        requireWords(words, 3, "font SIZE \"NAME\"");
        dialog->fontSize = int(parseNumber(words[1], 1, 72, "font size"));
        dialog->fontName = toCp932(words[2]);
    } else if (key == "control") {
        requireWords(words, 9, "control CLASS ID \"TEXT\" STYLE X Y CX CY");
        DialogItem item;
        item.className = words[1];
        if (!isControlClass(item.className)) fail("unknown control class " + item.className);
        item.id = int(parseNumber(words[2], -1, 65535, "control id"));
        item.text = toCp932(words[3]);
        item.style = parseStyle(words[4]);
        item.x = parseCoordinate(words[5]);
        item.y = parseCoordinate(words[6]);
        item.cx = parseCoordinate(words[7]);
        item.cy = parseCoordinate(words[8]);
        dialog->items.push_back(item);
    } else {
        fail("unknown dialog line \"" + key + "\"");
    }
}

static void readDescription(const std::string& path) {
    std::vector<std::string> lines = readLines(path);
    std::string folder = folderOf(path);
    Dialog* dialog = nullptr;
    for (size_t n = 0; n < lines.size(); ++n) {
        gWhere = path + ":" + std::to_string(n + 1);
        std::vector<std::string> words = splitWords(lines[n]);
        if (words.empty()) continue;
        const std::string& kind = words[0];
        if (dialog) {
            if (kind == "end") {
                dialog = nullptr;
            } else {
                readDialogLine(dialog, words);
            }
        } else if (kind == "bitmap" && words.size() >= 5 && words[4] == "generated") {
            // The words after "generated" are the generator's; it reads this file too.
            int id = parseId(words[1]);
            requireNewId(gBitmaps, id, "bitmap");
            requireNewId(gGenerated, id, "bitmap");
            gGenerated.push_back({id, int(parseNumber(words[2], 1, 16384, "width")),
                                  int(parseNumber(words[3], 1, 16384, "height")), gWhere});
        } else if (kind == "bitmap" || kind == "icon") {
            requireWords(words, 3, "bitmap ID FILE");
            int id = parseId(words[1]);
            std::vector<Dib>& list = kind == "bitmap" ? gBitmaps : gIcons;
            requireNewId(list, id, kind.c_str());
            if (kind == "bitmap") requireNewId(gGenerated, id, "bitmap");
            list.push_back(loadDib(id, relativeTo(folder, words[2])));
        } else if (kind == "cursor") {
            requireWords(words, 5, "cursor ID FILE HOTX HOTY");
            int id = parseId(words[1]);
            requireNewId(gCursors, id, "cursor");
            CursorPicture picture = readTextPicture(relativeTo(folder, words[2]));
            picture.id = id;
            picture.hotX = int(parseNumber(words[3], 0, picture.width - 1, "hot spot x"));
            picture.hotY = int(parseNumber(words[4], 0, picture.height - 1, "hot spot y"));
            gCursors.push_back(picture);
        } else if (kind == "dialog") {
            requireWords(words, 2, "dialog ID");
            int id = parseId(words[1]);
            requireNewId(gDialogs, id, "dialog");
            gDialogs.push_back(Dialog());
            dialog = &gDialogs.back();
            dialog->id = id;
        } else {
            fail("unknown line \"" + kind + "\"");
        }
    }
    if (dialog) fail("dialog " + std::to_string(dialog->id) + " has no \"end\"");
}

// Each generated bitmap of the description takes its DIB from the list, which must have
// the declared size; the list names nothing else.
static void readGeneratedList(const std::string& path) {
    std::vector<std::string> lines = readLines(path);
    std::string folder = folderOf(path);
    std::vector<Dib> found;
    for (size_t n = 0; n < lines.size(); ++n) {
        gWhere = path + ":" + std::to_string(n + 1);
        std::vector<std::string> words = splitWords(lines[n]);
        if (words.empty()) continue;
        requireWords(words, 2, "ID FILE");
        int id = parseId(words[0]);
        requireNewId(found, id, "generated bitmap");
        const GeneratedBitmap* declared = nullptr;
        for (const GeneratedBitmap& g : gGenerated) {
            if (g.id == id) declared = &g;
        }
        if (!declared) fail("bitmap " + std::to_string(id) + " is not declared as generated");
        Dib dib = loadDib(id, relativeTo(folder, words[1]));
        if (dib.width != declared->width || dib.height != declared->height) {
            fail("bitmap " + std::to_string(id) + " is not of the declared size");
        }
        found.push_back(dib);
    }
    for (Dib& dib : found) gBitmaps.push_back(std::move(dib));
}

static void requireEveryGeneratedBitmap() {
    for (const GeneratedBitmap& g : gGenerated) {
        gWhere = g.where;
        bool present = false;
        for (const Dib& dib : gBitmaps) present = present || dib.id == g.id;
        if (!present) fail("generated bitmap " + std::to_string(g.id) + " has no DIB in the generated list");
    }
}

// ---- Writing the source ----

static std::string quoted(const std::string& bytes) {
    std::string out = "\"";
    char octal[8];
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F && c != '?') {
            out += char(c);
        } else {
            snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        }
    }
    return out + "\"";
}

static void writeBytes(std::ostream& out, const std::string& name, const std::vector<uint8_t>& bytes) {
    out << "alignas(4) const uint8_t " << name << "[] = {";
    char hex[8];
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0) out << "\n   ";
        snprintf(hex, sizeof hex, " 0x%02X,", bytes[i]);
        out << hex;
    }
    out << "\n};\n";
}

static void writeDibTable(std::ostream& out, const char* prefix, const std::vector<Dib>& dibs) {
    if (dibs.empty()) return;
    for (const Dib& dib : dibs) writeBytes(out, prefix + std::to_string(dib.id), dib.bytes);
    out << "const pf::BitmapResource " << prefix << "s[] = {\n";
    for (const Dib& dib : dibs) {
        std::string name = prefix + std::to_string(dib.id);
        out << "    {" << dib.id << ", " << name << ", sizeof " << name << "},\n";
    }
    out << "};\n\n";
}

static void writeCursors(std::ostream& out) {
    if (gCursors.empty()) return;
    char hex[16];
    for (const CursorPicture& c : gCursors) {
        out << "const uint32_t kCursor" << c.id << "[] = {";
        for (size_t i = 0; i < c.argb.size(); ++i) {
            if (i % 8 == 0) out << "\n   ";
            snprintf(hex, sizeof hex, " 0x%08X,", c.argb[i]);
            out << hex;
        }
        out << "\n};\n";
    }
    out << "const pf::CursorResource kCursors[] = {\n";
    for (const CursorPicture& c : gCursors) {
        out << "    {" << c.id << ", " << c.width << ", " << c.height << ", " << c.hotX << ", "
            << c.hotY << ", kCursor" << c.id << "},\n";
    }
    out << "};\n\n";
}

static void writeDialogs(std::ostream& out) {
    if (gDialogs.empty()) return;
    for (const Dialog& d : gDialogs) {
        if (d.items.empty()) continue;
        out << "const pf::DialogItemTemplate kDialog" << d.id << "Items[] = {\n";
        for (const DialogItem& item : d.items) {
            out << "    {" << quoted(item.className) << ", " << item.id << ", " << quoted(item.text)
                << ", 0x" << std::hex << item.style << std::dec << "u, " << item.x << ", "
                << item.y << ", " << item.cx << ", " << item.cy << "},\n";
        }
        out << "};\n";
    }
    out << "const pf::DialogTemplate kDialogs[] = {\n";
    for (const Dialog& d : gDialogs) {
        out << "    {" << d.id << ", " << quoted(d.caption) << ", 0x" << std::hex << d.style
            << std::dec << "u, " << d.x << ", " << d.y << ", " << d.cx << ", " << d.cy << ", "
            << quoted(d.fontName) << ", " << d.fontSize << ", ";
        if (d.items.empty()) {
            out << "nullptr, 0},\n";
        } else {
            out << "kDialog" << d.id << "Items, " << d.items.size() << "},\n";
        }
    }
    out << "};\n\n";
}

static std::string tableField(bool present, const char* table, size_t count) {
    if (!present) return "nullptr, 0";
    return std::string(table) + ", " + std::to_string(count);
}

static std::string packSource(const std::string& description) {
    std::ostringstream out;
    out << "// Resource pack compiled by rescomp from " << description << "; do not edit.\n"
        << "#include \"platform/platform.h\"\n\n"
        << "namespace {\n\n";
    writeDibTable(out, "kBitmap", gBitmaps);
    writeDibTable(out, "kIcon", gIcons);
    writeCursors(out);
    writeDialogs(out);
    out << "const pf::ResourcePack kPack = {\n"
        << "    " << tableField(!gBitmaps.empty(), "kBitmaps", gBitmaps.size()) << ",\n"
        << "    " << tableField(!gCursors.empty(), "kCursors", gCursors.size()) << ",\n"
        << "    " << tableField(!gDialogs.empty(), "kDialogs", gDialogs.size()) << ",\n"
        << "    " << tableField(!gIcons.empty(), "kIcons", gIcons.size()) << ",\n"
        << "};\n\n"
        << "// Registers the pack before main runs.\n"
        << "struct Registration {\n"
        << "    Registration() { pf::addResourcePack(&kPack); }\n"
        << "};\n"
        << "const Registration kRegistration;\n\n"
        << "}  // namespace\n";
    return out.str();
}

// Written beside the target and renamed over it, so a failed run leaves no half source.
static void writeFileWhole(const std::string& path, const std::string& text) {
    gWhere = path;
    std::string temp = path + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f) fail("cannot create " + temp);
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = fclose(f) == 0 && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        remove(temp.c_str());
        fail("cannot write " + path);
    }
}

static std::string escapedForMake(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

static std::string dependencyRule(const std::string& output) {
    std::string rule = escapedForMake(output) + ":";
    for (const std::string& input : gInputs) rule += " \\\n  " + escapedForMake(input);
    return rule + "\n";
}

int main(int argc, char** argv) {
    gWhere = "rescomp";
    std::string description, output, generated, depfile;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--generated" && i + 1 < argc) {
            generated = argv[++i];
        } else if (arg == "--depfile" && i + 1 < argc) {
            depfile = argv[++i];
        } else if (description.empty()) {
            description = arg;
        } else if (output.empty()) {
            output = arg;
        } else {
            fail("usage: rescomp DESCRIPTION OUTPUT.cpp [--generated LIST] [--depfile FILE]");
        }
    }
    if (output.empty()) fail("usage: rescomp DESCRIPTION OUTPUT.cpp [--generated LIST] [--depfile FILE]");
    readDescription(description);
    if (!generated.empty()) readGeneratedList(generated);
    requireEveryGeneratedBitmap();
    writeFileWhole(output, packSource(description));
    if (!depfile.empty()) writeFileWhole(depfile, dependencyRule(output));
    return 0;
}
