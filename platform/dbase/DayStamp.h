#pragma once
// Dates as the table and index files store them: today's stamp in the headers (year − 1900,
// month, day) and the YYYYMMDD text of date columns.
#include <QDate>

#include <ctime>
#include <optional>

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

// The date of a header stamp; the year byte counts from 1900, or from 2000 below 80 as some
// writers store two digits. Invalid when the month or day is out of range.
inline QDate dayStamp(const char* p)
{
    const int yb = uchar(p[0]);
    return QDate(yb < 80 ? 2000 + yb : 1900 + yb, uchar(p[1]), uchar(p[2]));
}

// Eight ASCII digits YYYYMMDD at `p`, or nothing when they are not digits or not a real date.
inline std::optional<QDate> parseYmd(const char* p)
{
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < widths[i]; ++k, ++p) {
            if (*p < '0' || *p > '9')
                return std::nullopt;
            parts[i] = parts[i] * 10 + (*p - '0');
        }
    }
    const QDate date(parts[0], parts[1], parts[2]);
    if (!date.isValid()) // also "00000000"
        return std::nullopt;
    return date;
}

} // namespace zuk
