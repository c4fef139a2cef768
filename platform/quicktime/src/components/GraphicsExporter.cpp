/*
 * Implements the graphics exporter instance. It holds ExporterSettings, one current input (a
 * GWorld, a picture or a live graphics importer), one output (a handle or a file) and an output
 * type and creator. Setters for validated settings change a copy, run checkSettings and commit
 * only on success. doExport gets pixels through inputPixels and encodes them with the format's
 * encoder, or copies an importer's source bytes when recompression can be skipped, then stores the
 * result in the handle or writes the file with writeWholeFile.
 */
#include "GraphicsExporter.h"

#include "CodecTable.h"
#include "GraphicsImporter.h"
#include "HandleBytes.h"
#include "IcmProgress.h"
#include "PixMapPixels.h"
#include "QuickDrawSupport.h"
#include "TiffEncoder.h"
#include "UserDataAccess.h"

#include <algorithm>
#include <cstring>

namespace qtime {

namespace {

// The creator given as the default, and used until setOutputTypeAndCreator changes it.
constexpr OSType kUnknownCreator = fourCC("????");

// Selectors that every exporter answers, whatever its format.
constexpr SInt16 kCommonSelectors[] = {
    kGraphicsExportDoExportSelect, kGraphicsExportGetDefaultFileTypeAndCreatorSelect,
    kGraphicsExportGetDefaultFileNameExtensionSelect, kGraphicsExportSetSettingsFromAtomContainerSelect,
    kGraphicsExportGetSettingsAsAtomContainerSelect, kGraphicsExportGetSettingsAsTextSelect,
    kGraphicsExportSetDontRecompressSelect, kGraphicsExportGetDontRecompressSelect,
    kGraphicsExportSetMetaDataSelect, kGraphicsExportGetMetaDataSelect,
    kGraphicsExportSetCompressionQualitySelect, kGraphicsExportGetCompressionQualitySelect,
    kGraphicsExportSetResolutionSelect, kGraphicsExportGetResolutionSelect, kGraphicsExportSetDepthSelect,
    kGraphicsExportGetDepthSelect, kGraphicsExportSetColorSyncProfileSelect,
    kGraphicsExportGetColorSyncProfileSelect, kGraphicsExportSetProgressProcSelect,
    kGraphicsExportGetProgressProcSelect, kGraphicsExportSetInputGraphicsImporterSelect,
    kGraphicsExportGetInputGraphicsImporterSelect, kGraphicsExportSetInputPictureSelect,
    kGraphicsExportGetInputPictureSelect, kGraphicsExportSetInputGWorldSelect,
    kGraphicsExportGetInputGWorldSelect, kGraphicsExportSetOutputFileSelect, kGraphicsExportGetOutputFileSelect,
    kGraphicsExportSetOutputHandleSelect, kGraphicsExportGetOutputHandleSelect,
    kGraphicsExportSetOutputFileTypeAndCreatorSelect, kGraphicsExportGetOutputFileTypeAndCreatorSelect};

// The selectors that come with one export feature; unused slots are 0.
struct FeatureSelectors {
    ExportFeature feature;
    SInt16 selectors[4];
};

constexpr FeatureSelectors kFeatureSelectors[] = {
    {kExportInterlace, {kGraphicsExportSetInterlaceStyleSelect, kGraphicsExportGetInterlaceStyleSelect, 0, 0}},
    {kExportCompressionMethod,
     {kGraphicsExportSetCompressionMethodSelect, kGraphicsExportGetCompressionMethodSelect, 0, 0}},
    {kExportTargetDataSize, {kGraphicsExportSetTargetDataSizeSelect, kGraphicsExportGetTargetDataSizeSelect, 0, 0}},
    {kExportExif,
     {kGraphicsExportSetThumbnailEnabledSelect, kGraphicsExportGetThumbnailEnabledSelect,
      kGraphicsExportSetExifEnabledSelect, kGraphicsExportGetExifEnabledSelect}},
};

// Only these depths are accepted; settingsText shows 0 as automatic.
bool validDepth(long depth)
{
    return depth == 0 || depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 24 ||
           depth == 32 || depth == 40;
}

// The input of one kind: the stored one when it is the current input, else null and paramErr.
template <class T> OSErr answerInput(bool current, T stored, T* out)
{
    // When the requested kind is not the current input, *out is cleared, so a caller never
    // receives an input of another kind that was set earlier.
    if (!out)
        return paramErr;
    *out = current ? stored : T{};
    return current ? OSErr(noErr) : OSErr(paramErr);
}

} // namespace

// The output type starts as the format's file type, and the creator starts as unknown.
GraphicsExporter::GraphicsExporter(const ComponentRecord& component)
    : ComponentInstanceRecord(component), m_fileType(component.format->fileType), m_creator(kUnknownCreator)
{
}

bool GraphicsExporter::canDo(SInt16 selector) const
{
    if (std::find(std::begin(kCommonSelectors), std::end(kCommonSelectors), selector) != std::end(kCommonSelectors))
        return true;
    for (const FeatureSelectors& row : kFeatureSelectors) {
        // A feature's selectors count only when the format has that feature, so a format without
        // kExportInterlace refuses the interlace selectors.
        if ((format().exportFeatures & row.feature) &&
            std::find(std::begin(row.selectors), std::end(row.selectors), selector) != std::end(row.selectors))
            return true;
    }
    return false;
}

OSErr GraphicsExporter::checkSettings(const ExporterSettings& settings) const
{
    const EncodeOptions& o = settings.options;
    // Depth must be one of the accepted values, both resolutions must be positive, and interlace
    // must be 0 or 1.
    if (!validDepth(o.depth) || o.hRes <= 0 || o.vRes <= 0 || o.interlace > 1)
        return paramErr;
    // A nonzero method must be a TIFF compression the encoder supports when exporting TIFF, or a
    // known codec type when exporting a QuickTime image. Any other format rejects every nonzero
    // method, and 0 always passes.
    if (o.compressionMethod != 0) {
        const bool tiff = format().fileType == kQTFileTypeTIFF && TiffEncoder::supportsCompression(o.compressionMethod);
        const bool codec = format().fileType == kQTFileTypeQuickTimeImage && findCodec(OSType(o.compressionMethod));
        if (!tiff && !codec)
            return paramErr;
    }
    return noErr;
}

OSErr GraphicsExporter::setDepth(long depth)
{
    // The change goes into a copy, and m_settings changes only after checkSettings accepts the
    // copy.
    ExporterSettings next = m_settings;
    next.options.depth = int(depth);
    if (const OSErr error = checkSettings(next); error != noErr)
        return error;
    m_settings = next;
    return noErr;
}

OSErr GraphicsExporter::setQuality(CodecQ quality)
{
    // Quality is stored without any check.
    m_settings.options.quality = quality;
    return noErr;
}

OSErr GraphicsExporter::setResolution(Fixed h, Fixed v)
{
    ExporterSettings next = m_settings;
    next.options.hRes = h;
    next.options.vRes = v;
    if (const OSErr error = checkSettings(next); error != noErr)
        return error;
    m_settings = next;
    return noErr;
}

OSErr GraphicsExporter::setCompressionMethod(long method)
{
    ExporterSettings next = m_settings;
    next.options.compressionMethod = method;
    if (const OSErr error = checkSettings(next); error != noErr)
        return error;
    m_settings = next;
    return noErr;
}

OSErr GraphicsExporter::setInterlaceStyle(unsigned long style)
{
    if (style > 1)
        return paramErr;
    m_settings.options.interlace = style;
    return noErr;
}

OSErr GraphicsExporter::setThumbnail(bool enabled, long maxWidth, long maxHeight)
{
    // Each dimension must be 0 to 32767, and 0 selects 160: (true, 0, 120) gives at most 160 x
    // 120.
    if (maxWidth < 0 || maxHeight < 0 || maxWidth > 32767 || maxHeight > 32767)
        return paramErr;
    ExifOptions& exif = m_settings.options.exif;
    exif.thumbnail = enabled;
    exif.thumbnailMaxWidth = maxWidth > 0 ? int(maxWidth) : 160;
    exif.thumbnailMaxHeight = maxHeight > 0 ? int(maxHeight) : 160;
    return noErr;
}

OSErr GraphicsExporter::setInputGWorld(GWorldPtr world)
{
    // The world must have a pixel map. Setting it makes m_input GWorld; the other stored inputs
    // remain, but m_input decides which one counts.
    if (!world || !GetGWorldPixMap(world))
        return paramErr;
    m_input = Input::GWorld;
    m_world = world;
    return noErr;
}

OSErr GraphicsExporter::inputGWorld(GWorldPtr* world) const
{
    return answerInput(m_input == Input::GWorld, m_world, world);
}

OSErr GraphicsExporter::setInputPicture(PicHandle picture)
{
    Rect frame{};
    // The picture must have bounds with positive width and height.
    if (!picture || !QDGetPictureBounds(picture, &frame) || frame.right <= frame.left || frame.bottom <= frame.top)
        return paramErr;
    m_input = Input::Picture;
    m_picture = picture;
    return noErr;
}

OSErr GraphicsExporter::inputPicture(PicHandle* picture) const
{
    return answerInput(m_input == Input::Picture, m_picture, picture);
}

GraphicsImporter* GraphicsExporter::importer() const
{
    // The importer is looked up in the live set on each call, so one that was closed after being
    // set gives null, not a freed pointer. An export then fails with paramErr.
    return m_input == Input::Importer ? dynamic_cast<GraphicsImporter*>(liveInstance(m_importer)) : nullptr;
}

OSErr GraphicsExporter::setInputImporter(ComponentInstance importer)
{
    // Only a live GraphicsImporter is accepted; an exporter instance or a closed instance is
    // rejected.
    if (!dynamic_cast<GraphicsImporter*>(liveInstance(importer)))
        return paramErr;
    m_input = Input::Importer;
    m_importer = importer;
    return noErr;
}

OSErr GraphicsExporter::inputImporter(ComponentInstance* importer) const
{
    return answerInput(m_input == Input::Importer, m_importer, importer);
}

OSErr GraphicsExporter::setOutputHandle(Handle h)
{
    // A non-null handle becomes the output and drops the file. A null handle leaves any file
    // choice in place. setOutputFile clears the handle, so only one output is active at a time.
    m_outputHandle = h;
    if (h)
        m_hasOutputFile = false;
    return noErr;
}

OSErr GraphicsExporter::outputHandle(Handle* h) const
{
    if (!h)
        return paramErr;
    *h = m_outputHandle;
    return noErr;
}

OSErr GraphicsExporter::setOutputFile(const FSSpec* file)
{
    if (!file || strnlen(file->path, sizeof file->path) == 0)
        return paramErr;
    m_outputFile = *file;
    m_hasOutputFile = true;
    m_outputHandle = nullptr;
    return noErr;
}

OSErr GraphicsExporter::outputFile(FSSpec* file) const
{
    if (!file)
        return paramErr;
    // paramErr when no file has been set, even if a handle output is set.
    if (!m_hasOutputFile)
        return paramErr;
    *file = m_outputFile;
    return noErr;
}

OSErr GraphicsExporter::setOutputTypeAndCreator(OSType type, OSType creator)
{
    // Stored without checks. The encoder still comes from the component's format, not from this
    // type.
    m_fileType = type;
    m_creator = creator;
    return noErr;
}

OSErr GraphicsExporter::outputTypeAndCreator(OSType* type, OSType* creator) const
{
    if (!type || !creator)
        return paramErr;
    *type = m_fileType;
    *creator = m_creator;
    return noErr;
}

OSErr GraphicsExporter::defaultTypeAndCreator(OSType* type, OSType* creator) const
{
    if (!type || !creator)
        return paramErr;
    *type = format().fileType;
    *creator = kUnknownCreator;
    return noErr;
}

OSErr GraphicsExporter::defaultExtension(OSType* extension) const
{
    if (!extension)
        return paramErr;
    *extension = format().extensions.front();
    return noErr;
}

OSErr GraphicsExporter::settingsContainer(QTAtomContainer* container) const
{
    if (!container)
        return paramErr;
    *container = newHandleWith(qtime::settingsContainer(m_settings));
    // A handle that cannot be allocated comes back null, which is reported as memFullErr.
    return *container ? OSErr(noErr) : OSErr(memFullErr);
}

OSErr GraphicsExporter::setSettingsContainer(QTAtomContainer container)
{
    std::span<const uint8_t> bytes;
    if (!handleBytes(container, bytes))
        return nilHandleErr;
    ExporterSettings next = m_settings;
    // The container is read into a copy, the combined result is checked, and the copy is committed
    // only when both steps pass.
    if (const OSErr error = readSettingsContainer(bytes, next); error != noErr)
        return error;
    if (const OSErr error = checkSettings(next); error != noErr)
        return error;
    m_settings = next;
    return noErr;
}

OSErr GraphicsExporter::settingsAsText(Handle* text) const
{
    if (!text)
        return paramErr;
    const std::string lines = settingsText(m_settings, format());
    *text = newHandleWith({reinterpret_cast<const uint8_t*>(lines.data()), lines.size()});
    return *text ? OSErr(noErr) : OSErr(memFullErr);
}

OSErr GraphicsExporter::setColorSyncProfile(Handle profile)
{
    std::span<const uint8_t> bytes;
    // A null profile leaves bytes empty and so clears the stored profile. A non-null handle that
    // cannot be read gives nilHandleErr.
    if (profile && !handleBytes(profile, bytes))
        return nilHandleErr;
    m_settings.options.metadata.iccProfile.assign(bytes.begin(), bytes.end());
    return noErr;
}

OSErr GraphicsExporter::colorSyncProfile(Handle* profile) const
{
    if (!profile)
        return paramErr;
    const std::vector<uint8_t>& bytes = m_settings.options.metadata.iccProfile;
    *profile = bytes.empty() ? nullptr : newHandleWith(bytes);
    // An empty profile yields a null handle and noErr.
    return bytes.empty() || *profile ? OSErr(noErr) : OSErr(memFullErr);
}

// Text items of the user data become the metadata the formats write; other items stay out.
OSErr GraphicsExporter::setMetaData(UserData userData)
{
    const UserDataList* list = userDataList(userData);
    if (!list)
        return paramErr;
    std::vector<TextItem> texts;
    for (const UserDataList::Item& item : list->items()) {
        // index is the item's 1-based position among items of the same type, counted up to and
        // including it: for items x, y, x, the second x gets index 2.
        const long index = std::count_if(list->items().data(), &item + 1,
                                         [&](const UserDataList::Item& i) { return i.type == item.type; });
        std::string text;
        if (list->text(item.type, index, -1, text))
            texts.push_back({item.type, text});
    }
    m_settings.options.metadata.texts = std::move(texts);
    return noErr;
}

OSErr GraphicsExporter::metaData(UserData userData) const
{
    UserDataList* list = userDataList(userData);
    if (!list)
        return paramErr;
    // Each text is appended after the existing items of its type, so nothing already in the user
    // data is replaced. Text is cut to 0xFFFF bytes.
    for (const TextItem& item : m_settings.options.metadata.texts) {
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(item.text.data()),
                                             std::min<std::size_t>(item.text.size(), 0xFFFF));
        list->setText(item.type, list->count(item.type) + 1, 0, bytes);
    }
    return noErr;
}

OSErr GraphicsExporter::inputPixels(PixelImage& scratch, PixelView& out, ProgressSink* progress)
{
    switch (m_input) {
    case Input::GWorld: {
        PixMapHandle pixels = GetGWorldPixMap(m_world);
        if (!pixels)
            return paramErr;
        PixMapPixels reader;
        if (const OSErr error = reader.open(pixels, nullptr); error != noErr)
            return error;
        if (reader.view().base == nullptr)
            return paramErr;
        // A 16-bit world is converted: keep the converted pixels alive in the scratch image.
        if (GetPixDepth(pixels) == 32) {
            // A 32-bit world's view points straight at the world's own pixels, with no copy.
            out = reader.view();
            return noErr;
        }
        if (!scratch.allocate(reader.view().width, reader.view().height))
            return memFullErr;
        // Each row copies scratch.rowBytes() bytes from the reader's converted pixels.
        for (int y = 0; y < scratch.height(); ++y)
            std::memcpy(scratch.row(y), reader.view().row(y), scratch.rowBytes());
        out = scratch.view();
        return noErr;
    }
    case Input::Picture: {
        Rect frame{};
        if (!QDGetPictureBounds(m_picture, &frame))
            return paramErr;
        // The picture is drawn at the origin into an image the size of its frame: a frame of
        // (10,20)-(110,220) gives bounds {0,0,100,200}, 200 pixels wide and 100 high.
        const Rect bounds = {0, 0, short(frame.bottom - frame.top), short(frame.right - frame.left)};
        if (!scratch.allocate(bounds.right, bounds.bottom))
            return memFullErr;
        // The image is cleared to 0 first, so any area the picture leaves unpainted has defined
        // pixels.
        scratch.clear(0);
        BorrowedWorld world;
        if (const OSErr error = world.open(scratch.view()); error != noErr)
            return error;
        // SavedGWorld restores the previous graphics world when the case ends, after drawing into
        // the borrowed one.
        SavedGWorld saved;
        SetGWorld(world.world(), nullptr);
        DrawPicture(m_picture, &bounds);
        out = scratch.view();
        // out is set even when drawing failed; the QuickDraw error tells the caller.
        return QDError();
    }
    case Input::Importer: {
        GraphicsImporter* source = importer();
        return source ? source->exportPixels(scratch, out, progress) : OSErr(paramErr);
    }
    default:
        return paramErr;
    }
}

OSErr GraphicsExporter::encode(std::vector<uint8_t>& bytes, ProgressSink* progress)
{
    GraphicsImporter* source = importer();
    // Recompression is skipped only when dontRecompress is set, the input is a live importer of
    // this same format row, and the importer reports that it draws its data unchanged. The source
    // bytes are then copied as they are, with no decoding or encoding.
    if (m_settings.dontRecompress && source && &source->format() == &format() && source->drawsUnchanged()) {
        bytes.assign(source->sourceBytes().begin(), source->sourceBytes().end());
        return noErr;
    }
    PixelImage scratch;
    PixelView pixels;
    if (const OSErr error = inputPixels(scratch, pixels, progress); error != noErr)
        return error;
    // A new encoder is made from the format for each export.
    return format().makeEncoder()->encode(pixels, m_settings.options, bytes, progress);
}

OSErr GraphicsExporter::doExport(unsigned long* written)
{
    if (written)
        *written = 0;
    // An output must be chosen before any encoding work begins.
    if (!m_outputHandle && !m_hasOutputFile)
        return paramErr;
    std::vector<uint8_t> bytes;
    {
        IcmProgress progress(m_progress);
        progress.open();
        if (const OSErr error = encode(bytes, progress.sink()); error != noErr)
            return error;
    }
    // The handle takes precedence, and *written is set only when storing succeeds.
    const OSErr stored = m_outputHandle ? setHandleBytes(m_outputHandle, bytes)
                                        : writeWholeFile(m_outputFile.path, bytes);
    if (stored == noErr && written)
        *written = bytes.size();
    return stored;
}

} // namespace qtime
