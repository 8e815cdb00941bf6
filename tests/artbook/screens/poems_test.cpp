// The poems screen on the sample content: the cells of each page with their poem cards, the
// chosen poem kept across pages, a poem without text, a poem without its picture, and the
// placeholder before any choice.
#include "artbook/screens/poems.h"

#include "artbook/codes.h"
#include "artbook/handlers.h"
#include "artbook/types/scroll_bar.h"
#include "tests/artbook/screens/screen_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Posts event codes with the number of the clicked object, then reads the screen's globals and
// object states once the event loop is idle. The arrows change gPoemsPage and the cells change
// gPoem, and the tests mix the two to show that neither disturbs the other. Cells are objects 21
// to 32; cell 21 + k on page p stands for poem (p - 1) * 12 + k + 1, so cell 24 on page 2 is poem
// 16. A second fixture runs the screen on a content folder that lacks one picture.
enum : i16 { PAGE_PICTURE = 1, PANE = 2, PREVIOUS = 3, NEXT = 4, PICTURE = 10, LABEL = 19, PLACEHOLDER = 20 };

// What the text pane holds.
std::string paneText() {
    const QVObject* pane = QVgetObject(PANE);
    // A missing object, state or text gives "<no pane>" instead of an empty string, so a test
    // expecting "" cannot pass on a pane that is not there.
    const ScrollState* s = pane ? static_cast<const ScrollState*>(pane->data) : nullptr;
    return s && s->text ? std::string(s->text) : "<no pane>";
}

class Poems : public StartedArtBookTest {
protected:
    explicit Poems(std::string folder = sampleFolder()) : StartedArtBookTest(1024, 768, "", std::move(folder)) {}

    void SetUp() override {
        // The base has to start the art book before the menu event can be posted. If the assertion
        // below fails, the test body is not run.
        StartedArtBookTest::SetUp();
        dispatch(EV_MENU_POEMS, 11);
        ASSERT_EQ(gCurrentScene, SCENE_POEMS);
    }
    static std::string picturePath(int poem) {
        char path[32];
        std::snprintf(path, sizeof path, "RES\\SHIIKA\\%03d.JPG", poem);
        return path;
    }
    static void expectPoemShown(int poem) {
        EXPECT_EQ(gPoem, poem);
        EXPECT_TRUE(objectShown(PICTURE));
        EXPECT_TRUE(objectEnabled(PICTURE));
        EXPECT_EQ(objectPicture(PICTURE), contentFile(picturePath(poem)));
        EXPECT_FALSE(objectShown(PLACEHOLDER));
        EXPECT_TRUE(objectShown(PANE));
    }
};

TEST_F(Poems, TheMenuEntryShowsThePlaceholderWithoutTextOrPicture) {
    EXPECT_EQ(gPoemsPage, 1);
    EXPECT_EQ(gPoem, 0);
    EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile("RES\\MENU\\201.JPG"));
    EXPECT_TRUE(objectShown(PLACEHOLDER));
    EXPECT_EQ(objectPicture(PLACEHOLDER), contentFile("RES\\MENU\\100.JPG"));
    EXPECT_FALSE(objectShown(PANE));
    EXPECT_FALSE(objectShown(PICTURE));
    EXPECT_EQ(objectText(LABEL), "1/3");
}

TEST_F(Poems, EachPageShowsItsPoemsWithThePoemCard) {
    struct Page {
        i16 arrow;
        i16 page;
        int cells;
    };
    // The rows are one walk from page 1 and depend on their order: back from page 1 wraps to 3,
    // forward from page 3 wraps to 1. The pages hold 12 + 12 + 11 = 35 poems.
    const Page pages[] = {{PREVIOUS, 3, 11}, {PREVIOUS, 2, 12}, {NEXT, 3, 11}, {NEXT, 1, 12}};
    for (const Page& p : pages) {
        SCOPED_TRACE(p.page);
        dispatch(EV_POEMS_PAGE, p.arrow);
        char picture[32], label[8];
        std::snprintf(picture, sizeof picture, "RES\\MENU\\%03d.JPG", 200 + p.page);
        std::snprintf(label, sizeof label, "%d/3", p.page);
        EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile(picture));
        EXPECT_EQ(objectText(LABEL), label);
        EXPECT_TRUE(objectShown(PREVIOUS));
        EXPECT_TRUE(objectShown(NEXT));
        // Goes over twelve cells on page 3 too, so that cell 32, in use on page 2, is seen to be
        // hidden and disabled there.
        for (int k = 0; k < 12; k++) {
            i16 cell = i16(21 + k);
            bool used = k < p.cells;
            EXPECT_EQ(objectShown(cell), used) << "cell " << cell;
            EXPECT_EQ(objectEnabled(cell), used) << "cell " << cell;
            if (!used) continue;
            char title[32];
            std::snprintf(title, sizeof title, "詩　第%d番", (p.page - 1) * 12 + k + 1);
            std::string card = objectText(cell);
            // Position 0 and the closing carriage return pin down the whole first line of the
            // card, which is held in code page 932.
            EXPECT_EQ(card.find(cp932("◆作品名：") + cp932(title) + "\r"), 0u) << "cell " << cell;
            EXPECT_NE(card.find("\r" + cp932("◆サイズ：")), std::string::npos);
            EXPECT_EQ(card.find(cp932("（cm）")), std::string::npos);
            EXPECT_EQ(std::count(card.begin(), card.end(), '\r'), 4);
        }
    }
}

TEST_F(Poems, TheChosenPoemStaysOnScreenWhicheverPageIsShown) {
    dispatch(EV_POEMS_PAGE, NEXT);
    dispatch(EV_POEMS_CELL, 21);  // poem 13
    expectPoemShown(13);
    std::string text = paneText();
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("rtn"), std::string::npos);
    EXPECT_NE(text.find('\r'), std::string::npos);
    dispatch(EV_POEMS_PAGE, PREVIOUS);
    expectPoemShown(13);
    EXPECT_EQ(paneText(), text);
    // From page 1 this wraps to page 3, whose cells are poems 25 to 35, so poem 13 must stay
    // although no cell there stands for it.
    dispatch(EV_POEMS_PAGE, PREVIOUS);
    expectPoemShown(13);
    EXPECT_EQ(gPoemsPage, 3);
}

TEST_F(Poems, APoemWhoseTextIsAnExclamationMarkLeavesThePaneEmpty) {
    // Poem 2 fills the pane first, so the empty text afterwards shows that the old text was
    // cleared.
    dispatch(EV_POEMS_CELL, 22);
    EXPECT_FALSE(paneText().empty());
    dispatch(EV_POEMS_CELL, 25);  // poem 5
    expectPoemShown(5);
    EXPECT_EQ(paneText(), "");
}

TEST_F(Poems, TheTwelfthCellOfTheLastPageChoosesNothing) {
    dispatch(EV_POEMS_CELL, 23);
    dispatch(EV_POEMS_PAGE, PREVIOUS);
    // Cell 32 on page 3 would be poem 2 * 12 + 11 + 1 = 36, one past the last, so poem 3, chosen
    // on page 1, stays.
    dispatch(EV_POEMS_CELL, 32);
    expectPoemShown(3);
}

TEST_F(Poems, HelpAndTheViewerReturnKeepPageAndPoem) {
    dispatch(EV_POEMS_PAGE, NEXT);
    dispatch(EV_POEMS_CELL, 24);  // poem 16
    // The help as every screen's (help_overlay_test.cpp) keeps page and poem.
    dispatch(EV_POEMS_HELP, 6);
    EXPECT_FALSE(objectShown(PICTURE));
    dispatch(EV_CLOSE_OVERLAY, 37);
    expectPoemShown(16);
    EXPECT_EQ(gPoemsPage, 2);
    dispatch(EV_POEMS_PICTURE, PICTURE);
    ASSERT_EQ(gCurrentScene, SCENE_VIEWER);
    dispatch(EV_RETURN_TO_POEMS);
    ASSERT_EQ(gCurrentScene, SCENE_POEMS);
    expectPoemShown(16);
    EXPECT_EQ(gPoemsPage, 2);
    EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile("RES\\MENU\\202.JPG"));
}

// The sample content without poem 7's picture.
class PoemsWithoutAPicture : public Poems {
protected:
    // The argument is computed before the base is constructed, so withoutPicture is static and
    // must not use members of the fixture.
    PoemsWithoutAPicture() : Poems(withoutPicture(7)) {}

    // A folder of links to the sample's files, but for the poem's picture; made once.
    static std::string withoutPicture(int poem) {
        namespace fs = std::filesystem;
        // One folder serves the whole process. Once it has entries it is returned as it is, so the
        // poem number counts only in the call that fills it.
        static TempFolder links;
        if (!fs::is_empty(links.path)) return links.path;
        char name[32];
        std::snprintf(name, sizeof name, "RES/SHIIKA/%03d.JPG", poem);
        const fs::path sample = sampleFolder(), left = sample / name;
        // The iterator yields a directory before its contents, so the target folder exists by the
        // time a link is made in it.
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(sample)) {
            fs::path target = fs::path(links.path) / fs::relative(e.path(), sample);
            if (e.is_directory()) fs::create_directories(target);
            else if (e.path() != left) fs::create_symlink(e.path(), target);
        }
        return links.path;
    }
};

TEST_F(PoemsWithoutAPicture, ThePlaceholderStaysWhereThePictureWouldBe) {
    // Poem 2 puts up a picture first, so that one left over under poem 7 would be noticed.
    dispatch(EV_POEMS_CELL, 22);
    expectPoemShown(2);
    dispatch(EV_POEMS_CELL, 27);  // poem 7
    EXPECT_EQ(gPoem, 7);
    EXPECT_TRUE(objectShown(PLACEHOLDER));
    EXPECT_TRUE(objectShown(PICTURE));
    EXPECT_EQ(objectPicture(PICTURE), "");  // not poem 2's picture any more
    EXPECT_FALSE(paneText().empty());
}

// Every entry builds the objects anew: a return shows the placeholder's picture, as the first
// entry does, for the poem on show and for a poem chosen after it.
TEST_F(PoemsWithoutAPicture, TheViewersReturnShowsThePlaceholdersPicture) {
    const struct {
        i16 cellBefore, cellAfter;
    } cases[] = {{27, 0}, {22, 27}};
    for (const auto& c : cases) {
        dispatch(EV_POEMS_CELL, c.cellBefore);
        dispatch(EV_POEMS_PICTURE, PICTURE);
        ASSERT_EQ(gCurrentScene, SCENE_VIEWER);
        dispatch(EV_RETURN_TO_POEMS);
        ASSERT_EQ(gCurrentScene, SCENE_POEMS);
        if (c.cellAfter) dispatch(EV_POEMS_CELL, c.cellAfter);
        EXPECT_EQ(gPoem, 7);
        EXPECT_TRUE(objectShown(PLACEHOLDER)) << "cell " << c.cellBefore;
        EXPECT_EQ(objectPicture(PLACEHOLDER), contentFile("RES\\MENU\\100.JPG")) << "cell " << c.cellBefore;
    }
}

}  // namespace
