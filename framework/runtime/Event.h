#pragma once

#include "Exceptions.h"

#include <functional>
#include <utility>

namespace fw {

template <class Signature> class Event;

// A named event of a framework object (Action, Open, MouseDown, MailSent...). It has at most one
// handler: a subclass binds its own Event_ method, a window binds its controls' events to its
// methods (`Okidoki.Action.bind(this, &Varning::Okidoki_Action)`). Raising an unbound event does
// nothing and gives the default result; a handler's exception goes to the unhandled-exception
// handler (guardEvent).
template <class R, class... Args> class Event<R(Args...)> {
public:
    void bind(std::function<R(Args...)> handler) { m_handler = std::move(handler); }

    template <class T> void bind(T* receiver, R (T::*method)(Args...))
    {
        m_handler = [receiver, method](Args... args) -> R {
            return (receiver->*method)(std::forward<Args>(args)...);
        };
    }

    void unbind() { m_handler = nullptr; }
    bool isBound() const { return static_cast<bool>(m_handler); }

    R raise(Args... args) const
    {
        if (!m_handler) {
            if constexpr (!std::is_void_v<R>)
                return R{};
            else
                return;
        }
        auto handler = m_handler; // the handler may rebind or destroy this event's owner's state
        return guardEvent([&]() -> R { return handler(std::forward<Args>(args)...); });
    }

private:
    std::function<R(Args...)> m_handler;
};

} // namespace fw
