/*
 * Keeps QuickDraw's per-thread state: each thread gets its own ThreadState on first use. The
 * current port is stored with its serial, so currentPort() can ask PortRegistry whether it is
 * still live before handing it out. The main device is one record shared by the process.
 */
#include "ThreadState.h"

#include "PortRegistry.h"

namespace qd
{

namespace
{

GDevice g_mainDevice{nullptr};
GDevice* g_mainDeviceMaster = &g_mainDevice;

} // namespace

ThreadState& threadState()
{
    thread_local ThreadState state;
    return state;
}

GDHandle mainDevice()
{
    // A handle is a pointer to a master pointer, so this returns the address of the pointer to the
    // single main device record.
    return &g_mainDeviceMaster;
}

void setError(OSErr error)
{
    threadState().error = error;
}

Port* currentPort()
{
    ThreadState& state = threadState();
    // A dead port also clears the device, so the thread starts over with the main device.
    if (state.port && !PortRegistry::instance().isLive(state.port, state.serial)) {
        state.port = nullptr;
        state.device = nullptr;
    }
    return state.port;
}

Port* requireCurrentPort()
{
    Port* port = currentPort();
    setError(port ? noErr : paramErr);
    return port;
}

void setCurrentPort(Port* port, GDHandle device)
{
    ThreadState& state = threadState();
    state.port = port;
    state.serial = port ? port->serial() : 0;
    state.device = device;
}

} // namespace qd
