/*
 * Maps each preference key to an App property, its stored form and its default, and converts
 * between the store's values and the properties. ReadPrefs and writePrefs walk keys() for the
 * store; apply() sets a property from what was read, or from a default when the value lacks the
 * key's form, and storedValue() gives what is written back. The startup limit and the computer
 * name are computed only when a default is needed.
 */
#include "PreferenceKeys.h"

#include "App.h"
#include "Exceptions.h"
#include "StringFunctions.h"

#include <cmath>
#include <string>

namespace brenvik {

namespace {

using Form = PreferenceKeys::Form;
using Computed = PreferenceKeys::Computed;

// Key order is store order. The first-run marker has no property (monostate), so apply sets
// nothing for it. "UG" and "EmailReference" carry no default value, only a Computed kind.
const PreferenceKeys::Key kKeys[] = {
    {"UG", Form::DoubleText, &App::UndreGrans, {}, Computed::StartupLimit},
    {"AutoLG", Form::Text, &App::LoginItemSet, "No"},
    {"FontS", Form::Int32Text, &App::Fontsized, int32_t(13)},
    {"Col", Form::ColourText, &App::SavedCol, fw::Color{0, 0, 0}},
    {"UseDefa", Form::Text, &App::UseDef, "Y"},
    {"ShowUptime", Form::Text, &App::uptimeItemSet, "No"},
    {PreferenceKeys::kFirstRunMarker, Form::Marker, {}, {}},
    {"Sounds", Form::Text, &App::warningsound, "YES"},
    {"Emailwarning", Form::Boolean, &App::emailWarn, false},
    {"EmailSMTPauth", Form::Boolean, &App::emailWarnSMTPpass, false},
    {"EmailEmail", Form::Text, &App::emailMail, ""},
    {"EmailSMTP", Form::Text, &App::emailSMTP, PreferenceKeys::kDefaultSmtpServer},
    {"EmailReference", Form::Text, &App::emailReference, {}, Computed::ComputerName},
    {"EmailUsername", Form::Text, &App::emailUsername, ""},
    {"EmailPassword", Form::Text, &App::emailPassword, ""},
    {"UGA", Form::DoubleText, &App::UndreGransAndradiskar, 100.0},
    {"OthersChecked", Form::Boolean, &App::OtherVolumesChecked, false},
    {"SuperAllDisks", Form::Boolean, &App::SuperAllVol, true},
    {"OthersDrives", Form::Text, &App::OtherVolumesString, ""},
    {"SMTPport", Form::Int32Text, &App::smtpport, int32_t(25)},
    {"ShowIcon", Form::Boolean, &App::ShowIcon, true},
};

// ReadPrefs applies in this order, not key order; a new key needs its name here too, or the
// static_assert fails.
const char* const kApplyOrder[] = {
    "SMTPport", "UG", "OthersDrives", "UGA", "AutoLG", "FontS", "Col", "UseDefa", "ShowUptime", "FirstTime",
    "Sounds", "Emailwarning", "EmailSMTPauth", "EmailEmail", "EmailSMTP", "EmailReference", "EmailUsername",
    "EmailPassword", "OthersChecked", "SuperAllDisks", "ShowIcon",
};
static_assert(std::size(kApplyOrder) == std::size(kKeys));

// The property's value from a stored text, by the property's type.
template <class T> T fromText(const fw::String& text);
template <> fw::String fromText(const fw::String& text) { return text; }
template <> double fromText(const fw::String& text) { return fw::Val(text); }
// The text is read as a Double by Val and then made an Int32, so "13" gives 13.
template <> int32_t fromText(const fw::String& text) { return fw::toInt32(fw::Val(text)); }
template <> fw::Color fromText(const fw::String& text) { return PreferenceKeys::colourFromText(text); }

// Only a double key can take the startup-limit default and only a text key the computer name.
// Every other key must hold a default of exactly its property's type (const char* for texts), or
// std::get throws bad_variant_access.
template <class T> T defaultOf(const PreferenceKeys::Key& key, const PreferenceKeys::ComputedDefaults& defaults)
{
    if constexpr (std::is_same_v<T, double>) {
        if (key.computed == Computed::StartupLimit)
            return defaults.startupLimit();
    }
    if constexpr (std::is_same_v<T, fw::String>) {
        if (key.computed == Computed::ComputerName)
            return defaults.computerName();
        return fw::String(std::get<const char*>(key.defaultValue));
    } else {
        return std::get<T>(key.defaultValue);
    }
}

} // namespace

std::span<const PreferenceKeys::Key> PreferenceKeys::keys()
{
    return kKeys;
}

std::span<const char* const> PreferenceKeys::applyOrder()
{
    return kApplyOrder;
}

// Linear search over the keys; an unknown name throws NilObjectException naming it.
const PreferenceKeys::Key& PreferenceKeys::key(const char* name)
{
    for (const Key& k : kKeys) {
        if (std::string_view(k.name) == name)
            return k;
    }
    throw fw::NilObjectException(std::string("no preference key ") + name);
}

bool PreferenceKeys::hasForm(const Key& key, const PreferenceValue& value)
{
    return key.form == Form::Boolean ? std::holds_alternative<bool>(value)
                                     : std::holds_alternative<fw::String>(value);
}

void PreferenceKeys::apply(class App& app, const Key& key, const PreferenceValue& value,
                           const ComputedDefaults& defaults)
{
    // A Boolean under a text key, or a text under a Boolean key, counts as missing and yields the
    // default.
    const bool stored = hasForm(key, value);
    std::visit(
        [&](auto member) {
            using M = decltype(member);
            if constexpr (!std::is_same_v<M, std::monostate>) {
                using T = std::remove_reference_t<decltype(app.*member)>;
                // Booleans are taken as stored; every other type is parsed from the text by
                // fromText.
                if constexpr (std::is_same_v<T, bool>)
                    app.*member = stored ? std::get<bool>(value) : defaultOf<bool>(key, defaults);
                else
                    app.*member = stored ? fromText<T>(std::get<fw::String>(value)) : defaultOf<T>(key, defaults);
            }
        },
        key.property);
}

PreferenceValue PreferenceKeys::storedValue(const class App& app, const Key& key)
{
    return std::visit(
        [&](auto member) -> PreferenceValue {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, std::monostate>) {
                // The marker is written as the fixed text; when read, only whether it holds a text
                // counts.
                return fw::String(kFirstRunValue);
            } else {
                const auto& v = app.*member;
                using T = std::remove_cvref_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, fw::String>)
                    return v;
                else if constexpr (std::is_same_v<T, fw::Color>)
                    return colourText(v);
                else
                    return fw::Str(v);
            }
        },
        key.property);
}

double PreferenceKeys::defaultStartupLimit(int64_t sizeKilobytes, int32_t base)
{
    // For 976,562,500 KB with base 1024: 931.3225… GB, formatted to "931.32", divided by 5 to
    // 186.264, cut to 186. With base 1000, 500,000,000 KB gives 500 GB and 100.
    const double gigabytes = static_cast<double>(sizeKilobytes) / base / base;
    const double twoDecimals = fw::Val(fw::Format(gigabytes, "#.00"));
    return std::trunc(twoDecimals / 5);
}

fw::String PreferenceKeys::colourText(fw::Color colour)
{
    // Each channel is written as a whole number: (255,128,0) gives "255,128,0".
    return fw::Str(int32_t(colour.red)) + "," + fw::Str(int32_t(colour.green)) + "," + fw::Str(int32_t(colour.blue));
}

fw::Color PreferenceKeys::colourFromText(const fw::String& text)
{
    // Fields 1 to 3 are read by position and converted through Val, so "255,128,0" comes back as
    // RGB(255,128,0).
    auto part = [&](int32_t field) { return fw::toInt32(fw::Val(fw::NthField(text, ",", field))); };
    return fw::RGB(part(1), part(2), part(3));
}

} // namespace brenvik
