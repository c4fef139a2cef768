#pragma once

#include "FolderItem.h"
#include "Object.h"
#include "Ref.h"

#include <cstdint>

namespace brenvik {

// Proxy of the vendor's volume-information object: the facts of one volume at the moment it
// was made. Its properties are read by name. Main thread.
class VolumeInformationKWB : public fw::Object {
public:
    // VolumeInformationKWB of a folder item; null when the service gives no object.
    static fw::Ref<VolumeInformationKWB> of(const fw::Ref<fw::FolderItem>& f);
    explicit VolumeInformationKWB(FrameworkObject existing);

    double Freebytes() const;
    double Totalbytes() const;
    int32_t Blocksize() const;
    int32_t Totalblocks() const;
    int32_t Freeblocks() const;
    int32_t FileCount() const;
    int32_t FolderCount() const;
    int32_t FileSystemID() const;
    int32_t Signature() const;
    bool DefaultVolume() const;
    bool FilesOpen() const;
    bool HardwareLocked() const;
    bool SoftwareLocked() const;
    bool LimitedInformation() const;

protected:
    ~VolumeInformationKWB() override = default;
};

} // namespace brenvik
