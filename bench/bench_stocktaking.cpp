// The stock-taking posting of 10,000 counted goods rows (equal, surplus and shortage counts)
// through StockTaking::post, against the floor: the same rows written by hand in one transaction
// through the program's own statement channel (kept statements; libpq's extended protocol on
// PostgreSQL), the faster of two ways: batched (the counted rows read and locked once, in the
// ledger's order; the goods rows updated by a kept statement per row on SQLite, where a statement
// costs no round trip, and 500 rows a statement from a VALUES list on PostgreSQL (the rows' keys
// again as a list, which PostgreSQL plans faster than the join alone); bill and
// voucher lines 500 to a statement on PostgreSQL, 32 on SQLite, whose driver takes longer to
// prepare a statement of thousands of values than it saves; then both headers) and naive (a
// statement per row and table).
// Usage: bench_stocktaking [pg] [posting | batched | naive]: one way alone, for a profiler, e.g.
// valgrind --tool=callgrind "--toggle-collect=orv::StockTaking::post(orv::TakeScope const&, QString const&)"
// (posting), "--toggle-collect=(anonymous namespace)::Floor::postBatched(int)" (batched) or
// "--toggle-collect=(anonymous namespace)::Floor::postByStatements(int)" (naive).
#include "benchdb.h"
#include "ledger/vouchers.h"
#include "stock/stockmenu.h"
#include "stock/stocktaking.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <vector>

using namespace orv;
using bench::median;
using bench::Raw;

namespace {
constexpr int kRows = 10000;
constexpr int kRounds = 9;
// Rows a batched statement takes: on SQLite, where a statement costs no round trip, as many as
// the program's own statements take.
int perStatement(const Connection &c) { return c.isSqlite() ? 32 : 500; }

// Every row counted again: a third equal, a third one more, a third one less.
void count(Connection &c)
{
    c.exec("update 货品目录 set 盘点库存 = cast(cast(库存 as integer) + (流水号 % 3) - 1 as varchar(20))");
}

// Rows written `perStatement` to a kept statement: `head`, a copy of `row` a row joined by commas,
// then `tail`, and with `keys` every row's first value again as a list: "(?,?,?)".
// Each statement text is prepared once, a last, shorter one getting its own.
struct RowWriter {
    Connection &c;
    QString head, row, tail;
    int perStatement;
    bool keys = false;
    std::map<int, std::unique_ptr<Statement>> kept = {};
    void write(const QVector<QVariantList> &rows)
    {
        for (qsizetype at = 0; at < rows.size(); at += perStatement) {
            const int n = int(qMin<qsizetype>(perStatement, rows.size() - at));
            auto &s = kept[n];
            if (!s)
                s = std::make_unique<Statement>(c, head + " " + QStringList(n, row).join(',') + tail +
                                                       (keys ? " (" + QStringList(n, "cast(? as bigint)").join(',') + ")" : ""));
            QVariantList binds;
            for (qsizetype i = at; i < at + n; ++i)
                binds += rows[i];
            if (keys)
                for (qsizetype i = at; i < at + n; ++i)
                    binds << rows[i][0];
            s->exec(binds).finish();
        }
    }
};

const QString kBillInsert = "insert into 盘点明细(编号,名称,数量,单价,实盘数量,ID,盘盈盘亏,金额,盘盈亏金额,规格,仓位,单位,辅助数量) "
                            "values";
// The voucher lines store what the posting's store: its empty texts too.
const QString kLineInsert = "insert into 出入库明细(编号,名称,规格,单位,单价,数量,金额,ID,仓位,辅助数量,结存,原有库存数量,类型,"
                            "辅助单位,类别,供应商,条码) values";
const QString kRowMarks = "(?,?,?,?,?,?,?,?,?,?,?,?,?)";
const QString kLineMarks = "(?,?,?,?,?,?,?,?,?,?,?,?,?,'','','','')";

// The counted rows as the posting reads them: read and locked by one statement in the ledger's
// order (code, place, name as bytes, then 流水号).
struct Counted {
    QVariant rowNo, goodsNo, name, spec, unit, place;
    double count, stock, price, ratio;
};

QVector<Counted> countedRows(Raw &read)
{
    bench::must(read);
    QVector<Counted> out;
    out.reserve(kRows);
    while (read.next()) {
        const double r = read.value(9).toDouble();
        out << Counted{read.value(0), read.value(1), read.value(2), read.value(3), read.value(4), read.value(5),
                       read.value(6).toDouble(), read.value(7).toDouble(), read.value(8).toDouble(), r > 0 ? r : 1};
    }
    read.finish();
    return out;
}

// A counted row's writes: its goods row (流水号, 库存, 辅助库存), bill line and voucher line.
struct Writes {
    QVariantList goods, bill, line;
};

// The statements of a floor, prepared once for every round as the program keeps its own.
struct Floor {
    Connection &c;
    Raw read, goodsRow, bill, line, header, voucher;
    RowWriter goods, bills, lines;
    explicit Floor(Connection &conn)
        : c(conn), read(conn), goodsRow(conn), bill(conn), line(conn), header(conn), voucher(conn),
          goods{conn, "update 货品目录 set 库存 = v.c, 辅助库存 = v.a, 盘点库存 = '' from (values",
                "(cast(? as bigint), cast(? as numeric), cast(? as numeric))",
                ") v(r, c, a) where 货品目录.流水号 = v.r and 货品目录.流水号 in", perStatement(conn),
                true},
          bills{conn, kBillInsert, kRowMarks, "", perStatement(conn)}, lines{conn, kLineInsert, kLineMarks, "", perStatement(conn)}
    {
        bench::prep(read, "select 流水号,编号,名称,规格,单位,仓位,盘点库存,库存,进货价,换算比率 from 货品目录 where 盘点库存 <> ''" +
                              QString(c.isSqlite() ? " order by 编号, coalesce(仓位,''), 名称, 流水号"
                                                   : " order by 编号 collate \"C\", coalesce(仓位,'') collate \"C\", "
                                                     "名称 collate \"C\", 流水号 for update"));
        bench::prep(goodsRow, "update 货品目录 set 库存 = ?, 辅助库存 = ?, 盘点库存 = '' where 流水号 = ?");
        bench::prep(bill, kBillInsert + " " + kRowMarks);
        bench::prep(line, kLineInsert + " " + kLineMarks);
        bench::prep(header, "insert into 盘点单(单据编号,日期,负责人,盈亏金额,盈亏数量,ID,时间) values (?,?,?,?,?,?,?)");
        bench::prep(voucher, "insert into 出入库单(ID,单据编号,引用单号,引用ID,单据类别,制单日期) values (?,?,?,?,?,?)");
    }

    void run(Raw &q, const QVariantList &values)
    {
        bench::bind(q, values);
        bench::must(q);
    }
    void updateRow(const QVariantList &goodsValues) { run(goodsRow, {goodsValues[1], goodsValues[2], goodsValues[0]}); }

    // Either way: the counted rows read and locked, each row's writes handed to `write`, then
    // `finish` and both headers.
    void post(int round, const char *path, const std::function<void(const Writes &)> &write,
              const std::function<void()> &finish)
    {
        Transaction tx(c);
        const QVector<Counted> rows = countedRows(read);
        const QString billID = QString("B%1%2").arg(QString::fromLatin1(path)).arg(round);
        const QString voucherID = QString("V%1%2").arg(QString::fromLatin1(path)).arg(round);
        double qty = 0, amount = 0;
        for (const Counted &r : rows) {
            const double d = round4(r.count - r.stock), da = product4(d, r.price), aux = quotient4(r.stock, r.ratio);
            write({{r.rowNo, r.count, quotient4(r.count, r.ratio)},
                   {r.goodsNo, r.name, r.stock, r.price, r.count, billID, d, product4(r.stock, r.price), da, r.spec,
                    r.place, r.unit, aux},
                   {r.goodsNo, r.name, r.spec, r.unit, r.price, d, da, voucherID, r.place, aux, r.count, r.stock,
                    d > 0 ? "入库" : d < 0 ? "出库" : "相同"}});
            qty = round4(qty + d);
            amount = round4(amount + da);
        }
        finish();
        const QString no = QString("PD-%1-%2").arg(QString::fromLatin1(path)).arg(round);
        run(header, {no, "2024-01-01", "张三", round4(amount), round4(qty), billID, "10:00:00"});
        run(voucher, {voucherID, no + "-V", no, billID, "盘点", "2024-01-01"});
        tx.commit();
    }

    // The writes batched (kept out of line, for a profiler to find).
    [[gnu::noinline]] void postBatched(int round)
    {
        QVector<QVariantList> goodsRows, billRows, lineRows;
        post(
            round, "B",
            [&](const Writes &w) {
                if (c.isSqlite())
                    updateRow(w.goods);
                else
                    goodsRows << w.goods;
                billRows << w.bill;
                lineRows << w.line;
            },
            [&] {
                goods.write(goodsRows);
                bills.write(billRows);
                lines.write(lineRows);
            });
    }

    // The same writes, a statement per row and table.
    [[gnu::noinline]] void postByStatements(int round)
    {
        post(
            round, "X",
            [&](const Writes &w) {
                updateRow(w.goods);
                run(bill, w.bill);
                run(line, w.line);
            },
            [] {});
    }
};

// What the rounds wrote, to check that each way wrote every row: bill lines and voucher lines.
qint64 rowsOf(Connection &c, const QString &table)
{
    Raw q(c);
    bench::prep(q, "select count(*) from " + table);
    bench::must(q);
    const qint64 n = q.next() ? q.value(0).toLongLong() : -1;
    q.finish();
    return n;
}

QString spread(const std::vector<qint64> &ns)
{
    QStringList ms;
    for (const qint64 n : ns)
        ms << QString::number(n / 1e6, 'f', 0);
    return ms.join(' ');
}
} // namespace

int main(int argc, char *argv[])
{
    const bool pg = bench::benchOnPg(argc, argv);
    QApplication app(argc, argv);
    const QString alone = argc > 1 ? QString::fromLocal8Bit(argv[argc - 1]) : QString();
    const int only = QStringList{"posting", "batched", "naive"}.indexOf(alone); // -1: all three
    registerLedgerSchema();
    registerStockWindows();
    bench::BenchDb b(pg);
    Connection &c = b.conn();
    {
        Transaction tx(c);
        RowWriter goods{c, "insert into 货品目录(编号,名称,规格,单位,仓位,类别,库存,辅助库存,进货价,换算比率) values",
                        "(?,?,?,?,?,?,?,?,?,?)", "", perStatement(c)};
        QVector<QVariantList> rows;
        for (int i = 0; i < kRows; ++i)
            rows << QVariantList{QString("HP%1").arg(i, 5, 10, QChar('0')), QString("货品%1").arg(i), "规格", "个",
                                 QString("%1号库").arg(i % 5), "五金", 50 + i % 40, 0, 2.5 + i % 13, 1 + i % 4};
        goods.write(rows);
        tx.commit();
    }
    // Statistics as autovacuum keeps them: plans made on a table never analysed may scan it whole.
    c.exec(c.isSqlite() ? "analyze" : "vacuum analyze");
    bench::printSetting(c, "the same writes by hand in one transaction through the program's statement channel (kept "
                           "statements, libpq's extended protocol on PostgreSQL), the faster of batched (the counted "
                           "rows read and locked once; goods rows by a kept statement per row on SQLite, 500 a "
                           "statement from a VALUES list on PostgreSQL; bill and voucher lines 500 to a statement on "
                           "PostgreSQL, 32 on SQLite) and naive (a statement per row and table)");
    bench::printLoad("start");
    std::vector<qint64> posting, batched, statements;
    StockTaking taking(c);
    Floor floor(c);
    for (int round = 0; round < kRounds; ++round) {
        // The three take turns to go first, so that a busy spell of the machine hits each alike.
        for (int k = 0; k < 3; ++k) {
            const int path = (round + k) % 3;
            if (only >= 0 && path != only)
                continue;
            count(c);
            QElapsedTimer t;
            t.start();
            if (path == 0) {
                const TakeResult r = taking.post({}, "张三");
                posting.push_back(t.nsecsElapsed());
                if (r.rows != kRows) {
                    std::fprintf(stderr, "posted %d rows\n", r.rows);
                    return 2;
                }
            } else if (path == 1) {
                floor.postBatched(round);
                batched.push_back(t.nsecsElapsed());
            } else {
                floor.postByStatements(round);
                statements.push_back(t.nsecsElapsed());
            }
        }
    }
    const qint64 runs = qint64(posting.size() + batched.size() + statements.size());
    if (rowsOf(c, "盘点明细") != runs * kRows || rowsOf(c, "出入库明细") != runs * kRows) {
        std::fprintf(stderr, "a way wrote fewer rows than it read\n");
        return 2;
    }
    std::printf("%s, stock taking of %d counted rows (median of %d)\n", pg ? "PostgreSQL" : "SQLite", kRows, kRounds);
    if (only >= 0) {
        const std::vector<qint64> &times = only == 0 ? posting : only == 1 ? batched : statements;
        std::printf("  %s alone: %.1f ms (rounds: %s)\n", qPrintable(alone), median(times) / 1e6, qPrintable(spread(times)));
        return 0;
    }
    // The floor is the faster of the two (on SQLite, where a statement costs no round trip, the naive one may be).
    const double batchedMs = median(batched) / 1e6, naiveMs = median(statements) / 1e6, postingMs = median(posting) / 1e6;
    const double floorMs = std::min(batchedMs, naiveMs);
    std::printf("  rounds (ms): posting %s; batched %s; naive %s\n", qPrintable(spread(posting)),
                qPrintable(spread(batched)), qPrintable(spread(statements)));
    std::printf("  posting %.1f ms; batched by hand %.1f ms, naive %.1f ms; posting / floor %.2f (floor: %s; goal <= 1.5)\n",
                postingMs, batchedMs, naiveMs, postingMs / floorMs, batchedMs <= naiveMs ? "batched" : "naive");
    bench::printLoad("end");
    return 0;
}
