#include "GuiSession.h"

#include <QApplication>

#include <cstdlib>

namespace fw
{

namespace
{

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

void GuiSession::choosePlatform()
{
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void GuiSession::configure(QApplication& app)
{
    app.setQuitOnLastWindowClosed(false);
    if (QCoreApplication::applicationName().isEmpty())
        QCoreApplication::setApplicationName(QStringLiteral("Brenvik"));
}

GuiSession::GuiSession(int& argc, char** argv)
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        configure(*existing);
        return;
    }
    choosePlatform();
    m_created = new QApplication(argc, argv);
    configure(*m_created);
}

GuiSession::~GuiSession()
{
    delete m_created;
}

QApplication& GuiSession::ensure()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "brenvik";
    static char* argv[] = {name, nullptr};
    choosePlatform();
    // Lives until the process ends: tests of every layer share it.
    static QApplication* app = new QApplication(argc, argv);
    configure(*app);
    return *app;
}

bool GuiSession::isOffscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

} // namespace fw
