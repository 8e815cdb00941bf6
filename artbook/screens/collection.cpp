// The collection.
#include "artbook/screens/collection.h"

const PageRegion gCollectionItemRegions[COLLECTION_ITEM_COUNT] = {
    {21, 54, 307, 342},  {50, 400, 182, 164}, {616, 97, 117, 436}, {333, 0, 277, 346},
    {336, 427, 217, 149}, {81, 60, 266, 476}, {623, 220, 159, 133}, {581, 25, 145, 184},
    {388, 108, 166, 224}, {413, 363, 331, 184},
};
