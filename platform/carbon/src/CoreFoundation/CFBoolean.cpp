// CFBoolean: two constant "NSCFBoolean" objects.
#include <CoreFoundation/CFNumber.h>

#include "CoreFoundation/CFClasses.h"
#include "CoreFoundation/CFObject.h"

namespace
{

using BooleanObject = CFObject<bool>;

// The class's description for CFShow, read through CFBooleanGetValue, so anything that is not a
// CFBoolean prints "false".
std::string describeBoolean(CFTypeRef object)
{
    return CFBooleanGetValue(static_cast<CFBooleanRef>(object)) ? "true" : "false";
}

// Marking the object constant makes CFGetRetainCount report the largest CFIndex for it.
CFBooleanRef makeConstant(bool value)
{
    const id object = BooleanObject::create(cfBooleanClass(), value);
    CFRuntime::makeConstant(object);
    return reinterpret_cast<CFBooleanRef>(object);
}

} // namespace

Class cfBooleanClass()
{
    // A function-local static registers the class once and thread-safely, even when first reached
    // from the constants' static initialisation below.
    static const Class cls = BooleanObject::registerClass("NSCFBoolean", describeBoolean);
    return cls;
}

extern "C" {

const CFBooleanRef kCFBooleanTrue = makeConstant(true);
const CFBooleanRef kCFBooleanFalse = makeConstant(false);

Boolean CFBooleanGetValue(CFBooleanRef boolean)
{
    const bool* value = BooleanObject::get(boolean, cfBooleanClass());
    return value && *value;
}

} // extern "C"
