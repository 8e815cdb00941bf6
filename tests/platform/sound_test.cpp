// Wave devices: the WAV reader, positions on the virtual clock, completions, the mix, and one
// sound played to its end on the real clock through SDL's dummy drivers.
#include "platform/sound.h"

#include "tests/platform/temp_folder.h"
#include "tests/platform/wave_builder.h"
#include "tests/platform/winsys_fixture.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using namespace wavetest;
using winsys_test::seen;
namespace hl = pf::headless;

// ---- The reader --------------------------------------------------------------------------

// An image is read as it lies in memory, a file piece by piece straight into the samples:
// every case is read both ways.
enum class From { Memory, File };
// Both readers must agree on refusals as well as on decoded samples, so each test loops over this
// list inside its case loop.
const From kSources[] = {From::Memory, From::File};

// Goes into SCOPED_TRACE, so a failure tells which of the two readers broke.
const char* nameOf(From from) {
    return from == From::Memory ? "from memory" : "from a file";
}

// Passes one image to either reader and returns that reader's verdict. The file route writes the
// image to a scratch folder that is deleted on return, so the wave has to be complete by then. An
// empty image is a legal argument and gives a zero size or a zero-length file.
bool readWave(From from, const Bytes& image, pf::WaveData* wave) {
    if (from == From::Memory) return pf::decodeWave(image.data(), image.size(), wave);
    TempFolder folder;
    folder.write("SOUND.WAV", std::string(image.begin(), image.end()));
    return pf::readWaveFile(folder.at("SOUND.WAV").c_str(), wave);
}

// One format with samples in file order. Stereo samples are interleaved left, right, so four of
// them make two frames.
struct ReadCase {
    const char* name;
    int rate, channels, bits;
    std::vector<int> samples;    // the file's units
    std::vector<int16_t> wanted; // as decoded
};

TEST(WaveReader, DecodesPcmFormats) {
    // 8-bit samples are unsigned around 128 and decode as (v - 128) * 256: 255 gives 127 * 256 =
    // 32512, 1 gives -32512 and 0 gives -32768. 16-bit samples come through unchanged. The rates
    // 1000 and 192000 are the accepted limits; the layout test below refuses 999 and 192001.
    const ReadCase cases[] = {
        {"8-bit mono", 11025, 1, 8, {0, 128, 255, 1}, {-32768, 0, 32512, -32512}},
        {"8-bit stereo", 48000, 2, 8, {128, 129, 127, 0}, {0, 256, -256, -32768}},
        {"16-bit mono", 8000, 1, 16, {-32768, 32767, 0}, {-32768, 32767, 0}},
        {"16-bit stereo", 44100, 2, 16, {1, -1, 1234, -4321}, {1, -1, 1234, -4321}},
        {"lowest rate", 1000, 1, 16, {5}, {5}},
        {"highest rate", 192000, 2, 16, {7, 8}, {7, 8}},
    };
    for (const ReadCase& c : cases)
        for (From from : kSources) {
            SCOPED_TRACE(nameOf(from));
            Bytes image = pcmWave(c.rate, c.channels, c.bits, c.samples);
            pf::WaveData wave;
            ASSERT_TRUE(readWave(from, image, &wave)) << c.name;
            EXPECT_EQ(wave.rate, c.rate) << c.name;
            EXPECT_EQ(wave.channels, c.channels) << c.name;
            EXPECT_EQ(wave.samples, c.wanted) << c.name;
            // A frame holds one sample per channel, so the 8-bit stereo case has 4 / 2 = 2 frames.
            EXPECT_EQ(wave.frames(), c.wanted.size() / size_t(c.channels)) << c.name;
        }
}

// Zero frames is a valid result, for an empty data chunk, so a refusal needs a value of its own.
struct LayoutCase {
    const char* name;
    Bytes image;
    size_t frames;  // expected, or SIZE_MAX for a refusal
};

TEST(WaveReader, ChecksEverySizeOfTheLayout) {
    const Bytes fmt16 = chunk("fmt ", fmtBody(1, 2, 22050, 16));
    // Eight 16-bit samples take 16 bytes, and a stereo frame takes 4.
    const Bytes data4 = pcmBody(16, {1, 2, 3, 4, 5, 6, 7, 8});  // 4 stereo frames
    // The chunk claims 1000 bytes but 16 follow. The reader takes what is there, 16 / 4 = 4
    // frames, instead of refusing the file.
    Bytes cutData = riff({fmt16, chunk("data", data4, 1000)});
    Bytes oddTail = riff({fmt16, chunk("data", data4)});
    oddTail.insert(oddTail.end(), {9, 9, 9});  // trailing bytes past the RIFF size
    // A RIFF size of 4 covers just the "WAVE" tag, so the chunks lie outside the RIFF body
    // although their bytes are in the image. They must not be found.
    Bytes shortRiff = riff({chunk("LIST", {1, 2, 3}), fmt16, chunk("data", data4)}, 4);
    // 16 - 3 = 13 bytes hold three whole 4-byte frames; the byte left over makes no frame.
    Bytes partFrame = riff({fmt16, chunk("data", Bytes(data4.begin(), data4.end() - 3))});
    // Sizes that claim too much are treated by kind: a data chunk and the RIFF size are cut to the
    // bytes present, while a fmt chunk or a skipped chunk running past the end refuses the file.
    // The claim of 0xFFFFFFF0 would wrap round if it were added to an offset in 32 bits. The wrong
    // block size is 2 where 2 channels of 2 bytes need 4. The "not RIFF" and "not WAVE" cases
    // change one byte in a copy of an image that is otherwise accepted.
    const LayoutCase cases[] = {
        {"odd chunk padded before fmt", riff({chunk("LIST", {1, 2, 3}), fmt16, chunk("data", data4)}), 4},
        {"longer fmt chunk", riff({chunk("fmt ", [] { Bytes b = fmtBody(1, 2, 22050, 16); b.insert(b.end(), {0, 0}); return b; }()), chunk("data", data4)}), 4},
        {"data longer than the file is cut", cutData, 4},
        {"a partial frame is dropped", partFrame, 3},
        {"bytes after the RIFF size are ignored", oddTail, 4},
        {"empty data", riff({fmt16, chunk("data", {})}), 0},
        {"RIFF size claims more", riff({fmt16, chunk("data", data4)}, 100000), 4},
        {"RIFF size cuts off the chunks", shortRiff, SIZE_MAX},
        {"empty image", {}, SIZE_MAX},
        {"header only", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, SIZE_MAX},
        {"not RIFF", [&] { Bytes b = oddTail; b[3] = 'X'; return b; }(), SIZE_MAX},
        {"not WAVE", [&] { Bytes b = oddTail; b[8] = 'A'; return b; }(), SIZE_MAX},
        {"float samples", riff({chunk("fmt ", fmtBody(3, 2, 22050, 32)), chunk("data", data4)}), SIZE_MAX},
        {"extensible format", riff({chunk("fmt ", fmtBody(0xFFFE, 2, 22050, 16)), chunk("data", data4)}), SIZE_MAX},
        {"ADPCM", riff({chunk("fmt ", fmtBody(2, 1, 22050, 4, 256)), chunk("data", data4)}), SIZE_MAX},
        {"24-bit", riff({chunk("fmt ", fmtBody(1, 2, 22050, 24)), chunk("data", data4)}), SIZE_MAX},
        {"no channels", riff({chunk("fmt ", fmtBody(1, 0, 22050, 16, 2)), chunk("data", data4)}), SIZE_MAX},
        {"three channels", riff({chunk("fmt ", fmtBody(1, 3, 22050, 16)), chunk("data", data4)}), SIZE_MAX},
        {"rate too low", riff({chunk("fmt ", fmtBody(1, 1, 999, 16)), chunk("data", data4)}), SIZE_MAX},
        {"rate too high", riff({chunk("fmt ", fmtBody(1, 1, 192001, 16)), chunk("data", data4)}), SIZE_MAX},
        {"block size wrong", riff({chunk("fmt ", fmtBody(1, 2, 22050, 16, 2)), chunk("data", data4)}), SIZE_MAX},
        {"fmt too short", riff({chunk("fmt ", Bytes(14, 1)), chunk("data", data4)}), SIZE_MAX},
        {"fmt claims past the end", riff({chunk("fmt ", fmtBody(1, 2, 22050, 16), 4000)}), SIZE_MAX},
        {"data before fmt", riff({chunk("data", data4), fmt16}), SIZE_MAX},
        {"no data chunk", riff({fmt16}), SIZE_MAX},
        {"chunk claims past the end", riff({fmt16, chunk("LIST", {1, 2}, 0xFFFFFFF0), chunk("data", data4)}), SIZE_MAX},
    };
    for (const LayoutCase& c : cases)
        for (From from : kSources) {
            SCOPED_TRACE(nameOf(from));
            pf::WaveData wave;
            bool read = readWave(from, c.image, &wave);
            if (c.frames == SIZE_MAX) {
                EXPECT_FALSE(read) << c.name;
            } else {
                // Fatal, because the frame count means nothing after a failed read.
                ASSERT_TRUE(read) << c.name;
                EXPECT_EQ(wave.frames(), c.frames) << c.name;
            }
        }
}

// ---- Devices on the headless clock -------------------------------------------------------

class WaveDeviceTest : public winsys_test::WinsysTest {
protected:
    // The base set-up comes first because the window made here needs it. The gain source is reset
    // so that a pointer set by an earlier test is not read by this one. The message list is shared
    // between tests and is emptied last, which also drops whatever creating the window recorded.
    void SetUp() override {
        WinsysTest::SetUp();
        pf::setWaveGainSource(nullptr);
        notify = makeMain();
        seen().clear();
    }
    // Runs in the reverse order of SetUp: the devices are closed while the base fixture is still
    // in place.
    void TearDown() override {
        pf::waveCloseAll();
        WinsysTest::TearDown();
    }

    // Opens a device on a sound whose samples all have the given value. The image dies when this
    // returns, so each test that plays the device also checks that it does not go back to the
    // caller's bytes. A failed open is reported but does not stop the test, which then goes on
    // with id 0.
    uint32_t openConstant(int rate, int ms, int value = 1000) {
        Bytes image = constantWave(rate, ms, value);
        uint32_t id = pf::waveOpenMemory(image.data(), image.size());
        EXPECT_NE(id, 0u);
        return id;
    }

    // The devices whose completions were dispatched since the last call.
    static std::vector<intptr_t> completions() {
        // Completions wait in the message queue until they are pumped; the window procedure then
        // records them in seen(). The ids come out in dispatch order, which tests compare
        // directly.
        pump();
        std::vector<intptr_t> ids;
        for (const winsys_test::Seen& s : seen())
            if (s.message == pf::MM_MCINOTIFY) {
                // The device id travels in lParam and the reason in wParam. A run that is cut
                // short sends nothing, so success is the one reason expected.
                EXPECT_EQ(s.wParam, pf::MCI_NOTIFY_SUCCESSFUL);
                ids.push_back(s.lParam);
            }
        // Clears the other recorded messages too, so a test that wants to look at those must do it
        // before calling this.
        seen().clear();
        return ids;
    }

    // For open devices, as an unknown id fails the test here. Tests on closed devices call
    // pf::waveStatus themselves.
    static pf::WaveStatus status(uint32_t id) {
        pf::WaveStatus s;
        EXPECT_TRUE(pf::waveStatus(id, &s));
        return s;
    }

    // Receives the completions; SetUp makes a new one for each test.
    pf::Window* notify = nullptr;
};

// The position counts playing time alone: 500 ms, a pause of 700 ms that adds nothing, then 1499 +
// 1 ms up to the full 2000.
TEST_F(WaveDeviceTest, PositionsFollowTheClockAndPauseKeepsThem) {
    uint32_t id = openConstant(22050, 2000);
    EXPECT_EQ(status(id).mode, pf::WAVE_MODE_STOPPED);
    EXPECT_EQ(status(id).lengthMs, 2000u);
    ASSERT_TRUE(pf::wavePlay(id, 0, notify));
    hl::advance(500);
    EXPECT_EQ(status(id).mode, pf::WAVE_MODE_PLAYING);
    EXPECT_EQ(status(id).positionMs, 500u);
    ASSERT_TRUE(pf::wavePause(id));
    hl::advance(700);
    EXPECT_EQ(status(id).mode, pf::WAVE_MODE_PAUSED);
    EXPECT_EQ(status(id).positionMs, 500u);
    ASSERT_TRUE(pf::waveResume(id, notify));
    hl::advance(1499);
    EXPECT_EQ(status(id).mode, pf::WAVE_MODE_PLAYING);
    // At 44100 output frames a second, 1999 ms is 88155.9 frames. The position may therefore read
    // 1998 or 1999.
    EXPECT_NEAR(status(id).positionMs, 1999, 1);  // output frames are whole
    hl::advance(1);
    EXPECT_EQ(status(id).mode, pf::WAVE_MODE_STOPPED);
    EXPECT_EQ(status(id).positionMs, 2000u);
    // The pause splits the run but does not end it, so the whole run gives one completion.
    EXPECT_EQ(completions(), std::vector<intptr_t>{intptr_t(id)});
    // A stopped device keeps its position too; a new play starts where it is told.
    ASSERT_TRUE(pf::wavePlay(id, 1200, notify));
    // 1200 + 300 = 1500, and the 300 ms after the stop must not be added.
    hl::advance(300);
    ASSERT_TRUE(pf::waveStop(id));
    hl::advance(300);
    EXPECT_EQ(status(id).mode, pf::WAVE_MODE_STOPPED);
    EXPECT_EQ(status(id).positionMs, 1500u);
}

// A long wait for messages ends soon after a sound's natural end, with its completion queued.
TEST_F(WaveDeviceTest, ASoundEndingDuringAWaitEndsIt) {
    uint32_t id = openConstant(22050, 1000);
    ASSERT_TRUE(pf::wavePlay(id, 0, notify));
    pf::Msg m;
    // The queue has to be empty before the wait, or an older message could end it. This empty poll
    // also uses up 1 ms of the sound, which is why 999 ms are left when start is read.
    EXPECT_FALSE(pf::peekMessage(&m, nullptr, 0, 0, true));
    uint64_t start = pf::clockMs();
    // The deadline lies a minute away, so returning within about a second shows that the sound
    // ended the wait.
    pf::waitUntil(start + 60000, true);
    EXPECT_GE(pf::clockMs(), start + 999);
    EXPECT_LE(pf::clockMs(), start + 1030);
    ASSERT_TRUE(pf::peekMessage(&m, nullptr, 0, 0, true));
    EXPECT_EQ(m.message, pf::MM_MCINOTIFY);
    EXPECT_EQ(m.lParam, intptr_t(id));
}

// Most operations act on the case's own device. EndCurrent takes no id and ends the latest started
// sound, and Pump collects completions in the middle of a case.
enum class Op { Play, PlayAt900, PlayUnnotified, Pause, Resume, Stop, Close, EndCurrent, Pump };

// Without an advance the next operation follows at the same clock time, which is how a case acts
// on a completion still in the queue.
struct Step {
    Op op;
    uint64_t advanceMs = 0;  // clock moved on after the operation
};

struct CompletionCase {
    const char* name;
    std::vector<Step> steps;
    size_t completions;
};

// A 1-second sound: a completion comes exactly for each run that reaches the end. Each pump
// ends with an empty poll, which moves the headless clock on by 1 ms.
TEST_F(WaveDeviceTest, OneCompletionPerNaturalEnd) {
    // The cases that must stay short of the end advance 998 ms: the closing pump adds 1 ms, which
    // makes 999 of 1000. With a pause, 400 + 600 = 1000 ms of playing reach the end and the 500 ms
    // between do not count. A replay starts again from 0, so 400 + 998 ms of playing still give no
    // completion.
    const CompletionCase cases[] = {
        {"played to the end", {{Op::Play, 1000}}, 1},
        {"not yet at the end", {{Op::Play, 998}}, 0},
        {"reported once", {{Op::Play, 1000}, {Op::Pump, 3000}}, 1},
        {"stopped", {{Op::Play, 400}, {Op::Stop, 2000}}, 0},
        {"paused", {{Op::Play, 400}, {Op::Pause, 2000}}, 0},
        {"paused and resumed", {{Op::Play, 400}, {Op::Pause, 500}, {Op::Resume, 600}}, 1},
        {"replayed", {{Op::Play, 400}, {Op::Play, 998}}, 0},
        {"replayed to its end", {{Op::Play, 400}, {Op::Play, 1000}}, 1},
        {"closed", {{Op::Play, 400}, {Op::Close, 2000}}, 0},
        {"no notify window", {{Op::PlayUnnotified, 2000}}, 0},
        {"played from a position", {{Op::PlayAt900, 100}}, 1},
        {"ended at once", {{Op::Play}, {Op::EndCurrent}}, 1},
        // The completion waits in the queue when the run is ended: it is taken back.
        {"stopped after the end", {{Op::Play, 1000}, {Op::Stop}}, 0},
        {"paused after the end", {{Op::Play, 1000}, {Op::Pause}}, 0},
        {"closed after the end", {{Op::Play, 1000}, {Op::Close}}, 0},
        {"replayed after the end", {{Op::Play, 1000}, {Op::Play, 500}}, 0},
        {"replayed after the end, to its end", {{Op::Play, 1000}, {Op::Play, 1000}}, 1},
    };
    for (const CompletionCase& c : cases) {
        uint32_t id = openConstant(22050, 1000);
        // Empties the queue and the message list, so nothing from the case before is counted in
        // this one.
        completions();
        size_t count = 0;
        for (const Step& s : c.steps) {
            switch (s.op) {
            case Op::Play: pf::wavePlay(id, 0, notify); break;
            case Op::PlayAt900: pf::wavePlay(id, 900, notify); break;
            case Op::PlayUnnotified: pf::wavePlay(id, 0, nullptr); break;
            case Op::Pause: pf::wavePause(id); break;
            case Op::Resume: pf::waveResume(id, notify); break;
            case Op::Stop: pf::waveStop(id); break;
            case Op::Close: pf::waveClose(id); break;
            case Op::EndCurrent: pf::waveEndCurrent(); break;
            case Op::Pump: count += completions().size(); break;
            }
            hl::advance(s.advanceMs);
        }
        // Collects what is still queued after the last step; cases with a Pump step add to the
        // count they already have.
        count += completions().size();
        EXPECT_EQ(count, c.completions) << c.name;
        // In the cases that close the device themselves this second close returns false, which is
        // ignored.
        pf::waveClose(id);
    }
}

TEST_F(WaveDeviceTest, TakingBackOneCompletionKeepsTheOthers) {
    uint32_t a = openConstant(22050, 300);
    uint32_t b = openConstant(44100, 200);
    uint32_t c = openConstant(11025, 100);
    // Started at the same moment, they end after 300, 200 and 100 ms. The completions therefore
    // queue up as c, b, a, the reverse of the order of opening and starting.
    for (uint32_t id : {a, b, c}) pf::wavePlay(id, 0, notify);
    hl::advance(300);  // all three wait in the queue
    // Device b has already ended, so this stop has just its queued message to remove. The expected
    // list also shows that c and a keep their order.
    pf::waveStop(b);
    EXPECT_EQ(completions(), (std::vector<intptr_t>{intptr_t(c), intptr_t(a)}));
}

TEST_F(WaveDeviceTest, IdsAreNeverReused) {
    uint32_t first = openConstant(22050, 100);
    ASSERT_TRUE(pf::waveClose(first));
    // Opened straight after the close, when a freed id would be the first to be handed out again.
    // A late call with the old id must fail rather than reach the new device.
    uint32_t second = openConstant(22050, 100);
    EXPECT_GT(second, first);
    pf::WaveStatus s;
    EXPECT_FALSE(pf::waveStatus(first, &s));
    EXPECT_FALSE(pf::wavePlay(first, 0, notify));
    EXPECT_FALSE(pf::waveResume(first, notify));
    EXPECT_FALSE(pf::wavePause(first));
    EXPECT_FALSE(pf::waveStop(first));
    EXPECT_FALSE(pf::waveClose(first));
    // 0 is what a failed open returns, so it must not name a device.
    EXPECT_FALSE(pf::waveStatus(0, &s));
}

TEST_F(WaveDeviceTest, FilesOpenThroughTheFileLayer) {
    TempFolder folder;
    ASSERT_TRUE(writeFile(folder.at("tone.wav"), constantWave(8000, 250, 100)));
    // A well-formed file of 16 mono frames with a sample format the reader refuses. The open fails
    // because of the format, not because of a damaged layout.
    Bytes floats = riff({chunk("fmt ", fmtBody(3, 1, 8000, 32)), chunk("data", Bytes(64, 0))});
    ASSERT_TRUE(writeFile(folder.at("float.wav"), floats));
    uint32_t id = pf::waveOpen(folder.at("tone.wav").c_str());
    ASSERT_NE(id, 0u);
    EXPECT_EQ(status(id).lengthMs, 250u);
    EXPECT_EQ(pf::waveOpen(folder.at("float.wav").c_str()), 0u);
    EXPECT_EQ(pf::waveOpen(folder.at("missing.wav").c_str()), 0u);
    EXPECT_EQ(pf::waveOpen(nullptr), 0u);
}

TEST_F(WaveDeviceTest, EndCurrentEndsTheLatestStartedFirst) {
    uint32_t a = openConstant(22050, 1000);
    uint32_t b = openConstant(22050, 1000);
    // The device opened second is started first, so ending by order of opening would pick the
    // wrong one.
    pf::wavePlay(b, 0, notify);
    pf::wavePlay(a, 0, notify);
    ASSERT_TRUE(pf::waveEndCurrent());
    // The clock has not moved, yet the position jumps to the full length, as it does at a natural
    // end.
    EXPECT_EQ(status(a).positionMs, 1000u);
    EXPECT_EQ(status(b).mode, pf::WAVE_MODE_PLAYING);
    EXPECT_EQ(completions(), std::vector<intptr_t>{intptr_t(a)});
    ASSERT_TRUE(pf::waveEndCurrent());
    EXPECT_EQ(completions(), std::vector<intptr_t>{intptr_t(b)});
    // Both devices have stopped, so there is nothing left to end.
    EXPECT_FALSE(pf::waveEndCurrent());
}

TEST_F(WaveDeviceTest, PlayingFromMemoryReturnsAtTheEnd) {
    Bytes image = constantWave(22050, 500, 100);
    uint64_t before = pf::clockMs();
    // The call itself moves the virtual clock, so the time it took can be read as a difference
    // without really waiting.
    ASSERT_TRUE(pf::wavePlayMemorySync(image.data(), image.size()));
    EXPECT_GE(pf::clockMs() - before, 500u);
    EXPECT_LT(pf::clockMs() - before, 600u);
    // 20 bytes hold the 12-byte RIFF header and the 8-byte head of the first chunk, but nothing of
    // that chunk's body.
    Bytes broken(image.begin(), image.begin() + 20);
    EXPECT_FALSE(pf::wavePlayMemorySync(broken.data(), broken.size()));
    // A synchronous play tells its caller by returning, so neither call may leave a completion
    // behind.
    EXPECT_TRUE(completions().empty());
}

// Starts and shuts down the window system itself, twice, so it cannot use the fixture.
TEST(WaveDeviceRestart, ANewRunOfTheWindowSystemStartsTheAudioAgain) {
    Bytes image = constantWave(22050, 1000, 100);
    ASSERT_TRUE(pf::init(pf::Options()));
    uint32_t before = pf::waveOpenMemory(image.data(), image.size());
    ASSERT_TRUE(pf::wavePlay(before, 0, nullptr));
    // The first device is still open and playing here, so the shutdown has to clear it away.
    pf::shutdown();
    ASSERT_TRUE(pf::init(pf::Options()));
    uint32_t after = pf::waveOpenMemory(image.data(), image.size());
    ASSERT_NE(after, 0u);
    pf::WaveStatus s;
    // The new device is open at this point. If numbering began again with each run, the old id
    // could name it and this call would succeed.
    EXPECT_FALSE(pf::waveStatus(before, &s));  // gone with the earlier run
    ASSERT_TRUE(pf::wavePlay(after, 0, nullptr));
    // Passes only if the second start left the audio running: the position would otherwise stay at
    // 0.
    hl::advance(1000);
    ASSERT_TRUE(pf::waveStatus(after, &s));
    EXPECT_EQ(s.mode, pf::WAVE_MODE_STOPPED);
    EXPECT_EQ(s.positionMs, 1000u);
    pf::waveCloseAll();
    pf::shutdown();
}

// ---- The mix -----------------------------------------------------------------------------

// Each case mixes without waiting, so the clock's own mixing stays out of it.
TEST_F(WaveDeviceTest, MixScalesByTheGainAndSums) {
    struct GainCase {
        uint16_t gain;
        std::vector<int> values;  // one constant device each
        int wanted;
    };
    // The gain is a fraction of 65535: 3 * 9362 = 28086 turns 10000 into 4285, rounded down. In
    // the last case the sum of 40000 is scaled to 20000, which fits. Clipping to 32767 first would
    // give 16383.
    const GainCase cases[] = {
        {0xFFFF, {10000}, 10000},
        {3 * 9362, {10000}, int(10000LL * 3 * 9362 / 65535)},
        {0, {10000}, 0},
        {0xFFFF, {-20000, 5000}, -15000},
        {0xFFFF, {20000, 20000}, 32767},    // clipped
        {0xFFFF, {-20000, -20000}, -32768},
        {0x8000, {20000, 20000}, int(40000LL * 0x8000 / 65535)},  // gain applies before clipping
    };
    for (const GainCase& c : cases) {
        uint16_t gain = c.gain;
        // The mixer keeps the address and reads the variable at each mix. The variable must live
        // as long as it is the source, and each round replaces it with its own.
        pf::setWaveGainSource(&gain);
        std::vector<uint32_t> ids;
        // At 44100 Hz each source frame gives one output frame. 100 ms are 4410 frames, far more
        // than the 65 mixed here, so no device ends in the middle of a check.
        for (int v : c.values) {
            ids.push_back(openConstant(44100, 100, v));
            pf::wavePlay(ids.back(), 0, nullptr);
        }
        int16_t out[2 * 64];
        pf::mixWaves(out, 64);
        // The output is interleaved stereo, 64 frames of two samples, and a constant mono sound
        // must fill both sides alike.
        for (int i = 0; i < 2 * 64; i++) ASSERT_EQ(out[i], c.wanted) << c.gain << " sample " << i;
        gain = 0xFFFF;  // read as it mixes: no new call needed
        pf::mixWaves(out, 1);
        // With one device at full gain the output is the device's own value. With two it would be
        // their sum, which may be clipped.
        if (c.values.size() == 1) {
            EXPECT_EQ(out[0], c.values[0]);
        }
        for (uint32_t id : ids) pf::waveClose(id);
    }
    // Detached because the variable it pointed to went out of scope with the loop.
    pf::setWaveGainSource(nullptr);
}

TEST_F(WaveDeviceTest, MixKeepsStereoApartAndDoublesMono) {
    Bytes stereo = pcmWave(44100, 2, 16, {100, -200, 300, -400});
    // The 8-bit values decode to 10 * 256 = 2560 and 20 * 256 = 5120. Each is added to both the
    // left and the right sample of its stereo frame.
    Bytes mono = pcmWave(44100, 1, 8, {128 + 10, 128 + 20});
    uint32_t s = pf::waveOpenMemory(stereo.data(), stereo.size());
    uint32_t m = pf::waveOpenMemory(mono.data(), mono.size());
    pf::wavePlay(s, 0, nullptr);
    pf::wavePlay(m, 0, nullptr);
    int16_t out[6];
    // Both sounds are two frames long. The third frame must be silent, and mixing past the end is
    // what stops the devices.
    pf::mixWaves(out, 3);
    EXPECT_EQ(std::vector<int16_t>(out, out + 6),
              (std::vector<int16_t>{100 + 2560, -200 + 2560, 300 + 5120, -400 + 5120, 0, 0}));
    EXPECT_EQ(status(s).mode, pf::WAVE_MODE_STOPPED);
    EXPECT_EQ(status(m).mode, pf::WAVE_MODE_STOPPED);
}

TEST_F(WaveDeviceTest, MixResamplesToTheOutputRate) {
    // A ramp at half the output rate is interpolated half-way between its frames.
    Bytes ramp = pcmWave(22050, 1, 16, {0, 1000, 2000, 3000});
    uint32_t id = pf::waveOpenMemory(ramp.data(), ramp.size());
    pf::wavePlay(id, 0, nullptr);
    // Four frames at half the output rate fill eight output frames, each moving on by half a
    // source frame. Output frame 3 lies at 1.5 and gives 1500; the last lies at 3.5, with no frame
    // to blend towards, and repeats 3000.
    int16_t out[2 * 8];
    pf::mixWaves(out, 8);
    std::vector<int16_t> left;
    for (int f = 0; f < 8; f++) left.push_back(out[2 * f]);
    EXPECT_EQ(left, (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 2500, 3000, 3000}));
    pf::waveClose(id);

    // One second of any common rate ends after one second of output, give or take a frame.
    for (int rate : {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000}) {
        uint32_t d = openConstant(rate, 1000);
        pf::wavePlay(d, 0, nullptr);
        // Two frames short of a second the device must still be playing; the 4 frames mixed next
        // take it two frames past. The end may thus be off by a rounded frame, but not by a drift
        // that grows with the length.
        std::vector<int16_t> buffer(2 * (pf::WAVE_OUTPUT_RATE - 2));
        pf::mixWaves(buffer.data(), pf::WAVE_OUTPUT_RATE - 2);
        EXPECT_EQ(status(d).mode, pf::WAVE_MODE_PLAYING) << rate;
        pf::mixWaves(buffer.data(), 4);
        EXPECT_EQ(status(d).mode, pf::WAVE_MODE_STOPPED) << rate;
        pf::waveClose(d);
    }
}

// ---- The real clock ----------------------------------------------------------------------

// SDL with its dummy video and audio drivers: the audio thread pulls the mix in real time.
TEST(WaveDeviceRealClock, PlaysAGeneratedSoundToItsEnd) {
    // Set before pf::init, since SDL reads these when it starts its drivers. The last argument
    // replaces a value already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    pf::Options options;
    options.backend = pf::BackendKind::Sdl;
    options.desktopWidth = 320;
    options.desktopHeight = 240;
    if (!pf::init(options)) GTEST_SKIP() << "SDL does not start here";
    pf::WindowClass wc;
    wc.name = "SOUNDSINK";
    wc.proc = winsys_test::plainProc;
    ASSERT_TRUE(pf::registerClass(wc));
    pf::Window* sink = pf::createWindow("SOUNDSINK", "sink", pf::WS_POPUP, 0, {0, 0, 10, 10}, nullptr);
    ASSERT_NE(sink, nullptr);
    Bytes image = constantWave(22050, 300, 1000);
    uint32_t id = pf::waveOpenMemory(image.data(), image.size());
    ASSERT_NE(id, 0u);
    seen().clear();
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(pf::wavePlay(id, 0, sink));
    bool done = false;
    pf::Msg m;
    // The limit turns a lost completion into a failed check instead of an endless loop.
    while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Called before each round of polling, so a sound that ended during the sleep can be
        // noticed in the same round.
        pf::deliverWaveNotifications();
        // Messages are taken from the queue and examined here without being dispatched, so the
        // completion is not looked for in seen(). Once found, done stays true while the rest of
        // the queue is emptied.
        while (pf::peekMessage(&m, nullptr, 0, 0, true))
            done = done || (m.message == pf::MM_MCINOTIFY && m.lParam == intptr_t(id));
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(done);
    // A 300 ms sound that ended much sooner would not have been played in real time. The upper
    // limit is the loop's 5 seconds.
    EXPECT_GE(elapsed, std::chrono::milliseconds(250));  // the audio out's buffering aside
    pf::WaveStatus s;
    ASSERT_TRUE(pf::waveStatus(id, &s));
    EXPECT_EQ(s.mode, pf::WAVE_MODE_STOPPED);
    EXPECT_EQ(s.positionMs, 300u);
    pf::waveCloseAll();
    pf::shutdown();
}

}  // namespace
