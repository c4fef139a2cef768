/*
 * Base of the value proxies. isKindOf looks the class name up in the class table and asks whether
 * this object is of that class.
 */
#include "CFTypeKWB.h"

#include "ClassTable.h"

namespace brenvik {

CFTypeKWB::CFTypeKWB(FrameworkObject existing) : fw::Object(existing) {}

CFTypeKWB::CFTypeKWB(const fw::ClassInfo& cls) : fw::Object(cls) {}

bool CFTypeKWB::isKindOf(const char* className) const
{
    // An unregistered name gives null here, which makes isKindOf false rather than raising.
    const fw::ClassInfo* cls = fw::ClassTable::instance().find(className);
    return cls && isA(*cls);
}

} // namespace brenvik
