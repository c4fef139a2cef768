#pragma once

#include "CFTypeKWB.h"
#include "Ref.h"
#include "String.h"

namespace brenvik {

// Proxy of the vendor's text value (NewCFStringKWB, CFStringKWB.Str). Main thread.
class CFStringKWB : public CFTypeKWB {
public:
    static constexpr const char* kClassName = "CFStringKWB";

    // NewCFStringKWB(s); null when the service gives no object.
    static fw::Ref<CFStringKWB> New(const fw::String& text);
    explicit CFStringKWB(FrameworkObject existing);

    fw::String Str() const;
    fw::String Operator_Convert() const;

    // Str of a value object known to be a CFStringKWB.
    static fw::String textOf(const CFTypeKWB& value);

protected:
    ~CFStringKWB() override = default;
};

} // namespace brenvik
