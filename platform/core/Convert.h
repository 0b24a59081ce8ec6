#pragma once
// The platform's text conversions, fixed whatever the machine's locale: dates dd/MM/yyyy,
// numbers without digit grouping and with "," as the decimal separator in display and edit texts.
#include <QDate>
#include <QString>
#include <cstdint>

namespace zuk {

// Text to a 32-bit integer: leading blanks allowed, then an optional sign and decimal digits,
// or "$" and hexadecimal digits; anything else (trailing blanks included) throws ConvertError
// "'%s' n'est pas une valeur entière correcte".
int32_t strToInt(const QString& text);

// The looser reading: same syntax, but empty text or text with any other character gives
// `fallback` (0) instead of an error.
int32_t strToIntDef(const QString& text, int32_t fallback = 0);

// Text to floating point ("," or "." as the decimal separator, optional exponent); leading and
// trailing blanks allowed; otherwise ConvertError "'%s' n'est pas une valeur numérique correcte".
double strToFloat(const QString& text);

// A float in general format with up to 15 significant digits, "," as the decimal separator,
// no digit grouping; a whole number shows without decimals (12 → "12", 12.5 → "12,5").
QString floatToStr(double value);

// Dates in the short form dd/MM/yyyy; strToDate throws ConvertError
// "'%s' n'est pas une date correcte" on bad text.
QString dateToStr(const QDate& date);
QDate strToDate(const QString& text);

} // namespace zuk
