// The movie module: there is no movie component on this system, so no movie ever opens.
#include "qv_movie.h"

#include <cstring>

QVMovie gMovie;
u32 gQuickTimeVersion = 0;

bool QVpollMovie() {
    return false;
}

bool QVcloseMovie() {
    std::memset(&gMovie, 0, sizeof gMovie);
    return true;
}

bool QVisChannelMovieDone(i16 ch) {
    (void)ch;
    return false;
}

bool QVcloseChannelMovie(i16 ch) {
    (void)ch;
    return false;
}

void QVtaskChannelMovie() {
}
