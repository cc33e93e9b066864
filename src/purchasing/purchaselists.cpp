/*
 * Builds the purchasing list configurations and prints from the family defaults. Each list
 * overrides the columns, searches, totals label, lines tab and print caption. Orders and bills
 * share one builder over their own tables. Every list puts hidden key columns ahead of the shown
 * titles, and line lists start with the same goods columns before adding their own extras.
 */
#include "purchasing/purchaselists.h"
#include "app/appglobals.h"
#include "data/dataset.h"
#include "purchasing/purchasingfamilies.h"

namespace orv {

namespace {
QList<ListColumn> shownColumns(const QStringList &titles)
{
    QList<ListColumn> out;
    for (const QString &t : titles)
        out << shown(t);
    return out;
}

// ID and 流水号 first, hidden; then the shown columns.
QList<ListColumn> headerColumns(const QStringList &titles)
{
    return QList<ListColumn>{hidden("ID"), hidden("流水号")} + shownColumns(titles);
}

QList<ListColumn> lineColumns(const QStringList &titles)
{
    // Line lists reverse the hidden pair, 流水号 then ID, ahead of the shown titles.
    return QList<ListColumn>{hidden("流水号"), hidden("ID")} + shownColumns(titles);
}

// These are the seven goods columns that every line list below starts with; each list then appends
// its own extras.
const QStringList kGoodsColumns = {"编号", "名称", "规格", "单位", "数量", "单价", "金额"};

// The order list and the bill list are one list over two tables.
DocumentListConfig orderLike(const DocumentFamily &f)
{
    // Starts from the family defaults; the lines tab is the family's own line table rather than a
    // fixed caption.
    DocumentListConfig c = familyListConfig(f);
    c.linesTab = f.lineTable();
    c.columns = headerColumns({"单据编号", "日期", "负责人", "供应商", "金额合计", "备注"});
    c.searches = {{"按单据编号查询", "单据编号"}, {"按照供应商查询", "供应商"}, {"按照负责人查询", "负责人"}};
    c.totalsLabel = QStringLiteral("合计:");
    c.summed = f.amountColumns();
    c.lineExportCaption = QStringLiteral("导出明细");
    c.listExportWidths.insert(6, 20);
    c.names.listExport = QStringLiteral("SpeedButton5");
    // Clears names.reversal for both order-like lists, while the receipt and return lists keep
    // whatever the family defaults give.
    c.names.reversal.clear();
    return c;
}

// A purchasing document printed as the family prints it, its first amount column the total.
PrintData totalledPrint(Connection &c, const DocumentFamily &f, const QString &docID)
{
    StoredPrint s = familyStoredPrint(f);
    // value(0) yields an empty column name when the family has no amount columns, rather than
    // failing.
    s.totalColumn = f.amountColumns().value(0);
    return storedPrint(c, s, docID);
}
} // namespace

PrintData purchaseOrderPrint(Connection &c, const QString &orderID) { return totalledPrint(c, kPurchaseOrderFamily, orderID); }

PrintData purchaseBillPrint(Connection &c, const QString &billID) { return totalledPrint(c, kPurchaseBillFamily, billID); }

PrintData receiptPrint(Connection &c, const QString &receiptID) { return totalledPrint(c, kReceiptFamily, receiptID); }

PrintData purchaseReturnPrint(Connection &c, const QString &returnID)
{
    return totalledPrint(c, kPurchaseReturnFamily, returnID);
}

DocumentListConfig receiptListConfig()
{
    DocumentListConfig c = familyListConfig(kReceiptFamily);
    c.columns = headerColumns({"单据编号", "开单日期", "开单人", "供应商", "合计应付", "实际付款", "挂账金额", "备注",
                               "送货员", "验收员", "收货员", "复核员", "原始编号"})
                << hidden("是否红冲");
    c.searches = {{"按单据编号查询", "单据编号"},
                  {"按照供应商查询", "供应商"},
                  {"按照开单人查询", "开单人"},
                  {"按照红冲操作员查询", "红冲操作员"}};
    c.totalsLabel = QStringLiteral("合计:");
    c.summed = kReceiptFamily.amountColumns();
    // Unlike the order-like lists, the lines tab here is a fixed caption, not the family's line
    // table.
    c.linesTab = QStringLiteral("入库明细");
    c.lineColumns = lineColumns(kGoodsColumns + QStringList{"辅助数量", "辅助单位", "供应商", "条码", "仓位", "类别",
                                                            "结存", "原有库存数量", "换算比率"});
    c.printCaption = QStringLiteral("入库单");
    c.listExportWidths.insert(8, 20);
    return c;
}

DocumentListConfig purchaseOrderListConfig()
{
    DocumentListConfig c = orderLike(kPurchaseOrderFamily);
    // Order lines keep 换算比率, which the bill list below drops.
    c.lineColumns = lineColumns(kGoodsColumns +
                                QStringList{"辅助数量", "辅助单位", "供应商", "条码", "仓位", "类别", "换算比率"});
    return c;
}

DocumentListConfig purchaseBillListConfig()
{
    DocumentListConfig c = orderLike(kPurchaseBillFamily);
    c.lineColumns = lineColumns(kGoodsColumns + QStringList{"辅助数量", "辅助单位", "供应商", "条码", "仓位", "类别"});
    c.printCaption = QStringLiteral("采购单");
    return c;
}

DocumentListConfig purchaseReturnListConfig()
{
    DocumentListConfig c = familyListConfig(kPurchaseReturnFamily);
    c.columns = headerColumns({"单据编号", "日期", "经办人", "供应商", "合计应收", "实际收款", "挂账金额", "备注",
                               "发货员", "复核员", "送货员"})
                << hidden("是否红冲");
    c.searches = {{"按单据编号查询", "单据编号"},
                  {"按照供应商查询", "供应商"},
                  {"按照经办人查询", "经办人"},
                  {"按照红冲操作员查询", "红冲操作员"}};
    c.totalsLabel = QStringLiteral("合计：");
    c.summed = kPurchaseReturnFamily.amountColumns();
    c.linesTab = QStringLiteral("退货明细");
    // Return lines put 结存 and 原有库存数量 straight after the goods columns, an order different from the
    // receipt's extras.
    c.lineColumns = lineColumns(kGoodsColumns + QStringList{"结存", "原有库存数量", "辅助数量", "辅助单位", "仓位",
                                                            "供应商", "条码", "换算比率"});
    c.printCaption = QStringLiteral("采购退货单");
    c.listExportWidths.insert(8, 20);
    return c;
}

} // namespace orv
