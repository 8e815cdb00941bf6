// The framework: transition effects.
#pragma once

#include "qv_types.h"
