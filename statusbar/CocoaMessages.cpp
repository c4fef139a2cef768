/*
 * Implements the message helpers the three classes share. Each getter or setter returns a neutral
 * value, or does nothing, for a nil receiver. Otherwise it sends one message inside a ScopedPool,
 * so autoreleased results are drained before it returns. Strings cross as CFStrings that are
 * released once the message has gone. wrap and keepMenuHandle set the Release flag in MenuData.
 * releaseMenuHandle frees the handle only while that flag is set, and it removes the choice
 * handler every time.
 */
#include "CocoaMessages.h"

#include "ActionEvents.h"
#include "CocoaBridge.h"
#include "PluginServices.h"
#include "PluginStringConversions.h"

#include <climits>
#include <cmath>

namespace CocoaMessages {

using CocoaBridge::ScopedPool;
using CocoaBridge::sel;
using CocoaBridge::send;

RuntimeString* getString(id object, SEL getter)
{
    if (!object)
        return nullptr;
    ScopedPool pool;
    const id text = send(object, getter);
    // The host string is made while the pool still holds the returned text.
    return text ? CFStringToRuntimeString(reinterpret_cast<CFStringRef>(text), false) : nullptr;
}

void setString(id object, SEL setter, RuntimeString* value)
{
    // With no receiver the value is never converted, so there is nothing to release.
    if (object)
        sendString(object, setter, RuntimeStringToCFString(value));
}

void sendString(id object, SEL setter, CFStringRef text)
{
    {
        ScopedPool pool;
        send<void>(object, setter, text);
    }
    // Released outside the pool, balancing the caller's creation; a null text skips CFRelease,
    // which must not be given null.
    if (text)
        CFRelease(text);
}

int32_t getBoolean(id object, SEL getter)
{
    if (!object)
        return 0;
    ScopedPool pool;
    return send<BOOL>(object, getter) ? 1 : 0;
}

void setBoolean(id object, SEL setter, int32_t value)
{
    if (!object)
        return;
    ScopedPool pool;
    // Only the low byte decides: 256 has a zero low byte and sends NO, while 1 or 257 send YES.
    send<void>(object, setter, BOOL((value & 0xFF) != 0));
}

int32_t getInteger(id object, SEL getter)
{
    if (!object)
        return 0;
    ScopedPool pool;
    // The NSInteger is cut to int32_t, so results beyond the int32 range keep only their low 32
    // bits.
    return int32_t(send<NSInteger>(object, getter));
}

void setInteger(id object, SEL setter, int32_t value)
{
    if (!object)
        return;
    ScopedPool pool;
    send<void>(object, setter, NSInteger(value));
}

void setImage(id object, SEL setter, id image)
{
    if (object) {
        ScopedPool pool;
        send<void>(object, setter, image);
    }
    CocoaBridge::FreeNSObject(image);
}

FrameworkObject wrap(const char* className, const PluginClassDefinition& definition, id object)
{
    if (!object)
        return nullptr;
    auto newInstance = PluginServices::service<PluginNewInstanceProc>(kServicePluginNewInstance);
    FrameworkObject wrapper = newInstance ? newInstance(className) : nullptr;
    if (!wrapper)
        return nullptr;
    // The instance data sits dataOffset bytes into the host object and is treated as MenuData
    // whatever the class.
    auto* data = reinterpret_cast<MenuData*>(reinterpret_cast<char*>(wrapper) +
                                             definition.dataOffset);
    data->handle = object;
    data->release = 1;
    // Release is set, so the wrapper's Close gives this retained reference back.
    CocoaBridge::RetainNSObject(object);
    return wrapper;
}

void keepMenuHandle(FrameworkObject object, MenuData* data, id handle, bool choosable)
{
    data->handle = handle;
    data->release = 1;
    if (handle && choosable)
        ActionEvents::InstallMenuItemHandler(object, data);
}

void releaseMenuHandle(MenuData* data)
{
    // A nil handle skips the release and the field reset, but the handler is still removed.
    if (data->handle) {
        if (data->release) {
            ScopedPool pool;
            CocoaBridge::FreeNSObject(data->handle);
        }
        data->handle = nil;
        data->release = 0;
    }
    ActionEvents::RemoveMenuItemHandler(data);
}

int32_t truncated(CGFloat value)
{
    // NaN fails every comparison below, so it is caught first; 1e10 gives INT32_MAX and -3.7 gives
    // -3.
    if (std::isnan(value))
        return 0;
    if (value >= CGFloat(INT32_MAX))
        return INT32_MAX;
    if (value <= CGFloat(INT32_MIN))
        return INT32_MIN;
    return int32_t(value);
}

} // namespace CocoaMessages
