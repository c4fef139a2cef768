// Graphics exporters: the C entry points.
#include "ComponentInstanceBase.h"
#include "GraphicsExporter.h"

#include "QuickTime/QuickTimeComponents.h"

using namespace qtime;

namespace {

// Runs body on the GraphicsExporter that withInstance resolves from ci. The OSErr that body
// returns becomes the ComponentResult.
template <class Body> ComponentResult exporter(ComponentInstance ci, Body&& body)
{
    return withInstance<GraphicsExporter>(ci, std::forward<Body>(body));
}

// Requests that only some formats answer: badComponentSelector from the others.
template <class Body> ComponentResult exporterFeature(ComponentInstance ci, SInt16 selector, Body&& body)
{
    // canDo is checked before body runs, so a refused request changes nothing. For example, if a
    // format's canDo rejects kGraphicsExportSetTargetDataSizeSelect, the call returns
    // badComponentSelector and options.targetDataSize keeps its old value.
    return withInstance<GraphicsExporter>(ci, [&](GraphicsExporter& e) -> ComponentResult {
        return e.canDo(selector) ? ComponentResult(body(e)) : badComponentSelector;
    });
}

// Shared by the single-value getters: a null out pointer gives paramErr and nothing is written;
// otherwise value is copied out.
template <class T> OSErr store(T* out, T value)
{
    if (!out)
        return paramErr;
    *out = value;
    return noErr;
}

} // namespace

extern "C" {

// actualSizeWritten is passed on unchecked, so what happens on a null pointer is for doExport to
// decide.
ComponentResult GraphicsExportDoExport(GraphicsExportComponent ci, unsigned long* actualSizeWritten)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.doExport(actualSizeWritten); });
}

ComponentResult GraphicsExportSetInputGWorld(GraphicsExportComponent ci, GWorldPtr gworld)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.setInputGWorld(gworld); });
}

ComponentResult GraphicsExportGetInputGWorld(GraphicsExportComponent ci, GWorldPtr* gworld)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.inputGWorld(gworld); });
}

ComponentResult GraphicsExportSetInputPicture(GraphicsExportComponent ci, PicHandle picture)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.setInputPicture(picture); });
}

ComponentResult GraphicsExportGetInputPicture(GraphicsExportComponent ci, PicHandle* picture)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.inputPicture(picture); });
}

ComponentResult GraphicsExportSetInputGraphicsImporter(GraphicsExportComponent ci, GraphicsImportComponent grip)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.setInputImporter(grip); });
}

ComponentResult GraphicsExportGetInputGraphicsImporter(GraphicsExportComponent ci, GraphicsImportComponent* grip)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.inputImporter(grip); });
}

ComponentResult GraphicsExportSetOutputHandle(GraphicsExportComponent ci, Handle h)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.setOutputHandle(h); });
}

ComponentResult GraphicsExportGetOutputHandle(GraphicsExportComponent ci, Handle* h)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.outputHandle(h); });
}

ComponentResult GraphicsExportSetOutputFile(GraphicsExportComponent ci, const FSSpec* theFile)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.setOutputFile(theFile); });
}

ComponentResult GraphicsExportGetOutputFile(GraphicsExportComponent ci, FSSpec* theFile)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.outputFile(theFile); });
}

ComponentResult GraphicsExportSetOutputFileTypeAndCreator(GraphicsExportComponent ci, OSType fileType,
                                                          OSType fileCreator)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.setOutputTypeAndCreator(fileType, fileCreator); });
}

ComponentResult GraphicsExportGetOutputFileTypeAndCreator(GraphicsExportComponent ci, OSType* fileType,
                                                          OSType* fileCreator)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.outputTypeAndCreator(fileType, fileCreator); });
}

ComponentResult GraphicsExportGetDefaultFileTypeAndCreator(GraphicsExportComponent ci, OSType* fileType,
                                                           OSType* fileCreator)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.defaultTypeAndCreator(fileType, fileCreator); });
}

ComponentResult GraphicsExportGetDefaultFileNameExtension(GraphicsExportComponent ci, OSType* fileNameExtension)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.defaultExtension(fileNameExtension); });
}

// Both arguments are ignored; formats whose canDo accepts the selector get noErr and no setting
// changes.
ComponentResult GraphicsExportRequestSettings(GraphicsExportComponent ci, void*, void*)
{
    return exporterFeature(ci, kGraphicsExportRequestSettingsSelect, [](GraphicsExporter&) { return noErr; });
}

// The C signature passes the container untyped; it is cast back to QTAtomContainer before
// setSettingsContainer reads it.
ComponentResult GraphicsExportSetSettingsFromAtomContainer(GraphicsExportComponent ci, void* qtAtomContainer)
{
    return exporter(ci, [&](GraphicsExporter& e) {
        return e.setSettingsContainer(static_cast<QTAtomContainer>(qtAtomContainer));
    });
}

// The argument points to the caller's container variable, so it is cast to QTAtomContainer* for
// settingsContainer to write into.
ComponentResult GraphicsExportGetSettingsAsAtomContainer(GraphicsExportComponent ci, void* qtAtomContainerPtr)
{
    return exporter(ci, [&](GraphicsExporter& e) {
        return e.settingsContainer(static_cast<QTAtomContainer*>(qtAtomContainerPtr));
    });
}

ComponentResult GraphicsExportGetSettingsAsText(GraphicsExportComponent ci, Handle* theText)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.settingsAsText(theText); });
}

// There is no GraphicsExporter setter for this flag; any nonzero Boolean, such as 2, is stored as
// true.
ComponentResult GraphicsExportSetDontRecompress(GraphicsExportComponent ci, Boolean dontRecompress)
{
    return exporter(ci, [&](GraphicsExporter& e) {
        e.settings().dontRecompress = dontRecompress != 0;
        return noErr;
    });
}

ComponentResult GraphicsExportGetDontRecompress(GraphicsExportComponent ci, Boolean* dontRecompress)
{
    // The bool is converted back to a Boolean, so the caller reads 0 or 1 whatever nonzero value
    // was set.
    return exporter(ci, [&](GraphicsExporter& e) { return store(dontRecompress, Boolean(e.settings().dontRecompress)); });
}

ComponentResult GraphicsExportSetInterlaceStyle(GraphicsExportComponent ci, unsigned long interlaceStyle)
{
    return exporterFeature(ci, kGraphicsExportSetInterlaceStyleSelect,
                           [&](GraphicsExporter& e) { return e.setInterlaceStyle(interlaceStyle); });
}

ComponentResult GraphicsExportGetInterlaceStyle(GraphicsExportComponent ci, unsigned long* interlaceStyle)
{
    return exporterFeature(ci, kGraphicsExportGetInterlaceStyleSelect, [&](GraphicsExporter& e) {
        // Reads options.interlace directly, while the matching setter goes through
        // setInterlaceStyle.
        return store(interlaceStyle, e.settings().options.interlace);
    });
}

ComponentResult GraphicsExportSetMetaData(GraphicsExportComponent ci, void* userData)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.setMetaData(static_cast<UserData>(userData)); });
}

ComponentResult GraphicsExportGetMetaData(GraphicsExportComponent ci, void* userData)
{
    // UserData is passed by value, not through an out pointer, so any results go into the caller's
    // own list.
    return exporter(ci, [&](GraphicsExporter& e) { return e.metaData(static_cast<UserData>(userData)); });
}

ComponentResult GraphicsExportSetTargetDataSize(GraphicsExportComponent ci, unsigned long targetDataSize)
{
    // Stored as given, with no range check at this layer; 0 is accepted like any other value.
    return exporterFeature(ci, kGraphicsExportSetTargetDataSizeSelect, [&](GraphicsExporter& e) {
        e.settings().options.targetDataSize = targetDataSize;
        return noErr;
    });
}

ComponentResult GraphicsExportGetTargetDataSize(GraphicsExportComponent ci, unsigned long* targetDataSize)
{
    return exporterFeature(ci, kGraphicsExportGetTargetDataSizeSelect, [&](GraphicsExporter& e) {
        return store(targetDataSize, e.settings().options.targetDataSize);
    });
}

ComponentResult GraphicsExportSetCompressionMethod(GraphicsExportComponent ci, long compressionMethod)
{
    return exporterFeature(ci, kGraphicsExportSetCompressionMethodSelect,
                           [&](GraphicsExporter& e) { return e.setCompressionMethod(compressionMethod); });
}

ComponentResult GraphicsExportGetCompressionMethod(GraphicsExportComponent ci, long* compressionMethod)
{
    return exporterFeature(ci, kGraphicsExportGetCompressionMethodSelect, [&](GraphicsExporter& e) {
        return store(compressionMethod, e.settings().options.compressionMethod);
    });
}

ComponentResult GraphicsExportSetCompressionQuality(GraphicsExportComponent ci, CodecQ spatialQuality)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.setQuality(spatialQuality); });
}

ComponentResult GraphicsExportGetCompressionQuality(GraphicsExportComponent ci, CodecQ* spatialQuality)
{
    // The setter goes through setQuality, but this reads options.quality directly and converts it
    // to CodecQ.
    return exporter(ci, [&](GraphicsExporter& e) { return store(spatialQuality, CodecQ(e.settings().options.quality)); });
}

ComponentResult GraphicsExportSetResolution(GraphicsExportComponent ci, Fixed horizontalResolution,
                                            Fixed verticalResolution)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.setResolution(horizontalResolution, verticalResolution); });
}

ComponentResult GraphicsExportGetResolution(GraphicsExportComponent ci, Fixed* horizontalResolution,
                                            Fixed* verticalResolution)
{
    // Both pointers are checked before either is written, so a single null leaves the other output
    // untouched.
    return exporter(ci, [&](GraphicsExporter& e) -> OSErr {
        if (!horizontalResolution || !verticalResolution)
            return paramErr;
        *horizontalResolution = e.settings().options.hRes;
        *verticalResolution = e.settings().options.vRes;
        return noErr;
    });
}

ComponentResult GraphicsExportSetDepth(GraphicsExportComponent ci, long depth)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.setDepth(depth); });
}

ComponentResult GraphicsExportGetDepth(GraphicsExportComponent ci, long* depth)
{
    // Widened to long for the C interface whatever type options.depth has.
    return exporter(ci, [&](GraphicsExporter& e) { return store(depth, long(e.settings().options.depth)); });
}

ComponentResult GraphicsExportSetColorSyncProfile(GraphicsExportComponent ci, Handle colorSyncProfile)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.setColorSyncProfile(colorSyncProfile); });
}

ComponentResult GraphicsExportGetColorSyncProfile(GraphicsExportComponent ci, Handle* colorSyncProfile)
{
    return exporter(ci, [&](GraphicsExporter& e) { return e.colorSyncProfile(colorSyncProfile); });
}

ComponentResult GraphicsExportSetProgressProc(GraphicsExportComponent ci, ICMProgressProcRecordPtr progressProc)
{
    return exporter(ci, [&](GraphicsExporter& e) {
        // The caller's record is copied, so it need not outlive this call; a null pointer clears
        // the callback.
        e.progress() = progressProc ? *progressProc : ICMProgressProcRecord{nullptr, nullptr};
        return noErr;
    });
}

ComponentResult GraphicsExportGetProgressProc(GraphicsExportComponent ci, ICMProgressProcRecordPtr progressProc)
{
    // Copies the whole proc and refcon pair into the caller's record; a null record pointer gives
    // paramErr.
    return exporter(ci, [&](GraphicsExporter& e) { return store(progressProc, e.progress()); });
}

ComponentResult GraphicsExportSetThumbnailEnabled(GraphicsExportComponent ci, Boolean enableThumbnail,
                                                  long maxThumbnailWidth, long maxThumbnailHeight)
{
    return exporterFeature(ci, kGraphicsExportSetThumbnailEnabledSelect, [&](GraphicsExporter& e) {
        // The Boolean is reduced to bool here; the maximum width and height are passed unchecked
        // to setThumbnail.
        return e.setThumbnail(enableThumbnail != 0, maxThumbnailWidth, maxThumbnailHeight);
    });
}

ComponentResult GraphicsExportGetThumbnailEnabled(GraphicsExportComponent ci, Boolean* thumbnailEnabled,
                                                  long* maxThumbnailWidth, long* maxThumbnailHeight)
{
    // All three pointers are checked before any is written, so a partial null gives paramErr with
    // no output at all.
    return exporterFeature(ci, kGraphicsExportGetThumbnailEnabledSelect, [&](GraphicsExporter& e) -> OSErr {
        if (!thumbnailEnabled || !maxThumbnailWidth || !maxThumbnailHeight)
            return paramErr;
        const ExifOptions& exif = e.settings().options.exif;
        *thumbnailEnabled = exif.thumbnail;
        *maxThumbnailWidth = exif.thumbnailMaxWidth;
        *maxThumbnailHeight = exif.thumbnailMaxHeight;
        return noErr;
    });
}

ComponentResult GraphicsExportSetExifEnabled(GraphicsExportComponent ci, Boolean enableExif)
{
    return exporterFeature(ci, kGraphicsExportSetExifEnabledSelect, [&](GraphicsExporter& e) {
        // Written straight into options.exif with no setter, and only for formats whose canDo
        // accepts the selector.
        e.settings().options.exif.enabled = enableExif != 0;
        return noErr;
    });
}

ComponentResult GraphicsExportGetExifEnabled(GraphicsExportComponent ci, Boolean* exifEnabled)
{
    return exporterFeature(ci, kGraphicsExportGetExifEnabledSelect, [&](GraphicsExporter& e) {
        return store(exifEnabled, Boolean(e.settings().options.exif.enabled));
    });
}

} // extern "C"
