#include "windows/BatchReminders.h"

#include "core/Guarded.h"
#include "journal/DataSet.h"
#include "journal/Database.h"
#include "journal/LogDigest.h"
#include "widgets/DBGrid.h"
#include "windows/LogDigestWorker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace brodilo::windows {

using namespace Qt::StringLiterals;

namespace {

QDate dateOf(const journal::DataSet &ds, int row, int col)
{
    if (col < 0)
        return {};
    const QVariant v = ds.cellValue(row, col);
    return v.isNull() ? QDate() : v.toDate();
}

QPixmap drawIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal m = size / 16.0;
    p.setPen(QPen(QColor(150, 80, 0), m));
    p.setBrush(QColor(255, 185, 40));
    p.drawEllipse(QRectF(1 * m, 1 * m, 14 * m, 14 * m));
    p.setPen(QPen(QColor(70, 35, 0), 2 * m, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8 * m, 4.2 * m), QPointF(8 * m, 9 * m));
    p.drawPoint(QPointF(8 * m, 11.8 * m));
    return pm;
}

// Adds the time of the outermost handler running to the total.
class UiTime
{
public:
    explicit UiTime(qint64 &total) : m_total(total)
    {
        m_outer = depth()++ == 0;
        if (m_outer)
            m_timer.start();
    }
    ~UiTime()
    {
        --depth();
        if (m_outer)
            m_total += m_timer.nsecsElapsed();
    }
    UiTime(const UiTime &) = delete;
    UiTime &operator=(const UiTime &) = delete;

private:
    static int &depth()
    {
        static int d = 0;
        return d;
    }
    qint64 &m_total;
    QElapsedTimer m_timer;
    bool m_outer = false;
};

} // namespace

BatchReminders::BatchReminders(
    journal::DataSet *list, widgets::DBGrid *grid, QStatusBar *statusBar, QObject *parent)
    : QObject(parent), m_list(list), m_grid(grid), m_label(new QLabel(statusBar)),
      m_generation(std::make_shared<std::atomic<quint64>>(0))
{
    setObjectName(u"BatchReminders"_s);
    m_label->setObjectName(u"ReminderLabel"_s);
    m_label->setTextFormat(Qt::PlainText);
    statusBar->setObjectName(u"StatusBar1"_s);
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(m_label, 1);
    m_reader = std::make_unique<journal::LogDigestReader>(list->database());

    // A re-read starts over with the rows read then; rows read later join as they come.
    connect(list, &journal::DataSet::rowsReset, this, [this] {
        guarded([&] {
            UiTime t(m_uiNs);
            dropWork();
            m_rows.clear();
            m_due.clear();
            if (m_list->active() && m_list->recordCount() > 0)
                enqueue(0, m_list->recordCount() - 1);
            if (m_grid)
                m_grid->gridModel()->rowsDecorated();
            updateStatus();
        });
    });
    connect(list, &journal::DataSet::rowsFetched, this,
        [this](int first, int last) { guarded([&] { enqueue(first, last); }); });
    connect(list, &journal::DataSet::rowChanged, this,
        [this](int row) { guarded([&] { enqueue(row, row); }); });
    // The rows still waiting keep their places when one leaves or comes in before them.
    connect(list, &journal::DataSet::rowRemoved, this, [this](int row) {
        guarded([&] {
            std::vector<std::pair<int, int>> kept;
            for (auto [first, last] : m_waiting) {
                if (row < first)
                    kept.emplace_back(first - 1, last - 1);
                else if (row <= last && first < last)
                    kept.emplace_back(first, last - 1);
                else if (row > last)
                    kept.emplace_back(first, last);
            }
            m_waiting = std::move(kept);
            forgetRowsGone();
            updateStatus();
        });
    });
    connect(list, &journal::DataSet::rowInserted, this, [this](int row) {
        for (auto &[first, last] : m_waiting) {
            if (row <= first)
                ++first;
            if (row <= last)
                ++last;
        }
    });
    connect(list, &journal::DataSet::currentRowChanged, this,
        [this] { guarded([&] { updateStatus(); }); });
    // The worker's connection goes with the main one (another journal, a restore).
    connect(list->database(), &journal::Database::connectedChanged, this, [this](bool connected) {
        guarded([&] {
            stopWorker();
            if (connected && m_mode == Mode::Here)
                m_mode = Mode::Unknown;
        });
    });
    grid->viewport()->installEventFilter(this);
    grid->gridModel()->setRowDecoration(
        0, [this](int row, int role) { return decoration(row, role); });
}

BatchReminders::~BatchReminders()
{
    stopWorker();
}

QIcon BatchReminders::icon()
{
    static const QIcon i = [] {
        QIcon icon;
        for (int s : { 16, 32, 48 })
            icon.addPixmap(drawIcon(s));
        return icon;
    }();
    return i;
}

void BatchReminders::setActive(bool active)
{
    if (m_active == active)
        return;
    UiTime t(m_uiNs);
    m_active = active;
    m_failure.clear();
    if (!active) {
        dropWork();
        m_due.clear();
        if (m_grid)
            m_grid->gridModel()->rowsDecorated();
    } else if (m_list && m_list->active() && m_list->recordCount() > 0) {
        enqueue(0, m_list->recordCount() - 1);
    }
    updateStatus();
}

int BatchReminders::statementsRun() const
{
    return m_reader->statementsRun() + m_workerStatements
        + (m_worker ? m_worker->statementsRun() : 0);
}

int BatchReminders::statementsRunHere() const
{
    return m_reader->statementsRun();
}

int BatchReminders::workerBlocksRead() const
{
    return m_worker ? m_worker->blocksRead() : 0;
}

int BatchReminders::pendingRows() const
{
    return waitingRows() + int(m_pending.size()) + m_requestedRows;
}

int BatchReminders::waitingRows() const
{
    int waiting = 0;
    for (const auto &[first, last] : m_waiting)
        waiting += last - first + 1;
    return waiting;
}

bool BatchReminders::rowWaiting(int row) const
{
    return std::any_of(m_waiting.cbegin(), m_waiting.cend(),
        [row](const auto &range) { return range.first <= row && row <= range.second; });
}

void BatchReminders::setWorkerJournal(const QString &nameOrConnectionString)
{
    stopWorker();
    m_workerJournal = nameOrConnectionString;
    m_mode = Mode::Unknown;
}

void BatchReminders::dropWork()
{
    // The worker skips what it has not begun; what it has read already is ignored on arrival.
    m_generation->fetch_add(1);
    m_waiting.clear();
    m_pending.clear();
    m_requests.clear();
    m_requestedRows = 0;
}

std::optional<calc::DueReminders> BatchReminders::dueFor(int batchId) const
{
    const auto it = m_due.constFind(batchId);
    if (it == m_due.constEnd())
        return std::nullopt;
    return *it;
}

// Only the rows' numbers now: their values are taken when they are worked through.
void BatchReminders::enqueue(int first, int last)
{
    if (!m_list || !m_list->active())
        return;
    first = std::max(first, 0);
    last = std::min(last, m_list->recordCount() - 1);
    if (first > last)
        return;
    UiTime t(m_uiNs);
    // Merged into the ranges, which stay disjoint and in order.
    std::vector<std::pair<int, int>> merged;
    merged.reserve(m_waiting.size() + 1);
    bool placed = false;
    for (auto [a, b] : m_waiting) {
        if (b + 1 < first) {
            merged.emplace_back(a, b);
        } else if (last + 1 < a) {
            if (!placed)
                merged.emplace_back(first, last);
            placed = true;
            merged.emplace_back(a, b);
        } else {
            first = std::min(first, a);
            last = std::max(last, b);
        }
    }
    if (!placed)
        merged.emplace_back(first, last);
    m_waiting = std::move(merged);
    schedule();
}

// Up to `limit` waiting rows become pending, those on screen first.
void BatchReminders::takeWaiting(int limit)
{
    if (m_waiting.empty() || !m_list || !m_list->active())
        return;
    std::vector<std::pair<int, int>> wanted;
    if (m_grid && m_grid->model()) {
        const int top = m_grid->rowAt(0);
        int bottom = m_grid->rowAt(m_grid->viewport()->height() - 1);
        if (bottom < 0)
            bottom = m_list->recordCount() - 1;
        if (top >= 0)
            wanted.emplace_back(top, bottom);
    }
    wanted.emplace_back(0, std::numeric_limits<int>::max());
    const Fields f = fields();
    for (const auto &[from, to] : wanted) {
        std::vector<std::pair<int, int>> left;
        for (auto [first, last] : m_waiting) {
            const int a = std::max(first, from), b = std::min(last, to);
            if (a > b || limit <= 0) {
                left.emplace_back(first, last);
                continue;
            }
            const int end = std::min(b, a + limit - 1);
            for (int r = a; r <= end; ++r)
                takeRow(r, f);
            limit -= end - a + 1;
            if (first < a)
                left.emplace_back(first, a - 1);
            if (end < last)
                left.emplace_back(end + 1, last);
        }
        m_waiting = std::move(left);
    }
}

// The batches worked out that are no longer in the list (deleted) neither count nor show.
void BatchReminders::forgetRowsGone()
{
    if ((m_rows.isEmpty() && m_due.isEmpty() && m_pending.isEmpty() && m_requests.isEmpty())
        || !m_list || !m_list->active())
        return;
    const int id = m_list->fieldIndex(u"ID"_s);
    if (id < 0)
        return;
    QSet<int> present;
    present.reserve(m_list->recordCount());
    for (int r = 0; r < m_list->recordCount(); ++r)
        if (const QVariant key = m_list->cellValue(r, id); !key.isNull())
            present.insert(key.toInt());
    const auto prune = [&present](auto &byId) {
        for (auto it = byId.begin(); it != byId.end();)
            it = present.contains(it.key()) ? std::next(it) : byId.erase(it);
    };
    prune(m_rows);
    prune(m_due);
    prune(m_pending);
    // What the worker reads for them now is not applied.
    m_requestedRows = 0;
    for (QHash<int, Row> &rows : m_requests) {
        prune(rows);
        m_requestedRows += int(rows.size());
    }
    if (m_grid)
        m_grid->gridModel()->rowsDecorated();
}

BatchReminders::Fields BatchReminders::fields() const
{
    const journal::DataSet &ds = *m_list;
    return { ds.fieldIndex(u"ID"_s), ds.fieldIndex(u"NAME"_s), ds.fieldIndex(u"DATABEG"_s),
        ds.fieldIndex(u"DATALAST"_s), ds.fieldIndex(u"SHUGARLAST"_s),
        ds.fieldIndex(u"DATAOSADOK"_s), ds.fieldIndex(u"DATAEND"_s) };
}

void BatchReminders::takeRow(int r, const Fields &f)
{
    const journal::DataSet &ds = *m_list;
    if (f.id < 0 || r >= ds.recordCount())
        return;
    const QVariant key = ds.cellValue(r, f.id);
    if (key.isNull())
        return;
    Row row;
    row.listRow = r;
    row.name = f.name >= 0 ? ds.cellValue(r, f.name).toString().trimmed() : QString();
    row.plan.begin = dateOf(ds, r, f.begin);
    row.plan.secondPortion = dateOf(ds, r, f.second);
    row.plan.secondPortionKg = f.kg >= 0 ? ds.cellValue(r, f.kg).toDouble() : 0;
    row.plan.racked = dateOf(ds, r, f.racked);
    row.plan.bottled = dateOf(ds, r, f.bottled);
    m_pending.insert(key.toInt(), row);
}

void BatchReminders::schedule()
{
    if (!m_active || !m_painted || m_scheduled || (m_pending.isEmpty() && m_waiting.empty()))
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        guarded([&] { readPending(); });
    });
}

bool BatchReminders::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_painted && event->type() == QEvent::Paint && m_grid && watched == m_grid->viewport()) {
        m_painted = true;
        watched->removeEventFilter(this);
        schedule();
    }
    return QObject::eventFilter(watched, event);
}

void BatchReminders::readPending()
{
    if (!m_active || !m_list || !m_list->active())
        return;
    UiTime t(m_uiNs);
    takeWaiting(RowsPerTurn);
    // The rest at the next turn of the event loop.
    if (!m_waiting.empty())
        schedule();
    if (m_pending.isEmpty())
        return;
    if (m_mode == Mode::Here) {
        computePending();
        return;
    }
    if (!m_thread)
        startWorker();
    // One request per block: the first rows' icons come with the first block read.
    const quint64 generation = m_generation->load();
    QHash<int, Row> pending = std::exchange(m_pending, {});
    QList<int> ids = pending.keys();
    std::sort(ids.begin(), ids.end(),
        [&](int a, int b) { return pending[a].listRow < pending[b].listRow; });
    for (qsizetype from = 0; from < ids.size(); from += journal::LogDigestReader::BlockSize) {
        const QList<int> block = ids.mid(from, journal::LogDigestReader::BlockSize);
        QHash<int, Row> rows;
        for (int id : block)
            rows.insert(id, pending.value(id));
        const quint64 request = ++m_lastRequest;
        m_requests.insert(request, rows);
        m_requestedRows += int(block.size());
        QMetaObject::invokeMethod(
            m_worker,
            [w = m_worker, generation, request, block] {
                w->readBlock(generation, request, block);
            },
            Qt::QueuedConnection);
    }
}

void BatchReminders::startWorker()
{
    journal::Database *db = m_list->database();
    JournalLogin login{ m_workerJournal.isEmpty() ? db->databaseName() : m_workerJournal,
        db->userName(), db->password(), QString() };
    m_worker = new LogDigestWorker(login, m_generation);
    m_thread = new LogDigestThread(m_worker);
    m_worker->moveToThread(m_thread);
    connect(m_worker, &LogDigestWorker::unavailable, this,
        [this] { guarded([&] { workerUnavailable(); }); });
    connect(m_worker, &LogDigestWorker::blockRead, this,
        [this](quint64 g, quint64 r, const QHash<int, calc::LogDigest> &d) {
            guarded([&] { blockRead(g, r, d); });
        });
    connect(m_worker, &LogDigestWorker::blockFailed, this,
        [this](quint64 g, quint64 r, const QString &why) {
            guarded([&] { blockFailed(g, r, why); });
        });
    m_mode = Mode::Background;
    m_thread->start();
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker] { w->openJournal(); }, Qt::QueuedConnection);
}

void BatchReminders::stopWorker()
{
    if (!m_thread)
        return;
    // The rows being read wait again: a later reading (here, or by a new worker) takes them.
    for (const QHash<int, Row> &rows : std::as_const(m_requests))
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            m_pending.insert(it.key(), it.value());
    m_requests.clear();
    m_requestedRows = 0;
    m_generation->fetch_add(1);
    m_worker->stop();
    m_thread->quit();
    m_thread->wait();
    m_workerStatements += m_worker->statementsRun();
    // Results still on their way are addressed to the worker's generation: ignored.
    delete std::exchange(m_worker, nullptr);
    delete std::exchange(m_thread, nullptr);
    if (m_mode == Mode::Background)
        m_mode = Mode::Unknown;
}

// No connection of its own: the reading stays on the main connection, saying nothing.
void BatchReminders::workerUnavailable()
{
    stopWorker();
    m_mode = Mode::Here;
    schedule();
}

void BatchReminders::blockRead(
    quint64 generation, quint64 request, const QHash<int, calc::LogDigest> &digests)
{
    const auto it = m_requests.find(request);
    if (generation != m_generation->load() || it == m_requests.end()) {
        ++m_ignored;
        return;
    }
    UiTime t(m_uiNs);
    const QHash<int, Row> rows = std::move(*it);
    m_requests.erase(it);
    m_requestedRows -= int(rows.size());
    apply(rows, digests);
}

void BatchReminders::blockFailed(quint64 generation, quint64 request, const QString &why)
{
    if (generation != m_generation->load() || !m_requests.contains(request))
        return;
    fail(why);
}

void BatchReminders::fail(const QString &firstLine)
{
    // The reminders are a help: their failure is told in the status line, never in a box.
    m_failure = QCoreApplication::translate(
                    "brodilo::windows::BatchReminders", "Напоминания недоступны: ")
        + firstLine;
    m_active = false;
    dropWork();
    updateStatus();
}

void BatchReminders::computeNow()
{
    if (!m_active)
        return;
    UiTime t(m_uiNs);
    takeWaiting(std::numeric_limits<int>::max());
    computePending();
}

void BatchReminders::computePending()
{
    if (!m_active || m_pending.isEmpty())
        return;
    UiTime t(m_uiNs);
    const QHash<int, Row> pending = std::exchange(m_pending, {});
    QHash<int, calc::LogDigest> digests;
    try {
        digests = m_reader->read(pending.keys());
    } catch (const std::exception &e) {
        fail(QString::fromUtf8(e.what()).section(u'\n', 0, 0));
        return;
    }
    apply(pending, digests);
}

void BatchReminders::apply(const QHash<int, Row> &rows, const QHash<int, calc::LogDigest> &digests)
{
    const QDate today = m_today.isValid() ? m_today : QDate::currentDate();
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        m_rows.insert(it.key(), it.value());
        const calc::DueReminders due
            = calc::dueReminders(it.value().plan, digests.value(it.key()), today);
        if (due.any())
            m_due.insert(it.key(), due);
        else
            m_due.remove(it.key());
    }
    if (m_grid)
        m_grid->gridModel()->rowsDecorated();
    updateStatus();
    emit computed();
}

QVariant BatchReminders::decoration(int row, int role) const
{
    if (m_due.isEmpty() || !m_list)
        return {};
    const int id = m_list->fieldIndex(u"ID"_s);
    const QVariant key = id < 0 ? QVariant() : m_list->cellValue(row, id);
    const auto it = key.isNull() ? m_due.constEnd() : m_due.constFind(key.toInt());
    if (it == m_due.constEnd())
        return {};
    if (role == Qt::DecorationRole)
        return icon();
    return calc::reminderTexts(*it).join(u"; "_s);
}

QString BatchReminders::statusText() const
{
    return m_label->text();
}

void BatchReminders::updateStatus()
{
    if (!m_failure.isEmpty()) {
        m_label->setText(m_failure);
        return;
    }
    QString text;
    std::optional<int> current;
    if (m_list && m_list->active() && m_list->currentRow() >= 0 && !m_list->isNull(u"ID"_s))
        current = m_list->asInteger(u"ID"_s);
    const auto own = current ? m_due.constFind(*current) : m_due.constEnd();
    if (own != m_due.constEnd()) {
        QString name = m_rows.value(*current).name;
        if (name.isEmpty())
            name = QCoreApplication::translate("brodilo::windows::BatchReminders", "без названия");
        text = QCoreApplication::translate("brodilo::windows::BatchReminders", "«%1»: %2.")
                   .arg(name, calc::reminderTexts(*own).join(u"; "_s));
        if (m_due.size() > 1)
            text += QCoreApplication::translate("brodilo::windows::BatchReminders",
                "  Напоминаний в списке ещё: %1 (отмечены значком).")
                        .arg(m_due.size() - 1);
    } else if (!m_due.isEmpty()) {
        text = QCoreApplication::translate("brodilo::windows::BatchReminders",
            "Напоминаний в списке: %1 (отмечены значком; подробности — на строке партии).")
                   .arg(m_due.size());
    }
    m_label->setText(text);
    m_label->setToolTip(text);
}

} // namespace brodilo::windows
