#pragma once

#include "Object.h"

namespace brenvik {

// Proxy of any value object of the vendor's preference library: what CopyAppValue returns,
// whose class tells its type. Main thread.
class CFTypeKWB : public fw::Object {
public:
    explicit CFTypeKWB(FrameworkObject existing);

    // True when the object is of that registered class (or a subclass); false when no such
    // class was registered.
    bool isKindOf(const char* className) const;

protected:
    explicit CFTypeKWB(const fw::ClassInfo& cls);
    ~CFTypeKWB() override = default;
};

} // namespace brenvik
