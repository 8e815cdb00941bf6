// Sound channels: the channel table; playing arrives with the sound layer.
#include "qv_sound.h"

#include <cstring>

QVMediaChannels gMediaChannels;

bool QVinitMediaChannels() {
    std::memset(&gMediaChannels, 0, sizeof gMediaChannels);
    return true;
}
