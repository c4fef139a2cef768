#pragma once

#include <MacTypes.h>

namespace qtime {

// Keeps the result of a Movie Toolbox call for GetMoviesError (per thread) and returns it.
OSErr setMoviesError(OSErr error);

} // namespace qtime
