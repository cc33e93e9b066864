#pragma once
// The seven internal document kinds (gDocKind 1 to 7: workshop requisition, finished-goods
// receipt, defect rework, loss report, lending, return of lent goods, company gift): each kind's
// document family (tables, number prefix, voucher, stock plans, list and print) and what else
// differs between them: header columns, the entry window's layout, the menu entries, the list's
// columns and the print's signatures. Every part of the program that depends on the kind reads
// it here.
//
// Kind 1, the workshop requisition, is written by a purchase receipt's direct issue too: its
// family is declared in the kit (documents/requisitionfamily.h), below both.
#include "documents/documentfamily.h"
#include "documents/requisitionfamily.h"

namespace orv {

class Connection;

// The list and the stored print of kind `kind` (internallist.cpp, internalprint.cpp).
DocumentListConfig internalListConfig(int kind);
PrintData internalStoredPrint(Connection &c, int kind, const QString &docID);
template <int Kind> DocumentListConfig internalKindList() { return internalListConfig(Kind); }
template <int Kind> PrintData internalKindPrint(Connection &c, const QString &docID)
{
    return internalStoredPrint(c, Kind, docID);
}

enum class InternalDirection {
    Out,     // posted at once, stock lowered
    In,      // posted at once, stock raised (a missing goods row created)
    Pending, // saved '待审核' without stock or voucher; its audit posts it
};

// A header column filled from a field of the entry window (its control name).
struct InternalField {
    const char *column = nullptr;
    const char *control = nullptr;
};

// A signature line of the print (Memo28 .. Memo31): the caption and the header column whose
// value follows it. No caption: the template's own text stays.
struct InternalSignature {
    const char *caption = nullptr;
    const char *column = nullptr;
};

struct InternalKind {
    int kind = 0;
    DocumentFamily family = {};    // the party column is the one the party field (ComboBox5) fills
    const char *caption = nullptr; // the entry window's caption and title
    // Header columns besides the common ones: the operator (ComboBox2), the party's code (Edit8),
    // and the staff columns in the order they are written.
    const char *operatorColumn = nullptr, *codeColumn = nullptr;
    InternalField staff[4] = {};
    // The operation a short out line names: "第n行库存不足不能进行" + it + "操作".
    const char *shortage = nullptr;
    // A goods row created by an in line gets 警戒库存 = its quantity.
    bool warningStockOnNewRow = false;

    // The entry window: its header rows (control names, in keyboard order), the labels that
    // differ from the designed ones (none: as designed), the checker's label left alone without
    // its field, and the two import buttons.
    const char *rows[3][5] = {};
    const char *partyLabel = nullptr, *clerkLabel = nullptr, *codeLabel = nullptr, *salesmanLabel = nullptr;
    bool checkerLabelAlone = false;
    bool imports = false;

    // The menu entries that open the entry window and the list.
    const char *entryItem = nullptr, *listItem = nullptr;

    // The list: print button caption, and the columns between 摘要 and 是否红冲.
    const char *printButtonCaption = nullptr, *listColumns = nullptr;

    // The print: Memo28 .. Memo31.
    InternalSignature signatures[4] = {};

    InternalDirection direction() const
    {
        if (family.pendingState)
            return InternalDirection::Pending;
        return family.post[0].plan == StockPlan::AddBack ? InternalDirection::In : InternalDirection::Out;
    }
};

// A field left out is empty: no text of its own, no flag.
inline constexpr InternalKind kInternalKinds[] = {
    {.kind = 1,
     .family = withListAndPrint(kRequisitionFamily, &internalKindList<1>, &internalKindPrint<1>),
     .caption = "车间领用", .operatorColumn = "经办人", .codeColumn = "部门编号",
     .staff = {{"部门经理", "Edit4"}, {"领用员", "ComboBox6"}, {"发货员", "ComboBox7"}, {"复核员", "ComboBox10"}},
     .shortage = "车间领用",
     .rows = {{"EditStoreNo", "ComboBox2", "ComboBox6", "ComboBox7", "ComboBox10"},
              {"ComboBox5", "Edit4", "Edit8", "Edit5"},
              {"Edit1Date"}},
     .partyLabel = "领用单位:", .clerkLabel = "经办人：", .imports = true,
     .entryItem = "N18", .listItem = "N25",
     .printButtonCaption = "车间领用单", .listColumns = "部门经理,部门编号 as 单位编号,领用员,发货员,复核员",
     .signatures = {{"部门经理:", "部门经理"}, {"领用员:", "领用员"}, {"发货员:", "发货员"}, {"复核员:", "复核员"}}},
    {.kind = 2,
     .family = {.name = "成品入库单", .header = "成品入库单", .lines = "成品入库明细", .prefix = "CPRK-", .postedState = "已审核",
      .voucher = VoucherIn, .reason = "成品入库", .remarkColumn = "摘要", .partyColumn = "相关单位", .partyCaption = "相关单位:",
      .amounts = {"金额合计"}, .post = {{StockPlan::AddBack}},
      .reversal = {.kind = 3, .steps = {{StockPlan::GuardedRemoval}}, .zeroed = {"金额合计"},
                   .reversedText = "此项单据已经红字反冲操作被取消"},
      .printTemplate = "tongyong.frf", .printTitle = "成品入库单", .list = &internalKindList<2>, .print = &internalKindPrint<2>},
     .caption = "成品入库", .operatorColumn = "开单员", .codeColumn = "单位编号",
     .staff = {{"部门经理", "Edit4"}, {"送货员", "ComboBox8"}, {"复核员", "ComboBox10"}},
     .rows = {{"EditStoreNo", "ComboBox2", "ComboBox8", "ComboBox10", "Edit1Date"},
              {"ComboBox5", "Edit4", "Edit8", "Edit5"}},
     .partyLabel = "相关单位:",
     .entryItem = "N19", .listItem = "N26",
     .printButtonCaption = "成品入库单", .listColumns = "部门经理,单位编号,送货员,复核员",
     .signatures = {{"部门经理:", "部门经理"}, {"开单员:", "开单员"}, {"送货员:", "送货员"}, {"复核员:", "复核员"}}},
    {.kind = 3,
     .family = {.name = "次品返工单", .header = "次品返工单", .lines = "次品返工明细", .prefix = "CPFG-", .postedState = "已审核",
      .voucher = VoucherOut, .reason = "次品返工", .remarkColumn = "摘要", .partyColumn = "相关单位", .partyCaption = "返回部门:",
      .amounts = {"金额合计"}, .post = {{StockPlan::GuardedRemoval}},
      .reversal = {.kind = 3, .steps = {{StockPlan::AddBack}}, .zeroed = {"金额合计"},
                   .reversedText = "此项单据已经红字反冲操作被取消"},
      .printTemplate = "tongyong.frf", .printTitle = "次品返工单", .list = &internalKindList<3>, .print = &internalKindPrint<3>},
     .caption = "次品返工", .operatorColumn = "开单员", .codeColumn = "单位编号",
     .staff = {{"部门经理", "Edit4"}, {"送货员", "ComboBox8"}, {"复核员", "ComboBox10"}},
     .shortage = "次品返工",
     .rows = {{"EditStoreNo", "ComboBox2", "ComboBox8", "ComboBox10", "Edit1Date"},
              {"ComboBox5", "Edit4", "Edit8", "Edit5"}},
     .partyLabel = "部门信息:",
     .entryItem = "N21", .listItem = "N28",
     .printButtonCaption = "次品返工单", .listColumns = "部门经理,单位编号,送货员,复核员",
     .signatures = {{"部门经理:", "部门经理"}, {"开单员:", "开单员"}, {"送货员:", "送货员"}, {"复核员:", "复核员"}}},
    {.kind = 4,
     .family = {.name = "货品报损单", .header = "货品报损单", .lines = "货品报损明细", .prefix = "HPBS-", .pendingState = "待审核", .postedState = "已审核",
      .voucher = VoucherOut, .reason = "货品报损", .remarkColumn = "摘要", .partyColumn = "报损部门", .partyCaption = "报损部门:",
      .amounts = {"金额合计"}, .approve = {{StockPlan::GuardedRemoval}, {StockPlan::AddBack, nullptr, "报损仓"}},
      .reversal = {.kind = 3, .steps = {{StockPlan::AddBack, nullptr, "正常仓"}, {StockPlan::UnguardedRemoval, nullptr, "报损仓"}}, .zeroed = {"金额合计"},
                   .reversedText = "此项单据已经红字反冲操作被取消"},
      .printTemplate = "tongyong.frf", .printTitle = "货品报损单", .list = &internalKindList<4>, .print = &internalKindPrint<4>},
     .caption = "货品报损", .operatorColumn = "开单员", .codeColumn = "部门编号",
     .staff = {{"部门经理", "Edit4"}, {"财务", "ComboBox9"}},
     .rows = {{"EditStoreNo", "ComboBox2", "ComboBox9", "Edit1Date"},
              {"ComboBox5", "Edit4", "Edit8", "Edit5"}},
     .partyLabel = "相关单位:", .checkerLabelAlone = true,
     .entryItem = "N22", .listItem = "N29",
     .printButtonCaption = "货品报损单", .listColumns = "部门经理,部门编号 as 单位编号,财务,复核员",
     .signatures = {{"报损部门:", "报损部门"}, {}, {"财务:", "财务"}, {"负责人:", "开单员"}}},
    {.kind = 5,
     .family = {.name = "借出单", .header = "借出单", .lines = "借出单明细", .prefix = "HPJC-", .postedState = "已审核",
      .voucher = VoucherOut, .reason = "货品借出", .remarkColumn = "摘要", .partyColumn = "借出单位", .partyCaption = "借出单位:",
      .amounts = {"金额合计"}, .post = {{StockPlan::GuardedRemoval}},
      .reversal = {.kind = 3, .steps = {{StockPlan::AddBack}}, .zeroed = {"金额合计"},
                   .reversedText = "此项单据已经红字反冲操作被取消"},
      .printTemplate = "tongyong.frf", .printTitle = "借出单", .list = &internalKindList<5>, .print = &internalKindPrint<5>},
     .caption = "货品借出", .operatorColumn = "开单员", .codeColumn = "单位编号",
     .staff = {{"借出员", "ComboBox4"}, {"发货员", "ComboBox7"}, {"开票员", "ComboBox11"}, {"复核员", "ComboBox10"}},
     .shortage = "借出",
     .rows = {{"EditStoreNo", "ComboBox2", "ComboBox7", "ComboBox4"},
              {"ComboBox5", "Edit8", "ComboBox10", "ComboBox11"},
              {"Edit1Date", "Edit5"}},
     .partyLabel = "借出单位：", .codeLabel = "单位编号：", .salesmanLabel = "借出员：",
     .entryItem = "N43", .listItem = "N46",
     .printButtonCaption = "货品借出单", .listColumns = "单位编号,借出员,发货员,开票员,复核员",
     .signatures = {{"借出员:", "借出员"}, {"发货员:", "发货员"}, {"开票员:", "开票员"}, {"复核员:", "复核员"}}},
    {.kind = 6,
     .family = {.name = "归还单", .header = "归还单", .lines = "归还单明细", .prefix = "HPGH-", .postedState = "已审核",
      .voucher = VoucherIn, .reason = "货品归还", .remarkColumn = "摘要", .partyColumn = "归还单位", .partyCaption = "还回单位:",
      .amounts = {"金额合计"}, .post = {{StockPlan::AddBack}},
      .reversal = {.kind = 3, .steps = {{StockPlan::GuardedRemoval}}, .zeroed = {"金额合计"},
                   .reversedText = "此项单据已经红字反冲操作被取消"},
      .printTemplate = "tongyong.frf", .printTitle = "归还单", .list = &internalKindList<6>, .print = &internalKindPrint<6>},
     .caption = "货品归还", .operatorColumn = "开单员", .codeColumn = "单位编号",
     .staff = {{"归还员", "ComboBox4"}, {"发货员", "ComboBox7"}, {"开票员", "ComboBox11"}, {"复核员", "ComboBox10"}},
     .warningStockOnNewRow = true,
     .rows = {{"EditStoreNo", "ComboBox2", "ComboBox7", "ComboBox4"},
              {"ComboBox5", "Edit8", "ComboBox10", "ComboBox11"},
              {"Edit1Date", "Edit5"}},
     .partyLabel = "归还单位：", .codeLabel = "单位编号：", .salesmanLabel = "归还员：",
     .entryItem = "N44", .listItem = "N47",
     .printButtonCaption = "货品归还单", .listColumns = "单位编号,归还员,发货员,开票员,复核员",
     .signatures = {{"还回人:", "归还员"}, {"发货员:", "发货员"}, {"开票员:", "开票员"}, {"复核员:", "复核员"}}},
    {.kind = 7,
     .family = {.name = "赠送单", .header = "赠送单", .lines = "赠送明细", .prefix = "HPZS-", .postedState = "已审核",
      .voucher = VoucherOut, .reason = "货品赠送", .remarkColumn = "摘要", .partyColumn = "赠送单位", .partyCaption = "赠送单位:",
      .amounts = {"金额合计"}, .post = {{StockPlan::GuardedRemoval}},
      .reversal = {.kind = 3, .steps = {{StockPlan::AddBack}}, .zeroed = {"金额合计"},
                   .reversedText = "此项单据已经红字反冲操作被取消"},
      .printTemplate = "tongyong.frf", .printTitle = "公司赠送单", .list = &internalKindList<7>, .print = &internalKindPrint<7>},
     .caption = "公司赠送", .operatorColumn = "开单员", .codeColumn = "单位编号",
     .staff = {{"送货员", "ComboBox8"}, {"发货员", "ComboBox7"}, {"开票员", "ComboBox11"}, {"复核员", "ComboBox10"}},
     .shortage = "赠送",
     .rows = {{"EditStoreNo", "ComboBox2", "ComboBox7", "ComboBox8"},
              {"ComboBox5", "Edit8", "ComboBox10", "ComboBox11"},
              {"Edit1Date", "Edit5"}},
     .partyLabel = "赠送单位：", .codeLabel = "单位编号：",
     .entryItem = "N36", .listItem = "N41",
     .printButtonCaption = "公司赠送单", .listColumns = "单位编号,送货员,发货员,开票员,复核员",
     .signatures = {{"开票员:", "开票员"}, {"发货员:", "发货员"}, {"复核员:", "复核员"}, {"送货员:", "送货员"}}},
};

// The kind 1 to 7; throws DbError for another.
inline const InternalKind &internalKind(int kind)
{
    for (const InternalKind &k : kInternalKinds)
        if (k.kind == kind)
            return k;
    throw DbError(QString("未知的单据类别：%1").arg(kind));
}

// The number series of an internal kind (1 to 7); throws DbError for another kind.
inline NumberRule internalDocNumbers(int kind) { return internalKind(kind).family.numbers(); }

} // namespace orv
