#pragma once

#include <cstdint>

namespace fw
{

// A quit request and its course: the request is queued to the main thread, which raises the
// application's CancelClose (true cancels), then Close, then ends the event loop with the
// newest exit code. Requests made while one waits, or while Close runs, only change the code.
class QuitSequence
{
public:
    static void request(int32_t code); // any thread
    static int32_t exitCode();
    static void reset();      // a new run: no request, exit code 0

private:
    static void run(); // main thread
};

} // namespace fw
