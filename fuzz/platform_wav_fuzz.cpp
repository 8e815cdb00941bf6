// Fuzz target of the WAV reader: the input is a WAV image. A sound it takes must be
// well formed, and must open as a device and mix to its end without faults.
#include "platform/platform.h"
#include "platform/sound.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void requireWellFormed(const pf::WaveData& wave, size_t size) {
    if (wave.channels != 1 && wave.channels != 2) abort();
    if (wave.rate < 1000 || wave.rate > 192000) abort();
    if (wave.samples.size() % size_t(wave.channels) != 0) abort();
    if (wave.samples.size() > size) abort();  // at least one input byte per sample
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = pf::init(pf::Options());
    if (!started) abort();
    pf::WaveData wave;
    if (!pf::decodeWave(data, size, &wave)) {
        if (pf::waveOpenMemory(data, size) != 0) abort();  // the device refuses it too
        return 0;
    }
    requireWellFormed(wave, size);
    uint32_t id = pf::waveOpenMemory(data, size);
    if (id == 0 || !pf::wavePlay(id, 0, nullptr)) abort();
    std::vector<int16_t> out(2 * 4096);
    pf::mixWaves(out.data(), 4096);
    pf::WaveStatus status;
    if (!pf::waveStatus(id, &status) || status.positionMs > status.lengthMs) abort();
    if (!pf::waveClose(id)) abort();
    return 0;
}
