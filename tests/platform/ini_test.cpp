// INI profiles: the reading rules, writes that create, replace and keep, atomic writes that
// fail without harm, and where a file named without a folder lives.
#include "platform/platform.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Fixture that gives each test a temporary folder of its own and points pf's profile folder at
// config/hanamo below it, so the bare name HANAMO.INI resolves there. writeProfile and profileText
// go straight to the bytes on disk, without pf, so a test can prepare a file, call pf, and compare
// the result byte for byte.
class Profiles : public ::testing::Test {
protected:
    TempFolder root;
    std::string folder;  // the profile folder; not made until a write makes it

    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its temporary root.
        ASSERT_FALSE(root.path.empty());
        folder = root.at("config/hanamo");
        pf::setProfileFolder(folder);
    }
    // The folder is a setting of pf, not of the fixture object, so it would otherwise carry over
    // into the next test in the same process.
    void TearDown() override { pf::setProfileFolder(""); }

    void writeProfile(const std::string& text) { root.write("config/hanamo/HANAMO.INI", text); }
    std::string profileText() { return root.read("config/hanamo/HANAMO.INI"); }

    // Drops the returned length and cuts a value at 255 characters, which is ample for the values
    // read here. Tests of the length and the cutting call pf directly. A null def is passed on as
    // it is.
    std::string getString(const char* section, const char* key, const char* def = "none") {
        char out[256];
        pf::getProfileString(section, key, def, out, int(sizeof out), "HANAMO.INI");
        return out;
    }
};

// Lines joined with the given line end.
std::string joined(std::initializer_list<const char*> lines, const char* eol) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + eol;
    return text;
}

// Holds one line per reading rule. [Other] stands before [Config] with the same key, so a reader
// that ignored sections would return 77 for Siori1 instead of 12. At namespace scope the array
// behind the initializer_list lives as long as the program, so the list can be kept and passed
// around.
const std::initializer_list<const char*> kSample = {
    "; bookmarks",
    "[Other]",
    "Siori1=77",
    "[Config]",
    "Siori1=12",
    "siori2 = -7 ",
    "Siori3=+5",
    "Siori4=abc",
    "Siori5=42abc",
    "Siori6=",
    "Siori1=99",
    "a line without equals",
    "  Siori7 =\t8",
    "Big=99999999999",
    "Small=-99999999999",
    "Sign=-",
    "",
    "[Empty]",
};

// One lookup, made both as integer and as string. The pair tells an empty value from a missing
// key: both give -1 as integer, but the string is empty in the first case and "none" in the
// second.
struct ReadCase {
    const char* section;
    const char* key;
    int intValue;           // with default -1
    const char* stringValue;  // with default "none"
};

const ReadCase kReadCases[] = {
    {"Config", "Siori1", 12, "12"},        // first of two duplicate keys
    {"CONFIG", "SIORI1", 12, "12"},        // names without case
    {"config", "Siori2", -7, "-7"},        // trimmed, signed
    {"Config", "Siori3", 5, "+5"},
    {"Config", "Siori4", 0, "abc"},        // garbage gives 0
    {"Config", "Siori5", 42, "42abc"},     // leading integer
    {"Config", "Siori6", -1, ""},          // empty value: the default integer
    {"Config", "Siori7", 8, "8"},
    {"Config", "Big", INT_MAX, "99999999999"},
    {"Config", "Small", INT_MIN, "-99999999999"},
    {"Config", "Sign", 0, "-"},
    {"Config", "a line without equals", -1, "none"},
    {"Config", "Siori99", -1, "none"},     // missing key
    {"Other", "Siori1", 77, "77"},         // same key in another section
    {"Empty", "Siori1", -1, "none"},
    {"Missing", "Siori1", -1, "none"},     // missing section
};

TEST_F(Profiles, ReadsByTheRulesWithEitherLineEnd) {
    // With CRLF a reader that cut lines only at the newline would return "12\r", which the string
    // comparison catches even though the integer would still parse as 12.
    for (const char* eol : {"\n", "\r\n"}) {
        writeProfile(joined(kSample, eol));
        for (const ReadCase& c : kReadCases) {
            SCOPED_TRACE(std::string(c.section) + "/" + c.key + (eol[0] == '\r' ? " CRLF" : " LF"));
            EXPECT_EQ(pf::getProfileInt(c.section, c.key, -1, "HANAMO.INI"), c.intValue);
            EXPECT_EQ(getString(c.section, c.key), c.stringValue);
        }
    }
}

TEST_F(Profiles, AMissingFileGivesTheDefaults) {
    EXPECT_EQ(pf::getProfileInt("Config", "Siori1", 3, "HANAMO.INI"), 3);
    EXPECT_EQ(getString("Config", "Siori1", "dflt"), "dflt");
    // A null default counts as an empty string.
    EXPECT_EQ(getString("Config", "Siori1", nullptr), "");
    EXPECT_EQ(pf::getProfileInt("Config", "Siori1", 4, root.at("no/such/folder.ini").c_str()), 4);
    EXPECT_FALSE(std::filesystem::exists(folder));  // reading makes nothing
}

TEST_F(Profiles, CopiesStringsBounded) {
    writeProfile("[Config]\nKey=abcdef\n");
    char out[8];
    // The filler shows which bytes a call touched; anything still 'x' was not written.
    memset(out, 'x', sizeof out);
    // The size counts the terminator and the result does not: size 4 holds "abc" plus its zero,
    // and the call returns 3.
    EXPECT_EQ(pf::getProfileString("Config", "Key", "", out, 4, "HANAMO.INI"), 3);
    EXPECT_STREQ(out, "abc");
    // Index 4 is the first byte past the size that was passed, so it must still hold the filler.
    EXPECT_EQ(out[4], 'x');
    EXPECT_EQ(pf::getProfileString("Config", "Key", "", out, 1, "HANAMO.INI"), 0);
    EXPECT_STREQ(out, "");
    memset(out, 'x', sizeof out);
    // With size 0 there is no room even for the terminator, so the buffer stays untouched.
    EXPECT_EQ(pf::getProfileString("Config", "Key", "", out, 0, "HANAMO.INI"), 0);
    EXPECT_EQ(out[0], 'x');
    // The default is cut by the same rule as a stored value: size 5 leaves room for "defa" and the
    // call returns 4.
    EXPECT_EQ(pf::getProfileString("Config", "Missing", "defaults", out, 5, "HANAMO.INI"), 4);
    EXPECT_STREQ(out, "defa");
}

TEST_F(Profiles, AWriteCreatesFolderFileAndSection) {
    // Neither config nor config/hanamo has been made at this point, so the first write has to
    // build the folders as well as the file.
    ASSERT_TRUE(pf::writeProfileString("Config", "Siori1", "5", "HANAMO.INI"));
    EXPECT_EQ(profileText(), "[Config]\nSiori1=5\n");
    ASSERT_TRUE(pf::writeProfileString("Config", "Siori2", "0", "HANAMO.INI"));
    EXPECT_EQ(profileText(), "[Config]\nSiori1=5\nSiori2=0\n");
}

// One write, with the whole file before and after it, so a change to any other byte fails the
// case.
struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

// Rules that the rows pin down: a replaced line takes the caller's spelling of the key (Siori1=3
// becomes SIORI1=7), while the section header keeps its own. New lines use the file's line end,
// and a last line without one gets it first. A new key goes before the blank line that closes its
// section, not after it.
const WriteCase kWriteCases[] = {
    {"replaces in place, keeps the rest",
     "; top\n[Config]\n  Siori1 = 3 \nSiori2=4\n\n[Other]\nSiori2=1\n", "Config", "Siori2", "9",
     "; top\n[Config]\n  Siori1 = 3 \nSiori2=9\n\n[Other]\nSiori2=1\n"},
    {"keeps CRLF line ends", "[Config]\r\nSiori1=3\r\nx=1\r\n", "Config", "SIORI1", "7",
     "[Config]\r\nSIORI1=7\r\nx=1\r\n"},
    {"replaces the first of duplicates", "[Config]\nSiori1=1\nSiori1=2\n", "config", "siori1", "3",
     "[Config]\nsiori1=3\nSiori1=2\n"},
    {"adds a key after the section's last line", "[Config]\nA=1\n\n[Other]\nB=2\n", "Config", "C",
     "3", "[Config]\nA=1\nC=3\n\n[Other]\nB=2\n"},
    {"adds a key to a last line without line end", "[Config]\nA=1", "Config", "B", "2",
     "[Config]\nA=1\nB=2\n"},
    {"adds a key under a lone header", "[Config]", "Config", "B", "2", "[Config]\nB=2\n"},
    {"appends a section", "[Other]\r\nB=2", "Config", "A", "1",
     "[Other]\r\nB=2\r\n[Config]\r\nA=1\r\n"},
    {"keeps lines it does not understand", "junk\n[Config]\nno equals\nA=1\n", "Config", "A", "",
     "junk\n[Config]\nno equals\nA=\n"},
};

TEST_F(Profiles, WritesChangeOnlyTheirKey) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        // Overwrites the result of the previous case, so the rows do not depend on their order.
        writeProfile(c.before);
        ASSERT_TRUE(pf::writeProfileString(c.section, c.key, c.value, "HANAMO.INI"));
        EXPECT_EQ(profileText(), c.after);
    }
}

TEST_F(Profiles, EveryBookmarkSlotSurvivesARoundTrip) {
    char key[32], value[32];
    for (int n = 1; n <= 202; ++n) {
        snprintf(key, sizeof key, "Siori%d", n);
        // Slots divisible by 3 hold 0 and the others 203 - n, so slot 1 holds 202, slot 3 holds 0
        // and slot 202 holds 1. Stored zeros must come back as 0, not as the default -1.
        snprintf(value, sizeof value, "%d", n % 3 ? 203 - n : 0);
        ASSERT_TRUE(pf::writeProfileString("Config", key, value, "HANAMO.INI"));
    }
    for (int pass = 0; pass < 2; ++pass) {  // the second save replaces, never appends
        for (int n = 1; n <= 202; ++n) {
            snprintf(key, sizeof key, "Siori%d", n);
            EXPECT_EQ(pf::getProfileInt("Config", key, -1, "HANAMO.INI"), n % 3 ? 203 - n : 0) << key;
        }
        snprintf(value, sizeof value, "%d", 0);
        // Siori3 already holds 0, so this save leaves the values alone and the second pass can
        // expect the same numbers.
        ASSERT_TRUE(pf::writeProfileString("Config", "Siori3", value, "HANAMO.INI"));
    }
    std::string text = profileText();
    // One header line plus 202 key lines; a save that appended instead of replacing would raise
    // the count.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 203);
}

TEST_F(Profiles, RefusesTextsThatWouldBreakTheFile) {
    writeProfile("[Config]\nA=1\n");
    // Written as given, this value would add a second line, B=3, to the section.
    EXPECT_FALSE(pf::writeProfileString("Config", "A", "2\nB=3", "HANAMO.INI"));
    // A line A=B=2 would be read back as key A with value B=2. In the same way a ']' inside a
    // section name would end the header early.
    EXPECT_FALSE(pf::writeProfileString("Config", "A=B", "2", "HANAMO.INI"));
    EXPECT_FALSE(pf::writeProfileString("Con]fig", "A", "2", "HANAMO.INI"));
    EXPECT_FALSE(pf::writeProfileString("Config", "", "2", "HANAMO.INI"));
    // A null key or value is an error here and does not mean deletion.
    EXPECT_FALSE(pf::writeProfileString("Config", nullptr, "2", "HANAMO.INI"));
    EXPECT_FALSE(pf::writeProfileString("Config", "A", nullptr, "HANAMO.INI"));
    EXPECT_EQ(profileText(), "[Config]\nA=1\n");
}

// Files in the folder other than the profile: what a failed write must not leave behind.
std::vector<std::string> strayFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() != "HANAMO.INI") names.push_back(entry.path().filename());
    }
    return names;
}

TEST_F(Profiles, ManyKeysAreSetInOneWriteOrNotAtAll) {
    writeProfile("; kept\n[Other]\nSiori1=77\n[Config]\nSiori2=9\nExtra=x\n");
    const char* keys[] = {"Siori1", "Siori2", "Siori3"};
    const char* values[] = {"5", "0", "17"};
    ASSERT_TRUE(pf::writeProfileStrings("Config", keys, values, 3, "HANAMO.INI"));
    // Siori2 is replaced where it stands, while the two keys [Config] lacks follow its last line
    // in argument order. Siori1 in [Other] is no match and keeps its 77.
    EXPECT_EQ(profileText(), "; kept\n[Other]\nSiori1=77\n[Config]\nSiori2=0\nExtra=x\nSiori1=5\nSiori3=17\n");
    // One key the single write refuses refuses them all.
    const char* bad[] = {"5", "2\nB=3", "1"};
    EXPECT_FALSE(pf::writeProfileStrings("Config", keys, bad, 3, "HANAMO.INI"));
    // The refused call had a valid new value, 1, for Siori3. Still reading 17 shows that the good
    // entries around the bad one were not applied either.
    EXPECT_EQ(pf::getProfileInt("Config", "Siori3", -1, "HANAMO.INI"), 17);
    // An empty list of keys counts as a failure, not as a write with nothing to do.
    EXPECT_FALSE(pf::writeProfileStrings("Config", keys, values, 0, "HANAMO.INI"));
    EXPECT_TRUE(strayFiles(folder).empty());
}

TEST_F(Profiles, AFailedWriteLeavesTheOldFile) {
    const std::string old = "[Config]\nSiori1=12\n";
    writeProfile(old);
    // The file-size limit makes writing the new file fail for root too.
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call returns an error instead, which is the failure wanted here.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The limit is the old file's 19 bytes, while the new text needs 217. Only the soft limit is
    // lowered, so it can be raised again without privileges.
    small.rlim_cur = old.size();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string longValue(200, '7');
    bool written = pf::writeProfileString("Config", "Siori1", longValue.c_str(), "HANAMO.INI");
    // Limit and signal handler are restored before any check, because the limit holds for the
    // whole process, including files the test framework may write.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(profileText(), old);
    EXPECT_TRUE(strayFiles(folder).empty());
    EXPECT_EQ(pf::getProfileInt("Config", "Siori1", -1, "HANAMO.INI"), 12);
}

// Writes in a child process that may not write the profile folder: root ignores folder
// permissions, so as root the child drops to the unprivileged "nobody" first.
bool writeWithoutFolderRights(const char* value) {
    // The group has to go first: once the user is no longer root, setgid would be refused.
    // Dropping rights cannot be undone, so this belongs in a child process only. Exit code 2 keeps
    // a failed drop apart from the codes 0 and 1 that report the write.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
    return pf::writeProfileString("Config", "Siori1", value, "HANAMO.INI");
}

TEST_F(Profiles, AWriteIntoAnUnwritableFolderFailsAndKeepsTheOldFile) {
    const std::string old = "[Config]\nSiori1=12\n";
    writeProfile(old);
    namespace fs = std::filesystem;
    // The child may run as another user and must be able to pass through the root folder, or the
    // write would fail for a reason other than the one tested.
    fs::permissions(root.path, fs::perms(0755));
    // Read and search permission stay, so the old profile can still be reached, but no entry can
    // be created, renamed or removed in the folder.
    fs::permissions(folder, fs::perms(0555));
    // EXPECT_EXIT runs the statement in a child process, so the parent keeps its user. Code 0
    // means the write was refused, 1 that it went through, 2 that the rights could not be dropped.
    EXPECT_EXIT(std::_Exit(writeWithoutFolderRights("99") ? 1 : 0), ::testing::ExitedWithCode(0), "");
    // Entries can only be removed from the folder again once it is writable.
    fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(profileText(), old);
    EXPECT_TRUE(strayFiles(folder).empty());
    EXPECT_EQ(pf::getProfileInt("Config", "Siori1", -1, "HANAMO.INI"), 12);
}

TEST_F(Profiles, AWriteFailsWhenThePathIsNoFile) {
    // The profile's name is taken by a folder.
    std::filesystem::create_directories(folder + "/HANAMO.INI");
    EXPECT_FALSE(pf::writeProfileString("Config", "A", "1", "HANAMO.INI"));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/HANAMO.INI"));
    EXPECT_EQ(pf::getProfileInt("Config", "A", -1, "HANAMO.INI"), -1);
    EXPECT_TRUE(strayFiles(folder).empty());
    // The profile folder is a file.
    root.write("plain", "not a folder");
    // The parent of the new profile folder is a regular file, so the folder cannot be created.
    pf::setProfileFolder(root.at("plain/hanamo"));
    EXPECT_FALSE(pf::writeProfileString("Config", "A", "1", "HANAMO.INI"));
    EXPECT_EQ(root.read("plain"), "not a folder");
    // A named folder that does not exist is not made.
    EXPECT_FALSE(pf::writeProfileString("Config", "A", "1", root.at("absent/x.ini").c_str()));
    EXPECT_FALSE(std::filesystem::exists(root.at("absent")));
}

TEST_F(Profiles, ANameWithAFolderIsUsedAsGiven) {
    std::string path = root.at("own.ini");
    // A name that contains a folder comes back unchanged, without the profile folder in front.
    EXPECT_EQ(pf::profilePath(path.c_str()), path);
    ASSERT_TRUE(pf::writeProfileString("S", "K", "42", path.c_str()));
    EXPECT_EQ(root.read("own.ini"), "[S]\nK=42\n");
    EXPECT_EQ(pf::getProfileInt("s", "k", 0, path.c_str()), 42);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// A file's modification time set back by an hour, as a profile saved in an earlier session.
void ageFile(const std::string& path) {
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[0].tv_sec -= 3600;
    times[1].tv_sec -= 3600;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(Profiles, ReadsSeeEveryChangeOfTheFile) {
    std::string path = folder + "/HANAMO.INI";
    // One way the file can change between two reads. The lambdas capture nothing, so they convert
    // to plain function pointers and get the root and the path as arguments.
    struct Change {
        const char* name;
        void (*make)(const TempFolder& root, const std::string& path);
        int expected;
    };
    const Change kChanges[] = {
        {"rewritten at once with the same size",
         [](const TempFolder&, const std::string& p) { std::ofstream(p) << "[Config]\nSiori1=22\n"; }, 22},
        {"rewritten with the same size and its old time put back",
         [](const TempFolder&, const std::string& p) {
             // Puts size and modification time back to what they were, in the same file. What
             // still differs is the status change time, which the system updates itself and
             // utimensat cannot set.
             struct stat st;
             stat(p.c_str(), &st);
             std::ofstream(p) << "[Config]\nSiori1=33\n";
             timespec times[2] = {st.st_atim, st.st_mtim};
             utimensat(AT_FDCWD, p.c_str(), times, 0);
         }, 33},
        {"replaced by another file",
         [](const TempFolder& root, const std::string& p) {
             root.write("config/other.ini", "[Config]\nSiori1=44\n");
             // The rename puts a different file under the old name, again with a text of the same
             // length.
             rename(root.at("config/other.ini").c_str(), p.c_str());
         }, 44},
        {"removed", [](const TempFolder&, const std::string& p) { unlink(p.c_str()); }, -1},
        {"written by this program",
         [](const TempFolder&, const std::string&) { pf::writeProfileString("Config", "Siori1", "55", "HANAMO.INI"); }, 55},
    };
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.name);
        writeProfile("[Config]\nSiori1=11\n");
        // An old time stamp makes the file look long settled, the state in which a reader could
        // most easily take earlier contents as still current.
        ageFile(path);
        // This read has to come before the change: it gives pf the chance to remember the value 11
        // that must not come back later.
        ASSERT_EQ(pf::getProfileInt("Config", "Siori1", -1, "HANAMO.INI"), 11);
        c.make(root, path);
        EXPECT_EQ(pf::getProfileInt("Config", "Siori1", -1, "HANAMO.INI"), c.expected);
        // The second read checks that the new answer lasts and was not right only on the first
        // look after the change.
        EXPECT_EQ(pf::getProfileInt("Config", "Siori1", -1, "HANAMO.INI"), c.expected);
    }
    // Two writes within one tick of the file system's clock can leave the same time stamp.
    for (int n = 10; n < 20; ++n) {
        writeProfile("[Config]\nSiori1=" + std::to_string(n) + "\n");
        EXPECT_EQ(pf::getProfileInt("Config", "Siori1", -1, "HANAMO.INI"), n);
    }
}

TEST_F(Profiles, AWriteGoesThroughSymbolicLinksToTheirTarget) {
    namespace fs = std::filesystem;
    // A link's text is resolved from the folder that holds the link, so
    // "../../dotfiles/hanamo.ini" in config/hanamo leads to dotfiles below the root. A leading '@'
    // marks a path to be made absolute when the test runs, as the root is not known before.
    struct LinkCase {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link below root, what it names
        const char* target;                                       // below root
    };
    const LinkCase kLinks[] = {
        {"relative link", {{"config/hanamo/HANAMO.INI", "../../dotfiles/hanamo.ini"}}, "dotfiles/hanamo.ini"},
        {"chain of two links",
         {{"config/hanamo/HANAMO.INI", "../link2"}, {"config/link2", "../dotfiles/hanamo.ini"}},
         "dotfiles/hanamo.ini"},
        {"absolute link to a file not made yet", {{"config/hanamo/HANAMO.INI", "@dotfiles/new.ini"}},
         "dotfiles/new.ini"},
    };
    for (const LinkCase& c : kLinks) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root.at("config"));
        fs::remove_all(root.at("dotfiles"));
        fs::create_directories(folder);
        fs::create_directories(root.at("dotfiles"));
        // In the last case the link points at nothing yet, and the write has to create the target
        // with a fresh section.
        bool existing = std::string(c.target) == "dotfiles/hanamo.ini";
        if (existing) root.write(c.target, "; mine\n[Config]\nSiori1=1\n");
        for (const auto& [link, to] : c.links) {
            std::string named = to[0] == '@' ? root.at(to.substr(1)) : to;
            fs::create_symlink(named, root.at(link));
        }
        ASSERT_TRUE(pf::writeProfileString("Config", "Siori1", "9", "HANAMO.INI"));
        // Renaming a new file onto the link's own name would replace the link with a regular file
        // and leave the target stale.
        EXPECT_TRUE(fs::is_symlink(root.at("config/hanamo/HANAMO.INI")));
        EXPECT_EQ(root.read(c.target), existing ? "; mine\n[Config]\nSiori1=9\n" : "[Config]\nSiori1=9\n");
        EXPECT_EQ(pf::getProfileInt("Config", "Siori1", -1, "HANAMO.INI"), 9);
        // strayFiles skips only the name HANAMO.INI, so the target counts as one entry here; a
        // second would be a leftover temporary.
        EXPECT_TRUE(strayFiles(root.at("dotfiles")).size() == 1u);  // the target alone
        EXPECT_TRUE(strayFiles(folder).empty());
    }
}

TEST_F(Profiles, AReadOnlyProfileIsLeftAndTheWriteFails) {
    const std::string old = "[Config]\nSiori1=12\n";
    writeProfile(old);
    std::string path = folder + "/HANAMO.INI";
    // Replacing a file by rename needs write permission on the folder, not on the file, so the
    // mode alone would not stop such a write. The test demands that it is respected all the same.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(pf::writeProfileString("Config", "Siori1", "99", "HANAMO.INI"));
    EXPECT_EQ(profileText(), old);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permission bits, which must be exactly as
    // set.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_TRUE(strayFiles(folder).empty());
    EXPECT_EQ(pf::getProfileInt("Config", "Siori1", -1, "HANAMO.INI"), 12);
}

TEST_F(Profiles, KilledWritesLeaveAWholeFileAndNoTemporaries) {
    // A long file widens the window in which a write can be killed.
    std::string filler;
    // 4000 lines come to about 155 KB. The two full texts differ in a single digit, so a cut or
    // mixed file equals neither of them.
    for (int n = 0; n < 4000; ++n) filler += "Filler" + std::to_string(n) + "=some words to fill the file\n";
    const std::string before = "[Config]\nSiori1=1\n" + filler;
    const std::string after = "[Config]\nSiori1=2\n" + filler;
    writeProfile(before);
    for (int round = 0; round < 40; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child switches between the two texts until it is killed, so it never returns
            // into the test framework.
            for (;;) {
                pf::writeProfileString("Config", "Siori1", "2", "HANAMO.INI");
                pf::writeProfileString("Config", "Siori1", "1", "HANAMO.INI");
            }
        }
        // Waits between 200 and 3110 microseconds, a different time in each round (round 0 gives
        // 200, round 30 gives 3110, round 31 gives 207), to hit different points of a write.
        usleep(useconds_t(200 + round * 97 % 3000));
        kill(child, SIGKILL);
        // Until it is waited for, a killed child still counts as an existing process. Reaping it
        // also makes sure that nothing writes while the file is checked.
        waitpid(child, nullptr, 0);
        std::string text = profileText();
        EXPECT_TRUE(text == before || text == after) << "round " << round << ": " << text.size() << " bytes";
        // A killed writer may leave its own temporary, but later writes must clear older ones, so
        // they do not pile up over the rounds.
        EXPECT_LE(strayFiles(folder).size(), 1u) << "round " << round;
    }
    // A single write that runs to its end has to clear what the last killed child left.
    ASSERT_TRUE(pf::writeProfileString("Config", "Siori1", "3", "HANAMO.INI"));
    EXPECT_TRUE(strayFiles(folder).empty());
    EXPECT_EQ(pf::getProfileInt("Config", "Siori1", -1, "HANAMO.INI"), 3);
}

TEST_F(Profiles, AWriteKeepsTheTemporaryOfAWriterStillRunning) {
    writeProfile("[Config]\nSiori1=1\n");
    // A child that has exited and been waited for supplies a process number that no longer belongs
    // to a running process.
    pid_t finished = fork();
    if (finished == 0) std::_Exit(0);
    waitpid(finished, nullptr, 0);
    const std::string dead = ".profile-" + std::to_string(finished) + "-abcdef";
    const std::string alive = ".profile-1-abcdef";  // process 1 always runs
    // Shares the prefix but has no process number after it, so it must not be taken for a
    // leftover.
    const std::string foreign = ".profile-notours";
    for (const std::string& name : {dead, alive, foreign}) root.write("config/hanamo/" + name, "part");
    ASSERT_TRUE(pf::writeProfileString("Config", "Siori1", "2", "HANAMO.INI"));
    std::vector<std::string> left = strayFiles(folder);
    std::sort(left.begin(), left.end());
    // Sorted, the '1' of the running writer's file comes before the 'n' of the foreign one.
    EXPECT_EQ(left, (std::vector<std::string>{alive, foreign}));
}

// Sets or clears an environment variable for one test and puts it back afterwards.
struct EnvironmentVariable {
    std::string name;
    // Tells a variable that was unset from one that was set but empty, so that the destructor
    // restores the right state.
    bool had = false;
    std::string old;
    EnvironmentVariable(const char* n, const char* value) : name(n) {
        const char* v = getenv(n);
        had = v != nullptr;
        // The text is copied before setenv runs, since changing the variable can invalidate the
        // pointer from getenv.
        if (v) old = v;
        if (value) setenv(n, value, 1); else unsetenv(n);
    }
    ~EnvironmentVariable() {
        if (had) setenv(name.c_str(), old.c_str(), 1); else unsetenv(name.c_str());
    }
};

TEST_F(Profiles, ANameWithoutAFolderLivesInTheConfigFolder) {
    pf::setProfileFolder("");
    {
        // Each block ends the life of its variables, so the environment is back to its former
        // state before the next block starts.
        EnvironmentVariable xdg("XDG_CONFIG_HOME", "/xdg/conf");
        EXPECT_EQ(pf::profilePath("HANAMO.INI"), "/xdg/conf/hanamo/HANAMO.INI");
    }
    {
        EnvironmentVariable xdg("XDG_CONFIG_HOME", "");
        EnvironmentVariable home("HOME", "/home/reader");
        EXPECT_EQ(pf::profilePath("HANAMO.INI"), "/home/reader/.config/hanamo/HANAMO.INI");
        // A folder set explicitly wins over the environment and is used as it stands, with no
        // hanamo added below it.
        pf::setProfileFolder("/elsewhere");
        EXPECT_EQ(pf::profilePath("HANAMO.INI"), "/elsewhere/HANAMO.INI");
        pf::setProfileFolder("");
        EXPECT_EQ(pf::profilePath("HANAMO.INI"), "/home/reader/.config/hanamo/HANAMO.INI");
    }
    {
        // The temporary string lasts until the constructor has finished, and setenv copies the
        // value, so nothing points at it afterwards.
        EnvironmentVariable xdg("XDG_CONFIG_HOME", root.at("xdg").c_str());
        // Neither xdg nor the hanamo folder below it has been made, so a path taken from the
        // environment gets its folders created as well.
        ASSERT_TRUE(pf::writeProfileString("Config", "Siori1", "1", "HANAMO.INI"));
        EXPECT_EQ(root.read("xdg/hanamo/HANAMO.INI"), "[Config]\nSiori1=1\n");
    }
}

}  // namespace
