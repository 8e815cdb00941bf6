// Handlers the scene tables bind whose screens are not built yet: each only returns true, so
// that the tables link and dispatch runs. A screen's source takes its handlers out of here.
#include "artbook/handlers.h"

#define PENDING_HANDLER(name) \
    u8 name(QVEvent*) { return 1; }

// Art book and bookmarks.
PENDING_HANDLER(enterArtBook)
PENDING_HANDLER(showPreviousArtBookPage)
PENDING_HANDLER(showNextArtBookPage)
PENDING_HANDLER(bookmarkWholePage)
PENDING_HANDLER(clearBookmarks)
PENDING_HANDLER(saveBookmarks)
PENDING_HANDLER(toggleBookmark)
PENDING_HANDLER(showArtBookWork)
PENDING_HANDLER(showArtBookHelp)

// Work search.
PENDING_HANDLER(enterWorkSearch)
PENDING_HANDLER(showSearchPreview)
PENDING_HANDLER(selectSearchCategory)
PENDING_HANDLER(showSearchHelpOrWork)

// Chronology.
PENDING_HANDLER(enterChronology)
PENDING_HANDLER(stepChronologyPage)
PENDING_HANDLER(toggleChronologyNarration)
PENDING_HANDLER(showChronologyHelp)
PENDING_HANDLER(selectChronologyPeriod)
PENDING_HANDLER(advancePeriodSlide)

#undef PENDING_HANDLER
