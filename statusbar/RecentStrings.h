#pragma once

#include "PluginSDK.h"

#include <CoreFoundation/CoreFoundation.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

// The CFStrings last made from a few framework strings: the same text gives the same string
// object, so that a receiver that keeps what it was given (an NSStatusItem's title) sees at once
// that nothing changed, and the tick that sets an unchanged title makes no string for it.
class RecentStrings {
public:
    static constexpr std::size_t kKept = 4;

    RecentStrings() = default;
    ~RecentStrings();
    RecentStrings(const RecentStrings&) = delete;
    RecentStrings& operator=(const RecentStrings&) = delete;

    // A string with the text RuntimeStringToCFString gives, retained for the caller; null
    // where that gives null.
    CFStringRef string(RuntimeString* text);

private:
    struct Entry {
        uint32_t encoding = 0;
        std::string bytes;
        CFStringRef string = nullptr; // retained
    };

    std::mutex m_mutex;
    std::array<Entry, kKept> m_entries;
    std::size_t m_next = 0; // the entry given up next, the oldest
};
