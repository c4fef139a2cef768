#pragma once

#include "CocoaTypes.h"

namespace cocoa {

// The window of a status item: it answers -frame (and -setFrame:display:). A panel does not
// tell where it shows an item, so the origin stays where it was set (0, 0 at first); the status
// item keeps the size in line with what it shows.
Class defineNSStatusBarWindow();
id newStatusBarWindow();
void setStatusBarWindowSize(id window, NSSize size);

} // namespace cocoa
