#pragma once
// Opens a scratch database for a benchmark: SQLite in a temporary folder, or the
// PostgreSQL server of ORV_TEST_PG_HOST (a throwaway database) when argv[1] is "pg".
#include "data/datamodule.h"
#include "data/schema.h"
#include "common/clock.h"
#include "common/paths.h"
#include "ledger/docnumbers.h"
#include "ledger/stockmodel.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <QVector>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <sched.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orv::bench {

inline qint64 median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median of a series of measures; 0 for none.
inline double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// How a series of measures spreads: "min 12.0, quartiles 12.5 to 13.1, max 15.2" (nearest
// ranks); empty for none.
inline QString spreadText(std::vector<double> v, int decimals = 1)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    const auto at = [&v](double q) { return v[size_t(q * double(v.size() - 1) + 0.5)]; };
    return QString("min %1, quartiles %2 to %3, max %4")
        .arg(v.front(), 0, 'f', decimals)
        .arg(at(0.25), 0, 'f', decimals)
        .arg(at(0.75), 0, 'f', decimals)
        .arg(v.back(), 0, 'f', decimals);
}

// The machine's cores and those this process may run on (a container or taskset can hold it
// to fewer), as "8 cores (6 usable)".
inline QString coresText()
{
    const int all = int(std::max(1u, std::thread::hardware_concurrency()));
    cpu_set_t set;
    CPU_ZERO(&set);
    const int usable = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : all;
    return usable == all ? QString("%1 cores").arg(all) : QString("%1 cores (%2 usable)").arg(all).arg(usable);
}

// The disk's flush latency: the median time to write 4 KiB into a file in `dir` and flush it
// to the disk (fdatasync), what a durable save waits for at least.
inline double flushLatencyMs(const QString &dir = QDir::tempPath())
{
    const QByteArray path = QFile::encodeName(dir + "/orv-bench-flush");
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return -1;
    const QByteArray block(4096, 'x');
    QVector<double> ms;
    for (int i = 0; i < 40; ++i) {
        QElapsedTimer t;
        t.start();
        if (::pwrite(fd, block.constData(), size_t(block.size()), 0) != block.size() || ::fdatasync(fd) != 0)
            break;
        ms << t.nsecsElapsed() / 1e6;
    }
    ::close(fd);
    ::unlink(path.constData());
    return ms.isEmpty() ? -1 : median(ms);
}

// The median time of a commit that writes one small row: what the disk makes every save wait.
inline double commitLatencyMs(Connection &c)
{
    c.exec("create table bench_commit (x integer)");
    QVector<double> ms;
    for (int i = 0; i < 60; ++i) {
        QElapsedTimer timer;
        timer.start();
        Transaction tx(c);
        c.exec("insert into bench_commit values (?)", {i});
        tx.commit();
        ms << timer.nsecsElapsed() / 1e6;
    }
    c.exec("drop table bench_commit");
    return median(ms);
}

// The database as a figure depends on it: its kind and version, how it commits.
inline QString databaseText(Connection &c)
{
    if (c.isSqlite())
        return QStringLiteral("SQLite (synchronous=FULL, WAL)");
    QSqlQuery q(c.db());
    q.exec("select current_setting('server_version'), current_setting('fsync'), current_setting('synchronous_commit')");
    if (!q.next())
        return QStringLiteral("PostgreSQL");
    return QString("PostgreSQL %1 (fsync %2, synchronous_commit %3)")
        .arg(q.value(0).toString().section(' ', 0, 0), q.value(1).toString(), q.value(2).toString());
}

// The lines every benchmark starts with: the machine (cores, the disk's flush latency or the
// database's commit latency) and, in one line, the floor its ratios are taken against.
inline void printSetting(const QString &floor)
{
    std::printf("machine: %s, disk flush latency %.3f ms\nfloor: %s\n", qPrintable(coresText()), flushLatencyMs(),
                qPrintable(floor));
    std::fflush(stdout);
}

inline void printSetting(Connection &c, const QString &floor)
{
    std::printf("machine: %s, disk flush latency %.3f ms; %s, commit latency %.3f ms\nfloor: %s\n",
                qPrintable(coresText()), flushLatencyMs(), qPrintable(databaseText(c)), commitLatencyMs(c),
                qPrintable(floor));
    std::fflush(stdout);
}

// The machine's load average over 1, 5 and 15 minutes, as "load average 3.10 2.95 2.80": how
// busy other work kept the cores while a figure was taken.
inline QString loadText()
{
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3)
        return QStringLiteral("load average unknown");
    return QString("load average %1 %2 %3").arg(load[0], 0, 'f', 2).arg(load[1], 0, 'f', 2).arg(load[2], 0, 'f', 2);
}

// A line with the load average and the disk's flush latency at a point of the run (`when`:
// "start", "end"), beside the figures taken then.
inline void printLoad(const char *when)
{
    std::printf("%s: %s, disk flush latency %.3f ms\n", when, qPrintable(loadText()), flushLatencyMs());
    std::fflush(stdout);
}

// Run offscreen unless a platform is chosen; true when argv[1] asks for PostgreSQL. Call it
// before the QApplication is made.
inline bool benchOnPg(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("pg");
}

// The bench stops with the reason it cannot go on.
[[noreturn]] inline void stop(const QString &why)
{
    std::fprintf(stderr, "stopped: %s\n", qPrintable(why));
    std::exit(3);
}

[[noreturn]] inline void failed(const QSqlQuery &q)
{
    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    std::exit(2);
}

// Statements issued by hand: a failed prepare or exec stops the bench with the statement and
// its error.
inline void prep(QSqlQuery &q, const QString &sql)
{
    if (!q.prepare(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(2);
    }
}

inline void must(QSqlQuery &q)
{
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(q.lastQuery()), qPrintable(q.lastError().text()));
        std::exit(2);
    }
}

inline void bind(QSqlQuery &q, const QVariantList &values)
{
    for (const QVariant &v : values)
        q.addBindValue(v);
}

// Paths that do the same work, item by item, timed against each other.
struct BlockTimes {
    QVector<double> ms;    // per path: ms per item, median of the blocks
    QVector<double> total; // per path: s for all items
    QVector<QVector<double>> blocks; // per path: ms per item of each block
};

// Small blocks of items taking the paths in turn (each block starting with another path), each
// path on days of its own (the clock pinned), moved to a fresh day before `perDay` items, as a
// day's document numbers run out: other work on the machine hits the paths alike, and the median
// block drops the spikes. `day` counts the days used so far and goes on from call to call.
// `untimed`, when given, runs after every `untimedEvery` rounds of blocks, outside the timing.
inline BlockTimes timeInBlocks(const QVector<std::function<void(int item)>> &paths, int items, int &day, int perDay,
                               int block = 8, const std::function<void()> &untimed = {}, int untimedEvery = 32)
{
    const int n = int(paths.size());
    auto nextDay = [&day] { return QDateTime(QDate(2026, 1, 1).addDays(day++), QTime(3, 0), Qt::UTC); };
    QVector<QVector<double>> ms(n);
    BlockTimes t;
    t.total.fill(0, n);
    QVector<int> done(n, 0);
    QVector<QDateTime> days(n);
    for (auto &at : days)
        at = nextDay();
    for (int at = 0, b = 0; at + block <= items; at += block, ++b) {
        for (int pass = 0; pass < n; ++pass) {
            const int path = (pass + b) % n;
            if (done[path] + block > perDay) {
                days[path] = nextDay();
                done[path] = 0;
            }
            Clock::pin(days[path]);
            QElapsedTimer timer;
            timer.start();
            for (int i = at; i < at + block; ++i)
                paths[path](i);
            const double ns = double(timer.nsecsElapsed());
            ms[path] << ns / 1e6 / block;
            t.total[path] += ns / 1e9;
            done[path] += block;
        }
        if (untimed && (b + 1) % untimedEvery == 0)
            untimed();
    }
    for (const auto &m : ms)
        t.ms << median(m);
    t.blocks = ms;
    return t;
}

// A statement issued by hand through the channel the program's kept statements use (libpq's
// extended protocol on PostgreSQL), so that a ratio compares the program's work, not two ways of
// sending a statement: prep, bind, must, then next and value as on a QSqlQuery.
struct Raw {
    Connection &c;
    std::unique_ptr<Statement> s;
    QVariantList values;
    StatementResult *r = nullptr;
    explicit Raw(Connection &conn) : c(conn) {}
    void addBindValue(const QVariant &v) { values << v; }
    bool next() { return r->next(); }
    QVariant value(int i) const { return r->value(i); }
    void finish() { r->finish(); }
};
inline void prep(Raw &q, const QString &sql) { q.s = std::make_unique<Statement>(q.c, sql); }
inline void must(Raw &q)
{
    q.r = &q.s->exec(q.values);
    q.values.clear();
}
inline void bind(Raw &q, const QVariantList &values) { q.values += values; }
// Whether a lookup bound to its values finds a row.
inline bool finds(Raw &q)
{
    must(q);
    const bool found = q.next();
    q.finish();
    return found;
}

// The prefix and today's date a day's document numbers begin with ("CGJH-" gives "CGJH-yyMMdd").
inline QString numberDay(const QString &prefix) { return prefix + Clock::utcNow().toString("yyMMdd"); }

// The day's number of `serial` ("CGJH-yyMMdd-001").
inline QString dayNumber(const QString &day, int serial)
{
    return day + "-" + QString("%1").arg(serial, 3, 10, QChar('0'));
}

// The serial after the day's last number (by 流水号), which `last` reads bound to the day; 1 for
// the day's first.
inline int serialAfterLast(Statement &last, const QString &day)
{
    StatementResult &q = last.exec({day});
    const int serial = q.next() ? q.value(0).toString().right(3).toInt() + 1 : 1;
    q.finish();
    return serial;
}

// A day's next document number written by hand: `last` reads the day's last number (bound to
// the prefix and day), `isTaken` whether a number is stored; the first free one after the last.
inline QString handNumber(Raw &last, Raw &isTaken, const QString &prefix)
{
    const QString day = numberDay(prefix);
    for (int serial = serialAfterLast(*last.s, day);; ++serial) {
        const QString no = dayNumber(day, serial);
        isTaken.addBindValue(no);
        if (!finds(isTaken))
            return no;
    }
}

// A short record ID no document of `isUsed`'s tables holds yet (it binds the ID once a table).
inline QString freeShortID(Raw &isUsed, int tables)
{
    for (;;) {
        const QString id = makeShortRecordID();
        for (int i = 0; i < tables; ++i)
            isUsed.addBindValue(id);
        if (!finds(isUsed))
            return id;
    }
}

// The writes of a batched posting once its goods rows are locked. SQLite, whose statements cost
// no round trip and cannot write from a WITH, takes `rowUpdate` a goods row (its values bound with
// the row's 流水号, which leads each `stride` values, last) and one statement an insert;
// PostgreSQL one statement: "with" `rowValues` (the rows' values as v and the update of 货品目录
// from it), then the inserts in their order (lines before the numbered headers), the last one the
// statement's own.
struct BatchedWrites {
    Connection &c;
    Raw update, write;
    std::vector<Raw> inserts;
    int stride;
    BatchedWrites(Connection &conn, int valuesPerRow, const QString &rowUpdate, const QString &rowValues,
                  const QStringList &insertSqls)
        : c(conn), update(conn), write(conn), stride(valuesPerRow)
    {
        if (!c.isSqlite()) {
            QString sql = "with " + rowValues;
            for (int i = 0; i + 1 < insertSqls.size(); ++i)
                sql += QString(", w%1 as (%2)").arg(i).arg(insertSqls[i]);
            prep(write, sql + " " + insertSqls.last());
            return;
        }
        prep(update, rowUpdate);
        inserts.reserve(size_t(insertSqls.size()));
        for (const QString &sql : insertSqls)
            prep(inserts.emplace_back(conn), sql);
    }
    // `insertValues`: the values of each insert, in their order.
    void run(const QVariantList &rows, const QVector<QVariantList> &insertValues)
    {
        if (!c.isSqlite()) {
            bind(write, rows);
            for (const QVariantList &values : insertValues)
                bind(write, values);
            must(write);
            return;
        }
        for (int i = 0; i < rows.size(); i += stride) {
            bind(update, rows.mid(i + 1, stride - 1));
            update.addBindValue(rows[i]);
            must(update);
        }
        for (size_t i = 0; i < inserts.size(); ++i) {
            bind(inserts[i], insertValues[qsizetype(i)]);
            must(inserts[i]);
        }
    }
};

// 进货价 after receiving `qty` at `linePrice` into `stock` held at `price`, worked out by hand: the
// price stays while nothing valued is left, a receipt that lifts stock above zero from below sets
// its own, else the weighted mean; four decimals.
inline double movingAverage(double stock, double price, double qty, double linePrice)
{
    const double base = round4(stock + qty);
    if (!(base > 0))
        return round4(price);
    return stock < 0 ? round4(linePrice) : weightedMean4(stock, price, qty, linePrice);
}

// "(?,?,…)" of n marks, and a text repeated n times joined by commas.
inline QString marks(int n) { return "(?" + QString(",?").repeated(n - 1) + ")"; }
inline QString repeated(const QString &one, int n) { return QStringList(n, one).join(','); }

// The next number of a day, read by the insert itself through the day's index: binds the day's
// prefix with its dash ("CGJH-yyMMdd-") for the number, and without ("CGJH-yyMMdd") for the search.
inline QString nextNumber(const Connection &c, const char *table, int dayLength)
{
    const QString serial = QString("cast(coalesce((select cast(substr(单据编号, length(单据编号) - 2) as integer) from %1 "
                                   "where substr(单据编号, 1, %2) = ? order by 流水号 desc limit 1), 0) + 1 as text)")
                               .arg(table)
                               .arg(dayLength);
    return c.isSqlite() ? "? || substr('00' || " + serial + ", -3)" : "? || lpad(" + serial + ", 3, '0')";
}

// Rows written many to a statement: `head` then `perStatement` copies of `row` joined by commas,
// then `tail` ("insert into t (a, b) values" "(?, ?)" "", or an update from a VALUES list). Each
// statement text is prepared once; a last, partial batch gets its own.
class Batch {
public:
    Batch(Connection &c, QString head, QString row, QString tail, int perStatement)
        : m_conn(c), m_head(std::move(head)), m_row(std::move(row)), m_tail(std::move(tail)), m_rows(perStatement),
          m_values(int(m_row.count(QLatin1Char('?'))))
    {
    }
    void add(const QVariantList &row)
    {
        m_pending += row;
        if (m_pending.size() == m_values * m_rows)
            flush();
    }
    void flush()
    {
        if (m_pending.isEmpty())
            return;
        const int rows = int(m_pending.size()) / m_values;
        auto &q = m_statements[rows];
        if (!q) {
            q = std::make_unique<QSqlQuery>(m_conn.db());
            prep(*q, m_head + " " + QStringList(rows, m_row).join(',') + m_tail);
        }
        for (int i = 0; i < m_pending.size(); ++i)
            q->bindValue(i, m_pending[i]);
        must(*q);
        m_pending.clear();
    }

private:
    Connection &m_conn;
    QString m_head, m_row, m_tail;
    int m_rows, m_values;
    QVariantList m_pending;
    std::map<int, std::unique_ptr<QSqlQuery>> m_statements;
};

// One raw query walked to its end, every column read. With nothing to bind it is sent as it
// is: PostgreSQL then streams the rows, where a prepared one is stored whole first.
inline qint64 rawWalk(Connection &c, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    bool ran = false;
    if (binds.isEmpty()) {
        ran = q.exec(sql);
    } else {
        q.prepare(sql);
        for (const QVariant &b : binds)
            q.addBindValue(b);
        ran = q.exec();
    }
    if (!ran)
        failed(q);
    qint64 sum = 0;
    const int cols = q.record().count();
    while (q.next())
        for (int i = 0; i < cols; ++i)
            sum += q.value(i).isNull() ? 0 : 1;
    return sum;
}

// A receipt line of goods `no` at 一号库: quantity and price vary with `id`, so the rows
// a bench posts to differ in what they hold.
inline GoodsLine receiptLine(const QString &no, const QString &name, int id)
{
    GoodsLine l;
    l.goodsNo = no;
    l.name = name;
    l.place = "一号库";
    l.spec = "规格";
    l.unit = "个";
    l.qty = 1 + id % 7;
    l.auxQty = 1;
    l.price = 2.5 + id % 5;
    l.amount = l.qty * l.price;
    l.supplier = "DW1.供应商";
    l.category = "五金";
    return l;
}

struct BenchDb {
    QTemporaryDir dir;
    ConnectionSettings settings;
    QString pgName;

    explicit BenchDb(bool pg)
    {
        registerAppSchema();
        Paths::setConfigDirOverride(dir.path());
        if (pg) {
            settings.server = qEnvironmentVariable("ORV_TEST_PG_HOST", "127.0.0.1");
            settings.user = qEnvironmentVariable("ORV_TEST_PG_USER", "postgres");
            settings.password = qEnvironmentVariable("ORV_TEST_PG_PASSWORD");
            pgName = "orv_bench_" + QUuid::createUuid().toString(QUuid::Id128).left(8);
            settings.database = pgName;
        } else {
            settings.server = "(local)";
        }
        // ORV_BENCH_KEEP=1 leaves the database for a look at its plans afterwards.
        if (qEnvironmentVariableIntValue("ORV_BENCH_KEEP") != 0) {
            dir.setAutoRemove(false);
            std::fprintf(stderr, "database kept: %s\n", qPrintable(pg ? pgName : dir.path()));
        }
        frmDataModule = new TfrmDataModule();
        frmDataModule->ADOConnection1.open(settings);
    }
    ~BenchDb()
    {
        delete frmDataModule.data();
        if (!pgName.isEmpty())
            dropDatabase(settings);
    }
    // A PostgreSQL database of a bench dropped, unless ORV_BENCH_KEEP asks to keep it.
    static void dropDatabase(const ConnectionSettings &settings)
    {
        if (qEnvironmentVariableIntValue("ORV_BENCH_KEEP") != 0)
            return;
        Connection admin("bench_admin");
        ConnectionSettings s = settings;
        s.database = "postgres";
        try {
            admin.open(s);
            admin.exec("drop database if exists " + settings.database + " with (force)");
        } catch (...) {
        }
    }
    Connection &conn() { return frmDataModule->ADOConnection1; }
};

// A second database of the first one's kind on a connection of its own, dropped at the end: two
// sizes of the same tables timed in the same minutes, blocks taking turns, so that a growth
// figure compares the sizes and not a slow minute with a fast one.
struct SecondDb {
    ConnectionSettings settings;
    Connection conn;
    SecondDb(const BenchDb &first, const QString &name) : settings(first.settings), conn(name)
    {
        if (first.pgName.isEmpty())
            settings.sqliteFile = first.dir.filePath(name + ".db");
        else
            settings.database = first.pgName + "_" + name;
        conn.open(settings);
    }
    ~SecondDb()
    {
        conn.close();
        if (settings.sqliteFile.isEmpty())
            BenchDb::dropDatabase(settings);
    }
};

} // namespace orv::bench
