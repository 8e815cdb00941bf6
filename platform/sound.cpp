// Wave devices: the RIFF reader, the device table, the mix with resampling and output gain,
// and the completion notifications.
#include "platform/sound.h"

#include "platform/backend_internal.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

namespace pf {

// ---- The WAV reader ----------------------------------------------------------------------

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 192000;
constexpr uint16_t kFormatPcm = 1;

static uint32_t readLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

static uint16_t readLe16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

struct WaveFormat {
    uint16_t tag = 0;
    int channels = 0;
    int rate = 0;
    int blockAlign = 0;
    int bits = 0;
};

static bool readFormat(const uint8_t* chunk, size_t size, WaveFormat* f) {
    if (size < 16) return false;
    f->tag = readLe16(chunk);
    f->channels = readLe16(chunk + 2);
    uint32_t rate = readLe32(chunk + 4);
    f->blockAlign = readLe16(chunk + 12);
    f->bits = readLe16(chunk + 14);
    if (f->tag != kFormatPcm) return false;
    if (f->channels != 1 && f->channels != 2) return false;
    if (f->bits != 8 && f->bits != 16) return false;
    if (rate < uint32_t(kMinRate) || rate > uint32_t(kMaxRate)) return false;
    f->rate = int(rate);
    return f->blockAlign == f->channels * f->bits / 8;
}

// Where an image keeps its sound: the format and the whole frames of its data chunk.
struct WaveLayout {
    WaveFormat format;
    size_t dataAt = 0;
    size_t frames = 0;
};

// Walks the chunks of a RIFF WAVE image to its data; false for anything this reader does
// not take.
static bool findWaveData(const ByteSource& src, WaveLayout* out) {
    uint8_t head[12];
    if (!readBytes(src, 0, head, sizeof head)) return false;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return false;
    // The RIFF size may claim less than the image holds (trailing bytes) or more (cut file).
    size_t end = std::min<size_t>(src.size, 8 + size_t(readLe32(head + 4)));
    bool haveFormat = false;
    size_t at = 12;
    while (end - at >= 8 && at <= end) {
        uint8_t header[8];
        if (!readBytes(src, at, header, sizeof header)) return false;
        size_t chunkSize = readLe32(header + 4);
        size_t bodyAt = at + 8;
        size_t available = end - bodyAt;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            uint8_t body[16];  // all of the format this reader looks at
            if (chunkSize > available || chunkSize < sizeof body) return false;
            if (!readBytes(src, bodyAt, body, sizeof body) || !readFormat(body, chunkSize, &out->format))
                return false;
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!haveFormat) return false;
            out->dataAt = bodyAt;
            out->frames = std::min(chunkSize, available) / size_t(out->format.blockAlign);
            return true;
        }
        if (chunkSize > available) return false;
        at = bodyAt + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
    }
    return false;
}

// False when there is no memory for the samples.
static bool makeRoom(const WaveLayout& layout, WaveData* out) {
    try {
        out->samples.resize(layout.frames * size_t(layout.format.channels));
    } catch (const std::bad_alloc&) {
        return false;
    }
    out->rate = layout.format.rate;
    out->channels = layout.format.channels;
    return true;
}

static int16_t sampleOf(const uint8_t* data, size_t i, int bits) {
    if (bits == 8) return int16_t((int(data[i]) - 128) * 256);
    return int16_t(readLe16(data + 2 * i));
}

bool decodeWave(const uint8_t* data, size_t size, WaveData* out) {
    WaveLayout layout;
    if (!data || !out || !findWaveData(ByteSource{data, -1, size}, &layout) || !makeRoom(layout, out))
        return false;
    for (size_t i = 0; i < out->samples.size(); i++)
        out->samples[i] = sampleOf(data + layout.dataAt, i, layout.format.bits);
    return true;
}

// The file's data is read straight into the samples' own storage and widened there: a
// track is never held as its file's bytes beside its samples. 8-bit data is read into the
// upper half, which the widening, running upwards, reaches only after reading it.
bool readWaveFile(const char* path, WaveData* out) {
    ByteSource src;
    if (!path || !out || !openByteSource(path, &src)) return false;
    WaveLayout layout;
    bool read = findWaveData(src, &layout) && makeRoom(layout, out);
    if (read) {
        size_t count = out->samples.size();
        size_t bytes = count * size_t(layout.format.bits / 8);
        uint8_t* storage = reinterpret_cast<uint8_t*>(out->samples.data());
        uint8_t* data = storage + (2 * count - bytes);
        read = readBytes(src, layout.dataAt, data, bytes);
        for (size_t i = 0; read && i < count; i++) out->samples[i] = sampleOf(data, i, layout.format.bits);
    }
    closeByteSource(&src);
    return read;
}

// ---- Devices -----------------------------------------------------------------------------

constexpr int kOutputRate = WAVE_OUTPUT_RATE;
constexpr int kOutputChannels = 2;
constexpr int kFracBits = 32;  // positions are source frames in 32.32 fixed point

struct Device {
    uint32_t id = 0;
    WaveData wave;
    uint64_t position = 0;  // fixed point
    uint64_t step = 0;      // source frames per output frame, fixed point
    uint32_t mode = WAVE_MODE_STOPPED;
    Window* notify = nullptr;     // of the current run
    Window* pendingTo = nullptr;  // where the completion of the ended run goes
    bool endPending = false;   // reached its end; the notification is not posted yet
    bool notifyPosted = false; // a notification may still wait in the queue
    uint64_t playSerial = 0;   // order in which devices started playing
    uint64_t startedMs = 0;    // clock time of the last play from the start
};

// Touched by the mix: every change from this thread holds the audio lock.
static std::vector<std::unique_ptr<Device>> gDevices;
static uint32_t gLastDeviceId = 0;
static uint64_t gPlaySerial = 0;
static const uint16_t* gGainSource = nullptr;
static const Backend* gAudioBackend = nullptr;
static std::thread::id gOwnThread;

struct AudioLock {
    AudioLock() { lock(true); }
    ~AudioLock() { lock(false); }
    static void lock(bool on) {
        if (gAudioBackend) gAudioBackend->lockAudio(on);
    }
};

static Device* findDevice(uint32_t id) {
    for (auto& d : gDevices)
        if (d->id == id) return d.get();
    return nullptr;
}

static uint64_t endPosition(const Device& d) {
    return uint64_t(d.wave.frames()) << kFracBits;
}

static uint32_t framesToMs(uint64_t frames, int rate) {
    return rate > 0 ? uint32_t(std::min<uint64_t>(frames * 1000 / uint64_t(rate), UINT32_MAX)) : 0;
}

uint16_t waveGain() {
    return gGainSource ? __atomic_load_n(gGainSource, __ATOMIC_RELAXED) : uint16_t(0xFFFF);
}

void setWaveGainSource(const uint16_t* volume) {
    AudioLock lock;
    gGainSource = volume;
}

// Adds one output frame of a device, linearly interpolated between its source frames.
static void sampleDevice(const Device& d, int32_t* left, int32_t* right) {
    size_t frames = d.wave.frames();
    size_t i = size_t(d.position >> kFracBits);
    size_t next = std::min(i + 1, frames - 1);
    int64_t frac = int64_t(d.position & ((uint64_t(1) << kFracBits) - 1));
    size_t ch = size_t(d.wave.channels);
    const int16_t* s = d.wave.samples.data();
    auto at = [&](size_t c) {
        int64_t a = s[i * ch + c];
        int64_t b = s[next * ch + c];
        return int32_t(a + (((b - a) * frac) >> kFracBits));
    };
    *left += at(0);
    *right += at(ch - 1);
}

static int16_t scaled(int32_t sum, uint32_t gain) {
    return int16_t(std::clamp<int64_t>(int64_t(sum) * gain / 65535, -32768, 32767));
}

static void endDevice(Device& d) {
    d.position = endPosition(d);
    d.mode = WAVE_MODE_STOPPED;
    if (d.notify) {
        d.endPending = true;
        d.pendingTo = d.notify;
    }
    d.notify = nullptr;
}

void mixWaves(int16_t* out, int frames) {
    uint32_t gain = waveGain();
    bool notifying = false;
    for (int f = 0; f < frames; f++) {
        int32_t left = 0, right = 0;
        for (auto& d : gDevices) {
            if (d->mode != WAVE_MODE_PLAYING) continue;
            // A device ends as its last frame is mixed, so a sound lasts exactly its length.
            if (d->position < endPosition(*d)) {
                sampleDevice(*d, &left, &right);
                d->position += d->step;
            }
            if (d->position >= endPosition(*d)) {
                notifying |= d->notify != nullptr;
                endDevice(*d);
            }
        }
        out[f * kOutputChannels] = scaled(left, gain);
        out[f * kOutputChannels + 1] = scaled(right, gain);
    }
    // Headless waits mix on the program's own thread, where posting is safe; elsewhere the
    // program's wait is woken to post the notification.
    if (std::this_thread::get_id() == gOwnThread) deliverWaveNotifications();
    if (notifying && gAudioBackend) gAudioBackend->wake();
}

static void mix(int16_t* out, int frames, void*) {
    mixWaves(out, frames);
}

// The window system forgets its classes when it stops, so a class of our own tells whether
// it has been started again since the audio out was.
static bool windowSystemRestarted() {
    WindowClass wc;
    wc.name = "WaveOut";
    wc.proc = defWindowProc;
    return registerClass(wc);
}

// The audio out starts with the first device of each run of the window system; devices of
// an earlier run are gone with it.
static bool ensureAudio() {
    const Backend* b = backend();
    if (!b) return false;
    if (!windowSystemRestarted() && gAudioBackend == b) return true;
    gDevices.clear();
    gOwnThread = std::this_thread::get_id();
    gAudioBackend = nullptr;
    if (!b->startAudio(kOutputRate, kOutputChannels, mix, nullptr)) return false;
    // The mix reads it from the audio thread, which runs from here on.
    b->lockAudio(true);
    gAudioBackend = b;
    b->lockAudio(false);
    return true;
}

static uint32_t addDevice(WaveData&& wave) {
    if (!ensureAudio()) return 0;
    auto d = std::make_unique<Device>();
    d->id = ++gLastDeviceId;
    d->step = (uint64_t(wave.rate) << kFracBits) / uint64_t(kOutputRate);
    d->wave = std::move(wave);
    uint32_t id = d->id;
    AudioLock lock;
    gDevices.push_back(std::move(d));
    return id;
}

uint32_t waveOpenMemory(const uint8_t* data, size_t size) {
    deliverWaveNotifications();
    WaveData wave;
    if (!decodeWave(data, size, &wave)) return 0;
    return addDevice(std::move(wave));
}

uint32_t waveOpen(const char* path) {
    deliverWaveNotifications();
    WaveData wave;
    if (!readWaveFile(path, &wave)) return 0;
    return addDevice(std::move(wave));
}

// Removes a queued notification of this device, keeping those of others in their order.
static void retractNotification(Device& d) {
    if (!d.notifyPosted) return;
    d.notifyPosted = false;
    std::vector<Msg> others;
    Msg m;
    while (peekMessage(&m, nullptr, MM_MCINOTIFY, MM_MCINOTIFY, true))
        if (m.lParam != intptr_t(d.id)) others.push_back(m);
    for (const Msg& o : others) postMessage(o.wnd, o.message, o.wParam, o.lParam);
}

// Ends the device's current run, stopped where it is, with no completion reported for it;
// null for an unknown device. previousMode may be null.
static Device* endRun(uint32_t id, uint32_t* previousMode) {
    deliverWaveNotifications();
    Device* d = findDevice(id);
    if (!d) return nullptr;
    {
        AudioLock lock;
        if (previousMode) *previousMode = d->mode;
        d->mode = WAVE_MODE_STOPPED;
        d->notify = nullptr;
        d->endPending = false;
    }
    retractNotification(*d);
    return d;
}

static bool startRun(uint32_t id, const uint64_t* position, Window* notify) {
    Device* d = endRun(id, nullptr);
    if (!d) return false;
    AudioLock lock;
    if (position) d->position = std::min(*position, endPosition(*d));
    d->mode = WAVE_MODE_PLAYING;
    d->notify = notify;
    d->playSerial = ++gPlaySerial;
    return true;
}

bool wavePlay(uint32_t device, uint32_t positionMs, Window* notify) {
    Device* d = findDevice(device);
    if (!d) return false;
    uint64_t frame = uint64_t(positionMs) * uint64_t(d->wave.rate) / 1000;
    uint64_t position = std::min<uint64_t>(frame, d->wave.frames()) << kFracBits;
    if (positionMs == 0) d->startedMs = clockMs();
    return startRun(device, &position, notify);
}

bool waveResume(uint32_t device, Window* notify) {
    return startRun(device, nullptr, notify);
}

bool wavePause(uint32_t device) {
    uint32_t previous = WAVE_MODE_STOPPED;
    Device* d = endRun(device, &previous);
    if (!d) return false;
    AudioLock lock;
    if (previous != WAVE_MODE_STOPPED) d->mode = WAVE_MODE_PAUSED;  // the mix plays neither
    return true;
}

bool waveStop(uint32_t device) {
    return endRun(device, nullptr) != nullptr;
}

bool waveClose(uint32_t device) {
    if (!endRun(device, nullptr)) return false;
    AudioLock lock;
    std::erase_if(gDevices, [device](const std::unique_ptr<Device>& d) { return d->id == device; });
    return true;
}

void waveCloseAll() {
    std::vector<uint32_t> ids;
    for (auto& d : gDevices) ids.push_back(d->id);
    for (uint32_t id : ids) waveClose(id);
}

bool waveStatus(uint32_t device, WaveStatus* out) {
    deliverWaveNotifications();
    Device* d = findDevice(device);
    if (!d || !out) return false;
    AudioLock lock;
    out->mode = d->mode;
    out->positionMs = framesToMs(d->position >> kFracBits, d->wave.rate);
    out->lengthMs = framesToMs(d->wave.frames(), d->wave.rate);
    out->startedMs = d->startedMs;
    return true;
}

bool wavePlayMemorySync(const uint8_t* data, size_t size) {
    uint32_t id = waveOpenMemory(data, size);
    if (!id || !wavePlay(id, 0, nullptr)) return false;
    // A stalled audio out must not hold the program: give up a second after the sound's length.
    WaveStatus status;
    waveStatus(id, &status);
    uint64_t deadline = clockMs() + status.lengthMs + 1000;
    while (waveStatus(id, &status) && status.mode == WAVE_MODE_PLAYING && clockMs() < deadline)
        waitUntil(clockMs() + 10, false);
    return waveClose(id);
}

// ---- Notifications -----------------------------------------------------------------------

void deliverWaveNotifications() {
    struct Due {
        Window* wnd;
        uint32_t id;
    };
    if (gDevices.empty()) return;
    std::vector<Due> due;
    {
        AudioLock lock;
        for (auto& d : gDevices) {
            if (!d->endPending) continue;
            d->endPending = false;
            d->notifyPosted = true;
            due.push_back({d->pendingTo, d->id});
        }
    }
    for (const Due& n : due) postMessage(n.wnd, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, intptr_t(n.id));
}

bool waveEndCurrent() {
    deliverWaveNotifications();
    {
        // The mix ends devices too: the modes are read under its lock.
        AudioLock lock;
        Device* current = nullptr;
        for (auto& d : gDevices)
            if (d->mode == WAVE_MODE_PLAYING && (!current || d->playSerial > current->playSerial))
                current = d.get();
        if (!current) return false;
        endDevice(*current);
    }
    deliverWaveNotifications();
    return true;
}

}  // namespace pf
