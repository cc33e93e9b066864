// Stock taking (the counts, the window, the posting with its bill and voucher), the list of the
// bills, and the price adjustment opened from the goods list.
#include "documentfixture.h"
#include "operatorinput.h"
#include "stockfixture.h"
#include "scriptedprompt.h"
#include "testdb.h"
#include "../goods/xlsxsheet.h"

#include "app/appglobals.h"
#include "goods/excelexport.h"
#include "goods/frmcangku.h"
#include "goods/goodsschema.h"
#include "goods/lookupschema.h"
#include "partners/partnersschema.h"
#include "app/windowing.h"
#include "stock/frmmingoutin.h"
#include "stock/frmtake.h"
#include "stock/frmtakelist.h"
#include "stock/frmtiaojia.h"
#include "stock/frmtongji.h"
#include "stock/priceadjustment.h"
#include "stock/stockmenu.h"
#include "stock/stocktaking.h"
#include "stock/takelist.h"
#include "stock/takebillprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace orv;
using namespace orv::test;
using stocktest::rowValues;

namespace {
// Inserts one goods row in 一号库 with spec 标准, unit 个, aux stock 0 and warning stock 5. The count
// goes in as text, so "" leaves the row uncounted. The row's 流水号 is read back as the largest one
// in the table.
qint64 addGoods(TestDb &t, const QString &no, const QString &name, const QString &category, const QVariant &stock,
                const QVariant &price, const QVariant &ratio, const QString &count)
{
    t.exec("insert into 货品目录(编号,名称,规格,仓位,单位,类别,库存,辅助库存,进货价,换算比率,盘点库存,警戒库存) "
           "values(?,?,'标准','一号库','个',?,?,0,?,?,?,5)",
           {no, name, category, stock, price, ratio, count});
    return t.scalar("select max(流水号) from 货品目录").toLongLong();
}

// Counted rows: equal (ratio 2), a surplus (ratio 0), a shortage (ratio 4), one not counted,
// a surplus without a purchase price; categories whose names hold % and _.
struct Goods {
    // Each field holds the 流水号 that addGoods returned for that row, so a test can reach one row
    // whatever its place in a grid.
    qint64 equal, surplus, shortage, uncounted, noPrice;
};
// Posting all five skips C1, which has no count. The stock moves by 0, +3, −1.5 and +2, which sum
// to 3.5. The amounts are 0, 3×2, −1.5×1 and 0, since D1 has no price, which sum to 4.5. "五金" is
// contained in three category names: 五金配件, 五金 and 五金_特.
Goods fiveGoods(TestDb &t)
{
    return {addGoods(t, "A1", "螺丝", "五金配件", 10, 0.5, 2, "10"), addGoods(t, "A2", "螺母", "五金", 5, 2, 0, "8"),
            addGoods(t, "B1", "垫片", "塑料", 3.5, 1, 4, "2"), addGoods(t, "C1", "钉子", "五金_特", 1, 1, 1, ""),
            addGoods(t, "D1", "锤子", "五%金", 1, QVariant(), 1, "3")};
}

// One "编号|库存|辅助库存|盘点库存" string per row, in insert order. An empty last field shows that the count
// was cleared.
QStringList counts(TestDb &t) { return rowValues(t, "select 编号, 库存, 辅助库存, 盘点库存 from 货品目录 order by 流水号"); }

// The table name is pasted into the SQL, so it is only given fixed names.
int rows(TestDb &t, const QString &table) { return t.scalar("select count(*) from " + table).toInt(); }

// Two bills: 张三's of A1, A2, B1, D1, then 李四's of A1 and B1.
struct Bills {
    TakeResult first, second;
};
// Both postings run under one pinned clock, so they share a day and the second bill's number ends
// in -002. The first posting clears every count. Only A1 (10 → 12) and B1 (2 → 1) are then counted
// again, so 李四's bill has two lines.
Bills twoBills(TestDb &t)
{
    fiveGoods(t);
    Clock::pin(QDateTime(QDate(2024, 5, 6), QTime(3, 4, 5), Qt::UTC));
    StockTaking taking(t.conn());
    Bills b;
    b.first = taking.post({}, "张三");
    t.exec("update 货品目录 set 盘点库存 = '12' where 编号 = 'A1'");
    t.exec("update 货品目录 set 盘点库存 = '1' where 编号 = 'B1'");
    b.second = taking.post({}, "李四");
    return b;
}

// A run of stock takings over 75 goods rows, more than a statement writes at once, locked in an
// order (编号) apart from the one they are posted in (流水号): stock of every kind (none, fractions,
// below 0), ratios not above 0, rows without a price or place, counts with blanks and leading
// zeros; a scope, a number another client took, a refused count, a second day. What each posting
// reported, one line each.
QString postMixedTakings(TestDb &t)
{
    // A fixed seed makes each run store the same thing, which is what the recorded files are
    // compared against.
    Random::seed(20240506);
    // Each array is indexed by i modulo its length (6, 5, 5, 8 and 3). The combinations therefore
    // shift from row to row instead of repeating in step.
    const QVariant stocks[] = {QVariant(), 10, 3.5, -2, 0.3333, 1234.5678};
    const QVariant ratios[] = {QVariant(), 0, 3, 2.5, -1};
    const QVariant places[] = {QVariant(), "", "一号库", "二号库", "一号库"};
    const QString counts[] = {"", " 7 ", "007", "0", "10", "3", "12", "1"};
    const char *const categories[] = {"五金", "五金配件", "塑料"};
    // 编号 is K(i×37 mod 75). 37 and 75 share no factor, so K00 to K74 each appear once, in an order
    // unlike the insert order: i = 1, 2 and 3 give K37, K74 and K36. Every fourth row has no spec
    // and every seventh has no price.
    for (int i = 0; i < 75; ++i)
        t.exec("insert into 货品目录(编号,名称,规格,仓位,单位,类别,库存,辅助库存,进货价,换算比率,盘点库存,ID) "
               "values(?,?,?,?,'个',?,?,?,?,?,?,?)",
               {QString("K%1").arg((i * 37) % 75, 2, 10, QChar('0')), QString("货品%1").arg(i),
                i % 4 == 0 ? QVariant() : QVariant("规格"), places[i % 5], categories[i % 3], stocks[i % 6], i % 9,
                i % 7 == 0 ? QVariant() : QVariant(round4(0.5 + i * 1.1111)), ratios[i % 5], counts[i % 8],
                QString("G%1").arg(i)});
    StockTaking taking(t.conn());
    QString reported;
    // Appends one line per posting: the status as a number, the bad goods code, the bill number
    // and ID, the voucher number and ID, then qty and amount to 15 significant digits, then the
    // row count.
    const auto post = [&](const TakeScope &scope, const QString &clerk) {
        const TakeResult r = taking.post(scope, clerk);
        reported += QString("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                        .arg(int(r.status))
                        .arg(r.badGoodsNo, r.billNo, r.billID, r.voucherNo, r.voucherID)
                        .arg(r.qty, 0, 'g', 15)
                        .arg(r.amount, 0, 'g', 15)
                        .arg(r.rows);
    };
    Clock::pin(QDateTime(QDate(2024, 5, 6), QTime(3, 4, 5), Qt::UTC));
    // The 五金 scope reaches the rows of category 五金 and 五金配件 by containment, but not 塑料.
    post({"五金"}, "张三");
    // A header already holding PD-240506-002 means the next posting of the day has to find a
    // number other than that one.
    t.exec("insert into 盘点单(单据编号, ID) values('PD-240506-002', 'other')");
    post({}, "李四");
    // Counted again, one count with a point: its scope is refused whole, another posts.
    for (int i = 0; i < 75; i += 2)
        taking.storeCount(t.scalar("select 流水号 from 货品目录 where ID = ?", {QString("G%1").arg(i)}).toLongLong(),
                          QString::number(i % 11) + (i == 40 ? ".5" : ""));
    post({"五金"}, "王五");
    // The posting on a new date starts that day's numbering.
    Clock::pin(QDateTime(QDate(2024, 5, 7), QTime(9, 0, 0), Qt::UTC));
    post({"塑料"}, "王五");
    // Clearing 五金配件 removes the "7.5" count, so 赵六's posting over every row is not refused on it.
    taking.clearCounts({"五金配件"});
    post({}, "赵六");
    return reported;
}

// A grid's column, row by row.
QStringList column(const DocumentListModel &m, const QString &title)
{
    // Reads the title's cell of each row in the model's order.
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.text(r, title);
    return out;
}
} // namespace

class TestStockTaking : public QObject {
    Q_OBJECT
private slots:
    // Registers the schemas and the stock windows once, before any test. The menu entries and
    // windows below depend on them.
    void initTestCase()
    {
        registerLedgerSchema();
        registerGoodsSchema();
        registerGoodsLookupSchema();
        registerPartnersSchema();
        registerStockWindows();
    }
    // Each test starts from fresh globals, so privileges, current user, footer banner and print
    // flags set by one test do not carry into the next.
    void init() { G = AppGlobals{}; }
    // A null QDateTime unpins the clock that several tests pin.
    void cleanup() { Clock::pin(QDateTime()); }

    void postingWritesStockBillAndVoucher()
    {
        TestDb t;
        fiveGoods(t);
        Clock::pin(QDateTime(QDate(2024, 5, 6), QTime(3, 4, 5), Qt::UTC));
        StockTaking taking(t.conn());
        // C1 has no count, so four rows are posted.
        const TakeResult r = taking.post({}, "张三");
        QCOMPARE(r.status, TakeResult::Posted);
        QCOMPARE(r.rows, 4);
        // These are the 3.5 and 4.5 worked out at fiveGoods.
        QCOMPARE(StockTaking::doneText(r.qty, r.amount), QString("库存盘点完毕盈亏数量为:3.5盈亏金额为4.5"));
        // Stock := count, aux := count / ratio (a ratio not above 0 counts as 1), count cleared.
        QCOMPARE(counts(t), (QStringList{"A1|10|5|", "A2|8|8|", "B1|2|0.5|", "C1|1|0|", "D1|3|3|"}));
        // The bill: stock before, price, count, differences, stock value, aux before.
        QCOMPARE(rowValues(t, "select 编号,名称,规格,仓位,单位,数量,单价,实盘数量,盘盈盘亏,金额,盘盈亏金额,辅助数量,类别,ID "
                              "from 盘点明细 order by 流水号"),
                 (QStringList{"A1|螺丝|标准|一号库|个|10|0.5|10|0|5|0|5|NULL|" + r.billID,
                              "A2|螺母|标准|一号库|个|5|2|8|3|10|6|5|NULL|" + r.billID,
                              "B1|垫片|标准|一号库|个|3.5|1|2|-1.5|3.5|-1.5|0.875|NULL|" + r.billID,
                              "D1|锤子|标准|一号库|个|1|0|3|2|0|0|1|NULL|" + r.billID}));
        // The date and time columns come from Clock::localNow. Reading them the same way keeps the
        // check true in whatever time zone the pinned UTC moment falls.
        const QString today = Clock::localNow().date().toString(Qt::ISODate);
        QCOMPARE(rowValues(t, "select 单据编号,日期,负责人,盈亏金额,盈亏数量,ID,时间 from 盘点单"),
                 QStringList{QString("PD-240506-001|%1|张三|4.5|3.5|%2|%3")
                                 .arg(today, r.billID, Clock::localNow().time().toString("hh:mm:ss"))});
        QCOMPARE(r.billNo, QString("PD-240506-001"));
        // The voucher: its own PD- number, naming the bill by its number and ID.
        QCOMPARE(rowValues(t, "select ID,单据编号,引用单号,引用ID,引用类别,原因,单据类别,制单人,制单日期,审核日期,相关单位,"
                              "单位编号,当前状态,单据备注,审核人,联系人,联系电话,相关部门 from 出入库单"),
                 QStringList{QString("%1|PD-240506-001|PD-240506-001|%2|盘点|盘点|盘点|张三|%3|%3|公司内部|公司内部|已审核"
                                     "|||||NULL")
                                 .arg(r.voucherID, r.billID, today)});
        // 类型 follows the sign of the difference: 相同 for A1's 0, 入库 for A2's +3 and 出库 for B1's
        // −1.5. 结存 is the count and 原有库存数量 the stock before.
        QCOMPARE(rowValues(t, "select 编号,类型,单价,数量,金额,辅助数量,结存,原有库存数量,辅助单位,类别,供应商,条码,"
                              "换算比率,辅助库存结存,原有辅助数量,拼音码 from 出入库明细 where ID = ? order by 流水号",
                           {r.voucherID}),
                 (QStringList{"A1|相同|0.5|0|0|5|10|10|||||NULL|NULL|NULL|NULL",
                              "A2|入库|2|3|6|5|8|5|||||NULL|NULL|NULL|NULL",
                              "B1|出库|1|-1.5|-1.5|0.875|2|3.5|||||NULL|NULL|NULL|NULL",
                              "D1|入库|0|2|0|1|3|1|||||NULL|NULL|NULL|NULL"}));
        // Nothing left to post.
        QCOMPARE(taking.post({}, "张三").status, TakeResult::NothingCounted);
        QCOMPARE(rows(t, "盘点单"), 1);
    }

    // The bill's amounts and 辅助数量 are the exact products and quotients rounded half away from
    // zero, where each binary result lies just below its half: 2.25 × 0.4634 = 1.04265, 0.75 ×
    // 0.4634 = 0.34755, 588.3778 ÷ 0.8 = 735.47225.
    void postingIsExact()
    {
        TestDb t;
        // A1: stock 0.75 against a count of 3 gives a difference of 2.25. 金额 is 0.75 × 0.4634 =
        // 0.34755 → 0.3476. 盘盈亏金额 is 1.04265 → 1.0427. 辅助数量 is 0.75 / 0.8 = 0.9375.
        addGoods(t, "A1", "螺丝", "五金", 0.75, 0.4634, 0.8, "3");
        // A2: stock 588.3778 against a count of 588 at price 1 gives −0.3778. 辅助数量 is 588.3778 /
        // 0.8 = 735.47225 → 735.4723.
        addGoods(t, "A2", "螺母", "五金", 588.3778, 1, 0.8, "588");
        const TakeResult r = StockTaking(t.conn()).post({}, "张三");
        QCOMPARE(r.status, TakeResult::Posted);
        QCOMPARE(rowValues(t, "select 编号,盘盈盘亏,金额,盘盈亏金额,辅助数量 from 盘点明细 order by 流水号"),
                 (QStringList{"A1|2.25|0.3476|1.0427|0.9375", "A2|-0.3778|588.3778|-0.3778|735.4723"}));
        // The bill's totals sum the rounded lines: 1.0427 − 0.3778 = 0.6649 and 2.25 − 0.3778 =
        // 1.8722.
        QCOMPARE(rowValues(t, "select 盈亏金额,盈亏数量 from 盘点单"), QStringList{"0.6649|1.8722"});
        QCOMPARE(rowValues(t, "select 金额,辅助数量 from 出入库明细 order by 流水号"),
                 (QStringList{"1.0427|0.9375", "-0.3778|735.4723"}));
        // The aux stock after posting is the count over the ratio: 3 / 0.8 = 3.75 and 588 / 0.8 =
        // 735.
        QCOMPARE(counts(t), (QStringList{"A1|3|3.75|", "A2|588|735|"}));
    }

    // 出货价 is worked out exactly from 进货价 and the operand as typed, then rounded half away
    // from zero, the same on both databases.
    void exactPrices_data()
    {
        QTest::addColumn<double>("purchasePrice");
        // As the row names show, op 0 adds, 1 multiplies, 2 subtracts and 3 divides.
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("operand");
        QTest::addColumn<QString>("price");
        QTest::newRow("2.25 × 0.4634 = 1.04265") << 2.25 << 1 << "0.4634" << "1.0427";
        QTest::newRow("588.3778 ÷ 0.8 = 735.47225") << 588.3778 << 3 << "0.8" << "735.4723";
        // 9.99995 has a 5 in the fifth decimal and rounds away from zero to 10.
        QTest::newRow("10 - 0.00005 = 9.99995") << 10.0 << 2 << "0.00005" << "10";
        QTest::newRow("10 + 0.00005 = 10.00005") << 10.0 << 0 << "0.00005" << "10.0001";
        QTest::newRow("3 × 1.00005 = 3.00015") << 3.0 << 1 << "1.00005" << "3.0002";
        // A negative half also rounds away from zero, to −1.0427 rather than −1.0426.
        QTest::newRow("-2.25 × 0.4634 = -1.04265") << -2.25 << 1 << "0.4634" << "-1.0427";
        // The exact results here have sixteen significant digits. Their fifth decimal is a 5 that
        // must still round the fourth up.
        QTest::newRow("22222222215.7277 × 4.5 = 99999999970.77465") << 22222222215.7277 << 1 << "4.5"
                                                                  << "99999999970.7747";
        QTest::newRow("31180590770.9384 ÷ 3.2 = 9743934615.91825") << 31180590770.9384 << 3 << "3.2"
                                                                 << "9743934615.9183";
    }
    void exactPrices()
    {
        QFETCH(double, purchasePrice);
        QFETCH(int, op);
        QFETCH(QString, operand);
        QFETCH(QString, price);
        TestDb t;
        // The table holds one row with 出货价 0. With only the All scope ticked, applyPriceAdjustment
        // reports that one row changed.
        t.exec("insert into 货品目录(编号,进货价,出货价) values('G',?,0)", {purchasePrice});
        PriceAdjustmentInput in;
        // Each scope is {ticked, low bound, high bound}, indexed by PriceScope, the same shape
        // priceScopes fills from its strings.
        in.scopes[size_t(PriceScope::All)] = {true, {}, {}};
        in.op = PriceOp(op);
        in.operand = operand;
        QCOMPARE(applyPriceAdjustment(t.conn(), planPriceAdjustment(in)), 1);
        QCOMPARE(rowValues(t, "select 出货价 from 货品目录"), QStringList{price});
    }

    void scope_data()
    {
        // A category matches by containment, and % and _ in it are plain characters, not patterns.
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("posted");
        QTest::newRow("every row") << "" << QStringList{"A1", "A2", "B1", "C1", "D1"};
        QTest::newRow("a name inside others") << "五金" << QStringList{"A1", "A2", "C1"};
        QTest::newRow("% is a character") << "五%金" << QStringList{"D1"};
        QTest::newRow("_ is a character") << "金_" << QStringList{"C1"};
        QTest::newRow("another category") << "塑料" << QStringList{"B1"};
    }
    void scope()
    {
        QFETCH(QString, category);
        QFETCH(QStringList, posted);
        TestDb t;
        const Goods g = fiveGoods(t);
        // C1 is counted 4, so it is posted as well wherever the scope reaches 五金_特, and an empty
        // scope posts all five.
        t.exec("update 货品目录 set 盘点库存 = '4' where 流水号 = ?", {g.uncounted});
        const QStringList before = counts(t);
        StockTaking taking(t.conn());
        // check reports how many rows a posting of the scope would take, without writing anything.
        QCOMPARE(taking.check({category}).counted, int(posted.size()));
        const TakeResult r = taking.post({category}, "张三");
        QCOMPARE(r.status, TakeResult::Posted);
        QCOMPARE(rowValues(t, "select 编号 from 盘点明细 order by 流水号"), posted);
        // Rows outside the scope keep their stock and count.
        const QStringList after = counts(t);
        // Each row is found by 编号, the first field of its counts() string, to tell whether it was
        // in scope.
        for (int i = 0; i < before.size(); ++i)
            if (!posted.contains(before[i].section('|', 0, 0)))
                QCOMPARE(after[i], before[i]);
        // 盘点初始化 clears the same scope.
        t.exec("update 货品目录 set 盘点库存 = '1'");
        // Once every row is counted '1', clearCounts returns the rows in scope: 5 for all, 3 for
        // 五金 (A1, A2, C1) and 1 for each other category.
        QCOMPARE(taking.clearCounts({category}), category.isEmpty() ? 5 : category == "五金" ? 3 : 1);
    }

    void badCountRefusesEverything_data()
    {
        QTest::addColumn<QString>("count");
        QTest::newRow("a point") << "2.5";
        QTest::newRow("a letter") << "x";
        QTest::newRow("a blank") << " ";
    }
    void badCountRefusesEverything()
    {
        QFETCH(QString, count);
        TestDb t;
        const Goods g = fiveGoods(t);
        // B1 is the shortage row, of category 塑料. Only its count is made bad.
        t.exec("update 货品目录 set 盘点库存 = ? where 流水号 = ?", {count, g.shortage});
        const QStringList before = counts(t);
        StockTaking taking(t.conn());
        // check already flags the bad count before any posting.
        QVERIFY(taking.check({}).bad);
        const TakeResult r = taking.post({}, "张三");
        QCOMPARE(r.status, TakeResult::BadCount);
        // The refused row's code comes back in badGoodsNo and is set into the message.
        QCOMPARE(StockTaking::badCountText(r.badGoodsNo), QString("货品编号为B1实盘数量有问题操作被取消"));
        QCOMPARE(counts(t), before);
        for (const char *table : {"盘点单", "盘点明细", "出入库单", "出入库明细"})
            QCOMPARE(rows(t, table), 0);
        // Outside the scope it stops nothing.
        QCOMPARE(taking.post({"五金"}, "张三").status, TakeResult::Posted);
    }

    // The bill prints its lines in the order they were written, each band with its own line.
    void billPrintsLinesInOrder()
    {
        documenttest::startEngine();
        TestDb t;
        fiveGoods(t);
        // D1 loses its count, so the bill has three lines: A1, A2 and B1.
        t.exec("update 货品目录 set 盘点库存 = '' where 编号 = 'D1'");
        t.exec("delete from 基本信息");
        t.exec("insert into 基本信息(公司名称) values('甲公司')");
        G.gFooterBanner = "谢谢惠顾";
        TfrmTake w;
        w.show();
        w.BitBtn3Click(); // nothing posted in this run yet: nothing printed
        QVERIFY(!w.lastPrint().printed);
        // The combo says 李四 while 张三 posted. The printed 负责人 follows the combo.
        w.clerkCombo()->setEditText("李四");
        // BitBtn3Click prints the bill that gLastTakeID names, so the new bill's ID is put there.
        gLastTakeID = StockTaking(t.conn()).post({}, "张三").billID;
        w.BitBtn3Click();
        const PrintRun &run = w.lastPrint();
        QVERIFY(run.printed);
        // The bands are the title and head, one data band per line (three), then the footer and
        // page footer.
        QCOMPARE(run.bands, (QStringList{"报表标题1", "主项头3", "主项数据1", "主项数据1", "主项数据1", "主项脚1", "页脚1"}));
        QCOMPARE(run.dataBands.value(0),
                 (QStringList{"A1", "螺丝", "标准", "一号库", "10", "个", "0.5", "5", "10", "0", "0"}));
        TfrReport &r = w.report();
        QCOMPARE(documenttest::printed(r, "Memo33"), (QStringList{"A1", "A2", "B1"}));
        QCOMPARE(documenttest::printed(r, "Memo6"), (QStringList{"0", "3", "-1.5"}));
        QCOMPARE(documenttest::printed(r, "Memo1"), QStringList{"甲公司货品盘点单"});
        // Memo26 sums 数量 (10 + 5 + 3.5) and Memo27 sums 金额 (5 + 10 + 3.5), both 18.5. Memo8 sums
        // 盘盈盘亏: 0 + 3 − 1.5 = 1.5. Memo9 sums 盘盈亏金额: 0 + 6 − 1.5 = 4.5.
        QCOMPARE(documenttest::printed(r, "Memo26"), QStringList{"18.5"});
        QCOMPARE(documenttest::printed(r, "Memo27"), QStringList{"18.5"});
        QCOMPARE(documenttest::printed(r, "Memo8"), QStringList{"1.5"});
        QCOMPARE(documenttest::printed(r, "Memo9"), QStringList{"4.5"});
        QCOMPARE(documenttest::printed(r, "Memo28"), QStringList{"负责人:李四"});
        QVERIFY(documenttest::printed(r, "Memo29").value(0).startsWith("时间："));
        // In signature mode the caption stands alone.
        G.gPrintSignature = 1;
        QCOMPARE(takeBillPrint(t.conn(), gLastTakeID, "李四").slot("Memo28"), QString("负责人:"));
    }

    // The items: 显示全部, 按照单据编号查询, 按照经办人查询 and the blank goods-code item.
    void takeListSearch_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("bills");
        QTest::addColumn<QStringList>("lines");
        // Item numbers follow the order named above: 0 shows all, 1 searches by bill number, 2 by
        // person in charge, 3 by goods code.
        const QStringList all = {"A1", "A2", "B1", "D1"};
        QTest::newRow("show all ignores the text") << 0 << "李" << QStringList{"张三", "李四"} << all;
        QTest::newRow("empty text lists all") << 2 << "" << QStringList{"张三", "李四"} << all;
        QTest::newRow("bill number") << 1 << "-002" << QStringList{"李四"} << QStringList{"A1", "B1"};
        QTest::newRow("person in charge") << 2 << "李" << QStringList{"李四"} << QStringList{"A1", "B1"};
        // A lowercase "a" finds A1 and A2. 张三's bill is listed once for each matching line, and
        // 李四's once for A1. The lines shown are those of the first, current bill that match.
        QTest::newRow("goods code: a bill per matching line, its matching lines")
            << 3 << "a" << QStringList{"张三", "张三", "李四"} << QStringList{"A1", "A2"};
        QTest::newRow("goods code narrows the lines") << 3 << "B1" << QStringList{"张三", "李四"} << QStringList{"B1"};
        // A single quote is searched as text and matches nothing.
        QTest::newRow("quote is plain text") << 3 << "'" << QStringList{} << QStringList{};
        QTest::newRow("nothing found") << 1 << "x" << QStringList{} << QStringList{};
    }
    void takeListSearch()
    {
        QFETCH(int, item);
        QFETCH(QString, text);
        QFETCH(QStringList, bills);
        QFETCH(QStringList, lines);
        TestDb t;
        const Bills b = twoBills(t);
        // 李四's bill ends in -002, which is how the bill-number search tells it from 张三's.
        QVERIFY(b.second.billNo.endsWith("-002"));
        DocumentList list(t.conn());
        list.setConfig(takeListConfig());
        list.openAll();
        // openAll lists both bills in the order they were posted.
        QCOMPARE(column(list.documents(), "负责人"), (QStringList{"张三", "李四"}));
        list.search({QDate(), QDate(), item, text});
        QCOMPARE(column(list.documents(), "负责人"), bills);
        // The current bill is the first row found, or none when nothing is found.
        QCOMPARE(list.currentID(), bills.isEmpty() ? QString() : list.documents().text(0, "ID"));
        QCOMPARE(column(list.lines(), "编号"), lines);
    }

    void takeListWindow()
    {
        documenttest::startEngine();
        TestDb t;
        const Bills b = twoBills(t);
        t.exec("delete from 基本信息");
        t.exec("insert into 基本信息(公司名称) values('甲公司')");

        // Without flag 51 no 删除, and the delete does nothing.
        menuHandler("N30")();
        QVERIFY(frmTakeList);
        QCOMPARE(frmTakeList->windowTitle(), QString("盘点单"));
        // SpeedButton1 is the delete button, which stays hidden without the privilege.
        QVERIFY(frmTakeList->findChild<QWidget *>("SpeedButton1")->isHidden());
        {
            // No message is scripted, so deleteCurrent is expected to show none and to delete
            // nothing.
            ScriptedPrompt p;
            frmTakeList->show();
            frmTakeList->deleteCurrent();
            QVERIFY(p.verifyDone());
        }
        // The menu's window is deleted so that the rest of the test works on a window of its own.
        delete frmTakeList.data();

        // Setting this privilege entry to "True" brings the delete button back.
        G.gPrivileges[50] = "True";
        TfrmTakeList w;
        w.show();
        QVERIFY(!w.findChild<QWidget *>("SpeedButton1")->isHidden());
        QCOMPARE(w.findChild<QWidget *>("SpeedButton4")->property("text").toString(), QString("盘点单"));
        QCOMPARE(column(*w.documentModel(), "单据编号"), (QStringList{b.first.billNo, b.second.billNo}));
        QCOMPARE(w.currentID(), b.first.billID);
        // The first bill is current, showing its four lines.
        QCOMPARE(w.lineModel()->rowCount(), 4);
        auto *item = w.findChild<QComboBox *>("ComboBox1");
        auto *text = w.findChild<QLineEdit *>("Edit1");

        // Print after a search: the first bill found, its person in charge, its totals.
        item->setCurrentIndex(1);
        text->setText("-002");
        w.search();
        w.printCurrent();
        {
            const PrintRun &run = w.lastPrint();
            QVERIFY(run.printed);
            QCOMPARE(run.bands, (QStringList{"报表标题1", "主项头3", "主项数据1", "主项数据1", "主项脚1", "页脚1"}));
            TfrReport &r = w.report();
            QCOMPARE(documenttest::printed(r, "Memo33"), (QStringList{"A1", "B1"}));
            QCOMPARE(documenttest::printed(r, "Memo28"), QStringList{"负责人:李四"});
            QCOMPARE(documenttest::printed(r, "Memo1"), QStringList{"甲公司货品盘点单"});
            // 李四's bill totals: 数量 10 + 2 = 12; 金额 10×0.5 + 2×1 = 7; 盘盈盘亏 +2 − 1 = 1; 盘盈亏金额 2×0.5
            // − 1×1 = 0.
            QCOMPARE(documenttest::printed(r, "Memo26"), QStringList{"12"});
            QCOMPARE(documenttest::printed(r, "Memo27"), QStringList{"7"});
            QCOMPARE(documenttest::printed(r, "Memo8"), QStringList{"1"});
            QCOMPARE(documenttest::printed(r, "Memo9"), QStringList{"0"});
        }
        // A bill without lines still prints its title, heads and footer, its totals 0.
        t.exec("delete from 盘点明细 where ID = ?", {b.second.billID});
        w.printCurrent();
        QCOMPARE(w.lastPrint().bands, (QStringList{"报表标题1", "主项头3", "主项脚1", "页脚1"}));
        QCOMPARE(documenttest::printed(w.report(), "Memo26"), QStringList{"0"});
        QCOMPARE(documenttest::printed(w.report(), "Memo28"), QStringList{"负责人:李四"});

        // Export of the current bill's lines: the eleven shown columns, then the count.
        item->setCurrentIndex(0);
        QCOMPARE(w.currentID(), b.first.billID);
        QTemporaryDir dir;
        // Exports go to the temporary folder. The folder is reset afterwards so that later tests
        // do not write there.
        ExcelExport::setOutputFolder(dir.path());
        {
            ScriptedPrompt p;
            stocktest::expectExport(p);
            w.exportLines();
            QVERIFY(p.verifyDone());
        }
        const xlsxtest::Sheet sh(dir.filePath(QDir(dir.path()).entryList(QDir::Files).first()));
        QStringList heads, first;
        // Twelve columns are read so that the empty twelfth one shows nothing follows the eleven
        // shown columns.
        for (const char *c : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"}) {
            heads << sh.cells.value(QString(c) + "1").value;
            first << sh.cells.value(QString(c) + "2").value;
        }
        QCOMPARE(heads, (QStringList{"编号", "名称", "类别", "规格", "仓位", "数量", "金额", "实盘数量", "单价", "盘盈盘亏",
                                     "盘盈亏金额", ""}));
        QCOMPARE(first, (QStringList{"A1", "螺丝", "", "标准", "一号库", "10", "5", "10", "0.5", "0", "0", ""}));
        // The count lands in row 6, after the header row and the four lines.
        QCOMPARE(sh.cells.value("A6").value, QString("满足条件记录的总数为：4条"));
        ExcelExport::setOutputFolder(QString());

        // Delete: the header only, after the question; the lines stay but no search finds the bill.
        const int lines = rows(t, "盘点明细");
        {
            ScriptedPrompt p;
            // The first answer, No, keeps both bills. The second, Yes, deletes the current one,
            // 张三's.
            p.expectMessage("您确实要删除吗?", QMessageBox::No, "系统提示");
            p.expectMessage("您确实要删除吗?", QMessageBox::Yes, "系统提示");
            w.deleteCurrent();
            QCOMPARE(rows(t, "盘点单"), 2);
            w.deleteCurrent();
            QVERIFY(p.verifyDone());
        }
        QCOMPARE(column(*w.documentModel(), "负责人"), QStringList{"李四"});
        QCOMPARE(rows(t, "盘点明细"), lines);
        // Deleting a bill leaves both vouchers in place.
        QCOMPARE(rows(t, "出入库单"), 2);
        // The goods-code search for "A" finds nothing. 张三's lines now have no header, and 李四's
        // bill lost its lines earlier.
        item->setCurrentIndex(3);
        text->setText("A");
        w.search();
        QCOMPARE(w.documentModel()->rowCount(), 0);

        // An empty list: no bill current; print, export and delete do nothing.
        t.exec("delete from 盘点单");
        item->setCurrentIndex(0);
        QCOMPARE(w.documentModel()->rowCount(), 0);
        QVERIFY(w.currentID().isEmpty());
        {
            ScriptedPrompt p;
            w.printCurrent();
            w.exportLines();
            w.deleteCurrent();
            QVERIFY(p.verifyDone());
        }
        // These are the same bands as the print of the bill without lines, so no print ran here.
        QCOMPARE(w.lastPrint().bands, (QStringList{"报表标题1", "主项头3", "主项脚1", "页脚1"})); // nothing new
    }

    // What a run of stock takings stores, every column of every table it writes, is what the
    // posting has always stored (recorded in stocktaking-stored-sqlite.txt and -pg.txt;
    // ORV_RECORD_STORED=<file> writes it anew).
    void storesAsRecorded()
    {
        TestDb t;
        // The postings' own reports are compared too, ahead of every stored row of the five
        // tables.
        const QString reported = postMixedTakings(t);
        const QString now = "[reported]\n" + reported +
                            storedRows(t, {"货品目录", "盘点单", "盘点明细", "出入库单", "出入库明细"});
        // SQLite and PostgreSQL are compared against separate recordings.
        compareWithRecorded(now, QFINDTESTDATA(TestDb::isPostgres() ? "stocktaking-stored-pg.txt"
                                                                    : "stocktaking-stored-sqlite.txt"));
    }

    // A taking of more rows than the longest statement writes: every row once, in 流水号 order,
    // its stock, bill line and voucher line alike, whichever statement wrote it.
    void longTakingWritesEveryRowInOrder()
    {
        TestDb t;
        constexpr int kRows = 1100;
        QStringList goods, stored, lines;
        {
            // All rows are inserted in one transaction, committed before the posting reads them.
            Transaction tx(t.conn());
            for (int i = 0; i < kRows; ++i) {
                // 编号 is L(i×7 mod 1100). 7 and 1100 share no factor, so each code is used once,
                // out of insert order: i = 1 gives L0007, while i = 158 gives L0006.
                const QString no = QString("L%1").arg((i * 7) % kRows, 4, 10, QChar('0'));
                const double stock = 10 + i % 17, ratio = 1 + i % 3;
                // The count is the stock minus 1, plus 0 or plus 1 according to i mod 3. For i =
                // 4: stock 14, ratio 2, count 14.
                const int count = int(stock) + i % 3 - 1;
                t.exec("insert into 货品目录(编号,名称,仓位,库存,进货价,换算比率,盘点库存) values(?,'件','一号库',?,?,?,?)",
                       {no, stock, 0.5 + i % 5, ratio, QString::number(count)});
                goods << no;
                // The expected aux stock is the count over the ratio, to four places: i = 2 gives
                // stock 12, ratio 3, count 13 and aux 4.3333.
                stored << QString("%1|%2|%3").arg(no).arg(count).arg(round4(count / ratio), 0, 'g', 15);
                lines << QString("%1|%2|%3|%4").arg(no).arg(stock).arg(count).arg(count - stock);
            }
            tx.commit();
        }
        const TakeResult r = StockTaking(t.conn()).post({}, "张三");
        QCOMPARE(r.rows, kRows);
        QCOMPARE(rowValues(t, "select 编号, 库存, 辅助库存 from 货品目录 order by 流水号"), stored);
        QCOMPARE(rowValues(t, "select 编号, 数量, 实盘数量, 盘盈盘亏 from 盘点明细 order by 流水号"), lines);
        // The voucher's lines carry the same before, after and difference as the bill's lines, row
        // for row.
        QCOMPARE(rowValues(t, "select 编号, 原有库存数量, 结存, 数量 from 出入库明细 where ID = ? order by 流水号",
                           {r.voucherID}),
                 lines);
        QCOMPARE(t.scalar("select count(*) from 货品目录 where 盘点库存 <> ''").toInt(), 0);
    }

    void twoClientsPostEachRowOnce()
    {
        TestDb t;
        fiveGoods(t);
        // Both clients post every counted row at once. runClients returns the first failure as
        // text, or nothing.
        const QString failure = runClients(t, 2, [](int n, Connection &c) {
            StockTaking(c).post({}, QString("客户%1").arg(n));
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // One bill and one voucher remain, and each row's stock moved once: the same as a single
        // posting.
        QCOMPARE(rows(t, "盘点单"), 1);
        QCOMPARE(rows(t, "盘点明细"), 4);
        QCOMPARE(rows(t, "出入库单"), 1);
        QCOMPARE(rows(t, "出入库明细"), 4);
        QCOMPARE(counts(t), (QStringList{"A1|10|5|", "A2|8|8|", "B1|2|0.5|", "C1|1|0|", "D1|3|3|"}));
    }

    void takeWindow()
    {
        TestDb t;
        const Goods g = fiveGoods(t);
        // Category 0001 becomes the tree's first child and 0002 the second, under the root 全部.
        t.exec("insert into 类别目录(流水号,类别,父项,级别) values('0001','五金','全部','1'),('0002','五%金','全部','1')");
        t.exec("insert into 员工目录(工号,姓名) values('01','李四'),('02','王五')");
        // The current user is the clerk the combo starts with.
        G.gCurrentUser = "张三";
        TfrmTake w;
        w.resize(1100, 640);
        w.show();
        QCOMPARE(w.windowTitle(), QString("库存盘点"));
        QCOMPARE(w.clerkCombo()->currentText(), QString("张三"));
        QTreeWidgetItem *root = w.categoryTree()->topLevelItem(0);
        QCOMPARE(root->text(0), QString("0000\\全部"));
        QCOMPARE(root->child(0)->text(0), QString("0001\\五金"));
        StockTakeModel *m = w.goodsModel();
        QCOMPARE(m->rowCount(), 5);
        // Column 0 of the grid is hidden.
        QVERIFY(w.goodsGrid()->isColumnHidden(0));
        QCOMPARE(m->headerData(7, Qt::Horizontal).toString(), QString("实盘数量"));

        // A category lists the goods whose category contains its name.
        w.categoryTree()->setCurrentItem(root->child(1));
        // 五%金 lists only D1, while 五金 lists the three categories containing it.
        QCOMPARE(m->rowCount(), 1);
        w.categoryTree()->setCurrentItem(root->child(0));
        QCOMPARE(m->rowCount(), 3);

        // A count with a point, or past the numbers a posting stores, is refused; a whole count
        // is stored as typed.
        const QModelIndex cell = m->index(0, m->countColumn());
        {
            const QString before = t.scalar("select 盘点库存 from 货品目录 where 流水号 = ?", {g.equal}).toString();
            ScriptedPrompt p;
            p.expectMessage("货品实盘数量有问题");
            QVERIFY(!m->setData(cell, "2.5"));
            p.expectMessage("实盘数量超出范围");
            // A count of ten thousand nines is refused as out of range. The stored count is left
            // as it was.
            QVERIFY(!m->setData(cell, QString(10000, QChar('9'))));
            QVERIFY(p.verifyDone());
            QCOMPARE(t.scalar("select 盘点库存 from 货品目录 where 流水号 = ?", {g.equal}).toString(), before);
        }
        QVERIFY(m->setData(cell, "12"));
        QCOMPARE(t.scalar("select 盘点库存 from 货品目录 where 流水号 = ?", {g.equal}).toString(), QString("12"));
        QCOMPARE(m->data(cell).toString(), QString("12"));

        // The staff fill the 经办人 list; the text typed stays.
        w.clerkCombo()->setEditText("赵六");
        // A focus-in event fills the combo from 员工目录 (two staff) without replacing the typed text.
        QFocusEvent focusIn(QEvent::FocusIn);
        QApplication::sendEvent(w.clerkCombo(), &focusIn);
        QCOMPARE(w.clerkCombo()->count(), 2);
        QCOMPARE(w.clerkCombo()->itemText(1), QString("王五"));
        QCOMPARE(w.clerkCombo()->currentText(), QString("赵六"));

        // The posting of the chosen category, after the question.
        w.goodsGrid()->setCurrentIndex(cell);
        {
            ScriptedPrompt p;
            p.expectMessage("将根据盘点库存调整为当前库存,确实要继续吗?", QMessageBox::No, "系统提示");
            // BitBtn4Click posts the category selected in the tree. Answering No writes no bill.
            w.BitBtn4Click();
            QVERIFY(p.verifyDone());
            QCOMPARE(rows(t, "盘点单"), 0);
        }
        {
            ScriptedPrompt p;
            p.expectMessage("将根据盘点库存调整为当前库存,确实要继续吗?", QMessageBox::Yes, "系统提示");
            // In the 五金 scope, A1 goes 10 → 12 at 0.5 (+2, amount 1) and A2 goes 5 → 8 at 2 (+3,
            // amount 6). C1 is uncounted. This gives 5 and 7.
            p.expectMessage("库存盘点完毕盈亏数量为:5盈亏金额为7");
            w.BitBtn4Click();
            QVERIFY(p.verifyDone());
        }
        QCOMPARE(gLastTakeID, t.scalar("select ID from 盘点单").toString());
        // 负责人 is the combo's text at posting time, not the current user.
        QCOMPARE(t.scalar("select 负责人 from 盘点单").toString(), QString("赵六"));
        QCOMPARE(m->rowCount(), 5); // every goods row again
        {
            ScriptedPrompt p;
            p.expectMessage("请输入实际盘点数量");
            // The posting cleared the counts, so a second click only asks for counts.
            w.BitBtn4Click();
            QVERIFY(p.verifyDone());
        }

        // Searches.
        auto *item = w.findChild<QComboBox *>("ComboBox1");
        auto *text = w.findChild<QLineEdit *>("EditContent");
        // The name search matches by containment, so 螺 finds 螺丝 and 螺母.
        item->setCurrentText("按照名称查询");
        text->setText("螺");
        QCOMPARE(m->rowCount(), 2);
        text->setText("螺'");
        QCOMPARE(m->rowCount(), 0);
        // Below the warning stock of 5 after the posting are B1 3.5, C1 1 and D1 1. The typed "x"
        // does not narrow the list.
        item->setCurrentText("低于警戒库存查询");
        text->setText("x");
        QCOMPARE(m->rowCount(), 3);
        // An empty text lists every row, whatever item is chosen.
        text->clear();
        QCOMPARE(m->rowCount(), 5);

        // 盘点初始化 of the root clears every count.
        w.categoryTree()->setCurrentItem(root);
        // BitBtn2Click clears the counts of the selected node. For the root that is every row.
        w.BitBtn2Click();
        QCOMPARE(t.scalar("select count(*) from 货品目录 where 盘点库存 <> ''").toInt(), 0);

        // Export: the list, then the count of rows.
        QTemporaryDir dir;
        ExcelExport::setOutputFolder(dir.path());
        w.goodsGrid()->setCurrentIndex(m->index(0, 1));
        {
            ScriptedPrompt p;
            stocktest::expectExport(p);
            w.SpeedButton2Click();
            QVERIFY(p.verifyDone());
        }
        const xlsxtest::Sheet sh(dir.filePath(QDir(dir.path()).entryList(QDir::Files).first()));
        QCOMPARE(sh.cells.value("G1").value, QString("实盘数量"));
        QCOMPARE(sh.cells.value("A2").value, QString("A1"));
        // The goods code is written as a text cell.
        QVERIFY(sh.textFormatted("A2"));
        // The count lands in row 7, after the header row and the five rows.
        QCOMPARE(sh.cells.value("A7").value, QString("满足条件记录的总数为：5条"));
        ExcelExport::setOutputFolder(QString());
    }

    // Long specs and places are shown whole in the stock-taking grid and the bill list's lines;
    // 导出列表 is a button like its neighbours; the wheel over the grid moves its current row; the
    // bill list, which has no dates, shows no "----" between them.
    void takeWindowsAsTheOperatorReadsThem()
    {
        documenttest::startEngine();
        TestDb t;
        fiveGoods(t);
        const QString spec = "M12×80 不锈钢304", place = "东区三号仓库A架";
        t.exec("update 货品目录 set 规格 = ?, 仓位 = ? where 编号 = 'A1'", {spec, place});
        TfrmTake w;
        w.resize(1100, 640);
        w.show();
        auto *exportButton = qobject_cast<QPushButton *>(w.findChild<QWidget *>("SpeedButton2"));
        QVERIFY(exportButton && !exportButton->isFlat());
        QCOMPARE(exportButton->text(), QString("导出列表"));
        QTableView *grid = w.goodsGrid();
        StockTakeModel *m = w.goodsModel();
        for (const QString &text : {spec, place}) {
            const int c = m->fieldIndex(text == spec ? "规格" : "仓位");
            // Each column must be wider than the full text as the grid's font draws it.
            QVERIFY2(grid->columnWidth(c) > grid->fontMetrics().horizontalAdvance(text), qPrintable(text));
        }
        // The focus sits in the tree, so the grid moves under the wheel without having focus.
        w.categoryTree()->setFocus();
        QCOMPARE(grid->currentIndex().row(), 0);
        // A turn of −1 moves the current row down by one and +1 moves it up, so 0 → 2 → 1.
        turnWheel(grid, -1);
        turnWheel(grid, -1);
        QCOMPARE(grid->currentIndex().row(), 2);
        turnWheel(grid, 1);
        QCOMPARE(grid->currentIndex().row(), 1);

        // The posting gives the list a bill whose A1 line carries the long spec and place.
        StockTaking(t.conn()).post({}, "张三");
        TfrmTakeList list;
        list.show();
        // A "----" label may exist only if it is hidden.
        for (const QLabel *l : list.findChildren<QLabel *>())
            QVERIFY2(l->text() != "----" || !l->isVisible(), "a dash between dates the list does not have");
        QTableView *lines = list.lineGrid();
        QVERIFY(column(*list.lineModel(), "规格").contains(spec));
        for (const QString &text : {spec, place}) {
            const int c = list.lineModel()->columnOf(text == spec ? "规格" : "仓位");
            QVERIFY2(lines->columnWidth(c) > lines->fontMetrics().horizontalAdvance(text), qPrintable(text));
        }
    }

    void menuEntriesOpenTheWindows()
    {
        TestDb t;
        // Each entry opens its window into a global pointer, which the checks below read.
        for (const char *entry : {"N52", "N53", "N23"})
            menuHandler(entry)();
        QCOMPARE(frmtongji->windowTitle(), QString("出入库汇总帐"));
        QCOMPARE(frmMingOutIn->windowTitle(), QString("出入库明细帐"));
        QCOMPARE(frmTake->windowTitle(), QString("库存盘点"));
        // The windows are deleted so that no global window is left to later tests.
        delete frmtongji.data();
        delete frmMingOutIn.data();
        delete frmTake.data();
    }

    void priceScopes_data()
    {
        QTest::addColumn<QStringList>("scopes"); // "n|low|high" per ticked scope (1 to 6)
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("operand");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("prices"); // 出货价 of the rows priced 10, 5, 20, 0.1 and unpriced
        const QStringList unchanged{"0", "0", "0", "0", "0"};
        // The scope numbers, as the rows show: 1 equal, 2 below (strict), 3 above (strict), 4
        // between with bounds excluded, 5 between with bounds included, 6 all. The new 出货价 is 进货价
        // combined with the operand.
        QTest::newRow("equal, times") << QStringList{"1|10|"} << 1 << "1.2" << QStringList{}
                                      << QStringList{"12", "0", "0", "0", "0"};
        QTest::newRow("between, bounds out") << QStringList{"4|5|20"} << 0 << "2" << QStringList{}
                                             << QStringList{"12", "0", "0", "0", "0"};
        QTest::newRow("between, bounds in") << QStringList{"5|5|20"} << 0 << "2" << QStringList{}
                                            << QStringList{"12", "7", "22", "0", "0"};
        QTest::newRow("below, minus") << QStringList{"2|5|"} << 2 << "0.1" << QStringList{}
                                      << QStringList{"0", "0", "0", "0", "0"};
        QTest::newRow("above, plus 0") << QStringList{"3|10|"} << 0 << "0" << QStringList{}
                                       << QStringList{"0", "0", "20", "0", "0"};
        QTest::newRow("all, divided; unpriced left alone") << QStringList{"6||"} << 3 << "4" << QStringList{}
                                                           << QStringList{"2.5", "1.25", "5", "0.025", "0"};
        // Ticking "all" along with another scope changes each row once, giving the same result as
        // "all" alone.
        QTest::newRow("all with another: the same")
            << QStringList{"1|10|", "6||"} << 3 << "4" << QStringList{} << QStringList{"2.5", "1.25", "5", "0.025", "0"};
        // Each ticked scope with a missing bound adds its message and is skipped. The "all" scope
        // still adds 1: 11, 6, 21 and 1.1, while the unpriced row stays 0.
        QTest::newRow("empty bound skipped, the rest applied")
            << QStringList{"1||", "4|5|", "5||20", "6||"} << 0 << "1"
            << QStringList{"请输入进货价等于某个值再进行调价", "请输入进货价小于某个值在进行更新",
                           "请输入进货价大于等于某个值再进行调价"}
            << QStringList{"11", "6", "21", "1.1", "0"};
        QTest::newRow("scopes 2 and 3 say 等于") << QStringList{"2||", "3||"} << 0 << "" 
            << QStringList{"请输入进货价等于某个值再进行调价", "请输入进货价等于某个值再进行调价"} << unchanged;
        QTest::newRow("no operand") << QStringList{"6||"} << 0 << "" << QStringList{"运算值不能为空"} << unchanged;
        // Bound messages come in scope order, and the operand's message follows them.
        QTest::newRow("no operand, found late")
            << QStringList{"1||", "6||"} << 0 << ""
            << QStringList{"请输入进货价等于某个值再进行调价", "运算值不能为空"} << unchanged;
        QTest::newRow("divided by 0") << QStringList{"1|10|", "6||"} << 3 << "0" << QStringList{"除法的运算值不能为0"}
                                      << unchanged;
        // A ratio that is no positive number would wipe or negate every price it reaches.
        QTest::newRow("times 0") << QStringList{"6||"} << 1 << "0" << QStringList{"乘法的运算值必须大于0"} << unchanged;
        QTest::newRow("times -1") << QStringList{"6||"} << 1 << "-1" << QStringList{"乘法的运算值必须大于0"}
                                  << unchanged;
        QTest::newRow("divided by -2") << QStringList{"6||"} << 3 << "-2" << QStringList{"除法的运算值必须大于0"}
                                       << unchanged;
        // A sign typed is taken as typed where it makes sense.
        QTest::newRow("plus -1") << QStringList{"1|10|"} << 0 << "-1" << QStringList{}
                                 << QStringList{"9", "0", "0", "0", "0"};
        // Above −1 reaches every priced row, and plus 0 sets each 出货价 to its 进货价.
        QTest::newRow("above a negative bound") << QStringList{"3|-1|"} << 0 << "0" << QStringList{}
                                                << QStringList{"10", "5", "20", "0.1", "0"};
        QTest::newRow("a lone minus") << QStringList{"6||"} << 1 << "-" << QStringList{"运算值必须是数字"} << unchanged;
        QTest::newRow("a lone point") << QStringList{"6||"} << 0 << "." << QStringList{"运算值必须是数字"} << unchanged;
        QTest::newRow("a lone point as bound") << QStringList{"1|.|"} << 0 << "1"
                                               << QStringList{"进货价的范围值必须是数字"} << unchanged;
        // With nothing ticked there are no messages and no price changes.
        QTest::newRow("nothing ticked") << QStringList{} << 0 << "" << QStringList{} << unchanged;
    }
    void priceScopes()
    {
        QFETCH(QStringList, scopes);
        QFETCH(int, op);
        QFETCH(QString, operand);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, prices);
        TestDb t;
        for (const QVariant &price : {QVariant(10), QVariant(5), QVariant(20), QVariant(0.1), QVariant()})
            t.exec("insert into 货品目录(编号,进货价,出货价) values('G',?,0)", {price});
        PriceAdjustmentInput in;
        for (const QString &s : scopes) {
            const QStringList p = s.split('|');
            // The scope number is one-based. p[1] and p[2] are the low and high bounds, either of
            // which may be empty.
            auto &scope = in.scopes[size_t(p[0].toInt() - 1)];
            scope = {true, p[1], p[2]};
        }
        in.op = PriceOp(op);
        in.operand = operand;
        const PricePlan plan = planPriceAdjustment(in);
        // The messages are checked on the plan, which is then applied even when it has messages,
        // so the expected prices show what a refused plan changes.
        QCOMPARE(plan.messages, messages);
        applyPriceAdjustment(t.conn(), plan);
        QStringList stored;
        for (const QString &v : rowValues(t, "select 出货价 from 货品目录 order by 流水号"))
            stored << v;
        QCOMPARE(stored, prices);
    }

    // A change over all goods names how many it changes and waits for a yes; a minus sign typed
    // into the ratio is kept and refused, never dropped.
    void priceOverAllGoodsAsksFirst()
    {
        TestDb t;
        // G3 has no 进货价, so no scope reaches it.
        t.exec("insert into 货品目录(编号,进货价,出货价) values('G1',10,11),('G2',3,4),('G3',null,5)");
        const auto prices = [&] { return rowValues(t, "select 出货价 from 货品目录 order by 流水号"); };
        const QStringList before = prices();
        ScriptedPrompt p;
        TfrmTiaojia d;
        d.show();
        d.findChild<QCheckBox *>("CheckBox6")->setChecked(true);
        d.findChild<QComboBox *>("ComboBox2")->setCurrentText("*");
        auto *operand = d.findChild<QLineEdit *>("Edit1");
        // The operand field keeps a typed minus sign, and the plan then refuses it.
        QTest::keyClicks(operand, "-1");
        QCOMPARE(operand->text(), QString("-1"));
        p.expectMessage("乘法的运算值必须大于0");
        d.BitBtn1Click();
        QCOMPARE(prices(), before);
        operand->setText("2");
        // The question counts two goods, because G3 has no 进货价.
        p.expectMessage("将调整全部2个货品的出货价，确定要继续吗？", QMessageBox::No, "系统提示");
        d.BitBtn1Click();
        QCOMPARE(prices(), before);
        // Answering No leaves the dialog open with the prices unchanged.
        QVERIFY(d.isVisible());
        p.expectMessage("将调整全部2个货品的出货价，确定要继续吗？", QMessageBox::Yes, "系统提示");
        p.expectMessage("处理完毕");
        d.BitBtn1Click();
        QVERIFY(p.verifyDone());
        // G1 becomes 10×2 and G2 becomes 3×2, while G3 keeps its 5.
        QCOMPARE(prices(), (QStringList{"20", "6", "5"}));
    }

    void priceDialogFromGoodsList()
    {
        TestDb t;
        t.exec("insert into 货品目录(编号,名称,进货价,出货价) values('G1','螺丝',10,0),('G2','螺母',3,0)");
        TfrmCangKu list;
        // The global points at this stack window so that the dialog's run reloads it. It is set
        // back to null before the window goes out of scope.
        frmCangKu = &list;
        list.show();
        // The 调价 button is found by its text.
        auto *priceButton = [&] {
            for (QPushButton *b : list.findChildren<QPushButton *>())
                if (b->text() == "调价")
                    return b;
            return static_cast<QPushButton *>(nullptr);
        }();
        QVERIFY(priceButton && priceButton->isEnabled());
        ScriptedPrompt p;
        // The lambda works the modal dialog while it is open and returns its result.
        p.expectModal([](QDialog *d) {
            MCOMPARE(d->windowTitle(), QString("调价"));
            d->findChild<QCheckBox *>("CheckBox2")->setChecked(true);
            auto *bound = d->findChild<QLineEdit *>("Edit2");
            QTest::keyClicks(bound, "1a0.-5.");
            // The bound field drops the letter, the minus and the second point.
            MCOMPARE(bound->text(), QString("10.5")); // digits and one point only
            bound->setText("10");
            d->findChild<QComboBox *>("ComboBox2")->setCurrentText("*");
            d->findChild<QLineEdit *>("Edit1")->setText("1.5");
            QTest::keyClick(d, Qt::Key_Escape);
            // Esc leaves the result at 0 and the dialog still open.
            MCOMPARE(d->result(), 0); // Esc does not close it
            // BitBtn1Click applies the change and closes the dialog with the result returned here.
            qobject_cast<TfrmTiaojia *>(d)->BitBtn1Click();
            return d->result();
        });
        p.expectMessage("处理完毕");
        priceButton->click();
        QVERIFY(p.verifyDone());
        // The goods list reloaded on the message.
        QCOMPARE(list.listModel()->text(0, "出货价"), QString("15"));
        QCOMPARE(list.listModel()->text(1, "出货价"), QString("0"));
        frmCangKu = nullptr;
    }
};

ORV_DB_TEST_MAIN(TestStockTaking)
#include "tst_db_stocktaking.moc"
