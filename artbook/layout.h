// Where the scene tables' objects stand on this start's canvas.
#pragma once

#include "framework/qvlib.h"

// gScenes (declared by the framework) points at the 21 scenes; gSceneCount is 21.
// The 1024 x 768 relayout: edits the static object records once, before scene 1 is built.
void relayoutScenesForLargeCanvas();
// Lays the scene tables out for this start's canvas: as compiled, centred on the larger one.
void layOutScenesForCanvas(bool largeCanvas);
