#pragma once
// The data text: a read-only label showing one field of the current card, following the data
// source at once.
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

private:
    void showField();

    FieldLink m_link;
};

} // namespace zuk
