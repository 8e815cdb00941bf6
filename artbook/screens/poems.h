// The poems: the poem picked, which is also where the viewer's poem show starts.
#pragma once

#include "framework/qvlib.h"

// The selected poem 1..35, 0 for none.
extern i16 gPoem;
