#pragma once

#include <MacTypes.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qtime {

// The items behind a UserData reference: types and bytes in the order they were added.
// Items of one type are numbered from 1.
class UserDataList {
public:
    struct Item {
        OSType type = 0;
        std::vector<uint8_t> data;
    };

    static constexpr std::size_t kMaxItems = 65536;

    // Reads the flattened form (big-endian atoms: size, type, data; a zero size word may end
    // it). invalidAtomErr for malformed bytes, memFullErr past kMaxItems.
    OSErr readFlattened(std::span<const uint8_t> bytes);
    std::vector<uint8_t> flattened() const;

    void add(OSType type, std::span<const uint8_t> data);
    // The item, or null.
    const Item* find(OSType type, long index) const;
    Item* find(OSType type, long index);
    bool remove(OSType type, long index);
    short count(OSType type) const;
    // The first type after `after` in the order types first appear (0: the first), or 0.
    OSType nextType(OSType after) const;

    // Text entries of an item: (16-bit length, 16-bit region tag, text), big-endian.
    // setText adds or replaces the entry of that region in item `index`, making the item when
    // index is one past the last; false when index is beyond that.
    bool setText(OSType type, long index, short region, std::span<const uint8_t> text);
    // The text of that region, or of the item's first entry when region is -1; false when
    // there is none.
    bool text(OSType type, long index, short region, std::string& out) const;

    const std::vector<Item>& items() const { return m_items; }

private:
    std::vector<Item> m_items;
};

} // namespace qtime
