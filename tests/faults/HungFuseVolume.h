#pragma once

#include <string>

// A FUSE volume at /media/<name> whose server never answers, as a stuck network share or a
// dead FUSE daemon: every statfs of it waits until release() hangs up, and then fails. Needs
// root and the mount namespace of TmpfsVolumes (a tmpfs over /media). Goes away with the object.
class HungFuseVolume
{
public:
    HungFuseVolume() = default;
    ~HungFuseVolume();
    HungFuseVolume(const HungFuseVolume&) = delete;
    HungFuseVolume& operator=(const HungFuseVolume&) = delete;

    // False, with the reason, when the volume cannot be made.
    bool mount(const std::string& name, std::string& why);
    // Hangs up: the calls waiting on the volume end with an error, and it is unmounted.
    void release();

private:
    int m_device = -1;
    std::string m_path;
};
