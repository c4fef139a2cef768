#pragma once

#include "Color.h"
#include "String.h"

#include <cstdint>
#include <functional>
#include <span>
#include <variant>

namespace brenvik {

class App;

// A value as the preference store holds it: a text, a Boolean, or nothing usable (missing, or
// of another type, which counts as missing).
using PreferenceValue = std::variant<std::monostate, fw::String, bool>;

// The 21 preference keys: one per setting of App, and the first-run marker "FirstTime".
class PreferenceKeys {
public:
    enum class Form {
        Text,       // the property's text, unchanged
        DoubleText, // Str of a Double, read back with Val
        Int32Text,  // Str of an Int32, read back with Val cut toward zero
        ColourText, // "red,green,blue"
        Boolean,    // a Boolean value of the store
        Marker,     // "FirstTime": written as "nope"; only whether it holds a text counts
    };
    enum class Computed { None, StartupLimit, ComputerName };

    using Property = std::variant<std::monostate, fw::String App::*, double App::*, int32_t App::*,
                                  fw::Color App::*, bool App::*>;
    using Default = std::variant<std::monostate, const char*, double, int32_t, fw::Color, bool>;

    struct Key {
        const char* name;
        Form form;
        Property property;
        Default defaultValue;
        Computed computed = Computed::None; // a default computed when it is needed
    };

    // Where the two computed defaults come from (App.ReadPrefs: the startup volume's size and
    // the computer's name).
    struct ComputedDefaults {
        std::function<double()> startupLimit;
        std::function<fw::String()> computerName;
    };

    static constexpr const char* kFirstRunMarker = "FirstTime";
    static constexpr const char* kFirstRunValue = "nope";
    static constexpr const char* kDefaultSmtpServer = "smtp.example.com";

    // In key order: the order in which the store is read and written.
    static std::span<const Key> keys();
    // The order in which ReadPrefs applies what it read.
    static std::span<const char* const> applyOrder();
    static const Key& key(const char* name); // one of the 21 names

    // Gives the property its stored value when the value has the key's form, else its default.
    static void apply(class App& app, const Key& key, const PreferenceValue& value, const ComputedDefaults& defaults);
    // What writePrefs stores under the key.
    static PreferenceValue storedValue(const class App& app, const Key& key);
    // True when a stored value has the key's form (a text, or a Boolean for Boolean keys).
    static bool hasForm(const Key& key, const PreferenceValue& value);

    // A fifth of the startup volume's size in whole gigabytes, from its size in kilobytes.
    static double defaultStartupLimit(int64_t sizeKilobytes, int32_t base);
    static fw::String colourText(fw::Color colour);
    static fw::Color colourFromText(const fw::String& text);
};

} // namespace brenvik
