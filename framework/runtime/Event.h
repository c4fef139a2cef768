#pragma once

#include "Exceptions.h"

#include <functional>
#include <memory>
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
    void bind(std::function<R(Args...)> handler)
    {
        m_handler = handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr;
    }

    template <class T> void bind(T* receiver, R (T::*method)(Args...))
    {
        bind([receiver, method](Args... args) -> R {
            return (receiver->*method)(std::forward<Args>(args)...);
        });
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
        // The handler may rebind or destroy this event's owner's state: it is kept for the
        // call by a shared reference, which a timer firing every 2 seconds copies without
        // allocating.
        const std::shared_ptr<const Handler> handler = m_handler;
        return guardEvent([&]() -> R { return (*handler)(std::forward<Args>(args)...); });
    }

private:
    using Handler = std::function<R(Args...)>;
    std::shared_ptr<const Handler> m_handler;
};

} // namespace fw
