// The reminders of the fermentation log in the main window, on a real journal whose log was
// written by plain SQL: the icon in the name cell of each batch with a due reminder, the status
// line, no message box; and only the rows the list has read are looked at, in one statement
// per block of 64 IDs. The log is read by a worker thread on its own connection; without one,
// on the main connection.
#include "app/Program.h"
#include "core/Guarded.h"
#include "journal/DataSet.h"
#include "journal/Database.h"
#include "journal/NewJournal.h"
#include "widgets/Confirm.h"
#include "widgets/DBGrid.h"
#include "windows/Main.h"
#include "windows/Windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace brodilo;
using namespace Qt::StringLiterals;
using windows::TForm1;

namespace {

QString day(int daysAgo)
{
    return QDate::currentDate().addDays(-daysAgo).toString(u"yyyy-MM-dd"_s);
}

// The row of the list that shows this batch, -1 when not read.
int rowOf(journal::DataSet *list, const QString &name)
{
    const int col = list->fieldIndex(u"NAME"_s);
    for (int r = 0; r < list->recordCount(); ++r)
        if (list->cellValue(r, col).toString() == name)
            return r;
    return -1;
}

} // namespace

class TestReminders : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QStringList m_errors;
    std::unique_ptr<app::Program> m_program;
    static constexpr int OldBatches = 700;

    TForm1 *form() const { return m_program->Form1(); }

    QVariant decoration(const QString &name, int role)
    {
        const int row = rowOf(form()->FIBDSSuslo(), name);
        if (row < 0)
            return u"<not read>"_s;
        auto *model = form()->sDBGrid1()->model();
        return model->index(row, 0).data(role);
    }

    // Waits, without handling events (results stay queued for the window), until the worker
    // has read this many blocks.
    static bool workerHasRead(windows::BatchReminders *rem, int blocks)
    {
        QElapsedTimer t;
        t.start();
        while (rem->workerBlocksRead() < blocks && t.elapsed() < 20000)
            QThread::msleep(2);
        return rem->workerBlocksRead() >= blocks;
    }

    void waitForAllRead()
    {
        windows::BatchReminders *rem = form()->reminders();
        QTRY_VERIFY2(
            rem->pendingRows() == 0 && rem->checkedRows() == form()->FIBDSSuslo()->recordCount(),
            qPrintable(u"%1 waiting, %2 done; %3"_s.arg(rem->pendingRows())
                           .arg(rem->checkedRows())
                           .arg(rem->statusText())));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        qputenv("FIREBIRD_LOCK", QFile::encodeName(m_tmp.filePath(u"fb"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_tmp.filePath(u"data"_s)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_tmp.filePath(u"config"_s)));
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        journal::Database::prepareEnvironment();
        setErrorHandler([this](const QString &text) { m_errors << text; });
        widgets::setConfirmHandler([](const QString &) { return true; });

        const QString path = m_tmp.filePath(u"vino.fdb"_s);
        journal::createJournal(path);
        {
            journal::Database db;
            db.setDatabaseName(path);
            db.open();
            QStringList sql;
            // Old batches below the first screens of the list; the oldest has a due portion.
            for (int i = 0; i < OldBatches; ++i)
                sql << u"insert into SUSLO (ID, NAME, DATABEG) values (%1, 'Старое %1', '%2')"_s
                           .arg(100 + i)
                           .arg(QDate(2015, 1, 1).addDays(-i).toString(u"yyyy-MM-dd"_s));
            sql << u"insert into SUSLO (ID, NAME, DATABEG, DATALAST, SHUGARLAST) values (99, "
                   "'Древнее', '1990-01-01', '1990-01-05', 0.3)"_s;
            // The second portion is overdue and not recorded.
            sql << u"insert into SUSLO (ID, NAME, DATABEG, DATALAST, SHUGARLAST) values (1, "
                   "'Портвейн', '%1', '%2', 0.2)"_s.arg(day(1), day(0));
            // Last reading 20 days ago; the portion was recorded.
            sql << u"insert into SUSLO (ID, NAME, DATABEG, DATALAST, SHUGARLAST) values (2, "
                   "'Вишня', '%1', '%2', 0.2)"_s.arg(day(30), day(26))
                << u"insert into OPERATION (SUSLOID, DONE, KIND, AMOUNT) values (2, '%1 12:00', "
                   "'SUGAR', 0.2)"_s.arg(day(26))
                << u"insert into READING (SUSLOID, TAKEN, \"VALUE\", UNIT) values (2, '%1 10:00', "
                   "1.090, 'SG')"_s.arg(day(30))
                << u"insert into READING (SUSLOID, TAKEN, \"VALUE\", UNIT) values (2, '%1 10:00', "
                   "1.030, 'SG')"_s.arg(day(20));
            // Stuck at 8 °Bx on a refractometer for seven days.
            sql << u"insert into SUSLO (ID, NAME, DATABEG) values (3, 'Яблоко', '%1')"_s.arg(
                day(12));
            for (int d : { 12, 7, 4, 0 })
                sql << u"insert into READING (SUSLOID, TAKEN, \"VALUE\", UNIT, REFRACTO) values "
                       "(3, '%1 09:00', %2, 'BRIX', 1)"_s.arg(day(d))
                           .arg(d == 12 ? u"20"_s : u"8"_s);
            // Bottled: nothing is due whatever the log says.
            sql << u"insert into SUSLO (ID, NAME, DATABEG, DATALAST, SHUGARLAST, DATAEND) values "
                   "(4, 'Готовое', '%1', '%2', 0.2, '%3')"_s.arg(day(3), day(2), day(1));
            // Fermenting well, readings fresh, portion recorded.
            sql << u"insert into SUSLO (ID, NAME, DATABEG, DATALAST, SHUGARLAST) values (5, "
                   "'Крыжовник', '%1', '%2', 0.2)"_s.arg(day(8), day(4))
                << u"insert into OPERATION (SUSLOID, DONE, KIND) values (5, '%1 12:00', 'SUGAR')"_s
                       .arg(day(4))
                << u"insert into READING (SUSLOID, TAKEN, \"VALUE\", UNIT) values (5, '%1 10:00', "
                   "1.080, 'SG')"_s.arg(day(8))
                << u"insert into READING (SUSLOID, TAKEN, \"VALUE\", UNIT) values (5, '%1 10:00', "
                   "1.040, 'SG')"_s.arg(day(1));
            for (const QString &s : sql)
                db.executeImmediate(s);
        }
        TForm1::setJournalPath(path);
        m_program = std::make_unique<app::Program>();
        form()->show();
        QVERIFY(QTest::qWaitForWindowActive(form()));
    }

    void cleanupTestCase()
    {
        if (m_program && form()->isVisible()) {
            form()->close();
            m_program.reset();
        }
        TForm1::setJournalPath(QString());
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    void iconsMarkTheBatchesWithADueReminder()
    {
        windows::BatchReminders *rem = form()->reminders();
        QVERIFY(rem->isActive());
        QTRY_VERIFY2(rem->pendingRows() == 0 && rem->checkedRows() > 0,
            qPrintable(u"%1 waiting, %2 done; %3"_s.arg(rem->pendingRows())
                           .arg(rem->checkedRows())
                           .arg(rem->statusText())));
        for (const auto &name : { u"Портвейн"_s, u"Вишня"_s, u"Яблоко"_s })
            QVERIFY2(decoration(name, Qt::DecorationRole).value<QIcon>().isNull() == false,
                qPrintable(name));
        for (const auto &name : { u"Готовое"_s, u"Крыжовник"_s, u"Старое 100"_s })
            QVERIFY2(decoration(name, Qt::DecorationRole).isNull(),
                qPrintable(name + decoration(name, Qt::DecorationRole).toString()));
        QVERIFY(decoration(u"Портвейн"_s, Qt::ToolTipRole)
                    .toString()
                    .contains(u"сегодня вторая порция сахара"_s));
        QVERIFY(
            decoration(u"Вишня"_s, Qt::ToolTipRole).toString().contains(u"нет замеров 20 дн."_s));
        QVERIFY(decoration(u"Яблоко"_s, Qt::ToolTipRole).toString().contains(u"брожение стоит"_s));
        // The columns are the described two.
        QCOMPARE(form()->sDBGrid1()->model()->columnCount(), 2);
        // Read by the worker: the main connection ran none of the statements.
        QVERIFY(rem->readsInBackground());
        QVERIFY(rem->workerRunning());
        QCOMPARE(rem->statementsRunHere(), 0);
        QVERIFY(rem->statementsRun() > 0);
        QVERIFY(m_errors.isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void statusLineTellsTheCurrentBatch()
    {
        auto *label = form()->statusBar()->findChild<QLabel *>(u"ReminderLabel"_s);
        QVERIFY(label);
        QVERIFY(label->isVisible());
        journal::DataSet *list = form()->FIBDSSuslo();
        QVERIFY(list->locate(u"NAME"_s, u"Портвейн"_s));
        QTRY_VERIFY(label->text().startsWith(u"«Портвейн»: сегодня вторая порция сахара"_s));
        QVERIFY2(
            label->text().contains(u"Напоминаний в списке ещё: 2"_s), qPrintable(label->text()));
        QVERIFY(list->locate(u"NAME"_s, u"Крыжовник"_s));
        QCOMPARE(label->text(),
            u"Напоминаний в списке: 3 (отмечены значком; подробности — на строке партии)."_s);
    }

    // Only the rows read are looked at, with one statement per 64 of them; scrolling reads more.
    void onlyTheRowsReadAreLookedAt()
    {
        windows::BatchReminders *rem = form()->reminders();
        journal::DataSet *list = form()->FIBDSSuslo();
        const int read = list->recordCount();
        QCOMPARE(rem->checkedRows(), read);
        QVERIFY(rem->statementsRun() <= (read + 63) / 64 + 1);
        if (read < OldBatches + 6)
            QCOMPARE(rowOf(list, u"Древнее"_s), -1);
        QVERIFY(!rem->dueFor(99));
        // To the end of the list: the rest is read, and its reminders follow.
        list->fetchAll();
        QTRY_VERIFY(rem->dueFor(99).has_value());
        QCOMPARE(rem->checkedRows(), list->recordCount());
        QVERIFY(!decoration(u"Древнее"_s, Qt::DecorationRole).value<QIcon>().isNull());
    }

    // A portion recorded in the log window (which commits each record) takes the reminder away
    // after the list is re-read.
    void recordingThePortionClearsTheReminder()
    {
        form()->db1()->executeImmediate(
            u"insert into OPERATION (SUSLOID, DONE, KIND) values (1, '%1 12:00', 'SUGAR')"_s.arg(
                day(0)));
        form()->db1()->defaultTransaction()->commitRetaining();
        journal::DataSet *list = form()->FIBDSSuslo();
        list->reopenFetchAll();
        QTRY_VERIFY(form()->reminders()->pendingRows() == 0);
        QTRY_VERIFY(!form()->reminders()->dueFor(1).has_value());
        QVERIFY(decoration(u"Портвейн"_s, Qt::DecorationRole).isNull());
    }

    // Results read for the rows of an earlier reading of the list arrive after the list was
    // read again: they are ignored, and the icons are those of the rows shown now.
    void reReadWhileAReadIsUnderWay()
    {
        windows::BatchReminders *rem = form()->reminders();
        journal::DataSet *list = form()->FIBDSSuslo();
        journal::Database *db = form()->db1();
        // Due, then gone before its results are looked at.
        db->executeImmediate(u"insert into SUSLO (ID, NAME, DATABEG, DATALAST, SHUGARLAST) values "
                             "(6, 'Временное', '%1', '%2', 0.2)"_s.arg(day(5), day(1)));
        db->defaultTransaction()->commitRetaining();
        list->reopenFetchAll();
        const int ignoredBefore = rem->blocksIgnored();
        const int readBefore = rem->workerBlocksRead();
        rem->readPending(); // handed to the worker now, not at the next turn of the event loop
        QVERIFY(rem->workerRunning());
        const int blocks = (list->recordCount() + 63) / 64;
        QVERIFY2(workerHasRead(rem, readBefore + blocks),
            qPrintable(u"%1 of %2 blocks"_s.arg(rem->workerBlocksRead() - readBefore).arg(blocks)));
        QVERIFY(!rem->dueFor(6)); // read, not yet applied
        db->executeImmediate(u"delete from SUSLO where ID = 6"_s);
        db->defaultTransaction()->commitRetaining();
        list->reopenFetchAll();
        waitForAllRead();
        QCOMPARE(rem->blocksIgnored(), ignoredBefore + blocks);
        QVERIFY(!rem->dueFor(6).has_value());
        QCOMPARE(rowOf(list, u"Временное"_s), -1);
        QVERIFY(rem->dueFor(2).has_value());
        QVERIFY(rem->dueFor(3).has_value());
        QVERIFY(rem->dueFor(99).has_value());
        QCOMPARE(rem->dueCount(), 3);
        QVERIFY(!decoration(u"Вишня"_s, Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(m_errors.isEmpty());
    }

    // Where the worker cannot have a connection of its own, the log is read on the main
    // connection as before, and nobody is told.
    void withoutAConnectionOfItsOwn_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::newRow("file not there") << m_tmp.filePath(u"нет/vino.fdb"_s);
        QTest::newRow("server refuses") << u"127.0.0.1/1:/nowhere/vino.fdb"_s;
    }
    void withoutAConnectionOfItsOwn()
    {
        QFETCH(QString, journal);
        windows::BatchReminders *rem = form()->reminders();
        journal::DataSet *list = form()->FIBDSSuslo();
        rem->setWorkerJournal(journal);
        QVERIFY(!rem->workerRunning());
        const int hereBefore = rem->statementsRunHere();
        list->reopenFetchAll();
        waitForAllRead();
        QVERIFY(!rem->readsInBackground());
        QVERIFY(!rem->workerRunning());
        QVERIFY(rem->statementsRunHere() >= hereBefore + (list->recordCount() + 63) / 64);
        QVERIFY(rem->dueFor(2).has_value());
        QVERIFY(rem->dueFor(99).has_value());
        QVERIFY(!rem->dueFor(1).has_value());
        QVERIFY(!decoration(u"Яблоко"_s, Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY2(!rem->statusText().startsWith(u"Напоминания недоступны"_s),
            qPrintable(rem->statusText()));
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
        QVERIFY(!QApplication::activeModalWidget());

        // The next reading goes to a worker again.
        rem->setWorkerJournal(QString());
        list->reopenFetchAll();
        waitForAllRead();
        QVERIFY(rem->readsInBackground());
        QVERIFY(rem->workerRunning());
        QVERIFY(rem->dueFor(2).has_value());
    }

    // A list read to its end at once is worked through in turns, so that the reading is not
    // held up: a turn takes at most RowsPerTurn rows, those on screen first; the rows still
    // waiting keep their places when a row before them leaves the list.
    void aLongListIsWorkedThroughInTurns()
    {
        windows::BatchReminders *rem = form()->reminders();
        journal::DataSet *list = form()->FIBDSSuslo();
        journal::Database *db = form()->db1();
        constexpr int More = 3000;
        db->executeImmediate(u"execute block as declare i integer = 0; begin while (i < %1) do "
                             "begin insert into SUSLO (ID, NAME, DATABEG) values (5000 + :i, "
                             "'Далёкое ' || :i, dateadd(-:i day to date '2012-01-01')); i = i + 1; "
                             "end end"_s.arg(More));
        db->defaultTransaction()->commitRetaining();
        list->reopenFetchAll();
        const int turn = windows::BatchReminders::RowsPerTurn;
        QVERIFY(list->recordCount() > turn + 200);
        // The batch just past the first turn gets an overdue second portion.
        const int boundary = list->cellValue(turn, list->fieldIndex(u"ID"_s)).toInt();
        QVERIFY(boundary >= 5000);
        db->executeImmediate(u"update SUSLO set DATALAST = DATABEG + 4, SHUGARLAST = 0.3 where "
                             "ID = %1"_s.arg(boundary));
        db->defaultTransaction()->commitRetaining();
        waitForAllRead();
        QVERIFY(rem->dueFor(2).has_value());

        // From the top: the first turn is the first rows.
        list->reopenFetchAll();
        const int rows = list->recordCount();
        QCOMPARE(rem->waitingRows(), rows);
        rem->readPending();
        QCOMPARE(rem->waitingRows(), rows - turn);
        QVERIFY(!rem->rowWaiting(turn - 1));
        QVERIFY(rem->rowWaiting(turn));
        // A due batch near the top goes: the rows waiting move up with the list, and what is
        // read for the batch gone is not applied.
        QVERIFY(list->locate(u"NAME"_s, u"Вишня"_s));
        QVERIFY(list->currentRow() < turn);
        list->remove();
        QCOMPARE(list->recordCount(), rows - 1);
        QCOMPARE(rem->waitingRows(), rows - turn);
        QVERIFY(rem->rowWaiting(turn - 1));
        QVERIFY(!rem->rowWaiting(turn - 2));
        waitForAllRead();
        QVERIFY(rem->dueFor(boundary).has_value());
        QVERIFY(!rem->dueFor(2).has_value());
        QCOMPARE(rowOf(list, u"Вишня"_s), -1);
        QVERIFY2(rem->statusText().contains(QString::number(rem->dueCount())),
            qPrintable(rem->statusText()));

        // Scrolled down: the rows on screen come first.
        list->reopenFetchAll();
        const int shown = list->recordCount() - 50;
        form()->sDBGrid1()->scrollTo(form()->sDBGrid1()->model()->index(shown, 0));
        QTRY_VERIFY(form()->sDBGrid1()->rowAt(0) > turn);
        const int onScreen = form()->sDBGrid1()->rowAt(0);
        rem->readPending();
        QCOMPARE(rem->waitingRows(), list->recordCount() - turn);
        QVERIFY(!rem->rowWaiting(onScreen));
        QVERIFY(rem->rowWaiting(turn));
        waitForAllRead();
        QVERIFY(m_errors.isEmpty());
    }

    // Closing the window while the worker reads ends the worker and its connection first; its
    // results are not applied, and the program ends without waiting for the reading.
    void closingWhileAReadIsUnderWay()
    {
        windows::BatchReminders *rem = form()->reminders();
        journal::DataSet *list = form()->FIBDSSuslo();
        journal::Database *db = form()->db1();
        // A log long enough for the worker to be in a statement when the window closes.
        db->executeImmediate(u"execute block as declare i integer = 0; declare j integer; begin "
                             "while (i < %1) do begin j = 0; while (j < 60) do begin insert into "
                             "READING (SUSLOID, TAKEN, \"VALUE\", UNIT) values (100 + :i, "
                             "dateadd(:j hour to timestamp '2014-01-01 10:00'), 1.080 - :j * "
                             "0.001, 'SG'); j = j + 1; end i = i + 1; end end"_s.arg(OldBatches));
        db->defaultTransaction()->commitRetaining();
        list->reopenFetchAll();
        rem->readPending();
        QVERIFY(rem->workerRunning());
        QVERIFY(rem->pendingRows() > 0);
        const int checked = rem->checkedRows();
        form()->close();
        QVERIFY(!rem->workerRunning());
        QVERIFY(!list->active());
        QTest::qWait(50); // what the worker had sent is delivered, and ignored
        QCOMPARE(rem->checkedRows(), checked);
        m_program.reset(); // the program's end: the journal closes with nothing left running
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }
};

QTEST_MAIN(TestReminders)
#include "test_reminders.moc"
