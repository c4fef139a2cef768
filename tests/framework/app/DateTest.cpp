/*
 * Checks that a Date reads its clock once, so its date and time text agree, and that with the real
 * clock it holds the current local time.
 */
#include "Date.h"

#include <gtest/gtest.h>

#include <QLocale>

TEST(Date, ShortDateAndTimeComeFromOneMoment)
{
    // The clock moves past midnight between two readings; a Date reads it once.
    const QDateTime beforeMidnight(QDate(2023, 12, 31), QTime(23, 59, 59, 999));
    const QDateTime afterMidnight(QDate(2024, 1, 1), QTime(0, 0, 0));
    int readings = 0;
    // The fake clock answers 23:59:59.999 on the first reading and midnight after; readings
    // staying at 1 shows both strings came from one moment.
    fw::Date::setClock([&] { return ++readings == 1 ? beforeMidnight : afterMidnight; });
    auto date = fw::makeRef<fw::Date>();
    const std::string shortDate = date->ShortDate().toUtf8();
    const std::string shortTime = date->ShortTime().toUtf8();
    fw::Date::setClock({});

    EXPECT_EQ(readings, 1);
    const QLocale system = QLocale::system();
    EXPECT_EQ(shortDate, system.toString(QDate(2023, 12, 31), QLocale::ShortFormat).toStdString());
    EXPECT_EQ(shortTime,
              system.toString(QTime(23, 59, 59, 999), QLocale::ShortFormat).toStdString());
}

TEST(Date, NowIsTheCurrentLocalTime)
{
    // Two real readings bracket the construction, so moment must fall between them.
    const QDateTime before = QDateTime::currentDateTime();
    auto date = fw::makeRef<fw::Date>();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_LE(before, date->moment());
    EXPECT_LE(date->moment(), after);
    EXPECT_FALSE(date->ShortDate().isEmpty());
    EXPECT_FALSE(date->ShortTime().isEmpty());
}
