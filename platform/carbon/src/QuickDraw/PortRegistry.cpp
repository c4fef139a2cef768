/*
 * Keeps three maps behind one mutex: live ports by address, ports by their PixMap or PixMapHandle
 * address, and ports by the picture they record. The instance is a function-local static, built on
 * first use. A port must be added after construction and removed before it is destroyed; removal
 * also drops the port's recording entry.
 */
#include "PortRegistry.h"

namespace qd
{

PortRegistry& PortRegistry::instance()
{
    static PortRegistry registry;
    return registry;
}

void PortRegistry::add(Port* port)
{
    std::lock_guard lock(m_mutex);
    m_ports[port] = port;
    m_pixMaps[port->pixMap()] = port;
    // Both addresses map to the port, so either the PixMap or its handle resolves.
    m_pixMaps[port->pixMapHandle()] = port;
}

void PortRegistry::remove(Port* port)
{
    std::lock_guard lock(m_mutex);
    m_ports.erase(port);
    m_pixMaps.erase(port->pixMap());
    m_pixMaps.erase(port->pixMapHandle());
    if (port->picture())
        m_recordings.erase(port->picture());
}

Port* PortRegistry::find(const OpaqueGrafPtr* port) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_ports.find(port);
    return it == m_ports.end() ? nullptr : it->second;
}

bool PortRegistry::isLive(const Port* port, uint64_t serial) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_ports.find(port);
    // The serial check rejects a newer port that occupies a disposed port's address.
    return it != m_ports.end() && it->second->serial() == serial;
}

Port* PortRegistry::findByPixMap(const void* pixMapOrHandle) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_pixMaps.find(pixMapOrHandle);
    return it == m_pixMaps.end() ? nullptr : it->second;
}

void PortRegistry::setRecording(PicHandle picture, Port* port)
{
    std::lock_guard lock(m_mutex);
    if (port)
        m_recordings[picture] = port;
    else
        m_recordings.erase(picture);
}

Port* PortRegistry::recordingPort(PicHandle picture) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_recordings.find(picture);
    return it == m_recordings.end() ? nullptr : it->second;
}

} // namespace qd
