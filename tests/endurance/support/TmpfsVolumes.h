#pragma once

#include <string>
#include <vector>

// Small tmpfs volumes under /media that only this process sees: the process moves into a mount
// namespace of its own (which needs root, and must happen before the process starts a thread),
// lays a tmpfs over /media so that no folder is made on the machine's disk, and mounts and
// unmounts volumes below it. Everything goes with the process.
class TmpfsVolumes {
public:
    // Moves the process into its own mount namespace; false, with the reason, when it cannot.
    static bool isolate(std::string& why);
    static bool isIsolated();

    // Mounts a volume of `sizeKilobytes` at /media/<name>; false when it cannot.
    static bool mount(const std::string& name, long sizeKilobytes = 1024);
    static bool unmount(const std::string& name);
    // Fills a mounted volume with a file of `kilobytes`, so that its free space changes.
    static bool fill(const std::string& name, long kilobytes);
    static std::vector<std::string> mounted();
    static std::string pathOf(const std::string& name) { return "/media/" + name; }
};
