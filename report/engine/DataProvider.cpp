#include "report/engine/DataProvider.h"

#include "journal/DataSet.h"

namespace brodilo::report {

bool DataProvider::hasField(const QString &field) const
{
    for (const QString &f : fieldNames())
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

DataSetProvider::DataSetProvider(QString name, journal::DataSet *dataSet)
    : m_name(std::move(name)), m_ds(dataSet)
{
}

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

TableProvider::TableProvider(QString name, QStringList fields, QList<QVariantList> rows)
    : m_name(std::move(name)), m_fields(std::move(fields)), m_rows(std::move(rows)),
      m_current(m_rows.isEmpty() ? -1 : 0)
{
}

void TableProvider::moveTo(int row)
{
    m_current = (row >= 0 && row < m_rows.size()) ? row : -1;
}

QVariant TableProvider::value(const QString &field) const
{
    if (m_current < 0 || m_current >= m_rows.size())
        return QVariant();
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i < m_rows[m_current].size() ? m_rows[m_current][i] : QVariant();
    return QVariant();
}

} // namespace brodilo::report
