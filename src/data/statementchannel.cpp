// The program's statement channel: kept statements (Statement) and the rows of their runs
// (StatementResult).
//
// On SQLite a kept statement is a prepared QSqlQuery, read forward only.
//
// On PostgreSQL the channel speaks libpq itself, past Qt's driver. A statement is prepared once a
// session, its "?" numbered "$1", "$2", ..., under a name of its own; each run sends that name and
// the values, as texts apart from the statement (bytes raw), so the server neither parses values
// into a statement text nor plans the run again. A run waits for its whole result: the rows stay
// in the client until finish() or the next run, and a value becomes the type Qt's driver would
// give only when it is read.
//
// The pipeline. Connection::begin() holds the transaction's BEGIN back until the transaction
// sends its first statement. When that is a kept statement prepared already, BEGIN and the
// statement leave together in one libpq pipeline closed by a sync, and both answers are read
// straight after, up to the sync's: the BEGIN costs no round trip of its own
// (beginAndExecPrepared). Anything else sent first (Connection::exec() or run(), a DataSet, a
// query made from db(), a statement still to be prepared) sends the BEGIN alone ahead of it
// (sendPendingBegin); a transaction that sent nothing ends without a word to the server
// (dropPendingBegin). Why: a posting's transactions are short, a locked read and a few writes, so
// on a network their round trips, not the server's work, are what the operator waits for.
// While the BEGIN is held back the connection stays in pipeline mode with nothing queued
// (holdDriverBack): libpq then refuses the driver's own statements, so a query made from db()
// before the transaction and executed by the driver itself fails at once, nothing sent, instead
// of running ahead of the BEGIN, outside the transaction.
//
// Errors. A refused BEGIN fails the run as "BEGIN", whatever the server answered for the statement
// behind it dropped; a refused statement fails with its text. Either goes with the server's
// SQLSTATE through Connection::fail(), as every failure of the connection does: logged, a lost
// server noticed and the connection opened anew (ConnectionLost), the open transaction marked
// failed (PostgreSQL refuses everything after an error until the rollback), a broken unique index
// thrown as UniqueViolation, anything else as DbError.
#include "data/dbconnection.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QVarLengthArray>

#include <atomic>
#include <charconv>
#include <cmath>

#include <libpq-fe.h>

namespace orv {

namespace {
std::atomic<quint64> g_statementNames{0};

// Type oids of the server's catalogue.
enum : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
    kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700
};

QMetaType columnType(Oid type)
{
    switch (type) {
    case kBool: return QMetaType::fromType<bool>();
    case kBytea: return QMetaType::fromType<QByteArray>();
    case kInt8: return QMetaType::fromType<qlonglong>();
    case kInt2:
    case kInt4: return QMetaType::fromType<int>();
    case kOid: return QMetaType::fromType<uint>();
    case kFloat4:
    case kFloat8:
    case kNumeric: return QMetaType::fromType<double>();
    case kDate: return QMetaType::fromType<QDate>();
    case kTime: return QMetaType::fromType<QTime>();
    case kTimestamp:
    case kTimestampTz: return QMetaType::fromType<QDateTime>();
    default: return QMetaType::fromType<QString>();
    }
}

// Whether a bound value stands for NULL, as the Qt drivers read it: no value, or a null text,
// byte array or invalid date.
bool boundNull(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    default: return false;
    }
}

// A bound value as the server's text input reads it, added to `out`.
void appendBoundText(QByteArray &out, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: out += v.toBool() ? "true" : "false"; return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isnan(d))
            out += "NaN";
        else if (std::isinf(d))
            out += d > 0 ? "Infinity" : "-Infinity";
        else if (d == 0)
            out += '0'; // -0 too, as Qt writes it
        else {
            // The text QByteArray::number(d, 'g', shortest) writes (the shorter of the fixed
            // and the exponent form), at a tenth of its cost: a posting binds hundreds of
            // these. From 1e16 Qt pads the shortest digits with zeros: its own text there.
            char text[32];
            const auto [end, error] = std::to_chars(text, text + sizeof text, d);
            if (error == std::errc() && std::abs(d) < 1e16)
                out.append(text, end - text);
            else
                out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        }
        return;
    }
    case QMetaType::LongLong:
    case QMetaType::Int: {
        char text[24];
        const auto [end, error] = std::to_chars(text, text + sizeof text, v.toLongLong());
        out.append(text, end - text);
        return;
    }
    case QMetaType::QDate: out += v.toDate().toString(Qt::ISODate).toLatin1(); return;
    case QMetaType::QTime: out += v.toTime().toString(Qt::ISODateWithMs).toLatin1(); return;
    case QMetaType::QDateTime: out += v.toDateTime().toString(Qt::ISODateWithMs).toLatin1(); return;
    default: out += v.toString().toUtf8(); return;
    }
}
// A number as the server writes it, read without a locale's detour; what std::from_chars does
// not read (no such text is expected) falls back to Qt's reading.
template <typename T> T serverNumber(const char *text, int length)
{
    T value{};
    const auto [end, error] = std::from_chars(text, text + length, value);
    if (error == std::errc() && end == text + length)
        return value;
    const QByteArray bytes = QByteArray::fromRawData(text, length);
    if constexpr (std::is_floating_point_v<T>)
        return bytes.toDouble();
    else if constexpr (std::is_same_v<T, qlonglong>)
        return bytes.toLongLong();
    else if constexpr (std::is_same_v<T, uint>)
        return bytes.toUInt();
    else
        return bytes.toInt();
}
} // namespace

QString quotedIdentifier(const QString &name)
{
    QString s = name;
    s.replace('"', "\"\"");
    return '"' + s + '"';
}

QString numberedPlaceholders(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql.at(i);
        if (!quote.isNull()) {
            out += ch;
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == '\'' || ch == '"') {
            quote = ch;
            out += ch;
        } else if (ch == '-' && i + 1 < sql.size() && sql.at(i + 1) == '-') {
            const qsizetype end = sql.indexOf('\n', i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (ch == '?') {
            out += '$' + QString::number(++n);
        } else {
            out += ch;
        }
    }
    return out;
}

StatementResult::~StatementResult() { finish(); }

bool StatementResult::next()
{
    if (m_query)
        return m_query->next();
    if (!m_pg || m_row + 1 >= m_rows)
        return false;
    ++m_row;
    return true;
}

QVariant StatementResult::value(int column) const
{
    if (m_query)
        return m_query->value(column);
    if (!m_pg || m_row < 0 || m_row >= m_rows || column < 0 || column >= PQnfields(m_pg))
        return QVariant();
    const Oid type = PQftype(m_pg, column);
    if (PQgetisnull(m_pg, m_row, column))
        return QVariant(columnType(type));
    const char *text = PQgetvalue(m_pg, m_row, column);
    const int length = PQgetlength(m_pg, m_row, column);
    switch (type) {
    case kBool: return QVariant(text[0] == 't');
    case kInt8: return QVariant(serverNumber<qlonglong>(text, length));
    case kInt2:
    case kInt4: return QVariant(serverNumber<int>(text, length));
    case kOid: return QVariant(serverNumber<uint>(text, length));
    case kFloat4:
    case kFloat8:
    case kNumeric: return QVariant(serverNumber<double>(text, length));
    case kDate: return QVariant(QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate));
    case kTime: return QVariant(QTime::fromString(QString::fromLatin1(text, length), Qt::ISODateWithMs));
    case kTimestamp:
        return QVariant(QDateTime::fromString(QString::fromLatin1(text, length), Qt::ISODateWithMs));
    case kTimestampTz: {
        QString t = QString::fromLatin1(text, length);
        // The server writes "+08" for a whole-hour offset; ISO wants minutes too.
        if (t.size() > 3 && (t.at(t.size() - 3) == '+' || t.at(t.size() - 3) == '-'))
            t += ":00";
        return QVariant(QDateTime::fromString(t, Qt::ISODateWithMs).toLocalTime());
    }
    case kBytea: {
        size_t size = 0;
        unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        const QByteArray bytes(reinterpret_cast<const char *>(raw), qsizetype(size));
        PQfreemem(raw);
        return QVariant(bytes);
    }
    default: return QVariant(QString::fromUtf8(text, length));
    }
}

bool StatementResult::isNull(int column) const
{
    if (m_query)
        return m_query->isNull(column);
    return !m_pg || m_row < 0 || m_row >= m_rows || column < 0 || column >= PQnfields(m_pg) ||
           PQgetisnull(m_pg, m_row, column);
}

QString StatementResult::text(int column) const
{
    // Only a text is read straight; other types as their QVariant writes them.
    if (m_query || isNull(column) || columnType(PQftype(m_pg, column)) != QMetaType::fromType<QString>())
        return value(column).toString();
    return QString::fromUtf8(PQgetvalue(m_pg, m_row, column), PQgetlength(m_pg, m_row, column));
}

double StatementResult::number(int column) const
{
    // The server's integers and floating numbers read straight; other types through QVariant.
    const QMetaType type = m_query || isNull(column) ? QMetaType() : columnType(PQftype(m_pg, column));
    if (type == QMetaType::fromType<double>() || type == QMetaType::fromType<qlonglong>() ||
        type == QMetaType::fromType<int>() || type == QMetaType::fromType<uint>())
        return serverNumber<double>(PQgetvalue(m_pg, m_row, column), PQgetlength(m_pg, m_row, column));
    return value(column).toDouble();
}

qint64 StatementResult::integer(int column) const
{
    const QMetaType type = m_query || isNull(column) ? QMetaType() : columnType(PQftype(m_pg, column));
    if (type == QMetaType::fromType<qlonglong>() || type == QMetaType::fromType<int>() ||
        type == QMetaType::fromType<uint>())
        return serverNumber<qlonglong>(PQgetvalue(m_pg, m_row, column), PQgetlength(m_pg, m_row, column));
    return value(column).toLongLong();
}

int StatementResult::numRowsAffected() const
{
    if (m_query)
        return m_query->numRowsAffected();
    return m_pg ? QByteArray(PQcmdTuples(m_pg)).toInt() : -1;
}

QVariant StatementResult::lastInsertId() const { return m_query ? m_query->lastInsertId() : QVariant(); }

void StatementResult::finish()
{
    if (m_query)
        m_query->finish();
    if (m_pg)
        PQclear(m_pg);
    m_pg = nullptr;
    m_row = -1;
    m_rows = 0;
}

Statement::Statement(Connection &c, QString sql) : m_conn(&c), m_sql(std::move(sql)) { c.m_statements.append(this); }

Statement::~Statement()
{
    m_result.finish();
    if (!m_conn)
        return;
    m_conn->m_statements.removeOne(this);
    if (!m_pgName.isEmpty() && m_prepared && m_generation == m_conn->generation())
        m_conn->freeStatement(m_pgName);
}

void Statement::reset()
{
    // Only when the connection goes: the server's session takes its statements with it.
    m_result.finish();
    m_query = QSqlQuery();
    m_pgName.clear();
    m_prepared = false;
    setColumns({}, {});
}

void Statement::setColumns(QStringList names, QVector<QMetaType> types)
{
    m_columnIndex.clear();
    for (int i = 0; i < names.size(); ++i)
        m_columnIndex.insert(names[i].toLower(), i);
    m_columnNames = std::move(names);
    m_columnTypes = std::move(types);
}

StatementResult &Statement::exec(const QVariantList &binds)
{
    if (!m_conn)
        throw DbError("数据库未连接");
    m_conn->requireOpen();
    const Connection::Busy busy(*m_conn);
    m_result.finish();
    if (!m_conn->isSqlite())
        return execPg(binds);
    if (!m_prepared || m_generation != m_conn->generation()) {
        m_query = QSqlQuery(m_conn->db());
        m_query.setForwardOnly(true); // its rows are read once, in order
        if (!m_query.prepare(m_sql))
            m_conn->fail(m_query.lastError(), m_sql);
        m_generation = m_conn->generation();
        m_prepared = true;
        setColumns({}, {});
    }
    m_query.finish();
    for (const auto &v : binds)
        m_query.addBindValue(v);
    m_conn->run(m_query, m_sql);
    m_result.m_query = &m_query;
    if (m_columnNames.isEmpty() && m_query.isSelect()) {
        const QSqlRecord columns = m_query.record();
        QStringList names;
        QVector<QMetaType> types;
        for (int i = 0; i < columns.count(); ++i) {
            names << columns.fieldName(i);
            types << columns.field(i).metaType();
        }
        setColumns(names, types);
    }
    return m_result;
}

PGresult *Statement::beginAndExecPrepared(pg_conn *pg, const QByteArray &name, int n, const char *const *values,
                                          const int *lengths, const int *formats)
{
    const bool sent = PQenterPipelineMode(pg) == 1 &&
                      PQsendQueryParams(pg, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
                      PQsendQueryPrepared(pg, name.constData(), n, values, lengths, formats, 0) == 1 &&
                      PQpipelineSync(pg) == 1;
    QVector<PGresult *> results; // BEGIN's, then the statement's
    if (sent) {
        // Each command's result is followed by a null; the sync ends the pipeline. A broken
        // connection answers nulls only.
        for (int nulls = 0; nulls < 3;) {
            PGresult *r = PQgetResult(pg);
            if (!r) {
                ++nulls;
                continue;
            }
            nulls = 0;
            if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            results.append(r);
        }
    }
    PQexitPipelineMode(pg);
    PGresult *begin = results.value(0), *statement = results.value(1);
    for (int i = 2; i < results.size(); ++i)
        PQclear(results[i]);
    if (!begin || PQresultStatus(begin) != PGRES_COMMAND_OK) {
        PQclear(statement);
        const std::unique_ptr<PGresult, void (*)(PGresult *)> failed(begin, PQclear);
        m_conn->failPg(begin, QStringLiteral("BEGIN"));
    }
    PQclear(begin);
    return statement;
}

StatementResult &Statement::execPg(const QVariantList &binds)
{
    PGconn *pg = m_conn->pgConnection();
    if (!pg)
        throw DbError("数据库未连接");
    if (!m_prepared || m_generation != m_conn->generation()) {
        m_conn->sendPendingBegin();
        m_pgName = "orv_s" + QByteArray::number(++g_statementNames);
        PGresult *r = PQprepare(pg, m_pgName.constData(), numberedPlaceholders(m_sql).toUtf8().constData(), 0, nullptr);
        const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) {
            m_pgName.clear();
            const std::unique_ptr<PGresult, void (*)(PGresult *)> failed(r, PQclear);
            m_conn->failPg(r, m_sql);
        }
        PQclear(r);
        m_generation = m_conn->generation();
        m_prepared = true;
        setColumns({}, {});
    }
    // The values' texts one after another in one buffer, pointed to once it is whole.
    const int n = int(binds.size());
    QByteArray texts;
    texts.reserve(16 * n);
    QVarLengthArray<const char *, 64> values(n, nullptr);
    QVarLengthArray<int, 64> starts(n, -1), lengths(n, 0), formats(n, 0);
    for (int i = 0; i < n; ++i) {
        const QVariant &v = binds[i];
        if (boundNull(v))
            continue;
        starts[i] = int(texts.size());
        if (v.typeId() == QMetaType::QByteArray) {
            texts += v.toByteArray();
            formats[i] = 1; // raw bytes, as a bytea takes them
        } else {
            appendBoundText(texts, v);
        }
        lengths[i] = int(texts.size()) - starts[i];
        texts += '\0'; // a text value ends at its zero
    }
    for (int i = 0; i < n; ++i)
        if (starts[i] >= 0)
            values[i] = texts.constData() + starts[i];
    PGresult *r = nullptr;
    if (m_conn->m_beginPending) {
        m_conn->m_beginPending = false;
        r = beginAndExecPrepared(pg, m_pgName, n, values.constData(), lengths.constData(), formats.constData());
    } else {
        r = PQexecPrepared(pg, m_pgName.constData(), n, values.constData(), lengths.constData(), formats.constData(), 0);
    }
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const std::unique_ptr<PGresult, void (*)(PGresult *)> failed(r, PQclear);
        m_conn->failPg(r, m_sql);
    }
    m_result.m_query = nullptr;
    m_result.m_pg = r;
    m_result.m_row = -1;
    m_result.m_rows = PQntuples(r);
    if (m_columnNames.isEmpty() && PQnfields(r) > 0) {
        QStringList names;
        QVector<QMetaType> types;
        for (int i = 0; i < PQnfields(r); ++i) {
            names << QString::fromUtf8(PQfname(r, i));
            types << columnType(PQftype(r, i));
        }
        setColumns(names, types);
    }
    return m_result;
}

// ---- The connection's side: the held-back BEGIN, failures, freeing

void Connection::holdDriverBack(bool hold) const
{
    PGconn *pg = pgConnection();
    if (!pg)
        return;
    if (hold)
        PQenterPipelineMode(pg);
    else if (PQpipelineStatus(pg) != PQ_PIPELINE_OFF)
        PQexitPipelineMode(pg);
}

void Connection::sendPendingBegin() const
{
    if (!m_beginPending)
        return;
    m_beginPending = false;
    holdDriverBack(false);
    const_cast<Connection *>(this)->exec("BEGIN");
}

bool Connection::dropPendingBegin()
{
    if (!m_beginPending)
        return false;
    m_beginPending = false;
    holdDriverBack(false);
    freeDeferredStatements();
    return true;
}

void Connection::failPg(const pg_result *result, const QString &what)
{
    const QString text = result ? QString::fromUtf8(PQresultErrorMessage(result)).trimmed()
                                : QString::fromUtf8(PQerrorMessage(pgConnection())).trimmed();
    const QString code = result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    fail(QSqlError(QStringLiteral("QPSQL: Unable to run the statement"), text, QSqlError::StatementError, code),
         what);
}

void Connection::freeStatement(const QByteArray &name)
{
    PGconn *pg = pgConnection();
    if (!pg || PQstatus(pg) != CONNECTION_OK)
        return;
    if (PQtransactionStatus(pg) != PQTRANS_IDLE || m_beginPending) {
        m_statementsToFree.append(name);
        return;
    }
    const Busy busy(*this);
    PQclear(PQexec(pg, "DEALLOCATE " + name));
}

void Connection::freeDeferredStatements()
{
    if (m_statementsToFree.isEmpty())
        return;
    PGconn *pg = pgConnection();
    QByteArray batch;
    for (const QByteArray &name : std::as_const(m_statementsToFree))
        batch += "DEALLOCATE " + name + ';';
    m_statementsToFree.clear();
    if (!pg || PQstatus(pg) != CONNECTION_OK || PQtransactionStatus(pg) != PQTRANS_IDLE)
        return;
    const Busy busy(*this);
    PQclear(PQexec(pg, batch.constData()));
}

} // namespace orv
