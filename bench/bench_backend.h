// The backend a benchmark runs on: headless unless HANAMO_BENCH_BACKEND=sdl, which wants a
// display (tools/xvfb-run.sh gives one of its own).
#pragma once

#include "platform/platform.h"

#include <cstdlib>
#include <cstring>

inline pf::BackendKind benchBackend() {
    const char* chosen = std::getenv("HANAMO_BENCH_BACKEND");
    return chosen && std::strcmp(chosen, "sdl") == 0 ? pf::BackendKind::Sdl : pf::BackendKind::Headless;
}
