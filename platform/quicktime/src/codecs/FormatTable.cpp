/*
 * Holds the static table of image formats and answers lookups into it by file type, by sniffing
 * the data, by file name extension and by MIME type. Each row ties a format's codes and strings to
 * its sniff function and to factory functions built from the decoder and encoder templates below.
 * Every lookup scans the rows in table order and returns the first match, or null when none
 * matches, so row order decides any tie. The returned pointers point into the namespace-scope
 * table and stay valid for the life of the program.
 */
#include "FormatTable.h"

#include "BmpDecoder.h"
#include "BmpEncoder.h"
#include "GifDecoder.h"
#include "GifEncoder.h"
#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "PictDecoder.h"
#include "PictEncoder.h"
#include "PngDecoder.h"
#include "PngEncoder.h"
#include "QtifDecoder.h"
#include "QtifEncoder.h"
#include "TiffDecoder.h"
#include "TiffEncoder.h"

#include <algorithm>
#include <cctype>

namespace qtime {

namespace {

// Instantiated once per decoder class so that a plain function pointer of the signature in
// FormatRow::makeDecoder can construct that class.
template <class Decoder>
std::unique_ptr<ImageDecoder> decoder(std::span<const uint8_t> data, const DecodeLimits& limits)
{
    return std::make_unique<Decoder>(data, limits);
}

// Same as decoder above, for FormatRow::makeEncoder.
template <class Encoder> std::unique_ptr<ImageEncoder> encoder()
{
    return std::make_unique<Encoder>();
}

// Extensions are stored as four-character codes, padded with spaces the way extensionCode builds
// them, so "png" is 'png '.
constexpr OSType kPngExtensions[] = {fourCC("png ")};
constexpr OSType kJpegExtensions[] = {fourCC("jpg "), fourCC("jpeg"), fourCC("jpe ")};
constexpr OSType kGifExtensions[] = {fourCC("gif ")};
constexpr OSType kTiffExtensions[] = {fourCC("tif "), fourCC("tiff")};
constexpr OSType kBmpExtensions[] = {fourCC("bmp "), fourCC("dib ")};
constexpr OSType kQtifExtensions[] = {fourCC("qtif"), fourCC("qti ")};
constexpr OSType kPictExtensions[] = {fourCC("pict"), fourCC("pct "), fourCC("pic ")};

// Compared without regard to case by formatForMimeType, so these entries only need one spelling
// each.
constexpr const char* kPngMime[] = {"image/png", "image/x-png"};
constexpr const char* kJpegMime[] = {"image/jpeg", "image/jpg", "image/pjpeg"};
constexpr const char* kGifMime[] = {"image/gif"};
constexpr const char* kTiffMime[] = {"image/tiff", "image/x-tiff"};
constexpr const char* kBmpMime[] = {"image/bmp", "image/x-bmp", "image/x-ms-bmp"};
constexpr const char* kQtifMime[] = {"image/x-quicktime", "image/qtif"};
constexpr const char* kPictMime[] = {"image/pict", "image/x-pict", "image/x-macpict"};

// Sniffing tries the rows in this order; PICT, known only by its version opcode, comes last.
const FormatRow kFormats[] = {
    {fourCC("PNGf"), "PNG", "Reads PNG images", "Writes PNG images", kPngExtensions, kPngMime,
     fourCC("png "), kExportInterlace, PngDecoder::sniff, decoder<PngDecoder>, encoder<PngEncoder>},
    {fourCC("JPEG"), "JPEG", "Reads JPEG (JFIF) images", "Writes JPEG (JFIF) images", kJpegExtensions,
     kJpegMime, fourCC("jpeg"), kExportInterlace | kExportTargetDataSize | kExportExif,
     JpegDecoder::sniff, decoder<JpegDecoder>, encoder<JpegEncoder>},
    {fourCC("GIFf"), "GIF", "Reads GIF images and their frames", "Writes GIF images", kGifExtensions,
     kGifMime, fourCC("gif "), kExportInterlace, GifDecoder::sniff, decoder<GifDecoder>, encoder<GifEncoder>},
    {fourCC("TIFF"), "TIFF", "Reads TIFF images and their pages", "Writes TIFF images", kTiffExtensions,
     kTiffMime, fourCC("tiff"), kExportCompressionMethod, TiffDecoder::sniff, decoder<TiffDecoder>,
     encoder<TiffEncoder>},
    {fourCC("BMPf"), "BMP", "Reads Windows and OS/2 bitmaps", "Writes Windows bitmaps", kBmpExtensions,
     kBmpMime, 0, 0, BmpDecoder::sniff, decoder<BmpDecoder>, encoder<BmpEncoder>},
    {fourCC("qtif"), "QuickTime Image", "Reads QuickTime image files", "Writes QuickTime image files",
     kQtifExtensions, kQtifMime, 0, kExportCompressionMethod, QtifDecoder::sniff, decoder<QtifDecoder>,
     encoder<QtifEncoder>},
    {fourCC("PICT"), "PICT", "Reads QuickDraw pictures (version 2)", "Writes QuickDraw pictures (version 2)",
     kPictExtensions, kPictMime, 0, 0, PictDecoder::sniff, decoder<PictDecoder>, encoder<PictEncoder>},
};

// Case-insensitive equality for ASCII text; strings of different lengths are unequal at once.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast to unsigned char keeps bytes above 0x7F from reaching std::tolower as
               // negative values.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::span<const FormatRow> formatRows()
{
    return kFormats;
}

// Linear search by the components' subtype, such as 'PNGf'; an unknown or zero type gives null.
const FormatRow* formatForFileType(OSType fileType)
{
    for (const FormatRow& row : kFormats) {
        if (row.fileType == fileType)
            return &row;
    }
    return nullptr;
}

// The first row whose sniff accepts the data wins; an empty span gives null unless some sniff
// accepts zero bytes.
const FormatRow* formatForData(std::span<const uint8_t> data)
{
    for (const FormatRow& row : kFormats) {
        if (row.sniff(data))
            return &row;
    }
    return nullptr;
}

// Returns 0 for an empty extension or one longer than four characters, so "JPG" becomes 'jpg ',
// "jpeg" stays 'jpeg' and "jpeg2" gives 0.
OSType extensionCode(std::string_view extension)
{
    if (extension.empty() || extension.size() > 4)
        return 0;
    // Starts as four spaces, so a shorter extension keeps the trailing padding.
    char code[5] = "    ";
    for (std::size_t i = 0; i < extension.size(); ++i)
        code[i] = char(std::tolower(static_cast<unsigned char>(extension[i])));
    return fourCC(code);
}

const FormatRow* formatForFileName(std::string_view fileName)
{
    // Only the text after the last dot counts, so "photo.tar.PNG" looks up 'png ' and "photo."
    // looks up an empty extension and gets null.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return nullptr;
    const OSType code = extensionCode(fileName.substr(dot + 1));
    if (code == 0)
        return nullptr;
    for (const FormatRow& row : kFormats) {
        if (std::find(row.extensions.begin(), row.extensions.end(), code) != row.extensions.end())
            return &row;
    }
    return nullptr;
}

const FormatRow* formatForMimeType(std::string_view mimeType)
{
    for (const FormatRow& row : kFormats) {
        for (const char* mime : row.mimeTypes) {
            if (equalsIgnoringCase(mime, mimeType))
                return &row;
        }
    }
    return nullptr;
}

} // namespace qtime
