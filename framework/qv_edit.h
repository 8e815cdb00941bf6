// The framework: edit boxes.
#pragma once

#include "qv_types.h"
