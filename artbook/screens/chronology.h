// The chronology (scene 18): the painter's life in 15 periods and an introduction on three
// pages, each period's text, its works as a slide show and its narration, which the narration
// chain of the music steps too.
#pragma once

#include "artbook/content.h"

enum : i16 {
    PERIOD_COUNT = 16,
    LAST_PERIOD = 15,
    INTRODUCTION_PERIOD = 16,
    PERIOD_WORK_SLOTS = 13,
    CHRONOLOGY_PAGE_COUNT = 3,
    CHRONOLOGY_MUSIC_TRACK = 4,
};

// Entry p - 1: the works of period p, in slide order; {0, 0} past the period's count.
extern const i16 gPeriodWorkCounts[PERIOD_COUNT];
extern const WorkRef gPeriodWorks[PERIOD_COUNT][PERIOD_WORK_SLOTS];

// Page 1..3, period 1..16 (16 the introduction), the period slide 1..the period's count.
extern i16 gChronologyPage;
extern i16 gPeriod;
extern i16 gPeriodSlide;

// The page that holds period 1..15's button; 1 for the introduction.
i16 chronologyPageOfPeriod(i16 period);
// The first and last period whose buttons page 1..3 shows; 0, 0 for another page.
void chronologyPagePeriods(i16 page, i16* first, i16* last);
// The work gPeriodSlide shows of gPeriod, both kept inside the tables.
WorkRef periodSlideWork();
// Back to the introduction on page 1, at its first slide, with gNarrationOn set to narration.
void resetChronologyToIntroduction(i16 narration);

// The page drawn for gChronologyPage and gPeriod: buttons, arrows, text, narration toggle, the
// slide's picture, and timer 1 armed for the next slide unless on the introduction.
void drawChronologyPage();
