#pragma once

#include "Port.h"

#include <mutex>
#include <unordered_map>

namespace qd
{

// Every live port of the process, so that each call can refuse a port that was disposed or
// never made, find the port of a pixel map handed to CopyBits, and find the port that records
// a picture. Thread-safe.
class PortRegistry
{
public:
    static PortRegistry& instance();

    void add(Port* port);
    void remove(Port* port);
    Port* find(const OpaqueGrafPtr* port) const;
    bool isLive(const Port* port, uint64_t serial) const;
    // The live port whose PixMap or PixMapHandle this is, or null.
    Port* findByPixMap(const void* pixMapOrHandle) const;

    void setRecording(PicHandle picture, Port* port); // null port: no longer recorded
    Port* recordingPort(PicHandle picture) const;

private:
    PortRegistry() = default;

    mutable std::mutex m_mutex;
    std::unordered_map<const OpaqueGrafPtr*, Port*> m_ports;
    std::unordered_map<const void*, Port*> m_pixMaps;
    std::unordered_map<PicHandle, Port*> m_recordings;
};

} // namespace qd
