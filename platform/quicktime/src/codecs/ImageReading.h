#pragma once

#include "FormatTable.h"

#include <span>

namespace qtime {

// Reads everything the data holds as the format: every image's header and pixels (at most
// `maxImages` of them) and the metadata. noErr, or the first error met. What validation,
// the damaged-data tests and the fuzz targets run.
// Limits for reading untrusted bytes in bulk (the fuzz targets): small enough that no input
// runs long.
constexpr DecodeLimits kBulkReadingLimits = {4096, uint64_t(1) << 22, 1u << 20, 64};

OSErr readEverything(const FormatRow& format, std::span<const uint8_t> data, const DecodeLimits& limits,
                     uint32_t maxImages = 0xFFFFFFFF);

} // namespace qtime
