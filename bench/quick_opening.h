// For benchmarks that time what comes after the opening: the art book's pre-initialisation
// with the opening's stills shown at once and clicked through after stills 2 and 4 (clicks on
// still 1 are dropped), so that in a window it takes about two seconds, and the interlace
// wipes (the menu's and a show's first picture) at once for the whole run.
#pragma once

#include "artbook/startup.h"
#include "framework/qvlib.h"

inline QVEffectProc gOpeningWipe = nullptr;
inline QVEffectProc gOpeningDissolve = nullptr;
inline bool gInOpening = false;

inline void clickThroughOpening() {
    if (!gInOpening) return;
    HWND main = QVgetWindowHandle(1);
    pf::postMessage(main, pf::WM_LBUTTONDOWN, 0, 0);
    pf::postMessage(main, pf::WM_LBUTTONUP, 0, 0);
}

inline u8 quickWipe(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect, i16 speed) {
    (void)speed;
    u8 result = gOpeningWipe(variant, source, target, srcRect, dstRect, 0);
    clickThroughOpening();
    return result;
}

inline u8 quickDissolve(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect, i16 speed) {
    u8 result = gOpeningDissolve(variant, source, target, srcRect, dstRect, speed);
    clickThroughOpening();
    return result;
}

inline QVHookProc gOpeningInitHook = nullptr;

inline u8 quickInitHook(void* arg) {
    gOpeningWipe = gEffects[QV_EFFECT_INTERLACE_WIPE - 1].fn;
    gOpeningDissolve = gEffects[QV_EFFECT_BLOCK_DISSOLVE - 1].fn;
    gEffects[QV_EFFECT_INTERLACE_WIPE - 1].fn = quickWipe;
    gEffects[QV_EFFECT_BLOCK_DISSOLVE - 1].fn = quickDissolve;
    gInOpening = true;
    u8 result = gOpeningInitHook(arg);
    gInOpening = false;
    gEffects[QV_EFFECT_BLOCK_DISSOLVE - 1].fn = gOpeningDissolve;
    return result;
}

inline u8 preInitWithQuickOpening() {
    u8 result = preInitApplication();
    gOpeningInitHook = gHooks[QV_HOOK_INIT - 1];
    QVsetHook(QV_HOOK_INIT, quickInitHook);
    return result;
}

