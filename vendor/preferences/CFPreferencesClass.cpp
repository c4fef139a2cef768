/*
 * Backs the stateless "CFPreferencesKWB" plugin class, whose methods translate between the host's
 * value objects and PreferenceValue and forward to PreferenceStore domains. Each call resolves its
 * ApplicationID to a domain through domainNamed, which warns and yields null for an invalid
 * identifier. CopyAppValue turns a stored value into a new value object via objectFor, and
 * SetAppValue goes the other way via valueOf, changing only memory. The file is touched only when
 * AppSynchronize calls synchronize.
 */
#include "CFPreferencesClass.h"

#include "CFBooleanClass.h"
#include "CFNumberClass.h"
#include "CFStringClass.h"
#include "ClassObjects.h"
#include "PreferenceStore.h"
#include "RuntimeText.h"

namespace vendor
{

namespace
{

RuntimeString* currentApplication(FrameworkObject) noexcept
{
    return guarded<RuntimeString*>("CFPreferencesKWB.kCFPreferencesCurrentApplication", nullptr,
                                   [] { return Host::newString(PreferenceStore::currentApplication()); });
}

// Domains are created on first lookup and kept, so the same identifier always gets the same
// object; a null result has already been reported with Host::warn.
PreferenceDomain* domainNamed(RuntimeString* applicationID)
{
    const std::string identifier = RuntimeText::utf8(applicationID);
    PreferenceDomain* domain = PreferenceStore::instance().domain(identifier);
    if (!domain)
        Host::warn("\"" + identifier + "\" names no preference domain");
    return domain;
}

// Returns null for std::monostate, so a missing key or a value of a type the program does not read
// reaches the host as nil.
FrameworkObject objectFor(const PreferenceValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value)) {
        // CFStringClass::make retains the string on its own, so the reference created here is
        // released once the object holds its own; a failed conversion still makes an object, with
        // a null string.
        CFStringRef string = RuntimeText::createCFString(*text);
        FrameworkObject object = CFStringClass::make(string);
        if (string)
            CFRelease(string);
        return object;
    }
    if (const auto* flag = std::get_if<bool>(&value))
        return CFBooleanClass::make(*flag);
    if (const auto* number = std::get_if<double>(&value))
        return CFNumberClass::make(*number);
    return nullptr;
}

// The value an object stands for; nothing for nil; an error for an object of another class.
std::optional<PreferenceValue> valueOf(FrameworkObject object)
{
    // Nil becomes an empty PreferenceValue, which setValue treats as removing the key;
    // std::nullopt is kept for an object of a foreign class.
    if (!object)
        return PreferenceValue{};
    // Each of these checks that its registry owns the object, so at most one of the three can
    // match.
    if (auto text = CFStringClass::textOf(object))
        return PreferenceValue{*text};
    if (auto flag = CFBooleanClass::valueOf(object))
        return PreferenceValue{*flag};
    if (auto number = CFNumberClass::valueOf(object))
        return PreferenceValue{*number};
    return std::nullopt;
}

FrameworkObject copyAppValue(FrameworkObject, FrameworkObject key, RuntimeString* applicationID) noexcept
{
    return guarded<FrameworkObject>("CFPreferencesKWB.CopyAppValue", nullptr, [&]() -> FrameworkObject {
        const std::optional<std::string> name = CFStringClass::textOf(key);
        // A key that is no CFStringKWB skips the domain lookup, so no domain warning is raised for
        // it.
        PreferenceDomain* domain = name ? domainNamed(applicationID) : nullptr;
        return domain ? objectFor(domain->value(*name)) : nullptr;
    });
}

void setAppValue(FrameworkObject, FrameworkObject key, FrameworkObject value, RuntimeString* applicationID) noexcept
{
    guarded<int>("CFPreferencesKWB.SetAppValue", 0, [&] {
        const std::optional<std::string> name = CFStringClass::textOf(key);
        const std::optional<PreferenceValue> stored = valueOf(value);
        // A nil value passes this check, because valueOf gives it an empty PreferenceValue rather
        // than nothing.
        if (!name || !stored) {
            Host::warn("SetAppValue ignored: the key is no CFStringKWB or the value is of another class");
            return 0;
        }
        // Only memory changes here; nothing reaches the file until AppSynchronize.
        if (PreferenceDomain* domain = domainNamed(applicationID))
            domain->setValue(*name, *stored);
        return 0;
    });
}

int32_t appSynchronize(FrameworkObject, RuntimeString* applicationID) noexcept
{
    return guarded<int32_t>("CFPreferencesKWB.AppSynchronize", 0, [&] {
        PreferenceDomain* domain = domainNamed(applicationID);
        if (!domain)
            return 0;
        // The failure reaches the host only as false plus a warning; an Unreadable domain fails on
        // every call, since its state never leaves Unreadable.
        if (VendorError error = domain->synchronize()) {
            Host::warn(error.message);
            return 0;
        }
        // True also when nothing was pending and no file was written.
        return 1;
    });
}

// Each function's first parameter is the CFPreferencesKWB object itself, unused because the class
// has no instance data.
PluginMethodDefinition gMethods[] = {
    {reinterpret_cast<void*>(&currentApplication), nullptr, "kCFPreferencesCurrentApplication as String", 0},
    {reinterpret_cast<void*>(&copyAppValue), nullptr,
     "CopyAppValue(Key as CFStringKWB, ApplicationID as String) as Object", 0},
    {reinterpret_cast<void*>(&setAppValue), nullptr,
     "SetAppValue(Key as CFStringKWB, Value as Object, ApplicationID as String)", 0},
    {reinterpret_cast<void*>(&appSynchronize), nullptr, "AppSynchronize(ApplicationID as String) as Boolean", 0},
};

// The object carries no state of its own: every domain lives in the PreferenceStore.
PluginClassDefinition gClass = classRecord("CFPreferencesKWB", 0, nullptr, nullptr, {{}, gMethods});

} // namespace

PluginClassDefinition& CFPreferencesClass::definition()
{
    return gClass;
}

} // namespace vendor
