#pragma once

#include "PanelClient.h"
#include "TestWatcher.h"

#include <QString>

// A panel on the test's session bus: the status-notifier watcher with which the program's items
// register, and a client that reads the main item's menu and chooses its entries as a user does.
class StatusPanel {
public:
    bool start() { return m_watcher.start(); }
    TestWatcher& watcher() { return m_watcher; }
    PanelClient& client() { return m_client; }

    // The first item that registered; empty when none did within `timeoutMs`.
    QString mainItem(int timeoutMs = 5000);
    // The id of the first menu entry whose label starts with `prefix`, -1 when there is none.
    int entryStartingWith(const QString& prefix);
    // Chooses that entry ("clicked"), then lets the event loop deliver the choice. False when
    // no such entry is shown.
    bool choose(const QString& prefix);

private:
    TestWatcher m_watcher;
    PanelClient m_client;
};
