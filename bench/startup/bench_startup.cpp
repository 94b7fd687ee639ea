// Start-up of the program and the steps a user takes, on journals made elsewhere (plain SQL
// through isql-fb, no date index; the first start adds it), compared in the same run with a
// minimal Qt window: a QMainWindow with a QTableView over the same select, read by a plain OO
// API loop, showing the same first 64 rows; and the same minimal window on an empty journal
// (the floor).
//
// Run by hand: bench_startup [--batches=100000,1000000] [benchmark flags]; the sizes may also
// come from BRODILO_BENCH_BATCHES (default 100000). The journals are made once and kept in
// BRODILO_BENCH_CACHE (default /var/tmp/brodilo-bench); each run works on copies.
#include "app/Program.h"
#include "core/Guarded.h"
#include "journal/DataSet.h"
#include "journal/Database.h"
#include "journal/ListIndex.h"
#include "journal/Statements.h"
#include "widgets/DBGrid.h"
#include "windows/ListIndexStep.h"
#include "windows/Main.h"

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace brodilo;
using namespace Qt::StringLiterals;

namespace {

QTemporaryDir *g_tmp = nullptr;
std::map<int, QString> g_journals;
std::map<int, double> g_indexMs; // adding the date index at the first start
std::map<int, double> g_firstStartMs; // the whole first start
std::vector<int> g_sizes;

QString cacheFolder()
{
    const QString set = qEnvironmentVariable("BRODILO_BENCH_CACHE");
    return set.isEmpty() ? u"/var/tmp/brodilo-bench"_s : set;
}

// Waits until `widget` has been painted once (at most 10 s).
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget, std::function<bool()> rows = {})
        : m_widget(widget), m_rows(std::move(rows))
    {
        widget->installEventFilter(this);
    }
    ~PaintWatch() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    bool wait()
    {
        QElapsedTimer t;
        t.start();
        while (!m_painted && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return m_painted;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint && (!m_rows || m_rows()))
            m_painted = true;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    std::function<bool()> m_rows; // painted only once these are there
    bool m_painted = false;
};

// Starts the program, waits for the list to be painted; milliseconds.
double startProgram(std::unique_ptr<app::Program> &program)
{
    QElapsedTimer t;
    t.start();
    program = std::make_unique<app::Program>();
    windows::TForm1 *form = program->Form1();
    // The list painted with its rows: a paint before they are read does not count.
    widgets::DBGrid *grid = form->sDBGrid1();
    PaintWatch watch(grid->viewport(), [grid] { return grid->model()->rowCount() > 0; });
    form->show();
    watch.wait();
    return double(t.nsecsElapsed()) / 1e6;
}

void stopProgram(std::unique_ptr<app::Program> &program)
{
    if (!program)
        return;
    program->Form1()->close();
    program.reset();
    QCoreApplication::processEvents();
}

// A copy of the kept journal of `batches` made elsewhere, started once (which adds the index).
QString journalWith(int batches)
{
    auto found = g_journals.find(batches);
    if (found != g_journals.end())
        return found->second;
    const QString kept = cacheFolder() + u"/elsewhere-%1.fdb"_s.arg(batches);
    if (!QFile::exists(kept)) {
        std::fprintf(stderr, "making %s...\n", qPrintable(kept));
        QProcess maker;
        maker.setProcessChannelMode(QProcess::ForwardedChannels);
        maker.start(QStringLiteral(BRODILO_SOURCE_DIR "/bench/support/make-elsewhere-journal.sh"),
            { QString::number(batches), kept });
        maker.waitForFinished(-1);
        if (maker.exitCode() != 0 || !QFile::exists(kept))
            qFatal("could not make %s", qPrintable(kept));
    }
    const QString path = g_tmp->filePath(u"vino-%1.fdb"_s.arg(batches));
    QFile::remove(path);
    if (!QFile::copy(kept, path))
        qFatal("could not copy %s", qPrintable(kept));
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        journal::Database probe;
        probe.setDatabaseName(path);
        probe.open();
        if (journal::hasListIndex(probe))
            qFatal("%s already has the date index", qPrintable(kept));
        // The first start's index step, timed alone.
        QElapsedTimer t;
        t.start();
        if (!windows::ensureListIndex(probe, nullptr))
            qFatal("the date index was not added to %s", qPrintable(path));
        g_indexMs[batches] = double(t.nsecsElapsed()) / 1e6;
    }
    windows::TForm1::setJournalPath(path);
    std::unique_ptr<app::Program> program;
    g_firstStartMs[batches] = startProgram(program); // with what else a first start adds
    stopProgram(program);
    g_journals[batches] = path;
    return path;
}

void removeSettingsFile()
{
    QFile::remove(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + u"/brodilo/user.reg"_s);
}

double minimalWindow(const QString &path, int limit);

// Each start is followed by the two minimal windows, so that the ratios compare runs that met
// the same load of a shared machine.
void BM_MainWindowStart(benchmark::State &state, bool withSettings)
{
    const QString path = journalWith(int(state.range(0)));
    const QString empty = journalWith(0);
    windows::TForm1::setJournalPath(path);
    std::unique_ptr<app::Program> program;
    startProgram(program); // leaves a settings file behind
    stopProgram(program);
    std::vector<double> ours, floor, same;
    for (auto _ : state) {
        if (!withSettings)
            removeSettingsFile();
        windows::TForm1::setJournalPath(path);
        const double ms = startProgram(program);
        state.SetIterationTime(ms / 1000);
        if (program->Form1()->FIBDSSuslo()->recordCount() == 0 && state.range(0) > 0)
            state.SkipWithError("the list is empty");
        state.counters["rows_read"] = program->Form1()->FIBDSSuslo()->recordCount();
        stopProgram(program);
        ours.push_back(ms);
        floor.push_back(minimalWindow(empty, 64));
        same.push_back(minimalWindow(path, 64));
    }
    // Each start against the minimal windows measured right after it; the median of those
    // ratios, so that one start slowed by the machine does not decide.
    const auto medianRatio = [&](const std::vector<double> &base) {
        std::vector<double> r;
        for (size_t i = 0; i < ours.size(); ++i)
            if (base[i] > 0)
                r.push_back(ours[i] / base[i]);
        if (r.empty())
            return 0.0;
        std::nth_element(r.begin(), r.begin() + long(r.size() / 2), r.end());
        return r[r.size() / 2];
    };
    std::vector<double> sortedFloor = floor;
    std::nth_element(
        sortedFloor.begin(), sortedFloor.begin() + long(sortedFloor.size() / 2), sortedFloor.end());
    state.counters["floor_ms"] = sortedFloor.empty() ? 0 : sortedFloor[sortedFloor.size() / 2];
    state.counters["x_floor"] = medianRatio(floor);
    state.counters["x_same_rows"] = medianRatio(same);
}

// The two columns of the list, as a minimal program keeps them.
class TwoColumns : public QAbstractTableModel
{
public:
    std::vector<std::pair<QString, QString>> rows;
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const auto &row = rows[size_t(index.row())];
        return index.column() == 0 ? row.first : row.second;
    }
};

// The minimal window: attach, the same select, its first `limit` rows, a table view painted.
double minimalWindow(const QString &path, int limit)
{
    QElapsedTimer t;
    t.start();
    journal::Database db;
    db.setDatabaseName(path);
    db.open();
    journal::Transaction *tr = db.defaultTransaction();
    tr->start();
    Firebird::ThrowStatusWrapper st(journal::Database::master()->getStatus());
    const QByteArray select = journal::sql::batchList().toLatin1();
    Firebird::IResultSet *cursor = db.attachment()->openCursor(
        &st, tr->handle(), 0, select.constData(), 3, nullptr, nullptr, nullptr, nullptr, 0);
    Firebird::IMessageMetadata *meta = cursor->getMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    const unsigned nameOff = meta->getOffset(&st, 4), nameNull = meta->getNullOffset(&st, 4);
    const unsigned dateOff = meta->getOffset(&st, 5), dateNull = meta->getNullOffset(&st, 5);
    auto *model = new TwoColumns;
    QStringDecoder decode("windows-1251");
    for (int i = 0; i < limit && cursor->fetchNext(&st, buf.data()) == Firebird::IStatus::RESULT_OK;
         ++i) {
        QString name, date;
        short null = 0;
        std::memcpy(&null, &buf[nameNull], 2);
        if (!null) {
            unsigned short len = 0;
            std::memcpy(&len, &buf[nameOff], 2);
            name = decode(QByteArrayView(reinterpret_cast<const char *>(&buf[nameOff + 2]), len));
        }
        std::memcpy(&null, &buf[dateNull], 2);
        if (!null) {
            ISC_DATE d = 0;
            std::memcpy(&d, &buf[dateOff], sizeof d);
            date = QDate(1858, 11, 17).addDays(d).toString(u"dd.MM.yyyy"_s);
        }
        model->rows.emplace_back(std::move(name), std::move(date));
    }
    QMainWindow window;
    auto *view = new QTableView;
    view->setModel(model);
    model->setParent(view);
    window.setCentralWidget(view);
    window.resize(755, 582);
    PaintWatch watch(view->viewport());
    window.show();
    watch.wait();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    meta->release();
    cursor->close(&st);
    st.dispose();
    tr->commit();
    db.close();
    return ms;
}

void BM_MinimalWindow64(benchmark::State &state)
{
    const QString path = journalWith(int(state.range(0)));
    minimalWindow(path, 64);
    for (auto _ : state)
        state.SetIterationTime(minimalWindow(path, 64) / 1000);
}

// The floor: the minimal window on an empty journal.
void BM_MinimalWindowEmpty(benchmark::State &state)
{
    const QString path = journalWith(0);
    minimalWindow(path, 64);
    for (auto _ : state)
        state.SetIterationTime(minimalWindow(path, 64) / 1000);
}

struct Running
{
    std::unique_ptr<app::Program> program;
    windows::TForm1 *form = nullptr;
    explicit Running(int batches)
    {
        windows::TForm1::setJournalPath(journalWith(batches));
        startProgram(program);
        form = program->Form1();
    }
    ~Running() { stopProgram(program); }
};

void sendKey(QWidget *to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(to, &release);
}

// The change dialog on row 40: opened until painted (a counter), then Esc until the re-read
// list is painted again (the time).
void BM_ChangeDialogEsc(benchmark::State &state)
{
    Running run(int(state.range(0)));
    double openMs = 0, openMax = 0;
    for (auto _ : state) {
        guarded([&] { run.form->FIBDSSuslo()->setRecNo(40); });
        QElapsedTimer open;
        QElapsedTimer esc;
        QTimer poll;
        poll.setInterval(1);
        bool sent = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (sent || !modal || !modal->isVisible())
                return;
            sent = true;
            poll.stop();
            openMs = double(open.nsecsElapsed()) / 1e6;
            openMax = std::max(openMax, openMs);
            esc.start();
            sendKey(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
        });
        poll.start();
        open.start();
        run.form->EditRecordButtonClick();
        PaintWatch watch(run.form->sDBGrid1()->viewport());
        watch.wait();
        state.SetIterationTime(double(esc.nsecsElapsed()) / 1e9);
        if (run.form->FIBDSSuslo()->recNo() != 40)
            state.SkipWithError("the row number was not set back");
        state.counters["rows_read"] = run.form->FIBDSSuslo()->recordCount();
    }
    state.counters["open_ms_max"] = openMax;
}

// One page down in the list, painted; rows_read tells how far the reading got.
void BM_ScrollPage(benchmark::State &state)
{
    Running run(int(state.range(0)));
    QAbstractItemView *grid = run.form->sDBGrid1();
    QScrollBar *bar = grid->verticalScrollBar();
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (bar->value() == bar->maximum() && !grid->model()->canFetchMore(QModelIndex()))
            bar->setValue(0);
        else
            bar->setValue(qMin(bar->value() + bar->pageStep(), bar->maximum()));
        grid->viewport()->repaint();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["rows_read"] = run.form->FIBDSSuslo()->recordCount();
    state.counters["worst_ms"] = worst;
}

// A raw fetch of the same rows: the select's cursor read to its end through the OO API, on a
// connection of its own; milliseconds.
double rawFetchAll(journal::Database &db, int *rows)
{
    journal::Transaction *tr = db.defaultTransaction();
    if (!tr->active())
        tr->start();
    Firebird::ThrowStatusWrapper st(journal::Database::master()->getStatus());
    const QByteArray select = journal::sql::batchList().toLatin1();
    QElapsedTimer t;
    t.start();
    Firebird::IResultSet *cursor = db.attachment()->openCursor(
        &st, tr->handle(), 0, select.constData(), 3, nullptr, nullptr, nullptr, nullptr, 0);
    Firebird::IMessageMetadata *meta = cursor->getMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    *rows = 0;
    while (cursor->fetchNext(&st, buf.data()) == Firebird::IStatus::RESULT_OK)
        ++*rows;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    meta->release();
    cursor->close(&st);
    st.dispose();
    return ms;
}

// Ctrl+End in the list: every row read, the last one current and painted. Each iteration
// also times a raw fetch of the same rows, so that the two meet the same load of the machine.
void BM_CtrlEnd(benchmark::State &state)
{
    Running run(int(state.range(0)));
    widgets::DBGrid *grid = run.form->sDBGrid1();
    journal::Database raw;
    raw.setDatabaseName(journalWith(int(state.range(0))));
    raw.open();
    double rawMs = 0, oursMs = 0;
    int rows = 0;
    for (auto _ : state) {
        guarded([&] { run.form->FIBDSSuslo()->reopenAt(1); });
        QCoreApplication::processEvents();
        rawMs += rawFetchAll(raw, &rows);
        QElapsedTimer t;
        t.start();
        PaintWatch watch(grid->viewport());
        sendKey(grid, Qt::Key_End, Qt::ControlModifier);
        watch.wait();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        oursMs += ms;
        state.SetIterationTime(ms / 1000);
        if (run.form->FIBDSSuslo()->recNo() != state.range(0) || rows != state.range(0))
            state.SkipWithError("Ctrl+End did not reach the last row");
    }
    state.counters["rows_read"] = run.form->FIBDSSuslo()->recordCount();
    state.counters["raw_fetch_ms"] = rawMs / double(state.iterations());
    state.counters["ratio"] = rawMs > 0 ? oursMs / rawMs : 0;
}

// Keeps the mean times so that the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> ms;
    std::map<std::string, std::map<std::string, double>> counters;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.iterations == 0 || run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            // "BM_X/100000/iterations:5/manual_time" → "BM_X/100000"
            std::string name = run.benchmark_name();
            for (const char *tail : { "/manual_time", "/iterations:" })
                if (const size_t at = name.find(tail); at != std::string::npos)
                    name.erase(at);
            ms[name] = run.GetAdjustedRealTime();
            for (const auto &[counterName, counter] : run.counters)
                counters[name][counterName] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

std::vector<int> sizesFrom(int &argc, char **argv)
{
    QString list = qEnvironmentVariable("BRODILO_BENCH_BATCHES");
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(u"--batches="_s))
            list = arg.mid(10);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    std::vector<int> sizes;
    for (const QString &s : list.split(u',', Qt::SkipEmptyParts))
        sizes.push_back(s.trimmed().toInt());
    if (sizes.empty())
        sizes.push_back(100000);
    return sizes;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp(QDir(cacheFolder()).exists() ? cacheFolder() + u"/run-XXXXXX"_s
                                                   : QDir::tempPath() + u"/brodilo-bench-XXXXXX"_s);
    g_tmp = &tmp;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.filePath(u"config"_s)));
    qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.filePath(u"data"_s)));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(tmp.filePath(u"fb"_s)));
    journal::Database::prepareEnvironment();
    QApplication app(argc, argv);
    setErrorHandler([](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });

    g_sizes = sizesFrom(argc, argv);
    for (int n : g_sizes) {
        benchmark::RegisterBenchmark("BM_MainWindowStart", BM_MainWindowStart, true)
            ->Arg(n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_MainWindowStartNoSettings", BM_MainWindowStart, false)
            ->Arg(n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_MinimalWindow64", BM_MinimalWindow64)
            ->Arg(n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_ChangeDialogEsc", BM_ChangeDialogEsc)
            ->Arg(n)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_ScrollPage", BM_ScrollPage)
            ->Arg(n)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_CtrlEnd", BM_CtrlEnd)
            ->Arg(n)
            ->UseManualTime()
            ->Iterations(n >= 1000000 ? 3 : 10)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_MinimalWindowEmpty", BM_MinimalWindowEmpty)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto time = [&](const std::string &name) {
        auto found = reporter.ms.find(name);
        return found == reporter.ms.end() ? 0.0 : found->second;
    };
    const double floor = time("BM_MinimalWindowEmpty");
    std::printf("\nfloor (minimal window, empty journal): %.1f ms\n", floor);
    for (int n : g_sizes) {
        const std::string arg = "/" + std::to_string(n);
        const double start = time("BM_MainWindowStart" + arg);
        const double fresh = time("BM_MainWindowStartNoSettings" + arg);
        const double same = time("BM_MinimalWindow64" + arg);
        const double esc = time("BM_ChangeDialogEsc" + arg);
        const double end = time("BM_CtrlEnd" + arg);
        const double raw = reporter.counters["BM_CtrlEnd" + arg]["raw_fetch_ms"];
        std::printf("%d batches:\n", n);
        if (g_indexMs.count(n))
            std::printf("  first start: adding the date index %.0f ms; the whole first start "
                        "(with the fermentation log's tables) %.0f ms\n",
                g_indexMs[n], g_firstStartMs[n]);
        auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        // The median ratio of each start to the minimal windows measured right after it; the
        // separate runs' ratios (of their means) after them, for comparison.
        const auto interleaved = [&](const std::string &name, const char *what, double ms) {
            auto &c = reporter.counters[name + arg];
            std::printf("  %s %.1f ms: %.2fx the minimal window with the same 64 rows, %.2fx "
                        "the floor (target <= 2; medians of each start against the windows "
                        "measured right after it, floor %.1f ms); against the separate "
                        "runs %.2fx / %.2fx\n",
                what, ms, c["x_same_rows"], c["x_floor"], c["floor_ms"], ratio(ms, same),
                ratio(ms, floor));
        };
        if (start > 0)
            interleaved("BM_MainWindowStart", "start to list painted", start);
        if (fresh > 0)
            interleaved("BM_MainWindowStartNoSettings", "the same with no settings file", fresh);
        if (esc > 0)
            std::printf("  re-read after Esc in the change dialog %.1f ms: %.2fx the floor "
                        "(target <= 2); opening the dialog at most %.1f ms\n",
                esc, ratio(esc, floor),
                reporter.counters["BM_ChangeDialogEsc" + arg]["open_ms_max"]);
        if (auto c = reporter.counters.find("BM_ScrollPage" + arg); c != reporter.counters.end())
            std::printf("  a page down at most %.1f ms\n", c->second["worst_ms"]);
        if (end > 0 && raw > 0)
            std::printf("  Ctrl+End %.0f ms: %.2fx a raw fetch of the same rows (%.0f ms; target "
                        "<= 1.1)\n",
                end, ratio(end, raw), raw);
    }
    benchmark::Shutdown();
    return 0;
}
