#include "journal/DataSet.h"

#include "journal/Database.h"
#include "journal/Display.h"
#include "journal/FbSupport.h"
#include "journal/Win1251.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace brodilo::journal {

using namespace Firebird;

namespace {

constexpr int kJulianOfEngineDayZero = 2400001; // the engine counts days from 17.11.1858
constexpr int kInitialFetch = 64;

const char *kindName(FieldKind k)
{
    switch (k) {
    case FieldKind::Integer:
        return "Integer";
    case FieldKind::BigInt:
        return "Int64";
    case FieldKind::Double:
    case FieldKind::Scaled:
        return "Double";
    case FieldKind::Date:
        return "Date";
    case FieldKind::Time:
        return "Time";
    case FieldKind::Timestamp:
        return "Date";
    case FieldKind::Text:
        return "String";
    case FieldKind::Boolean:
        return "Boolean";
    case FieldKind::Blob:
        return "Blob";
    }
    return "Unknown";
}

const char *variantTypeName(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return "Null";
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
        return "Integer";
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return "Int64";
    case QMetaType::Double:
    case QMetaType::Float:
        return "Double";
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return "Date";
    case QMetaType::Bool:
        return "Boolean";
    case QMetaType::QString:
        return "String";
    default:
        return v.typeName();
    }
}

[[noreturn]] void conversionError(const QVariant &v, FieldKind to)
{
    throw brodilo::Error(std::string("Could not convert variant of type (") + variantTypeName(v)
        + ") into type (" + kindName(to) + ")");
}

QMetaType metaTypeOf(FieldKind k)
{
    switch (k) {
    case FieldKind::Integer:
        return QMetaType::fromType<int>();
    case FieldKind::BigInt:
        return QMetaType::fromType<qint64>();
    case FieldKind::Double:
    case FieldKind::Scaled:
        return QMetaType::fromType<double>();
    case FieldKind::Date:
        return QMetaType::fromType<QDate>();
    case FieldKind::Time:
        return QMetaType::fromType<QTime>();
    case FieldKind::Timestamp:
        return QMetaType::fromType<QDateTime>();
    case FieldKind::Text:
        return QMetaType::fromType<QString>();
    case FieldKind::Boolean:
        return QMetaType::fromType<bool>();
    case FieldKind::Blob:
        return QMetaType::fromType<QByteArray>();
    }
    return QMetaType::fromType<QString>();
}

double pow10(int n)
{
    double r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// A value brought to the kind of a field; null stays null (of the field's type).
QVariant coerce(const QVariant &v, const FieldInfo &f)
{
    if (!v.isValid() || v.isNull())
        return QVariant(metaTypeOf(f.kind));
    // An empty text written to a field of another kind empties it.
    if (f.kind != FieldKind::Text && v.metaType().id() == QMetaType::QString
        && v.toString().trimmed().isEmpty())
        return QVariant(metaTypeOf(f.kind));
    bool ok = true;
    switch (f.kind) {
    case FieldKind::Integer: {
        if (v.metaType().id() == QMetaType::QString) {
            const int i = v.toString().trimmed().toInt(&ok);
            if (!ok)
                conversionError(v, f.kind);
            return i;
        }
        if (v.metaType().id() == QMetaType::Double) {
            const double x = v.toDouble();
            if (!std::isfinite(x) || x != std::floor(x) || std::fabs(x) > 2147483647.0)
                conversionError(v, f.kind);
            return int(x);
        }
        const qlonglong i = v.toLongLong(&ok);
        if (!ok || i < INT_MIN || i > INT_MAX)
            conversionError(v, f.kind);
        return int(i);
    }
    case FieldKind::BigInt: {
        const qlonglong i = v.metaType().id() == QMetaType::QString
            ? v.toString().trimmed().toLongLong(&ok)
            : v.toLongLong(&ok);
        if (!ok)
            conversionError(v, f.kind);
        return QVariant::fromValue<qint64>(i);
    }
    case FieldKind::Double:
    case FieldKind::Scaled: {
        double x = 0;
        if (v.metaType().id() == QMetaType::QString) {
            QString s = v.toString().trimmed();
            s.replace(QLatin1Char(','), QLatin1Char('.'));
            x = s.toDouble(&ok);
        } else if (v.metaType().id() == QMetaType::QDate
            || v.metaType().id() == QMetaType::QDateTime) {
            ok = false;
        } else {
            x = v.toDouble(&ok);
        }
        if (!ok)
            conversionError(v, f.kind);
        if (!std::isfinite(x))
            throw brodilo::Error("Invalid floating point operation");
        return x;
    }
    case FieldKind::Date: {
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate();
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().date();
        if (v.metaType().id() == QMetaType::Int
            || v.metaType().id() == QMetaType::LongLong) // day number
            return QDate(1899, 12, 30).addDays(v.toLongLong());
        if (v.metaType().id() == QMetaType::QString) {
            const QDate dt
                = QDate::fromString(v.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
            if (dt.isValid())
                return dt;
        }
        conversionError(v, f.kind);
    }
    case FieldKind::Time:
        if (v.metaType().id() == QMetaType::QTime)
            return v.toTime();
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().time();
        conversionError(v, f.kind);
    case FieldKind::Timestamp:
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime();
        if (v.metaType().id() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        conversionError(v, f.kind);
    case FieldKind::Text: {
        QString s = v.toString();
        if (f.emptyStrToNull && s.isEmpty())
            return QVariant(QMetaType::fromType<QString>());
        return s;
    }
    case FieldKind::Boolean:
        if (v.metaType().id() == QMetaType::QString)
            conversionError(v, f.kind);
        return v.toBool();
    case FieldKind::Blob:
        return v.toByteArray();
    }
    return v;
}

// Statement texts with :NAME parameters → "?" and the name at each position (upper case).
QString rewriteParams(const QString &sql, std::vector<QString> &names)
{
    QString out;
    out.reserve(sql.size());
    names.clear();
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) { // literals and quoted names stay
            qsizetype j = i + 1;
            while (j < n && sql.at(j) != c)
                ++j;
            out += QStringView(sql).mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            qsizetype j = i;
            while (j < n && sql.at(j) != QLatin1Char('\n'))
                ++j;
            out += QStringView(sql).mid(i, j - i);
            i = j - 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype j = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, j - i);
            i = j - 1;
        } else if (c == QLatin1Char(':') && i + 1 < n
            && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            while (j < n
                && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')
                    || sql.at(j) == QLatin1Char('$')))
                ++j;
            names.push_back(sql.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// One prepared statement with its messages.
struct Statement
{
    QString text; // as given
    std::vector<QString> params; // parameter names by position
    fb::Ref<IStatement> stmt;
    fb::Ref<IMessageMetadata> in;
    fb::Ref<IMessageMetadata> out;
    std::vector<unsigned char> inBuf;
    std::vector<unsigned char> outBuf;

    struct Slot
    {
        unsigned type = 0, length = 0, offset = 0, nullOffset = 0;
        int scale = 0;
        unsigned charset = 0;
    };
    std::vector<Slot> inSlots;
    std::vector<Slot> outSlots;

    bool prepared() const { return bool(stmt); }
    void release()
    {
        out.reset();
        in.reset();
        stmt.reset();
    }
};

std::vector<Statement::Slot> slotsOf(IMessageMetadata *meta, fb::Status &st)
{
    std::vector<Statement::Slot> fieldSlots;
    if (!meta)
        return fieldSlots;
    const unsigned n = meta->getCount(&st);
    st.check();
    fieldSlots.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        auto &s = fieldSlots[i];
        s.type = meta->getType(&st, i) & ~1u;
        s.length = meta->getLength(&st, i);
        s.offset = meta->getOffset(&st, i);
        s.nullOffset = meta->getNullOffset(&st, i);
        s.scale = meta->getScale(&st, i);
        s.charset = meta->getCharSet(&st, i);
    }
    st.check();
    return fieldSlots;
}

FieldKind kindOf(unsigned type, int scale)
{
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
        return scale < 0 ? FieldKind::Scaled : FieldKind::Integer;
    case SQL_INT64:
        return scale < 0 ? FieldKind::Scaled : FieldKind::BigInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldKind::Double;
    case SQL_TYPE_DATE:
        return FieldKind::Date;
    case SQL_TYPE_TIME:
        return FieldKind::Time;
    case SQL_TIMESTAMP:
        return FieldKind::Timestamp;
    case SQL_BOOLEAN:
        return FieldKind::Boolean;
    case SQL_BLOB:
    case SQL_QUAD:
    case SQL_ARRAY:
        return FieldKind::Blob;
    default:
        return FieldKind::Text;
    }
}

qint64 readInt(const unsigned char *p, unsigned type)
{
    switch (type) {
    case SQL_SHORT: {
        qint16 v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case SQL_LONG: {
        qint32 v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default: {
        qint64 v;
        std::memcpy(&v, p, 8);
        return v;
    }
    }
}

QTime timeFromEngine(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

// Decodes one fixed-size (non-text) value in the engine's representation.
QVariant decodeFixed(const unsigned char *p, unsigned type, int scale)
{
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const qint64 raw = readInt(p, type);
        if (scale < 0)
            return double(raw) / pow10(-scale);
        if (type == SQL_INT64)
            return QVariant::fromValue<qint64>(raw);
        return int(raw);
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, 4);
        return double(v);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, 8);
        return v;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE v;
        std::memcpy(&v, p, 4);
        return QDate::fromJulianDay(qint64(v) + kJulianOfEngineDayZero);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v;
        std::memcpy(&v, p, 4);
        return timeFromEngine(v);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v;
        std::memcpy(&v, p, sizeof v);
        return QDateTime(QDate::fromJulianDay(qint64(v.timestamp_date) + kJulianOfEngineDayZero),
            timeFromEngine(v.timestamp_time));
    }
    case SQL_BOOLEAN:
        return *p != 0;
    default:
        return QByteArray(reinterpret_cast<const char *>(p), 8); // a blob's id
    }
}

[[noreturn]] void textTooLong(const QString &label, qsizetype have, unsigned most)
{
    throw brodilo::Error(QCoreApplication::translate("brodilo::journal::DataSet",
        "Текст поля «%1» слишком длинный: %2 знаков, допустимо не более %3.")
                             .arg(label)
                             .arg(have)
                             .arg(most)
                             .toStdString());
}

// The whole number that a column of a whole or scaled type stores for `value` (rounded to its
// decimals); a value beyond what the column can hold is refused, never wrapped.
qint64 integerRaw(const QVariant &value, unsigned type, int scale, const QString &label)
{
    const double most = type == SQL_SHORT ? 32767.0
        : type == SQL_LONG                ? 2147483647.0
                                          : 9223372036854774784.0; // the largest double below 2^63
    const int decimals = scale < 0 ? -scale : 0;
    bool ok = false;
    qint64 raw = 0;
    if (decimals == 0 && value.typeId() != QMetaType::Double) {
        raw = value.toLongLong(&ok);
        if (!ok)
            conversionError(value, FieldKind::BigInt);
        if (double(raw) <= most && double(raw) >= -most - 1)
            return raw;
    } else {
        const double x = value.toDouble(&ok);
        if (!ok)
            conversionError(value, decimals ? FieldKind::Scaled : FieldKind::BigInt);
        const double scaled = std::round(x * pow10(decimals));
        if (std::isfinite(scaled) && scaled <= most && scaled >= -most - 1)
            return qint64(scaled);
    }
    const QLocale locale;
    throw brodilo::Error(QCoreApplication::translate(
        "brodilo::journal::DataSet", "Число %1 не помещается в поле «%2»: допустимо от %3 до %4.")
                             .arg(locale.toString(value.toDouble(), 'g', 15), label,
                                 locale.toString((-most - 1) / pow10(decimals), 'f', decimals),
                                 locale.toString(most / pow10(decimals), 'f', decimals))
                             .toStdString());
}

// Writes a value of the field's kind into a message slot in the slot's representation.
// Text that does not fit, or that Windows-1251 cannot hold, is refused here, before execution.
void encodeSlot(
    unsigned char *buf, const Statement::Slot &s, const QVariant &value, const QString &label)
{
    ISC_SHORT null = (!value.isValid() || value.isNull()) ? -1 : 0;
    std::memcpy(buf + s.nullOffset, &null, sizeof null);
    if (null)
        return;
    unsigned char *p = buf + s.offset;
    switch (s.type) {
    case SQL_TEXT:
    case SQL_VARYING: {
        QByteArray bytes;
        char32_t bad = 0;
        const QString text = value.metaType().id() == QMetaType::QDate
            ? value.toDate().toString(QStringLiteral("yyyy-MM-dd"))
            : value.toString();
        if (!encodeWin1251(text, bytes, &bad))
            throwUnencodable(label, bad);
        if (unsigned(bytes.size()) > s.length)
            textTooLong(label, bytes.size(), s.length);
        if (s.type == SQL_VARYING) {
            const ISC_USHORT len = ISC_USHORT(bytes.size());
            std::memcpy(p, &len, 2);
            std::memcpy(p + 2, bytes.constData(), bytes.size());
        } else {
            std::memset(p, ' ', s.length);
            std::memcpy(p, bytes.constData(), bytes.size());
        }
        return;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const qint64 raw = integerRaw(value, s.type, s.scale, label);
        if (s.type == SQL_SHORT) {
            const qint16 v = qint16(raw);
            std::memcpy(p, &v, 2);
        } else if (s.type == SQL_LONG) {
            const qint32 v = qint32(raw);
            std::memcpy(p, &v, 4);
        } else {
            std::memcpy(p, &raw, 8);
        }
        return;
    }
    case SQL_FLOAT: {
        const float v = float(value.toDouble());
        std::memcpy(p, &v, 4);
        return;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            conversionError(value, FieldKind::Double);
        std::memcpy(p, &v, 8);
        return;
    }
    case SQL_TYPE_DATE: {
        const QDate dt = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date()
                                                                       : value.toDate();
        if (!dt.isValid())
            conversionError(value, FieldKind::Date);
        const ISC_DATE v = ISC_DATE(dt.toJulianDay() - kJulianOfEngineDayZero);
        std::memcpy(p, &v, 4);
        return;
    }
    case SQL_TYPE_TIME: {
        const ISC_TIME v = ISC_TIME(value.toTime().msecsSinceStartOfDay()) * 10;
        std::memcpy(p, &v, 4);
        return;
    }
    case SQL_TIMESTAMP: {
        const QDateTime t = value.toDateTime();
        ISC_TIMESTAMP v;
        v.timestamp_date = ISC_DATE(t.date().toJulianDay() - kJulianOfEngineDayZero);
        v.timestamp_time = ISC_TIME(t.time().msecsSinceStartOfDay()) * 10;
        std::memcpy(p, &v, sizeof v);
        return;
    }
    case SQL_BOOLEAN:
        *p = value.toBool() ? 1 : 0;
        return;
    default:
        throw brodilo::Error(QCoreApplication::translate(
            "brodilo::journal::DataSet", "Параметр %1: этот тип данных не поддерживается.")
                                 .arg(label)
                                 .toStdString());
    }
}

unsigned fixedSizeOf(unsigned type, unsigned length)
{
    switch (type) {
    case SQL_SHORT:
        return 2;
    case SQL_LONG:
    case SQL_FLOAT:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        return 4;
    case SQL_BOOLEAN:
        return 1;
    case SQL_TIMESTAMP:
        return sizeof(ISC_TIMESTAMP);
    default:
        return length;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The packed row: [null bits][fixed values][uint16 length per text column][text bytes].
// Text stays in Windows-1251 and is decoded only when read.
using Row = std::unique_ptr<unsigned char[]>;

struct Column
{
    FieldInfo info;
    QString relation; // the table and column the value comes from, for the field repository
    QString origin;
    unsigned type = 0;
    int engineScale = 0;
    unsigned length = 0;
    bool text = false;
    int textIndex = -1;
    unsigned fixedOffset = 0; // within the packed row
    unsigned fixedSize = 0;
};

struct DataSet::Impl final : Database::Client
{
    DataSet *q = nullptr;
    QPointer<Database> db;
    QPointer<Transaction> tr;
    QString selectSql, insertSql, updateSql, deleteSql, refreshSql;
    QString keyField, generator, fallbackGenerator;
    int dataSetId = 0;
    QString repoKeyField, repoGenerator; // from the data set repository, where it has both
    bool keyDrawn = false; // the edit buffer's key was drawn here, not given
    bool autoCommit = true;
    QPointer<DataSet> master;
    QString masterParam, masterField;
    QHash<QString, QVariant> params; // upper-case names
    QHash<QString, int> fieldSizes; // typed-field options by upper-case name
    QHash<QString, bool> emptyToNull;

    Statement select, insertSt, updateSt, deleteSt, refreshSt;
    fb::Ref<IResultSet> cursor;

    bool active = false;
    bool everOpened = false;
    bool fetchedAll = true;
    std::vector<Column> columns;
    QHash<QString, int> byName;
    unsigned nullBytes = 0, fixedBytes = 0, headerBytes = 0;
    int textColumns = 0;
    mutable std::vector<ISC_USHORT> textLengths; // scratch of the fetch loop
    std::vector<Row> rows; // a null row is the unposted new row
    int current = -1;
    bool bof = true, eof = true;

    DataSetState state = DataSetState::Inactive;
    bool modified = false;
    std::vector<std::pair<QPointer<QObject>, std::function<bool()>>> postChecks;
    std::vector<QVariant> buffer; // the edit buffer
    std::vector<QVariant> original; // the row as read (OLD_ values)

    int disabled = 0;

    // Repository entries by "TABLE.FIELD", read once per data set on its first opening.
    struct RepoEntry
    {
        QString label, displayFormat, editFormat;
        int width = 0;
        bool visible = true;
    };
    QHash<QString, RepoEntry> repository;
    bool repositoryRead = false;
    bool useRepository = true;

    // Column defaults declared in the database ("TABLE.FIELD" → expression), the defaults of new
    // rows.
    QHash<QString, QString> declaredDefaults;
    bool defaultsRead = false;

    ~Impl()
    {
        if (db)
            db->removeClient(this);
    }

    void transactionEnding(Transaction *t) override
    {
        if (t == transaction())
            closeCursor();
    }
    void connectionClosing() override
    {
        if (active)
            q->close();
        releaseStatements();
    }

    Transaction *transaction() const
    {
        return tr ? tr.data() : (db ? db->defaultTransaction() : nullptr);
    }

    bool signalsOn() const { return disabled == 0; }

    void releaseStatements()
    {
        cursor.reset();
        for (Statement *s : { &select, &insertSt, &updateSt, &deleteSt, &refreshSt, &lockSt })
            s->release();
    }

    void closeCursor()
    {
        if (cursor) {
            fb::Status st;
            cursor->close(&st);
            if (st.failed())
                cursor.reset();
            else
                cursor.take();
        }
        fetchedAll = true;
    }

    void requireDb() const
    {
        if (!db)
            throw brodilo::Error(QCoreApplication::translate(
                "brodilo::journal::DataSet", "Набор данных не связан с журналом.")
                                     .toStdString());
    }

    void prepare(Statement &s, const QString &sql)
    {
        if (s.prepared() && s.text == sql)
            return;
        s.release();
        const QString rewritten = rewriteParams(sql, s.params);
        const QByteArray engineSql = fb::toEngine(rewritten);
        fb::Status st;
        IStatement *stmt = db->attachment()->prepare(&st, transaction()->handle(), 0,
            engineSql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        if (st.failed())
            st.raise();
        s.stmt.reset(stmt);
        s.text = sql;
        s.in.reset(stmt->getInputMetadata(&st));
        st.check();
        s.out.reset(stmt->getOutputMetadata(&st));
        st.check();
        s.inSlots = slotsOf(s.in.get(), st);
        s.outSlots = slotsOf(s.out.get(), st);
        s.inBuf.assign(s.in ? s.in->getMessageLength(&st) : 0, 0);
        s.outBuf.assign(s.out ? s.out->getMessageLength(&st) : 0, 0);
        st.check();
        if (s.params.size() != s.inSlots.size())
            throw brodilo::Error(QCoreApplication::translate(
                "brodilo::journal::DataSet", "Параметры запроса не распознаны: %1")
                                     .arg(sql)
                                     .toStdString());
    }

    // Values of the parameters: NAME → the row's current value, OLD_NAME → the value as read,
    // anything else → the data set's parameters.
    void bind(Statement &s, const std::vector<QVariant> *now, const std::vector<QVariant> *old)
    {
        for (size_t i = 0; i < s.params.size(); ++i) {
            const QString &name = s.params[i];
            QVariant v;
            const QString *label = &name;
            bool found = false;
            if (now) {
                const int col = byName.value(name, -1);
                if (col >= 0) {
                    v = (*now)[col];
                    label = &columns[size_t(col)].info.displayLabel;
                    found = true;
                } else if (name.startsWith(QLatin1String("OLD_"))) {
                    const int oc = byName.value(name.mid(4), -1);
                    if (oc >= 0) {
                        v = (*old)[oc];
                        label = &columns[size_t(oc)].info.displayLabel;
                        found = true;
                    }
                }
            }
            if (!found)
                v = params.value(name);
            encodeSlot(s.inBuf.data(), s.inSlots[i], v, *label);
        }
    }

    // --- packing -----------------------------------------------------------------------------
    void layoutColumns(Statement &s, fb::Status &st)
    {
        columns.clear();
        byName.clear();
        const unsigned n = unsigned(s.outSlots.size());
        columns.resize(n);
        nullBytes = (n + 7) / 8;
        unsigned fixed = 0;
        textColumns = 0;
        for (unsigned i = 0; i < n; ++i) {
            Column &c = columns[i];
            const auto &slot = s.outSlots[i];
            c.type = slot.type;
            c.engineScale = slot.scale;
            c.length = slot.length;
            c.info.name = fb::fromEngine(s.out->getAlias(&st, i));
            if (c.info.name.isEmpty())
                c.info.name = fb::fromEngine(s.out->getField(&st, i));
            c.origin = fb::fromEngine(s.out->getField(&st, i));
            c.relation = fb::fromEngine(s.out->getRelation(&st, i));
            c.info.nullable = s.out->isNullable(&st, i);
            c.info.kind = kindOf(slot.type, slot.scale);
            c.info.scale = slot.scale < 0 ? -slot.scale : 0;
            c.text = slot.type == SQL_TEXT || slot.type == SQL_VARYING;
            c.info.size = c.text ? int(slot.length) : 0;
            c.info.displayLabel = c.info.name;
            if (c.text) {
                c.textIndex = textColumns++;
            } else {
                c.fixedOffset = fixed;
                c.fixedSize = fixedSizeOf(slot.type, slot.length);
                fixed += c.fixedSize;
            }
            const QString key = c.info.name.toUpper();
            if (!byName.contains(key))
                byName.insert(key, int(i));
            // A typed field's size never goes beyond what the journal's column holds.
            if (fieldSizes.contains(key))
                c.info.size = c.text ? std::min(fieldSizes.value(key), int(slot.length))
                                     : fieldSizes.value(key);
            c.info.emptyStrToNull = emptyToNull.value(key, false);
        }
        st.check();
        fixedBytes = fixed;
        textLengths.assign(size_t(textColumns) + 1, 0);
        headerBytes = nullBytes + fixedBytes + 2 * unsigned(textColumns);
    }

    static bool nullBit(const unsigned char *row, int col)
    {
        return (row[col >> 3] >> (col & 7)) & 1;
    }

    const unsigned char *textOf(const unsigned char *row, const Column &c, unsigned &len) const
    {
        const unsigned char *lens = row + nullBytes + fixedBytes;
        unsigned offset = headerBytes;
        for (int t = 0; t < c.textIndex; ++t) {
            ISC_USHORT l;
            std::memcpy(&l, lens + 2 * t, 2);
            offset += l;
        }
        ISC_USHORT l;
        std::memcpy(&l, lens + 2 * c.textIndex, 2);
        len = l;
        return row + offset;
    }

    // The fetch loop's step: the output message becomes one packed row.
    Row packMessage(const unsigned char *msg, const std::vector<Statement::Slot> &fieldSlots) const
    {
        unsigned total = headerBytes;
        ISC_USHORT *lens = textLengths.data();
        for (const Column &c : columns) {
            if (!c.text)
                continue;
            const auto &s = fieldSlots[&c - columns.data()];
            ISC_SHORT null;
            std::memcpy(&null, msg + s.nullOffset, 2);
            ISC_USHORT l = 0;
            if (!null) {
                if (c.type == SQL_VARYING) {
                    std::memcpy(&l, msg + s.offset, 2);
                } else {
                    l = ISC_USHORT(s.length); // fixed-length text: trailing blanks go
                    while (l > 0 && msg[s.offset + l - 1] == ' ')
                        --l;
                }
            }
            lens[c.textIndex] = l;
            total += l;
        }
        Row row(new unsigned char[total]);
        unsigned char *r = row.get();
        std::memset(r, 0, nullBytes);
        std::memcpy(r + nullBytes + fixedBytes, lens, 2 * size_t(textColumns));
        unsigned textAt = headerBytes;
        for (size_t i = 0; i < columns.size(); ++i) {
            const Column &c = columns[i];
            const auto &s = fieldSlots[i];
            ISC_SHORT null;
            std::memcpy(&null, msg + s.nullOffset, 2);
            if (null) {
                r[i >> 3] |= (1u << (i & 7));
                continue;
            }
            if (!c.text) {
                std::memcpy(r + nullBytes + c.fixedOffset, msg + s.offset, c.fixedSize);
            } else {
                const unsigned l = lens[c.textIndex];
                std::memcpy(r + textAt, msg + s.offset + (c.type == SQL_VARYING ? 2 : 0), l);
                textAt += l;
            }
        }
        return row;
    }

    // A row from values of the fields' kinds (after a post or a refresh).
    Row packValues(const std::vector<QVariant> &vals) const
    {
        std::vector<QByteArray> texts(static_cast<size_t>(textColumns) + 0);
        unsigned total = headerBytes;
        for (const Column &c : columns) {
            const QVariant &v = vals[&c - columns.data()];
            if (c.text && v.isValid() && !v.isNull()) {
                char32_t bad = 0;
                if (!encodeWin1251(v.toString(), texts[c.textIndex], &bad))
                    throwUnencodable(c.info.displayLabel, bad);
                total += unsigned(texts[c.textIndex].size());
            }
        }
        Row row(new unsigned char[total]);
        unsigned char *r = row.get();
        std::memset(r, 0, headerBytes);
        unsigned textAt = headerBytes;
        for (size_t i = 0; i < columns.size(); ++i) {
            const Column &c = columns[i];
            const QVariant &v = vals[i];
            if (!v.isValid() || v.isNull()) {
                r[i >> 3] |= (1u << (i & 7));
                continue;
            }
            if (c.text) {
                const QByteArray &b = texts[c.textIndex];
                const ISC_USHORT l = ISC_USHORT(b.size());
                std::memcpy(r + nullBytes + fixedBytes + 2 * c.textIndex, &l, 2);
                std::memcpy(r + textAt, b.constData(), b.size());
                textAt += l;
            } else {
                // The message encoder writes the engine's representation; reuse it on a scratch
                // slot.
                unsigned char scratch[32] = {};
                Statement::Slot s;
                s.type = c.type;
                s.length = c.length;
                s.scale = c.engineScale;
                s.offset = 0;
                s.nullOffset = 24;
                encodeSlot(scratch, s, v, c.info.displayLabel);
                std::memcpy(r + nullBytes + c.fixedOffset, scratch, c.fixedSize);
            }
        }
        return row;
    }

    QVariant rowValue(const unsigned char *row, int col) const
    {
        const Column &c = columns[size_t(col)];
        if (!row || nullBit(row, col))
            return QVariant(metaTypeOf(c.info.kind));
        if (c.text) {
            unsigned len = 0;
            const unsigned char *p = textOf(row, c, len);
            return decodeWin1251(reinterpret_cast<const char *>(p), len);
        }
        return decodeFixed(row + nullBytes + c.fixedOffset, c.type, c.engineScale);
    }

    std::vector<QVariant> unpack(const unsigned char *row) const
    {
        std::vector<QVariant> vals(columns.size());
        for (size_t i = 0; i < columns.size(); ++i)
            vals[i] = rowValue(row, int(i));
        return vals;
    }

    // --- fetching ----------------------------------------------------------------------------
    int fetch(int count) // returns rows added
    {
        if (fetchedAll || !cursor)
            return 0;
        const int first = int(rows.size());
        fb::Status st;
        for (int i = 0; count < 0 || i < count; ++i) {
            const int r = cursor->fetchNext(&st, select.outBuf.data());
            if (st.failed()) {
                closeCursor();
                st.raise(fb::statementFirstLine(st));
            }
            if (r != IStatus::RESULT_OK) {
                closeCursor();
                break;
            }
            rows.push_back(packMessage(select.outBuf.data(), select.outSlots));
        }
        const int added = int(rows.size()) - first;
        if (added > 0 && signalsOn())
            emit q->rowsFetched(first, int(rows.size()) - 1);
        return added;
    }

    // Rows of a select on this data set's connection and transaction, without any repository.
    std::vector<std::vector<QVariant>> probeRows(
        const QString &sql, std::initializer_list<std::pair<const char *, QVariant>> params = {})
    {
        DataSet probe;
        probe.d->useRepository = false;
        probe.setDatabase(db);
        probe.setTransaction(transaction());
        probe.setSelectSql(sql);
        for (const auto &[name, value] : params)
            probe.setParam(QString::fromLatin1(name), value);
        probe.open();
        probe.fetchAll();
        std::vector<std::vector<QVariant>> out(size_t(probe.recordCount()));
        for (int r = 0; r < probe.recordCount(); ++r)
            for (int c = 0; c < probe.fieldCount(); ++c)
                out[size_t(r)].push_back(probe.cellValue(r, c));
        probe.close();
        return out;
    }

    // The data set repository's key column and generator for this data set's number, where
    // the journal has the table and names both.
    void readDataSetRepository()
    {
        if (dataSetId <= 0)
            return;
        // A journal without the table or its columns: known after the first asking, per
        // connection. One statement, not a look into the system tables first.
        const QString factKey = QStringLiteral("repository:datasets");
        if (db->schemaFact(factKey).isValid())
            return;
        std::vector<std::vector<QVariant>> rows;
        try {
            rows = probeRows(QStringLiteral("select trim(KEY_FIELD), trim(NAME_GENERATOR) "
                                            "from FIB$DATASETS_INFO where DS_ID = :id"),
                { { "id", dataSetId } });
        } catch (const DatabaseError &e) {
            if (e.sqlCode() != -204 && e.sqlCode() != -206) // no such table, no such column
                throw;
            db->setSchemaFact(factKey, false);
            return;
        }
        if (rows.empty())
            return;
        const QString key = rows[0][0].toString(), gen = rows[0][1].toString();
        if (!key.isEmpty() && !gen.isEmpty()) {
            repoKeyField = key;
            repoGenerator = gen;
        }
    }

    void readRepository()
    {
        repositoryRead = true;
        if (!useRepository)
            return;
        try {
            readDataSetRepository();
        } catch (const std::exception &e) {
            repoKeyField.clear();
            repoGenerator.clear();
            qWarning("%s", e.what());
        }
        // The column repository serves every data set of the connection: read once.
        const QString factKey = QStringLiteral("repository:fields");
        QVariant known = db->schemaFact(factKey);
        if (!known.isValid()) {
            known = QVariant::fromValue(readFieldRepository());
            db->setSchemaFact(factKey, known);
        }
        repository = known.value<QHash<QString, RepoEntry>>();
    }

    QHash<QString, RepoEntry> readFieldRepository()
    {
        QHash<QString, RepoEntry> entries;
        DataSet probe;
        probe.d->useRepository = false;
        probe.setDatabase(db);
        probe.setTransaction(transaction());
        probe.setSelectSql(
            QStringLiteral("select TABLE_NAME, FIELD_NAME, DISPLAY_LABEL, VISIBLE, DISPLAY_FORMAT, "
                           "EDIT_FORMAT, DISPLAY_WIDTH from FIB$FIELDS_INFO"));
        // One statement, not a look into the system tables first: most journals have the table.
        try {
            probe.open();
        } catch (const DatabaseError &e) {
            if (e.sqlCode() == -204) // no such table: a journal without the repository
                return entries;
            throw;
        }
        probe.fetchAll();
        for (int r = 0; r < probe.recordCount(); ++r) {
            RepoEntry e;
            const QString key = probe.cellValue(r, 0).toString().trimmed().toUpper()
                + QLatin1Char('.') + probe.cellValue(r, 1).toString().trimmed().toUpper();
            e.label = probe.cellValue(r, 2).toString().trimmed();
            const QVariant vis = probe.cellValue(r, 3);
            e.visible = vis.isNull() || vis.toInt() != 0;
            e.displayFormat = probe.cellValue(r, 4).toString().trimmed();
            e.editFormat = probe.cellValue(r, 5).toString().trimmed();
            e.width = probe.cellValue(r, 6).toInt();
            entries.insert(key, e);
        }
        probe.close();
        return entries;
    }

    void readDeclaredDefaults()
    {
        defaultsRead = true;
        if (!useRepository)
            return;
        QStringList relations;
        for (const Column &c : columns)
            if (!c.relation.isEmpty() && !relations.contains(c.relation))
                relations << c.relation;
        for (const QString &rel : relations) {
            DataSet probe;
            probe.d->useRepository = false;
            probe.setDatabase(db);
            probe.setTransaction(transaction());
            probe.setSelectSql(QStringLiteral(
                "select trim(rf.rdb$field_name), cast(coalesce(rf.rdb$default_source, "
                "f.rdb$default_source) as varchar(1000)) "
                "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = "
                "rf.rdb$field_source "
                "where rf.rdb$relation_name = :rel and coalesce(rf.rdb$default_source, "
                "f.rdb$default_source) is not null"));
            probe.setParam(QStringLiteral("rel"), rel);
            probe.open();
            probe.fetchAll();
            for (int r = 0; r < probe.recordCount(); ++r) {
                QString expr = probe.cellValue(r, 1).toString().trimmed();
                if (expr.startsWith(QLatin1String("default"), Qt::CaseInsensitive))
                    expr = expr.mid(7).trimmed();
                if (!expr.isEmpty())
                    declaredDefaults.insert(rel.toUpper() + QLatin1Char('.')
                            + probe.cellValue(r, 0).toString().toUpper(),
                        expr);
            }
        }
    }

    // Values of the declared defaults for a new row, by column; empty when there are none.
    std::vector<std::pair<int, QVariant>> newRowDefaults()
    {
        // Read at the first new row, not at opening: a list that is only shown needs none.
        if (!defaultsRead) {
            try {
                readDeclaredDefaults();
            } catch (const std::exception &e) {
                declaredDefaults.clear();
                qWarning("%s", e.what());
            }
        }
        std::vector<std::pair<int, QVariant>> out;
        if (declaredDefaults.isEmpty())
            return out;
        QStringList exprs;
        std::vector<int> cols;
        for (size_t i = 0; i < columns.size(); ++i) {
            const Column &c = columns[i];
            const auto it = declaredDefaults.constFind(
                c.relation.toUpper() + QLatin1Char('.') + c.origin.toUpper());
            if (c.relation.isEmpty() || it == declaredDefaults.constEnd())
                continue;
            exprs << *it;
            cols.push_back(int(i));
        }
        if (exprs.isEmpty())
            return out;
        try {
            DataSet probe;
            probe.d->useRepository = false;
            probe.setDatabase(db);
            probe.setTransaction(transaction());
            probe.setSelectSql(QStringLiteral("select ") + exprs.join(QStringLiteral(", "))
                + QStringLiteral(" from rdb$database"));
            probe.open();
            for (size_t k = 0; k < cols.size(); ++k)
                out.emplace_back(
                    cols[k], coerce(probe.value(int(k)), columns[size_t(cols[k])].info));
        } catch (const std::exception &e) {
            qWarning("%s",
                e.what()); // a default the engine cannot evaluate alone leaves the field empty
            out.clear();
        }
        return out;
    }

    std::vector<QVariant> emptyRow()
    {
        std::vector<QVariant> vals(columns.size());
        for (size_t i = 0; i < columns.size(); ++i)
            vals[i] = QVariant(metaTypeOf(columns[i].info.kind));
        for (auto &[col, v] : newRowDefaults())
            vals[size_t(col)] = v;
        return vals;
    }

    void applyRepository()
    {
        for (Column &c : columns) {
            if (c.relation.isEmpty())
                continue;
            const auto it = repository.constFind(
                c.relation.toUpper() + QLatin1Char('.') + c.origin.toUpper());
            if (it == repository.constEnd())
                continue;
            if (!it->label.isEmpty())
                c.info.displayLabel = translatedLabel(it->label);
            c.info.displayFormat = it->displayFormat;
            c.info.editFormat = it->editFormat;
            c.info.displayWidth = it->width;
            c.info.visible = it->visible;
        }
    }

    // --- position ----------------------------------------------------------------------------
    void setCurrent(int row)
    {
        if (row == current)
            return;
        current = row;
        if (signalsOn())
            emit q->currentRowChanged(current);
    }

    void setState(DataSetState s)
    {
        if (s == state)
            return;
        state = s;
        emit q->stateChanged(state);
    }

    void requireActive() const
    {
        if (!active)
            throw brodilo::Error("Cannot perform this operation on a closed dataset");
    }

    int column(const QString &name) const
    {
        const int c = byName.value(name.toUpper(), -1);
        if (c < 0)
            throw brodilo::Error(QStringLiteral("%1: Field '%2' not found")
                                     .arg(q->objectName(), name)
                                     .toStdString());
        return c;
    }

    void runPostChecks()
    {
        std::erase_if(postChecks, [](const auto &c) { return !c.first; });
        // A copy: a check may add or remove checks.
        const auto checks = postChecks;
        for (const auto &[owner, check] : checks) {
            if (owner && !check())
                throw brodilo::Error(QCoreApplication::translate("brodilo::journal::DataSet",
                    "Запись не сохранена: исправьте значение поля, которое не принято.")
                                         .toStdString());
        }
    }

    void checkBrowseMode()
    {
        if (state == DataSetState::Edit || state == DataSetState::Insert) {
            // Pending text first: it decides whether the row is changed.
            runPostChecks();
            if (modified)
                q->post();
            else
                q->cancel();
        }
    }

    [[noreturn]] static void notFound()
    {
        throw DatabaseError(QCoreApplication::translate("brodilo::journal::DataSet",
                                "Запись не найдена: её изменили или удалили"),
            QString(), 0, 0);
    }

    // Executes a changing statement; returns the rows it touched.
    quint64 execute(
        Statement &s, const std::vector<QVariant> *now, const std::vector<QVariant> *old)
    {
        bind(s, now, old);
        fb::Status st;
        Transaction *t = transaction();
        s.stmt->execute(&st, t->handle(), s.in.get(), s.inBuf.data(), s.out.get(),
            s.out ? s.outBuf.data() : nullptr);
        if (st.failed())
            st.raise(fb::statementFirstLine(st));
        const quint64 n = s.stmt->getAffectedRecords(&st);
        st.check();
        return n;
    }

    // Runs the refresh statement for `vals` (posted values); false when no row came back.
    bool refreshInto(std::vector<QVariant> &vals)
    {
        if (refreshSql.trimmed().isEmpty())
            return true;
        return readRowInto(refreshSt, refreshSql, vals);
    }

    // Runs a one-row select keyed by `vals` and writes the columns it returns into `vals`.
    bool readRowInto(Statement &s, const QString &sql, std::vector<QVariant> &vals)
    {
        prepare(s, sql);
        bind(s, &vals, &vals);
        fb::Status st;
        fb::Ref<IResultSet> rs(s.stmt->openCursor(
            &st, transaction()->handle(), s.in.get(), s.inBuf.data(), s.out.get(), 0));
        if (st.failed())
            st.raise(fb::statementFirstLine(st));
        const int r = rs->fetchNext(&st, s.outBuf.data());
        if (st.failed())
            st.raise(fb::statementFirstLine(st)); // a locking read meets the other's lock here
        const bool found = r == IStatus::RESULT_OK;
        if (found) {
            for (size_t i = 0; i < s.outSlots.size(); ++i) {
                const QString name = fb::fromEngine(s.out->getAlias(&st, unsigned(i))).toUpper();
                const int col = byName.value(name, -1);
                if (col < 0)
                    continue;
                const auto &slot = s.outSlots[i];
                ISC_SHORT null;
                std::memcpy(&null, s.outBuf.data() + slot.nullOffset, 2);
                if (null) {
                    vals[size_t(col)] = QVariant(metaTypeOf(columns[size_t(col)].info.kind));
                } else if (slot.type == SQL_VARYING || slot.type == SQL_TEXT) {
                    const unsigned char *p = s.outBuf.data() + slot.offset;
                    unsigned len = slot.length;
                    if (slot.type == SQL_VARYING) {
                        ISC_USHORT l;
                        std::memcpy(&l, p, 2);
                        len = l;
                        p += 2;
                    } else {
                        while (len > 0 && p[len - 1] == ' ')
                            --len;
                    }
                    vals[size_t(col)] = decodeWin1251(reinterpret_cast<const char *>(p), len);
                } else {
                    vals[size_t(col)]
                        = coerce(decodeFixed(s.outBuf.data() + slot.offset, slot.type, slot.scale),
                            columns[size_t(col)].info);
                }
            }
        }
        rs->close(&st);
        if (st.failed())
            rs.reset();
        else
            rs.take();
        return found;
    }

    void commitIfAuto()
    {
        if (autoCommit)
            transaction()->commitRetaining();
    }

    // --- keys of new rows ----------------------------------------------------------------------
    static QString quotedName(QString name)
    {
        name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + name + QLatin1Char('"');
    }

    QString effectiveKeyField() const { return repoKeyField.isEmpty() ? keyField : repoKeyField; }

    // The generator as the journal stores its name (exact, else as an unquoted SQL name would
    // be read); empty when the journal has none by that name.
    QString storedGenerator(const QString &name)
    {
        if (name.isEmpty())
            return QString();
        const QString factKey = QStringLiteral("generators");
        QVariant known = db->schemaFact(factKey);
        if (!known.isValid()) {
            QStringList names;
            for (const auto &row :
                probeRows(QStringLiteral("select trim(rdb$generator_name) from rdb$generators")))
                names << row[0].toString();
            known = names;
            db->setSchemaFact(factKey, known);
        }
        const QStringList names = known.toStringList();
        if (names.contains(name))
            return name;
        if (names.contains(name.toUpper()))
            return name.toUpper();
        return QString();
    }

    // How the table numbers its rows by itself, and the names a conflict on the key carries.
    QVariantMap keyFacts(const QString &table, const QString &field)
    {
        const QString factKey = QStringLiteral("key:") + table + QLatin1Char('.') + field;
        QVariant known = db->schemaFact(factKey);
        if (known.isValid())
            return known.toMap();
        QVariantMap facts;
        // An active trigger that runs before an insert, uses the key column and draws from a
        // generator fills the key; one that does less leaves the key to us.
        bool trigger = false;
        for (const auto &row :
            probeRows(QStringLiteral("select t.rdb$trigger_type, "
                                     "(select count(*) from rdb$dependencies d where "
                                     "d.rdb$dependent_name = t.rdb$trigger_name and "
                                     "d.rdb$depended_on_name = t.rdb$relation_name and "
                                     "d.rdb$field_name = :field), "
                                     "(select count(*) from rdb$dependencies d where "
                                     "d.rdb$dependent_name = t.rdb$trigger_name and "
                                     "d.rdb$depended_on_type = 14) "
                                     "from rdb$triggers t where t.rdb$relation_name = :rel and "
                                     "coalesce(t.rdb$trigger_inactive, 0) = 0"),
                { { "rel", table }, { "field", field } })) {
            // Before triggers have an odd type; each of up to three actions takes two bits.
            const qint64 type = row[0].toLongLong() + 1;
            bool beforeInsert = (type & 1) == 0
                && (((type >> 1) & 3) == 1 || ((type >> 3) & 3) == 1 || ((type >> 5) & 3) == 1);
            if (beforeInsert && row[1].toLongLong() > 0 && row[2].toLongLong() > 0)
                trigger = true;
        }
        facts.insert(QStringLiteral("trigger"), trigger);
        const auto identity = probeRows(
            QStringLiteral("select trim(rdb$generator_name) from rdb$relation_fields where "
                           "rdb$relation_name = :rel and rdb$field_name = :field and "
                           "rdb$identity_type is not null"),
            { { "rel", table }, { "field", field } });
        facts.insert(
            QStringLiteral("identity"), identity.empty() ? QString() : identity[0][0].toString());
        // Unique indices on the key alone and the constraints that own them: a key conflict
        // names one of them.
        QStringList unique;
        for (const auto &row : probeRows(
                 QStringLiteral("select trim(i.rdb$index_name), trim(rc.rdb$constraint_name) "
                                "from rdb$indices i left join rdb$relation_constraints rc on "
                                "rc.rdb$index_name = i.rdb$index_name "
                                "where i.rdb$relation_name = :rel and i.rdb$unique_flag = 1 "
                                "and i.rdb$segment_count = 1 and exists (select 1 from "
                                "rdb$index_segments s where s.rdb$index_name = i.rdb$index_name "
                                "and s.rdb$field_name = :field)"),
                 { { "rel", table }, { "field", field } })) {
            for (const QVariant &v : row)
                if (!v.isNull() && !v.toString().isEmpty())
                    unique << v.toString();
        }
        facts.insert(QStringLiteral("unique"), unique);
        db->setSchemaFact(factKey, facts);
        return facts;
    }

    const Column *keyColumn() const
    {
        const QString key = effectiveKeyField();
        if (key.isEmpty())
            return nullptr;
        const int c = byName.value(key.toUpper(), -1);
        return c < 0 ? nullptr : &columns[size_t(c)];
    }

    KeySource resolveKey(QString &gen)
    {
        gen.clear();
        const Column *kc = keyColumn();
        if (!kc || !db)
            return KeySource::None;
        for (const QString &named : { repoGenerator, generator }) {
            gen = storedGenerator(named);
            if (!gen.isEmpty())
                return KeySource::Generator;
        }
        if (!kc->relation.isEmpty()) {
            const QVariantMap facts = keyFacts(kc->relation, kc->origin);
            if (facts.value(QStringLiteral("trigger")).toBool())
                return KeySource::Trigger;
            gen = facts.value(QStringLiteral("identity")).toString();
            if (!gen.isEmpty())
                return KeySource::Generator;
        }
        gen = storedGenerator(fallbackGenerator);
        if (!gen.isEmpty())
            return KeySource::Generator;
        return kc->relation.isEmpty() ? KeySource::None : KeySource::Highest;
    }

    QVariant highestKeyPlusOne(const Column &kc)
    {
        const auto rows = probeRows(QStringLiteral("select coalesce(max(%1), 0) + 1 from %2")
                                        .arg(quotedName(kc.origin), quotedName(kc.relation)));
        return coerce(rows[0][0], kc.info);
    }

    // The first key after `taken` that no row holds (what this transaction sees).
    QVariant nextFreeKey(const Column &kc, const QVariant &taken)
    {
        const QString k = quotedName(kc.origin), t = quotedName(kc.relation);
        const auto rows = probeRows(
            QStringLiteral("select min(a.%1) + 1 from %2 a where a.%1 >= :taken and not exists "
                           "(select 1 from %2 b where b.%1 = a.%1 + 1)")
                .arg(k, t),
            { { "taken", taken } });
        const qint64 after = taken.toLongLong() + 1;
        const qint64 free = rows[0][0].isNull() ? after : std::max(after, rows[0][0].toLongLong());
        return coerce(QVariant::fromValue<qint64>(free), kc.info);
    }

    bool isKeyConflict(const DatabaseError &e, const Column &kc)
    {
        if (kc.relation.isEmpty())
            return false;
        const QString text = e.engineText();
        for (const QString &name :
            keyFacts(kc.relation, kc.origin).value(QStringLiteral("unique")).toStringList())
            if (text.contains(QLatin1Char('"') + name + QLatin1Char('"')))
                return true;
        return false;
    }

    // The insert of a new row: its key drawn as the journal offers it, a taken key moved on to
    // the next free one, and the stored key read back.
    void insertRow(Statement &s, std::vector<QVariant> &vals)
    {
        const Column *kc = keyColumn();
        const int key = kc ? int(kc - columns.data()) : -1;
        QString gen;
        const KeySource source = kc ? resolveKey(gen) : KeySource::None;
        if (key >= 0 && vals[size_t(key)].isNull()) {
            if (source == KeySource::Generator)
                vals[size_t(key)]
                    = coerce(QVariant::fromValue<qint64>(db->stepGenerator(gen, 1)), kc->info);
            else if (source == KeySource::Highest)
                vals[size_t(key)] = highestKeyPlusOne(*kc);
            keyDrawn = source == KeySource::Generator || source == KeySource::Highest;
            buffer[size_t(key)] = vals[size_t(key)]; // the drawn key stays when the post fails
        }
        // The stored key comes back with the insert: the journal's trigger may have set it.
        QString sql = insertSql;
        if (kc && !kc->origin.isEmpty()
            && sql.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive)
            && !sql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive))
            sql += QStringLiteral(" RETURNING ") + quotedName(kc->origin);
        prepare(s, sql);
        for (int attempt = 0;; ++attempt) {
            try {
                // For an inserted row, OLD_x is its posted value.
                if (execute(s, &vals, &vals) == 0)
                    notFound();
                break;
            } catch (const DatabaseError &e) {
                // Another writer took the key (a generator behind the rows, a row written
                // meanwhile): the next free key, and the generator moved past it.
                if (!kc || !keyDrawn || attempt >= 16 || !isKeyConflict(e, *kc))
                    throw;
                const QVariant free = nextFreeKey(*kc, vals[size_t(key)]);
                if (source == KeySource::Generator) {
                    const qint64 at = db->stepGenerator(gen, 0);
                    if (free.toLongLong() > at)
                        db->stepGenerator(gen, free.toLongLong() - at);
                }
                vals[size_t(key)] = free;
                buffer[size_t(key)] = free;
            }
        }
        if (key >= 0 && s.out && !s.outSlots.empty()) {
            const auto &slot = s.outSlots[0];
            ISC_SHORT null;
            std::memcpy(&null, s.outBuf.data() + slot.nullOffset, 2);
            if (!null)
                vals[size_t(key)] = coerce(
                    decodeFixed(s.outBuf.data() + slot.offset, slot.type, slot.scale), kc->info);
        }
    }

    // --- the check before an update on a shared journal ----------------------------------------
    // The update writes every column, so on a journal that other computers change too it must
    // not overwrite a value they committed after this row was read. Under a savepoint the row is
    // read again with a lock (no one can change it between the check and the update), compared
    // with the values read when editing began, and the savepoint undone when the post stops.
    int verifyMode = -1; // -1: on for a server journal
    bool lockReadUnusable = false;
    Statement lockSt;

    bool verifyEnabled() const
    {
        if (verifyMode >= 0)
            return verifyMode == 1;
        return db && db->isRemote();
    }

    void runInTransaction(const char *sql)
    {
        fb::Status st;
        db->attachment()->execute(
            &st, transaction()->handle(), 0, sql, 3, nullptr, nullptr, nullptr, nullptr);
        if (st.failed())
            st.raise(fb::statementFirstLine(st));
    }

    static bool sameValue(const QVariant &a, const QVariant &b)
    {
        const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
        if (an || bn)
            return an == bn;
        if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
            return a.toDouble() == b.toDouble();
        return a == b;
    }

    // Leaves the savepoint set and the row locked when the row is as it was read (true; false
    // when there is no statement to read it with); throws otherwise.
    bool verifyUnchanged()
    {
        if (refreshSql.trimmed().isEmpty())
            return false;
        runInTransaction("SAVEPOINT BRODILO_VERIFY");
        try {
            std::vector<QVariant> now = original;
            const QString lockSql = refreshSql + QStringLiteral(" WITH LOCK");
            if (!lockReadUnusable) {
                try {
                    prepare(lockSt, lockSql);
                } catch (const DatabaseError &) {
                    lockReadUnusable
                        = true; // a select that cannot lock: the plain re-read still guards
                }
            }
            const bool found = lockReadUnusable ? readRowInto(refreshSt, refreshSql, now)
                                                : readRowInto(lockSt, lockSql, now);
            if (!found)
                notFound();
            QStringList changed;
            for (size_t i = 0; i < columns.size(); ++i)
                if (!sameValue(now[i], original[i]))
                    changed << columns[i].info.displayLabel;
            if (!changed.isEmpty())
                throw brodilo::Error(QCoreApplication::translate("brodilo::journal::DataSet",
                    "Запись изменена на другом компьютере, пока вы её правили; ваши изменения не "
                    "записаны, чтобы не затереть чужие.\nИзменено: %1.\nЧтобы увидеть новые "
                    "значения, отмените правку и откройте запись снова.")
                                         .arg(changed.join(QStringLiteral(", ")))
                                         .toStdString());
        } catch (...) {
            undoVerify();
            throw;
        }
        return true;
    }

    void undoVerify() noexcept
    {
        try {
            runInTransaction("ROLLBACK TO SAVEPOINT BRODILO_VERIFY");
            runInTransaction("RELEASE SAVEPOINT BRODILO_VERIFY ONLY");
        } catch (const std::exception &e) {
            qWarning("%s", e.what());
        }
    }

    // Nothing is written when a value cannot be stored as the journal's column holds it: a text
    // that Windows-1251 cannot hold or that is longer than the column, a number beyond its type.
    void encodeCheck(const std::vector<QVariant> &vals) const
    {
        for (const Column &c : columns) {
            const QVariant &v = vals[&c - columns.data()];
            if (!v.isValid() || v.isNull())
                continue;
            if (c.text) {
                QByteArray bytes;
                char32_t bad = 0;
                if (!encodeWin1251(v.toString(), bytes, &bad))
                    throwUnencodable(c.info.displayLabel, bad);
                if (!c.relation.isEmpty() && unsigned(bytes.size()) > c.length)
                    textTooLong(c.info.displayLabel, bytes.size(), c.length);
            } else if (!c.relation.isEmpty()
                && (c.type == SQL_SHORT || c.type == SQL_LONG || c.type == SQL_INT64)) {
                integerRaw(v, c.type, c.engineScale, c.info.displayLabel);
            }
        }
    }
};

// ---------------------------------------------------------------------------------------------
DataSet::DataSet(QObject *parent) : QObject(parent), d(std::make_unique<Impl>())
{
    d->q = this;
}

DataSet::~DataSet()
{
    d->releaseStatements();
}

void DataSet::setDatabase(Database *db)
{
    if (d->db == db)
        return;
    if (d->active)
        close();
    if (d->db)
        d->db->removeClient(d.get());
    d->releaseStatements();
    d->db = db;
    if (db)
        db->addClient(d.get());
}

Database *DataSet::database() const
{
    return d->db;
}
void DataSet::setTransaction(Transaction *tr)
{
    d->tr = tr;
}
Transaction *DataSet::transaction() const
{
    return d->transaction();
}
void DataSet::setSelectSql(const QString &sql)
{
    d->selectSql = sql;
}
QString DataSet::selectSql() const
{
    return d->selectSql;
}
void DataSet::setInsertSql(const QString &sql)
{
    d->insertSql = sql;
}
void DataSet::setUpdateSql(const QString &sql)
{
    d->updateSql = sql;
}
void DataSet::setDeleteSql(const QString &sql)
{
    d->deleteSql = sql;
}
void DataSet::setRefreshSql(const QString &sql)
{
    d->refreshSql = sql;
}
void DataSet::setKeyField(const QString &field)
{
    d->keyField = field;
}
void DataSet::setGeneratorName(const QString &gen)
{
    d->generator = gen;
}
void DataSet::setFallbackGenerator(const QString &gen)
{
    d->fallbackGenerator = gen;
}
void DataSet::setDataSetId(int id)
{
    d->dataSetId = id;
}
int DataSet::dataSetId() const
{
    return d->dataSetId;
}

KeySource DataSet::keySource(QString *generator) const
{
    QString gen;
    const KeySource source = d->everOpened && d->db ? d->resolveKey(gen) : KeySource::None;
    if (generator)
        *generator = gen;
    return source;
}
void DataSet::setAutoCommit(bool on)
{
    d->autoCommit = on;
}
void DataSet::setVerifyBeforeUpdate(bool on)
{
    d->verifyMode = on ? 1 : 0;
}
bool DataSet::verifyBeforeUpdate() const
{
    return d->verifyEnabled();
}

void DataSet::setMaster(DataSet *master, const QString &param, const QString &masterField)
{
    d->master = master;
    d->masterParam = param.toUpper();
    d->masterField = masterField;
}

void DataSet::setParam(const QString &name, const QVariant &value)
{
    d->params.insert(name.toUpper(), value);
}
QVariant DataSet::param(const QString &name) const
{
    return d->params.value(name.toUpper());
}

void DataSet::setFieldSize(const QString &field, int size)
{
    d->fieldSizes.insert(field.toUpper(), size);
    const int c = d->byName.value(field.toUpper(), -1);
    if (c >= 0) {
        const Column &col = d->columns[size_t(c)];
        d->columns[size_t(c)].info.size = col.text ? std::min(size, int(col.length)) : size;
    }
}

void DataSet::setEmptyStrToNull(const QString &field, bool on)
{
    d->emptyToNull.insert(field.toUpper(), on);
    const int c = d->byName.value(field.toUpper(), -1);
    if (c >= 0)
        d->columns[size_t(c)].info.emptyStrToNull = on;
}

void DataSet::open()
{
    if (d->active)
        return;
    d->requireDb();
    d->db->ensureConnected();
    Transaction *t = d->transaction();
    if (!t->active())
        t->start();
    if (!d->repositoryRead) {
        // The field repository is optional: a journal whose table differs still opens.
        try {
            d->readRepository();
        } catch (const std::exception &e) {
            d->repository.clear();
            qWarning("%s", e.what());
        }
    }
    if (d->master && !d->masterParam.isEmpty())
        d->params.insert(d->masterParam, d->master->value(d->masterField));

    d->prepare(d->select, d->selectSql);
    if (!d->select.out)
        throw brodilo::Error(QCoreApplication::translate(
            "brodilo::journal::DataSet", "Запрос набора данных не возвращает строк.")
                                 .toStdString());
    fb::Status st;
    d->layoutColumns(d->select, st);
    d->applyRepository();
    d->bind(d->select, nullptr, nullptr);
    IResultSet *rs = d->select.stmt->openCursor(
        &st, t->handle(), d->select.in.get(), d->select.inBuf.data(), d->select.out.get(), 0);
    if (st.failed())
        st.raise(fb::statementFirstLine(st));
    d->cursor.reset(rs);
    d->rows.clear();
    d->fetchedAll = false;
    d->current = -1;
    d->modified = false;
    const int disabledBefore = d->disabled;
    ++d->disabled; // the first rows arrive as part of the opening, not as a fetch
    try {
        d->fetch(kInitialFetch);
    } catch (...) {
        d->disabled = disabledBefore;
        d->rows.clear();
        d->cursor.reset();
        throw;
    }
    d->disabled = disabledBefore;
    d->active = true;
    d->everOpened = true;
    d->current = d->rows.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->rows.empty();
    d->setState(DataSetState::Browse);
    emit activeChanged(true);
    if (d->signalsOn()) {
        emit rowsReset();
        emit currentRowChanged(d->current);
    }
}

void DataSet::close()
{
    if (!d->active)
        return;
    d->closeCursor();
    d->rows.clear();
    d->rows.shrink_to_fit();
    d->buffer.clear();
    d->original.clear();
    d->modified = false;
    d->active = false;
    d->current = -1;
    d->bof = d->eof = true;
    d->setState(DataSetState::Inactive);
    emit activeChanged(false);
    if (d->signalsOn()) {
        emit rowsReset();
        emit currentRowChanged(-1);
    }
}

bool DataSet::active() const
{
    return d->active;
}

int DataSet::recordCount() const
{
    return int(d->rows.size());
}
bool DataSet::isEmpty() const
{
    return d->rows.empty();
}
bool DataSet::allFetched() const
{
    return d->fetchedAll;
}

void DataSet::fetchMore(int rows)
{
    if (d->active && rows > 0)
        d->fetch(rows);
}

void DataSet::fetchAll()
{
    if (d->active)
        d->fetch(-1);
}

int DataSet::recNo() const
{
    return d->current + 1;
}

void DataSet::setRecNo(int no)
{
    d->requireActive();
    d->checkBrowseMode();
    if (no < 1 || d->rows.empty())
        return; // 0: the list was empty before, the first row stays current
    if (no > int(d->rows.size()))
        d->fetch(no - int(d->rows.size()));
    const int row = std::min(no, int(d->rows.size())) - 1;
    d->bof = row == 0;
    d->eof = false;
    d->setCurrent(row);
}

int DataSet::currentRow() const
{
    return d->current;
}

void DataSet::moveTo(int row)
{
    d->requireActive();
    if (row == d->current)
        return;
    // Leaving an unchanged new row drops it: the rows after it move up by one.
    if (d->state == DataSetState::Insert && !d->modified && row > d->current)
        --row;
    d->checkBrowseMode();
    if (row >= int(d->rows.size()))
        d->fetch(row + 1 - int(d->rows.size()));
    if (d->rows.empty())
        return;
    row = std::clamp(row, 0, int(d->rows.size()) - 1);
    d->bof = d->eof = false;
    d->setCurrent(row);
}

void DataSet::first()
{
    d->requireActive();
    d->checkBrowseMode();
    d->bof = true;
    d->eof = d->rows.empty();
    if (!d->rows.empty())
        d->setCurrent(0);
}

void DataSet::last()
{
    d->requireActive();
    d->checkBrowseMode();
    d->fetch(-1);
    d->eof = true;
    d->bof = d->rows.empty();
    if (!d->rows.empty())
        d->setCurrent(int(d->rows.size()) - 1);
}

void DataSet::next()
{
    d->requireActive();
    d->checkBrowseMode();
    if (d->current + 1 >= int(d->rows.size()))
        d->fetch(kInitialFetch);
    if (d->current + 1 < int(d->rows.size())) {
        d->bof = false;
        d->eof = false;
        d->setCurrent(d->current + 1);
    } else {
        d->eof = true;
    }
}

void DataSet::prior()
{
    d->requireActive();
    d->checkBrowseMode();
    d->eof = false;
    if (d->current > 0) {
        d->bof = false;
        d->setCurrent(d->current - 1);
    } else {
        d->bof = true;
    }
}

bool DataSet::bof() const
{
    return d->bof;
}
bool DataSet::eof() const
{
    return d->eof;
}

bool DataSet::locate(const QString &field, const QVariant &value)
{
    d->requireActive();
    // Locating posts a row being edited or inserted, changed or not (and commits it).
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert)
        post();
    const int col = d->column(field);
    const FieldInfo &f = d->columns[size_t(col)].info;
    const bool wantNull = !value.isValid() || value.isNull();
    const QVariant want = wantNull ? QVariant() : coerce(value, f);
    for (int row = 0;; ++row) {
        if (row >= int(d->rows.size()) && d->fetch(kInitialFetch) == 0)
            return false;
        const QVariant have = d->rowValue(d->rows[size_t(row)].get(), col);
        const bool match = wantNull ? have.isNull() : (!have.isNull() && have == want);
        if (match) {
            d->bof = d->eof = false;
            d->setCurrent(row);
            return true;
        }
    }
}

void DataSet::reopenFetchAll()
{
    close();
    open();
    disableControls();
    const int remembered = d->current;
    try {
        last();
        if (remembered >= 0)
            moveTo(remembered);
    } catch (...) {
        --d->disabled;
        throw;
    }
    d->bof = true;
    enableControls();
    if (d->signalsOn())
        emit currentRowChanged(d->current);
}

void DataSet::reopenAt(int recNo)
{
    disableControls();
    try {
        close();
        open();
        if (recNo > 1)
            setRecNo(recNo);
    } catch (...) {
        --d->disabled;
        throw;
    }
    enableControls();
    if (d->signalsOn())
        emit currentRowChanged(d->current);
}

DataSetState DataSet::state() const
{
    return d->state;
}
bool DataSet::modified() const
{
    return d->modified;
}

void DataSet::insert()
{
    d->requireActive();
    d->checkBrowseMode();
    const int row = d->current < 0 ? 0 : d->current;
    std::vector<QVariant> fresh = d->emptyRow();
    d->rows.insert(d->rows.begin() + row, Row());
    d->keyDrawn = false;
    d->buffer = std::move(fresh);
    d->original = d->buffer;
    d->modified = false;
    d->current = row;
    d->bof = d->eof = false;
    if (d->signalsOn()) {
        emit rowInserted(row);
        emit currentRowChanged(row);
    }
    d->setState(DataSetState::Insert);
}

void DataSet::append()
{
    d->requireActive();
    d->checkBrowseMode();
    d->fetch(-1);
    std::vector<QVariant> fresh = d->emptyRow();
    d->current = int(d->rows.size());
    d->rows.push_back(Row());
    d->keyDrawn = false;
    d->buffer = std::move(fresh);
    d->original = d->buffer;
    d->modified = false;
    d->bof = d->eof = false;
    if (d->signalsOn()) {
        emit rowInserted(d->current);
        emit currentRowChanged(d->current);
    }
    d->setState(DataSetState::Insert);
}

void DataSet::edit()
{
    d->requireActive();
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert)
        return;
    if (d->rows.empty()) {
        insert();
        return;
    }
    d->buffer = d->unpack(d->rows[size_t(d->current)].get());
    d->original = d->buffer;
    d->modified = false;
    d->setState(DataSetState::Edit);
}

void DataSet::addPostCheck(QObject *owner, std::function<bool()> check)
{
    d->postChecks.emplace_back(owner, std::move(check));
}

void DataSet::removePostChecks(QObject *owner)
{
    std::erase_if(
        d->postChecks, [owner](const auto &c) { return !c.first || c.first.data() == owner; });
}

void DataSet::post()
{
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return;
    d->runPostChecks();
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return; // a check cancelled meanwhile
    emit beforePost();
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return; // a bound input cancelled meanwhile
    const bool inserting = d->state == DataSetState::Insert;
    d->requireDb();
    d->db->ensureConnected();
    d->encodeCheck(d->buffer); // nothing is written when any text cannot be stored

    std::vector<QVariant> vals = d->buffer;
    const QString &sql = inserting ? d->insertSql : d->updateSql;
    if (sql.trimmed().isEmpty())
        throw brodilo::Error((inserting ? QCoreApplication::translate("brodilo::journal::DataSet",
                                  "Для набора данных не задан оператор вставки.")
                                        : QCoreApplication::translate("brodilo::journal::DataSet",
                                            "Для набора данных не задан оператор изменения."))
                                 .toStdString());
    Statement &s = inserting ? d->insertSt : d->updateSt;
    if (inserting) {
        d->insertRow(s, vals);
    } else {
        d->prepare(s, sql);
    }
    const bool verify = !inserting && d->verifyEnabled() && d->verifyUnchanged();
    try {
        if (!inserting && d->execute(s, &vals, &d->original) == 0)
            Impl::notFound();
    } catch (...) {
        if (verify)
            d->undoVerify(); // also lets go of the row's lock
        throw;
    }
    if (verify)
        d->runInTransaction("RELEASE SAVEPOINT BRODILO_VERIFY ONLY");
    d->commitIfAuto();
    d->refreshInto(vals);

    Row packed = d->packValues(vals);
    const int row = d->current;
    d->rows[size_t(row)] = std::move(packed);
    d->keyDrawn = false;
    d->buffer.clear();
    d->original.clear();
    d->modified = false;
    d->setState(DataSetState::Browse);
    if (d->signalsOn()) {
        emit rowChanged(row);
        emit fieldChanged(-1);
    }
}

void DataSet::cancel()
{
    if (d->state == DataSetState::Insert) {
        const int row = d->current;
        d->rows.erase(d->rows.begin() + row);
        d->buffer.clear();
        d->original.clear();
        d->modified = false;
        d->current = d->rows.empty() ? -1 : std::min(row, int(d->rows.size()) - 1);
        d->setState(DataSetState::Browse);
        if (d->signalsOn()) {
            emit rowRemoved(row);
            emit currentRowChanged(d->current);
        }
    } else if (d->state == DataSetState::Edit) {
        d->buffer.clear();
        d->original.clear();
        d->modified = false;
        d->setState(DataSetState::Browse);
        if (d->signalsOn()) {
            emit rowChanged(d->current);
            emit fieldChanged(-1);
        }
    }
}

void DataSet::remove()
{
    d->requireActive();
    if (d->state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (d->state == DataSetState::Edit)
        cancel();
    if (d->current < 0)
        throw brodilo::Error("Cannot perform this operation on an empty dataset");
    if (d->deleteSql.trimmed().isEmpty())
        throw brodilo::Error(QCoreApplication::translate(
            "brodilo::journal::DataSet", "Для набора данных не задан оператор удаления.")
                                 .toStdString());
    d->requireDb();
    d->db->ensureConnected();
    const std::vector<QVariant> vals = d->unpack(d->rows[size_t(d->current)].get());
    d->prepare(d->deleteSt, d->deleteSql);
    if (d->execute(d->deleteSt, &vals, &vals) == 0)
        Impl::notFound();
    d->commitIfAuto();

    const int row = d->current;
    d->rows.erase(d->rows.begin() + row);
    if (row >= int(d->rows.size()))
        d->fetch(1);
    d->current = d->rows.empty() ? -1 : std::min(row, int(d->rows.size()) - 1);
    d->eof = d->rows.empty();
    if (d->signalsOn()) {
        emit rowRemoved(row);
        emit currentRowChanged(d->current);
    }
}

void DataSet::refresh()
{
    d->requireActive();
    if (d->current < 0 || d->state != DataSetState::Browse || d->refreshSql.trimmed().isEmpty())
        return;
    d->requireDb();
    d->db->ensureConnected();
    std::vector<QVariant> vals = d->unpack(d->rows[size_t(d->current)].get());
    const int row = d->current;
    if (!d->refreshInto(vals)) {
        // The row is gone from the journal: the list follows.
        d->rows.erase(d->rows.begin() + row);
        d->current = d->rows.empty() ? -1 : std::min(row, int(d->rows.size()) - 1);
        if (d->signalsOn()) {
            emit rowRemoved(row);
            emit currentRowChanged(d->current);
        }
        return;
    }
    d->rows[size_t(row)] = d->packValues(vals);
    if (d->signalsOn()) {
        emit rowChanged(row);
        emit fieldChanged(-1);
    }
}

int DataSet::fieldCount() const
{
    return int(d->columns.size());
}

const FieldInfo &DataSet::field(int col) const
{
    if (col < 0 || col >= int(d->columns.size()))
        throw brodilo::Error("Field index out of range");
    return d->columns[size_t(col)].info;
}

int DataSet::fieldIndex(const QString &name) const
{
    return d->byName.value(name.toUpper(), -1);
}

QVariant DataSet::value(const QString &name) const
{
    return value(d->column(name));
}

QVariant DataSet::value(int col) const
{
    if (col < 0 || col >= int(d->columns.size()))
        throw brodilo::Error("Field index out of range");
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert)
        return d->buffer[size_t(col)];
    if (!d->active || d->current < 0)
        return QVariant(metaTypeOf(d->columns[size_t(col)].info.kind));
    return d->rowValue(d->rows[size_t(d->current)].get(), col);
}

bool DataSet::isNull(const QString &name) const
{
    return value(name).isNull();
}

int DataSet::asInteger(const QString &name) const
{
    const int col = d->column(name);
    FieldInfo f = d->columns[size_t(col)].info;
    f.kind = FieldKind::Integer;
    const QVariant v = value(col);
    if (v.isNull())
        conversionError(v, FieldKind::Integer);
    return coerce(v, f).toInt();
}

double DataSet::asDouble(const QString &name) const
{
    const int col = d->column(name);
    FieldInfo f = d->columns[size_t(col)].info;
    f.kind = FieldKind::Double;
    const QVariant v = value(col);
    if (v.isNull())
        conversionError(v, FieldKind::Double);
    return coerce(v, f).toDouble();
}

QDate DataSet::asDate(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return QDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() != QMetaType::QDate)
        conversionError(v, FieldKind::Date);
    return v.toDate();
}

QString DataSet::asString(const QString &name) const
{
    const int col = d->column(name);
    const QVariant v = value(col);
    if (v.isNull())
        return QString();
    if (v.metaType().id() == QMetaType::QString)
        return v.toString();
    FieldInfo f = d->columns[size_t(col)].info;
    f.displayFormat.clear();
    return displayValue(v, f, QLocale());
}

void DataSet::setValue(const QString &name, const QVariant &value)
{
    setValue(d->column(name), value);
}

void DataSet::setValue(int col, const QVariant &value)
{
    if (col < 0 || col >= int(d->columns.size()))
        throw brodilo::Error("Field index out of range");
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        throw brodilo::Error("Dataset not in edit or insert mode");
    const Column &c = d->columns[size_t(col)];
    QVariant v = coerce(value, c.info);
    if (c.text && !v.isNull()) {
        QByteArray bytes;
        char32_t bad = 0;
        if (!encodeWin1251(v.toString(), bytes, &bad))
            throwUnencodable(c.info.displayLabel, bad);
    }
    d->buffer[size_t(col)] = std::move(v);
    if (const Column *kc = d->keyColumn(); kc == &c)
        d->keyDrawn = false; // a key given by hand is not moved on
    d->modified = true;
    if (d->signalsOn()) {
        emit fieldChanged(col);
        emit rowChanged(d->current);
    }
}

QString DataSet::displayText(const QString &name, const QLocale &locale) const
{
    const int col = d->column(name);
    return displayValue(value(col), d->columns[size_t(col)].info, locale);
}

QVariant DataSet::cellValue(int row, int col) const
{
    if (col < 0 || col >= int(d->columns.size()) || row < 0 || row >= int(d->rows.size()))
        return QVariant();
    if (row == d->current && (d->state == DataSetState::Edit || d->state == DataSetState::Insert))
        return d->buffer[size_t(col)];
    return d->rowValue(d->rows[size_t(row)].get(), col);
}

QString DataSet::cellDisplayText(int row, int col, const QLocale &locale) const
{
    if (col < 0 || col >= int(d->columns.size()))
        return QString();
    return displayValue(cellValue(row, col), d->columns[size_t(col)].info, locale);
}

void DataSet::disableControls()
{
    ++d->disabled;
}

void DataSet::enableControls()
{
    if (d->disabled == 0)
        return;
    if (--d->disabled == 0)
        emit rowsReset();
}

bool DataSet::controlsDisabled() const
{
    return d->disabled > 0;
}

qint64 DataSet::cacheBytes() const
{
    // The row bytes, their allocation headers and the row table.
    qint64 total = qint64(d->rows.capacity()) * qint64(sizeof(Row));
    for (const Row &r : d->rows) {
        if (!r)
            continue;
        unsigned textLen = 0;
        for (int t = 0; t < d->textColumns; ++t) {
            ISC_USHORT l;
            std::memcpy(&l, r.get() + d->nullBytes + d->fixedBytes + 2 * t, 2);
            textLen += l;
        }
        const qint64 bytes = d->headerBytes + textLen;
        total += ((bytes + 8 + 15) / 16) * 16; // glibc: 8 bytes of header, 16-byte granules
    }
    return total;
}

qint64 DataSet::cacheTextBytes() const
{
    qint64 total = 0;
    for (const Row &r : d->rows) {
        if (!r)
            continue;
        for (int t = 0; t < d->textColumns; ++t) {
            ISC_USHORT l;
            std::memcpy(&l, r.get() + d->nullBytes + d->fixedBytes + 2 * t, 2);
            total += l;
        }
    }
    return total;
}

} // namespace brodilo::journal
