#pragma once

#include <QLabel>

namespace brodilo::widgets {

class DataSource;
class FieldLink;

// A label showing one field of the current row by the display rules; empty without a row.
class DBText : public QLabel
{
    Q_OBJECT
public:
    explicit DBText(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    void setDataField(const QString &field);
    QString dataField() const;

private:
    void reload();

    FieldLink *m_link;
};

} // namespace brodilo::widgets
