#pragma once

#include <string>
#include <variant>

namespace vendor
{

// A value of the preference store as the program sees it: a text, a Boolean, a number, or
// nothing (no value, or one of a type the program does not read: data, dates, arrays...).
using PreferenceValue = std::variant<std::monostate, std::string, bool, double>;

} // namespace vendor
