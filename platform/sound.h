// Wave devices: PCM WAV files opened as numbered devices, played with a notification at their
// natural end, mixed with the program's own output gain into the backend's audio out.
#pragma once

#include "platform.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pf {

// ---- The WAV reader ----------------------------------------------------------------------

// A decoded sound: 16-bit samples, interleaved when there are two channels.
struct WaveData {
    int rate = 0;      // frames per second
    int channels = 0;  // 1 or 2
    std::vector<int16_t> samples;
    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// Reads a RIFF WAVE image: PCM, 8 or 16 bits, mono or stereo, 1000..192000 frames a second.
// False for anything else or a malformed image; a data chunk longer than the image is cut
// to the whole frames present.
bool decodeWave(const uint8_t* data, size_t size, WaveData* out);
// The same for a WAV file (content paths as the file layer takes them), read straight into
// the samples; false too when it does not open or shrinks while it is read.
bool readWaveFile(const char* path, WaveData* out);

// ---- Devices -----------------------------------------------------------------------------

// What waveStatus reports as the mode.
enum : uint32_t { WAVE_MODE_STOPPED = 524, WAVE_MODE_PLAYING = 525, WAVE_MODE_PAUSED = 526 };

struct WaveStatus {
    uint32_t mode = WAVE_MODE_STOPPED;
    uint32_t positionMs = 0;
    uint32_t lengthMs = 0;
    uint64_t startedMs = 0;  // clock time of the last play from the start (for tests)
};

// Opens a WAV file (content paths as the file layer takes them) as a new device, stopped at
// its start. Returns the device id, never one given before; 0 when the file does not open or
// is not a sound this reader takes.
uint32_t waveOpen(const char* path);
// Opens a WAV image held in memory (copied); 0 as for waveOpen.
uint32_t waveOpenMemory(const uint8_t* data, size_t size);
// Plays from positionMs (cut to the length). With a notify window, reaching the end posts
// MM_MCINOTIFY (MCI_NOTIFY_SUCCESSFUL, device id) to it. False for an unknown device.
bool wavePlay(uint32_t device, uint32_t positionMs, Window* notify);
// Plays on from the current position, as wavePlay does.
bool waveResume(uint32_t device, Window* notify);
// Pause and stop both keep the position; they differ only in the mode reported.
bool wavePause(uint32_t device);
bool waveStop(uint32_t device);
// The id is not valid afterwards.
bool waveClose(uint32_t device);
// False for an unknown device.
bool waveStatus(uint32_t device, WaveStatus* out);
// Plays a WAV image to its end before returning (waiting, not handling messages); false when
// it is not a sound this reader takes.
bool wavePlayMemorySync(const uint8_t* data, size_t size);
// Closes every device (ends of tests and of the program).
void waveCloseAll();

// Stop, pause, a new play and close take back a notification of the device that is still
// waiting in the queue, so a completion is reported only for the run that is still current.

// Posts the notifications of devices that ended on the audio thread. Every call above does
// it too, as do the message peek and the waits of the window system, and the mix when it
// runs on this thread (headless waits).
void deliverWaveNotifications();

// ---- Mixing ------------------------------------------------------------------------------

enum : int { WAVE_OUTPUT_RATE = 44100 };

// Mixes the next frames of every playing device, resampled to WAVE_OUTPUT_RATE and scaled by
// the gain, into out (stereo, interleaved); devices that reach their end stop there. The
// backend's audio out calls it.
void mixWaves(int16_t* out, int frames);

// ---- Output gain -------------------------------------------------------------------------

// The mix scales every buffer by *volume / 65535, read as it mixes, so a change is heard at
// once (the framework points it at its wave volume). Null means full scale.
void setWaveGainSource(const uint16_t* volume);
uint16_t waveGain();

// ---- Test API ----------------------------------------------------------------------------

// Ends the file that started playing last (of those still playing) as if it had reached its
// end; false when none plays.
bool waveEndCurrent();

}  // namespace pf
