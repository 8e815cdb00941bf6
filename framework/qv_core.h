// The framework: start-up, main loop, events, scenes, objects, object types, windows, timers, input, utilities.
#pragma once

#include "qv_types.h"
