/*
 * Pure decisions that bring the login-item list into line with the setting: the entry's name,
 * whether it is listed, and what to change.
 */
#include "LoginItemRule.h"

namespace brenvik {

fw::String LoginItemRule::entryName(const fw::String& applicationName)
{
    return applicationName + ".app";
}

bool LoginItemRule::listed(const std::vector<fw::String>& entryNames, const fw::String& entryName)
{
    bool found = false;
    for (const fw::String& name : entryNames) {
        if (name == entryName)
            found = true;
    }
    return found;
}

// Present: only "No" removes it. Absent: only "Yes" adds it. Any other text, "Maybe" for one,
// gives None.
LoginItemRule::Action LoginItemRule::action(bool present, const fw::String& loginItemSet)
{
    if (present)
        return loginItemSet == "No" ? Action::Remove : Action::None;
    return loginItemSet == "Yes" ? Action::Add : Action::None;
}

} // namespace brenvik
