#pragma once
// What a document family is: its tables, numbers, voucher, amounts, party, list, print, and how
// each step moves stock. A family declares itself once (purchasing, sales, warehouse and stock
// each declare theirs); the lists, prints and the reversal read it instead of naming tables,
// prefixes or reasons again.
//
// The stock plans of the save (`post`) and the approval (`approve`) are the contract of the
// family's postings, which move the stock themselves, each tuned to its family (the internal
// kinds read theirs to tell in from out; the reversal reads `approve` and its own steps).
// tests/documents/tst_db_documentfamilies.cpp holds every posting to it: a document of each
// registered family saved, approved and reversed moves each goods row's 库存 and 辅助库存 as the
// plan of that step declares; short of stock, a guarded removal refuses with nothing written and
// an unguarded one leaves the stock below zero; a plan no posting carries out fails it.
//
// Each subsystem registers its families as the program starts (registerFamily); the reversal
// dialog finds the reversible ones among them.
//
//   constexpr DocumentFamily kReturns = {
//       .name = "采购退货单", .header = "采购退货单", .lines = "采购退货明细", .prefix = "CGTH-",
//       .pendingState = "待审核", .postedState = "已审核",
//       .voucher = VoucherOut, .reason = "采购退货",
//       .partyColumn = "供应商", .partyCaption = "退回单位:",
//       .amounts = {"合计应收", "实际收款", "挂账金额"},
//       .approve = {{StockPlan::GuardedRemoval}},
//       .reversal = {.kind = 2, .steps = {{StockPlan::AddBack}}},
//       .list = &purchaseReturnListConfig, .print = &purchaseReturnPrint};
//
// Texts are UTF-8; an absent one is nullptr. Every array ends at its first empty entry.
#include "documents/documentlist.h"
#include "ledger/docnumbers.h"
#include "ledger/vouchers.h"

#include <QString>
#include <QStringList>

#include <cstddef>

namespace orv {

class Connection;
class GoodsLineGrid;

// How a step moves the stock of a document's lines.
enum class StockPlan {
    None,             // no stock moves (the empty entry of a plan)
    AddBack,          // the goods go into stock; a goods row missing at the place is created
    GuardedRemoval,   // every line checked against the stock first; one short line refuses all
    UnguardedRemoval, // taken out without a check: the place may go below zero
    Count,            // the stock set to the counted quantity (实盘数量), 辅助库存 to it over 换算比率
};

// One move of a step: which lines, how, and where their goods rows are. The place is the line's
// own 仓位 unless a fixed place or a header column naming one is given.
struct StockStep {
    StockPlan plan = StockPlan::None;
    const char *lines = nullptr;       // nullptr: the family's line table
    const char *place = nullptr;       // a fixed place, such as "报损仓"
    const char *placeColumn = nullptr; // a header column holding the place, such as "调入仓位"
};

// What the red-ink reversal of a posted document does: its stock moves in order, then each
// header table flagged (是否红冲, 红冲操作员, the remark column, the amounts set to 0) and the
// vouchers whose 引用ID is the document's record ID flagged. No voucher and no line is written.
struct FamilyReversal {
    int kind = 0;                        // the opener's reversal kind; 0: not reversed
    StockStep steps[2] = {};
    const char *headers[3] = {};         // flagged; none given: the family's header
    const char *zeroed[4] = {};          // amount columns set to 0; none given: the family's amounts
    const char *remarkColumn = nullptr;  // nullptr: the family's remark column
    const char *reversedText = nullptr;  // told when the listed document is reversed already
};

// A signature line of the family's print: in `slot`, `caption` and the name in `column` of the
// header (an entry window: the name in the field it hands over); signature mode prints
// `bareCaption` (nullptr: the caption).
struct PrintSignature {
    const char *slot = nullptr;
    const char *caption = nullptr;
    const char *column = nullptr;
    const char *bareCaption = nullptr;
};

struct DocumentFamily {
    const char *name = nullptr;          // what the documents are called
    const char *header = nullptr;        // one row a document
    const char *lines = nullptr;         // its lines, by the header's record ID
    const char *prefix = nullptr;        // numbers: prefix + yyMMdd + "-" + NNN in 单据编号
    const char *pendingState = nullptr;  // saved first in this 当前状态; nullptr: posted at once
    const char *postedState = nullptr;   // 当前状态 once posted or approved
    int voucher = 0;                     // VoucherIn or VoucherOut of its posting; 0: none
    const char *reason = nullptr;        // the voucher's 引用类别 and 原因
    const char *dateColumn = "日期";
    const char *remarkColumn = "备注";
    const char *partyColumn = nullptr;   // the supplier, customer or department of the header
    const char *partyCaption = nullptr;  // its caption on the print
    const char *amounts[4] = {};         // the header's money columns
    StockStep post[2] = {};              // the save (none: it moves no stock; a pending one waits)
    StockStep approve[2] = {};           // the approval of a pending one
    FamilyReversal reversal = {};
    const char *printTemplate = nullptr; // the print's template in the reports folder
    const char *printTitle = nullptr;    // after the company's name
    // tongyong2's Memo6 before what was paid (the second amount, Memo8) and 挂账金额 (Memo11).
    const char *paidCaption = nullptr;
    PrintSignature signatures[4] = {};
    DocumentListConfig (*list)() = nullptr;                           // the list of posted ones
    PrintData (*print)(Connection &, const QString &docID) = nullptr; // the print of a stored one

    QString headerTable() const { return QString::fromUtf8(header); }
    QString lineTable() const { return QString::fromUtf8(lines); }
    NumberRule numbers() const { return {headerTable(), QStringLiteral("单据编号"), QString::fromUtf8(prefix)}; }
    // "入库" or "出库", as the voucher's direction.
    QString voucherCategory() const;
    QStringList amountColumns() const;
    bool reversible() const { return reversal.kind != 0; }
};

// A registered family: an internal document's with its kind (1 to 7), the others' with 0.
struct RegisteredFamily {
    const DocumentFamily *family = nullptr;
    int docKind = 0;
};
// Every family the program keeps, registered by the subsystem that writes it as the program starts;
// a family registered again under its name takes its entry's place.
void registerFamily(const DocumentFamily &f, int docKind = 0);
const QList<RegisteredFamily> &registeredFamilies();
// The registered family that the lists' reversal kind (1 to 7) and, for kind 3, the internal kind
// reverse; nullptr: none.
const DocumentFamily *reversibleFamily(int kind, int docKind = 0);

// A family declared below the subsystems that write it, with the list and print of the one that
// lists its documents.
constexpr DocumentFamily withListAndPrint(DocumentFamily f, DocumentListConfig (*list)(),
                                          PrintData (*print)(Connection &, const QString &docID))
{
    f.list = list;
    f.print = print;
    return f;
}

// A text of a family (nullptr: the empty text).
inline QString familyText(const char *text) { return text ? QString::fromUtf8(text) : QString(); }
// The texts of an array up to its first empty entry.
template <std::size_t N> QStringList familyTexts(const char *const (&texts)[N])
{
    QStringList out;
    for (const char *t : texts) {
        if (!t)
            break;
        out << QString::fromUtf8(t);
    }
    return out;
}

// The voucher header of a family's posting or approval: its reason and direction set, the rest
// left to the caller.
VoucherHeader familyVoucher(const DocumentFamily &f);

// The header tables a reversal flags, the amounts it sets to 0 and its remark column.
QStringList reversalHeaders(const DocumentFamily &f);
QStringList reversalZeroed(const DocumentFamily &f);
QString reversalRemarkColumn(const DocumentFamily &f);

// What every list of a family's posted documents shares: caption, tables, state, date column,
// the print, and the reversal's flag, kind, remark column and message.
DocumentListConfig familyListConfig(const DocumentFamily &f);

// The print of a stored document of the family begun: template, title, tables, party caption and
// column, date column, what was paid and the signatures.
StoredPrint familyStoredPrint(const DocumentFamily &f);

// What an entry window shows of the document it prints.
struct EntryPrintTexts {
    QString number, date, party, remark; // Memo9, Memo5, Memo3, Memo7
    QString qty, auxQty, total;          // Memo26, Memo25, Memo27
};
// A print of the family: its template, the company's name and its title, its party caption, the
// texts and `lines` in `lineSlots` (empty: the stored lines' slots). Throws DbError.
PrintData familyPrint(Connection &c, const DocumentFamily &f, const EntryPrintTexts &texts,
                      const QList<QStringList> &lines, const LineSlots &lineSlots = {});
// An entry window's print completed as the family prints: the paid caption with `paid` and
// `onAccount` (a family that keeps them) and the signatures of `signers`' names, one a signature.
void signEntryPrint(PrintData &p, const DocumentFamily &f, const QString &paid, const QString &onAccount,
                    const QStringList &signers);

// The print of an entry window: the family's template, the company's name and the family's title,
// its party caption, the texts, and the lines of the grid as it stands or, when not `fromGrid`,
// those stored under `savedID` by the window's last save, in `lineSlots` (empty: the stored
// lines' slots, 辅助单位 in Memo22 for the grid's). Throws DbError.
PrintData familyEntryPrint(Connection &c, const DocumentFamily &f, const EntryPrintTexts &texts, bool fromGrid,
                           const GoodsLineGrid &grid, const QString &savedID, const LineSlots &lineSlots = {});

} // namespace orv
