// Graphics importers: the C entry points, and finding an importer for data.
#include "ComponentInstanceBase.h"
#include "GraphicsImporter.h"
#include "Guarded.h"

#include "QuickTime/QuickTimeComponents.h"

using namespace qtime;

namespace {

// Every GraphicsImport entry point below goes through this helper, so finding the GraphicsImporter
// behind `ci` happens in one place and the body's OSErr becomes the ComponentResult.
template <class Body> ComponentResult importer(ComponentInstance ci, Body&& body)
{
    return withInstance<GraphicsImporter>(ci, std::forward<Body>(body));
}

// The format of the source: its bytes first (unless told not to look at them), then its file
// name's extension, then its MIME type.
const FormatRow* chooseFormat(const DataSource& source, long flags)
{
    // Each later test runs only when the earlier ones found nothing. With the flag set and a
    // source that has no file name and no MIME type, the result is null, and openFor turns that
    // into cantFindHandler.
    const FormatRow* format = nullptr;
    // kDontUseValidateToFindGraphicsImporter skips the content test, so only the name and the MIME
    // type can choose the format.
    if (!(flags & kDontUseValidateToFindGraphicsImporter))
        format = formatForData(source.bytes());
    if (!format && !source.fileName().empty())
        format = formatForFileName(source.fileName());
    if (!format && !source.mimeType().empty())
        format = formatForMimeType(source.mimeType());
    return format;
}

OSErr openFor(DataSource source, long flags, ComponentInstance* gi)
{
    // A null out-pointer is refused before anything is touched. After this, `*gi` is cleared, so
    // every later failure leaves the caller holding null rather than a stale instance.
    if (!gi)
        return paramErr;
    *gi = nullptr;
    const FormatRow* format = chooseFormat(source, flags);
    if (!format)
        return cantFindHandler;
    ComponentInstance instance = nullptr;
    // The format's fileType is the subtype used to open the default graphics importer, so the
    // chosen format decides which importer component the caller receives.
    if (const OSErr error = OpenADefaultComponent(GraphicsImporterComponentType, format->fileType, &instance);
        error != noErr)
        return error;
    // The source is moved into the new instance, so the bytes that chooseFormat examined are the
    // same ones the importer will decode.
    static_cast<GraphicsImporter*>(instance)->setSource(std::move(source));
    *gi = instance;
    return noErr;
}

} // namespace

extern "C" {

// Both file variants come here. A null spec is rejected inside guardedCall, and a setFile error is
// returned before any format search, so `*gi` is left untouched in those two cases.
OSErr GetGraphicsImporterForFileWithFlags(const FSSpec* theFile, ComponentInstance* gi, long flags)
{
    return guardedCall([&]() -> OSErr {
        if (!theFile)
            return paramErr;
        DataSource source;
        if (const OSErr error = source.setFile(*theFile); error != noErr)
            return error;
        return openFor(std::move(source), flags, gi);
    });
}

// Flags of 0 keep the content test, so the bytes are tried before the file name.
OSErr GetGraphicsImporterForFile(const FSSpec* theFile, ComponentInstance* gi)
{
    return GetGraphicsImporterForFileWithFlags(theFile, gi, 0);
}

// Unlike the file variant, this does no null check of its own; setReference decides whether
// `dataRef` and `dataRefType` are usable.
OSErr GetGraphicsImporterForDataRefWithFlags(Handle dataRef, OSType dataRefType, ComponentInstance* gi,
                                             long flags)
{
    return guardedCall([&]() -> OSErr {
        DataSource source;
        if (const OSErr error = source.setReference(dataRef, dataRefType); error != noErr)
            return error;
        return openFor(std::move(source), flags, gi);
    });
}

OSErr GetGraphicsImporterForDataRef(Handle dataRef, OSType dataRefType, ComponentInstance* gi)
{
    return GetGraphicsImporterForDataRefWithFlags(dataRef, dataRefType, gi, 0);
}

// The reference and its type are passed straight to the instance; the parameter name `dataReType`
// is kept as it stands.
ComponentResult GraphicsImportSetDataReference(GraphicsImportComponent ci, Handle dataRef, OSType dataReType)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.setDataReference(dataRef, dataReType); });
}

ComponentResult GraphicsImportGetDataReference(GraphicsImportComponent ci, Handle* dataRef, OSType* dataReType)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.dataReference(dataRef, dataReType); });
}

ComponentResult GraphicsImportSetDataFile(GraphicsImportComponent ci, const FSSpec* theFile)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.setDataFile(theFile); });
}

ComponentResult GraphicsImportGetDataFile(GraphicsImportComponent ci, FSSpec* theFile)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.dataFile(theFile); });
}

ComponentResult GraphicsImportSetDataHandle(GraphicsImportComponent ci, Handle h)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.setDataHandle(h); });
}

ComponentResult GraphicsImportGetDataHandle(GraphicsImportComponent ci, Handle* h)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.dataHandle(h); });
}

ComponentResult GraphicsImportGetImageDescription(GraphicsImportComponent ci, ImageDescriptionHandle* desc)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.imageDescription(desc); });
}

ComponentResult GraphicsImportGetNaturalBounds(GraphicsImportComponent ci, Rect* naturalBounds)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.naturalBounds(naturalBounds); });
}

ComponentResult GraphicsImportSetSourceRect(GraphicsImportComponent ci, const Rect* sourceRect)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.setSourceRect(sourceRect); });
}

ComponentResult GraphicsImportGetSourceRect(GraphicsImportComponent ci, Rect* sourceRect)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.sourceRect(sourceRect); });
}

// The default source rect is the image's natural bounds, i.e. the whole image, regardless of any
// source rect set earlier.
ComponentResult GraphicsImportGetDefaultSourceRect(GraphicsImportComponent ci, Rect* defaultSourceRect)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.naturalBounds(defaultSourceRect); });
}

ComponentResult GraphicsImportSetMatrix(GraphicsImportComponent ci, const MatrixRecord* matrix)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.setMatrix(matrix); });
}

ComponentResult GraphicsImportGetMatrix(GraphicsImportComponent ci, MatrixRecord* matrix)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.matrix(matrix); });
}

// The default matrix is always the identity and does not depend on the instance's state. Only a
// null out-pointer fails, with paramErr.
ComponentResult GraphicsImportGetDefaultMatrix(GraphicsImportComponent ci, MatrixRecord* defaultMatrix)
{
    return importer(ci, [&](GraphicsImporter&) -> OSErr {
        if (!defaultMatrix)
            return paramErr;
        // The identity is written straight into the caller's record; the instance's own matrix is
        // left unchanged.
        SetIdentityMatrix(defaultMatrix);
        return noErr;
    });
}

ComponentResult GraphicsImportSetBoundsRect(GraphicsImportComponent ci, const Rect* bounds)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.setBoundsRect(bounds); });
}

ComponentResult GraphicsImportGetBoundsRect(GraphicsImportComponent ci, Rect* bounds)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.boundsRect(bounds); });
}

// Dest rect and bounds rect share one setter and one getter, so setting either one changes what
// the other reports.
ComponentResult GraphicsImportSetDestRect(GraphicsImportComponent ci, const Rect* destRect)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.setBoundsRect(destRect); });
}

ComponentResult GraphicsImportGetDestRect(GraphicsImportComponent ci, Rect* destRect)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.boundsRect(destRect); });
}

ComponentResult GraphicsImportSetGWorld(GraphicsImportComponent ci, CGrafPtr port, GDHandle gd)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.setGWorld(port, gd); });
}

ComponentResult GraphicsImportGetGWorld(GraphicsImportComponent ci, CGrafPtr* port, GDHandle* gd)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.gworld(port, gd); });
}

ComponentResult GraphicsImportDraw(GraphicsImportComponent ci)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.draw(); });
}

ComponentResult GraphicsImportGetAsPicture(GraphicsImportComponent ci, PicHandle* picture)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.asPicture(picture); });
}

// The ScriptCode argument is ignored; only the file spec reaches the instance.
ComponentResult GraphicsImportSaveAsPicture(GraphicsImportComponent ci, const FSSpec* fss, ScriptCode)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.saveAsPicture(fss); });
}

// As with saveAsPicture, the ScriptCode is dropped.
ComponentResult GraphicsImportSaveAsQuickTimeImageFile(GraphicsImportComponent ci, const FSSpec* fss, ScriptCode)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.saveAsQuickTimeImageFile(fss); });
}

ComponentResult GraphicsImportSetGraphicsMode(GraphicsImportComponent ci, long graphicsMode, const RGBColor* opColor)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.setGraphicsMode(graphicsMode, opColor); });
}

ComponentResult GraphicsImportGetGraphicsMode(GraphicsImportComponent ci, long* graphicsMode, RGBColor* opColor)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.graphicsMode(graphicsMode, opColor); });
}

ComponentResult GraphicsImportGetDefaultGraphicsMode(GraphicsImportComponent ci, long* defaultGraphicsMode,
                                                     RGBColor* defaultOpColor)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.defaultGraphicsMode(defaultGraphicsMode, defaultOpColor); });
}

ComponentResult GraphicsImportSetQuality(GraphicsImportComponent ci, CodecQ quality)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.setQuality(quality); });
}

ComponentResult GraphicsImportGetQuality(GraphicsImportComponent ci, CodecQ* quality)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.quality(quality); });
}

ComponentResult GraphicsImportValidate(GraphicsImportComponent ci, Boolean* valid)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.validate(valid); });
}

ComponentResult GraphicsImportGetMetaData(GraphicsImportComponent ci, void* userData)
{
    // The caller's untyped pointer is cast to UserData; nothing here checks what it points at.
    return importer(ci, [&](GraphicsImporter& g) { return g.metaData(static_cast<UserData>(userData)); });
}

ComponentResult GraphicsImportGetColorSyncProfile(GraphicsImportComponent ci, Handle* profile)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.colorSyncProfile(profile); });
}

ComponentResult GraphicsImportSetProgressProc(GraphicsImportComponent ci, ICMProgressProcRecordPtr progressProc)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.setProgressProc(progressProc); });
}

ComponentResult GraphicsImportGetProgressProc(GraphicsImportComponent ci, ICMProgressProcRecordPtr progressProc)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.progressProc(progressProc); });
}

ComponentResult GraphicsImportGetImageCount(GraphicsImportComponent ci, unsigned long* imageCount)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.imageCount(imageCount); });
}

ComponentResult GraphicsImportSetImageIndex(GraphicsImportComponent ci, unsigned long imageIndex)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.setImageIndex(imageIndex); });
}

ComponentResult GraphicsImportGetImageIndex(GraphicsImportComponent ci, unsigned long* imageIndex)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.imageIndex(imageIndex); });
}

// The flags are only stored and returned through the instance; the finder's flags at 151 are a
// separate argument.
ComponentResult GraphicsImportSetFlags(GraphicsImportComponent ci, long flags)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.setFlags(flags); });
}

ComponentResult GraphicsImportGetFlags(GraphicsImportComponent ci, long* flags)
{
    return importer(ci, [&](GraphicsImporter& g) { return g.flags(flags); });
}

} // extern "C"
