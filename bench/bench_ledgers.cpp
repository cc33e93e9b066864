// The in/out ledgers on a year of vouchers: 1,000,000 voucher lines (100,000 vouchers of ten lines
// on 10,000 goods items, some reversed). The summary for a month and for the year and the detail
// ledger's first screen with its totals, each through its window (the statements, the model
// filled, the grid painted), against the floor: statements written here by hand for the same
// rows, with the indexes the schema has, walked raw (every value read), the faster of two forms
// where there are two (the summary; the detail totals on PostgreSQL); for the detail ledger's
// first screen, those rows shown by hand on a screen alike (a plain table of their texts, as large
// as the window's grid, its columns as hidden and widened to the texts), painted alike. The
// window's own statements walked raw are shown beside, every round's ratio, and the plans of the
// statements as the windows run them (prepared, with their values; on PostgreSQL the plan the
// server keeps for the window's own statement).
// Usage: bench_ledgers [pg] [vouchers (100000)] [detail]: fewer vouchers for a profiler's run;
// `detail` times the detail ledger alone.
#include "benchdb.h"
#include "benchscreen.h"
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
#include <QTableView>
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

// The plan of `st` as it runs prepared with its values. On PostgreSQL: the plan the server gives
// the statement of the same text that a window keeps prepared on this connection (how many generic
// and custom plans it has made so far said), else that of the statement prepared here and run once,
// as a statement prepared anew runs. On SQLite: the plan of the statement with its values bound.
QString planOf(Connection &c, const QString &title, const SqlCondition &st)
{
    QString out = "\n  plan of " + title;
    QSqlQuery q(c.db());
    if (c.isSqlite()) {
        bench::prep(q, "explain query plan " + st.sql);
        bench::bind(q, st.binds);
        bench::must(q);
        out += ":\n";
        while (q.next())
            out += "    " + q.value(3).toString() + "\n";
        return out;
    }
    QSqlQuery kept(c.db());
    bench::prep(kept, "select name, generic_plans, custom_plans from pg_prepared_statements where statement = ?");
    kept.addBindValue(numberedPlaceholders(st.sql));
    bench::must(kept);
    QString name = QStringLiteral("bench_plan");
    if (kept.next()) {
        name = kept.value(0).toString();
        out += QString(" (the window's prepared statement, %1 generic and %2 custom plans so far)")
                   .arg(kept.value(1).toLongLong())
                   .arg(kept.value(2).toLongLong());
    } else {
        if (!q.exec("prepare bench_plan as " + numberedPlaceholders(st.sql)))
            failed(q);
        out += " (prepared anew and run once, as the window runs it)";
    }
    // The values are the bench's own dates and numbers.
    QStringList values;
    for (const QVariant &b : st.binds)
        values << (b.typeId() == QMetaType::QString ? "'" + b.toString() + "'" : b.toString());
    if (!q.exec("explain (analyze, buffers, costs off) execute " + name +
                (values.isEmpty() ? QString() : "(" + values.join(", ") + ")")))
        failed(q);
    out += ":\n";
    while (q.next())
        out += "    " + q.value(0).toString() + "\n";
    if (name == QLatin1String("bench_plan") && !q.exec("deallocate bench_plan"))
        failed(q);
    return out;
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

// The detail totals, two ways (the faster of which is the floor): by one join, and on PostgreSQL
// also voucher by voucher (a lateral subquery kept apart, its lines read by the index), a plan no
// statistics can turn into a scan of every line.
SqlCondition detailTotalsFloor(const QDate &from, const QDate &to)
{
    SqlCondition st = period(from, to);
    st.sql = "select sum(d.数量), sum(d.金额) from 出入库单 h join 出入库明细 d on d.ID = h.ID where " + st.sql +
             " and h.是否红冲 = false";
    return st;
}

SqlCondition detailTotalsFloorByVoucher(const QDate &from, const QDate &to)
{
    SqlCondition st = period(from, to);
    st.sql = "select sum(s.数量), sum(s.金额) from 出入库单 h cross join lateral (select d.数量, d.金额 from 出入库明细 d "
             "where d.ID = h.ID offset 0) s where " + st.sql + " and h.是否红冲 = false";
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

// A statement's rows as the texts a screen shows, the first `columns` of each.
QVector<QStringList> textsOf(Connection &c, const SqlCondition &st, int columns)
{
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    bench::prep(q, st.sql);
    bench::bind(q, st.binds);
    bench::must(q);
    QVector<QStringList> rows;
    while (q.next()) {
        QStringList texts;
        for (int i = 0; i < columns; ++i)
            texts << bench::shown(q.value(i));
        rows << texts;
    }
    return rows;
}

// The detail ledger's first screen by hand: a window as large as the ledger's, a plain table where
// its grid is, the same columns hidden and as wide at first, widened to the texts they show.
struct DetailScreen {
    QWidget window;
    QTableView grid{&window};
    bench::Texts texts;
    bench::TextWidths widths{grid};
    explicit DetailScreen(const LedgerWindow &w)
    {
        const QTableView &ledger = *w.ledgerGrid();
        texts.titles = DetailLedgerModel::columnNames();
        grid.setModel(&texts);
        for (int col = 0; col < texts.titles.size(); ++col) {
            grid.setColumnHidden(col, ledger.isColumnHidden(col));
            grid.setColumnWidth(col, ledger.columnWidth(col));
        }
        window.resize(w.size());
        grid.setGeometry(QRect(ledger.mapTo(&w, QPoint()), ledger.size()));
        window.show();
    }
    // The totals row and the lines: shown, and the screen painted.
    qint64 show(QVector<QStringList> rows)
    {
        const qint64 n = rows.size();
        texts.replace(std::move(rows));
        widths.widen(grid, texts);
        window.grab();
        return n;
    }
};

struct Timing {
    std::vector<qint64> floor, statements, own, window; // a round each
    QString floorForm; // of several, the faster
};

void report(const char *what, const Timing &t)
{
    const double floor = double(median(t.floor)), window = double(median(t.window));
    std::printf("  %-42s floor %8.1f ms, its own statements %8.1f ms, window %8.1f ms, window / floor %.2f (goal <= 1.5)%s%s\n",
                what, floor / 1e6, median(t.own) / 1e6, window / 1e6, window / floor, t.floorForm.isEmpty() ? "" : "; floor ",
                qPrintable(t.floorForm));
    QStringList ratios;
    int within = 0;
    for (size_t r = 0; r < t.window.size(); ++r) {
        const double ratio = double(t.window[r]) / double(t.floor[r]);
        ratios << QString::number(ratio, 'f', 2);
        within += ratio <= 1.5 ? 1 : 0;
    }
    std::printf("  %-42s window / floor by round: %s; within 1.5 in %d of %zu rounds\n", "", qPrintable(ratios.join(' ')),
                within, t.window.size());
    if (!t.statements.empty())
        std::printf("  %-42s the floor's statements alone %.1f ms: window / them %.2f\n", "",
                    median(t.statements) / 1e6, window / double(median(t.statements)));
}
} // namespace

int main(int argc, char *argv[])
{
    const bool pg = bench::benchOnPg(argc, argv);
    QApplication app(argc, argv);
    bool detailOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (QString(argv[i]).toInt() > 0)
            kVouchers = QString(argv[i]).toInt();
        detailOnly = detailOnly || QString(argv[i]) == QLatin1String("detail");
    }
    registerLedgerSchema();
    registerStockWindows();
    bench::BenchDb b(pg);
    Connection &c = b.conn();
    bench::printSetting(c, "statements written here by hand for the same rows, walked raw through QSqlQuery: the "
                           "summary by window sums or grouped twice and joined (the faster), the detail totals by one "
                           "join or, on PostgreSQL, voucher by voucher (the faster), its first page by the period's "
                           "first and last voucher, then one ordered join with a limit; the detail ledger's first screen: those rows shown on a screen alike by hand (a "
                           "plain table of texts where its grid is, columns widened to the texts), painted alike");
    QElapsedTimer fillTime;
    fillTime.start();
    fill(c);
    // As autovacuum leaves a table some time after a fill: analysed, its pages marked all-visible.
    c.exec(pg ? "vacuum analyze" : "analyze");
    std::printf("%s: %d voucher lines in %d vouchers on %d goods items (filled in %.1f s)\n",
                pg ? "PostgreSQL" : "SQLite", kVouchers * kLinesPerVoucher, kVouchers, kGoods,
                fillTime.elapsed() / 1000.0);
    bench::printLoad("start");

    const QDate june1(2024, 6, 1), june30(2024, 6, 30), jan1(2024, 1, 1), dec31(2024, 12, 31);
    qint64 check = 0;
    QString plans;
    // A window's query for a period, through its 查询 with the first screen painted, against the
    // floor (the faster of its forms) and the window's own statements walked raw, in turn; then
    // `after` while the window still keeps its statements.
    auto timed = [&](LedgerWindow *w, const QDate &from, const QDate &to,
                     const QVector<std::function<qint64()>> &floors, const QStringList &forms,
                     const std::function<qint64()> &own, const std::function<void()> &after) {
        QVector<std::vector<qint64>> floorTimes(floors.size());
        Timing timing;
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer t;
            for (int f = 0; f < floors.size(); ++f) {
                t.start();
                check += floors[f]();
                floorTimes[f].push_back(t.nsecsElapsed());
            }
            t.restart();
            check += own();
            timing.own.push_back(t.nsecsElapsed());
            w->strip()->fromDate->setDate(from);
            w->strip()->toDate->setDate(to);
            t.restart();
            w->SpeedButton1Click();
            w->grab();
            timing.window.push_back(t.nsecsElapsed());
        }
        after();
        delete w;
        int fastest = 0;
        for (int f = 1; f < floors.size(); ++f)
            if (median(floorTimes[f]) < median(floorTimes[fastest]))
                fastest = f;
        timing.floor = floorTimes[fastest];
        if (floors.size() > 1)
            timing.floorForm = forms[fastest];
        return timing;
    };
    const auto shownWindow = [](LedgerWindow *w) {
        w->resize(1200, 800);
        w->show();
        return w;
    };
    auto summary = [&](const QDate &from, const QDate &to) {
        const SqlCondition byWindow = summaryFloorByWindow(from, to), byJoin = summaryFloorByJoin(from, to);
        const SqlCondition own = summaryStatement({from, to, {}, {}}, pg);
        return timed(shownWindow(new Tfrmtongji()), from, to,
                     {[&] { return rawWalk(c, byWindow); }, [&] { return rawWalk(c, byJoin); }},
                     {"by window sums", "grouped twice and joined"}, [&] { return rawWalk(c, own); }, [] {});
    };
    const int pageRows = DetailLedgerModel().pageSize();
    // The values of a statement's one row.
    auto bounds = [&](const SqlCondition &st) {
        QSqlQuery q(c.db());
        bench::prep(q, st.sql);
        bench::bind(q, st.binds);
        bench::must(q);
        if (!q.next())
            failed(q);
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        return row;
    };
    // The detail ledger's statements as the window runs them: its range of vouchers first, then
    // the totals in the form the period takes, and the first page.
    struct DetailStatements {
        SqlCondition range, totals, page;
    };
    auto detailStatements = [&](const DetailQuery &q) {
        DetailStatements st{detailRangeStatement(q, pg), {}, detailPageStatement(q, pg)};
        const QVariantList range = bounds(st.range);
        const bool byVoucher =
            pg && detailTotalsByVoucher(range.value(2).toLongLong(), range.value(4).toLongLong() - range.value(3).toLongLong() + 1);
        st.totals = detailTotalsStatement(q, pg, byVoucher);
        st.page.binds << range[0] << range[1] << range[0].toLongLong() - 1 << 0 << pageRows;
        return st;
    };
    auto floorPage = [&](const QDate &from, const QDate &to) {
        const QVariantList range = bounds(detailRangeFloor(from, to, pg));
        return detailPageFloor(from, to, range[0], range[1], pageRows);
    };
    auto detail = [&](const QDate &from, const QDate &to, const QString &when) {
        const QVector<SqlCondition> totalsFloors =
            pg ? QVector<SqlCondition>{detailTotalsFloor(from, to), detailTotalsFloorByVoucher(from, to)}
               : QVector<SqlCondition>{detailTotalsFloor(from, to)};
        const DetailQuery q{from, to, {}, {}};
        auto own = [&] {
            const DetailStatements st = detailStatements(q);
            return rawWalk(c, st.totals) + rawWalk(c, st.page);
        };
        auto *w = shownWindow(new TfrmMingOutIn());
        DetailScreen screen(*w);
        QVector<std::vector<qint64>> statements(totalsFloors.size());
        // The floor: the totals and the first page by hand, shown; its statements alone timed too.
        QVector<std::function<qint64()>> floors;
        for (int form = 0; form < totalsFloors.size(); ++form)
            floors << [&, form] {
                QElapsedTimer t;
                t.start();
                const QVector<QStringList> sums = textsOf(c, totalsFloors[form], 2);
                const QVector<QStringList> lines = textsOf(c, floorPage(from, to), int(screen.texts.titles.size()));
                statements[form].push_back(t.nsecsElapsed());
                QStringList first(screen.texts.titles.size());
                first[DetailLedgerModel::column("编号")] = QStringLiteral("合计:");
                first[DetailLedgerModel::column("数量")] = sums.value(0).value(0);
                first[DetailLedgerModel::column("金额")] = sums.value(0).value(1);
                return screen.show(QVector<QStringList>{first} + lines);
            };
        const QStringList forms{"totals by one join", "totals voucher by voucher"};
        Timing t = timed(w, from, to, floors, forms, own, [&] {
            const DetailStatements st = detailStatements(q);
            for (int form = 0; form < totalsFloors.size(); ++form)
                plans += planOf(c, "the floor of the detail totals for " + when + ", " + forms[form], totalsFloors[form]);
            plans += planOf(c, "the floor of the detail ledger's period range for " + when, detailRangeFloor(from, to, pg));
            plans += planOf(c, "the floor of the detail ledger's first page for " + when, floorPage(from, to));
            plans += planOf(c, "the detail ledger's period range for " + when, st.range);
            plans += planOf(c, "the detail ledger's totals for " + when, st.totals);
            plans += planOf(c, "the detail ledger's first page for " + when, st.page);
        });
        t.statements = statements[std::max<int>(0, int(forms.indexOf(t.floorForm)))];
        return t;
    };
    if (!detailOnly) {
        report("summary, June:", summary(june1, june30));
        report("summary, the year:", summary(jan1, dec31));
    }
    report("detail, June, first screen and totals:", detail(june1, june30, "June"));
    report("detail, the year, first screen and totals:", detail(jan1, dec31, "the year"));
    std::printf("  (checksum %lld; the detail ledger reads a page of %d lines)\n", (long long)check, pageRows);
    bench::printLoad("end");

    if (!detailOnly) {
        std::printf("%s", qPrintable(planOf(c, "the floor of the summary for June, by window sums",
                                            summaryFloorByWindow(june1, june30))));
        std::printf("%s", qPrintable(planOf(c, "the floor of the summary for June, grouped twice and joined",
                                            summaryFloorByJoin(june1, june30))));
        std::printf("%s", qPrintable(planOf(c, "the summary's own statement for June",
                                            summaryStatement({june1, june30, {}, {}}, pg))));
    }
    std::printf("%s", qPrintable(plans));
    return 0;
}
