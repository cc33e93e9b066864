#pragma once
// The two transfer families: the workshop transfer and the warehouse transfer.
#include "documents/documentfamily.h"

namespace orv {

class Connection;

// The transfer lists' prints of a stored transfer (transfers.cpp) and the lists (transferlists.cpp).
PrintData storedWorkshopTransferPrint(Connection &c, const QString &transferID);
PrintData storedWarehouseTransferPrint(Connection &c, const QString &transferID);
DocumentListConfig workshopTransferListConfig();
DocumentListConfig warehouseTransferListConfig();

// The workshop transfer: three documents under one record ID, the transfer 调拨单 and, as the
// internal kinds store them, the giving workshop's finished-goods receipt (成品入库单, raised) and
// the receiving workshop's requisition (车间领用, lowered).
inline constexpr DocumentFamily kWorkshopTransferFamily = {
    .name = "车间调拨单", .header = "调拨单", .lines = "调拨明细", .prefix = "HPDB-", .postedState = "已审核",
    .remarkColumn = "摘要", .partyColumn = "调出车间", .partyCaption = "调出单位:", .amounts = {"金额合计"},
    .post = {{StockPlan::AddBack, "成品入库明细"}, {StockPlan::GuardedRemoval, "车间领用明细"}},
    .reversal = {.kind = 6,
                 .steps = {{StockPlan::AddBack, "车间领用明细"}, {StockPlan::GuardedRemoval, "成品入库明细"}},
                 .headers = {"车间领用", "成品入库单", "调拨单"},
                 .reversedText = "此项单据已经红字反冲操作被取消"},
    .printTemplate = "tongyong1.frf", .printTitle = "车间调拨单",
    .list = &workshopTransferListConfig, .print = &storedWorkshopTransferPrint};

// The warehouse transfer: the goods leave the source place (调出仓位) and reach the target place
// (调入仓位), whatever place each line was picked from.
inline constexpr DocumentFamily kWarehouseTransferFamily = {
    .name = "仓库调拨单", .header = "货品调拨单", .lines = "货品调拨明细", .prefix = "CKDB-", .postedState = "已审核",
    .reason = "货品调拨", .remarkColumn = "摘要", .partyColumn = "调出仓位", .partyCaption = "调出仓库:",
    .amounts = {"金额合计"},
    .post = {{StockPlan::GuardedRemoval, nullptr, nullptr, "调出仓位"}, {StockPlan::AddBack, nullptr, nullptr, "调入仓位"}},
    .reversal = {.kind = 7,
                 .steps = {{StockPlan::GuardedRemoval, nullptr, nullptr, "调入仓位"},
                           {StockPlan::AddBack, nullptr, nullptr, "调出仓位"}},
                 .reversedText = "此项单据已经红字反冲操作被取消"},
    .printTemplate = "tongyong1.frf", .printTitle = "仓库调拨单",
    .list = &warehouseTransferListConfig, .print = &storedWarehouseTransferPrint};

} // namespace orv
