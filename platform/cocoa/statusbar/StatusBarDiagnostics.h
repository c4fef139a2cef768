#pragma once

#include <QString>

// Says on standard error, one line and once, why the status items do not show in a panel. A
// problem is said again only after it was solved in between (a watcher that leaves the bus a
// second time is reported again). Thread-safe.
class StatusBarDiagnostics {
public:
    enum class Problem { NoApplication, NoSessionBus, NoWatcher };

    static void report(Problem problem, const QString& detail);
    static void solved(Problem problem);
    static QString message(Problem problem, const QString& detail);
};
