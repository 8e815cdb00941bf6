// The movie module on a system without a movie component: every framework path runs and
// refuses cleanly, the channels keep their states, the task thread starts and stops, and the
// time arithmetic holds for long movies.
#include "core_title.h"

#include <cstring>

namespace {

using namespace coretest;

// Runs the movie calls in a started title where no movie component exists, and checks both their
// refusals and the state they leave behind. The fixture starts a scene with one movie object and
// one ordinary object, then clears the trace, so that events seen later come from the test itself.
// Tests call the module directly, let settle run the queued work, and inspect gMovie,
// gMediaChannels or the trace. The arithmetic tests at the end need no title and use plain
// numbers.
QVObjectDef gMovieList[] = {
    // window, group, type, images, event, x, y, w, h, params
    {1, 1, QV_TYPE_MOVIE, {0, 0, 0, 0}, 0, 100, 100, 160, 120, {}},  // 1
    {1, 1, 5, {kRed, 0, 0, 0}, 0x2001, 300, 100, 20, 10, {}},        // 2 not a movie
};
const QVEventDef kMovieEvents[] = {
    {QV_EVENT_MOVIE_CONTROLLER, recordA, 1},
    {QV_EVENT_MOVIE_CUE, recordA, 1},
    {QV_EVENT_MOVIE_DONE, recordA, 1},
};

class MovieTest : public CoreTest {
protected:
    void SetUp() override {
        Title t;
        // The 2 is the number of objects in gMovieList and has to follow that list when it grows.
        t.scenes = {{2, gMovieList, nullptr, sizeof kMovieEvents / sizeof kMovieEvents[0], kMovieEvents}};
        ASSERT_TRUE(startTitle(t));
        settle();
        QVclearTrace();
        path = counted("MOVIE\\OPEN.MOV");
    }
    // Compares raw bytes, padding included, so a single leftover field or flag in gMovie makes it
    // false.
    static bool movieCleared() {
        QVMovie zero;
        std::memset(&zero, 0, sizeof zero);
        return std::memcmp(&gMovie, &zero, sizeof zero) == 0;
    }
    std::vector<u8> path;
};

TEST_F(MovieTest, NoComponentIsReported) {
    // A nonzero start value shows that the call really wrote the 0 and did not just leave the
    // variable alone.
    u8 support = 0xAA;
    ASSERT_TRUE(QVgetMovieSupport(&support));
    EXPECT_EQ(support, 0);
    EXPECT_FALSE(QVgetMovieSupport(nullptr));
    for (i32 version : {0, 1, 0x0200}) {
        EXPECT_FALSE(QVinitQuickTime(version)) << version;
        EXPECT_EQ(gQuickTimeVersion, 0u);
    }
}

TEST_F(MovieTest, EveryOpenFailsAndLeavesNothingOpen) {
    struct OpenCase {
        i16 object;
        const u8* path;
    };
    // Object numbers start at 1 and the scene has two, so 0 and 3 lie just outside the list. The
    // last case pairs the valid movie object with a null path.
    const OpenCase cases[] = {
        {1, path.data()},  // the movie object: no component
        {2, path.data()},  // not a movie object
        {0, path.data()},
        {3, path.data()},
        {1, nullptr},
    };
    // A refused open must not move or resize the object's hit area, so it is compared before and
    // after all the cases.
    RECT hitBefore = QVgetObject(1)->hitRect;
    for (const OpenCase& c : cases) {
        EXPECT_FALSE(QVopenMovie(c.object, c.path)) << c.object;
        EXPECT_TRUE(movieCleared()) << c.object;
    }
    RECT hitAfter = QVgetObject(1)->hitRect;
    EXPECT_EQ(std::memcmp(&hitBefore, &hitAfter, sizeof hitAfter), 0);
}

TEST_F(MovieTest, OperationsWithoutAMovieRefuse) {
    // The three position calls must leave this 5 untouched when they refuse.
    i16 position = 5;
    const i16 cues[] = {2, 5};
    // A braced list is evaluated from left to right, so the calls run in the written order, all of
    // them before the first check. A failure prints the index of the call in this list.
    const bool results[] = {
        QVstartMovie(),
        QVtoggleMovie(),
        QVpollMovie(),
        QVsetMovieRate(0x10000),
        QVsetMovieRate(0),
        QVsetMovieBox(1, 1),
        QVmoviePosition(100, &position),
        QVmoviePosition(0, &position),
        QVmoviePosition(7200, &position),
        QVsetMovieBalance(1),
        QVsetMovieBalance(4),
        QVsetMovieCues(2, cues),
        QVcreateMovieController(1),
        QVshowMovieController(1, 1),
        QVisMovieControllerShown(),
        QVdisposeMovieController(),
    };
    for (size_t i = 0; i < sizeof results / sizeof results[0]; i++) EXPECT_FALSE(results[i]) << i;
    EXPECT_EQ(position, 5);
    EXPECT_TRUE(movieCleared());
    // Closing is the exception: it succeeds with no movie open and leaves gMovie zeroed.
    EXPECT_TRUE(QVcloseMovie());
    EXPECT_TRUE(movieCleared());
    settle();
    EXPECT_TRUE(QVgetTrace().empty());  // no cue or done events
}

TEST_F(MovieTest, TheControllerEventIsPosted) {
    ASSERT_TRUE(QVpostMovieControllerEvent());
    // The event is only queued by the post; settle lets the loop dispatch it before the trace is
    // read.
    settle();
    ASSERT_EQ(QVgetTrace().size(), 1u);
    EXPECT_EQ(QVgetTrace()[0].code, u32(QV_EVENT_MOVIE_CONTROLLER));
}

TEST_F(MovieTest, ChannelsKeepTheirStatesWithoutMovies) {
    // Channel numbers are one-based: 0 and 5 are refused here, and channel 2 is kept in
    // channels[1].
    EXPECT_FALSE(QVinitMovieChannel(0));
    EXPECT_FALSE(QVinitMovieChannel(5));
    ASSERT_TRUE(QVinitMovieChannel(2));
    EXPECT_EQ(gMediaChannels.current, 2);
    EXPECT_EQ(gMediaChannels.channels[1].state, QV_MEDIA_IDLE);

    // Passing 0 to the calls below means the current channel, which is 2 after the initialisation
    // above.
    i32 length = 0, position = 0;
    EXPECT_FALSE(QVplayChannelMovie(0, path.data()));  // the current channel; no component
    EXPECT_FALSE(QVplayChannelMovie(2, path.data()));
    // A failed play must leave neither a file name nor a movie in the channel.
    EXPECT_EQ(gMediaChannels.channels[1].name[0], 0);
    EXPECT_EQ(gMediaChannels.channels[1].movie, nullptr);
    EXPECT_FALSE(QVtoggleChannelMovie(0));
    EXPECT_FALSE(QVisChannelMovieDone(0));
    EXPECT_FALSE(QVchannelMovieTime(0, &length, &position));
    EXPECT_FALSE(QVcloseChannelMovie(0));
    EXPECT_EQ(gMediaChannels.current, 2);  // nothing was closed
    QVtaskChannelMovie();

    // Release is final until a new initialisation: a second release and a play on the released
    // channel are both refused.
    ASSERT_TRUE(QVreleaseMovieChannel(2));
    EXPECT_EQ(gMediaChannels.channels[1].state, QV_MEDIA_RELEASED);
    EXPECT_FALSE(QVreleaseMovieChannel(2));
    EXPECT_FALSE(QVplayChannelMovie(2, path.data()));
    EXPECT_FALSE(QVreleaseMovieChannel(0));  // 0 is not accepted there
    EXPECT_FALSE(QVreleaseMovieChannel(9));
    // The idle pass finds no movie on the current channel and the loop runs on.
    settle();
    EXPECT_TRUE(QVgetTrace().empty());
}

TEST_F(MovieTest, TheTaskThreadStartsOnceAndStops) {
    // Only one task can run at a time, so the second start is refused, as is a stop with none
    // running. The last pair shows that a stop leaves the module able to start again.
    ASSERT_TRUE(QVstartMovieTask());
    EXPECT_FALSE(QVstartMovieTask());
    EXPECT_TRUE(QVstopMovieTask());
    EXPECT_FALSE(QVstopMovieTask());
    ASSERT_TRUE(QVstartMovieTask());
    EXPECT_TRUE(QVstopMovieTask());
}

// Duration and time are counted in units of which scale make one second; the expected seconds are
// whole.
struct SecondsCase {
    int64_t duration;
    int32_t scale;
    int64_t time;
    int64_t seconds;
};

TEST(MovieArithmetic, CueSecondsHoldForLongMovies) {
    // Fractions are cut, not rounded: 1199 units at 600 a second are 1.998 seconds and give 1. A
    // zero scale, or a duration that is zero or negative, gives 0 instead of a division.
    const SecondsCase cases[] = {
        {6000, 600, 1200, 2},
        {6000, 600, 1199, 1},
        {4320000, 600, 2160000, 3600},   // two hours: (D / S) x T passes 32 bits
        {4320000, 600, 4320000, 7200},
        {43200000, 6000, 43199999, 7199},
        {6000, 0, 1200, 0},
        {0, 600, 1200, 0},
        {-6000, 600, 1200, 0},
    };
    for (const SecondsCase& c : cases)
        EXPECT_EQ(QVmovieSecondsAt(c.duration, c.scale, c.time), c.seconds)
            << c.duration << " " << c.scale << " " << c.time;
}

TEST(MovieArithmetic, StepsAndTimesHoldForLongMovies) {
    const int64_t twoHours = 43200000;  // at 6000 units a second
    // The exact quotient is 21596999.58, and the fraction is dropped.
    EXPECT_EQ(QVmovieStepsToTime(3599, twoHours, 7199), 21596999);  // 3599 x D passes 32 bits
    // Half of 7199 steps is 3599.5, which is cut to 3599, while the full duration still reaches
    // the last step.
    EXPECT_EQ(QVmovieTimeToSteps(twoHours / 2, twoHours, 7199), 3599);
    EXPECT_EQ(QVmovieTimeToSteps(twoHours, twoHours, 7199), 7199);
    // With zero steps or a zero duration there is nothing to divide by, and the result is 0.
    EXPECT_EQ(QVmovieStepsToTime(10, twoHours, 0), 0);
    EXPECT_EQ(QVmovieTimeToSteps(10, 0, 100), 0);
}

}  // namespace
