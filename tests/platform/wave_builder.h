// WAV images built in memory for the sound tests and the reader's fuzz seeds.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace wavetest {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes* b, uint32_t v) {
    b->push_back(uint8_t(v));
    b->push_back(uint8_t(v >> 8));
}

inline void put32(Bytes* b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// One chunk: id, size (by default the body's), body, pad byte for an odd body.
inline Bytes chunk(const char* id, const Bytes& body, int64_t claimedSize = -1) {
    Bytes b(id, id + 4);
    put32(&b, claimedSize >= 0 ? uint32_t(claimedSize) : uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
    return b;
}

// blockAlign 0 = the right one for the format.
inline Bytes fmtBody(uint16_t tag, int channels, int rate, int bits, int blockAlign = 0) {
    Bytes b;
    put16(&b, tag);
    put16(&b, uint32_t(channels));
    put32(&b, uint32_t(rate));
    int align = blockAlign ? blockAlign : channels * bits / 8;
    put32(&b, uint32_t(rate * align));
    put16(&b, uint32_t(align));
    put16(&b, uint32_t(bits));
    return b;
}

// "RIFF" size "WAVE" and the chunks; riffSize -1 = the true size.
inline Bytes riff(const std::vector<Bytes>& chunks, int64_t riffSize = -1) {
    Bytes body = {'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b = {'R', 'I', 'F', 'F'};
    put32(&b, riffSize >= 0 ? uint32_t(riffSize) : uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Samples in the file's own units (8-bit: 0..255, 16-bit: signed), interleaved.
inline Bytes pcmBody(int bits, const std::vector<int>& samples) {
    Bytes b;
    for (int s : samples) {
        if (bits == 8)
            b.push_back(uint8_t(s));
        else
            put16(&b, uint32_t(uint16_t(int16_t(s))));
    }
    return b;
}

inline Bytes pcmWave(int rate, int channels, int bits, const std::vector<int>& samples) {
    return riff({chunk("fmt ", fmtBody(1, channels, rate, bits)), chunk("data", pcmBody(bits, samples))});
}

// A 16-bit mono sound of one constant value lasting ms milliseconds.
inline Bytes constantWave(int rate, int ms, int value) {
    std::vector<int> samples(size_t(int64_t(rate) * ms / 1000), value);
    return pcmWave(rate, 1, 16, samples);
}

inline bool writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace wavetest
