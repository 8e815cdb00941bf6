// Driving a screen of the started art book the way input does: events posted and dispatched
// through the current scene's bindings, and what the objects then hold.
#pragma once

#include "tests/artbook/content_fixture.h"
#include "tests/artbook/started_fixture.h"

#include "framework/qvlib.h"

#include <cstring>
#include <string>

// The generated sample folder, without its final slash.
inline std::string sampleContent() {
    std::string folder = sampleFolder();
    folder.pop_back();
    return folder;
}

// Posts {code, p1, p2} and dispatches until the program is idle again.
inline void dispatchEvent(u32 code, i32 p1 = 0, i32 p2 = 0) {
    QVEvent event = {code, 0, 0, p1, p2, 0};
    QVpostEvent(&event, 0);
    QVrunUntilIdle();
}

// The object's counted string (a picture's path) without its base folder; "" for none.
inline std::string objectPicture(i16 object) {
    const QVObject* obj = QVgetObject(object);
    if (!obj) return "";
    std::string text(reinterpret_cast<const char*>(obj->string + 1), obj->string[0]);
    size_t base = std::strlen(gBaseDir);
    return text.compare(0, base, gBaseDir) == 0 ? text.substr(base) : text;
}

// The object's data block as a zero-terminated text; "" for none.
inline std::string objectText(i16 object) {
    void* data = QVgetObjectData(object);
    return data ? std::string(static_cast<const char*>(data)) : "";
}

inline bool objectShown(i16 object) {
    const QVObject* obj = QVgetObject(object);
    return obj && obj->states[0] != 0;
}

inline bool objectEnabled(i16 object) {
    const QVObject* obj = QVgetObject(object);
    return obj && obj->states[1] != 0;
}

inline bool objectLit(i16 object) {
    const QVObject* obj = QVgetObject(object);
    return obj && obj->states[2] != 0;
}
