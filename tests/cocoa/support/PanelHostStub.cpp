// A stand-in for a panel's process on the session bus. It owns the names after --own, registers
// the name after --register-host with the StatusNotifierWatcher, writes "ready" on standard
// output, and ends when its standard input closes. FakePanelHost starts it under the process
// name a test chooses.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QStringList arguments = application.arguments().mid(1);
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        const QString& name = arguments.at(i + 1);
        if (arguments.at(i) == QLatin1String("--own") && !bus.registerService(name)) {
            std::fprintf(stderr, "panel host stub: cannot own %s\n", qPrintable(name));
            return 1;
        }
        if (arguments.at(i) == QLatin1String("--register-host")) {
            QDBusMessage registration = QDBusMessage::createMethodCall(
                QStringLiteral("org.kde.StatusNotifierWatcher"),
                QStringLiteral("/StatusNotifierWatcher"),
                QStringLiteral("org.kde.StatusNotifierWatcher"),
                QStringLiteral("RegisterStatusNotifierHost"));
            registration << name;
            bus.call(registration);
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            application.quit();
    });
    return application.exec();
}
