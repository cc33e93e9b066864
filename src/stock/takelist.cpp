/*
 * Builds the stock-taking bill list's configuration and its print entry point. takeListPrint looks
 * up the bill's 负责人 by record ID and passes it to takeBillPrint. takeListConfig starts from the
 * family's list configuration, then replaces its order, columns, searches, line columns, print
 * caption and button names.
 */
#include "stock/takelist.h"
#include "data/dataset.h"
#include "stock/takebillprint.h"

namespace orv {

PrintData takeListPrint(Connection &c, const QString &billID)
{
    DataSet bill(&c);
    bill.setSql(QStringLiteral("select 负责人 from 盘点单 where ID = ?"));
    bill.addBindValue(billID);
    bill.open();
    // An ID that matches no bill gives an empty result, so the bill still prints, with an empty
    // person in charge.
    return takeBillPrint(c, billID, bill.isEmpty() ? QString() : bill.fields(0).asString());
}

DocumentListConfig takeListConfig()
{
    DocumentListConfig c = familyListConfig(kStockTakeFamily);
    c.dateColumn.clear(); // no range: every bill
    // As the postings wrote them.
    c.orderBy = QStringLiteral("流水号");
    c.columns = {hidden("ID"),        hidden("流水号"),      shown("单据编号", 120), shown("日期", 120),
                 shown("负责人", 100), shown("盈亏金额", 100), shown("盈亏数量", 100)};
    // The goods-code item has no caption; it lists a bill once per matching line and shows only
    // those lines.
    c.searches = {{QStringLiteral("按照单据编号查询"), QStringLiteral("单据编号")},
                  {QStringLiteral("按照经办人查询"), QStringLiteral("负责人")},
                  {QString(), QString(), QString(), QStringLiteral("编号 {like} ?"),
                   QStringLiteral("select 盘点单.* from 盘点单 join 盘点明细 on 盘点明细.ID = 盘点单.ID "
                                  "where 盘点明细.编号 {like} ?")}};
    // The lines tab reads the table that the family configuration already names as its line table.
    c.linesTab = c.lineTable;
    c.lineColumns = {hidden("ID"),        hidden("流水号"),      shown("编号", 100),     shown("名称", 150),
                     shown("类别", 50),    shown("规格", 40),      shown("仓位", 40),      shown("数量", 40),
                     shown("金额", 50),    shown("实盘数量", 60),  shown("单价", 60),      shown("盘盈盘亏", 70),
                     shown("盘盈亏金额", 70)};
    c.printCaption = QStringLiteral("盘点单");
    // Printing leaves the list as it stands, without reloading it.
    c.reloadAfterPrint = false;
    // The list itself has no export; only its lines export, through SpeedButton2.
    c.listExport = false;
    // Each role is bound to a designed widget by its object name.
    c.names.searchText = QStringLiteral("Edit1");
    c.names.query = QStringLiteral("SpeedButton3");
    c.names.print = QStringLiteral("SpeedButton4");
    c.names.remove = QStringLiteral("SpeedButton1");
    c.names.lineExport = QStringLiteral("SpeedButton2");
    return c;
}

} // namespace orv
