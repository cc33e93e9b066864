// One rule for every number a document stores, over the families that store them: a number
// beyond what both databases hold exactly (also a product of two that are within, and a digit
// string too long for a double) is refused before anything is written, naming the row and column
// or the field; a discount outside 0 < x <= 1 likewise; the edge of the range is stored. What is
// stored keeps its amounts computed from the values as stored, at four decimals.
#include "documentfixture.h"

#include "data/dataset.h"
#include "goods/lineediting.h"
#include "ledger/vouchers.h"
#include "purchasing/purchasechecks.h"
#include "purchasing/purchasereturns.h"
#include "purchasing/purchasingfamilies.h"
#include "purchasing/receiptposting.h"
#include "sales/salesbill.h"
#include "sales/salesfamilies.h"
#include "sales/salesorders.h"
#include "sales/salesposting.h"
#include "sales/salesschema.h"
#include "stock/stockschema.h"
#include "stock/stocktaking.h"
#include "warehouse/internalkinds.h"
#include "warehouse/internalposting.h"
#include "warehouse/transferfamilies.h"
#include "warehouse/transfers.h"
#include "goods/goodslineview.h"
#include "purchasing/frmpuch.h"
#include "sales/frmsalebilling.h"
#include "scriptedprompt.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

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
// by the grid's own rule (as stored), unless they are edited themselves.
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
    const bool factors = parseNumber(grid.cell(1, c.qty)) && parseNumber(grid.cell(1, c.price));
    if (!edits.contains("金额") && factors)
        grid.setCell(1, c.amount, storedNumberText(grid.storedAmount(1)));
    if (c.discounted >= 0 && !edits.contains("折后金额") && factors && parseNumber(grid.cell(1, c.discount)))
        grid.setCell(1, c.discounted, storedNumberText(grid.storedDiscounted(1)));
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

// The family whose tables a case writes.
const DocumentFamily &familyOf(Family family)
{
    switch (family) {
    case SalesBill:
        return kSalesBillFamily;
    case SalesReturn:
        return kSalesReturnFamily;
    case Internal:
        return internalKind(2).family;
    case Transfer:
        return kWarehouseTransferFamily;
    case Receipt:
        return kReceiptFamily;
    case PurchaseReturn:
        return kPurchaseReturnFamily;
    case PurchaseOrder:
        return kPurchaseOrderFamily;
    default:
        return kSalesOrderFamily; // the audit line's
    }
}

// The line saved by its family's posting as the window saves it, the header's amounts from the
// grid's totals unless edited (the transfer and the sale take the goods from a row of 100).
// "" when it was stored.
QString posted(TestDb &t, Family family, GoodsLineGrid &grid, const QHash<QString, QString> &e = {});

QString savedGrid(TestDb &t, Family family, const QHash<QString, QString> &e)
{
    const bool sales = family == SalesBill || family == SalesReturn;
    GoodsLineGrid grid(sales ? GoodsLineLayout::Sales19 : GoodsLineLayout::Standard16);
    lineWith(grid, e);
    addGoods(t, {{"编号", "A"}, {"名称", "甲"}, {"仓位", "一号库"}, {"库存", 100}, {"辅助库存", 100}, {"换算比率", 1}});
    return posted(t, family, grid, e);
}

// The grid's lines saved by the family's posting as the window saves them.
QString posted(TestDb &t, Family family, GoodsLineGrid &grid, const QHash<QString, QString> &e)
{
    const QString total = grid.totals().amount;
    auto amount = [&e, &total](const char *name) { return toNumber(e.value(QString::fromUtf8(name), total)); };
    const QString date = "2026-03-07";
    switch (family) {
    case SalesBill:
    case SalesReturn: {
        const SaleMode mode = family == SalesReturn ? SaleMode::Return : SaleMode::Direct;
        const QString due = saleTotals(grid, mode)->due;
        SaleHeader h;
        h.date = date;
        h.clerk = "001.张三";
        h.customer = "KH1.客户";
        h.customerCode = "KH1";
        h.due = toNumber(e.value(mode == SaleMode::Return ? "应退款" : "应收款", due));
        h.received = toNumber(e.value(mode == SaleMode::Return ? "实退款" : "实收款", due));
        h.customerDiscount = toNumber(e.value("客户折扣", "1"));
        return SalesPosting(t.conn()).save(mode, h, saleLines(grid)).ok() ? QString() : "short";
    }
    case Internal: {
        InternalHeader h;
        h.date = date;
        h.clerk = "001.张三";
        h.party = "BM01.一车间";
        h.partyCode = "BM01";
        return InternalPosting(t.conn()).save(internalKind(2), h, savedLines(grid)).ok() ? QString() : "short";
    }
    case Transfer: {
        const WarehouseTransferHeader h{"CKDB-260307-001", date, "001.张三", "一号库", "二号库", ""};
        return Transfers(t.conn()).saveWarehouse(h, savedLines(grid)).ok() ? QString() : "short";
    }
    case Receipt: {
        ReceiptHeader h;
        h.date = date;
        h.clerk = "001.张三";
        h.supplier = "DW1.甲厂";
        h.payable = amount("合计应付");
        h.paid = amount("实际付款");
        return ReceiptPosting(t.conn()).post(h, DirectIssue{}, savedLines(grid)).ok() ? QString() : "short";
    }
    case PurchaseReturn: {
        ReturnHeader h;
        h.date = date;
        h.supplier = "DW1.甲厂";
        h.receivable = amount("合计应收");
        h.received = amount("实际收款");
        PurchaseReturns(t.conn()).save(h, savedLines(grid));
        return QString();
    }
    case PurchaseOrder: {
        OrderHeader h;
        h.date = date;
        h.supplier = "DW1.甲厂";
        PurchaseOrders(t.conn()).save(h, savedLines(grid));
        return QString();
    }
    default:
        return "no posting";
    }
}

// A stored number as the case names it, at four decimals.
QString fourDecimals(const QVariant &v) { return generalNumber(round4(v.toDouble())); }

// The stored lines of the family that break 金额 = 数量 × 单价 or 折后金额 = 金额 × 折扣 (at four
// decimals), then "列=value" of each column asked for: the first line's, else the header's.
QStringList storedAmounts(TestDb &t, Family family, const QStringList &asked)
{
    const DocumentFamily &f = familyOf(family);
    QStringList out;
    DataSet lines(&t.conn());
    lines.setSql("select * from " + f.lineTable() + " order by 流水号");
    lines.open();
    const bool discounted = lines.fieldExists("折后金额");
    for (int n = 1; !lines.eof(); lines.next(), ++n) {
        const double amount = lines.fieldByName("金额").value().toDouble();
        if (fourDecimals(amount) != fourDecimals(storedProduct(lines.fieldByName("数量").value().toDouble(),
                                                               lines.fieldByName("单价").value().toDouble())))
            out << QString("line %1: 金额 %2 is not 数量 × 单价").arg(n).arg(amount);
        if (discounted &&
            fourDecimals(lines.fieldByName("折后金额").value()) !=
                fourDecimals(storedProduct(amount, lines.fieldByName("折扣").value().toDouble())))
            out << QString("line %1: 折后金额 is not 金额 × 折扣").arg(n);
    }
    for (const QString &column : asked) {
        const QString table = lines.fieldExists(column) ? f.lineTable() : f.headerTable();
        out << column + '=' + fourDecimals(t.scalar("select " + column + " from " + table + " order by 流水号"));
    }
    return out;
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

// A grid of one line a goods item, each "数量×单价" or "数量×单价×辅助数量" (goods A 甲, B 乙, C 丙 at
// 一号库), 金额 (and a sale's 折后金额 at 折扣 1) as the grid computes them; a goods row of each holds
// 库存 100 and 辅助库存 100, the first row's columns as `goods` ("库存=…") gives them.
std::unique_ptr<GoodsLineGrid> gridOf(TestDb &t, Family family, const QStringList &lines, const QStringList &goods)
{
    const bool sales = family == SalesBill || family == SalesReturn;
    auto grid = std::make_unique<GoodsLineGrid>(sales ? GoodsLineLayout::Sales19 : GoodsLineLayout::Standard16);
    const QStringList codes{"A", "B", "C"}, names{"甲", "乙", "丙"};
    G.gRepFit.TargetRow = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(QStringLiteral("×"));
        fill(*grid, {Line{codes[i], names[i], "一号库", f[0], f[1], f.value(2, "0")}});
        const GoodsLineColumns &c = grid->columns();
        if (c.discount >= 0)
            grid->setCell(i + 1, c.discount, "1");
        grid->setCell(i + 1, c.amount, storedNumberText(grid->storedAmount(i + 1)));
        if (c.discounted >= 0)
            grid->setCell(i + 1, c.discounted, storedNumberText(grid->storedDiscounted(i + 1)));
        QMap<QString, QVariant> row{{"编号", codes[i]}, {"名称", names[i]}, {"仓位", "一号库"},
                                    {"库存", 100}, {"辅助库存", 100}, {"换算比率", 1}};
        if (i == 0)
            for (const QString &g : goods)
                row.insert(g.section('=', 0, 0), g.section('=', 1).toDouble());
        addGoods(t, row);
    }
    return grid;
}

// The window's check of the grid, the header's amounts taken from its totals.
QString checkedLines(Family family, GoodsLineGrid &grid)
{
    const QString date = "2026-03-07", total = grid.totals().amount;
    switch (family) {
    case SalesBill: {
        const QString due = saleTotals(grid, SaleMode::Direct)->due;
        const auto c = checkSaleBill(SaleMode::Direct, grid, {"001.张三", due, due, "0", "KH1.客户", "1", "0", date, date});
        return c ? c->failure.message : QString();
    }
    case Internal:
        return messageOf(checkInternalLines(grid, date));
    case Transfer:
        return messageOf(checkWarehouseTransfer({"CKDB-260307-001", date, "001.张三", "一号库", "二号库", ""}, grid));
    case Receipt:
        return messageOf(checkReceipt(grid, {total, total, "0"}, date));
    case PurchaseOrder:
        return messageOf(checkOrder(grid, false, "DW1.甲厂", date));
    default:
        return "no check";
    }
}

// A pending sales order of two lines, B 乙 "数量×单价" as `other` and A 甲 2 × 3, whose A the line
// editor changes to `edited`: the refusal ("" when stored).
QString editedOrderLine(TestDb &t, const QString &other, const QString &edited)
{
    const QStringList o = other.split(QStringLiteral("×")), e = edited.split(QStringLiteral("×"));
    const double amount = storedProduct(o[0].toDouble(), o[1].toDouble());
    t.exec("insert into 销售订单(单据编号, ID, 当前状态, 应收款, 实收款) values ('XSDD-260307-001', 'O1', '待审核', 0, 0)");
    t.exec("insert into 销售订单明细(编号, 名称, 仓位, 数量, 单价, 金额, 辅助数量, 折扣, 折后金额, ID) "
           "values ('B', '乙', '一号库', ?, ?, ?, 0, 1, ?, 'O1')",
           {o[0].toDouble(), o[1].toDouble(), amount, amount});
    t.exec("insert into 销售订单明细(编号, 名称, 仓位, 数量, 单价, 金额, 辅助数量, 折扣, 折后金额, ID) "
           "values ('A', '甲', '一号库', 2, 3, 6, 1, 1, 6, 'O1')");
    const qint64 rowNo = t.scalar("select max(流水号) from 销售订单明细").toLongLong();
    const SalesOrders orders(t.conn()); // whose line changes carry the order's totals
    LineValues v{e[0], "1", e[1], QString(), "1", QString()};
    v = lineediting::forGridSave(v, true);
    try {
        lineediting::updateDetailRow(t.conn(), 2, rowNo, v);
    } catch (const std::exception &x) {
        return QString::fromUtf8(x.what());
    }
    return QString();
}

// "表.列=value" of each asked, at four decimals: the last row's.
QStringList storedValues(TestDb &t, const QStringList &asked)
{
    QStringList out;
    for (const QString &a : asked) {
        const QString column = a.section('=', 0, 0);
        out << column + '=' +
                   fourDecimals(t.scalar("select " + column.section('.', 1) + " from " + column.section('.', 0, 0) +
                                         " order by 流水号 desc"));
    }
    return out;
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
        // Stored, every line keeps 金额 = 数量 × 单价 and 折后金额 = 金额 × 折扣; these values too.
        QTest::addColumn<QStringList>("stored");
        const auto row = [](const char *name, Family family, const QStringList &edits, const char *message,
                            const QStringList &stored = {}) {
            QTest::newRow(name) << int(family) << edits << QString::fromUtf8(message) << stored;
        };
        const QString digits400(400, QChar('9'));
        const QString digits40(40, QChar('9'));
        row("sale: 单价 1e308", SalesBill, {"单价=1e308"}, "第1行单价超出范围");
        row("sale: a product past the range", SalesBill, {"数量=100000000", "单价=10000"}, "第1行金额超出范围");
        row("sale: the edge of the range", SalesBill,
            {"数量=1", "单价=99999999999.9999", "应收款=99999999999.9999", "实收款=99999999999.9999"}, "");
        row("sale: 实收款 past the edge", SalesBill, {"实收款=100000000000"}, "实收款超出范围");
        row("sale: 折扣 9 for 九折", SalesBill, {"折扣=9"}, "第1行折扣必须大于0且不大于1");
        row("sale: 折扣 0", SalesBill, {"折扣=0"}, "第1行折扣必须大于0且不大于1");
        row("sale: 客户折扣 1e308", SalesBill, {"客户折扣=1e308"}, "客户折扣超出范围");
        row("sale: 客户折扣 9", SalesBill, {"客户折扣=9"}, "客户折扣必须大于0且不大于1");
        row("sale: 挂账金额 inf", SalesBill, {"挂账金额=inf"}, "挂账金额超出范围");
        row("sale: 挂账金额 a word", SalesBill, {"挂账金额=nan"}, "挂账金额必须是数字");
        row("return: 数量 1e20", SalesReturn, {"数量=1e20"}, "第1行数量超出范围");
        row("return: 辅助数量 1e308", SalesReturn, {"辅助数量=1e308"}, "第1行辅助数量超出范围");
        row("internal: 数量 1e20", Internal, {"数量=1e20"}, "第1行数量超出范围");
        row("internal: 辅助数量 -1e308", Internal, {"辅助数量=-1e308"}, "第1行辅助数量超出范围");
        row("transfer: 400 digits", Transfer, {"数量=" + digits400}, "第1行数量超出范围");
        row("transfer: a word", Transfer, {"单价=abc"}, "第1行单价必须是数字");
        row("receipt: a product past a double", Receipt, {"数量=1e200", "单价=1e200"}, "第1行数量超出范围");
        row("receipt: 实际付款 1e308", Receipt, {"实际付款=1e308"}, "实际付款超出范围");
        row("purchase return: 挂账金额 1e16", PurchaseReturn, {"挂账金额=1e16"}, "挂账金额超出范围");
        row("take: 40 digits", StockTake, {"实盘数量=" + digits40}, "货品编号为T1实盘数量超出范围操作被取消");
        row("take: its value past the range", StockTake, {"实盘数量=99999999999", "进货价=10"},
            "货品编号为T1实盘数量超出范围操作被取消");
        row("take: within", StockTake, {"实盘数量=7"}, "");
        row("order audit line: 单价 1e308", AuditLine, {"单价=1e308"}, "单价超出范围");
        row("order audit line: 折扣 9", AuditLine, {"折扣=9"}, "折扣必须大于0且不大于1");
        row("order audit line: within", AuditLine, {"折扣=0.9"}, "");
        // Checked as stored, at four decimals.
        row("sale: 折扣 0.00001 is stored as 0", SalesBill, {"折扣=0.00001"}, "第1行折扣必须大于0且不大于1");
        row("sale: 折扣 0.00005 is stored as 0.0001", SalesBill, {"数量=2", "单价=500000", "折扣=0.00005"}, "",
            {"折扣=0.0001", "金额=1000000", "折后金额=100", "应收款=100"});
        row("sale: 折扣 1.00004 is stored as 1", SalesBill, {"数量=2", "单价=500000", "折扣=1.00004"}, "",
            {"折扣=1", "金额=1000000", "折后金额=1000000", "应收款=1000000"});
        row("sale: 客户折扣 0.00001", SalesBill, {"客户折扣=0.00001"}, "客户折扣必须大于0且不大于1");
        row("order: 数量 99999999999.99999 is stored as 100000000000", PurchaseOrder,
            {"数量=99999999999.99999", "单价=1"}, "第1行数量超出范围");
        row("order: 数量 99999999999.99994 at the edge", PurchaseOrder, {"数量=99999999999.99994", "单价=1"}, "");
        row("receipt: 实际付款 99999999999.99995", Receipt, {"实际付款=99999999999.99995"}, "实际付款超出范围");
        row("order audit line: 折扣 0.00001", AuditLine, {"折扣=0.00001"}, "折扣必须大于0且不大于1");
        // Amounts from the values as stored: 1.23456789 × 3 is stored as 1.2346 × 3 = 3.7038, where
        // the typed value gives 3.7037.
        row("sale: the line takes 客户折扣 1.00004", SalesBill, {"数量=2", "单价=1", "客户折扣=1.00004", "折扣=1.00004"},
            "", {"折扣=1", "金额=2", "折后金额=2", "应收款=2", "客户折扣=1"});
        row("receipt: 数量 12.34565 × 3", Receipt, {"数量=12.34565", "单价=3"}, "",
            {"数量=12.3457", "金额=37.0371", "合计应付=37.0371"});
        row("return: 数量 1.23456789 × 3", SalesReturn, {"数量=1.23456789"}, "", {"金额=3.7038", "应退款=3.7038"});
        row("internal: 数量 1.23456789 × 3", Internal, {"数量=1.23456789"}, "", {"金额=3.7038", "金额合计=3.7038"});
        row("transfer: 数量 1.23456789 × 3", Transfer, {"数量=1.23456789"}, "", {"金额=3.7038", "金额合计=3.7038"});
        row("purchase return: 单价 1.23456789", PurchaseReturn, {"单价=1.23456789", "数量=3"}, "",
            {"单价=1.2346", "金额=3.7038", "合计应收=3.7038"});
        row("order: 数量 1.23456789 × 3", PurchaseOrder, {"数量=1.23456789"}, "", {"金额=3.7038", "金额合计=3.7038"});
        row("order audit line: 1.23456789 × 3 at 0.33333333", AuditLine, {"数量=1.23456789", "折扣=0.33333333"}, "",
            {"金额=3.7038", "折扣=0.3333", "折后金额=1.2345"});
    }
    void oneRule()
    {
        QFETCH(int, family);
        QFETCH(QStringList, edits);
        QFETCH(QString, message);
        QFETCH(QStringList, stored);
        const QHash<QString, QString> e = editsOf(edits);
        TestDb t;
        if (family == StockTake) {
            QCOMPARE(postedCount(t, e), message);
            return;
        }
        if (family == AuditLine) {
            QCOMPARE(editedLine(t, e), message);
        } else {
            QCOMPARE(checkedGrid(Family(family), e), message);
            if (message.isEmpty())
                QCOMPARE(savedGrid(t, Family(family), e), QString());
        }
        if (!message.isEmpty())
            return;
        QStringList columns = stored;
        columns.replaceInStrings(QRegularExpression("=.*"), QString());
        QCOMPARE(storedAmounts(t, Family(family), columns).join("; "), stored.join("; "));
    }

    // Every value a save stores stays below 100,000,000,000, on every family and both databases:
    // a total (the exact sum of its lines) or a goods row's 库存, 辅助库存 or 进货价 that would reach it
    // is refused by name and nothing is written; up to the edge it is stored exactly, and the
    // moving average keeps the exact result's sign.
    void amountsAtTheLimit_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QStringList>("goods"); // the first goods row's columns
        QTest::addColumn<QStringList>("lines"); // "数量×单价[×辅助数量]"; a line edit: the other line, then A's
        QTest::addColumn<QString>("total");     // the grid's 金额 total as the window shows it
        QTest::addColumn<QString>("message");   // "" is stored
        QTest::addColumn<QStringList>("stored"); // "表.列=value"
        const auto row = [](const char *name, Family family, const QStringList &goods, const QStringList &lines,
                            const char *total, const char *message, const QStringList &stored = {}) {
            QTest::newRow(name) << int(family) << goods << lines << QString::fromUtf8(total)
                                << QString::fromUtf8(message) << stored;
        };
        const QStringList past{"1×91693817072.9518", "1×90869110888.4447", "1×99602827888.6629"};
        const QStringList edge{"1×33333333333.3333", "1×33333333333.3333", "1×33333333333.3333"};
        // The exact mean is -0.00032: 进货价 -0.0003, where the binary one gives +0.0003.
        row("mean: a receipt of -272477.2396 nearly emptying the stock", Receipt,
            {"库存=272477.2401", "进货价=54495.4476"}, {"-272477.2396×54495.4477"}, "-14848769160.0622", "",
            {"货品目录.进货价=-0.0003", "货品目录.库存=0.0005", "出入库明细.结存=0.0005"});
        row("mean: the receipt's own sign", Receipt, {"库存=272477.2401", "进货价=54495.4476"},
            {"-272477.2396×54495.4475"}, "-14848769105.5667", "", {"货品目录.进货价=108990.8955"});
        row("total: 采购订单 past the limit", PurchaseOrder, {}, past, "282165755850.0594", "金额合计超出范围");
        row("total: 采购订单 at the edge", PurchaseOrder, {}, edge, "99999999999.9999", "",
            {"采购订单.金额合计=99999999999.9999"});
        row("total: 成品入库 past the limit", Internal, {}, past, "282165755850.0594", "金额合计超出范围");
        row("total: 成品入库 at the edge", Internal, {}, edge, "99999999999.9999", "",
            {"成品入库单.金额合计=99999999999.9999"});
        row("total: 货品调拨 past the limit", Transfer, {}, past, "282165755850.0594", "金额合计超出范围");
        row("total: 销售开单 past the limit", SalesBill, {}, past, "282165755850.0594", "应收款超出范围");
        row("total: 销售订单 line edit past the limit", AuditLine, {}, {"1×99999999991.9999", "2×4.0001"}, "",
            "应收款超出范围");
        row("total: 销售订单 line edit at the edge", AuditLine, {}, {"1×99999999991.9999", "2×4"}, "", "",
            {"销售订单.应收款=99999999999.9999", "销售订单.实收款=99999999999.9999"});
        row("stock: 库存 past the limit", Receipt, {"库存=99999999999.9999"}, {"1×1"}, "1",
            "货品编号:A名称:甲库存将为100000000000.9999,超出范围,操作被取消");
        row("stock: 库存 past the limit by a whole line", Receipt, {"库存=99999999999.9999"},
            {"99999999999.9999×1"}, "99999999999.9999", "货品编号:A名称:甲库存将为199999999999.9998,超出范围,操作被取消");
        row("stock: 库存 at the edge", Receipt, {"库存=99999999999.9998", "辅助库存=0"}, {"0.0001×1"}, "0.0001", "",
            {"货品目录.库存=99999999999.9999", "出入库明细.结存=99999999999.9999", "出入库明细.原有库存数量=99999999999.9998"});
        row("stock: 辅助库存 past the limit", Receipt, {"辅助库存=99999999999.9999"}, {"1×1×1"}, "1",
            "货品编号:A名称:甲辅助库存将为100000000000.9999,超出范围,操作被取消");
        row("stock: 进货价 past the limit", Receipt, {"库存=1", "进货价=60000000000"}, {"-0.5×0"}, "0",
            "货品编号:A名称:甲进货价将为120000000000,超出范围,操作被取消");
    }
    void amountsAtTheLimit()
    {
        QFETCH(int, family);
        QFETCH(QStringList, goods);
        QFETCH(QStringList, lines);
        QFETCH(QString, total);
        QFETCH(QString, message);
        QFETCH(QStringList, stored);
        TestDb t;
        QString refusal;
        QStringList written{"销售订单明细"};
        if (family == AuditLine) {
            refusal = editedOrderLine(t, lines[0], lines[1]);
        } else {
            const std::unique_ptr<GoodsLineGrid> grid = gridOf(t, Family(family), lines, goods);
            QCOMPARE(grid->totals().amount, total);
            refusal = checkedLines(Family(family), *grid);
            // A save whose own posting adds up its lines refuses as its window does.
            const bool addsUp = family == PurchaseOrder || family == Internal || family == Transfer;
            if (refusal.isEmpty() || addsUp) {
                const QStringList before = t.rowTexts("select * from 货品目录 order by 流水号");
                QString saved;
                try {
                    saved = posted(t, Family(family), *grid);
                } catch (const std::exception &x) {
                    saved = QString::fromUtf8(x.what());
                }
                if (!refusal.isEmpty())
                    QCOMPARE(saved, refusal);
                refusal = saved;
                if (!refusal.isEmpty())
                    QCOMPARE(t.rowTexts("select * from 货品目录 order by 流水号"), before);
            }
            written = QStringList{familyOf(Family(family)).headerTable(), QStringLiteral("出入库单")};
        }
        QCOMPARE(refusal, message);
        if (!message.isEmpty()) {
            if (family == AuditLine)
                QCOMPARE(t.scalar("select 单价 from 销售订单明细 where 编号 = 'A'").toDouble(), 3.0);
            else
                for (const QString &table : written)
                    QCOMPARE(t.scalar("select count(*) from " + table).toInt(), 0);
            return;
        }
        QCOMPARE(storedValues(t, stored), stored);
    }

    // The line editor (货品信息) shows what it computes as it will be stored, in the program's
    // number format, and refuses a value it may not write once, naming the field typed: no field
    // of its own is told it holds no number.
    void lineEditorShowsWhatIsStored()
    {
        TestDb t;
        addGoods(t, {{"编号", "A"}, {"名称", "甲"}, {"仓位", "一号库"}, {"换算比率", 1}});
        ScriptedPrompt p;
        const auto field = [](QDialog *d, const char *name) { return d->findChild<QLineEdit *>(name)->text(); };
        const auto typeInto = [](QDialog *d, const char *name, const QString &text) {
            auto *e = d->findChild<QLineEdit *>(name);
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, text);
            QCoreApplication::processEvents();
        };
        const auto ok = [](QDialog *d) {
            QTest::mouseClick(d->findChild<QPushButton *>("Button1"), Qt::LeftButton);
            QCoreApplication::processEvents();
        };

        // 销售开单 with 客户折扣 0.00001: the new line's discount is stored as 0, and so is its 折后金额.
        G.gSaleBillMode = 3;
        TfrmsaleBilling bill;
        bill.layOutForMode(3);
        bill.show();
        bill.findChild<QLineEdit *>("Edit15")->setText("0.00001");
        stage(kA);
        p.expectModal([&](QDialog *d) {
            QCoreApplication::processEvents();
            MCOMPARE(field(d, "Edit5"), QString("0.00001"));
            MCOMPARE(field(d, "Edit6"), QString("0"));
            typeInto(d, "Edit3", "500000");
            typeInto(d, "Edit5", "1.00004");
            MCOMPARE(field(d, "Edit4"), QString("1000000"));
            MCOMPARE(field(d, "Edit6"), QString("1000000")); // 折扣 stored 1, not 1000040
            typeInto(d, "Edit5", "0.00005");
            MCOMPARE(field(d, "Edit6"), QString("100")); // 折扣 stored 0.0001, not 50
            // A price past the range leaves the amounts empty; 确定 names the price, once.
            typeInto(d, "Edit3", "1000000000000000");
            MCOMPARE(field(d, "Edit4"), QString());
            MCOMPARE(field(d, "Edit6"), QString());
            ok(d);
            MVERIFY(d->isVisible());
            MCOMPARE(p.messageTexts(), QStringList{"单价超出范围"});
            typeInto(d, "Edit3", "500000");
            ok(d);
            return d->result();
        });
        p.expectMessage("单价超出范围");
        QVERIFY(SendMessage(&bill, WM_FIT_CHOSEN));
        QCoreApplication::processEvents();
        QVERIFY(p.verifyDone());
        const GoodsLineGrid &sale = *bill.goodsLines();
        const GoodsLineColumns &sc = sale.columns();
        QCOMPARE(QStringList({sale.cell(1, sc.discount), sale.cell(1, sc.amount), sale.cell(1, sc.discounted)}),
                 QStringList({"0.00005", "1000000", "100"}));
        QCOMPARE(bill.findChild<QLineEdit *>("Edit9")->text(), QString("100"));

        // 采购订货: 数量 0.00001 is stored as 0; 辅助数量 and 金额 show 0 (never "1e-05", "2e-05"), and
        // the first 确定 writes the line, then the window's first 确定 saves the order.
        TfrmPuch order;
        order.show();
        stage(kA);
        p.expectModal([&](QDialog *d) {
            typeInto(d, "Edit1", "0.00001");
            MCOMPARE(field(d, "Edit2"), QString("0"));
            typeInto(d, "Edit3", "2");
            MCOMPARE(field(d, "Edit4"), QString("0"));
            ok(d);
            MVERIFY(!d->isVisible());
            return d->result();
        });
        QVERIFY(SendMessage(&order, WM_FIT_CHOSEN));
        QCoreApplication::processEvents();
        QVERIFY(p.verifyDone());
        const GoodsLineGrid &lines = *order.goodsLines();
        QCOMPARE(QStringList({lines.cell(1, 6), lines.cell(1, 7), lines.cell(1, 8), lines.cell(1, 9)}),
                 QStringList({"0", "0.00001", "2", "0"}));
        order.findChild<QComboBox *>("ComboBox1")->setEditText("DW1.甲厂");
        p.expectMessage("您确实开单吗?", QMessageBox::Yes, "系统提示");
        p.expectMessage("采购单保存成功");
        QTest::mouseClick(order.findChild<QToolButton *>("SpeedButton10"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(p.verifyDone());
        QCOMPARE(t.scalar("select count(*) from 采购订单明细 where 数量 = 0 and 金额 = 0").toInt(), 1);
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

        // A text the program writes is not the operator's: kept, and nothing told.
        discount->setText("2e-05");
        QCoreApplication::processEvents();
        QCOMPARE(discount->text(), QString("2e-05"));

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
