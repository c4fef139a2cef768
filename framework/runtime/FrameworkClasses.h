#pragma once

#include <span>

namespace fw {

// One row per class of the framework itself, superclass first. The class table is built from
// these rows before any plug-in loads; each area installs its classes' factories at start-up
// (ClassTable::setFactory).
struct FrameworkClassRow {
    const char* name;
    const char* superclass; // null for the root class "Object"
};

std::span<const FrameworkClassRow> frameworkClassRows();

} // namespace fw
