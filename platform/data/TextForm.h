#pragma once
// Text form of a stored value, as fields show it and selections test it.
#include <QString>
#include <QVariant>

namespace zuk {

// Empty for null; numbers without grouping and with "," (a whole number without decimals),
// dates dd/MM/yyyy, "Vrai"/"Faux".
QString textForm(const QVariant& value);

} // namespace zuk
