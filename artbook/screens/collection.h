// The collection screen: ten keepsake items on two page pictures, each opening the viewer.
#pragma once

#include "artbook/content.h"

enum { COLLECTION_ITEM_COUNT = 10 };

// Entry n - 1: where the page picture shows item n (items 1..5 on page 1, 6..10 on page 2),
// the click area of the item's button, object 20 + n.
extern const PageRegion gCollectionItemRegions[COLLECTION_ITEM_COUNT];

extern i16 gCollectionPage;  // 1 or 2
