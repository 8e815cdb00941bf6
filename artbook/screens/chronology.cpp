// The chronology.
#include "artbook/screens/chronology.h"

i16 gChronologyPage = 1;
i16 gPeriod = INTRODUCTION_PERIOD;
i16 gPeriodSlide = 1;
