/*
 * Builds the list configurations and the stored prints of the three sales families. salesList
 * starts each list from its family's defaults and adds the shared totals and line tab.
 * approvedInQuoteWindow adds deletion and the quote window's control names to the order and return
 * lists. Each public config then sets its columns, searches, line columns and export layout.
 * Orders and bills print through discountedPrint, which adds the company texts and discount line
 * slots; returns print with the family's plain settings.
 */
#include "sales/saleslists.h"
#include "app/appglobals.h"
#include "sales/salesfamilies.h"

namespace orv {

namespace {
const QString kTotals = QStringLiteral("合计：");

// Keeps the order of titles; a title also listed in hiddenTitles becomes a hidden column, and any
// other becomes a shown one.
QList<ListColumn> columnsOf(const QStringList &titles, const QStringList &hiddenTitles)
{
    QList<ListColumn> out;
    for (const QString &t : titles)
        out << (hiddenTitles.contains(t) ? hidden(t) : shown(t));
    return out;
}

// A print of an order or a bill: tongyong1 with 主项头2, the company's address and business, the
// buyer and what was received, the lines at their discount and 折后金额 summed.
// The buyer goes below the seller, whose department heads the print.
StoredPrint discountedPrint(const DocumentFamily &f)
{
    StoredPrint s = familyStoredPrint(f);
    s.partnerCaption = QStringLiteral("销售单位:");
    s.partnerColumn = QStringLiteral("销售单位");
    s.secondHeader = true;
    s.lineSlots = discountLineSlots();
    s.amountColumn = QStringLiteral("折后金额");
    // The company's address, phone, fax and business are read from G each time a print is built.
    s.texts = {{"Memo6", QStringLiteral("地址：") + G.gCompanyAddress + QStringLiteral("电话：") + G.gCompanyPhone +
                             QStringLiteral(" 传真:") + G.gCompanyFax},
               {"Memo8", G.gCompanyBusiness},
               {"Memo10", familyText(f.partyCaption)},
               {"Memo12", QStringLiteral("实收款:")}};
    // These memos are filled from columns of the stored header; 实收款 appears both as caption text
    // in Memo12 and as a field in Memo13.
    s.fields = {{"Memo13", QStringLiteral("实收款")},
                {"Memo15", QStringLiteral("挂账金额")},
                {"Memo33", familyText(f.partyColumn)}};
    return s;
}

// What every sales list shares: the print captioned with the family's name, the lines' tab with
// their table's, the totals of what was due, what was paid and 挂账金额, the line export captioned.
DocumentListConfig salesList(const DocumentFamily &f, const QString &due, const QString &paid)
{
    DocumentListConfig c = familyListConfig(f);
    // The print is captioned like the list, and the three summed columns are the due, the paid and
    // 挂账金额, in that order, under "合计：".
    c.printCaption = c.caption;
    c.totalsLabel = kTotals;
    c.summed = {due, paid, QStringLiteral("挂账金额")};
    c.linesTab = c.lineTable;
    c.lineExportCaption = QStringLiteral("导出明细");
    return c;
}

// The order and return lists: deletable, in the sales quote window's controls.
void approvedInQuoteWindow(DocumentListConfig &c, bool removeLines)
{
    // Orders pass true so their lines are deleted with them; returns pass false and delete the
    // header only.
    c.remove = {true, QStringLiteral("删除后将不能恢复你确定要继续吗?"), removeLines, QStringLiteral("删除成功！")};
    c.names.searchText = QStringLiteral("Edit1");
    c.names.query = QStringLiteral("SpeedButton1");
    c.names.print = QStringLiteral("SpeedButton4");
    c.names.lineExport = QStringLiteral("SpeedButton9");
    c.names.documents = QStringLiteral("DBGridsalequote");
    c.names.lines = QStringLiteral("DBGridSaleFit");
}

// The lines of an order and of a return, up to 辅助单位.
const QStringList kDiscountedLines = {"ID",   "流水号", "编号",     "名称",   "规格",   "单位",     "数量",    "单价",
                                      "金额", "折扣",   "折后金额", "仓位",   "供应商", "类别",     "辅助数量", "辅助单位"};
// ID and 流水号 are hidden in every line list built with this.
const QStringList kLineHidden = {"ID", "流水号"};

// The columns of an order as the sales order windows show them.
const QStringList kOrderColumns = {"ID",     "单据编号", "日期",   "购买单位", "经办人",     "联系电话",
                                   "应收款", "实收款",   "挂账金额", "单位编号", "联系人",     "地址",
                                   "客户折扣", "开票员", "送货员", "发货员",   "复核员",     "销售单位",
                                   "传真",   "销售单位编号", "备注", "流水号"};
} // namespace

PrintData salesOrderPrint(Connection &c, const QString &orderID)
{
    // Orders and bills share discountedPrint and differ only in their family: tables, title and
    // signatures.
    return storedPrint(c, discountedPrint(kSalesOrderFamily), orderID);
}

PrintData salesBillPrint(Connection &c, const QString &billID)
{
    return storedPrint(c, discountedPrint(kSalesBillFamily), billID);
}

PrintData salesReturnPrint(Connection &c, const QString &returnID)
{
    // A return's print uses familyStoredPrint as is: no second header, no discount slots and no
    // company memos.
    return storedPrint(c, familyStoredPrint(kSalesReturnFamily), returnID);
}

DocumentListConfig salesOrderListConfig()
{
    DocumentListConfig c = salesList(kSalesOrderFamily, QStringLiteral("应收款"), QStringLiteral("实收款"));
    approvedInQuoteWindow(c, true);
    // 传真 is hidden in the list yet still part of the export below.
    c.columns = columnsOf(kOrderColumns, {"ID", "传真", "流水号"});
    c.searches = {{"按照单据编号查询", "单据编号"},
                  {"按照购买单位查询", "购买单位"},
                  {"按照联系人查询", "联系人"},
                  {"按照联系电话查询", "联系电话"},
                  {"按照经办人查询", "经办人"}};
    c.lineColumns = columnsOf(kDiscountedLines + QStringList{"换算比率"}, kLineHidden);
    // The export takes 20 columns, from 单据编号 to 备注, dropping ID and 流水号.
    c.listExportColumns = kOrderColumns.mid(1, 20);
    // Sets width 20 for export column 6, by the numbering listExportWidths uses.
    c.listExportWidths.insert(6, 20);
    c.names.listExport = QStringLiteral("SpeedButton10");
    c.names.remove = QStringLiteral("SpeedButton2");
    // Clearing the reversal control name leaves orders without a reversal button, matching a
    // family that has none.
    c.names.reversal.clear();
    return c;
}

DocumentListConfig salesBillListConfig()
{
    DocumentListConfig c = salesList(kSalesBillFamily, QStringLiteral("应收款"), QStringLiteral("实收款"));
    // Clearing the state filter makes the list show every bill instead of bills in one state.
    c.state.clear(); // every bill
    c.dateLabel = QStringLiteral("日期：");
    c.columns = columnsOf({"ID", "单据编号", "日期", "经办人", "客户折扣", "购买单位", "单位编号", "销售单位", "销售单位编号",
                           "联系电话", "联系人", "应收款", "实收款", "挂账金额", "发票号码", "开票日期", "开票金额", "送货员",
                           "开票员", "发货员", "复核员", "备注", "流水号", "是否红冲"},
                          {"ID", "流水号", "是否红冲"});
    c.searches = {{"按照单据编号查询", "单据编号"},   {"按照购买单位查询", "购买单位"}, {"按照联系电话查询", "联系电话"},
                  {"按照红冲操作员查询", "红冲操作员"}, {"按照经办人查询", "经办人"},     {"按照部门查询", "销售单位"}};
    c.lineColumns = columnsOf({"编号", "名称", "规格", "单位", "辅助单位", "数量", "辅助数量", "单价", "金额", "折扣",
                               "折后金额", "结存", "原有库存数量", "条码", "仓位", "供应商", "类别", "换算比率", "ID",
                               "流水号"},
                              kLineHidden);
    c.listExportWidths.insert(6, 20);
    c.listExportWidths.insert(21, 20);
    return c;
}

DocumentListConfig salesReturnListConfig()
{
    DocumentListConfig c = salesList(kSalesReturnFamily, QStringLiteral("应退款"), QStringLiteral("实退款"));
    approvedInQuoteWindow(c, false);
    const QStringList columns = {"ID",     "单据编号", "日期",     "退回单位", "负责人", "联系电话", "应退款", "实退款",
                                 "挂账金额", "单位编号", "联系人",   "地址",     "客户折扣", "送货员", "发货员", "复核员",
                                 "销售单位", "传真",   "销售单位编号", "备注",   "流水号", "是否红冲"};
    c.columns = columnsOf(columns, {"ID", "销售单位", "流水号", "是否红冲"});
    c.searches = {{"按照单据编号查询", "单据编号"}, {"按照退回单位查询", "退回单位"}, {"按照联系人查询", "联系人"},
                  {"按照联系电话查询", "联系电话"}, {"按照负责人查询", "负责人"},     {"按照红冲操作员查询", "红冲操作员"}};
    // Return lines add 结存 and 原有库存数量 before 换算比率; order lines lack both.
    c.lineColumns = columnsOf(kDiscountedLines + QStringList{"结存", "原有库存数量", "换算比率"}, kLineHidden);
    // Exports 19 columns, from 单据编号 to 备注, leaving out ID, 流水号 and 是否红冲; the hidden 销售单位 and 传真
    // are still exported.
    c.listExportColumns = columns.mid(1, 19);
    c.listExportWidths.insert(6, 22);
    c.listExportWidths.insert(19, 20);
    // These are the same two date pickers the return audit page names in its setup.
    c.names.from = QStringLiteral("DateTimePicker2");
    c.names.to = QStringLiteral("DateTimePicker3");
    c.names.listExport = QStringLiteral("SpeedButton8");
    c.names.remove = QStringLiteral("SpeedButton6");
    c.names.reversal = QStringLiteral("SpeedButton7");
    return c;
}

} // namespace orv
