#pragma once

#include <QObject>

#include <functional>

// Runs work later on the main loop, in the thread of `context`, and only while `context` lives.
// An exception that leaves the work is written to standard error; it never reaches Qt.
class MainLoopTask {
public:
    static void post(QObject* context, std::function<void()> work);
};
