/*
 * Date objects hold one local moment read at construction from a clock that tests can replace;
 * ShortDate and ShortTime format that one moment with the system locale.
 */
#include "Date.h"

#include "ClassTable.h"

#include <QLocale>

namespace fw
{

namespace
{

Date::Clock& clock()
{
    // Made on first use; while it is empty, now() reads the system clock.
    static Date::Clock installed;
    return installed;
}

String fromQString(const QString& text)
{
    return String(text.toStdString());
}

} // namespace

// Each public constructor looks up the registered "Date" class; createForClass receives its class
// instead.
Date::Date() : Date(ClassTable::instance().require("Date"), now()) {}

Date::Date(const QDateTime& moment) : Date(ClassTable::instance().require("Date"), moment) {}

Date::Date(const ClassInfo& cls, const QDateTime& moment) : Object(cls), m_moment(moment) {}

Object* Date::createForClass(const ClassInfo& cls)
{
    return new Date(cls, now());
}

QDateTime Date::now()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

void Date::setClock(Clock replacement)
{
    clock() = std::move(replacement);
}

String Date::ShortDate() const
{
    return fromQString(QLocale::system().toString(m_moment.date(), QLocale::ShortFormat));
}

String Date::ShortTime() const
{
    return fromQString(QLocale::system().toString(m_moment.time(), QLocale::ShortFormat));
}

} // namespace fw
