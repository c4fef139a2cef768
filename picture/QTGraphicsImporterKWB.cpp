/*
 * Wraps one QuickTime graphics importer component for the host. Each Open member first calls
 * reopen, which closes any earlier component, disposes the held data handle and sets Lasterror to
 * -1. It then looks for an importer, and adopt stores the importer in Handle only when that call
 * succeeds. The other members start with begin and record their QuickTime result through keep. The
 * property and method tables bind names to these functions and to the shared rectangle (R) and
 * drawing (D) helpers. Construct loads the progress handlers that MyICMProgressProc later raises.
 */
#include "QTGraphicsImporterKWB.h"

#include "FourCharCodes.h"
#include "HostServices.h"
#include "ImporterMembers.h"
#include "PictureRecords.h"
#include "PluginUtility.h"
#include "ProgressProcs.h"
#include "QTGraphicsImporterImageDescriptionKWB.h"
#include "UserDataStrings.h"
#include "VendorObjects.h"

#include <Carbon/CarbonReadOnlyHandles.h>
#include <Carbon/Files.h>
#include <QuickTime/QuickTime.h>

#include <cstddef>

namespace QTGraphicsImporterKWB {

namespace {

using PictureRecords::accessorProperty;
using PictureRecords::fieldProperty;
using PictureRecords::fn;
using PictureRecords::method;
namespace R = Rectangles;
namespace D = Drawing;

// The data-reference type that OpenURL passes along with the handle holding the URL text.
constexpr OSType kUrlReference = 0x75726C20; // 'url '

// The component is closed before its data handle is disposed, because an importer opened by
// OpenData reads that handle in place. Both fields are zeroed, so a repeated call does nothing.
void closeComponent(Data& d)
{
    if (d.Handle)
        CloseComponent(componentOf(&d));
    d.Handle = 0;
    if (d.dataHandle)
        DisposeHandle(d.dataHandle);
    d.dataHandle = nullptr;
}

void Close(FrameworkObject self)
{
    if (Data* d = dataOf(self))
        closeComponent(*d);
}

// The integer members give their value whatever the call's result; -1 without a component.
template <class V, ComponentResult (*Get)(ComponentInstance, V*)> int32_t getInteger(FrameworkObject self)
{
    Data* d = begin(self);
    // The value starts at zero, so a failed call returns 0 rather than an unset value.
    V value{};
    if (!d)
        return -1;
    keep(d, Get(componentOf(d), &value));
    return int32_t(value);
}

// The host integer is converted to the call's own type V before it is passed on.
template <class V, ComponentResult (*Set)(ComponentInstance, V)> void setInteger(FrameworkObject self, int32_t value)
{
    if (Data* d = begin(self))
        keep(d, Set(componentOf(d), V(value)));
}

int32_t GraphicsModeNumber(FrameworkObject self) { return R::GraphicsModeGet(self); }

// Returns 1 when the importer reports the image valid. Returns 0 otherwise, including when there
// is no data.
int32_t Validate(FrameworkObject self)
{
    Data* d = begin(self);
    Boolean valid = false;
    if (!d)
        return 0;
    keep(d, GraphicsImportValidate(componentOf(d), &valid));
    return valid ? 1 : 0;
}

FrameworkObject FileGet(FrameworkObject self)
{
    return folderItemOf(begin(self), GraphicsImportGetDataFile);
}

void FileSet(FrameworkObject self, FrameworkObject file)
{
    assignFolderItem(begin(self), file, GraphicsImportSetDataFile);
}

// The description handle from QuickTime is copied into a new object and then disposed here, since
// the snapshot does not keep it.
FrameworkObject ImageDescriptionGet(FrameworkObject self)
{
    Data* d = begin(self);
    ImageDescriptionHandle description = nullptr;
    if (!d)
        return nullptr;
    keep(d, GraphicsImportGetImageDescription(componentOf(d), &description));
    if (!description)
        return nullptr;
    FrameworkObject result = QTGraphicsImporterImageDescriptionKWB::CreateQTGraphicsImporterImageDescription(description);
    DisposeHandle(reinterpret_cast<Handle>(description));
    return result;
}

// Returns null when there is no data, the call fails or no profile exists. Otherwise returns the
// profile bytes as a raw-byte string.
RuntimeString* ColorSyncProfileData(FrameworkObject self)
{
    Data* d = begin(self);
    Handle profile = nullptr;
    if (!d || keep(d, GraphicsImportGetColorSyncProfile(componentOf(d), &profile)) != noErr || !profile)
        return nullptr;
    return HandleToString(profile, kRuntimeEncodingRawBytes);
}

// Returns the importer's metadata rendered as text, or null when none could be obtained.
RuntimeString* MetaDataString(FrameworkObject self)
{
    Data* d = begin(self);
    UserData userData = d ? newMetaData(d, GraphicsImportGetMetaData) : nullptr;
    return userData ? UserDataToString(userData) : nullptr;
}

// Returns the same metadata as a user-data object instead of text.
FrameworkObject MetaData(FrameworkObject self)
{
    Data* d = begin(self);
    UserData userData = d ? newMetaData(d, GraphicsImportGetMetaData) : nullptr;
    return userData ? NewQTUserDataKWB(userData, true) : nullptr;
}

// Lists the subtypes of all graphics importer components. FileExtensions passes
// movieImportSubTypeIsFileExtension to list the subtypes that are file extensions.
RuntimeString* FileTypes(FrameworkObject) { return ComponentSubtypes(GraphicsImporterComponentType, 0); }
RuntimeString* FileExtensions(FrameworkObject) {
    return ComponentSubtypes(GraphicsImporterComponentType, movieImportSubTypeIsFileExtension);
}

// Every Open member closes what was open first; a failed open leaves none.
Data* reopen(FrameworkObject self)
{
    Data* d = dataOf(self);
    if (!d)
        return nullptr;
    closeComponent(*d);
    // Setting -1 makes an early return, such as a file with no FSSpec or a null URL, still leave a
    // nonzero error.
    d->Lasterror = -1;
    return d;
}

// Keeps the result of a call that opened `component` (read after the call has run).
void adopt(Data& d, ComponentResult result, const ComponentInstance& component)
{
    // On failure Handle stays 0 from reopen, so no component is kept.
    if (keep(&d, result) == noErr)
        d.Handle = reinterpret_cast<intptr_t>(component);
}

// A null flags pointer selects the lookup without flags.
void openFile(FrameworkObject self, FrameworkObject file, const long* flags)
{
    Data* d = reopen(self);
    FSSpec spec{};
    if (!d || !HostServices::fsSpecFromFolderItem(&spec, file))
        return;
    ComponentInstance importer = nullptr;
    const ComponentResult result = flags ? GetGraphicsImporterForFileWithFlags(&spec, &importer, *flags)
                                         : GetGraphicsImporterForFile(&spec, &importer);
    adopt(*d, result, importer);
}

void OpenFile(FrameworkObject self, FrameworkObject file) { openFile(self, file, nullptr); }

void OpenFileWithFlags(FrameworkObject self, FrameworkObject file, int32_t flags)
{
    // The flags are widened to long, the type the flagged lookup takes.
    const long value = flags;
    openFile(self, file, &value);
}

void OpenURL(FrameworkObject self, RuntimeString* url)
{
    Data* d = reopen(self);
    if (!d || !url)
        return;
    const std::span<const uint8_t> text = HostServices::bytesOf(url);
    Handle reference = nullptr;
    const uint8_t zero = 0;
    // The URL bytes are copied into a new handle and a zero byte is appended, making the reference
    // a terminated string. If either step fails, the partial handle is disposed and Lasterror
    // stays -1.
    if (PtrToHand(text.data(), &reference, long(text.size())) != noErr || PtrAndHand(&zero, reference, 1) != noErr) {
        if (reference)
            DisposeHandle(reference);
        return;
    }
    // The handle is stored before the lookup, so closeComponent disposes it even when no importer
    // is found.
    d->dataHandle = reference;
    ComponentInstance importer = nullptr;
    const ComponentResult result = GetGraphicsImporterForDataRef(reference, kUrlReference, &importer);
    adopt(*d, result, importer);
}

void OpenData(FrameworkObject self, RuntimeString* data, RuntimeString* dataType)
{
    Data* d = reopen(self);
    if (!d || !data)
        return;
    ComponentInstance importer = nullptr;
    // The data-type string chooses the importer subtype used to open a default component.
    const OSType subtype = StringToOSType(dataType);
    if (keep(d, OpenADefaultComponent(GraphicsImporterComponentType, subtype, &importer)) != noErr)
        return;
    const std::span<const uint8_t> bytes = HostServices::bytesOf(data);
    Handle copy = nullptr;
    // If the copy fails, dataHandle is null. The importer is still kept and receives the null
    // handle, and the outcome of that call lands in Lasterror.
    d->dataHandle = PtrToHand(bytes.data(), &copy, long(bytes.size())) == noErr ? copy : nullptr;
    // Never changed while held: the importer reads it where it lies instead of copying it again.
    if (d->dataHandle)
        CarbonMakeHandleReadOnly(d->dataHandle);
    // Handle is set before the data is attached, so Close still closes the component if
    // GraphicsImportSetDataHandle fails.
    d->Handle = reinterpret_cast<intptr_t>(importer);
    keep(d, GraphicsImportSetDataHandle(importer, d->dataHandle));
}

// The mode is always stored, but it is applied at once only while a component is open.
void ProgressSet(FrameworkObject self, int32_t mode)
{
    Data* d = dataOf(self);
    if (!d)
        return;
    d->Progress = mode;
    if (d->Handle)
        D::applyProgress(self, *d);
}

// Declared here because record refers to Construct before its definition.
void Construct(FrameworkObject self);

// In R::get<r, c>, r selects the rectangle (0 current bounds, 1 source, 2 dest, 3 default source,
// 4 natural bounds) and c the field (0 left, 1 width, 2 height, 3 top). Default source and natural
// bounds have no setter. Progress is read straight from its field but written through ProgressSet.
PluginPropertyDefinition properties[] = {
    fieldProperty("Handle", "Ptr", offsetof(Data, Handle)),
    fieldProperty("Lasterror", "Integer", offsetof(Data, Lasterror)),
    accessorProperty("CurrentBoundsLeft", "Integer", fn(R::get<0, 0>), fn(R::set<0, 0>)),
    accessorProperty("CurrentBoundsWidth", "Integer", fn(R::get<0, 1>), fn(R::set<0, 1>)),
    accessorProperty("CurrentBoundsHeight", "Integer", fn(R::get<0, 2>), fn(R::set<0, 2>)),
    accessorProperty("CurrentBoundsTop", "Integer", fn(R::get<0, 3>), fn(R::set<0, 3>)),
    accessorProperty("SourceRectLeft", "Integer", fn(R::get<1, 0>), fn(R::set<1, 0>)),
    accessorProperty("SourceRectWidth", "Integer", fn(R::get<1, 1>), fn(R::set<1, 1>)),
    accessorProperty("SourceRectHeight", "Integer", fn(R::get<1, 2>), fn(R::set<1, 2>)),
    accessorProperty("SourceRectTop", "Integer", fn(R::get<1, 3>), fn(R::set<1, 3>)),
    accessorProperty("DestRectLeft", "Integer", fn(R::get<2, 0>), fn(R::set<2, 0>)),
    accessorProperty("DestRectWidth", "Integer", fn(R::get<2, 1>), fn(R::set<2, 1>)),
    accessorProperty("DestRectHeight", "Integer", fn(R::get<2, 2>), fn(R::set<2, 2>)),
    accessorProperty("DestRectTop", "Integer", fn(R::get<2, 3>), fn(R::set<2, 3>)),
    accessorProperty("DefaultSourceRectLeft", "Integer", fn(R::get<3, 0>), nullptr),
    accessorProperty("DefaultSourceRectWidth", "Integer", fn(R::get<3, 1>), nullptr),
    accessorProperty("DefaultSourceRectHeight", "Integer", fn(R::get<3, 2>), nullptr),
    accessorProperty("DefaultSourceRectTop", "Integer", fn(R::get<3, 3>), nullptr),
    accessorProperty("NaturalBoundsLeft", "Integer", fn(R::get<4, 0>), nullptr),
    accessorProperty("NaturalBoundsWidth", "Integer", fn(R::get<4, 1>), nullptr),
    accessorProperty("NaturalBoundsHeight", "Integer", fn(R::get<4, 2>), nullptr),
    accessorProperty("NaturalBoundsTop", "Integer", fn(R::get<4, 3>), nullptr),
    {0, "Progress", "Integer", 0, kPluginFieldAccess, fn(ProgressSet), int32_t(offsetof(Data, Progress)), {}},
};

// Entries that give a second function are read/write pairs. The rest are read-only or plain calls.
PluginMethodDefinition methods[] = {
    method(fn(MetaDataString), "MetaDataString as String"),
    method(fn(MetaData), "MetaData as object"),
    method(fn(getInteger<unsigned long, GraphicsImportGetImageCount>), "ImageCount as integer"),
    method(fn(getInteger<unsigned long, GraphicsImportGetImageIndex>), "ImageIndex as integer",
           fn(setInteger<unsigned long, GraphicsImportSetImageIndex>)),
    method(fn(ColorSyncProfileData), "ColorSyncProfileData as string"),
    method(fn(Close), "Close"),
    method(fn(Validate), "Validate as boolean"),
    method(fn(FileTypes), "FileTypes as string"),
    method(fn(FileExtensions), "FileExtensions as string"),
    method(fn(OpenFile), "OpenFile(file as folderitem)"),
    method(fn(OpenFileWithFlags), "OpenFileWithFlags(file as folderitem, flags as integer)"),
    method(fn(OpenURL), "OpenURL(url as string)"),
    method(fn(OpenData), "OpenData(data as string, datatype as string)"),
    method(fn(D::Draw), "Draw(g as graphics)"),
    method(fn(D::DrawWindow), "DrawWindow(win as window)"),
    method(fn(D::DrawGWorld), "DrawGWorld(GWorldHandle as Ptr)"),
    method(fn(D::SaveAsPicture), "SaveAsPicture(f as folderitem)"),
    method(fn(D::SaveAsImage), "SaveAsImage(f as folderitem)"),
    method(fn(D::MakePicHandle), "MakePicHandle as picture"),
    method(fn(D::MakePicture), "MakePicture(width as integer, height as integer) as picture"),
    method(fn(D::MakeGWorld), "MakeGWorld(width as integer, height as integer) as Ptr"),
    method(fn(R::getObject<4>), "NaturalBounds as object"),
    method(fn(R::getObject<0>), "CurrentBounds as object", fn(R::setObject<0>)),
    method(fn(R::MatrixGet), "Matrix as QTGraphicsImporterMatrixKWB", fn(R::MatrixSet)),
    method(fn(R::getObject<1>), "SourceBounds as object", fn(R::setObject<1>)),
    method(fn(R::getObject<2>), "DestBounds as object", fn(R::setObject<2>)),
    method(fn(R::getObject<3>), "DefaultSourceBounds as object"),
    method(fn(FileGet), "File as folderitem", fn(FileSet)),
    method(fn(ImageDescriptionGet), "ImageDescription as QTGraphicsImporterImageDescriptionKWB"),
    method(fn(getInteger<CodecQ, GraphicsImportGetQuality>), "Quality as integer",
           fn(setInteger<CodecQ, GraphicsImportSetQuality>)),
    method(fn(GraphicsModeNumber), "GraphicsMode as integer", fn(R::GraphicsModeSet)),
    method(fn(R::GraphicsModeColorGet), "GraphicsModeColor as color", fn(R::GraphicsModeColorSet)),
    method(fn(R::DefaultMatrixGet), "DefaultMatrix as QTGraphicsImporterMatrixKWB"),
    method(fn(getInteger<long, GraphicsImportGetFlags>), "Flags as integer", fn(setInteger<long, GraphicsImportSetFlags>)),
};

// Its records are passed to the class definition, and Construct uses it to fetch each object's
// handlers.
ProgressEvents progressEvents;

PluginClassDefinition record = PictureRecords::classDefinition("QTGraphicsImporterKWB", int32_t(sizeof(Data)),
                                                               Construct, Close, properties, methods, progressEvents.records);

// Fills handlers in the order ProgressOpen, ProgressUpdatePercent, ProgressClose, which
// MyICMProgressProc relies on.
void Construct(FrameworkObject self)
{
    if (Data* d = dataOf(self))
        progressEvents.fetchHandlers(self, d->handlers);
}

} // namespace

Data* begin(FrameworkObject self)
{
    return beginMember(dataOf(self));
}

PluginClassDefinition& definition()
{
    return record;
}

Data* dataOf(FrameworkObject object)
{
    return PictureRecords::instanceData<Data>(object, record);
}

// Returns null for an object without importer data. Otherwise returns the component stored in
// Handle.
ComponentInstance componentOfImporter(FrameworkObject object)
{
    const Data* d = dataOf(object);
    return d ? componentOf(d) : nullptr;
}

} // namespace QTGraphicsImporterKWB

// The reference value is the importer object. Without its data the procedure returns noErr so the
// QuickTime operation goes on. Otherwise it raises the progress events using the stored Progress
// mode and handlers.
OSErr MyICMProgressProc(short message, Fixed completeness, SRefCon refcon)
{
    auto* self = static_cast<FrameworkObject>(refcon);
    QTGraphicsImporterKWB::Data* d = QTGraphicsImporterKWB::dataOf(self);
    if (!d)
        return noErr;
    return raiseProgress(self, {&d->Progress, d->handlers}, message, completeness, 1);
}
