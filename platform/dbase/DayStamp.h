#pragma once
// Today's date as the table and index headers stamp it: year − 1900, month, day.
#include <QDate>

#include <ctime>

namespace zuk {

// The local date, looked up again at most once a second (each lookup reads the time zone).
inline QDate currentDay()
{
    thread_local time_t at = -1;
    thread_local QDate day;
    const time_t now = ::time(nullptr);
    if (now != at) {
        at = now;
        day = QDate::currentDate();
    }
    return day;
}

inline void putDayStamp(char* p, const QDate& date)
{
    p[0] = char(date.year() - 1900);
    p[1] = char(date.month());
    p[2] = char(date.day());
}

} // namespace zuk
