#pragma once

#include <MacTypes.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qtime {

// What every decoder will allocate at most. Hitting a limit is codecSizeErr, never a cut.
struct DecodeLimits {
    int maxSide = 32767;                     // QuickDraw's coordinates are 16-bit
    uint64_t maxPixels = uint64_t(1) << 26;  // 256 MB of ARGB pixels
    std::size_t maxMetadataBytes = 16u << 20; // text, profiles, EXIF, all together
    uint32_t maxImages = 1024;               // frames of a GIF, directories of a TIFF
};

// What a decoder knows of one image from its header.
struct ImageInfo {
    int width = 0;
    int height = 0;
    int depth = 32;                // 1 to 8 indexed, 16, 24, 32 (with alpha), 40 grey
    bool hasAlpha = false;
    Fixed hRes = 72 << 16;         // pixels per inch
    Fixed vRes = 72 << 16;
    OSType codecType = 0;          // the Image Compression Manager's name for the data: 'png '...
    std::string codecName;         // e.g. "PNG"
};

// One text item of image metadata, in user data terms: a '(c)xxx' type and its text in the
// Mac Roman or UTF-8 bytes the file held.
struct TextItem {
    OSType type = 0;
    std::string text;

    bool operator==(const TextItem&) const = default;
};

struct Metadata {
    std::vector<TextItem> texts;
    std::vector<uint8_t> iccProfile;

    bool empty() const { return texts.empty() && iccProfile.empty(); }
};

// Receives the progress of long work as a fraction from 0 to 1. A result other than noErr
// stops the work, which then fails with that result (codecAbortErr when it is positive).
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual OSErr report(double fraction) = 0;
};

// The EXIF block of a JPEG: off, or on with or without a thumbnail.
struct ExifOptions {
    bool enabled = false;
    bool thumbnail = false;
    int thumbnailMaxWidth = 160;
    int thumbnailMaxHeight = 160;
};

// What an exporter or a compressor asks of an encoder.
struct EncodeOptions {
    int depth = 0;                  // 0: 32 when some pixel is translucent, else 24
    uint32_t quality = 0x200;       // CodecQ, codecNormalQuality
    Fixed hRes = 72 << 16;
    Fixed vRes = 72 << 16;
    long compressionMethod = 0;     // 0: the format's default
    unsigned long interlace = 0;    // 0 none, 1 interlaced or progressive
    unsigned long targetDataSize = 0; // bytes; 0: none
    Metadata metadata;
    ExifOptions exif;
};

// The depth an encoder writes for `requested` (0: by the pixels), limited to what it can hold:
// 40 grey, 32 with alpha, 24 without.
int chooseDirectDepth(int requested, bool translucent);

} // namespace qtime
