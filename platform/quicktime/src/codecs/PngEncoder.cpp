/*
 * Encodes an ARGB view as PNG through libpng, appending to a byte vector that may already hold
 * data. encode builds a heap PngWrite and the libpng structures, then sets the longjmp target.
 * writeImage sets the header chunks, texts, profile and deflate level and feeds rows, while
 * writeBytes appends libpng's output. On an error or an early stop the vector is cut back to its
 * length before the call.
 */
#include "PngEncoder.h"

#include "Resolution.h"
#include "TextKeys.h"

#include "QuickTime/ImageCompression.h"

#include <png.h>

#include <algorithm>
#include <memory>
#include <string>

namespace qtime {

namespace {

// What the libpng calls share. It lives on the heap and is made before setjmp: libpng's errors
// leave through longjmp, which must skip no destructor.
struct PngWrite {
    std::vector<uint8_t>* out = nullptr;
    std::vector<uint8_t> row;
    std::vector<std::string> keys;
    std::vector<std::string> texts;
    std::vector<png_text> pngTexts;
    // Any libpng error other than a failed append reports codecErr.
    OSErr error = codecErr;
};

// Exceptions cannot pass through libpng's frames, so a failed append becomes png_error, which
// reaches onError and the setjmp in encode with memFullErr recorded.
void writeBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* write = static_cast<PngWrite*>(png_get_io_ptr(png));
    try {
        write->out->insert(write->out->end(), data, data + length);
    } catch (...) {
        write->error = memFullErr;
        png_error(png, "out of memory");
    }
}

void flushBytes(png_structp) {}

// Does not return: jumps back to the setjmp in encode.
void onError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The weights 77, 150 and 29 sum to 256 and 128 rounds, so white stays 255 and pure red (255, 0,
// 0) gives 77.
uint8_t grey(const uint8_t* argb)
{
    return uint8_t((argb[1] * 77 + argb[2] * 150 + argb[3] * 29 + 128) >> 8);
}

void prepareTexts(PngWrite& write, const Metadata& metadata)
{
    for (const TextItem& item : metadata.texts) {
        const TextKey* key = textKeyForType(item.type);
        if (!key)
            continue;
        write.keys.emplace_back(key->pngKeyword);
        const bool latin = fitsLatin1(item.text);
        // Text that fits Latin-1 is converted and goes to tEXt; other text stays UTF-8 and goes to
        // iTXt, both uncompressed.
        write.texts.push_back(latin ? utf8ToLatin1(item.text) : item.text);
        png_text text{};
        text.compression = latin ? PNG_TEXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_NONE;
        write.pngTexts.push_back(text);
    }
    // Pointers are taken only after every string is stored, since growing keys and texts may move
    // the strings and any pointer taken earlier.
    for (std::size_t i = 0; i < write.pngTexts.size(); ++i) {
        write.pngTexts[i].key = write.keys[i].data();
        write.pngTexts[i].text = write.texts[i].data();
        write.pngTexts[i].text_length = write.texts[i].size();
    }
}

// The header chunks, then every row. Only trivially destructible objects live here.
OSErr writeImage(png_structp png, png_infop info, PngWrite& write, const PixelView& image,
                 const EncodeOptions& options, int depth, ProgressSink* progress)
{
    const int colorType = depth == 40   ? PNG_COLOR_TYPE_GRAY
                          : depth == 32 ? PNG_COLOR_TYPE_RGB_ALPHA
                                        : PNG_COLOR_TYPE_RGB;
    const bool interlaced = options.interlace != 0;
    png_set_IHDR(png, info, uint32_t(image.width), uint32_t(image.height), 8, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, dotsPerMetre(options.hRes), dotsPerMetre(options.vRes), PNG_RESOLUTION_METER);
    if (!write.pngTexts.empty())
        png_set_text(png, info, write.pngTexts.data(), int(write.pngTexts.size()));
    const std::vector<uint8_t>& profile = options.metadata.iccProfile;
    if (!profile.empty()) {
        png_set_iCCP(png, info, "ICC Profile", 0, profile.data(), uint32_t(profile.size()));
        if (!png_get_valid(png, info, PNG_INFO_iCCP))
            return paramErr; // libpng refuses a profile that is none
    }
    png_set_compression_level(png, PngEncoder::deflateLevel(options.quality));
    png_set_compression_buffer_size(png, 1 << 17);
    png_write_info(png, info);
    // The source is ARGB: swap_alpha has libpng take alpha first for RGBA output, and a filler
    // before has it drop the leading byte for RGB.
    if (depth == 32)
        png_set_swap_alpha(png);
    else if (depth == 24)
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    // Adam7 gives 7 passes, each fed every full row from which libpng takes that pass's pixels;
    // without interlacing there is 1, so progress counts passes times rows.
    const int passes = png_set_interlace_handling(png);
    ProgressMeter meter(progress, uint64_t(passes) * uint64_t(image.height));
    uint64_t done = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < image.height; ++y) {
            const uint8_t* source = image.row(y);
            if (depth == 40) {
                for (int x = 0; x < image.width; ++x)
                    write.row[std::size_t(x)] = grey(source + std::size_t(x) * 4);
                source = write.row.data();
            }
            png_write_row(png, const_cast<png_bytep>(source));
            if (const OSErr stop = meter.advance(++done); stop != noErr)
                return stop;
        }
    }
    png_write_end(png, info);
    return noErr;
}

} // namespace

int PngEncoder::deflateLevel(uint32_t quality)
{
    // quality / 128 + 1, clamped: 0 gives 1, 512 gives 5, and 1024 or more gives 9.
    return std::clamp(int(quality / 128) + 1, 1, 9);
}

uint64_t PngEncoder::maxEncodedSize(int width, int height, const EncodeOptions& options) const
{
    // Each row has a filter byte, so width 100 gives 401 bytes a row; the other terms add margin
    // for deflate, chunk framing, and the metadata counted twice.
    const uint64_t raw = (uint64_t(width) * 4 + 1) * uint64_t(height);
    uint64_t metadata = options.metadata.iccProfile.size();
    for (const TextItem& item : options.metadata.texts)
        metadata += item.text.size() + 64;
    return raw + raw / 64 + 16 * uint64_t(height) + 2 * metadata + 8192;
}

OSErr PngEncoder::encode(const PixelView& image, const EncodeOptions& options,
                         std::vector<uint8_t>& out, ProgressSink* progress)
{
    if (image.empty())
        return paramErr;
    const int depth = chooseDirectDepth(options.depth, image.hasTranslucency());
    auto write = std::make_unique<PngWrite>();
    write->out = &out;
    write->row.resize(std::size_t(image.width));
    prepareTexts(*write, options.metadata);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return memFullErr;
    }
    // Benign errors become warnings, which onWarning ignores.
    png_set_benign_errors(png, 1);
    png_set_write_fn(png, write.get(), writeBytes, flushBytes);
    // Bytes already in `out` are kept; only this call's output is removed on failure.
    const std::size_t start = out.size();
    // Nonzero when onError jumps back: the libpng structures are freed, the output is cut back,
    // and write->error says why.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.resize(start);
        return write->error;
    }
    const OSErr result = writeImage(png, info, *write, image, options, depth, progress);
    png_destroy_write_struct(&png, &info);
    if (result != noErr)
        out.resize(start);
    return result;
}

} // namespace qtime
