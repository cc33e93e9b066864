// Posting five-line stock receipts (voucher number, header, lines, stock and moving average
// price) through the ledger's posting face against the same rows written by hand, the faster of
// two ways (batched as the ledger batches, and line by line), with a ledger of 10,000 voucher
// lines and, in a second database, one of 1,000,000, the two taking turns; then checks that both
// hand-written ways wrote every voucher as the ledger did and that every goods row holds what its
// lines left.
// Usage: bench_posting [pg] [vouchers per round]
#include "benchdb.h"
#include "ledger/ledger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <map>
#include <random>

using namespace orv;

namespace {
const int kGoods = 2000;
const int kLinesPerVoucher = 5;

struct Voucher {
    QVector<GoodsLine> lines;
};

QString goodsNo(int i) { return QString("HP%1").arg(i, 9, 10, QChar('0')); }

// The same five lines for both paths, in code order.
QVector<Voucher> makeVouchers(int n, std::mt19937 &rng)
{
    QVector<Voucher> out(n);
    std::uniform_int_distribution<int> pick(0, kGoods - 1);
    for (auto &v : out) {
        QVector<int> ids;
        while (ids.size() < kLinesPerVoucher) {
            const int id = pick(rng);
            if (!ids.contains(id))
                ids << id;
        }
        std::sort(ids.begin(), ids.end());
        for (int id : ids) {
            v.lines << bench::receiptLine(goodsNo(id), QString("货品%1").arg(id), id);
        }
    }
    return out;
}

VoucherHeader headerOf()
{
    VoucherHeader h;
    h.refNo = "CGJH-260101-001";
    h.refID = "202601010800001234567890";
    h.reason = "采购进货";
    h.date = "2026-01-01";
    h.maker = "001.张三";
    h.category = "入库";
    h.auditor = "";
    h.auditDate = "2026-01-01";
    h.partner = "DW1.供应商";
    h.partnerCode = "DW1";
    return h;
}

// Through the ledger's one posting face.
struct Services {
    Ledger ledger;
    QStringList ids; // the vouchers written, in the order posted
    explicit Services(Connection &c) : ledger(c) {}
    void post(Connection &c, const Voucher &v)
    {
        Transaction tx(c);
        Ledger::Posting p{VoucherIn, headerOf(), {}};
        for (const auto &l : v.lines)
            p.lines.append({StockModel::Op::Receive, l, {}, false, {}});
        const Ledger::Result r = ledger.post(p);
        if (!r.ok())
            bench::stop("the ledger refused a voucher's line " + QString::number(r.failedLine + 1));
        tx.commit();
        ids << r.voucher.id;
    }
};

const QString kLineColumns = "编号,名称,规格,单位,单价,数量,金额,ID,仓位,辅助数量,辅助单位,类别,供应商,条码,结存,原有库存数量,类型,"
                             "换算比率,辅助库存结存,原有辅助数量,拼音码";
const QString kHeaderColumns = "ID,引用单号,引用ID,引用类别,单据编号,制单日期,制单人,当前状态,原因,单据类别,单据备注,审核人,审核日期,"
                               "相关单位,单位编号,联系人,联系电话,时间,相关部门";

// A goods row as a hand-written posting reads it.
struct HandRow {
    qint64 no = 0;
    double stock = 0, aux = 0, price = 0;
    QString py;
};

// The values of a voucher line of `l` received into `g`, in kLineColumns order.
QVariantList lineValues(const GoodsLine &l, const HandRow &g, const QString &id)
{
    const QVariant nullText(QMetaType::fromType<QString>());
    return {l.goodsNo, l.name, l.spec, l.unit, l.price, l.qty, l.amount, id, l.place, l.auxQty, nullText, l.category,
            l.supplier, nullText, round4(g.stock + l.qty), g.stock, "入库", l.ratio, round4(g.aux + l.auxQty), g.aux, g.py};
}

// The values of the voucher's header in kHeaderColumns order, `number` in the place of 单据编号
// (one value, or the values of the expression that stands there).
QVariantList headerValues(const QString &id, const QVariantList &number)
{
    const QVariant nullText(QMetaType::fromType<QString>());
    const VoucherHeader h = headerOf();
    return QVariantList{id, h.refNo, h.refID, h.reason} + number +
           QVariantList{h.date, h.maker, "已审核", h.reason, h.category, nullText, h.auditor, h.auditDate, h.partner,
                        h.partnerCode, nullText, nullText, Clock::localNow().toString("hh:mm:ss"), nullText};
}

const char *const kLastNumberSql =
    "select 单据编号 from 出入库单 where substr(单据编号, 1, 9) = ? order by 流水号 desc limit 1";

// The header insert that inserts nothing where the number is taken.
QString headerInsertSql()
{
    return "insert into 出入库单(" + kHeaderColumns + ") values " + bench::marks(19) + " on conflict (单据编号) do nothing";
}

// The voucher's header stored under the day's first free number from the serial after the day's
// last one (`last`), the next serial when another client took one.
void storeNumbered(Statement &header, Statement &last, const QString &id, const QString &day)
{
    for (int serial = bench::serialAfterLast(last, day);; ++serial) {
        StatementResult &r = header.exec(headerValues(id, {bench::dayNumber(day, serial)}));
        const bool stored = r.numRowsAffected() > 0;
        r.finish();
        if (stored)
            return;
    }
}

// The same rows by hand, line by line: statements prepared once through the program's statement
// channel (on PostgreSQL libpq's extended protocol, the BEGIN travelling with the first
// statement), all inside the voucher's transaction; each line's row locked and moved by a
// statement of its own, the lines in one insert, the number read last and stored under its
// unique index, the next serial when another client took it. In-process (SQLite), where a
// statement costs no round trip, this may be the faster way.
struct LineByLine {
    Connection &c;
    Statement last, header, find, update, lines;
    QStringList ids;
    explicit LineByLine(Connection &conn)
        : c(conn),
          last(conn, kLastNumberSql),
          header(conn, headerInsertSql()),
          find(conn, QString("select 流水号, coalesce(库存,0), coalesce(辅助库存,0), coalesce(进货价,0), 助记码 from 货品目录 "
                             "where 编号 = ? and 名称 = ? and 仓位 = ? order by 流水号 limit 1") +
                         (conn.isSqlite() ? "" : " for update")),
          update(conn, "update 货品目录 set 进货价 = ?, 库存 = round(coalesce(库存,0) + ?, 4), "
                       "辅助库存 = round(coalesce(辅助库存,0) + ?, 4), 供应商 = ? where 流水号 = ?"),
          lines(conn, "insert into 出入库明细 (" + kLineColumns + ") values " + bench::repeated(bench::marks(21), kLinesPerVoucher))
    {
    }
    void post(const Voucher &v)
    {
        Transaction tx(c);
        const QString id = makeRecordID();
        QVariantList lineBinds;
        for (const auto &l : v.lines) {
            StatementResult &f = find.exec({l.goodsNo, l.name, l.place});
            if (!f.next())
                bench::stop("no goods row for " + l.goodsNo);
            const HandRow g{f.value(0).toLongLong(), f.value(1).toDouble(), f.value(2).toDouble(), f.value(3).toDouble(),
                            f.value(4).toString()};
            f.finish();
            update.exec({bench::movingAverage(g.stock, g.price, l.qty, l.price), l.qty, l.auxQty, l.supplier, g.no}).finish();
            lineBinds += lineValues(l, g, id);
        }
        lines.exec(lineBinds).finish();
        storeNumbered(header, last, id, bench::numberDay("RK-"));
        tx.commit();
        ids << id;
    }
};

// The same rows by hand, batched as the ledger batches: the voucher's goods rows read and locked
// by one statement in the one order (code, place, name compared as bytes, then 流水号), then on
// PostgreSQL the rows, the voucher's lines and its header, numbered by its own insert, by one
// more (a number another client stored meanwhile inserts no header: it is stored line by line's
// way then); SQLite, whose statements cost no round trip and cannot write from a WITH, takes a
// statement a goods row and one a table, and reads the day's last number apart (an insert that
// reads the table it writes goes through a temporary table, which SQLite keeps in a file of its
// own: a commit then takes half as long again). Written for the vouchers here: each line's goods
// has one row.
struct Batched {
    Connection &c;
    bench::Raw lock;
    bench::BatchedWrites writes;
    Statement last, header;
    QStringList ids;
    static QString lockSql(const Connection &c)
    {
        return "select 流水号, coalesce(库存,0), coalesce(辅助库存,0), coalesce(进货价,0), 助记码, 编号 from 货品目录 where " +
               bench::repeated("(编号 = ? and 名称 = ? and 仓位 = ?)", kLinesPerVoucher).replace(",", " or ") +
               (c.isSqlite() ? "" : " order by 编号 collate \"C\", 仓位 collate \"C\", 名称 collate \"C\", 流水号 for update");
    }
    explicit Batched(Connection &conn)
        : c(conn), lock(conn),
          writes(conn, 5,
                 "update 货品目录 set 进货价 = ?, 库存 = round(coalesce(库存,0) + ?, 4), "
                 "辅助库存 = round(coalesce(辅助库存,0) + ?, 4), 供应商 = ? where 流水号 = ?",
                 "v(r, p, q, a, s) as (values " +
                     bench::repeated("(cast(? as bigint), cast(? as numeric), cast(? as numeric), cast(? as numeric), "
                                     "cast(? as text))",
                                     kLinesPerVoucher) +
                     "), u as (update 货品目录 set 进货价 = v.p, 库存 = round(coalesce(库存,0) + v.q, 4), "
                     "辅助库存 = round(coalesce(辅助库存,0) + v.a, 4), 供应商 = v.s from v where 货品目录.流水号 = v.r)",
                 {"insert into 出入库明细 (" + kLineColumns + ") values " +
                      bench::repeated(bench::marks(21), kLinesPerVoucher),
                  "insert into 出入库单 (" + kHeaderColumns + ") " +
                      (conn.isSqlite() ? "values " + bench::marks(19)
                                       : "select ?,?,?,?, " + bench::nextNumber(conn, "出入库单", 9) +
                                             QString(", ?").repeated(14) +
                                             " on conflict (单据编号) do nothing returning 单据编号")}),
          last(conn, kLastNumberSql), header(conn, headerInsertSql())
    {
        bench::prep(lock, lockSql(conn));
    }
    void post(const Voucher &v)
    {
        Transaction tx(c);
        const QString id = makeRecordID();
        for (const auto &l : v.lines)
            bench::bind(lock, {l.goodsNo, l.name, l.place});
        bench::must(lock);
        std::map<QString, HandRow> rows; // by 编号
        while (lock.next())
            rows.try_emplace(lock.value(5).toString(), HandRow{lock.value(0).toLongLong(), lock.value(1).toDouble(),
                                                               lock.value(2).toDouble(), lock.value(3).toDouble(),
                                                               lock.value(4).toString()});
        lock.finish();
        QVariantList updates, lineBinds;
        for (const auto &l : v.lines) {
            const auto it = rows.find(l.goodsNo);
            if (it == rows.end())
                bench::stop("no goods row locked for " + l.goodsNo);
            const HandRow &g = it->second;
            updates << g.no << bench::movingAverage(g.stock, g.price, l.qty, l.price) << l.qty << l.auxQty << l.supplier;
            lineBinds += lineValues(l, g, id);
        }
        const QString day = bench::numberDay("RK-");
        const QVariantList number =
            c.isSqlite() ? QVariantList{bench::dayNumber(day, bench::serialAfterLast(last, day))} : QVariantList{day + "-", day};
        writes.run(updates, {lineBinds, headerValues(id, number)});
        if (!c.isSqlite()) {
            const bool stored = writes.write.next();
            writes.write.finish();
            if (!stored)
                storeNumbered(header, last, id, day);
        }
        tx.commit();
        ids << id;
    }
};

// Vouchers of earlier days, five lines each, up to `lines` lines in all.
void fillLedger(Connection &c, qint64 fromLine, qint64 toLine)
{
    const qint64 fromH = fromLine / kLinesPerVoucher, toH = toLine / kLinesPerVoucher;
    if (toH <= fromH)
        return;
    Transaction tx(c);
    QString hs, ls;
    const QString h0 = QString::number(fromH), h1 = QString::number(toH - 1);
    const QString l0 = QString::number(fromH * kLinesPerVoucher), l1 = QString::number(toH * kLinesPerVoucher - 1);
    const QString goods = QString::number(kGoods);
    if (c.isSqlite()) {
        const QString s = "with recursive s(i) as (select " + h0 + " union all select i + 1 from s where i < " + h1 + ") ";
        hs = s + "insert into 出入库单 (ID,引用单号,引用ID,引用类别,单据编号,制单日期,制单人,当前状态,原因,单据类别,时间) "
                 "select printf('%024d', i), 'CGJH', printf('%024d', i), '采购进货', "
                 "'RK-20' || printf('%04d', i / 900) || '-' || printf('%03d', i % 900 + 1), '2020-01-01', '张三', "
                 "'已审核', '采购进货', '入库', '08:00:00' from s";
        const QString t = "with recursive s(i) as (select " + l0 + " union all select i + 1 from s where i < " + l1 + ") ";
        ls = t + "insert into 出入库明细 (编号,名称,单位,单价,数量,金额,ID,仓位,结存,原有库存数量,类型,换算比率) "
                 "select printf('HP%09d', i % " + goods + "), '货品', '个', 2.5, 1, 2.5, printf('%024d', i / 5), '一号库', "
                 "1, 0, '入库', 1 from s";
    } else {
        hs = "insert into 出入库单 (ID,引用单号,引用ID,引用类别,单据编号,制单日期,制单人,当前状态,原因,单据类别,时间) "
             "select lpad(i::text, 24, '0'), 'CGJH', lpad(i::text, 24, '0'), '采购进货', "
             "'RK-20' || lpad((i / 900)::text, 4, '0') || '-' || lpad((i % 900 + 1)::text, 3, '0'), "
             "'2020-01-01', '张三', '已审核', '采购进货', '入库', '08:00:00' from generate_series(" + h0 + ", " + h1 + ") i";
        ls = "insert into 出入库明细 (编号,名称,单位,单价,数量,金额,ID,仓位,结存,原有库存数量,类型,换算比率) "
             "select 'HP' || lpad((i % " + goods + ")::text, 9, '0'), '货品', '个', 2.5, 1, 2.5, lpad((i / 5)::text, 24, '0'), "
             "'一号库', 1, 0, '入库', 1 from generate_series(" + l0 + ", " + l1 + ") i";
    }
    c.exec(hs);
    c.exec(ls);
    tx.commit();
    // Settle the freshly written tables now rather than under the measurement.
    c.exec(c.isSqlite() ? "analyze" : "vacuum analyze");
}

QStringList check(Connection &c, const QVector<QStringList> &ids);

// A database of goods with a ledger, and the three paths posting into it.
struct Ledgers {
    Connection &c;
    Services s;
    Batched batched;
    LineByLine lineByLine;
    explicit Ledgers(Connection &conn) : c(conn), s(conn), batched(conn), lineByLine(conn)
    {
        Transaction tx(c);
        QSqlQuery q(c.db());
        bench::prep(q, "insert into 货品目录 (编号,名称,仓位,库存,辅助库存,进货价,出货价,换算比率,助记码,ID) values (?,?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < kGoods; ++i) {
            bench::bind(q, {goodsNo(i), QString("货品%1").arg(i), "一号库", 10.0, 1.0, 3.0, 4.0, 10.0, "HP", makeRecordID()});
            bench::must(q);
        }
        tx.commit();
    }
    qint64 lines()
    {
        QSqlQuery cnt(c.db());
        cnt.exec("select count(*) from 出入库明细");
        return cnt.next() ? cnt.value(0).toLongLong() : -1;
    }
    QStringList faults() { return check(c, {s.ids, batched.ids, lineByLine.ids}); }
};

// Both ledgers' paths, a chunk of 64 vouchers on one ledger and then on the other (which goes
// first taking turns), within a chunk the ledger's three paths in turn in blocks of 8 vouchers,
// each on a day of its own (see bench::timeInBlocks; a day's 999 numbers are never reached
// here): the small ledger's times and the large one's, each the services, batched and line by
// line. Chunks rather than blocks take turns between the databases so that each path runs with
// its server process as warm as on a single database.
std::pair<bench::BlockTimes, bench::BlockTimes> measure(Ledgers &small, Ledgers &large, const QVector<Voucher> &vouchers,
                                                        int &day)
{
    const int chunk = 64, n = int(vouchers.size());
    std::pair<bench::BlockTimes, bench::BlockTimes> times;
    for (bench::BlockTimes *t : {&times.first, &times.second}) {
        t->total.fill(0, 3);
        t->blocks.resize(3);
    }
    for (int at = 0, k = 0; at < n; at += chunk, ++k) {
        for (int side : {k % 2, 1 - k % 2}) {
            Ledgers &l = side ? large : small;
            const auto v = [&vouchers, at](int i) -> const Voucher & { return vouchers[at + i]; };
            const bench::BlockTimes t = bench::timeInBlocks(
                {[&](int i) { l.s.post(l.c, v(i)); }, [&](int i) { l.batched.post(v(i)); }, [&](int i) { l.lineByLine.post(v(i)); }},
                std::min(chunk, n - at), day, 999);
            bench::BlockTimes &into = side ? times.second : times.first;
            for (int p = 0; p < 3; ++p) {
                into.total[p] += t.total[p];
                into.blocks[p] += t.blocks[p];
            }
        }
    }
    for (bench::BlockTimes *t : {&times.first, &times.second})
        for (const auto &b : t->blocks)
            t->ms << bench::median(b);
    return times;
}

// A value as the checks compare it: NULL apart from any text.
QString shown(const QVariant &v) { return v.isNull() ? QStringLiteral("<NULL>") : v.toString(); }

// A voucher as the paths must all have written it: its header but the record ID and the number's
// day, and its lines in their order but the voucher's ID and the stock they found and left
// (checked along each goods' lines by checkStock).
QString voucherText(QSqlQuery &header, QSqlQuery &lines, const QString &id)
{
    QStringList out;
    header.addBindValue(id);
    bench::must(header);
    if (!header.next())
        return QStringLiteral("no voucher");
    for (int i = 0; i < header.record().count(); ++i)
        out << shown(header.value(i));
    out[3] = out[3].left(3) + out[3].mid(9); // RK-yyMMdd-NNN: each path posts on days of its own
    lines.addBindValue(id);
    bench::must(lines);
    int n = 0;
    for (; lines.next(); ++n)
        for (int i = 0; i < lines.record().count(); ++i)
            out << shown(lines.value(i));
    out << QString("%1 lines").arg(n);
    return out.join('|');
}

// Along each goods' voucher lines in the order written, from the opening 10, 1 and 3: every line
// found the stock the one before it left and left its own quantity more, and the goods row holds
// what the last one left and the moving average of them all. Faults, empty when none.
QStringList checkStock(Connection &c)
{
    struct State {
        double stock = 10, aux = 1, price = 3;
    };
    std::map<QString, State> state;
    int off = 0;
    QSqlQuery q(c.db());
    bench::prep(q, "select d.编号, d.数量, d.辅助数量, d.单价, d.原有库存数量, d.结存, d.原有辅助数量, d.辅助库存结存 "
                   "from 出入库明细 d join 出入库单 h on h.ID = d.ID where h.引用单号 = ? order by d.流水号");
    q.addBindValue(headerOf().refNo);
    bench::must(q);
    const auto differ = [](double a, double b) { return std::abs(a - b) > 0.00005; };
    while (q.next()) {
        State &s = state[q.value(0).toString()];
        const double qty = q.value(1).toDouble(), aux = q.value(2).toDouble();
        if (differ(q.value(4).toDouble(), s.stock) || differ(q.value(5).toDouble(), round4(s.stock + qty)) ||
            differ(q.value(6).toDouble(), s.aux) || differ(q.value(7).toDouble(), round4(s.aux + aux)))
            ++off;
        s.price = bench::movingAverage(s.stock, s.price, qty, q.value(3).toDouble());
        s.stock = round4(s.stock + qty);
        s.aux = round4(s.aux + aux);
    }
    QStringList faults;
    if (off)
        faults << QString("%1 voucher lines whose stock before or after breaks the run of their goods").arg(off);
    int rowsOff = 0;
    bench::prep(q, "select 编号, 库存, 辅助库存, 进货价, 供应商 from 货品目录");
    bench::must(q);
    while (q.next()) {
        const auto it = state.find(q.value(0).toString());
        const State s = it == state.end() ? State{} : it->second;
        const QString supplier = it == state.end() ? QString() : QStringLiteral("DW1.供应商");
        if (differ(q.value(1).toDouble(), s.stock) || differ(q.value(2).toDouble(), s.aux) ||
            differ(q.value(3).toDouble(), s.price) || q.value(4).toString() != supplier)
            ++rowsOff;
    }
    if (rowsOff)
        faults << QString("%1 goods rows whose stock, aux stock, 进货价 or 供应商 differ from their voucher lines").arg(rowsOff);
    return faults;
}

// What the paths wrote, checked: every path's vouchers, taken in the order posted, the same as
// the ledger's, and the stock of every goods row (checkStock). Faults, empty when none.
QStringList check(Connection &c, const QVector<QStringList> &ids)
{
    QSqlQuery header(c.db()), lines(c.db());
    bench::prep(header, "select 引用单号,引用ID,引用类别,单据编号,制单日期,制单人,当前状态,原因,单据类别,单据备注,审核人,审核日期,"
                        "相关单位,单位编号,联系人,联系电话,时间,相关部门 from 出入库单 where ID = ?");
    bench::prep(lines, "select 编号,名称,规格,单位,单价,数量,金额,仓位,辅助数量,辅助单位,类别,供应商,条码,类型,换算比率,拼音码 "
                       "from 出入库明细 where ID = ? order by 流水号");
    const char *names[] = {"the ledger", "batched by hand", "line by line by hand"};
    QStringList faults;
    for (int p = 1; p < ids.size(); ++p) {
        int differing = 0;
        QString first; // the first that differs, beside the ledger's
        if (ids[p].size() != ids[0].size())
            faults << QString("%1 wrote %2 vouchers, %3 %4").arg(names[p]).arg(ids[p].size()).arg(names[0]).arg(ids[0].size());
        for (int k = 0; k < std::min(ids[p].size(), ids[0].size()); ++k) {
            const QString want = voucherText(header, lines, ids[0][k]), got = voucherText(header, lines, ids[p][k]);
            if (got != want || !want.endsWith(QString("|%1 lines").arg(kLinesPerVoucher))) {
                if (!differing++)
                    first = QString(" (the first: %1, %2's: %3)").arg(got, names[0], want);
            }
        }
        if (differing)
            faults << QString("%1 vouchers %2 differ from %3's%4").arg(differing).arg(names[p], names[0], first);
    }
    return faults + checkStock(c);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool pg = argc > 1 && QString(argv[1]) == "pg";
    int vouchers = 480;
    for (int i = 1; i < argc; ++i)
        if (QString(argv[i]).toInt() > 0)
            vouchers = std::min(QString(argv[i]).toInt(), 990);
    registerLedgerSchema();
    bench::BenchDb b(pg);
    Connection &c = b.conn();
    bench::printSetting(c, "the same rows written by hand through the program's statement channel, statements prepared "
                           "once, inside the voucher's transaction, the faster of two ways: batched as the ledger "
                           "batches (the voucher's goods rows read and locked by one statement in the one order; on "
                           "PostgreSQL the rows, lines and header numbered by its insert by one more) and line by line "
                           "(a row locked and moved by statements of its own a line)");
    bench::printLoad("start");
    // The large ledger in a database of its own beside the small one, the two timed in turn.
    bench::SecondDb second(b, "large");
    Connection &c2 = second.conn;
    std::mt19937 rng(42);
    Ledgers small(c), large(c2);
    int day = 0;

    fillLedger(c, 0, 10000);
    QElapsedTimer fill;
    fill.start();
    fillLedger(c2, 0, 1000000);
    const double fillS = fill.nsecsElapsed() / 1e9;
    measure(small, large, makeVouchers(32, rng), day); // warm-up
    const auto [atSmall, atLarge] = measure(small, large, makeVouchers(vouchers, rng), day);
    Clock::pin(QDateTime());
    const QStringList faults = small.faults() + large.faults();

    const char *db = pg ? "PostgreSQL" : "SQLite";
    std::printf("%s: %d vouchers x %d lines per path and ledger size (median of blocks of 8), the two ledgers taking "
                "turns a chunk of 64 at a time; ledgers of %lld and %lld lines at the end, the large one filled in %.1f s\n",
                db, vouchers, kLinesPerVoucher, small.lines(), large.lines(), fillS);
    // The floor: the faster hand-written way at each size.
    const auto floorOf = [](const bench::BlockTimes &t) { return std::min(t.ms[1], t.ms[2]); };
    for (const auto &[size, t] : {std::pair{"10k", &atSmall}, std::pair{"1M", &atLarge}})
        std::printf("%s: ledger %-3s: services %.3f ms/voucher, by hand batched %.3f, line by line %.3f; "
                    "services / floor %.2f (floor: %s; budget <= 1.3)\n",
                    db, size, t->ms[0], t->ms[1], t->ms[2], t->ms[0] / floorOf(*t),
                    t->ms[2] < t->ms[1] ? "line by line" : "batched");
    std::printf("%s: 1M ledger against 10k: services %.2f, floor %.2f (goal <= 1.2)\n", db,
                atLarge.ms[0] / atSmall.ms[0], floorOf(atLarge) / floorOf(atSmall));
    std::printf("%s: checks: %s\n", db,
                faults.isEmpty() ? "every voucher of both hand-written ways as the ledger's (header, lines), every "
                                   "line's stock before and after in the run of its goods, every goods row's stock, "
                                   "aux stock, 进货价 and 供应商 as its lines leave them"
                                 : qPrintable(faults.join("; ")));
    bench::printLoad("end");
    return faults.isEmpty() ? 0 : 1;
}
