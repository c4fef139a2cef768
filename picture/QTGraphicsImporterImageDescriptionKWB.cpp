/*
 * Makes a host object that holds a copy of a QuickTime image description.
 * CreateQTGraphicsImporterImageDescription copies each header field into Data: four-char codes
 * become strings, the fixed-point resolutions become doubles and the length-prefixed name becomes
 * a string. It then adds the code from the color-space extension. The property records expose the
 * stored fields by their offsets and the two resolutions through getter and setter functions.
 * Close gives up the four strings and is both listed as a method and passed to the class
 * definition.
 */
#include "QTGraphicsImporterImageDescriptionKWB.h"

#include "FourCharCodes.h"
#include "HostServices.h"
#include "PictureRecords.h"
#include "PluginUtility.h"

#include <Carbon/MacMemory.h>

#include <algorithm>
#include <cstddef>

namespace QTGraphicsImporterImageDescriptionKWB {

namespace {

using PictureRecords::accessorProperty;
using PictureRecords::fieldProperty;
using PictureRecords::fn;
using PictureRecords::method;

constexpr const char* kClassName = "QTGraphicsImporterImageDescriptionKWB";

// The int32_t argument is ignored. An object without data reads as 0.
double HorizontalResolutionGet(FrameworkObject self, int32_t)
{
    Data* d = dataOf(self);
    return d ? d->HorizontalResolution : 0;
}

void HorizontalResolutionSet(FrameworkObject self, double value)
{
    if (Data* d = dataOf(self))
        d->HorizontalResolution = value;
}

double VerticalResolutionGet(FrameworkObject self, int32_t)
{
    Data* d = dataOf(self);
    return d ? d->VerticalResolution : 0;
}

void VerticalResolutionSet(FrameworkObject self, double value)
{
    if (Data* d = dataOf(self))
        d->VerticalResolution = value;
}

// Unlocks the string, then nulls the field so the object no longer points at a string it has given
// up.
void giveUp(RuntimeString*& string)
{
    HostServices::unlockString(string);
    string = nullptr;
}

void Close(FrameworkObject self)
{
    if (Data* d = dataOf(self)) {
        giveUp(d->CodecType);
        giveUp(d->Vendor);
        giveUp(d->CodecName);
        giveUp(d->ColorSpace);
    }
}

PluginPropertyDefinition properties[] = {
    fieldProperty("CodecType", "String", offsetof(Data, CodecType)),
    fieldProperty("Version", "Integer", offsetof(Data, Version)),
    fieldProperty("RevisionLevel", "Integer", offsetof(Data, RevisionLevel)),
    fieldProperty("Vendor", "String", offsetof(Data, Vendor)),
    fieldProperty("TemporalQuality", "Integer", offsetof(Data, TemporalQuality)),
    fieldProperty("SpatialQuality", "Integer", offsetof(Data, SpatialQuality)),
    fieldProperty("Width", "Integer", offsetof(Data, Width)),
    fieldProperty("Height", "Integer", offsetof(Data, Height)),
    accessorProperty("HorizontalResolution", "Double", fn(HorizontalResolutionGet), fn(HorizontalResolutionSet)),
    accessorProperty("VerticalResolution", "Double", fn(VerticalResolutionGet), fn(VerticalResolutionSet)),
    fieldProperty("FrameCount", "Integer", offsetof(Data, FrameCount)),
    fieldProperty("Depth", "Integer", offsetof(Data, Depth)),
    fieldProperty("CodecName", "String", offsetof(Data, CodecName)),
    fieldProperty("ColorSpace", "String", offsetof(Data, ColorSpace)),
};

PluginMethodDefinition methods[] = {method(fn(Close), "Close")};

PluginClassDefinition record =
    PictureRecords::classDefinition(kClassName, int32_t(sizeof(Data)), nullptr, Close, properties, methods, {});

} // namespace

PluginClassDefinition& definition()
{
    return record;
}

Data* dataOf(FrameworkObject object)
{
    return PictureRecords::instanceData<Data>(object, record);
}

// Asks for the first extension (index 1) of the color-space type. A failed call or a missing
// handle gives null. Any handle that was obtained is disposed before returning.
RuntimeString* ReadColorSpaceExtension(ImageDescriptionHandle description)
{
    Handle extension = nullptr;
    if (GetImageDescriptionExtension(description, &extension, kColorSpaceImageDescriptionExtension, 1) != noErr ||
        !extension)
        return nullptr;
    RuntimeString* result = nullptr;
    // The first four bytes are read big-endian as one code, so bytes 01 02 03 04 give 0x01020304.
    // A handle shorter than four bytes gives null.
    if (GetHandleSize(extension) >= 4) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(*extension);
        result = OSTypeToString((OSType(bytes[0]) << 24) | (OSType(bytes[1]) << 16) | (OSType(bytes[2]) << 8) | bytes[3]);
    }
    DisposeHandle(extension);
    return result;
}

FrameworkObject CreateQTGraphicsImporterImageDescription(ImageDescriptionHandle description)
{
    // Returns null if the host cannot make the instance. The description still belongs to the
    // caller in every case.
    FrameworkObject object = HostServices::newInstance(kClassName);
    if (!object)
        return nullptr;
    Data* d = dataOf(object);
    // The handle is locked so that the dereferenced record stays in place while it is read. It is
    // unlocked before ReadColorSpaceExtension, which takes the handle itself.
    HLock(reinterpret_cast<Handle>(description));
    const ImageDescription& id = **description;
    d->CodecType = OSTypeToString(id.cType);
    d->Version = id.version;
    d->RevisionLevel = id.revisionLevel;
    d->Vendor = OSTypeToString(OSType(id.vendor));
    d->TemporalQuality = int32_t(id.temporalQuality);
    d->SpatialQuality = int32_t(id.spatialQuality);
    d->Width = id.width;
    d->Height = id.height;
    // hRes is 16.16 fixed point, so a raw value of 0x00480000 (4718592) divided by 65536 gives
    // 72.0.
    d->HorizontalResolution = id.hRes / 65536.0;
    d->VerticalResolution = id.vRes / 65536.0;
    d->FrameCount = id.frameCount;
    d->Depth = id.depth;
    // The name is a Pascal string: byte 0 holds the length and the characters follow. The length
    // is capped at 31, so a length byte of 40 still reads only 31 bytes.
    d->CodecName = BuildEncodedString(id.name + 1, std::min<uint32_t>(id.name[0], 31), kRuntimeEncodingMacRoman);
    HUnlock(reinterpret_cast<Handle>(description));
    d->ColorSpace = ReadColorSpaceExtension(description);
    return object;
}

} // namespace QTGraphicsImporterImageDescriptionKWB
