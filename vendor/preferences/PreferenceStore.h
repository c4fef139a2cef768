#pragma once

#include "PreferenceDomain.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vendor
{

// The current user's preference domains: domain D is the file <config home>/D.plist, where
// the config home is $XDG_CONFIG_HOME, else ~/.config. Each domain is read at its first use
// and kept for the rest of the run.
class PreferenceStore
{
public:
    static constexpr std::size_t kMaxIdentifierBytes = 200;

    static PreferenceStore& instance();

    // The identifier of the running application's own domain (RunningProgram::bundleIdentifier).
    static const std::string& currentApplication();
    // An identifier names a domain when it can be a file name of its own: not empty, at most
    // kMaxIdentifierBytes, no "/", no control character, not starting with ".".
    static bool isValidIdentifier(const std::string& identifier);

    // The domain, read at first use; null for an identifier that names no domain.
    PreferenceDomain* domain(const std::string& identifier);

private:
    PreferenceStore() = default;

    std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<PreferenceDomain>> m_domains;
};

} // namespace vendor
