// One rule for every number a document stores, over the families that store them: a number
// beyond what both databases hold exactly (also a product of two that are within, and a digit
// string too long for a double) is refused before anything is written, naming the row and column
// or the field; a discount outside 0 < x <= 1 likewise; the edge of the range is stored.
#include "documentfixture.h"

#include "data/dataset.h"
#include "goods/lineediting.h"
#include "purchasing/purchasechecks.h"
#include "sales/salesbill.h"
#include "sales/salesorders.h"
#include "sales/salesschema.h"
#include "stock/stockschema.h"
#include "stock/stocktaking.h"
#include "warehouse/internalposting.h"
#include "warehouse/transfers.h"
#include "goods/goodslineview.h"
#include "sales/frmsalebilling.h"
#include "scriptedprompt.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>

using namespace orv;
using namespace orv::test;
using namespace documenttest;

namespace {

enum Family { SalesBill, SalesReturn, Internal, Transfer, Receipt, PurchaseReturn, PurchaseOrder, StockTake, AuditLine };

// "列=文字" edits split into the first line's cells and the header's fields.
QHash<QString, QString> editsOf(const QStringList &edits)
{
    QHash<QString, QString> out;
    for (const QString &e : edits)
        out.insert(e.section('=', 0, 0), e.section('=', 1));
    return out;
}

// One line of 甲 (2 × 3) with the edits in its cells; 金额 and 折后金额 follow 数量, 单价 and 折扣
// as the grid's own editing makes them follow, unless they are edited themselves.
void lineWith(GoodsLineGrid &grid, const QHash<QString, QString> &edits)
{
    G.gRepFit.TargetRow = 0;
    fill(grid, {kA});
    const GoodsLineColumns &c = grid.columns();
    if (c.discount >= 0)
        grid.setCell(1, c.discount, "1");
    for (auto it = edits.cbegin(); it != edits.cend(); ++it)
        if (const int col = int(c.titles.indexOf(it.key())); col > 0)
            grid.setCell(1, col, it.value());
    const auto qty = parseNumber(grid.cell(1, c.qty)), price = parseNumber(grid.cell(1, c.price));
    if (!edits.contains("金额") && qty && price)
        grid.setCell(1, c.amount, generalNumber(*qty * *price));
    const auto amount = parseNumber(grid.cell(1, c.amount)), discount = parseNumber(grid.cell(1, c.discount));
    if (c.discounted >= 0 && !edits.contains("折后金额") && amount && discount)
        grid.setCell(1, c.discounted, generalNumber(*amount * *discount));
}

QString messageOf(const std::optional<CheckFailure> &f) { return f ? f->message : QString(); }

QString checkedGrid(Family family, const QHash<QString, QString> &e)
{
    auto field = [&e](const char *name, const char *otherwise) { return e.value(QString::fromUtf8(name), otherwise); };
    const bool sales = family == SalesBill || family == SalesReturn;
    GoodsLineGrid grid(sales ? GoodsLineLayout::Sales19 : GoodsLineLayout::Standard16);
    lineWith(grid, e);
    switch (family) {
    case SalesBill:
    case SalesReturn: {
        const bool ret = family == SalesReturn;
        const SaleFields f{"001.张三",
                           field(ret ? "应退款" : "应收款", "6"),
                           field(ret ? "实退款" : "实收款", "6"),
                           field("挂账金额", "0"),
                           "KH1.客户",
                           field("客户折扣", "1"),
                           field("开票额", "0"),
                           "2026-03-07",
                           "2026-03-07"};
        const auto c = checkSaleBill(ret ? SaleMode::Return : SaleMode::Direct, grid, f);
        return c ? c->failure.message : QString();
    }
    case Internal:
        return messageOf(checkInternalLines(grid, "2026-03-07"));
    case Transfer:
        return messageOf(checkWarehouseTransfer({"CKDB-260307-001", "2026-03-07", "001.张三", "一号库", "二号库", ""}, grid));
    case Receipt:
        return messageOf(checkReceipt(grid, {field("合计应付", "6"), field("实际付款", "6"), field("挂账金额", "0")},
                                      "2026-03-07"));
    case PurchaseReturn:
        return messageOf(checkReturnNumbers(grid, {"DW1.甲厂", field("合计应收", "6"), field("实际收款", "6"),
                                                   field("挂账金额", "0"), "2026-03-07"}));
    case PurchaseOrder:
        return messageOf(checkOrder(grid, false, "DW1.甲厂", "2026-03-07"));
    default:
        return QString();
    }
}

// A count posted by the stock taking: its refusal, and nothing written.
QString postedCount(TestDb &t, const QHash<QString, QString> &e)
{
    addGoods(t, {{"编号", "T1"}, {"名称", "盘点件"}, {"仓位", "一号库"}, {"库存", 5}, {"换算比率", 1},
                 {"进货价", e.value("进货价", "10").toDouble()}, {"盘点库存", e.value("实盘数量")}});
    StockTaking taking(t.conn());
    const TakeCheck check = taking.check({});
    const TakeResult r = taking.post({}, "001.张三");
    if (r.status == TakeResult::Posted)
        return QString();
    const QString message = r.status == TakeResult::CountOutOfRange ? StockTaking::outOfRangeText(r.badGoodsNo)
                                                                    : StockTaking::badCountText(r.badGoodsNo);
    if (!check.bad || check.message() != message)
        return "the check said " + check.message() + ", the posting " + message;
    if (t.scalar("select 库存 from 货品目录").toDouble() != 5 || t.scalar("select count(*) from 盘点单").toInt() != 0)
        return "written";
    return message;
}

// A pending sales order's line changed by the line editor: its refusal, and the line unchanged.
QString editedLine(TestDb &t, const QHash<QString, QString> &e)
{
    t.exec("insert into 销售订单(单据编号, ID, 当前状态) values ('XSDD-260307-001', 'O1', '待审核')");
    t.exec("insert into 销售订单明细(编号, 名称, 仓位, 数量, 单价, 金额, 辅助数量, 折扣, 折后金额, ID) "
           "values ('A', '甲', '一号库', 2, 3, 6, 1, 1, 6, 'O1')");
    const qint64 rowNo = t.scalar("select 流水号 from 销售订单明细").toLongLong();
    const QStringList before = t.rowTexts("select * from 销售订单明细");
    LineValues v{e.value("数量", "2"), e.value("辅助数量", "1"), e.value("单价", "3"), QString(),
                 e.value("折扣", "1"), QString()};
    v = lineediting::forGridSave(v, true);
    try {
        lineediting::updateDetailRow(t.conn(), 2, rowNo, v);
    } catch (const std::exception &x) {
        if (t.rowTexts("select * from 销售订单明细") != before)
            return "written";
        return QString::fromUtf8(x.what());
    }
    return QString();
}

} // namespace

class TestNumberRange : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerTables();
        registerSalesSchema();
        registerStockSchema();
    }
    void init() { resetProgramState(); }
    void cleanup() { Clock::pin(QDateTime()); }

    void oneRule_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("message"); // "" is stored
        const QString digits400(400, QChar('9'));
        const QString digits40(40, QChar('9'));
        QTest::newRow("sale: 单价 1e308") << int(SalesBill) << QStringList{"单价=1e308"} << "第1行单价超出范围";
        QTest::newRow("sale: a product past the range")
            << int(SalesBill) << QStringList{"数量=100000000", "单价=10000"} << "第1行金额超出范围";
        QTest::newRow("sale: the edge of the range")
            << int(SalesBill) << QStringList{"数量=1", "单价=99999999999.9999", "应收款=99999999999.9999",
                                             "实收款=99999999999.9999"} << "";
        QTest::newRow("sale: 实收款 past the edge") << int(SalesBill) << QStringList{"实收款=100000000000"}
                                                   << "实收款超出范围";
        QTest::newRow("sale: 折扣 9 for 九折") << int(SalesBill) << QStringList{"折扣=9"} << "第1行折扣必须大于0且不大于1";
        QTest::newRow("sale: 折扣 0") << int(SalesBill) << QStringList{"折扣=0"} << "第1行折扣必须大于0且不大于1";
        QTest::newRow("sale: 客户折扣 1e308") << int(SalesBill) << QStringList{"客户折扣=1e308"} << "客户折扣超出范围";
        QTest::newRow("sale: 客户折扣 9") << int(SalesBill) << QStringList{"客户折扣=9"} << "客户折扣必须大于0且不大于1";
        QTest::newRow("sale: 挂账金额 inf") << int(SalesBill) << QStringList{"挂账金额=inf"} << "挂账金额超出范围";
        QTest::newRow("sale: 挂账金额 a word") << int(SalesBill) << QStringList{"挂账金额=nan"} << "挂账金额必须是数字";
        QTest::newRow("return: 数量 1e20") << int(SalesReturn) << QStringList{"数量=1e20"} << "第1行数量超出范围";
        QTest::newRow("return: 辅助数量 1e308") << int(SalesReturn) << QStringList{"辅助数量=1e308"}
                                              << "第1行辅助数量超出范围";
        QTest::newRow("internal: 数量 1e20") << int(Internal) << QStringList{"数量=1e20"} << "第1行数量超出范围";
        QTest::newRow("internal: 辅助数量 -1e308") << int(Internal) << QStringList{"辅助数量=-1e308"}
                                                 << "第1行辅助数量超出范围";
        QTest::newRow("transfer: 400 digits") << int(Transfer) << QStringList{"数量=" + digits400} << "第1行数量超出范围";
        QTest::newRow("transfer: a word") << int(Transfer) << QStringList{"单价=abc"} << "第1行单价必须是数字";
        QTest::newRow("receipt: a product past a double")
            << int(Receipt) << QStringList{"数量=1e200", "单价=1e200"} << "第1行数量超出范围";
        QTest::newRow("receipt: 实际付款 1e308") << int(Receipt) << QStringList{"实际付款=1e308"} << "实际付款超出范围";
        QTest::newRow("purchase return: 挂账金额 1e16") << int(PurchaseReturn) << QStringList{"挂账金额=1e16"}
                                                       << "挂账金额超出范围";
        QTest::newRow("take: 40 digits") << int(StockTake) << QStringList{"实盘数量=" + digits40}
                                             << "货品编号为T1实盘数量超出范围操作被取消";
        QTest::newRow("take: its value past the range")
            << int(StockTake) << QStringList{"实盘数量=99999999999", "进货价=10"} << "货品编号为T1实盘数量超出范围操作被取消";
        QTest::newRow("take: within") << int(StockTake) << QStringList{"实盘数量=7"} << "";
        QTest::newRow("order audit line: 单价 1e308") << int(AuditLine) << QStringList{"单价=1e308"} << "单价超出范围";
        QTest::newRow("order audit line: 折扣 9") << int(AuditLine) << QStringList{"折扣=9"} << "折扣必须大于0且不大于1";
        QTest::newRow("order audit line: within") << int(AuditLine) << QStringList{"折扣=0.9"} << "";
        // Checked as stored, at four decimals.
        QTest::newRow("sale: 折扣 0.00001 is stored as 0")
            << int(SalesBill) << QStringList{"折扣=0.00001"} << "第1行折扣必须大于0且不大于1";
        QTest::newRow("sale: 折扣 0.00005 is stored as 0.0001") << int(SalesBill) << QStringList{"折扣=0.00005"} << "";
        QTest::newRow("sale: 折扣 1.00004 is stored as 1") << int(SalesBill) << QStringList{"折扣=1.00004"} << "";
        QTest::newRow("sale: 客户折扣 0.00001") << int(SalesBill) << QStringList{"客户折扣=0.00001"}
                                              << "客户折扣必须大于0且不大于1";
        QTest::newRow("order: 数量 99999999999.99999 is stored as 100000000000")
            << int(PurchaseOrder) << QStringList{"数量=99999999999.99999", "单价=1"} << "第1行数量超出范围";
        QTest::newRow("order: 数量 99999999999.99994 at the edge")
            << int(PurchaseOrder) << QStringList{"数量=99999999999.99994", "单价=1"} << "";
        QTest::newRow("receipt: 实际付款 99999999999.99995") << int(Receipt) << QStringList{"实际付款=99999999999.99995"}
                                                            << "实际付款超出范围";
        QTest::newRow("order audit line: 折扣 0.00001") << int(AuditLine) << QStringList{"折扣=0.00001"}
                                                       << "折扣必须大于0且不大于1";
    }
    void oneRule()
    {
        QFETCH(int, family);
        QFETCH(QStringList, edits);
        QFETCH(QString, message);
        const QHash<QString, QString> e = editsOf(edits);
        if (family == StockTake || family == AuditLine) {
            TestDb t;
            QCOMPARE(family == StockTake ? postedCount(t, e) : editedLine(t, e), message);
            return;
        }
        QCOMPARE(checkedGrid(Family(family), e), message);
    }

    // A text pasted or dropped into a number field that is no number is refused whole, naming the
    // field (an amount field by its caption, a grid cell by its row and column); a key that is no
    // digit is ignored as it is typed.
    void pastedTextThatIsNoNumber()
    {
        TestDb t;
        ScriptedPrompt p;
        TfrmsaleBilling bill;
        bill.layOutForMode(1);
        bill.show();
        auto *discount = bill.findChild<QLineEdit *>("Edit15");
        QVERIFY(discount);
        QCOMPARE(discount->text(), QString("1"));
        const auto paste = [](QLineEdit *e, const QString &text) {
            e->setFocus();
            e->selectAll();
            QGuiApplication::clipboard()->setText(text);
            e->paste();
            QCoreApplication::processEvents();
        };
        p.expectMessage("客户折扣必须是数字");
        paste(discount, "1e308");
        QCOMPARE(discount->text(), QString("1"));
        p.expectMessage("实收款必须是数字");
        paste(bill.findChild<QLineEdit *>("Edit10"), "12元");
        paste(discount, "0.85");
        QCOMPARE(discount->text(), QString("0.85"));
        QTest::keyClicks(discount, "e1");
        QCoreApplication::processEvents();
        QCOMPARE(discount->text(), QString("0.851"));
        // Dropped on the field: the same.
        p.expectMessage("客户折扣必须是数字");
        QMimeData dropped;
        dropped.setText("9e9");
        const QPoint at = discount->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(discount, &enter);
        QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(discount, &drop);
        QCoreApplication::processEvents();
        QCOMPARE(discount->text(), QString("0.851"));

        // A cell of the purchase order's grid, edited in place.
        GoodsLineGrid grid;
        fill(grid, {kA});
        GoodsLineView view(&grid, QVector<int>(grid.columnCount(), 60), true);
        view.show();
        view.edit(grid.index(0, grid.columns().qty));
        auto *cell = view.viewport()->findChild<QLineEdit *>();
        QVERIFY(cell);
        p.expectMessage("第1行数量必须是数字");
        paste(cell, "1e308");
        QCOMPARE(cell->text(), QString("2"));
    }
};

ORV_DB_TEST_MAIN(TestNumberRange)
#include "tst_db_numberrange.moc"
