// Wave devices: what mixing one audio buffer costs with one to four devices playing (one
// buffer of 1024 frames lasts 23 ms), and what reading a WAV image costs, each beside a plain
// memcpy of the same bytes.
#include "platform/platform.h"
#include "platform/sound.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kFrames = 1024;

// A 16-bit stereo WAV image of a saw tone.
std::vector<uint8_t> sawWave(int rate, int seconds) {
    size_t frames = size_t(rate) * size_t(seconds);
    // Bytes 4 to 7 hold zeros until the RIFF size is known at the end. The format fields that
    // follow are a 16-byte chunk, PCM and two channels.
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                              16, 0, 0, 0, 1, 0, 2, 0};
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++) b.push_back(uint8_t(v >> (8 * i)));
    };
    put32(uint32_t(rate));
    // Bytes per second: a frame is two channels of two bytes, so 22050 frames make 88200. The 4 in
    // the next line is the same frame size and must change with it.
    put32(uint32_t(rate * 4));
    b.insert(b.end(), {4, 0, 16, 0, 'd', 'a', 't', 'a'});
    put32(uint32_t(frames * 4));
    // This counts samples, two to a frame, so left and right take successive steps of one saw.
    for (size_t f = 0; f < frames * 2; f++) {
        // The mask keeps samples within 0 to 16383. The tone climbs by 37 and wraps at sample 443,
        // where 16391 becomes 7.
        int16_t s = int16_t((f * 37) & 0x3FFF);
        b.push_back(uint8_t(s));
        b.push_back(uint8_t(s >> 8));
    }
    // The RIFF size leaves out its own first 8 bytes: 30 seconds at 22050 make 2,646,000 data
    // bytes and a size of 2,646,036.
    uint32_t riffSize = uint32_t(b.size() - 8);
    std::memcpy(b.data() + 4, &riffSize, 4);
    return b;
}

void BM_MixDevices(benchmark::State& state) {
    pf::init(pf::Options());
    std::vector<uint8_t> image = sawWave(22050, 30);
    std::vector<uint32_t> ids;
    for (int64_t n = 0; n < state.range(0); n++) ids.push_back(pf::waveOpenMemory(image.data(), image.size()));
    std::vector<int16_t> out(2 * kFrames);
    int64_t buffers = 0;
    for (auto _ : state) {
        // 30 seconds last about 1290 buffers: start again well before the end.
        if (buffers++ % 1000 == 0) {
            // Buffer 0 passes the test too, so this block also starts the devices the first time.
            // The pause keeps the cost of starting them out of the result.
            state.PauseTiming();
            for (uint32_t id : ids) pf::wavePlay(id, 0, nullptr);
            state.ResumeTiming();
        }
        pf::mixWaves(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    // The devices are closed before shutdown, and while image, from which they were opened, still
    // exists.
    pf::waveCloseAll();
    pf::shutdown();
}
BENCHMARK(BM_MixDevices)->Arg(1)->Arg(4);

void BM_MixBaselineMemcpy(benchmark::State& state) {
    // Two samples per frame make 4096 bytes, the same size as the output buffer in BM_MixDevices.
    std::vector<int16_t> in(2 * kFrames, 7), out(2 * kFrames);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size() * sizeof(int16_t));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_MixBaselineMemcpy);

void BM_DecodeWave(benchmark::State& state) {
    std::vector<uint8_t> image = sawWave(44100, 10);
    for (auto _ : state) {
        // Each pass decodes into a new WaveData, so no storage carries over from the pass before,
        // and destroying it is part of the time.
        pf::WaveData wave;
        benchmark::DoNotOptimize(pf::decodeWave(image.data(), image.size(), &wave));
    }
    state.SetBytesProcessed(state.iterations() * int64_t(image.size()));
}
BENCHMARK(BM_DecodeWave)->Unit(benchmark::kMillisecond);

void BM_DecodeBaselineMemcpy(benchmark::State& state) {
    // The order of the declarations matters, because copy takes its size from image.
    std::vector<uint8_t> image = sawWave(44100, 10), copy(image.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), image.data(), image.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(image.size()));
}
BENCHMARK(BM_DecodeBaselineMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
