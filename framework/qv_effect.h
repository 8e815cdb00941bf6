// The framework: transition effects that bring a back buffer's picture onto a window step by step.
#pragma once

#include "qv_types.h"

#include <cstdint>
#include <vector>

// Copies srcRect of source onto dstRect of target's client area step by step. False for a
// variant outside 1..the effect's highest or when the window has no DC.
using QVEffectProc = u8 (*)(i16 variant, HDC source, HWND target, const RECT* srcRect,
                            const RECT* dstRect, i16 speed);

// One entry of the effect table; variants 0 = empty entry.
struct QVEffect {
    i16 variants;
    QVEffectProc fn;
};

enum : i16 {
    QV_EFFECT_INTERLACE_WIPE = 1,
    QV_EFFECT_DOOR_WIPE = 2,
    QV_EFFECT_SLIDE_IN = 3,
    QV_EFFECT_BLOCK_DISSOLVE = 4,
    QV_EFFECT_DROP_ROWS = 5,
    QV_EFFECT_IRIS_OPEN = 6,
    QV_EFFECT_BRUSH_CLOSE = 7,
    QV_EFFECT_SPIRAL_BLOCKS = 8,
};

constexpr int QV_EFFECT_COUNT = 64;

// Effect n is gEffects[n - 1]; 1..8 built in, 33..64 the application's.
extern QVEffect gEffects[QV_EFFECT_COUNT];

// Empties the table and installs effects 1..8; true.
bool QVinitTransitions();
// Runs the effect at once, dstRect moved by the origin on the main window. Effect numbers
// outside 1..64, empty entries, null rectangles and a null source do nothing. True.
bool QVrunTransition(i16 effect, u16 variant, HDC source, HWND target, const RECT* srcRect,
                     const RECT* dstRect, u16 speed);
// True for 33..64.
bool QVisUserEffect(i16 n);
// Gives object (1-based) a pending transition for the next redraw; false and nothing
// recorded for a bad object, effect, variant or speed (0..60) or an empty effect.
bool QVsetObjectTransition(i16 object, i16 effect, i16 variant, i16 speed);

// The built-in effects, also reachable through gEffects.
u8 QVinterlaceWipe(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect, i16 speed);
u8 QVdoorWipe(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect, i16 speed);
u8 QVslideIn(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect, i16 speed);
u8 QVblockDissolve(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect, i16 speed);
u8 QVdropRows(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect, i16 speed);
u8 QVirisOpen(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect, i16 speed);
u8 QVbrushClose(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect, i16 speed);
u8 QVspiralBlocks(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect, i16 speed);

// Takes at most one pending mouse-button message (0x201..0x209, any window) off the queue.
void QVdiscardMouseButton();
// The same from the messages already queued, without asking the host for new input.
void QVdiscardQueuedMouseButton();

// ---- Effect trace (for tests) ------------------------------------------------------------

enum : u32 {
    QV_EFFECT_TRACE_COPY = 1,     // a copy from src of the back buffer to dst of the window
    QV_EFFECT_TRACE_FILL = 2,     // dst painted with the window's brush
    QV_EFFECT_TRACE_WAIT = 3,     // a wait ended
    QV_EFFECT_TRACE_DISCARD = 4,  // a mouse-button message was taken off the queue
    QV_EFFECT_TRACE_STEP = 5,     // a step ended: at speeds 1..59 a wait follows
};

struct QVEffectTraceRecord {
    u32 kind;
    uint64_t tick;  // when it happened
    RECT src;
    RECT dst;
};

// Recording is off until enabled; enabling clears the record.
void QVenableEffectTrace(bool on);
const std::vector<QVEffectTraceRecord>& QVgetEffectTrace();
void QVclearEffectTrace();
