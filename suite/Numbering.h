#pragma once
// Numbers of new cards of books, pupils and documents: the destination's last card in physical
// order, as the window shows its number, plus one; 1 when that text is empty. The text is
// converted, never the field's value, so a number with a decimal part stops the operation with
// the conversion error "'%s' n'est pas une valeur entière correcte".
//
// The result is computed in 64 bits so that it never wraps; whether it fits the destination's
// field is checked apart (checkedNumber), only where the new number is used: a run reads and
// converts the last number even when it then keeps or maps the card's own number.
#include "platform/data/Field.h"

#include <QString>
#include <cstdint>

namespace suite {

// The import utility: the whole text of the number's edit.
qint64 nextNumberImport(const QString& shownText);
// The copy utility: the number's text, read whole (a number of seven characters or more too).
qint64 nextNumberCopy(const QString& shownText);

// `number` as the destination field can hold it: 16-bit for a 16-bit field, 32-bit otherwise.
// Throws DatabaseError naming the field when it cannot, before anything is written.
int32_t checkedNumber(qint64 number, zuk::FieldKind kind, const QString& fieldName);
int32_t checkedNumber(qint64 number, const zuk::Field& field);

} // namespace suite
