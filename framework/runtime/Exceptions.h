#pragma once

#include <exception>
#include <functional>
#include <string>
#include <type_traits>

namespace fw {

// The framework's own exception model. It lives inside the framework and the program and never
// crosses a C boundary: every event that the framework raises runs inside guardEvent, which hands
// an exception that leaves the handler to the unhandled-exception handler.
class RuntimeException : public std::exception {
public:
    RuntimeException(std::string className, std::string message);
    const std::string& className() const { return m_className; }
    const std::string& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_className;
    std::string m_message;
    std::string m_what;
};

// A nil object was used: a missing object, a dead handle, a failed lookup by name.
class NilObjectException : public RuntimeException {
public:
    explicit NilObjectException(std::string message = {});
};

class OutOfBoundsException : public RuntimeException {
public:
    explicit OutOfBoundsException(std::string message = {});
};

// A call through a plug-in declaration that did not bind.
class FunctionNotFoundException : public RuntimeException {
public:
    explicit FunctionNotFoundException(std::string declaration);
};

using UnhandledExceptionHandler = std::function<void(const RuntimeException&)>;

// The application layer installs the handler (message box, then quit). Without one the
// exception is written to standard error.
void setUnhandledExceptionHandler(UnhandledExceptionHandler handler);
void reportUnhandledException(const RuntimeException& e);

// Runs an event handler. An exception that leaves it goes to the unhandled-exception handler
// and the event gives the default value of its result type.
template <class F> auto guardEvent(F&& handler) -> std::invoke_result_t<F>
{
    using R = std::invoke_result_t<F>;
    try {
        return handler();
    } catch (const RuntimeException& e) {
        reportUnhandledException(e);
    } catch (const std::exception& e) {
        reportUnhandledException(RuntimeException("RuntimeException", e.what()));
    }
    if constexpr (!std::is_void_v<R>)
        return R{};
}

} // namespace fw
