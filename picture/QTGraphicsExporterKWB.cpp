/*
 * Wraps one QuickTime graphics exporter component for each host object. OpenExporter opens it and
 * stores it in Handle, and Close releases it, also serving as the class destructor. Nearly every
 * accessor and method starts through begin, which sets Lasterror to -1 and stops while no
 * component is open, then records the QuickTime result with keep. Input comes from a picture, a
 * raw GWorld address or an importer object, and locked host objects are held in the instance data
 * until they are replaced or Close runs. Progress messages reach ExICMProgressProc with the object
 * as reference and are raised as the class's three events, through handlers fetched in Construct.
 */
#include "QTGraphicsExporterKWB.h"

#include "FixedNumbers.h"
#include "FourCharCodes.h"
#include "HostServices.h"
#include "PictureLibrary.h"
#include "PictureRecords.h"
#include "PluginUtility.h"
#include "ProgressProcs.h"
#include "QTGraphicsImporterKWB.h"
#include "UserDataStrings.h"
#include "VendorObjects.h"

#include <Carbon/Files.h>
#include <QuickTime/QuickTime.h>

#include <cstddef>

namespace QTGraphicsExporterKWB {

namespace {

using PictureRecords::accessorProperty;
using PictureRecords::fieldProperty;
using PictureRecords::fn;
using PictureRecords::method;
using namespace PictureLibrary;

// The subtype OpenExporter uses when it is given a null type.
constexpr OSType kDefaultSubtype = 0x4A504547;      // 'JPEG'
constexpr SInt16 kRequestSettingsSelector = 11;
// Each pair is checked together by canDoAll for CanThumbnail or CanExif; the component must answer
// non-zero for both.
constexpr SInt16 kThumbnailSelectors[2] = {76, 77}; // set, get
constexpr SInt16 kExifSelectors[2] = {78, 79};

// Lasterror becomes -1 even when null comes back, so no result from an earlier call survives a
// call on a closed exporter.
Data* begin(FrameworkObject self)
{
    return beginMember(dataOf(self));
}

// Releases the host lock on a held input object and clears the field, so the field no longer names
// it.
void giveUp(FrameworkObject& object)
{
    HostServices::unlockObject(object);
    object = nullptr;
}

// Plain accessors: GraphicsExportGetX / GraphicsExportSetX of one value.
template <class V, ComponentResult (*Get)(ComponentInstance, V*)> int32_t getValue(FrameworkObject self, int32_t)
{
    Data* d = begin(self);
    V value{};
    return d && keep(d, Get(componentOf(d), &value)) == noErr ? int32_t(value) : 0;
}

template <class V, ComponentResult (*Set)(ComponentInstance, V)> void setValue(FrameworkObject self, int32_t value)
{
    if (Data* d = begin(self))
        keep(d, Set(componentOf(d), V(value)));
}

void setBoolean(FrameworkObject self, int32_t value, ComponentResult (*set)(ComponentInstance, Boolean))
{
    if (Data* d = begin(self); d && set)
        keep(d, set(componentOf(d), Boolean(lowByte(value))));
}

int32_t DontRecompressGet(FrameworkObject self, int32_t c) { return getValue<Boolean, GraphicsExportGetDontRecompress>(self, c); }
void DontRecompressSet(FrameworkObject self, int32_t v) { setBoolean(self, v, GraphicsExportSetDontRecompress); }

int32_t ThumbnailFact(FrameworkObject self, int which)
{
    Data* d = begin(self);
    if (!d || !MyGraphicsExportGetThumbnailEnabled)
        return 0;
    Boolean enabled = false;
    long width = 0, height = 0;
    if (keep(d, MyGraphicsExportGetThumbnailEnabled(componentOf(d), &enabled, &width, &height)) != noErr)
        return 0;
    return which == 0 ? int32_t(enabled != 0) : which == 1 ? int32_t(width) : int32_t(height);
}

int32_t ThumbnailEnabledGet(FrameworkObject self, int32_t) { return ThumbnailFact(self, 0); }
int32_t ThumbnailMaxWidthGet(FrameworkObject self, int32_t) { return ThumbnailFact(self, 1); }
int32_t ThumbnailMaxHeightGet(FrameworkObject self, int32_t) { return ThumbnailFact(self, 2); }

int32_t ExifEnabledGet(FrameworkObject self, int32_t)
{
    Data* d = begin(self);
    Boolean enabled = false;
    if (!d || !MyGraphicsExportGetExifEnabled)
        return 0;
    return keep(d, MyGraphicsExportGetExifEnabled(componentOf(d), &enabled)) == noErr && enabled ? 1 : 0;
}

void ExifEnabledAssign(FrameworkObject self, int32_t value)
{
    setBoolean(self, value, MyGraphicsExportSetExifEnabled);
}

FrameworkObject OutputFileGet(FrameworkObject self, int32_t)
{
    return folderItemOf(begin(self), GraphicsExportGetOutputFile);
}

void OutputFileSet(FrameworkObject self, FrameworkObject file)
{
    assignFolderItem(begin(self), file, GraphicsExportSetOutputFile);
}

double Resolution(FrameworkObject self, bool horizontal)
{
    Data* d = begin(self);
    Fixed h = 0, v = 0;
    if (!d || keep(d, GraphicsExportGetResolution(componentOf(d), &h, &v)) != noErr)
        return 0;
    return (horizontal ? h : v) / 65536.0;
}

double HorizontalResolutionGet(FrameworkObject self, int32_t) { return Resolution(self, true); }
double VerticalResolutionGet(FrameworkObject self, int32_t) { return Resolution(self, false); }

FrameworkObject InputPictureGet(FrameworkObject self, int32_t)
{
    Data* d = dataOf(self);
    if (!d)
        return nullptr;
    d->Lasterror = -1;
    HostServices::lockObject(d->inputPicture);
    return d->inputPicture;
}

void InputPictureSet(FrameworkObject self, FrameworkObject picture)
{
    Data* d = dataOf(self);
    if (!d)
        return;
    d->Lasterror = -1;
    giveUp(d->inputPicture);
    if (!d->Handle || !picture)
        return;
    PictureDescription description{};
    // The description stays locked only while the component is handed its data; every path past
    // this point unlocks it.
    HostServices::lockPictureDescription(picture, description);
    if (description.pictureType == kPictureTypePICT)
        keep(d, GraphicsExportSetInputPicture(componentOf(d), static_cast<PicHandle>(description.pictureData)));
    else if (description.pictureType == kPictureTypeGWorld)
        keep(d, GraphicsExportSetInputGWorld(componentOf(d), static_cast<GWorldPtr>(description.pictureData)));
    if ((description.pictureType == kPictureTypePICT || description.pictureType == kPictureTypeGWorld) &&
        d->Lasterror == noErr) {
        // This extra lock keeps the host picture alive until InputPictureSet, InputGWorldHandleSet
        // or Close gives it up.
        HostServices::lockObject(picture);
        d->inputPicture = picture;
    }
    HostServices::unlockPictureDescription(picture);
}

intptr_t InputGWorldHandleGet(FrameworkObject self, int32_t)
{
    // Returns the world's address as an integer, or 0 on a closed exporter or a failed get.
    Data* d = begin(self);
    GWorldPtr world = nullptr;
    if (!d || keep(d, GraphicsExportGetInputGWorld(componentOf(d), &world)) != noErr)
        return 0;
    return reinterpret_cast<intptr_t>(world);
}

void InputGWorldHandleSet(FrameworkObject self, intptr_t world)
{
    Data* d = dataOf(self);
    if (!d)
        return;
    d->Lasterror = -1;
    giveUp(d->inputPicture);
    if (d->Handle && world)
        keep(d, GraphicsExportSetInputGWorld(componentOf(d), reinterpret_cast<GWorldPtr>(world)));
}

void ProgressSet(FrameworkObject self, int32_t mode)
{
    Data* d = dataOf(self);
    if (!d)
        return;
    d->Progress = mode;
    if (!d->Handle || mode == kProgressUnchanged)
        return;
    ICMProgressProcRecord record = {ecallback, self};
    const bool events = mode == kProgressEvents || mode == kProgressEventsAndYield;
    GraphicsExportSetProgressProc(componentOf(d), events ? &record : nullptr);
}

// ---- Methods ----

FrameworkObject MetaDataGet(FrameworkObject self)
{
    // Fresh user data from the component is handed to NewQTUserDataKWB; the result is null when no
    // component is open or the fetch fails.
    Data* d = begin(self);
    UserData userData = d ? newMetaData(d, GraphicsExportGetMetaData) : nullptr;
    return userData ? NewQTUserDataKWB(userData, true) : nullptr;
}

void MetaDataSet(FrameworkObject self, FrameworkObject object)
{
    // When GetQTUserDataKWB yields null, nothing is sent and Lasterror stays -1; the user data
    // itself is not disposed here.
    Data* d = begin(self);
    UserData userData = GetQTUserDataKWB(object);
    if (d && userData)
        keep(d, GraphicsExportSetMetaData(componentOf(d), userData));
}

RuntimeString* MetaDataStringGet(FrameworkObject self)
{
    Data* d = begin(self);
    UserData userData = d ? newMetaData(d, GraphicsExportGetMetaData) : nullptr;
    return userData ? UserDataToString(userData) : nullptr;
}

void MetaDataStringSet(FrameworkObject self, RuntimeString* string)
{
    // The parsed user data is disposed right after the set. A string that StringToUserData cannot
    // turn into user data leaves Lasterror at -1.
    Data* d = begin(self);
    if (!d)
        return;
    if (UserData userData = StringToUserData(string)) {
        keep(d, GraphicsExportSetMetaData(componentOf(d), userData));
        DisposeUserData(userData);
    }
}

Handle handleOf(RuntimeString* string)
{
    const std::span<const uint8_t> bytes = HostServices::bytesOf(string);
    Handle h = nullptr;
    return PtrToHand(bytes.data(), &h, long(bytes.size())) == noErr ? h : nullptr;
}

RuntimeString* SettingsGet(FrameworkObject self)
{
    // The atom container comes back as raw bytes, the same form SettingsSet takes.
    Data* d = begin(self);
    QTAtomContainer container = nullptr;
    if (!d || keep(d, GraphicsExportGetSettingsAsAtomContainer(componentOf(d), &container)) != noErr)
        return nullptr;
    return HandleToString(container, kRuntimeEncodingRawBytes);
}

void SettingsSet(FrameworkObject self, RuntimeString* string)
{
    // A null string is ignored outright, unlike in ColorSyncProfileDataSet; the copy is disposed
    // once the component has read it.
    Data* d = begin(self);
    if (!d || !string)
        return;
    if (Handle container = handleOf(string)) {
        keep(d, GraphicsExportSetSettingsFromAtomContainer(componentOf(d), container));
        DisposeHandle(container);
    }
}

RuntimeString* ColorSyncProfileDataGet(FrameworkObject self)
{
    Data* d = begin(self);
    Handle profile = nullptr;
    if (!d || keep(d, GraphicsExportGetColorSyncProfile(componentOf(d), &profile)) != noErr)
        return nullptr;
    return HandleToString(profile, kRuntimeEncodingRawBytes);
}

void ColorSyncProfileDataSet(FrameworkObject self, RuntimeString* string)
{
    // When the copy fails, MemError is kept in Lasterror so the cause can be seen; otherwise the
    // profile is set and the copy disposed.
    Data* d = begin(self);
    if (!d)
        return;
    Handle profile = handleOf(string);
    if (!profile) {
        keep(d, MemError());
        return;
    }
    keep(d, GraphicsExportSetColorSyncProfile(componentOf(d), profile));
    DisposeHandle(profile);
}

void SetThumbnail(FrameworkObject self, int32_t enabled, int32_t maxWidth, int32_t maxHeight)
{
    // Does nothing beyond resetting Lasterror when the framework lacks the set function; maxWidth
    // and maxHeight pass through unchanged.
    if (Data* d = begin(self); d && MyGraphicsExportSetThumbnailEnabled)
        keep(d, MyGraphicsExportSetThumbnailEnabled(componentOf(d), Boolean(lowByte(enabled)), maxWidth, maxHeight));
}

void SetResolution(FrameworkObject self, double h, double v)
{
    if (Data* d = begin(self))
        keep(d, GraphicsExportSetResolution(componentOf(d), DoubleToFixed(h), DoubleToFixed(v)));
}

RuntimeString* SettingsAsText(FrameworkObject self)
{
    // The text is read as MacRoman, unlike Settings, which is returned as raw bytes.
    Data* d = begin(self);
    Handle text = nullptr;
    if (!d || keep(d, GraphicsExportGetSettingsAsText(componentOf(d), &text)) != noErr)
        return nullptr;
    return HandleToString(text, kRuntimeEncodingMacRoman);
}

// True when the component does every request; Lasterror the last CallComponentCanDo.
int32_t canDoAll(FrameworkObject self, std::initializer_list<SInt16> selectors)
{
    Data* d = begin(self);
    if (!d)
        return 0;
    for (SInt16 selector : selectors) {
        if (keep(d, CallComponentCanDo(componentOf(d), selector)) == 0)
            return 0;
    }
    return 1;
}

int32_t CanRequestSettings(FrameworkObject self)
{
    return canDoAll(self, {kRequestSettingsSelector});
}

int32_t CanThumbnail(FrameworkObject self)
{
    if (!MyGraphicsExportGetThumbnailEnabled || !MyGraphicsExportSetThumbnailEnabled) {
        begin(self);
        return 0;
    }
    return canDoAll(self, {kThumbnailSelectors[0], kThumbnailSelectors[1]});
}

int32_t CanExif(FrameworkObject self)
{
    if (!MyGraphicsExportGetExifEnabled || !MyGraphicsExportSetExifEnabled) {
        begin(self);
        return 0;
    }
    return canDoAll(self, {kExifSelectors[0], kExifSelectors[1]});
}

int32_t RequestSettings(FrameworkObject self)
{
    // Passes no filter procedure and no reference value; the result is true only for noErr.
    Data* d = begin(self);
    return d && keep(d, GraphicsExportRequestSettings(componentOf(d), nullptr, nullptr)) == noErr ? 1 : 0;
}

RuntimeString* GetDefaultFileNameExtension(FrameworkObject self)
{
    Data* d = begin(self);
    OSType code = 0;
    if (!d || keep(d, GraphicsExportGetDefaultFileNameExtension(componentOf(d), &code)) != noErr)
        return nullptr;
    const uint8_t bytes[4] = {uint8_t(code >> 24), uint8_t(code >> 16), uint8_t(code >> 8), uint8_t(code)};
    if (bytes[0] == ' ')
        return nullptr;
    for (uint32_t i = 1; i < 4; ++i) {
        if (bytes[i] == ' ')
            return BuildEncodedString(bytes, i, kRuntimeEncodingMacRoman);
    }
    return OSTypeToString(code);
}

RuntimeString* typeOrCreator(FrameworkObject self, bool output, bool creator)
{
    Data* d = begin(self);
    OSType type = 0, maker = 0;
    if (!d)
        return nullptr;
    const ComponentResult result = output ? GraphicsExportGetOutputFileTypeAndCreator(componentOf(d), &type, &maker)
                                          : GraphicsExportGetDefaultFileTypeAndCreator(componentOf(d), &type, &maker);
    return keep(d, result) == noErr ? OSTypeToString(creator ? maker : type) : nullptr;
}

RuntimeString* GetDefaultMacType(FrameworkObject self) { return typeOrCreator(self, false, false); }
RuntimeString* GetDefaultMacCreator(FrameworkObject self) { return typeOrCreator(self, false, true); }
RuntimeString* GetOutputMacType(FrameworkObject self) { return typeOrCreator(self, true, false); }
RuntimeString* GetOutputMacCreator(FrameworkObject self) { return typeOrCreator(self, true, true); }

void SetOutputFileTypeAndCreator(FrameworkObject self, RuntimeString* type, RuntimeString* creator)
{
    if (Data* d = begin(self))
        keep(d, GraphicsExportSetOutputFileTypeAndCreator(componentOf(d), StringToOSType(type), StringToOSType(creator)));
}

int32_t Export(FrameworkObject self)
{
    Data* d = begin(self);
    unsigned long written = 0;
    if (!d)
        return 0;
    keep(d, GraphicsExportDoExport(componentOf(d), &written));
    return int32_t(written);
}

RuntimeString* ExportToString(FrameworkObject self)
{
    Data* d = begin(self);
    if (!d)
        return nullptr;
    Handle output = NewHandle(0);
    if (!output)
        return nullptr;
    ComponentResult result = GraphicsExportSetOutputHandle(componentOf(d), output);
    if (result == noErr)
        result = GraphicsExportDoExport(componentOf(d), nullptr);
    RuntimeString* bytes = nullptr;
    if (result == noErr) {
        HLock(output);
        bytes = RawBytesString(*output, std::size_t(GetHandleSize(output)));
        HUnlock(output);
    }
    GraphicsExportSetOutputHandle(componentOf(d), nullptr);
    DisposeHandle(output);
    keep(d, result);
    return bytes;
}

RuntimeString* CodecList(FrameworkObject)
{
    return ComponentSubtypes(GraphicsExporterComponentType, 0);
}

void Close(FrameworkObject self)
{
    Data* d = dataOf(self);
    if (!d)
        return;
    if (d->Handle)
        CloseComponent(componentOf(d));
    d->Handle = 0;
    giveUp(d->inputImporter);
    giveUp(d->inputPicture);
}

void SetInputGraphicsImporter(FrameworkObject self, FrameworkObject importer)
{
    Data* d = dataOf(self);
    if (!d)
        return;
    d->Lasterror = -1;
    giveUp(d->inputImporter);
    if (!d->Handle || !importer)
        return;
    const ComponentInstance source = QTGraphicsImporterKWB::componentOfImporter(importer);
    if (keep(d, GraphicsExportSetInputGraphicsImporter(componentOf(d), source)) == noErr) {
        HostServices::lockObject(importer);
        d->inputImporter = importer;
    }
}

void OpenExporter(FrameworkObject self, RuntimeString* type)
{
    Close(self);
    Data* d = dataOf(self);
    if (!d)
        return;
    d->Lasterror = -1;
    ComponentInstance exporter = nullptr;
    const OSType subtype = type ? StringToOSType(type) : kDefaultSubtype;
    if (keep(d, OpenADefaultComponent(GraphicsExporterComponentType, subtype, &exporter)) == noErr)
        d->Handle = reinterpret_cast<intptr_t>(exporter);
}

// Declared ahead because record names it as the constructor before its body appears.
void Construct(FrameworkObject self);

// Handle and Lasterror are fields the framework reads and writes at their offsets, and an entry
// with a null setter is read-only. Progress is read as a field but written through ProgressSet, so
// that assigning it installs or removes the procedure.
PluginPropertyDefinition properties[] = {
    fieldProperty("Handle", "Ptr", offsetof(Data, Handle)),
    fieldProperty("Lasterror", "Integer", offsetof(Data, Lasterror)),
    accessorProperty("ThumbnailEnabled", "Boolean", fn(ThumbnailEnabledGet), nullptr),
    accessorProperty("ThumbnailMaxWidth", "Integer", fn(ThumbnailMaxWidthGet), nullptr),
    accessorProperty("ThumbnailMaxHeight", "Integer", fn(ThumbnailMaxHeightGet), nullptr),
    accessorProperty("ExifEnabled", "Boolean", fn(ExifEnabledGet), fn(ExifEnabledAssign)),
    accessorProperty("OutputFile", "Folderitem", fn(OutputFileGet), fn(OutputFileSet)),
    accessorProperty("Depth", "Integer", fn(getValue<long, GraphicsExportGetDepth>),
                     fn(setValue<long, GraphicsExportSetDepth>)),
    accessorProperty("HorizontalResolution", "Double", fn(HorizontalResolutionGet), nullptr),
    accessorProperty("VerticalResolution", "Double", fn(VerticalResolutionGet), nullptr),
    accessorProperty("CompressionQuality", "Integer", fn(getValue<CodecQ, GraphicsExportGetCompressionQuality>),
                     fn(setValue<CodecQ, GraphicsExportSetCompressionQuality>)),
    accessorProperty("CompressionMethod", "Integer", fn(getValue<long, GraphicsExportGetCompressionMethod>),
                     fn(setValue<long, GraphicsExportSetCompressionMethod>)),
    accessorProperty("DontRecompress", "Boolean", fn(DontRecompressGet), fn(DontRecompressSet)),
    accessorProperty("InterlaceStyle", "Integer", fn(getValue<unsigned long, GraphicsExportGetInterlaceStyle>),
                     fn(setValue<unsigned long, GraphicsExportSetInterlaceStyle>)),
    accessorProperty("TargetDataSize", "Integer", fn(getValue<unsigned long, GraphicsExportGetTargetDataSize>),
                     fn(setValue<unsigned long, GraphicsExportSetTargetDataSize>)),
    accessorProperty("InputPicture", "Picture", fn(InputPictureGet), fn(InputPictureSet)),
    accessorProperty("InputGWorldHandle", "Ptr", fn(InputGWorldHandleGet), fn(InputGWorldHandleSet)),
    {0, "Progress", "Integer", 0, kPluginFieldAccess, fn(ProgressSet), int32_t(offsetof(Data, Progress)), {}},
};

// Entries given a third function pair a getter with a setter under one name, as MetaData, Settings
// and ColorSyncProfileData do.
PluginMethodDefinition methods[] = {
    method(fn(MetaDataGet), "MetaData as object", fn(MetaDataSet)),
    method(fn(MetaDataStringGet), "MetaDataString as string", fn(MetaDataStringSet)),
    method(fn(SettingsGet), "Settings as string", fn(SettingsSet)),
    method(fn(ColorSyncProfileDataGet), "ColorSyncProfileData as string", fn(ColorSyncProfileDataSet)),
    method(fn(SetThumbnail), "SetThumbnail(enabled as boolean, maxwidth as integer, maxheight as integer)"),
    method(fn(SetResolution), "SetResolution(h as double, v as double)"),
    method(fn(SettingsAsText), "SettingsAsText as string"),
    method(fn(CanRequestSettings), "CanRequestSettings as boolean"),
    method(fn(RequestSettings), "RequestSettings as boolean"),
    method(fn(GetDefaultFileNameExtension), "GetDefaultFileNameExtension as string"),
    method(fn(GetDefaultMacType), "GetDefaultMacType as string"),
    method(fn(GetDefaultMacCreator), "GetDefaultMacCreator as string"),
    method(fn(GetOutputMacType), "GetOutputMacType as string"),
    method(fn(GetOutputMacCreator), "GetOutputMacCreator as string"),
    method(fn(Export), "Export as integer"),
    method(fn(ExportToString), "ExportToString as string"),
    method(fn(CodecList), "CodecList as string"),
    method(fn(Close), "Close"),
    method(fn(CanThumbnail), "CanThumbnail as boolean"),
    method(fn(CanExif), "CanExif as boolean"),
    method(fn(SetInputGraphicsImporter), "SetInputGraphicsImporter(input as QTGraphicsImporterKWB)"),
    method(fn(OpenExporter), "OpenExporter(type as string)"),
    method(fn(SetOutputFileTypeAndCreator), "SetOutputFileTypeAndCreator(type as string, creator as string)"),
};

// Shared by the class record, which registers its three events, and by Construct, which looks up
// their handlers for each object.
ProgressEvents progressEvents;

// The instance size is sizeof(Data), so the three shared leading fields and the exporter's own
// fields all live inside the object.
PluginClassDefinition record = PictureRecords::classDefinition("QTGraphicsExporterKWB", int32_t(sizeof(Data)),
                                                               Construct, Close, properties, methods, progressEvents.records);

void Construct(FrameworkObject self)
{
    if (Data* d = dataOf(self))
        progressEvents.fetchHandlers(self, d->handlers);
}

} // namespace

PluginClassDefinition& definition()
{
    return record;
}

Data* dataOf(FrameworkObject object)
{
    return PictureRecords::instanceData<Data>(object, record);
}

} // namespace QTGraphicsExporterKWB

OSErr ExICMProgressProc(short message, Fixed completeness, SRefCon refcon)
{
    // refcon is the object that ProgressSet placed in the procedure record. With no instance data,
    // the message is ignored and noErr is returned.
    auto* self = static_cast<FrameworkObject>(refcon);
    QTGraphicsExporterKWB::Data* d = QTGraphicsExporterKWB::dataOf(self);
    if (!d)
        return noErr;
    return raiseProgress(self, {&d->Progress, d->handlers}, message, completeness, OSErr(-128)); // userCanceledErr
}
