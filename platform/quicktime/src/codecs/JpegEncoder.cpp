/*
 * Encodes ARGB pixel views to JPEG through libjpeg and appends the bytes to a caller's vector.
 * encode may first build an EXIF payload, whose thumbnail goes through the same encodeAt path. It
 * then calls encodeAt once at the mapped quality, or repeatedly in a binary search when a target
 * size is set. encodeAt owns a heap Session whose destination callbacks move a fixed staging
 * buffer onto the vector, and it runs setUp and then compress. Any libjpeg failure longjmps back
 * to encodeAt, which trims the vector to the length it had on entry.
 */
#include "JpegEncoder.h"

#include "ExifBlock.h"
#include "JpegSupport.h"
#include "Thumbnail.h"

#include "QuickTime/ImageCompression.h"
#include "QuickTime/Movies.h"

#include <algorithm>
#include <memory>

namespace qtime {

namespace {

// libjpeg fills this many staging bytes before emptyOutput appends them to the output vector.
constexpr std::size_t kStaging = 1 << 16;

// One libjpeg session writing into a byte vector. It lives on the heap and is made before
// setjmp, since libjpeg's errors leave through longjmp.
struct Session {
    // Must stay a member of Session: sessionOf finds the Session by subtracting this member's
    // offset from the pointer libjpeg passes to the callbacks.
    jpeg_compress_struct info{};
    JpegErrorManager errors;
    jpeg_destination_mgr destination{};
    std::vector<uint8_t>* out = nullptr;
    uint8_t staging[kStaging];
    // Scratch row for depth-40 grey input, sized to the image width in encodeAt before setjmp.
    std::vector<uint8_t> greyRow;
    // Set only once jpeg_create_compress has run, so the destructor never destroys a struct
    // libjpeg did not create.
    bool created = false;

    ~Session()
    {
        if (created)
            jpeg_destroy_compress(&info);
    }
};

// Valid only because every j_compress_ptr handed to these callbacks is the info member of a
// Session.
Session& sessionOf(j_compress_ptr info)
{
    return *reinterpret_cast<Session*>(reinterpret_cast<char*>(info) - offsetof(Session, info));
}

// A bad_alloc must not unwind through libjpeg's C frames, so it is turned into a libjpeg failure
// with memFullErr, which longjmps to encodeAt. The whole staging buffer is then handed back to
// libjpeg.
void append(j_compress_ptr info, std::size_t count)
{
    Session& session = sessionOf(info);
    try {
        session.out->insert(session.out->end(), session.staging, session.staging + count);
    } catch (...) {
        failJpeg(reinterpret_cast<j_common_ptr>(info), memFullErr);
    }
    session.destination.next_output_byte = session.staging;
    session.destination.free_in_buffer = kStaging;
}

void initDestination(j_compress_ptr info)
{
    Session& session = sessionOf(info);
    session.destination.next_output_byte = session.staging;
    session.destination.free_in_buffer = kStaging;
}

// libjpeg calls this only when staging is full, so all kStaging bytes are appended. TRUE tells
// libjpeg the output did not suspend.
boolean emptyOutput(j_compress_ptr info)
{
    append(info, kStaging);
    return TRUE;
}

// Only the bytes libjpeg filled are appended: with 1000 bytes still free out of 65536, 64536 go
// out.
void termDestination(j_compress_ptr info)
{
    append(info, kStaging - sessionOf(info).destination.free_in_buffer);
}

// Declared ahead because exifPayload encodes its thumbnail through it.
OSErr encodeAt(const PixelView& image, const EncodeOptions& options, int quality,
               const std::vector<uint8_t>& exif, bool jfif, std::vector<uint8_t>& out, ProgressSink* progress);

// The EXIF payload for the options, with a thumbnail that fits in one APP1 segment. The
// thumbnail has no JFIF header, as EXIF wants.
std::vector<uint8_t> exifPayload(const PixelView& image, const EncodeOptions& options)
{
    ExifFacts facts{image.width, image.height, options.hRes, options.vRes, options.metadata.texts, {}};
    if (!options.exif.thumbnail)
        return buildExifBlock(facts);
    // The thumbnail's room is the APP1 limit less the size of the block without a thumbnail, less
    // a 64-byte margin.
    const std::size_t room = kMaxApp1Payload - buildExifBlock(facts).size() - 64;
    int maxWidth = options.exif.thumbnailMaxWidth > 0 ? options.exif.thumbnailMaxWidth : 160;
    int maxHeight = options.exif.thumbnailMaxHeight > 0 ? options.exif.thumbnailMaxHeight : 160;
    // At most eight tries, halving the box each time: 160, 80, 40, 20, 10, 5, 2, 1. The first
    // encoding that fits is kept, and that ends the loop.
    for (int attempt = 0; attempt < 8 && facts.thumbnail.empty(); ++attempt) {
        PixelImage small;
        // If scaling fails, the block is built without a thumbnail.
        if (!scaleToFit(image, maxWidth, maxHeight, small))
            break;
        std::vector<uint8_t> bytes;
        // Default options, no EXIF and no JFIF header, so the thumbnail carries no APP1 of its own
        // and reports no progress.
        if (encodeAt(small.view(), {}, jpegQuality(codecNormalQuality), {}, false, bytes, nullptr) == noErr &&
            bytes.size() <= room)
            facts.thumbnail = std::move(bytes);
        maxWidth = std::max(1, maxWidth / 2);
        maxHeight = std::max(1, maxHeight / 2);
    }
    return buildExifBlock(facts);
}

void setUp(Session& session, const PixelView& image, const EncodeOptions& options, int quality, bool jfif)
{
    jpeg_compress_struct& info = session.info;
    // Depth 40 means grey: one component read from greyRow. Otherwise libjpeg reads the ARGB bytes
    // directly as JCS_EXT_ARGB.
    const bool grey = options.depth == 40;
    info.image_width = JDIMENSION(image.width);
    info.image_height = JDIMENSION(image.height);
    info.input_components = grey ? 1 : 4;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_ARGB;
    // jpeg_set_defaults picks the JPEG colour space from in_color_space, so it must come after
    // that is set. jpeg_set_quality must follow it, or the defaults would reset the tables.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.write_JFIF_header = jfif ? TRUE : FALSE;
    // 1x1 sampling on every component turns chroma subsampling off.
    if (!grey && quality >= 90) {
        for (int c = 0; c < info.num_components; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    if (options.interlace != 0)
        jpeg_simple_progression(&info);
    // Unit 1 is dots per inch. hRes is 16.16 fixed, so 72.0 (0x480000) becomes 72, and the value
    // is clamped to the 16-bit field.
    info.density_unit = 1;
    info.X_density = UINT16(std::clamp(options.hRes >> 16, 1, 65535));
    info.Y_density = UINT16(std::clamp(options.vRes >> 16, 1, 65535));
}

// The whole compression. Called inside the caller's setjmp: nothing here has a destructor that
// a longjmp could skip.
OSErr compress(Session& session, const PixelView& image, const EncodeOptions& options,
               const std::vector<uint8_t>& exif, ProgressSink* progress)
{
    jpeg_compress_struct& info = session.info;
    // Markers may only be written between jpeg_start_compress and the first scanline. The order is
    // EXIF (APP1), then COM texts, then ICC (APP2).
    jpeg_start_compress(&info, TRUE);
    if (!exif.empty())
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), unsigned(exif.size()));
    for (const TextItem& item : options.metadata.texts) {
        // A COM segment's 16-bit length counts its own two bytes, so 65533 is the most text it
        // holds. Longer comments are skipped.
        if (item.type == kUserDataTextComment && item.text.size() <= 65533)
            jpeg_write_marker(&info, JPEG_COM, reinterpret_cast<const JOCTET*>(item.text.data()),
                              unsigned(item.text.size()));
    }
    const std::vector<uint8_t>& profile = options.metadata.iccProfile;
    if (!profile.empty())
        jpeg_write_icc_profile(&info, profile.data(), unsigned(profile.size()));
    ProgressMeter meter(progress, info.image_height);
    while (info.next_scanline < info.image_height) {
        const uint8_t* row = image.row(int(info.next_scanline));
        if (options.depth == 40) {
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* p = row + std::size_t(x) * 4;
                // Alpha (p[0]) is ignored, and the weights 77 + 150 + 29 sum to 256. The +128
                // rounds, so white gives (255 * 256 + 128) >> 8 = 255.
                session.greyRow[std::size_t(x)] = uint8_t((p[1] * 77 + p[2] * 150 + p[3] * 29 + 128) >> 8);
            }
            row = session.greyRow.data();
        }
        JSAMPROW rows[1] = {const_cast<JSAMPROW>(row)};
        jpeg_write_scanlines(&info, rows, 1);
        // A stop from the sink returns before jpeg_finish_compress. encodeAt then trims the
        // output, and the Session destructor destroys the struct.
        if (const OSErr stop = meter.advance(info.next_scanline); stop != noErr)
            return stop;
    }
    jpeg_finish_compress(&info);
    return noErr;
}

OSErr encodeAt(const PixelView& image, const EncodeOptions& options, int quality,
               const std::vector<uint8_t>& exif, bool jfif, std::vector<uint8_t>& out, ProgressSink* progress)
{
    // On the heap, so the Session and its jmp_buf are not locals that longjmp could leave in an
    // undefined state.
    auto session = std::make_unique<Session>();
    session->out = &out;
    session->greyRow.resize(std::size_t(image.width));
    installJpegErrors(reinterpret_cast<j_common_ptr>(&session->info), session->errors);
    // Remembers the caller's length, so a failure removes only the bytes this call added.
    const std::size_t start = out.size();
    // Nonzero return means failJpeg jumped here. An error left at zero is reported as codecErr.
    if (setjmp(session->errors.jump)) {
        out.resize(start);
        return session->errors.error != noErr ? session->errors.error : OSErr(codecErr);
    }
    jpeg_create_compress(&session->info);
    session->created = true;
    session->destination.init_destination = initDestination;
    session->destination.empty_output_buffer = emptyOutput;
    session->destination.term_destination = termDestination;
    session->info.dest = &session->destination;
    setUp(*session, image, options, quality, jfif);
    const OSErr result = compress(*session, image, options, exif, progress);
    if (result != noErr)
        out.resize(start);
    return result;
}

} // namespace

// Dimensions are rounded up to 16, so 100x50 becomes 112x64 = 7168 pixels, at 6 bytes each. Added
// to that: 2048 bytes, twice the metadata (ICC plus 20 bytes per 60000 of profile, and each text
// plus 8), and 64 KB when EXIF is written.
uint64_t JpegEncoder::maxEncodedSize(int width, int height, const EncodeOptions& options) const
{
    const uint64_t padded = uint64_t((width + 15) & ~15) * uint64_t((height + 15) & ~15);
    uint64_t metadata = options.metadata.iccProfile.size() + options.metadata.iccProfile.size() / 60000 * 20;
    for (const TextItem& item : options.metadata.texts)
        metadata += item.text.size() + 8;
    return padded * 6 + 2048 + 2 * metadata + (options.exif.enabled || options.exif.thumbnail ? 65536 : 0);
}

OSErr JpegEncoder::encode(const PixelView& image, const EncodeOptions& options,
                          std::vector<uint8_t>& out, ProgressSink* progress)
{
    // Sizes above 65500 are refused before any EXIF or encoding work.
    if (image.empty() || image.width > 65500 || image.height > 65500)
        return paramErr;
    std::vector<uint8_t> exif;
    // Built once and reused by every attempt of the search below.
    if (options.exif.enabled || options.exif.thumbnail)
        exif = exifPayload(image, options);
    int quality = jpegQuality(options.quality);
    if (options.targetDataSize == 0)
        return encodeAt(image, options, quality, exif, true, out, progress);
    // Lower the quality until the file fits the target, halving the step each time.
    const std::size_t start = out.size();
    // Binary search for the highest quality whose file fits. With quality 50 the first try is (1 +
    // 50 + 1) / 2 = 26; if it fits, low becomes 27, otherwise high becomes 25. Quality 1 is
    // accepted even when too large, so best is never empty when the loop ends. Every attempt
    // reports to the same progress sink.
    int low = 1;
    int high = quality;
    std::vector<uint8_t> best;
    while (low <= high) {
        const int mid = (low + high + 1) / 2;
        std::vector<uint8_t> attempt;
        if (const OSErr error = encodeAt(image, options, mid, exif, true, attempt, progress); error != noErr)
            return error;
        if (attempt.size() <= options.targetDataSize || mid == 1) {
            best = std::move(attempt);
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    // out is touched only here, after the search, so a failed attempt leaves it as the caller gave
    // it.
    out.resize(start);
    out.insert(out.end(), best.begin(), best.end());
    return noErr;
}

} // namespace qtime
