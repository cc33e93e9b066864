// Posting a receipt into store: the moving average and stock per line, the rows written in the
// receipt, voucher and goods tables, the direct issue to a workshop with and without a shortage,
// a failure part-way rolling everything back, and a number another client took meanwhile.
#include "purchasefixture.h"

#include "common/clock.h"
#include "data/dataset.h"
#include "purchasing/receiptposting.h"
#include "purchasing/purchasingschema.h"
#include "warehouse/warehouseschema.h"

#include <QMutex>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace orv;
using namespace orv::test;
using namespace purchasetest;

namespace {

// Builds a receipt header whose every field is filled, so column checks can tell each field apart;
// the number defaults to the first number of the pinned day, and tests pass another to show a
// number that is taken or of another day.
ReceiptHeader header(const QString &number = QStringLiteral("CGJH-260307-001"))
{
    ReceiptHeader h;
    h.number = number;
    h.date = "2026-03-07";
    h.clerk = "001.张三";
    h.supplier = "DW1.华东五金";
    h.supplierCode = "DW1";
    h.deliverer = "002.李四";
    h.inspector = "003.王五";
    h.receiver = "004.赵六";
    h.checker = "005.钱七";
    h.originalNo = "GYS-88";
    h.memo = "三月进货";
    // Payable splits as 100 paid plus 30 on account; rowsWritten expects these three values in
    // 合计应付, 实际付款 and 挂账金额.
    h.payable = 130;
    h.paid = 100;
    h.onAccount = 30;
    return h;
}

// Builds a direct issue to one workshop department; the default number is the first issue number
// of the pinned day, and numberTakenMeanwhile relies on that.
DirectIssue issueTo(const QString &number = QStringLiteral("NBLY-260307-001"))
{
    DirectIssue d;
    d.on = true;
    d.number = number;
    d.department = "BM01.一车间";
    d.departmentCode = "BM01";
    d.manager = "周经理";
    d.picker = "孙领料";
    d.shipper = "吴发货";
    return d;
}

// Turns test lines into the saved lines post takes, by filling a new goods grid and reading it
// back, so every test goes through the same grid path as the screen.
QVector<SavedLine> linesOf(const QList<Line> &lines)
{
    GoodsLineGrid grid;
    G.gRepFit.TargetRow = 0;
    fill(grid, lines);
    return savedLines(grid);
}

// Every table a posting writes, counted.
QList<int> counts(TestDb &t)
{
    QList<int> out;
    // The table order is fixed, so two count lists from before and after a posting can be compared
    // with QCOMPARE element by element.
    for (const char *table : {"采购入库单", "采购入库明细", "出入库单", "出入库明细", "货品目录", "车间领用", "车间领用明细"})
        out << count(t, QString::fromUtf8(table));
    return out;
}

// Reads the first row of a query as a list of values; later rows are ignored, so callers order or
// filter the query when more than one row could match.
QVariantList row(TestDb &t, const QString &sql, const QVariantList &binds = {})
{
    DataSet q(&t.conn());
    q.setSql(sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    q.open();
    QVariantList out;
    // No row gives an empty list, which any QCOMPARE against an expected list then fails.
    if (q.isEmpty())
        return out;
    for (int i = 0; i < q.fieldCount(); ++i)
        out << q.fields(i).value();
    return out;
}

// A run of receipts that takes every way through the posting: goods kept and new, several lines
// of one goods, negative stock, direct issues (one of them short), numbers shown that are free,
// taken or of another day, and a second day.
// Returns what each posting reported.
QString postMixedReceipts(TestDb &t)
{
    QString reported;
    // A fixed seed keeps the run repeatable, which storesAsRecorded needs to compare every column
    // with its recorded file.
    Random::seed(20260307);
    addGoods(t, {{"编号", "HP1"}, {"名称", "钢管"}, {"仓位", "一号库"}, {"库存", 10}, {"进货价", 5}, {"辅助库存", 1},
                 {"换算比率", 10}, {"助记码", "GG"}, {"ID", "G1"}});
    addGoods(t, {{"编号", "HP2"}, {"名称", "角铁"}, {"仓位", "一号库"}, {"库存", -5}, {"进货价", 4}, {"ID", "G2"}});
    addGoods(t, {{"编号", "HP3"}, {"名称", "螺母"}, {"仓位", "二号库"}, {"库存", 0.3}, {"进货价", 1.1111}, {"ID", "G3"}});
    ReceiptPosting posting(t.conn());
    // Five receipt shapes, used in turn: kept goods with a negative-stock line, tenths of stock,
    // new goods mixed with kept ones, one goods on several lines with a tiny quantity at a large
    // price, and empty auxiliary and ratio cells.
    const QList<QList<Line>> shapes = {
        {{"HP1", "钢管", "一号库", "10", "7", "1", "10"}, {"HP2", "角铁", "一号库", "3", "2.5", "0", ""}},
        {{"HP3", "螺母", "二号库", "0.7", "1.3", "0", "1"}},
        {{"NEW1", "新货一", "一号库", "12", "3", "2", ""}, {"HP1", "钢管", "一号库", "1", "9.99", "1", "4"},
         {"NEW2", "新货二", "三号库", "5", "0.3333", "0", "0"}},
        {{"HP2", "角铁", "一号库", "1", "8", "0", "1"}, {"HP2", "角铁", "一号库", "2", "6", "0", "1"},
         {"HP1", "钢管", "一号库", "0.0001", "1234.5678", "0", "1"}},
        {{"NEW1", "新货一", "一号库", "4", "3.5", "1", "4"}, {"NEW3", "新货三", "一号库", "1", "1", "", ""}},
    };
    int receipt = 0;
    // Two days of twelve receipts each, 24 postings in all, so the day part of the numbers changes
    // once part-way through.
    for (int day = 0; day < 2; ++day) {
        // Day 1 is pinned one day and one hour after kAt, so the hour also differs from day 0.
        Clock::pin(kAt.addDays(day).addSecs(3600 * day));
        for (int k = 0; k < 12; ++k, ++receipt) {
            // Receipt k uses shape k mod 5; receipt 7, for example, takes the third shape.
            const QList<Line> &lines = shapes[receipt % shapes.size()];
            // Shown numbers: the next free one, one taken already, one of the day before.
            const QString shown = receipt % 3 == 0 ? posting.ledger().numbers(receiptNumbers()).propose()
                                  : receipt % 3 == 1 ? QString("CGJH-%1-001").arg(numberDate())
                                                     : "CGJH-260306-0" + QString::number(10 + receipt);
            // The shown number depends on receipt mod 3: 0 asks the ledger for the next free
            // number, 1 shows the day's first number (taken after the first receipt), 2 shows a
            // number dated the day before.
            ReceiptHeader h = header(shown);
            // An eighth in the payable tests fractional amounts; receipt 3, for example, stores
            // 30.125, paid 3.
            h.payable = 10 * receipt + 0.125;
            h.paid = receipt;
            // Odd receipts have a null memo, even ones a numbered memo, so both are stored and
            // compared.
            h.memo = receipt % 2 ? QString() : "备注" + QString::number(receipt);
            DirectIssue issue;
            // Receipts 1, 5, 9, 13, 17 and 21 carry an issue; those with receipt mod 8 equal to 1
            // (1, 9, 17) show the day's first issue number, the others a proposed one.
            if (receipt % 4 == 1)
                issue = issueTo(receipt % 8 == 1 ? QString("NBLY-%1-001").arg(numberDate())
                                                 : posting.ledger().numbers(internalDocNumbers(1)).propose());
            QVector<SavedLine> saved = linesOf(lines);
            // Receipt 9 already carries an issue, but its lines and issue are replaced here.
            if (receipt == 9) {
                // An issue that finds a row short: nothing of this receipt is kept.
                t.exec("update 货品目录 set 库存 = -100 where 编号 = 'HP2'");
                issue = issueTo();
                saved = linesOf({{"HP2", "角铁", "一号库", "1", "8", "0", "1"}});
            }
            const auto r = posting.post(h, issue, saved);
            // One line per posting: receipt number, issue number, short row and receipt ID, so a
            // refused posting shows up in the recorded text too.
            reported += QString("%1 %2 %3 %4\n").arg(r.receiptNo, r.issueNo).arg(r.shortRow).arg(r.receiptID);
            // Moving the clock 61 seconds per receipt gives each posting a later timestamp than
            // the one before.
            Clock::pin(Clock::utcNow().addSecs(61));
        }
    }
    return reported;
}
} // namespace

class TestReceiptPosting : public QObject {
    Q_OBJECT
private slots:
    // Tables are registered once for every test in this class.
    void initTestCase() { registerTables(); }
    void init()
    {
        // Globals are reset and the clock pinned before each test, so no test sees grid state or a
        // day left by another.
        G = AppGlobals{};
        Clock::pin(kAt);
    }
    // A null date unpins the clock after each test.
    void cleanup() { Clock::pin(QDateTime()); }

    // Each row gives the goods row before posting (stock and price), one receipt line, and the
    // price, stock, stock-before and ratio the posting must store.
    void perLine_data()
    {
        QTest::addColumn<QVariant>("stock"); // null: the goods is not kept at the place yet
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("auxQty");
        QTest::addColumn<QString>("linePrice");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<double>("newPrice");
        QTest::addColumn<double>("newStock");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("newRatio");
        const QVariant none;
        // Moving average: (10 × 5 + 10 × 7) / 20 = 6, with stock 10 + 10 = 20.
        QTest::newRow("10 @ 5 + 10 @ 7") << QVariant(10) << 5.0 << "10" << "0" << "7" << "1" << 6.0 << 20.0 << 10.0
                                         << 1.0;
        // A new goods row takes the line's price and, with no ratio given, quantity over auxiliary
        // quantity: 12 / 2 = 6.
        QTest::newRow("new row, 12 with 2 aux @ 3") << none << 0.0 << "12" << "2" << "3" << "" << 3.0 << 12.0 << 0.0
                                                     << 6.0;
        // With auxiliary quantity 0 there is nothing to divide by, so the ratio cell's 4 is
        // stored.
        QTest::newRow("new row, aux 0 takes the line's ratio") << none << 0.0 << "12" << "0" << "3" << "4" << 3.0
                                                                << 12.0 << 0.0 << 4.0;
        // With neither the auxiliary quantity nor the ratio given, the ratio stored is 1.
        QTest::newRow("new row, aux and ratio unknown: 1") << none << 0.0 << "12" << "" << "3" << "" << 3.0 << 12.0
                                                            << 0.0 << 1.0;
        // Stock −5 plus 5 ends at 0; the average price is not recomputed then, so the old price 4
        // stays.
        QTest::newRow("-5 + 5 keeps the price") << QVariant(-5) << 4.0 << "5" << "0" << "8" << "1" << 4.0 << 0.0
                                                << -5.0 << 1.0;
        // From negative stock the line's price is taken: −5 + 10 = 5 left, priced 6, not (−20 +
        // 60) / 5 = 8.
        QTest::newRow("-5 @ 4 + 10 @ 6") << QVariant(-5) << 4.0 << "10" << "0" << "6" << "1" << 6.0 << 5.0 << -5.0
                                         << 1.0;
        // 0.3 + 0.7 must compare equal to 1.0 exactly, which a plain double sum need not give.
        QTest::newRow("tenths add up exactly") << QVariant(0.3) << 1.0 << "0.7" << "0" << "1" << "1" << 1.0 << 1.0
                                               << 0.3 << 1.0;
    }
    void perLine()
    {
        QFETCH(QVariant, stock);
        QFETCH(double, price);
        QFETCH(QString, qty);
        QFETCH(QString, auxQty);
        QFETCH(QString, linePrice);
        QFETCH(QString, ratio);
        QFETCH(double, newPrice);
        QFETCH(double, newStock);
        QFETCH(double, before);
        QFETCH(double, newRatio);
        TestDb t;
        // With a null stock no goods row is made, so the line's goods is new to the place.
        if (!stock.isNull())
            addGoods(t, {{"编号", "HP1"}, {"名称", "钢管"}, {"仓位", "一号库"}, {"库存", stock}, {"进货价", price},
                         {"辅助库存", 0}, {"换算比率", 1}});
        ReceiptPosting posting(t.conn());
        const auto r = posting.post(header(), {}, linesOf({{"HP1", "钢管", "一号库", qty, linePrice, auxQty, ratio}}));
        QVERIFY(r.ok());
        // The goods row, the receipt line and the voucher line must all agree on the stock after
        // posting and on the ratio.
        const QVariantList goods = row(t, "select 进货价, 库存, 换算比率, 供应商 from 货品目录 where 编号 = 'HP1'");
        QCOMPARE(goods.value(0).toDouble(), newPrice);
        QCOMPARE(goods.value(1).toDouble(), newStock);
        QCOMPARE(goods.value(2).toDouble(), newRatio);
        QCOMPARE(goods.value(3).toString(), QString("DW1.华东五金"));
        const QVariantList line = row(t, "select 结存, 原有库存数量, 换算比率 from 采购入库明细");
        QCOMPARE(line.value(0).toDouble(), newStock);
        QCOMPARE(line.value(1).toDouble(), before);
        QCOMPARE(line.value(2).toDouble(), newRatio);
        const QVariantList voucher = row(t, "select 结存, 原有库存数量, 类型 from 出入库明细");
        QCOMPARE(voucher.value(0).toDouble(), newStock);
        QCOMPARE(voucher.value(1).toDouble(), before);
        QCOMPARE(voucher.value(2).toString(), QString("入库"));
        // Exactly one goods row: posting updates the kept row or makes one, never both.
        QCOMPARE(count(t, "货品目录"), 1);
    }

    // Two lines, one of goods already kept and one new: every column that matters.
    void rowsWritten()
    {
        TestDb t;
        addGoods(t, {{"编号", "HP1"}, {"名称", "钢管"}, {"仓位", "一号库"}, {"库存", 10}, {"进货价", 5},
                     {"辅助库存", 1}, {"换算比率", 10}, {"助记码", "GG"}});
        // A near variant of the new goods (letter case, trailing blank) is no match.
        addGoods(t, {{"编号", "hp2"}, {"名称", "角铁"}, {"仓位", "一号库"}, {"库存", 3}});
        // "hp2" and "HP2 " stay apart from the new HP2, so exact matching on 编号 is what makes the
        // fourth goods row.
        addGoods(t, {{"编号", "HP2 "}, {"名称", "角铁"}, {"仓位", "一号库"}, {"库存", 3}});
        ReceiptPosting posting(t.conn());
        const auto r = posting.post(header(), {}, linesOf({{"HP1", "钢管", "一号库", "10", "7", "1", "10"},
                                                           {"HP2", "角铁", "一号库", "12", "3", "2", ""}}));
        QVERIFY(r.ok());
        QCOMPARE(r.receiptNo, QString("CGJH-260307-001"));
        // Receipt IDs are 24 characters long; the goods and voucher checks below compare against
        // this ID.
        QCOMPARE(r.receiptID.size(), 24);

        QCOMPARE(row(t, "select 单据编号,开单日期,开单人,ID,当前状态,备注,供应商,合计应付,供应商编号,送货员,验收员,收货员,"
                        "复核员,原始编号,实际付款,挂账金额 from 采购入库单"),
                 (QVariantList{"CGJH-260307-001", "2026-03-07", "001.张三", r.receiptID, "已入库", "三月进货",
                               "DW1.华东五金", 130.0, "DW1", "002.李四", "003.王五", "004.赵六", "005.钱七", "GYS-88",
                               100.0, 30.0}));
        // The red-reversal flag is read through flagValue and must be false for a new receipt.
        QVERIFY(!flagValue(t.scalar("select 是否红冲 from 采购入库单")));
        // For HP1, stock 10 plus 10 gives 结存 20 from 原有库存数量 10, and auxiliary 1 plus 1 gives 2; 金额
        // is 10 × 7 = 70.
        QCOMPARE(row(t, "select 编号,名称,辅助数量,数量,单价,金额,ID,仓位,供应商,类别,结存,原有库存数量,换算比率,辅助库存结存,"
                        "原有辅助数量,拼音码 from 采购入库明细 order by 流水号"),
                 (QVariantList{"HP1", "钢管", 1.0, 10.0, 7.0, 70.0, r.receiptID, "一号库", "DW1.华东五金", "五金", 20.0,
                               10.0, 10.0, 2.0, 1.0, "GG"}));
        // The new goods line starts from zero stock and zero auxiliary, with ratio 12 / 2 = 6.
        QCOMPARE(row(t, "select 结存,原有库存数量,换算比率,辅助库存结存,原有辅助数量,拼音码 from 采购入库明细 where 编号 = 'HP2'"),
                 (QVariantList{12.0, 0.0, 6.0, 2.0, 0.0, "JT"}));

        // The new goods row: its own ID, prices of the line, the receipt's supplier.
        QCOMPARE(count(t, "货品目录"), 4);
        // The new row's purchase and sale prices both equal the line's price 3, and its supplier
        // is the receipt's.
        const QVariantList made = row(t, "select 库存,辅助库存,进货价,出货价,换算比率,供应商,助记码,ID,条码,类别 from 货品目录 "
                                         "where 编号 = 'HP2'");
        QCOMPARE(made.mid(0, 7), (QVariantList{12.0, 2.0, 3.0, 3.0, 6.0, "DW1.华东五金", "JT"}));
        // The new goods gets an ID of its own, not the receipt's.
        QCOMPARE(made.value(7).toString().size(), 24);
        QVERIFY(made.value(7).toString() != r.receiptID);
        // The expected barcode is 690 followed by the goods number.
        QCOMPARE(made.mid(8), (QVariantList{"690HP2", "五金"}));

        // The RK voucher names the receipt.
        const QVariantList v = row(t, "select 单据编号,引用单号,引用ID,引用类别,原因,单据类别,制单日期,制单人,单据备注,审核人,"
                                      "审核日期,相关单位,单位编号,联系人,联系电话,当前状态,ID from 出入库单");
        // The voucher number uses the RK prefix with the same day and sequence as the receipt, and
        // its reference fields name the receipt's number and ID.
        QCOMPARE(v.mid(0, 16), (QVariantList{"RK-260307-001", "CGJH-260307-001", r.receiptID, "采购进货", "采购进货", "入库",
                                             "2026-03-07", "001.张三", "三月进货", "", "2026-03-07", "DW1.华东五金",
                                             "DW1", "", "", "已审核"}));
        // A receipt voucher names a supplier, not a department, so 相关部门 stays null.
        QVERIFY(t.scalar("select 相关部门 from 出入库单").isNull());
        // Both receipt lines hang under this voucher's ID as 入库 rows.
        QCOMPARE(t.scalar("select count(*) from 出入库明细 where ID = ? and 类型 = '入库'", {v.value(16)}).toInt(), 2);
        QCOMPARE(row(t, "select 数量,金额,单价,供应商,换算比率 from 出入库明细 where 编号 = 'HP2'"),
                 (QVariantList{12.0, 36.0, 3.0, "DW1.华东五金", 6.0}));
    }

    // The vouchers and the requisition keep the receipt line's 换算比率, an empty one included.
    void ratioAsInTheLine_data()
    {
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QVariant>("stored");
        // An empty cell must be stored as null, not as 0, in every table checked below.
        QTest::newRow("empty cell") << "" << QVariant();
        QTest::newRow("0") << "0" << QVariant(0.0);
        QTest::newRow("4") << "4" << QVariant(4.0);
    }
    void ratioAsInTheLine()
    {
        QFETCH(QString, ratio);
        QFETCH(QVariant, stored);
        TestDb t;
        addGoods(t, {{"编号", "HP1"}, {"名称", "钢管"}, {"仓位", "一号库"}, {"库存", 10}, {"进货价", 5},
                     {"换算比率", 10}});
        ReceiptPosting posting(t.conn());
        // An issue goes with the receipt, so all four line tables get a row for the one line.
        QVERIFY(posting.post(header(), issueTo(), linesOf({{"HP1", "钢管", "一号库", "2", "5", "1", ratio}})).ok());
        for (const char *sql : {"select 换算比率 from 采购入库明细", "select 换算比率 from 车间领用明细",
                                "select 换算比率 from 出入库明细 where 类型 = '入库'",
                                "select 换算比率 from 出入库明细 where 类型 = '出库'"}) {
            const QVariant v = t.scalar(QString::fromUtf8(sql));
            // Null must match null; only when a value is expected is it compared as a number.
            QVERIFY2(v.isNull() == stored.isNull(), sql);
            if (!stored.isNull())
                QCOMPARE(v.toDouble(), stored.toDouble());
        }
    }

    void directIssue()
    {
        TestDb t;
        addGoods(t, {{"编号", "HP1"}, {"名称", "钢管"}, {"仓位", "一号库"}, {"库存", 10}, {"进货价", 5},
                     {"辅助库存", 1}, {"换算比率", 10}});
        ReceiptPosting posting(t.conn());
        // Both lines are issued straight on: HP1 is kept, HP2 is new to 二号库.
        const auto r = posting.post(header(), issueTo(), linesOf({{"HP1", "钢管", "一号库", "10", "7", "1", "10"},
                                                                  {"HP2", "角铁", "二号库", "4", "2", "2", ""}}));
        QVERIFY(r.ok());
        QCOMPARE(r.issueNo, QString("NBLY-260307-001"));
        // Stock back where it was; the average price stays the receipt's.
        QCOMPARE(row(t, "select 库存,辅助库存,进货价 from 货品目录 where 编号 = 'HP1'"), (QVariantList{10.0, 1.0, 6.0}));
        // HP1 goes 10 + 10 − 10 back to 10 at price 6; the new HP2 ends at zero stock with the
        // line's price 2.
        QCOMPARE(row(t, "select 库存,辅助库存,进货价 from 货品目录 where 编号 = 'HP2'"), (QVariantList{0.0, 0.0, 2.0}));
        QCOMPARE(row(t, "select 单据编号,日期,领用员,ID,摘要,领用部门,部门编号,部门经理,发货员,复核员,当前状态,金额合计,经办人 "
                        "from 车间领用"),
                 (QVariantList{"NBLY-260307-001", "2026-03-07", "孙领料", r.receiptID, "三月进货", "BM01.一车间", "BM01",
                               "周经理", "吴发货", "005.钱七", "已审核", 0.0, "001.张三"}));
        // The issue line records the stock after receiving as 原有库存数量 (20) and the stock after
        // issuing as 结存 (10), with auxiliary 2 then 1.
        QCOMPARE(row(t, "select 编号,数量,ID,供应商,结存,原有库存数量,辅助库存结存,原有辅助数量 from 车间领用明细 "
                        "order by 流水号"),
                 (QVariantList{"HP1", 10.0, r.receiptID, "DW1.华东五金", 10.0, 20.0, 1.0, 2.0}));
        const QVariantList ck = row(t, "select 单据编号,引用单号,引用ID,引用类别,单据类别,相关单位,单位编号,联系人,ID from 出入库单 "
                                       "where 单据类别 = '出库'");
        // The outgoing voucher uses the CK prefix, names the issue number with the receipt's ID,
        // and takes the department as its unit.
        QCOMPARE(ck.mid(0, 8), (QVariantList{"CK-260307-001", "NBLY-260307-001", r.receiptID, "车间领用", "出库",
                                             "BM01.一车间", "BM01", "周经理"}));
        // Both lines hang under the CK voucher as 出库 rows.
        QCOMPARE(t.scalar("select count(*) from 出入库明细 where ID = ? and 类型 = '出库'", {ck.value(8)}).toInt(), 2);
        QCOMPARE(t.scalar("select 引用ID from 出入库单 where 单据类别 = '入库'").toString(), r.receiptID);
    }

    // A goods row short before the receipt: the whole posting is refused and nothing written.
    void directIssueShort_data()
    {
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<int>("shortRow");
        // The OK line leaves the ratio and auxiliary quantity cells unset.
        const Line ok{"HP1", "钢管", "一号库", "2", "5"};
        // HP3 at −5 receiving 3 is still short, and it is the second line.
        QTest::newRow("second line") << QList<Line>{ok, {"HP3", "螺母", "一号库", "3", "1"}} << 2;
        QTest::newRow("the same goods on two lines")
            << QList<Line>{{"HP3", "螺母", "一号库", "5", "1"}, ok, {"HP3", "螺母", "一号库", "3", "1"}} << 1;
    }
    void directIssueShort()
    {
        QFETCH(QList<Line>, lines);
        QFETCH(int, shortRow);
        TestDb t;
        addGoods(t, {{"编号", "HP1"}, {"名称", "钢管"}, {"仓位", "一号库"}, {"库存", 10}, {"进货价", 5}});
        addGoods(t, {{"编号", "HP3"}, {"名称", "螺母"}, {"仓位", "一号库"}, {"库存", -5}, {"进货价", 1}});
        // The counts are taken after the goods rows are added, so only rows written by the posting
        // could change them.
        const QList<int> before = counts(t);
        ReceiptPosting posting(t.conn());
        // The grid merges a goods picked twice; two lines of one goods come from an import.
        GoodsLineGrid grid;
        // Each line is staged and appended directly, not merged, so the same goods can sit on two
        // grid rows.
        for (const Line &l : lines) {
            stage(l);
            grid.append(G.gRepFit);
        }
        const auto r = posting.post(header(), issueTo(), savedLines(grid));
        // A refused posting reports the grid row that was short.
        QCOMPARE(r.shortRow, shortRow);
        QCOMPARE(counts(t), before);
        QCOMPARE(t.scalar("select 库存 from 货品目录 where 编号 = 'HP1'").toDouble(), 10.0);
        QCOMPARE(t.scalar("select 库存 from 货品目录 where 编号 = 'HP3'").toDouble(), -5.0);
        // Nothing was taken: the next posting gets the same numbers.
        const auto again = posting.post(header(), {}, linesOf({{"HP1", "钢管", "一号库", "1", "5"}}));
        // The refused posting took no number, so the first receipt and RK numbers of the day are
        // still free.
        QCOMPARE(again.receiptNo, QString("CGJH-260307-001"));
        QCOMPARE(t.scalar("select 单据编号 from 出入库单").toString(), QString("RK-260307-001"));
    }

    // The database refuses the second line's receipt row: stock, vouchers and header all go.
    void failurePartWayRollsBack()
    {
        TestDb t;
        addGoods(t, {{"编号", "HP1"}, {"名称", "钢管"}, {"仓位", "一号库"}, {"库存", 10}, {"进货价", 5}});
        // PostgreSQL needs a trigger function in plpgsql; SQLite takes the condition and the abort
        // in the trigger itself.
        if (t.isPostgres()) {
            t.conn().exec("create function refuse_bad() returns trigger as $$ begin if new.编号 = 'BAD' then "
                   "raise exception 'refused'; end if; return new; end $$ language plpgsql");
            t.conn().exec("create trigger refuse_bad before insert on 采购入库明细 for each row execute function refuse_bad()");
        } else {
            t.conn().exec("create trigger refuse_bad before insert on 采购入库明细 when new.编号 = 'BAD' "
                   "begin select raise(abort, 'refused'); end");
        }
        const QList<int> before = counts(t);
        ReceiptPosting posting(t.conn());
        // The throw comes from the second line's insert, after the header, the first line and
        // stock have been written inside the transaction.
        QVERIFY_THROWS_EXCEPTION(DbError, posting.post(header(), issueTo(),
                                                       linesOf({{"HP1", "钢管", "一号库", "10", "7"},
                                                                {"BAD", "坏货", "一号库", "1", "1"}})));
        QCOMPARE(counts(t), before);
        QCOMPARE(row(t, "select 库存, 进货价 from 货品目录 where 编号 = 'HP1'"), (QVariantList{10.0, 5.0}));
        // The connection must be out of its transaction after the throw, so the next use of it
        // starts clean.
        QVERIFY(!t.conn().inTransaction());
    }

    // What a run of receipts stores, every column of every table, is what the posting has always
    // stored (recorded in receipts-stored-sqlite.txt and -pg.txt: PostgreSQL's 流水号 skip what a
    // rolled-back save drew; ORV_RECORD_STORED=<file> writes it anew).
    void storesAsRecorded()
    {
        TestDb t;
        const QString reported = postMixedReceipts(t);
        // The reported lines come first, then every stored row of the seven tables, as one text.
        const QString now = "[reported]\n" + reported +
                            storedRows(t, {"货品目录", "出入库单", "出入库明细", "采购入库单", "采购入库明细", "车间领用", "车间领用明细"});
        // Each backend has its own recorded file, since their stored 流水号 values can differ.
        compareWithRecorded(now, QFINDTESTDATA(TestDb::isPostgres() ? "receipts-stored-pg.txt" : "receipts-stored-sqlite.txt"));
    }

    // Two clients save receipts showing the same number at once, the first holding its save
    // open: the second takes the next number (receipt and voucher) without an error, and each
    // voucher names its own receipt.
    void twoClientsOnOneNumber()
    {
        TestDb t;
        // The mutex guards the receipt list that both client callbacks append to.
        QMutex lock;
        QStringList receipts;
        // Two clients run the callback, each on its own connection; a false return or an error
        // ends up in the returned failure text.
        const QString failure = runClients(t, 2, HoldOpen{}, [&](int n, Connection &c) {
            SavedLine l;
            l.gridRow = 1;
            // Each client receives its own goods number, so the two posts differ only in the goods
            // they write.
            l.goodsNo = QString("HP%1").arg(n);
            l.name = "钢管";
            l.place = "一号库";
            l.qty = 2;
            l.price = 5;
            l.amount = 10;
            ReceiptPosting posting(c);
            const auto r = posting.post(header("CGJH-260307-001"), {}, {l});
            QMutexLocker locked(&lock);
            receipts << r.receiptNo;
            // The numbers are recorded even when a post fails, so the lists below show what each
            // client got.
            return r.ok();
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Clients finish in any order, so the numbers are sorted before comparing.
        receipts.sort();
        QCOMPARE(receipts, (QStringList{"CGJH-260307-001", "CGJH-260307-002"}));
        // Two distinct RK numbers show that the vouchers did not collide either.
        QCOMPARE(t.scalar("select count(distinct 单据编号) from 出入库单 where 单据编号 in ('RK-260307-001', 'RK-260307-002')")
                     .toInt(),
                 2);
        // Each voucher's reference ID and number must match one receipt header together, which is
        // what "names its own receipt" means here.
        QCOMPARE(t.scalar("select count(*) from 出入库单 v join 采购入库单 h on h.ID = v.引用ID and h.单据编号 = v.引用单号")
                     .toInt(),
                 2);
    }

    // Another client stored the number shown meanwhile: the next free one, named by the voucher.
    void numberTakenMeanwhile()
    {
        TestDb t;
        // Rows holding the first receipt and issue numbers are made by hand, as another client
        // would have left them.
        t.exec("insert into 采购入库单(单据编号, ID, 当前状态) values('CGJH-260307-001', 'other', '已入库')");
        t.exec("insert into 车间领用(单据编号, ID, 当前状态) values('NBLY-260307-001', 'other', '已审核')");
        ReceiptPosting posting(t.conn());
        const auto r = posting.post(header(), issueTo(), linesOf({{"HP1", "钢管", "一号库", "10", "7"}}));
        // Both numbers step to 002 without an error.
        QCOMPARE(r.receiptNo, QString("CGJH-260307-002"));
        QCOMPARE(r.issueNo, QString("NBLY-260307-002"));
        // The vouchers carry the numbers actually stored, not the ones shown.
        QCOMPARE(t.scalar("select 引用单号 from 出入库单 where 单据类别 = '入库'").toString(), r.receiptNo);
        QCOMPARE(t.scalar("select 引用单号 from 出入库单 where 单据类别 = '出库'").toString(), r.issueNo);
    }
};

// Runs the test class through the database test main, which picks the SQLite or PostgreSQL backend
// the tests check with isPostgres.
ORV_DB_TEST_MAIN(TestReceiptPosting)
#include "tst_db_receiptposting.moc"
