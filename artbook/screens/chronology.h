// The chronology: its place in the periods, which the narration chain steps too.
#pragma once

#include "framework/qvlib.h"

enum : i16 { LAST_PERIOD = 15, INTRODUCTION_PERIOD = 16, PERIOD_SLIDE_SECONDS = 7 };

// Page 1..3, period 1..16 (16 the introduction), the period slide.
extern i16 gChronologyPage;
extern i16 gPeriod;
extern i16 gPeriodSlide;
