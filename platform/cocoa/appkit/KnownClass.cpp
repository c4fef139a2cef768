/*
 * A class is cached only once the runtime finds it, so a miss is looked up again next time.
 */
#include "KnownClass.h"

#include "CocoaRuntime.h"

namespace cocoa
{

Class KnownClass::lookUp() const
{
    const Class cls = classNamed(m_name);
    if (cls)
        m_class.store(cls, std::memory_order_release);
    return cls;
}

} // namespace cocoa
