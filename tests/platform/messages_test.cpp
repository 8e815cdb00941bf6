// Messages: retrieval order, lazy paint, range and window filters, removal without
// dispatch, send and post, default handling, characters, quit and the blocking get.
#include "winsys_fixture.h"

namespace winsys_test {
namespace {

using MessagesTest = WinsysTest;

// Application messages start at WM_USER, so default handling attaches no meaning to this number.
constexpr uint32_t kMine = pf::WM_USER + 5;

// Messages taken (and removed) one by one until none is left, quit included.
std::vector<uint32_t> drain(pf::Window* filter = nullptr, uint32_t lo = 0, uint32_t hi = 0) {
    std::vector<uint32_t> out;
    pf::Msg m;
    // A low and high bound of zero means no range. The cap of 100 ends the loop should a message
    // keep coming back.
    while (out.size() < 100 && pf::peekMessage(&m, filter, lo, hi, true)) {
        out.push_back(m.message);
        // Taking a paint message leaves its region invalid, so it would return until the cap is
        // reached. Validating here, in place of a dispatch, clears it without running a window
        // procedure, and tests can rely on seen() staying empty.
        if (m.message == pf::WM_PAINT) pf::validateRect(m.wnd, nullptr);
    }
    return out;
}

TEST_F(MessagesTest, RetrievalOrderIsPostedThenInputThenPaintThenQuit) {
    pf::Window* main = makeMain("PLAIN");
    // The quit request is made first and still comes out last.
    pf::postQuitMessage(3);
    pf::invalidateRect(main, nullptr, false);
    hl::mouseMove(10, 10);
    hl::key('A', true);
    pf::waitUntil(pf::clockMs() + 1, false);  // the input is queued before the posts
    pf::postMessage(main, kMine, 1, 2);
    pf::postMessage(main, kMine + 1, 0, 0);
    // The kinds come out in almost the reverse of the order in which they were made. Within a kind
    // the order is kept: kMine before kMine + 1, the move before the key.
    std::vector<uint32_t> expected = {kMine, kMine + 1, pf::WM_MOUSEMOVE, pf::WM_KEYDOWN, pf::WM_PAINT, pf::WM_QUIT};
    EXPECT_EQ(drain(), expected);
}

TEST_F(MessagesTest, PaintStaysUntilTheRegionIsValidated) {
    pf::Window* main = makeMain("PLAIN");
    pf::invalidateRect(main, nullptr, false);
    pf::Msg m;
    ASSERT_TRUE(pf::peekMessage(&m, nullptr, 0, 0, true));
    EXPECT_EQ(m.message, pf::WM_PAINT);
    EXPECT_EQ(m.wnd, main);
    ASSERT_TRUE(pf::peekMessage(&m, nullptr, 0, 0, true));  // removing does not validate
    EXPECT_EQ(m.message, pf::WM_PAINT);
    pf::dispatchMessage(&m);  // the default paint validates
    EXPECT_FALSE(pf::peekMessage(&m, nullptr, 0, 0, true));
    // A hidden window is never offered a paint.
    pf::invalidateRect(main, nullptr, false);
    pf::showWindow(main, pf::SW_HIDE);
    // The paint-only range keeps any message caused by hiding the window from answering this peek.
    EXPECT_FALSE(pf::peekMessage(&m, nullptr, pf::WM_PAINT, pf::WM_PAINT, false));
}

TEST_F(MessagesTest, ButtonRangeRemovalLeavesEveryOtherMessage) {
    pf::Window* main = makeMain("PLAIN");
    hl::mouseMove(30, 30);
    hl::mouseButton(0, true);
    hl::key('X', true);
    hl::mouseButton(1, true);
    hl::mouseButton(1, false);
    hl::mouseButton(0, false);
    pf::postMessage(main, kMine, 0, 0);
    seen().clear();
    // The range begins just above WM_MOUSEMOVE, so the move stays queued along with the key and
    // the post.
    std::vector<uint32_t> removed = drain(nullptr, pf::WM_LBUTTONDOWN, pf::WM_MBUTTONDBLCLK);
    std::vector<uint32_t> buttons = {pf::WM_LBUTTONDOWN, pf::WM_RBUTTONDOWN, pf::WM_RBUTTONUP, pf::WM_LBUTTONUP};
    EXPECT_EQ(removed, buttons);
    EXPECT_TRUE(seen().empty());  // nothing was dispatched
    // What is left keeps the usual order of kinds: the post leads although it was made after all
    // the input.
    std::vector<uint32_t> rest = {kMine, pf::WM_MOUSEMOVE, pf::WM_KEYDOWN};
    EXPECT_EQ(drain(), rest);
}

TEST_F(MessagesTest, PeekWithoutRemovalLeavesTheMessage) {
    pf::Window* main = makeMain("PLAIN");
    pf::postMessage(main, kMine, 7, 8);
    pf::Msg m;
    ASSERT_TRUE(pf::peekMessage(&m, nullptr, 0, 0, false));
    ASSERT_TRUE(pf::peekMessage(&m, nullptr, 0, 0, false));
    EXPECT_EQ(m.message, kMine);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(m.lParam, 8);
    ASSERT_TRUE(pf::peekMessage(&m, nullptr, 0, 0, true));
    // Two peeks without removal and one with it used up a single message, so looking neither
    // copies nor consumes it.
    EXPECT_FALSE(pf::peekMessage(&m, nullptr, 0, 0, true));
}

TEST_F(MessagesTest, WindowFilterTakesOnlyThatWindowsMessages) {
    pf::Window* main = makeMain("PLAIN");
    pf::Window* popup = makePopup(main, pf::Rect{10, 10, 60, 60});
    pf::postMessage(main, kMine, 1, 0);
    pf::postMessage(popup, kMine, 2, 0);
    pf::postMessage(main, kMine, 3, 0);
    pf::Msg m;
    ASSERT_TRUE(pf::peekMessage(&m, popup, 0, 0, true));
    EXPECT_EQ(m.wParam, 2u);
    EXPECT_FALSE(pf::peekMessage(&m, popup, 0, 0, true));
    // The messages passed over by the filter keep their places, so the first post is next and the
    // third stays queued behind it.
    ASSERT_TRUE(pf::peekMessage(&m, nullptr, 0, 0, true));
    EXPECT_EQ(m.wParam, 1u);
    // The quit message belongs to no window: a window filter does not hold it back, a
    // range without it does.
    pf::postQuitMessage(0);
    EXPECT_FALSE(pf::peekMessage(&m, nullptr, pf::WM_LBUTTONDOWN, pf::WM_MBUTTONDBLCLK, true));
    // The third post is still waiting and would come before quit. The range of WM_QUIT alone skips
    // it.
    ASSERT_TRUE(pf::peekMessage(&m, main, pf::WM_QUIT, pf::WM_QUIT, true));
    EXPECT_EQ(m.message, pf::WM_QUIT);
}

TEST_F(MessagesTest, MessagesForAWindowGoWithIt) {
    pf::Window* main = makeMain("PLAIN");
    pf::Window* popup = makePopup(main, pf::Rect{10, 10, 60, 60});
    pf::postMessage(popup, kMine, 0, 0);
    pf::destroyWindow(popup);
    // The popup pointer is stale from here on. A post to it reports failure and a send returns 0
    // without reaching a procedure.
    EXPECT_FALSE(pf::postMessage(popup, kMine, 0, 0));
    EXPECT_EQ(pf::sendMessage(popup, kMine, 0, 0), 0);
    // Covers the post made while the popup still existed: destroying the window took it out of the
    // queue.
    for (uint32_t msg : drain()) EXPECT_NE(msg, kMine);
    EXPECT_TRUE(pf::postMessage(nullptr, kMine, 0, 0));  // a message for no window
}

TEST_F(MessagesTest, SendCallsTheProcedureAtOnce) {
    pf::Window* main = makeMain("PLAIN");
    seen().clear();
    pf::sendMessage(main, kMine, 4, 5);
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].message, kMine);
    EXPECT_EQ(seen()[0].wParam, 4u);
    pf::Msg m;
    // A sent message goes straight to the procedure and leaves nothing behind to retrieve.
    EXPECT_FALSE(pf::peekMessage(&m, nullptr, 0, 0, true));
}

TEST_F(MessagesTest, DefaultCloseCommandClosesAndDestroys) {
    pf::Window* main = makeMain("PLAIN");
    seen().clear();
    // The whole chain runs inside this call, so no pump is needed: the default for the command
    // sends WM_CLOSE, and the default for that destroys the window, which brings WM_DESTROY.
    pf::sendMessage(main, pf::WM_SYSCOMMAND, pf::SC_CLOSE, 0);
    std::vector<uint32_t> expected = {pf::WM_SYSCOMMAND, pf::WM_CLOSE, pf::WM_DESTROY};
    EXPECT_EQ(messagesOf(main), expected);
    EXPECT_FALSE(pf::isWindow(main));
}

struct CharCase {
    std::vector<int> down;  // keys held, the last one makes the character
    uint32_t message;
    int character;          // 0: no character message
};

// Letters are lower case without Shift. Control keeps the low five bits of the letter: 'C' is
// 0x43, and 0x43 & 0x1F = 3. Alt changes the kind of message to WM_SYSCHAR, and keys without a
// character leave both fields at 0.
const CharCase kChars[] = {
    {{'A'}, pf::WM_CHAR, 'a'},
    {{pf::VK_SHIFT, 'A'}, pf::WM_CHAR, 'A'},
    {{pf::VK_CONTROL, 'C'}, pf::WM_CHAR, 3},
    {{'7'}, pf::WM_CHAR, '7'},
    {{pf::VK_RETURN}, pf::WM_CHAR, '\r'},
    {{pf::VK_MENU, 'S'}, pf::WM_SYSCHAR, 's'},
    {{pf::VK_F5}, 0, 0},
    {{pf::VK_LEFT}, 0, 0},
};

TEST_F(MessagesTest, TranslateMakesCharactersForTheFocusedWindow) {
    pf::Window* main = makeMain("PLAIN");
    pf::Window* popup = makePopup(main, pf::Rect{10, 10, 60, 60});
    pf::setFocus(popup);
    pump();
    for (const CharCase& c : kChars) {
        SCOPED_TRACE(c.down.back());
        for (int vk : c.down) hl::key(vk, true);
        // Releases follow the order of the presses, so a modifier goes up before its letter, and
        // all of it is queued before the pump. Shift with 'A' still gives 'A' because translation
        // uses the key state belonging to the press message.
        for (int vk : c.down) hl::key(vk, false);
        seen().clear();
        pump();
        // Zero in both means that no character arrived, which is what the rows for F5 and Left
        // expect.
        int got = 0;
        uint32_t kind = 0;
        for (const Seen& s : seen()) {
            if (s.message == pf::WM_CHAR || s.message == pf::WM_SYSCHAR) {
                EXPECT_EQ(s.wnd, popup);
                got = int(s.wParam);
                kind = s.message;
            }
        }
        EXPECT_EQ(got, c.character);
        EXPECT_EQ(kind, c.message);
    }
}

TEST_F(MessagesTest, GetMessageWaitsForInputAndEndsOnQuit) {
    pf::Window* main = makeMain("PLAIN");
    uint64_t start = pf::clockMs();
    pf::InputEvent e;
    e.kind = pf::InputEvent::KeyDown;
    e.vk = 'Q';
    // The first argument is a delay from the present clock, not a clock reading, so the key
    // arrives at start + 500.
    hl::schedule(500, e);
    pf::Msg m;
    ASSERT_TRUE(pf::getMessage(&m));
    EXPECT_EQ(m.message, pf::WM_KEYDOWN);
    EXPECT_EQ(m.wnd, main);
    EXPECT_EQ(m.time, start + 500);
    EXPECT_EQ(pf::clockMs(), start + 500);  // the wait ended with the input
    pf::postQuitMessage(9);
    // The result is false for quit, but the message is filled in all the same, with the exit code
    // in wParam.
    EXPECT_FALSE(pf::getMessage(&m));
    EXPECT_EQ(m.message, pf::WM_QUIT);
    EXPECT_EQ(m.wParam, 9u);
}

TEST_F(MessagesTest, WaitEndsEarlyOnlyForAMessage) {
    makeMain("PLAIN");
    uint64_t start = pf::clockMs();
    pf::InputEvent e;
    e.kind = pf::InputEvent::MouseMove;
    e.x = e.y = 5;
    hl::schedule(100, e);
    // With false the wait runs its full 300 ms, although the move arrives after 100.
    pf::waitUntil(start + 300, false);
    EXPECT_EQ(pf::clockMs(), start + 300);
    pf::Msg m;
    EXPECT_TRUE(pf::peekMessage(&m, nullptr, 0, 0, true));  // collected meanwhile
    hl::schedule(100, e);
    pf::waitUntil(pf::clockMs() + 300, true);
    // With true the second wait ends when the move arrives: 300 + 100 = 400, not 600.
    EXPECT_EQ(pf::clockMs(), start + 400);
}

// A loop that takes only some messages must still sleep: what it left queued does not end
// its wait, what arrives after its last look does.
TEST_F(MessagesTest, WaitSleepsOverMessagesLeftQueued) {
    pf::Window* main = makeMain("PLAIN");
    pf::postMessage(main, kMine, 0, 0);
    pf::invalidateRect(main, nullptr, false);
    hl::key('A', true);
    pf::waitUntil(pf::clockMs() + 1, false);
    pf::Msg m;
    // This look finds nothing in its range, but it marks the post, the paint and the key as
    // already there, so they do not cut the next wait short.
    EXPECT_FALSE(pf::peekMessage(&m, nullptr, pf::WM_LBUTTONDOWN, pf::WM_MOUSELAST, true));
    uint64_t start = pf::clockMs();
    pf::waitUntil(start + 300, true);
    EXPECT_EQ(pf::clockMs(), start + 300);
    pf::InputEvent e;
    e.kind = pf::InputEvent::ButtonDown;
    e.x = e.y = 5;
    hl::schedule(100, e);
    // The look happens at start + 300, before the press is due at start + 400. The press therefore
    // counts as new and ends a wait that could have lasted until start + 1300.
    EXPECT_FALSE(pf::peekMessage(&m, nullptr, pf::WM_LBUTTONDOWN, pf::WM_MOUSELAST, true));
    pf::waitUntil(pf::clockMs() + 1000, true);
    EXPECT_EQ(pf::clockMs(), start + 400);
    EXPECT_TRUE(pf::peekMessage(&m, nullptr, pf::WM_LBUTTONDOWN, pf::WM_MOUSELAST, true));
    EXPECT_EQ(m.message, pf::WM_LBUTTONDOWN);
    // A post made after the last look ends the next wait at once.
    pf::postMessage(main, kMine + 1, 0, 0);
    pf::waitUntil(pf::clockMs() + 1000, true);
    EXPECT_EQ(pf::clockMs(), start + 400);
}

}  // namespace
}  // namespace winsys_test
