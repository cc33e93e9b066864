#pragma once
// 盘点单: the stock-taking bills that postings wrote, with the current bill's lines, searched by
// bill number, by the person in charge or by a goods code; a bill's header deleted (its lines,
// the stock and the voucher stay), its lines exported, the bill printed through "pandian.frf".
#include "documents/documentfamily.h"

namespace orv {

DocumentListConfig takeListConfig();
// The list's print of a bill, by its record ID: the person in charge read from the bill.
PrintData takeListPrint(Connection &c, const QString &billID);

// The stock-taking bill: a posting sets each counted goods row's stock to what was counted.
inline constexpr DocumentFamily kStockTakeFamily = {
    .name = "盘点单", .header = "盘点单", .lines = "盘点明细", .prefix = "PD-", .voucher = VoucherCount,
    .reason = "盘点", .amounts = {"盈亏金额"}, .post = {{StockPlan::Count}},
    .printTemplate = "pandian.frf", .printTitle = "货品盘点单", .list = &takeListConfig, .print = &takeListPrint};

} // namespace orv
