/*
 * Caches up to four CFStrings keyed by a framework string's encoding and bytes, replacing entries
 * in turn. A hit returns the cached object retained again. A miss converts the string, stores a
 * second reference and returns the first.
 */
#include "RecentStrings.h"

#include "PluginServices.h"
#include "PluginStringConversions.h"

#include <new>
#include <string_view>

RecentStrings::~RecentStrings()
{
    for (const Entry& entry : m_entries) {
        if (entry.string)
            CFRelease(entry.string);
    }
}

CFStringRef RecentStrings::string(RuntimeString* text)
{
    // Strings without readable bytes bypass the cache; the converter then gives null for them.
    if (!text || !text->storage || text->length < 0)
        return RuntimeStringToCFString(text);
    const uint32_t encoding = PluginServices::stringEncoding(text);
    const std::string_view bytes(reinterpret_cast<const char*>(RuntimeStringBytes(text)),
                                 std::size_t(text->length));
    std::lock_guard lock(m_mutex);
    for (const Entry& entry : m_entries) {
        if (entry.string && entry.encoding == encoding && entry.bytes == bytes)
            return static_cast<CFStringRef>(CFRetain(entry.string));
    }
    CFStringRef made = RuntimeStringToCFString(text);
    if (!made)
        return nullptr;
    try {
        Entry& oldest = m_entries[m_next];
        // The bytes are assigned first, so a failed copy throws before the entry changes and
        // leaves it whole.
        oldest.bytes.assign(bytes);
        oldest.encoding = encoding;
        if (oldest.string)
            CFRelease(oldest.string);
        oldest.string = static_cast<CFStringRef>(CFRetain(made));
        // With four slots, entries are replaced in the order 0, 1, 2, 3, 0.
        m_next = (m_next + 1) % kKept;
    } catch (const std::bad_alloc&) {
        // Not kept: the string still serves this once.
    }
    return made;
}
