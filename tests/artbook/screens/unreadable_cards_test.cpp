// Cards of records the screens cannot read: files that hold fewer records than the works,
// poems and details they describe. A cell past a file's end gets a card without values, never
// the card of the last record that could be read.
#include "artbook/codes.h"
#include "artbook/content.h"
#include "artbook/screens/poems.h"
#include "artbook/types/scroll_bar.h"
#include "records/mok_writer.h"
#include "tests/artbook/screens/screen_driver.h"
#include "tests/records/mok_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// 25 works of 202, 3 poems of 35, 5 details of 20.
constexpr int kWorks = 25, kPoems = 3, kDetails = 5;

MokTable makeDetailTable(int32_t records) {
    MokTable t;
    t.recordLength = 960;
    mokAddField(&t, MOK_FIELD_TEXT, 0, 128);
    for (int32_t r = 1; r <= records; r++) {
        mokAddRecord(&t);
        mokPutText(&t, r, 1, "detail " + std::to_string(r));
    }
    return t;
}

class UnreadableCards : public StartedArtBookTest {
protected:
    UnreadableCards() : StartedArtBookTest(1024, 768, "") {}

    void SetUp() override {
        std::string folder = content.at("MOK");
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(mokWriteFile(folder + "/001.MOK", makeWorkTable(kWorks), MOK_LITTLE_ENDIAN));
        ASSERT_TRUE(mokWriteFile(folder + "/020.MOK", makeWorkTable(kPoems), MOK_LITTLE_ENDIAN));
        ASSERT_TRUE(mokWriteFile(folder + "/009.MOK", makeDetailTable(kDetails), MOK_LITTLE_ENDIAN));
        StartedArtBookTest::SetUp();
    }

    static std::string title(const char* text) { return cp932("◆作品名：") + text; }
};

const char* const kEmptyWorkCard =
    "◆作品名：\r◆ジャンル：\r◆所蔵先：\r◆サイズ（cm）： ◆制作年：\r◆形状　材質・発行所・版元：";
const char* const kEmptyPoemCard =
    "◆作品名：\r◆ジャンル：\r◆所蔵先：\r◆サイズ： ◆制作年：\r◆形状　材質・発行所・版元：";
const char* const kEmptyDetailCard =
    "◆作品名：\r◆ジャンル：  ◆所蔵先：\r◆サイズ（cm）：  ◆制作年：\r◆形状　材質・発行所・版元：";

TEST_F(UnreadableCards, CellsPastTheFilesEndGetACardWithoutValues) {
    struct Case {
        const char* screen;
        u32 menuEvent;
        i32 menuObject;
        u32 pageEvent;   // 0: the first page
        u32 backToMenu;
        i16 lastRead;    // the cell of the file's last record
        const char* lastTitle;
        const char* emptyCard;
    };
    const Case cases[] = {
        // Page 2 of the art book holds works 22 to 30 in cells 21 to 29.
        {"art book", EV_MENU_ART_BOOK, 13, EV_ART_BOOK_NEXT_PAGE, EV_ART_BOOK_MENU, 24, "title 25", kEmptyWorkCard},
        // Page 1 of the visual index holds works 1 to 28 in cells 21 to 48.
        {"visual index", EV_MENU_VISUAL_INDEX, 15, 0, EV_INDEX_MENU, 45, "title 25", kEmptyWorkCard},
        {"poems", EV_MENU_POEMS, 11, 0, EV_POEMS_MENU, 23, "title 3", kEmptyPoemCard},
        // Detail k is object k + 1.
        {"detail gallery", EV_MENU_DETAIL_GALLERY, 12, 0, EV_DETAIL_MENU, 6, "detail 5", kEmptyDetailCard},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(gCurrentScene, SCENE_TOP_MENU) << c.screen;
        dispatch(c.menuEvent, c.menuObject);
        if (c.pageEvent) dispatch(c.pageEvent, 3);
        std::string last = objectText(c.lastRead);
        EXPECT_EQ(last.substr(0, title(c.lastTitle).size()), title(c.lastTitle)) << c.screen;
        for (i16 cell : {i16(c.lastRead + 1), i16(c.lastRead + 2)}) {
            EXPECT_EQ(objectText(cell), cp932(c.emptyCard)) << c.screen << ", cell " << cell;
        }
        dispatch(c.backToMenu);
    }
}

// Poem 5 cannot be read: the pane stays empty rather than showing poem 3's text.
TEST_F(UnreadableCards, APoemPastTheFilesEndShowsNoText) {
    dispatch(EV_MENU_POEMS, 11);
    ASSERT_EQ(gCurrentScene, SCENE_POEMS);
    dispatch(EV_POEMS_CELL, 23);  // poem 3
    const QVObject* pane = QVgetObject(2);
    ASSERT_NE(pane, nullptr);
    const auto* s = static_cast<const ScrollState*>(pane->data);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::string(s->text), "commentary 3\rsecond line");
    dispatch(EV_POEMS_CELL, 25);  // poem 5
    EXPECT_EQ(gPoem, 5);
    EXPECT_EQ(std::string(s->text), "");
}

}  // namespace
