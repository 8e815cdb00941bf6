// The screens' tests beside the viewer's: the same start on the sample content and the same
// helpers, with paths below the content folder and the states of objects by name.
#pragma once

#include "tests/artbook/screens/viewer_fixture.h"

#include <string>

// A content path as the screens build it, below the content folder.
inline std::string contentFile(const std::string& relative) {
    return std::string(gBaseDir) + relative;
}

inline bool objectShown(i16 object) {
    return objectState(object, QV_STATE_VISIBLE) != 0;
}

inline bool objectEnabled(i16 object) {
    return objectState(object, QV_STATE_ENABLED) != 0;
}

inline bool objectLit(i16 object) {
    return objectState(object, QV_STATE_LIT) != 0;
}
