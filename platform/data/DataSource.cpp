/*
 * Relays the signals of one dataset at a time to whoever listens to this source, and announces
 * each change of dataset.
 */
#include "platform/data/DataSource.h"

namespace zuk {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(Dataset* dataset, QObject* parent) : QObject(parent)
{
    setDataSet(dataset);
}

void DataSource::setDataSet(Dataset* dataset)
{
    if (m_dataset == dataset)
        return;
    // Drops every connection to this source, the destroyed handler included, so the former dataset
    // is no longer heard.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (dataset) {
        connect(dataset, &Dataset::activeChanged, this, &DataSource::activeChanged);
        connect(dataset, &Dataset::stateChanged, this, &DataSource::stateChanged);
        connect(dataset, &Dataset::currentChanged, this, &DataSource::currentChanged);
        connect(dataset, &Dataset::fieldChanged, this, &DataSource::fieldChanged);
        connect(dataset, &Dataset::aboutToPost, this, &DataSource::aboutToPost);
        // Qt clears QPointers before it emits destroyed, so listeners already find dataSet() null.
        connect(dataset, &QObject::destroyed, this, [this] { emit dataSetChanged(); });
    }
    emit dataSetChanged();
}

DatasetState DataSource::state() const
{
    return m_dataset ? m_dataset->state() : DatasetState::Inactive;
}

} // namespace zuk
