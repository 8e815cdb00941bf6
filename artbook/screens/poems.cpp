// The poems.
#include "artbook/screens/poems.h"

i16 gPoem = 0;
