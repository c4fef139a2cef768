/*
 * Defines the VolumeInformationKWB class to the framework. Each property reads one field of
 * VolumeInformationData at its byte offset in the object's instance storage. objects() owns the
 * class description, and make creates an instance and copies the fields into its storage.
 */
#include "VolumeInformationClass.h"

#include "ClassObjects.h"

#include <cstddef>

namespace vendor
{

namespace
{

ClassObjects& objects();

// Builds a field property that finds its value only by offset. The offset must therefore come from
// VolumeInformationData, and the type text must match that member's C type.
PluginPropertyDefinition field(const char* name, const char* type, std::size_t offset)
{
    return {0, name, type, 0, kPluginFieldAccess, nullptr, static_cast<int32_t>(offset), {}};
}

#define VOLUME_FIELD(name, type, member) field(name, type, offsetof(VolumeInformationData, member))

PluginPropertyDefinition gProperties[] = {
    VOLUME_FIELD("Freebytes", "Double", freeBytes),
    VOLUME_FIELD("Totalbytes", "Double", totalBytes),
    VOLUME_FIELD("Blocksize", "Integer", blockSize),
    VOLUME_FIELD("Totalblocks", "Integer", totalBlocks),
    VOLUME_FIELD("Freeblocks", "Integer", freeBlocks),
    VOLUME_FIELD("FileCount", "Integer", fileCount),
    VOLUME_FIELD("FolderCount", "Integer", folderCount),
    VOLUME_FIELD("FileSystemID", "Integer", fileSystemId),
    VOLUME_FIELD("Signature", "Integer", signature),
    VOLUME_FIELD("DefaultVolume", "Boolean", defaultVolume),
    VOLUME_FIELD("FilesOpen", "Boolean", filesOpen),
    VOLUME_FIELD("HardwareLocked", "Boolean", hardwareLocked),
    VOLUME_FIELD("SoftwareLocked", "Boolean", softwareLocked),
    VOLUME_FIELD("LimitedInformation", "Boolean", limitedInformation),
};

#undef VOLUME_FIELD

ClassObjects& objects()
{
    // Created on the first call and never deleted, so it stays valid until the process ends.
    static ClassObjects& classObjects = *new ClassObjects("VolumeInformationKWB", sizeof(VolumeInformationData),
                                                          &adoptObject<objects>, &letGoObject<objects>, {gProperties, {}});
    return classObjects;
}

} // namespace

PluginClassDefinition& VolumeInformationClass::definition()
{
    return objects().definition();
}

FrameworkObject VolumeInformationClass::make(const VolumeInformationData& fields)
{
    FrameworkObject object = objects().make();
    if (object)
        *objects().data<VolumeInformationData>(object) = fields;
    return object;
}

} // namespace vendor
