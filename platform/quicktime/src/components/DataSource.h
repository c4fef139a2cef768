#pragma once

#include "BorrowedHandleBytes.h"
#include "LargeBlock.h"

#include <Carbon/Files.h>
#include <MacTypes.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qtime {

// Where an importer's bytes came from, and the names that help to tell their format. A
// read-only handle's bytes (Carbon/CarbonReadOnlyHandles.h) are borrowed and read where they lie
// until the source lets go of them. Any other handle's bytes, and a file's, are copied when the
// source is set: the caller's handle or file may change afterwards without reaching the importer.
// Move-only.
class DataSource {
public:
    enum class Kind { None, Handle, File, Reference };

    static constexpr uint64_t kMaxBytes = uint64_t(1) << 30;

    // A handle's bytes. nilHandleErr for a handle the Memory Manager does not know.
    OSErr setHandle(Handle h);
    // A file's bytes. fnfErr, ioErr, paramErr (a folder), codecSizeErr (beyond kMaxBytes).
    OSErr setFile(const FSSpec& file);
    // A data reference: 'hndl' (a Handle, then an optional file name and extension atoms),
    // 'url ' (a zero-terminated file URL) or 'alis' (an FSSpec). invalidDataRef for a malformed
    // reference, couldNotResolveDataRef for one whose data cannot be reached, noDataHandler for
    // another type.
    OSErr setReference(Handle dataRef, OSType type);
    void clear();

    Kind kind() const { return m_kind; }
    std::span<const uint8_t> bytes() const { return m_borrowed.holds() ? m_borrowed.bytes() : m_bytes; }
    // The file name that came with the data (its last path component), or empty.
    const std::string& fileName() const { return m_fileName; }
    const std::string& mimeType() const { return m_mimeType; }
    Handle handle() const { return m_handle; }
    const FSSpec& file() const { return m_file; }
    bool hasFile() const { return m_hasFile; }
    const std::vector<uint8_t>& reference() const { return m_reference; }
    OSType referenceType() const { return m_referenceType; }

private:
    OSErr readHandleReference(std::span<const uint8_t> reference);
    OSErr readUrlReference(std::span<const uint8_t> reference);
    OSErr takeHandle(Handle h);

    Kind m_kind = Kind::None;
    ByteBlock m_bytes;
    BorrowedHandleBytes m_borrowed;
    std::string m_fileName;
    std::string m_mimeType;
    Handle m_handle = nullptr;
    FSSpec m_file{};
    bool m_hasFile = false;
    std::vector<uint8_t> m_reference;
    OSType m_referenceType = 0;
};

// Reads a whole file, at most `limit` bytes.
OSErr readWholeFile(const char* path, uint64_t limit, ByteBlock& out);
// Writes a whole file safely: a temporary file beside it, flushed, then renamed into place.
OSErr writeWholeFile(const char* path, std::span<const uint8_t> bytes);

} // namespace qtime
