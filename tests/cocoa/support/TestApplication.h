#pragma once

#include <functional>

// The Qt application object of a test process: a QApplication on the offscreen platform when
// there is no display, made once and kept until the process ends.
class TestApplication {
public:
    static void ensure();
    // Runs the event loop until `condition` holds or `timeoutMs` passed; gives the condition.
    static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
    // Runs the event loop for `milliseconds`, so that late signals have a chance to arrive.
    static void settle(int milliseconds = 200);
};
