// A test plug-in with the three classes of the vendor's other library that Vellumport creates
// and reads in place, with exactly their layouts: QTUserDataKWB (pointer-sized words: 'QTUD',
// owns, reserved, user data), IntegerRectKWB (four int32: top, bottom, left, right) and
// TestPointKWB (two Doubles, x then y). No superclass, as the vendor's classes.
#include "PluginSDK.h"

#include <QuickTime/Movies.h>

#include <cstddef>
#include <cstdint>

namespace {

// Four pointer-sized words; owns takes one byte and is padded to a full word, so reserved and
// userData stay at word offsets 2 and 3.
struct UserDataObject {
    uintptr_t classTag;
    uint8_t owns;
    uint8_t padding[sizeof(uintptr_t) - 1];
    uintptr_t reserved;
    UserData userData;
};

// Field order is top, bottom, left, right, which is not the QuickDraw Rect order.
struct RectObject {
    int32_t top, bottom, left, right;
};

struct PointObject {
    double x, y;
};

// Globals, because registerClass is given their addresses and userDataOf reads
// userDataClass.dataOffset after registration.
PluginClassDefinition userDataClass{};
PluginClassDefinition rectClass{};
PluginClassDefinition pointClass{};

// An object's fields begin dataOffset bytes past the object pointer.
UserDataObject* userDataOf(FrameworkObject object)
{
    return reinterpret_cast<UserDataObject*>(reinterpret_cast<char*>(object) + userDataClass.dataOffset);
}

// Sets only the tag; GetQTUserDataKWB treats an object without it as holding no user data.
void userDataInit(FrameworkObject object)
{
    userDataOf(object)->classTag = 0x51545544; // 'QTUD'
}

// Disposes the user data only when this object owns it and it is not null, then clears the pointer
// so it is never disposed twice.
void userDataExit(FrameworkObject object)
{
    UserDataObject* data = userDataOf(object);
    if (data->owns && data->userData)
        DisposeUserData(data->userData);
    data->userData = nullptr;
}

// Each property is read and written straight from the field at its offset within the object's
// data.
PluginPropertyDefinition rectProperties[] = {
    {0, "Top", "Integer", 0, kPluginFieldAccess, kPluginFieldAccess, offsetof(RectObject, top), {}},
    {0, "Bottom", "Integer", 0, kPluginFieldAccess, kPluginFieldAccess, offsetof(RectObject, bottom), {}},
    {0, "Left", "Integer", 0, kPluginFieldAccess, kPluginFieldAccess, offsetof(RectObject, left), {}},
    {0, "Right", "Integer", 0, kPluginFieldAccess, kPluginFieldAccess, offsetof(RectObject, right), {}},
};

PluginPropertyDefinition pointProperties[] = {
    {0, "X", "Double", 0, kPluginFieldAccess, kPluginFieldAccess, offsetof(PointObject, x), {}},
    {0, "Y", "Double", 0, kPluginFieldAccess, kPluginFieldAccess, offsetof(PointObject, y), {}},
};

// Starts from a zero-filled definition, so events and the superclass stay empty; only the listed
// fields are set.
PluginClassDefinition record(const char* name, int32_t size, void (*init)(FrameworkObject),
                             void (*exit)(FrameworkObject), PluginPropertyDefinition* properties, int32_t count)
{
    PluginClassDefinition d{};
    d.version = kPluginInterfaceVersion;
    d.name = name;
    d.dataSize = size;
    d.constructor = init;
    d.destructor = exit;
    d.properties = properties;
    d.propertyCount = count;
    return d;
}

} // namespace

// Resolves both services first and registers nothing if either one is missing; the interface
// version must be reported before any class is registered.
extern "C" __attribute__((visibility("default"))) void PluginInit(ServiceResolver resolver)
{
    auto version = reinterpret_cast<RegisterPluginVersionProc>(resolver(kServiceRegisterPluginVersion));
    auto registerClass = reinterpret_cast<PluginRegisterClassProc>(resolver(kServicePluginRegisterClass));
    if (!version || !registerClass)
        return;
    version(kPluginInterfaceVersion);
    userDataClass = record("QTUserDataKWB", sizeof(UserDataObject), userDataInit, userDataExit, nullptr, 0);
    // The rect and point classes have no constructor or destructor; their properties work directly
    // on the fields.
    rectClass = record("IntegerRectKWB", sizeof(RectObject), nullptr, nullptr, rectProperties, 4);
    pointClass = record("TestPointKWB", sizeof(PointObject), nullptr, nullptr, pointProperties, 2);
    registerClass(&userDataClass);
    registerClass(&rectClass);
    registerClass(&pointClass);
}
