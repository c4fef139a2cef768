// The platform the QApplication is made on, in a child process per environment: a display
// variable that leads nowhere falls back to the next platform and says so in one line.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace
{

// No X server answers on this number; no Wayland socket of that name exists.
constexpr const char* kNoX11 = ":65000";
constexpr const char* kNoWayland = "brenvik-no-compositor";

struct Session {
    const char* name;
    const char* waylandDisplay; // null: unset
    const char* display;        // null: unset
    const char* qpaPlatform;    // null: unset
    const char* expectedStderr; // the whole of standard error
};

void PrintTo(const Session& session, std::ostream* os)
{
    *os << session.name;
}

struct ProbeRun {
    int exitCode = -1;
    QString platform;
    QString stderrText;
};

ProbeRun runProbe(const Session& session, const QString& runtimeDir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                             "XDG_CURRENT_DESKTOP", "QT_LOGGING_RULES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    const std::pair<const char*, const char*> variables[] = {
        {"WAYLAND_DISPLAY", session.waylandDisplay},
        {"DISPLAY", session.display},
        {"QT_QPA_PLATFORM", session.qpaPlatform}};
    for (const auto& [name, value] : variables) {
        if (value)
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(GUI_SESSION_PROBE), {});
    ProbeRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.platform = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    run.stderrText = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

class GuiSessionPlatform : public testing::TestWithParam<Session>
{
};

TEST_P(GuiSessionPlatform, RunsOffscreenAndExplainsAFallbackInOneLine)
{
    const Session& session = GetParam();
    const QTemporaryDir runtimeDir; // made private (0700), as a session's runtime folder is
    ASSERT_TRUE(runtimeDir.isValid());

    const ProbeRun run = runProbe(session, runtimeDir.path());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText.toStdString();
    EXPECT_EQ(run.platform, QStringLiteral("offscreen"));
    EXPECT_EQ(run.stderrText.toStdString(), session.expectedStderr);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, GuiSessionPlatform,
    testing::Values(
        Session{"NoDisplayAtAll", nullptr, nullptr, nullptr, ""},
        Session{"EmptyDisplayVariables", "", "", nullptr, ""},
        Session{"WaylandLeadsNowhere", kNoWayland, nullptr, nullptr,
                "fw_gui_session_probe: could not open the Wayland display "
                "\"brenvik-no-compositor\"; running offscreen, no window shows\n"},
        Session{"X11LeadsNowhere", nullptr, kNoX11, nullptr,
                "fw_gui_session_probe: could not open the X11 display \":65000\"; "
                "running offscreen, no window shows\n"},
        Session{"BothLeadNowhere", kNoWayland, kNoX11, nullptr,
                "fw_gui_session_probe: could not open the Wayland display "
                "\"brenvik-no-compositor\" nor the X11 display \":65000\"; running offscreen, "
                "no window shows\n"},
        // A platform the user chose is Qt's to open.
        Session{"ChosenPlatformKept", nullptr, kNoX11, "offscreen", ""}),
    [](const testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

} // namespace
