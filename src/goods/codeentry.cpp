/*
 * Fills a repair line from the goods row whose barcode or code equals the typed text, always as
 * one unit priced from that row.
 */
#include "goods/codeentry.h"
#include "app/appglobals.h"
#include "data/dataset.h"
#include "data/dbconnection.h"
#include "goods/goodslines.h"

namespace orv {

// False when nothing matches; the fields come from the row the query stands on after opening, the
// first in 流水号 order. fitPrice 1 takes 出货价, any other value 进货价.
bool fitFromCode(Connection &c, const QString &code, repairFit &fit, int fitPrice)
{
    DataSet q(&c);
    q.setSql("select 编号,名称,规格,单位,辅助单位,换算比率,进货价,出货价,ID,条码,仓位,供应商,类别,流水号 from 货品目录 "
             "where 条码 = ? or 编号 = ? order by 流水号");
    q.addBindValue(code);
    q.addBindValue(code);
    q.open();
    if (q.isEmpty())
        return false;
    auto text = [&](const char *f) { return q.fieldByName(QString::fromUtf8(f)).asString(); };
    const auto ratio = parseNumber(text("换算比率"));
    const QString price = text(fitPrice == 1 ? "出货价" : "进货价");
    const auto priceValue = parseNumber(price);
    fit.GoodsNo = text("编号");
    fit.GoodsName = text("名称");
    fit.Spec = text("规格");
    fit.Unit = text("单位");
    fit.AuxUnit = text("辅助单位");
    fit.Qty = QStringLiteral("1");
    // As stored, at four decimals: 1 at 24 a box is 0.0417.
    fit.AuxQty = ratio && *ratio != 0 ? storedNumberText(quotient4(1, *ratio)) : QStringLiteral("1");
    // A price that does not parse is kept as "0", and the amount is then 0.
    fit.Price = priceValue ? price : QStringLiteral("0");
    fit.Amount = storedNumberText(storedProduct(1, priceValue.value_or(0)));
    fit.PurchasePrice = text("进货价");
    fit.GoodsID = text("ID");
    fit.GoodsRowNo = text("流水号");
    fit.Barcode = text("条码");
    fit.Place = text("仓位");
    fit.Supplier = text("供应商");
    fit.Category = text("类别");
    fit.Ratio = text("换算比率");
    // Advanced by one on each match.
    fit.TargetRow += 1;
    return true;
}

} // namespace orv
