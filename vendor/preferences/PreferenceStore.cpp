/*
 * Maps domain identifiers to PreferenceDomain objects that one process-wide store creates lazily
 * under a mutex and owns. Identifiers are checked first so that each valid one becomes a single
 * file name inside the config home.
 */
#include "PreferenceStore.h"

#include "RunningProgram.h"
#include "UserFolders.h"

#include <algorithm>

namespace vendor
{

PreferenceStore& PreferenceStore::instance()
{
    static PreferenceStore store;
    return store;
}

const std::string& PreferenceStore::currentApplication()
{
    // Asked once, on first call, and cached for the rest of the run.
    static const std::string identifier = RunningProgram::current().bundleIdentifier();
    return identifier;
}

bool PreferenceStore::isValidIdentifier(const std::string& identifier)
{
    // Example: ".hidden" and "a/b" are refused, "org.sample.tool" passes.
    if (identifier.empty() || identifier.size() > kMaxIdentifierBytes || identifier.front() == '.')
        return false;
    return std::none_of(identifier.begin(), identifier.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above pass, so UTF-8 names are accepted.
        return c == '/' || byte < 0x20 || byte == 0x7F;
    });
}

PreferenceDomain* PreferenceStore::domain(const std::string& identifier)
{
    if (!isValidIdentifier(identifier))
        return nullptr;
    std::lock_guard lock(m_mutex);
    // operator[] inserts an empty slot for a new identifier; only then is the domain made and its
    // file read. The returned pointer stays valid because no entry is erased here.
    auto& slot = m_domains[identifier];
    if (!slot)
        slot = std::make_unique<PreferenceDomain>(UserFolders::configHome() + "/" + identifier + ".plist");
    return slot.get();
}

} // namespace vendor
