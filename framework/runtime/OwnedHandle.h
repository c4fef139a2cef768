#pragma once

#include "PluginSDK.h"

#include <utility>

namespace fw {

// One counted reference to a framework object by its handle, for objects that may have no C++
// part (objects a plug-in made). Move-only; gives its reference up when it goes.
class OwnedHandle {
public:
    OwnedHandle() = default;
    // Takes over a reference the caller owns (a plug-in member's or service's result).
    static OwnedHandle adopt(FrameworkObject handle);
    // Takes a new reference.
    static OwnedHandle retain(FrameworkObject handle);

    OwnedHandle(OwnedHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept;
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle();

    FrameworkObject get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    // Gives up ownership without releasing: the caller now owns the reference.
    FrameworkObject leak() { return std::exchange(m_handle, nullptr); }
    void reset();

private:
    explicit OwnedHandle(FrameworkObject handle) : m_handle(handle) {}
    FrameworkObject m_handle = nullptr;
};

} // namespace fw
