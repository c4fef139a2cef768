/*
 * Builds the framework's exception classes and keeps one process-wide unhandled-exception handler.
 * The handler lives in a function-local static that its own mutex guards.
 * setUnhandledExceptionHandler replaces it. reportUnhandledException copies it under the lock and
 * calls the copy after the lock is released, so a handler that installs another handler does not
 * block on the non-recursive mutex. With no handler, or one that throws, the report goes to
 * standard error.
 */
#include "Exceptions.h"

#include <cstdio>
#include <mutex>

namespace fw {

namespace {

std::mutex& handlerMutex()
{
    static std::mutex mutex;
    return mutex;
}

UnhandledExceptionHandler& handlerSlot()
{
    static UnhandledExceptionHandler handler;
    return handler;
}

// An empty message gets the class's fallback text; any other message is kept unchanged.
std::string withDefault(std::string message, const char* fallback)
{
    return message.empty() ? std::string(fallback) : message;
}

} // namespace

// m_what joins the two members initialised before it, so ("OutOfBoundsException", "x") gives
// what() "OutOfBoundsException: x".
RuntimeException::RuntimeException(std::string className, std::string message)
    : m_className(std::move(className)), m_message(std::move(message)),
      m_what(m_className + ": " + m_message)
{
}

NilObjectException::NilObjectException(std::string message)
    : RuntimeException("NilObjectException",
                       withDefault(std::move(message), "An object was nil or no longer exists."))
{
}

OutOfBoundsException::OutOfBoundsException(std::string message)
    : RuntimeException("OutOfBoundsException",
                       withDefault(std::move(message), "An index was out of bounds."))
{
}

FunctionNotFoundException::FunctionNotFoundException(std::string declaration)
    : RuntimeException("FunctionNotFoundException",
                       "The plug-in function \"" + declaration + "\" could not be found.")
{
}

void setUnhandledExceptionHandler(UnhandledExceptionHandler handler)
{
    std::lock_guard lock(handlerMutex());
    handlerSlot() = std::move(handler);
}

void reportUnhandledException(const RuntimeException& e)
{
    UnhandledExceptionHandler handler;
    {
        std::lock_guard lock(handlerMutex());
        handler = handlerSlot();
    }
    if (handler) {
        try {
            handler(e);
            return;
        } catch (...) {
            std::fputs("runtime: the unhandled-exception handler failed\n", stderr);
        }
    }
    std::fprintf(stderr, "Unhandled %s: %s\n", e.className().c_str(), e.message().c_str());
}

} // namespace fw
