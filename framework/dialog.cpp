// Modal dialogs: the state the rest of the framework reads.
#include "qv_dialog.h"

u8 gDialogActive = 0;
