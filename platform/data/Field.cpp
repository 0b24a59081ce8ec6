/*
 * Converts a field's value between its stored form and the text, number, date and boolean forms
 * that callers ask for. Nothing is stored here: reads come from the dataset's readValue() and
 * every setter ends in its writeValue(). The typed getters go through value(), which checks
 * integer kinds, while the text getters and isNull() use the raw stored value. setValue() picks a
 * setter by the variant's type, and setAsString() parses text for the non-text kinds before
 * handing over to the matching typed setter. A conversion or range error is thrown before
 * writeValue() is reached.
 */
#include "platform/data/Field.h"

#include "platform/core/Convert.h"
#include "platform/core/Exception.h"
#include "platform/data/Dataset.h"
#include "platform/data/TextForm.h"

#include <cmath>
#include <limits>

namespace zuk {

// Chooses the form by the variant's own type, not by a field's kind, so an integer field whose
// stored number is out of range can still be shown. A type without a case of its own is read as a
// double.
QString textForm(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::QDate: return dateToStr(value.toDate());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    case QMetaType::Int:
    case QMetaType::LongLong: return QString::number(value.toLongLong());
    default: return floatToStr(value.toDouble());
    }
}

namespace {

// Both bounds are inclusive. They are doubles so that a value is compared before it is narrowed:
// 2147483648.0 is exact as a double and can be refused, whereas it has no int form.
struct Range {
    double low, high;
};

std::optional<Range> rangeOf(FieldKind kind)
{
    if (kind == FieldKind::Int16)
        return Range{-32768.0, 32767.0};
    if (kind == FieldKind::Int32)
        return Range{-2147483648.0, 2147483647.0};
    return std::nullopt;
}

// Whole numbers below 1e15 in size take the integer path, so the bound 32767.0 reads "32767" in a
// message. The size test also keeps the cast within qint64; infinities and NaN fall to
// floatToStr().
QString numberText(double v)
{
    return v == std::trunc(v) && std::abs(v) < 1e15 ? QString::number(qint64(v)) : floatToStr(v);
}

// A whole number within the integer kind's range, or DatabaseError; nothing is rounded or wrapped.
int checkedInteger(const Field& f, double v)
{
    // Only call this for Int16 or Int32: for other kinds rangeOf() returns nothing and the
    // dereference is undefined.
    const Range r = *rangeOf(f.kind());
    // The fraction is tested before the range, so 40000.5 in an Int16 field is reported as not
    // whole, and 40000 as out of range. NaN fails here too, being unequal to itself.
    if (v != std::trunc(v))
        throw DatabaseError(QStringLiteral("%1 n'est pas une valeur entière correcte pour le champ '%2'")
                                .arg(floatToStr(v), f.name()));
    if (v < r.low || v > r.high)
        throw DatabaseError(QStringLiteral("%1 n'est pas une valeur correcte pour le champ '%2'. "
                                           "L'intervalle autorisé est de %3 à %4")
                                .arg(numberText(v), f.name(), numberText(r.low), numberText(r.high)));
    return int(v);
}

// Being noreturn lets the Date cases below end with this call without a break: control never runs
// on into the next case.
[[noreturn]] void cannot(const Field& f, const char* what)
{
    throw DatabaseError(QStringLiteral("Impossible d'accéder au champ '%1' en tant que %2")
                            .arg(f.name(), QString::fromUtf8(what)));
}

// Empty text counts as blank. Only the space character does: a tab makes the text non-blank, and
// it then goes to the parser.
bool isBlank(const QString& text)
{
    for (const QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// Matches the whole word after trimming and upper-casing: " oui " gives true, "10" matches
// nothing. On failure it returns false and leaves `out` untouched, so callers must test the result
// first.
bool parseBool(const QString& text, bool& out)
{
    static const char* const yes[] = {"VRAI", "V", "OUI", "O", "TRUE", "T", "Y", "1"};
    static const char* const no[] = {"FAUX", "F", "NON", "N", "FALSE", "0"};
    const QString t = text.trimmed().toUpper();
    for (const char* y : yes)
        if (t == QLatin1String(y))
            return out = true, true;
    for (const char* n : no)
        if (t == QLatin1String(n))
            return out = false, true;
    return false;
}

} // namespace

bool Field::isNull() const
{
    // Reads the raw value rather than value(), so a stored number outside the field's kind does
    // not throw here.
    const QVariant v = m_dataset->readValue(this);
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()); // a blank text
}

QVariant Field::value() const
{
    const QVariant v = m_dataset->readValue(this);
    if (v.isNull())
        return v;
    switch (m_def.kind) {
    case FieldKind::Int16:
    case FieldKind::Int32:
        return checkedInteger(*this, v.toDouble());
    case FieldKind::Float:
        return v.toDouble();
    default:
        return v;
    }
}

QString Field::displayText() const
{
    return textForm(m_dataset->readValue(this));
}

QString Field::editText() const { return displayText(); }
QString Field::asString() const { return displayText(); }

// Because value() checks integer kinds first, an Int16 field holding 40000 throws here, although
// displayText() shows it.
double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    switch (m_def.kind) {
    case FieldKind::Text: return strToFloat(v.toString());
    case FieldKind::Date: cannot(*this, "nombre");
    default: return v.toDouble();
    }
}

int Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    switch (m_def.kind) {
    case FieldKind::Text: return strToInt(v.toString());
    case FieldKind::Date: cannot(*this, "entier");
    case FieldKind::Float: {
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The range is tested after
        // rounding, so 2147483647.4 is accepted and 2147483647.5 refused; casting an out-of-range
        // double to int would be undefined.
        const double r = std::round(v.toDouble());
        if (r < -2147483648.0 || r > 2147483647.0)
            throw DatabaseError(QStringLiteral("%1 n'est pas une valeur entière correcte pour le champ '%2'")
                                    .arg(floatToStr(v.toDouble()), name()));
        return int(r);
    }
    default: return v.toInt();
    }
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (m_def.kind) {
    case FieldKind::Date: return v.toDate();
    case FieldKind::Text: return strToDate(v.toString());
    default: cannot(*this, "date");
    }
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    bool b = false;
    switch (m_def.kind) {
    case FieldKind::Bool: return v.toBool();
    case FieldKind::Text:
        if (!parseBool(v.toString(), b))
            throw ConvertError(QStringLiteral("'%1' n'est pas une valeur booléenne correcte").arg(v.toString()));
        return b;
    case FieldKind::Date: cannot(*this, "booléen");
    default: return v.toDouble() != 0;
    }
}

void Field::setAsString(const QString& text)
{
    // Text is handled before the blank test, so spaces or an empty string are passed on as text
    // instead of becoming null.
    if (m_def.kind == FieldKind::Text) {
        m_dataset->writeValue(this, text);
        return;
    }
    if (isBlank(text)) {
        clear();
        return;
    }
    switch (m_def.kind) {
    case FieldKind::Int16:
    case FieldKind::Int32:
        setAsInteger(strToInt(text));
        return;
    case FieldKind::Float:
        setAsFloat(strToFloat(text));
        return;
    case FieldKind::Date:
        setAsDate(strToDate(text));
        return;
    case FieldKind::Bool: {
        bool b = false;
        if (!parseBool(text, b))
            throw ConvertError(QStringLiteral("'%1' n'est pas une valeur booléenne correcte").arg(text));
        setAsBoolean(b);
        return;
    }
    case FieldKind::Text:
        break;
    }
}

void Field::setAsFloat(double value)
{
    // Must come before the switch: in a Bool field NaN would otherwise pass as true, since NaN !=
    // 0 holds.
    if (!std::isfinite(value))
        throw DatabaseError(QStringLiteral("La valeur du champ '%1' n'est pas un nombre fini").arg(name()));
    switch (m_def.kind) {
    case FieldKind::Int16:
    case FieldKind::Int32:
        m_dataset->writeValue(this, checkedInteger(*this, value));
        return;
    case FieldKind::Float: m_dataset->writeValue(this, value); return;
    case FieldKind::Text: m_dataset->writeValue(this, floatToStr(value)); return;
    case FieldKind::Bool: m_dataset->writeValue(this, value != 0); return;
    case FieldKind::Date: cannot(*this, "nombre");
    }
}

void Field::setAsInteger(int value)
{
    switch (m_def.kind) {
    case FieldKind::Int16:
    case FieldKind::Int32:
        // The int converts to double exactly, so only the range can refuse it: 40000 fails for
        // Int16, and no int fails for Int32.
        m_dataset->writeValue(this, checkedInteger(*this, value));
        return;
    case FieldKind::Float: m_dataset->writeValue(this, double(value)); return;
    case FieldKind::Text: m_dataset->writeValue(this, QString::number(value)); return;
    case FieldKind::Bool: m_dataset->writeValue(this, value != 0); return;
    case FieldKind::Date: cannot(*this, "entier");
    }
}

void Field::setAsDate(const QDate& value)
{
    // A null date becomes an empty variant, or an empty string in a Text field, so dateToStr()
    // never receives one.
    if (m_def.kind == FieldKind::Date)
        m_dataset->writeValue(this, value.isNull() ? QVariant() : QVariant(value));
    else if (m_def.kind == FieldKind::Text)
        m_dataset->writeValue(this, value.isNull() ? QString() : dateToStr(value));
    else
        cannot(*this, "date");
}

void Field::setAsBoolean(bool value)
{
    switch (m_def.kind) {
    case FieldKind::Bool: m_dataset->writeValue(this, value); return;
    case FieldKind::Text: m_dataset->writeValue(this, value ? QStringLiteral("Vrai") : QStringLiteral("Faux")); return;
    case FieldKind::Date: cannot(*this, "booléen");
    // Numeric kinds store 1 or 0, which asBoolean() reads back as non-zero or zero.
    default: setAsInteger(value ? 1 : 0); return;
    }
}

void Field::setValue(const QVariant& value)
{
    if (value.isNull()) {
        clear();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString: setAsString(value.toString()); return;
    case QMetaType::QDate: setAsDate(value.toDate()); return;
    case QMetaType::Bool: setAsBoolean(value.toBool()); return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        setAsInteger(value.toInt());
        return;
    // Wider integers come this way too, as toInt() could not hold them all: a 64-bit 3000000000
    // reaches setAsFloat() intact and is refused by an Int32 field.
    default: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            throw DatabaseError(QStringLiteral("Valeur de type %1 impossible à écrire dans le champ '%2'")
                                    .arg(QString::fromLatin1(value.typeName()), name()));
        setAsFloat(d);
    }
    }
}

void Field::clear()
{
    m_dataset->writeValue(this, QVariant());
}

} // namespace zuk
