// The in/out summary and detail ledgers and their condition filter: the summary against the
// per-goods statements it replaces, the detail ledger's order, red rows and totals, the
// conditions' SQL, and the windows driven as an operator would.
#include "stockfixture.h"
#include "operatorinput.h"
#include "scriptedprompt.h"
#include "testdb.h"
#include "../goods/xlsxsheet.h"

#include "app/appglobals.h"
#include "common/clock.h"
#include "data/dataset.h"
#include "goods/excelexport.h"
#include "goods/goodslines.h"
#include "stock/detailledger.h"
#include "stock/frmmingoutin.h"
#include "stock/frmselect.h"
#include "stock/frmtongji.h"
#include "stock/ledgerstrip.h"
#include "stock/stockmenu.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace orv;
using namespace orv::test;
using stocktest::Line;
using stocktest::query;
using stocktest::Voucher;
using xlsxtest::Sheet;

namespace {
// The March bounds that most rows use. The February and April vouchers of the fixture lie just
// outside them.
const QDate kMarch1(2024, 3, 1), kMarch31(2024, 3, 31);

// A: one goods item listed with two 规格; B: receipts, issues and a '相同' line of a count; C: only
// in a reversed voucher; D: a surplus of a count; E: a '相同' line with a quantity; F: a voucher
// stamped late on the period's last day. Vouchers outside March on both sides.
void writeFixture(Connection &c)
{
    const Line a6{"A1", "螺丝", "一号库", "M6", "个", "入库"};
    const Line a8{"A1", "螺丝", "一号库", "M8", "个", "出库"};
    const Line b{"B1", "垫片", "二号库", "", "片", "入库"};
    // Takes the Line by value and overwrites its kind, quantity, amount and the balances before
    // and after. Each base line can therefore be reused with other figures, and its sixth
    // constructor argument never reaches a written line.
    auto with = [](Line l, const char *kind, double qty, double amount, double before, double after) {
        l.kind = QString::fromUtf8(kind);
        l.qty = qty;
        l.amount = amount;
        l.before = before;
        l.after = after;
        return l;
    };
    using stocktest::writeVoucher;
    // Lies outside March. Its closing balance of 100 reappears as A1's opening balance on CGJH-1,
    // the first March line.
    writeVoucher(c, {VoucherIn, "2024-02-29", "CGJH-0", "采购进货", "张三", {with(a6, "入库", 100, 50, 0, 100)}});
    writeVoucher(c, {VoucherIn, "2024-03-01", "CGJH-1", "采购进货", "张三",
                     {with(a6, "入库", 10, 5, 100, 110), with(b, "入库", 4, 8, 1, 5)}});
    writeVoucher(c, {VoucherOut, "2024-03-10", "XS-1", "货品销售", "李四",
                     {with(a8, "出库", 3, 1.5, 110, 107), with(b, "出库", 1, 2, 5, 4)}});
    // The trailing true marks this voucher reversed. Its two lines, including C1's only line, drop
    // out of the summary and of every totals row, but the detail ledger still lists them.
    writeVoucher(c, {VoucherIn, "2024-03-15", "CGJH-2", "采购进货", "张三",
                     {with(a6, "入库", 50, 25, 107, 157), with({"C1", "螺母", "一号库", "", "个"}, "入库", 7, 7, 0, 7)},
                     true});
    // A count voucher. A1 posts a negative 出库 line, B1 and E1 post '相同' lines, and D1 posts a 入库
    // surplus.
    writeVoucher(c, {VoucherCount, "2024-03-31", "PD-1", "盘点", "王五",
                     {with(a6, "出库", -2, -1, 157, 155), with(b, "相同", 0, 0, 4, 4),
                      with({"D1", "扳手", "三号库", "", "把"}, "入库", 2, 6, 3, 5),
                      with({"E1", "钳子", "一号库", "", "把"}, "相同", 1, 1, 2, 2)}});
    // The time of 18:30 on the last day tests the period's upper bound. That bound gets "
    // 23:59:59" appended, so this voucher falls inside a period ending March 31.
    writeVoucher(c, {VoucherOut, "2024-03-31 18:30:00", "XS-2", "货品销售", "李四",
                     {with({"F1", "胶带", "二号库", "", "卷"}, "出库", 1, 1, 5, 4)}});
    writeVoucher(c, {VoucherIn, "2024-04-01", "CGJH-3", "采购进货", "张三", {with(b, "入库", 9, 9, 4, 13)}});
}

// An aggregate over no matching lines yields NULL, which shows as "0". For example, D1's issues
// come out as "0" and "0".
QString figure(const QVariant &v) { return v.isNull() ? QStringLiteral("0") : generalNumber(v.toDouble()); }

// The summary as one goods statement and three statements per goods item compute it, bound.
QList<QStringList> referenceSummary(TestDb &t, const QDate &d1, const QDate &d2, const SqlCondition &goods,
                                    const SqlCondition &w)
{
    // Reversed vouchers are excluded here. The end date is padded to 23:59:59 so that late
    // vouchers on the last day count.
    const QString period = "制单日期 between ? and ? and 是否红冲='0'";
    const QVariantList periodBinds{d1.toString(Qt::ISODate), d2.toString(Qt::ISODate) + " 23:59:59"};
    QString extra;
    QVariantList extraBinds;
    // An empty condition adds neither SQL nor binds. Otherwise goods comes before w in both the
    // SQL and the binds, so the placeholders and the values stay in the same order.
    for (const SqlCondition &c : {goods, w}) {
        if (!c.isEmpty()) {
            extra += " and " + c.sql;
            extraBinds += c.binds;
        }
    }
    // The binds are ordered extraBinds then periodBinds because the extra conditions come before
    // the period subquery in the text. Grouping by 规格 and 单位 gives A1 one row for M6 and one for
    // M8.
    QSqlQuery g = query(t,
                      "select 出入库明细.规格,出入库明细.单位,出入库明细.编号,出入库明细.名称,出入库明细.仓位 from "
                      "出入库明细,出入库单 where 出入库明细.ID=出入库单.ID" + extra +
                          " and 出入库单.ID in (select ID from 出入库单 where " + period +
                          ") group by 出入库明细.编号,出入库明细.名称,出入库明细.仓位,出入库明细.规格,出入库明细.单位",
                      extraBinds + periodBinds);
    QList<QStringList> rows;
    while (g.next()) {
        // The key is code, name and place only, without 规格. The sums and balances are therefore
        // per goods item, and both of A1's 规格 rows get the same figures.
        const QVariantList goodsKey{g.value(2), g.value(3), g.value(4)};
        QStringList r{g.value(2).toString(), g.value(3).toString(), g.value(0).toString(), g.value(1).toString(),
                      g.value(4).toString()};
        // Only w narrows the sums; the goods text selects rows only. QString::arg fills both %1
        // placeholders. A '相同' line in a count voucher therefore counts on both sides: E1 shows 1
        // and 1 received and 1 and 1 issued.
        const QString sums = "select sum(出入库明细.数量),sum(出入库明细.金额) from 出入库明细,出入库单 where "
                             "出入库明细.ID=出入库单.ID" + (w.isEmpty() ? QString() : " and " + w.sql) +
                             " and ((出入库明细.类型='%1') or (出入库明细.类型='相同')) and 出入库明细.编号=? and "
                             "出入库明细.名称=? and 出入库明细.仓位=? and 出入库单.ID in (select ID from 出入库单 where "
                             "((单据类别='%1') or (单据类别='盘点')) and " + period + ")";
        QStringList in, out;
        for (const char *kind : {"入库", "出库"}) {
            QSqlQuery s = query(t, sums.arg(QString::fromUtf8(kind)), w.binds + goodsKey + periodBinds);
            // An aggregate with no group by always returns one row, so next() positions it even
            // when nothing matches.
            s.next();
            (qstrcmp(kind, "入库") == 0 ? in : out) << figure(s.value(0)) << figure(s.value(1));
        }
        // The balances ignore both conditions and read the first and last lines by line 流水号. For
        // A1 in March, the opening 100 comes from CGJH-1 and the closing 155 from PD-1, since the
        // reversed CGJH-2 is left out.
        QSqlQuery b = query(t,
                          "select 原有库存数量,结存 from 出入库明细,出入库单 where 出入库明细.ID=出入库单.ID and "
                          "出入库单.ID in (select ID from 出入库单 where " + period +
                              ") and 出入库明细.编号=? and 出入库明细.名称=? and 出入库明细.仓位=? "
                              "order by 出入库明细.流水号 asc",
                          periodBinds + goodsKey);
        QVariant before, after;
        if (b.next())
            before = b.value(0);
        // Each pass keeps the current row's 结存 before advancing, so after holds the last line's
        // value when the loop ends.
        do
            after = b.value(1);
        while (b.next());
        r << figure(before) << in << out << figure(after);
        rows << r;
    }
    // Sorted because the group order is up to the database. modelRows for the summary sorts the
    // model's rows the same way before comparing.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The detail ledger as the union of its lines and its totals row computes it, bound: the totals
// row first, then every line of the period's vouchers by voucher (and, within one, line) 流水号.
QList<QStringList> referenceDetail(TestDb &t, const QDate &d1, const QDate &d2, const SqlCondition &goods,
                                   const SqlCondition &w)
{
    const QVariantList periodBinds{d1.toString(Qt::ISODate), d2.toString(Qt::ISODate) + " 23:59:59"};
    QString extra;
    QVariantList extraBinds;
    for (const SqlCondition &c : {goods, w}) {
        if (!c.isEmpty()) {
            extra += " and " + c.sql;
            extraBinds += c.binds;
        }
    }
    // The %1 takes the red filter for the totals and nothing for the lines. The totals therefore
    // leave reversed vouchers out, while their lines are still listed.
    const QString vouchers = " and 出入库单.ID in (select ID from 出入库单 where 制单日期 between ? and ?%1)";
    QSqlQuery totals = query(t, "select sum(出入库明细.数量), sum(出入库明细.金额) from 出入库单, 出入库明细 "
                                "where 出入库单.ID=出入库明细.ID" + extra + vouchers.arg(" and 是否红冲='0'"),
                             extraBinds + periodBinds);
    totals.next();
    // Every cell of the totals row is empty except 编号, 数量 and 金额, which is why 名称 reads empty on
    // row 0.
    QStringList first(DetailLedgerModel::columnNames().size());
    first[DetailLedgerModel::column("编号")] = "合计:";
    const QVariant qty = totals.value(0), amount = totals.value(1);
    first[DetailLedgerModel::column("数量")] = Field(&qty, false).asString();
    first[DetailLedgerModel::column("金额")] = Field(&amount, false).asString();
    QList<QStringList> rows{first};
    // The select list must follow DetailLedgerModel::columnNames() in order, because the loop
    // below reads value(c) for model column c. Voucher 流水号 then line 流水号 gives the posting order.
    QSqlQuery lines = query(t,
                            "select 出入库单.ID, 出入库单.流水号, 出入库明细.编号, 出入库明细.名称, 出入库明细.类别, "
                            "出入库明细.规格, 出入库明细.仓位, 出入库明细.单位, 出入库明细.原有库存数量, 出入库明细.数量, "
                            "出入库明细.结存, 出入库单.引用单号, 出入库单.引用类别, 出入库明细.单价, 出入库明细.金额, "
                            "出入库单.制单日期, 出入库单.相关单位, 出入库单.单位编号, 出入库单.是否红冲 "
                            "from 出入库单, 出入库明细 where 出入库单.ID=出入库明细.ID" + extra + vouchers.arg("") +
                                " order by 出入库单.流水号, 出入库明细.流水号",
                            extraBinds + periodBinds);
    while (lines.next()) {
        QStringList r;
        for (int c = 0; c < DetailLedgerModel::columnNames().size(); ++c) {
            const QVariant v = lines.value(c);
            // Each value goes through Field, with the second argument true only for the 是否红冲
            // column.
            r << Field(&v, c == DetailLedgerModel::column("是否红冲")).asString();
        }
        rows << r;
    }
    return rows;
}

// Left unsorted because the order is under test: the totals row first, then the lines in posting
// order.
QList<QStringList> modelRows(const DetailLedgerModel &m)
{
    QList<QStringList> rows;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList texts;
        for (int c = 0; c < DetailLedgerModel::columnNames().size(); ++c)
            texts << m.text(r, c);
        rows << texts;
    }
    return rows;
}

// goodsRowCount() leaves out the totals row, which sits at index goodsRowCount().
QList<QStringList> modelRows(const SummaryLedgerModel &m)
{
    QList<QStringList> rows;
    for (int r = 0; r < m.goodsRowCount(); ++r)
        rows << m.rowTexts(r);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// "connective|field|operator|value" terms into a condition list.
ConditionList conditions(const QStringList &terms)
{
    ConditionList list;
    for (const QString &t : terms) {
        const QStringList p = t.split('|');
        list.add({Connective(QStringList{"并且", "或者", "排除"}.indexOf(p[0])), int(conditionFields().indexOf(p[1])),
                  p[2] == "包含(like)" ? ConditionOp::Contains : ConditionOp::Equals, p[3]});
    }
    return list;
}

QStringList column(const DetailLedgerModel &m, const QString &name)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.text(r, name);
    return out;
}
} // namespace

class TestLedgers : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> db;

private slots:
    // One fixture for the statements: they only read.
    void initTestCase()
    {
        // The schema and window registrations must come before the database is built and the
        // fixture written.
        registerLedgerSchema();
        registerStockWindows();
        db = std::make_unique<TestDb>();
        writeFixture(db->conn());
    }
    void cleanupTestCase() { db.reset(); }
    // The globals are reset before each test. This way a filter mode set by one window test is not
    // carried into another.
    void init() { G = AppGlobals{}; }
    void cleanup() { Clock::pin(QDateTime()); }

    void summaryAgainstPerGoodsStatements_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("goodsItem");
        QTest::addColumn<QString>("goodsText");
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<int>("rows");
        // In March there are six rows: A1 M6, A1 M8, B1, D1, E1 and F1. C1 has only reversed
        // lines. The first day alone gives A1 M6 and B1 from CGJH-1. The last day gives A1 M6, B1,
        // D1 and E1 from PD-1, plus F1.
        QTest::newRow("March") << kMarch1 << kMarch31 << 0 << "" << QStringList{} << 6;
        QTest::newRow("its first day") << kMarch1 << kMarch1 << 0 << "" << QStringList{} << 2;
        QTest::newRow("its last day, late voucher included") << kMarch31 << kMarch31 << 0 << "" << QStringList{} << 5;
        QTest::newRow("goods name") << kMarch1 << kMarch31 << 1 << "螺" << QStringList{} << 2;
        // A quote in the goods text must match nothing rather than break the statement.
        QTest::newRow("code with a quote") << kMarch1 << kMarch31 << 0 << "A'" << QStringList{} << 0;
        QTest::newRow("place, other case") << kMarch1 << kMarch31 << 2 << "二号" << QStringList{} << 2;
        QTest::newRow("show all ignores the text") << kMarch1 << kMarch31 << 3 << "zzz" << QStringList{} << 6;
        QTest::newRow("maker narrows goods and sums")
            << kMarch1 << kMarch31 << 3 << "" << QStringList{"并且|制单人|等于(=)|张三"} << 2;
        // Evaluated as name LIKE 螺 or (code B1 and category not 货品销售). This keeps A1 M6 and A1 M8
        // by name, and B1 through CGJH-1 and PD-1.
        QTest::newRow("or, then exclude")
            << kMarch1 << kMarch31 << 3 << ""
            << QStringList{"并且|货品名称|包含(like)|螺", "或者|货品编号|等于(=)|B1", "排除|单据类别|等于(=)|货品销售"} << 3;
        QTest::newRow("a year without vouchers") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << 0 << ""
                                                 << QStringList{} << 0;
    }
    void summaryAgainstPerGoodsStatements()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, goodsItem);
        QFETCH(QString, goodsText);
        QFETCH(QStringList, terms);
        QFETCH(int, rows);
        // The condition SQL depends on the database. On Postgres, LIKE becomes ilike.
        const bool pg = TestDb::isPostgres();
        const SqlCondition w = conditions(terms).sql(pg);
        SummaryLedgerModel m;
        m.compute(db->conn(), {from, to, {goodsItem, goodsText}, w});
        const QList<QStringList> expected =
            referenceSummary(*db, from, to, ledgerGoodsCondition(goodsItem, goodsText, pg), w);
        QCOMPARE(modelRows(m), expected);
        QCOMPARE(m.goodsRowCount(), rows);
        // The totals add the rows shown.
        const int last = m.goodsRowCount();
        QCOMPARE(m.text(last, 0), QString("       合计:         "));
        // The totals come from summing the reference rows column by column. Both of A1's rows
        // count, so March's opening balance is 100+100+1+3+2+5=211.
        for (int c = SummaryLedgerModel::Before; c <= SummaryLedgerModel::After; ++c) {
            double sum = 0;
            for (const QStringList &r : expected)
                sum += r[c].toDouble();
            QCOMPARE(m.text(last, c), generalNumber(sum));
        }
    }

    void summaryFigures()
    {
        SummaryLedgerModel m;
        m.compute(db->conn(), {kMarch1, kMarch31, {}, {}});
        QHash<QString, QStringList> byRow;
        for (const QStringList &r : modelRows(m))
            byRow[r[0] + r[2]] = r.mid(5);
        // before, in qty, in amount, out qty, out amount, after
        QCOMPARE(byRow.value("A1M6"), (QStringList{"100", "10", "5", "1", "0.5", "155"}));
        QCOMPARE(byRow.value("A1M8"), byRow.value("A1M6")); // one goods item, two 规格
        QCOMPARE(byRow.value("B1"), (QStringList{"1", "4", "8", "1", "2", "4"}));
        QVERIFY(!byRow.contains("C1"));                       // only reversed lines
        QCOMPARE(byRow.value("D1"), (QStringList{"3", "2", "6", "0", "0", "5"}));
        QCOMPARE(byRow.value("E1"), (QStringList{"2", "1", "1", "1", "1", "2"})); // '相同' on both sides
        QCOMPARE(byRow.value("F1"), (QStringList{"5", "0", "0", "1", "1", "4"}));
        // The closing total is 155+155+4+5+2+4=325. The received quantity is 10+10+4+2+1+0=27.
        QCOMPARE(m.rowTexts(m.goodsRowCount()).mid(5), (QStringList{"211", "27", "25", "5", "5", "325"}));

        // A condition narrows the receipts and issues, never the balances.
        m.compute(db->conn(), {kMarch1, kMarch31, {}, conditions({"并且|制单人|等于(=)|张三"}).sql(TestDb::isPostgres())});
        // Only CGJH-1 is left under the maker condition. A1 M8 disappears because its only line is
        // on XS-1, and the balances are still 100/155 and 1/4.
        QCOMPARE(modelRows(m), (QList<QStringList>{{"A1", "螺丝", "M6", "个", "一号库", "100", "10", "5", "0", "0", "155"},
                                                   {"B1", "垫片", "", "片", "二号库", "1", "4", "8", "0", "0", "4"}}));
    }

    void conditionSql_data()
    {
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("binds");
        QTest::addColumn<QStringList>("entries");
        // The 单据编号 field is matched against 出入库单.引用单号.
        QTest::newRow("one") << QStringList{"并且|单据编号|等于(=)|CGJH-1"} << "(出入库单.引用单号 = ?)"
                             << QVariantList{"CGJH-1"} << QStringList{"       单据编号  等于(=)   CGJH-1"};
        // The first term's connective is ignored, so 排除 still gives a positive LIKE, and its entry
        // shows blanks where a connective would be. LIKE values are wrapped as %value%.
        QTest::newRow("the first is positive whatever its connective")
            << QStringList{"排除|货品名称|包含(like)|螺"} << "(出入库明细.名称 LIKE ?)" << QVariantList{"%螺%"}
            << QStringList{"       货品名称  包含(like)   螺"};
        // The terms join without parentheses, so SQL's and-before-or decides the grouping. 排除
        // becomes <> or not LIKE after an "and".
        QTest::newRow("flat, and before or")
            << QStringList{"并且|货品名称|包含(like)|螺", "或者|货品编号|等于(=)|B1", "排除|单据类别|等于(=)|货品销售",
                           "排除|相关部门|包含(like)|仓"}
            << "(出入库明细.名称 LIKE ? or 出入库明细.编号 = ? and 出入库单.引用类别 <> ? and 出入库单.相关部门 not LIKE ?)"
            << QVariantList{"%螺%", "B1", "货品销售", "%仓%"}
            << QStringList{"       货品名称  包含(like)   螺", "或者   货品编号  等于(=)   B1",
                           "排除   单据类别  等于(=)   货品销售", "排除   相关部门  包含(like)   仓"};
        // An empty LIKE value binds "%%". The quote travels as a bind value and is never spliced
        // into the SQL.
        QTest::newRow("empty value, a quote") << QStringList{"并且|制单人|包含(like)|", "并且|原因|等于(=)|O'Brien"}
                                              << "(出入库单.制单人 LIKE ? and 出入库单.原因 = ?)"
                                              << QVariantList{"%%", "O'Brien"}
                                              << QStringList{"       制单人  包含(like)   ", "并且   原因  等于(=)   O'Brien"};
    }
    void conditionSql()
    {
        QFETCH(QStringList, terms);
        QFETCH(QString, sql);
        QFETCH(QVariantList, binds);
        QFETCH(QStringList, entries);
        const bool pg = TestDb::isPostgres();
        const ConditionList list = conditions(terms);
        const SqlCondition w = list.sql(pg);
        QCOMPARE(w.sql, QString(sql).replace("LIKE", pg ? "ilike" : "like"));
        QCOMPARE(w.binds, binds);
        for (int i = 0; i < entries.size(); ++i)
            QCOMPARE(list.entryText(i), entries[i]);
        // Every generated condition runs.
        SummaryLedgerModel m;
        // Running the condition on the real database checks that the SQL is valid there.
        m.compute(db->conn(), {kMarch1, kMarch31, {}, w});
    }

    // The rows the detail ledger reads page by page are the union statement's, the figures alike.
    void detailAgainstUnionStatement_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("goodsItem");
        QTest::addColumn<QString>("goodsText");
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<int>("lines");
        // In March there are 11 lines: 2 on CGJH-1, 2 on XS-1, 2 on the reversed CGJH-2, 4 on PD-1
        // and 1 on XS-2. February to April adds CGJH-0 and CGJH-3, for 13.
        QTest::newRow("March") << kMarch1 << kMarch31 << 0 << "" << QStringList{} << 11;
        QTest::newRow("its last day, late voucher included") << kMarch31 << kMarch31 << 0 << "" << QStringList{} << 5;
        QTest::newRow("February to April") << QDate(2024, 2, 1) << QDate(2024, 4, 30) << 0 << "" << QStringList{} << 13;
        // The name condition keeps A1's four lines and the reversed C1 螺母 line. The exclude row
        // keeps those five, minus nothing, plus B1 on CGJH-1 and PD-1, for 7.
        QTest::newRow("goods name") << kMarch1 << kMarch31 << 1 << "螺" << QStringList{} << 5;
        QTest::newRow("place, other case") << kMarch1 << kMarch31 << 2 << "二号" << QStringList{} << 4;
        QTest::newRow("or, then exclude")
            << kMarch1 << kMarch31 << 3 << ""
            << QStringList{"并且|货品名称|包含(like)|螺", "或者|货品编号|等于(=)|B1", "排除|单据类别|等于(=)|货品销售"} << 7;
        QTest::newRow("a year without vouchers") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << 0 << ""
                                                 << QStringList{} << 0;
    }
    void detailAgainstUnionStatement()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, goodsItem);
        QFETCH(QString, goodsText);
        QFETCH(QStringList, terms);
        QFETCH(int, lines);
        const bool pg = TestDb::isPostgres();
        const SqlCondition w = conditions(terms).sql(pg);
        DetailLedgerModel m;
        m.setPageSize(2); // pages end inside a voucher and between two
        m.load(db->conn(), {from, to, {goodsItem, goodsText}, w});
        m.fetchAll();
        const QList<QStringList> reference = referenceDetail(*db, from, to, ledgerGoodsCondition(goodsItem, goodsText, pg), w);
        QCOMPARE(modelRows(m), reference);
        QCOMPARE(m.lineCount(), lines);
        // The totals alike whichever form a period's length takes.
        for (const bool byVoucher : {false, true}) {
            const SqlCondition st = detailTotalsStatement({from, to, {goodsItem, goodsText}, w}, pg, byVoucher);
            QSqlQuery sums = query(*db, st.sql, st.binds);
            QVERIFY(sums.next());
            QCOMPARE(detailTotalsTexts({sums.value(0), sums.value(1)}),
                     (QStringList{reference[0][DetailLedgerModel::column("数量")],
                                  reference[0][DetailLedgerModel::column("金额")]}));
        }
    }

    void detailLedger()
    {
        DetailLedgerModel m;
        m.setPageSize(3);
        m.load(db->conn(), {kMarch1, kMarch31, {}, {}});
        // Page size 3 means load reads the totals row and three lines. The loop then fetches the
        // rest.
        QCOMPARE(m.rowCount(), 4); // the totals row and the first page
        while (m.canFetchMore({}))
            m.fetchMore({});
        // The totals row first, then the lines in posting order, reversed ones included.
        QCOMPARE(column(m, "编号"), (QStringList{"合计:", "A1", "B1", "A1", "B1", "A1", "C1", "A1", "B1", "D1", "E1", "F1"}));
        // The total of 20 is 10+4+3+1-2+0+2+1+1. The reversed CGJH-2 lines (50 and 7) are left
        // out, and the amount follows the same way to 23.5.
        QCOMPARE(m.text(0, "数量"), QString("20"));
        QCOMPARE(m.text(0, "金额"), QString("23.5"));
        QCOMPARE(m.text(0, "名称"), QString());
        // The source document's number and kind.
        QCOMPARE(m.text(1, "单据编号"), QString("CGJH-1"));
        QCOMPARE(m.text(1, "单据类别"), QString("采购进货"));
        QCOMPARE(m.text(1, "制单日期"), QString("2024-03-01"));
        QCOMPARE(m.text(1, "相关单位"), QString("甲公司"));
        // Row 7 is A1's line on PD-1, the first line after the two reversed rows 5 and 6.
        QCOMPARE(m.text(7, "数量"), QString("-2"));
        QList<int> red;
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.data(m.index(r, 2), Qt::BackgroundRole).isValid())
                red << r;
        // Only rows 5 and 6, the lines of the reversed CGJH-2, carry a background.
        QCOMPARE(red, (QList<int>{5, 6}));
        // Row 3 is not reversed and still gives the tooltip, so the tooltip does not depend on the
        // row being red.
        QCOMPARE(m.data(m.index(3, 2), Qt::ToolTipRole).toString(), QString("红色表示已经做过红冲 累计数量不计"));

        // A goods text narrows the lines and the totals; reversed lines stay, out of the totals.
        m.load(db->conn(), {kMarch1, kMarch31, {1, "螺"}, {}});
        m.fetchAll();
        QCOMPARE(column(m, "名称"), (QStringList{"", "螺丝", "螺丝", "螺丝", "螺母", "螺丝"}));
        // Under the goods text the total is 10+3-2=11 and the amount 5+1.5-1=5.5. The listed
        // reversed lines of 50 and 7 stay out of these sums.
        QCOMPARE(m.text(0, "数量"), QString("11"));
        QCOMPARE(m.text(0, "金额"), QString("5.5"));
        // A period without vouchers: the totals row alone, empty sums.
        m.load(db->conn(), {QDate(2025, 1, 1), QDate(2025, 1, 31), {}, {}});
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(m.text(0, "编号"), QString("合计:"));
        // Unlike the summary's figure(), an empty sum shows as empty text here rather than "0".
        QCOMPARE(m.text(0, "数量"), QString());
    }

    // The totals row adds 数量 and 金额 exactly and shows them whole at any size, whichever form a
    // period takes: past 2^39 a double no longer tells four decimals apart (the sum
    // 757315109498.8459 would read .846 through one, 757315109498.8001 .8).
    void detailTotalsExactPastTwoToThe39()
    {
        QList<Line> lines;
        for (const auto &[qty, amount] : QList<std::pair<double, double>>(7, {99999999999.9999, 99999999999.9999}) +
                                             QList<std::pair<double, double>>{{57315109498.8466, 57315109498.8008}}) {
            Line l{"Z1", "大件", "一号库", "", "个", "入库"};
            l.qty = qty;
            l.amount = amount;
            lines << l;
        }
        // Dated May 2022, far from the fixture's periods, and deleted at the end. The later tests
        // then read the fixture as it was written.
        const QString id = stocktest::writeVoucher(db->conn(), {VoucherIn, "2022-05-10", "CGJH-9", "采购进货", "张三", lines});
        const DetailQuery q{QDate(2022, 5, 1), QDate(2022, 5, 31), {}, {}};
        DetailLedgerModel m;
        m.load(db->conn(), q);
        QCOMPARE(m.text(0, "数量"), QString("757315109498.8459"));
        QCOMPARE(m.text(0, "金额"), QString("757315109498.8001"));
        for (const bool byVoucher : {false, true}) {
            const SqlCondition st = detailTotalsStatement(q, TestDb::isPostgres(), byVoucher);
            QSqlQuery sums = query(*db, st.sql, st.binds);
            QVERIFY(sums.next());
            QCOMPARE(detailTotalsTexts({sums.value(0), sums.value(1)}),
                     (QStringList{"757315109498.8459", "757315109498.8001"}));
        }
        db->exec("delete from 出入库明细 where ID = ?", {id});
        db->exec("delete from 出入库单 where ID = ?", {id});
    }

    void summaryWindow()
    {
        // With the clock at March 20, the window opens on March 1 through March 20. That period
        // holds only CGJH-1 and XS-1.
        Clock::pin(QDateTime(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC));
        Tfrmtongji w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("出入库汇总帐"));
        QCOMPARE(w.strip()->from(), kMarch1);
        QCOMPARE(w.strip()->to(), QDate(2024, 3, 20));
        QCOMPARE(w.ledgerModel()->goodsRowCount(), 3); // A twice, B
        QCOMPARE(w.captionGrid()->columnWidth(0), 80 * 4 + 78);
        QCOMPARE(w.captionGrid()->horizontalHeaderItem(2)->text(), QString("本期入库"));

        // With the goods text empty, another goods field recomputes at once (here for all March).
        w.strip()->toDate->setDate(kMarch31);
        // Picking field 1 with the text box empty recomputes over the whole of March, giving the
        // six rows.
        w.strip()->goodsField->setCurrentIndex(1);
        QCOMPARE(w.ledgerModel()->goodsRowCount(), 6);
        // Typing recomputes once typing pauses, not per key.
        w.strip()->goodsEdit->setText("垫");
        // Right after typing, the count is unchanged. QTRY_COMPARE then waits until the delayed
        // recompute narrows the rows to B1.
        QCOMPARE(w.ledgerModel()->goodsRowCount(), 6);
        QTRY_COMPARE(w.ledgerModel()->goodsRowCount(), 1);
        // Another goods field chosen with text in the box changes nothing; 显示全部 recomputes.
        w.strip()->goodsField->setCurrentIndex(0);
        QCOMPARE(w.ledgerModel()->goodsRowCount(), 1);
        // Field 3 is 显示全部, which ignores the text, so all six rows return.
        w.strip()->goodsField->setCurrentIndex(3);
        QCOMPARE(w.ledgerModel()->goodsRowCount(), 6);

        // Export: the headers, every row with its first cell filled, codes as text.
        QTemporaryDir dir;
        ExcelExport::setOutputFolder(dir.path());
        {
            ScriptedPrompt p;
            stocktest::expectExport(p);
            w.SpeedButton2Click();
            QVERIFY(p.verifyDone());
        }
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const Sheet sh(dir.filePath(files.first()));
        // The export holds a header row, six goods rows in rows 2 to 7, and the totals in row 8. K
        // holds the closing balance, so K8 is the same 325 that summaryFigures checks.
        QCOMPARE(sh.cells.value("A1").value, QString("编号"));
        QCOMPARE(sh.cells.value("K1").value, QString("期末结存"));
        QVERIFY(sh.textFormatted("A2"));
        QCOMPARE(sh.cells.value("A8").value.trimmed(), QString("合计:"));
        QCOMPARE(sh.cells.value("K8").value.toDouble(), 325.0);
        QVERIFY(!sh.cells.contains("A9"));
        ExcelExport::setOutputFolder(QString());

        // Nothing to export with the totals row alone.
        w.strip()->fromDate->setDate(QDate(2025, 1, 1));
        w.strip()->toDate->setDate(QDate(2025, 1, 2));
        w.SpeedButton1Click();
        QCOMPARE(w.ledgerModel()->rowCount(), 1);
        // This prompt is scripted with no expectations, so any export dialog would make verifyDone
        // fail.
        ScriptedPrompt none;
        w.SpeedButton2Click();
        QVERIFY(none.verifyDone());
    }

    // The wheel over either ledger's rows moves the current row, whether the grid has the focus
    // or not (Qt would scroll the view instead).
    void wheelMovesTheCurrentRow()
    {
        Clock::pin(QDateTime(QDate(2024, 3, 31), QTime(12, 0), Qt::UTC));
        Tfrmtongji summary;
        TfrmMingOutIn detail;
        // Both windows share LedgerWindow, so the same wheel steps run against each grid.
        for (LedgerWindow *w : std::initializer_list<LedgerWindow *>{&summary, &detail}) {
            w->show();
            w->strip()->goodsEdit->setFocus();
            QTableView *grid = w->ledgerGrid();
            // More than four rows let three steps down and one up happen without reaching an end.
            QVERIFY(grid->model()->rowCount() > 4);
            const int start = grid->currentIndex().row(); // -1: none yet
            turnWheel(grid, -1);
            turnWheel(grid, -1);
            turnWheel(grid, -1);
            // Starting from -1, three wheel steps reach row 2 and the step back reaches row 1.
            QCOMPARE(grid->currentIndex().row(), start + 3);
            turnWheel(grid, 1);
            QCOMPARE(grid->currentIndex().row(), start + 2);
            QVERIFY(!grid->hasFocus());
        }
    }

    // Document numbers and the caption 原有库存数量 are shown whole in the detail ledger.
    void detailLedgerShowsTextsWhole()
    {
        // The voucher's one line becomes row 1 of the detail ledger, under the totals row. The
        // clock pinned in June puts it in the window's default period.
        const QString id = stocktest::writeVoucher(
            db->conn(), {VoucherIn, "2023-06-15", "CGJHD-230615-001", "采购进货", "张三",
                         {{"G-LONG-CODE-0001", "不锈钢六角螺栓", "一号库", "M12×80", "个", "入库", 1, 1, 0, 1}}});
        Clock::pin(QDateTime(QDate(2023, 6, 30), QTime(12, 0), Qt::UTC));
        TfrmMingOutIn w;
        w.show();
        QTableView *grid = w.ledgerGrid();
        const QFontMetrics header(grid->horizontalHeader()->font()), cells(grid->font());
        QCOMPARE(w.ledgerModel()->text(1, "单据编号"), QString("CGJHD-230615-001"));
        for (const QString &name : {QString("单据编号"), QString("原有库存数量"), QString("编号"), QString("名称")}) {
            const int c = DetailLedgerModel::column(name);
            // Each column must be wider than both its caption in the header font and row 1's text
            // in the cell font.
            QVERIFY2(grid->columnWidth(c) > header.horizontalAdvance(name), qPrintable(name));
            QVERIFY2(grid->columnWidth(c) > cells.horizontalAdvance(w.ledgerModel()->text(1, name)), qPrintable(name));
        }
        db->exec("delete from 出入库明细 where ID = ?", {id});
        db->exec("delete from 出入库单 where ID = ?", {id});
    }

    void detailExportWalksEveryPage()
    {
        Clock::pin(QDateTime(QDate(2024, 3, 31), QTime(12, 0), Qt::UTC));
        TfrmMingOutIn w;
        w.ledgerModel()->setPageSize(3);
        w.show();
        // The window loads only the totals row and the first page of three lines. The export must
        // still write all eleven lines.
        QCOMPARE(w.ledgerModel()->rowCount(), 4);
        QTemporaryDir dir;
        ExcelExport::setOutputFolder(dir.path());
        {
            ScriptedPrompt none; // no current row: nothing exported
            w.SpeedButton2Click();
            QVERIFY(none.verifyDone());
        }
        // With a current row set, SpeedButton2Click exports instead of doing nothing.
        w.ledgerGrid()->setCurrentIndex(w.ledgerModel()->index(0, 2)); // the totals row
        {
            ScriptedPrompt p;
            stocktest::expectExport(p);
            w.SpeedButton2Click();
            QVERIFY(p.verifyDone());
        }
        const Sheet sh(dir.filePath(QDir(dir.path()).entryList(QDir::Files).first()));
        QCOMPARE(sh.cells.value("A1").value, QString("编号"));
        QCOMPARE(sh.cells.value("P1").value, QString("单位编号"));
        // Row 2 holds the totals with 数量 20 in column H. Rows 3 to 13 hold the eleven lines,
        // ending with F1, and nothing comes after.
        QCOMPARE(sh.cells.value("A2").value, QString("合计:"));
        QCOMPARE(sh.cells.value("H2").value.toDouble(), 20.0);
        QCOMPARE(sh.cells.value("A13").value, QString("F1"));
        QCOMPARE(sh.cells.value("J3").value, QString("CGJH-1"));
        QVERIFY(!sh.cells.contains("A14"));
        QVERIFY(sh.textFormatted("A3"));
        QCOMPARE(int(sh.widths.value(2)), 8); // the sheet adds its padding
        QCOMPARE(int(sh.widths.value(16)), 15);
        ExcelExport::setOutputFolder(QString());
    }

    void filterDialog()
    {
        Clock::pin(QDateTime(QDate(2024, 3, 31), QTime(12, 0), Qt::UTC));
        Tfrmtongji summary;
        summary.show();
        TfrmMingOutIn detail;
        detail.show();
        // The detail window opened with the totals row and all eleven March lines.
        QCOMPARE(detail.ledgerModel()->rowCount(), 12);
        QCOMPARE(detail.ledgerGrid()->toolTip(), QString("红色表示已经做过红冲 累计数量不计"));

        // Mode 2: the summary recomputed, the dialog stays open for another condition.
        {
            ScriptedPrompt p;
            p.expectModal([&](QDialog *d) {
                auto *f = qobject_cast<TfrmSelect *>(d);
                auto *connective = f->findChild<QComboBox *>("ComboBox1");
                // While the list is empty the connective box is hidden, because the first term's
                // connective is ignored.
                MVERIFY(connective->isHidden());
                f->SpeedButton1Click(); // nothing listed
                f->findChild<QComboBox *>("ComboBox2")->setCurrentText("制单人");
                f->findChild<QLineEdit *>("Edit1")->setText("张三");
                f->SpeedButton2Click();
                MVERIFY(!connective->isHidden());
                MCOMPARE(f->findChild<QListWidget *>("ListBox1")->item(0)->text(), QString("       制单人  等于(=)   张三"));
                f->SpeedButton1Click();
                // The maker condition leaves A1 M6 and B1. A result of 0 shows the dialog has not
                // closed.
                MCOMPARE(summary.ledgerModel()->goodsRowCount(), 2);
                MCOMPARE(f->result(), 0);
                f->SpeedButton3Click();
                MVERIFY(connective->isHidden());
                MCOMPARE(f->findChild<QListWidget *>("ListBox1")->count(), 0);
                // After SpeedButton3Click cleared the list, SpeedButton4Click ends the dialog, and
                // its result is returned to the script.
                f->SpeedButton4Click();
                return f->result();
            });
            p.expectMessage(kNoCondition);
            summary.SpeedButton3Click();
            QVERIFY(p.verifyDone());
            // G.gLedgerFilterMode stays as the summary window set it. The reset in init keeps the
            // next test from seeing it.
            QCOMPARE(G.gLedgerFilterMode, 2);
        }
        // Mode 1: the detail ledger reloaded with the condition, and the dialog closes.
        {
            ScriptedPrompt p;
            p.expectModal([&](QDialog *d) {
                auto *f = qobject_cast<TfrmSelect *>(d);
                f->findChild<QComboBox *>("ComboBox2")->setCurrentText("货品名称");
                f->findChild<QComboBox *>("ComboBox3")->setCurrentText("包含(like)");
                f->findChild<QLineEdit *>("Edit1")->setText("螺");
                f->SpeedButton2Click();
                f->findChild<QComboBox *>("ComboBox1")->setCurrentText("排除");
                f->findChild<QComboBox *>("ComboBox2")->setCurrentText("货品编号");
                f->findChild<QComboBox *>("ComboBox3")->setCurrentText("等于(=)");
                f->findChild<QLineEdit *>("Edit1")->setText("C1");
                f->SpeedButton2Click();
                f->SpeedButton1Click();
                return f->result();
            });
            detail.SpeedButton3Click();
            QVERIFY(p.verifyDone());
        }
        QCOMPARE(G.gLedgerFilterMode, 1);
        // A name LIKE 螺 excluding code C1 leaves A1's four March lines, the reversed one included.
        // Their total is 10+3-2=11.
        QCOMPARE(column(*detail.ledgerModel(), "编号"), (QStringList{"合计:", "A1", "A1", "A1", "A1"}));
        QCOMPARE(detail.ledgerModel()->text(0, "数量"), QString("11"));
    }
};

ORV_DB_TEST_MAIN(TestLedgers)
#include "tst_db_ledgers.moc"
