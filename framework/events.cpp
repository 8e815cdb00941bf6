// The event queue (a fixed ring of 16) and the dispatch trace.
#include "qv_core.h"

#include <cstring>

// Buffers events in a ring and, independently, records dispatches for a trace. Posting writes at
// one index, popping reads at the other, and the count tells a full ring from an empty one, since
// the indices are equal in both cases. Each entry keeps the scene in which it was posted, so that
// can be checked before popping.
QVEventQueue gEventQueue;

static bool gTraceOn = false;
static std::vector<QVTraceRecord> gTrace;

bool QVpostEvent(const QVEvent* event, u32 source) {
    // A full ring refuses the new event and keeps the old ones.
    if (!event || event->code == 0 || gEventQueue.count >= QV_QUEUE_SIZE) return false;
    QVQueuedEvent& entry = gEventQueue.entries[gEventQueue.writeIndex];
    entry.event = *event;
    entry.source = source;
    entry.scene = gCurrentScene;
    gEventQueue.writeIndex = (gEventQueue.writeIndex + 1) % QV_QUEUE_SIZE;
    gEventQueue.count++;
    return true;
}

bool QVpopEvent(QVEvent* out, u32* source) {
    if (gEventQueue.count == 0) return false;
    const QVQueuedEvent& entry = gEventQueue.entries[gEventQueue.readIndex];
    // Either output may be null; the event is removed all the same.
    if (out) *out = entry.event;
    if (source) *source = entry.source;
    gEventQueue.readIndex = (gEventQueue.readIndex + 1) % QV_QUEUE_SIZE;
    gEventQueue.count--;
    return true;
}

u32 QVpeekEventScene() {
    // 0 stands for an empty queue.
    if (gEventQueue.count == 0) return 0;
    return gEventQueue.entries[gEventQueue.readIndex].scene;
}

void QVclearEventQueue() {
    std::memset(&gEventQueue, 0, sizeof gEventQueue);
}

void QVresetEventQueue() {
    QVclearEventQueue();
}

void QVenableTrace(bool on) {
    gTraceOn = on;
    // Switching off discards the records too, so read them first.
    gTrace.clear();
}

// Refers to the live list: later records and clears show through it.
const std::vector<QVTraceRecord>& QVgetTrace() {
    return gTrace;
}

void QVclearTrace() {
    gTrace.clear();
}

void QVtraceEvent(const QVEvent* event, u32 source) {
    if (!gTraceOn || !event) return;
    gTrace.push_back({QV_TRACE_EVENT, QVgetTick(), event->code, event->from, event->to, event->p1,
                      event->p2, source});
}

void QVtraceScene(u32 from, u32 to) {
    if (!gTraceOn) return;
    gTrace.push_back({QV_TRACE_SCENE, QVgetTick(), 0, from, to, 0, 0, 0});
}
