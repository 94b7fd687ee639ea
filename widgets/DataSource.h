#pragma once

#include "journal/DataSet.h"

#include <QObject>
#include <QPointer>

#include <vector>

namespace brodilo::widgets {

// A control that may hold typed text not yet written to its field.
class PendingInput
{
public:
    virtual ~PendingInput() = default;
    // Writes pending text to the field; false (reported, focus kept) when the text is refused.
    virtual bool commitPending() = 0;
};

// Binds controls to a data set and relays its signals, so that rebinding a data set
// does not require each control to reconnect.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);
    ~DataSource() override;

    void setDataSet(journal::DataSet *dataSet);
    journal::DataSet *dataSet() const;

    // True when the data set exists, is open and has a current row (or a new one).
    bool hasRow() const;

    // Controls with typed text register here; commitInputs() writes all of them.
    void registerInput(QObject *control, PendingInput *input);
    void unregisterInput(QObject *control);
    bool commitInputs();

    // What moving off the row needs: pending texts written, then a changed row posted and an
    // untouched one (new or in edit) dropped. False when an input refused its text.
    // Errors of the post are thrown.
    bool checkBrowseMode();

signals:
    void dataSetChanged(); // another data set was bound: everything anew
    void activeChanged(bool active);
    void stateChanged(brodilo::journal::DataSetState state);
    void currentRowChanged(int row);
    void fieldChanged(int col);
    void rowsReset();
    void rowsFetched(int first, int last);
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void beforePost();

private:
    QPointer<journal::DataSet> m_dataSet;
    std::vector<std::pair<QPointer<QObject>, PendingInput *>> m_inputs;
};

} // namespace brodilo::widgets
