#include "report/engine/DataProvider.h"

namespace brodilo::report {

bool DataProvider::hasField(const QString &field) const
{
    for (const QString &f : fieldNames())
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TableProvider::TableProvider(QString name, QStringList fields, QList<QVariantList> rows)
    : m_name(std::move(name)), m_fields(std::move(fields)), m_rows(std::move(rows)),
      m_current(m_rows.isEmpty() ? -1 : 0)
{ }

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
