#pragma once

#include "ClassInfo.h"
#include "Object.h"
#include "String.h"

#include <QDateTime>

#include <functional>

namespace fw
{

// The framework's date (class "Date"): one moment of local time, read once when the object is
// made. ShortDate and ShortTime are that moment in the system's short date and time formats,
// so a date made just before midnight never pairs one day's date with the next day's time.
class Date : public Object
{
public:
    Date(); // now
    explicit Date(const QDateTime& moment);

    String ShortDate() const;
    String ShortTime() const;
    const QDateTime& moment() const { return m_moment; }

    // Tests replace the clock that "now" reads; an empty function restores the system clock.
    using Clock = std::function<QDateTime()>;
    static void setClock(Clock clock);

    static Object* createForClass(const ClassInfo& cls);

protected:
    Date(const ClassInfo& cls, const QDateTime& moment);

private:
    static QDateTime now();

    QDateTime m_moment;
};

} // namespace fw
