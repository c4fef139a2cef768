#pragma once

#include "CodecTypes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace qtime {

// What goes into an EXIF block: the image's size and resolution, its text items, and an
// optional JPEG thumbnail.
struct ExifFacts {
    int width = 0;
    int height = 0;
    Fixed hRes = 72 << 16;
    Fixed vRes = 72 << 16;
    std::vector<TextItem> texts;
    std::vector<uint8_t> thumbnail; // a complete JPEG, or empty
};

// Bytes an APP1 segment can carry after its length word.
constexpr std::size_t kMaxApp1Payload = 65533;

// The APP1 payload: "Exif\0\0" and a big-endian TIFF structure with IFD0 (texts, resolution,
// orientation 1), the EXIF IFD (version 0220, sRGB, pixel dimensions) and, with a thumbnail,
// IFD1 pointing at it.
std::vector<uint8_t> buildExifBlock(const ExifFacts& facts);

// The text items of IFD0 of an APP1 payload; malformed blocks give none. Reads within the
// block only, and never more than `budget` bytes of text (which it lowers).
void readExifTexts(std::span<const uint8_t> payload, std::vector<TextItem>& out,
                   std::size_t& budget);

// True when the payload begins with the EXIF signature.
bool isExifPayload(std::span<const uint8_t> payload);

} // namespace qtime
