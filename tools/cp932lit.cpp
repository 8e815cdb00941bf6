// Copies a C++ source and writes the non-ASCII characters of its ordinary string and
// character literals as octal escapes of their CP932 bytes, so that a compiler without
// -fexec-charset=CP932 (clang, in the fuzz build) gives the same bytes in the binary.
//
//   cp932lit INPUT.cpp OUTPUT.cpp
//
// Comments, u8/u/U/L literals and everything outside literals are copied as they stand;
// a raw string with non-ASCII text is an error, because escapes mean nothing there.
#include "tools/cp932.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

static std::string gSource;
static std::string gPath;

[[noreturn]] static void fail(size_t at, const std::string& message) {
    int line = 1;
    for (size_t i = 0; i < at && i < gSource.size(); ++i) line += gSource[i] == '\n';
    fprintf(stderr, "%s:%d: error: %s\n", gPath.c_str(), line, message.c_str());
    exit(1);
}

// The CP932 bytes of one UTF-8 character as octal escapes.
static std::string escapedCp932(size_t at, const std::string& character) {
    std::string bytes;
    if (!convertToCp932(character, &bytes)) fail(at, "a character without a CP932 form in a literal");
    std::string escapes;
    char octal[8];
    for (char c : bytes) {
        snprintf(octal, sizeof octal, "\\%03o", (unsigned char)c);
        escapes += octal;
    }
    return escapes;
}

static bool isIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Copies the literal that opens at source[at] (a quote) up to its closing quote; converts
// its characters when convert is set. Returns where copying goes on.
static size_t copyLiteral(size_t at, bool convert, std::string* out) {
    char quote = gSource[at];
    *out += quote;
    size_t i = at + 1;
    while (i < gSource.size() && gSource[i] != quote) {
        char c = gSource[i];
        if (c == '\n') fail(at, "a literal runs past the end of its line");
        if (c == '\\' && i + 1 < gSource.size()) {
            *out += gSource.substr(i, 2);
            i += 2;
        } else if ((unsigned char)c >= 0x80 && convert) {
            size_t n = utf8CharacterLength((unsigned char)c);
            *out += escapedCp932(i, gSource.substr(i, n));
            i += n;
        } else {
            *out += c;
            ++i;
        }
    }
    if (i >= gSource.size()) fail(at, "a literal without its closing quote");
    *out += quote;
    return i + 1;
}

// Copies a raw string R"delim( ... )delim" that opens at source[at] (the quote).
static size_t copyRawString(size_t at, std::string* out) {
    size_t open = gSource.find('(', at);
    if (open == std::string::npos) fail(at, "a raw string without '('");
    std::string close = ")" + gSource.substr(at + 1, open - at - 1) + "\"";
    size_t end = gSource.find(close, open);
    if (end == std::string::npos) fail(at, "a raw string without its end");
    end += close.size();
    for (size_t i = at; i < end; ++i) {
        if ((unsigned char)gSource[i] >= 0x80) fail(i, "non-ASCII text in a raw string");
    }
    *out += gSource.substr(at, end - at);
    return end;
}

static std::string convertSource() {
    std::string out;
    size_t i = 0;
    while (i < gSource.size()) {
        char c = gSource[i];
        if (c == '/' && i + 1 < gSource.size() && gSource[i + 1] == '/') {
            size_t end = gSource.find('\n', i);
            end = end == std::string::npos ? gSource.size() : end;
            out += gSource.substr(i, end - i);
            i = end;
        } else if (c == '/' && i + 1 < gSource.size() && gSource[i + 1] == '*') {
            size_t end = gSource.find("*/", i + 2);
            if (end == std::string::npos) fail(i, "a comment without its end");
            out += gSource.substr(i, end + 2 - i);
            i = end + 2;
        } else if (isIdentifierChar(c)) {
            // A word or number; its end may be a literal's prefix or a digit separator.
            size_t end = i;
            bool number = c >= '0' && c <= '9';
            while (end < gSource.size() &&
                   (isIdentifierChar(gSource[end]) ||
                    (number && (gSource[end] == '.' || gSource[end] == '\'')))) {
                ++end;
            }
            std::string word = gSource.substr(i, end - i);
            out += word;
            i = end;
            if (number || i >= gSource.size() || (gSource[i] != '"' && gSource[i] != '\'')) continue;
            if (word.back() == 'R' && gSource[i] == '"' &&
                (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
                i = copyRawString(i, &out);
            } else if (word == "u8" || word == "u" || word == "U" || word == "L") {
                i = copyLiteral(i, false, &out);
            }
        } else if (c == '"' || c == '\'') {
            i = copyLiteral(i, true, &out);
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: cp932lit INPUT.cpp OUTPUT.cpp\n");
        return 2;
    }
    gPath = argv[1];
    std::ifstream in(gPath, std::ios::binary);
    if (!in) fail(0, "cannot open the source");
    gSource.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::string converted = convertSource();
    std::string temp = std::string(argv[2]) + ".tmp";
    std::ofstream out(temp, std::ios::binary);
    out << "#line 1 \"" << gPath << "\"\n" << converted;
    out.close();
    if (!out || rename(temp.c_str(), argv[2]) != 0) {
        remove(temp.c_str());
        fail(0, std::string("cannot write ") + argv[2]);
    }
    return 0;
}
