#include "platform/widgets/DBText.h"

#include "platform/data/Field.h"

#include <QPainter>
#include <QStyle>

namespace zuk {

namespace {

// Characters of the font that the size hint leaves room for.
constexpr int kHintChars = 10;

} // namespace

DBText::DBText(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    connect(&m_link, &FieldLink::dataChanged, this, &DBText::showField);
}

void DBText::showField()
{
    const Field* f = field();
    const QString shown = f ? f->displayText() : QString();
    if (shown == text())
        return;
    setText(shown);
    // A label repaints inside its frame only, but accents of capitals can rise onto the frame.
    update();
}

// The room for the text, as a label lays it out: inside the frame, the margins and the indent
// that a framed label keeps from its aligned side.
QRect DBText::textRect() const
{
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int room = indent();
    if (room < 0 && frameWidth())
        room = fontMetrics().horizontalAdvance(u'x') / 2 - margin();
    if (room > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
        if (align & Qt::AlignLeft)
            r.setLeft(r.left() + room);
        if (align & Qt::AlignRight)
            r.setRight(r.right() - room);
        if (align & Qt::AlignTop)
            r.setTop(r.top() + room);
        if (align & Qt::AlignBottom)
            r.setBottom(r.bottom() - room);
    }
    return r;
}

QSize DBText::sizeHint() const
{
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    const QRect inner = textRect();
    return QSize(fm.averageCharWidth() * kHintChars + width() - inner.width(), fm.height() + height() - inner.height());
}

QSize DBText::minimumSizeHint() const
{
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    const QRect inner = textRect();
    return QSize(fm.horizontalAdvance(u'…') + width() - inner.width(), fm.height() + height() - inner.height());
}

QString DBText::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, textRect().width());
}

void DBText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const int align = QStyle::visualAlignment(layoutDirection(), alignment()) | Qt::TextSingleLine;
    style()->drawItemText(&painter, textRect(), align, palette(), isEnabled(), shownText(), foregroundRole());
}

} // namespace zuk
