// The detail gallery: twenty details of works on one page, each with a four-line data card
// shown while the pointer is over it, each opening the pannable zoom view.
#pragma once

#include "artbook/content.h"
#include "artbook/screen.h"

enum { DETAIL_COUNT = 20, DETAIL_RECORD_SIZE = 960 };

// One record of the details file: zero-terminated texts at fixed places.
struct DetailRecord {
    char title[128];
    char genre[32];
    char owner[128];
    char size[32];
    char year[64];
    char form[576];  // to the end of the record
};
static_assert(sizeof(DetailRecord) == DETAIL_RECORD_SIZE);

extern DetailRecord gDetailRecord;
// The caption of one cell while it is built.
extern char gDetailCaption[CAPTION_SIZE];
