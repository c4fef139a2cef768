/*
 * Implements the services a plug-in calls through the service table, each a noexcept function that
 * gives 0, null or -1 instead of throwing. Handles from the plug-in are checked before use:
 * through ObjectStore for references and headers, and through serviceObject where a MemoryBlock or
 * ObjectArray is needed. runtimeServiceRows pairs each function with its service name for
 * ServiceRegistry.
 */
#include "RuntimeServices.h"

#include "ClassTable.h"
#include "MemoryBlock.h"
#include "ObjectArray.h"
#include "ObjectStore_p.h"
#include "PluginRegistrar.h"
#include "Runtime.h"
#include "ServiceGuard.h"
#include "StringServices.h"

#include <cstring>

namespace fw {

void lockObject(FrameworkObject object) noexcept
{
    // A null handle is accepted silently; only a non-null handle that retain refuses is reported.
    if (object && !ObjectStore::retain(object))
        Runtime::warn("LockObject was given an object that no longer exists");
}

void unlockObject(FrameworkObject object) noexcept
{
    guardService<int>("UnlockObject", 0, [&] {
        if (object && !ObjectStore::release(object))
            Runtime::warn("UnlockObject was given an object that no longer exists");
        return 0;
    });
}

void* getEventInstance(FrameworkObject object, int32_t eventSlot) noexcept
{
    ObjectHeader* h = ObjectStore::liveHeader(object);
    if (!h)
        return nullptr;
    // The first class from the most derived upward that has an implementation wins, so a program
    // class's event function is found before any superclass's.
    for (const ClassInfo* c = h->cls; c; c = c->superclass()) {
        if (void* implementation = c->eventImplementation(eventSlot))
            return implementation;
    }
    return nullptr;
}

FrameworkObject pluginNewInstance(const char* className) noexcept
{
    return guardService<FrameworkObject>("PluginNewInstance", nullptr, [&]() -> FrameworkObject {
        // strnlen reads at most 256 bytes, so an unterminated name is never overrun; a length of
        // 0, or 256 with no terminator found, finds no class.
        const std::size_t length = className ? strnlen(className, 256) : 0;
        const ClassInfo* cls = length > 0 && length < 256
                                   ? ClassTable::instance().find(std::string_view(className, length))
                                   : nullptr;
        if (!cls) {
            Runtime::warn("PluginNewInstance: no class named \"" +
                          std::string(className ? std::string_view(className, length) : "") + "\"");
            return nullptr;
        }
        // The retain here is the reference handed to the caller; a null result from the factory
        // gives null without a warning.
        if (ClassFactory factory = cls->factory()) {
            Object* object = factory(*cls);
            if (!object)
                return nullptr;
            object->retain();
            return object->handle();
        }
        // Without a factory, a class that needs its C++ part is refused; any other class is made
        // directly in the object store.
        if (cls->requiresCppPart()) {
            Runtime::warn("PluginNewInstance: the class \"" + cls->name() + "\" cannot be made here");
            return nullptr;
        }
        return ObjectStore::create(*cls, 1);
    });
}

void runtimeMsgBox(RuntimeString* message) noexcept
{
    guardService<int>("RuntimeMsgBox", 0, [&] {
        Runtime::showMessage(String::fromRuntime(message));
        return 0;
    });
}

void yieldToFramework() noexcept
{
    guardService<int>("YieldToFramework", 0, [&] {
        Runtime::yieldToFramework();
        return 0;
    });
}

double getFrameworkVersion() noexcept
{
    return Runtime::frameworkVersion();
}

void* memoryBlockGetPtr(FrameworkObject block) noexcept
{
    auto* b = serviceObject<MemoryBlock>(block, "memoryBlockGetPtr");
    return b ? b->data() : nullptr;
}

int32_t memoryBlockGetSize(FrameworkObject block) noexcept
{
    auto* b = serviceObject<MemoryBlock>(block, "memoryBlockGetSize");
    return b ? b->size() : 0;
}

int32_t runtimeUBound(FrameworkObject array) noexcept
{
    auto* a = serviceObject<ObjectArray>(array, "RuntimeUBound");
    // A handle that is not a live ObjectArray gives -1.
    return a ? a->ubound() : -1;
}

FrameworkObject runtimeDirectReadObjectArray(FrameworkObject array, int32_t index) noexcept
{
    auto* a = serviceObject<ObjectArray>(array, "RuntimeDirectReadObjectArray");
    if (!a)
        return nullptr;
    // Indexes count from 0, so for a count of 3 only 0 to 2 pass.
    if (index < 0 || index >= a->count()) {
        Runtime::warn("RuntimeDirectReadObjectArray: index " + std::to_string(index) + " is out of bounds");
        return nullptr;
    }
    FrameworkObject element = a->handleAt(index);
    // Retained so the caller gets its own reference; a nil element comes back as null without a
    // retain.
    if (element)
        ObjectStore::retain(element);
    return element;
}

std::span<const ServiceRow> runtimeServiceRows()
{
    // Built once on the first call; plug-ins call these pointers through their own signatures, so
    // each function must match PluginSDK.h exactly.
    static const ServiceRow rows[] = {
        {kServiceRegisterPluginVersion, reinterpret_cast<void*>(&PluginRegistrar::registerPluginVersion)},
        {kServicePluginRegisterClass, reinterpret_cast<void*>(&PluginRegistrar::registerClass)},
        {kServicePluginRegisterClassExtension, reinterpret_cast<void*>(&PluginRegistrar::registerClassExtension)},
        {kServicePluginRegisterMethod, reinterpret_cast<void*>(&PluginRegistrar::registerMethod)},
        {kServiceGetFrameworkVersion, reinterpret_cast<void*>(&getFrameworkVersion)},
        {kServiceBuildString, reinterpret_cast<void*>(&buildString)},
        {kServiceSetStringEncoding, reinterpret_cast<void*>(&setStringEncoding)},
        {kServiceGetStringEncoding, reinterpret_cast<void*>(&getStringEncoding)},
        {kServiceConvertString, reinterpret_cast<void*>(&convertString)},
        {kServiceUnlockString, reinterpret_cast<void*>(&unlockString)},
        {kServiceLockObject, reinterpret_cast<void*>(&lockObject)},
        {kServiceUnlockObject, reinterpret_cast<void*>(&unlockObject)},
        {kServiceGetEventInstance, reinterpret_cast<void*>(&getEventInstance)},
        {kServicePluginNewInstance, reinterpret_cast<void*>(&pluginNewInstance)},
        {kServiceRuntimeMsgBox, reinterpret_cast<void*>(&runtimeMsgBox)},
        {kServiceYieldToFramework, reinterpret_cast<void*>(&yieldToFramework)},
        {kServiceMemoryBlockGetPtr, reinterpret_cast<void*>(&memoryBlockGetPtr)},
        {kServiceMemoryBlockGetSize, reinterpret_cast<void*>(&memoryBlockGetSize)},
        {kServiceRuntimeUBound, reinterpret_cast<void*>(&runtimeUBound)},
        {kServiceRuntimeDirectReadObjectArray, reinterpret_cast<void*>(&runtimeDirectReadObjectArray)},
    };
    return rows;
}

} // namespace fw
