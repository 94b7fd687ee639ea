#include "report/engine/DataProvider.h"

#include "journal/DataSet.h"

namespace brodilo::report {

DataSetProvider::DataSetProvider(QString name, journal::DataSet *dataSet)
    : m_name(std::move(name)), m_ds(dataSet)
{ }

QStringList DataSetProvider::fieldNames() const
{
    QStringList out;
    if (m_ds && m_ds->active())
        for (int i = 0; i < m_ds->fieldCount(); ++i)
            out.append(m_ds->field(i).name);
    return out;
}

void DataSetProvider::ensureOpen()
{
    if (m_ds && !m_ds->active())
        m_ds->open();
}

int DataSetProvider::rowCount()
{
    if (!m_ds || !m_ds->active())
        return 0;
    m_ds->fetchAll();
    return m_ds->recordCount();
}

int DataSetProvider::currentRow() const
{
    if (!m_ds || !m_ds->active() || m_noCurrent)
        return -1;
    return m_ds->currentRow();
}

void DataSetProvider::moveTo(int row)
{
    if (!m_ds || !m_ds->active())
        return;
    if (row < 0) {
        m_noCurrent = true;
        return;
    }
    m_noCurrent = false;
    if (row != m_ds->currentRow())
        m_ds->moveTo(row);
}

QVariant DataSetProvider::value(const QString &field) const
{
    if (currentRow() < 0 || m_ds->isEmpty())
        return QVariant();
    const int col = m_ds->fieldIndex(field);
    if (col < 0)
        return QVariant();
    return m_ds->value(col);
}

} // namespace brodilo::report
