/*
 * Passes on a dataset's record, field, state, layout and pre-post notifications as this source's
 * own signals, so bound controls follow whichever dataset is set.
 */
#include "datasource.h"

DataSource::DataSource(DatasetBase *dataset, QObject *parent) : QObject(parent)
{
    setDataset(dataset);
}

void DataSource::setDataset(DatasetBase *dataset)
{
    // Drops the previous dataset's links first, so its signals stop reaching these controls.
    for (const auto &c : m_links)
        disconnect(c);
    m_links.clear();
    m_dataset = dataset;
    if (dataset) {
        m_links << connect(dataset, &DatasetBase::recordChanged, this, &DataSource::recordChanged)
                << connect(dataset, &DatasetBase::fieldChanged, this, &DataSource::fieldChanged)
                << connect(dataset, &DatasetBase::stateChanged, this, &DataSource::stateChanged)
                << connect(dataset, &DatasetBase::layoutChanged, this, &DataSource::layoutChanged)
                << connect(dataset, &DatasetBase::updateRecord, this, &DataSource::updateRecord);
    }
    // Sent even for a null dataset, so controls reread everything after each rebinding.
    emit layoutChanged();
    emit recordChanged();
}
