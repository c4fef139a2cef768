#include "DisplayWindows.h"

#include "ChildProcess.h"
#include "TestApplication.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>

namespace
{

constexpr int kToolTimeoutMs = 10000;

int field(const QString& text, const QString& label)
{
    const QRegularExpression pattern(QStringLiteral("^\\s*") + QRegularExpression::escape(label) +
                                         QStringLiteral(":\\s*(-?\\d+)\\s*$"),
                                     QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

std::optional<DisplayWindows::ToolResult> DisplayWindows::run(const QString& program,
                                                              const QStringList& arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(environment);
    ChildProcess::dieWithTest(process, SIGKILL);
    process.start(program, arguments);
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished(kToolTimeoutMs);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return ToolResult{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

std::optional<QString> DisplayWindows::outputOf(const QString& program,
                                                const QStringList& arguments) const
{
    const std::optional<ToolResult> result = run(program, arguments);
    if (!result || result->exitCode != 0)
        return std::nullopt;
    return result->output;
}

std::optional<DisplayWindows::Window> DisplayWindows::describe(const QString& id) const
{
    const std::optional<QString> info =
        outputOf(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    if (!info || !info->contains(QLatin1String("Map State: IsViewable")))
        return std::nullopt;
    static const QRegularExpression titlePattern(QStringLiteral("Window id: \\S+ \"(.*)\"\\s*$"),
                                                 QRegularExpression::MultilineOption);
    const QRegularExpressionMatch title = titlePattern.match(*info);
    Window window;
    window.id = id;
    window.title = title.hasMatch() ? title.captured(1) : QString();
    window.geometry =
        QRect(field(*info, QStringLiteral("Absolute upper-left X")),
              field(*info, QStringLiteral("Absolute upper-left Y")),
              field(*info, QStringLiteral("Width")), field(*info, QStringLiteral("Height")));
    return window;
}

QList<DisplayWindows::Window> DisplayWindows::list(qint64 pid) const
{
    QList<Window> windows;
    const std::optional<ToolResult> ids =
        run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
             QString::number(pid), QStringLiteral("--name"), QStringLiteral(".*")});
    // A search that finds nothing ends with 1.
    if (!ids || ids->exitCode > 1)
        return windows;
    for (const QString& id : ids->output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (std::optional<Window> window = describe(id.trimmed()))
            windows.append(*window);
    }
    return windows;
}

QList<DisplayWindows::Window> DisplayWindows::withTitle(qint64 pid, const QString& title) const
{
    QList<Window> found;
    for (const Window& window : list(pid)) {
        if (window.title == title)
            found.append(window);
    }
    return found;
}

std::optional<QList<DisplayWindows::Window>>
DisplayWindows::waitForTitle(qint64 pid, const QString& title, int count, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    do {
        const QList<Window> found = withTitle(pid, title);
        if (found.size() == count)
            return found;
        TestApplication::settle(100);
    } while (timer.elapsed() < timeoutMs);
    return std::nullopt;
}

bool DisplayWindows::waitUntilGone(qint64 pid, const QString& title, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    do {
        if (withTitle(pid, title).isEmpty())
            return true;
        TestApplication::settle(100);
    } while (timer.elapsed() < timeoutMs);
    return false;
}

bool DisplayWindows::click(const Window& window, QPoint at) const
{
    return outputOf(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(window.geometry.x() + at.x()),
                     QString::number(window.geometry.y() + at.y()), QStringLiteral("sleep"),
                     QStringLiteral("0.2"), QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}

bool DisplayWindows::raise(const Window& window) const
{
    return outputOf(QStringLiteral("xdotool"), {QStringLiteral("windowraise"), window.id})
        .has_value();
}

bool DisplayWindows::screenshot(const Window& window, const QString& file) const
{
    return outputOf(QStringLiteral("/usr/bin/import"), {QStringLiteral("-window"), window.id, file})
        .has_value();
}
