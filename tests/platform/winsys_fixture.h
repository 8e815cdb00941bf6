// A headless window system for the window, message, input, cursor and message-box tests:
// a small desktop, a recording window class and helpers to read the desktop and pump.
#pragma once

#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace winsys_test {

namespace hl = pf::headless;

constexpr int kDesktopW = 320;
constexpr int kDesktopH = 240;
constexpr pf::Rgb kBlack = pf::rgb(0, 0, 0);
constexpr pf::Rgb kMainColour = pf::rgb(0, 0, 160);
constexpr pf::Rgb kPopupColour = pf::rgb(0, 160, 0);
constexpr pf::Rgb kPaintColour = pf::rgb(200, 200, 0);
constexpr pf::Rgb kMarkColour = pf::rgb(255, 0, 0);
constexpr pf::Rgb kFrameColour = pf::rgb(64, 64, 64);

struct Seen {
    pf::Window* wnd;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// What the recording windows received, in order.
inline std::vector<Seen>& seen() {
    static std::vector<Seen> log;
    return log;
}

// Windows of class "PAINTER" fill their whole client with kPaintColour on WM_PAINT (the DC
// clips it to the update region); every other message goes to the default.
inline intptr_t painterProc(pf::Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    seen().push_back(Seen{wnd, msg, wParam, lParam});
    if (msg == pf::WM_PAINT) {
        pf::PaintStruct ps;
        pf::DC* dc = pf::beginPaint(wnd, &ps);
        pf::fillRect(dc, pf::clientRect(wnd), kPaintColour);
        pf::endPaint(wnd, &ps);
        return 0;
    }
    return pf::defWindowProc(wnd, msg, wParam, lParam);
}

// Windows of class "PLAIN" only record; the default handles everything.
inline intptr_t plainProc(pf::Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    seen().push_back(Seen{wnd, msg, wParam, lParam});
    return pf::defWindowProc(wnd, msg, wParam, lParam);
}

class WinsysTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Options options;
        options.desktopWidth = kDesktopW;
        options.desktopHeight = kDesktopH;
        ASSERT_TRUE(pf::init(options));
        seen().clear();
        registerClass("PAINTER", painterProc, kMainColour);
        registerClass("PLAIN", plainProc, kPopupColour);
    }
    void TearDown() override { pf::shutdown(); }

    static void registerClass(const char* name, pf::WndProc proc, pf::Rgb background) {
        pf::WindowClass wc;
        wc.name = name;
        wc.proc = proc;
        wc.background = background;
        wc.extraWords = 2;
        ASSERT_TRUE(pf::registerClass(wc));
    }

    // The full-screen topmost main window, painted once.
    pf::Window* makeMain(const char* cls = "PAINTER") {
        pf::Window* w = pf::createWindow(cls, "main", pf::WS_POPUP | pf::WS_VISIBLE, pf::WS_EX_TOPMOST,
                                         pf::desktopRect(), nullptr);
        EXPECT_NE(w, nullptr);
        pump();
        return w;
    }

    pf::Window* makePopup(pf::Window* owner, const pf::Rect& r, uint32_t style = pf::WS_BORDER,
                          const char* cls = "PLAIN") {
        pf::Window* w = pf::createWindow(cls, "popup", pf::WS_POPUP | pf::WS_VISIBLE | style, 0, r, owner);
        EXPECT_NE(w, nullptr);
        pump();
        return w;
    }

    // Dispatches everything waiting, paints included; returns the messages dispatched.
    static int pump() {
        pf::Msg m;
        int count = 0;
        while (count < 10000 && pf::peekMessage(&m, nullptr, 0, 0, true)) {
            if (m.message == pf::WM_QUIT) {
                pf::postQuitMessage(int(m.wParam));
                break;
            }
            pf::translateMessage(&m);
            pf::dispatchMessage(&m);
            ++count;
        }
        return count;
    }

    static uint32_t pixel(int x, int y) {
        const pf::Surface* desk = pf::desktopSurface();
        return pf::surfacePixels(desk)[size_t(y) * size_t(pf::surfaceWidth(desk)) + size_t(x)];
    }

    // Fills r (client coordinates) straight on the window, as feedback drawing does.
    static void drawOn(pf::Window* wnd, const pf::Rect& r, pf::Rgb c) {
        pf::DC* dc = pf::getWindowDC(wnd);
        pf::fillRect(dc, r, c);
        pf::releaseDC(wnd, dc);
    }

    static int countSeen(pf::Window* wnd, uint32_t message) {
        int n = 0;
        for (const Seen& s : seen()) n += (s.wnd == wnd && s.message == message) ? 1 : 0;
        return n;
    }

    static std::vector<uint32_t> messagesOf(pf::Window* wnd) {
        std::vector<uint32_t> out;
        for (const Seen& s : seen())
            if (s.wnd == wnd) out.push_back(s.message);
        return out;
    }
};

inline int lowWord(intptr_t v) {
    return int(uint32_t(v) & 0xFFFF);
}

inline int highWord(intptr_t v) {
    return int((uint32_t(v) >> 16) & 0xFFFF);
}

}  // namespace winsys_test
