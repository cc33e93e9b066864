/*
 * Four constant document families for purchasing, read by the number rules, lists, prints and
 * posting code. Only orders and returns name a pendingState and so pass through an audit. Receipts
 * add stock back when posted, while returns remove it under a guard when approved. Each of those
 * two has a reversal with the opposite step and its own kind.
 */
#pragma once
// The purchasing document families: purchase orders (pending until approved; the approval makes a
// purchase bill), purchase bills, receipts into store and purchase returns.
#include "documents/documentfamily.h"
#include "purchasing/purchaselists.h"

namespace orv {

// Names no voucher and no stock steps; its four-part signature entries differ from the bill's
// three-part ones.
inline constexpr DocumentFamily kPurchaseOrderFamily = {
    .name = "采购订货单", .header = "采购订单", .lines = "采购订单明细", .prefix = "CGDH-",
    .pendingState = "待审核", .postedState = "已审核",
    .partyColumn = "供应商", .partyCaption = "供应商单位:", .amounts = {"金额合计"},
    .printTemplate = "tongyong.frf", .printTitle = "采购订单",
    .signatures = {{"Memo28", "开票员:", "开票员", "开票员"},
                   {"Memo30", "申请人:", "申请人", "申请人"},
                   {"Memo31", "负责人:", "负责人", "负责人"}},
    .list = &purchaseOrderListConfig, .print = &purchaseOrderPrint};

// Only a postedState and no pendingState, voucher or stock steps.
inline constexpr DocumentFamily kPurchaseBillFamily = {
    .name = "采购单", .header = "采购单", .lines = "采购明细", .prefix = "CG-", .postedState = "已审核",
    .partyColumn = "供应商", .partyCaption = "供应商单位:", .amounts = {"金额合计"},
    .printTemplate = "tongyong.frf", .printTitle = "采购单",
    .signatures = {{"Memo28", "开票员:", "开票员"}, {"Memo30", "申请人:", "申请人"}, {"Memo31", "负责人:", "负责人"}},
    .list = &purchaseBillListConfig, .print = &purchaseBillPrint};

// Stock goes in at post with AddBack, and its reversal, kind 1, removes it under a guard;
// dateColumn 开单日期 matches the header column ReceiptPosting writes.
inline constexpr DocumentFamily kReceiptFamily = {
    .name = "采购入库单", .header = "采购入库单", .lines = "采购入库明细", .prefix = "CGJH-",
    .postedState = "已入库", .voucher = VoucherIn, .reason = "采购进货", .dateColumn = "开单日期",
    .partyColumn = "供应商", .partyCaption = "供应商单位:", .amounts = {"合计应付", "实际付款", "挂账金额"},
    .post = {{StockPlan::AddBack}},
    .reversal = {.kind = 1, .steps = {{StockPlan::GuardedRemoval}},
                 .reversedText = "此项采购单据已经红字反冲操作被取消"},
    .printTemplate = "tongyong2.frf", .printTitle = "采购入库单", .paidCaption = "实付款:",
    .signatures = {{"Memo28", "送货员:", "送货员"},
                   {"Memo29", "验收员:", "验收员"},
                   {"Memo30", "收货员:", "收货员"},
                   {"Memo31", "复核员:", "复核员"}},
    .list = &receiptListConfig, .print = &receiptPrint};

// Stock leaves at approve with GuardedRemoval, and its reversal, kind 2, adds it back; its Memo28
// signature is captioned 负责人 but read from 经办人.
inline constexpr DocumentFamily kPurchaseReturnFamily = {
    .name = "采购退货单", .header = "采购退货单", .lines = "采购退货明细", .prefix = "CGTH-",
    .pendingState = "待审核", .postedState = "已审核", .voucher = VoucherOut, .reason = "采购退货",
    .partyColumn = "供应商", .partyCaption = "退回单位:", .amounts = {"合计应收", "实际收款", "挂账金额"},
    .approve = {{StockPlan::GuardedRemoval}},
    .reversal = {.kind = 2, .steps = {{StockPlan::AddBack}},
                 .reversedText = "此项退货单据已经红字反冲操作被取消"},
    .printTemplate = "tongyong2.frf", .printTitle = "进货退货单", .paidCaption = "实收款:",
    .signatures = {{"Memo28", "负责人:", "经办人"},
                   {"Memo29", "发货员:", "发货员"},
                   {"Memo30", "复核员:", "复核员"},
                   {"Memo31", "送货员:", "送货员"}},
    .list = &purchaseReturnListConfig, .print = &purchaseReturnPrint};

} // namespace orv
