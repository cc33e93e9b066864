// The in/out ledgers on a year of vouchers: 1,000,000 voucher lines (100,000 vouchers of ten lines
// on 10,000 goods items, some reversed). The summary for a month and for the year and the detail
// ledger's first screen with its totals, each through its window (the statements, the model
// filled, the grid painted), against the floor: statements written here by hand for the same
// rows, with the indexes the schema has, walked raw (every value read). The window's own
// statements walked raw are shown beside, and the plans of both.
// Usage: bench_ledgers [pg] [vouchers (100000)]: fewer vouchers for a profiler's run
#include "benchdb.h"
#include "stock/detailledger.h"
#include "stock/frmmingoutin.h"
#include "stock/frmtongji.h"
#include "stock/ledgerstrip.h"
#include "stock/stockmenu.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

using namespace orv;
using bench::failed;
using bench::median;

namespace {
constexpr int kGoods = 10000;
int kVouchers = 100000;
constexpr int kLinesPerVoucher = 10;
constexpr int kRounds = 9;

qint64 rawWalk(Connection &c, const SqlCondition &st) { return bench::rawWalk(c, st.sql, st.binds); }

void fill(Connection &c)
{
    static const char *const kinds[] = {"入库", "出库", "盘点"};
    static const char *const sources[] = {"采购进货", "货品销售", "盘点"};
    std::vector<double> stock(kGoods, 100);
    quint64 seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(seed >> 33);
    };
    Transaction tx(c);
    bench::Batch headers(c, "insert into 出入库单(ID,单据编号,引用单号,引用类别,制单日期,单据类别,是否红冲,相关单位,单位编号) values",
                         "(?,?,?,?,?,?,?,?,?)", "", 200);
    bench::Batch lines(c, "insert into 出入库明细(编号,名称,规格,单位,仓位,单价,数量,金额,ID,类型,结存,原有库存数量) values",
                       "(?,?,?,?,?,?,?,?,?,?,?,?)", "", 400);
    const QDate first(2024, 1, 1);
    for (int v = 0; v < kVouchers; ++v) {
        const int kind = v % 10 == 9 ? 2 : v % 2;
        const QString id = QString("V%1").arg(v, 10, 10, QChar('0'));
        const QString date = first.addDays(qint64(v) * 366 / kVouchers).toString(Qt::ISODate);
        headers.add({id, QString("NO-%1").arg(v), QString("SRC-%1").arg(v), QString::fromUtf8(sources[kind]), date,
                     QString::fromUtf8(kinds[kind]), v % 50 == 7, "甲公司", "DW1"});
        for (int k = 0; k < kLinesPerVoucher; ++k) {
            const int g = int(next() % kGoods);
            double qty = 1 + next() % 9;
            QString type = kind == 0 ? "入库" : "出库";
            if (kind == 2) {
                const int d = int(next() % 3);
                qty = d == 0 ? 0 : d == 1 ? qty : -qty;
                type = qty > 0 ? "入库" : qty < 0 ? "出库" : "相同";
            }
            const double before = stock[size_t(g)];
            const double after = kind == 1 ? before - qty : before + qty;
            stock[size_t(g)] = after;
            const double price = 2.5 + g % 13;
            lines.add({QString("HP%1").arg(g, 5, 10, QChar('0')), QString("货品%1").arg(g), "规格", "个",
                       QString("%1号库").arg(g % 5), price, qty, qty * price, id, type, after, before});
        }
    }
    headers.flush();
    lines.flush();
    tx.commit();
    c.exec(c.isSqlite() ? "analyze" : "analyze 出入库单");
    if (!c.isSqlite())
        c.exec("analyze 出入库明细");
}

// The statement with its values written in, for EXPLAIN (the values are the bench's own dates).
QString literal(const SqlCondition &st)
{
    QString sql = st.sql;
    for (const QVariant &b : st.binds) {
        const QString v = b.typeId() == QMetaType::QString ? "'" + b.toString() + "'" : b.toString();
        sql.replace(sql.indexOf('?'), 1, v);
    }
    return sql;
}

void printPlan(Connection &c, const QString &title, const SqlCondition &st)
{
    QSqlQuery q(c.db());
    const QString sql = c.isSqlite() ? "explain query plan " + literal(st)
                                     : "explain (analyze, buffers, costs off) " + literal(st);
    if (!q.exec(sql))
        failed(q);
    std::printf("\n  plan of %s:\n", qPrintable(title));
    while (q.next())
        std::printf("    %s\n", qPrintable(c.isSqlite() ? q.value(3).toString() : q.value(0).toString()));
}

// The floor: the same rows by statements written here, independent of the windows' own.
SqlCondition period(const QDate &from, const QDate &to)
{
    return {"h.制单日期 >= ? and h.制单日期 < ?", {from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)}};
}

// Per goods row as listed (编号, 名称, 仓位, 规格, 单位): the figures of its goods item (编号,
// 名称, 仓位) over the unreversed vouchers of the period, and its first and last line by 流水号.
// Two ways, the faster of which is the floor: window sums over the grouped rows with the lines
// looked up by key, and sums grouped twice, joined.
SqlCondition summaryFloorByWindow(const QDate &from, const QDate &to)
{
    SqlCondition st = period(from, to);
    st.sql = "select s.编号, s.名称, s.规格, s.单位, s.仓位, (select 原有库存数量 from 出入库明细 where 流水号 = s.first), "
             "s.qin, s.ain, s.qout, s.aout, (select 结存 from 出入库明细 where 流水号 = s.last) from ("
             "select d.编号, d.名称, d.仓位, d.规格, d.单位, "
             "sum(sum(case when d.类型 in ('入库', '相同') and h.单据类别 in ('入库', '盘点') then d.数量 end)) over g as qin, "
             "sum(sum(case when d.类型 in ('入库', '相同') and h.单据类别 in ('入库', '盘点') then d.金额 end)) over g as ain, "
             "sum(sum(case when d.类型 in ('出库', '相同') and h.单据类别 in ('出库', '盘点') then d.数量 end)) over g as qout, "
             "sum(sum(case when d.类型 in ('出库', '相同') and h.单据类别 in ('出库', '盘点') then d.金额 end)) over g as aout, "
             "min(min(d.流水号)) over g as first, max(max(d.流水号)) over g as last "
             "from 出入库单 h join 出入库明细 d on d.ID = h.ID where " + st.sql + " and h.是否红冲 = false "
             "group by d.编号, d.名称, d.仓位, d.规格, d.单位 window g as (partition by d.编号, d.名称, d.仓位)) s "
             "order by s.编号, s.名称, s.仓位, s.规格, s.单位";
    return st;
}

SqlCondition summaryFloorByJoin(const QDate &from, const QDate &to)
{
    SqlCondition st = period(from, to);
    st.sql = "with r as (select d.编号, d.名称, d.仓位, d.规格, d.单位, "
             "sum(case when d.类型 in ('入库', '相同') and h.单据类别 in ('入库', '盘点') then d.数量 end) as qin, "
             "sum(case when d.类型 in ('入库', '相同') and h.单据类别 in ('入库', '盘点') then d.金额 end) as ain, "
             "sum(case when d.类型 in ('出库', '相同') and h.单据类别 in ('出库', '盘点') then d.数量 end) as qout, "
             "sum(case when d.类型 in ('出库', '相同') and h.单据类别 in ('出库', '盘点') then d.金额 end) as aout, "
             "min(d.流水号) as first, max(d.流水号) as last "
             "from 出入库单 h join 出入库明细 d on d.ID = h.ID where " + st.sql + " and h.是否红冲 = false "
             "group by d.编号, d.名称, d.仓位, d.规格, d.单位), "
             "i as (select 编号, 名称, 仓位, sum(qin) as qin, sum(ain) as ain, sum(qout) as qout, sum(aout) as aout, "
             "min(first) as first, max(last) as last from r group by 编号, 名称, 仓位) "
             "select r.编号, r.名称, r.规格, r.单位, r.仓位, f.原有库存数量, i.qin, i.ain, i.qout, i.aout, t.结存 "
             "from r join i on i.编号 = r.编号 and i.名称 = r.名称 and i.仓位 = r.仓位 "
             "join 出入库明细 f on f.流水号 = i.first join 出入库明细 t on t.流水号 = i.last "
             "order by r.编号, r.名称, r.仓位, r.规格, r.单位";
    return st;
}

SqlCondition detailTotalsFloor(const QDate &from, const QDate &to)
{
    SqlCondition st = period(from, to);
    st.sql = "select sum(d.数量), sum(d.金额) from 出入库单 h join 出入库明细 d on d.ID = h.ID where " + st.sql +
             " and h.是否红冲 = false";
    return st;
}

// The period's first and last voucher (PostgreSQL reads them through the date index only when
// kept from walking the vouchers by 流水号), then the page: the lines of the vouchers from the
// first, in posting order, `rows` of them.
SqlCondition detailRangeFloor(const QDate &from, const QDate &to, bool pg)
{
    SqlCondition st = period(from, to);
    st.sql = pg ? "select min(流水号), max(流水号) from (select h.流水号 from 出入库单 h where " + st.sql + " offset 0) f"
                : "select min(h.流水号), max(h.流水号) from 出入库单 h where " + st.sql;
    return st;
}

SqlCondition detailPageFloor(const QDate &from, const QDate &to, const QVariant &first, const QVariant &last, int rows)
{
    SqlCondition st = period(from, to);
    st.binds << first << last;
    st.sql = "select h.ID, h.流水号, d.编号, d.名称, d.类别, d.规格, d.仓位, d.单位, d.原有库存数量, d.数量, d.结存, "
             "h.引用单号, h.引用类别, d.单价, d.金额, h.制单日期, h.相关单位, h.单位编号, h.是否红冲, d.流水号 "
             "from 出入库单 h join 出入库明细 d on d.ID = h.ID where " + st.sql + " and h.流水号 between ? and ? "
             "order by h.流水号, d.流水号 limit " + QString::number(rows);
    return st;
}

struct Timing {
    qint64 floor, own, window;
    const char *floorForm = nullptr;
};

void report(const char *what, const Timing &t)
{
    std::printf("  %-42s floor %8.1f ms, its own statements %8.1f ms, window %8.1f ms, window / floor %.2f (goal <= 1.5)%s%s\n",
                what, t.floor / 1e6, t.own / 1e6, t.window / 1e6, double(t.window) / double(t.floor),
                t.floorForm ? "; floor " : "", t.floorForm ? t.floorForm : "");
}
} // namespace

int main(int argc, char *argv[])
{
    const bool pg = bench::benchOnPg(argc, argv);
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (QString(argv[i]).toInt() > 0)
            kVouchers = QString(argv[i]).toInt();
    registerLedgerSchema();
    registerStockWindows();
    bench::BenchDb b(pg);
    Connection &c = b.conn();
    bench::printSetting(c, "statements written here by hand for the same rows, walked raw through QSqlQuery: the "
                           "summary by window sums or grouped twice and joined (the faster), the detail totals by one "
                           "join, its first page by the period's first and last voucher, then one ordered join with a "
                           "limit");
    QElapsedTimer fillTime;
    fillTime.start();
    fill(c);
    // As autovacuum leaves a table some time after a fill: analysed, its pages marked all-visible.
    c.exec(pg ? "vacuum analyze" : "analyze");
    std::printf("%s: %d voucher lines in %d vouchers on %d goods items (filled in %.1f s)\n",
                pg ? "PostgreSQL" : "SQLite", kVouchers * kLinesPerVoucher, kVouchers, kGoods,
                fillTime.elapsed() / 1000.0);

    const QDate june1(2024, 6, 1), june30(2024, 6, 30), jan1(2024, 1, 1), dec31(2024, 12, 31);
    qint64 check = 0;
    // A window's query for a period, through its 查询 with the first screen painted, against the
    // floor (the faster of its forms) and the window's own statements walked raw, in turn.
    auto timed = [&](LedgerWindow *w, const QDate &from, const QDate &to,
                     const QVector<std::function<qint64()>> &floors, const std::function<qint64()> &own) {
        QVector<std::vector<qint64>> floorTimes(floors.size());
        std::vector<qint64> ownTimes, windowTimes;
        w->resize(1200, 800);
        w->show();
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer t;
            for (int f = 0; f < floors.size(); ++f) {
                t.start();
                check += floors[f]();
                floorTimes[f].push_back(t.nsecsElapsed());
            }
            t.restart();
            check += own();
            ownTimes.push_back(t.nsecsElapsed());
            w->strip()->fromDate->setDate(from);
            w->strip()->toDate->setDate(to);
            t.restart();
            w->SpeedButton1Click();
            w->grab();
            windowTimes.push_back(t.nsecsElapsed());
        }
        delete w;
        int fastest = 0;
        for (int f = 1; f < floors.size(); ++f)
            if (median(floorTimes[f]) < median(floorTimes[fastest]))
                fastest = f;
        Timing timing{median(floorTimes[fastest]), median(ownTimes), median(windowTimes)};
        if (floors.size() > 1)
            timing.floorForm = fastest == 0 ? "by window sums" : "grouped twice and joined";
        return timing;
    };
    auto summary = [&](const QDate &from, const QDate &to) {
        const SqlCondition byWindow = summaryFloorByWindow(from, to), byJoin = summaryFloorByJoin(from, to);
        const SqlCondition own = summaryStatement({from, to, {}, {}}, pg);
        return timed(new Tfrmtongji(), from, to, {[&] { return rawWalk(c, byWindow); }, [&] { return rawWalk(c, byJoin); }},
                     [&] { return rawWalk(c, own); });
    };
    const int pageRows = DetailLedgerModel().pageSize();
    // Two values of a statement's one row.
    auto bounds = [&](const SqlCondition &st) {
        QSqlQuery q(c.db());
        q.prepare(st.sql);
        for (const QVariant &v : st.binds)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            failed(q);
        return std::make_pair(q.value(0), q.value(1));
    };
    // The detail ledger's first page: its range of vouchers read first, as the window does.
    auto firstPage = [&](const DetailQuery &q) {
        const auto [first, last] = bounds(detailRangeStatement(q, pg));
        SqlCondition page = detailPageStatement(q, pg);
        page.binds << first << last << first.toLongLong() - 1 << 0 << pageRows;
        return page;
    };
    auto floorPage = [&](const QDate &from, const QDate &to) {
        const auto [first, last] = bounds(detailRangeFloor(from, to, pg));
        return detailPageFloor(from, to, first, last, pageRows);
    };
    auto detail = [&](const QDate &from, const QDate &to) {
        const SqlCondition totalsFloor = detailTotalsFloor(from, to);
        const DetailQuery q{from, to, {}, {}};
        const SqlCondition totals = detailTotalsStatement(q, pg);
        // The window's three statements: totals, the period's vouchers, the first page.
        auto own = [&] { return rawWalk(c, totals) + rawWalk(c, firstPage(q)); };
        return timed(new TfrmMingOutIn(), from, to,
                     {[&] { return rawWalk(c, totalsFloor) + rawWalk(c, floorPage(from, to)); }}, own);
    };
    report("summary, June:", summary(june1, june30));
    report("summary, the year:", summary(jan1, dec31));
    report("detail, June, first screen and totals:", detail(june1, june30));
    report("detail, the year, first screen and totals:", detail(jan1, dec31));
    std::printf("  (checksum %lld; the detail ledger reads a page of %d lines)\n", (long long)check, pageRows);

    printPlan(c, "the floor of the summary for June, by window sums", summaryFloorByWindow(june1, june30));
    printPlan(c, "the floor of the summary for June, grouped twice and joined", summaryFloorByJoin(june1, june30));
    printPlan(c, "the summary's own statement for June", summaryStatement({june1, june30, {}, {}}, pg));
    printPlan(c, "the floor of the detail totals for June", detailTotalsFloor(june1, june30));
    printPlan(c, "the detail ledger's own totals for June", detailTotalsStatement({june1, june30, {}, {}}, pg));
    printPlan(c, "the floor of the detail ledger's period range for June", detailRangeFloor(june1, june30, pg));
    printPlan(c, "the floor of the detail ledger's first page for June", floorPage(june1, june30));
    printPlan(c, "the detail ledger's own period range for June", detailRangeStatement({june1, june30, {}, {}}, pg));
    printPlan(c, "the detail ledger's own first page for June", firstPage({june1, june30, {}, {}}));
    return 0;
}
