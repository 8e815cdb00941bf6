// The sample folder's sounds: seven music tracks of distinct gentle tunes, some tens of
// seconds each, and the narrations, phrases of voice-like tones as long as a reader takes
// over a period's text. 16-bit mono PCM.
#include "tools/sample.h"

#include "artbook/content.h"

#include <cmath>

static const int SAMPLE_RATE = 22050;
// Voice-like tones need less; the narrations are long.
static const int NARRATION_RATE = 11025;

std::vector<uint8_t> wavFile(const std::vector<int16_t>& samples, int rate) {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    putLe32(out, 36 + dataBytes);
    for (char c : std::string("WAVEfmt ")) out.push_back(uint8_t(c));
    putLe32(out, 16);
    putLe16(out, 1);  // PCM
    putLe16(out, 1);  // mono
    putLe32(out, uint32_t(rate));
    putLe32(out, uint32_t(rate * 2));
    putLe16(out, 2);
    putLe16(out, 16);
    for (char c : std::string("data")) out.push_back(uint8_t(c));
    putLe32(out, dataBytes);
    for (int16_t s : samples) putLe16(out, uint16_t(s));
    return out;
}

// A note of frequency f with a soft attack and decay, added into out from start.
static void addNote(std::vector<double>& out, size_t start, size_t length, double f, double gain,
                    int rate = SAMPLE_RATE) {
    const double pi = 3.14159265358979;
    for (size_t i = 0; i < length && start + i < out.size(); ++i) {
        double t = double(i) / double(rate);
        double envelope = std::min(1.0, t * 20.0) * std::exp(-3.0 * t / (double(length) / rate));
        double tone = std::sin(2 * pi * f * t) + 0.3 * std::sin(4 * pi * f * t);
        out[start + i] += gain * envelope * tone;
    }
}

static std::vector<int16_t> toPcm(const std::vector<double>& mix) {
    std::vector<int16_t> pcm(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) pcm[i] = int16_t(std::max(-1.0, std::min(1.0, mix[i])) * 12000);
    return pcm;
}

// Track k: a pentatonic tune on its own key and tempo, with a bass note on every bar.
static std::vector<int16_t> musicTrack(int k) {
    static const int kScale[] = {0, 2, 4, 7, 9, 12, 14, 16};
    double root = 220.0 * std::pow(2.0, (k * 5 % 12) / 12.0);
    double beat = 0.30 + 0.04 * k;
    int beats = int((24.0 + 3 * k) / beat);
    std::vector<double> mix(size_t(beats * beat * SAMPLE_RATE) + SAMPLE_RATE);
    for (int b = 0; b < beats; ++b) {
        int step = kScale[(b * (k + 2) + b / 4 * 3 + k) % 8];
        size_t at = size_t(b * beat * SAMPLE_RATE);
        addNote(mix, at, size_t(beat * 1.8 * SAMPLE_RATE), root * std::pow(2.0, step / 12.0), 0.35);
        if (b % 4 == 0) addNote(mix, at, size_t(beat * 4 * SAMPLE_RATE), root / 2, 0.3);
    }
    return toPcm(mix);
}

// Narration n: phrases of syllable-like tone bursts with a falling pitch and a pause after
// each, long enough to read a period's text along with it: 20 to 40 seconds.
static std::vector<int16_t> narration(int n, double seconds) {
    std::vector<double> mix(size_t(seconds * NARRATION_RATE));
    const double syllable = 0.2, pause = 0.6;
    double at = 0;
    for (int phrase = 0; at + syllable <= seconds; ++phrase) {
        int syllables = 6 + (phrase * 5 + n) % 7;
        for (int s = 0; s < syllables && at + syllable <= seconds; ++s, at += syllable) {
            double f = 180.0 + 40.0 * ((s * 7 + n + phrase) % 5) - s * 3.0;
            addNote(mix, size_t(at * NARRATION_RATE), size_t(0.16 * NARRATION_RATE), f, 0.5, NARRATION_RATE);
        }
        at += pause;
    }
    return toPcm(mix);
}

static const int kNarrations[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 199};

// Seconds of narration n: 20 to 40, spread over the numbers.
static double narrationSeconds(int n) {
    return 20.0 + double((n * 13) % 21);
}

static void writeWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
    if (!writeFile(path, wavFile(samples, rate))) sampleFail("cannot write " + path);
}

void writeSounds(const std::string& folder) {
    for (int k = 1; k <= 7; ++k)
        writeWav(contentFile(folder, PATH_MUSIC, i16(k), 0, QV_DISPLAY_800X600), musicTrack(k), SAMPLE_RATE);
    // Narrations 101..116 (the chronology's periods and introduction) and 199 (the prologue).
    for (int n : kNarrations)
        writeWav(contentFile(folder, PATH_NARRATION, i16(n), 0, QV_DISPLAY_800X600),
                 narration(n, narrationSeconds(n)), NARRATION_RATE);
}
