// CFData: the "NSCFData" class and the C interface.
#include <CoreFoundation/CFData.h>

#include "CoreFoundation/CFClasses.h"
#include "CoreFoundation/CFObject.h"

#include <cstdio>
#include <vector>

namespace
{

using DataObject = CFObject<std::vector<UInt8>>;

const std::vector<UInt8>* bytesOf(CFTypeRef data)
{
    // get gives NULL for NULL or for an object of another class, so the functions below treat such
    // an argument as empty data.
    return DataObject::get(data, cfDataClass());
}

// An empty data object still answers a valid address.
const UInt8 emptyBytes[1] = {0};

const void* bytesMethod(id self, SEL)
{
    return CFDataGetBytePtr(reinterpret_cast<CFDataRef>(self));
}

unsigned long lengthMethod(id self, SEL)
{
    return (unsigned long)CFDataGetLength(reinterpret_cast<CFDataRef>(self));
}

std::string describeData(CFTypeRef object)
{
    char text[96];
    std::snprintf(text, sizeof text, "<CFData %p>{length = %ld}", object,
                  CFDataGetLength(static_cast<CFDataRef>(object)));
    return text;
}

} // namespace

Class cfDataClass()
{
    // Built once by static initialization; the bytes and length selectors forward to the C
    // functions below.
    static const Class cls =
        DataObject::registerClass("NSCFData", describeData,
                                  {{"bytes", CFRuntime::imp(bytesMethod), "r^v@:"},
                                   {"length", CFRuntime::imp(lengthMethod), "Q@:"}});
    return cls;
}

extern "C" {

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length)
{
    // A negative length, or a positive length with no bytes, is refused; length 0 with NULL bytes
    // makes an empty object.
    if (length < 0 || (length > 0 && !bytes))
        return nullptr;
    try {
        std::vector<UInt8> copy(bytes, bytes + length);
        return reinterpret_cast<CFDataRef>(DataObject::create(cfDataClass(), std::move(copy)));
    } catch (...) {
        // Allocation failure, whether for the copy or for the object, ends here as NULL.
        return nullptr;
    }
}

CFIndex CFDataGetLength(CFDataRef theData)
{
    const auto* bytes = bytesOf(theData);
    return bytes ? CFIndex(bytes->size()) : 0;
}

const UInt8* CFDataGetBytePtr(CFDataRef theData)
{
    const auto* bytes = bytesOf(theData);
    if (!bytes)
        return nullptr;
    // An empty vector's data() may be NULL, so emptyBytes stands in; NULL then means only "not a
    // CFData".
    return bytes->empty() ? emptyBytes : bytes->data();
}

} // extern "C"
