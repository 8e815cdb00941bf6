// The program's compiled-in resources: packs registered at start, looked up by id.
#include "platform/internal.h"

#include <vector>

namespace pf {

// Packs in registration order. A function-local table, because packs register themselves
// from static initialisers of other sources, in an order nobody controls.
static std::vector<const ResourcePack*>& registeredPacks() {
    static std::vector<const ResourcePack*> packs;
    return packs;
}

void addResourcePack(const ResourcePack* pack) {
    if (pack) registeredPacks().push_back(pack);
}

// The entry with that id in the newest pack that has one; entries are records with an
// `id` field, listed by a pointer and a count in each pack.
template <typename Entry>
static const Entry* findEntry(int id, const Entry* ResourcePack::*list, int ResourcePack::*count) {
    const std::vector<const ResourcePack*>& packs = registeredPacks();
    for (size_t p = packs.size(); p-- > 0;) {
        const Entry* entries = packs[p]->*list;
        int n = packs[p]->*count;
        for (int i = 0; entries && i < n; ++i) {
            if (entries[i].id == id) return &entries[i];
        }
    }
    return nullptr;
}

const BitmapResource* findBitmap(int id) {
    return findEntry(id, &ResourcePack::bitmaps, &ResourcePack::bitmapCount);
}

int bitmapIdOf(const uint8_t* block) {
    for (const ResourcePack* pack : registeredPacks()) {
        for (int i = 0; block && pack->bitmaps && i < pack->bitmapCount; ++i) {
            if (pack->bitmaps[i].dib == block) return pack->bitmaps[i].id;
        }
    }
    return 0;
}

const CursorResource* findCursor(int id) {
    return findEntry(id, &ResourcePack::cursors, &ResourcePack::cursorCount);
}

const DialogTemplate* findDialog(int id) {
    return findEntry(id, &ResourcePack::dialogs, &ResourcePack::dialogCount);
}

const BitmapResource* findIcon(int id) {
    return findEntry(id, &ResourcePack::icons, &ResourcePack::iconCount);
}

}  // namespace pf
