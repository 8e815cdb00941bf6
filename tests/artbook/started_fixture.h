// Starting the whole art book headless, for the tests that drive its screens and object types
// on the real start-up: one fixture every such test file derives its own from.
#pragma once

#include "tests/platform/temp_folder.h"

#include "framework/qvlib.h"

#include <gtest/gtest.h>

#include <string>

// Starts the window system on a headless desktop and the art book on the content folder
// (without its final slash), with its profile in profile; words (one command-line word, or
// none) go before "-d". False when either does not start.
inline bool startArtBook(int desktopWidth, int desktopHeight, const std::string& words,
                         const std::string& contentFolder, const TempFolder& profile, std::string* commandLine) {
    pf::Options options;
    options.backend = pf::BackendKind::Headless;
    options.desktopWidth = desktopWidth;
    options.desktopHeight = desktopHeight;
    if (!words.empty()) options.args.push_back(words);
    options.args.push_back("-d");
    options.args.push_back(contentFolder + "/");
    if (!pf::init(options)) return false;
    pf::setProfileFolder(profile.path);
    *commandLine = pf::commandLine();
    if (!QVstart(nullptr, nullptr, commandLine->data(), 1)) return false;
    QVrunUntilIdle();
    return true;
}

// The art book started on a desktop of the given size with the command line's words, on the
// fixture's own empty content folder (which a test file may fill before this SetUp runs) or
// on the folder named; the profile folder is always the fixture's own.
class StartedArtBookTest : public ::testing::Test {
protected:
    StartedArtBookTest(int desktopWidth, int desktopHeight, const char* words, std::string folder = "")
        : desktopWidth_(desktopWidth), desktopHeight_(desktopHeight), words_(words), folder_(std::move(folder)) {}

    TempFolder content;
    TempFolder profile;
    std::string commandLine;

    void SetUp() override {
        const std::string& folder = folder_.empty() ? content.path : folder_;
        started_ = startArtBook(desktopWidth_, desktopHeight_, words_, folder, profile, &commandLine);
        ASSERT_TRUE(started_);
    }
    void TearDown() override {
        finishArtBook();
        pf::setProfileFolder("");
        pf::shutdown();
    }
    // The exit hook, once, when the start succeeded.
    void finishArtBook() {
        if (started_ && !finished_) QVfinish();
        finished_ = true;
    }

    bool started_ = false;
    bool finished_ = false;

private:
    int desktopWidth_;
    int desktopHeight_;
    std::string words_;
    std::string folder_;
};
