#include "DesktopIdentity.h"

#include <QDir>
#include <QGuiApplication>

namespace fw
{

void DesktopIdentity::applyNames() const
{
    if (!name.isEmpty())
        QCoreApplication::setApplicationName(name);
    if (!desktopEntry.isEmpty())
        QGuiApplication::setDesktopFileName(desktopEntry);
}

QString DesktopIdentity::iconPath() const
{
    if (iconFile.isEmpty() || QDir::isAbsolutePath(iconFile))
        return iconFile;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../Resources/") + iconFile);
}

QIcon DesktopIdentity::windowIcon() const
{
    // The file is read here, once: QIcon of a missing or unreadable file is null.
    const QIcon file = iconFile.isEmpty() ? QIcon() : QIcon(iconPath());
    return desktopEntry.isEmpty() ? file : QIcon::fromTheme(desktopEntry, file);
}

} // namespace fw
