// The movie component: our stand-in reports that none is installed, so no movie ever opens
// and the calls on a movie below are never reached with one.
#pragma once

#include "platform.h"

#include <cstdint>

namespace pf {

struct Movie;  // an open movie (opaque)

// ---- The component -----------------------------------------------------------------------

// The component's version; 0 = no component.
uint32_t movieComponentVersion();
// Whether the component answers a capability query ("qtim", "icmp", "stdf").
bool movieCapability(const char* selector);
// One processing pass of the component over every open movie.
void taskMovies();

// ---- Movies ------------------------------------------------------------------------------

// Opens a movie file drawn on wnd; null when it cannot (always, without a component).
Movie* openMovie(const char* path, Window* wnd);
void closeMovie(Movie* movie);
// Plays at rate (16.16, negative = backwards); rate 0 stops.
void setMovieRate(Movie* movie, int32_t rate);
int32_t movieRate(const Movie* movie);
bool movieDone(const Movie* movie);
// Duration and current time in the movie's units, and units per second.
void movieTimes(const Movie* movie, int64_t* duration, int32_t* scale, int64_t* time);
void setMovieTime(Movie* movie, int64_t time);
// The window area the movie is drawn in (an empty one hides it).
void setMovieBox(Movie* movie, const Rect& box);
// Balance of the first sound track, -128 left .. 127 right.
void setMovieBalance(Movie* movie, int balance);

}  // namespace pf
