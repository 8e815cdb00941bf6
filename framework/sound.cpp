// Sound channels: four numbered channels, each playing one WAV file on a wave device of the
// window system, whose natural end the window procedure turns into an event.
#include "qv_sound.h"

#include "qv_core.h"
#include "platform/sound.h"

#include <cstring>
#include <string>

QVMediaChannels gMediaChannels;

// The channel record for ch (0 = the current channel), null when out of range.
static QVMediaChannel* soundChannel(i16* ch) {
    if (*ch == 0) *ch = gMediaChannels.current;
    if (*ch < 1 || *ch > QV_MEDIA_CHANNEL_COUNT) return nullptr;
    return &gMediaChannels.channels[*ch - 1];
}

static void closeDevice(QVMediaChannel* channel) {
    if (channel->device) pf::waveClose(channel->device);
    channel->device = 0;
}

bool QVinitMediaChannels() {
    for (QVMediaChannel& channel : gMediaChannels.channels) closeDevice(&channel);
    std::memset(&gMediaChannels, 0, sizeof gMediaChannels);
    pf::setWaveGainSource(&gWaveVolume);
    return true;
}

bool QVresetSoundChannel(i16 ch) {
    if (ch < 1 || ch > QV_MEDIA_CHANNEL_COUNT) return false;
    QVMediaChannel* channel = &gMediaChannels.channels[ch - 1];
    closeDevice(channel);
    channel->name[0] = 0;
    channel->state = QV_MEDIA_IDLE;
    return true;
}

bool QVinitSoundChannel(i16 ch) {
    return QVresetSoundChannel(ch);
}

bool QVplaySoundChannel(i16 ch, const u8* path) {
    QVMediaChannel* channel = soundChannel(&ch);
    if (!channel || !path) return false;
    if (channel->device) {
        QVstopSoundChannel(ch);
        closeDevice(channel);
    }
    // The counted string's text as a file name; the caller's buffer is only read.
    std::string file(reinterpret_cast<const char*>(path + 1), path[0]);
    channel->device = pf::waveOpen(file.c_str());
    if (!channel->device) {
        channel->state = QV_MEDIA_IDLE;
        return false;
    }
    pf::wavePlay(channel->device, 0, QVgetWindowHandle(1));
    channel->state = QV_MEDIA_PLAYING;
    return true;
}

bool QVstopSoundChannel(i16 ch) {
    QVMediaChannel* channel = soundChannel(&ch);
    if (!channel || channel->state == QV_MEDIA_IDLE) return false;
    pf::waveStop(channel->device);
    channel->state = QV_MEDIA_IDLE;
    if (gMediaChannels.current == ch) gMediaChannels.current = 0;
    return true;
}

bool QVtoggleSoundChannelPause(i16 ch) {
    QVMediaChannel* channel = soundChannel(&ch);
    if (!channel || channel->state == QV_MEDIA_IDLE) return false;
    if (channel->state == QV_MEDIA_PAUSED) {
        pf::waveResume(channel->device, QVgetWindowHandle(1));
        channel->state = QV_MEDIA_PLAYING;
        gMediaChannels.current = ch;
    } else {
        pf::wavePause(channel->device);
        channel->state = QV_MEDIA_PAUSED;
    }
    return true;
}

bool QVcloseSoundChannel(i16 ch) {
    if (ch < 1 || ch > QV_MEDIA_CHANNEL_COUNT) return false;
    QVMediaChannel* channel = &gMediaChannels.channels[ch - 1];
    if (channel->state != QV_MEDIA_IDLE) QVstopSoundChannel(ch);
    closeDevice(channel);
    return true;
}

// The device's status, false when the channel is idle or out of range.
static bool channelStatus(i16 ch, pf::WaveStatus* status) {
    QVMediaChannel* channel = soundChannel(&ch);
    if (!channel || channel->state == QV_MEDIA_IDLE) return false;
    return pf::waveStatus(channel->device, status);
}

bool QVisSoundChannelPlaying(i16 ch) {
    pf::WaveStatus status;
    return channelStatus(ch, &status) && status.mode == pf::WAVE_MODE_PLAYING;
}

bool QVgetSoundChannelTimes(i16 ch, u32* position, u32* length) {
    pf::WaveStatus status;
    if (!channelStatus(ch, &status)) return false;
    if (position) *position = status.positionMs / 1000;
    if (length) *length = status.lengthMs / 1000;
    return true;
}

bool QVplaySoundResource(const void* resource, i16 pause) {
    if (!resource) return false;
    const u8* image = static_cast<const u8*>(resource);
    // A resource carries its size in its RIFF header only.
    size_t size = 8 + (size_t(image[4]) | size_t(image[5]) << 8 | size_t(image[6]) << 16 |
                       size_t(image[7]) << 24);
    if (pause) QVtoggleSoundChannelPause(1);
    bool played = pf::wavePlayMemorySync(image, size);
    if (pause) QVtoggleSoundChannelPause(1);
    return played;
}
