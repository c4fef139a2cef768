/*
 * Decodes baseline and progressive JPEG through libjpeg from an in-memory span. Each operation
 * opens its own heap-allocated Session, installs the error manager and calls setjmp in that same
 * function before start creates the decompressor and reads the header, so a libjpeg error jumps
 * back to where the session can still be freed by its owner. readHeader caches the header facts;
 * decode and readMetadata each reread the header in a fresh session, decode to fill the rows and
 * readMetadata to keep COM, APP1 and APP2 markers. Data and size errors become the shared sticky
 * failure.
 */
#include "JpegDecoder.h"

#include "ExifBlock.h"
#include "JpegSupport.h"
#include "Resolution.h"
#include "TextKeys.h"

#include "QuickTime/ImageCompression.h"
#include "QuickTime/Movies.h"

#include <cstdlib>
#include <cstring>

namespace qtime {

namespace {

// One libjpeg session over the data. It lives on the heap and is made before setjmp, since
// libjpeg's errors leave through longjmp.
struct Session {
    jpeg_decompress_struct info{};
    JpegErrorManager errors;
    bool created = false;

    // Only a created decompressor is destroyed, since the destructor also runs when setup never
    // got that far.
    ~Session()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

// Unit 0 gives only the pixels' aspect ratio; 2 is dots per centimetre.
Fixed densityToDpi(int unit, int density)
{
    // 72 << 16 is 72 dots per inch in 16.16 fixed point.
    if (unit == 0)
        return 72 << 16;
    // Dots per centimetre are scaled by 2.54, so a density of 118 gives about 299.7 dpi.
    return fixedResolution(unit == 2 ? density * 2.54 : density);
}

// Works in place, as decode uses it: every pixel is four bytes in and four bytes out, and all four
// inputs are read before any output is written.
void cmykRowToArgb(const uint8_t* cmyk, uint8_t* argb, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4, argb += 4) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        // Without an Adobe marker the values are taken as stored plain and are inverted first;
        // with one they are used as stored. In the inverted case c 255, m 0, y 0, k 255 gives
        // opaque red.
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        argb[0] = 0xFF;
        argb[1] = uint8_t(c * k / 255);
        argb[2] = uint8_t(m * k / 255);
        argb[3] = uint8_t(y * k / 255);
    }
}

} // namespace

struct JpegDecoder::Context : DecoderState {
    using DecoderState::DecoderState;
    ImageInfo header;
    bool headerRead = false;
    // Set by preferSpeed; read only by readPixels.
    bool fast = false;
    OSErr start(Session& session, bool withMarkers);
    OSErr readHeader();
    OSErr readPixels(Session& session, PixelImage& out, ProgressSink* progress);
};

JpegDecoder::JpegDecoder(std::span<const uint8_t> data, const DecodeLimits& limits)
    : m_context(std::make_unique<Context>(data, limits))
{
}

JpegDecoder::~JpegDecoder() = default;

bool JpegDecoder::sniff(std::span<const uint8_t> data)
{
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// Creates the session and reads the header. Called inside the caller's setjmp.
OSErr JpegDecoder::Context::start(Session& session, bool withMarkers)
{
    jpeg_create_decompress(&session.info);
    session.created = true;
    // Hooks the scan watcher into the session's error manager before any data is read.
    watchJpegScans(reinterpret_cast<j_common_ptr>(&session.info), session.errors);
    jpeg_mem_src(&session.info, data.data(), static_cast<unsigned long>(data.size()));
    if (withMarkers) {
        // Markers are saved only when asked, so header and pixel reads do not hold comment, EXIF
        // or ICC data in memory.
        jpeg_save_markers(&session.info, JPEG_COM, 0xFFFF);
        jpeg_save_markers(&session.info, JPEG_APP0 + 1, 0xFFFF);
        jpeg_save_markers(&session.info, JPEG_APP0 + 2, 0xFFFF);
    }
    if (jpeg_read_header(&session.info, TRUE) != JPEG_HEADER_OK)
        return codecBadDataErr;
    const jpeg_decompress_struct& info = session.info;
    // Size limits are checked before decompression starts, so an oversized image fails before its
    // pixels are allocated.
    return checkSize(info.image_width, info.image_height);
}

OSErr JpegDecoder::Context::readHeader()
{
    if (headerRead || error != noErr)
        return error;
    if (!sniff(data))
        return fail(codecBadDataErr);
    auto session = std::make_unique<Session>();
    installJpegErrors(reinterpret_cast<j_common_ptr>(&session->info), session->errors);
    // setjmp sits in the function that owns the session, so a longjmp from libjpeg lands here and
    // the normal return still frees the session.
    if (setjmp(session->errors.jump))
        return fail(session->errors.error);
    if (const OSErr started = start(*session, false); started != noErr)
        return fail(started);
    const jpeg_decompress_struct& info = session->info;
    header.width = int(info.image_width);
    header.height = int(info.image_height);
    // One component gives depth 40, any other count 24.
    header.depth = info.num_components == 1 ? 40 : 24;
    header.hasAlpha = false;
    // Without a JFIF marker the density fields are not used and the default 72 dpi applies.
    const int unit = info.saw_JFIF_marker ? info.density_unit : 0;
    header.hRes = densityToDpi(unit, info.X_density);
    header.vRes = densityToDpi(unit, info.Y_density);
    header.codecName = "Photo - JPEG";
    header.codecType = fourCC("jpeg");
    headerRead = true;
    return noErr;
}

Result<ImageInfo> JpegDecoder::info(uint32_t index)
{
    if (index != 0)
        return Result<ImageInfo>::failure(paramErr);
    if (const OSErr error = m_context->readHeader(); error != noErr)
        return Result<ImageInfo>::failure(error);
    return m_context->header;
}

// Decodes every scanline into the image. Called inside the caller's setjmp: nothing here has a
// destructor.
OSErr JpegDecoder::Context::readPixels(Session& session, PixelImage& out, ProgressSink* progress)
{
    jpeg_decompress_struct& info = session.info;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // CMYK and YCCK come out as four CMYK bytes for conversion; everything else comes out directly
    // in the ARGB byte order PixelImage uses.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_ARGB;
    if (fast) {
        info.dct_method = JDCT_IFAST;
        info.do_fancy_upsampling = FALSE;
    }
    jpeg_start_decompress(&info);
    // The buffer was sized from the header, so any other output size would put rows outside it.
    if (int(info.output_width) != out.width() || int(info.output_height) != out.height())
        return codecBadDataErr;
    ProgressMeter meter(progress, info.output_height);
    while (info.output_scanline < info.output_height) {
        uint8_t* row = out.row(int(info.output_scanline));
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            return codecBadDataErr;
        if (cmyk)
            cmykRowToArgb(row, row, out.width(), info.saw_Adobe_marker);
        // The progress sink can stop decoding by returning an error, which decode passes on.
        if (const OSErr stop = meter.advance(info.output_scanline); stop != noErr)
            return stop;
    }
    jpeg_finish_decompress(&info);
    return noErr;
}

OSErr JpegDecoder::decode(uint32_t index, PixelImage& out, ProgressSink* progress)
{
    Context& c = *m_context;
    if (index != 0)
        return paramErr;
    if (const OSErr error = c.readHeader(); error != noErr)
        return error;
    if (!out.allocate(c.header.width, c.header.height))
        return memFullErr;
    auto session = std::make_unique<Session>();
    installJpegErrors(reinterpret_cast<j_common_ptr>(&session->info), session->errors);
    if (setjmp(session->errors.jump)) {
        out.reset();
        return c.fail(session->errors.error);
    }
    OSErr result = c.start(*session, false);
    if (result == noErr)
        result = c.readPixels(*session, out, progress);
    if (result != noErr)
        out.reset();
    // Only data and size errors become sticky; memory and progress stops stay specific to this
    // call.
    return result == codecBadDataErr || result == codecSizeErr ? c.fail(result) : result;
}

void JpegDecoder::preferSpeed(bool speed)
{
    m_context->fast = speed;
}

OSErr JpegDecoder::readMetadata(Metadata& out)
{
    Context& c = *m_context;
    if (const OSErr error = c.readHeader(); error != noErr)
        return error;
    auto session = std::make_unique<Session>();
    installJpegErrors(reinterpret_cast<j_common_ptr>(&session->info), session->errors);
    if (setjmp(session->errors.jump))
        return c.fail(session->errors.error);
    if (const OSErr started = c.start(*session, true); started != noErr)
        return c.fail(started);
    // One budget is shared by comments, EXIF text and the ICC profile, taken in that order.
    std::size_t budget = c.limits.maxMetadataBytes;
    for (jpeg_saved_marker_ptr marker = session->info.marker_list; marker; marker = marker->next) {
        const std::span<const uint8_t> payload(marker->data, marker->data_length);
        // A comment longer than the remaining budget is skipped rather than failing the read.
        if (marker->marker == JPEG_COM && payload.size() <= budget) {
            budget -= payload.size();
            const std::string_view text(reinterpret_cast<const char*>(payload.data()), payload.size());
            out.texts.push_back({kUserDataTextComment, asUtf8(text)});
        } else if (marker->marker == JPEG_APP0 + 1) {
            readExifTexts(payload, out.texts, budget);
        }
    }
    JOCTET* profile = nullptr;
    unsigned int profileLength = 0;
    if (jpeg_read_icc_profile(&session->info, &profile, &profileLength) && profile) {
        // A profile that does not fit the budget is dropped, but the memory libjpeg allocated for
        // it is freed either way.
        if (profileLength <= budget)
            out.iccProfile.assign(profile, profile + profileLength);
        std::free(profile);
    }
    return noErr;
}

} // namespace qtime
