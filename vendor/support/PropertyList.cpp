#include "PropertyList.h"

#include <cstdint>
#include <cstdlib>

namespace vendor
{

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
    if (bytes.empty())
        return VendorError::make(VendorErrorCode::Malformed, "an empty property list");
    const auto length = static_cast<uint32_t>(bytes.size());
    if (plist_is_binary(bytes.data(), length))
        return VendorError::make(VendorErrorCode::Malformed, "a binary property list (only XML is read)");
    const std::size_t containers = countOccurrences(bytes, "<array", limits.maxContainers) +
                                   countOccurrences(bytes, "<dict", limits.maxContainers);
    if (containers > limits.maxContainers)
        return VendorError::make(VendorErrorCode::TooLarge, "more than " + std::to_string(limits.maxContainers) + " containers");
    plist_t root = nullptr;
    plist_from_xml(bytes.data(), length, &root);
    PlistPtr owned(root);
    if (!root)
        return VendorError::make(VendorErrorCode::Malformed, "no XML property list");
    if (plist_get_node_type(root) != PLIST_DICT)
        return VendorError::make(VendorErrorCode::Malformed, "the root is no dictionary");
    return owned;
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
