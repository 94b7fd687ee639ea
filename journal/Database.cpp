/*
 * Connects the program to a Firebird journal, embedded or through a server, runs its transactions
 * and turns engine status vectors into DatabaseError with a Russian first line. An attach gathers
 * its settings into an AttachRequest on the calling thread and then runs either at once or on a
 * worker whose result waits in a future. The first use on the connection's own thread takes that
 * result over, so even connected() may block and emit a signal. Database and Transaction point at
 * each other: transactions register with the connection and ask it whether they are still active,
 * while the connection tells its clients before a commit, rollback or detach invalidates their
 * handles.
 */
#include "journal/Database.h"
#include "journal/EngineFiles.h"

#include "journal/FbSupport.h"
#include "journal/Win1251.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <future>
#include <unistd.h>
#include <vector>

namespace brodilo::journal {

using namespace Firebird;

namespace {

// Leaves no stray line break when one part is missing: "A" and "B" give two lines, while "A" with
// an empty engine text gives just "A".
QString joinedText(const QString &text, const QString &engineText)
{
    if (text.isEmpty())
        return engineText;
    if (engineText.isEmpty())
        return text;
    return text + QLatin1Char('\n') + engineText;
}

} // namespace

// The joined text goes to the base class for display; the engine's part is also kept by itself, so
// callers can reach it without splitting the message.
DatabaseError::DatabaseError(
    const QString &text, const QString &engineText, int sqlCode, long gdsCode)
    : brodilo::Error(joinedText(text, engineText).toStdString()), m_engineText(engineText),
      m_sqlCode(sqlCode), m_gdsCode(gdsCode)
{ }

// ---------------------------------------------------------------------------------------------
namespace fb {

Status::Status() : m_status(Database::master()->getStatus()), m_wrapper(m_status) { }

Status::~Status()
{
    m_status->dispose();
}

bool Status::failed() const
{
    return (m_wrapper.getState() & IStatus::STATE_ERRORS) != 0;
}

void Status::check(const QString &firstLine)
{
    if (failed())
        raise(firstLine);
}

// Always throws. Text and codes are read before init(), which clears the errors they come from;
// reading them afterwards would give an empty failure.
void Status::raise(const QString &firstLine)
{
    const QString engine = engineText();
    const int sql = sqlCode();
    const long gds = gdsCode();
    m_wrapper.init();
    throw DatabaseError(firstLine, engine, sql, gds);
}

// Formats the whole status vector into a fixed buffer. The length is capped at 2047 bytes, one
// below the buffer size, so a longer report is cut and no byte outside the buffer is read.
QString Status::engineText()
{
    char buffer[2048];
    const unsigned n
        = Database::master()->getUtilInterface()->formatStatus(buffer, sizeof buffer, &m_wrapper);
    // File names in the text come from the file system (UTF-8); the rest is ASCII.
    return QString::fromUtf8(buffer, std::min<unsigned>(n, sizeof buffer - 1)).trimmed();
}

int Status::sqlCode() const
{
    return int(isc_sqlcode(reinterpret_cast<const ISC_STATUS *>(m_wrapper.getErrors())));
}

// The vector is a run of tagged values. Its primary error code stands in the second slot, and only
// when the first slot holds the gds tag; otherwise the result is 0.
long Status::gdsCode() const
{
    const intptr_t *v = m_wrapper.getErrors();
    return (v && v[0] == isc_arg_gds) ? long(v[1]) : 0;
}

// Looks through the status vector for an operating system error and returns 0 when there is none.
// For { gds, code, string, pointer, unix, 28, end } the index goes 0, 2, 4 and the result is 28.
int Status::unixErrno() const
{
    const intptr_t *v = m_wrapper.getErrors();
    for (int i = 0; v && v[i] != isc_arg_end && i < 60;) {
        if (v[i] == isc_arg_unix)
            return int(v[i + 1]);
        // A counted string takes three slots (tag, length, pointer), the other entries two. A
        // wrong step would land on a value and read it as a tag.
        i += v[i] == isc_arg_cstring ? 3 : 2;
    }
    return 0;
}

// Picks a Russian line by the wording of the engine's report, since one SQL code can cover several
// causes. A null string means no case matched; raise() then leaves the engine's text alone in the
// message. It must run before raise(), which clears the status.
QString statementFirstLine(Status &status)
{
    const QString text = status.engineText();
    if (status.unixErrno() == ENOSPC || text.contains(QLatin1String("No space left")))
        return QCoreApplication::translate(
            "brodilo::journal::Database", "Не удалось записать в журнал: на диске нет места.");
    if (text.contains(QLatin1String("lock conflict"))
        || text.contains(QLatin1String("concurrent update")))
        return QCoreApplication::translate("brodilo::journal::Database",
            "Запись занята другой программой, работающей с журналом; изменение не выполнено.");
    if (text.contains(QLatin1String("Cannot transliterate character")))
        return QCoreApplication::translate("brodilo::journal::Database",
            "В журнале есть текст со знаками, которых нет в кодировке "
            "Windows-1251: программа не может его прочитать или записать.");
    if (text.contains(QLatin1String("violation of PRIMARY or UNIQUE KEY"))
        || text.contains(QLatin1String("attempt to store duplicate value")))
        return QCoreApplication::translate("brodilo::journal::Database",
            "В журнале уже есть запись с таким значением; изменение не выполнено.");
    if (text.contains(QLatin1String("read-only"))
        || text.contains(QLatin1String("no permission for read-write")))
        return QCoreApplication::translate("brodilo::journal::Database",
            "Журнал открыт только для чтения; изменение не выполнено.");
    return QString();
}

// Works from its arguments alone, without touching the engine or the disk. The first matching case
// wins, so the order of the tests is part of the result: a read-only complaint, for instance, is
// answered before the general lack of access rights.
QString openFailureFirstLine(
    const QString &name, bool remote, const QString &text, int err, bool fileExists)
{
    const QString head = QCoreApplication::translate(
        "brodilo::journal::Database", "Не удалось открыть журнал «%1»: ")
                             .arg(QDir::toNativeSeparators(name));
    auto has = [&](const char *s) { return text.contains(QLatin1String(s), Qt::CaseInsensitive); };

    if (has("plugin") || has("Engine12") || has("unavailable database"))
        return head
            + QCoreApplication::translate("brodilo::journal::Database",
                "не найден модуль ядра базы данных Firebird (Engine12).");
    if (has("already opened with engine instance") || has("lock\" operation") || err == EWOULDBLOCK)
        return head
            + QCoreApplication::translate("brodilo::journal::Database",
                "файл уже открыт другой программой. Закройте её и повторите.");
    if (has("no permission for read-write access") || err == EROFS)
        return head
            + QCoreApplication::translate(
                "brodilo::journal::Database", "файл журнала доступен только для чтения.");
    if (err == ENOSPC || has("No space left"))
        return head
            + QCoreApplication::translate("brodilo::journal::Database", "на диске нет места.");
    // A missing file counts only for a local name, as a server's path cannot be looked up here.
    // With err 0, a local name and fileExists false, a report that matched nothing above ends as
    // "file not found".
    if (err == ENOENT || (!remote && !fileExists))
        return head + QCoreApplication::translate("brodilo::journal::Database", "файл не найден.");
    if (err == EACCES || err == EPERM || has("Permission denied"))
        return head
            + QCoreApplication::translate(
                "brodilo::journal::Database", "нет прав доступа к файлу.");
    if (has("not a valid database") || has("corrupt") || has("checksum") || has("wrong page type")
        || has("unsupported on-disk structure") || has("database file appears")
        || has("File size is less than expected"))
        return head
            + QCoreApplication::translate(
                "brodilo::journal::Database", "файл повреждён или не является журналом.");
    // Reached when the report fits no file problem; for a server name the connection itself is
    // then the likeliest cause.
    if (remote)
        return head
            + QCoreApplication::translate(
                "brodilo::journal::Database", "сервер недоступен или отказал в подключении.");
    // Nothing matched: the closing colon and space of the head are cut off and a full stop takes
    // their place, leaving a complete sentence above the engine's text.
    return head.left(head.size() - 2) + QLatin1Char('.');
}

// Statement text must be in Windows-1251, the character set that the attach declares in
// isc_dpb_lc_ctype. A character outside it is reported as an error instead of being replaced, so
// altered text does not reach the journal.
QByteArray toEngine(const QString &sql)
{
    QByteArray bytes;
    char32_t bad = 0;
    if (!encodeWin1251(sql, bytes, &bad))
        throwUnencodable(QCoreApplication::translate("brodilo::journal::Database", "запроса"), bad);
    return bytes;
}

// Unlike toEngine(), this reads UTF-8, so the two are not inverses. A null pointer gives an empty
// string, and outer white space is dropped.
QString fromEngine(const char *text)
{
    return QString::fromUtf8(text).trimmed();
}

} // namespace fb

// ---------------------------------------------------------------------------------------------
namespace {

// The Russian first line for a failed attach, by what the engine and the file system say.
QString openFirstLine(const QString &name, bool remote, fb::Status &status)
{
    // For a server name the file counts as existing without a look at the local disk, where that
    // path would mean something else.
    return fb::openFailureFirstLine(name, remote, status.engineText(), status.unixErrno(),
        remote || QFileInfo::exists(QDir::fromNativeSeparators(name)));
}

// Where the engine's lock files may go, in order: the runtime folder, the cache folder, the
// temporary folder. A later one serves when an earlier cannot take the files (read-only, or
// a full disk: the engine maps them, and a full disk would kill the program at a write).
QStringList perUserLockFolders()
{
    // The cache and temporary folders are added unconditionally, so the list is never empty;
    // prepareEnvironment() relies on this when it falls back to the first entry.
    QStringList folders;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        folders << runtime + QStringLiteral("/brodilo-fb");
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty())
        cache = QDir::homePath() + QStringLiteral("/.cache");
    folders << cache + QStringLiteral("/brodilo-fb");
    // The temporary folder is shared between users, hence the suffix: with USER unset and
    // effective user id 1000 the name ends in "brodilo-fb-1000".
    folders << QDir::tempPath() + QStringLiteral("/brodilo-fb-")
            + qEnvironmentVariable("USER", QString::number(::geteuid()));
    return folders;
}

// "host:/path", "host/3050:/path"; a local path begins with a separator (or a drive letter).
bool namesServer(const QString &name)
{
    // The part before the colon needs at least two characters and no separator, so "C:/data/a.fdb"
    // stays local while "host:/data/a.fdb" and "host/3050:/data/a.fdb" name a server. A path
    // starting with "/" cannot match.
    static const QRegularExpression re(QStringLiteral("^[^/\\\\:]{2,}(/[0-9A-Za-z_]+)?:.+$"));
    return re.match(name).hasMatch();
}

// The one long transaction: read committed with record versions, so that it sees what it
// commits, and commit retaining after every change keeps old versions collectable.
const unsigned char kDefaultTpb[] = { isc_tpb_version3, isc_tpb_write, isc_tpb_nowait,
    isc_tpb_read_committed, isc_tpb_rec_version };
// The same isolation as above without the right to write. With nowait a conflicting lock is
// reported at once rather than waited for, which is where the "lock conflict" case of
// statementFirstLine() comes from.
const unsigned char kDefaultReadTpb[] = { isc_tpb_version3, isc_tpb_read, isc_tpb_nowait,
    isc_tpb_read_committed, isc_tpb_rec_version };

// Leaves the outcome in st unchecked, because the callers differ: start() raises a failure, while
// beginOpen()'s worker drops it and hands on a null transaction.
ITransaction *startDefault(IAttachment *att, bool readOnly, fb::Status &st)
{
    return readOnly ? att->startTransaction(&st, sizeof kDefaultReadTpb, kDefaultReadTpb)
                    : att->startTransaction(&st, sizeof kDefaultTpb, kDefaultTpb);
}

// What an attach needs, gathered on the connection's thread; the attach itself may run on any.
struct AttachRequest
{
    QString name;
    bool remote = false;
    bool readOnlyTransaction = false;
    // Name as the engine gets it, already encoded; the name field keeps the readable form for
    // messages and path checks.
    QByteArray file;
    QByteArray dpb;
    QString lockFolder;
};

// Uses nothing but the request and the shared master interface, never the Database object, so it
// can run on the worker thread. The returned attachment belongs to the caller; a failure leaves as
// DatabaseError.
IAttachment *attachNow(const AttachRequest &r)
{
    // The engine maps its lock files; on a full disk, unless their space is taken first, the
    // first write into them kills the program. The space stays taken while the journal is open.
    if (!r.remote) {
        const QString why
            = reserveEngineLockFiles(r.lockFolder, QDir::fromNativeSeparators(r.name));
        if (!why.isEmpty())
            throw DatabaseError(QCoreApplication::translate("brodilo::journal::Database",
                                    "Не удалось открыть журнал «%1»: нет места на диске "
                                    "для служебных файлов ядра базы данных в папке «%2». "
                                    "Журнал не изменён; освободите место на диске и "
                                    "запустите программу снова.")
                                    .arg(r.name, QDir::toNativeSeparators(r.lockFolder)),
                why, 0, 0);
    }
    fb::Status st;
    fb::Ref<IProvider> provider(Database::master()->getDispatcher());
    IAttachment *att = provider->attachDatabase(&st, r.file.constData(), unsigned(r.dpb.size()),
        reinterpret_cast<const unsigned char *>(r.dpb.constData()));
    if (st.failed()) {
        // The line is worked out first because raise() clears the status it is read from.
        const QString first = openFirstLine(r.name, r.remote, st);
        st.raise(first);
    }
    // Files the engine made beyond those foreseen: their space too, while the disk has it.
    if (!r.remote)
        reserveEngineLockFiles(r.lockFolder, QDir::fromNativeSeparators(r.name));
    return att;
}

} // namespace

// ---------------------------------------------------------------------------------------------
struct Transaction::Impl
{
    // Set to null when the Database is destroyed first; active() then answers false and the
    // destructor leaves the connection alone.
    Database *db = nullptr;
    // Empty while no transaction runs. After a hard end it is emptied with take(), not reset().
    fb::Ref<ITransaction> handle;
    bool readOnly = false;
};

struct Database::Impl
{
    QString name;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role;
    bool autoReconnect = true;
    LoginPrompt loginPrompt;
    fb::Ref<IAttachment> attachment;
    // A QObject child of the Database, but deleted by hand in its destructor.
    Transaction *defaultTransaction = nullptr;
    // Not owned: a client has to remove itself before it is destroyed, or the next notification
    // would call into a dead object.
    std::vector<Client *> clients;
    std::vector<Transaction *> transactions; // every transaction on this connection
    QHash<QString, QVariant> schemaFacts;
    struct Opened
    {
        IAttachment *attachment = nullptr;
        ITransaction *transaction = nullptr; // the default one, when it could be started
    };
    // Valid from beginOpen() until takeOverOpening() fetches the result; opening() reports just
    // this.
    std::future<Opened> opening; // beginOpen's attach
    std::exception_ptr openingError; // its failure, until finishOpen raises it

    AttachRequest request() const;
};

// Reads the settings and the environment on the calling thread and copies them, so later setter
// calls do not affect an attach already under way. Raises when no name is set, before the engine
// is asked.
AttachRequest Database::Impl::request() const
{
    if (name.isEmpty())
        throw DatabaseError(QCoreApplication::translate("brodilo::journal::Database",
                                "Не удалось открыть журнал: не задан файл журнала."),
            QString(), 0, 0);
    prepareEnvironment();
    AttachRequest r;
    r.name = name;
    r.remote = namesServer(name);

    fb::Status st;
    IUtil *util = master()->getUtilInterface();
    fb::Ref<IXpbBuilder> dpb(util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
    st.check();
    dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
    if (!password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
    if (!role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, role.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1251");
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    // Naming a single provider keeps the engine from trying the others in turn: a local path is
    // not sent over the network, and a server name is not opened as a local file.
    dpb->insertString(&st, isc_dpb_config, r.remote ? "Providers=Remote" : "Providers=Engine12");
    st.check();
    // The bytes are copied because the builder owns its buffer and is released when this method
    // returns, before the attach uses them.
    r.dpb = QByteArray(
        reinterpret_cast<const char *>(dpb->getBuffer(&st)), int(dpb->getBufferLength(&st)));
    st.check();
    // A local path takes the file system's encoding and forward slashes; a server string is passed
    // on as typed, in UTF-8, since its path follows the server's rules.
    r.file = r.remote ? name.toUtf8() : QFile::encodeName(QDir::fromNativeSeparators(name));
    r.lockFolder = qEnvironmentVariable("FIREBIRD_LOCK");
    return r;
}

Database::Database(QObject *parent) : QObject(parent), d(std::make_unique<Impl>())
{
    setObjectName(QStringLiteral("db1"));
    // Comes before anything here calls the engine, which takes its lock folder from the
    // environment.
    prepareEnvironment();
    // The Transaction constructor adds itself to d->transactions, so d must already exist at this
    // point.
    d->defaultTransaction = new Transaction(this, this);
    d->defaultTransaction->setObjectName(QStringLiteral("pFIBTransaction1"));
}

// close() waits for a pending attach, so the worker does not outlive the connection. Its errors
// are logged here, as an exception leaving a destructor would end the program.
Database::~Database()
{
    // The end of the run commits the one transaction (its committing form of time-out action).
    try {
        close();
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    }
    // The transaction object is a child; it must go while this object is still whole.
    delete d->defaultTransaction;
    d->defaultTransaction = nullptr;
    // Transactions owned elsewhere may outlive the connection; without this their destructors
    // would reach into a freed Database.
    for (Transaction *t : d->transactions)
        t->d->db = nullptr;
}

// Acts once per process: the variable it sets makes later calls return at once, so all connections
// share one lock folder. A value set from outside is respected.
void Database::prepareEnvironment()
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    const QStringList folders = perUserLockFolders();
    QString folder = chooseEngineLockFolder(folders, nullptr);
    // None can take the files: the first is named, and attaching refuses with the reason.
    if (folder.isEmpty())
        folder = folders.first();
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

QString Database::executableJournalPath()
{
    QString folder
        = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    // Without an application object Qt cannot tell the folder, so it is taken from the link to the
    // running executable.
    if (folder.isEmpty())
        folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return QDir::toNativeSeparators(folder + QStringLiteral("/vino.fdb"));
}

void Database::setDatabaseName(const QString &nameOrConnectionString)
{
    d->name = nameOrConnectionString;
}
QString Database::databaseName() const
{
    return d->name;
}
void Database::setUserName(const QString &user)
{
    d->user = user;
}
QString Database::userName() const
{
    return d->user;
}
void Database::setPassword(const QString &password)
{
    d->password = password;
}

QString Database::password() const
{
    return d->password;
}
void Database::setRole(const QString &role)
{
    d->role = role;
}

bool Database::isRemote() const
{
    return namesServer(d->name);
}

// connected() first takes over a pending attach, so on the connection's own thread this waits for
// beginOpen() instead of attaching twice. If that attach failed, a new one is tried here, and
// success discards the stored error.
void Database::open()
{
    if (connected() || opening())
        return;
    d->attachment.reset(attachNow(d->request()));
    d->openingError = nullptr;
    emit connectedChanged(true);
}

// Errors of request() reach the caller directly; those of the attach travel through the future.
// The work in "then" must accept a null transaction, which it gets when the attach succeeded but
// the transaction could not be started.
void Database::beginOpen(AttachedWork then)
{
    if (connected() || opening())
        return;
    d->openingError = nullptr;
    AttachRequest request = d->request();
    request.readOnlyTransaction = d->defaultTransaction->d->readOnly;
    // The async policy forces a real thread; by default the work might be put off until get(). The
    // request and the work are moved into the lambda, so it refers to nothing on this stack.
    d->opening = std::async(std::launch::async, [r = std::move(request), then = std::move(then)] {
        Impl::Opened opened;
        opened.attachment = attachNow(r);
        fb::Status st;
        opened.transaction = startDefault(opened.attachment, r.readOnlyTransaction, st);
        if (st.failed())
            opened.transaction = nullptr; // started again, and told, where first needed
        if (then) {
            try {
                then(opened.attachment, opened.transaction);
            } catch (...) { } // the work tells its own findings; the attach stands
        }
        return opened;
    });
}

bool Database::opening() const
{
    return d->opening.valid();
}

// Blocks until the worker is done, then moves its handles into this object. The thread check keeps
// the fields and the signal on the owner's thread. A failure is stored, not thrown, because
// callers such as connected() only ask a question.
void Database::takeOverOpening() const
{
    // Only the connection's own thread takes it over; for another the journal is not open yet.
    if (!d->opening.valid() || QThread::currentThread() != thread())
        return;
    try {
        // get() also makes the future invalid, even when it throws, so a slot of connectedChanged
        // that calls connected() does not enter this again.
        const Impl::Opened opened = d->opening.get();
        d->attachment.reset(opened.attachment);
        if (opened.transaction)
            d->defaultTransaction->d->handle.reset(opened.transaction);
    } catch (...) {
        d->openingError = std::current_exception();
        return;
    }
    emit const_cast<Database *>(this)->connectedChanged(true);
}

// The exchange clears the stored error before it is thrown, so a second call does nothing.
void Database::finishOpen()
{
    takeOverOpening();
    if (d->openingError)
        std::rethrow_exception(std::exchange(d->openingError, nullptr));
}

// Order matters: commits need the attachment, and clients must drop their statements before it is
// detached. Both loops run over copies, since a client may remove itself from the list while it is
// being told.
void Database::close()
{
    if (!connected())
        return;
    d->openingError = nullptr;
    // Commit before the data sets let go: an open cursor would otherwise keep the work alive.
    for (Transaction *t : std::vector<Transaction *>(d->transactions))
        if (t->active())
            t->commit();
    for (Client *c : std::vector<Client *>(d->clients))
        c->connectionClosing();
    d->schemaFacts.clear(); // another journal may be attached next
    fb::Status st;
    d->attachment->detach(&st);
    if (st.failed())
        d->attachment.reset(); // the handle goes anyway; the engine frees it with the process
    else
        d->attachment.take();
    // A successful detach() already releases the interface, so take() just forgets the pointer;
    // releasing it again would free it twice.
    emit connectedChanged(false);
}

bool Database::connected() const
{
    takeOverOpening();
    return bool(d->attachment);
}

void Database::cancelOperation()
{
    if (!d->attachment)
        return;
    fb::Status st;
    // Nothing running is no failure worth telling.
    d->attachment->cancelOperation(&st, fb_cancel_raise);
}

void Database::setAutoReconnect(bool on)
{
    d->autoReconnect = on;
}
bool Database::autoReconnect() const
{
    return d->autoReconnect;
}
void Database::setLoginPrompt(LoginPrompt prompt)
{
    d->loginPrompt = std::move(prompt);
}

// Does nothing while connected. Otherwise it attaches with the stored settings and, if that fails,
// once more with what the login prompt returns; a second failure goes to the caller.
void Database::ensureConnected()
{
    if (connected())
        return;
    if (!d->autoReconnect)
        throw DatabaseError(
            QCoreApplication::translate("brodilo::journal::Database", "Нет соединения с журналом."),
            QString(), 0, 0);
    // Reconnection goes to the executable's journal, never to a name relative to the current
    // folder.
    if (d->name.isEmpty()
        || (!isRemote() && QFileInfo(QDir::fromNativeSeparators(d->name)).isRelative()))
        d->name = executableJournalPath();
    try {
        open();
    } catch (const DatabaseError &) {
        // The prompt works on copies, so a refused prompt leaves the stored login unchanged and
        // the first error is thrown on.
        QString user = d->user, password = d->password, role = d->role;
        if (!d->loginPrompt || !d->loginPrompt(user, password, role))
            throw;
        d->user = user;
        d->password = password;
        d->role = role;
        open();
    }
}

Transaction *Database::defaultTransaction() const
{
    return d->defaultTransaction;
}

void Database::rollbackRetaining()
{
    if (d->defaultTransaction->active())
        d->defaultTransaction->rollbackRetaining();
}

// Upper-cases the name because the engine stores unquoted names that way and stepGenerator()
// quotes what it gets: "gen_x" would otherwise not find GEN_X.
qint64 Database::nextGeneratorValue(const QString &generator)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!ident.match(generator).hasMatch())
        throw DatabaseError(QCoreApplication::translate(
                                "brodilo::journal::Database", "Неверное имя генератора «%1».")
                                .arg(generator),
            QString(), 0, 0);
    return stepGenerator(generator.toUpper(), 1);
}

// gen_id adds the step and returns the new value: from 41, a step of 1 gives 42, and a step of 0
// then reads 42 again. Generators stand outside transactions, so a rollback does not give a number
// back.
qint64 Database::stepGenerator(const QString &storedName, qint64 step)
{
    // Must precede the active() test: taking over a pending attach may bring a default transaction
    // already started by the worker.
    ensureConnected();
    Transaction *tr = d->defaultTransaction;
    if (!tr->active())
        tr->start();
    // A name cannot be a parameter: it is quoted, so no text of a name can change the statement.
    QString quoted = storedName;
    // Inner quotes are doubled, as SQL requires within a quoted name: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const QByteArray sql = fb::toEngine(
        QStringLiteral("select gen_id(\"%1\", %2) from rdb$database").arg(quoted).arg(step));

    fb::Status st;
    fb::Ref<IMetadataBuilder> mb(master()->getMetadataBuilder(&st, 1));
    st.check();
    // Describes the single result column as a 64-bit integer, whatever the engine would choose;
    // the added 1 marks it as nullable.
    mb->setType(&st, 0, SQL_INT64 + 1);
    mb->setLength(&st, 0, sizeof(ISC_INT64));
    mb->setScale(&st, 0, 0);
    fb::Ref<IMessageMetadata> meta(mb->getMetadata(&st));
    st.check();
    ISC_INT64 value = 0;
    const unsigned off = meta->getOffset(&st, 0);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    // Length 0 means the text ends at its null byte, and 3 is the SQL dialect, the same as in the
    // attach. The one result row goes straight into buf, without a cursor.
    d->attachment->execute(
        &st, tr->handle(), 0, sql.constData(), 3, nullptr, nullptr, meta.get(), buf.data());
    if (st.failed())
        st.raise(fb::statementFirstLine(st));
    // Copied bytewise because the value sits at an offset in a plain byte buffer.
    std::memcpy(&value, buf.data() + off, sizeof value);
    return value;
}

QVariant Database::schemaFact(const QString &key) const
{
    return d->schemaFacts.value(key);
}

void Database::setSchemaFact(const QString &key, const QVariant &value)
{
    d->schemaFacts.insert(key, value);
}

// The change stays in the default transaction until that is committed. The null arguments mean no
// parameters and no result row.
void Database::executeImmediate(const QString &sql)
{
    ensureConnected();
    Transaction *tr = d->defaultTransaction;
    if (!tr->active())
        tr->start();
    const QByteArray text = fb::toEngine(sql);
    fb::Status st;
    d->attachment->execute(
        &st, tr->handle(), 0, text.constData(), 3, nullptr, nullptr, nullptr, nullptr);
    if (st.failed())
        st.raise(fb::statementFirstLine(st));
}

// May wait for a pending attach; null while disconnected. The pointer stays owned by this object
// and must not be kept past close().
IAttachment *Database::attachment() const
{
    takeOverOpening();
    return d->attachment.get();
}

// One interface serves the whole process. The static is set up once even if the worker and the
// owner's thread arrive together.
IMaster *Database::master()
{
    static IMaster *m = fb_get_master_interface();
    return m;
}

// Adding a client twice has no effect, so it is told once and a single removal is enough.
void Database::addClient(Client *client)
{
    if (std::find(d->clients.begin(), d->clients.end(), client) == d->clients.end())
        d->clients.push_back(client);
}

void Database::removeClient(Client *client)
{
    d->clients.erase(std::remove(d->clients.begin(), d->clients.end(), client), d->clients.end());
}

void Database::notifyTransactionEnding(Transaction *tr)
{
    // Iterates over a copy, as a client may add or remove itself during the call.
    for (Client *c : std::vector<Client *>(d->clients))
        c->transactionEnding(tr);
}

// ---------------------------------------------------------------------------------------------
Transaction::Transaction(Database *db, QObject *parent)
    : QObject(parent), d(std::make_unique<Impl>())
{
    d->db = db;
    if (db)
        db->d->transactions.push_back(this);
}

// Work still open is committed, not discarded; whoever wants to drop it must call rollback()
// first. A failed commit is only logged.
Transaction::~Transaction()
{
    if (active()) {
        try {
            commit();
        } catch (const std::exception &e) {
            qWarning("%s", e.what());
        }
    }
    if (d->db) {
        auto &all = d->db->d->transactions;
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
}

Database *Transaction::database() const
{
    return d->db;
}

// Read when a transaction starts, so a running one keeps its mode. beginOpen() copies the flag
// too, so for the default transaction it has to be set before that call.
void Transaction::setReadOnly(bool on)
{
    d->readOnly = on;
}

void Transaction::start()
{
    if (active())
        return;
    d->db->ensureConnected();
    fb::Status st;
    ITransaction *tr = startDefault(d->db->attachment(), d->readOnly, st);
    st.check();
    d->handle.reset(tr);
}

// A handle alone is not enough: it also needs a Database that still exists and is connected, as
// the engine's transaction does not survive the attachment.
bool Transaction::active() const
{
    return bool(d->handle) && d->db && d->db->connected();
}

void Transaction::commit()
{
    if (!active())
        return;
    // Clients are told while the transaction still lives, so they can close cursors that the
    // commit would invalidate.
    d->db->notifyTransactionEnding(this);
    fb::Status st;
    d->handle->commit(&st);
    if (st.failed())
        st.raise(fb::statementFirstLine(st));
    // A successful commit releases the interface itself, so the pointer is only forgotten. On
    // failure this line is not reached and the transaction stays active, leaving the caller to
    // retry or roll back.
    d->handle.take();
}

// Makes the changes permanent but keeps the same handle and its open cursors, so clients are not
// notified and active() stays true.
void Transaction::commitRetaining()
{
    if (!active())
        return;
    fb::Status st;
    d->handle->commitRetaining(&st);
    if (st.failed())
        st.raise(fb::statementFirstLine(st));
}

void Transaction::rollback()
{
    if (!active())
        return;
    d->db->notifyTransactionEnding(this);
    fb::Status st;
    d->handle->rollback(&st);
    if (st.failed())
        st.raise();
    d->handle.take();
}

// Undoes the work since the last commit or retaining commit and keeps the handle in use, again
// without telling the clients.
void Transaction::rollbackRetaining()
{
    if (!active())
        return;
    fb::Status st;
    d->handle->rollbackRetaining(&st);
    if (st.failed())
        st.raise();
}

// Null when no transaction has been started. Ownership stays here, and a hard commit or rollback
// makes an earlier returned pointer invalid.
ITransaction *Transaction::handle() const
{
    return d->handle.get();
}

} // namespace brodilo::journal
