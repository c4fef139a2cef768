/*
 * Loads and checks resource files. load reads a whole regular file into memory and hands it to
 * parse. parse checks the size and runs readTable, and keeps the bytes and the table only when
 * every header field and entry passes. find then searches the entries in order by kind and number
 * and returns a span into the kept bytes. The checks in readTable keep that span in range.
 */
#include "ResourceFile.h"

#include "ByteReader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

bool knownKind(uint32_t kind)
{
    return kind == kResourcePicture || kind == kResourceSound;
}

ResourceError checkEntry(const ResourceFile::Entry& e, size_t tableEnd, size_t fileSize)
{
    if (!knownKind(e.kind))
        return ResourceError::UnknownKind;
    if (e.offset < tableEnd)
        return ResourceError::EntryInsideTable;
    // The sum is taken in 64 bits so it cannot wrap: offset 0xFFFFFFF0 with length 0x20 would wrap
    // to a small number in 32 bits.
    if (uint64_t(e.offset) + e.length > fileSize)
        return ResourceError::EntryPastEnd;
    return ResourceError::None;
}

} // namespace

ResourceError ResourceFile::readTable(std::span<const uint8_t> bytes, std::vector<Entry>& entries) const
{
    ByteReader in(bytes);
    auto magic = in.u32be();
    auto version = in.u16be();
    auto flags = in.u16be();
    auto count = in.u32be();
    // count is the last header field, so a failed count read means the header is short. If the
    // magic was read and is wrong, BadMagic is reported instead of Truncated.
    if (!count)
        return magic && *magic != kResourceMagic ? ResourceError::BadMagic : ResourceError::Truncated;
    if (*magic != kResourceMagic)
        return ResourceError::BadMagic;
    if (*version != kResourceVersion || *flags != 0)
        return ResourceError::BadVersion;
    if (*count > kResourceMaxEntries)
        return ResourceError::TooManyEntries;
    // count is already capped, so this product stays small. With count 2 the table ends at header
    // size plus two entry sizes.
    const size_t tableEnd = kResourceHeaderSize + size_t(*count) * kResourceEntrySize;
    if (tableEnd > bytes.size())
        return ResourceError::Truncated;

    entries.reserve(*count);
    for (uint32_t i = 0; i < *count; ++i) {
        // tableEnd was checked against the buffer size, so each of these reads succeeds. The
        // number is read unsigned and cast to int32.
        Entry e{*in.u32be(), int32_t(*in.u32be()), *in.u32be(), *in.u32be()};
        if (auto error = checkEntry(e, tableEnd, bytes.size()); error != ResourceError::None)
            return error;
        auto same = [&](const Entry& o) { return o.kind == e.kind && o.number == e.number; };
        // The duplicate check compares against every earlier entry; its cost is bounded by
        // kResourceMaxEntries squared.
        if (std::any_of(entries.begin(), entries.end(), same))
            return ResourceError::DuplicateEntry;
        entries.push_back(e);
    }
    return ResourceError::None;
}

ResourceError ResourceFile::parse(std::vector<uint8_t> bytes)
{
    // Cleared before any check, so a failed parse also drops a file parsed earlier.
    m_bytes.clear();
    m_entries.clear();
    if (bytes.size() > kResourceMaxFileSize)
        return ResourceError::FileTooLarge;
    std::vector<Entry> entries;
    if (auto error = readTable(bytes, entries); error != ResourceError::None)
        return error;
    // Committed only after the whole table has passed.
    m_bytes = std::move(bytes);
    m_entries = std::move(entries);
    return ResourceError::None;
}

ResourceError ResourceFile::load(const std::string& path)
{
    m_bytes.clear();
    m_entries.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ResourceError::FileMissing : ResourceError::ReadFailed;
    struct stat st {};
    // Only regular files are read; a directory or a device gives ReadFailed.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ResourceError::ReadFailed;
    }
    if (uint64_t(st.st_size) > kResourceMaxFileSize) {
        ::close(fd);
        return ResourceError::FileTooLarge;
    }
    // The size comes from fstat. If the file shrinks while it is read, the loop stops short and
    // done no longer matches, which gives ReadFailed; bytes added later are ignored.
    std::vector<uint8_t> bytes(size_t(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted read is retried, while end of file (0) or any other error stops the loop.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
    if (done != bytes.size())
        return ResourceError::ReadFailed;
    return parse(std::move(bytes));
}

std::optional<std::span<const uint8_t>> ResourceFile::find(uint32_t kind, int32_t number) const
{
    for (const Entry& e : m_entries) {
        if (e.kind == kind && e.number == number)
            return std::span<const uint8_t>(m_bytes).subspan(e.offset, e.length);
    }
    return std::nullopt;
}

} // namespace fw
