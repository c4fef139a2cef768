/*
 * Inspects and drives windows on an X display by running X tools with DISPLAY set to the test's
 * display and parsing their text output. list asks xdotool for a process's visible window ids and
 * describes each with xwininfo; withTitle filters by exact title, and waitForTitle and
 * waitUntilGone poll that every 100 ms. click and raise go through xdotool, property through
 * xprop, grab through ImageMagick's import. paintedPicture first covers the window with a solid
 * colour using xrefresh, then grabs until two pictures in a row match and none of that colour is
 * left.
 */
#include "DisplayWindows.h"

#include "ChildProcess.h"
#include "PaintedPicture.h"
#include "TestApplication.h"

#include <QColor>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <algorithm>

namespace
{

// Each tool call gets 10 s before it is killed.
constexpr int kToolTimeoutMs = 10000;

// Put over a window before its picture is taken; none of the program's windows shows it, so
// where it is left, the window has not painted.
constexpr QRgb kUnpainted = qRgb(0xFF, 0x00, 0xFF);

bool holds(const QImage& picture, QRgb colour)
{
    // RGB32 stores alpha as 0xFF, as qRgb does, so plain equality with the colour works.
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        if (std::find(row, row + pixels.width(), colour) != row + pixels.width())
            return true;
    }
    return false;
}

// Reads one "label: number" line of xwininfo output, e.g. "  Width: 640" gives 640; a missing
// label gives -1. The minus sign allows off-screen coordinates.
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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only DISPLAY is changed; the rest of the test's environment passes through.
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    return ChildProcess::run(program, arguments, environment, kToolTimeoutMs);
}

std::optional<QString> DisplayWindows::outputOf(const QString& program,
                                                const QStringList& arguments) const
{
    const std::optional<ToolResult> result = run(program, arguments);
    // A tool that ran but exited non-zero counts as no output.
    if (!result || result->exitCode != 0)
        return std::nullopt;
    return QString::fromUtf8(result->output);
}

std::optional<QString> DisplayWindows::property(const Window& window, const QString& name,
                                                const QString& format) const
{
    QStringList arguments{QStringLiteral("-id"), window.id, QStringLiteral("-notype")};
    // With a format, xprop is given "-f name format" before the name itself, which is appended
    // last below.
    if (!format.isEmpty())
        arguments << QStringLiteral("-f") << name << format;
    const std::optional<QString> output = outputOf(QStringLiteral("xprop"), arguments << name);
    const QString prefix = name + QStringLiteral(" = ");
    // xprop prints "NAME = value"; an answer for a missing property lacks that prefix and gives
    // nothing.
    if (!output || !output->startsWith(prefix))
        return std::nullopt;
    return output->mid(prefix.size()).trimmed();
}

std::optional<DisplayWindows::Window> DisplayWindows::describe(const QString& id) const
{
    const std::optional<QString> info =
        outputOf(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    // Windows that are not mapped and viewable are not described.
    if (!info || !info->contains(QLatin1String("Map State: IsViewable")))
        return std::nullopt;
    // Picks the quoted title from a line such as Window id: 0x1e00003 "Brenvik Welcome"; an
    // untitled window gives an empty title.
    static const QRegularExpression titlePattern(QStringLiteral("Window id: \\S+ \"(.*)\"\\s*$"),
                                                 QRegularExpression::MultilineOption);
    const QRegularExpressionMatch title = titlePattern.match(*info);
    Window window;
    window.id = id;
    window.title = title.hasMatch() ? title.captured(1) : QString();
    // A field xwininfo did not print comes back as -1.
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
    // xdotool prints one window id per line.
    for (const QString& id : QString::fromUtf8(ids->output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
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
        // The count must match exactly; more windows than asked for keep the loop waiting.
        if (found.size() == count)
            return found;
        // The do-while checks at least once even with a timeout of 0, and settling lets the event
        // loop run between polls.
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
    // Screen position is the window's origin plus the offset; the 0.2 s pause between move and
    // click is passed to xdotool.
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

std::optional<QImage> DisplayWindows::grab(const Window& window) const
{
    const std::optional<ToolResult> result = run(
        QStringLiteral("/usr/bin/import"), {QStringLiteral("-window"), window.id, QStringLiteral("png:-")});
    if (!result || result->exitCode != 0)
        return std::nullopt;
    QImage picture = QImage::fromData(result->output, "PNG");
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

std::optional<QImage> DisplayWindows::paintedPicture(const Window& window, int timeoutMs) const
{
    // Until it has painted, a window without a background of its own (as Qt makes them) shows
    // what the screen held beneath it: another window perhaps. So a window of one colour is put
    // over it for a moment: taken away, it leaves that colour behind and asks the window to
    // paint itself again (an expose). The picture counts once none of that colour is left.
    const QRect& g = window.geometry;
    // Example: a 640x480 window at 10,20 is covered by geometry "640x480+10+20".
    if (!outputOf(QStringLiteral("xrefresh"),
                  {QStringLiteral("-solid"), QColor(kUnpainted).name(), QStringLiteral("-geometry"),
                   QStringLiteral("%1x%2+%3+%4").arg(g.width()).arg(g.height()).arg(g.x()).arg(g.y())}))
        return std::nullopt;
    QElapsedTimer timer;
    timer.start();
    std::optional<QImage> previous;
    do {
        std::optional<QImage> picture = grab(window);
        // A picture counts only if it is not of one colour and holds none of the cover colour, and
        // only once it equals the grab before it.
        if (picture && !isOneColour(*picture) && !holds(*picture, kUnpainted)) {
            if (previous && *previous == *picture)
                return picture;
            previous = std::move(picture);
        } else {
            // A failed or unpainted grab clears the previous one, so the two matching pictures
            // must be consecutive.
            previous.reset();
        }
        TestApplication::settle(100);
    } while (timer.elapsed() < timeoutMs);
    return std::nullopt;
}

bool DisplayWindows::screenshot(const Window& window, const QString& file) const
{
    const std::optional<QImage> picture = paintedPicture(window);
    // False both when no painted picture came in time and when saving fails.
    return picture && picture->save(file, "PNG");
}
