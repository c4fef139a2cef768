#pragma once

#include "CodecTypes.h"
#include "FormatTable.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qtime {

// An exporter's settings: its encoding options (metadata excepted) and whether it copies data
// that needs no recompression.
struct ExporterSettings {
    EncodeOptions options;
    bool dontRecompress = false;
};

// The settings as a QT atom container: under the root, one big-endian leaf each: 'dpth' depth,
// 'qual' quality, 'xres' and 'yres' resolution (Fixed), 'cmth' compression method, 'intl'
// interlace style, 'tsiz' target data size, 'dnrc' no recompression (1 byte), 'exif' EXIF
// (1 byte) and 'thmb' thumbnail (1 byte enabled, 4 bytes maximum width, 4 maximum height).
std::vector<uint8_t> settingsContainer(const ExporterSettings& settings);
// Reads such a container into the settings; missing atoms keep their values, unknown ones are
// skipped. invalidAtomContainerErr for a malformed container, paramErr for a leaf of the wrong
// size.
OSErr readSettingsContainer(std::span<const uint8_t> bytes, ExporterSettings& settings);
// One line a setting, separated by carriage returns, in English.
std::string settingsText(const ExporterSettings& settings, const FormatRow& format);

} // namespace qtime
