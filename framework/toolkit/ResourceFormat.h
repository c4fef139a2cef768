#pragma once

#include <cstddef>
#include <cstdint>

// The application's resource file, a format of our own. All integers are big-endian.
//
//   header   "BVRS"  version u16 (1)  flags u16 (0)  count u32
//   table    count entries of: kind u32 (four-character code), number i32, offset u32, length u32
//   data     each entry's bytes, after the table
//
// Kinds: 'PNG ' a picture as a PNG file, 'WAVE' a sound as a RIFF WAVE file of PCM samples.
namespace fw {

constexpr uint32_t resourceCode(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16
        | uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

constexpr uint32_t kResourceMagic = resourceCode("BVRS");
constexpr uint16_t kResourceVersion = 1;
constexpr uint32_t kResourcePicture = resourceCode("PNG ");
constexpr uint32_t kResourceSound = resourceCode("WAVE");

constexpr size_t kResourceHeaderSize = 12;
constexpr size_t kResourceEntrySize = 16;
constexpr uint32_t kResourceMaxEntries = 1024;
constexpr size_t kResourceMaxFileSize = size_t(64) << 20;

enum class ResourceError {
    None,
    FileMissing,
    ReadFailed,
    FileTooLarge,
    Truncated,
    BadMagic,
    BadVersion,
    TooManyEntries,
    EntryInsideTable,
    EntryPastEnd,
    DuplicateEntry,
    UnknownKind,
    WriteFailed,
};

// A fixed message naming the layer, for standard error and exceptions.
const char* resourceErrorText(ResourceError error);

} // namespace fw
