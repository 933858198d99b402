#pragma once
// A data source links one dataset to the controls bound to it and tells
// them when the current row, its data, the state or the rows change.

#include "datasetbase.h"

#include <QObject>
#include <QPointer>

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(DatasetBase *dataset = nullptr, QObject *parent = nullptr);
    void setDataset(DatasetBase *dataset);
    DatasetBase *dataset() const { return m_dataset; }
    // Typing into a bound control puts the dataset into edit state.
    bool AutoEdit = true;

signals:
    void recordChanged();
    void fieldChanged(int index);
    void stateChanged();
    void layoutChanged();
    void updateRecord();

private:
    QPointer<DatasetBase> m_dataset;
    QList<QMetaObject::Connection> m_links;
};
