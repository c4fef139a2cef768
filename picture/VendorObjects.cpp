/*
 * Reads and writes, in place, the instance data of objects of the vendor's other classes. That
 * data is found at foreignDataOffset. setForeignDataOffset must run before these helpers, or data
 * is taken from the object's first byte.
 */
#include "VendorObjects.h"

#include "FixedNumbers.h"
#include "HostServices.h"

namespace {

// Compared with a QTUserDataKWB object's first data word to tell that class's objects from others.
constexpr uintptr_t kUserDataTag = 0x51545544; // 'QTUD'
int32_t foreignDataOffset = 0;

template <class Data> Data* dataOf(FrameworkObject object)
{
    return reinterpret_cast<Data*>(reinterpret_cast<char*>(object) + foreignDataOffset);
}

} // namespace

void setForeignDataOffset(int32_t offset)
{
    foreignDataOffset = offset;
}

UserData GetQTUserDataKWB(FrameworkObject object)
{
    // Any object whose first word is not the tag gives null, not a misread pointer.
    if (!object || uint32_t(dataOf<QTUserDataKWBData>(object)->classTag) != kUserDataTag)
        return nullptr;
    return dataOf<QTUserDataKWBData>(object)->userData;
}

FrameworkObject NewQTUserDataKWB(UserData userData, bool owns)
{
    if (!userData)
        return nullptr;
    FrameworkObject object = HostServices::newInstance("QTUserDataKWB");
    // A new object without the tag counts as failure. It is unlocked, and owned user data is
    // disposed so nothing is left without an owner.
    if (!object || uint32_t(dataOf<QTUserDataKWBData>(object)->classTag) != kUserDataTag) {
        HostServices::unlockObject(object);
        if (owns)
            DisposeUserData(userData);
        return nullptr;
    }
    dataOf<QTUserDataKWBData>(object)->userData = userData;
    dataOf<QTUserDataKWBData>(object)->ownsUserData = owns ? 1 : 0;
    return object;
}

bool GetFixedDoublePoint(FrameworkObject object, FixedPoint& point)
{
    if (!object)
        return false;
    // There is no class check here: any non-null object is read as two doubles.
    point.x = DoubleToFixed(dataOf<DoublePointData>(object)->x);
    point.y = DoubleToFixed(dataOf<DoublePointData>(object)->y);
    return true;
}

FrameworkObject CreateIntegerRect(const Rect& rect)
{
    FrameworkObject object = HostServices::newInstance("IntegerRectKWB");
    if (!object)
        return nullptr;
    *dataOf<IntegerRectKWBData>(object) = {rect.top, rect.bottom, rect.left, rect.right};
    return object;
}

bool GetIntegerRect(FrameworkObject object, Rect& rect)
{
    if (!object)
        return false;
    const IntegerRectKWBData& data = *dataOf<IntegerRectKWBData>(object);
    // The stored order is top, bottom, left, right, but the braces follow Rect's top, left,
    // bottom, right.
    rect = {short(data.top), short(data.left), short(data.bottom), short(data.right)};
    return true;
}
