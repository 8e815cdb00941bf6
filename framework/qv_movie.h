// The framework: the movie module.
#pragma once

#include "qv_types.h"
