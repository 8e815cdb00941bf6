// The prologue (two narrated pages beside a slide show of twelve pictures) and the museum
// guide (two further pages) that it leads to.
#pragma once

#include "artbook/content.h"

enum { PROLOGUE_SLIDE_COUNT = 12 };
enum : i16 { PROLOGUE_NARRATION_TRACK = 199 };

extern i16 gProloguePage;   // 1..2
extern i16 gPrologueSlide;  // 1..12
extern i16 gGuidePage;      // 1..2
