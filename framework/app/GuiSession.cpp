#include "GuiSession.h"

#include "PlatformChoice.h"

#include <QApplication>

namespace fw
{

QApplication* GuiSession::create(int& argc, char** argv)
{
    PlatformChoice choice; // settled once the QApplication exists
    return new QApplication(argc, argv);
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
    m_created = create(argc, argv);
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
    // Lives until the process ends: tests of every layer share it.
    static QApplication* app = create(argc, argv);
    configure(*app);
    return *app;
}

bool GuiSession::isOffscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

} // namespace fw
