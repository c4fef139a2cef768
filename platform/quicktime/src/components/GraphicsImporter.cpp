/*
 * Implements the graphics importer instance. A data source (a handle, a file or a reference) is
 * installed through setSource, and the format builds a decoder over the source's bytes. Image info
 * and decoded pixels are then fetched lazily by ensureInfo and ensurePixels and cached until
 * something makes them stale. Geometry is held as an optional source rectangle plus a matrix, and
 * the bounds rectangle is the source rectangle mapped through that matrix. Changing the source
 * resets all derived state, changing the image index drops info, pixels and source rect, and
 * crossing codecHighQuality drops only the pixels.
 */
#include "GraphicsImporter.h"

#include "DescriptionRecord.h"
#include "HandleBytes.h"
#include "IcmProgress.h"
#include "PictEncoder.h"
#include "QtifEncoder.h"
#include "QuickDrawSupport.h"
#include "UserDataAccess.h"

#include <algorithm>
#include <cstring>

namespace qtime {

namespace {

// canDo answers by a linear search of this list, so a request is advertised only if its selector
// appears here.
constexpr SInt16 kSelectors[] = {
    kGraphicsImportSetDataReferenceSelect, kGraphicsImportGetDataReferenceSelect,
    kGraphicsImportSetDataFileSelect, kGraphicsImportGetDataFileSelect,
    kGraphicsImportSetDataHandleSelect, kGraphicsImportGetDataHandleSelect,
    kGraphicsImportGetImageDescriptionSelect, kGraphicsImportSetSourceRectSelect,
    kGraphicsImportGetSourceRectSelect, kGraphicsImportGetNaturalBoundsSelect,
    kGraphicsImportDrawSelect, kGraphicsImportSetGWorldSelect, kGraphicsImportGetGWorldSelect,
    kGraphicsImportSetMatrixSelect, kGraphicsImportGetMatrixSelect,
    kGraphicsImportSetBoundsRectSelect, kGraphicsImportGetBoundsRectSelect,
    kGraphicsImportSaveAsPictureSelect, kGraphicsImportSetGraphicsModeSelect,
    kGraphicsImportGetGraphicsModeSelect, kGraphicsImportSetQualitySelect,
    kGraphicsImportGetQualitySelect, kGraphicsImportSaveAsQuickTimeImageFileSelect,
    kGraphicsImportValidateSelect, kGraphicsImportGetMetaDataSelect,
    kGraphicsImportGetAsPictureSelect, kGraphicsImportSetProgressProcSelect,
    kGraphicsImportGetProgressProcSelect, kGraphicsImportGetImageCountSelect,
    kGraphicsImportSetImageIndexSelect, kGraphicsImportGetImageIndexSelect,
    kGraphicsImportGetDefaultMatrixSelect, kGraphicsImportGetDefaultGraphicsModeSelect,
    kGraphicsImportGetDefaultSourceRectSelect, kGraphicsImportGetColorSyncProfileSelect,
    kGraphicsImportSetDestRectSelect, kGraphicsImportGetDestRectSelect,
    kGraphicsImportSetFlagsSelect, kGraphicsImportGetFlagsSelect};

// True for zero or negative width or height. For example, top 0, left 0, bottom 0, right 10 is
// empty because bottom <= top.
bool isEmpty(const Rect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

GraphicsImporter::GraphicsImporter(const ComponentRecord& component) : ComponentInstanceRecord(component)
{
    // Starting at identity makes the bounds equal the natural bounds until setMatrix or
    // setBoundsRect changes them.
    SetIdentityMatrix(&m_matrix);
}

GraphicsImporter::~GraphicsImporter() = default;

bool GraphicsImporter::canDo(SInt16 selector) const
{
    return std::find(std::begin(kSelectors), std::end(kSelectors), selector) != std::end(kSelectors);
}

OSErr GraphicsImporter::setDataHandle(Handle h)
{
    // The new source is built in a local and installed only if that succeeds, so a failed call
    // leaves the old source and decoder in use.
    DataSource next;
    const OSErr error = next.setHandle(h);
    return error != noErr ? error : setSource(std::move(next));
}

OSErr GraphicsImporter::setDataFile(const FSSpec* file)
{
    if (!file)
        return paramErr;
    DataSource next;
    const OSErr error = next.setFile(*file);
    return error != noErr ? error : setSource(std::move(next));
}

OSErr GraphicsImporter::setDataReference(Handle dataRef, OSType type)
{
    DataSource next;
    const OSErr error = next.setReference(dataRef, type);
    return error != noErr ? error : setSource(std::move(next));
}

// A new source replaces everything that was read from the old one. The decoder goes first: it
// reads the old bytes, which the old source may give back.
OSErr GraphicsImporter::setSource(DataSource source)
{
    m_decoder.reset();
    m_source = std::move(source);
    // makeDecoder may yield no decoder. setSource still returns noErr, and later calls that need
    // the decoder then report dataNoDataRef.
    m_decoder = format().makeDecoder(m_source.bytes(), DecodeLimits{});
    // Quality, flags, graphics-mode colour, port, device and progress proc are not reset and carry
    // over to the new source.
    m_info.reset();
    m_pixels.reset();
    m_index = 0;
    m_sourceRect.reset();
    m_mode.reset();
    SetIdentityMatrix(&m_matrix);
    return noErr;
}

OSErr GraphicsImporter::dataHandle(Handle* h) const
{
    if (!h)
        return paramErr;
    *h = m_source.handle();
    // The handle is written even when it is null, and a null handle gives dataNoDataRef.
    return m_source.handle() ? OSErr(noErr) : OSErr(dataNoDataRef);
}

OSErr GraphicsImporter::dataFile(FSSpec* file) const
{
    if (!file)
        return paramErr;
    if (!m_source.hasFile())
        return dataNoDataRef;
    *file = m_source.file();
    return noErr;
}

OSErr GraphicsImporter::dataReference(Handle* dataRef, OSType* type) const
{
    if (!dataRef || !type)
        return paramErr;
    // Each branch builds a fresh handle for the caller. For a handle source, the handle holds the
    // Handle value itself, not the image bytes.
    if (m_source.kind() == DataSource::Kind::Handle) {
        const Handle h = m_source.handle();
        *dataRef = newHandleWith({reinterpret_cast<const uint8_t*>(&h), sizeof h});
        *type = HandleDataHandlerSubType;
    } else if (m_source.kind() == DataSource::Kind::File) {
        const FSSpec& spec = m_source.file();
        *dataRef = newHandleWith({reinterpret_cast<const uint8_t*>(&spec), sizeof spec});
        *type = rAliasType;
    } else if (m_source.kind() == DataSource::Kind::Reference) {
        *dataRef = newHandleWith(m_source.reference());
        *type = m_source.referenceType();
    } else {
        return dataNoDataRef;
    }
    // If newHandleWith returned null, *dataRef stays null and memFullErr is reported.
    return *dataRef ? OSErr(noErr) : OSErr(memFullErr);
}

OSErr GraphicsImporter::ensureInfo()
{
    // Info is cached for the current index; setSource and setImageIndex clear it. A failed lookup
    // is not cached, so the next call tries again.
    if (m_info)
        return noErr;
    if (!m_decoder)
        return dataNoDataRef;
    Result<ImageInfo> info = m_decoder->info(m_index);
    if (!info)
        return info.error();
    m_info = *info;
    return noErr;
}

OSErr GraphicsImporter::ensurePixels(ProgressSink* progress)
{
    if (const OSErr error = ensureInfo(); error != noErr)
        return error;
    // Pixels are checked only after info succeeds, so an info error is reported first even when
    // pixels are cached.
    if (!m_pixels.empty())
        return noErr;
    // Quality below codecHighQuality asks the decoder to favour speed. setQuality drops cached
    // pixels whenever this choice would change, so cached pixels always match it.
    m_decoder->preferSpeed(m_quality < codecHighQuality);
    if (const OSErr error = m_decoder->decode(m_index, m_pixels, progress); error != noErr)
        return error;
    // An image whose format holds no alpha is opaque: only the others are looked at.
    m_pixelsOpaque = !m_info->hasAlpha || !m_pixels.view().hasTranslucency();
    return noErr;
}

Rect GraphicsImporter::natural() const
{
    // Requires m_info to be set. Rect order is top, left, bottom, right, so a 640 by 480 image
    // gives 0, 0, 480, 640.
    return {0, 0, short(m_info->height), short(m_info->width)};
}

OSErr GraphicsImporter::imageDescription(ImageDescriptionHandle* desc)
{
    if (!desc)
        return paramErr;
    *desc = nullptr;
    if (const OSErr error = ensureInfo(); error != noErr)
        return error;
    DescriptionFacts facts;
    facts.codecType = m_info->codecType;
    facts.width = m_info->width;
    facts.height = m_info->height;
    facts.hRes = m_info->hRes;
    facts.vRes = m_info->vRes;
    // Clamped to fit a signed 32-bit size; for example, a 3 GB source reports 0x7FFFFFFF.
    facts.dataSize = uint32_t(std::min<std::size_t>(m_source.bytes().size(), 0x7FFFFFFF));
    facts.depth = m_info->depth;
    facts.name = m_info->codecName;
    auto handle = reinterpret_cast<ImageDescriptionHandle>(NewHandle(kImageDescriptionSize));
    if (!handle)
        return memFullErr;
    writeNativeDescription(facts, **handle);
    if (m_info->hasAlpha) {
        // The samples as the file stores them: colour and straight alpha.
        uint8_t code[4] = {'R', 'G', 'B', 'A'};
        Handle extension = newHandleWith(code);
        const OSErr added = extension ? AddImageDescriptionExtension(handle, extension, kColorSpaceImageDescriptionExtension)
                                      : OSErr(memFullErr);
        // The extension handle is disposed whether or not it was added. On failure the description
        // is disposed too, and *desc stays null.
        if (extension)
            DisposeHandle(extension);
        if (added != noErr) {
            DisposeHandle(reinterpret_cast<Handle>(handle));
            return added;
        }
    }
    *desc = handle;
    return noErr;
}

OSErr GraphicsImporter::naturalBounds(Rect* bounds)
{
    if (!bounds)
        return paramErr;
    if (const OSErr error = ensureInfo(); error != noErr)
        return error;
    *bounds = natural();
    return noErr;
}

// The source rectangle must lie within the image; the bounds stay where they were, so the
// matrix now maps the new source rectangle onto them.
OSErr GraphicsImporter::setSourceRect(const Rect* rect)
{
    if (!rect)
        return paramErr;
    if (const OSErr error = ensureInfo(); error != noErr)
        return error;
    const Rect image = natural();
    // For example, with a 640 by 480 image, bottom 480 and right 640 is accepted, while bottom 481
    // gives paramErr.
    if (isEmpty(*rect) || rect->left < 0 || rect->top < 0 || rect->right > image.right || rect->bottom > image.bottom)
        return paramErr;
    Rect bounds{};
    // Read before m_sourceRect changes, so the bounds are those produced by the old source
    // rectangle. Its result is ignored because ensureInfo has just succeeded.
    boundsRect(&bounds);
    // Only a scale and translate matrix is rebuilt. A rotated or skewed matrix is kept as is, and
    // only the new source rectangle is stored.
    const bool rectilinear = GetMatrixType(&m_matrix) <= scaleTranslateMatrixType;
    m_sourceRect = *rect;
    if (rectilinear)
        RectMatrix(&m_matrix, rect, &bounds);
    return noErr;
}

OSErr GraphicsImporter::sourceRect(Rect* rect)
{
    if (!rect)
        return paramErr;
    if (const OSErr error = ensureInfo(); error != noErr)
        return error;
    *rect = m_sourceRect.value_or(natural());
    return noErr;
}

OSErr GraphicsImporter::setMatrix(const MatrixRecord* matrix)
{
    if (!matrix)
        return paramErr;
    MatrixRecord inverse;
    // Only invertible matrices are accepted; the inverse itself is discarded.
    if (!InverseMatrix(matrix, &inverse))
        return paramErr;
    m_matrix = *matrix;
    return noErr;
}

OSErr GraphicsImporter::matrix(MatrixRecord* matrix)
{
    if (!matrix)
        return paramErr;
    *matrix = m_matrix;
    return noErr;
}

OSErr GraphicsImporter::setBoundsRect(const Rect* rect)
{
    if (!rect || isEmpty(*rect))
        return paramErr;
    Rect source{};
    if (const OSErr error = sourceRect(&source); error != noErr)
        return error;
    // m_matrix is overwritten by a mapping from the current source rectangle onto rect, so any
    // matrix set earlier through setMatrix is replaced.
    RectMatrix(&m_matrix, &source, rect);
    return noErr;
}

OSErr GraphicsImporter::boundsRect(Rect* rect)
{
    if (!rect)
        return paramErr;
    if (const OSErr error = sourceRect(rect); error != noErr)
        return error;
    // For example, a 640 by 480 source under a matrix that scales by 2 gives bounds 0, 0, 960,
    // 1280.
    TransformRect(&m_matrix, rect, nullptr);
    return noErr;
}

OSErr GraphicsImporter::setGWorld(CGrafPtr port, GDHandle device)
{
    // A null port is accepted and clears the port; a non-null port must pass IsValidPort.
    if (port && !IsValidPort(port))
        return paramErr;
    m_port = port;
    m_device = device;
    return noErr;
}

OSErr GraphicsImporter::gworld(CGrafPtr* port, GDHandle* device) const
{
    if (port)
        *port = m_port;
    if (device)
        *device = m_device;
    return noErr;
}

OSErr GraphicsImporter::defaultGraphicsMode(long* mode, RGBColor* opColor)
{
    if (const OSErr error = ensureInfo(); error != noErr)
        return error;
    // Straight alpha is the default only for formats that report alpha; all others default to
    // ditherCopy.
    if (mode)
        *mode = m_info->hasAlpha ? long(graphicsModeStraightAlpha) : long(ditherCopy);
    if (opColor)
        *opColor = {0x8000, 0x8000, 0x8000};
    return noErr;
}

OSErr GraphicsImporter::setGraphicsMode(long mode, const RGBColor* opColor)
{
    if (!isSupportedGraphicsMode(mode))
        return paramErr;
    m_mode = mode;
    if (opColor)
        m_opColor = *opColor;
    return noErr;
}

OSErr GraphicsImporter::graphicsMode(long* mode, RGBColor* opColor)
{
    if (!m_mode) {
        // With no mode set, the default is used, which needs image info and so can fail. The
        // colour still comes from m_opColor, not from the default's grey.
        if (const OSErr error = defaultGraphicsMode(mode, nullptr); error != noErr)
            return error;
    } else if (mode) {
        *mode = *m_mode;
    }
    if (opColor)
        *opColor = m_opColor;
    return noErr;
}

// Pixels decoded for speed are decoded again for accuracy, and the other way round.
OSErr GraphicsImporter::setQuality(CodecQ quality)
{
    // Pixels are dropped only when quality crosses codecHighQuality. Going from codecNormalQuality
    // to codecHighQuality drops them, while going from codecHighQuality to codecMaxQuality keeps
    // them.
    if ((quality >= codecHighQuality) != (m_quality >= codecHighQuality))
        m_pixels.reset();
    m_quality = quality;
    return noErr;
}

OSErr GraphicsImporter::quality(CodecQ* quality) const
{
    if (!quality)
        return paramErr;
    *quality = m_quality;
    return noErr;
}

OSErr GraphicsImporter::setFlags(long flags)
{
    m_flags = flags;
    return noErr;
}

OSErr GraphicsImporter::flags(long* flags) const
{
    if (!flags)
        return paramErr;
    *flags = m_flags;
    return noErr;
}

OSErr GraphicsImporter::setProgressProc(const ICMProgressProcRecord* record)
{
    m_progress = record ? *record : ICMProgressProcRecord{nullptr, nullptr};
    return noErr;
}

OSErr GraphicsImporter::progressProc(ICMProgressProcRecord* record) const
{
    if (!record)
        return paramErr;
    *record = m_progress;
    return noErr;
}

OSErr GraphicsImporter::validate(Boolean* valid)
{
    if (!valid)
        return paramErr;
    *valid = false;
    if (!m_decoder)
        return dataNoDataRef;
    *valid = ensureInfo() == noErr;
    return noErr;
}

OSErr GraphicsImporter::metadata(Metadata& out)
{
    if (const OSErr error = ensureInfo(); error != noErr)
        return error;
    return m_decoder->readMetadata(out);
}

OSErr GraphicsImporter::metaData(UserData userData)
{
    UserDataList* list = userDataList(userData);
    if (!list)
        return paramErr;
    Metadata found;
    if (const OSErr error = metadata(found); error != noErr)
        return error;
    // Each text is added after the existing items of its type, at index count + 1, and cut to
    // 0xFFFF bytes; for example, a 70000-byte text stores its first 65535 bytes.
    for (const TextItem& item : found.texts) {
        const std::string& text = item.text;
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()),
                                             std::min<std::size_t>(text.size(), 0xFFFF));
        list->setText(item.type, list->count(item.type) + 1, 0, bytes);
    }
    return noErr;
}

OSErr GraphicsImporter::colorSyncProfile(Handle* profile)
{
    if (!profile)
        return paramErr;
    *profile = nullptr;
    Metadata found;
    if (const OSErr error = metadata(found); error != noErr)
        return error;
    // An image with no profile returns noErr with *profile left null.
    if (found.iccProfile.empty())
        return noErr;
    *profile = newHandleWith(found.iccProfile);
    return *profile ? OSErr(noErr) : OSErr(memFullErr);
}

OSErr GraphicsImporter::imageCount(unsigned long* count)
{
    if (!count)
        return paramErr;
    if (!m_decoder)
        return dataNoDataRef;
    const Result<uint32_t> images = m_decoder->imageCount();
    if (!images)
        return images.error();
    *count = *images;
    return noErr;
}

OSErr GraphicsImporter::setImageIndex(unsigned long index)
{
    unsigned long count = 0;
    if (const OSErr error = imageCount(&count); error != noErr)
        return error;
    // Indexes are 1-based for callers and 0-based inside. With 3 images, index 3 selects m_index
    // 2, while 0 or 4 gives paramErr.
    if (index < 1 || index > count)
        return paramErr;
    // Reselecting the current image keeps its caches. Matrix and graphics mode are kept across
    // images in every case.
    if (index - 1 != m_index) {
        m_index = uint32_t(index - 1);
        m_info.reset();
        m_pixels.reset();
        m_sourceRect.reset();
    }
    return noErr;
}

OSErr GraphicsImporter::imageIndex(unsigned long* index) const
{
    if (!index)
        return paramErr;
    *index = m_index + 1;
    return m_decoder ? OSErr(noErr) : OSErr(dataNoDataRef);
}

} // namespace qtime
