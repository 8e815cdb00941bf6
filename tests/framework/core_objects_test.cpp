// Object operations: bad indices, state side effects, groups, images, strings, rectangles,
// data blocks.
#include "core_title.h"

#include <cstring>
#include <functional>

namespace {

using namespace coretest;

// An object's index is its place in this list counted from 1, and the tests use those numbers
// directly. Object 5 is the only one on window 2, and object 7 has no width and starts hidden. An
// eighth row would need four more words in gStates and a new count in objectTitle, and index 8
// would no longer be a bad one.
QVObjectDef gObjectsList[] = {
    // window, group, type, images, event, x, y, w, h, params
    {1, 1, 5, {kRed, kGreen, kBlue, kYellow}, 0x2001, 10, 10, 20, 10, {}},  // 1 plain
    {1, 2, 1, {kRed, kGreen, 0, 0}, 0x2002, 40, 10, 20, 10, {}},            // 2 push button
    {1, 2, 6, {0, 0, 0, 0}, 0x2003, 0, 100, 100, 100, {}},                  // 3 picture
    {1, 1, 9, {0, 0, 0, 0}, 0, 200, 10, 100, 20, {1, 2, 3, 4, 5, 6, 7, 8}},  // 4 text label
    {2, 2, 5, {kBlue, 0, 0, 0}, 0, 0, 0, 20, 10, {}},                       // 5 on window 2
    {1, 3, 12, {kRed, kGreen, 0, kBlue}, 0x2006, 300, 10, 20, 10, {}},      // 6 rollover
    {1, 3, 5, {0, 0, 0, 0}, 0, 500, 10, 0, 10, {}},                         // 7 zero width
};
// Four words per object in the order visible, enabled, lit, user, so those of object i start at (i
// - 1) * 4. Objects 1 to 6 start visible and enabled; object 7 starts with all four words zero.
const i32 gStates[] = {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0,
                       1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
const QVEventDef gEvents[] = {{0x1001, recordA, 1}};

// Adds window 2 to the windows a Title already has, because object 5 lives there.
Title objectTitle() {
    Title t;
    t.scenes = {{7, gObjectsList, gStates, 1, gEvents}};
    t.windows.push_back({2, {QV_WINDOW_BORDERED, 0, 0, 0, {10, 10, 110, 60}}});
    return t;
}

// Called just before the operation under test, so that the flags found afterwards come from that
// operation alone.
void clearDirty() {
    for (u32 i = 0; i < gObjects->count; i++) gObjects->objects[i].dirty = 0;
}

// Bit i - 1 set for every dirty object i.
u32 dirtyMask() {
    // One bit per object in a 32-bit word, so this works for at most 32 objects; a larger shift
    // would be undefined.
    u32 mask = 0;
    for (u32 i = 0; i < gObjects->count; i++)
        if (gObjects->objects[i].dirty) mask |= 1u << i;
    return mask;
}

using CoreObjectTest = CoreTest;

// Indices run from 1 to 7 here: 0 and -1 lie below the range, 8 is the first past its end and 300
// is far beyond it. A refusal must also leave no trace in the objects or in the layout flag.
TEST_F(CoreObjectTest, EveryOperationRefusesABadIndex) {
    ASSERT_TRUE(startTitle(objectTitle()));
    // Strings are counted: the first byte holds the length and the characters follow it.
    std::vector<u8> text = counted("A");
    u16 states[4];
    QVColor colour = {1, 2, 3};
    u8 byte = 1;
    // Wrapping every call as index in, success out lets one loop test them all. The two getters
    // that return a pointer count as refused when it is null. Null images are not a reason to
    // refuse, since SetImagesStoresPointersTheObjectThenOwns passes them with a good index.
    const std::vector<std::pair<const char*, std::function<bool(i16)>>> operations = {
        {"setObjectState", [](i16 i) { return QVsetObjectState(i, 1, 1); }},
        {"getObjectStates", [&](i16 i) { return QVgetObjectStates(i, states); }},
        {"setObjectBitmaps", [](i16 i) { return QVsetObjectBitmaps(i, 1, 2, 3, 4); }},
        {"setObjectString", [&](i16 i) { return QVsetObjectString(i, text.data()); }},
        {"setObjectRect", [](i16 i) { return QVsetObjectRect(i, 1, 0, 0, 5, 5); }},
        {"setObjectData", [&](i16 i) { return QVsetObjectData(i, &byte, 1); }},
        {"getObjectData", [](i16 i) { return QVgetObjectData(i) != nullptr; }},
        {"getObjectParams", [](i16 i) { return QVgetObjectParams(i) != nullptr; }},
        {"moveObject", [](i16 i) { return QVmoveObject(i, 77, 77); }},
        {"resizeObject", [](i16 i) { return QVresizeObject(i, 7, 7); }},
        {"setObjectImages", [](i16 i) { return QVsetObjectImages(i, nullptr, nullptr, nullptr, nullptr); }},
        {"putObjectString", [&](i16 i) { return QVputObjectString(i, text.data()); }},
        {"setObjectTextParams", [](i16 i) { return QVsetObjectTextParams(i, 1, 2, 3); }},
        {"setObjectColor", [&](i16 i) { return QVsetObjectColor(i, &colour); }},
    };
    // A shallow copy, so the byte comparison below notices a replaced image pointer as well as a
    // changed state, rectangle or flag.
    std::vector<QVObject> before(gObjects->objects, gObjects->objects + gObjects->count);
    u8 layout = gLayoutChanged;
    for (const auto& [name, operation] : operations)
        for (i16 bad : {i16(0), i16(-1), i16(8), i16(300)}) EXPECT_FALSE(operation(bad)) << name << " " << bad;
    for (u32 i = 0; i < gObjects->count; i++)
        EXPECT_EQ(std::memcmp(&before[i], &gObjects->objects[i], sizeof(QVObject)), 0) << i + 1;
    EXPECT_EQ(gLayoutChanged, layout);
}

// One call of QVsetObjectState and its expected effects. Kinds 1 to 4 write state word kind - 1,
// while kind 5 writes word 0, the same word as kind 1, but marks fewer objects.
struct StateCase {
    const char* what;
    i16 object, kind, value;
    bool result;
    u32 dirty;       // objects marked dirty
    int word;        // state word index checked, -1 none
    u16 stored;
};

// Hiding through kind 1 marks objects 1, 2, 3, 4 and 6, which is 0b0101111: object 5 is left out
// for its window and object 7 for its zero width. The object being hidden makes no difference to
// the mask, as the row for object 7 shows.
TEST_F(CoreObjectTest, StateChangesMarkWhatTheyShould) {
    const StateCase cases[] = {
        {"show a visible object", 1, 1, 1, true, 0, 0, 1},
        {"hide: every sized object of its window", 1, 1, 0, true, 0b0101111, 0, 0},
        {"hide a hidden object: the same", 7, 1, 0, true, 0b0101111, 0, 0},
        {"quiet hide: only itself", 2, 5, 0, true, 0b0000010, 0, 0},
        {"value 2 on a set word stores 1, dirty", 1, 3, 2, true, 0b0000001, 2, 1},
        {"user word", 1, 4, 1, true, 0b0000001, 3, 1},
        {"enable an enabled object", 2, 2, 1, true, 0, 1, 1},
        {"kind 0 refused", 1, 0, 1, false, 0, -1, 0},
        {"kind 6 refused", 1, 6, 1, false, 0, -1, 0},
    };
    ASSERT_TRUE(startTitle(objectTitle()));
    for (const StateCase& c : cases) {
        // Prepares the row that passes 2 over a stored 1. The word ends as 1 again, yet the object
        // is marked, whereas passing 1 over a stored 1 in the enable row marks nothing.
        if (c.kind == 3) gObjects->objects[c.object - 1].states[2] = 1;  // lit word holds 1
        clearDirty();
        EXPECT_EQ(QVsetObjectState(c.object, c.kind, c.value), c.result) << c.what;
        EXPECT_EQ(dirtyMask(), c.dirty) << c.what;
        // Refused kinds have no word to look at.
        if (c.word >= 0) {
            EXPECT_EQ(gObjects->objects[c.object - 1].states[c.word], c.stored) << c.what;
        }
        // The rows share one running title, so the words they change are put back for the next
        // row. Word 1 is not restored because the only row of kind 2 stores the value already
        // there; a row that disables an object would need it restored too.
        gObjects->objects[c.object - 1].states[0] = gStates[(c.object - 1) * 4];
        gObjects->objects[c.object - 1].states[2] = 0;
        gObjects->objects[c.object - 1].states[3] = 0;
    }
}

// Unlike hiding a single object through kind 1, hiding a group marks just its members and leaves
// their neighbours on the window alone.
TEST_F(CoreObjectTest, GroupStateWorksAcrossWindowsWithoutMarkingOthers) {
    ASSERT_TRUE(startTitle(objectTitle()));
    clearDirty();
    EXPECT_TRUE(QVsetGroupState(2, QV_STATE_VISIBLE, 0));
    EXPECT_EQ(dirtyMask(), 0b0010110u);  // objects 2, 3 and 5 (window 2 included)
    for (int i : {2, 3, 5}) EXPECT_EQ(gObjects->objects[i - 1].states[0], 0) << i;
    EXPECT_EQ(gObjects->objects[0].states[0], 1);
    clearDirty();
    // A group without members counts as success with nothing to do; only a bad kind, such as 6
    // below, is refused.
    EXPECT_TRUE(QVsetGroupState(9, QV_STATE_VISIBLE, 0));  // no such group
    EXPECT_EQ(dirtyMask(), 0u);
    EXPECT_FALSE(QVsetGroupState(2, 6, 1));
}

TEST_F(CoreObjectTest, GetStatesCopiesTheFourWords) {
    ASSERT_TRUE(startTitle(objectTitle()));
    QVsetObjectState(1, QV_STATE_LIT, 1);
    // The user word holds only 0 or 1 as well: 5 is read back as 1.
    QVsetObjectState(1, QV_STATE_USER, 5);
    // No state word is expected to be 9, so a word the call failed to fill would show.
    u16 states[4] = {9, 9, 9, 9};
    ASSERT_TRUE(QVgetObjectStates(1, states));
    EXPECT_EQ(states[0], 1);
    EXPECT_EQ(states[1], 1);
    EXPECT_EQ(states[2], 1);
    EXPECT_EQ(states[3], 1);
    EXPECT_FALSE(QVgetObjectStates(1, nullptr));
}

TEST_F(CoreObjectTest, BitmapsLoadOnlyChangedSlots) {
    ASSERT_TRUE(startTitle(objectTitle()));
    QVObject& obj = gObjects->objects[0];
    QVDIB* slot0 = obj.images[0];
    clearDirty();
    // All four ids match the object's record, so nothing is loaded, the object stays unmarked and
    // the result is false.
    EXPECT_FALSE(QVsetObjectBitmaps(1, kRed, kGreen, kBlue, kYellow));
    EXPECT_EQ(obj.dirty, 0);
    // Each slot is judged by itself: kRed is unchanged and keeps its very picture, kWhite replaces
    // one, 0 empties its slot, and kMissing leaves a null picture but still records the id. One
    // changed slot is enough for a true result and a dirty mark.
    EXPECT_TRUE(QVsetObjectBitmaps(1, kRed, kWhite, 0, kMissing));
    EXPECT_EQ(obj.images[0], slot0);
    ASSERT_NE(obj.images[1], nullptr);
    EXPECT_EQ(QVgetDIBRect(obj.images[1])->right, 20);
    EXPECT_EQ(obj.images[2], nullptr);
    EXPECT_EQ(obj.images[3], nullptr);  // missing resource
    EXPECT_EQ(obj.imageIds[3], kMissing);
    EXPECT_EQ(obj.dirty, 1);
}

TEST_F(CoreObjectTest, BitmapsOfATypeThatTakesThemGoToTheType) {
    ASSERT_TRUE(startTitle(objectTitle()));
    QVObject& rollover = gObjects->objects[5];
    // A value that is neither the starting 0 nor the 0xFFFF expected below, so the change can only
    // come from the call.
    rollover.states[2] = 3;
    clearDirty();
    EXPECT_TRUE(QVsetObjectBitmaps(6, kYellow, kGreen, 0, kBlue));
    EXPECT_EQ(rollover.imageIds[0], kYellow);
    EXPECT_EQ(rollover.states[2], 0xFFFF);  // the rollover reloaded its images
    EXPECT_EQ(rollover.dirty, 0);           // the framework does not mark it
}

// Type 1 refuses a string and type 6 takes one. False has two meanings here, refused or unchanged,
// and neither of them marks the object.
TEST_F(CoreObjectTest, StringsAreStoredOnlyForTypesThatTakeThem) {
    ASSERT_TRUE(startTitle(objectTitle()));
    std::vector<u8> name = counted("DAT\\01\\S\\001.BMP");
    EXPECT_FALSE(QVsetObjectString(2, name.data()));  // push button
    clearDirty();
    EXPECT_TRUE(QVsetObjectString(3, name.data()));
    EXPECT_EQ(gObjects->objects[2].dirty, 1);
    // The length byte is compared together with the characters, hence the + 1.
    EXPECT_EQ(std::memcmp(gObjects->objects[2].string, name.data(), name[0] + 1), 0);
    clearDirty();
    EXPECT_FALSE(QVsetObjectString(3, name.data()));  // unchanged
    EXPECT_EQ(gObjects->objects[2].dirty, 0);
    EXPECT_FALSE(QVsetObjectString(3, nullptr));
    // Put stores for any type, without marking.
    EXPECT_TRUE(QVputObjectString(2, name.data()));
    EXPECT_EQ(gObjects->objects[1].string[0], name[0]);
    EXPECT_EQ(gObjects->objects[1].dirty, 0);
}

// 255 is the longest length one byte can hold, so the field needs 256 bytes and the last character
// sits at index 255.
TEST_F(CoreObjectTest, AFullLengthStringFitsItsField) {
    ASSERT_TRUE(startTitle(objectTitle()));
    std::vector<u8> longest = counted(std::string(255, 'Z'));
    ASSERT_TRUE(QVsetObjectString(3, longest.data()));
    const QVObject& obj = gObjects->objects[2];
    EXPECT_EQ(obj.string[0], 255);
    EXPECT_EQ(obj.string[255], 'Z');
    // A shorter string afterwards leaves no tail of the longer one.
    std::vector<u8> shorter = counted("AB");
    ASSERT_TRUE(QVsetObjectString(3, shorter.data()));
    // "AB" fills bytes 0 to 2 with its length and two characters, so byte 3 is the first that must
    // have been cleared.
    EXPECT_EQ(obj.string[3], 0);
    EXPECT_EQ(obj.string[255], 0);
}

TEST_F(CoreObjectTest, RectanglesAreScaledAndChosenByWhich) {
    ASSERT_TRUE(startTitle(objectTitle()));
    // Set after start-up, so the rectangles built so far keep their old values and only the calls
    // below are scaled.
    gScale = 0.77f;
    QVObject& obj = gObjects->objects[0];
    RECT draw = obj.drawRect;
    gLayoutChanged = 0;
    // The second argument chooses the target: 1 both rectangles, 2 the drawn one, 3 the hit one.
    // With 4 the call still returns true but changes nothing and does not raise the layout flag.
    EXPECT_TRUE(QVsetObjectRect(1, 4, 100, 100, 50, 50));
    EXPECT_EQ(gLayoutChanged, 0);
    EXPECT_EQ(obj.drawRect.left, draw.left);
    EXPECT_TRUE(QVsetObjectRect(1, 3, 100, 100, 50, 50));
    EXPECT_EQ(obj.drawRect.right, draw.right);
    EXPECT_EQ(obj.hitRect.left, 77);
    // In plain decimals this edge would come to 116, but 0.77f is slightly less than 0.77, so the
    // value stays just under 116 and is cut to 115. Rounding the product to float before adding
    // 0.5 would give 116.
    EXPECT_EQ(obj.hitRect.right, 115);
    EXPECT_EQ(obj.hitRect.bottom, 115);
    EXPECT_EQ(gLayoutChanged, 1);
    EXPECT_TRUE(QVsetObjectRect(1, 2, 0, 0, 10, 10));
    EXPECT_EQ(obj.drawRect.right, 8);  // 10 x 0.77 + 0.5 = 8.2
    EXPECT_EQ(obj.hitRect.right, 115);
    EXPECT_TRUE(QVsetObjectRect(1, 1, 10, 20, 30, 40));
    EXPECT_EQ(obj.drawRect.left, obj.hitRect.left);
    // Top: 20 x 0.77 + 0.5 = 15.9, cut to 15. Height: 40 x 0.77 + 0.5 = 31.3, cut to 31.
    EXPECT_EQ(obj.drawRect.bottom, 15 + 31);
    // The scale is a global, so it is not left at 0.77 when the test ends.
    gScale = 0;
}

TEST_F(CoreObjectTest, DataBlocksAreCopiedBeforeTheOldOneIsFreed) {
    ASSERT_TRUE(startTitle(objectTitle()));
    const char first[] = "first block";
    // sizeof counts the closing zero, which the string comparisons below depend on.
    ASSERT_TRUE(QVsetObjectData(1, first, sizeof first));
    void* block = QVgetObjectData(1);
    ASSERT_NE(block, nullptr);
    // The object holds its own copy, so the caller's buffer may change or go away afterwards.
    EXPECT_NE(block, static_cast<const void*>(first));
    EXPECT_STREQ(static_cast<char*>(block), first);
    // Size 0 and null keep the block.
    EXPECT_FALSE(QVsetObjectData(1, first, 0));
    EXPECT_FALSE(QVsetObjectData(1, nullptr, 4));
    EXPECT_EQ(QVgetObjectData(1), block);
    // Copying the object's own block into itself keeps the contents.
    ASSERT_TRUE(QVsetObjectData(1, QVgetObjectData(1), sizeof first));
    EXPECT_STREQ(static_cast<char*>(QVgetObjectData(1)), first);
    EXPECT_FALSE(QVfree(block));  // the old block is gone
    // A negative size leaves the object without a block.
    EXPECT_FALSE(QVsetObjectData(1, first, -4));
    EXPECT_EQ(QVgetObjectData(1), nullptr);
}

// The pointer leads into the running object itself, so a write through it takes effect at once,
// with no setter in between.
TEST_F(CoreObjectTest, ParamsAreTheLiveRecordsWords) {
    ASSERT_TRUE(startTitle(objectTitle()));
    u16* params = QVgetObjectParams(4);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params[7], 8);
    params[7] = 99;
    EXPECT_EQ(gObjects->objects[3].params[7], 99);
}

TEST_F(CoreObjectTest, MoveAndResizeKeepTheOtherHalf) {
    ASSERT_TRUE(startTitle(objectTitle()));
    QVObject& obj = gObjects->objects[0];  // (10, 10, 30, 20)
    // Makes the hit rectangle 30 wide while the drawn one is 20, so the test can tell whether each
    // keeps its own size when both move to the same corner.
    obj.hitRect = {10, 10, 40, 40};
    // The object is already there, so there is nothing to do and the result is false.
    EXPECT_FALSE(QVmoveObject(1, 10, 10));
    EXPECT_TRUE(QVmoveObject(1, 50, 60));
    EXPECT_EQ(obj.drawRect.left, 50);
    EXPECT_EQ(obj.drawRect.right, 70);
    EXPECT_EQ(obj.hitRect.right, 80);  // keeps its own width
    EXPECT_EQ(gLayoutChanged, 1);
    // Zero for both sizes is refused, but a single zero is taken literally: after (5, 0) the
    // bottom edge equals the top, 60.
    EXPECT_FALSE(QVresizeObject(1, 0, 0));
    EXPECT_TRUE(QVresizeObject(1, 5, 0));
    EXPECT_EQ(obj.drawRect.right, 55);
    EXPECT_EQ(obj.drawRect.bottom, 60);
    EXPECT_EQ(obj.hitRect.left, 50);
}

TEST_F(CoreObjectTest, TextParamsAndColourOnlyForTextObjects) {
    ASSERT_TRUE(startTitle(objectTitle()));
    QVColor colour = {0x1FF, 0x22, 0x33};
    EXPECT_FALSE(QVsetObjectTextParams(1, 1, 2, 3));
    EXPECT_FALSE(QVsetObjectColor(1, &colour));
    // The first value is stored whole. The second is cut to its low byte, 0x1234 to 0x34, and
    // written to both word 1 and word 3.
    ASSERT_TRUE(QVsetObjectTextParams(4, 0x4033, 0x1234, 24));
    const u16* p = gObjects->objects[3].params;
    EXPECT_EQ(p[0], 0x4033);
    EXPECT_EQ(p[1], 0x34);
    EXPECT_EQ(p[2], 24);
    EXPECT_EQ(p[3], 0x34);
    ASSERT_TRUE(QVsetObjectColor(4, &colour));
    // Colour parts go to words 4 to 6, also cut to a byte: 0x1FF becomes 0xFF.
    EXPECT_EQ(p[4], 0xFF);
    EXPECT_EQ(p[5], 0x22);
    EXPECT_EQ(p[6], 0x33);
    EXPECT_EQ(gObjects->objects[3].dirty, 1);
}

TEST_F(CoreObjectTest, SetImagesStoresPointersTheObjectThenOwns) {
    ASSERT_TRUE(startTitle(objectTitle()));
    QVDIB* made = QVcreateDIB(24, 4, 4);
    ASSERT_NE(made, nullptr);
    clearDirty();
    // The pointer itself is stored, not a copy, so from here on the test must not free the
    // picture.
    ASSERT_TRUE(QVsetObjectImages(5, made, nullptr, nullptr, nullptr));
    EXPECT_EQ(gObjects->objects[4].images[0], made);
    EXPECT_EQ(gObjects->objects[4].imageIds[0], kBlue);  // the ids stay
    EXPECT_EQ(gObjects->objects[4].dirty, 1);
    // Replacing it frees it.
    ASSERT_TRUE(QVsetObjectImages(5, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(gObjects->objects[4].images[0], nullptr);
}

}  // namespace
