#pragma once

#include "UserDataList.h"

#include <QuickTime/Movies.h>

namespace qtime {

// The list behind a live UserData reference, or null.
UserDataList* userDataList(UserData userData);

} // namespace qtime
