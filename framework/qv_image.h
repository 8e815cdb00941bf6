// The framework: memory blocks, bitmaps, DIBs, palettes and JPEG pictures.
#pragma once

#include "qv_types.h"
