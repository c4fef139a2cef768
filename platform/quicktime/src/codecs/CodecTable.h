#pragma once

#include "DescriptionRecord.h"
#include "ImageDecoder.h"
#include "ImageEncoder.h"

#include <memory>
#include <span>

namespace qtime {

// The codecs of the Image Compression Manager, one row each: its type, its name, and how to
// read and write its data. The data of every codec but 'raw ' is a complete file of its format;
// 'raw ' takes its size and depth from the description.
struct CodecRow {
    OSType type;
    const char* name;
    std::unique_ptr<ImageDecoder> (*makeDecoder)(std::span<const uint8_t> data,
                                                 const DescriptionFacts& facts,
                                                 const DecodeLimits& limits);
    std::unique_ptr<ImageEncoder> (*makeEncoder)();
};

std::span<const CodecRow> codecRows();
// The row of that codec type, or null.
const CodecRow* findCodec(OSType type);

} // namespace qtime
