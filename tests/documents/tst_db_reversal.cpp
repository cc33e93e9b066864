// The red-ink reversal of every family: stock moved back through the family's steps, the document
// and its own vouchers flagged, all of it or nothing, at most once.
#include "documentfixture.h"
#include "scriptedprompt.h"

#include "documents/frmhongfan.h"

#include "documents/documentreversal.h"
#include "partners/frmyuangongmulu.h"
#include "purchasing/frmpuchlist.h"
#include "purchasing/purchasereturns.h"
#include "purchasing/purchasingfamilies.h"
#include "purchasing/receiptposting.h"
#include "sales/salesfamilies.h"
#include "stock/summaryledger.h"
#include "warehouse/internalkinds.h"
#include "warehouse/transferfamilies.h"
#include "warehouse/transfers.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>
#include <atomic>
#include <barrier>

using namespace orv;
using namespace orv::test;
using namespace documenttest;

namespace {

const DocumentFamily &familyNamed(const QString &name)
{
    static const QList<const DocumentFamily *> families = [] {
        QList<const DocumentFamily *> out{&kReceiptFamily, &kPurchaseReturnFamily, &kSalesBillFamily,
                                          &kSalesReturnFamily, &kWorkshopTransferFamily, &kWarehouseTransferFamily};
        for (const InternalKind &k : kInternalKinds)
            out << &k.family;
        return out;
    }();
    for (const DocumentFamily *f : families)
        if (QString::fromUtf8(f->name) == name)
            return *f;
    qFatal("no family %s", qPrintable(name));
}

struct DocLine {
    QString no, place;
    double qty;
    QString table = {}; // empty: the family's line table
    bool passedOver = false; // 结存 left empty, as an approval leaves a line it passed over
};

// Counts the vouchers made; a test that compares stored rows starts it again.
int g_vouchers = 0;

void addVoucher(TestDb &t, const QString &id, const QString &number)
{
    const int n = ++g_vouchers;
    t.exec("insert into 出入库单(ID, 引用ID, 引用单号, 单据编号) values (?, ?, ?, ?)",
           {"V" + QString::number(n), id, number, "RK-V" + QString::number(n)});
}

// A posted document as its posting leaves it: the header with amounts of 10 and remark "原备注",
// its lines of "货品"+no, and a voucher of its own (引用ID, 引用单号).
void addDocument(TestDb &t, const DocumentFamily &f, const QString &id, const QString &number,
                 const QList<DocLine> &lines, const QMap<QString, QString> &more = {})
{
    QStringList columns{"ID", "单据编号", "当前状态", reversalRemarkColumn(f)};
    QVariantList values{id, number, familyText(f.postedState), "原备注"};
    for (const QString &a : f.amountColumns()) {
        columns << a;
        values << 10;
    }
    for (auto it = more.cbegin(); it != more.cend(); ++it) {
        columns << it.key();
        values << it.value();
    }
    t.exec("insert into " + f.headerTable() + "(" + columns.join(',') + ") values (" +
               QStringList(QList<QString>(columns.size(), "?")).join(',') + ")",
           values);
    for (const DocLine &l : lines)
        t.exec("insert into " + (l.table.isEmpty() ? f.lineTable() : l.table) +
                   "(ID, 编号, 名称, 规格, 单位, 辅助单位, 辅助数量, 数量, 单价, 金额, 仓位, 结存, 换算比率) "
                   "values (?, ?, ?, '规格', '个', '箱', ?, ?, 4, ?, ?, ?, 2)",
               {id, l.no, "货品" + l.no, l.qty / 2, l.qty, l.qty * 4, l.place,
                l.passedOver ? QVariant() : QVariant(l.qty)});
    addVoucher(t, id, number);
}


void addRow(TestDb &t, const QString &no, const QString &place, double stock)
{
    addGoods(t, {{"编号", no}, {"名称", "货品" + no}, {"仓位", place}, {"库存", stock}, {"辅助库存", stock / 2},
                 {"进货价", 2}, {"出货价", 3}, {"换算比率", 2}, {"助记码", "HP"}});
}

// "编号@仓位=库存" of every goods row, in that order.
QStringList stockRows(TestDb &t)
{
    return t.rowTexts("select 编号 || '@' || coalesce(仓位,'') || '=' || cast(库存 as varchar(40)) from 货品目录 "
                      "order by 编号, coalesce(仓位,''), 流水号");
}

QStringList normalized(QStringList rows)
{
    // PostgreSQL prints numeric(…,4) with its scale: 7.0000.
    for (QString &r : rows)
        r.replace(QRegularExpression("\\.0+(?=\\||$)"), QString());
    return rows;
}

bool flagged(TestDb &t, const QString &table, const QString &id)
{
    return t.scalar("select 是否红冲 from " + table + " where ID = ?", {id}).toBool();
}

// The 引用单号 of the flagged vouchers, in order.
QStringList flaggedVouchers(TestDb &t)
{
    return t.rowTexts("select 引用单号 from 出入库单 where 是否红冲 = ? order by 引用单号", {true});
}

// A grid's first line of "货品"+no at 一号库, 金额 = 数量 × 单价.
SavedLine savedLine(const QString &no, double qty, double auxQty, double price)
{
    SavedLine l;
    l.gridRow = 1;
    l.goodsNo = no;
    l.name = "货品" + no;
    l.place = "一号库";
    l.qty = qty;
    l.auxQty = auxQty;
    l.price = price;
    l.amount = qty * price;
    return l;
}

DocumentReversal::Result reverse(Connection &c, const DocumentFamily &f, const QString &id)
{
    DocumentReversal r(c);
    return r.reverse(f, {id, "001.张三", "反冲说明"});
}

} // namespace

class TestReversal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerEveryFamily(); }
    void init() { resetProgramState(); }

    // Each family's steps: the stock before and after, the header's flag, operator, remark and
    // amounts, its own voucher flagged.
    void reversesEachFamily_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("after");
        QTest::newRow("receipt") << QString("采购入库单") << 10.0 << 7.0;
        QTest::newRow("purchase return") << QString("采购退货单") << 10.0 << 13.0;
        QTest::newRow("sales bill") << QString("销售单") << 10.0 << 13.0;
        QTest::newRow("sales return") << QString("销售退货单") << 3.0 << 0.0;
        for (const InternalKind &k : kInternalKinds) {
            if (k.kind == 4)
                continue; // its own test
            const bool in = k.family.reversal.steps[0].plan == StockPlan::GuardedRemoval;
            QTest::newRow(k.family.name) << QString::fromUtf8(k.family.name) << 10.0 << (in ? 7.0 : 13.0);
        }
    }
    void reversesEachFamily()
    {
        QFETCH(QString, family);
        QFETCH(double, before);
        QFETCH(double, after);
        const DocumentFamily &f = familyNamed(family);
        TestDb t;
        addRow(t, "A", "一号库", before);
        addDocument(t, f, "D1", "NO-1", {{"A", "一号库", 3}});
        const auto r = reverse(t.conn(), f, "D1");
        QCOMPARE(r.message, QStringLiteral("红字反冲完毕"));
        QCOMPARE(t.scalar("select 库存 from 货品目录").toDouble(), after);
        QCOMPARE(t.scalar("select 辅助库存 from 货品目录").toDouble(), before / 2 + (after - before) / 2);
        QStringList zeroed;
        for (const QString &a : reversalZeroed(f))
            zeroed << "cast(" + a + " as varchar(20))";
        QCOMPARE(normalized(t.rowTexts("select 红冲操作员, " + reversalRemarkColumn(f) + ", " + zeroed.join(',') +
                                       " from " + f.headerTable())),
                 QStringList{"001.张三|反冲说明|" + QStringList(QList<QString>(zeroed.size(), "0")).join('|')});
        QVERIFY(flagged(t, f.headerTable(), "D1"));
        QCOMPARE(t.rowTexts("select 是否红冲, 红冲操作员, 单据备注 from 出入库单 where 引用ID = 'D1'").size(), 1);
        QCOMPARE(flaggedVouchers(t), QStringList{"NO-1"});
        // The lines and the state stay; no voucher is written.
        QCOMPARE(t.scalar("select count(*) from " + f.lineTable()).toInt(), 1);
        QCOMPARE(t.scalar("select 当前状态 from " + f.headerTable()).toString(), familyText(f.postedState));
        QCOMPARE(t.scalar("select count(*) from 出入库单").toInt(), 1);

        // A second reversal is refused with the list's text, nothing written.
        const auto again = reverse(t.conn(), f, "D1");
        QCOMPARE(again.status, DocumentReversal::Status::AlreadyReversed);
        QCOMPARE(again.message, familyText(f.reversal.reversedText));
        QCOMPARE(t.scalar("select 库存 from 货品目录").toDouble(), after);
    }

    // An add-back whose goods row was deleted creates it: the line's quantities, 进货价 = 出货价 =
    // the line's 单价, the document's record ID, no 助记码, the ratio of quantity over aux.
    void addBackRecreatesDeletedRow()
    {
        TestDb t;
        addRow(t, "A", "一号库", 1);
        addDocument(t, kSalesBillFamily, "S1", "XSCK-1", {{"A", "二号库", 6}});
        QVERIFY(reverse(t.conn(), kSalesBillFamily, "S1").ok());
        QCOMPARE(normalized(t.rowTexts("select 编号, 名称, 仓位, cast(库存 as varchar(20)), cast(辅助库存 as varchar(20)), "
                                       "cast(进货价 as varchar(20)), cast(出货价 as varchar(20)), ID, "
                                       "coalesce(助记码,'(null)'), cast(换算比率 as varchar(20)) from 货品目录 "
                                       "where 仓位 = '二号库'")),
                 QStringList{"A|货品A|二号库|6|3|4|4|S1|(null)|2"});
    }

    // A guarded removal is all or nothing: one short line (a receipt partly issued meanwhile)
    // refuses the whole reversal, naming it; stock, header and vouchers stay. The need of a code
    // and name is summed over the lines whatever their place.
    void guardedRemovalAllOrNothing_data()
    {
        QTest::addColumn<QList<double>>("stock"); // A@一号库, B@一号库, B@二号库
        QTest::addColumn<QString>("message");
        QTest::newRow("enough") << QList<double>{3, 7, 7} << QString("红字反冲完毕");
        QTest::newRow("B issued meanwhile") << QList<double>{3, 3, 7}
                                            << QString("货品编号:B名称:货品B库存不足,操作被取消");
        QTest::newRow("need summed over places") << QList<double>{3, 7, 6}
                                                 << QString("货品编号:B名称:货品B库存不足,操作被取消");
        QTest::newRow("A deleted") << QList<double>{-1, 7, 7} << QString("货品编号:A名称:货品A库存不足,操作被取消");
    }
    void guardedRemovalAllOrNothing()
    {
        QFETCH(QList<double>, stock);
        QFETCH(QString, message);
        TestDb t;
        if (stock[0] >= 0)
            addRow(t, "A", "一号库", stock[0]);
        addRow(t, "B", "一号库", stock[1]);
        addRow(t, "B", "二号库", stock[2]);
        addDocument(t, kReceiptFamily, "R1", "CGJH-1", {{"A", "一号库", 3}, {"B", "一号库", 3}, {"B", "二号库", 4}});
        const QStringList before = stockRows(t);
        const auto r = reverse(t.conn(), kReceiptFamily, "R1");
        QCOMPARE(r.message, message);
        if (r.ok()) {
            QCOMPARE(normalized(stockRows(t)), (QStringList{"A@一号库=0", "B@一号库=4", "B@二号库=3"}));
            return;
        }
        QCOMPARE(r.status, DocumentReversal::Status::Short);
        QCOMPARE(stockRows(t), before);
        QVERIFY(!flagged(t, "采购入库单", "R1"));
        QCOMPARE(t.scalar("select 合计应付 from 采购入库单").toDouble(), 10.0);
        QVERIFY(flaggedVouchers(t).isEmpty());
    }

    // A loss report goes back to '正常仓' (created there when missing) and out of '报损仓' without
    // a check; the line's own place keeps its stock. A line its approval passed over is left.
    // No row at '报损仓' refuses the reversal.
    void lossReport()
    {
        const DocumentFamily &f = internalKind(4).family;
        TestDb t;
        addRow(t, "A", "一号库", 5);
        addRow(t, "A", "报损仓", 1);
        addRow(t, "C", "报损仓", 2);
        addDocument(t, f, "L1", "HPBS-1", {{"A", "一号库", 3}, {"C", "一号库", -1, {}, true}});
        QVERIFY(reverse(t.conn(), f, "L1").ok());
        QCOMPARE(normalized(stockRows(t)), (QStringList{"A@一号库=5", "A@报损仓=-2", "A@正常仓=3", "C@报损仓=2"}));

        addDocument(t, f, "L2", "HPBS-2", {{"A", "一号库", 1}, {"B", "一号库", 1}});
        const QStringList before = stockRows(t);
        const auto r = reverse(t.conn(), f, "L2");
        QCOMPARE(r.status, DocumentReversal::Status::Short);
        QCOMPARE(r.message, QStringLiteral("货品编号:B名称:货品B库存不足,操作被取消"));
        QCOMPARE(stockRows(t), before);
        QVERIFY(!flagged(t, f.headerTable(), "L2"));
    }

    // A workshop transfer: its requisition lines added back, then its finished-goods lines
    // removed against the stock as the add-back left it; all three headers and both vouchers
    // flagged. Every line of those two is reversed, however many lines the transfer itself keeps.
    // Short, or one half reversed on its own already: nothing written.
    void workshopTransfer_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("finished"); // the finished-goods line's quantity
        QTest::addColumn<bool>("halfReversed");
        QTest::addColumn<QString>("message");
        QTest::newRow("only thanks to its add-back") << 1.0 << 5.0 << false << QString("红字反冲完毕");
        QTest::newRow("short after the add-back")
            << 1.0 << 7.0 << false << QString("货品编号:A名称:货品A库存不足,操作被取消");
        QTest::newRow("requisition reversed on its own")
            << 1.0 << 5.0 << true << QString("此项单据已经红字反冲操作被取消");
    }
    void workshopTransfer()
    {
        QFETCH(double, stock);
        QFETCH(double, finished);
        QFETCH(bool, halfReversed);
        QFETCH(QString, message);
        TestDb t;
        addRow(t, "A", "一号库", stock);
        addDocument(t, kWorkshopTransferFamily, "W1", "HPDB-1", {{"A", "一号库", 5}});
        addDocument(t, internalKind(1).family, "W1", "NBLY-1", {{"A", "一号库", 2}, {"A", "一号库", 3}});
        addDocument(t, internalKind(2).family, "W1", "CPRK-1", {{"A", "一号库", finished}});
        if (halfReversed)
            t.exec("update 车间领用 set 是否红冲 = ?", {true});
        const QStringList before = stockRows(t);
        const auto r = reverse(t.conn(), kWorkshopTransferFamily, "W1");
        QCOMPARE(r.message, message);
        if (!r.ok()) {
            QCOMPARE(stockRows(t), before);
            QVERIFY(!flagged(t, "调拨单", "W1"));
            QCOMPARE(flagged(t, "车间领用", "W1"), halfReversed);
            QVERIFY(!flagged(t, "成品入库单", "W1"));
            QVERIFY(flaggedVouchers(t).isEmpty());
            return;
        }
        QCOMPARE(normalized(stockRows(t)), QStringList{"A@一号库=1"});
        for (const char *h : {"调拨单", "车间领用", "成品入库单"}) {
            QVERIFY2(flagged(t, h, "W1"), h);
            QCOMPARE(t.scalar(QString("select 金额合计 from %1").arg(h)).toDouble(), 0.0);
            QCOMPARE(t.scalar(QString("select 摘要 from %1").arg(h)).toString(), QStringLiteral("反冲说明"));
        }
        QCOMPARE(flaggedVouchers(t), (QStringList{"CPRK-1", "HPDB-1", "NBLY-1"}));
    }

    // One half of a workshop transfer reversed from the internal list moves and flags that half
    // only; the transfer is then refused.
    void workshopTransferHalf()
    {
        TestDb t;
        addRow(t, "A", "一号库", 1);
        addDocument(t, kWorkshopTransferFamily, "W1", "HPDB-1", {{"A", "一号库", 5}});
        addDocument(t, internalKind(1).family, "W1", "NBLY-1", {{"A", "一号库", 5}});
        addDocument(t, internalKind(2).family, "W1", "CPRK-1", {{"A", "一号库", 5}});
        QVERIFY(reverse(t.conn(), internalKind(1).family, "W1").ok());
        QCOMPARE(normalized(stockRows(t)), QStringList{"A@一号库=6"});
        QCOMPARE(flaggedVouchers(t), QStringList{"NBLY-1"});
        QVERIFY(!flagged(t, "调拨单", "W1") && !flagged(t, "成品入库单", "W1"));
        QCOMPARE(reverse(t.conn(), kWorkshopTransferFamily, "W1").status, DocumentReversal::Status::AlreadyReversed);
        QCOMPARE(normalized(stockRows(t)), QStringList{"A@一号库=6"});
    }

    // A warehouse transfer goes back from its target place to its source place, whatever place
    // its lines name; a missing source row is created with the transfer's record ID.
    void warehouseTransfer_data()
    {
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("source"); // < 0: no row
        QTest::addColumn<QStringList>("after");
        QTest::newRow("T 8 / S 2") << 8.0 << 2.0 << QStringList{"A@南库=7", "A@北库=3"};
        QTest::newRow("T 4: refused") << 4.0 << 2.0 << QStringList{"A@南库=2", "A@北库=4"};
        QTest::newRow("S recreated") << 8.0 << -1.0 << QStringList{"A@北库=3", "A@南库=5"};
    }
    void warehouseTransfer()
    {
        QFETCH(double, target);
        QFETCH(double, source);
        QFETCH(QStringList, after);
        TestDb t;
        if (source >= 0)
            addRow(t, "A", "南库", source);
        addRow(t, "A", "北库", target);
        addDocument(t, kWarehouseTransferFamily, "T1", "CKDB-1", {{"A", "一号库", 2}, {"A", "一号库", 3}},
                    {{"调出仓位", "南库"}, {"调入仓位", "北库"}});
        const auto r = reverse(t.conn(), kWarehouseTransferFamily, "T1");
        QCOMPARE(r.ok(), target >= 5);
        QCOMPARE(normalized(t.rowTexts("select 编号 || '@' || 仓位 || '=' || cast(库存 as varchar(40)) from 货品目录 "
                                       "order by 流水号")),
                 after);
        if (source < 0)
            QCOMPARE(t.scalar("select ID from 货品目录 where 仓位 = '南库'").toString(), QStringLiteral("T1"));
        QCOMPARE(flagged(t, "货品调拨单", "T1"), r.ok());
    }

    // A receipt with direct issue shares its record ID with its requisition: each reversal flags
    // its own voucher only. A deleted document is told apart from a reversed one.
    void ownVouchersOnly()
    {
        TestDb t;
        addRow(t, "A", "一号库", 10);
        addDocument(t, kReceiptFamily, "R1", "CGJH-1", {{"A", "一号库", 3}});
        addDocument(t, internalKind(1).family, "R1", "NBLY-1", {{"A", "一号库", 3}});
        QVERIFY(reverse(t.conn(), kReceiptFamily, "R1").ok());
        QCOMPARE(flaggedVouchers(t), QStringList{"CGJH-1"});
        QVERIFY(!flagged(t, "车间领用", "R1"));
        QVERIFY(reverse(t.conn(), internalKind(1).family, "R1").ok());
        QCOMPARE(flaggedVouchers(t), (QStringList{"CGJH-1", "NBLY-1"}));
        QCOMPARE(normalized(stockRows(t)), QStringList{"A@一号库=10"});

        // A header without a number flags the vouchers without one, not those of another number.
        addDocument(t, kReceiptFamily, "R2", "CGJH-2", {{"A", "一号库", 1}});
        t.exec("update 采购入库单 set 单据编号 = null where ID = 'R2'");
        t.exec("update 出入库单 set 引用单号 = null where 引用ID = 'R2'");
        addVoucher(t, "R2", "CGJH-9");
        QVERIFY(reverse(t.conn(), kReceiptFamily, "R2").ok());
        QCOMPARE(t.rowTexts("select coalesce(引用单号,'(null)') || ':' || cast(是否红冲 as varchar(5)) from 出入库单 "
                            "where 引用ID = 'R2' order by 1"),
                 (QStringList{"(null):" + t.scalar("select cast(? as varchar(5))", {true}).toString(),
                              "CGJH-9:" + t.scalar("select cast(? as varchar(5))", {false}).toString()}));

        t.exec("delete from 采购入库单");
        const auto gone = reverse(t.conn(), kReceiptFamily, "R1");
        QCOMPARE(gone.status, DocumentReversal::Status::Gone);
        QCOMPARE(gone.message, QStringLiteral("此单据已被删除,操作被取消"));

        addDocument(t, kSalesBillFamily, "S1", "XSCK-1", {{"A", "一号库", 1}});
        DocumentReversal reversal(t.conn());
        const auto tooLong = reversal.reverse(kSalesBillFamily, {"S1", QString(301, QChar(0x5F20)), QString()});
        QCOMPARE(tooLong.message, QStringLiteral("红冲操作员不能超过300个字符,操作被取消"));
        QVERIFY(!flagged(t, "销售单", "S1"));
    }

    // Only a posted document is reversed: a pending or cancelled one is refused by its state,
    // nothing written.
    void refusesWhatIsNotPosted()
    {
        TestDb t;
        addRow(t, "A", "一号库", 10);
        addDocument(t, kPurchaseReturnFamily, "P1", "CGTH-1", {{"A", "一号库", 3}});
        for (const char *state : {"待审核", "取消"}) {
            t.exec("update 采购退货单 set 当前状态 = ?", {QString::fromUtf8(state)});
            const auto r = reverse(t.conn(), kPurchaseReturnFamily, "P1");
            QCOMPARE(r.status, DocumentReversal::Status::NotPosted);
            QCOMPARE(r.message, QStringLiteral("此单据不是已审核状态,不能红字反冲,操作被取消"));
            QVERIFY(!flagged(t, "采购退货单", "P1"));
            QCOMPARE(flaggedVouchers(t), QStringList());
            QCOMPARE(normalized(stockRows(t)), QStringList{"A@一号库=10"});
        }
    }

    // One client approving pending returns while another reverses each: a reversal is refused
    // while the return is pending (on PostgreSQL also while its approval is still open), and one
    // that waited for the approval (SQLite) flags the voucher the approval wrote and puts its
    // goods back. Afterwards no flagged return is pending or has a
    // voucher of its own left unflagged, and the stock is the opening stock less the vouchers in
    // force.
    void approvalRacesReversal()
    {
        constexpr int kRounds = 20;
        TestDb t;
        addRow(t, "A", "一号库", 1000);
        QStringList ids;
        {
            PurchaseReturns returns(t.conn());
            ReturnHeader h;
            h.date = "2026-03-07";
            h.clerk = "001.张三";
            h.supplier = "DW1.华东五金";
            h.receivable = h.onAccount = 12;
            SavedLine l = savedLine("A", 3, 1.5, 4);
            l.ratio = 2;
            for (int i = 0; i < kRounds; ++i)
                ids << returns.save(h, {l}).id;
        }
        std::barrier round(2);
        std::atomic<int> reversed = 0;
        const QString failure = runClients(t, 2, [&](int client, Connection &c) {
            PurchaseReturns returns(c);
            DocumentReversal reversal(c);
            try {
                for (const QString &id : std::as_const(ids)) {
                    round.arrive_and_wait();
                    if (client == 0) {
                        if (returns.approve(id, {"009.审核员", "2026-03-08", 0, 12}).status !=
                            DocumentApproval::Status::Approved)
                            throw DbError("approval refused");
                        continue;
                    }
                    const auto r = reversal.reverse(kPurchaseReturnFamily, {id, "甲", ""});
                    if (r.ok())
                        ++reversed;
                    else if (r.status != DocumentReversal::Status::NotPosted)
                        throw DbError(r.message);
                }
            } catch (...) {
                round.arrive_and_drop(); // the other client goes on alone
                throw;
            }
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(t.scalar("select count(*) from 采购退货单 where 是否红冲 = ?", {true}).toInt(), reversed.load());
        QCOMPARE(t.scalar("select count(*) from 采购退货单 where 是否红冲 = ? and 当前状态 <> '已审核'", {true}).toInt(),
                 0);
        QCOMPARE(t.scalar("select count(*) from 采购退货单 h join 出入库单 v on v.引用ID = h.ID "
                          "where h.是否红冲 = ? and (v.是否红冲 is null or v.是否红冲 = ?)",
                          {true, false})
                     .toInt(),
                 0);
        QCOMPARE(t.scalar("select count(*) from 出入库单 where 是否红冲 = ?", {true}).toInt(), reversed.load());
        const double out = t.scalar("select coalesce(sum(d.数量), 0) from 出入库明细 d join 出入库单 v on v.ID = d.ID "
                                    "where v.是否红冲 is null or v.是否红冲 = ?",
                                    {false})
                               .toDouble();
        QCOMPARE(out, 3.0 * (kRounds - reversed.load()));
        QCOMPARE(t.scalar("select 库存 from 货品目录").toDouble(), 1000 - out);
    }

    // A receipt posted with direct issue, reversed: the summary ledger leaves its receipt voucher
    // out and keeps the issue's, whose voucher shares the receipt's record ID.
    void ledgerLeavesReversedOut()
    {
        TestDb t;
        addRow(t, "A", "一号库", 10);
        ReceiptPosting posting(t.conn());
        ReceiptHeader h;
        h.number = posting.ledger().numbers(kReceiptFamily.numbers()).propose();
        h.date = "2026-03-07";
        h.clerk = "001.张三";
        h.supplier = "DW1.供应商";
        DirectIssue issue;
        issue.on = true;
        issue.number = posting.ledger().numbers(kRequisitionFamily.numbers()).propose();
        issue.department = "BM01.一车间";
        SavedLine l = savedLine("A", 5, 1, 2);
        l.unit = "个";
        QVERIFY(posting.post(h, issue, {l}).ok());
        const QString id = t.scalar("select ID from 采购入库单").toString();
        const auto summary = [&t] {
            SummaryLedgerModel m;
            m.compute(t.conn(), {QDate(2026, 3, 1), QDate(2026, 3, 31), {}, {}});
            return m.goodsRowCount() == 1 ? QStringList{m.text(0, SummaryLedgerModel::QtyIn),
                                                        m.text(0, SummaryLedgerModel::QtyOut)}
                                          : QStringList{};
        };
        QCOMPARE(summary(), (QStringList{"5", "5"}));
        QVERIFY(reverse(t.conn(), kReceiptFamily, id).ok());
        QCOMPARE(summary(), (QStringList{"0", "5"}));
        QCOMPARE(t.scalar("select 库存 from 货品目录").toDouble(), 5.0);
        QVERIFY(!flagged(t, "车间领用", id));
    }

    // Two clients reversing one document at once: one wins, the other is told; the stock moves
    // once.
    void twoClientsAtOnce()
    {
        TestDb t;
        addRow(t, "A", "一号库", 10);
        addDocument(t, kSalesBillFamily, "S1", "XSCK-1", {{"A", "一号库", 3}});
        std::atomic<int> reversed = 0, refused = 0;
        const QString failure = runClients(t, 2, [&](int, Connection &c) {
            const auto r = reverse(c, kSalesBillFamily, "S1");
            (r.ok() ? reversed : refused) += 1;
            if (!r.ok() && r.message != QStringLiteral("此项销售单据已经红字反冲操作被取消"))
                throw DbError(r.message);
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(reversed.load(), 1);
        QCOMPARE(refused.load(), 1);
        QCOMPARE(t.scalar("select 库存 from 货品目录").toDouble(), 13.0);
    }

    // Reversals taking goods back from 北库 to 南库 racing new transfers from 南库 to 北库, the other
    // way, over the same goods: both lock both places at once in the one order, so neither fails
    // on a deadlock.
    void transferReversalRacesTransfer()
    {
        constexpr int kRounds = 20;
        TestDb t;
        for (const char *no : {"A", "B"})
            for (const char *place : {"南库", "北库"})
                addRow(t, no, place, 1000);
        for (int i = 0; i < kRounds; ++i)
            addDocument(t, kWarehouseTransferFamily, "T" + QString::number(i), "CKDB-" + QString::number(i),
                        {{"A", "南库", 1}, {"B", "南库", 1}}, {{"调出仓位", "南库"}, {"调入仓位", "北库"}});
        const QString failure = runClients(t, 2, [&](int client, Connection &c) {
            Transfers transfers(c);
            DocumentReversal reversal(c);
            for (int i = 0; i < kRounds; ++i) {
                if (client == 0) {
                    if (!reversal.reverse(kWarehouseTransferFamily, {"T" + QString::number(i), "甲", ""}).ok())
                        throw DbError("reversal refused");
                    continue;
                }
                WarehouseTransferHeader h;
                h.date = "2026-03-07";
                h.source = "南库";
                h.target = "北库";
                QVector<SavedLine> lines;
                for (const char *no : {"B", "A"}) {
                    SavedLine l;
                    l.gridRow = lines.size() + 1;
                    l.goodsNo = no;
                    l.name = QStringLiteral("货品") + no;
                    l.place = "南库";
                    l.qty = l.auxQty = 1;
                    l.ratio = 1;
                    lines << l;
                }
                if (!transfers.saveWarehouse(h, lines).ok())
                    throw DbError("transfer refused");
            }
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Each reversal moved one of each north to south, each transfer one south to north.
        QCOMPARE(normalized(stockRows(t)), (QStringList{"A@北库=1000", "A@南库=1000", "B@北库=1000", "B@南库=1000"}));
    }

    // What a run of reversals of every family stores, every column of the tables they write, is
    // what the reversal has always stored (recorded in reversals-stored-sqlite.txt and -pg.txt;
    // ORV_RECORD_STORED=<file> writes it anew): reversed, refused for a shortage, reversed before,
    // deleted, sharing a record ID, rows created by an add-back, NULL and empty places.
    void storesAsRecorded()
    {
        g_vouchers = 0;
        TestDb t;
        addRow(t, "A", "一号库", 20);
        addRow(t, "B", "一号库", 7);
        addRow(t, "B", "二号库", 7);
        addRow(t, "A", "报损仓", 1);
        addRow(t, "A", "北库", 8);
        addRow(t, "A", "南库", 2);
        addGoods(t, {{"编号", "N"}, {"名称", "货品N"}, {"库存", 5}, {"辅助库存", 1}, {"换算比率", 5}});
        addRow(t, "E", "", 4);

        QList<std::pair<const DocumentFamily *, QString>> run;
        const auto add = [&](const DocumentFamily &f, const QString &id, const QString &number,
                             const QList<DocLine> &lines, const QMap<QString, QString> &more = {}) {
            addDocument(t, f, id, number, lines, more);
            run.append({&f, id});
        };
        add(kReceiptFamily, "R1", "CGJH-1", {{"A", "一号库", 3}, {"B", "一号库", 3}, {"B", "二号库", 4}});
        add(kReceiptFamily, "R2", "CGJH-2", {{"B", "一号库", 1}, {"B", "二号库", 9}});
        add(kReceiptFamily, "R3", "CGJH-3", {{"N", "", 2}, {"E", "", 1}});
        add(kSalesBillFamily, "S1", "XSCK-1", {{"A", "二号库", 6}, {"A", "一号库", 1}, {"E", "", 2}});
        add(kPurchaseReturnFamily, "P1", "CGTH-1", {{"B", "一号库", 2}, {"C", "三号库", 1}});
        add(kSalesReturnFamily, "SR1", "XSTH-1", {{"A", "一号库", 2}});
        add(internalKind(4).family, "L1", "HPBS-1", {{"A", "一号库", 1}, {"B", "一号库", 1, {}, true}});
        add(kWorkshopTransferFamily, "W1", "HPDB-1", {{"A", "一号库", 5}});
        addDocument(t, internalKind(1).family, "W1", "NBLY-1", {{"A", "一号库", 2}, {"B", "三号库", 3}});
        addDocument(t, internalKind(2).family, "W1", "CPRK-1", {{"A", "一号库", 4}});
        add(kWarehouseTransferFamily, "T1", "CKDB-1", {{"A", "一号库", 2}, {"A", "一号库", 3}},
            {{"调出仓位", "南库"}, {"调入仓位", "北库"}});
        add(kWarehouseTransferFamily, "T2", "CKDB-2", {{"A", "一号库", 30}}, {{"调出仓位", "南库"}, {"调入仓位", "北库"}});
        // A receipt with direct issue: the requisition shares its record ID.
        add(kReceiptFamily, "R4", "CGJH-4", {{"B", "一号库", 1}});
        add(internalKind(1).family, "R4", "NBLY-2", {{"B", "一号库", 1}});
        for (const InternalKind &k : kInternalKinds)
            if (k.kind != 1 && k.kind != 4)
                add(k.family, "K" + QString::number(k.kind), "NB-" + QString::number(k.kind), {{"A", "一号库", 1.5}});
        // Reversed twice, and one deleted meanwhile.
        run.append({&kReceiptFamily, "R1"});
        add(kSalesBillFamily, "S2", "XSCK-2", {{"A", "一号库", 1}});
        t.exec("delete from 销售单 where ID = 'S2'");

        QString reported = "[reported]\n";
        DocumentReversal reversal(t.conn());
        for (const auto &[f, id] : std::as_const(run)) {
            const auto r = reversal.reverse(*f, {id, "001.张三", "反冲说明 " + id});
            reported += id + ' ' + QString::number(int(r.status)) + ' ' + r.message + '\n';
        }
        QStringList tables{"货品目录", "出入库单"};
        for (const auto &[f, id] : std::as_const(run))
            for (const QString &h : reversalHeaders(*f))
                if (!tables.contains(h))
                    tables << h;
        const QString now = reported + storedRows(t, tables);
        compareWithRecorded(now, QFINDTESTDATA(TestDb::isPostgres() ? "reversals-stored-pg.txt" : "reversals-stored-sqlite.txt"));
    }

    // The dialog: the logged-in operator and the document's remark offered; a shortage leaves it
    // open with nothing written; 确定 again once there is stock reverses with the operator and
    // remark as they stand; Esc writes nothing.
    void dialog()
    {
        registerFamily(kReceiptFamily);
        TestDb t;
        addRow(t, "A", "一号库", 2);
        addDocument(t, kReceiptFamily, "R1", "CGJH-1", {{"A", "一号库", 3}});
        G.gCurrentUser = QStringLiteral("管理员");
        ScriptedPrompt p;
        {
            TfrmHongFan cancelled(kReceiptFamily, {1, 0, "R1", 1, "原备注", ""});
            cancelled.show();
            QTest::keyClick(&cancelled, Qt::Key_Escape);
            QVERIFY(!cancelled.isVisible());
        }
        TfrmHongFan d(kReceiptFamily, {1, 0, "R1", 1, "原备注", ""});
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("红字反冲"));
        auto *operatorBox = d.findChild<QComboBox *>("ComboBox1");
        auto *remark = d.findChild<QPlainTextEdit *>("Memo1");
        QCOMPARE(operatorBox->currentText(), QStringLiteral("管理员"));
        QCOMPARE(remark->toPlainText(), QStringLiteral("原备注"));
        auto *ok = d.findChild<QToolButton *>("SpeedButton1");
        QCOMPARE(ok->text(), QStringLiteral("确定"));
        QCOMPARE(d.findChild<QToolButton *>("SpeedButton3")->text(), QStringLiteral("取消"));
        p.expectMessage("货品编号:A名称:货品A库存不足,操作被取消");
        ok->click();
        QVERIFY(d.isVisible());
        QVERIFY(!flagged(t, "采购入库单", "R1"));

        t.exec("update 货品目录 set 库存 = 3");
        operatorBox->setEditText(QStringLiteral("007.李四"));
        p.expectMessage("红字反冲完毕");
        ok->click();
        QVERIFY(!d.isVisible());
        QVERIFY(p.verifyDone());
        QCOMPARE(t.rowTexts("select 红冲操作员, 备注 from 采购入库单"), QStringList{"007.李四|原备注"});
        QCOMPARE(t.scalar("select 库存 from 货品目录").toDouble(), 0.0);
    }

    // 红字反冲 from the receipt list: a document another client deleted meanwhile is refused and
    // the list read again; on one still there the dialog opens, the staff list's pick becomes the
    // operator (工号.姓名) and is recorded as 红冲操作员; the list shows the document reversed.
    void fromTheReceiptList()
    {
        registerFamily(kReceiptFamily);
        TestDb t;
        t.exec("insert into 员工目录 (工号, 姓名) values ('001', '张三')");
        t.exec("insert into 员工目录 (工号, 姓名) values ('007', '李四')");
        addRow(t, "A", "一号库", 5);
        addDocument(t, kReceiptFamily, "R1", "CGJH-1", {{"A", "一号库", 3}});
        addDocument(t, kReceiptFamily, "R2", "CGJH-2", {{"A", "一号库", 1}});
        G.gCurrentUser = QStringLiteral("管理员");
        ScriptedPrompt p;
        TfrmPuchList list;
        list.show();
        DocumentListModel *docs = list.documentModel();
        const auto makeCurrent = [&](const QString &id) {
            const int row = docs->findRow("ID", id);
            list.documentGrid()->setCurrentIndex(docs->index(row, 1));
            list.documentClicked(row);
            return row >= 0 && list.currentID() == id;
        };

        QVERIFY(makeCurrent("R2"));
        t.exec("delete from 采购入库单 where ID = 'R2'");
        p.expectMessage("此单据已被删除,操作被取消");
        list.reverseCurrent();
        QVERIFY(p.verifyDone());
        QCOMPARE(docs->findRow("ID", "R2"), -1);

        QVERIFY(makeCurrent("R1"));
        p.expectModal([&](QDialog *d) {
            auto *h = qobject_cast<TfrmHongFan *>(d);
            MVERIFY(h);
            auto *operatorBox = h->findChild<QComboBox *>("ComboBox1");
            MCOMPARE(operatorBox->currentText(), QStringLiteral("管理员"));
            h->findChild<QToolButton *>("SpeedButton2")->click();
            MCOMPARE(operatorBox->currentText(), QStringLiteral("007.李四"));
            h->findChild<QToolButton *>("SpeedButton1")->click();
            return h->result();
        });
        p.expectModal([&](QDialog *d) {
            MCOMPARE(G.gStaffMode, 34);
            auto *staff = qobject_cast<TfrmYuanGongMuLu *>(d);
            MVERIFY(staff);
            auto *grid = staff->findChild<QTableWidget *>("DBGrid1");
            grid->setCurrentCell(1, 0);
            QTest::keyClick(grid, Qt::Key_Return);
            return staff->result();
        });
        p.expectMessage("红字反冲完毕");
        list.reverseCurrent();
        QVERIFY(p.verifyDone());
        QCOMPARE(t.rowTexts("select 红冲操作员, 备注 from 采购入库单"), QStringList{"007.李四|原备注"});
        QCOMPARE(t.rowTexts("select 红冲操作员 from 出入库单 where 是否红冲 = ?", {true}), QStringList{"007.李四"});
        QCOMPARE(t.scalar("select 库存 from 货品目录").toDouble(), 2.0);
        QVERIFY(docs->isRed(docs->findRow("ID", "R1")));

        // Reversed by another client since the list was read: refused, and the list shows it.
        addDocument(t, kReceiptFamily, "R3", "CGJH-3", {{"A", "一号库", 1}});
        list.formShow();
        QVERIFY(makeCurrent("R3"));
        QVERIFY(!docs->isRed(docs->findRow("ID", "R3")));
        t.exec("update 采购入库单 set 是否红冲 = ? where ID = 'R3'", {true});
        p.expectMessage("此项采购单据已经红字反冲操作被取消");
        list.reverseCurrent();
        QVERIFY(p.verifyDone());
        QVERIFY(docs->isRed(docs->findRow("ID", "R3")));
        QCOMPARE(list.currentID(), QStringLiteral("R3"));
    }
};

ORV_DB_TEST_MAIN(TestReversal)
#include "tst_db_reversal.moc"
