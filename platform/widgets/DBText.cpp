#include "platform/widgets/DBText.h"

#include "platform/data/Field.h"

namespace zuk {

DBText::DBText(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    connect(&m_link, &FieldLink::dataChanged, this, &DBText::showField);
}

void DBText::showField()
{
    const Field* f = field();
    setText(f ? f->displayText() : QString());
}

} // namespace zuk
