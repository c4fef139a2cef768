#pragma once

#include "CocoaBridge.h"
#include "TraywickTypes.h"

#include <cstddef>

// The message patterns the members of the three classes share: strings, Booleans and integers
// read from and written to a Cocoa object, each in a fresh autorelease pool, and wrapper
// objects made for Cocoa objects that the host did not create. A nil object reads as 0, false
// or null and takes nothing.
namespace CocoaMessages {

RuntimeString* getString(id object, SEL getter);
// A null string is sent as nil; the CFString made for the message is released right after.
void setString(id object, SEL setter, RuntimeString* value);
// The same with the string already made; `text` is released after the message.
void sendString(id object, SEL setter, CFStringRef text);
int32_t getBoolean(id object, SEL getter);
void setBoolean(id object, SEL setter, int32_t value);
int32_t getInteger(id object, SEL getter);
void setInteger(id object, SEL setter, int32_t value);

// Sends `setter` with an image (nil included), then gives the image up: the receiver keeps its
// own reference. Without a receiver only the image is given up.
void setImage(id object, SEL setter, id image);

// A new object of the plug-in class `className` wrapping `object`: its Handle, its Release
// set, and one reference taken for it. Null for nil or when no object can be made.
FrameworkObject wrap(const char* className, const PluginClassDefinition& definition, id object);

// A menu's or menu item's own new Cocoa object, kept with Release set; a menu or an item that
// can be chosen also gets its choice handler.
void keepMenuHandle(FrameworkObject object, MenuData* data, id handle, bool choosable);
// What Close gives up of a menu or menu item: its Cocoa object when Release is set, then the
// choice handler.
void releaseMenuHandle(MenuData* data);

// An integer from a float, truncated toward zero, saturating (NaN gives 0).
int32_t truncated(CGFloat value);

// Members that only pass a value between the host and one message to the object that
// `CocoaObject` finds for the host's object; the selector's name is a template argument, so that
// a member's record names its message.
template <auto CocoaObject, CocoaBridge::Name Getter>
RuntimeString* stringMember(FrameworkObject object)
{
    return getString(CocoaObject(object), CocoaBridge::sel<Getter>());
}

template <auto CocoaObject, CocoaBridge::Name Setter>
void stringSetterMember(FrameworkObject object, RuntimeString* value)
{
    setString(CocoaObject(object), CocoaBridge::sel<Setter>(), value);
}

template <auto CocoaObject, CocoaBridge::Name Getter> int32_t booleanMember(FrameworkObject object)
{
    return getBoolean(CocoaObject(object), CocoaBridge::sel<Getter>());
}

template <auto CocoaObject, CocoaBridge::Name Setter>
void booleanSetterMember(FrameworkObject object, int32_t value)
{
    setBoolean(CocoaObject(object), CocoaBridge::sel<Setter>(), value);
}

template <auto CocoaObject, CocoaBridge::Name Getter> int32_t integerMember(FrameworkObject object)
{
    return getInteger(CocoaObject(object), CocoaBridge::sel<Getter>());
}

template <auto CocoaObject, CocoaBridge::Name Setter>
void integerSetterMember(FrameworkObject object, int32_t value)
{
    setInteger(CocoaObject(object), CocoaBridge::sel<Setter>(), value);
}

} // namespace CocoaMessages
