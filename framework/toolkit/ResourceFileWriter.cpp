/*
 * Collects resources in memory and writes them in the resource format. add applies the same limits
 * the reader enforces. encode lays out the header, then the entry table, then the data, in the
 * order items were added. save writes the encoded bytes to a temporary file and renames it over
 * the target. m_dataSize keeps the total data length for the size check and the reserve.
 */
#include "ResourceFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Most significant byte first, to match the reader's big-endian fields.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

ResourceError ResourceFileWriter::add(uint32_t kind, int32_t number, std::span<const uint8_t> bytes)
{
    if (kind != kResourcePicture && kind != kResourceSound)
        return ResourceError::UnknownKind;
    // The kind, duplicate, count and size checks mirror readTable, so a file built here parses.
    auto same = [&](const Item& i) { return i.kind == kind && i.number == number; };
    if (std::any_of(m_items.begin(), m_items.end(), same))
        return ResourceError::DuplicateEntry;
    if (m_items.size() >= kResourceMaxEntries)
        return ResourceError::TooManyEntries;
    // The table size counts the new item: with no items yet, it is the header plus one entry.
    const size_t tableEnd = kResourceHeaderSize + (m_items.size() + 1) * kResourceEntrySize;
    if (tableEnd + m_dataSize + bytes.size() > kResourceMaxFileSize)
        return ResourceError::FileTooLarge;
    m_items.push_back({kind, number, {bytes.begin(), bytes.end()}});
    m_dataSize += bytes.size();
    return ResourceError::None;
}

std::vector<uint8_t> ResourceFileWriter::encode() const
{
    std::vector<uint8_t> out;
    const size_t tableEnd = kResourceHeaderSize + m_items.size() * kResourceEntrySize;
    out.reserve(tableEnd + m_dataSize);
    putU32(out, kResourceMagic);
    // The version sits in the high 16 bits and the flags (0) in the low 16, which is how the
    // reader takes two u16be fields from this word.
    putU32(out, uint32_t(kResourceVersion) << 16);
    putU32(out, uint32_t(m_items.size()));
    // The first data byte follows the table, and each offset adds the lengths of the items before
    // it.
    size_t offset = tableEnd;
    for (const Item& item : m_items) {
        putU32(out, item.kind);
        putU32(out, uint32_t(item.number));
        putU32(out, uint32_t(offset));
        putU32(out, uint32_t(item.bytes.size()));
        offset += item.bytes.size();
    }
    for (const Item& item : m_items)
        out.insert(out.end(), item.bytes.begin(), item.bytes.end());
    return out;
}

ResourceError ResourceFileWriter::save(const std::string& path) const
{
    std::string temp = path + ".XXXXXX";
    // mkostemp replaces XXXXXX with a unique name in the target's directory, so the later rename
    // stays on the same filesystem.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return ResourceError::WriteFailed;
    // fchmod widens mkostemp's owner-only mode. fsync puts the data on disk before the name points
    // to it.
    const bool written = writeAll(fd, encode()) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // A failed close also counts. On any failure the temporary file is removed and the target is
    // left untouched.
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return ResourceError::WriteFailed;
    }
    return ResourceError::None;
}

} // namespace fw
