#pragma once

#include "VolumeFilter.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fw
{

// The mounted volumes, numbered as the framework numbers them (0 is "/"). The mount table is
// read again only when the kernel says it changed (poll on the open table), so asking for the
// count and every volume costs a poll; within a VolumeStatistics::Round (a tick) only the first
// question asks the kernel. What belongs to a mount and not to its
// contents (device, label, the device's read-only flag) is read with the table, never per
// question. Thread-safe.
class VolumeList
{
public:
    struct Sources {
        std::string mountTable = "/proc/self/mountinfo";
        std::string fstab = "/etc/fstab";
        std::string labelFolder = "/dev/disk/by-label";
        std::string homeFolder; // empty: $HOME, else the password database's entry
        std::string blockDeviceFolder = "/sys/dev/block"; // MAJ:MIN folders, each with its "ro"
    };

    explicit VolumeList(Sources sources);
    ~VolumeList();
    VolumeList(const VolumeList&) = delete;
    VolumeList& operator=(const VolumeList&) = delete;

    static VolumeList& shared(); // the machine's volumes

    int32_t count();
    std::optional<VolumeEntry> volume(int32_t index);
    // That volume's mount point alone (each tick asks it of every volume).
    std::optional<std::string> mountPoint(int32_t index);
    std::vector<VolumeEntry> volumes();

    // The volume that holds an absolute, normalised path: the listed mount point that is the
    // longest prefix of it. "/" holds everything else.
    int32_t indexOfVolumeHolding(const std::string& posixPath);
    // That volume's number and entry, read together.
    std::pair<int32_t, VolumeEntry> volumeHolding(const std::string& posixPath);
    // The name of the volume mounted exactly at that absolute, normalised path, if one is.
    std::optional<std::string> nameOfVolumeMountedAt(const std::string& posixPath);
    // The first volume of that name (letter case ignored), or -1.
    int32_t indexOfVolumeNamed(const std::string& name);

    // Reads the table again at the next question, changed or not (tests that rewrite a file).
    void invalidate();

private:
    void refreshIfChanged();                                  // m_mutex held
    int32_t indexHolding(const std::string& posixPath) const; // m_mutex held
    const VolumeEntry* entryAt(int32_t index);                // m_mutex held; refreshed
    bool tableChanged();
    void reload();

    Sources m_sources;
    std::mutex m_mutex;
    int m_fd = -1;
    bool m_loaded = false;
    uint64_t m_checkedInRound = 0; // the VolumeStatistics round that last asked the kernel
    std::vector<VolumeEntry> m_volumes;
    // Volume number by mount point: a path that is a mount point is held by that volume (no
    // longer prefix can hold it) and needs no search; every tick asks about mount points.
    std::unordered_map<std::string, int32_t> m_byMountPoint;
};

} // namespace fw
