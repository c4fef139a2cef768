#pragma once

#include "CodecResult.h"

#include <QuickTime/ImageCompression.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qtime {

// The fields of an image description that this QuickTime fills and reads.
struct DescriptionFacts {
    OSType codecType = 0;
    int width = 0;
    int height = 0;
    Fixed hRes = 72 << 16;
    Fixed vRes = 72 << 16;
    uint32_t dataSize = 0;
    int depth = 32;
    uint32_t spatialQuality = 0;
    std::string name; // at most 31 bytes are kept
};

// The published 86-byte record in the machine's byte order, as it stands in a handle.
void writeNativeDescription(const DescriptionFacts& facts, ImageDescription& out);
// The same record big-endian, as it stands in a file.
std::vector<uint8_t> bigEndianDescription(const DescriptionFacts& facts);
// Reads a big-endian record; badImageDescription when it is short or its idSize does not fit.
Result<DescriptionFacts> readBigEndianDescription(std::span<const uint8_t> bytes);

} // namespace qtime
