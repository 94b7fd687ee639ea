#pragma once

#include "journal/DataSet.h"
#include "widgets/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace brodilo::widgets {

// The link of one control to one field of its data source's current row. It turns the data
// set's many signals into two: the shown value may have changed, the row's state changed.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    explicit FieldLink(QObject *parent);
    ~FieldLink() override;

    // For a control (the link's parent) that keeps typed text of its own: its data source
    // has it write that text before a post.
    void setPendingInput(PendingInput *input) { m_input = input; }
    void detachInput(); // no more asked for pending text; sends nothing

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    journal::DataSet *dataSet() const;
    void setDataField(const QString &field);
    QString dataField() const { return m_field; }

    // -1 when unbound, closed or the data set has no such column.
    int fieldIndex() const;
    const journal::FieldInfo *fieldInfo() const;
    int textFieldSize() const; // characters of a text field, 0 for other kinds
    bool hasRow() const; // open, bound to an existing column, a current row
    bool editing() const; // the row is in edit or insert state
    QString displayText() const; // empty without a row
    QVariant value() const;

    // Puts a viewed row into edit state (a new row stays in insert state). Throws when the
    // data set refuses; false when there is nothing to edit.
    bool ensureEditing();
    // Writes the value to the field (entering edit state first).
    void write(const QVariant &value);

signals:
    void valueChanged(); // reload the shown value
    void stateChanged(); // the data set opened, closed or changed state
    void beforePost(); // write pending text now

private:
    void rebind();

    QPointer<DataSource> m_source;
    QString m_field;
    PendingInput *m_input = nullptr;
};

} // namespace brodilo::widgets
