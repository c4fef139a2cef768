// Image Compression Manager: compressing and decompressing pixel maps, the codec list and
// progress procedure handles. The C entry points over the codec table.
#include "CodecTable.h"
#include "DescriptionRecord.h"
#include "Guarded.h"
#include "HandleBytes.h"
#include "IcmProgress.h"
#include "PixMapPixels.h"
#include "QuickDrawSupport.h"
#include "RawCodec.h"

#include "QuickTime/ImageCompression.h"

#include <cstring>

using namespace qtime;

namespace {

// Accepts only the four selector constants anyAny/bestSpeed/bestFidelity/bestCompression;
// GetMaxCompressionSize answers noCodecErr for any other component.
bool knownCodecComponent(CodecComponent codec)
{
    return codec == anyCodec || codec == bestSpeedCodec || codec == bestFidelityCodec ||
           codec == bestCompressionCodec;
}

// Allowed depths are 0, 1 through 8, 16, 24, 32 and 40; a depth such as 12 makes
// GetMaxCompressionSize return paramErr.
bool validDepth(short depth)
{
    return depth == 0 || (depth >= 1 && depth <= 8) || depth == 16 || depth == 24 || depth == 32 ||
           depth == 40;
}

// The bytes a Memory Manager pointer holds, or -1 for a pointer it does not know.
long pointerCapacity(Ptr data)
{
    const Size size = GetPtrSize(data);
    return MemError() == noErr ? long(size) : -1;
}

// Encodes into a vector first, so the caller's buffer is written only after the size check passes.
// The codec lookup comes before the null checks, so an unknown type gives noCodecErr even when
// desc or data is null.
OSErr compress(PixMapHandle src, const Rect* srcRect, CodecQ quality, CodecType cType,
               ImageDescriptionHandle desc, Ptr data)
{
    const CodecRow* codec = findCodec(cType);
    if (!codec)
        return noCodecErr;
    if (!desc || !data)
        return paramErr;
    PixMapPixels pixels;
    if (const OSErr error = pixels.open(src, srcRect); error != noErr)
        return error;
    const PixelView& view = pixels.view();
    EncodeOptions options;
    options.quality = quality;
    std::vector<uint8_t> encoded;
    std::unique_ptr<ImageEncoder> encoder = codec->makeEncoder();
    if (const OSErr error = encoder->encode(view, options, encoded, nullptr); error != noErr)
        return error;
    // The caller's buffer holds the worst case of GetMaxCompressionSize; a Memory Manager
    // pointer says how much it really holds.
    const long capacity = pointerCapacity(data);
    // When the buffer is not a Memory Manager block, the bound is the encoder's worst case for
    // this width, height and quality, asked without the depth option GetMaxCompressionSize passes.
    const uint64_t bound = capacity >= 0 ? uint64_t(capacity) : encoder->maxEncodedSize(view.width, view.height, options);
    if (encoded.size() > bound)
        return codecSizeErr;
    // Resizing to exactly the fixed record drops any extension atoms the handle held. A failure
    // here returns before the caller's buffer is touched.
    SetHandleSize(reinterpret_cast<Handle>(desc), kImageDescriptionSize);
    if (const OSErr error = MemError(); error != noErr)
        return error;
    std::memcpy(data, encoded.data(), encoded.size());
    DescriptionFacts facts;
    facts.codecType = cType;
    facts.width = view.width;
    facts.height = view.height;
    facts.dataSize = uint32_t(encoded.size());
    facts.spatialQuality = quality;
    facts.name = codec->name;
    // The raw codec's depth comes from the view itself. Any other codec's depth is read back by
    // opening a decoder on the bytes it just wrote; if that fails, 32 is recorded.
    if (cType == kRawCodecType) {
        facts.depth = RawEncoder::depthFor(view, 0);
    } else {
        // The depth the codec chose, as its own header tells it.
        const Result<ImageInfo> written = codec->makeDecoder(encoded, facts, {})->info(0);
        facts.depth = written ? written->depth : 32;
    }
    writeNativeDescription(facts, **desc);
    return noErr;
}

// Checks the description before reading data: the handle must hold at least the fixed record, and
// a codec must exist for its cType.
OSErr decompress(Ptr data, ImageDescriptionHandle desc, PixMapHandle dst, const Rect* srcRect,
                 const Rect* dstRect, short mode, RgnHandle mask)
{
    if (!data || !desc || !dst)
        return paramErr;
    const Size descSize = GetHandleSize(reinterpret_cast<Handle>(desc));
    if (MemError() != noErr || descSize < kImageDescriptionSize || !*desc)
        return badImageDescription;
    const ImageDescription& d = **desc;
    const CodecRow* codec = findCodec(d.cType);
    if (!codec)
        return noCodecErr;
    const long capacity = pointerCapacity(data);
    // dataSize must be positive. For a Memory Manager block it must also fit the block; for any
    // other pointer, dataSize bytes are read as given.
    if (d.dataSize <= 0 || (capacity >= 0 && d.dataSize > capacity))
        return badImageDescription;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data), std::size_t(d.dataSize));
    DescriptionFacts facts;
    facts.codecType = d.cType;
    facts.width = d.width;
    facts.height = d.height;
    facts.depth = d.depth;
    facts.dataSize = uint32_t(d.dataSize);
    PixelImage image;
    // The whole image, index 0, is decoded into memory before any drawing.
    if (const OSErr error = codec->makeDecoder(bytes, facts, {})->decode(0, image, nullptr); error != noErr)
        return error;
    BorrowedWorld source;
    if (const OSErr error = source.open(image.view()); error != noErr)
        return error;
    // Without srcRect the whole decoded image is the source, and without dstRect the whole pixmap
    // is the target. So by default the image is stretched: a 100x50 image into a 200x100 pixmap
    // doubles on each axis.
    Rect whole = {0, 0, short(image.height()), short(image.width())};
    Rect target{};
    GetPixBounds(dst, &target);
    CopyBits(source.bits(), reinterpret_cast<const BitMap*>(*dst), srcRect ? srcRect : &whole,
             dstRect ? dstRect : &target, mode, mask);
    // The result is whatever QuickDraw reports for the CopyBits.
    return QDError();
}

} // namespace

extern "C" {

// A UPP here is the procedure pointer itself, so disposing one frees nothing.
ICMProgressUPP NewICMProgressUPP(ICMProgressProcPtr userRoutine)
{
    return userRoutine;
}

void DisposeICMProgressUPP(ICMProgressUPP) {}

OSErr InvokeICMProgressUPP(short message, Fixed completeness, SRefCon refcon, ICMProgressUPP userUPP)
{
    // A null UPP returns paramErr instead of being called.
    return userUPP ? userUPP(message, completeness, refcon) : OSErr(paramErr);
}

// Opens the pixel map only for its width and height. The codec checks run before the size and
// depth checks. A bound above 0x7FFFFFFF cannot be returned as a positive long, so it gives
// codecSizeErr.
OSErr GetMaxCompressionSize(PixMapHandle src, const Rect* srcRect, short colorDepth,
                            CodecQ quality, CodecType cType, CompressorComponent codec, long* size)
{
    return guardedCall([&]() -> OSErr {
        const CodecRow* row = findCodec(cType);
        if (!row || !knownCodecComponent(codec))
            return noCodecErr;
        if (!size || !validDepth(colorDepth))
            return paramErr;
        PixMapPixels pixels;
        if (const OSErr error = pixels.open(src, srcRect); error != noErr)
            return error;
        EncodeOptions options;
        options.depth = colorDepth;
        options.quality = quality;
        const uint64_t worst = row->makeEncoder()->maxEncodedSize(pixels.view().width, pixels.view().height, options);
        if (worst > uint64_t(0x7FFFFFFF))
            return codecSizeErr;
        *size = long(worst);
        return noErr;
    });
}

OSErr CompressImage(PixMapHandle src, const Rect* srcRect, CodecQ quality, CodecType cType,
                    ImageDescriptionHandle desc, Ptr data)
{
    return guardedCall([&] { return compress(src, srcRect, quality, cType, desc, data); });
}

OSErr DecompressImage(Ptr data, ImageDescriptionHandle desc, PixMapHandle dst, const Rect* srcRect,
                      const Rect* dstRect, short mode, RgnHandle mask)
{
    return guardedCall([&] { return decompress(data, desc, dst, srcRect, dstRect, mode, mask); });
}

// Makes one zero-filled pointer block: the header, then one CodecNameSpec per codec row. Each name
// is stored as a Pascal string cut to 31 bytes, so a 40-character name keeps its first 31 with a
// length byte of 31.
OSErr GetCodecNameList(CodecNameSpecListPtr* list, short showAll)
{
    return guardedCall([&]() -> OSErr {
        if (!list)
            return paramErr;
        const std::span<const CodecRow> rows = codecRows();
        const Size bytes = Size(offsetof(CodecNameSpecList, list) + rows.size() * sizeof(CodecNameSpec));
        auto* result = reinterpret_cast<CodecNameSpecListPtr>(NewPtrClear(bytes));
        if (!result)
            return memFullErr;
        result->count = short(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            CodecNameSpec& spec = result->list[i];
            spec.cType = rows[i].type;
            const std::size_t length = std::min<std::size_t>(std::strlen(rows[i].name), 31);
            spec.typeName[0] = uint8_t(length);
            std::memcpy(spec.typeName + 1, rows[i].name, length);
        }
        *list = result;
        return noErr;
    });
}

// Takes a list from GetCodecNameList and releases it with DisposePtr; the Memory Manager's error
// is the result.
OSErr DisposeCodecNameList(CodecNameSpecListPtr list)
{
    if (!list)
        return paramErr;
    DisposePtr(reinterpret_cast<Ptr>(list));
    return MemError();
}

} // extern "C"
