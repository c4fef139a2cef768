#pragma once

#include "DisplayWindows.h"
#include "PanelClient.h"
#include "PanelMenu.h"
#include "PreferenceFile.h"
#include "ProgramUnderTest.h"
#include "TestWatcher.h"
#include "XvfbDisplay.h"

#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

inline void PrintTo(const QSize& size, std::ostream* os)
{
    *os << size.width() << " x " << size.height();
}

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The fixture of the end-to-end tests: a StatusNotifierWatcher and a panel client on the test
// process's private session bus, the program with a home of its own and, on request, an Xvfb
// display for it. Everything stops in TearDown, the program first.
class E2ETest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The preferences of a program that has run before and warns about nothing: "FirstTime"
    // set, a startup limit of 0, no login item, no sound, no e-mail.
    static PreferenceFile::Entries quietPreferences();
    // Replaces the key's value, or appends the key.
    static void set(PreferenceFile::Entries& entries, const QString& key, const QVariant& value);

    ProgramUnderTest& program() { return *m_program; }
    bool writePreferences(const PreferenceFile::Entries& entries);
    // Starts the test's own X display; the program started afterwards uses it.
    void startDisplay();
    QString displayName() const;
    // The test's StatusNotifierWatcher leaves the bus, for a panel that brings its own.
    void stopWatcher();
    void startProgram(const QString& tmpfsVolume = {});

    // The running program's main status item, once it is registered and shows a label; empty
    // on time-out.
    QString waitForItem(int timeoutMs = 20000);
    QString label(const QString& service);
    PanelClient& panel() { return *m_panel; }
    const TestWatcher& watcher() const { return *m_watcher; }
    std::optional<QList<PanelMenu::Entry>> menu(const QString& service);
    // Clicks the first menu entry whose label `matches`, as a panel does.
    bool clickMenu(const QString& service, const std::function<bool(const QString&)>& matches);
    bool clickMenu(const QString& service, const QString& label);
    // Chooses "Quit" and waits for the program to end; the caller checks how it ended.
    bool quitThroughMenu(const QString& service);

    DisplayWindows& windows() { return *m_windows; }
    // Waits for exactly one viewable window with that title and size.
    std::optional<DisplayWindows::Window> waitForWindow(const QString& title, QSize size,
                                                        int timeoutMs = 15000);
    QString artifactPath(const QString& fileName) const;
    // Saves the window's picture among the test's artifacts, after raising it, once it has
    // painted; a window that shows no painted picture fails the test.
    void screenshot(const DisplayWindows::Window& window, const QString& name);
    void saveArtifact(const QString& fileName, const QByteArray& bytes);

private:
    std::unique_ptr<TestWatcher> m_watcher;
    std::unique_ptr<PanelClient> m_panel;
    std::unique_ptr<XvfbDisplay> m_display;
    std::unique_ptr<DisplayWindows> m_windows;
    std::unique_ptr<ProgramUnderTest> m_program;
    QString m_artifacts;
};
