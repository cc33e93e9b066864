/*
 * Describes the three sales document families as constant DocumentFamily records. Each record
 * holds the table names, number prefix, states, voucher direction and reason, and the party and
 * amount columns. It also holds the stock steps of approval, posting and red-ink reversal, and the
 * print template, title and signature memos.
 */
#pragma once
// The sales document families: sales orders (pending until approved, the approval takes the goods
// out), sales bills (a direct sale takes them out at once) and sales returns (back into stock).
#include "documents/documentfamily.h"
#include "sales/saleslists.h"

namespace orv {

// An order has a pending state and takes goods out with a guarded removal at approval; it has no
// post step and no reversal.
inline constexpr DocumentFamily kSalesOrderFamily = {
    .name = "销售订单", .header = "销售订单", .lines = "销售订单明细", .prefix = "XSDD-",
    .pendingState = "待审核", .postedState = "已审核", .voucher = VoucherOut, .reason = "货品销售",
    .partyColumn = "购买单位", .partyCaption = "购买单位:", .amounts = {"应收款", "实收款", "挂账金额"},
    .approve = {{StockPlan::GuardedRemoval}},
    .printTemplate = "tongyong1.frf", .printTitle = "货品销售订单",
    .signatures = {{"Memo28", "开票员:", "开票员"},
                   {"Memo29", "送货员:", "送货员"},
                   {"Memo30", "发货员:", "发货员"},
                   {"Memo31", "复核员:", "复核员"}},
    .list = &salesOrderListConfig, .print = &salesOrderPrint};

// A bill has no pending state: it posts directly with a guarded removal, and its reversal (kind 4)
// adds the stock back.
inline constexpr DocumentFamily kSalesBillFamily = {
    .name = "销售单", .header = "销售单", .lines = "销售明细", .prefix = "XSCK-",
    .postedState = "已审核", .voucher = VoucherOut, .reason = "货品销售",
    .partyColumn = "购买单位", .partyCaption = "购买单位:", .amounts = {"应收款", "实收款", "开票金额", "挂账金额"},
    .post = {{StockPlan::GuardedRemoval}},
    .reversal = {.kind = 4, .steps = {{StockPlan::AddBack}}, .reversedText = "此项销售单据已经红字反冲操作被取消"},
    .printTemplate = "tongyong1.frf", .printTitle = "货品销售单",
    .signatures = {{"Memo28", "开票员:", "开票员"},
                   {"Memo29", "送货员:", "送货员"},
                   {"Memo30", "发货员:", "发货员"},
                   {"Memo31", "复核员:", "复核员"}},
    .list = &salesBillListConfig, .print = &salesBillPrint};

// A return mirrors a bill: posting adds the stock back and the reversal (kind 5) removes it with a
// guard. It prints on tongyong2 with 实退款 as the paid caption and lists its signers in a different
// order.
inline constexpr DocumentFamily kSalesReturnFamily = {
    .name = "销售退货单", .header = "销售退货单", .lines = "销售退货明细", .prefix = "XSTH-",
    .pendingState = "待审核", .postedState = "已审核", .voucher = VoucherIn, .reason = "销售退货",
    .partyColumn = "退回单位", .partyCaption = "退回单位:", .amounts = {"应退款", "实退款", "挂账金额"},
    .post = {{StockPlan::AddBack}},
    .reversal = {.kind = 5, .steps = {{StockPlan::GuardedRemoval}},
                 .reversedText = "此项销售退货单据已经红字反冲操作被取消"},
    .printTemplate = "tongyong2.frf", .printTitle = "销售退货单", .paidCaption = "实退款:",
    .signatures = {{"Memo28", "负责人:", "负责人"},
                   {"Memo29", "发货员:", "发货员"},
                   {"Memo30", "复核员:", "复核员"},
                   {"Memo31", "送货员:", "送货员"}},
    .list = &salesReturnListConfig, .print = &salesReturnPrint};

} // namespace orv
