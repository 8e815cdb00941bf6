// Content files: case-insensitive resolution of content paths, the whole-file calls and
// their edges, whole-file reads, stdio streams and the log of opened paths.
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A content folder as copied from a disc in some other letter case, with the test's
// current directory set to it.
class ContentFolder : public ::testing::Test {
protected:
    TempFolder root;
    std::string savedDir;

    void SetUp() override {
        ASSERT_FALSE(root.path.empty());
        root.write("Dat/03/lo/012.jpg", "picture");
        root.write("res/Menu/001.JPG", "menu");
        root.write("notes.txt", "0123456789");
        root.write("BOTH.TXT", "upper");
        root.write("Both.txt", "mixed");
        root.write("\x83\x41.txt", "katakana a");  // CP932 bytes in a host name
        root.write("empty.bin", "");
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        savedDir = cwd;
        ASSERT_EQ(chdir(root.path.c_str()), 0);
        pf::clearOpenedFiles();
    }
    void TearDown() override {
        EXPECT_EQ(chdir(savedDir.c_str()), 0);
        pf::clearOpenedFiles();
    }
};

struct PathCase {
    const char* content;  // as the program builds it
    const char* host;     // the host path expected, relative to the folder; "" for none
};

const PathCase kPathCases[] = {
    {"DAT\\03\\LO\\012.JPG", "Dat/03/lo/012.jpg"},
    {"dat\\03\\lo\\012.jpg", "Dat/03/lo/012.jpg"},
    {"Dat/03/lo/012.jpg", "Dat/03/lo/012.jpg"},
    {"DAT/03\\Lo\\012.Jpg", "Dat/03/lo/012.jpg"},
    {"DAT\\\\03\\LO\\012.JPG", "Dat/03/lo/012.jpg"},  // doubled separator
    {"RES\\MENU", "res/Menu"},                          // a folder resolves too
    {"RES\\MENU\\001.JPG", "res/Menu/001.JPG"},
    {"DAT\\..\\NOTES.TXT", "Dat/../notes.txt"},
    {".\\notes.txt", "./notes.txt"},
    {"Both.txt", "Both.txt"},   // the exact name wins over another case
    {"BOTH.TXT", "BOTH.TXT"},
    {"both.txt", "BOTH.TXT"},   // several matches: the first in byte order
    {"\x83\x41.TXT", "\x83\x41.txt"},
    {"\x83\x61.txt", ""},       // a different double-byte character, not another case
    {"DAT\\03\\LO\\013.JPG", ""},   // missing file
    {"DAT\\04\\LO\\012.JPG", ""},   // missing folder
    {"NOTES.TXT\\012.JPG", ""},     // a path through a file
    {"NOTES.TXT\\", ""},
    {"RES\\MENU\\", "res/Menu"},
    {"", ""},
};

TEST_F(ContentFolder, ResolvesEveryCaseAndSeparator) {
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(pf::resolvePath(c.content), c.host);
    }
}

TEST_F(ContentFolder, ResolvesBelowAnAbsoluteBaseFolder) {
    std::string base = root.path + "\\";  // the content folder as the program keeps it
    EXPECT_EQ(pf::resolvePath((base + "DAT\\03\\LO\\012.JPG").c_str()), root.at("Dat/03/lo/012.jpg"));
    EXPECT_EQ(pf::resolvePath((base + "DAT\\03\\LO\\099.JPG").c_str()), "");
    EXPECT_EQ(pf::resolvePath(nullptr), "");
}

TEST_F(ContentFolder, ReadsAndSeeksThroughAHandle) {
    int fd = pf::openFile("NOTES.TXT");
    ASSERT_GE(fd, 0);
    char buffer[16] = {};
    EXPECT_EQ(pf::readFile(fd, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(pf::seekFile(fd, 0, 1), 4);
    EXPECT_EQ(pf::seekFile(fd, -2, 2), 8);
    EXPECT_EQ(pf::readFile(fd, buffer, 10), 2);  // short read at the end
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(pf::readFile(fd, buffer, 10), 0);
    EXPECT_EQ(pf::seekFile(fd, -1, 0), -1);      // before the start: refused, position kept
    EXPECT_EQ(pf::seekFile(fd, 0, 1), 10);
    EXPECT_EQ(pf::seekFile(fd, 1, 3), -1);       // no such origin
    EXPECT_EQ(pf::seekFile(fd, 3, 0), 3);
    EXPECT_EQ(pf::readFile(fd, buffer, 0), 0);
    EXPECT_EQ(pf::readFile(fd, buffer, -1), -1);
    EXPECT_EQ(pf::seekFile(fd, 20, 0), 20);      // past the end is allowed; reads give 0
    EXPECT_EQ(pf::readFile(fd, buffer, 4), 0);
    EXPECT_TRUE(pf::closeFile(fd));
}

TEST_F(ContentFolder, RefusesBadHandlesAndWhatIsNoFile) {
    char buffer[4];
    EXPECT_EQ(pf::openFile("MISSING.TXT"), -1);
    EXPECT_EQ(pf::openFile("RES\\MENU"), -1);  // a folder
    EXPECT_EQ(pf::openFile(nullptr), -1);
    for (int bad : {-1, 9999}) {
        EXPECT_EQ(pf::readFile(bad, buffer, 1), -1);
        EXPECT_EQ(pf::seekFile(bad, 0, 0), -1);
        EXPECT_FALSE(pf::closeFile(bad));
    }
    int fd = pf::openFile("notes.txt");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(pf::readFile(fd, nullptr, 1), -1);
    EXPECT_TRUE(pf::closeFile(fd));
    EXPECT_FALSE(pf::closeFile(fd));  // closed twice
    EXPECT_EQ(pf::readFile(fd, buffer, 1), -1);
}

TEST_F(ContentFolder, AFullHandleTableRefusesAndFreesOnClose) {
    std::vector<int> open;
    for (int i = 0; i < 10000; ++i) {
        int fd = pf::openFile("notes.txt");
        if (fd < 0) break;
        open.push_back(fd);
    }
    ASSERT_FALSE(open.empty());
    ASSERT_LT(open.size(), 10000u) << "the table never filled";
    std::vector<int> sorted = open;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a handle given twice";
    int freed = open[open.size() / 2];
    EXPECT_TRUE(pf::closeFile(freed));
    int again = pf::openFile("notes.txt");
    EXPECT_EQ(again, freed);
    char c = 0;
    EXPECT_EQ(pf::readFile(again, &c, 1), 1);
    EXPECT_EQ(c, '0');
    for (int fd : open) EXPECT_TRUE(pf::closeFile(fd));
}

TEST_F(ContentFolder, ReadsWholeFiles) {
    std::vector<uint8_t> data;
    ASSERT_TRUE(pf::readWholeFile("DAT\\03\\LO\\012.JPG", &data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "picture");
    ASSERT_TRUE(pf::readWholeFile("EMPTY.BIN", &data));
    EXPECT_TRUE(data.empty());
    data = {1, 2, 3};
    EXPECT_FALSE(pf::readWholeFile("MISSING.BIN", &data));
    EXPECT_EQ(data.size(), 3u);  // untouched on failure
    EXPECT_FALSE(pf::readWholeFile("RES\\MENU", &data));
    EXPECT_FALSE(pf::readWholeFile("notes.txt", nullptr));
}

TEST_F(ContentFolder, ReadsALargeFileWhole) {
    std::string big(200000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 + i / 256);
    root.write("BIG.BMP", big);
    std::vector<uint8_t> data;
    ASSERT_TRUE(pf::readWholeFile("big.bmp", &data));
    EXPECT_EQ(std::string(data.begin(), data.end()), big);
}

TEST_F(ContentFolder, OpensStdioStreams) {
    FILE* f = pf::openStdioFile("RES\\MENU\\001.jpg");
    ASSERT_NE(f, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(fread(buffer, 1, sizeof buffer, f), 4u);
    EXPECT_EQ(std::string(buffer, 4), "menu");
    fclose(f);
    EXPECT_EQ(pf::openStdioFile("RES\\MENU\\002.JPG"), nullptr);
}

TEST_F(ContentFolder, LogsOpenedPathsAsGiven) {
    std::vector<uint8_t> data;
    int fd = pf::openFile("DAT\\03\\LO\\012.JPG");
    ASSERT_GE(fd, 0);
    pf::closeFile(fd);
    EXPECT_EQ(pf::openFile("DAT\\03\\LO\\999.JPG"), -1);  // failures are not logged
    ASSERT_TRUE(pf::readWholeFile("notes.TXT", &data));
    FILE* f = pf::openStdioFile("res\\menu\\001.JPG");
    ASSERT_NE(f, nullptr);
    fclose(f);
    const std::vector<std::string> expected = {"DAT\\03\\LO\\012.JPG", "notes.TXT", "res\\menu\\001.JPG"};
    EXPECT_EQ(pf::openedFiles(), expected);
    pf::clearOpenedFiles();
    EXPECT_TRUE(pf::openedFiles().empty());
}

// Files that are no regular file, as a hostile content folder may hold them: each is refused
// at once by every way of opening, like a missing file. Opened in a child process that an
// alarm ends, so that a call that blocks fails the test instead of hanging it.
class SpecialFiles : public ContentFolder {
protected:
    void SetUp() override {
        ContentFolder::SetUp();
        ASSERT_EQ(mkfifo(root.at("res/Menu/PIPE.JPG").c_str(), 0644), 0);
        ASSERT_EQ(symlink("PIPE.JPG", root.at("res/Menu/LINK.JPG").c_str()), 0);
        ASSERT_EQ(symlink("/dev/zero", root.at("res/Menu/ZERO.JPG").c_str()), 0);
        int s = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(s, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string socketPath = root.at("res/Menu/SOCKET.JPG");
        ASSERT_LT(socketPath.size(), sizeof address.sun_path);
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
        ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(s);
    }
};

const char* const kSpecialFiles[] = {
    "RES\\MENU\\PIPE.JPG",    // a named pipe no one writes to
    "RES\\MENU\\LINK.JPG",    // a link to it
    "RES\\MENU\\ZERO.JPG",    // a link to a device that never ends
    "RES\\MENU\\SOCKET.JPG",  // a socket
};

void openEverySpecialFile() {
    alarm(5);
    bool refused = true;
    for (const char* path : kSpecialFiles) {
        std::vector<uint8_t> data;
        int fd = pf::openFile(path);
        FILE* stream = pf::openStdioFile(path);
        bool whole = pf::readWholeFile(path, &data);
        if (fd >= 0 || stream || whole) {
            std::fprintf(stderr, "%s was opened\n", path);
            refused = false;
        }
    }
    bool logged = !pf::openedFiles().empty();
    std::_Exit(refused && !logged ? 0 : 1);
}

TEST_F(SpecialFiles, AreRefusedAtOnceByEveryWayOfOpening) {
    for (const char* path : kSpecialFiles) ASSERT_FALSE(pf::resolvePath(path).empty()) << path;
    EXPECT_EXIT(openEverySpecialFile(), ::testing::ExitedWithCode(0), "");
}

void readProfileThroughAPipe(const std::string& folder) {
    alarm(5);
    pf::setProfileFolder(folder);
    int value = pf::getProfileInt("Config", "Siori1", 7, "HANAMO.INI");
    std::_Exit(value == 7 ? 0 : 1);
}

TEST_F(SpecialFiles, AProfileThatIsAPipeReadsAsDefaults) {
    ASSERT_EQ(mkfifo(root.at("HANAMO.INI").c_str(), 0644), 0);
    EXPECT_EXIT(readProfileThroughAPipe(root.path), ::testing::ExitedWithCode(0), "");
}

}  // namespace
