#pragma once
// The data text: a read-only label showing one field of the current card, following the data
// source at once. Its size does not follow the text shown, so that a window's layout stays put
// from card to card; a text longer than its place is cut with an ellipsis.
#include "platform/widgets/FieldLink.h"

#include <QLabel>

namespace zuk {


class DBText : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DBText(QWidget* parent = nullptr);

    DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource* source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString& name) { m_link.setFieldName(name); }
    Field* field() const { return m_link.field(); }

    // One line of the font, whatever the text.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as drawn: text(), cut with an ellipsis to the room inside the frame.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showField();
    QRect textRect() const;

    FieldLink m_link;
};

} // namespace zuk
