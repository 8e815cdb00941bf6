// Every bitmap the scene tables name exists among the program's resources with the size the
// tables give it. Skipped while no artwork pack is linked into the test program.

#include "artbook/codes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Size {
    i32 w, h;
    bool operator==(const Size&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Size& s) {
    return os << s.w << " x " << s.h;
}

// One bitmap a table names and the size it must have.
struct NamedBitmap {
    u32 id;
    Size size;
    std::string where;
};

// The bitmaps in the parameters: scroll-bar tracks, thumbs and erasers, caption backgrounds.
Size parameterBitmapSize(u32 id) {
    switch (id) {
    case 2555: return {17, 457};
    case 2645: return {17, 217};
    case 2725: return {17, 225};
    case 2360: return {407, 64};
    case 2390: case 2900: return {407, 84};
    case 2710: return {321, 88};
    default: return {17, 17};
    }
}

std::vector<NamedBitmap> bitmapsOfTheTables() {
    std::vector<NamedBitmap> list;
    for (u32 s = 1; s <= gSceneCount; s++)
        for (u32 i = 1; i <= gScenes[s - 1].objectCount; i++) {
            const QVObjectDef& d = gScenes[s - 1].objects[i - 1];
            std::string where = "scene " + std::to_string(s) + " object " + std::to_string(i);
            bool scrollBar = d.type == TYPE_SCROLL_LIST || d.type == TYPE_SCROLL_TEXT;
            Size size = {d.w, d.h};
            if (scrollBar) size = {17, 17};
            if (s == SCENE_WORK_SEARCH && i == 11) size = {187, 31};  // one pixel under its rectangle
            for (u32 id : d.imageIds)
                if (id) list.push_back({id, size, where});
            if (scrollBar)
                for (int k = 1; k <= 3; k++)
                    list.push_back({d.params[k], parameterBitmapSize(d.params[k]), where + " P" + std::to_string(k)});
            if (d.type == TYPE_THUMBNAIL_CELL && d.params[1])
                list.push_back({d.params[1], parameterBitmapSize(d.params[1]), where + " P1"});
        }
    return list;
}

// The size in a packed DIB's information header; rows may run top-down (negative height).
Size sizeOf(const pf::BitmapResource* bitmap) {
    QVBitmapInfoHeader header{};
    if (bitmap->size < sizeof header) return {0, 0};
    std::memcpy(&header, bitmap->dib, sizeof header);
    return {header.biWidth, std::abs(header.biHeight)};
}

}  // namespace

TEST(ArtworkSizes, EveryTableBitmapExistsWithTheObjectsSize) {
    std::vector<NamedBitmap> list = bitmapsOfTheTables();
    size_t found = 0;
    for (const NamedBitmap& b : list)
        if (pf::findBitmap(int(b.id))) found++;
    if (found == 0) GTEST_SKIP() << "no artwork pack is linked";
    for (const NamedBitmap& b : list) {
        const pf::BitmapResource* bitmap = pf::findBitmap(int(b.id));
        if (!bitmap) {
            ADD_FAILURE() << "bitmap " << b.id << " of " << b.where << " is missing";
            continue;
        }
        EXPECT_EQ(sizeOf(bitmap), b.size) << "bitmap " << b.id << " of " << b.where;
    }
}
