// The transitions the screens' tests see played: the built-in entries of the effect table
// wrapped so that each run is recorded with its variant and speed, whatever was asked for.
#pragma once

#include "framework/qvlib.h"

#include <vector>

struct PlayedEffect {
    i16 effect, variant, speed;
    bool operator==(const PlayedEffect&) const = default;
};

inline std::vector<PlayedEffect> gPlayedEffects;
inline QVEffectProc gUnrecordedEffects[8];

template <i16 N>
u8 recordPlayedEffect(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect, i16 speed) {
    gPlayedEffects.push_back({N, variant, speed});
    return gUnrecordedEffects[N - 1](variant, source, target, srcRect, dstRect, speed);
}

// Wraps effects 1..8 after the framework's start has filled the table; the next start fills
// it afresh.
inline void recordPlayedEffects() {
    static const QVEffectProc kRecorders[8] = {
        recordPlayedEffect<1>, recordPlayedEffect<2>, recordPlayedEffect<3>, recordPlayedEffect<4>,
        recordPlayedEffect<5>, recordPlayedEffect<6>, recordPlayedEffect<7>, recordPlayedEffect<8>,
    };
    gPlayedEffects.clear();
    for (int n = 0; n < 8; n++) {
        if (gEffects[n].fn == kRecorders[n]) continue;
        gUnrecordedEffects[n] = gEffects[n].fn;
        if (gEffects[n].fn) gEffects[n].fn = kRecorders[n];
    }
}
