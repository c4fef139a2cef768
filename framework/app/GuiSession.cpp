/*
 * Makes or reuses the process's QApplication and sets it up for the framework. The constructor
 * applies the names first and creates an application only when none exists, adding "-name" with
 * the desktop entry. The destructor deletes only what this session created. ensure gives tests one
 * application that lives for the whole process.
 */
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

void GuiSession::configure(const DesktopIdentity& identity)
{
    // Closing the last window does not end QApplication::exec.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const QIcon icon = identity.windowIcon();
    if (!icon.isNull())
        QGuiApplication::setWindowIcon(icon);
}

void GuiSession::addInstanceName(int argc, char** argv, const QString& instance)
{
    // The argument bytes are owned here because Qt keeps argc and argv for the life of the
    // QApplication.
    m_argumentText.assign(argv, argv + argc);
    // "prog -x" becomes "prog -name entry -x"; with no arguments at all, the pair goes first.
    m_argumentText.insert(m_argumentText.begin() + (argc > 0 ? 1 : 0),
                          {QByteArrayLiteral("-name"), instance.toLocal8Bit()});
    for (QByteArray& argument : m_argumentText)
        m_arguments.push_back(argument.data());
    m_argumentCount = int(m_arguments.size());
    // The argv stays null-terminated, as in a C argv; the count excludes the null.
    m_arguments.push_back(nullptr);
}

GuiSession::GuiSession(int& argc, char** argv, const DesktopIdentity& identity)
{
    // Before the QApplication, so that its first words (PlatformChoice's line) use the name.
    identity.applyNames();
    // An existing application is reused and never deleted here.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (identity.desktopEntry.isEmpty()) {
            m_created = create(argc, argv);
        } else {
            addInstanceName(argc, argv, identity.desktopEntry);
            m_created = create(m_argumentCount, m_arguments.data());
        }
    }
    configure(identity);
}

GuiSession::~GuiSession()
{
    delete m_created;
}

QApplication& GuiSession::ensure()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    // These are static because the application created below keeps referring to argc and argv.
    static int argc = 1;
    static char name[] = "brenvik";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends: tests of every layer share it.
    static QApplication* app = create(argc, argv);
    configure({});
    return *app;
}

bool GuiSession::isOffscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

} // namespace fw
