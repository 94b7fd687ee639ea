#pragma once

#include "calc/LogRules.h"

#include <QDate>
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QStatusBar;

namespace brodilo::journal {
class DataSet;
class LogDigestReader;
} // namespace brodilo::journal

namespace brodilo::windows {
class LogDigestThread;
class LogDigestWorker;
} // namespace brodilo::windows

namespace brodilo::widgets {
class DBGrid;
}

namespace brodilo::windows {

// The reminders of the main list: for the rows the list has read (never more), once the list
// has been painted, the log of those batches is read in one statement per block of IDs and the
// rules of calc/LogRules applied. A batch with a due reminder gets an icon in its name cell;
// the status line tells the current batch's reminders, or how many rows have one.
// The log is read by a worker thread on a connection of its own, so that the window only pays
// for applying the results; where that connection cannot be had, on the main connection.
class BatchReminders : public QObject
{
    Q_OBJECT
public:
    BatchReminders(journal::DataSet *list, widgets::DBGrid *grid, QStatusBar *statusBar,
        QObject *parent = nullptr);
    ~BatchReminders() override;

    // Only a journal with the log has reminders.
    void setActive(bool active);
    bool isActive() const { return m_active; }
    // The day the rules count to (tests); by default the current date at each computation.
    void setToday(const QDate &day) { m_today = day; }

    std::optional<calc::DueReminders> dueFor(int batchId) const;
    int dueCount() const { return int(m_due.size()); }
    QString statusText() const;
    QLabel *statusLabel() const { return m_label; }
    int pendingRows() const; // waiting, or being read by the worker
    int waitingRows() const; // read into the list, their values not yet taken
    bool rowWaiting(int row) const;
    int checkedRows() const { return int(m_rows.size()); } // worked out since the last re-read
    int statementsRun() const; // on both connections
    int statementsRunHere() const; // on the main connection
    // Works through the rows waiting on the main connection, now.
    void computeNow();
    // What the event loop does after the first paint: hands the rows waiting to the worker,
    // or reads them here when the worker has no connection; at most RowsPerTurn rows at a
    // time, those on screen first, so that a long list read at once (Ctrl+End) is not held up.
    void readPending();
    static constexpr int RowsPerTurn = 2048;

    // The worker: started at the first rows to read; stopped (its connection closed) before
    // the journal's data sets are closed, and whenever the main connection goes.
    void stopWorker();
    bool readsInBackground() const { return m_mode != Mode::Here; }
    bool workerRunning() const { return m_thread != nullptr; }
    int blocksIgnored() const { return m_ignored; } // results of rows dropped meanwhile
    int workerBlocksRead() const; // by the running worker
    // The journal the worker attaches to instead of the main connection's (tests: one that it
    // cannot open). Empty: the main connection's. Stops the worker.
    void setWorkerJournal(const QString &nameOrConnectionString);
    // The time spent in this object's handlers on the window's thread (benchmarks).
    qint64 uiNanoseconds() const { return m_uiNs; }

    static QIcon icon();

signals:
    void computed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row
    {
        QString name;
        calc::BatchPlan plan;
        int listRow = 0; // where it was when read: the rows on screen go first
    };
    enum class Mode { Unknown, Background, Here };
    void enqueue(int first, int last);
    void takeWaiting(int limit);
    // The list's columns a reminder reads (-1 where the list has none).
    struct Fields
    {
        int id, name, begin, second, kg, racked, bottled;
    };
    Fields fields() const;
    void takeRow(int row, const Fields &f);
    void forgetRowsGone();
    void computePending();
    void schedule();
    void updateStatus();
    QVariant decoration(int row, int role) const;
    void dropWork(); // what is waiting or being read is of rows no longer shown
    void startWorker();
    void blockRead(quint64 generation, quint64 request, const QHash<int, calc::LogDigest> &d);
    void blockFailed(quint64 generation, quint64 request, const QString &why);
    void workerUnavailable();
    void apply(const QHash<int, Row> &rows, const QHash<int, calc::LogDigest> &digests);
    void fail(const QString &firstLine);

    QPointer<journal::DataSet> m_list;
    QPointer<widgets::DBGrid> m_grid;
    QLabel *m_label;
    std::unique_ptr<journal::LogDigestReader> m_reader;
    // Rows of the list whose values are not taken yet, as disjoint [first, last] ranges in
    // order: a fetch of many rows costs nothing here until they are worked through.
    std::vector<std::pair<int, int>> m_waiting;
    QHash<int, Row> m_pending; // taken, not yet handed to a reading
    QHash<quint64, QHash<int, Row>> m_requests; // handed to the worker, by request
    int m_requestedRows = 0;
    quint64 m_lastRequest = 0;
    std::shared_ptr<std::atomic<quint64>> m_generation;
    LogDigestWorker *m_worker = nullptr;
    LogDigestThread *m_thread = nullptr;
    Mode m_mode = Mode::Unknown;
    QString m_workerJournal;
    int m_ignored = 0;
    int m_workerStatements = 0; // of the workers stopped
    qint64 m_uiNs = 0;
    QHash<int, Row> m_rows; // the batches worked out, by ID
    QHash<int, calc::DueReminders> m_due;
    QDate m_today;
    QString m_failure;
    bool m_active = false;
    bool m_painted = false;
    bool m_scheduled = false;
};

} // namespace brodilo::windows
