// The framework: sound channels and wave volume.
#pragma once

#include "qv_types.h"
