/*
 * Keeps one preference file's root dictionary in memory as a libplist tree and writes it back
 * atomically. The constructor's load sets m_state from how the read went; value and setValue then
 * work only on the tree, setValue marking it pending. synchronize uses m_state to decide whether
 * to refuse (Unreadable), set a malformed file aside first, or simply replace the file.
 * m_textsWithNul lists keys whose texts came with a NUL, until a successful write or a new value
 * for that key clears them.
 */
#include "PreferenceDomain.h"

#include "AtomicFile.h"
#include "BoundedFile.h"
#include "Host.h"
#include "UserFolders.h"
#include "XmlText.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace vendor
{

namespace
{

// libplist keeps every integer as 64 bits without a sign; negative numbers come back through
// the same bits.
double numberOf(plist_t node)
{
    // Only integer and real nodes reach this; anything that is not a real is read as an integer.
    if (plist_get_node_type(node) == PLIST_REAL) {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    uint64_t bits = 0;
    plist_get_uint_val(node, &bits);
    // Example: -1 is held as 0xFFFFFFFFFFFFFFFF; casting to int64_t first gives -1.0 instead of
    // about 1.8e19.
    return static_cast<double>(static_cast<int64_t>(bits));
}

plist_t nodeOf(const PreferenceValue& value)
{
    // The stored text is what XmlText::writable gives, so later reads return that form rather than
    // the caller's exact text.
    if (const auto* text = std::get_if<std::string>(&value))
        return plist_new_string(XmlText::writable(*text).c_str());
    if (const auto* flag = std::get_if<bool>(&value))
        return plist_new_bool(*flag ? 1 : 0);
    // Every number is stored as a real, even one the file held as an integer.
    if (const auto* number = std::get_if<double>(&value))
        return plist_new_real(*number);
    return nullptr;
}

std::string utcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32] = {};
    // The stamp is 15 characters (8 date digits, a dash, 6 time digits) plus the NUL, well inside
    // 32 bytes.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

} // namespace

PreferenceDomain::PreferenceDomain(std::string path) : m_path(std::move(path)), m_values(plist_new_dict())
{
    // m_values starts as an empty dictionary, so a missing or bad file still leaves a usable,
    // empty domain.
    load();
}

void PreferenceDomain::load()
{
    Result<std::string> text = BoundedFile::read(m_path, kMaxFileBytes);
    if (!text) {
        switch (text.error().code) {
        // A missing file is normal and not warned about; synchronize will create it.
        case VendorErrorCode::NotFound: m_state = FileState::Missing; return;
        // An oversized file is treated like an unparseable one: it is set aside before anything is
        // written, never overwritten.
        case VendorErrorCode::TooLarge: m_state = FileState::Malformed; break;
        default: m_state = FileState::Unreadable; break;
        }
        Host::warn("preferences read as empty: " + text.error().message);
        return;
    }
    Result<PropertyList::Dictionary> dictionary = PropertyList::readDictionary(*text);
    if (!dictionary) {
        m_state = FileState::Malformed;
        Host::warn("preferences read as empty: " + m_path + ": " + dictionary.error().message);
        return;
    }
    // Only a successful parse replaces the empty tree.
    m_values = std::move(dictionary->values);
    m_textsWithNul = std::move(dictionary->keysOfTextsWithNul);
    m_state = FileState::Read;
}

PreferenceValue PreferenceDomain::value(const std::string& key) const
{
    plist_t node = plist_dict_get_item(m_values.get(), key.c_str());
    switch (node ? plist_get_node_type(node) : PLIST_NONE) {
    case PLIST_STRING: {
        // A text that held a NUL counts as a value of another type, so its key's default applies.
        std::optional<std::string> text = PropertyList::textOf(node);
        // Example: a file text holding a NUL under key K reads as nothing until K is set again or
        // a synchronize succeeds, after which the written text is returned.
        return text && !m_textsWithNul.contains(key) ? PreferenceValue{std::move(*text)} : PreferenceValue{};
    }
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return flag != 0;
    }
    // Integers and reals both come back as double.
    case PLIST_UINT:
    case PLIST_REAL: return numberOf(node);
    // Missing keys, data, dates, arrays and dictionaries all read as nothing.
    default: return std::monostate{};
    }
}

void PreferenceDomain::setValue(const std::string& key, const PreferenceValue& value)
{
    // A new value supersedes the file's NUL-bearing text, so the marker goes even when the value
    // is removed.
    m_textsWithNul.erase(key);
    if (plist_t node = nodeOf(value))
        plist_dict_set_item(m_values.get(), key.c_str(), node);
    else if (plist_dict_get_item(m_values.get(), key.c_str()))
        plist_dict_remove_item(m_values.get(), key.c_str());
    // Set even when the value did not really change, so the next synchronize writes the file.
    m_pending = true;
}

VendorError PreferenceDomain::setAsideMalformedFile(const std::string& file)
{
    struct stat info {
    };
    // Only a file that has vanished is skipped; any other lstat failure still tries to set it
    // aside and returns that attempt's error.
    if (::lstat(file.c_str(), &info) != 0 && errno == ENOENT)
        return {}; // gone meanwhile: nothing to keep
    Result<std::string> keptAt = AtomicFile::setAside(file, "malformed-" + utcStamp());
    if (!keptAt)
        return keptAt.error();
    Host::warn("the unreadable preferences were kept as " + *keptAt);
    return {};
}

VendorError PreferenceDomain::synchronize()
{
    // Checked before m_pending, so an Unreadable domain fails even with nothing to write.
    if (m_state == FileState::Unreadable)
        return VendorError::make(VendorErrorCode::Unreadable, m_path + " was not read and is kept as it is");
    if (!m_pending)
        return {};
    // The folder of the path itself is made with mode 0700 before any link is resolved.
    if (VendorError error = UserFolders::makeFolders(AtomicFile::folderOf(m_path), 0700))
        return error;
    // A link (as dotfile managers make) stays a link: the file it names is replaced.
    const Result<std::string> file = AtomicFile::finalTarget(m_path);
    if (!file)
        return file.error();
    // If the move aside fails, nothing is written and the state stays Malformed, so the next call
    // tries the move again.
    if (m_state == FileState::Malformed) {
        if (VendorError error = setAsideMalformedFile(*file))
            return error;
        // Missing, so that a failed write below does not set aside a file a second time.
        m_state = FileState::Missing;
    }
    // A file this store would refuse to read back is never written.
    const std::string xml = PropertyList::toXml(m_values.get());
    // The same kMaxFileBytes that load passes to BoundedFile::read, so any file written here can
    // be read back.
    if (xml.size() > kMaxFileBytes)
        return VendorError::make(VendorErrorCode::TooLarge, m_path + ": " + std::to_string(xml.size()) + " bytes to write");
    if (VendorError error = AtomicFile::write(*file, xml, kFileMode))
        return error;
    m_textsWithNul.clear(); // the file holds them now with U+FFFD in the NUL's place
    m_state = FileState::Read;
    m_pending = false;
    return {};
}

} // namespace vendor
