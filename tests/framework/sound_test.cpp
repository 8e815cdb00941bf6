// Sound channels on the headless wave devices: completion events from the running loop, the
// current channel, pause and resume positions, refused files, resets and the output gain.
#include "core_title.h"

#include "platform/sound.h"
#include "tests/platform/temp_folder.h"
#include "tests/platform/wave_builder.h"

#include <cstring>

namespace {

using namespace coretest;
namespace hl = pf::headless;

// Each code is QV_EVENT_MEDIA_DONE plus a channel number 1..4, so a traced code alone tells which
// channel finished.
const QVEventDef kEvents[] = {
    {QV_EVENT_MEDIA_DONE + 1, recordA, 1},
    {QV_EVENT_MEDIA_DONE + 2, recordA, 1},
    {QV_EVENT_MEDIA_DONE + 3, recordA, 1},
    {QV_EVENT_MEDIA_DONE + 4, recordA, 1},
};

class SoundChannelTest : public CoreTest {
protected:
    // The third argument of constantWave is the sample value, 500, on which the volume test bases
    // its arithmetic. The trace is cleared last, after settle, so that start-up events do not
    // count in mediaEvents.
    void SetUp() override {
        Title t;
        t.scenes = {{0, nullptr, nullptr, sizeof kEvents / sizeof kEvents[0], kEvents}};
        ASSERT_TRUE(startTitle(t));
        ASSERT_TRUE(wavetest::writeFile(folder.at("one.wav"), wavetest::constantWave(22050, 1000, 500)));
        ASSERT_TRUE(wavetest::writeFile(folder.at("three.wav"), wavetest::constantWave(11025, 3000, 500)));
        one = counted(folder.at("one.wav"));
        three = counted(folder.at("three.wav"));
        settle();
        QVclearTrace();
    }
    // The channels are closed before the base class takes the title down, because a failed ASSERT
    // can leave a test early with a file still playing.
    void TearDown() override {
        for (i16 ch = 1; ch <= QV_MEDIA_CHANNEL_COUNT; ch++) QVcloseSoundChannel(ch);
        CoreTest::TearDown();
    }

    // The loop runs for ms of clock time.
    static void runFor(u32 ms) {
        // The predicate never asks to stop, so only the time limit ends the loop.
        QVrunUntil([] { return false; }, ms);
    }

    // Returns the code of each traced event in order, without filtering for completion codes, so
    // an unexpected event of another sort also fails a comparison. Emptying the trace makes a
    // second call report only what came after the first.
    static std::vector<u32> mediaEvents() {
        std::vector<u32> codes;
        for (const QVTraceRecord& r : QVgetTrace())
            if (r.kind == QV_TRACE_EVENT) codes.push_back(r.code);
        QVclearTrace();
        return codes;
    }

    // Channels are numbered from 1 and the table from 0, so ch must be 1..4; channel 0, the
    // current one, cannot be looked up here. A closed channel has device 0.
    static u32 deviceOf(i16 ch) { return gMediaChannels.channels[ch - 1].device; }
    static i32 stateOf(i16 ch) { return gMediaChannels.channels[ch - 1].state; }

    TempFolder folder;
    std::vector<u8> one, three;
};

enum class Op { Play1, Play2, Play3, Stop1, Toggle1, Close1, Reset1, Init1, Run, Advance, EndCurrent };

struct Step {
    Op op;
    u32 ms = 0;  // Run: the loop runs; Advance: the clock moves on without the loop
};

// The events are the exact sequence expected; an empty list demands that none arrives.
struct EventCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<u32> events;
};

// one.wav lasts a second.
TEST_F(SoundChannelTest, OneEventPerNaturalEnd) {
    const u32 done1 = QV_EVENT_MEDIA_DONE + 1;
    // Runs of 1100 ms reach 100 ms beyond the end of the file. Only time spent playing counts: the
    // paused and resumed case plays 400 + 700 = 1100 ms and completes, while the replayed case
    // starts over after 600 ms and gets only 900 ms of the second play, so nothing completes.
    const EventCase cases[] = {
        {"to the end", {{Op::Play1}, {Op::Run, 1100}}, {done1}},
        {"once", {{Op::Play1}, {Op::Run, 1100}, {Op::Run, 3000}}, {done1}},
        {"channel 2", {{Op::Play2}, {Op::Run, 1100}}, {QV_EVENT_MEDIA_DONE + 2}},
        {"two channels", {{Op::Play1}, {Op::Play3}, {Op::Run, 1100}}, {done1, QV_EVENT_MEDIA_DONE + 3}},
        {"stopped", {{Op::Play1}, {Op::Run, 400}, {Op::Stop1}, {Op::Run, 1500}}, {}},
        {"paused", {{Op::Play1}, {Op::Run, 400}, {Op::Toggle1}, {Op::Run, 1500}}, {}},
        {"paused and resumed",
         {{Op::Play1}, {Op::Run, 400}, {Op::Toggle1}, {Op::Run, 500}, {Op::Toggle1}, {Op::Run, 700}},
         {done1}},
        {"replayed", {{Op::Play1}, {Op::Run, 600}, {Op::Play1}, {Op::Run, 900}}, {}},
        {"replayed to its end", {{Op::Play1}, {Op::Run, 600}, {Op::Play1}, {Op::Run, 1100}}, {done1}},
        {"closed", {{Op::Play1}, {Op::Run, 400}, {Op::Close1}, {Op::Run, 1500}}, {}},
        {"ended at once", {{Op::Play1}, {Op::EndCurrent}, {Op::Run, 10}}, {done1}},
        // The completion is already queued when the channel is stopped, replaced or closed.
        {"queued, then stopped", {{Op::Play1}, {Op::Advance, 1000}, {Op::Stop1}, {Op::Run, 100}}, {}},
        {"queued, then paused", {{Op::Play1}, {Op::Advance, 1000}, {Op::Toggle1}, {Op::Run, 100}}, {}},
        {"queued, then replaced", {{Op::Play1}, {Op::Advance, 1000}, {Op::Play1}, {Op::Run, 100}}, {}},
        {"queued, then closed", {{Op::Play1}, {Op::Advance, 1000}, {Op::Close1}, {Op::Run, 100}}, {}},
        {"queued, then reset", {{Op::Play1}, {Op::Advance, 1000}, {Op::Reset1}, {Op::Run, 100}}, {}},
        {"queued, then init", {{Op::Play1}, {Op::Advance, 1000}, {Op::Init1}, {Op::Run, 100}}, {}},
    };
    for (const EventCase& c : cases) {
        for (const Step& s : c.steps) {
            switch (s.op) {
            case Op::Play1: EXPECT_TRUE(QVplaySoundChannel(1, one.data())) << c.name; break;
            case Op::Play2: EXPECT_TRUE(QVplaySoundChannel(2, one.data())) << c.name; break;
            case Op::Play3: EXPECT_TRUE(QVplaySoundChannel(3, one.data())) << c.name; break;
            case Op::Stop1: QVstopSoundChannel(1); break;
            case Op::Toggle1: QVtoggleSoundChannelPause(1); break;
            case Op::Close1: QVcloseSoundChannel(1); break;
            case Op::Reset1: QVresetSoundChannel(1); break;
            case Op::Init1: QVinitSoundChannel(1); break;
            case Op::Run: runFor(s.ms); break;
            // Moving the clock by 1000 ms without the loop brings the file to its end, but the
            // completion waits for a later Run to dispatch it. The operation in between must make
            // it void.
            case Op::Advance: hl::advance(s.ms); break;
            case Op::EndCurrent: pf::waveEndCurrent(); break;
            }
        }
        EXPECT_EQ(mediaEvents(), c.events) << c.name;
        // The cases share one fixture, so each must leave the channels closed and no current
        // channel; mediaEvents has already emptied the trace.
        for (i16 ch = 1; ch <= QV_MEDIA_CHANNEL_COUNT; ch++) QVcloseSoundChannel(ch);
        gMediaChannels.current = 0;
    }
}

// Positions are whole seconds, rounded down: 1500 ms reads as 1, and after the resume 1500 + 1000
// = 2500 ms reads as 2. The last 600 ms carry the track past its 3000 ms.
TEST_F(SoundChannelTest, PauseAndResumeContinueWhereTheTrackStopped) {
    ASSERT_TRUE(QVplaySoundChannel(1, three.data()));
    runFor(1500);
    u32 position = 99, length = 99;
    ASSERT_TRUE(QVgetSoundChannelTimes(1, &position, &length));
    EXPECT_EQ(position, 1u);
    EXPECT_EQ(length, 3u);
    EXPECT_TRUE(QVisSoundChannelPlaying(1));

    ASSERT_TRUE(QVtoggleSoundChannelPause(1));
    EXPECT_EQ(stateOf(1), QV_MEDIA_PAUSED);
    EXPECT_FALSE(QVisSoundChannelPlaying(1));
    // The remaining 1500 ms would run out well within this wait if the device were still playing.
    runFor(4000);
    ASSERT_TRUE(QVgetSoundChannelTimes(1, &position, &length));
    EXPECT_EQ(position, 1u);

    ASSERT_TRUE(QVtoggleSoundChannelPause(1));
    EXPECT_EQ(gMediaChannels.current, 1);
    runFor(1000);
    ASSERT_TRUE(QVgetSoundChannelTimes(1, &position, &length));
    EXPECT_EQ(position, 2u);
    EXPECT_TRUE(mediaEvents().empty());
    runFor(600);
    EXPECT_EQ(mediaEvents(), std::vector<u32>{QV_EVENT_MEDIA_DONE + 1});
    // An ended file leaves the channel playing, its device no longer.
    EXPECT_EQ(stateOf(1), QV_MEDIA_PLAYING);
    EXPECT_FALSE(QVisSoundChannelPlaying(1));
    ASSERT_TRUE(QVgetSoundChannelTimes(1, &position, &length));
    EXPECT_EQ(position, 3u);
}

TEST_F(SoundChannelTest, ChannelZeroIsTheCurrentChannel) {
    // With no current channel, channel 0 stands for nothing and the calls are refused.
    EXPECT_FALSE(QVplaySoundChannel(0, one.data()));
    EXPECT_FALSE(pf::waveEndCurrent());  // nothing plays
    EXPECT_FALSE(QVstopSoundChannel(0));
    EXPECT_FALSE(QVtoggleSoundChannelPause(0));

    ASSERT_TRUE(QVplaySoundChannel(2, three.data()));
    EXPECT_EQ(gMediaChannels.current, 0);  // a play does not choose the current channel
    // The pair pauses and resumes: the track plays on, and channel 2 has become the current one.
    QVtoggleSoundChannelPause(2);
    QVtoggleSoundChannelPause(2);
    ASSERT_EQ(gMediaChannels.current, 2);
    u32 first = deviceOf(2);
    ASSERT_TRUE(QVplaySoundChannel(0, one.data()));
    EXPECT_NE(deviceOf(2), first);
    pf::WaveStatus status;
    EXPECT_FALSE(pf::waveStatus(first, &status));  // closed before the new one opened
    EXPECT_TRUE(QVisSoundChannelPlaying(2));
    EXPECT_EQ(gMediaChannels.current, 0);  // replacing stopped the current channel
    EXPECT_FALSE(QVisSoundChannelPlaying(0));

    // The replacement has cleared the current channel, so the pair has to choose channel 2 again.
    QVtoggleSoundChannelPause(2);
    QVtoggleSoundChannelPause(2);
    ASSERT_TRUE(QVplaySoundChannel(3, one.data()));
    EXPECT_TRUE(QVstopSoundChannel(3));
    EXPECT_EQ(gMediaChannels.current, 2);  // another channel's stop leaves it
    EXPECT_TRUE(QVstopSoundChannel(0));
    EXPECT_EQ(gMediaChannels.current, 0);
    EXPECT_EQ(stateOf(2), QV_MEDIA_IDLE);
    EXPECT_FALSE(QVcloseSoundChannel(0));
}

TEST_F(SoundChannelTest, AFileThatDoesNotOpenLeavesTheChannelIdle) {
    QVCountedString path;
    // The filler is not zero, so a terminator left behind the path would show up in the comparison
    // with the copy.
    std::memset(path, 0xEE, sizeof path);
    std::string missing = folder.at("missing.wav");
    path[0] = u8(missing.size());
    std::memcpy(path + 1, missing.data(), missing.size());
    QVCountedString before;
    std::memcpy(before, path, sizeof path);

    // A track already plays, so the failed open is also seen to close the old device instead of
    // leaving it sounding.
    ASSERT_TRUE(QVplaySoundChannel(1, three.data()));
    u32 old = deviceOf(1);
    EXPECT_FALSE(QVplaySoundChannel(1, path));
    EXPECT_EQ(std::memcmp(path, before, sizeof path), 0);  // the byte after the text stays
    EXPECT_EQ(stateOf(1), QV_MEDIA_IDLE);
    EXPECT_EQ(deviceOf(1), 0u);
    pf::WaveStatus status;
    EXPECT_FALSE(pf::waveStatus(old, &status));
    EXPECT_FALSE(QVstopSoundChannel(1));
    // Longer than the 3000 ms file, so an old device left open would have reported its end by now.
    runFor(4000);
    EXPECT_TRUE(mediaEvents().empty());

    // Format tag 3 is IEEE floating point, here mono at 8000 Hz with 32 bits. Unlike the missing
    // file this one exists, and it is its sample format that is refused.
    ASSERT_TRUE(wavetest::writeFile(folder.at("float.wav"),
                                    wavetest::riff({wavetest::chunk("fmt ", wavetest::fmtBody(3, 1, 8000, 32)),
                                                    wavetest::chunk("data", wavetest::Bytes(64, 0))})));
    EXPECT_FALSE(QVplaySoundChannel(1, counted(folder.at("float.wav")).data()));
    EXPECT_FALSE(QVplaySoundChannel(1, nullptr));
}

TEST_F(SoundChannelTest, ResetAndInitCloseTheDevice) {
    using Reset = bool (*)(i16);
    const Reset resets[] = {QVresetSoundChannel, QVinitSoundChannel, QVcloseSoundChannel};
    for (Reset reset : resets) {
        ASSERT_TRUE(QVplaySoundChannel(4, one.data()));
        // Taken before the reset sets the field to 0; asking the platform about the old device
        // shows that it is closed and not merely forgotten.
        u32 device = deviceOf(4);
        EXPECT_TRUE(reset(4));
        pf::WaveStatus status;
        EXPECT_FALSE(pf::waveStatus(device, &status));
        EXPECT_EQ(deviceOf(4), 0u);
        EXPECT_EQ(stateOf(4), QV_MEDIA_IDLE);
    }
    ASSERT_TRUE(QVplaySoundChannel(1, one.data()));
    ASSERT_TRUE(QVplaySoundChannel(2, one.data()));
    u32 devices[] = {deviceOf(1), deviceOf(2)};
    ASSERT_TRUE(QVinitMediaChannels());
    for (u32 device : devices) {
        pf::WaveStatus status;
        EXPECT_FALSE(pf::waveStatus(device, &status));
    }
    runFor(1500);
    EXPECT_TRUE(mediaEvents().empty());
}

TEST_F(SoundChannelTest, RefusesChannelsOutOfRangeAndIdleChannels) {
    // The value 7 marks both results as unwritten; refused calls must leave them alone.
    u32 position = 7, length = 7;
    // 5 is the first number past the four channels. 0 is left out because it means the current
    // channel.
    for (i16 ch : {i16(-1), i16(5), i16(100)}) {
        EXPECT_FALSE(QVplaySoundChannel(ch, one.data())) << ch;
        EXPECT_FALSE(QVstopSoundChannel(ch)) << ch;
        EXPECT_FALSE(QVtoggleSoundChannelPause(ch)) << ch;
        EXPECT_FALSE(QVcloseSoundChannel(ch)) << ch;
        EXPECT_FALSE(QVresetSoundChannel(ch)) << ch;
        EXPECT_FALSE(QVinitSoundChannel(ch)) << ch;
        EXPECT_FALSE(QVisSoundChannelPlaying(ch)) << ch;
        EXPECT_FALSE(QVgetSoundChannelTimes(ch, &position, &length)) << ch;
    }
    EXPECT_FALSE(QVstopSoundChannel(1));
    EXPECT_FALSE(QVtoggleSoundChannelPause(1));
    EXPECT_FALSE(QVisSoundChannelPlaying(1));
    EXPECT_FALSE(QVgetSoundChannelTimes(1, &position, &length));
    EXPECT_EQ(position, 7u);
    EXPECT_TRUE(QVcloseSoundChannel(1));  // idle and without device: nothing to do
}

TEST_F(SoundChannelTest, TheVolumeIsTheOutputGainAtOnce) {
    // Each level adds 9362, so level 7 gives 65534, one below the full scale of 65535.
    for (i16 level = 0; level <= 7; level++) {
        QVsetVolume(level);
        EXPECT_EQ(pf::waveGain(), u16(level * 9362)) << level;
    }
    // A playing channel is scaled by the level set while it plays.
    ASSERT_TRUE(QVplaySoundChannel(1, three.data()));
    QVsetVolume(2);
    int16_t out[2];
    pf::mixWaves(out, 1);
    // 500 * 2 * 9362 / 65535 is 142.9, which the integer division cuts to 142.
    EXPECT_EQ(out[0], int16_t(500 * 2 * 9362 / 65535));
    QVsetVolume(0);
    pf::mixWaves(out, 1);
    EXPECT_EQ(out[0], 0);
    QVsetVolume(7);
}

TEST_F(SoundChannelTest, AResourcePlaysToItsEndWithChannelOnePaused) {
    EXPECT_FALSE(QVplaySoundResource(nullptr, 1));
    wavetest::Bytes chime = wavetest::constantWave(22050, 1000, 100);
    ASSERT_TRUE(QVplaySoundChannel(1, three.data()));
    runFor(500);
    // The call returns only when the resource has ended, so the clock must have moved by at least
    // the chime's 1000 ms.
    uint64_t before = pf::clockMs();
    ASSERT_TRUE(QVplaySoundResource(chime.data(), 1));
    EXPECT_GE(pf::clockMs() - before, 1000u);
    EXPECT_EQ(stateOf(1), QV_MEDIA_PLAYING);
    // Channel 1 was held at 500 ms, which reads as 0 seconds; starting from 9 shows that the 0 was
    // really written.
    u32 position = 9, length = 0;
    ASSERT_TRUE(QVgetSoundChannelTimes(1, &position, &length));
    EXPECT_EQ(position, 0u);  // channel 1 did not move on while the resource played
    // With flag 0 channel 1 runs on during the second chime: 500 + 1000 = 1500 ms, which reads as
    // 1.
    ASSERT_TRUE(QVplaySoundResource(chime.data(), 0));
    ASSERT_TRUE(QVgetSoundChannelTimes(1, &position, &length));
    EXPECT_EQ(position, 1u);  // without the flag it plays on
}

}  // namespace
