// Starting the whole art book headless on a temporary content folder, for the tests that
// drive its screens and object types on the real start-up.
#pragma once

#include "artbook/app_state.h"
#include "tests/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

// Starts the window system on a headless desktop and the art book on content, with its
// profile in profile; words go before "-d". False when either does not start.
inline bool startArtBook(int desktopWidth, int desktopHeight, const std::string& words,
                         const TempFolder& content, const TempFolder& profile, std::string* commandLine) {
    pf::Options options;
    options.backend = pf::BackendKind::Headless;
    options.desktopWidth = desktopWidth;
    options.desktopHeight = desktopHeight;
    if (!pf::init(options)) return false;
    pf::setProfileFolder(profile.path);
    *commandLine = words + (words.empty() ? "" : " ") + "-d " + content.path + "/";
    if (!QVstart(nullptr, nullptr, commandLine->data(), 1)) return false;
    QVrunUntilIdle();
    return true;
}
