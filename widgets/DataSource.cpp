#include "widgets/DataSource.h"

#include "core/Error.h"
#include "widgets/InputRules.h"

#include <algorithm>

namespace brodilo::widgets {

using journal::DataSet;
using journal::DataSetState;

DataSource::DataSource(QObject *parent) : QObject(parent) { }

DataSource::~DataSource()
{
    if (m_dataSet)
        m_dataSet->removePostChecks(this);
}

void DataSource::setDataSet(DataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet) {
        disconnect(m_dataSet, nullptr, this, nullptr);
        m_dataSet->removePostChecks(this);
    }
    m_dataSet = dataSet;
    if (dataSet) {
        // However a post starts (a button, moving the row, the program itself), typed text goes
        // first; a text an input refuses stops it, told once, and stays in the input.
        dataSet->addPostCheck(this, [this] {
            RefusalCollector refusals;
            if (commitInputs())
                return true;
            if (refusals.text().isEmpty())
                return false;
            throw Error(refusals.text().toStdString());
        });
        connect(dataSet, &DataSet::activeChanged, this, &DataSource::activeChanged);
        connect(dataSet, &DataSet::stateChanged, this, &DataSource::stateChanged);
        connect(dataSet, &DataSet::currentRowChanged, this, &DataSource::currentRowChanged);
        connect(dataSet, &DataSet::fieldChanged, this, &DataSource::fieldChanged);
        connect(dataSet, &DataSet::rowsReset, this, &DataSource::rowsReset);
        connect(dataSet, &DataSet::rowsFetched, this, &DataSource::rowsFetched);
        connect(dataSet, &DataSet::rowInserted, this, &DataSource::rowInserted);
        connect(dataSet, &DataSet::rowRemoved, this, &DataSource::rowRemoved);
        connect(dataSet, &DataSet::rowChanged, this, &DataSource::rowChanged);
        connect(dataSet, &DataSet::beforePost, this, &DataSource::beforePost);
        connect(dataSet, &QObject::destroyed, this, [this] { emit dataSetChanged(); });
    }
    emit dataSetChanged();
}

DataSet *DataSource::dataSet() const
{
    return m_dataSet;
}

bool DataSource::hasRow() const
{
    if (!m_dataSet || !m_dataSet->active())
        return false;
    return m_dataSet->currentRow() >= 0 || m_dataSet->state() == DataSetState::Insert;
}

void DataSource::registerInput(QObject *control, PendingInput *input)
{
    unregisterInput(control);
    m_inputs.emplace_back(control, input);
}

void DataSource::unregisterInput(QObject *control)
{
    std::erase_if(m_inputs,
        [control](const auto &entry) { return !entry.first || entry.first.data() == control; });
}

bool DataSource::commitInputs()
{
    // A copy: committing may rebind or destroy controls.
    const auto inputs = m_inputs;
    for (const auto &[control, input] : inputs) {
        if (control && !input->commitPending())
            return false;
    }
    return true;
}

bool DataSource::checkBrowseMode()
{
    if (!commitInputs())
        return false;
    if (!m_dataSet || !m_dataSet->active())
        return true;
    const auto state = m_dataSet->state();
    if (state == DataSetState::Edit || state == DataSetState::Insert) {
        if (m_dataSet->modified())
            m_dataSet->post();
        else
            m_dataSet->cancel();
    }
    return true;
}

} // namespace brodilo::widgets
