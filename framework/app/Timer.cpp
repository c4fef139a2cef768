#include "Timer.h"

#include "ClassTable.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimerEvent>

#include <algorithm>
#include <unordered_map>

namespace fw
{

// One object receives the Qt timer events of every Timer and forwards them by id. A Timer that
// is released (even inside its own Action) only kills its id; the dispatcher itself is never
// deleted inside its own event, and a killed id gets no further events.
class TimerDispatcher : public QObject
{
public:
    static TimerDispatcher* instance()
    {
        static QPointer<TimerDispatcher> dispatcher;
        if (!dispatcher && QCoreApplication::instance())
            dispatcher = new TimerDispatcher(QCoreApplication::instance());
        return dispatcher;
    }

    int start(Timer* timer, int32_t period)
    {
        int id = startTimer(std::max<int32_t>(period, 1));
        if (id != 0)
            m_timers.emplace(id, timer);
        return id;
    }

    void stop(int id)
    {
        // An id of another dispatcher (one that died with its QApplication) is not ours.
        if (m_timers.erase(id) != 0)
            killTimer(id);
    }

protected:
    void timerEvent(QTimerEvent* event) override
    {
        auto it = m_timers.find(event->timerId());
        if (it != m_timers.end())
            it->second->fire();
    }

private:
    using QObject::QObject;
    std::unordered_map<int, Timer*> m_timers;
};

Timer::Timer() : Timer(ClassTable::instance().require("Timer")) {}

Timer::Timer(const ClassInfo& cls) : Object(cls) {}

Timer::~Timer()
{
    stop();
}

Object* Timer::createForClass(const ClassInfo& cls)
{
    return new Timer(cls);
}

void Timer::start()
{
    stop();
    if (TimerDispatcher* dispatcher = TimerDispatcher::instance())
        m_timerId = dispatcher->start(this, m_period);
}

void Timer::stop()
{
    if (m_timerId == 0)
        return;
    if (TimerDispatcher* dispatcher = TimerDispatcher::instance())
        dispatcher->stop(m_timerId);
    m_timerId = 0;
}

void Timer::setPeriod(int32_t milliseconds)
{
    if (milliseconds == m_period)
        return;
    m_period = milliseconds;
    if (m_mode != kModeOff)
        start();
}

void Timer::setMode(int32_t mode)
{
    if (mode == m_mode || mode < kModeOff || mode > kModeMultiple)
        return;
    m_mode = mode;
    if (m_mode == kModeOff)
        stop();
    else
        start();
}

void Timer::Reset()
{
    if (m_mode != kModeOff)
        start();
}

void Timer::fire()
{
    if (m_firing)
        return;
    if (m_mode == kModeSingle) {
        m_mode = kModeOff;
        stop();
    }
    // The handler may drop the last reference to this timer; it dies after the handler.
    Ref<Timer> keepAlive(referenceCount() > 0 ? this : nullptr);
    m_firing = true;
    Action.raise();
    m_firing = false;
}

} // namespace fw
