#pragma once

#include "ClassInfo.h"
#include "Event.h"
#include "Object.h"

#include <cstdint>

namespace fw
{

// The framework's application class ("Application"). The program makes exactly one object of
// a subclass, which ApplicationRunner registers as the application object and drives:
//   Open         once, after the event loop has started;
//   CancelClose  when a quit is asked for; true cancels the quit;
//   Close        after CancelClose let the quit go on; the loop ends after it.
// Main thread only.
class Application : public Object
{
public:
    Application();

    Event<void()> Open;
    Event<bool()> CancelClose;
    Event<void()> Close;

    // The registered application object, or null outside ApplicationRunner::run.
    static Application* current();

protected:
    explicit Application(const ClassInfo& cls);

private:
    friend class ApplicationRunner;
    static void setCurrent(Application* application);
};

// Asks the application to quit with that process exit code and returns at once; CancelClose,
// Close and the end of the loop follow from the event loop. A quit already asked for is not
// asked again, but takes the newest code. Any thread.
void Quit(int32_t code);

} // namespace fw
