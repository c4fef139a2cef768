#pragma once

#include "VolumeInformation.h"

namespace vendor
{

// "VolumeInformationKWB": read-only field properties over VolumeInformationData: Freebytes,
// Totalbytes (Double); Blocksize, Totalblocks, Freeblocks, FileCount, FolderCount,
// FileSystemID, Signature (Integer); DefaultVolume, FilesOpen, HardwareLocked, SoftwareLocked,
// LimitedInformation (Boolean).
class VolumeInformationClass
{
public:
    static PluginClassDefinition& definition();
    // A new object holding the fields (one reference for the caller), or null.
    static FrameworkObject make(const VolumeInformationData& fields);
};

} // namespace vendor
