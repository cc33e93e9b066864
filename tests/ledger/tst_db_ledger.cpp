// The one posting face of the document windows: stock, then the voucher, numbered last.
#include "testdb.h"
#include "common/pinyin.h"
#include "ledger/documentlines.h"
#include "ledger/documenttables.h"
#include "ledger/ledger.h"

using namespace orv;
using namespace orv::test;

namespace {
void addGoods(TestDb &t, const QString &no, const QString &place, double stock, double price)
{
    t.exec("insert into 货品目录(编号,名称,仓位,库存,进货价,换算比率) values(?,'螺丝',?,?,?,1)", {no, place, stock, price});
}

Ledger::Line lineOf(StockModel::Op op, const QString &no, double qty, double price = 0)
{
    Ledger::Line l;
    l.op = op;
    l.goods.goodsNo = no;
    l.goods.name = "螺丝";
    l.goods.place = "一号库";
    l.goods.qty = qty;
    l.goods.price = price;
    l.goods.amount = qty * price;
    return l;
}
} // namespace

Q_DECLARE_METATYPE(orv::TypedStock)

class TestLedger : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerLedgerSchema(); }

    void receiptMovesStockAndWritesTheVoucher()
    {
        TestDb t;
        addGoods(t, "HP2", "一号库", 10, 5);
        Clock::pin(QDateTime(QDate(2026, 3, 5), QTime(2, 0), Qt::UTC));
        Ledger ledger(t.conn());
        Ledger::Posting p;
        p.kind = VoucherIn;
        p.header.reason = "采购进货";
        p.header.category = "入库";
        // Grid order, not code order: the voucher keeps the grid's order.
        p.lines = {lineOf(StockModel::Op::Receive, "HP2", 10, 7), lineOf(StockModel::Op::Receive, "HP1", 4, 3)};
        Transaction tx(t.conn());
        const Ledger::Result r = ledger.post(p);
        tx.commit();
        Clock::pin(QDateTime());
        QVERIFY(r.ok());
        QCOMPARE(r.voucher.number, QString("RK-260305-001"));
        QCOMPARE(r.moves[0].stockBefore, 10.0);
        QCOMPARE(r.moves[0].stockAfter, 20.0);
        QCOMPARE(r.moves[0].priceAfter, 6.0);
        QCOMPARE(int(r.moves[1].status), int(MoveStatus::Created));
        QCOMPARE(t.scalar("select ID from 出入库单").toString(), r.voucher.id);
        DataSet q(&t.conn());
        q.setSql("select 编号, 类型, 结存, 原有库存数量 from 出入库明细 where ID = ? order by 流水号");
        q.addBindValue(r.voucher.id);
        q.open();
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.fieldByName("编号").asString(), QString("HP2"));
        QCOMPARE(q.fieldByName("结存").asString(), QString("20"));
        QCOMPARE(q.fieldByName("原有库存数量").asString(), QString("10"));
        q.next();
        QCOMPARE(q.fieldByName("编号").asString(), QString("HP1"));
        QCOMPARE(q.fieldByName("类型").asString(), QString("入库"));
    }

    // A short line stops the posting: nothing of the voucher is written, and the caller's
    // rollback leaves every row as it was.
    void shortLineWritesNothing()
    {
        TestDb t;
        addGoods(t, "HP1", "一号库", 5, 2);
        addGoods(t, "HP2", "一号库", 1, 2);
        Ledger ledger(t.conn());
        const QVector<Ledger::Line> lines = {lineOf(StockModel::Op::Lower, "HP1", 3),
                                             lineOf(StockModel::Op::Lower, "HP2", 2)};
        QCOMPARE(ledger.firstShortLine(lines), 1);
        {
            Transaction tx(t.conn());
            const Ledger::Result r = ledger.post({VoucherOut, {}, lines});
            QVERIFY(!r.ok());
            QCOMPARE(r.failedLine, 1);
            QCOMPARE(int(r.failure), int(MoveStatus::Short));
            QVERIFY(r.voucher.number.isEmpty());
        }
        QCOMPARE(t.scalar("select count(*) from 出入库单").toInt(), 0);
        QCOMPARE(t.scalar("select count(*) from 出入库明细").toInt(), 0);
        QCOMPARE(t.scalar("select 库存 from 货品目录 where 编号 = 'HP1'").toDouble(), 5.0);
        // Two lines drawing on one row count together.
        QCOMPARE(ledger.firstShortLine({lineOf(StockModel::Op::Lower, "HP1", 3), lineOf(StockModel::Op::Lower, "HP1", 3)}), 1);
        QCOMPARE(ledger.firstShortLine({lineOf(StockModel::Op::Lower, "HP1", 5)}), -1);
        QCOMPARE(ledger.firstShortLine({lineOf(StockModel::Op::Lower, "HP9", 1)}), 0);
    }

    // Two clients check and post issues naming the same rows in opposite line orders: the
    // check locks its rows in the fixed order too, so neither waits on the other in a circle.
    void shortCheckInOppositeOrdersDoesNotDeadlock()
    {
        TestDb t;
        const QStringList codes = {"HP1", "HP2", "HP3", "HP4", "HP5", "HP6"};
        for (const QString &c : codes)
            addGoods(t, c, "一号库", 100, 2);
        const int each = 15;
        const QString failure = runClients(t, 2, [&](int n, Connection &conn) {
            Ledger ledger(conn);
            QVector<Ledger::Line> lines;
            for (int k = 0; k < codes.size(); ++k)
                lines << lineOf(StockModel::Op::Lower, codes[n == 0 ? k : codes.size() - 1 - k], 1);
            for (int i = 0; i < each; ++i) {
                Transaction tx(conn);
                if (ledger.firstShortLine(lines) >= 0 || !ledger.post({VoucherOut, {}, lines}).ok())
                    throw DbError("short");
                tx.commit();
            }
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(t.scalar("select count(*) from 货品目录 where 库存 = ?", {100 - 2 * each}).toInt(), int(codes.size()));
        QCOMPARE(t.scalar("select count(*) from 出入库单").toInt(), 2 * each);
    }

    // The guarded removal: the need of a code and name summed over the lines, whatever their
    // place, against each line's own row; all or nothing; a voucher only when asked.
    void guardedRemoval()
    {
        TestDb t;
        addGoods(t, "HP1", "一号库", 5, 2);
        addGoods(t, "HP1", "二号库", 9, 2);
        addGoods(t, "HP2", "一号库", 0, 2);
        const auto at = [](const QString &no, const QString &place, double qty) {
            GoodsLine g = lineOf(StockModel::Op::Lower, no, qty).goods;
            g.place = place;
            return g;
        };
        const auto stock = [&t] {
            return t.rowTexts("select 编号, 仓位, 库存 from 货品目录 order by 流水号");
        };
        Ledger ledger(t.conn());
        {
            Transaction tx(t.conn());
            // 3 at 一号库 and 4 at 二号库: each place must hold 7.
            const Ledger::Removed out = ledger.removeGuarded({{at("HP1", "一号库", 3), at("HP1", "二号库", 4)}});
            QVERIFY(!out.ok());
            QCOMPARE(out.shortLine, 0);
            QCOMPARE(out.message, QString("货品编号:HP1名称:螺丝库存不足,操作被取消"));
            QVERIFY(out.moves.isEmpty());
            tx.commit();
        }
        QCOMPARE(stock(), (QStringList{"HP1|一号库|5", "HP1|二号库|9", "HP2|一号库|0"}));
        {
            // Rows raised earlier in the transaction count: the rows are read again here.
            Transaction tx(t.conn());
            QVERIFY(ledger.stock().apply({{StockModel::Op::Raise, at("HP1", "一号库", 2)}}).first().ok());
            const Ledger::Removed out = ledger.removeGuarded(
                {{at(" HP1", "一号库 ", 3), at("HP1", "二号库", 4), at("HP2", "一号库", 0)}});
            QVERIFY(out.ok());
            QVERIFY(out.taken(0) && out.taken(1));
            QCOMPARE(int(out.moves[2].status), int(MoveStatus::Short)); // no stock there: passed over
            QVERIFY(out.voucher.id.isEmpty());
            tx.commit();
        }
        QCOMPARE(stock(), (QStringList{"HP1|一号库|4", "HP1|二号库|5", "HP2|一号库|0"}));
        QCOMPARE(t.scalar("select count(*) from 出入库单").toInt(), 0);
        {
            Transaction tx(t.conn());
            VoucherHeader v;
            v.reason = "采购退货";
            const Ledger::Removed out =
                ledger.removeGuarded({{at("HP1", "二号库", 5), at("HP9", "一号库", 0)}, {}, v, "V1"});
            QVERIFY(out.ok());
            QVERIFY(out.voucher.number.startsWith("CK-"));
            tx.commit();
        }
        QCOMPARE(t.rowTexts("select 单据类别, 原因 from 出入库单 where ID = 'V1'"), QStringList{"|采购退货"});
        QCOMPARE(t.rowTexts("select 编号, 仓位, 类型, 原有库存数量, 结存 from 出入库明细 where ID = 'V1'"),
                 QStringList{"HP1|二号库|出库|5|0"});
    }

    // A posted document's lines carry the stock each line found and left, the table's own
    // columns where the table keeps them (here 成本价 between the stock columns, as a sales
    // return's lines do), and the voucher names the document by the number finally given.
    void documentLinesAndTheVoucherReference()
    {
        TestDb t;
        addGoods(t, "HP1", "一号库", 5, 2);
        t.exec("update 货品目录 set 助记码 = 'LS' where 编号 = 'HP1'");
        t.conn().exec("create table 退货明细 (编号 VARCHAR(200), 名称 VARCHAR(200), 规格 VARCHAR(200), 单位 VARCHAR(200), "
               "辅助单位 VARCHAR(200), 辅助数量 DOUBLE PRECISION, 数量 DOUBLE PRECISION, 单价 DOUBLE PRECISION, "
               "金额 DOUBLE PRECISION, ID VARCHAR(50), 条码 VARCHAR(200), 仓位 VARCHAR(200), 供应商 VARCHAR(1300), "
               "类别 VARCHAR(200), 折扣 DOUBLE PRECISION, 结存 DOUBLE PRECISION, 原有库存数量 DOUBLE PRECISION, "
               "成本价 DOUBLE PRECISION, 换算比率 DOUBLE PRECISION, 辅助库存结存 DOUBLE PRECISION, "
               "原有辅助数量 DOUBLE PRECISION, 拼音码 VARCHAR(200))");
        Ledger::Posting p;
        p.kind = VoucherIn;
        p.header.refNo = "XSTH-1";
        p.lines = {lineOf(StockModel::Op::Raise, "HP1", 3, 4), lineOf(StockModel::Op::Raise, "HP7", 2, 4)};
        p.lines[0].goods.ratio = qQNaN();
        p.lines[0].goods.supplier = "DW1.某厂";
        p.lines[1].goods.auxQty = 4;
        DocumentLineWriter lines(t.conn(), "退货明细",
                                 {"折扣", "结存", "原有库存数量", "成本价", "换算比率", "辅助库存结存", "原有辅助数量",
                                  "拼音码"});
        Ledger ledger(t.conn());
        Transaction tx(t.conn());
        const Ledger::Result r = ledger.post(p);
        QVERIFY(r.ok());
        QVERIFY_THROWS_EXCEPTION(DbError, lines.row("D1", p.lines[0].goods, r.moves[0], {0.9}));
        lines.insert({lines.row("D1", p.lines[0].goods, r.moves[0], {0.9, 2.5}),
                      lines.row("D1", p.lines[1].goods, r.moves[1], {1, 3.5})});
        ledger.vouchers().followRefNo(r.voucher.id, "XSTH-1", "XSTH-1");
        QCOMPARE(t.scalar("select 引用单号 from 出入库单").toString(), QString("XSTH-1"));
        ledger.vouchers().followRefNo(r.voucher.id, "XSTH-1", "XSTH-2");
        tx.commit();
        QCOMPARE(t.scalar("select 引用单号 from 出入库单").toString(), QString("XSTH-2"));

        DataSet q(&t.conn());
        q.setSql("select 编号, ID, 供应商, 折扣, 结存, 原有库存数量, 成本价, 换算比率, 辅助库存结存, 拼音码 from 退货明细 "
                 "order by 编号");
        q.open();
        QCOMPARE(q.recordCount(), 2);
        auto row = [&] {
            QStringList out;
            for (int i = 0; i < q.fieldCount(); ++i)
                out << (q.fields(i).isNull() ? "NULL" : q.fields(i).asString());
            return out;
        };
        // An existing row: its stock before and after; no ratio on the line, none stored.
        QCOMPARE(row(), (QStringList{"HP1", "D1", "DW1.某厂", "0.9", "8", "5", "2.5", "NULL", "0", "LS"}));
        q.next();
        // A created row: the ratio worked out for it, its mnemonic.
        QCOMPARE(row(), (QStringList{"HP7", "D1", "NULL", "1", "2", "0", "3.5", "0.5", "4", ChnToPY(QString("螺丝"))}));
    }

    // A stored line read back through the select list made of its columns: every column, or
    // those a removal reads (the others empty); texts as they stand, numbers to four places, an
    // empty one 0, an empty ratio NaN; a line without 数量 refused, naming its goods.
    void storedLineReadBack_data()
    {
        QTest::addColumn<bool>("forRemoval");
        QTest::addColumn<QVariantList>("stored"); // 数量, 单价, 换算比率
        QTest::addColumn<QString>("read");        // the goods line's fields joined by '|', or the refusal
        const QVariant none;
        QTest::newRow("every column") << false << QVariantList{3, 1.23456, 2.5}
                                      << QString(" A1 |螺丝|M3|个|箱|0.5|3|1.2346|12.5|690|一号库|DW1.某厂|五金|2.5");
        QTest::newRow("for a removal") << true << QVariantList{3, 1.23456, 2.5}
                                       << QString(" A1 |螺丝||||0.5|3|0|0||一号库|||nan");
        QTest::newRow("empty price and ratio") << false << QVariantList{3, none, none}
                                               << QString(" A1 |螺丝|M3|个|箱|0.5|3|0|12.5|690|一号库|DW1.某厂|五金|nan");
        QTest::newRow("without 数量") << false << QVariantList{none, 1, 1} << QString("货品编号:A1名称:螺丝数量为空,操作被取消");
        QTest::newRow("without 数量, for a removal") << true << QVariantList{none, 1, 1}
                                                   << QString("货品编号:A1名称:螺丝数量为空,操作被取消");
    }
    void storedLineReadBack()
    {
        QFETCH(bool, forRemoval);
        QFETCH(QVariantList, stored);
        QFETCH(QString, read);
        TestDb t;
        t.conn().exec("create table 明细 (ID VARCHAR(50), 编号 VARCHAR(200), 名称 VARCHAR(200), 规格 VARCHAR(200), "
                      "单位 VARCHAR(200), 辅助单位 VARCHAR(200), 辅助数量 DOUBLE PRECISION, 数量 DOUBLE PRECISION, "
                      "单价 DOUBLE PRECISION, 金额 DOUBLE PRECISION, 条码 VARCHAR(200), 仓位 VARCHAR(200), "
                      "供应商 VARCHAR(1300), 类别 VARCHAR(200), 换算比率 DOUBLE PRECISION)");
        t.exec("insert into 明细 (ID, 编号, 名称, 规格, 单位, 辅助单位, 辅助数量, 数量, 单价, 金额, 条码, 仓位, 供应商, 类别, "
               "换算比率) values ('D1', ' A1 ', '螺丝', 'M3', '个', '箱', 0.5, ?, ?, 12.5, '690', '一号库', 'DW1.某厂', '五金', ?)",
               stored);
        const StoredGoodsRead which = forRemoval ? StoredGoodsRead::ForRemoval : StoredGoodsRead::Every;
        Statement s(t.conn(), "select ID, " + storedGoodsColumns(which).join(',') + " from 明细");
        StatementResult &q = s.exec();
        QVERIFY(q.next());
        QString got;
        try {
            const GoodsLine g = storedGoodsLine(q, 1, which);
            QStringList fields{g.goodsNo, g.name, g.spec, g.unit, g.auxUnit};
            for (double n : {g.auxQty, g.qty, g.price, g.amount})
                fields << QString::number(n);
            fields << g.barcode << g.place << g.supplier << g.category << QString::number(g.ratio);
            got = fields.join('|');
        } catch (const DbError &e) {
            got = e.message();
        }
        q.finish();
        QCOMPARE(got, read);
    }

    // The number the posting first claims is stored already (the day's last number has no
    // serial, so the search starts at 001): the rows and lines are written once, the header
    // takes the next free number.
    void claimedNumberTakenPostsOnce()
    {
        TestDb t;
        addGoods(t, "HP1", "一号库", 2, 4);
        t.exec("insert into 出入库单(单据编号) values('RK-260305-001')");
        t.exec("insert into 出入库单(单据编号) values('RK-260305-0x1')");
        Clock::pin(QDateTime(QDate(2026, 3, 5), QTime(2, 0), Qt::UTC));
        Ledger ledger(t.conn());
        Transaction tx(t.conn());
        const Ledger::Result r = ledger.post({VoucherIn, {}, {lineOf(StockModel::Op::Receive, "HP1", 3, 4)}});
        tx.commit();
        Clock::pin(QDateTime());
        QVERIFY(r.ok());
        QCOMPARE(r.voucher.number, QString("RK-260305-002"));
        QCOMPARE(t.scalar("select count(*) from 出入库单 where ID = ?", {r.voucher.id}).toInt(), 1);
        QCOMPARE(t.scalar("select count(*) from 出入库明细 where ID = ?", {r.voucher.id}).toInt(), 1);
        QCOMPARE(t.scalar("select 库存 from 货品目录 where 编号 = 'HP1'").toDouble(), 5.0);
    }

    // Another client stores the number the posting claims, still uncommitted when the posting
    // looks it up and committed once the posting's insert waits on it (on PostgreSQL; on SQLite
    // the write turn makes it commit first): the header, whose insert then inserts nothing, takes
    // the next free number, and the rows and lines the posting wrote before it are written once.
    void numberTakenWhileThePostingWaitsWritesLinesOnce()
    {
        TestDb t;
        addGoods(t, "HP1", "一号库", 2, 4);
        Clock::pin(QDateTime(QDate(2026, 3, 5), QTime(2, 0), Qt::UTC));
        const quint64 retries = NumberedInsert::retries();
        Ledger::Result r;
        const QString failure = saveBehindOpenWrite(
            t, [](Connection &other) { other.exec("insert into 出入库单(单据编号) values('RK-260305-001')"); },
            [&] {
                Transaction tx(t.conn());
                r = Ledger(t.conn()).post({VoucherIn, {}, {lineOf(StockModel::Op::Receive, "HP1", 3, 4)}});
                tx.commit();
            });
        Clock::pin(QDateTime());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(r.ok());
        QCOMPARE(r.voucher.number, QString("RK-260305-002"));
        QCOMPARE(NumberedInsert::retries() - retries, TestDb::isPostgres() ? 1u : 0u);
        QCOMPARE(t.scalar("select count(*) from 出入库单").toInt(), 2);
        QCOMPARE(t.scalar("select count(*) from 出入库明细 where ID = ?", {r.voucher.id}).toInt(), 1);
        QCOMPARE(t.scalar("select 库存 from 货品目录 where 编号 = 'HP1'").toDouble(), 5.0);
    }

    // More lines than one statement takes: every line moves and is written, in grid order.
    void longDocumentPostsEveryLine()
    {
        TestDb t;
        QVector<Ledger::Line> lines;
        for (int i = 0; i < 40; ++i) {
            const QString no = QString("HP%1").arg(40 - i, 2, 10, QChar('0'));
            if (i % 8 != 0)
                addGoods(t, no, "一号库", 1, 2);
            lines << lineOf(StockModel::Op::Receive, no, 2, 2);
        }
        lines << lineOf(StockModel::Op::Lower, "HP40", 1); // a second line on the first row
        Ledger ledger(t.conn());
        Transaction tx(t.conn());
        const Ledger::Result r = ledger.post({VoucherIn, {}, lines});
        tx.commit();
        QVERIFY(r.ok());
        QCOMPARE(t.scalar("select count(*) from 出入库明细 where ID = ?", {r.voucher.id}).toInt(), 41);
        QCOMPARE(t.scalar("select sum(库存) from 货品目录").toDouble(), 35 * 3 + 5 * 2 - 1.0);
        QCOMPARE(t.scalar("select 编号 from 出入库明细 where ID = ? order by 流水号 limit 1", {r.voucher.id}).toString(),
                 QString("HP40"));
        QCOMPARE(r.moves[40].stockBefore, 2.0); // HP40 was created by the first line
        QCOMPARE(r.moves[40].stockAfter, 1.0);
    }

    // A document's record ID and its voucher's are written as drawn, under their tables' unique
    // indexes: on PostgreSQL in the statement that writes the rows (up to 32 lines), else by
    // statements of their own. An ID a table already holds (only a seeded generator draws one
    // twice) refuses the save whole: nothing of it is written.
    void takenRecordIdRefusesTheSave()
    {
        TestDb t;
        addGoods(t, "HP1", "一号库", 0, 2);
        Clock::pin(QDateTime(QDate(2026, 3, 5), QTime(2, 0), Qt::UTC));
        Ledger ledger(t.conn());
        DocumentLineWriter lines(t.conn(), QString::fromUtf8(kRequisitionLines));
        NumberedInsert header(t.conn(), requisitionNumbers(), {"单据编号", "日期", "ID"});
        const auto post = [&](int lineCount) {
            Random::seed(7);
            const QString wanted = makeRecordID();
            Ledger::Posting p{VoucherIn, {}, QVector<Ledger::Line>(lineCount, lineOf(StockModel::Op::Receive, "HP1", 1, 2))};
            p.header.refID = wanted;
            const auto rows = [&](const QVector<StockMove> &moves) {
                QVector<QVariantList> out;
                for (int i = 0; i < moves.size(); ++i)
                    out << lines.row(wanted, p.lines[i].goods, moves[i]);
                return out;
            };
            Transaction tx(t.conn());
            const Ledger::Result r = ledger.post(p, {&lines, rows, &header, {QVariant(), "2026-03-05", wanted}, QString(),
                                                     wanted, {QString::fromUtf8(kRequisitionHeader)}});
            tx.commit();
            return r;
        };
        const QStringList tables{"出入库单", "出入库明细", "车间领用", "车间领用明细"};
        const auto stored = [&] {
            QStringList counts;
            for (const QString &table : tables)
                counts << t.scalar("select count(*) from " + table).toString();
            return counts.join(',');
        };
        for (int lineCount : {2, 33}) {
            for (const QString &table : tables)
                t.exec("delete from " + table);
            const Ledger::Result r = post(lineCount);
            QVERIFY(r.ok());
            Random::seed(7);
            QCOMPARE(r.documentID, makeRecordID());
            QCOMPARE(r.voucher.id, makeRecordID());
            QCOMPARE(t.scalar("select count(*) from 出入库明细 where ID = ?", {r.voucher.id}).toInt(), lineCount);
            QCOMPARE(t.scalar("select count(*) from 车间领用明细 where ID = ?", {r.documentID}).toInt(), lineCount);
            QCOMPARE(t.scalar("select 单据编号 from 车间领用 where ID = ?", {r.documentID}).toString(), r.documentNo);
            QCOMPARE(t.scalar("select 引用ID from 出入库单 where ID = ?", {r.voucher.id}).toString(), r.documentID);
            const QString before = stored();
            const double stock = t.scalar("select 库存 from 货品目录 where 编号 = 'HP1'").toDouble();
            QVERIFY_THROWS_EXCEPTION(DbError, post(lineCount));
            QCOMPARE(stored(), before);
            QCOMPARE(t.scalar("select 库存 from 货品目录 where 编号 = 'HP1'").toDouble(), stock);
        }
        Clock::pin(QDateTime());
    }

    // PostgreSQL: another save under way that drew the same record ID keeps it; this save waits
    // only for that save's end, then is refused whole. (SQLite: the other save has committed.)
    void recordIdOfASaveUnderWayRefusesTheSave()
    {
        TestDb t;
        addGoods(t, "HP1", "一号库", 0, 2);
        addGoods(t, "HP2", "一号库", 0, 2);
        Clock::pin(QDateTime(QDate(2026, 3, 5), QTime(2, 0), Qt::UTC));
        QString theirs;
        bool refused = false;
        const QString failure = saveBehindOpenWrite(
            t,
            [&theirs](Connection &other) {
                Random::seed(7);
                theirs = Ledger(other).post({VoucherIn, {}, {lineOf(StockModel::Op::Receive, "HP1", 1, 2)}}).voucher.id;
            },
            [&] {
                Random::seed(7);
                Transaction tx(t.conn());
                try {
                    Ledger(t.conn()).post({VoucherIn, {}, {lineOf(StockModel::Op::Receive, "HP2", 1, 2)}});
                    tx.commit();
                } catch (const DbError &) {
                    refused = true;
                }
            });
        Clock::pin(QDateTime());
        QCOMPARE(failure, QString());
        QVERIFY(refused);
        QCOMPARE(t.scalar("select count(*) from 出入库单").toInt(), 1);
        QCOMPARE(t.scalar("select ID from 出入库单").toString(), theirs);
        QCOMPARE(t.scalar("select count(*) from 出入库明细").toInt(), 1);
        QCOMPARE(t.scalar("select 库存 from 货品目录 where 编号 = 'HP2'").toDouble(), 0.0);
    }

    void refusedOutsideATransaction()
    {
        TestDb t;
        Ledger ledger(t.conn());
        QVERIFY_THROWS_EXCEPTION(DbError, ledger.post({VoucherIn, {}, {lineOf(StockModel::Op::Raise, "HP1", 1)}}));
        QCOMPARE(t.scalar("select count(*) from 货品目录").toInt(), 0);
        QVERIFY_THROWS_EXCEPTION(DbError, writeTypedStock(t.conn(), 1, {TypedStock::Column{0, 1}, {}}));
    }

    // The goods edit's typed stock: each column given written only while the row holds what was
    // shown (an empty column shown as 0); one column moved meanwhile, or the row gone, writes
    // neither.
    void typedStock_data()
    {
        using C = TypedStock::Column;
        QTest::addColumn<TypedStock>("typed");
        QTest::addColumn<qint64>("rowNo");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("after"); // 库存|辅助库存
        QTest::newRow("nothing typed") << TypedStock{} << qint64(1) << true << "8|null";
        QTest::newRow("stock as shown") << TypedStock{C{8, 10.5}, {}} << qint64(1) << true << "10.5|null";
        QTest::newRow("stock moved meanwhile") << TypedStock{C{3, 10}, {}} << qint64(1) << false << "8|null";
        QTest::newRow("empty aux shown as 0") << TypedStock{{}, C{0, 2}} << qint64(1) << true << "8|2";
        QTest::newRow("both, one moved") << TypedStock{C{8, 9}, C{1, 2}} << qint64(1) << false << "8|null";
        QTest::newRow("row gone") << TypedStock{C{8, 9}, {}} << qint64(99) << false << "8|null";
    }
    void typedStock()
    {
        QFETCH(TypedStock, typed);
        QFETCH(qint64, rowNo);
        QFETCH(bool, written);
        QFETCH(QString, after);
        TestDb t;
        t.exec("insert into 货品目录(编号,名称,仓位,库存,辅助库存) values('HP1','螺丝','一号库',8,null)");
        const qint64 row = t.scalar("select 流水号 from 货品目录").toLongLong();
        Transaction tx(t.conn());
        QCOMPARE(writeTypedStock(t.conn(), rowNo == 1 ? row : rowNo, typed), written);
        tx.commit();
        const QStringList stored =
            t.rowTexts("select 库存, case when 辅助库存 is null then 'null' else cast(辅助库存 as varchar(30)) end "
                       "from 货品目录");
        QCOMPARE(stored.size(), 1);
        const QStringList cells = stored.first().split('|');
        QCOMPARE(cells[0].toDouble(), after.section('|', 0, 0).toDouble());
        QCOMPARE(cells[1] == "null" ? cells[1] : QString::number(cells[1].toDouble()), after.section('|', 1));
    }

    // The columns a receipt or a price adjustment moves, under the same rule: a moved one writes
    // nothing and is named, the first moved of those given (not the first given); a NULL
    // 供应商 was shown empty.
    void typedPricesAndSupplier_data()
    {
        using C = TypedStock::Column;
        using T = TypedStock::Text;
        QTest::addColumn<TypedStock>("typed");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("moved");
        QTest::addColumn<QString>("after"); // 库存|进货价|出货价|供应商
        QTest::newRow("prices as shown") << TypedStock{{}, {}, C{2, 2.5}, C{5, 6}} << true << "" << "8|2.5|6|";
        QTest::newRow("NULL supplier shown empty")
            << TypedStock{{}, {}, {}, {}, T{QString(), "DW1.甲"}} << true << "" << "8|2|5|DW1.甲";
        QTest::newRow("purchase price moved") << TypedStock{{}, {}, C{3, 2.5}} << false << "进货价" << "8|2|5|";
        QTest::newRow("supplier moved")
            << TypedStock{{}, {}, {}, {}, T{"DW0.乙", "DW1.甲"}} << false << "供应商" << "8|2|5|";
        QTest::newRow("stock held, sale price moved")
            << TypedStock{C{8, 9}, {}, {}, C{4, 6}} << false << "出货价" << "8|2|5|";
    }
    void typedPricesAndSupplier()
    {
        QFETCH(TypedStock, typed);
        QFETCH(bool, written);
        QFETCH(QString, moved);
        QFETCH(QString, after);
        TestDb t;
        t.exec("insert into 货品目录(编号,名称,仓位,库存,进货价,出货价) values('HP1','螺丝','一号库',8,2,5)");
        const qint64 row = t.scalar("select 流水号 from 货品目录").toLongLong();
        Transaction tx(t.conn());
        QString told = "(not told)";
        QCOMPARE(writeTypedStock(t.conn(), row, typed, &told), written);
        tx.commit();
        if (!written)
            QCOMPARE(told, moved);
        const QStringList stored = t.rowTexts("select 库存, 进货价, 出货价, coalesce(供应商, '') from 货品目录");
        const QStringList cells = stored.value(0).split('|');
        QCOMPARE(QString("%1|%2|%3|%4")
                     .arg(cells.value(0).toDouble())
                     .arg(cells.value(1).toDouble())
                     .arg(cells.value(2).toDouble())
                     .arg(cells.value(3)),
                 after);
        // A row gone names no column.
        Transaction again(t.conn());
        QVERIFY(!writeTypedStock(t.conn(), row + 1, TypedStock{TypedStock::Column{8, 9}}, &told));
        QCOMPARE(told, QString());
    }
};

ORV_DB_TEST_MAIN(TestLedger)
#include "tst_db_ledger.moc"
