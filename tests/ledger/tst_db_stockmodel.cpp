// The stock model of 货品目录, on both databases.
#include "testdb.h"
#include "common/pinyin.h"
#include "ledger/stockmodel.h"

using namespace orv;
using namespace orv::test;

namespace {
// Inserts one goods row and returns the largest 流水号 afterwards as its number. That is the row just
// inserted as long as no other client inserts in between, which holds because every call here
// comes before any client runs. aux defaults to 0 and ratio to 1.
qint64 addGoods(TestDb &t, const QString &no, const QString &name, const QString &place, double stock, double price,
                double aux = 0, double ratio = 1)
{
    t.exec("insert into 货品目录(编号,名称,仓位,库存,进货价,辅助库存,换算比率) values(?,?,?,?,?,?,?)",
           {no, name, place, stock, price, aux, ratio});
    return t.scalar("select max(流水号) from 货品目录").toLongLong();
}

// Builds a document line carrying only code, name, place, quantity, unit price and auxiliary
// quantity. Every other GoodsLine field keeps its default, so tests set supplier, ratio, unit and
// the like themselves.
GoodsLine line(const QString &no, const QString &name, const QString &place, double qty, double price = 0,
               double aux = 0)
{
    GoodsLine l;
    l.goodsNo = no;
    l.name = name;
    l.place = place;
    l.qty = qty;
    l.price = price;
    l.auxQty = aux;
    return l;
}

// Reads one numeric column of one goods row as a double. The column name is formatted into the
// statement text and the 流水号 is bound, so callers pass only literal column names such as 库存 or
// 进货价.
double num(TestDb &t, const char *col, qint64 row)
{
    return t.scalar(QString("select %1 from 货品目录 where 流水号 = ?").arg(col), {row}).toDouble();
}

using Op = StockModel::Op;

// One line moved on its own, as a document of one line moves it.
StockMove moveOne(StockModel &m, Op op, const GoodsLine &l, const NewRowOptions &o = {}, bool allowNegative = false)
{
    // Wraps the line in a one-element request list {op, line, options, allowNegative} for apply
    // and returns the only resulting move. Options default to an empty NewRowOptions, and
    // allowNegative defaults to false.
    return m.apply({{op, l, o, allowNegative}}).first();
}

} // namespace

// Each data test builds its own TestDb, so no test sees another's rows. The checks that need
// server-side row locks or kept plans return early on SQLite.
class TestStockModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The ledger schema is registered once, before any test creates its TestDb.
        registerLedgerSchema();
    }

    void movingAverage_data()
    {
        // Each row gives the row's stock and price before a receipt, the receipt's quantity and
        // unit price, and the 进货价 expected after it.
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("linePrice");
        QTest::addColumn<double>("expected");
        // Traces: 30×4 + 10×6 = 180 over 40 units gives 4.5, and 10×5 + 10×7 = 120 over 20 gives
        // 6. A row holding 0 before the receipt takes the line's price outright.
        QTest::newRow("30 at 4 plus 10 at 6") << 30.0 << 4.0 << 10.0 << 6.0 << 4.5;
        QTest::newRow("10 at 5 plus 10 at 7") << 10.0 << 5.0 << 10.0 << 7.0 << 6.0;
        QTest::newRow("empty row takes the price") << 0.0 << 9.0 << 10.0 << 3.0 << 3.0;
        // When the stock after the receipt is zero or below (−5+5 = 0, −10+5 = −5), the stored
        // price stays. Once a receipt lifts a deficit above zero (−5+10 = 5), its own price
        // replaces the old one rather than being mixed with the negative base.
        QTest::newRow("zero base keeps price") << -5.0 << 4.0 << 5.0 << 8.0 << 4.0;
        QTest::newRow("negative base keeps price") << -10.0 << 4.0 << 5.0 << 8.0 << 4.0;
        QTest::newRow("deficit covered: the receipt's price") << -5.0 << 4.0 << 10.0 << 6.0 << 6.0;
        // Receiving nothing into nothing leaves no quantity to divide by, so the row's price 9 is
        // kept.
        QTest::newRow("nothing received, nothing held") << 0.0 << 9.0 << 0.0 << 3.0 << 9.0;
        // Exactly 7.28045 and 8.66435, which the binary mean puts just below the half.
        QTest::newRow("a half, binary below it") << 290.0 << 6.8054 << 58.0 << 9.6557 << 7.2805;
        // The sums behind the two halves are 290×6.8054 + 58×9.6557 = 2533.5966 over 348 units,
        // and 1327.6543 + 1462.2664 over 322 units. The expected 7.2805 and 8.6644 show the mean
        // is rounded to four decimals, half away from zero, on the exact value.
        QTest::newRow("a half, equal parts") << 161.0 << 8.2463 << 161.0 << 9.0824 << 8.6644;
    }
    void movingAverage()
    {
        QFETCH(double, stock);
        QFETCH(double, price);
        QFETCH(double, qty);
        QFETCH(double, linePrice);
        QFETCH(double, expected);
        QCOMPARE(StockModel::movingAverage(stock, price, qty, linePrice), expected);
    }

    void receiptAveragesAndWritesVoucher()
    {
        TestDb t;
        // HP1 holds 30 at price 4 with 5 boxes at 换算比率 6. HP2 is 10 short at price 4.
        const qint64 row = addGoods(t, "HP1", "螺丝", "一号库", 30, 4, 5, 6);
        const qint64 deficit = addGoods(t, "HP2", "垫片", "一号库", -10, 4);
        StockModel m(t.conn());
        VoucherWriter w(t.conn());
        Transaction tx(t.conn());
        // Receiving 10 at 6 with 2 boxes takes stock 30→40 and boxes 5→7, and the price becomes
        // (30×4 + 10×6)/40 = 4.5. The move reports the row's own 换算比率 6, since the line sets none
        // yet.
        GoodsLine l = line("HP1", "螺丝", "一号库", 10, 6, 2);
        // The receipt writes the line's supplier onto the goods row; it is checked below as 供应商.
        l.supplier = "DW1.某厂";
        const StockMove mv = moveOne(m, Op::Receive, l);
        QCOMPARE(int(mv.status), int(MoveStatus::Moved));
        QCOMPARE(mv.rowNo, row);
        QCOMPARE(mv.stockBefore, 30.0);
        QCOMPARE(mv.stockAfter, 40.0);
        QCOMPARE(mv.auxBefore, 5.0);
        QCOMPARE(mv.auxAfter, 7.0);
        QCOMPARE(mv.priceAfter, 4.5);
        QCOMPARE(mv.ratio, 6.0);
        // HP2 ends at −10+5 = −5, not above zero, so its price 4 stays despite the receipt at 8.
        const StockMove d = moveOne(m, Op::Receive, line("HP2", "垫片", "一号库", 5, 8));
        QCOMPARE(d.stockAfter, -5.0);
        QCOMPARE(d.priceAfter, 4.0);

        // Header of an inbound voucher; its ID keys the single 出入库明细 line written below.
        const VoucherRef ref = w.writeHeader(VoucherIn, {});
        // Ratio and amount are set before the second receipt so the voucher line has them to
        // carry; the amount 60 is 10 × 6.
        l.ratio = 6;
        l.amount = 60;
        // The mnemonic is put on the row between the two moves and shows up as the voucher line's
        // 拼音码. So the move reads the row's 助记码 at the time it moves.
        t.exec("update 货品目录 set 助记码 = 'LS' where 流水号 = ?", {row});
        // Second receipt of the same line: stock 40→50, boxes 7→9, price (40×4.5 + 10×6)/50 = 4.8.
        // Its before and after values feed the voucher line.
        const StockMove again = moveOne(m, Op::Receive, l);
        const VoucherLine vl = voucherLine(l, again, "入库");
        w.writeLine(ref.id, vl);
        // Both receipts of HP1, the HP2 receipt and the voucher run in one transaction, committed
        // before anything is read back.
        tx.commit();

        QCOMPARE(num(t, "库存", row), 50.0);
        QCOMPARE(num(t, "辅助库存", row), 9.0);
        QCOMPARE(num(t, "进货价", row), 4.8);
        QCOMPARE(t.scalar("select 供应商 from 货品目录 where 流水号 = ?", {row}).toString(), QString("DW1.某厂"));
        QCOMPARE(num(t, "库存", deficit), -5.0);
        QCOMPARE(num(t, "进货价", deficit), 4.0);
        DataSet r(&t.conn());
        r.setSql("select * from 出入库明细");
        r.open();
        // Only the second receipt was written as a voucher line, so exactly one row exists.
        QCOMPARE(r.recordCount(), 1);
        // 结存 and 原有库存数量 are the second move's stock after and before, 辅助库存结存 and 原有辅助数量 its boxes
        // after and before, all compared as text.
        const QList<QPair<const char *, QString>> expected = {
            {"编号", "HP1"}, {"名称", "螺丝"}, {"仓位", "一号库"}, {"单价", "6"}, {"数量", "10"}, {"金额", "60"},
            {"ID", ref.id}, {"辅助数量", "2"}, {"供应商", "DW1.某厂"}, {"结存", "50"}, {"原有库存数量", "40"},
            {"类型", "入库"}, {"换算比率", "6"}, {"辅助库存结存", "9"}, {"原有辅助数量", "7"}, {"拼音码", "LS"}};
        for (const auto &[col, want] : expected)
            QCOMPARE(r.fieldByName(col).asString(), want);
    }

    void missingRowIsCreated_data()
    {
        // withMnemonic and withWarning set the new row's options; qty, aux and lineRatio form the
        // line; ratio is the 换算比率 expected on the created row.
        QTest::addColumn<bool>("withMnemonic");
        QTest::addColumn<bool>("withWarning");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("aux");
        QTest::addColumn<double>("lineRatio");
        QTest::addColumn<double>("ratio");
        // A created row's ratio is qty ÷ aux when both are given with the same sign (12 ÷ 2 = 6,
        // 10 ÷ 4 = 2.5). With no aux quantity it is the line's ratio, where 0 or NaN give 1. With
        // signs that differ it is 1.
        QTest::newRow("receipt: 12 in 2 boxes") << true << false << 12.0 << 2.0 << 0.0 << 6.0;
        QTest::newRow("transfer: warning stock") << true << true << 10.0 << 4.0 << 0.0 << 2.5;
        QTest::newRow("reversal: no mnemonic") << false << false << 12.0 << 2.0 << 0.0 << 6.0;
        QTest::newRow("no aux quantity: line's ratio") << true << false << 12.0 << 0.0 << 3.0 << 3.0;
        QTest::newRow("no aux quantity, no ratio: 1") << true << false << 12.0 << 0.0 << 0.0 << 1.0;
        QTest::newRow("no aux quantity, ratio left empty: 1") << true << false << 12.0 << 0.0 << qQNaN() << 1.0;
        QTest::newRow("signs differ: 1") << true << false << 12.0 << -2.0 << 0.0 << 1.0;
    }
    void missingRowIsCreated()
    {
        QFETCH(bool, withMnemonic);
        QFETCH(bool, withWarning);
        QFETCH(double, qty);
        QFETCH(double, aux);
        QFETCH(double, lineRatio);
        QFETCH(double, ratio);
        TestDb t;
        // An HP1 row exists, but at 一号库. The line names 二号库, so the Raise has no row to move and
        // must create one.
        addGoods(t, "HP1", "螺丝钉", "一号库", 3, 1);
        StockModel m(t.conn());
        // The line price 3 becomes both 进货价 and 出货价 of the new row.
        GoodsLine l = line("HP1", "螺丝钉", "二号库", qty, 3, aux);
        l.spec = "M6";
        l.unit = "个";
        l.auxUnit = "盒";
        l.barcode = "690";
        l.supplier = "DW1.某厂";
        l.category = "五金";
        l.ratio = lineRatio;
        // withMnemonic fills 助记码 from the name through ChnToPY, else 助记码 stays NULL. warningStock
        // fills 警戒库存, which is 0 when not given.
        NewRowOptions o;
        o.withMnemonic = withMnemonic;
        if (withWarning)
            o.warningStock = qty;
        Transaction tx(t.conn());
        const StockMove mv = moveOne(m, Op::Raise, l, o);
        tx.commit();
        // A created move starts from 0 stock and ends at the line's quantity and aux. voucherLine
        // carries the same ratio, stock before and aux after.
        QCOMPARE(int(mv.status), int(MoveStatus::Created));
        QCOMPARE(mv.stockBefore, 0.0);
        QCOMPARE(mv.stockAfter, qty);
        QCOMPARE(mv.auxAfter, aux);
        QCOMPARE(mv.ratio, ratio);
        const VoucherLine vl = voucherLine(l, mv, "入库");
        QCOMPARE(vl.ratio.toDouble(), ratio);
        QCOMPARE(vl.stockBefore.toDouble(), 0.0);
        QCOMPARE(vl.auxAfter.toDouble(), aux);
        QCOMPARE(vl.mnemonic, withMnemonic ? ChnToPY(QString("螺丝钉")) : QString());

        DataSet r(&t.conn());
        r.setSql("select * from 货品目录 where 流水号 = ?");
        r.addBindValue(mv.rowNo);
        r.open();
        QCOMPARE(r.recordCount(), 1);
        const QList<QPair<const char *, QString>> expected = {
            {"编号", "HP1"}, {"名称", "螺丝钉"}, {"规格", "M6"}, {"单位", "个"}, {"辅助单位", "盒"},
            {"条码", "690"}, {"仓位", "二号库"}, {"供应商", "DW1.某厂"}, {"类别", "五金"},
            {"库存", QString::number(qty)}, {"辅助库存", QString::number(aux)}, {"进货价", "3"}, {"出货价", "3"},
            {"换算比率", QString::number(ratio)}};
        for (const auto &[col, want] : expected)
            QCOMPARE(r.fieldByName(col).asString(), want);
        // With no ID given, the new row gets a generated ID of 24 characters.
        QCOMPARE(r.fieldByName("ID").asString().size(), 24);
        if (withMnemonic)
            QCOMPARE(r.fieldByName("助记码").asString(), ChnToPY(QString("螺丝钉")));
        else
            QVERIFY(r.fieldByName("助记码").isNull());
        QCOMPARE(r.fieldByName("警戒库存").asFloat(), withWarning ? qty : 0.0);
        // Columns the line gives no value for stay NULL.
        for (const char *col : {"保修期", "备注", "盘点库存", "图片"})
            QVERIFY2(r.fieldByName(col).isNull(), col);
        // The old 一号库 row remains beside the new 二号库 one.
        QCOMPARE(t.scalar("select count(*) from 货品目录 where 编号 = 'HP1'").toInt(), 2);
    }

    // A created row takes the ID its caller gives (the loss approval's '报损仓' row takes ''),
    // else a new record ID.
    void newRowTakesTheGivenID_data()
    {
        // given=false leaves rowID unset. Given as "", the row must store '' rather than a
        // generated ID.
        QTest::addColumn<bool>("given");
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << true << "";
        QTest::newRow("the returned goods' own") << true << "GID-7";
        QTest::newRow("none given") << false << "";
    }
    void newRowTakesTheGivenID()
    {
        QFETCH(bool, given);
        QFETCH(QString, id);
        TestDb t;
        StockModel m(t.conn());
        NewRowOptions o;
        if (given)
            o.rowID = id;
        Transaction tx(t.conn());
        const StockMove mv = moveOne(m, Op::Raise, line("HP1", "螺丝", "报损仓", 2), o);
        tx.commit();
        QCOMPARE(int(mv.status), int(MoveStatus::Created));
        const QVariant stored = t.scalar("select ID from 货品目录 where 流水号 = ?", {mv.rowNo});
        // Even an empty given ID is stored as text, not NULL.
        QVERIFY(!stored.isNull());
        if (given)
            QCOMPARE(stored.toString(), id);
        else
            QCOMPARE(stored.toString().size(), 24);
    }

    void rowLookupIsExact()
    {
        TestDb t;
        // Stored code "hp1" is in lower case, and HP2's stored place "一号库 " has a trailing blank,
        // so only byte-equal keys can match.
        const qint64 row = addGoods(t, "hp1", "螺丝", "一号库", 3, 1);
        addGoods(t, "HP2", "螺丝", "一号库 ", 3, 1);
        StockModel m(t.conn());
        Transaction tx(t.conn());
        // lockedRows returns one optional per line, in line order. HP1 misses on case, HP2 misses
        // on the stored trailing blank, and only "hp1" finds its row.
        const QVector<std::optional<GoodsRowRef>> found =
            m.lockedRows({line("HP1", "螺丝", "一号库", 1), line("HP2", "螺丝", "一号库", 1), line("hp1", "螺丝", "一号库", 1)});
        QVERIFY(!found[0]);
        QVERIFY(!found[1]);
        QCOMPARE(found[2]->rowNo, row);
        // create=false turns a missing row into a Missing status instead of a new row.
        NewRowOptions noCreate;
        noCreate.create = false;
        QCOMPARE(int(moveOne(m, Op::Raise, line("HP1", "螺丝", "一号库", 1), noCreate).status), int(MoveStatus::Missing));
        // With default options the same Raise creates a third row for HP1 and leaves the "hp1" row
        // at 3.
        QCOMPARE(int(moveOne(m, Op::Raise, line("HP1", "螺丝", "一号库", 1)).status), int(MoveStatus::Created));
        QCOMPARE(t.scalar("select count(*) from 货品目录").toInt(), 3);
        QCOMPARE(num(t, "库存", row), 3.0);
    }

    void lowering()
    {
        TestDb t;
        // Stock 5, price 1, 辅助库存 1.
        const qint64 row = addGoods(t, "HP1", "螺丝", "一号库", 5, 1, 1);
        StockModel m(t.conn());
        Transaction tx(t.conn());
        // Taking all 5 with 3 boxes brings stock exactly to 0, which is allowed, while boxes go
        // 1−3 = −2.
        StockMove mv = moveOne(m, Op::Lower, line("HP1", "螺丝", "一号库", 5, 0, 3));
        QCOMPARE(int(mv.status), int(MoveStatus::Moved));
        QCOMPARE(mv.stockBefore, 5.0);
        QCOMPARE(mv.stockAfter, 0.0);
        QCOMPARE(mv.auxAfter, -2.0); // auxiliary stock is not guarded
        // Nothing is left, so taking 1 is Short and the row is left as it was.
        mv = moveOne(m, Op::Lower, line("HP1", "螺丝", "一号库", 1));
        QCOMPARE(int(mv.status), int(MoveStatus::Short));
        QCOMPARE(num(t, "库存", row), 0.0);
        // allowNegative lets the same take go to −1. The line has no boxes, so 辅助库存 stays −2.
        mv = moveOne(m, Op::Lower, line("HP1", "螺丝", "一号库", 1), {}, true);
        QCOMPARE(int(mv.status), int(MoveStatus::Moved));
        QCOMPARE(num(t, "库存", row), -1.0);
        QCOMPARE(num(t, "辅助库存", row), -2.0);
        // With default options, a lower at a place with no row reports Missing rather than
        // creating a row.
        QCOMPARE(int(moveOne(m, Op::Lower, line("HP1", "螺丝", "二号库", 1)).status), int(MoveStatus::Missing));
    }

    // The approvals' lookup: trimmed texts, an empty place finding a NULL or empty one (the first
    // by 流水号); then the rows found lowered by 流水号, lines of one row chained, a row without
    // stock passed over.
    void trimmedLookupAndLockedTakes()
    {
        TestDb t;
        // HP1 gets two rows with no place: the NULL one first by 流水号, with 5 in stock and 2 boxes,
        // then the '' one with 9. HP2 at 一号库 has 4 and 4 boxes; HP3 has none.
        const qint64 nullPlace = addGoods(t, "HP1", "螺丝", "一号库", 5, 1, 2);
        t.exec("update 货品目录 set 仓位 = NULL where 流水号 = ?", {nullPlace});
        const qint64 emptyPlace = addGoods(t, "HP1", "螺丝", "", 9, 1);
        const qint64 placed = addGoods(t, "HP2", "垫片", "一号库", 4, 1, 4);
        const qint64 empty = addGoods(t, "HP3", "垫圈", "一号库", 0, 1);
        StockModel m(t.conn());
        Transaction tx(t.conn());
        // Trimmed, " HP1 ", "螺丝\t" and "" find the NULL-place row, which precedes the '' row by
        // 流水号. HP9 has no row at all.
        const QVector<std::optional<GoodsRowRef>> rows =
            m.lockedRowsTrimmed({line(" HP1 ", "螺丝\t", "", 1), line("HP2", " 垫片", " 一号库 ", 1),
                                 line("HP3", "垫圈", "一号库", 1), line("HP9", "无", "", 1)});
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0]->rowNo, nullPlace);
        QCOMPARE(rows[1]->rowNo, placed);
        QCOMPARE(rows[2]->rowNo, empty);
        QVERIFY(!rows[3]);
        QCOMPARE(m.lockedRows({line("HP1", "螺丝", "", 1)})[0]->rowNo, emptyPlace); // the exact lookup never finds NULL

        // Each take is {row, quantity, aux quantity}, and results come back in the order given.
        // Row 0 is taken three times: 5→2 (boxes 2→1), then 2→0 (boxes 1→0), then 1 more with
        // nothing left.
        const QVector<StockMove> out = m.lowerLocked({{*rows[0], 3, 1}, {*rows[1], 4, 4}, {*rows[0], 2, 1},
                                                      {*rows[0], 1, 0}, {*rows[2], 1, 0}});
        QCOMPARE(int(out[0].status), int(MoveStatus::Moved));
        QCOMPARE(out[0].stockBefore, 5.0);
        QCOMPARE(out[0].stockAfter, 2.0);
        QCOMPARE(out[2].stockBefore, 2.0); // the second take of the row starts where the first left
        QCOMPARE(out[2].stockAfter, 0.0);
        QCOMPARE(out[2].auxAfter, 0.0);
        QCOMPARE(int(out[3].status), int(MoveStatus::Short)); // nothing left to take
        QCOMPARE(int(out[4].status), int(MoveStatus::Short)); // no stock at all
        QCOMPARE(out[1].stockAfter, 0.0);
        // All of HP1's takes went to the NULL-place row; the '' row keeps its 9.
        QCOMPARE(num(t, "库存", nullPlace), 0.0);
        QCOMPARE(num(t, "辅助库存", nullPlace), 0.0);
        QCOMPARE(num(t, "库存", emptyPlace), 9.0);
        QCOMPARE(num(t, "库存", placed), 0.0);
        QCOMPARE(num(t, "库存", empty), 0.0);
        // trimBlanks strips blanks and control characters such as \x01 and \r\n at the ends only,
        // keeping the space between 甲 and 乙.
        QCOMPARE(trimBlanks(QString(" \t\x01甲 乙\r\n")), QString("甲 乙"));
    }

    // One lock pass over keys of both lookups: an exact empty place finds '' only, the trimmed
    // one a NULL place too; each key gets its row with the texts the row stores.
    void lockPassMixesLookups()
    {
        TestDb t;
        // The NULL-place row is inserted first, so by 流水号 it precedes HP1's '' row.
        const qint64 nullPlace = addGoods(t, "HP1", "螺丝", "", 5, 1);
        t.exec("update 货品目录 set 仓位 = NULL where 流水号 = ?", {nullPlace});
        const qint64 emptyPlace = addGoods(t, "HP1", "螺丝", "", 9, 1);
        const qint64 placed = addGoods(t, "HP2", "垫片", "报损仓", 4, 1);
        StockModel m(t.conn());
        Transaction tx(t.conn());
        // Exact and trimmed keys go in one call. Results follow key order, and one row may answer
        // several keys: rows 0 and 4 find the '' row, rows 1 and 6 the NULL one.
        const QVector<std::optional<GoodsRowRef>> rows = m.lockRows(
            {StockKey::exact(line("HP1", "螺丝", "", 1)), StockKey::trimmedOf(line(" HP1", "螺丝 ", "", 1)),
             StockKey::trimmedOf(line("HP2 ", "垫片", " 报损仓", 1)), StockKey::exact(line("HP2 ", "垫片", "报损仓", 1)),
             StockKey::exact(line("HP1", "螺丝", "", 1)), StockKey::exact(line("HP9", "无", "", 1)),
             StockKey::trimmedOf(line("HP1", "螺丝", QString(), 1))}); // a line's NULL place
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows[0]->rowNo, emptyPlace);
        QCOMPARE(rows[1]->rowNo, nullPlace);
        QCOMPARE(rows[2]->rowNo, placed);
        // The row's stored texts come back, not the key's padded "HP2 " and " 报损仓".
        QCOMPARE(rows[2]->goodsNo, QString("HP2"));
        QCOMPARE(rows[2]->name, QString("垫片"));
        QVERIFY(!rows[3]); // not trimmed: "HP2 " is another code
        QCOMPARE(rows[4]->rowNo, emptyPlace);
        // A ref carries the row's stock as locked, 9 here.
        QCOMPARE(rows[4]->stock, 9.0);
        QVERIFY(!rows[5]);
        QCOMPARE(rows[6]->rowNo, nullPlace);

        // Trimmed keys of places alone: a NULL place of the same goods is not theirs.
        const qint64 nullHP2 = addGoods(t, "HP2", "垫片", "", 7, 1);
        t.exec("update 货品目录 set 仓位 = NULL where 流水号 = ?", {nullHP2});
        // Trimmed, the 报损仓 key finds its row. The 一号库 key finds nothing, although an HP2 row with
        // a NULL place now exists.
        const QVector<std::optional<GoodsRowRef>> placedOnly =
            m.lockRows({StockKey::trimmedOf(line("HP2 ", "垫片", " 报损仓", 1)), StockKey::trimmedOf(line("HP2", "垫片", "一号库", 1))});
        QCOMPARE(placedOnly[0]->rowNo, placed);
        QVERIFY(!placedOnly[1]);
    }

    // A key looked up by the approvals' rule against rows of one goods at several places and of
    // texts that only look blank: the key's texts trimmed of blanks of every kind at their ends
    // (not within, and a character of two UTF-16 units is none), its empty place finding a NULL
    // place or '' (of several rows the first by 流水号), the exact lookup beside it. On
    // PostgreSQL the row found stays held until the transaction ends.
    void trimmedKeyFindsItsRow_data()
    {
        QTest::addColumn<QStringList>("key"); // 编号, 名称, 仓位 (a null text: none given)
        QTest::addColumn<bool>("trimmed");
        QTest::addColumn<QString>("row"); // the label of the row found; empty: none
        // Keys are built from UTF-16 literals so blanks such as U+3000 and U+00A0 reach the lookup
        // unchanged. The place stays a QString so that a null one can be passed.
        const auto key = [](const char16_t *no, const char16_t *name, const QString &place) {
            return QStringList{QString::fromUtf16(no), QString::fromUtf16(name), place};
        };
        // An empty but non-null place, unlike QString(), which means no place was given.
        const QString empty = QStringLiteral("");
        QTest::newRow("wide and no-break blanks, empty place: the NULL place first")
            << key(u" HP1\u3000", u"螺丝\u00a0", empty) << true << QString("HP1@NULL");
        QTest::newRow("no place given") << key(u"HP1", u"螺丝", QString()) << true << QString("HP1@NULL");
        QTest::newRow("exact empty place: '' only") << key(u"HP1", u"螺丝", empty) << false << QString("HP1@''");
        // U+202F trims to an empty place. HP5's '' row was inserted before its NULL row, so it
        // wins by 流水号.
        QTest::newRow("empty place: '' first") << key(u"HP5", u"名", QString::fromUtf16(u"\u202f")) << true << QString("HP5@''");
        QTest::newRow("tab and line separator, first of two rows")
            << key(u"HP1", u"螺丝", QString::fromUtf16(u"\t一号库\u2028")) << true << QString("HP1@一号库");
        QTest::newRow("exact: first of two rows") << key(u"HP1", u"螺丝", "一号库") << false << QString("HP1@一号库");
        QTest::newRow("control and next-line characters")
            << key(u"HP2\u0001", u"垫片\u0085", "报损仓") << true << QString("HP2@报损仓");
        QTest::newRow("exact keeps its blanks") << key(u"HP2\u0001", u"垫片", "报损仓") << false << QString("");
        QTest::newRow("blanks within kept") << key(u"HP4", u"\u3000甲 乙\r\n", "一号库") << true << QString("HP4");
        // The trailing blank trims but U+200B stays, so the key matches the HP3+ZWSP row and not
        // HP3.
        QTest::newRow("zero-width space is no blank") << key(u"HP3\u200b ", u"名", empty) << true << QString("HP3+ZWSP");
        // Trimming stops at the emoji's two UTF-16 units, so HP6+emoji is found and not HP6.
        QTest::newRow("two-unit character at the end") << key(u"HP6\U0001F600 ", u"名", empty) << true << QString("HP6+emoji");
        // HP5 has only '' and NULL place rows; a key naming 一号库 finds neither.
        QTest::newRow("NULL place is not a named place's") << key(u"HP5", u"名", "一号库") << true << QString("");
        QTest::newRow("no such goods") << key(u"HP9", u"无", empty) << true << QString("");
    }
    void trimmedKeyFindsItsRow()
    {
        QFETCH(QStringList, key);
        QFETCH(bool, trimmed);
        QFETCH(QString, row);
        struct Row {
            QString label, no, name, place; // a null place: NULL
        };
        // Fixture rows are listed in insertion order, which fixes their 流水号 and so which of
        // several matching rows comes first.
        const QList<Row> fixture = {
            {"HP1@NULL", "HP1", "螺丝", QString()},
            {"HP1@''", "HP1", "螺丝", ""},
            {"HP1@一号库", "HP1", "螺丝", "一号库"},
            {"HP1@一号库 again", "HP1", "螺丝", "一号库"},
            {"HP2@报损仓", "HP2", "垫片", "报损仓"},
            {"HP3", "HP3", "名", ""},
            {"HP3+ZWSP", QString::fromUtf16(u"HP3\u200b"), "名", ""},
            {"HP4", "HP4", "甲 乙", "一号库"},
            {"HP5@''", "HP5", "名", ""},
            {"HP5@NULL", "HP5", "名", QString()},
            {"HP6", "HP6", "名", ""},
            {"HP6+emoji", QString::fromUtf16(u"HP6\U0001F600"), "名", ""},
        };
        TestDb t;
        QHash<QString, qint64> rowNo;
        for (const Row &r : fixture) {
            // Each row is inserted with place '' and then given its place through textOrNull, so a
            // null QString in the fixture stores NULL.
            rowNo[r.label] = addGoods(t, r.no, r.name, "", 1, 1);
            t.exec("update 货品目录 set 仓位 = ? where 流水号 = ?", {textOrNull(r.place), rowNo[r.label]});
        }
        StockModel m(t.conn());
        Transaction tx(t.conn());
        const GoodsLine l = line(key[0], key[1], key[2], 1);
        // Each call looks up one key: StockKey::trimmedOf when trimmed is set, else
        // StockKey::exact.
        const std::optional<GoodsRowRef> found = m.lockRows({trimmed ? StockKey::trimmedOf(l) : StockKey::exact(l)}).first();
        // Maps a 流水号 back to its fixture label, or to "#n" for a row outside the fixture, so a
        // wrong hit shows in the failure message.
        const auto labelOf = [&](qint64 n) { return rowNo.key(n, "#" + QString::number(n)); };
        QCOMPARE(found ? labelOf(found->rowNo) : QString(), row);
        if (!found)
            return;
        // The label compare above passed, so a fixture row with the expected label exists here.
        const Row &stored = *std::find_if(fixture.begin(), fixture.end(), [&](const Row &r) { return r.label == row; });
        QCOMPARE(found->goodsNo, stored.no); // the texts the row stores
        QCOMPARE(found->name, stored.name);
        if (!TestDb::isPostgres())
            return; // SQLite locks no rows
        // A second connection tries to lock the found row without waiting. It must fail while this
        // transaction holds the row, and succeed once it commits.
        auto other = t.secondClient("other");
        const QString lockIt = "select 1 from 货品目录 where 流水号 = ? for update nowait";
        QVERIFY_THROWS_EXCEPTION(DbError, other->exec(lockIt, {found->rowNo}));
        tx.commit();
        other->exec(lockIt, {found->rowNo});
    }

    // A kept write of goods rows is planned once: its generic plan counts the rows as a run's own
    // plan does, so the server does not go on planning every run of it anew.
    void keptRowWritePlannedOnce()
    {
        if (!TestDb::isPostgres())
            return; // SQLite keeps no plans to choose between
        TestDb t;
        // 5000 goods rows G1…G5000 plus fresh statistics give the planner a real table to plan
        // against.
        t.exec("insert into 货品目录(编号,名称,仓位,库存,进货价) select 'G' || g, '货品', '一号库', 100, 1 "
               "from generate_series(1, 5000) g");
        t.conn().exec("analyze 货品目录");
        StockModel m(t.conn());
        // Twelve separate transactions each lock G7 and take 1, running the same kept write twelve
        // times: 100 − 12 = 88.
        for (int i = 0; i < 12; ++i) {
            Transaction tx(t.conn());
            const QVector<std::optional<GoodsRowRef>> rows = m.lockedRows({line("G7", "货品", "一号库", 1)});
            QCOMPARE(m.lowerLocked({{*rows[0], 1, 0}}).first().status, MoveStatus::Moved);
            tx.commit();
        }
        QCOMPARE(t.scalar("select 库存 from 货品目录 where 编号 = 'G7'").toDouble(), 88.0);
        // not from_sql selects statements prepared through the protocol rather than by SQL
        // PREPARE. The text filter picks the goods-row write by its join on 流水号.
        const QStringList plans = t.rowTexts("select generic_plans, custom_plans from pg_prepared_statements "
                                             "where not from_sql and statement like '%from v where 货品目录.流水号 = v.r%'");
        QCOMPARE(plans.size(), 1);
        const QStringList counts = plans.first().split('|');
        // PostgreSQL plans the first five runs of a kept statement with custom plans before it may
        // choose the generic one. With twelve runs, at least six generic and at most six custom
        // show the generic plan was taken by the sixth run and kept.
        QVERIFY2(counts[0].toInt() >= 6 && counts[1].toInt() <= 6, qPrintable("generic|custom plans: " + plans.first()));
    }

    // The rows a condition selects come (and are locked) in byte order of code, place (NULL as
    // ''), name, whatever order the database's own collation gives text.
    void lockOrderIsByteOrder()
    {
        // Uses a Chinese collation, whose order of text need not match byte order; the expected
        // order below is byte order.
        TestDb t(TestDb::Collation::Chinese);
        for (const char *no : {"a1", "B1", "b1", "A1"})
            addGoods(t, no, "螺丝", "一号库", 1, 1);
        // a1 gets a second place, plus a NULL-place row named 乙 and a '' row named 甲. Their places
        // tie as '', so their names decide.
        addGoods(t, "a1", "螺丝", "二号库", 1, 1);
        const qint64 nullPlace = addGoods(t, "a1", "乙", "", 1, 1);
        t.exec("update 货品目录 set 仓位 = NULL where 流水号 = ?", {nullPlace});
        addGoods(t, "a1", "甲", "", 1, 1);
        StockModel m(t.conn());
        Transaction tx(t.conn());
        QStringList order;
        // lockRowsWhere returns the chosen columns of every row matching the condition, with its
        // bound value, in the order the rows are locked.
        for (const QVariantList &row : m.lockRowsWhere({"编号", "仓位", "名称"}, "库存 > ?", {0}))
            order << row[0].toString() + '|' + row[1].toString() + '|' + row[2].toString();
        // Upper case comes before lower case (A1, B1, a1, b1). Within a1, '' places precede 一号库,
        // which precedes 二号库. 乙 (U+4E59) precedes 甲 (U+7532) by code point, and the NULL place
        // prints as empty.
        QCOMPARE(order, (QStringList{"A1|一号库|螺丝", "B1|一号库|螺丝", "a1||乙", "a1||甲", "a1|一号库|螺丝",
                                     "a1|二号库|螺丝", "b1|一号库|螺丝"}));
    }

    void documentLinesInFixedOrder()
    {
        TestDb t;
        const qint64 row = addGoods(t, "HP5", "螺丝", "一号库", 10, 1);
        StockModel m(t.conn());
        QVector<StockModel::Request> req;
        // Two unknown codes, HP9 then HP7, come around two takes of 6 from HP5, which holds 10.
        req.append({StockModel::Op::Raise, line("HP9", "乙", "一号库", 1)});
        req.append({StockModel::Op::Lower, line("HP5", "螺丝", "一号库", 6)});
        req.append({StockModel::Op::Raise, line("HP7", "甲", "一号库", 1)});
        req.append({StockModel::Op::Lower, line("HP5", "螺丝", "一号库", 6)});
        Transaction tx(t.conn());
        // apply returns one move per request, in request order.
        const QVector<StockMove> out = m.apply(req);
        QCOMPARE(out.size(), 4);
        // Missing rows were created in code order, not in line order.
        QVERIFY(out[2].rowNo < out[0].rowNo);
        // Lines of one row keep their order: the second reads what the first left.
        QCOMPARE(out[1].stockAfter, 4.0);
        // The second take finds 4 < 6, so it is Short and the row stays at 4.
        QCOMPARE(out[3].stockBefore, 4.0);
        QCOMPARE(int(out[3].status), int(MoveStatus::Short));
        QCOMPARE(num(t, "库存", row), 4.0);
    }

    void concurrentClientsLoseNoStock()
    {
        TestDb t;
        const qint64 row = addGoods(t, "HP1", "螺丝", "一号库", 0, 2);
        const int each = 25;
        // Two clients each run 25 transactions, each receiving 1 unit with 1 box and raising 1 on
        // the same row. runClients returns a failure text, empty when none failed.
        const QString failure = runClients(t, 2, [&](int, Connection &conn) {
            StockModel m(conn);
            for (int i = 0; i < each; ++i) {
                Transaction tx(conn);
                moveOne(m, Op::Receive, line("HP1", "螺丝", "一号库", 1, 4, 1));
                moveOne(m, Op::Raise, line("HP1", "螺丝", "一号库", 1));
                tx.commit();
            }
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // 2 clients × 25 × (1+1) = 100 units and 2 × 25 × 1 = 50 boxes; any lost update would
        // leave less.
        QCOMPARE(num(t, "库存", row), 4.0 * each);
        QCOMPARE(num(t, "辅助库存", row), 2.0 * each);
    }

    // More rows than one statement takes: every row moves, lines of one row add up in order,
    // missing rows are made.
    void largeDocumentMovesEveryRow()
    {
        TestDb t;
        const int rows = 70;
        // Rows HP000…HP069 hold stock i at price 2.
        for (int i = 0; i < rows; ++i)
            addGoods(t, QString("HP%1").arg(i, 3, 10, QChar('0')), "螺丝", "一号库", i, 2);
        StockModel m(t.conn());
        QVector<StockModel::Request> req;
        // Receipts of 2 at 4 are added in descending code order, so line order differs from code
        // order.
        for (int i = rows - 1; i >= 0; --i)
            req.append({StockModel::Op::Receive, line(QString("HP%1").arg(i, 3, 10, QChar('0')), "螺丝", "一号库", 2, 4)});
        // HP005 holds 5+2 = 7 after its receipt, so taking 7 leaves 0.
        req.append({StockModel::Op::Lower, line("HP005", "螺丝", "一号库", 7)});
        req.append({StockModel::Op::Raise, line("NEW", "新品", "一号库", 3)});
        Transaction tx(t.conn());
        const QVector<StockMove> out = m.apply(req);
        tx.commit();
        for (int i = 0; i < rows; ++i) {
            // The receipt for HPi is request rows−1−i, because the requests run backwards.
            const StockMove &mv = out[rows - 1 - i];
            QCOMPARE(int(mv.status), int(MoveStatus::Moved));
            QCOMPARE(mv.stockBefore, double(i));
            // For example, i = 0 takes 4 outright, and i = 2 gives (2×2 + 2×4)/4 = 3.
            QCOMPARE(mv.priceAfter, StockModel::movingAverage(i, 2, 2, 4));
            QCOMPARE(num(t, "库存", mv.rowNo), i == 5 ? 0.0 : i + 2.0);
            QCOMPARE(num(t, "进货价", mv.rowNo), StockModel::movingAverage(i, 2, 2, 4));
        }
        QCOMPARE(out[rows].stockBefore, 7.0); // after the receipt of the same row
        QCOMPARE(out[rows].stockAfter, 0.0);
        QCOMPARE(int(out[rows + 1].status), int(MoveStatus::Created));
        QCOMPARE(t.scalar("select 库存 from 货品目录 where 编号 = 'NEW'").toDouble(), 3.0);
    }

    // Two clients post documents naming the same rows in opposite line orders: the rows are
    // locked in one fixed order, so neither waits on the other in a circle.
    void oppositeLineOrdersDoNotDeadlock()
    {
        TestDb t;
        const QStringList codes = {"HP1", "HP2", "HP3", "HP4"};
        for (const auto &c : codes)
            addGoods(t, c, "螺丝", "一号库", 100, 2);
        const int each = 20;
        const QString failure = runClients(t, 2, [&](int n, Connection &conn) {
            StockModel m(conn);
            for (int i = 0; i < each; ++i) {
                QVector<StockModel::Request> req;
                for (int k = 0; k < codes.size(); ++k) {
                    // Client 0 walks HP1→HP4 and client 1 walks HP4→HP1. Even positions receive 1
                    // at 3; odd ones take 1.
                    const QString &c = codes[n == 0 ? k : codes.size() - 1 - k];
                    req.append({k % 2 ? StockModel::Op::Lower : StockModel::Op::Receive, line(c, "螺丝", "一号库", 1, 3)});
                }
                Transaction tx(conn);
                m.apply(req);
                tx.commit();
            }
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Each client received into two rows and took from the other two, alternately.
        QCOMPARE(t.scalar("select sum(库存) from 货品目录").toDouble(), 400.0);
        // Client 0 receives HP1 and HP3 and takes HP2 and HP4. Client 1 receives HP4 and HP2 and
        // takes HP3 and HP1. So each row gains and loses one per round and stays at 100.
        QCOMPARE(t.scalar("select count(*) from 货品目录 where 库存 = 100").toInt(), 4);
    }

    // 辅助库存 is the count ÷ 换算比率 exactly, rounded half away from zero, the same on both
    // databases: 31180590770.9384 ÷ 3.2 is 9743934615.91825, whose binary quotient lies below the half.
    void stockTaking()
    {
        TestDb t;
        // 换算比率 is 4, 0, 3.2 and 6; each row starts with stock 3 and 1 box.
        const qint64 boxed = addGoods(t, "HP1", "螺丝", "一号库", 3, 1, 1, 4);
        const qint64 broken = addGoods(t, "HP2", "垫片", "一号库", 3, 1, 1, 0);
        const qint64 half = addGoods(t, "HP3", "垫圈", "一号库", 3, 1, 1, 3.2);
        const qint64 many = addGoods(t, "HP4", "铆钉", "一号库", 3, 1, 1, 6);
        // Every row gets a pending 盘点库存 so that its clearing can be seen.
        t.exec("update 货品目录 set 盘点库存 = '9'");
        StockModel m(t.conn());
        Transaction tx(t.conn());
        // Each Count is {流水号, counted stock, ratio}; 10 ÷ 4 = 2.5 boxes.
        QVERIFY(m.setCounted({boxed, 10, 4}));
        // A ratio of 0 makes 辅助库存 equal to the count, 7.
        QVERIFY(m.setCounted({broken, 7, 0}));
        // An unknown 流水号 returns false.
        QVERIFY(!m.setCounted({9999, 1}));
        QVERIFY(m.setCounted({half, 31180590770.9384, 3.2}));
        // The list form returns the number of rows it set, 1. 54023256276.4665 ÷ 6 is exactly
        // 9003876046.07775, another half, rounded up to .0778.
        QCOMPARE(m.setCounted(QVector<StockModel::Count>{{many, 54023256276.4665, 6}}), 1);
        QCOMPARE(num(t, "库存", boxed), 10.0);
        QCOMPARE(num(t, "辅助库存", boxed), 2.5);
        QCOMPARE(num(t, "辅助库存", broken), 7.0);
        QCOMPARE(num(t, "辅助库存", half), 9743934615.9183);
        QCOMPARE(num(t, "辅助库存", many), 9003876046.0778);
        // Setting a count cleared 盘点库存 to '' on all four counted rows.
        QCOMPARE(t.scalar("select count(*) from 货品目录 where 盘点库存 = ''").toInt(), 4);
    }

    // Ten receipts of 0.1 make exactly 1, on both databases: an issue of 1 is not short.
    void quantitiesAreExactAtFourDecimals()
    {
        TestDb t;
        const qint64 row = addGoods(t, "HP1", "螺丝", "一号库", 0, 1);
        StockModel m(t.conn());
        Transaction tx(t.conn());
        // Ten binary additions of 0.1 fall just short of 1. Kept at four decimals, the row holds
        // exactly 1, so taking 1 is Moved.
        for (int i = 0; i < 10; ++i)
            moveOne(m, Op::Receive, line("HP1", "螺丝", "一号库", 0.1, 3, 0.1));
        const StockMove out = moveOne(m, Op::Lower, line("HP1", "螺丝", "一号库", 1, 0, 1));
        QCOMPARE(int(out.status), int(MoveStatus::Moved));
        QCOMPARE(out.stockBefore, 1.0);
        QCOMPARE(out.stockAfter, 0.0);
        // 0.00004 rounds to 0 at four decimals, so the receipt leaves stock at 0.
        QCOMPARE(moveOne(m, Op::Receive, line("HP1", "螺丝", "一号库", 0.00004, 3)).stockAfter, 0.0); // below the scale
        tx.commit();
        QCOMPARE(num(t, "库存", row), 0.0);
        QCOMPARE(num(t, "辅助库存", row), 0.0);
        // The SQL equality 库存 = 0 holds, so no tiny remainder was stored.
        QCOMPARE(t.scalar("select count(*) from 货品目录 where 库存 = 0").toInt(), 1);
    }

    // A goods row may hold a value stored before the limit held: a move refuses only a value it
    // changes to one past the limit, never one it leaves as it was.
    void valuesStoredPastTheLimit_data()
    {
        QTest::addColumn<int>("op"); // an Op, or -1: an approval's take (lowerLocked)
        QTest::addColumn<QList<double>>("row");  // 库存, 辅助库存, 进货价 stored
        QTest::addColumn<QList<double>>("move"); // 数量, 辅助数量, 单价
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QList<double>>("after"); // 库存, 辅助库存, 进货价
        // A stored value past the limit. The refusals below show 109090909091 is past the limit
        // too, while a receipt landing at 60000000000.5 is not refused.
        const double past = 120000000000;
        const int take = -1;
        // A sale leaves 进货价 as stored, so the old value passes untouched.
        QTest::newRow("进货价 past: a sale") << int(Op::Lower) << QList<double>{10, 0, past} << QList<double>{1, 0, 3}
                                           << "" << QList<double>{9, 0, past};
        QTest::newRow("进货价 past: a raise") << int(Op::Raise) << QList<double>{10, 0, past}
                                            << QList<double>{1, 1, 3} << "" << QList<double>{11, 1, past};
        QTest::newRow("进货价 past: a take") << take << QList<double>{10, 0, past} << QList<double>{1, 0, 3} << ""
                                           << QList<double>{9, 0, past};
        // (10 × 120000000000 + 10 × 1)/20 = 60000000000.5 is within range, so the receipt is
        // allowed.
        QTest::newRow("进货价 past: a receipt bringing it within")
            << int(Op::Receive) << QList<double>{10, 0, past} << QList<double>{10, 0, 1} << ""
            << QList<double>{20, 0, 60000000000.5};
        // (10 × 120000000000 + 1)/11 = 109090909091 exactly, still past the limit. The whole move
        // is refused with a message naming code, name, column and the new value.
        QTest::newRow("进货价 past: a receipt leaving it past")
            << int(Op::Receive) << QList<double>{10, 0, past} << QList<double>{1, 0, 1}
            << "货品编号:HP1名称:螺丝进货价将为109090909091,超出范围,操作被取消" << QList<double>{10, 0, past};
        QTest::newRow("辅助库存 past: a sale of 数量 alone") << int(Op::Lower) << QList<double>{10, past, 1}
                                                         << QList<double>{1, 0, 3} << "" << QList<double>{9, past, 1};
        // Taking 1 box would change 辅助库存 to 119999999999, still past, so the move is refused.
        QTest::newRow("辅助库存 past: a sale of it") << int(Op::Lower) << QList<double>{10, past, 1}
                                                 << QList<double>{1, 1, 3}
                                                 << "货品编号:HP1名称:螺丝辅助库存将为119999999999,超出范围,操作被取消"
                                                 << QList<double>{10, past, 1};
        QTest::newRow("库存 past: a take of 辅助数量 alone") << take << QList<double>{past, 10, 1}
                                                        << QList<double>{0, 1, 3} << "" << QList<double>{past, 9, 1};
        // Taking 1 unit would change 库存 to 119999999999, so the take is refused and nothing
        // changes.
        QTest::newRow("库存 past: a take of it") << take << QList<double>{past, 10, 1} << QList<double>{1, 0, 3}
                                             << "货品编号:HP1名称:螺丝库存将为119999999999,超出范围,操作被取消"
                                             << QList<double>{past, 10, 1};
    }
    void valuesStoredPastTheLimit()
    {
        QFETCH(int, op);
        QFETCH(QList<double>, row);
        QFETCH(QList<double>, move);
        QFETCH(QString, refusal);
        QFETCH(QList<double>, after);
        TestDb t;
        // addGoods takes stock, then price, then aux, hence row[0], row[2], row[1].
        const qint64 rowNo = addGoods(t, "HP1", "螺丝", "一号库", row[0], row[2], row[1]);
        StockModel m(t.conn());
        QString refused;
        try {
            Transaction tx(t.conn());
            const GoodsLine l = line("HP1", "螺丝", "一号库", move[0], move[2], move[1]);
            // -1 locks the row and takes through lowerLocked; any other value runs one move with
            // that op.
            const StockMove out = op < 0
                                      ? m.lowerLocked({{*m.lockedRows({l}).constFirst(), l.qty, l.auxQty}}).constFirst()
                                      : moveOne(m, Op(op), l);
            QCOMPARE(int(out.status), int(MoveStatus::Moved));
            tx.commit();
        } catch (const DbError &e) {
            refused = e.message();
        }
        QCOMPARE(refused, refusal);
        QCOMPARE((QList<double>{num(t, "库存", rowNo), num(t, "辅助库存", rowNo), num(t, "进货价", rowNo)}), after);
    }

    void stockChangesOutsideATransactionAreRefused()
    {
        TestDb t;
        const qint64 row = addGoods(t, "HP1", "螺丝", "一号库", 5, 1);
        StockModel m(t.conn());
        const GoodsLine l = line("HP1", "螺丝", "一号库", 1);
        // Without a Transaction every write (raise, receive, lower, count) throws DbError, and the
        // stock stays 5.
        QVERIFY_THROWS_EXCEPTION(DbError, moveOne(m, Op::Raise, l));
        QVERIFY_THROWS_EXCEPTION(DbError, moveOne(m, Op::Receive, l));
        QVERIFY_THROWS_EXCEPTION(DbError, moveOne(m, Op::Lower, l));
        QVERIFY_THROWS_EXCEPTION(DbError, m.setCounted({row, 1}));
        QVERIFY(m.lockedRows({l})[0]); // reading needs none
        QCOMPARE(num(t, "库存", row), 5.0);
    }

    // Two clients receive one new item at one new place at the same moment: one row holds both.
    void newRowFromTwoClientsAtOnce()
    {
        TestDb t;
        const int rounds = 8;
        const QString failure = runClients(t, 2, [&](int, Connection &conn) {
            StockModel m(conn);
            // Both clients receive the same new code, NEW0…NEW7, at 新仓 in each round: 2 units and
            // 1 box each.
            for (int i = 0; i < rounds; ++i) {
                Transaction tx(conn);
                moveOne(m, Op::Receive, line(QString("NEW%1").arg(i), "新品", "新仓", 2, 5, 1));
                tx.commit();
            }
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // There is one row per code rather than two, and each row holds both receipts: 4 units and
        // 2 boxes.
        QCOMPARE(t.scalar("select count(*) from 货品目录").toInt(), rounds);
        QCOMPARE(t.scalar("select count(*) from 货品目录 where 库存 = 4 and 辅助库存 = 2").toInt(), rounds);
    }

};

ORV_DB_TEST_MAIN(TestStockModel)
#include "tst_db_stockmodel.moc"
