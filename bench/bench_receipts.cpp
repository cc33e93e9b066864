// Posting receipts into store of five lines each on a catalogue of 1,000 goods: through the
// receipt window's posting code (checks, lines, stock at the moving average, the RK- voucher, the
// numbered receipt; before it, the number the window shows) against the same rows written by
// prepared statements issued by hand, the number shown read first as well, once batched as the
// posting batches (one locked read, multi-row writes, numbers read by the inserts) and once
// naively (a statement per line and row). Then it checks what all three posted: every
// goods row's stock is its opening stock plus its voucher lines, its 进货价 is the moving average
// worked out again here from those lines, every receipt has its five lines in both line tables.
// Then half of those receipts are reversed by the red-ink reversal and half by hand (the same
// flags, goods rows looked up by the lines' trimmed keys as the reversal looks them up, and
// guarded removals, one transaction), taking turns, and what both left is checked: the
// goods rows hold their opening stock plus the lines of the vouchers in force, every reversed
// receipt and its voucher are flagged with the operator, the remark and amounts of 0.
// The disk's commit latency is printed beside the ratios: at synchronous=FULL (SQLite) or with
// fsync on (PostgreSQL) a small posting mostly waits for it.
// Usage: bench_receipts [pg] [receipts per path] [growth | trips]
//   growth: the receipt window's posting alone, on 100,000 goods, at 10,000 and, in a second
//   database, at 1,000,000 existing voucher lines, the two taking turns.
//   trips: the receipt window's posting alone, between the lines "trips: start" and "trips: end"
//   (run it under "strace -f -e trace=sendto,write" and count the sends between them: a
//   request to the server each); then the red-ink reversal of each of those receipts between
//   "trips: reversal start" and "trips: reversal end".
#include "benchdb.h"
#include "common/blanks.h"
#include "goods/goodsschema.h"
#include "documents/documentreversal.h"
#include "purchasing/purchasechecks.h"
#include "purchasing/purchasingfamilies.h"
#include "purchasing/purchasingschema.h"
#include "purchasing/receiptposting.h"
#include "warehouse/warehouseschema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <thread>
#include <tuple>

using namespace orv;

namespace {
const int kGoods = 1000;
const int kLines = 5;
// A day holds 999 numbers of a kind: each path moves to a fresh day well before that.
const int kPerDay = 900;

using bench::marks;
using bench::Raw;
using bench::repeated;
using bench::bind;
using bench::must;
using bench::prep;
using bench::stop;

QString goodsNo(int i) { return QString("HP%1").arg(i, 6, 10, QChar('0')); }
QString goodsName(int i) { return QString("货品%1").arg(i); }

// A receipt as the window holds it: five different goods in its grid.
struct Receipt {
    GoodsLineGrid grid;
};

QVector<std::shared_ptr<Receipt>> makeReceipts(int n, std::mt19937 &rng)
{
    QVector<std::shared_ptr<Receipt>> out;
    std::uniform_int_distribution<int> pick(0, kGoods - 1);
    for (int r = 0; r < n; ++r) {
        auto rec = std::make_shared<Receipt>();
        QVector<int> ids;
        while (ids.size() < kLines) {
            const int id = pick(rng);
            if (!ids.contains(id))
                ids << id;
        }
        for (int row = 1; row <= kLines; ++row) {
            const int id = ids[row - 1];
            const double qty = 1 + id % 7, price = 2.5 + id % 5;
            const QStringList cells = {QString::number(row), goodsNo(id), goodsName(id), "规格", "个", "箱", "1",
                                       QString::number(qty), QString::number(price), generalNumber(qty * price), "",
                                       "690", "一号库", "DW1.供应商", "五金", "1"};
            for (int c = 1; c < cells.size(); ++c)
                rec->grid.setCell(row, c, cells[c]);
        }
        rec->grid.setCell(kLines + 1, 0, QString()); // the empty row below the lines
        out << rec;
    }
    return out;
}

ReceiptHeader headerOf()
{
    ReceiptHeader h;
    h.date = "2026-01-01";
    h.clerk = "001.张三";
    h.supplier = "DW1.供应商";
    h.supplierCode = "DW1";
    h.deliverer = "002.李四";
    h.inspector = h.receiver = h.checker = "003.王五";
    h.memo = "";
    return h;
}

// The receipt window's posting: the checks, the saved lines, the posting.
struct Window {
    ReceiptPosting posting;
    explicit Window(Connection &c) : posting(c) {}
    void post(Receipt &r)
    {
        const GoodsLineGrid::Totals t = r.grid.totals();
        const ReceiptAmounts amounts{t.amount, t.amount, "0"};
        if (const auto refused = checkReceipt(r.grid, amounts, "2026-01-01"))
            stop("the receipt's checks refused it: " + refused->message);
        ReceiptHeader h = headerOf();
        h.payable = h.paid = toNumber(t.amount);
        h.number = posting.ledger().numbers(receiptNumbers()).propose();
        if (!posting.post(h, {}, savedLines(r.grid)).ok())
            stop("the posting found a goods item short");
    }
};

// The number the window shows for the receipt before it is saved, read by hand as the raw paths
// read it before theirs: the serial after the day's last receipt number (here no number stands
// out of serial order, which the window also looks for).
struct ShownNumber {
    Raw last; // the day's last receipt number
    explicit ShownNumber(Connection &c) : last(c)
    {
        prep(last, "select 单据编号 from 采购入库单 where substr(单据编号, 1, 11) = ? order by 流水号 desc limit 1");
    }
    QString read()
    {
        const QString day = bench::numberDay("CGJH-");
        return bench::dayNumber(day, bench::serialAfterLast(*last.s, day));
    }
};

// The same rows by hand, naively: the number shown read, numbers read and checked, and per line
// its goods row locked and updated and its two lines written, each by a statement of its own.
struct Naive {
    Connection &c;
    ShownNumber shown;
    Raw taken, lastRk, takenRk, find, update, line, vline, vheader, header;
    explicit Naive(Connection &conn)
        : c(conn), shown(conn), taken(conn), lastRk(conn), takenRk(conn), find(conn), update(conn), line(conn),
          vline(conn), vheader(conn), header(conn)
    {
        prep(taken, "select 1 from 采购入库单 where 单据编号 = ?");
        prep(lastRk, "select 单据编号 from 出入库单 where substr(单据编号, 1, 9) = ? order by 流水号 desc limit 1");
        prep(takenRk, "select 1 from 出入库单 where 单据编号 = ?");
        prep(find, QString("select 流水号, coalesce(库存,0), coalesce(辅助库存,0), coalesce(进货价,0), 助记码 from 货品目录 "
                           "where 编号 = ? and 名称 = ? and 仓位 = ? order by 流水号 limit 1") +
                       (c.isSqlite() ? "" : " for update"));
        prep(update, "update 货品目录 set 进货价 = ?, 库存 = 库存 + ?, 辅助库存 = 辅助库存 + ?, 供应商 = ? where 流水号 = ?");
        prep(line, "insert into 采购入库明细 (编号,名称,规格,单位,辅助单位,辅助数量,数量,单价,金额,ID,条码,仓位,供应商,类别,结存,"
                   "原有库存数量,换算比率,辅助库存结存,原有辅助数量,拼音码) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        prep(vline, "insert into 出入库明细 (编号,名称,规格,单位,单价,数量,金额,ID,仓位,辅助数量,辅助单位,类别,供应商,条码,结存,"
                    "原有库存数量,类型,换算比率,辅助库存结存,原有辅助数量,拼音码) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        prep(vheader, "insert into 出入库单(ID,引用单号,引用ID,引用类别,单据编号,制单日期,制单人,当前状态,原因,单据类别,单据备注,"
                      "审核人,审核日期,相关单位,单位编号,联系人,联系电话,时间,相关部门) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        prep(header, "insert into 采购入库单(单据编号,开单日期,开单人,ID,当前状态,备注,供应商,合计应付,供应商编号,送货员,验收员,"
                     "收货员,复核员,原始编号,实际付款,挂账金额,时间) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    }
    void post(Receipt &r)
    {
        const QVector<SavedLine> lines = savedLines(r.grid);
        const ReceiptHeader h = headerOf();
        const QString id = makeRecordID(), vid = makeRecordID(), time = Clock::localNow().toString("hh:mm:ss");
        shown.read();
        Transaction tx(c);
        const QString no = handNumber(shown.last, taken, "CGJH-");
        double total = 0;
        for (const SavedLine &l : lines) {
            bind(find, {l.goodsNo, l.name, l.place});
            must(find);
            find.next();
            const qint64 row = find.value(0).toLongLong();
            const double stock = find.value(1).toDouble(), aux = find.value(2).toDouble(),
                         price = find.value(3).toDouble();
            const QString py = find.value(4).toString();
            find.finish();
            bind(update, {bench::movingAverage(stock, price, l.qty, l.price), l.qty, l.auxQty, h.supplier, row});
            must(update);
            bind(line, {l.goodsNo, l.name, l.spec, l.unit, l.auxUnit, l.auxQty, l.qty, l.price, l.amount, id, l.barcode,
                        l.place, h.supplier, l.category, stock + l.qty, stock, *l.ratio, aux + l.auxQty, aux, py});
            must(line);
            bind(vline, {l.goodsNo, l.name, l.spec, l.unit, l.price, l.qty, l.amount, vid, l.place, l.auxQty, l.auxUnit,
                         l.category, h.supplier, l.barcode, stock + l.qty, stock, "入库", *l.ratio, aux + l.auxQty, aux,
                         py});
            must(vline);
            total += l.amount;
        }
        const QVariant null(QMetaType::fromType<QString>());
        bind(vheader, {vid, no, id, "采购进货", handNumber(lastRk, takenRk, "RK-"), h.date, h.clerk, "已审核", "采购进货", "入库",
                       "", "", h.date, h.supplier, h.supplierCode, "", "", time, null});
        must(vheader);
        bind(header, {no, h.date, h.clerk, id, "已入库", "", h.supplier, total, h.supplierCode, h.deliverer, h.inspector,
                      h.receiver, h.checker, "", total, 0.0, time});
        must(header);
        tx.commit();
    }
};


// The same rows by hand, batched as the posting is: the number shown read, the goods rows read
// and locked by one statement, and on PostgreSQL everything else (rows, both line sets, both
// headers numbered by the inserts themselves) by one more; SQLite, whose statements cost no round
// trip and cannot write from a WITH, takes one statement a table, and one a goods row for the
// update (as the posting does: its planner walks the whole goods table for a join with a VALUES
// list).
struct Batched {
    Connection &c;
    ShownNumber shown;
    Raw lock;
    std::unique_ptr<bench::BatchedWrites> writes;
    QString nextNo(const char *table, int dayLength) const { return bench::nextNumber(c, table, dayLength); }
    const QString lineCols = "编号,名称,规格,单位,辅助单位,辅助数量,数量,单价,金额,ID,条码,仓位,供应商,类别,结存,原有库存数量,换算比率,"
                             "辅助库存结存,原有辅助数量,拼音码";
    const QString vlineCols = "编号,名称,规格,单位,单价,数量,金额,ID,仓位,辅助数量,辅助单位,类别,供应商,条码,结存,原有库存数量,类型,"
                              "换算比率,辅助库存结存,原有辅助数量,拼音码";
    const QString vheaderCols = "ID,引用单号,引用ID,引用类别,单据编号,制单日期,制单人,当前状态,原因,单据类别,单据备注,审核人,审核日期,"
                                "相关单位,单位编号,联系人,联系电话,时间,相关部门";
    const QString headerCols = "单据编号,开单日期,开单人,ID,当前状态,备注,供应商,合计应付,供应商编号,送货员,验收员,收货员,复核员,原始编号,"
                               "实际付款,挂账金额,时间";
    explicit Batched(Connection &conn)
        : c(conn), shown(conn), lock(conn)
    {
        QString lockSql = "select 流水号, coalesce(库存,0), coalesce(辅助库存,0), coalesce(进货价,0), 助记码, 编号 from 货品目录 "
                          "where " + repeated("(编号 = ? and 名称 = ? and 仓位 = ?)", kLines).replace(",", " or ");
        if (!c.isSqlite())
            lockSql += " order by 编号, 仓位, 名称 for update";
        prep(lock, lockSql);
        const QString values = "v(r, p, q, a, s) as (values " +
                               repeated("(cast(? as bigint), cast(? as numeric), cast(? as numeric), cast(? as numeric), "
                                        "cast(? as text))",
                                        kLines) +
                               "), u as (update 货品目录 set 进货价 = v.p, 库存 = 库存 + v.q, 辅助库存 = 辅助库存 + v.a, "
                               "供应商 = v.s from v where 货品目录.流水号 = v.r)";
        const QString lineSql = "insert into 采购入库明细 (" + lineCols + ") values " + repeated(marks(20), kLines);
        const QString vlineSql = "insert into 出入库明细 (" + vlineCols + ") values " + repeated(marks(21), kLines);
        const QString vheaderSql = "insert into 出入库单 (" + vheaderCols + ") select ?, " + nextNo("采购入库单", 11) + ", ?, ?, " +
                                   nextNo("出入库单", 9) + ", ?,?,?,?,?,?,?,?,?,?,?,?,?,?";
        const QString headerSql = "insert into 采购入库单 (" + headerCols + ") select " + nextNo("采购入库单", 11) +
                                  ", ?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?";
        writes = std::make_unique<bench::BatchedWrites>(
            c, 5, "update 货品目录 set 进货价 = ?, 库存 = 库存 + ?, 辅助库存 = 辅助库存 + ?, 供应商 = ? where 流水号 = ?",
            values, QStringList{lineSql, vlineSql, vheaderSql, headerSql});
    }
    void post(Receipt &r)
    {
        const QVector<SavedLine> lines = savedLines(r.grid);
        const ReceiptHeader h = headerOf();
        const QString id = makeRecordID(), vid = makeRecordID(), time = Clock::localNow().toString("hh:mm:ss");
        const QString day = Clock::utcNow().toString("yyMMdd");
        shown.read();
        Transaction tx(c);
        for (const SavedLine &l : lines)
            bind(lock, {l.goodsNo, l.name, l.place});
        must(lock);
        struct Row {
            qint64 no;
            double stock, aux, price;
            QString py;
        };
        std::map<QString, Row> rows;
        while (lock.next())
            rows[lock.value(5).toString()] = {lock.value(0).toLongLong(), lock.value(1).toDouble(),
                                              lock.value(2).toDouble(), lock.value(3).toDouble(),
                                              lock.value(4).toString()};
        lock.finish();
        QVariantList ups, ls, vls;
        double total = 0;
        for (const SavedLine &l : lines) {
            const Row &g = rows.at(l.goodsNo);
            ups << g.no << bench::movingAverage(g.stock, g.price, l.qty, l.price) << l.qty << l.auxQty << h.supplier;
            ls << l.goodsNo << l.name << l.spec << l.unit << l.auxUnit << l.auxQty << l.qty << l.price << l.amount << id
               << l.barcode << l.place << h.supplier << l.category << g.stock + l.qty << g.stock << *l.ratio
               << g.aux + l.auxQty << g.aux << g.py;
            vls << l.goodsNo << l.name << l.spec << l.unit << l.price << l.qty << l.amount << vid << l.place << l.auxQty
                << l.auxUnit << l.category << h.supplier << l.barcode << g.stock + l.qty << g.stock << "入库" << *l.ratio
                << g.aux + l.auxQty << g.aux << g.py;
            total += l.amount;
        }
        const QVariant null(QMetaType::fromType<QString>());
        const QString cg = "CGJH-" + day, rk = "RK-" + day;
        const QVariantList vh = {vid, cg + "-", cg, id, "采购进货", rk + "-", rk, h.date, h.clerk, "已审核", "采购进货",
                                 "入库", "", "", h.date, h.supplier, h.supplierCode, "", "", time, null};
        const QVariantList hd = {cg + "-", cg, h.date, h.clerk, id, "已入库", "", h.supplier, total, h.supplierCode,
                                 h.deliverer, h.inspector, h.receiver, h.checker, "", total, 0.0, time};
        writes->run(ups, {ls, vls, vh, hd});
        tx.commit();
    }
};

// The reversal of a receipt by hand, through the same channel: its header flagged (returning its
// number, and on PostgreSQL its lines read by the same statement), its lines' goods rows looked up
// as the approvals look them up (code, name and place trimmed of blanks and control characters
// here, an empty place matching a NULL one or '', of several rows the first by 流水号) and read
// and locked by one statement in the one order, the need of each goods checked against each
// line's row, then on PostgreSQL the rows lowered and the receipt's voucher flagged by one
// statement; SQLite, whose statements cost no round trip, reads the lines apart and lowers a row
// a statement. Written for the receipts here: five lines, each with a goods row of its own.
struct HandReversal {
    Connection &c;
    Raw flag, lines, lock, lower, vouchers;
    explicit HandReversal(Connection &conn) : c(conn), flag(conn), lines(conn), lock(conn), lower(conn), vouchers(conn)
    {
        const QString flagSql = "update 采购入库单 set 是否红冲 = ?, 红冲操作员 = ?, 备注 = ?, 合计应付 = 0, 实际付款 = 0, "
                                "挂账金额 = 0 where ID = ? and (是否红冲 is null or 是否红冲 = ?) returning 单据编号";
        const QString lineColumns = "l.编号, l.名称, l.仓位, l.数量, l.辅助数量";
        // An empty place matches a NULL one: every key's place compared as coalesce(仓位,''),
        // which the goods index holds.
        prep(lock, "select 流水号, 库存, 编号, 名称, coalesce(仓位,'') from 货品目录 where " +
                       QStringList(kLines, "(编号 = ? and 名称 = ? and coalesce(仓位,'') = ?)").join(" or ") +
                       (c.isSqlite() ? "" : " order by 编号 collate \"C\", coalesce(仓位,'') collate \"C\", "
                                            "名称 collate \"C\", 流水号 for update"));
        const QString flagVouchers = "update 出入库单 set 是否红冲 = ?, 红冲操作员 = ?, 单据备注 = ? where 引用ID = ? and 引用单号 = ?";
        if (c.isSqlite()) {
            prep(flag, flagSql);
            prep(lines, "select " + lineColumns + " from 采购入库明细 l where l.ID = ? order by l.流水号");
            prep(lower, "update 货品目录 set 库存 = round(库存 - ?, 4), 辅助库存 = round(辅助库存 - ?, 4) where 流水号 = ?");
            prep(vouchers, flagVouchers);
        } else {
            prep(flag, "with h as (" + flagSql + ", ID) select h.单据编号, " + lineColumns +
                           " from h left join 采购入库明细 l on l.ID = h.ID order by l.流水号");
            prep(lower, "with v(r, q, a) as (values " +
                            repeated("(cast(? as bigint), cast(? as numeric), cast(? as numeric))", kLines) +
                            "), u as (update 货品目录 set 库存 = round(库存 - v.q, 4), 辅助库存 = round(辅助库存 - v.a, 4) "
                            "from v where 货品目录.流水号 = v.r and 货品目录.流水号 in (" + repeated("cast(? as bigint)", kLines) + ")) " +
                            flagVouchers);
        }
    }
    // False when a goods item is short: nothing written.
    bool reverse(const QString &id, const QString &operatorName, const QString &remark)
    {
        Transaction tx(c);
        bind(flag, {true, operatorName, remark, id, false});
        must(flag);
        const bool flagged = flag.next();
        const QString number = flagged ? flag.value(0).toString() : QString();
        struct Line {
            QString no, name, place; // trimmed, an empty text as ''
            double qty, aux;
        };
        QVector<Line> read;
        const auto readLines = [&read](Raw &q, int at) {
            const auto key = [&q](int i) { return storedText(trimBlanks(q.value(i).toString())); };
            do
                read.append({key(at), key(at + 1), key(at + 2), q.value(at + 3).toDouble(), q.value(at + 4).toDouble()});
            while (q.next());
            q.finish();
        };
        if (!flagged) {
            flag.finish();
            return false;
        }
        if (c.isSqlite()) {
            flag.finish();
            bind(lines, {id});
            must(lines);
            if (lines.next())
                readLines(lines, 0);
            else
                lines.finish();
        } else {
            readLines(flag, 1);
        }
        if (read.size() != kLines) // the lookup is written for five lines
            stop(QString("receipt %1 has %2 lines").arg(id).arg(read.size()));
        for (const Line &l : read)
            bind(lock, {l.no, l.name, l.place});
        must(lock);
        struct Row {
            qint64 no;
            double stock;
        };
        std::map<std::tuple<QString, QString, QString>, Row> rows; // the first by 流水号 of each key
        while (lock.next()) {
            const Row row{lock.value(0).toLongLong(), lock.value(1).toDouble()};
            const auto [it, fresh] = rows.try_emplace({lock.value(2).toString(), lock.value(3).toString(),
                                                       lock.value(4).toString()}, row);
            if (!fresh && row.no < it->second.no)
                it->second = row;
        }
        lock.finish();
        // The need of a code and name over every line of them, whatever the place, against each
        // line's own row (none: nothing there).
        std::map<QString, double> need;
        for (const Line &l : read) {
            double &sum = need[l.no + '\x1f' + l.name];
            sum = round4(sum + round4(l.qty));
        }
        struct Take {
            qint64 row;
            double qty, aux;
        };
        QVector<Take> takes;
        for (const Line &l : read) {
            const auto it = rows.find({l.no, l.name, l.place});
            if (need[l.no + '\x1f' + l.name] > (it == rows.end() ? 0 : it->second.stock))
                return false;
            if (it != rows.end())
                takes.append({it->second.no, l.qty, l.aux});
        }
        if (!c.isSqlite() && takes.size() != kLines) // its statement lowers five rows
            stop(QString("receipt %1 has lines without a goods row").arg(id));
        const QVariantList voucherFlags{true, operatorName, remark, id, number};
        if (c.isSqlite()) {
            for (const Take &t : takes) {
                bind(lower, {t.qty, t.aux, t.row});
                must(lower);
            }
            bind(vouchers, voucherFlags);
            must(vouchers);
        } else {
            for (const Take &t : takes)
                bind(lower, {t.row, t.qty, t.aux});
            for (const Take &t : takes)
                bind(lower, {t.row});
            bind(lower, voucherFlags);
            must(lower);
        }
        tx.commit();
        return true;
    }
};

using bench::median;
using Path = std::function<void(Receipt &)>;
using Timing = bench::BlockTimes;

// The paths in turn, in blocks of 8 receipts, each on days of its own (see bench::timeInBlocks).
void analyze(Connection &c);

Timing measure(Connection &c, const QVector<Path> &paths, QVector<std::shared_ptr<Receipt>> &receipts, int &day)
{
    QVector<std::function<void(int)>> items;
    for (const Path &p : paths)
        items << [&p, &receipts](int i) { p(*receipts[i]); };
    // The statistics kept up as the tables grow, as the server's autovacuum keeps them: the
    // kept statements of every path planned for tables of their size.
    return bench::timeInBlocks(items, int(receipts.size()), day, kPerDay, 8, [&c] { analyze(c); });
}

qint64 scalar(Connection &c, const QString &sql)
{
    QSqlQuery q(c.db());
    prep(q, sql);
    must(q);
    return q.next() ? q.value(0).toLongLong() : -1;
}

// What the paths posted, checked: faults, empty when none.
QStringList check(Connection &c, int receipts)
{
    QStringList faults;
    // Stock: the opening 10 plus every voucher line of the goods.
    const qint64 off = scalar(c, "select count(*) from 货品目录 g left join (select 编号, sum(数量) as moved from 出入库明细 "
                                 "group by 编号) d on d.编号 = g.编号 where abs(g.库存 - 10 - coalesce(d.moved, 0)) > 0.00005");
    if (off)
        faults << QString("stock differs from opening + voucher lines on %1 goods rows").arg(off);
    // 进货价: the moving average over the voucher lines in the order they were written, from 3.
    std::map<QString, std::pair<double, double>> state; // stock, price
    {
        QSqlQuery q(c.db());
        prep(q, "select 编号, 数量, 单价 from 出入库明细 order by 流水号");
        must(q);
        while (q.next()) {
            auto [it, fresh] = state.try_emplace(q.value(0).toString(), 10.0, 3.0);
            auto &[stock, price] = it->second;
            const double qty = q.value(1).toDouble(), linePrice = q.value(2).toDouble();
            price = bench::movingAverage(stock, price, qty, linePrice);
            stock += qty;
        }
    }
    int priceOff = 0;
    {
        QSqlQuery q(c.db());
        prep(q, "select 编号, 进货价 from 货品目录");
        must(q);
        while (q.next()) {
            const auto it = state.find(q.value(0).toString());
            const double want = it == state.end() ? 3.0 : it->second.second;
            if (std::abs(q.value(1).toDouble() - want) > 0.00015)
                ++priceOff;
        }
    }
    if (priceOff)
        faults << QString("进货价 differs from the moving average worked out again on %1 goods rows").arg(priceOff);
    const qint64 headers = scalar(c, "select count(*) from 采购入库单"), vouchers = scalar(c, "select count(*) from 出入库单");
    if (headers != receipts || vouchers != receipts)
        faults << QString("%1 receipts and %2 vouchers stored for %3 posted").arg(headers).arg(vouchers).arg(receipts);
    for (const char *sql : {"select count(*) from 采购入库单 h left join (select ID, count(*) as n from 采购入库明细 group by ID) d "
                            "on d.ID = h.ID where coalesce(d.n, 0) <> 5",
                            "select count(*) from 出入库单 h left join (select ID, count(*) as n from 出入库明细 group by ID) d "
                            "on d.ID = h.ID where coalesce(d.n, 0) <> 5"})
        if (const qint64 bad = scalar(c, QString::fromUtf8(sql)))
            faults << QString("%1 documents without their five lines (%2)").arg(bad).arg(QString::fromUtf8(sql).section(' ', 3, 3));
    for (const char *table : {"采购入库单", "出入库单"})
        if (const qint64 twice = scalar(c, QString("select count(*) from (select 单据编号 from %1 group by 单据编号 "
                                                   "having count(*) > 1) x").arg(table)))
            faults << QString("%1 numbers stored twice in %2").arg(twice).arg(table);
    return faults;
}

// What the reversals left, checked: faults, empty when none. `reversed` receipts were reversed,
// each by operator "001.张三" with the remark "反冲".
QStringList checkReversals(Connection &c, int reversed)
{
    QStringList faults;
    // Stock and aux stock: the opening 10 and 1 plus the lines of the vouchers in force.
    const qint64 off = scalar(c, "select count(*) from 货品目录 g left join (select d.编号, sum(d.数量) as moved, "
                                 "sum(d.辅助数量) as aux from 出入库明细 d join 出入库单 v on v.ID = d.ID "
                                 "where v.是否红冲 is null or not v.是否红冲 group by d.编号) m on m.编号 = g.编号 "
                                 "where abs(g.库存 - 10 - coalesce(m.moved, 0)) > 0.00005 "
                                 "or abs(g.辅助库存 - 1 - coalesce(m.aux, 0)) > 0.00005");
    if (off)
        faults << QString("stock differs from opening + lines of the vouchers in force on %1 goods rows").arg(off);
    const qint64 headers = scalar(c, "select count(*) from 采购入库单 where 是否红冲");
    const qint64 vouchers = scalar(c, "select count(*) from 出入库单 where 是否红冲");
    if (headers != reversed || vouchers != reversed)
        faults << QString("%1 receipts and %2 vouchers flagged for %3 reversed").arg(headers).arg(vouchers).arg(reversed);
    if (const qint64 bad = scalar(c, "select count(*) from 采购入库单 where 是否红冲 and not (红冲操作员 = '001.张三' "
                                     "and 备注 = '反冲' and 合计应付 = 0 and 实际付款 = 0 and 挂账金额 = 0)"))
        faults << QString("%1 reversed receipts without the operator, remark or amounts of 0").arg(bad);
    if (const qint64 bad = scalar(c, "select count(*) from 出入库单 v join 采购入库单 h on h.ID = v.引用ID and "
                                     "h.单据编号 = v.引用单号 where coalesce(v.是否红冲, false) <> coalesce(h.是否红冲, false) "
                                     "or (v.是否红冲 and not (v.红冲操作员 = '001.张三' and v.单据备注 = '反冲'))"))
        faults << QString("%1 vouchers not flagged as their receipts").arg(bad);
    return faults;
}

// The record IDs of the receipts stored, by 流水号 ("asc" or "desc").
QStringList receiptIDs(Connection &c, const char *order)
{
    QStringList ids;
    QSqlQuery q(c.db());
    prep(q, QString("select ID from 采购入库单 order by 流水号 ") + order);
    must(q);
    while (q.next())
        ids << q.value(0).toString();
    return ids;
}

void insertGoods(Connection &c, int goods)
{
    Transaction tx(c);
    if (c.isSqlite()) {
        c.exec(QString("with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) "
                       "insert into 货品目录 (编号,名称,仓位,库存,辅助库存,进货价,出货价,换算比率,助记码,ID) "
                       "select 'HP' || substr('000000' || i, -6), '货品' || i, '一号库', 10, 1, 3, 4, 1, 'HP', 'G' || i from n")
                   .arg(goods - 1));
    } else {
        c.exec(QString("insert into 货品目录 (编号,名称,仓位,库存,辅助库存,进货价,出货价,换算比率,助记码,ID) "
                       "select 'HP' || lpad(i::text, 6, '0'), '货品' || i, '一号库', 10, 1, 3, 4, 1, 'HP', 'G' || i "
                       "from generate_series(0, %1) i")
                   .arg(goods - 1));
    }
    tx.commit();
}

// Vouchers of earlier days, five lines each, on goods no receipt here names: `lines` in all.
void addOldVouchers(Connection &c, int fromVoucher, int vouchers)
{
    Transaction tx(c);
    const QString range = c.isSqlite() ? QString("with recursive n(i) as (select %1 union all select i + 1 from n where i < %2) ")
                                             .arg(fromVoucher)
                                             .arg(fromVoucher + vouchers - 1)
                                       : QString();
    const QString from = c.isSqlite() ? QString("from n") : QString("from generate_series(%1, %2) i").arg(fromVoucher).arg(fromVoucher + vouchers - 1);
    const QString i = c.isSqlite() ? "n.i" : "i";
    // 999 a day, on days counted back from 2025-12-31.
    const QString day = c.isSqlite() ? QString("strftime('%y%m%d', date('2025-12-31', '-' || (%1 / 999) || ' days'))").arg(i)
                                     : QString("to_char(date '2025-12-31' - (%1 / 999), 'YYMMDD')").arg(i);
    const QString serial = c.isSqlite() ? QString("substr('00' || (%1 % 999 + 1), -3)").arg(i)
                                        : QString("lpad((%1 % 999 + 1)::text, 3, '0')").arg(i);
    c.exec(range + "insert into 出入库单 (ID,单据编号,制单日期,当前状态,原因,单据类别) select 'OLD' || " + i + ", 'RK-' || " + day +
           " || '-' || " + serial + ", '2025-01-01', '已审核', '采购进货', '入库' " + from);
    c.exec(range + "insert into 出入库明细 (编号,名称,仓位,数量,单价,ID,类型) select 'OLD-' || (" + i + " % 1000), '旧货', '一号库', 1, 1, "
           "'OLD' || " + i + ", '入库' " + from + (c.isSqlite() ? ", (select 1 union all select 2 union all select 3 union all select 4 union all select 5)"
                                                                 : ", generate_series(1, 5)"));
    tx.commit();
}

void analyze(Connection &c) { c.exec(c.isSqlite() ? "analyze" : "vacuum analyze"); }

// The receipt window's posting alone at two sizes of the voucher tables, each in a database of
// its own, the two taking turns.
int growth(Connection &c, Connection &c2, const char *db, int receipts)
{
    const int goods = 100000;
    QElapsedTimer setup;
    setup.start();
    const QVector<std::pair<Connection *, int>> sizes = {{&c, 10000}, {&c2, 1000000}};
    for (const auto &[conn, lines] : sizes) {
        insertGoods(*conn, goods);
        addOldVouchers(*conn, 0, lines / 5);
        analyze(*conn);
    }
    std::printf("%s: %d and %d voucher lines in place, %d goods each (set up in %.0f s)\n", db,
                int(scalar(c, "select count(*) from 出入库明细")), int(scalar(c2, "select count(*) from 出入库明细")), goods,
                setup.nsecsElapsed() / 1e9);
    std::fflush(stdout);
    std::mt19937 rng(42);
    Window w(c), w2(c2);
    int day = 0;
    const auto analyzeBoth = [&] {
        analyze(c);
        analyze(c2);
    };
    auto timed = [&](QVector<std::shared_ptr<Receipt>> &all) {
        const QVector<std::function<void(int)>> items = {[&](int i) { w.post(*all[i]); }, [&](int i) { w2.post(*all[i]); }};
        return bench::timeInBlocks(items, int(all.size()), day, kPerDay, 8, analyzeBoth);
    };
    auto warmUp = makeReceipts(32, rng);
    timed(warmUp);
    analyzeBoth();
    auto all = makeReceipts(receipts, rng);
    const bench::BlockTimes t = timed(all);
    for (int k = 0; k < 2; ++k)
        std::printf("%s: receipt window's posting at %d voucher lines, %d goods: %.3f ms/receipt (%.0f receipts/s)\n", db,
                    sizes[k].second, goods, t.ms[k], 1000.0 / t.ms[k]);
    std::printf("%s: growth from 10,000 to 1,000,000 voucher lines: %.2f x (goal <= 1.2)\n", db, t.ms[1] / t.ms[0]);
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool pg = argc > 1 && QString(argv[1]) == "pg";
    int receipts = 1000;
    bool growthRun = false, tripsRun = false;
    for (int i = 1; i < argc; ++i) {
        if (QString(argv[i]).toInt() > 0)
            receipts = QString(argv[i]).toInt();
        growthRun = growthRun || QString(argv[i]) == "growth";
        tripsRun = tripsRun || QString(argv[i]) == "trips";
    }
    registerGoodsSchema();
    registerPurchasingSchema();
    registerWarehouseSchema();
    bench::BenchDb b(pg);
    Connection &c = b.conn();
    const char *db = pg ? "PostgreSQL" : "SQLite";
    bench::printSetting(c, "the same rows written by hand through the same kept-statement channel, after the number the "
                           "window shows read by hand as the window reads it first, the faster of two ways: batched as the posting batches (one locked read, multi-row writes, numbers read by "
                           "the inserts) and naive (a statement per line and row); the reversal's: the same flags and "
                           "guarded removals by hand (goods rows looked up by the lines' trimmed keys, an empty place "
                           "matching NULL or '', locked in the one order), one transaction");
    bench::printLoad("start");
    if (growthRun) {
        bench::SecondDb second(b, "large");
        return growth(c, second.conn, db, receipts);
    }
    insertGoods(c, kGoods);
    analyze(c);
    std::mt19937 rng(42);
    Window w(c);
    if (tripsRun) {
        // Each receipt on a pinned day, a fresh one before the day's numbers run out.
        int posted = 0;
        const auto post = [&](Receipt &r) {
            if (posted++ % kPerDay == 0)
                Clock::pin(QDateTime(QDate(2026, 1, 1).addDays(posted / kPerDay), QTime(3, 0), Qt::UTC));
            w.post(r);
        };
        auto warmUp = makeReceipts(8, rng), all = makeReceipts(receipts, rng);
        for (auto &r : warmUp)
            post(*r);
        analyze(c);
        std::printf("trips: start\n");
        std::fflush(stdout);
        for (auto &r : all)
            post(*r);
        std::printf("trips: end\n");
        std::fflush(stdout);
        // The receipts reversed, newest first, the warm-up ones first of all.
        const QStringList ids = receiptIDs(c, "desc");
        DocumentReversal reversal(c);
        int refused = 0;
        const auto reverse = [&](const QString &id) {
            refused += reversal.reverse(kReceiptFamily, {id, QStringLiteral("001.张三"), QString()}).ok() ? 0 : 1;
        };
        for (const QString &id : ids.mid(all.size()))
            reverse(id);
        std::printf("trips: reversal start\n");
        std::fflush(stdout);
        for (const QString &id : ids.mid(0, all.size()))
            reverse(id);
        std::printf("trips: reversal end\n");
        std::printf("%d receipts posted and reversed, %d reversals refused\n", int(all.size()), refused);
        std::fflush(stdout);
        return 0;
    }
    Batched batched(c);
    Naive naive(c);
    const QVector<Path> paths = {[&](Receipt &r) { w.post(r); }, [&](Receipt &r) { batched.post(r); },
                                 [&](Receipt &r) { naive.post(r); }};
    int day = 0;
    auto warmUp = makeReceipts(32, rng);
    measure(c, paths, warmUp, day);
    // Statistics as the server's autovacuum keeps them in use: planned on the empty tables, the
    // kept statements would scan them whole until the next automatic analyse.
    analyze(c);
    auto all = makeReceipts(receipts, rng);
    // Each receipt is posted once by each path.
    const Timing t = measure(c, paths, all, day);
    Clock::pin(QDateTime());
    const QStringList faults = check(c, 3 * (32 / 8 * 8 + receipts / 8 * 8));

    std::printf("%s: %d receipts x %d lines per path on %d goods (median of blocks of 8)\n", db, receipts, kLines, kGoods);
    const char *names[] = {"receipt window's posting", "raw statements, batched as the posting", "raw statements, naive (one a line)"};
    for (int i = 0; i < 3; ++i)
        std::printf("%s: %-40s %.3f ms/receipt (%.0f receipts/s), all receipts %.2f s\n", db, names[i], t.ms[i],
                    1000.0 / t.ms[i], t.total[i]);
    // The floor is the faster raw path here (on SQLite, where a statement costs no round trip,
    // the naive one may be).
    const bool naiveFaster = t.ms[2] < t.ms[1];
    std::printf("%s: posting / floor %.2f (floor: %s; budget <= 1.3); posting / batched raw %.2f, posting / naive raw %.2f\n",
                db, t.ms[0] / std::min(t.ms[1], t.ms[2]), naiveFaster ? "naive raw" : "batched raw",
                t.ms[0] / t.ms[1], t.ms[0] / t.ms[2]);
    std::printf("%s: checks: %s\n", db,
                faults.isEmpty() ? "stock = opening + voucher lines and 进货价 = the moving average on every goods row, "
                                   "every receipt and voucher with its 5 lines, no number twice"
                                 : qPrintable(faults.join("; ")));

    // The reversals: the program's and the hand-written ones take turns over the receipts posted,
    // each reversing every other one.
    const QStringList ids = receiptIDs(c, "asc");
    DocumentReversal reversal(c);
    HandReversal hand(c);
    int refused = 0, next = 0;
    const auto reverseBy = [&](int path, int item) {
        const QString &id = ids[2 * (next + item) + path];
        const bool ok = path == 0 ? reversal.reverse(kReceiptFamily, {id, "001.张三", "反冲"}).ok()
                                  : hand.reverse(id, "001.张三", "反冲");
        refused += ok ? 0 : 1;
    };
    const QVector<std::function<void(int)>> reversals = {[&](int i) { reverseBy(0, i); },
                                                         [&](int i) { reverseBy(1, i); }};
    const int warmReversals = 32;
    bench::timeInBlocks(reversals, warmReversals, day, kPerDay);
    next = warmReversals;
    const int measured = std::min(receipts, int(ids.size()) / 2 - warmReversals) / 8 * 8;
    const Timing rt = bench::timeInBlocks(reversals, measured, day, kPerDay);
    Clock::pin(QDateTime());
    const QStringList reversalFaults = checkReversals(c, 2 * (warmReversals + measured) - refused);
    std::printf("%s: %d receipts reversed per path (median of blocks of 8)\n", db, measured);
    // On PostgreSQL the round trips count too; on SQLite, where a statement costs none, the ratio
    // shows the CPU of the ledger's own read and writes of the goods rows.
    std::printf("%s: red-ink reversal %.3f ms/receipt, by hand %.3f ms/receipt; reversal / floor %.2f (floor: by hand, "
                "%s)\n",
                db, rt.ms[0], rt.ms[1], rt.ms[0] / rt.ms[1],
                pg ? "four round trips: the flag returning the number and the lines with the BEGIN, the rows of "
                     "the lines' trimmed keys locked, the rows lowered with the voucher flagged, the COMMIT; budget <= 1.25"
                   : "a statement a table and a goods row; budget <= 1.25");
    if (refused)
        std::printf("%s: %d reversals refused\n", db, refused);
    std::printf("%s: reversal checks: %s\n", db,
                reversalFaults.isEmpty() ? "stock = opening + lines of the vouchers in force on every goods row, every "
                                           "reversed receipt and its voucher flagged with operator, remark and amounts 0"
                                         : qPrintable(reversalFaults.join("; ")));
    bench::printLoad("end");
    return faults.isEmpty() && reversalFaults.isEmpty() && refused == 0 ? 0 : 1;
}
