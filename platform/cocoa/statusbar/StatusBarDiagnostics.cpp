/*
 * Formats and prints the three problems. A process-wide set under a mutex decides whether a report
 * prints: report prints only when it adds the problem, and solved removes it so the next report
 * prints again.
 */
#include "StatusBarDiagnostics.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace {

std::mutex s_mutex;
std::set<StatusBarDiagnostics::Problem> s_reported;

} // namespace

QString StatusBarDiagnostics::message(Problem problem, const QString& detail)
{
    switch (problem) {
    case Problem::NoApplication:
        return QStringLiteral("Cocoa status bar: no application object yet, so status items are "
                              "kept in the program but not published on D-Bus");
    case Problem::NoSessionBus:
        return QStringLiteral("Cocoa status bar: no D-Bus session bus (%1); status items work in "
                              "the program but no panel shows them")
            .arg(detail);
    case Problem::NoWatcher:
        return QStringLiteral("Cocoa status bar: no org.kde.StatusNotifierWatcher on the session "
                              "bus (%1); status items show once a panel starts")
            .arg(detail);
    }
    // Reached only for a value outside the enum.
    return {};
}

void StatusBarDiagnostics::report(Problem problem, const QString& detail)
{
    std::lock_guard lock(s_mutex);
    // insert returns false for a problem already in the set, which suppresses the repeat.
    if (!s_reported.insert(problem).second)
        return;
    // simplified folds newlines in the detail so the message stays on one line.
    const QByteArray line = message(problem, detail.simplified()).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
}

void StatusBarDiagnostics::solved(Problem problem)
{
    std::lock_guard lock(s_mutex);
    s_reported.erase(problem);
}
