// The framework: Japanese text drawing.
#pragma once

#include "qv_types.h"
