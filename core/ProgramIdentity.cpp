#include "ProgramIdentity.h"

namespace brenvik
{

fw::DesktopIdentity programIdentity()
{
    fw::DesktopIdentity identity;
    identity.name = QStringLiteral("Brenvik");
    // The build gives the desktop entry's name and the bundle identifier, as it gives them to
    // the installed entry and to Info.plist.
    identity.desktopEntry = QStringLiteral(BRENVIK_DESKTOP_ENTRY);
    identity.iconFile = QStringLiteral("Brenvik.png");
    identity.sessionName = QStringLiteral(BRENVIK_BUNDLE_IDENTIFIER);
    return identity;
}

} // namespace brenvik
