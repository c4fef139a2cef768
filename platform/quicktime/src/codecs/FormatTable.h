#pragma once

#include "ImageDecoder.h"
#include "ImageEncoder.h"

#include <memory>
#include <span>
#include <string_view>

namespace qtime {

// What an exporter of the format offers beyond the options every exporter keeps.
enum ExportFeature : uint32_t {
    kExportInterlace = 1u << 0,         // interlace style (PNG, GIF; JPEG progressive)
    kExportCompressionMethod = 1u << 1, // TIFF compression, or the codec of a QuickTime image
    kExportTargetDataSize = 1u << 2,    // JPEG
    kExportExif = 1u << 3,              // EXIF block and thumbnail (JPEG)
};

// The image file formats, one row each: the registry of importers and exporters is built from
// this table. A new format is its decoder and encoder files plus one row.
struct FormatRow {
    OSType fileType;                 // the components' subtype: 'PNGf'
    const char* name;                // "PNG"
    const char* importerInfo;
    const char* exporterInfo;
    std::span<const OSType> extensions; // file name extensions as codes, 'png '; the first is the default
    std::span<const char* const> mimeTypes;
    OSType codecType;                // the codec whose data is this format, or 0
    uint32_t exportFeatures;
    bool (*sniff)(std::span<const uint8_t> data);
    std::unique_ptr<ImageDecoder> (*makeDecoder)(std::span<const uint8_t> data, const DecodeLimits& limits);
    std::unique_ptr<ImageEncoder> (*makeEncoder)();
};

std::span<const FormatRow> formatRows();
const FormatRow* formatForFileType(OSType fileType);
// The format whose sniff accepts the data, trying the rows in order; null for none.
const FormatRow* formatForData(std::span<const uint8_t> data);
// By a file name's extension (after its last '.', any case) or a MIME type (any case).
const FormatRow* formatForFileName(std::string_view fileName);
const FormatRow* formatForMimeType(std::string_view mimeType);
// A file name extension as a code: up to four characters, lower case, padded with spaces.
OSType extensionCode(std::string_view extension);

} // namespace qtime
