// Content files: path resolution in any letter case, the old whole-file calls on a small
// handle table, whole-file reads, stdio streams and the log of opened content paths.
#include "platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pf {

// Finds content files whatever the letter case of their names and opens them for reading in
// several ways. A caller's path goes through resolvePath to a name that exists on the host, then
// through openRegularFile, which accepts regular files only, and is logged once that succeeds. The
// descriptor then goes to a slot of the handle table, a stdio stream, a ByteSource or a whole-file
// read that closes it again. The handle table and the log are shared by the whole process, and the
// table is filled with free marks on first use.
static constexpr int kMaxOpenFiles = 64;

// Index is the handle given to callers, value is the host descriptor, -1 marks a free slot.
static int gFileHandles[kMaxOpenFiles];
static bool gFileHandlesReady = false;
static std::vector<std::string> gOpenedFiles;

// ---- Path resolution ----

static bool isLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// ASCII letters compare without case; the second byte of a double-byte character is
// compared as it stands, so two different characters never match.
static bool sameNameIgnoringCase(const char* a, const char* b) {
    // True when the previous byte was a lead byte. The bytes 0x83 0x41 and 0x83 0x61 therefore
    // differ, although 0x41 and 0x61 alone are 'A' and 'a' and would match.
    bool trail = false;
    for (;; ++a, ++b) {
        unsigned char ca = (unsigned char)*a;
        unsigned char cb = (unsigned char)*b;
        // Equal only when both names end together; this also stops at a name cut off after a lead
        // byte.
        if (ca == 0 || cb == 0) return ca == cb;
        if (trail) {
            if (ca != cb) return false;
            trail = false;
            continue;
        }
        if (isLeadByte(ca)) {
            if (ca != cb) return false;
            trail = true;
            continue;
        }
        if (ca >= 'A' && ca <= 'Z') ca = (unsigned char)(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = (unsigned char)(cb - 'A' + 'a');
        if (ca != cb) return false;
    }
}

static bool pathExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

static bool isFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The entry of folder whose name matches name without case; the first in byte order when
// several do, "" when none does.
static std::string findEntryIgnoringCase(const std::string& folder, const std::string& name) {
    // An empty folder means the current one, as in joinPath.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return "";
    std::vector<std::string> matches;
    while (dirent* entry = readdir(dir)) {
        if (sameNameIgnoringCase(entry->d_name, name.c_str())) matches.push_back(entry->d_name);
    }
    closedir(dir);
    if (matches.empty()) return "";
    // readdir gives entries in no fixed order, so sorting makes the choice repeatable: of "DATA"
    // and "Data", "DATA" wins.
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

// Empty components vanish, so "/a//b/" gives "a" and "b"; the caller must look at the leading and
// trailing slash itself.
static std::vector<std::string> splitComponents(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Builds the host path one component at a time, taking the exact name where it exists and scanning
// the folder only where it does not. With "Data/a.txt" on disk, "DATA\A.TXT" becomes "Data/a.txt".
// Returns "" for a null or empty path and for anything not found.
std::string resolvePath(const char* path) {
    if (!path || !*path) return "";
    std::string host(path);
    std::replace(host.begin(), host.end(), '\\', '/');
    std::string resolved = host[0] == '/' ? "/" : "";
    std::vector<std::string> parts = splitComponents(host);
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (i > 0 && !isFolder(resolved)) return "";  // a path through a file
        if (part == "." || part == "..") {
            resolved = joinPath(resolved, part);
            continue;
        }
        std::string exact = joinPath(resolved, part);
        if (pathExists(exact)) {
            resolved = exact;
            continue;
        }
        std::string match = findEntryIgnoringCase(resolved, part);
        if (match.empty()) return "";
        resolved = joinPath(resolved, match);
    }
    if (resolved.empty()) resolved = ".";
    if (host.back() == '/') return isFolder(resolved) ? resolved : "";  // names a folder
    return pathExists(resolved) ? resolved : "";
}

// Returns nullptr when the folder can be used. Trailing separators are cut first, because
// resolvePath gives "" for a file named with one, and "notes.txt/" would then be reported as
// missing instead of as not a folder. A lone "/" is kept.
const char* folderProblem(const char* path) {
    std::string named = path ? path : "";
    while (named.size() > 1 && (named.back() == '\\' || named.back() == '/')) named.pop_back();
    std::string host = resolvePath(named.c_str());
    if (host.empty()) return "does not exist";
    if (!isFolder(host)) return "is not a folder";
    return access(host.c_str(), X_OK) == 0 ? nullptr : "cannot be searched";
}

// Listing needs read permission, which is separate from the search permission folderProblem tests,
// so only opening the folder settles it. An unresolved path arrives as "", which opendir refuses.
bool folderListable(const char* path) {
    std::string named = path ? path : "";
    while (named.size() > 1 && (named.back() == '\\' || named.back() == '/')) named.pop_back();
    DIR* dir = opendir(resolvePath(named.c_str()).c_str());
    if (!dir) return false;
    closedir(dir);
    return true;
}

// ---- Whole-file calls ----

static void prepareHandles() {
    if (gFileHandlesReady) return;
    for (int& fd : gFileHandles) fd = -1;
    gFileHandlesReady = true;
}

// Gives -1 for a handle out of range and for a free slot alike, so callers need a single test.
static int hostDescriptor(int handle) {
    prepareHandles();
    if (handle < 0 || handle >= kMaxOpenFiles) return -1;
    return gFileHandles[handle];
}

// Opened without blocking, so that a named pipe or a device never holds the program; only
// a regular file is kept, in blocking mode again for plain reads.
int openRegularFile(const std::string& hostPath, struct stat* status) {
    int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st;
    int flags = fcntl(fd, F_GETFL);
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!regular || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        // Set after close, which could otherwise overwrite it.
        errno = EINVAL;
        return -1;
    }
    if (status) *status = st;
    return fd;
}

// Opens the content path for reading; a folder, a pipe, a socket or a device is not a file.
static int openHostFile(const char* path) {
    std::string host = resolvePath(path);
    if (host.empty()) return -1;
    int fd = openRegularFile(host, nullptr);
    if (fd < 0) return -1;
    // The log keeps the path as the caller wrote it, not the resolved one, and failed opens leave
    // no entry.
    gOpenedFiles.push_back(path);
    return fd;
}

// Repeats short reads, so a result below count means the end of the file. An error gives -1 even
// when some bytes have already arrived in the buffer.
static long readFully(int fd, uint8_t* buffer, long count) {
    long total = 0;
    while (total < count) {
        ssize_t got = read(fd, buffer + total, size_t(count - total));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        total += long(got);
    }
    return total;
}

int openFile(const char* path) {
    prepareHandles();
    // The slot is found before the file is opened, so a full table leaves no descriptor to close
    // and no entry in the log.
    int slot = -1;
    for (int i = 0; i < kMaxOpenFiles && slot < 0; ++i) {
        if (gFileHandles[i] < 0) slot = i;
    }
    if (slot < 0) return -1;
    int fd = openHostFile(path);
    if (fd < 0) return -1;
    gFileHandles[slot] = fd;
    return slot;
}

// A null buffer is accepted only with a count of 0. At the end of the file the result is 0, not
// -1.
long readFile(int handle, void* buffer, long count) {
    int fd = hostDescriptor(handle);
    if (fd < 0 || count < 0 || (!buffer && count > 0)) return -1;
    return readFully(fd, static_cast<uint8_t*>(buffer), count);
}

// Origin 0, 1 or 2 counts from the start, the current position or the end. The result is the new
// position from the start, so offset 0 with origin 2 gives the file's size.
long seekFile(int handle, long offset, int origin) {
    int fd = hostDescriptor(handle);
    if (fd < 0) return -1;
    static const int kWhence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2) return -1;
    off_t pos = lseek(fd, off_t(offset), kWhence[origin]);
    return pos < 0 ? -1 : long(pos);
}

bool closeFile(int handle) {
    int fd = hostDescriptor(handle);
    if (fd < 0) return false;
    close(fd);
    // Frees the slot for the next openFile and makes a second close of the same handle return
    // false.
    gFileHandles[handle] = -1;
    return true;
}

// On failure *out keeps its old content, since the data is gathered apart and moved over only at
// the end.
bool readWholeFile(const char* path, std::vector<uint8_t>* out) {
    if (!out) return false;
    int fd = openHostFile(path);
    if (fd < 0) return false;
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    bool ok = true;
    try {
        struct stat st;
        // The size only saves reallocations; the loop below decides how much is read.
        if (fstat(fd, &st) == 0 && st.st_size > 0) data.reserve(size_t(st.st_size));
        for (;;) {
            long got = readFully(fd, chunk, long(sizeof chunk));
            if (got < 0) {
                ok = false;
                break;
            }
            data.insert(data.end(), chunk, chunk + got);
            // A short chunk is the end: 100000 bytes come as 65536 and 34464, while exactly 65536
            // bytes need a second read that returns 0.
            if (got < long(sizeof chunk)) break;
        }
    } catch (const std::bad_alloc&) {
        ok = false;  // a file larger than the memory left
    }
    close(fd);
    if (ok) *out = std::move(data);
    return ok;
}

// The stream takes over the descriptor, so the caller's fclose closes both; it is closed here only
// when no stream could be made.
FILE* openStdioFile(const char* path) {
    int fd = openHostFile(path);
    if (fd < 0) return nullptr;
    FILE* stream = fdopen(fd, "rb");
    if (!stream) close(fd);
    return stream;
}

// The descriptor belongs to the source until closeByteSource and takes no slot in the handle
// table. The size is fixed at this moment and bounds every later readBytes.
bool openByteSource(const char* path, ByteSource* out) {
    *out = ByteSource{};
    int fd = openHostFile(path);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < 0) {
        close(fd);
        return false;
    }
    *out = ByteSource{nullptr, fd, size_t(st.st_size)};
    return true;
}

void closeByteSource(ByteSource* src) {
    // A source with bytes set reads from memory, which is not released here.
    if (!src->bytes && src->fd >= 0) close(src->fd);
    *src = ByteSource{};
}

bool readBytes(const ByteSource& src, size_t at, uint8_t* out, size_t count) {
    // Written as a subtraction because at + count could wrap around. With size 10 and at 8, a
    // count of 2 passes and 3 fails.
    if (at > src.size || count > src.size - at) return false;
    if (src.bytes) {
        if (count) std::memcpy(out, src.bytes + at, count);
        return true;
    }
    while (count > 0) {
        // pread leaves the descriptor's own position alone, so reads at different places do not
        // disturb each other.
        ssize_t got = pread(src.fd, out, count, off_t(at));
        if (got < 0 && errno == EINTR) continue;
        // 0 here means the file has become shorter than its recorded size; out may already be
        // partly filled.
        if (got <= 0) return false;
        out += got;
        at += size_t(got);
        count -= size_t(got);
    }
    return true;
}

// A reference to the live log: later opens add to it, so copy it to keep a snapshot.
const std::vector<std::string>& openedFiles() {
    return gOpenedFiles;
}

void clearOpenedFiles() {
    gOpenedFiles.clear();
}

}  // namespace pf
