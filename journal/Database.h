#pragma once

#include "core/Error.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace Firebird {
class IAttachment;
class IMaster;
class IStatus;
class ITransaction;
} // namespace Firebird

namespace brodilo::journal {

class Transaction;

// A failure reported by the engine: what() carries our Russian first line (where we have one)
// followed by the engine's own formatted status text, which support needs unchanged.
class DatabaseError : public brodilo::Error
{
public:
    DatabaseError(const QString &text, const QString &engineText, int sqlCode, long gdsCode);
    QString engineText() const { return m_engineText; }
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }

private:
    QString m_engineText;
    int m_sqlCode = 0;
    long m_gdsCode = 0;
};

// The one connection (db1). Embedded by default; a connection string with a host
// ("host/3050:/path") goes through the remote provider.
class Database : public QObject
{
    Q_OBJECT
public:
    explicit Database(QObject *parent = nullptr);
    ~Database() override; // commits an active default transaction, then detaches

    // Sets FIREBIRD_LOCK to a per-user folder unless already set; call before the first
    // call into the client (Database's constructor does it too).
    static void prepareEnvironment();
    // The executable's folder + "/vino.fdb" in native separators.
    static QString executableJournalPath();

    void setDatabaseName(const QString &nameOrConnectionString);
    QString databaseName() const;
    void setUserName(const QString &user); // default SYSDBA
    QString userName() const;
    void setPassword(const QString &password); // kept in memory only
    QString password() const; // for the service manager of the same journal
    void setRole(const QString &role);
    bool isRemote() const; // the name names a server

    void open(); // raises DatabaseError with the mapped Russian first line
    // Attaches on a worker thread, so that the caller can go on building what does not need
    // the journal. The default transaction is started there too, and `then` runs there, on
    // the fresh attachment and in that transaction, before anything else may use them (its
    // failures are its own: it reports what it found through what it captured). The first use
    // of the connection on this object's thread waits for the attach and takes it over; a
    // failed attach is raised by finishOpen(). Raises at once only what open() raises before
    // the engine is asked.
    using AttachedWork = std::function<void(Firebird::IAttachment *, Firebird::ITransaction *)>;
    void beginOpen(AttachedWork then = {});
    bool opening() const; // beginOpen's attach not yet taken over
    // Waits for beginOpen's attach and raises its error, once; otherwise does nothing.
    void finishOpen();
    void close(); // commits the default transaction if active
    bool connected() const;
    // Stops the statement running on this connection; may be called from another thread while
    // the connection stays attached (its owner keeps it so).
    void cancelOperation();

    // AutoReconnect: data needed while closed connects once more; when that fails and a
    // login prompt is set, asks it for user/password/role and tries once again.
    void setAutoReconnect(bool on);
    bool autoReconnect() const;
    using LoginPrompt = std::function<bool(QString &user, QString &password, QString &role)>;
    void setLoginPrompt(LoginPrompt prompt);
    void ensureConnected(); // throws when the connection stays closed

    Transaction *defaultTransaction() const;
    void rollbackRetaining(); // of the default transaction, if active

    // Runs one statement without results in the default transaction (scripts, maintenance).
    void executeImmediate(const QString &sql);

    // Next value of a generator (gen_id(name, 1)), in the default transaction. A plain name
    // means the upper-case generator, as in SQL.
    qint64 nextGeneratorValue(const QString &generator);
    // gen_id of the generator stored under exactly this name (as the system tables spell it);
    // a step of 0 reads its value.
    qint64 stepGenerator(const QString &storedName, qint64 step);

    // What the data sets learnt from the journal's system tables (its generators, how a table
    // numbers its rows): read once per connection, shared, forgotten when the connection closes.
    QVariant schemaFact(const QString &key) const;
    void setSchemaFact(const QString &key, const QVariant &value);

    // Low-level access for the journal layer's own classes.
    Firebird::IAttachment *attachment() const;
    static Firebird::IMaster *master();

    // A user of the connection's handles (a data set): told before a transaction ends hard
    // (its cursors go with it) and before the connection goes (its statements go with it).
    class Client
    {
    public:
        virtual void transactionEnding(Transaction *tr) = 0;
        virtual void connectionClosing() = 0;

    protected:
        ~Client() = default;
    };
    void addClient(Client *client);
    void removeClient(Client *client);
    void notifyTransactionEnding(Transaction *tr);

signals:
    void connectedChanged(bool connected);

private:
    friend class Transaction;
    struct Impl;
    std::unique_ptr<Impl> d;
    void takeOverOpening() const;
};

// The one long transaction (pFIBTransaction1): write, nowait, read committed, rec_version.
// Read committed + commit retaining keep it short on garbage although it lives all run.
// A read-only one (readers of their own connection) holds back no garbage at all.
class Transaction : public QObject
{
    Q_OBJECT
public:
    explicit Transaction(Database *db, QObject *parent = nullptr);
    ~Transaction() override;

    Database *database() const;
    void setReadOnly(bool on); // before start()
    void start();
    bool active() const;
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    Firebird::ITransaction *handle() const;

private:
    friend class Database;
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace brodilo::journal
