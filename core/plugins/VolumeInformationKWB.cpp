/*
 * Wraps the vendor's volume-information object. of asks the VolumeInformation binding for an
 * object describing the folder item and takes its handle as a proxy. Each getter then reads one
 * named property of that object through the typed readers in PluginCall.
 */
#include "VolumeInformationKWB.h"

#include "PluginBindings.h"
#include "PluginCall.h"

namespace brenvik {

fw::Ref<VolumeInformationKWB> VolumeInformationKWB::of(const fw::Ref<fw::FolderItem>& f)
{
    // A null folder item goes through as a null handle. What the service returns for it decides
    // whether the proxy is null.
    return fw::adoptHandle<VolumeInformationKWB>(
        callBinding<FrameworkObject(FrameworkObject)>(Binding::VolumeInformation, f ? f->handle() : nullptr));
}

VolumeInformationKWB::VolumeInformationKWB(FrameworkObject existing) : fw::Object(existing) {}

// Every getter reads its property afresh by exact name on each call. A wrong name, a dead object
// or a property of another type raises NilObjectException rather than giving a default value. The
// byte totals are read as doubles, while the block and item counts are read as 32-bit integers.
double VolumeInformationKWB::Freebytes() const { return doubleProperty(handle(), "Freebytes"); }
double VolumeInformationKWB::Totalbytes() const { return doubleProperty(handle(), "Totalbytes"); }
int32_t VolumeInformationKWB::Blocksize() const { return integerProperty(handle(), "Blocksize"); }
int32_t VolumeInformationKWB::Totalblocks() const { return integerProperty(handle(), "Totalblocks"); }
int32_t VolumeInformationKWB::Freeblocks() const { return integerProperty(handle(), "Freeblocks"); }
int32_t VolumeInformationKWB::FileCount() const { return integerProperty(handle(), "FileCount"); }
int32_t VolumeInformationKWB::FolderCount() const { return integerProperty(handle(), "FolderCount"); }
int32_t VolumeInformationKWB::FileSystemID() const { return integerProperty(handle(), "FileSystemID"); }
int32_t VolumeInformationKWB::Signature() const { return integerProperty(handle(), "Signature"); }
bool VolumeInformationKWB::DefaultVolume() const { return booleanProperty(handle(), "DefaultVolume"); }
bool VolumeInformationKWB::FilesOpen() const { return booleanProperty(handle(), "FilesOpen"); }
bool VolumeInformationKWB::HardwareLocked() const { return booleanProperty(handle(), "HardwareLocked"); }
bool VolumeInformationKWB::SoftwareLocked() const { return booleanProperty(handle(), "SoftwareLocked"); }
bool VolumeInformationKWB::LimitedInformation() const { return booleanProperty(handle(), "LimitedInformation"); }

} // namespace brenvik
