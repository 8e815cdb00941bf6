// Text costs: a 2 KiB Japanese commentary laid out and drawn into a 476 x 231 box, and the
// measuring of one 66-byte list row, beside a plain copy of the box's pixels.
#include "framework/qv_text.h"
#include "platform/text.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string commentary() {
    // Hiragana, kanji and punctuation in CP932, with a return now and then.
    const char* pieces[] = {"\x82\xa0", "\x8a\xbf", "\x82\xa2", "\x89\xd4", "\x81\x42", "\x82\xa4", "\x91\x94", "\x81\x41"};
    std::string text;
    for (int i = 0; text.size() < 2048; ++i) {
        text += pieces[i % 8];
        if (i % 97 == 96) text += '\r';
    }
    return text;
}

struct Box {
    pf::Surface* surface = pf::createSurface(476, 231);
    pf::DC* dc = pf::createMemoryDC();
    Box() { pf::selectSurface(dc, surface); }
    ~Box() {
        pf::deleteDC(dc);
        pf::deleteSurface(surface);
    }
};

void BM_TextBox2KiB(benchmark::State& state) {
    Box box;
    std::string text = commentary();
    RECT r{0, 0, 476, 231};
    QVTextStyle style{QV_FONT_MINCHO, 16, QV_TEXT_MULTILINE | QV_TEXT_FILL, {0, 0, 0}, {255, 255, 255}};
    for (auto _ : state) benchmark::DoNotOptimize(QVdrawTextBox(text.c_str(), box.dc, &r, &style, nullptr, nullptr, 0));
}
BENCHMARK(BM_TextBox2KiB);

void BM_MeasureRow66(benchmark::State& state) {
    Box box;
    std::string row = commentary().substr(0, 66);
    pf::Font* font = pf::createFont("", 16, 400, false, false);
    pf::selectFont(box.dc, font);
    for (auto _ : state) benchmark::DoNotOptimize(pf::measureText(box.dc, row.data(), int(row.size())));
    pf::deleteFont(font);
}
BENCHMARK(BM_MeasureRow66);

// The baseline: copying the box's pixels once.
void BM_CopyBoxPixels(benchmark::State& state) {
    std::vector<uint32_t> from(476 * 231, 1), to(476 * 231);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyBoxPixels);

}  // namespace

BENCHMARK_MAIN();
