/*
 * Owns at most one counted reference by handle and gives it back to ObjectStore when it is reset,
 * reassigned or destroyed.
 */
#include "OwnedHandle.h"

#include "ObjectStore_p.h"

namespace fw {

OwnedHandle OwnedHandle::adopt(FrameworkObject handle)
{
    return OwnedHandle(handle);
}

OwnedHandle OwnedHandle::retain(FrameworkObject handle)
{
    // A dead or null handle yields an empty OwnedHandle, because no reference was taken.
    return OwnedHandle(ObjectStore::retain(handle) ? handle : nullptr);
}

OwnedHandle& OwnedHandle::operator=(OwnedHandle&& other) noexcept
{
    if (this != &other) {
        reset();
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

OwnedHandle::~OwnedHandle()
{
    reset();
}

void OwnedHandle::reset()
{
    if (FrameworkObject h = std::exchange(m_handle, nullptr))
        ObjectStore::release(h);
}

} // namespace fw
