#pragma once

#include "PropertyValue.h"

#include <vector>

namespace fw {

// One property of a record: its name as registered by the control kind, and its value.
struct PropertySetting {
    const char* name;
    PropertyValue value;
};

// A control as a window declares it: its name in the window, its kind (a class of the class
// table: "PushButton", "SMTPSocket"...) and the properties its record sets, in order.
struct ControlRecord {
    const char* name;
    const char* kind;
    std::vector<PropertySetting> properties;
};

} // namespace fw
