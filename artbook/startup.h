// The art book's side of start and end: pre-initialisation, the hooks, the display checks.
#pragma once

#include "framework/qvlib.h"

#include <string>
#include <vector>

enum { OPENING_STILL_COUNT = 5 };

u8 preInitApplication();
u8 startApplication(void* arg);
u8 shutDownApplication(void* arg);
u8 showBusyCursor(void* arg);
u8 showReadyCursor(void* arg);
u8 showHandCursor(void* arg);
u8 showNormalCursor(void* arg);
u8 showResolutionWarning();
u8 showColorDepthWarning();
// The design canvas from a desktop size and the command line's words ("-800").
i32 chooseDisplayMode(i32 width, i32 height, const std::vector<std::string>& words);
