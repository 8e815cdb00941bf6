// What the benchmarks ask of their host: the backend to run on, and the process's threads.
#pragma once

#include "platform/platform.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// Headless unless HANAMO_BENCH_BACKEND=sdl, which wants a display (tools/xvfb-run.sh gives
// one of its own).
inline pf::BackendKind benchBackend() {
    const char* chosen = std::getenv("HANAMO_BENCH_BACKEND");
    return chosen && std::strcmp(chosen, "sdl") == 0 ? pf::BackendKind::Sdl : pf::BackendKind::Headless;
}

// The threads this process runs now; 0 when the system does not say.
inline int threadCount() {
    std::ifstream status("/proc/self/status");
    std::string key;
    int count = 0;
    while (status >> key)
        if (key == "Threads:" && status >> count) return count;
    return 0;
}
