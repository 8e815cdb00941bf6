// What the headless backend's sources share: the timeline of queued actions and PNG output.
#pragma once

#include "platform/backend_internal.h"

#include <functional>
#include <string>
#include <vector>

namespace pf::headless {

struct TimedAction {
    enum Kind { Input, Snapshot, Call };
    Kind kind = Input;
    uint64_t timeMs = 0;       // when it fires
    InputEvent event;          // Input
    bool atPointer = false;    // Input buttons: x, y taken from the pointer when it fires
    std::string path;          // Snapshot
    std::function<void()> call;  // Call
};

// Queues an action; actions of the same time fire in the order they were queued.
void queueAction(const TimedAction& action);

// Turns script text into actions timed from 0; false with "line N: ..." on a bad line.
bool parseScript(const std::string& text, std::vector<TimedAction>* out, std::string* error);

// Writes XRGB rows as an 8-bit RGB PNG.
bool writePng(const std::string& path, int width, int height, const uint32_t* pixels);

}  // namespace pf::headless
