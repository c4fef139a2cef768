// EnterMovies, ExitMovies, GetMoviesError: the C entry points.
#include "MoviesError.h"

#include "QuickTime/Movies.h"

namespace qtime {

namespace {
thread_local OSErr t_lastError = noErr;
} // namespace

OSErr setMoviesError(OSErr error)
{
    t_lastError = error;
    return error;
}

} // namespace qtime

extern "C" {

// The components and codecs are a constant table and the codec libraries are linked in, so
// there is nothing that can fail to start.
OSErr EnterMovies(void)
{
    return qtime::setMoviesError(noErr);
}

void ExitMovies(void) {}

OSErr GetMoviesError(void)
{
    return qtime::t_lastError;
}

} // extern "C"
