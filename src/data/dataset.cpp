#include "data/dataset.h"
#include "data/dbconnection.h"
#include "data/numbertext.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace orv {

bool flagValue(const QVariant &v)
{
    // Only what the data layer writes for true counts: SQLite keeps whatever text a column was
    // given, and 'no', 'off' or ' True' must not open a menu entry.
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong() == 1;
    case QMetaType::Double:
        return v.toDouble() == 1.0;
    case QMetaType::QString:
        return v.toString() == QLatin1String("1");
    case QMetaType::QByteArray:
        return v.toByteArray() == "1";
    default:
        return false;
    }
}

QString Field::asString() const
{
    if (isNull())
        return QString();
    if (m_flag)
        return flagText(flagValue(*m_v));
    switch (m_v->typeId()) {
    case QMetaType::Double:
        return numberText(m_v->toDouble());
    case QMetaType::Bool:
        return flagText(flagValue(*m_v));
    default:
        return m_v->toString();
    }
}

int Field::asInteger() const { return isNull() ? 0 : m_v->toInt(); }
double Field::asFloat() const { return isNull() ? 0.0 : m_v->toDouble(); }
bool Field::asBoolean() const { return !isNull() && (m_flag ? flagValue(*m_v) : m_v->toBool()); }

namespace {
// Row blocks of closed datasets, emptied and kept for the next open. Memory that was handed
// back to the system costs a page fault per page when the next result is read into it, and
// the program reads and drops results all day.
struct BlockPool {
    QVector<QVector<QVariant>> blocks;
    qsizetype values = 0;
    ~BlockPool();
};
thread_local BlockPool t_pool;
// A dataset destroyed after its thread's pool (a static one at exit) frees its blocks itself.
thread_local bool t_poolGone = false;
BlockPool::~BlockPool() { t_poolGone = true; }
constexpr qsizetype kPoolValues = qsizetype(1) << 20; // 32 MB of values
} // namespace

QVector<QVariant> DataSet::takeBlock(qsizetype values)
{
    // A block of about the size wanted: a few rows of a narrow query keep no wide block alive.
    if (!t_poolGone) {
        for (qsizetype i = t_pool.blocks.size() - 1; i >= 0; --i) {
            const qsizetype capacity = t_pool.blocks[i].capacity();
            if (capacity >= values && capacity <= 4 * values) {
                t_pool.values -= capacity;
                return t_pool.blocks.takeAt(i);
            }
        }
    }
    QVector<QVariant> block;
    block.reserve(values);
    return block;
}

void DataSet::Blocks::release()
{
    // A copy of the dataset still reads these rows: leave them to it.
    if (!t_poolGone && isDetached()) {
        for (QVector<QVariant> &block : *this) {
            if (!block.isDetached() || t_pool.values + block.capacity() > kPoolValues)
                continue;
            block.clear(); // keeps the capacity
            t_pool.values += block.capacity();
            t_pool.blocks.append(std::move(block));
        }
    }
    clear();
}

DataSet::Blocks &DataSet::Blocks::operator=(const Blocks &other)
{
    if (this != &other) {
        release();
        QList::operator=(other);
    }
    return *this;
}

DataSet::Blocks &DataSet::Blocks::operator=(Blocks &&other)
{
    if (this != &other) {
        release();
        QList::operator=(std::move(other));
    }
    return *this;
}

DataSet::DataSet(Connection *conn, const QString &name) : m_conn(conn), m_name(name) {}

DataSet::~DataSet() = default;

void DataSet::clear()
{
    close();
    m_sql.clear();
    m_positional.clear();
}

void DataSet::setSql(const QString &sql)
{
    clear();
    m_sql = sql;
}

void DataSet::addBindValue(const QVariant &v) { m_positional.append(v); }

QSqlDatabase DataSet::database() const
{
    if (!m_conn)
        throw DbError("数据库未连接");
    m_conn->requireOpen();
    return m_conn->db();
}

void DataSet::run(QSqlQuery &q) const
{
    // With nothing to bind PostgreSQL gets the text as it is: the driver's EXECUTE of a
    // prepared statement makes the server store the whole result before sending any of it
    // (and costs a PREPARE and a DEALLOCATE round trip), a plain query streams. SQLite
    // prepares either way and keeps refusing a placeholder left unbound.
    if (!m_conn->isSqlite() && m_positional.isEmpty()) {
        if (!q.exec(m_sql))
            m_conn->fail(q.lastError(), m_sql);
        return;
    }
    if (!q.prepare(m_sql))
        m_conn->fail(q.lastError(), m_sql);
    for (const auto &v : m_positional)
        q.addBindValue(v);
    m_conn->run(q, m_sql);
}

void DataSet::setFields(const QStringList &names, const QVector<QMetaType> &types, const QHash<QString, int> *index)
{
    const int n = int(names.size());
    m_names = names;
    m_types = types;
    m_flags.resize(n);
    if (index)
        m_index = *index;
    for (int i = 0; i < n; ++i) {
        if (!index)
            m_index.insert(names[i].toLower(), i);
        m_flags[i] = types.value(i).id() == QMetaType::Bool;
    }
}

QVector<QVariant> &DataSet::appendRow()
{
    // The first block starts with room for one row and doubles as rows come, up to a whole block,
    // so a result of a few rows holds a few rows' memory; a result past it takes whole blocks.
    const qsizetype n = m_names.size();
    if ((m_count & (kBlockRows - 1)) == 0) {
        m_blocks.append(takeBlock(m_count == 0 ? n : kBlockRows * n));
    } else if (m_count < kBlockRows) {
        QVector<QVariant> &first = m_blocks.last();
        if (first.size() + n > first.capacity())
            first.reserve(qMin(2 * first.capacity(), kBlockRows * n));
    }
    ++m_count;
    return m_blocks.last();
}

qsizetype DataSet::heldValues() const
{
    qsizetype n = 0;
    for (const QVector<QVariant> &block : m_blocks)
        n += block.capacity();
    return n;
}

void DataSet::open()
{
    close();
    QSqlQuery q(database());
    const Connection::Busy busy(*m_conn);
    q.setForwardOnly(true);
    run(q);
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    QStringList names;
    QVector<QMetaType> types;
    for (int i = 0; i < n; ++i) {
        names << rec.fieldName(i);
        types << rec.field(i).metaType();
    }
    setFields(names, types);
    while (q.next()) {
        QVector<QVariant> &block = appendRow();
        for (int i = 0; i < n; ++i)
            block.append(q.value(i));
    }
    // PostgreSQL streams the rows: a connection lost halfway ends the loop like the last row.
    if (q.lastError().isValid()) {
        const QSqlError error = q.lastError();
        q = QSqlQuery();
        close();
        m_conn->fail(error, m_sql);
    }
    m_active = true;
    first();
}

void DataSet::open(Statement &statement, const QVariantList &binds)
{
    close();
    const Connection::Busy busy(statement.connection());
    StatementResult &rows = statement.exec(binds);
    setFields(statement.columnNames(), statement.columnTypes(), &statement.columnIndex());
    const int n = fieldCount();
    while (rows.next()) {
        QVector<QVariant> &block = appendRow();
        for (int i = 0; i < n; ++i)
            block.append(rows.value(i));
    }
    rows.finish();
    m_active = true;
    first();
}

int DataSet::execSQL()
{
    close();
    QSqlQuery q(database());
    const Connection::Busy busy(*m_conn);
    run(q);
    return q.numRowsAffected();
}

void DataSet::close()
{
    m_active = false;
    m_names.clear();
    m_index.clear();
    m_flags.clear();
    m_types.clear();
    m_blocks.release();
    m_count = 0;
    m_pos = -1;
    m_bof = m_eof = true;
}

void DataSet::first()
{
    m_pos = (m_count == 0) ? -1 : 0;
    m_bof = true;
    m_eof = (m_count == 0);
}

void DataSet::next()
{
    m_bof = false;
    if (m_pos + 1 < m_count)
        ++m_pos;
    else
        m_eof = true;
}

void DataSet::prior()
{
    m_eof = false;
    if (m_pos > 0)
        --m_pos;
    else
        m_bof = true;
}

bool DataSet::eof() const { return m_eof; }

void DataSet::setRecNo(int recNo)
{
    if (recNo >= 1 && recNo <= m_count) {
        m_pos = recNo - 1;
        m_bof = m_eof = false;
    }
}

int DataSet::indexOf(const QString &name) const { return m_index.value(name.toLower(), -1); }

Field DataSet::fieldByName(const QString &name) const
{
    const int idx = indexOf(name);
    if (idx < 0)
        throw DbError(QStringLiteral("找不到字段“%1”").arg(name));
    return fields(idx);
}

Field DataSet::fields(int index) const
{
    if (index < 0 || index >= m_names.size())
        throw DbError(QStringLiteral("没有第 %1 个字段（共 %2 个）").arg(index + 1).arg(m_names.size()));
    if (m_pos < 0 || m_pos >= m_count)
        return Field(nullptr, m_flags[index]);
    return Field(&value(m_pos, index), m_flags[index]);
}

} // namespace orv
