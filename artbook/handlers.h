// The handlers the scene tables bind, grouped by the screen that owns them.
#pragma once

#include "framework/qvlib.h"

// Start-up and quit.
u8 launchTopMenu(QVEvent* event);
u8 requestQuit(QVEvent* event);
// Top menu and the common steps.
u8 enterTopMenu(QVEvent* event);
u8 drawTopMenu(QVEvent* event);
u8 showTopMenuHelp(QVEvent* event);
// Music, narration and volume.
u8 raiseVolume(QVEvent* event);
u8 lowerVolume(QVEvent* event);
// The music dialog (129).
u8 runBgmSettingsDialog(QVEvent* event);
// The narration's volume dialog while a narration plays, else the music dialog.
u8 runSoundSettings(QVEvent* event);
// Alt+S skips to the next track, Alt+0..7 set the volume, Tab steps the viewer's palette.
u8 handleShortcutKey(QVEvent* event);
// Channel 1 finished (or Alt+S): chooses the next track by the to-scene and queues it.
u8 queueNextTrack(QVEvent* event);
// Work viewer and slide show.
u8 enterViewer(QVEvent* event);
u8 returnFromViewer(QVEvent* event);
u8 toggleToolPalette(QVEvent* event);
u8 showNextWork(QVEvent* event);
u8 showPreviousWork(QVEvent* event);
u8 togglePause(QVEvent* event);
u8 toggleCaptionPanel(QVEvent* event);
u8 toggleDataCardPanel(QVEvent* event);
u8 runSlideSettingsDialog(QVEvent* event);
u8 toggleViewerHelp(QVEvent* event);
u8 restartSlideTimer(QVEvent* event);
// Tab: the first work from the title picture, else the tool palette and the pointer toggled.
u8 handleViewerTabKey(QVEvent* event);
// A sound dialog closed: a running slide show goes on.
u8 resumeViewerSlides(QVEvent* event);
// Thumbnail overview.
u8 enterThumbnailOverview(QVEvent* event);
u8 showNextOverviewPage(QVEvent* event);
u8 showPreviousOverviewPage(QVEvent* event);
u8 pickOverviewThumbnail(QVEvent* event);
// Prologue and museum guide.
u8 enterPrologue(QVEvent* event);
u8 flipProloguePage(QVEvent* event);
u8 togglePrologueNarration(QVEvent* event);
u8 advancePrologueSlide(QVEvent* event);
u8 enterMuseumGuide(QVEvent* event);
u8 flipMuseumGuidePage(QVEvent* event);
// Collection.
u8 enterCollection(QVEvent* event);
u8 flipCollectionPage(QVEvent* event);
u8 showCollectionHelp(QVEvent* event);
// Detail gallery and zoom view.
u8 enterDetailGallery(QVEvent* event);
u8 showDetailGalleryHelp(QVEvent* event);
u8 openDetailZoom(QVEvent* event);
u8 ignoreZoomImageClick(QVEvent* event);
// Visual index.
u8 enterVisualIndex(QVEvent* event);
u8 selectVisualIndexChapter(QVEvent* event);
u8 stepVisualIndexPage(QVEvent* event);
u8 showVisualIndexHelp(QVEvent* event);
u8 showVisualIndexWork(QVEvent* event);
// Art book and bookmarks.
u8 enterArtBook(QVEvent* event);
u8 showPreviousArtBookPage(QVEvent* event);
u8 showNextArtBookPage(QVEvent* event);
u8 bookmarkWholePage(QVEvent* event);
u8 clearBookmarks(QVEvent* event);
u8 saveBookmarks(QVEvent* event);
u8 toggleBookmark(QVEvent* event);
u8 showArtBookWork(QVEvent* event);
u8 showArtBookHelp(QVEvent* event);
// Work search.
u8 enterWorkSearch(QVEvent* event);
u8 showSearchPreview(QVEvent* event);
u8 selectSearchCategory(QVEvent* event);
u8 showSearchHelpOrWork(QVEvent* event);
// Chronology.
u8 enterChronology(QVEvent* event);
u8 stepChronologyPage(QVEvent* event);
u8 toggleChronologyNarration(QVEvent* event);
// A period's narration ended: the next period's, or after the last the introduction.
u8 continueNarrationChain(QVEvent* event);
// A sound dialog closed: a period's slide show goes on.
u8 resumePeriodSlides(QVEvent* event);
u8 showChronologyHelp(QVEvent* event);
u8 selectChronologyPeriod(QVEvent* event);
u8 advancePeriodSlide(QVEvent* event);
// Poems.
u8 enterPoems(QVEvent* event);
u8 stepPoemsPage(QVEvent* event);
u8 showPoemsHelp(QVEvent* event);
u8 selectPoem(QVEvent* event);
// Profile and credits.
u8 enterProfile(QVEvent* event);
u8 stepProfilePage(QVEvent* event);
u8 advanceProfilePhoto(QVEvent* event);
