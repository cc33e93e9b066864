#include "ledger/docnumbers.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>

Q_LOGGING_CATEGORY(lcNumbers, "orv.numbers")

namespace orv {

namespace {
const qint64 kRandomLimit = 2100000000; // exclusive
// Tries before giving up on a number clash; each try moves at least one serial on.
const int kMaxClashes = 1000;

// A name as an SQL text literal (table and column names of the program, never an operator's text).
QString literal(const QString &name)
{
    QString s = name;
    s.replace('\'', "''");
    return '\'' + s + '\'';
}

QString serialText(int serial) { return QString("%1").arg(serial, 3, 10, QChar('0')); }

// The three-digit serial at the end of a number, or -1.
int trailingSerial(const QString &number, const QString &head)
{
    if (!number.startsWith(head) || number.size() != head.size() + 3)
        return -1;
    int v = 0;
    for (int i = head.size(); i < number.size(); ++i) {
        const QChar ch = number.at(i);
        if (ch < '0' || ch > '9')
            return -1;
        v = v * 10 + (ch.unicode() - '0');
    }
    return v;
}

QString headOf(const QString &number) { return number.left(number.size() - 3); }

// The claim of a value (a number of a column, a record ID) for the saving transaction: true when
// no other save holds it. The two-key form keeps these locks apart from the one-key locks of codes
// and goods rows.
QString claimLock(const QString &keyExpression, const QString &valueExpression)
{
    return QString("pg_try_advisory_xact_lock(hashtext(%1), hashtext(%2))").arg(keyExpression, valueExpression);
}

// Whether `value` (an SQL expression) is stored in table.column. On PostgreSQL as of the call
// (a volatile routine reads with a snapshot of its own), by the column's own routine where the
// ledger's schema keeps one (`ownRoutine`), else by the general one; column names there as the
// server stores them (an unquoted ID is id).
QString storedTest(const Connection &c, const QString &table, const QString &column, const QString &value,
                   bool ownRoutine)
{
    if (c.isSqlite())
        return "exists (select 1 from " + quotedIdentifier(table) + " where " + quotedIdentifier(column) + " = " + value + ")";
    const QString own = ownRoutine ? storedLookupFunction(table, column) : QString();
    if (!own.isEmpty())
        return quotedIdentifier(own) + "(" + value + ")";
    return QString("orv_number_stored(%1, %2, %3)").arg(literal(table), literal(column), value);
}
} // namespace

// ---- Record IDs

namespace {
// yyyyMMdd, the hour shifted to UTC+8 without carrying into the date (08 to 31), mmss.
QString recordStamp(const QDateTime &utcIn)
{
    const QDateTime utc = utcIn.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    // Formatted at once: every record ID claimed makes its candidates from it.
    return QString::asprintf("%04d%02d%02d%02d%02d%02d", d.year(), d.month(), d.day(), t.hour() + 8, t.minute(), t.second());
}
const int kShortRandomLimit = 2100; // exclusive
} // namespace

QString makeRecordID(const QDateTime &utc)
{
    return recordStamp(utc) + QString::asprintf("%010lld", Random::between(0, kRandomLimit - 1));
}

QString makeShortRecordID(const QDateTime &utc)
{
    return recordStamp(utc) + QString::asprintf("%04lld", Random::between(0, kShortRandomLimit - 1));
}

// ---- Record IDs kept new

namespace {
// Statements of a claim before giving up: four candidates each, so 200 IDs of the second, as the
// short IDs' 2,100 values a second allow.
const int kClaimRounds = 50;
const int kStampLength = 14;
// The candidates after the first step through the second's values by these, coprime to the limits.
const qint64 kLongStep = 1297974437, kShortStep = 1297;
const QString kRecordIdLock = QStringLiteral("'record-id'");

QStringList &registeredTables()
{
    static QStringList tables;
    return tables;
}
QList<std::pair<QString, QStringList>> g_duplicates;
// IDs a table the message names at most.
const int kDuplicatesShown = 10;

// The record ID column as the databases store it: PostgreSQL folded the unquoted ID.
QString idColumn(const Connection &c) { return c.isSqlite() ? QStringLiteral("ID") : QStringLiteral("id"); }
} // namespace

RecordIDs::RecordIDs(Connection &c, QStringList tables, Form form)
    : m_conn(c), m_tables(std::move(tables)), m_form(form), m_statements(c)
{
}

RecordIDs::~RecordIDs() = default;

QStringList RecordIDs::candidates(const QString &first) const
{
    const bool isLong = m_form == Form::Long;
    const int digits = isLong ? 10 : 4;
    const qint64 limit = isLong ? kRandomLimit : kShortRandomLimit, step = isLong ? kLongStep : kShortStep;
    bool ok = false;
    const qint64 drawn = first.size() == kStampLength + digits ? first.mid(kStampLength).toLongLong(&ok) : -1;
    const qint64 base = ok && drawn >= 0 && drawn < limit ? drawn : 0;
    const QString stamp = first.size() >= kStampLength ? first.left(kStampLength) : recordStamp(Clock::utcNow());
    QStringList out{first};
    for (int i = 1; i < kCandidates; ++i)
        out << stamp + QString::asprintf("%0*lld", digits, (base + i * step) % limit);
    return out;
}

bool RecordIDs::claims() const
{
    const auto unindexed = [](const QString &table) {
        return !registeredTables().contains(table) ||
               std::any_of(g_duplicates.cbegin(), g_duplicates.cend(),
                           [&table](const auto &doubled) { return doubled.first == table; });
    };
    return m_form == Form::Short || std::any_of(m_tables.cbegin(), m_tables.cend(), unindexed);
}

SqlPart RecordIDs::choice(const QString &first) const
{
    if (m_choiceSql.isEmpty()) {
        QStringList free;
        // On PostgreSQL claimed first, then looked up: a claim is let go only once its save shows.
        if (!m_conn.isSqlite())
            free << claimLock(kRecordIdLock, QStringLiteral("c.id"));
        for (const QString &table : m_tables)
            free << "not " + storedTest(m_conn, table, idColumn(m_conn), QStringLiteral("c.id"),
                                        registeredTables().contains(table));
        const QStringList rows(kCandidates, QStringLiteral("select cast(? as varchar(50)) as id"));
        m_choiceSql = "select c.id from (" + rows.join(" union all ") + ") c where " + free.join(" and ") + " limit 1";
    }
    const QStringList ids = candidates(first);
    return {m_choiceSql, QVariantList(ids.begin(), ids.end())};
}

QString RecordIDs::claim(const QString &first)
{
    m_conn.requireTransaction("记录编号");
    if (!claims())
        return first;
    QString next = first;
    for (int round = 0; round < kClaimRounds; ++round) {
        StatementResult &q = m_statements.exec(choice(next));
        const QString id = q.next() ? q.value(0).toString() : QString();
        q.finish();
        if (!id.isEmpty())
            return id;
        next = m_form == Form::Long ? makeRecordID() : makeShortRecordID();
    }
    throw DbError(QStringLiteral("本秒的记录编号已用完，请稍后再保存"));
}

QString RecordIDs::draw(const QDateTime &utc)
{
    return claim(m_form == Form::Long ? makeRecordID(utc) : makeShortRecordID(utc));
}

QString uniqueRecordIdIndex(const QString &table)
{
    if (!registeredTables().contains(table))
        registeredTables() << table;
    return QString("create unique index ux_%1_ID on %1 (ID)").arg(table);
}

const QStringList &recordIdTables() { return registeredTables(); }

QList<std::pair<QString, QStringList>> recordIdDuplicates() { return g_duplicates; }

QString recordIdDuplicatesMessage()
{
    if (g_duplicates.isEmpty())
        return QString();
    QStringList tables;
    for (const auto &[table, ids] : std::as_const(g_duplicates)) {
        QString text = table + QStringLiteral("：") + ids.mid(0, kDuplicatesShown).join(QStringLiteral("，"));
        if (ids.size() > kDuplicatesShown)
            text += QStringLiteral(" 等%1个").arg(ids.size());
        tables << text;
    }
    return QStringLiteral("以下单据表中有多张单据共用同一记录编号(ID)，其明细无法区分，未能为这些表建立记录编号的唯一索引。"
                          "新保存的单据不受影响；请系统管理员核对处理：\n") +
           tables.join('\n');
}

void uniqueRecordIds(Connection &c)
{
    const QStringList existing = c.db().tables(QSql::Tables);
    QStringList indexes;
    {
        QSqlQuery q(c.db());
        q.prepare(c.isSqlite() ? "select name from sqlite_master where type = 'index'"
                               : "select indexname from pg_indexes where schemaname = current_schema()");
        c.run(q);
        while (q.next())
            indexes << q.value(0).toString().toLower();
    }
    QList<std::pair<QString, QStringList>> duplicates;
    for (const QString &table : std::as_const(registeredTables())) {
        if (!existing.contains(table, Qt::CaseInsensitive) || indexes.contains(("ux_" + table + "_id").toLower()))
            continue;
        QStringList doubled;
        {
            QSqlQuery q(c.db());
            q.prepare("select ID from " + table + " where ID is not null group by ID having count(*) > 1 order by ID");
            c.run(q);
            while (q.next())
                doubled << q.value(0).toString();
        }
        if (doubled.isEmpty()) {
            c.exec(uniqueRecordIdIndex(table));
            c.exec(QString("drop index if exists ix_%1_ID").arg(table)); // the unique one serves the lookups
            continue;
        }
        // Rows that share an ID cannot be told apart: nothing is changed or dropped. New IDs are
        // still kept apart by the writers' claims. Logged once a start (the schema step and the
        // start's check find the same).
        const std::pair<QString, QStringList> found{table, doubled};
        if (!g_duplicates.contains(found))
            qCWarning(lcNumbers).noquote() << "record IDs stored twice, no unique index made for" << table << ':'
                                           << doubled.join(", ");
        duplicates.append(found);
    }
    g_duplicates = duplicates;
}

// ---- Document numbers

NumbersExhausted::NumbersExhausted(const QString &head)
    : DbError(QString("今日单据编号已用完：%1 已是当天最后一个编号").arg(head + serialText(kLastSerial)))
{
}

QString numberDate(const QDateTime &utc) { return utc.toUTC().date().toString("yyMMdd"); }

DocNumbers::DocNumbers(Connection &c, NumberRule rule) : m_conn(c), m_rule(std::move(rule)) {}
DocNumbers::~DocNumbers() = default;

void DocNumbers::lock()
{
    // One lock per table, whatever the prefix: a save that takes an out and an in voucher
    // cannot wait in a circle with one that takes them the other way round.
    m_conn.lockSequence("docno:" + m_rule.table);
}

bool DocNumbers::taken(const QString &number)
{
    if (!m_exists)
        m_exists = std::make_unique<Statement>(
            m_conn, "select 1 from " + quotedIdentifier(m_rule.table) + " where " + quotedIdentifier(m_rule.column) + " = ?");
    StatementResult &q = m_exists->exec({number});
    const bool found = q.next();
    q.finish();
    return found;
}

QString DocNumbers::firstFree(const QString &head, int serial)
{
    for (; serial <= kLastSerial; ++serial) {
        const QString candidate = head + serialText(serial);
        if (!taken(candidate))
            return candidate;
    }
    throw NumbersExhausted(head);
}

int DocNumbers::serialAfterLast(const QString &day, const QString &head)
{
    // Same expression as documentNoIndex(), so the index serves this query.
    if (!m_last || m_lastLength != day.size()) {
        m_last = std::make_unique<Statement>(
            m_conn, QString("select %1 from %2 where substr(%1, 1, %3) = ? order by 流水号 desc limit 1")
                        .arg(quotedIdentifier(m_rule.column), quotedIdentifier(m_rule.table))
                        .arg(day.size()));
        m_lastLength = int(day.size());
    }
    StatementResult &q = m_last->exec({day});
    int serial = 1;
    if (q.next()) {
        const int last = trailingSerial(q.value(0).toString(), head);
        // A tail that is no serial (hand-made or damaged numbers) restarts the search at 001.
        if (last >= 0)
            serial = last + 1;
    }
    q.finish();
    return serial;
}

QString DocNumbers::nextUnlocked(const QDateTime &utc)
{
    const QString day = m_rule.prefix + numberDate(utc);
    const QString head = m_rule.dash ? day + '-' : day;
    return firstFree(head, serialAfterLast(day, head));
}

QString DocNumbers::firstTry(const QString &wanted, const QDateTime &utc)
{
    if (!wanted.isEmpty() && trailingSerial(wanted, headOf(wanted)) >= 0 && !taken(wanted))
        return wanted;
    // Not asked whether it is free: the insert finds out from the unique index, and the
    // usual save spends no statement on it.
    const QString day = m_rule.prefix + numberDate(utc);
    const QString head = m_rule.dash ? day + '-' : day;
    const int serial = serialAfterLast(day, head);
    if (serial > kLastSerial)
        throw NumbersExhausted(head);
    return head + serialText(serial);
}

QString DocNumbers::afterClash(const QString &number, int attempt)
{
    // A clash on some other unique column is the caller's error, not a taken number: empty.
    if (!taken(number))
        return QString();
    // Another client stored this number after we read it: take the next free one.
    if (attempt >= kMaxClashes)
        throw DbError(QString("单据编号分配失败，请重试：%1").arg(number));
    const QString head = headOf(number);
    return firstFree(head, trailingSerial(number, head) + 1);
}

QString DocNumbers::propose(const QDateTime &utc)
{
    if (m_conn.isSqlite())
        return nextUnlocked(utc);
    // One round trip: the first serial after the day's last that no row holds.
    if (!m_propose)
        m_propose = std::make_unique<Statement>(
            m_conn, "select w.no from (select cast(? as text) as head, cast(? as text) as day) p cross join lateral (" +
                        serialsAfterLastSql() + ") w where not exists (select 1 from " + quotedIdentifier(m_rule.table) +
                        " t where t." + quotedIdentifier(m_rule.column) + " = w.no) limit 1");
    const QString day = m_rule.prefix + numberDate(utc);
    const QString head = m_rule.dash ? day + '-' : day;
    StatementResult &q = m_propose->exec({head, day});
    const QString number = q.next() ? q.value(0).toString() : QString();
    q.finish();
    if (number.isEmpty())
        throw NumbersExhausted(head);
    return number;
}

QString DocNumbers::next(const QDateTime &utc)
{
    m_conn.requireTransaction("单据编号分配");
    lock();
    return nextUnlocked(utc);
}

QString DocNumbers::insertNumbered(const std::function<void(const QString &)> &insert, const QString &wanted,
                                   const QDateTime &utc)
{
    m_conn.requireTransaction("单据编号分配");
    QString number = firstTry(wanted, utc);
    const QString savepoint = QStringLiteral("orv_number");
    for (int attempt = 0;; ++attempt) {
        m_conn.savepoint(savepoint);
        try {
            {
                const Connection::ClashExpected clashes(m_conn);
                insert(number);
            }
            m_conn.release(savepoint);
            return number;
        } catch (const ConnectionLost &) {
            throw; // the transaction and its savepoint went with the server
        } catch (const UniqueViolation &e) {
            m_conn.rollbackTo(savepoint);
            m_conn.release(savepoint);
            number = afterClash(number, attempt);
            if (number.isEmpty()) {
                qCWarning(lcNumbers).noquote() << "unique index broken, not by the number:" << e.detail();
                throw;
            }
        } catch (...) {
            m_conn.rollbackTo(savepoint);
            m_conn.release(savepoint);
            throw;
        }
    }
}

QString DocNumbers::claimKey() const { return "docno:" + m_rule.table + '\x1f' + m_rule.column; }

SqlPart DocNumbers::claim(const QString &number) const
{
    if (m_conn.isSqlite())
        return {};
    return {claimLock(QStringLiteral("?"), QStringLiteral("?")), {claimKey(), number}};
}

QString DocNumbers::insertNumberedQuiet(const std::function<bool(const QString &)> &tryInsert, const QString &wanted,
                                        const QDateTime &utc)
{
    m_conn.requireTransaction("单据编号分配");
    QString number = firstTry(wanted, utc);
    const QString head = headOf(number);
    // Nothing inserted means the number is taken or claimed by a save under way (the conflict
    // names the number column only): the next serial is tried at once. Clients saving together
    // all read the same last number; each extra question here would cost every one of them.
    for (int serial = trailingSerial(number, head);; ++serial) {
        if (tryInsert(number))
            return number;
        if (serial + 1 > kLastSerial)
            throw NumbersExhausted(head);
        number = head + serialText(serial + 1);
    }
}

QString DocNumbers::serialsAfterLastSql() const
{
    const QString col = "t." + quotedIdentifier(m_rule.column);
    const int dayLength = int((m_rule.prefix + numberDate(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC))).size());
    // As serialAfterLast() reads the day's last number (same index), one number a row from there to
    // the last serial. The series stands in the select list, so its numbers come one by one as
    // asked for, never laid out whole.
    return QString("select p.head || lpad(f.s::text, 3, '0') as no from (select generate_series(coalesce((select "
                   "case when length(%1) = length(p.head) + 3 and left(%1, length(p.head)) = p.head and "
                   "substr(%1, length(p.head) + 1) ~ '^[0-9]{3}$' then cast(substr(%1, length(p.head) + 1) as "
                   "integer) + 1 end from %2 t where substr(%1, 1, %3) = p.day order by t.流水号 desc limit 1), 1), "
                   "%4) as s) f")
        .arg(col, quotedIdentifier(m_rule.table))
        .arg(dayLength)
        .arg(kLastSerial);
}

SqlPart DocNumbers::firstClaimable(const QString &wanted, const QDateTime &utc) const
{
    if (m_conn.isSqlite())
        return {};
    // The wanted number, then the serials after the day's last stored number: the first that no
    // other save has claimed, claimed by the lock it takes, and that the statement does not see
    // stored (numbers stored out of serial order are passed here, not found by a failed insert).
    // A number another save committed after the statement began is not seen: its insert then
    // inserts nothing and the next statement, which sees it, takes another (see insert()). Looking
    // it up as of the call instead would cost every save a routine's call for what only a race
    // meets. The lookup is a subquery of its own, so it runs by the unique index for the one
    // candidate at hand. It is written as a plain boolean, which the planner counts as passing
    // half the candidates: as "(…) is not null" it counts 1 in 200, so it expects to probe some
    // 500 of them and prices the statement at thousands, where two probes is what runs. A price
    // that large swings with the tables' statistics, and the server's plan cache then plans the
    // statement anew on most saves instead of keeping its plan. The candidates come one by one
    // and are not sorted, so only the chosen one stays locked.
    const QString day = m_rule.prefix + numberDate(utc);
    const QString head = m_rule.dash ? day + '-' : day;
    // A shown number without a serial at its end is not wanted (as firstTry() passes it over).
    const bool usable = !wanted.isEmpty() && trailingSerial(wanted, headOf(wanted)) >= 0;
    // Without a wanted number the serials alone: no branch for it that every run of the
    // statement would set up (a posting's voucher numbers its header so on every save).
    QString &sql = usable ? m_claimableSql : m_serialsClaimableSql;
    if (sql.isEmpty())
        sql = QString("(select w.no from (select cast(? as text) as head, cast(? as text) as day, "
                      "cast(? as text) as lockkey%1) p cross join lateral (%2) w where %3 and %4 limit 1) c")
                  .arg(usable ? QStringLiteral(", cast(? as text) as wanted") : QString(),
                       usable ? "select p.wanted as no union all " + serialsAfterLastSql() : serialsAfterLastSql(),
                       claimLock(QStringLiteral("p.lockkey"), QStringLiteral("w.no")),
                       QString("coalesce((select false from %1 s where s.%2 = w.no limit 1), true)")
                           .arg(quotedIdentifier(m_rule.table), quotedIdentifier(m_rule.column)));
    QVariantList binds{head, day, claimKey()};
    if (usable)
        binds << wanted;
    return {sql, binds};
}

// ---- Numbered headers

namespace {
std::atomic<quint64> g_retries{0};
} // namespace

quint64 NumberedInsert::retries() { return g_retries.load(); }
void NumberedInsert::noteRetry() { ++g_retries; }

NumberedInsert::NumberedInsert(Connection &c, NumberRule rule, QStringList columns)
    : m_conn(c), m_numbers(c, rule), m_columns(std::move(columns)), m_numberAt(int(m_columns.indexOf(rule.column))),
      m_insertInto("insert into " + quotedIdentifier(rule.table) + " (" + m_columns.join(',') + ") "),
      m_onConflict(" on conflict (" + quotedIdentifier(rule.column) + ") do nothing"), m_statements(c)
{
    if (m_numberAt < 0)
        throw DbError(QString("内部错误：%1的插入没有编号列").arg(rule.table));
}

NumberedInsert::~NumberedInsert() = default;

SqlPart NumberedInsert::claiming(const QVariantList &values, const QString &wanted,
                                 const QHash<int, QString> &expressions) const
{
    QVariantList binds = values;
    binds.resize(m_columns.size());
    binds.removeAt(m_numberAt);
    SqlPart claimable = m_numbers.firstClaimable(wanted);
    // Its text is the same for the same expressions and candidates (a caller mostly passes one
    // set, with or without a wanted number): made once.
    auto text = std::find_if(m_claimingSql.begin(), m_claimingSql.end(), [&](const Claiming &made) {
        return made.expressions == expressions && made.candidates == claimable.sql;
    });
    if (text == m_claimingSql.end()) {
        QStringList marks(m_columns.size(), QStringLiteral("?"));
        for (auto it = expressions.begin(); it != expressions.end(); ++it)
            marks[it.key()] = it.value();
        marks[m_numberAt] = QStringLiteral("c.no");
        m_claimingSql.append({expressions, claimable.sql,
                              m_insertInto + "select " + marks.join(',') + " from " + claimable.sql + m_onConflict +
                                  " returning " + quotedIdentifier(m_numbers.rule().column)});
        text = m_claimingSql.end() - 1;
    }
    return {text->sql, binds + claimable.binds};
}

QString NumberedInsert::insert(const QVariantList &values, const QString &wanted)
{
    m_conn.requireTransaction("单据编号分配");
    if (!m_conn.isSqlite()) {
        const SqlPart claiming = this->claiming(values, wanted);
        // No row mostly means a save stored the number after the statement began: the next
        // statement sees it.
        for (int attempt = 0; attempt < 2; ++attempt) {
            StatementResult &q = m_statements.exec(claiming);
            const QString number = q.next() ? q.value(0).toString() : QString();
            q.finish();
            if (!number.isEmpty())
                return number;
            noteRetry();
        }
    }
    // A number another client stored or is storing inserts nothing (and fails nothing): the
    // next is tried.
    SqlPart row{"?" + QString(",?").repeated(m_columns.size() - 1), values};
    row.binds.resize(m_columns.size());
    return m_numbers.insertNumberedQuiet(
        [&](const QString &number) {
            row.binds[m_numberAt] = number;
            const SqlPart claim = m_numbers.claim(number);
            const SqlPart quiet = m_insertInto +
                                  (claim.isEmpty() ? "values (" + row + ")" : "select " + row + " where " + claim) +
                                  m_onConflict;
            StatementResult &q = m_statements.exec(quiet);
            const bool inserted = q.numRowsAffected() > 0;
            q.finish();
            return inserted;
        },
        wanted);
}

QString documentNoIndex(const NumberRule &rule)
{
    const int n = int((rule.prefix + numberDate(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC))).size());
    return QString("create index ix_%1_%2_day%3 on %4 (substr(%5, 1, %3), 流水号)")
        .arg(rule.table, rule.column)
        .arg(n)
        .arg(quotedIdentifier(rule.table), quotedIdentifier(rule.column));
}

QString storedLookupFunction(const QString &table, const QString &column)
{
    const QString name = "orv_stored_" + table + '_' + column;
    return name.toUtf8().size() <= 63 ? name : QString();
}

QString documentNoUniqueIndex(const NumberRule &rule)
{
    return QString("create unique index ux_%1_%2 on %3 (%4)")
        .arg(rule.table, rule.column, quotedIdentifier(rule.table), quotedIdentifier(rule.column));
}

} // namespace orv
