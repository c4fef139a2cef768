#include "PropertyList.h"

#include "XmlText.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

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

// The text with every NUL, raw or as a character reference, written as `nul`.
std::string withNulsAs(std::string_view text, std::string_view nul)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\0') {
            result.append(nul);
        } else if (const std::size_t length = text[at] == '&' ? nulReferenceLength(text.substr(at)) : 0) {
            result.append(nul);
            at += length - 1;
        } else {
            result.push_back(text[at]);
        }
    }
    return result;
}

// libplist's reading of an XML text; null when it is none.
PlistPtr parse(const std::string& text)
{
    plist_t root = nullptr;
    plist_from_xml(text.data(), static_cast<uint32_t>(text.size()), &root);
    return PlistPtr(root);
}

bool isDictionary(const PlistPtr& root)
{
    return root && plist_get_node_type(root.get()) == PLIST_DICT;
}

bool holdsNul(plist_t node)
{
    uint64_t length = 0;
    const char* text = plist_get_node_type(node) == PLIST_STRING ? plist_get_string_ptr(node, &length) : nullptr;
    return text && std::string_view(text, static_cast<std::size_t>(length)).find('\0') != std::string_view::npos;
}

// The keys of `replaced` whose values are texts that held a NUL in `withNuls`, the same
// dictionary read with raw NULs: item by item, as both hold them in the same order.
std::set<std::string> keysOfTextsWithNul(plist_t withNuls, plist_t replaced)
{
    std::set<std::string> keys;
    plist_dict_iter first = nullptr, second = nullptr;
    plist_dict_new_iter(withNuls, &first);
    plist_dict_new_iter(replaced, &second);
    for (;;) {
        char* ignored = nullptr;
        char* key = nullptr;
        plist_t value = nullptr, replacedValue = nullptr;
        plist_dict_next_item(withNuls, first, &ignored, &value);
        plist_dict_next_item(replaced, second, &key, &replacedValue);
        if (value && replacedValue && key && holdsNul(value))
            keys.insert(key);
        std::free(ignored);
        std::free(key);
        if (!value || !replacedValue)
            break;
    }
    std::free(first);
    std::free(second);
    return keys;
}

void makeWritable(plist_t node);

// The keys of a dictionary that XML cannot hold are set again under their writable form, after
// the walk through the dictionary (libplist's iterator must not see it change).
void makeDictionaryWritable(plist_t dictionary)
{
    std::vector<std::string> unwritableKeys;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(dictionary, &iterator);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dictionary, iterator, &key, &value);
        if (!value)
            break;
        makeWritable(value);
        if (key && !XmlText::isWritable(key))
            unwritableKeys.emplace_back(key);
        std::free(key);
    }
    std::free(iterator);
    for (const std::string& key : unwritableKeys) {
        plist_t value = plist_copy(plist_dict_get_item(dictionary, key.c_str()));
        plist_dict_remove_item(dictionary, key.c_str());
        plist_dict_set_item(dictionary, XmlText::writable(key).c_str(), value);
    }
}

// Rewrites every text below `node` that XML cannot hold. The depth is that of a tree that
// readDictionary bounded, or one the program built.
void makeWritable(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        const std::string_view value(text ? text : "", text ? static_cast<std::size_t>(length) : 0);
        if (!XmlText::isWritable(value))
            plist_set_string_val(node, XmlText::writable(value).c_str());
        break;
    }
    case PLIST_ARRAY:
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            makeWritable(plist_array_get_item(node, i));
        break;
    case PLIST_DICT:
        makeDictionaryWritable(node);
        break;
    default:
        break;
    }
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

Result<PropertyList::Dictionary> PropertyList::readDictionary(std::string_view bytes, const Limits& limits)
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
    const std::string withNuls = withNulsAs(bytes, std::string_view("\0", 1));
    PlistPtr root = parse(withNuls);
    if (!root)
        return VendorError::make(VendorErrorCode::Malformed, "no XML property list");
    if (!isDictionary(root))
        return VendorError::make(VendorErrorCode::Malformed, "the root is no dictionary");
    Dictionary dictionary{std::move(root), {}};
    if (withNuls.find('\0') == std::string::npos)
        return dictionary;
    // libplist keeps a text's length but not what follows a NUL in it: the texts come from a
    // second reading with U+FFFD in each NUL's place. Should that one not read alike, the texts
    // stay cut at their NUL.
    PlistPtr replaced = parse(withNulsAs(bytes, XmlText::kReplacement));
    if (isDictionary(replaced) && plist_dict_get_size(replaced.get()) == plist_dict_get_size(dictionary.values.get())) {
        dictionary.keysOfTextsWithNul = keysOfTextsWithNul(dictionary.values.get(), replaced.get());
        dictionary.values = std::move(replaced);
    }
    return dictionary;
}

std::optional<std::string> PropertyList::Dictionary::text(const std::string& key) const
{
    if (keysOfTextsWithNul.contains(key))
        return std::nullopt;
    return textOf(plist_dict_get_item(values.get(), key.c_str()));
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
    makeWritable(node);
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    std::string text = xml ? std::string(xml, length) : std::string();
    if (xml)
        plist_to_xml_free(xml);
    return text;
}

} // namespace vendor
