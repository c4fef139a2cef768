#pragma once

#include "CFTypeKWB.h"
#include "Ref.h"

namespace brenvik {

// Proxy of the vendor's Boolean value (NewCFBooleanKWB, CFBooleanKWB.Value). Main thread.
class CFBooleanKWB : public CFTypeKWB {
public:
    static constexpr const char* kClassName = "CFBooleanKWB";

    // NewCFBooleanKWB(b); null when the service gives no object.
    static fw::Ref<CFBooleanKWB> New(bool value);
    explicit CFBooleanKWB(FrameworkObject existing);

    bool Value() const;

    // Value of a value object known to be a CFBooleanKWB.
    static bool valueOf(const CFTypeKWB& value);

protected:
    ~CFBooleanKWB() override = default;
};

} // namespace brenvik
