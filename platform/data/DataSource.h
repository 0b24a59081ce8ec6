#pragma once
// Link between a dataset and its data-aware controls: passes the dataset's signals on, and tells
// when another dataset is linked. The controls hold the source, never the dataset itself.
#include "platform/data/Dataset.h"

#include <QObject>
#include <QPointer>

namespace zuk {

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(Dataset* dataset, QObject* parent = nullptr);

    void setDataSet(Dataset* dataset);
    Dataset* dataSet() const { return m_dataset; }
    DatasetState state() const; // Inactive without a dataset

signals:
    void dataSetChanged();
    void activeChanged(bool open);
    void stateChanged(zuk::DatasetState state);
    void currentChanged();
    void fieldChanged(zuk::Field* field);
    void aboutToPost();

private:
    QPointer<Dataset> m_dataset;
};

} // namespace zuk
