#pragma once

#include <QProcess>
#include <QString>

// An X display of the test's own: Xvfb on the first free display number (-displayfd), no
// TCP, no reset between clients, 1280 x 1024 in 24 bits. The server stops with the object, and dies with the test.
class XvfbDisplay
{
public:
    XvfbDisplay() = default;
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;

    bool start();
    QString startError() const { return m_startError; }
    QString name() const { return m_name; } // ":N"
    // Empty while the server runs; otherwise how it ended, for a test whose windows vanished.
    QString endState() const;

private:
    QProcess m_process;
    QString m_name;
    QString m_startError;
};
