// Direct sales of five lines each on a catalogue of 1,000 goods: through the sales bill's save code
// (checks, the lines of one goods row added up on locked rows, stock down, 销售明细, the CK- voucher
// at 折后金额, the numbered 销售单 under an 18-character ID) against the floor: the same rows
// written by hand through the same kept-statement channel, the faster of two ways: batched (the ID
// checked, the goods rows read and locked by one statement, then on PostgreSQL every write and
// both numbers in one more, on SQLite a statement a table and a goods row) and naive (a statement
// per line and row).
// Usage: bench_sales [pg] [sales per path]
#include "benchdb.h"
#include "goods/goodsschema.h"
#include "purchasing/purchasingschema.h"
#include "sales/salesbill.h"
#include "sales/salesposting.h"
#include "sales/salesschema.h"
#include "warehouse/warehouseschema.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <algorithm>
#include <numeric>
#include <tuple>
#include <random>

using namespace orv;
using bench::bind;
using bench::marks;
using bench::must;
using bench::prep;
using bench::Raw;
using bench::repeated;

namespace {
const int kGoods = 1000;
const int kLines = 5;
// A day holds 999 numbers of a kind: each path moves to a fresh day well before that.
const int kPerDay = 900;

// Zero-padded to six digits, so 42 gives "HP000042". The same function seeds the catalogue in main
// and fills the grid, so the find and lock lookups by 编号, 名称 and 仓位 match a seeded row.
QString goodsNo(int i) { return QString("HP%1").arg(i, 6, 10, QChar('0')); }
QString goodsName(int i) { return QString("货品%1").arg(i); }

// A sale as the window holds it: five different goods in its grid at a discount of 0.9.
struct Sale {
    GoodsLineGrid grid{GoodsLineLayout::Sales19};
};

// Each sale draws kLines goods and redraws any repeat, so its lines name distinct goods numbers.
// Batched relies on this, since it keys its locked rows by 编号 alone. The generator is passed in,
// so the warm-up and the measured sales come from one seeded sequence.
QVector<std::shared_ptr<Sale>> makeSales(int n, std::mt19937 &rng)
{
    QVector<std::shared_ptr<Sale>> out;
    std::uniform_int_distribution<int> pick(0, kGoods - 1);
    for (int r = 0; r < n; ++r) {
        auto sale = std::make_shared<Sale>();
        QVector<int> ids;
        // Rejection sampling: with 1,000 goods and five picks, a repeat is rare and costs only one
        // more draw.
        while (ids.size() < kLines) {
            const int id = pick(rng);
            if (!ids.contains(id))
                ids << id;
        }
        const GoodsLineColumns &c = sale->grid.columns();
        for (int row = 1; row <= kLines; ++row) {
            const int id = ids[row - 1];
            // Quantity runs from 1 to 7 and price from 2.5 to 6.5, both set by the goods id. For
            // example, id 12 gives qty 6 and price 4.5, so the amount cell is 27.
            const double qty = 1 + id % 7, price = 2.5 + id % 5;
            GoodsLineGrid &g = sale->grid;
            g.setCell(row, 0, QString::number(row));
            g.setCell(row, c.goodsNo, goodsNo(id));
            g.setCell(row, c.name, goodsName(id));
            g.setCell(row, c.spec, "规格");
            g.setCell(row, c.unit, "个");
            g.setCell(row, c.auxUnit, "箱");
            g.setCell(row, c.auxQty, "1");
            g.setCell(row, c.qty, QString::number(qty));
            g.setCell(row, c.price, QString::number(price));
            g.setCell(row, c.amount, generalNumber(qty * price));
            g.setCell(row, c.barcode, "690");
            g.setCell(row, c.place, "一号库");
            g.setCell(row, c.supplier, "DW1.供应商");
            g.setCell(row, c.category, "五金");
            g.setCell(row, c.ratio, "1");
            g.setCell(row, c.purchasePrice, "3");
            setLineDiscount(g, row, "0.9");
        }
        sale->grid.setCell(kLines + 1, 0, QString()); // the empty row below the lines
        out << sale;
    }
    return out;
}

// One fixed header is used by all three paths, so the rows they write differ only in numbers, IDs,
// times and the totals taken from each grid.
SaleHeader headerOf()
{
    SaleHeader h;
    h.date = "2026-01-01";
    h.clerk = "001.张三";
    h.checker = "003.王五";
    h.customer = "KH01.东方公司";
    h.customerCode = "KH01";
    h.department = "BM1.销售部";
    h.departmentCode = "BM1";
    h.invoiceDate = "2026-01-01";
    return h;
}

// The sales bill window's save: the checks, the lines, the posting.
struct Window {
    SalesPosting posting;
    explicit Window(Connection &c) : posting(c) {}
    // Follows the window's order: totals, then the checks, then a number proposed by the posting's
    // own ledger, then the save. A truthy result from checkSaleBill or a failed save exits with
    // code 3, so every timed sale was fully saved.
    void post(Sale &s)
    {
        // The computed due amount fills both the due and the received field, for the check as well
        // as for the header.
        const auto t = saleTotals(s.grid, SaleMode::Direct);
        const SaleFields f{"001.张三", t->due, t->due, "0", "KH01.东方公司", "1", "0", "2026-01-01", "2026-01-01"};
        if (checkSaleBill(SaleMode::Direct, s.grid, f))
            std::exit(3);
        SaleHeader h = headerOf();
        h.due = h.received = toNumber(t->due);
        h.number = posting.ledger().numbers(saleNumbers(SaleMode::Direct)).propose();
        if (!posting.save(SaleMode::Direct, h, saleLines(s.grid)).ok())
            std::exit(3);
    }
};

// The same rows by hand: numbers read and checked, the ID checked, goods rows locked, checked,
// lowered and written.
struct Direct {
    Connection &c;
    // Each statement is prepared once in the constructor and rebound for every sale, which is the
    // kept-statement channel the timings compare.
    Raw lastNo, taken, lastCk, takenCk, idUsed, find, update, line, vline, vheader, header;
    explicit Direct(Connection &conn)
        : c(conn), lastNo(conn), taken(conn), lastCk(conn), takenCk(conn), idUsed(conn), find(conn), update(conn),
          line(conn), vline(conn), vheader(conn), header(conn)
    {
        // The prefix is 11 characters: "XSCK-" plus the six-digit yyMMdd day that Batched builds.
        // Ordering by 流水号 descending gives the most recently inserted number of that day.
        prep(lastNo, "select 单据编号 from 销售单 where substr(单据编号, 1, 11) = ? order by 流水号 desc limit 1");
        prep(taken, "select 1 from 销售单 where 单据编号 = ?");
        // Same scheme for vouchers: "CK-" plus six digits is the 9-character prefix.
        prep(lastCk, "select 单据编号 from 出入库单 where substr(单据编号, 1, 9) = ? order by 流水号 desc limit 1");
        prep(takenCk, "select 1 from 出入库单 where 单据编号 = ?");
        // One ID is checked against three bill tables, so freeShortID is told there are 3
        // placeholders to fill with it.
        prep(idUsed, "select 1 from 销售订单 where ID = ? union all select 1 from 销售单 where ID = ? union all "
                     "select 1 from 销售退货单 where ID = ?");
        // The lowest 流水号 wins if several rows match. On PostgreSQL, for update holds the row until
        // commit. The SQLite statement has no row lock clause.
        prep(find, QString("select 流水号, coalesce(库存,0), coalesce(辅助库存,0), 助记码 from 货品目录 "
                           "where 编号 = ? and 名称 = ? and 仓位 = ? order by 流水号 limit 1") +
                       (c.isSqlite() ? "" : " for update"));
        // The update subtracts from the stored value rather than writing back the value that was
        // read.
        prep(update, "update 货品目录 set 库存 = 库存 - ?, 辅助库存 = 辅助库存 - ? where 流水号 = ?");
        // This insert has 23 columns, the same count as marks(23) in Batched's multi-row form.
        prep(line, "insert into 销售明细 (编号,名称,规格,单位,辅助单位,辅助数量,数量,单价,金额,ID,条码,仓位,供应商,类别,折扣,"
                   "折后金额,成本价,结存,原有库存数量,换算比率,辅助库存结存,原有辅助数量,拼音码) "
                   "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        prep(vline, "insert into 出入库明细 (编号,名称,规格,单位,单价,数量,金额,ID,仓位,辅助数量,辅助单位,类别,供应商,条码,结存,"
                    "原有库存数量,类型,换算比率,辅助库存结存,原有辅助数量,拼音码) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        prep(vheader, "insert into 出入库单(ID,引用单号,引用ID,引用类别,单据编号,制单日期,制单人,当前状态,原因,单据类别,单据备注,"
                      "审核人,审核日期,相关单位,单位编号,联系人,联系电话,时间,相关部门) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        prep(header, "insert into 销售单(单据编号,日期,应收款,实收款,挂账金额,购买单位,联系电话,联系人,地址,备注,经办人,客户折扣,ID,"
                     "单位编号,当前状态,单据类别,销售单位,销售单位编号,送货员,发货员,复核员,开票员,发票号码,开票金额,开票日期,时间) "
                     "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    }
    void post(Sale &s)
    {
        const QVector<SaleLine> lines = saleLines(s.grid);
        const SaleHeader h = headerOf();
        const QString vid = makeRecordID(), time = Clock::localNow().toString("hh:mm:ss");
        Transaction tx(c);
        const QString id = bench::freeShortID(idUsed, 3);
        // Rows locked in the fixed order, the stock checked before anything moves.
        QVector<int> order(lines.size());
        std::iota(order.begin(), order.end(), 0);
        // Sorting by 编号, 仓位, 名称 matches the order by of Batched's lock statement, so both paths
        // lock goods rows in one order.
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const SavedLine &x = lines[a].goods, &y = lines[b].goods;
            return std::tie(x.goodsNo, x.place, x.name) < std::tie(y.goodsNo, y.place, y.name);
        });
        struct Row {
            qint64 no = 0;
            double stock = 0, aux = 0;
            QString py;
        };
        QVector<Row> rows(lines.size());
        // Rows are read in sorted order but stored under the line's own index k, so the write loop
        // below goes in grid order with the right row.
        for (int k : order) {
            const SavedLine &l = lines[k].goods;
            bind(find, {l.goodsNo, l.name, l.place});
            must(find);
            // A missing row, or stock below the line's quantity, exits with code 4 before any
            // write.
            if (!find.next() || find.value(1).toDouble() < l.qty)
                std::exit(4);
            rows[k] = {find.value(0).toLongLong(), find.value(1).toDouble(), find.value(2).toDouble(),
                       find.value(3).toString()};
            find.finish();
        }
        // The sale number is taken only after all goods rows are locked, inside the same
        // transaction as the inserts that use it.
        const QString no = handNumber(lastNo, taken, "XSCK-");
        double total = 0;
        for (int k = 0; k < lines.size(); ++k) {
            const SavedLine &l = lines[k].goods;
            const Row &r = rows[k];
            bind(update, {l.qty, l.auxQty, r.no});
            must(update);
            bind(line, {l.goodsNo, l.name, l.spec, l.unit, l.auxUnit, l.auxQty, l.qty, l.price, l.amount, id, l.barcode,
                        l.place, l.supplier, l.category, lines[k].discount, lines[k].discounted, lines[k].cost,
                        r.stock - l.qty, r.stock, *l.ratio, r.aux - l.auxQty, r.aux, r.py});
            must(line);
            bind(vline, {l.goodsNo, l.name, l.spec, l.unit, l.price, l.qty, lines[k].discounted, vid, l.place, l.auxQty,
                         l.auxUnit, l.category, l.supplier, l.barcode, r.stock - l.qty, r.stock, "出库", *l.ratio,
                         r.aux - l.auxQty, r.aux, r.py});
            must(vline);
            // The sum of the discounted amounts becomes both 应收款 and 实收款 of the header, with 挂账金额
            // set to 0.
            total += lines[k].discounted;
        }
        // The voucher refers back to the sale by its number and short ID, and it takes its own CK-
        // number.
        bind(vheader, {vid, no, id, "货品销售", handNumber(lastCk, takenCk, "CK-"), h.date, h.clerk, "已审核", "货品销售", "出库",
                       "", h.checker, h.date, h.customer, h.customerCode, "", "", time, h.department});
        must(vheader);
        bind(header, {no, h.date, total, total, 0.0, h.customer, "", "", "", "", h.clerk, 1.0, id, h.customerCode,
                      "已审核", "销售出库", h.department, h.departmentCode, "", "", h.checker, "", "", 0.0, h.invoiceDate,
                      time});
        must(header);
        tx.commit();
    }
};

// The same rows by hand, batched: the ID checked, the goods rows read and locked by one statement,
// the stock checked; then on PostgreSQL everything else (rows, both line sets, both headers
// numbered by the inserts themselves) by one more statement; SQLite, whose statements cost no
// round trip and cannot write from a WITH, takes a statement a table and one a goods row.
struct Batched {
    Connection &c;
    // Unlike Direct, a single lock statement covers all kLines goods of a sale.
    Raw idUsed, lock;
    std::unique_ptr<bench::BatchedWrites> writes;
    const QString lineCols = "编号,名称,规格,单位,辅助单位,辅助数量,数量,单价,金额,ID,条码,仓位,供应商,类别,折扣,折后金额,成本价,结存,"
                             "原有库存数量,换算比率,辅助库存结存,原有辅助数量,拼音码";
    const QString vlineCols = "编号,名称,规格,单位,单价,数量,金额,ID,仓位,辅助数量,辅助单位,类别,供应商,条码,结存,原有库存数量,类型,"
                              "换算比率,辅助库存结存,原有辅助数量,拼音码";
    const QString vheaderCols = "ID,引用单号,引用ID,引用类别,单据编号,制单日期,制单人,当前状态,原因,单据类别,单据备注,审核人,审核日期,"
                                "相关单位,单位编号,联系人,联系电话,时间,相关部门";
    const QString headerCols = "单据编号,日期,应收款,实收款,挂账金额,购买单位,联系电话,联系人,地址,备注,经办人,客户折扣,ID,单位编号,"
                               "当前状态,单据类别,销售单位,销售单位编号,送货员,发货员,复核员,开票员,发票号码,开票金额,开票日期,时间";
    explicit Batched(Connection &conn)
        : c(conn), idUsed(conn), lock(conn)
    {
        prep(idUsed, "select 1 from 销售订单 where ID = ? union all select 1 from 销售单 where ID = ? union all "
                     "select 1 from 销售退货单 where ID = ?");
        // The group holds no comma, so replacing commas turns only the separators between the
        // kLines groups into "or". Column 4 returns 编号, so the rows can be matched to lines.
        QString lockSql = "select 流水号, coalesce(库存,0), coalesce(辅助库存,0), 助记码, 编号 from 货品目录 where " +
                          repeated("(编号 = ? and 名称 = ? and 仓位 = ?)", kLines).replace(",", " or ");
        // The sort order matches Direct's, and it is used only where rows can be locked.
        if (!c.isSqlite())
            lockSql += " order by 编号, 仓位, 名称 for update";
        prep(lock, lockSql);
        // A single insert carries all kLines line rows, which means every sale must have exactly
        // kLines lines.
        const QString lineSql = "insert into 销售明细 (" + lineCols + ") values " + repeated(marks(23), kLines);
        const QString vlineSql = "insert into 出入库明细 (" + vlineCols + ") values " + repeated(marks(21), kLines);
        // Each nextNumber fragment reads the next number inside the insert. Counting vh shows that
        // each fragment takes two bound values, the day prefix with its dash and without it, in
        // the positions where vh places them.
        const QString vheaderSql = "insert into 出入库单 (" + vheaderCols + ") select ?, " +
                                   bench::nextNumber(c, "销售单", 11) + ", ?, ?, " + bench::nextNumber(c, "出入库单", 9) +
                                   ", ?,?,?,?,?,?,?,?,?,?,?,?,?,?";
        // The 26 header columns are one nextNumber fragment plus 25 placeholders, matching the 27
        // values in hd: two for the fragment, then 25 more.
        const QString headerSql = "insert into 销售单 (" + headerCols + ") select " + bench::nextNumber(c, "销售单", 11) +
                                  ", ?" + QString(",?").repeated(24);
        // The casts type the bound values. Each (r, q, a) triple is one goods row's 流水号, quantity
        // and auxiliary quantity, in the same order ups is filled.
        const QString values = "v(r, q, a) as (values " +
                               repeated("(cast(? as bigint), cast(? as numeric), cast(? as numeric))", kLines) +
                               "), u as (update 货品目录 set 库存 = 库存 - v.q, 辅助库存 = 辅助库存 - v.a from v "
                               "where 货品目录.流水号 = v.r)";
        // The 3 matches the three values ups holds for each goods row. The plain update is the
        // per-row form, and the WITH text is the form joined into one statement.
        writes = std::make_unique<bench::BatchedWrites>(
            c, 3, "update 货品目录 set 库存 = 库存 - ?, 辅助库存 = 辅助库存 - ? where 流水号 = ?", values,
            QStringList{lineSql, vlineSql, vheaderSql, headerSql});
    }
    void post(Sale &s)
    {
        const QVector<SaleLine> lines = saleLines(s.grid);
        const SaleHeader h = headerOf();
        const QString vid = makeRecordID(), time = Clock::localNow().toString("hh:mm:ss");
        // yyMMdd yields the six digits that make the 11- and 9-character prefixes read by
        // nextNumber.
        const QString day = Clock::utcNow().toString("yyMMdd");
        Transaction tx(c);
        const QString id = bench::freeShortID(idUsed, 3);
        // Each line's goods fill one of the kLines or-groups, in grid order.
        for (const SaleLine &l : lines)
            bind(lock, {l.goods.goodsNo, l.goods.name, l.goods.place});
        must(lock);
        struct Row {
            qint64 no;
            double stock, aux;
            QString py;
        };
        // Keying by 编号 alone is enough because each sale's goods numbers are distinct. All rows
        // seeded in main sit at 仓位 一号库.
        std::map<QString, Row> rows;
        while (lock.next())
            rows[lock.value(4).toString()] = {lock.value(0).toLongLong(), lock.value(1).toDouble(),
                                              lock.value(2).toDouble(), lock.value(3).toString()};
        lock.finish();
        QVariantList ups, ls, vls;
        double total = 0;
        for (const SaleLine &sl : lines) {
            const SavedLine &l = sl.goods;
            const auto it = rows.find(l.goodsNo);
            // Same rule as Direct: an absent row or short stock ends the run with code 4.
            if (it == rows.end() || it->second.stock < l.qty)
                std::exit(4);
            const Row &r = it->second;
            ups << r.no << l.qty << l.auxQty;
            ls << l.goodsNo << l.name << l.spec << l.unit << l.auxUnit << l.auxQty << l.qty << l.price << l.amount << id
               << l.barcode << l.place << l.supplier << l.category << sl.discount << sl.discounted << sl.cost
               << r.stock - l.qty << r.stock << *l.ratio << r.aux - l.auxQty << r.aux << r.py;
            vls << l.goodsNo << l.name << l.spec << l.unit << l.price << l.qty << sl.discounted << vid << l.place
                << l.auxQty << l.auxUnit << l.category << l.supplier << l.barcode << r.stock - l.qty << r.stock << "出库"
                << *l.ratio << r.aux - l.auxQty << r.aux << r.py;
            total += sl.discounted;
        }
        const QString xs = "XSCK-" + day, ck = "CK-" + day;
        // The order follows vheaderSql's placeholders, with the (xs + "-", xs) and (ck + "-", ck)
        // pairs feeding the two nextNumber fragments.
        const QVariantList vh = {vid, xs + "-", xs, id, "货品销售", ck + "-", ck, h.date, h.clerk, "已审核", "货品销售",
                                 "出库", "", h.checker, h.date, h.customer, h.customerCode, "", "", time, h.department};
        const QVariantList hd = {xs + "-", xs, h.date, total, total, 0.0, h.customer, "", "", "", "", h.clerk, 1.0, id,
                                 h.customerCode, "已审核", "销售出库", h.department, h.departmentCode, "", "", h.checker,
                                 "", "", 0.0, h.invoiceDate, time};
        writes->run(ups, {ls, vls, vh, hd});
        tx.commit();
    }
};

struct Timing {
    // These fields are filled in lambda order from timeInBlocks: index 0 is the window, 1 is
    // batched, 2 is naive.
    double window = 0, batched = 0, direct = 0;           // ms per sale, median of the blocks
    double windowTotal = 0, batchedTotal = 0, directTotal = 0; // s for all sales
};

// Each sale posted once by each path.
Timing measure(Window &w, Batched &b, Direct &d, QVector<std::shared_ptr<Sale>> &sales, int &day)
{
    // The day counter is passed by reference, so the measured run continues from the day the
    // warm-up reached, with kPerDay sales a day.
    const bench::BlockTimes t = bench::timeInBlocks(
        {[&](int i) { w.post(*sales[i]); }, [&](int i) { b.post(*sales[i]); }, [&](int i) { d.post(*sales[i]); }},
        int(sales.size()), day, kPerDay);
    return {t.ms[0], t.ms[1], t.ms[2], t.total[0], t.total[1], t.total[2]};
}
} // namespace

int main(int argc, char *argv[])
{
    const bool pg = bench::benchOnPg(argc, argv);
    QCoreApplication app(argc, argv);
    // The default is 1,000 sales. A positive integer argument replaces it, and the last one wins;
    // anything else is left to benchOnPg or ignored.
    int sales = 1000;
    for (int i = 1; i < argc; ++i)
        if (QString(argv[i]).toInt() > 0)
            sales = QString(argv[i]).toInt();
    registerGoodsSchema();
    registerPurchasingSchema();
    registerWarehouseSchema();
    registerSalesSchema();
    bench::BenchDb b(pg);
    Connection &c = b.conn();
    {
        Transaction tx(c);
        QSqlQuery q(c.db());
        // Each good starts with 1,000,000 in stock. A good appears at most once per sale with qty
        // up to 7, so 1,032 sales through three paths take at most 21,672 from one good, and the
        // stock check never fails on quantity.
        prep(q, "insert into 货品目录 (编号,名称,仓位,库存,辅助库存,进货价,出货价,换算比率,助记码,ID) values (?,?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < kGoods; ++i) {
            bind(q, {goodsNo(i), goodsName(i), "一号库", 1000000.0, 1000000.0, 3.0, 4.0, 1.0, "HP", makeRecordID()});
            must(q);
        }
        tx.commit();
    }
    // Statistics are gathered on the filled catalogue before any statement runs against it.
    c.exec(c.isSqlite() ? "analyze" : "vacuum analyze");
    bench::printSetting(c, "the same rows written by hand through the same kept-statement channel, the faster of "
                           "batched (one locked read, multi-row writes, numbers read by the inserts) and naive (a "
                           "statement per line and row)");
    // The fixed seed gives the same warm-up and measured sales on every run.
    std::mt19937 rng(42);
    Window w(c);
    Batched bt(c);
    Direct d(c);
    int day = 0;
    auto warmUp = makeSales(32, rng);
    // The 32 warm-up sales run every path's statements once, and their timings are dropped.
    measure(w, bt, d, warmUp, day);
    // Statistics as autovacuum keeps them: plans made on the empty tables would scan them whole.
    c.exec(c.isSqlite() ? "analyze" : "vacuum analyze");
    auto all = makeSales(sales, rng);
    const Timing t = measure(w, bt, d, all, day);
    Clock::pin(QDateTime());

    const char *db = pg ? "PostgreSQL" : "SQLite";
    // The floor is the faster hand-written path. For example, save 1.2, batched 0.9 and naive 1.0
    // ms give a floor of 0.9 and a ratio of 1.33, inside the 1.5 goal.
    const double floor = std::min(t.batched, t.direct);
    std::printf("%s: %d direct sales x %d lines per path on %d goods (median of blocks of 8)\n", db, sales, kLines, kGoods);
    std::printf("%s: sales bill save %.3f ms/sale (%.0f sales/s); batched by hand %.3f ms/sale, naive %.3f ms/sale\n",
                db, t.window, 1000.0 / t.window, t.batched, t.direct);
    std::printf("%s: save / floor %.2f (floor: %s; goal <= 1.5), save / naive %.2f\n", db, t.window / floor,
                t.batched <= t.direct ? "batched" : "naive", t.window / t.direct);
    std::printf("%s: wall time for all sales: save %.2f s, batched %.2f s, naive %.2f s\n", db, t.windowTotal,
                t.batchedTotal, t.directTotal);
    return 0;
}
