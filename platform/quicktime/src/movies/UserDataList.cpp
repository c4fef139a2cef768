/*
 * Keeps user data items as type and bytes in insertion order and converts them to and from the
 * flattened atom form. Items of one type are addressed by a 1-based index counted over that type
 * only. A text item holds a sequence of region-tagged entries, which textEntries parses and
 * setText rebuilds whole.
 */
#include "UserDataList.h"

#include "ByteReader.h"

#include "QuickTime/Movies.h"

#include <algorithm>

namespace qtime {

namespace {

struct TextEntry {
    short region = 0;
    std::span<const uint8_t> text;
};

// The entries of a text item; false when the item is not a well-formed list of them.
bool textEntries(std::span<const uint8_t> data, std::vector<TextEntry>& out)
{
    // Each entry is a 2-byte length, a 2-byte region, then that many bytes: 00 03 00 00 followed
    // by three bytes is one region-0 entry. A truncated entry makes the whole item fail.
    ByteReader in(data);
    while (in.remaining() > 0) {
        uint16_t length = 0;
        uint16_t region = 0;
        TextEntry entry;
        if (!in.readU16BE(length) || !in.readU16BE(region) || !in.readSpan(length, entry.text))
            return false;
        entry.region = short(region);
        out.push_back(entry);
    }
    return true;
}

} // namespace

OSErr UserDataList::readFlattened(std::span<const uint8_t> bytes)
{
    std::vector<Item> items;
    ByteReader in(bytes);
    while (in.remaining() > 0) {
        uint32_t size = 0;
        uint32_t type = 0;
        if (!in.readU32BE(size))
            return invalidAtomErr;
        // A zero size is accepted only as the very last word; anywhere else it fails the size < 8
        // test.
        if (size == 0 && in.remaining() == 0)
            break; // the terminator some writers put after the last item
        // size counts the 8-byte header, so an atom of size 12 carries 4 data bytes.
        if (!in.readU32BE(type) || size < 8)
            return invalidAtomErr;
        std::span<const uint8_t> data;
        if (!in.readSpan(size - 8, data))
            return invalidAtomErr;
        if (items.size() == kMaxItems)
            return memFullErr;
        items.push_back({type, std::vector<uint8_t>(data.begin(), data.end())});
    }
    // Items are collected aside and replace the list only on success, so a failed read leaves the
    // old items.
    m_items = std::move(items);
    return noErr;
}

std::vector<uint8_t> UserDataList::flattened() const
{
    std::vector<uint8_t> out;
    for (const Item& item : m_items) {
        // No terminator is written after the last item.
        putU32BE(out, uint32_t(item.data.size() + 8));
        putU32BE(out, item.type);
        out.insert(out.end(), item.data.begin(), item.data.end());
    }
    return out;
}

void UserDataList::add(OSType type, std::span<const uint8_t> data)
{
    m_items.push_back({type, std::vector<uint8_t>(data.begin(), data.end())});
}

UserDataList::Item* UserDataList::find(OSType type, long index)
{
    // index counts from 1 over items of this type, so an index of 0 or below never matches.
    long seen = 0;
    for (Item& item : m_items) {
        if (item.type == type && ++seen == index)
            return &item;
    }
    return nullptr;
}

const UserDataList::Item* UserDataList::find(OSType type, long index) const
{
    return const_cast<UserDataList*>(this)->find(type, index);
}

bool UserDataList::remove(OSType type, long index)
{
    const Item* item = find(type, index);
    if (!item)
        return false;
    m_items.erase(m_items.begin() + (item - m_items.data()));
    return true;
}

short UserDataList::count(OSType type) const
{
    const auto n = std::count_if(m_items.begin(), m_items.end(),
                                 [type](const Item& item) { return item.type == type; });
    // Clamped to 32767 to fit the short result.
    return short(std::min<long>(n, 0x7FFF));
}

OSType UserDataList::nextType(OSType after) const
{
    // Lists distinct types in first-appearance order. Items A, B, A, C give A, B, C, so
    // nextType(0) is A and nextType(A) is B; nextType(C) or an absent type gives 0.
    std::vector<OSType> order;
    for (const Item& item : m_items) {
        if (std::find(order.begin(), order.end(), item.type) == order.end())
            order.push_back(item.type);
    }
    if (after == 0)
        return order.empty() ? 0 : order.front();
    const auto it = std::find(order.begin(), order.end(), after);
    if (it == order.end() || it + 1 == order.end())
        return 0;
    return *(it + 1);
}

bool UserDataList::setText(OSType type, long index, short region, std::span<const uint8_t> text)
{
    if (text.size() > 0xFFFF)
        return false;
    Item* item = find(type, index);
    if (!item) {
        // Only the slot just past the last item may be created: with 2 items of the type, index 3
        // appends an empty item and index 4 fails.
        if (index != long(count(type)) + 1)
            return false;
        add(type, {});
        item = &m_items.back();
    }
    std::vector<TextEntry> entries;
    if (!textEntries(item->data, entries))
        entries.clear();
    std::vector<uint8_t> rebuilt;
    bool replaced = false;
    auto put = [&rebuilt](short entryRegion, std::span<const uint8_t> bytes) {
        putU16BE(rebuilt, uint32_t(bytes.size()));
        putU16BE(rebuilt, uint16_t(entryRegion));
        rebuilt.insert(rebuilt.end(), bytes.begin(), bytes.end());
    };
    // Entries keep their order and every entry of the region gets the new text; a new region is
    // appended last.
    for (const TextEntry& entry : entries) {
        const bool mine = entry.region == region;
        put(entry.region, mine ? text : entry.text);
        replaced = replaced || mine;
    }
    if (!replaced)
        put(region, text);
    item->data = std::move(rebuilt);
    return true;
}

bool UserDataList::text(OSType type, long index, short region, std::string& out) const
{
    const Item* item = find(type, index);
    std::vector<TextEntry> entries;
    if (!item || !textEntries(item->data, entries))
        return false;
    for (const TextEntry& entry : entries) {
        // Region -1 takes the first entry, whatever its region.
        if (region == -1 || entry.region == region) {
            out.assign(entry.text.begin(), entry.text.end());
            return true;
        }
    }
    return false;
}

} // namespace qtime
