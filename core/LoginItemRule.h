#pragma once

#include "String.h"

#include <vector>

namespace brenvik {

// How the login-item list is brought into line with App.LoginItemSet.
class LoginItemRule {
public:
    enum class Action { None, Add, Remove };

    // The application's entry name: its name followed by ".app".
    static fw::String entryName(const fw::String& applicationName);
    // True when any entry has that name, letter case ignored (every entry is looked at).
    static bool listed(const std::vector<fw::String>& entryNames, const fw::String& entryName);
    // "No" with the entry present removes it, "Yes" with it absent adds it (letter case
    // ignored); everything else, other texts included, leaves the list alone.
    static Action action(bool present, const fw::String& loginItemSet);
};

} // namespace brenvik
