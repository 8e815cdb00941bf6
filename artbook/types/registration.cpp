// The registration of the art book's own object types.
#include "artbook/types/object_types.h"

#include "artbook/codes.h"
#include "artbook/types/scroll_list.h"
#include "artbook/types/scroll_text.h"
#include "artbook/types/zoom.h"

// Binds each of the art book's type codes to its mask and message handler, and enters them one by
// one in the framework's type table, through which messages then reach the handlers.
struct TypeRow {
    u32 type;
    u32 mask;
    QVObjectProc handler;
};

// A new object type needs a row here; without one its handler is never registered.
static const TypeRow kTypeRows[] = {
    {TYPE_NARRATION_TOGGLE, 0xCCF80000, handleNarrationToggle},
    {TYPE_SCROLL_LIST, SCROLL_TYPE_MASK, handleScrollList},
    {TYPE_SCROLL_TEXT, SCROLL_TYPE_MASK, handleScrollText},
    {TYPE_TEXT_BLOCK, 0xCCF80000, handleTextBlock},
    {TYPE_PICTURE_VIEW, 0xCCF80000, handlePictureView},
    {TYPE_OPTION_BUTTON, 0xCCF80000, handleOptionButton},
    {TYPE_COMBO_BOX, 0xCCE80000, handleComboBox},
    {TYPE_THUMBNAIL_CELL, 0xCCF80000, handleThumbnailCell},
    {TYPE_ZOOM_BAR_BUTTON, 0xCCF80000, handleZoomBarButton},
    {TYPE_ZOOM_IMAGE, 0xCCF80000, handleZoomImage},
};

bool registerObjectTypes() {
    // The loop follows the table's own length, so added rows need no change here.
    for (const TypeRow& row : kTypeRows) QVregisterObjectType(row.type, row.mask, row.handler);
    return true;
}
