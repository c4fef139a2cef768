/*
 * Implements the end-to-end fixture on top of helpers for the bus, the watcher, the panel client,
 * the X display and the program. A global environment starts the private session bus and registers
 * the D-Bus types once, before any test. Each test's SetUp then makes a fresh artifact folder and
 * new watcher, panel client and program objects, and TearDown stops the program before releasing
 * the rest. A test calls startDisplay before startProgram so that the program gets the display's
 * name; the windows helper exists only after startDisplay has succeeded. Status items are found
 * through the watcher's list, and read and clicked through the panel client.
 */
#include "E2ETest.h"

#include "DBusMenuTypes.h"
#include "PrivateSessionBus.h"
#include "StatusNotifierTypes.h"
#include "TestApplication.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <iostream>

namespace
{

// Runs once for the whole test binary, before the first test's SetUp.
class SessionEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // ASSERT_TRUE returns from SetUp at once, so the application and the D-Bus types are set
        // up only on a running private bus.
        ASSERT_TRUE(PrivateSessionBus::start());
        TestApplication::ensure();
        registerDBusMenuTypes();
        registerStatusNotifierTypes();
    }
};

// The static initializer registers the environment before main runs, and the test framework owns
// the object from then on; the pointer itself is never read.
const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new SessionEnvironment);

QString currentTestName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') +
                   QString::fromUtf8(info->name());
    // Characters other than letters, digits, '_', '.' and '-' become '_', so the name fits in one
    // folder name: suite "Prefix/Suite" with test "Case/0" gives "Prefix_Suite.Case_0".
    return name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
}

} // namespace

void E2ETest::SetUp()
{
    // Each test gets its own folder, and whatever an earlier run of the same test left there is
    // removed first, so the logs and pictures all come from this run.
    m_artifacts = QStringLiteral(BRENVIK_E2E_ARTIFACTS "/") + currentTestName();
    QDir(m_artifacts).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(m_artifacts));
    m_watcher = std::make_unique<TestWatcher>();
    // The watcher owns its name before the program object exists, so any item the program
    // registers later reaches it.
    ASSERT_TRUE(m_watcher->start()) << "the test StatusNotifierWatcher could not take its name";
    m_panel = std::make_unique<PanelClient>();
    m_program = std::make_unique<ProgramUnderTest>();
    // The log file is set before any start, so the program's output from its first line ends up in
    // the artifacts.
    m_program->setLogFile(artifactPath(QStringLiteral("program.log")));
}

void E2ETest::TearDown()
{
    // When this returns early, the other members are not released here; they go with the fixture.
    if (!m_program)
        return; // SetUp failed early
    // The program stops first, so its log is complete before it is printed and it is not running
    // when the display and the watcher go away.
    m_program->stop();
    if (HasFailure())
        std::cerr << "Program output (" << artifactPath(QStringLiteral("program.log")).toStdString()
                  << "):\n"
                  << m_program->log().right(6000).toStdString() << std::endl;
    m_program.reset();
    // An empty endState means the display stayed up; a non-empty one fails the test even when
    // every assertion passed.
    if (m_display && !m_display->endState().isEmpty())
        ADD_FAILURE() << "the test's X display " << m_display->name().toStdString()
                      << " went away during the test: " << m_display->endState().toStdString();
    // Released in the reverse order of their making: windows, display, panel client, then watcher.
    m_windows.reset();
    m_display.reset();
    m_panel.reset();
    m_watcher.reset();
}

PreferenceFile::Entries E2ETest::quietPreferences()
{
    return {{QStringLiteral("FirstTime"), QStringLiteral("nope")},
            {QStringLiteral("UG"), QStringLiteral("0")},
            {QStringLiteral("AutoLG"), QStringLiteral("No")},
            {QStringLiteral("Sounds"), QStringLiteral("No")},
            {QStringLiteral("Emailwarning"), false}};
}

// A linear search changes only the first entry with that key and keeps the list's order. For
// example, setting "UG" to "987654.5" in quietPreferences() replaces "0" in place; an unknown key
// goes to the end.
void E2ETest::set(PreferenceFile::Entries& entries, const QString& key, const QVariant& value)
{
    for (auto& entry : entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    entries.append({key, value});
}

bool E2ETest::writePreferences(const PreferenceFile::Entries& entries)
{
    // The path comes from the program object, so this works only after SetUp has made it.
    return PreferenceFile::write(m_program->preferencePath(), entries);
}

void E2ETest::startDisplay()
{
    m_display = std::make_unique<XvfbDisplay>();
    // ASSERT_TRUE returns when the display fails to start, so windows() stays null and must not be
    // used after that.
    ASSERT_TRUE(m_display->start()) << m_display->startError().toStdString();
    m_windows = std::make_unique<DisplayWindows>(m_display->name());
}

QString E2ETest::displayName() const
{
    return m_display ? m_display->name() : QString();
}

void E2ETest::stopWatcher()
{
    m_watcher->stop();
    // The stopped watcher and the bus forgetting its name are separate events, so the wait polls
    // the session bus until the name is no longer registered, within waitUntil's default time.
    const bool gone = TestApplication::waitUntil([] {
        return !QDBusConnection::sessionBus()
                    .interface()
                    ->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"))
                    .value();
    });
    EXPECT_TRUE(gone) << "the test's watcher kept its name";
}

void E2ETest::startProgram(const QString& tmpfsVolume)
{
    ProgramUnderTest::Options options;
    // This is empty unless startDisplay ran first, in which case the program starts with no
    // display.
    options.display = displayName();
    options.tmpfsVolume = tmpfsVolume;
    ASSERT_TRUE(m_program->start(options)) << m_program->startError().toStdString();
}

QString E2ETest::waitForItem(int timeoutMs)
{
    // Items are named org.kde.StatusNotifierItem-PID-N; the first one of this run is the main item.
    const QString marker = QStringLiteral("-%1-").arg(m_program->pid());
    // For example, pid 4242 gives the marker "-4242-". The dashes keep it from matching the items
    // of pid 14242.
    QString service;
    TestApplication::waitUntil(
        [&] {
            // Ending the wait when the program stops reports a crash at once rather than after
            // timeoutMs.
            if (!m_program->isRunning())
                return true;
            for (const QString& item : m_watcher->registeredItems()) {
                // An item counts only once its label is non-empty, so one that is registered but
                // not yet filled in is passed over.
                if (item.contains(marker) && !label(item).isEmpty()) {
                    service = item;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    // This is checked again after the wait, so an ended program is reported with its exit code; a
    // plain time-out only returns an empty service.
    if (!m_program->isRunning())
        ADD_FAILURE() << "the program ended (exit code " << m_program->exitCode()
                      << ") before its status item showed";
    return service;
}

QString E2ETest::label(const QString& service)
{
    return m_panel->text(service, QStringLiteral("XAyatanaLabel"));
}

std::optional<QList<PanelMenu::Entry>> E2ETest::menu(const QString& service)
{
    // This is nullopt when the panel client got no layout; otherwise the tree is flattened into
    // entries.
    const std::optional<PanelClient::Layout> layout = m_panel->layout(service);
    if (!layout)
        return std::nullopt;
    return PanelMenu::entries(layout->root);
}

bool E2ETest::clickMenu(const QString& service, const std::function<bool(const QString&)>& matches)
{
    const std::optional<QList<PanelMenu::Entry>> entries = menu(service);
    if (!entries)
        return false;
    // Separators are skipped even when their label matches. Only the first match is clicked, and
    // the result is whether its event was sent.
    for (const PanelMenu::Entry& entry : *entries) {
        if (!entry.separator && matches(entry.label))
            return m_panel->sendEvent(service, entry.id);
    }
    return false;
}

bool E2ETest::clickMenu(const QString& service, const QString& label)
{
    return clickMenu(service, [&](const QString& text) { return text == label; });
}

bool E2ETest::quitThroughMenu(const QString& service)
{
    if (!clickMenu(service, QStringLiteral("Quit")))
        return false;
    return m_program->waitForExit(15000);
}

std::optional<DisplayWindows::Window> E2ETest::waitForWindow(const QString& title, QSize size,
                                                             int timeoutMs)
{
    // The wait asks for exactly one window, so two windows with that title keep it going until the
    // time-out.
    const std::optional<QList<DisplayWindows::Window>> found =
        m_windows->waitForTitle(m_program->pid(), title, 1, timeoutMs);
    if (!found)
        return std::nullopt;
    const DisplayWindows::Window& window = found->first();
    // A wrong size records a failure, but the window is still returned so the test can go on.
    EXPECT_EQ(window.geometry.size(), size) << "window \"" << title.toStdString() << "\"";
    return window;
}

QString E2ETest::artifactPath(const QString& fileName) const
{
    return m_artifacts + QLatin1Char('/') + fileName;
}

void E2ETest::screenshot(const DisplayWindows::Window& window, const QString& name)
{
    // Windows opened at the same place cover one another; the one shown is painted first.
    EXPECT_TRUE(m_windows->raise(window));
    EXPECT_TRUE(m_windows->screenshot(window, artifactPath(name + QStringLiteral(".png"))))
        << "\"" << window.title.toStdString()
        << "\" was not seen painted: its picture stayed of one colour, kept unpainted parts or was not taken";
}

void E2ETest::saveArtifact(const QString& fileName, const QByteArray& bytes)
{
    QFile file(artifactPath(fileName));
    // The && writes only to an opened file, and a short write also fails the expectation, which
    // names the file.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        << fileName.toStdString();
}
