#pragma once
// Deterministic French ordering of texts, the same on every machine: letters compared first
// without accents or case (accented capitals sort beside their letters, œ as "oe", ß as "ss"), then
// by accent (none, acute, grave, circumflex, ring, diaeresis, tilde, cedilla, other), then lower
// case before upper case. Blanks and punctuation sort before digits, digits before letters.
#include <QByteArray>
#include <QString>

namespace zuk {

// A key whose byte order is the text order above; equal texts give equal keys.
QByteArray frenchSortKey(const QString& text);

// -1, 0 or 1 as frenchSortKey(a) compares with frenchSortKey(b).
int frenchCompare(const QString& a, const QString& b);

} // namespace zuk
