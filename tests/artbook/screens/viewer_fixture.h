// The viewer's tests: the art book started on the sample content, with helpers that enter the
// viewer from a source scene, step it and read what it shows.
#pragma once

#include "artbook/codes.h"
#include "artbook/handlers.h"
#include "artbook/screen.h"
#include "artbook/screens/viewer.h"
#include "platform/headless/headless.h"
#include "tests/artbook/content_fixture.h"
#include "tests/artbook/started_fixture.h"

#include <cstdio>
#include <cstring>
#include <string>

// The event as a handler receives it in scene (no scene change).
inline QVEvent eventIn(u32 scene, u32 code, i32 p1 = 0) {
    return {code, scene, scene, p1, 0, 0};
}

// Posts code with p1 (and p2) in the current scene and runs until nothing more happens.
inline void dispatch(u32 code, i32 p1 = 0, i32 p2 = 0) {
    QVEvent event = {code, 0, 0, p1, p2, 0};
    QVpostEvent(&event, 0);
    QVrunUntilIdle();
}

// The text a text block draws; empty when it has none.
inline std::string objectText(i16 object) {
    const char* data = static_cast<const char*>(QVgetObjectData(object));
    return data ? std::string(data) : std::string();
}

inline std::string objectPicture(i16 object) {
    const QVObject* obj = QVgetObject(object);
    return obj ? std::string(reinterpret_cast<const char*>(obj->string + 1), obj->string[0]) : std::string();
}

inline u16 objectState(i16 object, i16 kind) {
    u16 states[4] = {};
    QVgetObjectStates(object, states);
    return states[kind - 1];
}

inline bool windowShown(i16 n) {
    HWND wnd = QVgetWindowHandle(n);
    return wnd && pf::isWindowVisible(wnd);
}

inline bool slideTimerRuns() {
    return gTimers[0].interval != 0;
}

// The path of an artwork picture below the content folder: DAT\cc\LLO\nnn.JPG on the
// 1024 x 768 canvas, DAT\cc\LO\nnn.JPG on 800 x 600, DAT\cc\O\nnn.JPG on 640 x 480.
inline std::string artworkPath(i16 chapter, i16 number) {
    const char* size = gDisplayMode == QV_DISPLAY_1024X768 ? "LLO" : gDisplayMode == QV_DISPLAY_800X600 ? "LO" : "O";
    char path[64];
    std::snprintf(path, sizeof path, "DAT\\%02d\\%s\\%03d.JPG", chapter, size, number);
    return std::string(gBaseDir) + path;
}

class ViewerTest : public StartedArtBookTest {
protected:
    ViewerTest(int width = 1024, int height = 768, const char* words = "")
        : StartedArtBookTest(width, height, words, sampleFolder()) {}

    void SetUp() override {
        StartedArtBookTest::SetUp();
        // Quiet music: the fade of a menu entry is one step.
        gAppState.volumeLevel = 0;
        QVsetVolume(0);
        QVstopSoundChannel(1);
    }

    // The source scene is entered as its own entry leaves it, then the viewer's code posted.
    static void enterFrom(u32 scene, u32 code, i32 p1 = 0) {
        QVchangeScene(scene);
        QVclearEventQueue();
        dispatch(code, p1);
    }
};
