// INI profiles: private profile files read and written with the desktop system's rules, kept
// in the user's config folder, every write atomic.
#include "platform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pf {

static std::string gProfileFolder;  // "" = the default config folder

// One line of a profile file: where its text lies in the file (without the line end) and
// what it is.
struct IniLine {
    size_t begin = 0, end = 0;  // the text, without "\r\n" or "\n"
    size_t next = 0;            // where the following line starts
    bool isSection = false;
    bool isKey = false;
    std::string name;           // section name or key, trimmed
    std::string value;          // the key's value, trimmed
};

// ---- Where profiles live ----

static std::string defaultProfileFolder() {
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config && *config) return std::string(config) + "/hanamo";
    const char* home = getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : "";
    }
    return std::string(home) + "/.config/hanamo";
}

void setProfileFolder(const std::string& folder) {
    gProfileFolder = folder;
}

static bool namesAFolder(const char* file) {
    return strchr(file, '/') != nullptr;
}

std::string profilePath(const char* file) {
    if (!file || !*file) return "";
    if (namesAFolder(file)) return file;
    std::string folder = gProfileFolder.empty() ? defaultProfileFolder() : gProfileFolder;
    return folder + "/" + file;
}

// ---- Reading ----

static bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

static std::string trimmed(const std::string& text, size_t begin, size_t end) {
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// a is a trimmed name from the file; b is asked for and is trimmed the same way here.
static bool sameName(const std::string& a, const char* b) {
    while (isBlank(*b)) ++b;
    size_t n = strlen(b);
    while (n > 0 && isBlank(b[n - 1])) --n;
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = (unsigned char)a[i], cb = (unsigned char)b[i];
        if (ca >= 'A' && ca <= 'Z') ca = (unsigned char)(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = (unsigned char)(cb + 32);
        if (ca != cb) return false;
    }
    return true;
}

// "[name]" is a section header, "key=value" a key; any other line is kept but means nothing.
static IniLine classifyLine(const std::string& text, size_t begin, size_t end) {
    IniLine line;
    line.begin = begin;
    line.end = end;
    size_t first = begin;
    while (first < end && isBlank(text[first])) ++first;
    if (first < end && text[first] == '[') {
        size_t close = text.find(']', first);
        if (close != std::string::npos && close < end) {
            line.isSection = true;
            line.name = trimmed(text, first + 1, close);
            return line;
        }
    }
    size_t equals = text.find('=', begin);
    if (equals != std::string::npos && equals < end) {
        line.isKey = true;
        line.name = trimmed(text, begin, equals);
        line.value = trimmed(text, equals + 1, end);
    }
    return line;
}

static std::vector<IniLine> splitLines(const std::string& text) {
    std::vector<IniLine> lines;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t newline = text.find('\n', begin);
        size_t next = newline == std::string::npos ? text.size() : newline + 1;
        size_t end = newline == std::string::npos ? text.size() : newline;
        if (end > begin && text[end - 1] == '\r') --end;
        IniLine line = classifyLine(text, begin, end);
        line.next = next;
        lines.push_back(line);
        begin = next;
    }
    return lines;
}

// The file's bytes; a missing file reads as empty with *exists false. False when the file
// is there but cannot be read (a folder, no permission, a read error).
static bool readProfileFile(const std::string& path, std::string* text, bool* exists) {
    text->clear();
    *exists = false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    char chunk[4096];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            close(fd);
            return false;
        }
        if (got == 0) break;
        text->append(chunk, size_t(got));
    }
    close(fd);
    *exists = true;
    return true;
}

// Index of the first section header with that name, or -1.
static int findSection(const std::vector<IniLine>& lines, const char* section) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].isSection && sameName(lines[i].name, section)) return int(i);
    }
    return -1;
}

// Index of the first line after the section's header that is the next header (or the
// line count).
static int sectionEnd(const std::vector<IniLine>& lines, int header) {
    int i = header + 1;
    while (i < int(lines.size()) && !lines[i].isSection) ++i;
    return i;
}

// Index of the first key of that name inside the section, or -1.
static int findKey(const std::vector<IniLine>& lines, int header, const char* key) {
    int end = sectionEnd(lines, header);
    for (int i = header + 1; i < end; ++i) {
        if (lines[i].isKey && sameName(lines[i].name, key)) return i;
    }
    return -1;
}

// The value of the key; false when file, section or key is missing.
static bool lookupValue(const char* section, const char* key, const char* file,
                        std::string* value) {
    if (!section || !key) return false;
    std::string path = profilePath(file);
    if (path.empty()) return false;
    std::string text;
    bool exists = false;
    if (!readProfileFile(path, &text, &exists) || !exists) return false;
    std::vector<IniLine> lines = splitLines(text);
    int header = findSection(lines, section);
    if (header < 0) return false;
    int line = findKey(lines, header, key);
    if (line < 0) return false;
    *value = lines[line].value;
    return true;
}

// A leading decimal integer with optional sign, held to the int range; no digits give 0.
static int leadingInteger(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > (long long)INT_MAX + 1) magnitude = (long long)INT_MAX + 1;
    }
    long long result = negative ? -magnitude : magnitude;
    if (result > INT_MAX) result = INT_MAX;
    return int(result);
}

int getProfileInt(const char* section, const char* key, int defaultValue, const char* file) {
    std::string value;
    if (!lookupValue(section, key, file, &value)) return defaultValue;
    // An empty value counts as no value.
    if (value.empty()) return defaultValue;
    return leadingInteger(value);
}

int getProfileString(const char* section, const char* key, const char* defaultValue,
                     char* out, int size, const char* file) {
    if (!out || size <= 0) return 0;
    std::string value;
    if (!lookupValue(section, key, file, &value)) value = defaultValue ? defaultValue : "";
    size_t count = value.size() < size_t(size - 1) ? value.size() : size_t(size - 1);
    memcpy(out, value.data(), count);
    out[count] = '\0';
    return int(count);
}

// ---- Writing ----

static bool makeFolders(const std::string& folder) {
    if (folder.empty()) return false;
    for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

static bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += size_t(put);
    }
    return true;
}

// Writes text to a temporary file beside path, flushes it to disk and renames it over path,
// so readers see the old file or the new one and never a part.
static bool replaceFileAtomically(const std::string& path, const std::string& text,
                                  mode_t mode) {
    std::string folder = folderOf(path);
    std::string temp = folder + "/.profile-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    bool ok = fchmod(fd, mode) == 0 && writeAll(fd, text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(name.data(), path.c_str()) == 0;
    if (!ok) {
        unlink(name.data());
        return false;
    }
    return true;
}

// Texts that would break the line structure of the file are refused.
static bool fitsOnALine(const char* text) {
    return strpbrk(text, "\r\n") == nullptr;
}

static std::string lineEndOf(const std::string& text) {
    return text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
}

// The text with key = value set in the section, every other line unchanged.
static std::string withKeySet(const std::string& text, const char* section, const char* key,
                              const char* value) {
    std::string eol = lineEndOf(text);
    std::string keyLine = std::string(key) + "=" + value;
    std::vector<IniLine> lines = splitLines(text);
    int header = findSection(lines, section);
    if (header < 0) {
        std::string result = text;
        if (!result.empty() && result.back() != '\n') result += eol;
        return result + "[" + section + "]" + eol + keyLine + eol;
    }
    int line = findKey(lines, header, key);
    if (line >= 0) {
        const IniLine& old = lines[line];
        return text.substr(0, old.begin) + keyLine + text.substr(old.end);
    }
    // A new key goes after the section's last non-empty line, before blank separators.
    int last = header;
    for (int i = header + 1; i < sectionEnd(lines, header); ++i) {
        if (lines[i].end > lines[i].begin) last = i;
    }
    const IniLine& after = lines[last];
    std::string head = text.substr(0, after.next);
    if (text[after.next - 1] != '\n') head += eol;  // the file's last line had no line end
    return head + keyLine + eol + text.substr(after.next);
}

bool writeProfileString(const char* section, const char* key, const char* value,
                        const char* file) {
    if (!section || !key || !value || !file) return false;
    if (!*key || !fitsOnALine(section) || !fitsOnALine(key) || !fitsOnALine(value)) return false;
    if (strchr(key, '=') || strchr(section, ']')) return false;
    std::string path = profilePath(file);
    if (path.empty()) return false;
    if (!namesAFolder(file) && !makeFolders(folderOf(path))) return false;
    std::string text;
    bool exists = false;
    if (!readProfileFile(path, &text, &exists)) return false;
    mode_t mode = 0644;
    struct stat st;
    if (exists && stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
    return replaceFileAtomically(path, withKeySet(text, section, key, value), mode);
}

}  // namespace pf
