#pragma once

#include "String.h"

#include <functional>

namespace fw {

// Opens the address in the user's default browser through xdg-open, started detached: the
// call never waits for the browser. A missing xdg-open, an empty address or one that starts
// with "-" (which xdg-open would read as an option) is quietly ignored.
void ShowURL(const String& url);

// Tests: a hook that receives every address instead of xdg-open; an empty hook removes it.
// Returns the hook it replaces.
using ShowURLHook = std::function<void(const String& url)>;
ShowURLHook setShowURLHook(ShowURLHook hook);

} // namespace fw
