#pragma once
// The data edit: shows one field of the current card and edits it. Typing puts the dataset in
// edit state; the text reaches the field when the card is posted (or written before a move).
// A text field allows no more characters than its width. The text follows the data source at
// once, whether the edit is shown or not, so repaint() always paints the current value.
#include "platform/widgets/CharCase.h"
#include "platform/widgets/FieldLink.h"

#include <QLineEdit>

namespace zuk {


class DBEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool upperCase READ upperCase WRITE setUpperCase)
public:
    explicit DBEdit(QWidget* parent = nullptr);

    DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource* source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString& name) { m_link.setFieldName(name); }
    // The bound field on the open dataset, or null.
    Field* field() const { return m_link.field(); }

    CharCase charCase() const { return m_charCase; }
    void setCharCase(CharCase charCase);
    bool upperCase() const { return m_charCase == CharCase::Upper; }
    void setUpperCase(bool upper) { setCharCase(upper ? CharCase::Upper : CharCase::Normal); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showField();
    void followEditing();
    void writeField();
    void onTextChanged();
    void onTextEdited();

    FieldLink m_link;
    CharCase m_charCase = CharCase::Normal;
    bool m_loading = false;   // the text is being set from the field
    bool m_modified = false;  // the text differs from the field's value
};

} // namespace zuk
