#pragma once

#include "MenuNode.h"

#include <QString>

#include <functional>

// Entries of a status item's menu, as the Cocoa menu hands them over when it is published.
namespace TestMenu {

MenuNode entry(const QString& label, bool enabled = true, std::function<void()> action = {});
MenuNode separator();

} // namespace TestMenu
