// The work search.
#include "artbook/screens/search.h"

i16 gSearchChapters[SEARCH_ROW_CAPACITY];
i16 gSearchNumbers[SEARCH_ROW_CAPACITY];
i16 gSearchCount = 0;
i16 gSearchSelection = 0;
i16 gSearchListTop = 0;
i16 gSearchPreviewChapter = 0;
i16 gSearchPreviewNumber = 0;
