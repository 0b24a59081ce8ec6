/*
 * An edit that hands its letter case on only when it really changes.
 */
#include "platform/widgets/Edit.h"

namespace zuk {

Edit::Edit(QWidget* parent) : QLineEdit(parent) {}

void Edit::setCharCase(CharCase charCase)
{
    if (charCase == m_charCase)
        return;
    m_charCase = charCase;
    applyCharCase(this, charCase);
}

} // namespace zuk
