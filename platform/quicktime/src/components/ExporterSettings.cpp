/*
 * Turns ExporterSettings into a QT atom container, reads one back, and renders the settings as
 * text. settingsContainer writes one leaf per setting directly under the root.
 * readSettingsContainer parses into a copy and commits only when every leaf present has its
 * expected size, so a bad container leaves the caller's settings unchanged. settingsText lists the
 * general settings and adds the format-specific ones only for features the format's exportFeatures
 * holds.
 */
#include "ExporterSettings.h"

#include "AtomTree.h"
#include "ByteReader.h"

#include "QuickTime/ImageCompression.h"
#include "QuickTime/Movies.h"

#include <cstdio>

namespace qtime {

namespace {

// Every leaf gets id 1 and goes directly under the root, one leaf per type.
void putLeaf(AtomTree& tree, const char (&type)[5], std::vector<uint8_t> data)
{
    AtomTree::Node node;
    node.type = fourCC(type);
    node.id = 1;
    node.data = std::move(data);
    tree.root().children.push_back(std::move(node));
}

std::vector<uint8_t> u32(uint32_t value)
{
    std::vector<uint8_t> out;
    putU32BE(out, value);
    return out;
}

// Finds the first leaf child of the root with that type. Atoms that are not leaves, and nested
// atoms, are passed over.
const AtomTree::Node* leaf(AtomTree& tree, const char (&type)[5])
{
    for (const AtomTree::Node& child : tree.root().children) {
        if (child.type == fourCC(type) && child.isLeaf())
            return &child;
    }
    return nullptr;
}

// Reads a 4-byte leaf; false (and paramErr in `error`) for one of another size.
bool readU32(AtomTree& tree, const char (&type)[5], uint32_t& value, OSErr& error)
{
    // A missing leaf returns false and leaves error alone, so settings whose atoms are absent keep
    // their values.
    const AtomTree::Node* node = leaf(tree, type);
    if (!node)
        return false;
    if (node->data.size() != 4) {
        error = paramErr;
        return false;
    }
    value = getU32BE(node->data.data());
    return true;
}

bool readFlag(AtomTree& tree, const char (&type)[5], bool& value, OSErr& error)
{
    const AtomTree::Node* node = leaf(tree, type);
    if (!node)
        return false;
    if (node->data.size() != 1) {
        error = paramErr;
        return false;
    }
    value = node->data[0] != 0;
    return true;
}

std::string qualityName(uint32_t quality)
{
    // The thresholds are checked from the highest down, so a quality between codecHighQuality and
    // codecMaxQuality is named "High".
    if (quality >= codecLosslessQuality)
        return "Lossless";
    if (quality >= codecMaxQuality)
        return "Best";
    if (quality >= codecHighQuality)
        return "High";
    if (quality >= codecNormalQuality)
        return "Medium";
    return quality >= codecLowQuality ? "Low" : "Least";
}

} // namespace

std::vector<uint8_t> settingsContainer(const ExporterSettings& settings)
{
    const EncodeOptions& o = settings.options;
    AtomTree tree;
    // Signed fields are written as their bit pattern through uint32_t, and reading through int32_t
    // brings negatives back: depth -1 is written as 0xFFFFFFFF and reads back as -1.
    putLeaf(tree, "dpth", u32(uint32_t(o.depth)));
    putLeaf(tree, "qual", u32(o.quality));
    putLeaf(tree, "xres", u32(uint32_t(o.hRes)));
    putLeaf(tree, "yres", u32(uint32_t(o.vRes)));
    putLeaf(tree, "cmth", u32(uint32_t(o.compressionMethod)));
    putLeaf(tree, "intl", u32(uint32_t(o.interlace)));
    putLeaf(tree, "tsiz", u32(uint32_t(o.targetDataSize)));
    putLeaf(tree, "dnrc", {uint8_t(settings.dontRecompress)});
    putLeaf(tree, "exif", {uint8_t(o.exif.enabled)});
    // The thumbnail leaf is 9 bytes: a flag byte, then the big-endian maximum width and the
    // maximum height.
    std::vector<uint8_t> thumbnail = {uint8_t(o.exif.thumbnail)};
    putU32BE(thumbnail, uint32_t(o.exif.thumbnailMaxWidth));
    putU32BE(thumbnail, uint32_t(o.exif.thumbnailMaxHeight));
    putLeaf(tree, "thmb", std::move(thumbnail));
    return tree.written();
}

OSErr readSettingsContainer(std::span<const uint8_t> bytes, ExporterSettings& settings)
{
    AtomTree tree;
    if (const OSErr error = tree.read(bytes); error != noErr)
        return error;
    // Values are read into a copy so that a failure part way through changes nothing.
    ExporterSettings next = settings;
    EncodeOptions& o = next.options;
    OSErr error = noErr;
    uint32_t value = 0;
    // A wrong-sized leaf records paramErr and reading goes on. The error is checked once at the
    // end, where it still stops the commit.
    if (readU32(tree, "dpth", value, error))
        o.depth = int(int32_t(value));
    if (readU32(tree, "qual", value, error))
        o.quality = value;
    if (readU32(tree, "xres", value, error))
        o.hRes = Fixed(value);
    if (readU32(tree, "yres", value, error))
        o.vRes = Fixed(value);
    if (readU32(tree, "cmth", value, error))
        o.compressionMethod = long(int32_t(value));
    if (readU32(tree, "intl", value, error))
        o.interlace = value;
    if (readU32(tree, "tsiz", value, error))
        o.targetDataSize = value;
    readFlag(tree, "dnrc", next.dontRecompress, error);
    readFlag(tree, "exif", o.exif.enabled, error);
    if (const AtomTree::Node* thumbnail = leaf(tree, "thmb")) {
        // The thumbnail leaf has a fixed 9-byte layout; any other size fails at once.
        if (thumbnail->data.size() != 9)
            return paramErr;
        o.exif.thumbnail = thumbnail->data[0] != 0;
        o.exif.thumbnailMaxWidth = int(int32_t(getU32BE(&thumbnail->data[1])));
        o.exif.thumbnailMaxHeight = int(int32_t(getU32BE(&thumbnail->data[5])));
    }
    if (error != noErr)
        return error;
    settings = next;
    return noErr;
}

std::string settingsText(const ExporterSettings& settings, const FormatRow& format)
{
    const EncodeOptions& o = settings.options;
    char line[160];
    std::string text = std::string("Format: ") + format.name + "\r";
    // Depth 0 is shown as "automatic".
    std::snprintf(line, sizeof line, "Depth: %s\r", o.depth == 0 ? "automatic" : std::to_string(o.depth).c_str());
    text += line;
    std::snprintf(line, sizeof line, "Quality: %s (%u)\r", qualityName(o.quality).c_str(), unsigned(o.quality));
    text += line;
    // Resolution is 16.16 fixed point, so it is divided by 65536: 0x00480000 prints as 72.00.
    std::snprintf(line, sizeof line, "Resolution: %.2f x %.2f pixels per inch\r", o.hRes / 65536.0, o.vRes / 65536.0);
    text += line;
    // Each format-specific line appears only when the format has that export feature, the same
    // test canDo uses for the feature's selectors.
    if (format.exportFeatures & kExportCompressionMethod) {
        std::snprintf(line, sizeof line, "Compression method: %ld\r", o.compressionMethod);
        text += line;
    }
    if (format.exportFeatures & kExportInterlace)
        text += o.interlace ? "Interlaced: yes\r" : "Interlaced: no\r";
    if (format.exportFeatures & kExportTargetDataSize) {
        std::snprintf(line, sizeof line, "Target data size: %lu bytes\r", o.targetDataSize);
        text += line;
    }
    if (format.exportFeatures & kExportExif) {
        text += o.exif.enabled ? "EXIF: yes\r" : "EXIF: no\r";
        std::snprintf(line, sizeof line, "Thumbnail: %s, at most %d x %d\r", o.exif.thumbnail ? "yes" : "no",
                      o.exif.thumbnailMaxWidth, o.exif.thumbnailMaxHeight);
        text += line;
    }
    // The last line has no carriage return after it.
    text += settings.dontRecompress ? "Recompress: no" : "Recompress: yes";
    return text;
}

} // namespace qtime
