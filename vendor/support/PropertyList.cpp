#include "PropertyList.h"

#include <cstdint>
#include <cstdlib>

namespace vendor
{

namespace
{

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The length of a character reference to U+0000 at the start of `text` ("&#0;", "&#x00;"...),
// else 0. libplist takes "X" as well as "x".
std::size_t nulReferenceLength(std::string_view text)
{
    if (!text.starts_with("&#"))
        return 0;
    std::size_t at = 2;
    if (at < text.size() && (text[at] == 'x' || text[at] == 'X'))
        ++at;
    const std::size_t firstDigit = at;
    while (at < text.size() && text[at] == '0')
        ++at;
    return at > firstDigit && at < text.size() && text[at] == ';' ? at + 1 : 0;
}

// The text with every character reference to U+0000 written as a raw NUL.
std::string withRawNuls(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 1)) {
        if (const std::size_t length = nulReferenceLength(text.substr(at))) {
            result.append(text.substr(from, at - from));
            result.push_back('\0');
            from = at + length;
            at = from - 1;
        }
    }
    result.append(text.substr(from));
    return result;
}

} // namespace

std::size_t PropertyList::countOccurrences(std::string_view text, std::string_view needle, std::size_t limit)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string_view::npos && count <= limit;
         at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

Result<PlistPtr> PropertyList::readDictionary(std::string_view bytes, const Limits& limits)
{
    if (bytes.size() > limits.maxBytes || bytes.size() > UINT32_MAX)
        return VendorError::make(VendorErrorCode::TooLarge, "a property list of " + std::to_string(bytes.size()) + " bytes");
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    if (bytes.empty())
        return VendorError::make(VendorErrorCode::Malformed, "an empty property list");
    if (plist_is_binary(bytes.data(), static_cast<uint32_t>(bytes.size())))
        return VendorError::make(VendorErrorCode::Malformed, "a binary property list (only XML is read)");
    const std::size_t containers = countOccurrences(bytes, "<array", limits.maxContainers) +
                                   countOccurrences(bytes, "<dict", limits.maxContainers);
    if (containers > limits.maxContainers)
        return VendorError::make(VendorErrorCode::TooLarge, "more than " + std::to_string(limits.maxContainers) + " containers");
    const std::string text = withRawNuls(bytes);
    plist_t root = nullptr;
    plist_from_xml(text.data(), static_cast<uint32_t>(text.size()), &root);
    PlistPtr owned(root);
    if (!root)
        return VendorError::make(VendorErrorCode::Malformed, "no XML property list");
    if (plist_get_node_type(root) != PLIST_DICT)
        return VendorError::make(VendorErrorCode::Malformed, "the root is no dictionary");
    return owned;
}

std::optional<std::string> PropertyList::textOf(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (!text)
        return std::nullopt;
    const std::string_view value(text, static_cast<std::size_t>(length));
    if (value.find('\0') != std::string_view::npos)
        return std::nullopt;
    return std::string(value);
}

std::string PropertyList::toXml(plist_t node)
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    std::string text = xml ? std::string(xml, length) : std::string();
    if (xml)
        plist_to_xml_free(xml);
    return text;
}

} // namespace vendor
