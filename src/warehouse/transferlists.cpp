/*
 * Builds the list setups for the two transfer kinds. transferList takes the family's default setup
 * and applies what both lists share. Each public function then adds its own grid and export
 * columns, and the workshop list also adds tabs for the finished-goods receipt and requisition
 * stored under the transfer's ID.
 */
#include "warehouse/transferlists.h"
#include "warehouse/internallist.h"
#include "warehouse/transferfamilies.h"

namespace orv {

namespace {

// What both lists share: no date range, newest first, the searches (the fourth, empty item
// searches nothing), the totals, the lines, the buttons and their names.
DocumentListConfig transferList(const DocumentFamily &f, const QString &caption)
{
    DocumentListConfig c = familyListConfig(f);
    c.caption = caption;
    c.dateColumn.clear();
    c.searchLabel = QStringLiteral("查询：");
    c.orderBy = QStringLiteral("日期 desc, 流水号 desc");
    c.searches = {{"按单据编号查询", "单据编号"}, {"按负责人查询", "负责人"}, {"", ""}};
    c.totalsLabel = QStringLiteral("合计：");
    c.summed = {"金额合计"};
    c.linesTab = QStringLiteral("调拨单明细");
    c.lineColumns = warehouseLineColumns();
    c.printCaption = QStringLiteral("调拨单");
    c.remove.question = QStringLiteral("您确定要删除吗?");
    c.names.searchText = QStringLiteral("Edit1");
    c.names.query.clear();
    c.names.listExport = QStringLiteral("SpeedButton4");
    // Export column index 6 gets width 20, in both lists.
    c.listExportWidths.insert(6, 20);
    return c;
}

} // namespace

DocumentListConfig workshopTransferListConfig()
{
    DocumentListConfig c = transferList(kWorkshopTransferFamily, QStringLiteral("调拨单"));
    // ID, 流水号 and 是否红冲 are selected but hidden; the others show with the given widths.
    c.columns = {hidden("ID"),         hidden("流水号"),     shown("单据编号", 100), shown("日期", 80),
                 shown("调出车间", 70), shown("调入车间", 60), shown("负责人", 60),   shown("摘要", 100),
                 shown("发货员", 50),   shown("收货员", 60),   shown("复核员", 60),   shown("金额合计", 60),
                 hidden("是否红冲")};
    // Each tab names a header and a line table of a document stored with the transfer, its header
    // columns, the shared warehouse line columns and two grid names.
    c.linkedTabs = {
        {"成品入库明细", "成品入库单", "成品入库明细",
         {hidden("ID"), hidden("流水号"), shown("单据编号", 80), shown("日期", 70), shown("摘要", 100),
          shown("相关单位", 70), shown("单位编号", 70), shown("开单员", 60), shown("送货员", 50), shown("复核员", 70),
          shown("金额合计", 70)},
         warehouseLineColumns(), "DBGrid5", "DBGrid3"},
        {"车间领用明细", "车间领用", "车间领用明细",
         {hidden("ID"), hidden("流水号"), shown("单据编号", 70), shown("日期", 70), shown("摘要", 100),
          shown("领用部门", 60), shown("部门编号", 70), shown("领用员", 60), shown("发货员", 60), shown("复核员", 60),
          shown("金额合计", 60)},
         warehouseLineColumns(), "DBGrid6", "DBGrid4"}};
    // The export lists only the shown columns, without the hidden ones.
    c.listExportColumns = {"单据编号", "日期", "调出车间", "调入车间", "负责人", "摘要", "发货员", "收货员", "复核员", "金额合计"};
    return c;
}

DocumentListConfig warehouseTransferListConfig()
{
    DocumentListConfig c = transferList(kWarehouseTransferFamily, QStringLiteral("仓库调拨单"));
    // The place columns show under warehouse captions.
    c.columns = {hidden("ID"),
                 hidden("流水号"),
                 shown("单据编号", 100),
                 shown("日期", 80),
                 shownAs("调出仓位", "调出仓库", 70),
                 shownAs("调入仓位", "调入仓库", 60),
                 shown("负责人", 60),
                 shown("摘要", 100),
                 shown("金额合计", 60),
                 hidden("是否红冲")};
    // Export entries use the captions, 调出仓库 and 调入仓库, not the column names.
    c.listExportColumns = {"单据编号", "日期", "调出仓库", "调入仓库", "负责人", "摘要", "金额合计"};
    return c;
}

} // namespace orv
