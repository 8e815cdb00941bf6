// INI profiles: private profile files read and written with the desktop system's rules, kept
// in the user's config folder, every write atomic.
#include "platform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace pf {

static std::string gProfileFolder;  // "" = the default config folder

// One line of a profile file: where its text lies in the file (without the line end) and
// what it is. Names and values are spans of the file's text, already trimmed.
struct IniLine {
    size_t begin = 0, end = 0;  // the text, without "\r\n" or "\n"
    size_t next = 0;            // where the following line starts
    bool isSection = false;
    bool isKey = false;
    size_t nameBegin = 0, nameEnd = 0;    // section name or key
    size_t valueBegin = 0, valueEnd = 0;  // the key's value
};

// The first header of a section name: its lines run from the header to the next header.
// Its keys (the first line of each name, by names in lower case) are indexed when the
// section is first asked for, so a large file costs little more than its read.
struct IniSection {
    size_t header = 0;  // where the header line starts
    size_t end = 0;     // where the next header line starts, or the text's size
    bool keysIndexed = false;
    std::unordered_map<std::string, IniLine> keys;
};

// One profile file as last read or written. A stamp that changes means the file changed;
// a file modified within the file system clock's granularity of its read may change again
// without a new stamp, so such a "racy" copy is compared with the file's bytes.
struct IniCache {
    std::string path;
    bool exists = false;
    struct stat stamp {};
    bool racy = false;
    std::string text;
    std::unordered_map<std::string, IniSection> sections;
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

// Trims blanks off both ends of [*begin, *end) of text.
static void trimSpan(const std::string& text, size_t* begin, size_t* end) {
    while (*begin < *end && isBlank(text[*begin])) ++*begin;
    while (*end > *begin && isBlank(text[*end - 1])) --*end;
}

// Names compare without case (ASCII letters) and without surrounding blanks.
static std::string nameKey(const char* data, size_t size) {
    std::string name(data, size);
    size_t begin = 0, end = name.size();
    trimSpan(name, &begin, &end);
    name = name.substr(begin, end - begin);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    }
    return name;
}

static std::string nameKey(const char* name) {
    return nameKey(name, strlen(name));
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
            line.nameBegin = first + 1;
            line.nameEnd = close;
            trimSpan(text, &line.nameBegin, &line.nameEnd);
            return line;
        }
    }
    const void* equals = memchr(text.data() + begin, '=', end - begin);
    if (equals) {
        size_t at = size_t(static_cast<const char*>(equals) - text.data());
        line.isKey = true;
        line.nameBegin = begin;
        line.nameEnd = at;
        trimSpan(text, &line.nameBegin, &line.nameEnd);
        line.valueBegin = at + 1;
        line.valueEnd = end;
        trimSpan(text, &line.valueBegin, &line.valueEnd);
    }
    return line;
}

// The line starting at begin.
static IniLine lineAt(const std::string& text, size_t begin) {
    const void* found = memchr(text.data() + begin, '\n', text.size() - begin);
    size_t newline = found ? size_t(static_cast<const char*>(found) - text.data()) : text.size();
    size_t end = newline;
    if (end > begin && text[end - 1] == '\r') --end;
    IniLine line = classifyLine(text, begin, end);
    line.next = found ? newline + 1 : text.size();
    return line;
}

// Only lines whose first non-blank character is '[' can be headers, so the scan jumps
// from one '[' to the next.
static void indexSections(IniCache* cache) {
    const std::string& text = cache->text;
    cache->sections.clear();
    IniSection* last = nullptr;
    size_t at = 0;
    while (at < text.size()) {
        const void* found = memchr(text.data() + at, '[', text.size() - at);
        if (!found) break;
        size_t bracket = size_t(static_cast<const char*>(found) - text.data());
        size_t begin = bracket;
        while (begin > 0 && isBlank(text[begin - 1])) --begin;
        IniLine line = (begin == 0 || text[begin - 1] == '\n') ? lineAt(text, begin) : IniLine{};
        at = line.isSection ? line.next : bracket + 1;
        if (!line.isSection) continue;
        if (last) last->end = begin;
        std::string name = nameKey(text.data() + line.nameBegin, line.nameEnd - line.nameBegin);
        auto [entry, isNew] = cache->sections.try_emplace(name);
        last = &entry->second;
        if (isNew) {
            last->header = begin;
        } else {
            last = nullptr;  // a later header of the same name counts for nothing
        }
    }
    if (last) last->end = text.size();
}

static void indexKeys(const std::string& text, IniSection* section) {
    if (section->keysIndexed) return;
    for (size_t at = lineAt(text, section->header).next; at < section->end;) {
        IniLine line = lineAt(text, at);
        if (line.isKey) section->keys.try_emplace(nameKey(text.data() + line.nameBegin, line.nameEnd - line.nameBegin), line);
        at = line.next;
    }
    section->keysIndexed = true;
}

// The file's bytes; a missing file reads as empty with *exists false. False when the file
// is there but cannot be read (a folder, no permission, a read error). *stamp is the open
// file's status.
static bool readProfileFile(const std::string& path, std::string* text, bool* exists,
                            struct stat* stamp) {
    text->clear();
    *exists = false;
    *stamp = {};
    int fd = openRegularFile(path, stamp);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
    bool ok = true;
    try {
        // Straight into the text at the size the file has; a file that grows meanwhile
        // gets its rest appended.
        text->resize(size_t(stamp->st_size));
        size_t done = 0;
        for (;;) {
            if (done == text->size()) text->resize(done + 65536);
            ssize_t got = read(fd, text->data() + done, text->size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            done += size_t(got);
        }
        text->resize(done);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    close(fd);
    if (!ok) {
        text->clear();
        text->shrink_to_fit();
        return false;
    }
    *exists = true;
    return true;
}

static bool sameStamp(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Whether a file stamped at stamp may still change without its stamp changing: it was
// modified within the file system clock's granularity (generously taken) of now, so a
// second write in that tick would leave the same time. A later write to an older file
// always moves its time.
static bool stampIsRacy(const struct stat& stamp) {
    constexpr long long kGranularityNs = 2000000000LL;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    long long nowNs = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
    long long modifiedNs = (long long)stamp.st_mtim.tv_sec * 1000000000LL + stamp.st_mtim.tv_nsec;
    return modifiedNs >= nowNs - kGranularityNs;
}

static IniCache gCache;

static void forgetCache() {
    gCache = IniCache{};
}

// Fills the cache from text just read or written at path; false (nothing kept) when there
// is no memory to parse it.
static bool keepText(const std::string& path, std::string&& text, bool exists, const struct stat& stamp) {
    try {
        gCache.path = path;
        gCache.exists = exists;
        gCache.stamp = stamp;
        gCache.racy = exists && stampIsRacy(stamp);
        gCache.text = std::move(text);
        indexSections(&gCache);
        return true;
    } catch (const std::bad_alloc&) {
        forgetCache();
        return false;
    }
}

// The parsed file at path, read again only when it changed; null when it is there but
// cannot be read or parsed.
static IniCache* profileFile(const std::string& path) {
    struct stat now {};
    bool present = stat(path.c_str(), &now) == 0;
    if (gCache.path == path && gCache.exists == present && (!present || sameStamp(now, gCache.stamp))) {
        if (!gCache.racy) return &gCache;
    }
    try {
        std::string text;
        bool exists = false;
        struct stat stamp {};
        if (!readProfileFile(path, &text, &exists, &stamp)) {
            forgetCache();
            return nullptr;
        }
        bool unchanged = gCache.path == path && gCache.exists == exists && text == gCache.text;
        if (unchanged) {
            gCache.stamp = stamp;
            gCache.racy = exists && stampIsRacy(stamp);
        } else if (!keepText(path, std::move(text), exists, stamp)) {
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        forgetCache();
        return nullptr;
    }
    return &gCache;
}

// The section with its keys indexed, or null.
static IniSection* findSection(IniCache* file, const char* section) {
    auto found = file->sections.find(nameKey(section));
    if (found == file->sections.end()) return nullptr;
    indexKeys(file->text, &found->second);
    return &found->second;
}

static const IniLine* findKey(const IniSection& section, const char* key) {
    auto found = section.keys.find(nameKey(key));
    return found == section.keys.end() ? nullptr : &found->second;
}

// The value of the key; false when file, section or key is missing.
static bool lookupValue(const char* section, const char* key, const char* file,
                        std::string* value) {
    if (!section || !key) return false;
    std::string path = profilePath(file);
    if (path.empty()) return false;
    try {
        IniCache* cache = profileFile(path);
        if (!cache || !cache->exists) return false;
        const IniSection* found = findSection(cache, section);
        const IniLine* line = found ? findKey(*found, key) : nullptr;
        if (!line) return false;
        value->assign(cache->text, line->valueBegin, line->valueEnd - line->valueBegin);
        return true;
    } catch (const std::bad_alloc&) {
        forgetCache();
        return false;
    }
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

// The file a write replaces: path itself, or the end of the chain of symbolic links it
// names, so that a linked profile is written where it lives. "" for a chain too long.
static std::string writeTarget(const std::string& path) {
    std::string target = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        std::vector<char> link(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n <= 0 || size_t(n) >= link.size()) return "";
        std::string next(link.data(), size_t(n));
        target = next[0] == '/' ? next : folderOf(target) + "/" + next;
    }
    return "";
}

// A file with no write permission for anyone, or one this process may not write, is
// read-only: the desktop system refuses to write it.
static bool isReadOnly(const std::string& path, const struct stat& st) {
    return (st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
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

// Temporary files are ".profile-<pid>-XXXXXX" beside the profile.
static const char kTempPrefix[] = ".profile-";

// Removes the temporaries a killed write left in folder: ours, or those of a process that
// no longer runs. A write going on in another process keeps its file.
static void removeStaleTemporaries(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    size_t prefix = sizeof kTempPrefix - 1;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (strncmp(name, kTempPrefix, prefix) != 0) continue;
        char* rest = nullptr;
        long pid = strtol(name + prefix, &rest, 10);
        if (rest == name + prefix || *rest != '-' || strlen(rest) != 7) continue;
        bool gone = pid <= 0 || pid == long(getpid()) || (kill(pid_t(pid), 0) != 0 && errno == ESRCH);
        if (gone) unlinkat(dirfd(dir), name, 0);
    }
    closedir(dir);
}

// Writes text to a temporary file beside path, flushes it to disk and renames it over path,
// so readers see the old file or the new one and never a part.
static bool replaceFileAtomically(const std::string& path, const std::string& text,
                                  mode_t mode) {
    std::string folder = folderOf(path);
    removeStaleTemporaries(folder);
    std::string temp = folder + "/" + kTempPrefix + std::to_string(getpid()) + "-XXXXXX";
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

// The file's text with key = value set in the section, every other line unchanged.
static std::string withKeySet(IniCache* file, const char* section, const char* key,
                              const char* value) {
    const std::string& text = file->text;
    std::string eol = lineEndOf(text);
    std::string keyLine = std::string(key) + "=" + value;
    const IniSection* found = findSection(file, section);
    if (!found) {
        std::string result = text;
        if (!result.empty() && result.back() != '\n') result += eol;
        return result + "[" + section + "]" + eol + keyLine + eol;
    }
    if (const IniLine* old = findKey(*found, key)) {
        return text.substr(0, old->begin) + keyLine + text.substr(old->end);
    }
    // A new key goes after the section's last non-empty line, before blank separators.
    size_t after = lineAt(text, found->header).next;
    for (size_t at = after; at < found->end;) {
        IniLine line = lineAt(text, at);
        if (line.end > line.begin) after = line.next;
        at = line.next;
    }
    std::string head = text.substr(0, after);
    if (text[after - 1] != '\n') head += eol;  // the file's last line had no line end
    return head + keyLine + eol + text.substr(after);
}

// The file's text with each key set in turn: several on a copy parsed again after each.
static std::string withKeysSet(IniCache* file, const char* section, const char* const* keys,
                               const char* const* values, int count) {
    if (count == 1) return withKeySet(file, section, keys[0], values[0]);
    IniCache edited = *file;
    for (int k = 0; k < count; ++k) {
        edited.text = withKeySet(&edited, section, keys[k], values[k]);
        indexSections(&edited);
    }
    return edited.text;
}

static bool writeProfileText(const std::string& path, const char* section, const char* const* keys,
                             const char* const* values, int count) {
    std::string target = writeTarget(path);
    if (target.empty()) return false;
    IniCache* file = profileFile(target);
    if (!file) return false;
    mode_t mode = 0644;
    if (file->exists) {
        if (isReadOnly(target, file->stamp)) return false;
        mode = file->stamp.st_mode & 07777;
    }
    std::string text = withKeysSet(file, section, keys, values, count);
    if (!replaceFileAtomically(target, text, mode)) {
        forgetCache();
        return false;
    }
    struct stat stamp {};
    if (stat(target.c_str(), &stamp) != 0 || !keepText(target, std::move(text), true, stamp)) forgetCache();
    return true;
}

static bool validEntry(const char* section, const char* key, const char* value) {
    if (!section || !key || !value) return false;
    if (!*key || !fitsOnALine(section) || !fitsOnALine(key) || !fitsOnALine(value)) return false;
    return !strchr(key, '=') && !strchr(section, ']');
}

bool writeProfileString(const char* section, const char* key, const char* value,
                        const char* file) {
    return writeProfileStrings(section, &key, &value, 1, file);
}

bool writeProfileStrings(const char* section, const char* const* keys, const char* const* values,
                         int count, const char* file) {
    if (!file || !keys || !values || count < 1) return false;
    for (int k = 0; k < count; ++k) {
        if (!validEntry(section, keys[k], values[k])) return false;
    }
    std::string path = profilePath(file);
    if (path.empty()) return false;
    if (!namesAFolder(file) && !makeFolders(folderOf(path))) return false;
    try {
        return writeProfileText(path, section, keys, values, count);
    } catch (const std::bad_alloc&) {
        forgetCache();
        return false;
    }
}

}  // namespace pf
