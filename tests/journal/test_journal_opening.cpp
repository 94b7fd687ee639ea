// Opening the journal: the failures and their texts, reconnecting, the new-journal tool.
#include "journal/DataSet.h"
#include "journal/Database.h"
#include "journal/FbSupport.h"
#include "journal/ListIndex.h"
#include "journal/NewJournal.h"
#include "journal/Statements.h"
#include "tests/support/Errors.h"
#include "tests/support/JournalRig.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <thread>
#include <unistd.h>

using namespace brodilo::journal;
using namespace Qt::StringLiterals;

namespace {

using brodilo::testing::errorOf;

// The failures of opening, with what their message says first and what the engine adds.
void failureRows(bool inBackground)
{
    const auto newRow = [inBackground](const char *tag) -> QTestData & {
        return QTest::newRow(
            inBackground ? qPrintable(QString::fromLatin1(tag) + u" (attaching thread)"_s) : tag);
    };
    newRow("missing") << QStringLiteral("missing") << QStringLiteral("файл не найден")
                      << QStringLiteral("I/O error") << inBackground;
    newRow("damaged") << QStringLiteral("damaged") << QStringLiteral("повреждён") << QString()
                      << inBackground;
    // Shorter than its header says: nothing left, or the header's page count overwritten.
    newRow("empty") << QStringLiteral("empty")
                    << QStringLiteral("файл повреждён или не является журналом.")
                    << QStringLiteral("File size is less than expected") << inBackground;
    newRow("page count overwritten")
        << QStringLiteral("pagecount") << QStringLiteral("файл повреждён или не является журналом.")
        << QStringLiteral("File size is less than expected") << inBackground;
    newRow("locked") << QStringLiteral("locked") << QStringLiteral("уже открыт другой программой")
                     << QStringLiteral("Database already opened with engine instance")
                     << inBackground;
    newRow("read-only") << QStringLiteral("readonly") << QStringLiteral("только для чтения")
                        << QStringLiteral("no permission for read-write access") << inBackground;
    newRow("no permission") << QStringLiteral("noperm") << QStringLiteral("нет прав доступа")
                            << QStringLiteral("Permission denied") << inBackground;
}

} // namespace

class JournalOpeningTest : public QObject, private brodilo::testing::JournalRig
{
    Q_OBJECT

private slots:
    void initTestCase() { startRig(); }
    void cleanup() { m_db.reset(); }

    // --- opening -----------------------------------------------------------------------------
    // Each failure twice: attached at once, and on the attaching thread of the start, whose
    // failure is raised when the connection is taken over.
    void openFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("inBackground");
        failureRows(false);
        failureRows(true);
    }

    void openFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, firstLine);
        QFETCH(QString, engine);
        QFETCH(bool, inBackground);
        const bool needsUser = kind == QLatin1String("readonly") || kind == QLatin1String("noperm");
        if (needsUser && geteuid() == 0) {
            // Root ignores file modes: the case runs again as an ordinary user.
            if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
                QSKIP("running as root without setpriv: file modes cannot be checked");
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("FIREBIRD_LOCK"));
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            env.insert(QStringLiteral("HOME"), QDir::tempPath());
            env.insert(QStringLiteral("TMPDIR"), QDir::tempPath());
            child.setProcessEnvironment(env);
            child.setWorkingDirectory(QDir::tempPath());
            child.start(QStringLiteral("setpriv"),
                { QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                    QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
                    QStringLiteral("openFailures:")
                        + QString::fromLatin1(QTest::currentDataTag()) });
            QVERIFY(child.waitForFinished(120000));
            const QString out
                = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
            if (!out.contains(QLatin1String(
                    "JournalOpeningTest"))) // the test program is out of the user's reach
                QSKIP(qPrintable(
                    QStringLiteral("cannot run as the ordinary user nobody: ") + out.left(300)));
            QVERIFY2(!out.contains(QLatin1String("SKIP")), qPrintable(out));
            QVERIFY2(child.exitCode() == 0
                    && out.contains(QLatin1String("PASS   : JournalOpeningTest::openFailures")),
                qPrintable(out));
            return;
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vino.fdb"));
        QProcess holder;
        if (kind != QLatin1String("missing"))
            createJournal(path);
        if (kind == QLatin1String("damaged")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write(QByteArray(8192 * 2, 'x'));
        } else if (kind == QLatin1String("empty")) {
            QVERIFY(QFile::resize(path, 0));
        } else if (kind == QLatin1String("pagecount")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(24));
            f.write(QByteArray(8, '\x07'));
        } else if (kind == QLatin1String("readonly")) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        } else if (kind == QLatin1String("noperm")) {
            QFile::setPermissions(path, QFileDevice::Permissions());
        } else if (kind == QLatin1String("locked")) {
            QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty(),
                "isql-fb (firebird3.0-utils) is missing: no other program to hold the journal");
            // Another program holds the journal open with its own engine instance.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("FIREBIRD_LOCK"), dir.filePath(QStringLiteral("otherlock")));
            holder.setProcessEnvironment(env);
            holder.start(QStringLiteral("isql-fb"),
                { QStringLiteral("-user"), QStringLiteral("SYSDBA"), path });
            QVERIFY(holder.waitForStarted());
            holder.write("select 'ready' from rdb$database;\n");
            for (int i = 0; i < 100 && !holder.readAllStandardOutput().contains("ready"); ++i)
                holder.waitForReadyRead(300);
        }
        Database db;
        db.setDatabaseName(path);
        bool workRan = false;
        const QString err = errorOf([&] {
            if (!inBackground)
                return db.open();
            db.beginOpen([&workRan](auto...) { workRan = true; });
            QVERIFY(!db.connected()); // taken over: failed
            QVERIFY(!db.opening());
            db.finishOpen();
        });
        QVERIFY(!workRan);
        if (inBackground) // told once
            QCOMPARE(errorOf([&] { db.finishOpen(); }), QString());
        if (holder.state() != QProcess::NotRunning) {
            holder.closeWriteChannel();
            holder.waitForFinished(10000);
        }
        QVERIFY2(err.startsWith(QStringLiteral("Не удалось открыть журнал «%1»: ").arg(path)),
            qPrintable(err));
        QVERIFY2(err.section(QLatin1Char('\n'), 0, 0).contains(firstLine), qPrintable(err));
        QVERIFY2(err.contains(QLatin1Char('\n')), qPrintable(err)); // the engine's own text follows
        QVERIFY2(engine.isEmpty() || err.contains(engine), qPrintable(err));
        QVERIFY(!db.connected());
    }

    // The start attaches on a thread of its own: the work given runs there, on the fresh
    // attachment and in the started default transaction; the connection's own thread takes the
    // connection over, once, and then it is as if opened at once.
    void attachingThread()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"vino.fdb"_s);
        createJournal(path);
        Database db;
        db.setDatabaseName(path);
        QSignalSpy changed(&db, &Database::connectedChanged);
        std::thread::id workThread;
        bool withTransaction = false, inOrder = false;
        db.beginOpen([&](Firebird::IAttachment *attachment, Firebird::ITransaction *tr) {
            workThread = std::this_thread::get_id();
            withTransaction = tr != nullptr;
            inOrder = listReadsInOrder(attachment, tr);
        });
        QVERIFY(db.opening());
        bool elsewhere = true;
        std::thread([&] { elsewhere = db.connected(); }).join();
        QVERIFY(!elsewhere); // another thread neither waits nor takes it
        QVERIFY(db.opening());
        QCOMPARE(changed.count(), 0);

        QVERIFY(db.connected());
        QVERIFY(!db.opening());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toBool(), true);
        QVERIFY(workThread != std::thread::id() && workThread != std::this_thread::get_id());
        QVERIFY(withTransaction);
        QVERIFY(inOrder);
        QVERIFY(db.defaultTransaction()->active());
        QCOMPARE(errorOf([&] { db.finishOpen(); }), QString());

        DataSet list;
        list.setDatabase(&db);
        setBatchStatements(list, false);
        QCOMPARE(errorOf([&] { list.open(); }), QString());
        QVERIFY(list.active());
        list.close();
        db.close();
        QCOMPARE(changed.count(), 2);
        QVERIFY(!db.defaultTransaction()->active());
    }

    void diskFull()
    {
        const QString small = qEnvironmentVariable("BRODILO_SMALL_DISK");
        if (small.isEmpty()) {
            // The case runs again in a private mount namespace on a tiny in-memory file system.
            if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
                QSKIP("unshare is missing: no small file system to fill");
            QTemporaryDir dir;
            QProcess child;
            const QString script
                = QStringLiteral("mount -t tmpfs -o size=3m tmpfs '%1' || exit 77; "
                                 "BRODILO_SMALL_DISK='%1' exec '%2' diskFull")
                      .arg(dir.path(), QCoreApplication::applicationFilePath());
            child.start(QStringLiteral("unshare"),
                { QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script });
            QVERIFY(child.waitForFinished(180000));
            const QString out
                = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
            if (child.exitCode() == 77
                || (child.exitCode() != 0 && !out.contains(QLatin1String("JournalOpeningTest"))))
                QSKIP(qPrintable(
                    QStringLiteral("no private mount namespace here: ") + out.left(300)));
            QVERIFY2(child.exitCode() == 0
                    && out.contains(QLatin1String("PASS   : JournalOpeningTest::diskFull")),
                qPrintable(out));
            return;
        }
        const QString path = small + QStringLiteral("/vino.fdb");
        createJournal(path);
        Database db;
        db.setDatabaseName(path);
        db.open();
        DataSet plod;
        plod.setDatabase(&db);
        setFruitStatements(plod);
        plod.open();
        QString err;
        for (int i = 0; i < 100000 && err.isEmpty(); ++i) {
            err = errorOf([&] {
                plod.append();
                plod.setValue(
                    QStringLiteral("NAME"), QStringLiteral("Плод номер %1 ").arg(i).repeated(3));
                plod.post();
            });
        }
        QVERIFY2(
            err.section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("на диске нет места")),
            qPrintable(err));
        QVERIFY2(err.contains(QLatin1String("No space left"))
                || err.contains(QLatin1String("I/O error")),
            qPrintable(err));
        QCOMPARE(plod.state(), DataSetState::Insert);
        plod.cancel();
    }

    // The cases the engine cannot be made to show here, by its texts.
    void openFailureTexts_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("err");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("plugin missing")
            << QStringLiteral("Error loading plugin Engine12") << 0 << true
            << QStringLiteral("не найден модуль ядра базы данных Firebird (Engine12).");
        QTest::newRow("no provider")
            << QStringLiteral("unavailable database") << 0 << true
            << QStringLiteral("не найден модуль ядра базы данных Firebird (Engine12).");
        QTest::newRow("disk full") << QStringLiteral("I/O error during \"write\" operation")
                                   << int(ENOSPC) << true << QStringLiteral("на диске нет места.");
        QTest::newRow("corrupt") << QStringLiteral("database file appears corrupt ()") << 0 << true
                                 << QStringLiteral("файл повреждён или не является журналом.");
        QTest::newRow("read-only folder")
            << QStringLiteral("I/O error") << int(EROFS) << true
            << QStringLiteral("файл журнала доступен только для чтения.");
    }

    void openFailureTexts()
    {
        QFETCH(QString, engine);
        QFETCH(int, err);
        QFETCH(bool, exists);
        QFETCH(QString, firstLine);
        QCOMPARE(
            fb::openFailureFirstLine(QStringLiteral("/x/vino.fdb"), false, engine, err, exists),
            QStringLiteral("Не удалось открыть журнал «/x/vino.fdb»: ") + firstLine);
    }

    void reconnectGoesToExecutableJournal()
    {
        Database db;
        db.setDatabaseName(QStringLiteral("vino.fdb")); // relative: never used for a connection
        const QString err = errorOf([&] { db.ensureConnected(); });
        QCOMPARE(db.databaseName(), Database::executableJournalPath());
        QVERIFY2(err.contains(Database::executableJournalPath()), qPrintable(err));
        int asked = 0;
        db.setLoginPrompt([&](QString &, QString &, QString &) {
            ++asked;
            return false;
        });
        errorOf([&] { db.ensureConnected(); });
        QCOMPARE(asked, 1);
    }

    void newJournalToolRefusesExisting()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vino.fdb"));
        QCOMPARE(QProcess::execute(QStringLiteral(BRODILO_NEWDB), { path }), 0);
        QVERIFY(QFileInfo::exists(path));
        const QByteArray before = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        QProcess p;
        p.start(QStringLiteral(BRODILO_NEWDB), { path });
        p.waitForFinished();
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(
            QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("уже существует")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void journalWithoutRepository()
    {
        newJournal();
        m_db->executeImmediate(QStringLiteral("drop table FIB$FIELDS_INFO"));
        m_db->defaultTransaction()->commitRetaining();
        auto plod = fruits();
        plod->open();
        QCOMPARE(plod->field(plod->fieldIndex(QStringLiteral("NAME"))).displayLabel,
            QStringLiteral("NAME"));
        QCOMPARE(plod->asString(QStringLiteral("NAME")), QStringLiteral("Крыжовник"));
    }

    void remoteNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("remote");
        QTest::newRow("absolute path") << QStringLiteral("/home/u/vino.fdb") << false;
        QTest::newRow("windows drive") << QStringLiteral("C:\\Brodilo\\vino.fdb") << false;
        QTest::newRow("host") << QStringLiteral("server:/srv/vino/vino.fdb") << true;
        QTest::newRow("host and port") << QStringLiteral("host/3050:/srv/vino/vino.fdb") << true;
        QTest::newRow("relative") << QStringLiteral("vino.fdb") << false;
    }

    void remoteNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, remote);
        Database db;
        db.setDatabaseName(name);
        QCOMPARE(db.isRemote(), remote);
    }

    void dataWhileClosedReconnects()
    {
        newJournal();
        auto plod = fruits();
        m_db->close();
        QVERIFY(!m_db->connected());
        plod->open(); // AutoReconnect
        QVERIFY(m_db->connected());
        QCOMPARE(plod->asString(QStringLiteral("NAME")), QStringLiteral("Крыжовник"));
        m_db->close(); // closing the connection closes its data sets
        QVERIFY(!plod->active());
        m_db->setAutoReconnect(false);
        QVERIFY(!errorOf([&] { plod->open(); }).isEmpty());
        QVERIFY(!plod->active());
    }
};

QTEST_GUILESS_MAIN(JournalOpeningTest)
#include "test_journal_opening.moc"
