#pragma once
// The workshop requisition: the internal documents of kind 1 write it, and so does a purchase
// receipt's direct issue, so it is declared here, below both. Its tables are the ledger's.
#include "documents/documentfamily.h"
#include "ledger/documenttables.h"

namespace orv {

inline constexpr DocumentFamily kRequisitionFamily = {
    .name = "车间领用单", .header = kRequisitionHeader, .lines = kRequisitionLines, .prefix = kRequisitionPrefix,
    .postedState = "已审核", .voucher = VoucherOut, .reason = "车间领用", .remarkColumn = "摘要",
    .partyColumn = "领用部门", .partyCaption = "领用单位:", .amounts = {"金额合计"},
    .post = {{StockPlan::GuardedRemoval}},
    .reversal = {.kind = 3, .steps = {{StockPlan::AddBack}}, .zeroed = {"金额合计"},
                 .reversedText = "此项单据已经红字反冲操作被取消"},
    .printTemplate = "tongyong.frf", .printTitle = "内部领用单"};

} // namespace orv
