/*
 * Creates a temporary folder that serves as a process's home, with a "run" folder readable only by
 * its owner and a ".config" folder. write puts files in it, making their parent folders.
 * environment points HOME and the XDG folders at it and keeps the given display, so a process
 * started with it uses only this folder.
 */
#include "ProcessHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ProcessHome::ProcessHome()
{
    const QString run = m_folder.filePath(QStringLiteral("run"));
    // The home is valid only if every step succeeds; "run" is limited to its owner because it
    // serves as XDG_RUNTIME_DIR.
    m_valid = m_folder.isValid() && QDir().mkpath(run) &&
              QDir().mkpath(m_folder.filePath(QStringLiteral(".config"))) &&
              QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool ProcessHome::write(const QString& name, const QByteArray& text) const
{
    const QString path = filePath(name);
    // Makes the parents of a nested name such as ".config/xfce4/xfconf/...".
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QProcessEnvironment ProcessHome::environment(const QString& display) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The session's display, Wayland, platform and session manager settings are removed, so the
    // child sees only the display it is given and the home's folders.
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER", "XDG_CONFIG_HOME",
          "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("HOME"), m_folder.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), filePath(QStringLiteral("run")));
    return environment;
}
