#pragma once
// What a data-aware control follows: the dataset behind a data source and, by name, one of its
// fields (none for a navigator).
// It turns the source's signals into the three things a control does: show the value again,
// follow the editing state, and write its pending text into the card before a post.
#include "platform/data/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace zuk {


class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QObject* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source; }
    void setFieldName(const QString& name);
    QString fieldName() const { return m_fieldName; }

    Dataset* dataSet() const;
    // The field on the open dataset, or null (no source, closed dataset, unknown name).
    Field* field() const;
    bool isEditing() const;   // the dataset edits or inserts a card
    bool canModify() const;   // a field that the dataset lets change

signals:
    void dataChanged();
    void editingChanged();
    void updateData();

private:
    void relink();

    QPointer<DataSource> m_source;
    QString m_fieldName;
    mutable Field* m_field = nullptr; // found by name, checked at each use
};

} // namespace zuk
