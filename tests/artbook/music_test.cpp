// The art book's sound: the pending track started by the idle pass, the per-screen tracks
// with their fade-out, the choice of the next track, the volume level with its dots, the
// music keys and the two sound dialogs. Every track file of the content folder has a length
// of its own, so the length channel 1 reports tells which file plays.
#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/handlers.h"
#include "artbook/music.h"
#include "artbook/screen.h"
#include "artbook/screens/chronology.h"
#include "artbook/screens/viewer.h"
#include "platform/headless/dialog_driver.h"
#include "tests/artbook/dialog_steps.h"
#include "platform/headless/headless.h"
#include "tests/artbook/started_fixture.h"
#include "tests/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Music track n lasts 60 + n seconds, narration file n 200 + n seconds.
u32 musicSeconds(int track) { return u32(60 + track); }
// Music lengths run from 61 to 67 seconds and narration lengths start at 201, so the two ranges
// never meet. One length therefore names both the folder and the file: 207 can only be narration
// 7. A new track number has to keep the ranges apart.
u32 narrationSeconds(int file) { return u32(200 + file); }

// A silent 8-bit mono PCM WAV at 1000 frames a second.
std::string silentWave(u32 seconds) {
    // At one channel and 8 bits a frame is one byte, so this number serves as the frame count and
    // as the size of the data chunk. A multiple of 1000 is even, so the chunk needs no pad byte.
    u32 frames = seconds * 1000;
    // RIFF fields are little-endian. Taking the bytes out by shifts gives the same file whatever
    // the byte order of the machine running the test.
    auto u32le = [](u32 v) {
        return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    };
    auto u16le = [](u32 v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
    // The RIFF size counts everything after its own 8-byte head: 4 bytes for WAVE, 24 for the
    // format chunk and 8 for the data chunk's head make 36, plus the samples. Music track 1 has 61
    // seconds, so 61000 data bytes, a RIFF size of 61036 and a file of 61044 bytes.
    std::string wave = "RIFF" + u32le(36 + frames) + "WAVEfmt " + u32le(16) + u16le(1) + u16le(1) +
                       u32le(1000) + u32le(1000) + u16le(1) + u16le(8) + "data" + u32le(frames);
    // Unsigned 8-bit samples have their middle at 0x80, so silence is this value; zero bytes would
    // be full negative deflection.
    wave.append(frames, char(0x80));
    return wave;
}

// Gives the path relative to the content folder, with the number padded to two digits: folder
// SOUND and 7 give DAT/SOUND/07.WAV. The longest result here is 16 characters, well within the
// buffer, which snprintf would otherwise cut short.
std::string numbered(const char* folder, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "DAT/%s/%02d.WAV", folder, n);
    return name;
}

// Fixture shared by the tests below. It puts the sound files in place, brings the global sound
// state to known values before and after each test, and offers short ways to start a track and to
// read channel 1 and the event queue. The state is global, so whatever a test changes beyond
// resetSoundState must be put back in TearDown or set by the next test itself.
class MusicTest : public StartedArtBookTest {
protected:
    MusicTest() : StartedArtBookTest(1024, 768, "") {}

    // The sound files are written before the base class starts the art book, so they are there
    // from the first moment a track may be opened. Of the narrations just the numbers that the
    // tests play exist. The reset depends on started_, as it calls into the running engine.
    void SetUp() override {
        for (int n = 1; n <= 7; n++) content.write(numbered("SOUND", n), silentWave(musicSeconds(n)));
        for (int n : {1, 7, 8, 15, 16, 99}) content.write(numbered("NARE", n), silentWave(narrationSeconds(n)));
        StartedArtBookTest::SetUp();
        if (started_) resetSoundState();
    }
    void TearDown() override {
        // A script that no dialog used up would otherwise answer the first dialog of a later test.
        pf::headless::clearDialogScripts();
        finishArtBook();
        resetSoundState();
        // These fields steer the viewer's choice of track and the Tab key, and resetSoundState
        // leaves them alone, so they are cleared here.
        gAppState.mode = gAppState.chapter = gAppState.index = 0;
        gAppState.flags = gAppState.panels = 0;
        StartedArtBookTest::TearDown();
    }

    // The start's defaults with channel 1 silent and the queue empty.
    static void resetSoundState() {
        QVstopSoundChannel(1);
        // Zero seconds switches the timer off; its interval then reads 0, which the slide show
        // tests rely on.
        QVsetTimerSeconds(1, 0);
        // Count and both indices go to zero together. Old entries stay in the array but are out of
        // reach, since queuedCodes and the like go by the count.
        gEventQueue.count = gEventQueue.readIndex = gEventQueue.writeIndex = 0;
        gAppState.currentTrack = 7;
        gAppState.pendingTrack = 0;
        gAppState.loopAllTracks = 1;
        gAppState.sceneMusic = 1;
        gAppState.resumeTrack = 0;
        gAppState.volumeLevel = 4;
        // The user's level in gAppState and the engine's volume are two separate values. They have
        // to be set as a pair, or a test starts with a level that differs from what the engine
        // plays at.
        QVsetVolume(4);
        gNarrationOn = 0;
        // Period 16 is the introduction, which has no narration slide show of its own.
        gPeriod = 16;
        gChronologyPage = 1;
        gPeriodSlide = 1;
    }

    // The length in seconds of what channel 1 holds, 0 when it is idle.
    static u32 channelSeconds() {
        // The zeros cover an idle channel, for which the call returns false. Callers can thus
        // compare against 0 as well as against a track's length.
        u32 position = 0, length = 0;
        if (!QVgetSoundChannelTimes(1, &position, &length)) return 0;
        return length;
    }
    static u32 channelPosition() {
        u32 position = 0, length = 0;
        QVgetSoundChannelTimes(1, &position, &length);
        return position;
    }
    // Channels are numbered from 1 but stored from 0, so channel 1 is element 0. Timer 1 is
    // gTimers[0] in the same way.
    static i32 channelState() { return gMediaChannels.channels[0].state; }

    // Plays music track n on channel 1 as the idle hook would.
    static void playTrack(i16 n) {
        gAppState.pendingTrack = n;
        startPendingTrack(nullptr);
    }

    // The scene goes into both scene fields of the event. Handlers called directly with it pick
    // their rules and dots by that scene, even when the scene on display is another one.
    static QVEvent eventTo(u32 scene, u32 code = 0, i32 p1 = 0) { return {code, scene, scene, p1, 0, 0}; }

    // The codes waiting in the queue, oldest first.
    static std::vector<u32> queuedCodes() {
        // The queue is a ring, so the position wraps: with readIndex at the last slot and two
        // events waiting, the second one comes from slot 0. The events are read without being
        // taken out, so a later run still handles them.
        std::vector<u32> codes;
        for (u32 k = 0; k < gEventQueue.count; k++)
            codes.push_back(gEventQueue.entries[(gEventQueue.readIndex + k) % QV_QUEUE_SIZE].event.code);
        return codes;
    }
};

// ---- The pending track and the idle pass ---------------------------------------------------

TEST_F(MusicTest, TheIdlePassStartsThePendingTrackFromTheFolderOfItsKind) {
    struct Case {
        i16 narration;
        i16 pending;
        u32 seconds;
    };
    // Narration numbers are the file number plus 100: 116 opens file 16 of the NARE folder, 216
    // seconds long. Music numbers are the file number itself.
    const Case cases[] = {
        {0, 1, musicSeconds(1)},
        {0, 7, musicSeconds(7)},
        {1, 101, narrationSeconds(1)},
        {1, 116, narrationSeconds(16)},
        {1, 199, narrationSeconds(99)},
    };
    for (const Case& c : cases) {
        // Silencing the channel first means that a case whose track does not start reads 0 seconds
        // and an idle state, not the leftovers of the case before.
        QVstopSoundChannel(1);
        gNarrationOn = c.narration;
        gAppState.pendingTrack = c.pending;
        QVrunUntilIdle();
        EXPECT_EQ(channelSeconds(), c.seconds) << "track " << c.pending;
        EXPECT_EQ(channelState(), QV_MEDIA_PLAYING) << "track " << c.pending;
        EXPECT_EQ(gAppState.currentTrack, c.pending);
        EXPECT_EQ(gAppState.pendingTrack, 0);
    }
}

TEST_F(MusicTest, NothingPendingLeavesChannelOnePlayingOn) {
    playTrack(3);
    pf::headless::advance(2000);
    u32 position = channelPosition();
    // At least one second must have passed, or the later comparison proves nothing: a track
    // restarted from its beginning would fall back to 0 and still pass.
    ASSERT_GE(position, 1u);
    startPendingTrack(nullptr);
    EXPECT_EQ(channelSeconds(), musicSeconds(3));
    EXPECT_GE(channelPosition(), position);
    EXPECT_EQ(gAppState.currentTrack, 3);
}

// The file is removed after the start and before it is played. The number still moves from pending
// to current, so the following idle passes find nothing pending and do not try the missing file
// again.
TEST_F(MusicTest, AMissingTrackFileLeavesTheChannelSilentAndTheTrackCurrent) {
    std::remove(content.at(numbered("SOUND", 2)).c_str());
    playTrack(2);
    EXPECT_EQ(channelState(), QV_MEDIA_IDLE);
    EXPECT_EQ(gAppState.currentTrack, 2);
    EXPECT_EQ(gAppState.pendingTrack, 0);
}

// ---- Screen tracks and the fade-out --------------------------------------------------------

struct SceneBgmCase {
    u32 scene;
    i16 current;
    i16 expected;        // currentTrack and, when it changed, pendingTrack
    i16 loopAllAfter;    // from loopAllTracks 1
    bool fades;
};

// Each case starts a track, hands switchSceneBgm an event for the scene and checks what is left
// before any idle pass. After a fade the channel is idle and the new number waits in pendingTrack;
// when the track already plays, the channel goes on and nothing is pending. The repeat mode is set
// in both cases: the collection with track 5 playing still ends with loopAllTracks 0.
TEST_F(MusicTest, EachScreenQueuesItsTrackAfterAFadeUnlessItAlreadyPlays) {
    const SceneBgmCase cases[] = {
        {SCENE_COLLECTION, 7, 5, 0, true},   {SCENE_COLLECTION, 5, 5, 0, false},
        {SCENE_TOP_MENU, 2, 7, 0, true},     {SCENE_PROLOGUE, 1, 7, 0, true},
        {SCENE_MUSEUM_GUIDE, 7, 7, 0, false}, {SCENE_PROFILE, 3, 7, 0, true},
        {SCENE_DETAIL_GALLERY, 7, 1, 0, true}, {SCENE_VISUAL_INDEX, 7, 2, 0, true},
        {SCENE_ART_BOOK, 7, 6, 0, true},     {SCENE_WORK_SEARCH, 7, 4, 0, true},
        {SCENE_CHRONOLOGY, 7, 4, 0, true},   {SCENE_POEMS, 7, 3, 0, true},
        // A scene without a track of its own takes track 1 and keeps the repeat mode.
        {SCENE_VIEWER, 7, 1, 1, true},       {SCENE_DETAIL_ZOOM, 1, 1, 1, false},
    };
    for (const SceneBgmCase& c : cases) {
        resetSoundState();
        // Level 0 gives the shortest fade, one step of 30 ticks, so a fade and no fade differ by
        // exactly 30 against 0.
        gAppState.volumeLevel = 0;
        QVsetVolume(0);
        playTrack(c.current);
        QVEvent event = eventTo(c.scene);
        QVTick before = QVgetTick();
        EXPECT_TRUE(switchSceneBgm(&event));
        QVTick spent = QVgetTick() - before;
        EXPECT_EQ(gAppState.currentTrack, c.expected) << "scene " << c.scene;
        EXPECT_EQ(gAppState.pendingTrack, c.fades ? c.expected : 0) << "scene " << c.scene;
        EXPECT_EQ(gAppState.loopAllTracks, c.loopAllAfter) << "scene " << c.scene;
        EXPECT_EQ(spent, c.fades ? QVTick(30) : QVTick(0)) << "scene " << c.scene;
        EXPECT_EQ(channelState(), c.fades ? QV_MEDIA_IDLE : QV_MEDIA_PLAYING) << "scene " << c.scene;
    }
}

// The fade counts level 0 as a step of its own, hence the plus one: level 0 takes 30 ticks, level
// 3 takes 120 and level 7 takes 240. Afterwards the volume is back at the user's level while the
// channel is already silent, so the next track starts at the right loudness.
TEST_F(MusicTest, TheFadeTakesThirtyTicksALevelAndEndsAtTheUsersLevel) {
    for (i16 level : {0, 3, 7}) {
        resetSoundState();
        gAppState.volumeLevel = level;
        QVsetVolume(level);
        playTrack(7);
        QVEvent event = eventTo(SCENE_COLLECTION);
        QVTick before = QVgetTick();
        switchSceneBgm(&event);
        EXPECT_EQ(QVgetTick() - before, QVTick(30 * (level + 1))) << "level " << level;
        EXPECT_EQ(QVgetVolume(), level);
        EXPECT_EQ(channelState(), QV_MEDIA_IDLE);
        // The next idle pass starts the collection's track at the user's level.
        QVrunUntilIdle();
        EXPECT_EQ(channelSeconds(), musicSeconds(5)) << "level " << level;
        EXPECT_EQ(QVgetVolume(), level);
    }
}

// With screen music off, a running music track survives the change of screen and the repeat mode
// stays as it was. A narration does not: it stops at once without a fade, and track 1 is queued in
// its place, not the collection's track 5.
TEST_F(MusicTest, WithoutScreenMusicOnlyANarrationIsEndedForTrackOne) {
    gAppState.sceneMusic = 0;
    playTrack(3);
    QVEvent event = eventTo(SCENE_COLLECTION);
    switchSceneBgm(&event);
    EXPECT_EQ(gAppState.currentTrack, 3);
    EXPECT_EQ(gAppState.pendingTrack, 0);
    EXPECT_EQ(gAppState.loopAllTracks, 1);
    EXPECT_EQ(channelState(), QV_MEDIA_PLAYING);

    // The flag comes before playTrack so that 108 is looked up among the narrations.
    gNarrationOn = 1;
    playTrack(108);
    QVTick before = QVgetTick();
    switchSceneBgm(&event);
    EXPECT_EQ(QVgetTick(), before) << "no fade";
    EXPECT_EQ(gNarrationOn, 0);
    EXPECT_EQ(channelState(), QV_MEDIA_IDLE);
    EXPECT_EQ(gAppState.currentTrack, 1);
    EXPECT_EQ(gAppState.pendingTrack, 1);
    QVrunUntilIdle();
    EXPECT_EQ(channelSeconds(), musicSeconds(1));
}

TEST_F(MusicTest, AScreenTrackEndsANarrationAndPlaysFromTheMusicFolder) {
    gNarrationOn = 1;
    playTrack(199);
    gAppState.currentTrack = 7;  // the number a narration would not leave
    QVEvent event = eventTo(SCENE_POEMS);
    switchSceneBgm(&event);
    EXPECT_EQ(gNarrationOn, 0);
    // The flag decides the folder when the track is opened, so it must be off before this pass; 63
    // seconds shows that the file came from the SOUND folder.
    QVrunUntilIdle();
    EXPECT_EQ(channelSeconds(), musicSeconds(3));
}

// ---- The next track ------------------------------------------------------------------------

struct NextCase {
    u32 scene;
    i16 sceneMusic;
    i16 loopAll;
    i16 current;
    i16 mode;
    i16 chapter;
    i16 expected;
    i16 loopAllAfter;
};

TEST_F(MusicTest, TheSceneAndTheSettingsChooseTheNextTrack) {
    // Some rules depend on the track that just ended. The collection answers 3 with 5 and 5 with
    // 3, the chronology swaps 4 and 6. Without screen music the number goes up by one and wraps
    // from 7 to 1. Viewer modes with no rule of their own, here -1 and 9, also take the next
    // number, while modes 1 and 2 follow a fixed ring in which 6 leads to 2.
    const NextCase cases[] = {
        // Screen music: the screen's own track, repeated.
        {SCENE_TOP_MENU, 1, 1, 3, 0, 0, 7, 0},
        {SCENE_MUSEUM_GUIDE, 1, 1, 7, 0, 0, 7, 0},
        {SCENE_PROFILE, 1, 1, 2, 0, 0, 7, 0},
        {SCENE_PROLOGUE, 1, 1, 2, 0, 0, 7, 0},
        {SCENE_DETAIL_GALLERY, 1, 1, 5, 0, 0, 1, 0},
        {SCENE_DETAIL_ZOOM, 1, 1, 5, 0, 0, 1, 0},
        {SCENE_VISUAL_INDEX, 1, 1, 5, 0, 0, 2, 0},
        {SCENE_INDEX_VIEW, 1, 1, 5, 0, 0, 2, 0},
        {SCENE_ART_BOOK, 1, 1, 5, 0, 0, 6, 0},
        {SCENE_ART_BOOK_VIEW, 1, 1, 5, 0, 0, 6, 0},
        {SCENE_WORK_SEARCH, 1, 1, 5, 0, 0, 4, 0},
        {SCENE_POEMS, 1, 1, 5, 0, 0, 3, 0},
        {SCENE_COLLECTION, 1, 1, 5, 0, 0, 3, 0},
        {SCENE_COLLECTION, 1, 1, 3, 0, 0, 5, 0},
        {SCENE_CHRONOLOGY, 1, 1, 4, 0, 0, 6, 0},
        {SCENE_CHRONOLOGY, 1, 1, 6, 0, 0, 4, 0},
        // No screen music: the next number with all tracks looping, else the same again.
        {SCENE_TOP_MENU, 0, 1, 7, 0, 0, 1, 1},
        {SCENE_TOP_MENU, 0, 0, 7, 0, 0, 7, 0},
        {SCENE_COLLECTION, 0, 1, 5, 0, 0, 6, 1},
        {SCENE_CHRONOLOGY, 0, 1, 4, 0, 0, 5, 1},
        {SCENE_PROLOGUE, 0, 1, 3, 0, 0, 4, 1},
        {SCENE_VIEWER, 0, 1, 6, 3, 0, 7, 1},
        {SCENE_VIEWER, 0, 0, 6, 3, 0, 6, 0},
        // A scene without a rule plays the current track again whatever the settings.
        {2, 1, 1, 3, 0, 0, 3, 1},
        {2, 0, 1, 3, 0, 0, 3, 1},
        // The viewer by its mode.
        {SCENE_VIEWER, 1, 1, 7, 3, 0, 7, 0},
        {SCENE_VIEWER, 1, 1, 1, 4, 0, 6, 0},
        {SCENE_OVERVIEW, 1, 1, 1, 5, 0, 3, 0},
        {SCENE_VIEWER, 1, 1, 1, 6, 0, 4, 0},
        {SCENE_VIEWER, 1, 1, 1, 7, 0, 5, 0},
        {SCENE_VIEWER, 1, 1, 5, 7, 0, 3, 0},
        {SCENE_VIEWER, 1, 1, 1, 8, 0, 4, 0},
        {SCENE_VIEWER, 1, 1, 4, 8, 0, 6, 0},
        {SCENE_VIEWER, 1, 0, 5, 1, 0, 3, 1},
        {SCENE_VIEWER, 1, 0, 6, 2, 0, 2, 1},
        {SCENE_VIEWER, 1, 0, 7, -1, 0, 1, 1},
        {SCENE_VIEWER, 1, 0, 3, 9, 0, 4, 1},
        // Chapter shows: outside the ring the chapter's own track; chapter 5 keeps the track.
        {SCENE_VIEWER, 1, 1, 4, 0, 1, 3, 0},
        {SCENE_VIEWER, 1, 1, 4, 0, 2, 6, 0},
        {SCENE_VIEWER, 1, 1, 5, 0, 3, 2, 0},
        {SCENE_VIEWER, 1, 1, 4, 0, 4, 1, 0},
        {SCENE_VIEWER, 1, 1, 4, 0, 5, 4, 0},
    };
    for (const NextCase& c : cases) {
        resetSoundState();
        gAppState.sceneMusic = c.sceneMusic;
        gAppState.loopAllTracks = c.loopAll;
        gAppState.currentTrack = c.current;
        gAppState.mode = c.mode;
        gAppState.chapter = c.chapter;
        // Adding the channel number to QV_EVENT_MEDIA_DONE gives the code that reports the end of
        // that channel, here channel 1.
        QVEvent event = eventTo(c.scene, QV_EVENT_MEDIA_DONE + 1);
        EXPECT_TRUE(queueNextTrack(&event));
        std::string what = "scene " + std::to_string(c.scene) + " current " + std::to_string(c.current) +
                           " mode " + std::to_string(c.mode) + " chapter " + std::to_string(c.chapter);
        // Unlike the music dialog, which leaves currentTrack alone until the idle pass,
        // queueNextTrack writes the new number to both fields at once. The next choice can
        // therefore build on currentTrack even if nothing has been played yet.
        EXPECT_EQ(gAppState.currentTrack, c.expected) << what;
        EXPECT_EQ(gAppState.pendingTrack, c.expected) << what;
        EXPECT_EQ(gAppState.loopAllTracks, c.loopAllAfter) << what;
    }
}

// The tracks that follow one another from first in scene with the given viewer state.
std::vector<i16> trackSequence(u32 scene, i16 mode, i16 chapter, i16 first, int count) {
    // Each step feeds on the currentTrack left by the one before, and no file is opened since no
    // idle pass runs. Screen music, the narration flag and the repeat mode are taken as they
    // stand, so the caller resets the sound state first.
    gAppState.mode = mode;
    gAppState.chapter = chapter;
    gAppState.currentTrack = first;
    // The first track counts as part of the result, so a count of 6 makes five calls.
    std::vector<i16> tracks = {first};
    for (int k = 1; k < count; k++) {
        // The event is written out here because eventTo is a protected member of the fixture, out
        // of reach for a free function.
        QVEvent event = {u32(QV_EVENT_MEDIA_DONE) + 1, scene, scene, 0, 0, 0};
        queueNextTrack(&event);
        tracks.push_back(gAppState.currentTrack);
    }
    return tracks;
}

// Each list names its starting track first and has to hold at least one entry, as tracks[0] is
// read. The mode 1 list runs through all seven tracks and ends on 3 again, which shows the ring
// closing. Chapters 1 and 4 close over five tracks, leaving out 4 and 5, but in a different order:
// 2 leads to 1 in chapter 1 and to 7 in chapter 4.
TEST_F(MusicTest, ShowsAndScreensPlayTheirTracksInTurn) {
    struct Case {
        u32 scene;
        i16 mode;
        i16 chapter;
        std::vector<i16> tracks;
    };
    const Case cases[] = {
        {SCENE_VIEWER, 0, 4, {1, 3, 6, 2, 7, 1}},
        {SCENE_VIEWER, 0, 1, {3, 6, 2, 1, 7, 3}},
        {SCENE_VIEWER, 0, 3, {2, 1, 7, 3, 6}},
        {SCENE_VIEWER, 1, 0, {3, 6, 2, 1, 7, 4, 5, 3}},
        {SCENE_COLLECTION, 0, 0, {5, 3, 5, 3}},
        {SCENE_CHRONOLOGY, 0, 0, {4, 6, 4, 6}},
    };
    for (const Case& c : cases) {
        resetSoundState();
        EXPECT_EQ(trackSequence(c.scene, c.mode, c.chapter, c.tracks[0], int(c.tracks.size())), c.tracks)
            << "scene " << c.scene << " mode " << c.mode << " chapter " << c.chapter;
    }
}

// The end of a viewer narration brings back resumeTrack itself, not its successor and not the
// mode's own choice, with screen music on or off. The flag has to go off as well, so that the idle
// pass looks for number 2 among the music files.
TEST_F(MusicTest, AViewerNarrationEndsWithTheTrackItInterrupted) {
    for (i16 sceneMusic : {0, 1}) {
        resetSoundState();
        gAppState.sceneMusic = sceneMusic;
        gNarrationOn = 1;
        gAppState.currentTrack = 108;
        gAppState.resumeTrack = 2;
        QVEvent event = eventTo(SCENE_VIEWER, QV_EVENT_MEDIA_DONE + 1);
        queueNextTrack(&event);
        EXPECT_EQ(gNarrationOn, 0);
        EXPECT_EQ(gAppState.currentTrack, 2);
        EXPECT_EQ(gAppState.pendingTrack, 2);
        QVrunUntilIdle();
        EXPECT_EQ(channelSeconds(), musicSeconds(2)) << "screen music " << sceneMusic;
    }
}

// Timer 1's interval for the chronology's 7-second slide show: 60 ticks a timer second.
constexpr i32 kPeriodSlideInterval = 420;

TEST_F(MusicTest, TheChronologyNarrationsFollowOneAnotherUpToTheIntroduction) {
    struct Case {
        i16 period;
        i16 nextPeriod;
        i16 page;
    };
    // The rows sit around the places where the page changes: period 5 is still on page 1 and 6 on
    // page 2, 8 is on page 2 and 10 on page 3. The introduction, 16, goes back to page 1 and
    // follows itself.
    const Case cases[] = {
        {1, 2, 1}, {4, 5, 1}, {5, 6, 2}, {7, 8, 2}, {9, 10, 3}, {14, 15, 3}, {15, 16, 1}, {16, 16, 1},
    };
    for (const Case& c : cases) {
        resetSoundState();
        gNarrationOn = 1;
        gPeriod = c.period;
        // Page 3 and slide 4 are starting values that most rows must change, so a field left
        // untouched shows up.
        gChronologyPage = 3;
        gPeriodSlide = 4;
        gAppState.currentTrack = i16(100 + c.period);
        // The timer runs beforehand, so an interval of 0 in the introduction rows means it was
        // really stopped.
        QVsetTimerSeconds(1, 7);
        QVEvent event = eventTo(SCENE_CHRONOLOGY, QV_EVENT_MEDIA_DONE + 1);
        // No idle pass follows, so the next narration is queued but not opened. That is why
        // periods such as 2 or 10 need no file in the content folder.
        queueNextTrack(&event);
        EXPECT_EQ(gPeriod, c.nextPeriod) << "period " << c.period;
        EXPECT_EQ(gChronologyPage, c.page) << "period " << c.period;
        EXPECT_EQ(gPeriodSlide, 1) << "period " << c.period;
        // The next period's narration with its slide show, or after the last the
        // introduction, without one, and the chronology's music.
        bool introduction = c.nextPeriod == 16;
        EXPECT_EQ(gNarrationOn, introduction ? 0 : 1) << "period " << c.period;
        EXPECT_EQ(gAppState.currentTrack, introduction ? 4 : 100 + c.nextPeriod) << "period " << c.period;
        EXPECT_EQ(gAppState.pendingTrack, gAppState.currentTrack) << "period " << c.period;
        EXPECT_EQ(gTimers[0].interval, introduction ? 0 : kPeriodSlideInterval) << "period " << c.period;
    }
}

// The prologue's own rule would give track 7 and turn loopAllTracks to 0. Ending with 4, the
// resume track, and the repeat mode still at 1 shows that this rule was not applied to the end of
// a narration.
TEST_F(MusicTest, APrologueNarrationIsLeftToItsSwitch) {
    gNarrationOn = 1;
    gAppState.currentTrack = 199;
    gAppState.resumeTrack = 4;
    QVEvent event = eventTo(SCENE_PROLOGUE, QV_EVENT_MEDIA_DONE + 1);
    queueNextTrack(&event);
    // The switch turns the narration off and queues the music it put aside.
    EXPECT_EQ(gNarrationOn, 0);
    EXPECT_EQ(gAppState.currentTrack, 4);
    EXPECT_EQ(gAppState.pendingTrack, 4);
    EXPECT_EQ(gAppState.loopAllTracks, 1);
}

TEST_F(MusicTest, ATrackReachingItsEndQueuesTheNextThroughTheSceneTables) {
    ASSERT_EQ(gCurrentScene, u32(SCENE_TOP_MENU));
    gAppState.sceneMusic = 0;
    playTrack(6);
    // Track 6 lasts 66 seconds, so the clock moves 66100 milliseconds, just past its end. The run
    // then handles the end event and, once the queue is empty, the idle pass starts the track it
    // queued.
    pf::headless::advance(musicSeconds(6) * 1000 + 100);
    QVrunUntilIdle();
    EXPECT_EQ(gAppState.currentTrack, 7);
    EXPECT_EQ(channelSeconds(), musicSeconds(7));
    EXPECT_EQ(channelState(), QV_MEDIA_PLAYING);
}

// ---- Volume --------------------------------------------------------------------------------

// The lit states of the seven dots from first on.
std::vector<int> dotsLit(i16 first) {
    // States are numbered from 1 and stored from 0, hence the minus one. The array starts zeroed,
    // so a dot that cannot be read counts as unlit and also reports a failure with its object
    // number.
    std::vector<int> lit;
    for (i16 object = first; object < first + 7; object++) {
        u16 states[4] = {};
        EXPECT_TRUE(QVgetObjectStates(object, states)) << "object " << object;
        lit.push_back(states[QV_STATE_LIT - 1]);
    }
    return lit;
}

// The pattern dotsLit should return for a level: 3 gives 1,1,1,0,0,0,0. The level must lie between
// 0 and 7, as nothing checks it against the seven entries.
std::vector<int> litBelow(int level) {
    std::vector<int> lit(7, 0);
    for (int k = 0; k < level; k++) lit[size_t(k)] = 1;
    return lit;
}

TEST_F(MusicTest, TheArrowsStepTheLevelWithinItsRangeAndLightThatManyDots) {
    struct Case {
        i16 level;
        bool up;
        i16 after;
    };
    const Case cases[] = {{4, true, 5}, {6, true, 7}, {7, true, 7}, {4, false, 3}, {1, false, 0}, {0, false, 0}};
    for (const Case& c : cases) {
        gAppState.volumeLevel = c.level;
        QVsetVolume(c.level);
        QVEvent event = eventTo(SCENE_TOP_MENU, c.up ? EV_MENU_VOLUME_UP : EV_MENU_VOLUME_DOWN);
        EXPECT_TRUE(c.up ? raiseVolume(&event) : lowerVolume(&event));
        EXPECT_EQ(gAppState.volumeLevel, c.after) << "from " << c.level;
        EXPECT_EQ(QVgetVolume(), c.after) << "from " << c.level;
        // The case sets its level directly, without drawing the dots. They are compared only where
        // a step changed the level, since at either end of the range they may still show an
        // earlier state.
        if (c.after != c.level) { EXPECT_EQ(dotsLit(23), litBelow(c.after)) << "from " << c.level; }
    }
}

TEST_F(MusicTest, EachScreenLightsItsOwnDots) {
    struct Case {
        u32 scene;
        i16 firstDot;
    };
    const Case cases[] = {
        {SCENE_TOP_MENU, 23},    {SCENE_PROLOGUE, 11},       {SCENE_COLLECTION, 11}, {SCENE_VISUAL_INDEX, 11},
        {SCENE_CHRONOLOGY, 11},  {SCENE_POEMS, 11},          {SCENE_DETAIL_GALLERY, 27},
        {SCENE_ART_BOOK, 76},    {SCENE_WORK_SEARCH, 26},
    };
    for (const Case& c : cases) {
        // The dots are objects of the scene, so the scene has to be entered before they can be
        // read; the assertion ends the test if that fails.
        ASSERT_TRUE(QVchangeScene(c.scene));
        // Every dot shown, those below the level lit.
        for (i16 level : {0, 3, 7}) {
            gAppState.volumeLevel = level;
            // The dots follow gAppState.volumeLevel; the engine's volume plays no part, so it is
            // not set here. An unlit dot stays visible, which is why visibility is checked at
            // level 0 too.
            showVolumeDots(c.scene);
            EXPECT_EQ(dotsLit(c.firstDot), litBelow(level)) << "scene " << c.scene << " level " << level;
            for (i16 k = 0; k < 7; k++)
                EXPECT_EQ(QVgetObject(i16(c.firstDot + k))->states[QV_STATE_VISIBLE - 1], 1) << "scene " << c.scene << " dot " << k;
        }
        // From 2, one step up gives 3 and two steps down give 1. The event has code 0: the
        // handlers find the right row of dots by its scene.
        gAppState.volumeLevel = 2;
        QVEvent event = eventTo(c.scene);
        raiseVolume(&event);
        EXPECT_EQ(dotsLit(c.firstDot), litBelow(3)) << "scene " << c.scene;
        lowerVolume(&event);
        lowerVolume(&event);
        EXPECT_EQ(dotsLit(c.firstDot), litBelow(1)) << "scene " << c.scene;
    }
}

TEST_F(MusicTest, TheMenuArrowsReachTheirHandlersThroughTheSceneTables) {
    ASSERT_EQ(gCurrentScene, u32(SCENE_TOP_MENU));
    QVEvent up = eventTo(SCENE_TOP_MENU, EV_MENU_VOLUME_UP);
    QVpostEvent(&up, 0);
    QVrunUntilIdle();
    EXPECT_EQ(gAppState.volumeLevel, 5);
    EXPECT_EQ(dotsLit(23), litBelow(5));
}

// ---- Keys ----------------------------------------------------------------------------------

TEST_F(MusicTest, AltWithADigitUpToSevenSetsTheLevel) {
    struct Case {
        i32 p1;
        i16 after;
    };
    // The key value is the character with the modifier bits added. Shift beside Alt does no harm,
    // 8 and 9 lie above the top level and leave it at 4, and a digit without Alt, or with Ctrl,
    // changes nothing. The handler returns true in all of these cases.
    const Case cases[] = {
        {QV_KEY_ALT | '5', 5}, {QV_KEY_ALT | '0', 0}, {QV_KEY_ALT | '7', 7},
        {QV_KEY_ALT | QV_KEY_SHIFT | '2', 2}, {QV_KEY_ALT | '8', 4}, {QV_KEY_ALT | '9', 4},
        {'5', 4}, {QV_KEY_CTRL | '5', 4},
    };
    for (const Case& c : cases) {
        gAppState.volumeLevel = 4;
        QVsetVolume(4);
        QVEvent event = eventTo(SCENE_TOP_MENU, QV_EVENT_KEY, c.p1);
        EXPECT_TRUE(handleShortcutKey(&event));
        EXPECT_EQ(gAppState.volumeLevel, c.after) << "key " << std::hex << c.p1;
        EXPECT_EQ(QVgetVolume(), c.after) << "key " << std::hex << c.p1;
        if (c.after != 4) { EXPECT_EQ(dotsLit(23), litBelow(c.after)) << "key " << std::hex << c.p1; }
    }
}

TEST_F(MusicTest, AltSSkipsToTheNextTrackAsIfChannelOneHadFinished) {
    QVEvent plainS = eventTo(SCENE_TOP_MENU, QV_EVENT_KEY, 'S');
    handleShortcutKey(&plainS);
    EXPECT_TRUE(queuedCodes().empty());

    // With screen music on, the menu would answer with its own track 7. Switching it off makes the
    // next number the expected one, so 2 leads to 3.
    gAppState.sceneMusic = 0;
    playTrack(2);
    QVEvent altS = eventTo(SCENE_TOP_MENU, QV_EVENT_KEY, QV_KEY_ALT | 'S');
    handleShortcutKey(&altS);
    // The key itself changes no track: it posts the same code as a finished channel 1. The queue
    // is read before the run, which would use the event up.
    EXPECT_EQ(queuedCodes(), std::vector<u32>{u32(QV_EVENT_MEDIA_DONE) + 1});
    QVrunUntilIdle();
    EXPECT_EQ(gAppState.currentTrack, 3);
    EXPECT_EQ(channelSeconds(), musicSeconds(3));
}

TEST_F(MusicTest, TheTypedAltSReachesTheKeyHandlerInTheMenu) {
    gAppState.sceneMusic = 0;
    playTrack(4);
    // Alt goes down before S and comes up after it, so that S arrives with the Alt bit set. This
    // covers the way from a key press to the handler, which the test above skips.
    pf::headless::key(0x12, true);  // Alt
    pf::headless::key('S', true);
    pf::headless::key('S', false);
    pf::headless::key(0x12, false);
    QVrunUntilIdle();
    EXPECT_EQ(gAppState.currentTrack, 5);
    EXPECT_EQ(channelSeconds(), musicSeconds(5));
}

TEST_F(MusicTest, TabTogglesThePaletteAndThePointerInTheViewerOnly) {
    // An index other than 0 is needed, since on the title picture Tab moves to the first work, as
    // the next test shows.
    gAppState.index = 3;
    gAppState.panels = PANEL_CAPTION;
    gAppState.cursorShown = 1;
    QVEvent tab = eventTo(SCENE_VIEWER, QV_EVENT_KEY, 0x09);
    handleShortcutKey(&tab);
    QVrunUntilIdle();
    EXPECT_EQ(gAppState.panels, PANEL_CAPTION | PANEL_TOOL_PALETTE);
    EXPECT_TRUE(pf::isWindowVisible(QVgetWindowHandle(WINDOW_TOOL_PALETTE)));
    EXPECT_EQ(gAppState.cursorShown, 0);
    EXPECT_EQ(gCursorHidden, 1);

    // Shift does not reverse the toggle or block it: the second press simply switches back what
    // the first one switched. The caption bit stays set throughout, and gCursorHidden is the
    // opposite of cursorShown after both presses.
    QVEvent shiftTab = eventTo(SCENE_VIEWER, QV_EVENT_KEY, QV_KEY_SHIFT | 0x09);
    handleShortcutKey(&shiftTab);
    QVrunUntilIdle();
    EXPECT_EQ(gAppState.panels, PANEL_CAPTION);
    EXPECT_FALSE(pf::isWindowVisible(QVgetWindowHandle(WINDOW_TOOL_PALETTE)));
    EXPECT_EQ(gAppState.cursorShown, 1);
    EXPECT_EQ(gCursorHidden, 0);

    for (u32 scene : {u32(SCENE_OVERVIEW), u32(SCENE_TOP_MENU)}) {
        QVEvent elsewhere = eventTo(scene, QV_EVENT_KEY, 0x09);
        handleShortcutKey(&elsewhere);
        EXPECT_EQ(gAppState.panels, PANEL_CAPTION) << "scene " << scene;
        EXPECT_EQ(gAppState.cursorShown, 1) << "scene " << scene;
    }
}

// At index 0 of a chapter show Tab goes to index 1 and stops there. Palette and pointer keep their
// state, so a second Tab would be the first to toggle them.
TEST_F(MusicTest, TabOnTheTitlePictureShowsTheFirstWorkAndLeavesThePaletteAlone) {
    QVchangeScene(SCENE_VIEWER);
    gAppState.mode = VIEWER_MODE_CHAPTER;
    gAppState.chapter = 2;
    gAppState.index = 0;
    gAppState.panels = 0;
    gAppState.cursorShown = 0;
    QVEvent tab = eventTo(SCENE_VIEWER, QV_EVENT_KEY, 0x09);
    EXPECT_TRUE(handleShortcutKey(&tab));
    EXPECT_EQ(gAppState.index, 1);
    EXPECT_EQ(gAppState.panels, 0);
    EXPECT_EQ(gAppState.cursorShown, 0);
}

// ---- The sound dialogs ---------------------------------------------------------------------

using pf::headless::DialogStep;

// What the dialog showed when it opened, read by a step.
struct Shown {
    int volume, track, allTracks, oneTrack, sceneMusic;
};
// A step's function receives the window and returns nothing, so what it reads goes through this
// global. It keeps its values until the next reading.
Shown gShown;
// The control numbers used throughout the dialog tests: 3 is the volume bar, 4 to 10 are the
// buttons of tracks 1 to 7, 11 is all tracks, 12 one track and 13 screen music. Button 6 thus
// stands for track 3. If no track button is on, the track stays 0, which is no valid track.
void readShownControls(pf::Window*) {
    gShown = {pf::headless::controlValue(3), 0, pf::headless::controlValue(11), pf::headless::controlValue(12),
              pf::headless::controlValue(13)};
    for (int id = 4; id <= 10; id++) {
        if (pf::headless::controlValue(id) == 1) gShown.track = id - 3;
    }
}

DialogStep readControls() {
    DialogStep step;
    step.kind = DialogStep::Call;
    step.call = readShownControls;
    return step;
}

// The start value lies outside the range 0 to 7, so a step that never ran cannot be taken for a
// level.
i16 gVolumeDuringDialog = -1;
void readVolume(pf::Window*) { gVolumeDuringDialog = QVgetVolume(); }

DialogStep readVolumeNow() {
    DialogStep step;
    step.kind = DialogStep::Call;
    step.call = readVolume;
    return step;
}

TEST_F(MusicTest, TheMusicDialogShowsTheSettings) {
    struct Case {
        i16 volume, current, loopAll, sceneMusic;
    };
    for (const Case& c : {Case{3, 5, 1, 1}, Case{6, 2, 0, 0}}) {
        gAppState.volumeLevel = c.volume;
        gAppState.currentTrack = c.current;
        gAppState.loopAllTracks = c.loopAll;
        gAppState.sceneMusic = c.sceneMusic;
        // The script is queued before the dialog opens, because the call returns after the dialog
        // has closed. Reading comes first, while the controls still hold their opening values;
        // button 2 cancels and button 1 is OK.
        pf::headless::scriptDialog({readControls(), press(2)});
        QVEvent event = eventTo(SCENE_TOP_MENU, EV_MENU_BGM_SETTINGS);
        runBgmSettingsDialog(&event);
        EXPECT_EQ(gShown.volume, c.volume);
        EXPECT_EQ(gShown.track, c.current);
        EXPECT_EQ(gShown.allTracks, c.loopAll);
        EXPECT_EQ(gShown.oneTrack, 1 - c.loopAll);
        EXPECT_EQ(gShown.sceneMusic, c.sceneMusic);
    }
}

TEST_F(MusicTest, AnotherTrackChosenStaysPausedUntilTheIdlePassStartsItFromItsBeginning) {
    playTrack(7);
    // Three seconds in, a mere resume would be seen at the end of the test, where the position may
    // be at most 1.
    pf::headless::advance(3000);
    pf::headless::scriptDialog({setValue(3, 2), setValue(6, 1), setValue(12, 1), setValue(13, 0), press(1)});
    QVEvent event = eventTo(SCENE_TOP_MENU, EV_MENU_BGM_SETTINGS);
    EXPECT_TRUE(runBgmSettingsDialog(&event));
    EXPECT_EQ(gAppState.volumeLevel, 2);
    EXPECT_EQ(QVgetVolume(), 2);
    EXPECT_EQ(dotsLit(23), litBelow(2));
    EXPECT_EQ(gAppState.loopAllTracks, 0);
    EXPECT_EQ(gAppState.sceneMusic, 0);
    // The dialog puts the chosen track in pendingTrack and leaves currentTrack at 7 with the
    // channel paused. The idle pass replaces both, so between the two the old file is still loaded
    // but not heard.
    EXPECT_EQ(gAppState.currentTrack, 7);
    EXPECT_EQ(gAppState.pendingTrack, 3);
    EXPECT_EQ(channelState(), QV_MEDIA_PAUSED);
    QVrunUntilIdle();
    EXPECT_EQ(gAppState.currentTrack, 3);
    EXPECT_EQ(channelSeconds(), musicSeconds(3));
    EXPECT_EQ(channelState(), QV_MEDIA_PLAYING);
    EXPECT_LE(channelPosition(), 1u);
}

// Every setting is moved before Cancel: volume 1, track 2, one track, no screen music. The old
// track goes on from at least the position it had, and no pending number is left that would make
// the idle pass start something.
TEST_F(MusicTest, CancelResumesTheTrackWhereItPausedAndChangesNothing) {
    playTrack(7);
    pf::headless::advance(5000);
    u32 position = channelPosition();
    pf::headless::scriptDialog({setValue(3, 1), setValue(5, 1), setValue(12, 1), setValue(13, 0), press(2)});
    QVEvent event = eventTo(SCENE_TOP_MENU, EV_MENU_BGM_SETTINGS);
    runBgmSettingsDialog(&event);
    EXPECT_EQ(channelState(), QV_MEDIA_PLAYING);
    EXPECT_EQ(channelSeconds(), musicSeconds(7));
    EXPECT_GE(channelPosition(), position);
    EXPECT_EQ(gAppState.volumeLevel, 4);
    EXPECT_EQ(QVgetVolume(), 4);
    EXPECT_EQ(gAppState.pendingTrack, 0);
    EXPECT_EQ(gAppState.loopAllTracks, 1);
    EXPECT_EQ(gAppState.sceneMusic, 1);
}

// Only the volume is changed, so track 7 remains selected. OK must not queue it again: a pending 7
// would start the track from its beginning at the next idle pass.
TEST_F(MusicTest, OkWithTheSameTrackResumesIt) {
    playTrack(7);
    pf::headless::scriptDialog({setValue(3, 6), press(1)});
    QVEvent event = eventTo(SCENE_TOP_MENU, EV_MENU_BGM_SETTINGS);
    runBgmSettingsDialog(&event);
    EXPECT_EQ(gAppState.volumeLevel, 6);
    EXPECT_EQ(gAppState.pendingTrack, 0);
    EXPECT_EQ(channelState(), QV_MEDIA_PLAYING);
}

TEST_F(MusicTest, MovingTheVolumeBarPreviewsTheLevelWithABeep) {
    playTrack(7);
    // The counter keeps a running total, so the tests compare with the value taken beforehand.
    int beeps = pf::beepCount();
    pf::headless::scriptDialog({setValue(3, 1), readVolumeNow(), press(2)});
    QVEvent event = eventTo(SCENE_TOP_MENU, EV_MENU_BGM_SETTINGS);
    runBgmSettingsDialog(&event);
    EXPECT_EQ(gVolumeDuringDialog, 1);
    // The dragged thumb reports its track and its final place, each previewed with a beep;
    // opening and closing the dialog sound none.
    EXPECT_EQ(pf::beepCount(), beeps + 2);
    // Cancel: back to the user's level.
    EXPECT_EQ(QVgetVolume(), 4);
}

TEST_F(MusicTest, ThePreviewAnswersTheVolumeBarOnly) {
    int beeps = pf::beepCount();
    // Both dialogs' preview functions take the same arguments: the second is the control number
    // and the third the value. Calls for 0 and 1 change nothing; the call for 3 sets the volume
    // and beeps once, which makes two beeps over both functions. The volume returns to 4 each time
    // round, as the first function leaves it at 6.
    for (auto preview : {previewBgmVolume, previewNarrationVolume}) {
        QVsetVolume(4);
        preview(nullptr, 0, 2, nullptr);
        preview(nullptr, 1, 2, nullptr);
        EXPECT_EQ(QVgetVolume(), 4);
        preview(nullptr, 3, 6, nullptr);
        EXPECT_EQ(QVgetVolume(), 6);
    }
    EXPECT_EQ(pf::beepCount(), beeps + 2);
}

TEST_F(MusicTest, DuringANarrationTheNoteButtonOpensTheVolumeDialog) {
    gNarrationOn = 1;
    playTrack(107);
    pf::headless::scriptDialog({setValue(3, 6), press(1)});
    QVEvent event = eventTo(SCENE_CHRONOLOGY, EV_CHRONOLOGY_SOUND_SETTINGS);
    EXPECT_TRUE(runSoundSettings(&event));
    // No script left over means that a dialog did open and used it up.
    EXPECT_EQ(pf::headless::pendingDialogScripts(), 0);
    EXPECT_EQ(gAppState.volumeLevel, 6);
    EXPECT_EQ(QVgetVolume(), 6);
    EXPECT_EQ(channelState(), QV_MEDIA_PLAYING);
    EXPECT_EQ(channelSeconds(), narrationSeconds(7));

    // Cancel resumes the narration too.
    pf::headless::scriptDialog({setValue(3, 1), press(2)});
    runSoundSettings(&event);
    EXPECT_EQ(gAppState.volumeLevel, 6);
    EXPECT_EQ(channelState(), QV_MEDIA_PLAYING);
}

TEST_F(MusicTest, WithoutANarrationTheNoteButtonOpensTheMusicDialog) {
    playTrack(7);
    // Choosing track 3 works only in the dialog with track buttons, so the pending 3 tells which
    // of the two dialogs opened.
    pf::headless::scriptDialog({setValue(6, 1), press(1)});
    QVEvent event = eventTo(SCENE_COLLECTION, EV_COLLECTION_SOUND_SETTINGS);
    runSoundSettings(&event);
    EXPECT_EQ(gAppState.pendingTrack, 3);
}

TEST_F(MusicTest, ADialogRestartsTheSlideShowThatWasRunning) {
    struct Case {
        u32 scene;
        u16 flags;
        i16 period;
        bool resumePosted;
        bool periodTimer;
    };
    // In the viewer and the overview flag 0x01 asks for the slides to resume, unless 0x10 is set
    // with it. The chronology goes by its period instead: 5 restarts the timer, while 16, the
    // introduction, has no slides. Other scenes restart nothing.
    const Case cases[] = {
        {SCENE_VIEWER, 0x01, 16, true, false},
        {SCENE_OVERVIEW, 0x01, 16, true, false},
        {SCENE_VIEWER, 0x01 | 0x10, 16, false, false},
        {SCENE_VIEWER, 0, 16, false, false},
        {SCENE_CHRONOLOGY, 0, 5, false, true},
        {SCENE_CHRONOLOGY, 0, 16, false, false},
        // The viewer's flags outlive the viewer: elsewhere they restart nothing.
        {SCENE_CHRONOLOGY, 0x01, 5, false, true},
        {SCENE_TOP_MENU, 0x01, 16, false, false},
        {SCENE_ART_BOOK, 0x01, 16, false, false},
    };
    // The narration flag decides which dialog opens, so each row is run through both; they must
    // leave the same queue and timer behind.
    for (bool narration : {false, true}) {
        for (const Case& c : cases) {
            resetSoundState();
            gNarrationOn = narration ? 1 : 0;
            playTrack(narration ? 101 : 7);
            gAppState.flags = c.flags;
            gPeriod = c.period;
            // Ten seconds make 600 ticks, which is neither of the two expected intervals, so a
            // timer left untouched fails every row.
            QVsetTimerSeconds(1, 10);
            pf::headless::scriptDialog({press(2)});
            QVEvent event = eventTo(c.scene, EV_VIEWER_SOUND_SETTINGS);
            runSoundSettings(&event);
            std::string what = "scene " + std::to_string(c.scene) + " flags " + std::to_string(c.flags) +
                               " narration " + std::to_string(narration);
            std::vector<u32> expected;
            if (c.resumePosted) expected.push_back(EV_VIEWER_RESUME_SLIDES);
            // The queue was emptied by the reset and nothing has run since, so it must hold the
            // resume event alone or nothing at all.
            EXPECT_EQ(queuedCodes(), expected) << what;
            // The period's 7 seconds at 60 ticks a timer second.
            EXPECT_EQ(gTimers[0].interval, c.periodTimer ? 420 : 0) << what;
        }
    }
}

}  // namespace
