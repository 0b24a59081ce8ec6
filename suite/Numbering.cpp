/*
 * Derives a new card's number from the text of the last one and checks separately that it fits the
 * field. Both programs' entry points share one rule.
 */
#include "suite/Numbering.h"

#include "platform/core/Convert.h"
#include "platform/core/Exception.h"

#include <limits>

namespace suite {

namespace {

qint64 next(const QString& shownText)
{
    if (shownText.isEmpty())
        return 1;
    // Widened before the addition: 2147483647 gives 2147483648 instead of wrapping to a negative
    // number.
    return qint64(zuk::strToInt(shownText)) + 1;
}

} // namespace

qint64 nextNumberImport(const QString& shownText)
{
    return next(shownText);
}

qint64 nextNumberCopy(const QString& shownText)
{
    return next(shownText);
}

int32_t checkedNumber(qint64 number, zuk::FieldKind kind, const QString& fieldName)
{
    // A kind other than Int16, Float included, gets the 32-bit range: 32768 is refused for a pupil
    // but accepted for a book.
    const bool small = kind == zuk::FieldKind::Int16;
    const qint64 low = small ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int32_t>::min();
    const qint64 high = small ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int32_t>::max();
    if (number < low || number > high)
        throw zuk::DatabaseError(QStringLiteral("Le numéro %1 ne tient pas dans le champ '%2' (de %3 à %4) : "
                                                "la fiche n'a pas été ajoutée")
                                     .arg(number).arg(fieldName).arg(low).arg(high));
    return int32_t(number);
}

int32_t checkedNumber(qint64 number, const zuk::Field& field)
{
    return checkedNumber(number, field.kind(), field.name());
}

} // namespace suite
