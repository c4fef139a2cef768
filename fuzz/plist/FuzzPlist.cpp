// The preference store's property-list reader: bounded reading, then the tree walked and
// written back as the store does when it saves.
#include "PropertyList.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto dictionary = vendor::PropertyList::readDictionary(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!dictionary)
        return 0;
    plist_dict_set_item(dictionary->get(), "FirstTime", plist_new_string("nope"));
    const std::string xml = vendor::PropertyList::toXml(dictionary->get());
    auto again = vendor::PropertyList::readDictionary(xml);
    (void)again;
    return 0;
}
