/*
 * Sets QT_QPA_PLATFORM to a semicolon-separated list built from the display variables and installs
 * a handler that holds Qt's messages while the QApplication is made. The destructor restores the
 * handler and the environment, then compares the platform Qt chose with the list. The first
 * candidate lets the held messages through; a later one replaces them with one line from
 * fallbackLine.
 */
#include "PlatformChoice.h"

#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fw
{

namespace
{

constexpr char kPlatformVariable[] = "QT_QPA_PLATFORM";
constexpr char kOffscreen[] = "offscreen";

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// The message handler is a plain function: what it holds lives here.
QMutex s_heldMutex;
std::vector<HeldMessage> s_held;
QtMessageHandler s_previous = nullptr;

std::vector<HeldMessage> takeHeld()
{
    QMutexLocker lock(&s_heldMutex);
    std::vector<HeldMessage> held;
    held.swap(s_held);
    return held;
}

void passOn(const std::vector<HeldMessage>& held)
{
    for (const HeldMessage& message : held) {
        // The file, line and function of the message are not kept; only the category is rebuilt
        // for the previous handler.
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        s_previous(message.type, context, message.text);
    }
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // The process ends after this message: everything Qt said before must be seen.
        passOn(takeHeld());
        s_previous(type, context, text);
        return;
    }
    QMutexLocker lock(&s_heldMutex);
    s_held.push_back({type, QByteArray(context.category), text});
}

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    // An empty value counts as unset, so "QT_QPA_PLATFORM=" still gets a list.
    return value && *value;
}

} // namespace

PlatformChoice::PlatformChoice()
{
    if (isSet(kPlatformVariable))
        return;
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString x11 = qEnvironmentVariable("DISPLAY");
    if (!wayland.isEmpty())
        m_candidates.append({"wayland", QStringLiteral("the Wayland display \"%1\"").arg(wayland)});
    if (!x11.isEmpty())
        m_candidates.append({"xcb", QStringLiteral("the X11 display \"%1\"").arg(x11)});
    if (m_candidates.isEmpty()) {
        // No display at all: headless, as the programs the process starts are too.
        qputenv(kPlatformVariable, kOffscreen);
        return;
    }
    // Offscreen always closes the list, so with both displays the value is
    // "wayland;xcb;offscreen".
    m_candidates.append({kOffscreen, QString()});
    QByteArrayList names;
    for (const Candidate& candidate : m_candidates)
        names.append(candidate.platform);
    qputenv(kPlatformVariable, names.join(';'));
    m_setByUs = true;
    // Messages are held only when we set the list; the previous handler is kept to pass them on
    // later.
    s_previous = qInstallMessageHandler(holdMessage);
}

PlatformChoice::~PlatformChoice()
{
    if (!m_setByUs)
        return;
    qInstallMessageHandler(s_previous);
    // A browser the program opens chooses its own platform.
    qunsetenv(kPlatformVariable);
    const std::vector<HeldMessage> held = takeHeld();
    const QString line = fallbackLine(QGuiApplication::platformName());
    // An empty line means Qt opened the first candidate, or a platform not in the list, so its
    // messages pass unchanged.
    if (line.isEmpty())
        passOn(held);
    else
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

QString PlatformChoice::fallbackLine(const QString& chosen) const
{
    qsizetype index = 0;
    while (index < m_candidates.size() && QLatin1String(m_candidates[index].platform) != chosen)
        ++index;
    // Index 0 is no fallback, and index == size means the choice is not a candidate. With wayland,
    // xcb, offscreen and xcb chosen, index is 1, so only the Wayland display is named as failed.
    if (index == 0 || index == m_candidates.size())
        return {};
    QStringList failed;
    for (qsizetype i = 0; i < index; ++i)
        failed.append(m_candidates[i].description);
    const QString instead = chosen == QLatin1String(kOffscreen)
                                ? QStringLiteral("running offscreen, no window shows")
                                : QStringLiteral("using ") + m_candidates[index].description;
    return QCoreApplication::applicationName() + QStringLiteral(": could not open ") +
           failed.join(QStringLiteral(" nor ")) + QStringLiteral("; ") + instead;
}

} // namespace fw
