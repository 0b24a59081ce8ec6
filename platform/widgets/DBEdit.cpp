#include "platform/widgets/DBEdit.h"

#include "platform/app/Application.h"
#include "platform/data/Dataset.h"

#include <QKeyEvent>

namespace zuk {

namespace {

constexpr int kNoLimit = 32767; // QLineEdit's own default

// Sets a flag for the life of a scope.
class Flag {
public:
    explicit Flag(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~Flag() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(&m_link, &FieldLink::dataChanged, this, &DBEdit::showField);
    connect(&m_link, &FieldLink::editingChanged, this, &DBEdit::followEditing);
    connect(&m_link, &FieldLink::updateData, this, &DBEdit::writeField);
    connect(this, &QLineEdit::textChanged, this, &DBEdit::onTextChanged);
    connect(this, &QLineEdit::textEdited, this, &DBEdit::onTextEdited);
    setReadOnly(true);
}

void DBEdit::setCharCase(CharCase charCase)
{
    if (charCase == m_charCase)
        return;
    m_charCase = charCase;
    applyCharCase(this, charCase);
}

void DBEdit::showField()
{
    if (m_loading)
        return;
    const Flag loading(m_loading);
    const Field* f = field();
    const int limit = f && f->kind() == FieldKind::Text && f->size() > 0 ? f->size() : kNoLimit;
    if (limit != maxLength())
        setMaxLength(limit);
    const QString shown = f ? f->displayText() : QString();
    if (shown != text())
        setText(shown);
    m_modified = false;
    setReadOnly(!m_link.canModify());
}

// Back in browse state (posted or cancelled), the edit shows the card as stored.
void DBEdit::followEditing()
{
    if (m_loading)
        return;
    if (!m_link.isEditing())
        showField();
    else
        setReadOnly(!m_link.canModify());
}

void DBEdit::writeField()
{
    if (!m_modified)
        return;
    Field* f = field();
    if (!f || !m_link.isEditing())
        return;
    f->setAsString(text());
    m_modified = false;
}

// Text set by code while the card is edited is the card's new value too.
void DBEdit::onTextChanged()
{
    if (!m_loading && m_link.isEditing())
        m_modified = true;
}

void DBEdit::onTextEdited()
{
    if (m_loading || !m_link.canModify())
        return;
    if (!m_link.isEditing()) {
        bool started;
        {
            const Flag loading(m_loading);
            started = guarded([this] { m_link.dataSet()->edit(); });
        }
        if (!started) {
            showField();
            return;
        }
    }
    m_modified = true;
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_modified) {
        // Escape gives the field's value back, as it was before typing.
        m_modified = false;
        const Flag loading(m_loading);
        const Field* f = field();
        setText(f ? f->displayText() : QString());
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace zuk
