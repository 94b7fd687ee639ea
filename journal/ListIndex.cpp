#include "journal/ListIndex.h"

#include "journal/Database.h"
#include "journal/FbSupport.h"
#include "journal/Statements.h"

#include <QCoreApplication>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstring>
#include <optional>
#include <vector>

namespace brodilo::journal {

using namespace Firebird;

namespace {

const unsigned char kReadTpb[]
    = { isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version };
const unsigned char kWriteTpb[]
    = { isc_tpb_version3, isc_tpb_write, isc_tpb_nowait, isc_tpb_concurrency };

// Not connected: no reconnecting here (it may ask for a login), the index may be built off the
// UI thread.
IAttachment *connected(Database &db)
{
    if (!db.connected())
        throw brodilo::Error(
            QCoreApplication::translate("brodilo::journal::ListIndex", "Журнал не открыт.")
                .toStdString());
    return db.attachment();
}

// A transaction of its own, rolled back unless committed: the index must not ride on the
// shared transaction, which stays open all run.
class OwnTransaction : public fb::OwnTransaction
{
public:
    OwnTransaction(IAttachment *attachment, bool write)
        : fb::OwnTransaction(
            attachment, write ? kWriteTpb : kReadTpb, write ? sizeof kWriteTpb : sizeof kReadTpb)
    { }
};

// The caller's transaction, or a read-only one of our own.
class Reading
{
public:
    Reading(IAttachment *attachment, ITransaction *given)
    {
        if (!given)
            given = m_own.emplace(attachment, false).get();
        m_tr = given;
    }
    ITransaction *get() const { return m_tr; }

private:
    std::optional<OwnTransaction> m_own;
    ITransaction *m_tr = nullptr;
};

} // namespace

bool listReadsInOrder(Database &db)
{
    return listReadsInOrder(connected(db));
}

bool listReadsInOrder(IAttachment *attachment, ITransaction *given)
{
    // "PLAN (SUSLO ORDER <index>)" against "PLAN SORT (SUSLO NATURAL)".
    return statementPlan(attachment, sql::batchList(), given)
        .contains(QLatin1String("(SUSLO ORDER "));
}

bool hasListIndex(Database &db)
{
    return hasListIndex(connected(db));
}

bool hasListIndex(IAttachment *attachment, ITransaction *given)
{
    Reading tr(attachment, given);
    static const char *sql
        = "select count(*) from RDB$INDICES i join RDB$INDEX_SEGMENTS s "
          "on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME where i.RDB$RELATION_NAME = 'SUSLO' "
          "and i.RDB$INDEX_TYPE = 1 and coalesce(i.RDB$INDEX_INACTIVE, 0) = 0 "
          "and i.RDB$SEGMENT_COUNT = 1 and i.RDB$EXPRESSION_BLR is null "
          "and s.RDB$FIELD_NAME = 'DATABEG'";
    fb::Status st;
    fb::Ref<IStatement> stmt(attachment->prepare(&st, tr.get(), 0, sql, 3, 0));
    st.check();
    fb::Ref<IMessageMetadata> out(stmt->getOutputMetadata(&st));
    st.check();
    std::vector<unsigned char> buf(out->getMessageLength(&st));
    const unsigned offset = out->getOffset(&st, 0);
    st.check();
    fb::Ref<IResultSet> rs(stmt->openCursor(&st, tr.get(), nullptr, nullptr, out.get(), 0));
    st.check();
    ISC_INT64 found = 0;
    if (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK)
        std::memcpy(&found, buf.data() + offset, sizeof found);
    st.check();
    rs->close(&st);
    if (!st.failed())
        rs.take();
    return found > 0;
}

bool journalReadOnly(Database &db)
{
    return journalReadOnly(connected(db));
}

bool journalReadOnly(IAttachment *attachment)
{
    const unsigned char items[] = { isc_info_db_read_only, isc_info_end };
    unsigned char answer[16] = {};
    fb::Status st;
    attachment->getInfo(&st, sizeof items, items, sizeof answer, answer);
    st.check();
    if (answer[0] != isc_info_db_read_only)
        return false;
    const int length = answer[1] | (answer[2] << 8);
    return length > 0 && answer[3] != 0;
}

bool listIndexWanted(IAttachment *attachment, ITransaction *given)
{
    Reading tr(attachment, given);
    // The plan first: it is the cheap answer at every later start.
    return !listReadsInOrder(attachment, tr.get()) && !journalReadOnly(attachment)
        && !hasListIndex(attachment, tr.get());
}

void createListIndex(Database &db)
{
    OwnTransaction tr(connected(db), true);
    const QByteArray sql
        = "CREATE DESCENDING INDEX " + listIndexName().toLatin1() + " ON SUSLO (DATABEG)";
    fb::Status st;
    db.attachment()->execute(
        &st, tr.get(), 0, sql.constData(), 3, nullptr, nullptr, nullptr, nullptr);
    if (st.failed())
        st.raise(QCoreApplication::translate(
            "brodilo::journal::ListIndex", "Не удалось добавить в журнал указатель по дате:"));
    tr.commit();
}

QString statementPlan(Database &db, const QString &select)
{
    return statementPlan(connected(db), select);
}

QString statementPlan(IAttachment *attachment, const QString &select, ITransaction *given)
{
    Reading tr(attachment, given);
    const QByteArray sql = fb::toEngine(select);
    fb::Status st;
    fb::Ref<IStatement> stmt(attachment->prepare(&st, tr.get(), 0, sql.constData(), 3, 0));
    st.check();
    const char *plan = stmt->getPlan(&st, false);
    st.check();
    return plan ? QString::fromUtf8(plan).trimmed() : QString();
}

} // namespace brodilo::journal
