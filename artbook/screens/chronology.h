// The chronology: its place in the periods, which the narration chain steps too.
#pragma once

#include "artbook/content.h"

enum : i16 { LAST_PERIOD = 15, INTRODUCTION_PERIOD = 16, PERIOD_SLIDE_SECONDS = 7 };

// Page 1..3, period 1..16 (16 the introduction), the period slide.
extern i16 gChronologyPage;
extern i16 gPeriod;
extern i16 gPeriodSlide;

enum { PERIOD_COUNT = 16, PERIOD_WORK_SLOTS = 13 };
// The works of each period in slide order ({0, 0} after its count), and their number.
extern const WorkRef gPeriodWorks[PERIOD_COUNT][PERIOD_WORK_SLOTS];
extern const i16 gPeriodWorkCounts[PERIOD_COUNT];
