#pragma once

#include "PluginSDK.h"

#include <QuickTime/ImageCompression.h>

#include <cstdint>

// "QTGraphicsImporterImageDescriptionKWB": a snapshot of an image description. Fourteen
// properties in the order of their records; the host reads and writes the stored ones in place,
// the two resolutions through accessors. The four strings are held by the object until Close.
namespace QTGraphicsImporterImageDescriptionKWB {

struct Data {
    RuntimeString* CodecType;
    int32_t Version;
    int32_t RevisionLevel;
    RuntimeString* Vendor;
    int32_t TemporalQuality;
    int32_t SpatialQuality;
    int32_t Width;
    int32_t Height;
    double HorizontalResolution;
    double VerticalResolution;
    int32_t FrameCount;
    int32_t Depth;
    RuntimeString* CodecName;
    RuntimeString* ColorSpace;
};

PluginClassDefinition& definition();
Data* dataOf(FrameworkObject object);
// A new object filled from the description (which stays the caller's), or null.
FrameworkObject CreateQTGraphicsImporterImageDescription(ImageDescriptionHandle description);
// The 'cspc' extension's code as a new string, or null.
RuntimeString* ReadColorSpaceExtension(ImageDescriptionHandle description);

} // namespace QTGraphicsImporterImageDescriptionKWB
