// The movie component stand-in: no component, so no movie exists for the calls on one.
#include "platform/movie.h"

namespace pf {

uint32_t movieComponentVersion() {
    return 0;
}

bool movieCapability(const char*) {
    return false;
}

void taskMovies() {
}

Movie* openMovie(const char*, Window*) {
    return nullptr;
}

void closeMovie(Movie*) {
}

void setMovieRate(Movie*, int32_t) {
}

int32_t movieRate(const Movie*) {
    return 0;
}

bool movieDone(const Movie*) {
    return true;
}

void movieTimes(const Movie*, int64_t* duration, int32_t* scale, int64_t* time) {
    if (duration) *duration = 0;
    if (scale) *scale = 0;
    if (time) *time = 0;
}

void setMovieTime(Movie*, int64_t) {
}

void setMovieBox(Movie*, const Rect&) {
}

void setMovieBalance(Movie*, int) {
}

}  // namespace pf
