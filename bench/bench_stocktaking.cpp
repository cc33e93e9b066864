// The stock-taking posting of 10,000 counted goods rows (equal, surplus and shortage counts)
// through StockTaking::post, against the floor: the same rows written by hand in one transaction,
// the faster of two ways: batched (the counted rows read once; the goods rows updated by a kept
// statement per row on SQLite, where a statement costs no round trip, and 500 rows a statement
// from a VALUES list on PostgreSQL; bill and voucher lines 500 to a statement; then both
// headers) and naive (a prepared statement per row and table).
// Usage: bench_stocktaking [pg]
#include "benchdb.h"
#include "ledger/vouchers.h"
#include "stock/stockmenu.h"
#include "stock/stocktaking.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

using namespace orv;
using bench::median;

namespace {
constexpr int kRows = 10000;
constexpr int kRounds = 5;

QSqlQuery prepared(Connection &c, const QString &sql)
{
    QSqlQuery q(c.db());
    if (!q.prepare(sql))
        bench::failed(q);
    return q;
}

void run(QSqlQuery &q, const QVariantList &binds)
{
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec())
        bench::failed(q);
}

// Every row counted again: a third equal, a third one more, a third one less.
void count(Connection &c)
{
    c.exec("update 货品目录 set 盘点库存 = cast(cast(库存 as integer) + (流水号 % 3) - 1 as varchar(20))");
}

// The counted rows as the posting reads them.
struct Counted {
    QVariant rowNo, goodsNo, name, spec, unit, place;
    double count, stock, price, ratio;
};

QVector<Counted> countedRows(Connection &c)
{
    QSqlQuery rows = prepared(c, QString("select 流水号,编号,名称,规格,单位,仓位,盘点库存,库存,进货价,换算比率 from 货品目录 "
                                         "where 盘点库存 <> '' order by 编号, 仓位, 名称, 流水号") +
                                     (c.isSqlite() ? "" : " for update"));
    rows.setForwardOnly(true);
    run(rows, {});
    QVector<Counted> out;
    while (rows.next()) {
        const double r = rows.value(9).toDouble();
        out << Counted{rows.value(0), rows.value(1), rows.value(2), rows.value(3), rows.value(4), rows.value(5),
                       rows.value(6).toDouble(), rows.value(7).toDouble(), rows.value(8).toDouble(), r > 0 ? r : 1};
    }
    return out;
}

void writeHeaders(Connection &c, int round, const char *path, double qty, double amount, const QString &billID,
                  const QString &voucherID)
{
    const QString no = QString("PD-%1-%2").arg(QString::fromLatin1(path)).arg(round);
    c.exec("insert into 盘点单(单据编号,日期,负责人,盈亏金额,盈亏数量,ID,时间) values (?,?,?,?,?,?,?)",
           {no, "2024-01-01", "张三", round4(amount), round4(qty), billID, "10:00:00"});
    c.exec("insert into 出入库单(ID,单据编号,引用单号,引用ID,单据类别,制单日期) values (?,?,?,?,?,?)",
           {voucherID, no + "-V", no, billID, "盘点", "2024-01-01"});
}

// The floor: the same writes batched.
void postBatched(Connection &c, int round)
{
    constexpr int kPer = 500;
    Transaction tx(c);
    const QVector<Counted> rows = countedRows(c);
    const QString billID = QString("BB%1").arg(round), voucherID = QString("BV%1").arg(round);
    std::unique_ptr<bench::Batch> goods;
    QSqlQuery goodsRow(c.db());
    if (c.isSqlite())
        bench::prep(goodsRow, "update 货品目录 set 库存 = ?, 辅助库存 = ?, 盘点库存 = '' where 流水号 = ?");
    else
        goods = std::make_unique<bench::Batch>(c, "update 货品目录 set 库存 = v.c, 辅助库存 = v.a, 盘点库存 = '' from (values",
                                               "(cast(? as bigint), cast(? as numeric), cast(? as numeric))",
                                               ") v(r, c, a) where 货品目录.流水号 = v.r", kPer);
    bench::Batch bill(c, "insert into 盘点明细(编号,名称,数量,单价,实盘数量,ID,盘盈盘亏,金额,盘盈亏金额,规格,仓位,单位,辅助数量) values",
                      "(?,?,?,?,?,?,?,?,?,?,?,?,?)", "", kPer);
    bench::Batch lines(c, "insert into 出入库明细(编号,名称,规格,单位,单价,数量,金额,ID,仓位,辅助数量,结存,原有库存数量,类型) values",
                       "(?,?,?,?,?,?,?,?,?,?,?,?,?)", "", kPer);
    double qty = 0, amount = 0;
    for (const Counted &r : rows) {
        const double d = round4(r.count - r.stock), da = round4(d * r.price), aux = round4(r.stock / r.ratio);
        if (c.isSqlite())
            run(goodsRow, {r.count, round4(r.count / r.ratio), r.rowNo});
        else
            goods->add({r.rowNo, r.count, round4(r.count / r.ratio)});
        bill.add({r.goodsNo, r.name, r.stock, r.price, r.count, billID, d, round4(r.stock * r.price), da, r.spec, r.place,
                  r.unit, aux});
        lines.add({r.goodsNo, r.name, r.spec, r.unit, r.price, d, da, voucherID, r.place, aux, r.count, r.stock,
                   d > 0 ? "入库" : d < 0 ? "出库" : "相同"});
        qty += d;
        amount += da;
    }
    if (goods)
        goods->flush();
    bill.flush();
    lines.flush();
    writeHeaders(c, round, "B", qty, amount, billID, voucherID);
    tx.commit();
}

// The same writes as the posting, row by row.
void postByStatements(Connection &c, int round)
{
    Transaction tx(c);
    const QVector<Counted> rows = countedRows(c);
    QSqlQuery goods = prepared(c, "update 货品目录 set 库存 = ?, 辅助库存 = ?, 盘点库存 = '' where 流水号 = ?");
    QSqlQuery bill = prepared(c, "insert into 盘点明细(编号,名称,数量,单价,实盘数量,ID,盘盈盘亏,金额,盘盈亏金额,规格,仓位,单位,"
                                 "辅助数量) values (?,?,?,?,?,?,?,?,?,?,?,?,?)");
    QSqlQuery line = prepared(c, "insert into 出入库明细(编号,名称,规格,单位,单价,数量,金额,ID,仓位,辅助数量,结存,原有库存数量,"
                                 "类型) values (?,?,?,?,?,?,?,?,?,?,?,?,?)");
    const QString billID = QString("B%1").arg(round), voucherID = QString("V%1").arg(round);
    double qty = 0, amount = 0;
    for (const Counted &r : rows) {
        const double d = round4(r.count - r.stock), da = round4(d * r.price), aux = round4(r.stock / r.ratio);
        run(goods, {r.count, round4(r.count / r.ratio), r.rowNo});
        run(bill, {r.goodsNo, r.name, r.stock, r.price, r.count, billID, d, round4(r.stock * r.price), da, r.spec,
                   r.place, r.unit, aux});
        run(line, {r.goodsNo, r.name, r.spec, r.unit, r.price, d, da, voucherID, r.place, aux, r.count, r.stock,
                   d > 0 ? "入库" : d < 0 ? "出库" : "相同"});
        qty += d;
        amount += da;
    }
    writeHeaders(c, round, "X", qty, amount, billID, voucherID);
    tx.commit();
}
} // namespace

int main(int argc, char *argv[])
{
    const bool pg = bench::benchOnPg(argc, argv);
    QApplication app(argc, argv);
    registerLedgerSchema();
    registerStockWindows();
    bench::BenchDb b(pg);
    Connection &c = b.conn();
    {
        Transaction tx(c);
        QSqlQuery q = prepared(c, "insert into 货品目录(编号,名称,规格,单位,仓位,类别,库存,辅助库存,进货价,换算比率) "
                                  "values (?,?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < kRows; ++i)
            run(q, {QString("HP%1").arg(i, 5, 10, QChar('0')), QString("货品%1").arg(i), "规格", "个",
                    QString("%1号库").arg(i % 5), "五金", 50 + i % 40, 0, 2.5 + i % 13, 1 + i % 4});
        tx.commit();
    }
    bench::printSetting(c, "the same writes by hand in one transaction, the faster of batched (goods rows by a kept "
                           "statement per row on SQLite, 500 a statement from a VALUES list on PostgreSQL; bill and "
                           "voucher lines 500 to a statement) and naive (a statement per row and table)");
    std::vector<qint64> posting, batched, statements;
    StockTaking taking(c);
    for (int round = 0; round < kRounds; ++round) {
        count(c);
        QElapsedTimer t;
        t.start();
        const TakeResult r = taking.post({}, "张三");
        posting.push_back(t.nsecsElapsed());
        if (r.rows != kRows) {
            std::fprintf(stderr, "posted %d rows\n", r.rows);
            return 2;
        }
        count(c);
        t.restart();
        postBatched(c, round);
        batched.push_back(t.nsecsElapsed());
        count(c);
        t.restart();
        postByStatements(c, round);
        statements.push_back(t.nsecsElapsed());
    }
    // The floor is the faster of the two (on SQLite, where a statement costs no round trip, the naive one may be).
    const double batchedMs = median(batched) / 1e6, naiveMs = median(statements) / 1e6, postingMs = median(posting) / 1e6;
    const double floor = std::min(batchedMs, naiveMs);
    std::printf("%s, stock taking of %d counted rows (median of %d)\n", pg ? "PostgreSQL" : "SQLite", kRows, kRounds);
    std::printf("  posting %.1f ms; batched by hand %.1f ms, naive %.1f ms; posting / floor %.2f (floor: %s)\n",
                postingMs, batchedMs, naiveMs, postingMs / floor, batchedMs <= naiveMs ? "batched" : "naive");
    return 0;
}
