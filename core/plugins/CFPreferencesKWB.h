#pragma once

#include "CFTypeKWB.h"
#include "Object.h"
#include "Ref.h"
#include "String.h"

namespace brenvik {

class CFStringKWB;

// Proxy of the vendor's preference access: the current user's preferences of one domain.
// Main thread.
class CFPreferencesKWB : public fw::Object {
public:
    // A new preference-access object; raises the framework's NilObjectException when the
    // class was not registered.
    static fw::Ref<CFPreferencesKWB> create();
    explicit CFPreferencesKWB(const fw::ClassInfo& cls);
    explicit CFPreferencesKWB(FrameworkObject existing);

    // The identifier of the application's own domain.
    fw::String kCFPreferencesCurrentApplication() const;
    // The stored value (a CFStringKWB, a CFBooleanKWB, another object), or null.
    fw::Ref<CFTypeKWB> CopyAppValue(const fw::Ref<CFStringKWB>& key, const fw::String& applicationID) const;
    void SetAppValue(const fw::Ref<CFStringKWB>& key, const fw::Ref<CFTypeKWB>& value, const fw::String& applicationID);
    bool AppSynchronize(const fw::String& applicationID);

protected:
    ~CFPreferencesKWB() override = default;
};

} // namespace brenvik
