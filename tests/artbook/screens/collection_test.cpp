// The collection on the sample content, on both canvases: each page's items with their hit
// areas over the page picture, the page label's side, the help, and the viewer's hand-over.
#include "artbook/screens/collection.h"

#include "artbook/codes.h"
#include "artbook/handlers.h"
#include "tests/artbook/screens/screen_driver.h"

#include <gtest/gtest.h>

namespace {

enum : i16 { PAGE_PICTURE = 1, TO_PAGE_1 = 2, TO_PAGE_2 = 3, HELP = 5, LEFT_LABEL = 19, RIGHT_LABEL = 20 };

// The items' regions of the page pictures and the places of their drawn labels, in the
// 800 x 600 design.
struct ItemArea {
    i16 item;
    RECT area;  // left, top, right, bottom
    POINT label;
};
const ItemArea kItemAreas[] = {
    {1, {21, 54, 328, 396}, {315, 95}},    {2, {50, 400, 232, 564}, {203, 525}},
    {3, {616, 97, 733, 533}, {495, 364}},  {4, {333, 0, 610, 346}, {353, 169}},
    {5, {336, 427, 553, 576}, {258, 443}}, {6, {81, 60, 347, 536}, {241, 549}},
    {7, {623, 220, 782, 353}, {539, 290}}, {8, {581, 25, 726, 209}, {510, 20}},
    {9, {388, 108, 554, 332}, {435, 75}},  {10, {413, 363, 744, 547}, {442, 549}},
};

class CollectionScreen : public StartedArtBookTest {
protected:
    CollectionScreen(int w, int h, i32 shift) : StartedArtBookTest(w, h, "", sampleFolder()), shift_(shift) {}

    void SetUp() override {
        StartedArtBookTest::SetUp();
        dispatch(EV_MENU_COLLECTION, 10);
        ASSERT_EQ(gCurrentScene, SCENE_COLLECTION);
    }

    // Every item of the page is shown with its hit area on the page picture's region, the
    // drawn label where the scene table put it; the other page's items are hidden.
    void expectPage(i16 page) {
        EXPECT_EQ(gCollectionPage, page);
        EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile(page == 1 ? "RES\\MENU\\071.JPG" : "RES\\MENU\\072.JPG"));
        for (const ItemArea& a : kItemAreas) {
            SCOPED_TRACE(a.item);
            i16 object = i16(20 + a.item);
            const QVObject* obj = QVgetObject(object);
            ASSERT_NE(obj, nullptr);
            bool onPage = (a.item <= 5) == (page == 1);
            EXPECT_EQ(objectShown(object), onPage);
            if (!onPage) continue;
            EXPECT_TRUE(objectEnabled(object));
            EXPECT_EQ(obj->hitRect.left, a.area.left + shift_x());
            EXPECT_EQ(obj->hitRect.top, a.area.top + shift_y());
            EXPECT_EQ(obj->hitRect.right, a.area.right + shift_x());
            EXPECT_EQ(obj->hitRect.bottom, a.area.bottom + shift_y());
            EXPECT_EQ(obj->drawRect.left, a.label.x + shift_x());
            EXPECT_EQ(obj->drawRect.top, a.label.y + shift_y());
        }
        EXPECT_EQ(objectShown(TO_PAGE_1), page == 2);
        EXPECT_EQ(objectShown(TO_PAGE_2), page == 1);
        i16 label = page == 1 ? RIGHT_LABEL : LEFT_LABEL;
        EXPECT_TRUE(objectShown(label));
        EXPECT_FALSE(objectShown(page == 1 ? LEFT_LABEL : RIGHT_LABEL));
        EXPECT_EQ(objectText(label), page == 1 ? "1/2" : "2/2");
    }
    i32 shift_x() const { return shift_ ? 112 : 0; }
    i32 shift_y() const { return shift_ ? 84 : 0; }

    // The item a click at the centre of a region reaches, by the framework's hit rule (the
    // highest live object with a code); 0 for none.
    static i32 itemAt(const RECT& r, i32 dx, i32 dy) {
        i32 x = (r.left + r.right) / 2 + dx, y = (r.top + r.bottom) / 2 + dy;
        for (i32 object = i32(gObjects->count); object >= 1; object--) {
            const QVObject* obj = QVgetObject(object);
            if (obj->states[0] && obj->states[1] && obj->eventCode && QVptInRect(x, y, &obj->hitRect))
                return obj->eventCode == EV_COLLECTION_ITEM ? object - 20 : 0;
        }
        return 0;
    }

    void expectPagesAndLabels() {
        expectPage(1);
        dispatch(EV_COLLECTION_PAGE, TO_PAGE_2);
        expectPage(2);
        for (const ItemArea& a : kItemAreas) {
            SCOPED_TRACE(a.item);
            if (a.item > 5) EXPECT_EQ(itemAt(a.area, shift_x(), shift_y()), a.item);
        }
        dispatch(EV_COLLECTION_PAGE, TO_PAGE_1);
        expectPage(1);
        for (const ItemArea& a : kItemAreas) {
            SCOPED_TRACE(a.item);
            if (a.item <= 5) EXPECT_EQ(itemAt(a.area, shift_x(), shift_y()), a.item);
        }
    }

private:
    bool shift_;
};

class Collection800 : public CollectionScreen {
protected:
    Collection800() : CollectionScreen(800, 600, 0) {}
};

class Collection1024 : public CollectionScreen {
protected:
    Collection1024() : CollectionScreen(1024, 768, 1) {}
};

TEST_F(Collection800, EachPageShowsItsItemsOverTheirRegionsAndTheLabelOnItsSide) {
    expectPagesAndLabels();
}

TEST_F(Collection1024, TheItemsRegionsMoveWithTheCentredLayout) {
    expectPagesAndLabels();
}

TEST_F(Collection1024, HelpAndTheViewerReturnKeepThePage) {
    dispatch(EV_COLLECTION_PAGE, TO_PAGE_2);
    // The help as every screen's (help_overlay_test.cpp) keeps the page.
    dispatch(EV_COLLECTION_HELP, HELP);
    dispatch(EV_CLOSE_OVERLAY, 32);
    expectPage(2);
    dispatch(EV_COLLECTION_ITEM, 27);
    ASSERT_EQ(gCurrentScene, SCENE_VIEWER);
    dispatch(EV_RETURN_TO_COLLECTION);
    ASSERT_EQ(gCurrentScene, SCENE_COLLECTION);
    expectPage(2);
    // From the menu it starts on page 1 again.
    dispatch(EV_COLLECTION_MENU, 6);
    ASSERT_EQ(gCurrentScene, SCENE_TOP_MENU);
    dispatch(EV_MENU_COLLECTION, 10);
    expectPage(1);
}

}  // namespace
