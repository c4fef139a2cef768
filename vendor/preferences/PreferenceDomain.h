#pragma once

#include "PreferenceValue.h"
#include "PropertyList.h"
#include "VendorError.h"

#include <cstddef>
#include <set>
#include <string>

namespace vendor
{

// One preference domain: an XML property list file whose root dictionary maps keys to values.
// The file is read once, when the domain is made; values of every type are kept, so writing
// back loses nothing the program does not read. Main thread.
//
// A file that cannot be parsed (or is over the limits) reads as empty; before anything new is
// written it is renamed aside ("<file>.malformed-<UTC time>"), never overwritten. A file that
// cannot be read at all (permissions, a folder in its place, a loop of links) also reads as
// empty, but is never replaced: synchronize() then fails and the file stays as it is.
//
// When the path is a symbolic link, or a chain of them, the file that the chain finally names is
// written (and set aside), so the links stay; a dangling link gets the file it names, in that
// file's folder, which must exist. A hard link is replaced by a file of its own.
class PreferenceDomain
{
public:
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    static constexpr mode_t kFileMode = 0600; // it holds the SMTP password

    enum class FileState { Missing, Read, Malformed, Unreadable };

    explicit PreferenceDomain(std::string path);

    const std::string& path() const { return m_path; }
    FileState fileState() const { return m_state; }

    PreferenceValue value(const std::string& key) const;
    // Stores a value; nothing (std::monostate) removes the key. A text is stored as XML can
    // hold it (XmlText::writable).
    void setValue(const std::string& key, const PreferenceValue& value);
    // Writes the values atomically with mode 0600 when anything changed since the last write,
    // as a well-formed XML property list: a text that XML cannot hold, also one of a key the
    // program never reads, is written (and kept here) with U+FFFD in place of what it cannot
    // hold. Errors: Unreadable (the file could not be read and is kept), TooLarge (the values
    // would make a file over kMaxFileBytes, which could not be read back), WriteFailed.
    VendorError synchronize();

private:
    void load();
    VendorError setAsideMalformedFile(const std::string& file);

    std::string m_path;
    FileState m_state = FileState::Missing;
    PlistPtr m_values;
    std::set<std::string> m_textsWithNul; // keys whose texts the file gave with a NUL
    bool m_pending = false;
};

} // namespace vendor
