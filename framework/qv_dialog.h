// The framework: modal dialogs.
#pragma once

#include "qv_types.h"

// 1 while a modal dialog runs: framework windows beep at presses and ignore moves.
extern u8 gDialogActive;
