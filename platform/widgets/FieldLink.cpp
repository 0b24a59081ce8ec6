/*
 * Keeps a control in step with a data source it does not own, by turning the source's signals into
 * its own. A change of source, dataset or open state goes through relink(), which announces both
 * value and editing state. The field is looked up on demand by name, so a receiver asks field()
 * again after each signal.
 */
#include "platform/widgets/FieldLink.h"

#include "platform/data/DataSource.h"

namespace zuk {

FieldLink::FieldLink(QObject* parent) : QObject(parent) {}

void FieldLink::setDataSource(DataSource* source)
{
    if (source == m_source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &DataSource::dataSetChanged, this, &FieldLink::relink);
        connect(source, &DataSource::activeChanged, this, &FieldLink::relink);
        // QPointer is already null when destroyed is emitted, so receivers find no dataset.
        connect(source, &DataSource::destroyed, this, &FieldLink::relink);
        connect(source, &DataSource::currentChanged, this, &FieldLink::dataChanged);
        connect(source, &DataSource::fieldChanged, this, [this](Field* changed) {
            if (changed && changed == field())
                emit dataChanged();
        });
        connect(source, &DataSource::stateChanged, this, &FieldLink::editingChanged);
        connect(source, &DataSource::aboutToPost, this, &FieldLink::updateData);
    }
    relink();
}

void FieldLink::setFieldName(const QString& name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    // field() checks the remembered field by its place, not its name: kept here, it would still
    // answer for the old name.
    m_field = nullptr;
    emit dataChanged();
}

void FieldLink::relink()
{
    emit dataChanged();
    emit editingChanged();
}

Dataset* FieldLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

Field* FieldLink::field() const
{
    const Dataset* set = dataSet();
    if (!set || !set->isOpen() || m_fieldName.isEmpty())
        return nullptr;
    // The field found last time, while it is still this dataset's field at its place.
    const bool current = m_field && m_field->index() < set->fieldCount() && set->field(m_field->index()) == m_field;
    if (!current)
        m_field = set->findField(m_fieldName);
    return m_field;
}

bool FieldLink::isEditing() const
{
    const Dataset* set = dataSet();
    return set && set->isEditing();
}

bool FieldLink::canModify() const
{
    // field() comes first: non-null, it proves there is a dataset to ask.
    return field() && !dataSet()->isReadOnly();
}

} // namespace zuk
