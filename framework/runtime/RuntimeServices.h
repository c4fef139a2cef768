#pragma once

#include "PluginSDK.h"

#include <span>

namespace fw {

// The object, message and memory-block services of the plug-in interface, with the exact
// signatures of PluginSDK.h. None throws; a null, dead or wrong-class object is refused with a
// message on standard error and gives 0 or null.
void lockObject(FrameworkObject object) noexcept;
void unlockObject(FrameworkObject object) noexcept;
// The implementation of that event slot for the object's class, walking its class chain from
// the most derived class; null for a dead or dying object or when no class implements it.
void* getEventInstance(FrameworkObject object, int32_t eventSlot) noexcept;
// A new object of any registered class, with one reference for the caller, or null.
FrameworkObject pluginNewInstance(const char* className) noexcept;
void runtimeMsgBox(RuntimeString* message) noexcept;
void yieldToFramework() noexcept;
double getFrameworkVersion() noexcept;
void* memoryBlockGetPtr(FrameworkObject block) noexcept;
int32_t memoryBlockGetSize(FrameworkObject block) noexcept;
int32_t runtimeUBound(FrameworkObject array) noexcept;
FrameworkObject runtimeDirectReadObjectArray(FrameworkObject array, int32_t index) noexcept;

struct ServiceRow {
    const char* name;
    void* function;
};
// Every service the runtime itself offers.
std::span<const ServiceRow> runtimeServiceRows();

} // namespace fw
