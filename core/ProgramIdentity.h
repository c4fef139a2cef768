#pragma once

#include "DesktopIdentity.h"

namespace brenvik
{

// How the desktop knows the program: the name "Brenvik", the installed desktop entry and its
// icon (the theme's, else the bundle's Resources/Brenvik.png, as Info.plist's CFBundleIconFile
// names it) and, held once per user session, the bundle identifier.
fw::DesktopIdentity programIdentity();

} // namespace brenvik
