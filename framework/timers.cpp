// Tick timers: eight polled channels counted in ticks of 17 ms, and two busy waits.
#include "qv_core.h"

#include <cstring>

// Keeps tick-based timers that the caller has to poll, and offers two waits that block. Setting a
// timer stores its interval and next due tick; QVpollTimers reports one due channel per call and
// schedules its next round, while QVnextTimerDue tells how long an idle loop may sleep. An
// interval of 0 means stopped.
QVTimer gTimers[QV_TIMER_COUNT];

// Sixty ticks of 17 ms make 1020 ms, so a second here runs slightly long.
static const QVTick kTicksPerSecond = 60;
static const QVTick kTicksPerTenth = 6;

QVTick QVgetTick() {
    return pf::clockMs() / 17;
}

bool QVresetTimers() {
    std::memset(gTimers, 0, sizeof gTimers);
    return true;
}

static bool setTimerTicks(i16 ch, i32 count, i32 maxCount, QVTick ticksPerUnit) {
    // A count of 0 is accepted and stops the timer, because the other functions skip an interval
    // of 0.
    if (ch < 1 || ch > QV_TIMER_COUNT || count < 0 || count > maxCount) return false;
    QVTimer& timer = gTimers[ch - 1];
    timer.interval = i32(count * ticksPerUnit);
    timer.due = QVgetTick() + QVTick(timer.interval);
    return true;
}

bool QVsetTimerSeconds(i16 ch, i16 seconds) {
    return setTimerTicks(ch, seconds, 3600, kTicksPerSecond);
}

bool QVsetTimerTenths(i16 ch, i16 tenths) {
    return setTimerTicks(ch, tenths, 36000, kTicksPerTenth);
}

// Moves the due time by the ticks passed since the given one. Channel 0 moves every running timer
// but still returns false.
bool QVpostponeTimer(i16 ch, QVTick since) {
    QVTick now = QVgetTick();
    QVTick delay = now > since ? now - since : 0;
    if (ch == 0) {
        for (QVTimer& timer : gTimers)
            if (timer.interval > 0) timer.due += delay;
        return false;
    }
    if (ch < 1 || ch > QV_TIMER_COUNT) return false;
    QVTimer& timer = gTimers[ch - 1];
    if (timer.interval <= 0) return false;
    timer.due += delay;
    return true;
}

bool QVpollTimers(u16* ch) {
    QVTick now = QVgetTick();
    for (int n = 1; n <= QV_TIMER_COUNT; n++) {
        QVTimer& timer = gTimers[n - 1];
        if (timer.interval <= 0 || timer.due > now) continue;
        if (ch) *ch = u16(n);
        timer.due += QVTick(timer.interval);
        // A due time of 100 with interval 60 moves to 160, which keeps the rhythm. If tick 170 has
        // already come, it restarts at 230 instead of firing repeatedly to catch up.
        if (timer.due <= now) timer.due = now + QVTick(timer.interval);
        return true;
    }
    return false;
}

bool QVnextTimerDue(QVTick* due) {
    bool running = false;
    for (const QVTimer& timer : gTimers) {
        if (timer.interval <= 0) continue;
        // The test for the first running timer comes first, so *due is not read before it has been
        // set. With no timer running it stays untouched.
        if (!running || timer.due < *due) *due = timer.due;
        running = true;
    }
    return running;
}

// Mouse presses made during the wait are discarded, not dispatched.
static void waitForTick(QVTick deadline) {
    // Waits until the deadline tick is over, so a wait begun in mid-tick is not cut short.
    while (QVgetTick() <= deadline) {
        pf::Msg discarded;
        while (pf::peekMessage(&discarded, nullptr, pf::WM_LBUTTONDOWN, pf::WM_LBUTTONDOWN, true)) {
        }
        pf::waitUntil((QVgetTick() + 1) * 17, false);
    }
}

bool QVwaitSeconds(i16 seconds) {
    if (seconds < 1 || seconds > 3600) return false;
    waitForTick(QVgetTick() + QVTick(seconds) * kTicksPerSecond);
    return true;
}

bool QVwaitTicks(i16 ticks) {
    if (ticks < 1 || ticks > 600) return false;
    waitForTick(QVgetTick() + QVTick(ticks));
    return true;
}
