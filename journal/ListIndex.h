#pragma once

#include <QString>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace brodilo::journal {

class Database;

// The batch list reads newest first. Without an index on the date the engine sorts the whole
// table before it hands out the first row; with a descending one it reads only the rows shown.
inline QString listIndexName()
{
    return QStringLiteral("SUSLO_DATABEG_DESC");
}

// True when the batch list's plan walks an index in the list's order instead of sorting the
// whole table first: it then reads no more rows than it hands out.
bool listReadsInOrder(Database &db);
bool listReadsInOrder(Firebird::IAttachment *attachment, Firebird::ITransaction *tr = nullptr);

// True when SUSLO has an active descending index on DATABEG alone (by any name).
bool hasListIndex(Database &db);
bool hasListIndex(Firebird::IAttachment *attachment, Firebird::ITransaction *tr = nullptr);

// True when the journal is a read-only database: nothing may be added to it.
bool journalReadOnly(Database &db);
bool journalReadOnly(Firebird::IAttachment *attachment);

// True when the list would sort the whole table and the index may be added: the list does not
// read in order, the journal is not read-only and holds no such index. Asks only the engine,
// so it may run on any thread that alone uses the attachment. Without a transaction it reads
// in one of its own.
bool listIndexWanted(Firebird::IAttachment *attachment, Firebird::ITransaction *tr = nullptr);

// Adds the index in a transaction of its own and commits it; no row changes. Throws
// DatabaseError with the engine's text when the journal refuses (no right, object in use).
// Needs no other work of the connection meanwhile, so it may run on another thread.
void createListIndex(Database &db);

// The engine's plan for a select on this connection (for checks of what a select reads).
QString statementPlan(Database &db, const QString &select);
QString statementPlan(
    Firebird::IAttachment *attachment, const QString &select, Firebird::ITransaction *tr = nullptr);

} // namespace brodilo::journal
