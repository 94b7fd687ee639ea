#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace brodilo::journal {
class DataSet;
}

namespace brodilo::report {

// A data set as a template sees it: named, with fields and a cursor over rows. The engine moves
// the cursor while printing a data band and puts it back afterwards.
class DataProvider
{
public:
    virtual ~DataProvider() = default;

    virtual QString name() const = 0; // the name templates use ("IBTable1"), compared without case
    virtual QStringList fieldNames() const = 0;
    virtual void ensureOpen() { } // a closed source is opened on first read; never closed by us
    virtual int rowCount() = 0; // every row (reads them all)
    virtual int currentRow() const = 0; // 0-based, -1 when none
    virtual void moveTo(int row) = 0;
    virtual bool hasField(const QString &field) const;
    // Values of the current row; a null QVariant when there is no current row.
    virtual QVariant value(const QString &field) const = 0;
};

// Over a journal data set (IBTable1 = FIBDSPrintSuslo, IBTable2 = FIBDSPlod). When
// `noCurrentRow` is set the provider presents no current row (fields print empty) until the
// engine moves it, so a batch whose fruit is missing never prints another fruit's values.
class DataSetProvider : public DataProvider
{
public:
    DataSetProvider(QString name, journal::DataSet *dataSet);
    QString name() const override { return m_name; }
    QStringList fieldNames() const override;
    void ensureOpen() override;
    int rowCount() override;
    int currentRow() const override;
    void moveTo(int row) override;
    QVariant value(const QString &field) const override;
    void setNoCurrentRow(bool on) { m_noCurrent = on; }
    journal::DataSet *dataSet() const { return m_ds; }

private:
    QString m_name;
    journal::DataSet *m_ds;
    bool m_noCurrent = false;
};

// Rows held in memory: a template's own query results, and tests.
class TableProvider : public DataProvider
{
public:
    TableProvider(QString name, QStringList fields, QList<QVariantList> rows = {});
    QString name() const override { return m_name; }
    QStringList fieldNames() const override { return m_fields; }
    int rowCount() override { return int(m_rows.size()); }
    int currentRow() const override { return m_current; }
    void moveTo(int row) override;
    QVariant value(const QString &field) const override;
    void addRow(QVariantList row)
    {
        m_rows.append(std::move(row));
        if (m_current < 0)
            m_current = 0;
    }
    void setCurrentRow(int row) { m_current = row; } // -1 = none

private:
    QString m_name;
    QStringList m_fields;
    QList<QVariantList> m_rows;
    int m_current = -1;
};

} // namespace brodilo::report
