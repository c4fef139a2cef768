/*
 * Converts pictures to encoded bytes and bytes back to pictures, each in a single call. Going out,
 * a GWorld picture is compressed either by an image codec (compressWith) or by a graphics exporter
 * writing into a handle. Coming in, the bytes of a string or a MemoryBlock are lent to a read-only
 * handle. That handle is wrapped in a handle data reference carrying a file name and a 'mime'
 * atom, or else given to an importer chosen by type code, and the importer's PicHandle becomes a
 * host picture. Every path first needs PictureLibrary::movieToolboxResult to be set. The file ends
 * with the records PluginEntry registers: one MemoryBlock extension method and the five global
 * methods.
 */
#include "PictureFunctions.h"

#include "FourCharCodes.h"
#include "HostServices.h"
#include "PictureLibrary.h"
#include "PictureRecords.h"

#include <Carbon/CarbonReadOnlyHandles.h>
#include <QuickTime/QuickTime.h>

#include <algorithm>
#include <cstring>

namespace PictureFunctions {

namespace {

constexpr OSType kDefaultCodec = 0x6A706567;    // 'jpeg'
constexpr OSType kDefaultExporter = 0x4A504547; // 'JPEG'

// A locked picture description, unlocked on every way out.
class LockedPicture {
public:
    explicit LockedPicture(FrameworkObject picture) : m_picture(picture)
    {
        HostServices::lockPictureDescription(picture, m_description);
    }
    ~LockedPicture() { HostServices::unlockPictureDescription(m_picture); }
    // Copying is deleted so that the destructor's unlock runs exactly once for each lock the
    // constructor took.
    LockedPicture(const LockedPicture&) = delete;
    LockedPicture& operator=(const LockedPicture&) = delete;

    // Any picture type other than a GWorld gives null, which makes both compress paths return
    // null.
    GWorldPtr world() const
    {
        return m_description.pictureType == kPictureTypeGWorld ? static_cast<GWorldPtr>(m_description.pictureData)
                                                               : nullptr;
    }

private:
    FrameworkObject m_picture;
    PictureDescription m_description{};
};

// A read-only handle over the bytes, which outlive it: the importer reads them where they lie,
// where a copy would cost a photograph's tens of megabytes twice over.
Handle handleOfBytes(std::span<const uint8_t> bytes)
{
    return CarbonNewLentHandle(bytes.data(), Size(bytes.size()));
}

// The length-prefixed string as the storage holds it: its length byte and text; one zero byte
// for null. A text of more than 255 bytes is cut to 255.
OSErr appendPascal(Handle h, RuntimeString* string)
{
    // The length byte goes in first and then that many bytes of text; if the first append fails,
    // no text is added. For example, a 300-byte name writes 255 followed by its first 255 bytes.
    const std::span<const uint8_t> text = HostServices::bytesOf(string);
    const uint8_t length = uint8_t(std::min<std::size_t>(text.size(), 255));
    if (const OSErr error = PtrAndHand(&length, h, 1); error != noErr)
        return error;
    return PtrAndHand(text.data(), h, length);
}

// GetMaxCompressionSize sizes the buffer for the worst case at this depth and quality.
// CompressImage then fills the buffer and the description, whose dataSize gives the bytes actually
// used; a negative dataSize yields an empty string. The buffer and the description are freed on
// every path past their allocation.
RuntimeString* compressWith(GWorldPtr world, OSType codec, int32_t quality, int32_t depth)
{
    PixMapHandle pixels = GetGWorldPixMap(world);
    if (!pixels)
        return nullptr;
    Rect bounds{};
    GetPixBounds(pixels, &bounds);
    long worst = 0;
    if (GetMaxCompressionSize(pixels, &bounds, short(depth), CodecQ(quality), codec, anyCodec, &worst) != noErr)
        return nullptr;
    Handle desc = NewHandle(kImageDescriptionSize);
    if (!desc)
        return nullptr;
    Ptr buffer = NewPtrClear(worst);
    if (!buffer) {
        DisposeHandle(desc);
        return nullptr;
    }
    RuntimeString* result = nullptr;
    auto description = reinterpret_cast<ImageDescriptionHandle>(desc);
    if (CompressImage(pixels, &bounds, CodecQ(quality), codec, description, buffer) == noErr) {
        HLock(desc);
        result = RawBytesString(buffer, std::size_t(std::max<SInt32>((*description)->dataSize, 0)));
        HUnlock(desc);
    }
    DisposePtr(buffer);
    DisposeHandle(desc);
    return result;
}

} // namespace

// A null codec picks 'jpeg'. The depth only shapes the worst-case size estimate, because
// CompressImage itself is not given it.
RuntimeString* PictureToStringKWB(FrameworkObject p, RuntimeString* codec, int32_t quality, int32_t depth)
{
    if (!p)
        return nullptr;
    LockedPicture locked(p);
    if (!locked.world())
        return nullptr;
    return compressWith(locked.world(), codec ? StringToOSType(codec) : kDefaultCodec, quality, depth);
}

// Uses a graphics exporter in place of a codec, so the result is the exporter's output for the
// whole image; a null compressor picks 'JPEG'. The output handle is made only after the exporter
// accepts the input world, and the component is closed on every path.
RuntimeString* PictureToFileStringKWB(FrameworkObject p, RuntimeString* compressor, int32_t quality)
{
    if (!p)
        return nullptr;
    const LockedPicture locked(p);
    GWorldPtr world = locked.world();
    if (!world)
        return nullptr;
    ComponentInstance exporter = nullptr;
    const OSType subtype = compressor ? StringToOSType(compressor) : kDefaultExporter;
    if (OpenADefaultComponent(GraphicsExporterComponentType, subtype, &exporter) != noErr)
        return nullptr;
    RuntimeString* result = nullptr;
    Handle output = nullptr;
    if (GraphicsExportSetInputGWorld(exporter, world) == noErr) {
        GraphicsExportSetCompressionQuality(exporter, CodecQ(quality));
        output = NewHandle(0);
    }
    if (output && GraphicsExportSetOutputHandle(exporter, output) == noErr &&
        GraphicsExportDoExport(exporter, nullptr) == noErr) {
        HLock(output);
        result = RawBytesString(*output, std::size_t(GetHandleSize(output)));
        HUnlock(output);
    }
    if (output)
        DisposeHandle(output);
    CloseComponent(exporter);
    return result;
}

// Returns 1 only when StartMovieToolbox returned non-zero in PluginEntry.
int32_t QuickTimePresentKWB()
{
    return PictureLibrary::movieToolboxResult != 0 ? 1 : 0;
}

Handle BuildHandleDataRef(Handle image, RuntimeString* name, RuntimeString* mime)
{
    // The reference begins with the handle value itself, sizeof(Handle) bytes, followed by the
    // name string and then the 'mime' atom.
    Handle ref = nullptr;
    if (PtrToHand(&image, &ref, sizeof image) != noErr)
        return nullptr;
    const std::size_t mimeLength = std::min<std::size_t>(HostServices::bytesOf(mime).size(), 255);
    // The atom size counts its own 8-byte header plus the length byte and the text. For example,
    // the 9-byte MIME type image/png gives 9 + 9 = 18, written big-endian as 0, 0, 0, 18. The same
    // 255 cap that appendPascal applies keeps this size in step with the text actually written.
    const uint32_t atomSize = uint32_t(mimeLength + 9);
    const uint8_t header[8] = {uint8_t(atomSize >> 24), uint8_t(atomSize >> 16), uint8_t(atomSize >> 8),
                               uint8_t(atomSize), 'm', 'i', 'm', 'e'};
    if (appendPascal(ref, name) != noErr || PtrAndHand(header, ref, 8) != noErr || appendPascal(ref, mime) != noErr) {
        DisposeHandle(ref);
        return nullptr;
    }
    return ref;
}

FrameworkObject PictureFromHandleWithNameAndMime(Handle image, RuntimeString* name, RuntimeString* mime)
{
    Handle ref = BuildHandleDataRef(image, name, mime);
    if (!ref)
        return nullptr;
    ComponentInstance importer = nullptr;
    FrameworkObject result = nullptr;
    // The handle data handler, together with the name and MIME type in the reference, lets
    // QuickTime find an importer without a type code.
    if (GetGraphicsImporterForDataRef(ref, HandleDataHandlerSubType, &importer) == noErr) {
        PicHandle picture = nullptr;
        if (GraphicsImportGetAsPicture(importer, &picture) == noErr)
            result = HostServices::buildPictureFromPicHandle(picture);
        CloseComponent(importer);
    }
    // Only the reference is disposed here; the image handle remains the caller's.
    DisposeHandle(ref);
    return result;
}

namespace {

// A handle over the bytes, then a picture of them; null without QuickTime.
FrameworkObject pictureOfBytes(std::span<const uint8_t> bytes, RuntimeString* name, RuntimeString* mime)
{
    // Checked first, so no handle is made when QuickTime did not start.
    if (PictureLibrary::movieToolboxResult == 0)
        return nullptr;
    Handle image = handleOfBytes(bytes);
    if (!image)
        return nullptr;
    FrameworkObject result = PictureFromHandleWithNameAndMime(image, name, mime);
    // The lent handle is disposed as soon as the import returns; the bytes themselves stay with
    // the string or memory block that holds them.
    DisposeHandle(image);
    return result;
}

} // namespace

FrameworkObject StringtoPictureKWB(RuntimeString* data, RuntimeString* fileName, RuntimeString* mimeType)
{
    return pictureOfBytes(HostServices::bytesOf(data), fileName, mimeType);
}

FrameworkObject GetPictureKWB(FrameworkObject block, RuntimeString* name, RuntimeString* mimeType)
{
    return pictureOfBytes(HostServices::memoryBlockBytes(block), name, mimeType);
}

FrameworkObject StringtoPictureByOSTypeKWB(RuntimeString* data, RuntimeString* osType)
{
    // Picks the importer by the given type code in place of a name and MIME type; a null OSType
    // passes subtype 0. The data handle has to be set before GraphicsImportGetAsPicture can read
    // anything.
    if (PictureLibrary::movieToolboxResult == 0)
        return nullptr;
    Handle image = handleOfBytes(HostServices::bytesOf(data));
    if (!image)
        return nullptr;
    ComponentInstance importer = nullptr;
    if (OpenADefaultComponent(GraphicsImporterComponentType, osType ? StringToOSType(osType) : 0, &importer) != noErr) {
        DisposeHandle(image);
        return nullptr;
    }
    FrameworkObject result = nullptr;
    PicHandle picture = nullptr;
    if (GraphicsImportSetDataHandle(importer, image) == noErr && GraphicsImportGetAsPicture(importer, &picture) == noErr)
        result = HostServices::buildPictureFromPicHandle(picture);
    CloseComponent(importer);
    DisposeHandle(image);
    return result;
}

namespace {

using PictureRecords::fn;
using PictureRecords::method;

// GetPictureKWB is registered as a MemoryBlock method, so its first argument is the block itself.
PluginMethodDefinition extensionMethods[] = {
    method(fn(GetPictureKWB), "GetPictureKWB(Name as string, MimeType as string) as Picture"),
};

// Data size 0, with no constructor or destructor: the extension adds only a method.
PluginClassDefinition extensionRecord =
    PictureRecords::classDefinition("MemoryBlock", 0, nullptr, nullptr, {}, extensionMethods, {});

// Sized by kGlobalMethodCount, the same count PluginEntry loops over; a sixth initializer would
// not compile.
PluginMethodDefinition globalRecords[kGlobalMethodCount] = {
    method(fn(StringtoPictureKWB), "StringtoPictureKWB(data as String, FileName as String, MimeType as String) as Picture"),
    method(fn(StringtoPictureByOSTypeKWB), "StringtoPictureByOSTypeKWB(data as String, OSType as String) as Picture"),
    method(fn(PictureToStringKWB),
           "PictureToStringKWB(p as picture,codec as string,quality as integer,depth as integer) as string"),
    method(fn(QuickTimePresentKWB), "QuickTimePresentKWB as boolean"),
    method(fn(PictureToFileStringKWB),
           "PictureToFileStringKWB(p as picture, compressor as string, quality as integer) as string"),
};

} // namespace

PluginClassDefinition& memoryBlockExtension()
{
    return extensionRecord;
}

PluginMethodDefinition* globalMethods()
{
    return globalRecords;
}

} // namespace PictureFunctions
