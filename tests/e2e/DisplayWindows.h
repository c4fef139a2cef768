#pragma once

#include "ChildProcess.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// The program's windows on an X display, seen and driven from outside as a user would: listed
// with xdotool and xwininfo (their properties with xprop), clicked with xdotool, photographed with
// ImageMagick's import once they have painted (xrefresh makes them paint again).
class DisplayWindows
{
public:
    struct Window {
        QString id; // X window id, as the tools print it
        QString title;
        QRect geometry; // on the screen, without decorations (the display has no window manager)
    };

    explicit DisplayWindows(QString display) : m_display(std::move(display)) {}

    // The viewable top-level windows of process `pid`.
    QList<Window> list(qint64 pid) const;
    // Those whose title is `title`.
    QList<Window> withTitle(qint64 pid, const QString& title) const;
    // Waits until exactly `count` windows of that title are viewable; gives them.
    std::optional<QList<Window>> waitForTitle(qint64 pid, const QString& title, int count = 1,
                                              int timeoutMs = 15000) const;
    // Waits until no window of that title is viewable.
    bool waitUntilGone(qint64 pid, const QString& title, int timeoutMs = 10000) const;

    // A property of the window as xprop prints it after "NAME = ", in xprop's `format` when
    // given ("32c": numbers); nothing when the window has no such property.
    std::optional<QString> property(const Window& window, const QString& name,
                                    const QString& format = {}) const;

    // A click of the first button at `at`, counted from the window's top left corner.
    bool click(const Window& window, QPoint at) const;
    // Puts the window on top of the others.
    bool raise(const Window& window) const;
    // The window's pixels once it has painted itself: the window is made to paint again, and
    // grabbed until no unpainted part is left, the picture is not of one colour and two grabs
    // in a row agree; nothing when that does not come within `timeoutMs`.
    std::optional<QImage> paintedPicture(const Window& window, int timeoutMs = 20000) const;
    // That picture as a PNG file; false when the window showed none.
    bool screenshot(const Window& window, const QString& file) const;

private:
    using ToolResult = ChildProcess::Result;
    // The window's pixels now.
    std::optional<QImage> grab(const Window& window) const;
    // Runs one tool on the display; nothing when it could not run or did not end in time.
    std::optional<ToolResult> run(const QString& program, const QStringList& arguments) const;
    // The tool's output when it succeeded.
    std::optional<QString> outputOf(const QString& program, const QStringList& arguments) const;
    std::optional<Window> describe(const QString& id) const;

    QString m_display;
};
