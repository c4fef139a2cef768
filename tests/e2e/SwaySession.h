#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

#include <sys/types.h>

// Debian's sway as a user has it, headless (WLR_BACKENDS=headless, WLR_RENDERER=pixman): one
// 1280 x 800 output, swaybar along the top with its tray, the program's windows tiled or floated
// by sway's own rules. When the test runs as root, sway runs as the user kUser (scripts/test
// makes it); otherwise as the test's user. It gets a home and an XDG_RUNTIME_DIR of its own and a
// session bus of its own that both users may reach, for swaybar's tray and the program. The
// headless backend has no input devices: a virtual pointer (e2e_virtual_pointer) and a virtual
// keyboard (wtype) are plugged in, and clicks go through sway's seat (`swaymsg seat - cursor`).
// Screenshots with grim. Everything stops with the object and dies with the test.
class SwaySession
{
public:
    static constexpr const char* kUser = "brenvik-e2e";
    static constexpr QSize kOutput{1280, 800};

    // A window as sway's tree has it.
    struct Window {
        qint64 id = 0;
        qint64 pid = 0;
        QString title;
        QRect rect; // with the borders sway draws, on the output
        bool floating = false;
        bool focused = false;
    };

    SwaySession();
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // Starts the bus, sway with swaybar and the input devices; waits until sway answers.
    bool start();
    QString startError() const { return m_startError; }

    // For the program: WAYLAND_DISPLAY (the socket's full path) and its session bus.
    QString waylandDisplay() const;
    QString busAddress() const { return m_busAddress; }

    QList<Window> windows() const;
    // The bar's height: where the workspace's windows begin.
    int barHeight() const;
    // The pointer to `at`, on the output, through sway's seat.
    bool movePointer(QPoint at) const;
    // A click of the left button at `at`.
    bool click(QPoint at) const;
    // Keys pressed and released one after the other on the virtual keyboard (xkb names).
    bool pressKeys(const QStringList& keys) const;
    // The whole output; nothing when grim could not take it.
    std::optional<QImage> screenshot() const;

    // Sway's and swaybar's output, for a test that failed.
    QString log() const;
    void stop();

private:
    bool fail(const QString& error);
    bool prepareHome();
    bool startBus();
    bool startSway();
    bool plugInDevices();
    QProcessEnvironment environment() const;
    void runAsSessionUser(QProcess& process) const;
    std::optional<QByteArray> run(const QString& program, const QStringList& arguments) const;
    std::optional<QByteArray> swaymsg(const QStringList& arguments) const;
    QString ipcSocket() const;

    QTemporaryDir m_home;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    pid_t m_bus = 0;
    QString m_busAddress;
    QProcess m_sway;
    QProcess m_pointer;
    QProcess m_keyboard;
    QString m_startError;
};
