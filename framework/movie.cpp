// The movie module: a movie shown in a type-7 object, movies on the media channels, and the
// thread that gives the movie component processing time. The component is the window
// system's; on this system there is none, so opens fail and everything else refuses.
#include "qv_movie.h"

#include "qv_core.h"
#include "qv_image.h"
#include "qv_sound.h"
#include "platform/movie.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

// Drives movies kept in two separate places: one in gMovie, tied to an object, and one for each
// media channel in gMediaChannels. For the first, opening fills gMovie, starting sets the rate,
// and the caller then has to keep polling, since polling is what notices the end and posts cue
// events. Channel calls other than init look their channel up in one shared helper, which also
// resolves number 0 to the current channel. Processing time comes from pf::taskMovies, called by a
// detached thread or by QVtaskChannelMovie. That thread touches neither gMovie nor the channels,
// just its atomic run flag and the pf layer.
QVMovie gMovie;
u32 gQuickTimeVersion = 0;
static std::atomic<u8> gMovieTaskRunning{0};

static constexpr i32 kNormalRate = 0x10000;
// Exclusive limit: QVmoviePosition accepts 1 to 7199 steps, which keeps step numbers within an
// i16.
static constexpr i32 kMaxSteps = 7200;

static pf::Movie* theMovie() {
    return static_cast<pf::Movie*>(gMovie.movie);
}

// Paths carry their length in the first byte and need no terminator, so at most 255 characters
// follow it.
static std::string pathText(const u8* path) {
    return std::string(reinterpret_cast<const char*>(path + 1), path[0]);
}

static void postMovieEvent(u32 code, i32 p1) {
    QVEvent e = {code, gCurrentScene, gCurrentScene, p1, 0, 0};
    QVpostEvent(&e, 0);
}

// Resetting nextCue along with the list makes a list set later begin at its first cue.
static void freeCues() {
    if (gMovie.cues) QVfree(gMovie.cues);
    gMovie.cues = nullptr;
    gMovie.cueCount = 0;
    gMovie.nextCue = 0;
}

// ---- Time arithmetic ---------------------------------------------------------------------

int64_t QVmovieSecondsAt(int64_t duration, int32_t scale, int64_t time) {
    // The length is cut to whole seconds before scaling: duration 6000 at scale 600 is 10 seconds,
    // so time 1500 gives 10 * 1500 / 6000 = 2.
    if (duration <= 0 || scale <= 0) return 0;
    return duration / scale * time / duration;
}

int64_t QVmovieStepsToTime(int64_t position, int64_t duration, int32_t steps) {
    if (duration <= 0 || steps <= 0) return 0;
    return position * duration / steps;
}

// Both conversions round down, so a round trip can land one step lower: step 1 of 3 in a duration
// of 1000 becomes time 333, which reads back as step 0.
int64_t QVmovieTimeToSteps(int64_t time, int64_t duration, int32_t steps) {
    if (duration <= 0 || steps <= 0) return 0;
    return time * steps / duration;
}

// ---- Movie object ------------------------------------------------------------------------

static bool componentAnswers() {
    return pf::movieCapability("qtim") && pf::movieCapability("icmp") &&
           pf::movieCapability("stdf");
}

// The object's draw rectangle on its window (window 1 is shifted by the origin).
static RECT movieBoxOf(const QVObject* obj) {
    // Works on a copy, so the object's own rectangle keeps its unshifted coordinates.
    RECT r = obj->drawRect;
    if (obj->window == 1) {
        r.left += gOriginX;
        r.right += gOriginX;
        r.top += gOriginY;
        r.bottom += gOriginY;
    }
    return r;
}

// Stored in the order top, left, bottom, right, unlike RECT, and narrowed to 16 bits.
static void storeBox(const RECT& r) {
    gMovie.box[0] = i16(r.top);
    gMovie.box[1] = i16(r.left);
    gMovie.box[2] = i16(r.bottom);
    gMovie.box[3] = i16(r.right);
}

bool QVopenMovie(i16 object, const u8* path) {
    // A movie that stands ready is closed too, so that it is never left behind unowned.
    if (gMovie.loaded) QVcloseMovie();
    QVObject* obj = QVgetObject(object);
    if (!obj || obj->type != QV_TYPE_MOVIE || !path || !componentAnswers()) return false;
    pf::Movie* movie = pf::openMovie(pathText(path).c_str(), QVgetWindowHandle(obj->window));
    if (!movie) return false;
    RECT box = movieBoxOf(obj);
    pf::setMovieBox(movie, box);
    pf::setMovieTime(movie, 0);
    obj->hitRect = obj->drawRect;
    // Wipes cues, play state and controller in one go; the cue memory was already freed by the
    // close above, and the fields below must be set after this.
    std::memset(&gMovie, 0, sizeof gMovie);
    gMovie.movie = movie;
    gMovie.loaded = 1;
    storeBox(box);
    gMovie.rate = kNormalRate;
    gMovie.window = u32(obj->window);
    gMovie.object = u32(object);
    return true;
}

bool QVstartMovie() {
    pf::Movie* movie = theMovie();
    if (!movie) return false;
    // A movie already running keeps its rate untouched; one that was never started, has ended or
    // stands paused gets the stored rate.
    if (gMovie.playState == 0 || pf::movieRate(movie) == 0) pf::setMovieRate(movie, gMovie.rate);
    gMovie.playState = 1;
    return true;
}

bool QVtoggleMovie() {
    pf::Movie* movie = theMovie();
    if (!movie) return false;
    pf::setMovieRate(movie, pf::movieRate(movie) != 0 ? 0 : gMovie.rate);
    gMovie.playState = gMovie.playState == 1 ? 2 : 1;
    return true;
}

bool QVcloseMovie() {
    if (theMovie()) pf::closeMovie(theMovie());
    freeCues();
    std::memset(&gMovie, 0, sizeof gMovie);
    return true;
}

// True means the movie has ended, not that a cue was posted. The ended movie stays open, with its
// rate back to normal and its cues gone, until it is closed.
bool QVpollMovie() {
    pf::Movie* movie = theMovie();
    if (!movie) return false;
    if (pf::movieDone(movie)) {
        gMovie.playState = 0;
        gMovie.rate = kNormalRate;
        freeCues();
        return true;
    }
    if (!gMovie.cues || gMovie.nextCue >= gMovie.cueCount) return false;
    int64_t duration = 0, time = 0;
    int32_t scale = 0;
    pf::movieTimes(movie, &duration, &scale, &time);
    // At most one cue is posted per call, and only once the whole second has passed it: a cue at 2
    // fires when the time reaches 3. Just the next cue is looked at, so an earlier time placed
    // behind a later one waits its turn.
    if (int64_t(gMovie.cues[gMovie.nextCue]) < QVmovieSecondsAt(duration, scale, time)) {
        gMovie.nextCue++;
        // Incremented first, so the event carries the cue's number counted from 1.
        postMovieEvent(QV_EVENT_MOVIE_CUE, i32(gMovie.nextCue));
    }
    return false;
}

// Zero is refused because pausing belongs to QVtoggleMovie. While not playing, the rate is only
// stored, for the next start or resume.
bool QVsetMovieRate(i32 rate) {
    if (rate == 0 || !theMovie()) return false;
    gMovie.rate = rate;
    if (gMovie.playState == 1) pf::setMovieRate(theMovie(), rate);
    return true;
}

// The component reports no size of its own, so both fits use the object's rectangle.
bool QVsetMovieBox(i16 object, i16 fit) {
    (void)fit;
    QVObject* obj = QVgetObject(object);
    if (!theMovie() || !obj) return false;
    RECT box = movieBoxOf(obj);
    pf::setMovieBox(theMovie(), box);
    storeBox(box);
    return true;
}

bool QVmoviePosition(i32 steps, i16* position) {
    pf::Movie* movie = theMovie();
    if (!movie || gMovie.playState == 0 || !position) return false;
    int64_t duration = 0, time = 0;
    int32_t scale = 0;
    pf::movieTimes(movie, &duration, &scale, &time);
    // With no step count given, one step is one second: duration 6000 at scale 600 makes 10 steps,
    // and position 4 then seeks to 2400.
    if (steps == 0 && scale > 0) steps = i32(duration / scale);
    if (steps <= 0 || steps >= kMaxSteps) return false;
    if (*position > 0) pf::setMovieTime(movie, QVmovieStepsToTime(*position, duration, steps));
    // Read again so that the position handed back reflects the seek; a position of 0 or less only
    // queries.
    pf::movieTimes(movie, &duration, &scale, &time);
    *position = i16(QVmovieTimeToSteps(time, duration, steps));
    return true;
}

bool QVsetMovieBalance(i16 side) {
    static const int kBalance[] = {-128, 127, 0};
    if (!theMovie() || side < 1 || side > 3) return false;
    pf::setMovieBalance(theMovie(), kBalance[side - 1]);
    return true;
}

bool QVsetMovieCues(i16 count, const i16* times) {
    if (!theMovie() || count < 0 || (count > 0 && !times)) return false;
    u32* cues = nullptr;
    if (count > 0) {
        // The new list is built before the old one is freed, so a failed allocation leaves the
        // current cues working. A count of 0 simply clears them.
        cues = static_cast<u32*>(QValloc(u32(count) * sizeof(u32)));
        if (!cues) return false;
        for (i16 i = 0; i < count; i++) cues[i] = u32(i32(times[i]));
    }
    freeCues();
    gMovie.cues = cues;
    gMovie.cueCount = u32(count);
    return true;
}

// The component offers no controllers: none is ever made, so there is none to show.
bool QVcreateMovieController(i16 object) {
    (void)object;
    return false;
}

bool QVdisposeMovieController() {
    if (!gMovie.controller) return false;
    gMovie.controller = nullptr;
    return true;
}

bool QVshowMovieController(i16 object, i16 show) {
    (void)show;
    return gMovie.controller || QVcreateMovieController(object);
}

bool QVisMovieControllerShown() {
    return gMovie.controller != nullptr;
}

bool QVpostMovieControllerEvent() {
    postMovieEvent(QV_EVENT_MOVIE_CONTROLLER, 0);
    return true;
}

// ---- Movie channels ----------------------------------------------------------------------

// The channel for ch (0 = the current one when allowed), null out of range or released.
static QVMediaChannel* movieChannel(i16* ch, bool currentAllowed) {
    // Written back through the pointer, so callers go on with the real channel number. If no
    // channel is current, ch stays 0 and the range check refuses it.
    if (*ch == 0 && currentAllowed) *ch = gMediaChannels.current;
    if (*ch < 1 || *ch > QV_MEDIA_CHANNEL_COUNT) return nullptr;
    QVMediaChannel* channel = &gMediaChannels.channels[*ch - 1];
    return channel->state == QV_MEDIA_RELEASED ? nullptr : channel;
}

bool QVinitMovieChannel(i16 ch) {
    if (ch < 1 || ch > QV_MEDIA_CHANNEL_COUNT) return false;
    // Reaches the record directly, since movieChannel refuses a released channel and this call is
    // what makes one usable again.
    QVMediaChannel* channel = &gMediaChannels.channels[ch - 1];
    channel->state = QV_MEDIA_IDLE;
    channel->movie = nullptr;
    channel->name[0] = 0;
    gMediaChannels.current = ch;
    return true;
}

bool QVreleaseMovieChannel(i16 ch) {
    QVMediaChannel* channel = movieChannel(&ch, false);
    if (!channel) return false;
    if (channel->movie) pf::closeMovie(static_cast<pf::Movie*>(channel->movie));
    channel->movie = nullptr;
    channel->state = QV_MEDIA_RELEASED;
    return true;
}

bool QVplayChannelMovie(i16 ch, const u8* path) {
    QVMediaChannel* channel = movieChannel(&ch, true);
    if (!channel || !path) return false;
    // Opened before the old movie is closed, so a path that fails to open leaves the channel
    // playing what it had.
    pf::Movie* movie = pf::openMovie(pathText(path).c_str(), nullptr);
    if (!movie) return false;
    pf::setMovieRate(movie, kNormalRate);
    if (channel->movie && !QVcloseChannelMovie(ch)) {
        pf::closeMovie(movie);
        return false;
    }
    channel->movie = movie;
    channel->state = QV_MEDIA_PLAYING;
    // Has to follow the close above, which sets the current channel to 0.
    gMediaChannels.current = ch;
    std::memcpy(channel->name, path, size_t(path[0]) + 1);
    return true;
}

bool QVcloseChannelMovie(i16 ch) {
    QVMediaChannel* channel = movieChannel(&ch, true);
    if (!channel || !channel->movie) return false;
    pf::closeMovie(static_cast<pf::Movie*>(channel->movie));
    // Whichever channel was closed, none is current afterwards; calls passing 0 then fail until a
    // channel is initialised or played.
    gMediaChannels.current = 0;
    channel->state = QV_MEDIA_IDLE;
    channel->movie = nullptr;
    channel->name[0] = 0;
    return true;
}

bool QVtoggleChannelMovie(i16 ch) {
    QVMediaChannel* channel = movieChannel(&ch, true);
    if (!channel || !channel->movie) return false;
    pf::Movie* movie = static_cast<pf::Movie*>(channel->movie);
    // The channel's recorded state decides, not the component's rate as in QVtoggleMovie.
    bool playing = channel->state == QV_MEDIA_PLAYING;
    pf::setMovieRate(movie, playing ? 0 : kNormalRate);
    channel->state = playing ? QV_MEDIA_PAUSED : QV_MEDIA_PLAYING;
    return true;
}

// False also covers a channel without a movie, so it does not prove that one is still running.
bool QVisChannelMovieDone(i16 ch) {
    QVMediaChannel* channel = movieChannel(&ch, true);
    return channel && channel->movie && pf::movieDone(static_cast<pf::Movie*>(channel->movie));
}

bool QVchannelMovieTime(i16 ch, i32* length, i32* position) {
    QVMediaChannel* channel = movieChannel(&ch, true);
    if (!channel || !channel->movie || !length || !position) return false;
    pf::Movie* movie = static_cast<pf::Movie*>(channel->movie);
    int64_t duration = 0, time = 0;
    int32_t scale = 0;
    pf::movieTimes(movie, &duration, &scale, &time);
    if (scale <= 0) return false;
    // Two zeros ask for length and position in seconds; anything else seeks to position. To go
    // back to the start, pass a nonzero length with position 0.
    if (*length == 0 && *position == 0) {
        *length = i32(duration / scale);
        *position = i32(time / scale);
    } else {
        pf::setMovieTime(movie, int64_t(*position) * scale);
    }
    return true;
}

void QVtaskChannelMovie() {
    i16 ch = 0;
    QVMediaChannel* channel = movieChannel(&ch, true);
    // The call serves no particular movie; the current channel only decides whether it is made.
    if (channel && channel->movie) pf::taskMovies();
}

// ---- Component and task thread -----------------------------------------------------------

bool QVinitQuickTime(i32 minimumVersion) {
    u32 version = pf::movieComponentVersion();
    // Version 0 means no component and fails even for a minimum of 0. Comparing in 64 bits keeps a
    // negative minimum from turning into a huge unsigned number.
    if (version == 0 || int64_t(version) < int64_t(minimumVersion)) return false;
    gQuickTimeVersion = version;
    return true;
}

static void movieTask() {
    while (gMovieTaskRunning.load()) {
        pf::taskMovies();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool QVstartMovieTask() {
    if (gMovieTaskRunning.load()) return false;
    // Set before the thread starts, or its loop could see 0 and end at once.
    gMovieTaskRunning = 1;
    // The stop does not wait for the thread, so it is not joined: it ends after its pass.
    std::thread(movieTask).detach();
    return true;
}

bool QVstopMovieTask() {
    // The exchange reads and clears in one step, so only the call that really switched the task
    // off returns true.
    return gMovieTaskRunning.exchange(0) != 0;
}

// The result says whether out was written; the answer itself is in *out.
bool QVgetMovieSupport(u8* out) {
    if (!out) return false;
    *out = pf::movieComponentVersion() != 0 ? 1 : 0;
    return true;
}
