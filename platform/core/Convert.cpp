/*
 * Turns text into integers, floats and dates and formats floats and dates back, with separators
 * written into the code. The two integer functions share one parser that reports failure as an
 * empty optional, so they differ in what follows: a ConvertError or the fallback. strToFloat and
 * strToDate throw in the same way, and the messages quote the caller's text as it was given,
 * before trimming.
 */
#include "platform/core/Convert.h"

#include "platform/core/Exception.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace zuk {

namespace {

// Leading blanks, optional sign, then decimal digits or "$" and hex digits, nothing after.
std::optional<int32_t> parseInt(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    }
    if (i >= n)
        return std::nullopt;
    // 64 bits wide, so that 2147483648 can be held until the sign is applied.
    int64_t value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return std::nullopt;
        value = value * base + d;
        // Stops as soon as the magnitude passes 2147483648, so a very long run of digits cannot
        // overflow the 64-bit value. The one extra unit is for "-2147483648", a valid result.
        if (value > int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Catches the positive 2147483648 that the loop let through.
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return int32_t(value);
}

} // namespace

int32_t strToInt(const QString& text)
{
    if (auto v = parseInt(text))
        return *v;
    throw ConvertError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(text));
}

int32_t strToIntDef(const QString& text, int32_t fallback)
{
    if (auto v = parseInt(text))
        return *v;
    return fallback;
}

double strToFloat(const QString& text)
{
    QString t = text.trimmed();
    // Both separators become a point, so "1,234.5" turns into "1.234.5" and is refused: grouping
    // is not read.
    t.replace(u',', u'.');
    bool ok = false;
    double v = 0;
    // Only digits, sign, one point and an exponent: QString::toDouble also takes "inf" and "nan".
    bool plain = !t.isEmpty();
    for (QChar c : t)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'+' && c != u'e' && c != u'E')
            plain = false;
    if (plain)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        throw ConvertError(QStringLiteral("'%1' n'est pas une valeur numérique correcte").arg(text));
    return v;
}

QString floatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // A whole number of at most 15 digits shows its digits alone: the integer form gives them
    // without the slower general conversion.
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    // Fractions and magnitudes from 1e15 up come here: 0.00001 becomes "1E-05" and 1e15 becomes
    // "1E+15".
    QString s = QString::number(value, 'g', 15);
    // QString::number gives "1e+20"; the platform's general form writes "1E+20".
    s.replace(u'e', u'E');
    s.replace(u'.', u',');
    return s;
}

QString dateToStr(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QDate strToDate(const QString& text)
{
    const QString t = text.trimmed();
    const QStringList parts = t.split(u'/');
    if (parts.size() == 3) {
        bool okd = false, okm = false, oky = false;
        const int d = parts[0].toInt(&okd);
        const int m = parts[1].toInt(&okm);
        int y = parts[2].toInt(&oky);
        if (okd && okm && oky && !parts[2].isEmpty()) {
            // Years of one or two digits pivot at 50: "49" gives 2049, "50" gives 1950. Longer
            // years stay as written.
            if (parts[2].size() <= 2)
                y += y < 50 ? 2000 : 1900;
            // QDate knows the length of each month, so 31/02/2024 is invalid and falls through to
            // the throw.
            const QDate date(y, m, d);
            if (date.isValid())
                return date;
        }
    }
    throw ConvertError(QStringLiteral("'%1' n'est pas une date correcte").arg(text));
}

} // namespace zuk
