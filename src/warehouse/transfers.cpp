/*
 * Checks, saves and prints the two transfer kinds. The check functions test the header fields in a
 * fixed order, then the lines, and return the first failure with the control to focus. Each save
 * claims one record ID inside one Transaction, checks the shortage and posts an issue and a
 * receipt voucher through the ledger. It then writes the lines and headers and commits only at the
 * end, so every early return leaves nothing written. The prints start from transferPrint and add
 * the signatures; the stored prints read their values back from the header row and line sums.
 */
#include "warehouse/transfers.h"
#include "app/appglobals.h"
#include "common/clock.h"
#include "data/dataset.h"
#include "warehouse/warehouseschema.h"

namespace orv {

namespace {
const QString kApproved = QStringLiteral("已审核");
// Partner on both warehouse transfer vouchers, whatever the places.
const QString kInternalPartner = QStringLiteral("公司内部货品调拨");

std::optional<CheckFailure> transferLines(const GoodsLineGrid &grid, const QString &date)
{
    return checkInternalLines(grid, date, "货品不能为空", "日期");
}

// A short line refused: the row named with the check's text, or the posting's.
void refuse(Transfers::Result &r, int gridRow, bool atPosting, const char *checkText, const char *postingText)
{
    // Example: grid row 3 refused at posting by a workshop transfer gives 第3行库存不足不能进行车间调拨操作; with
    // atPosting false it ends with the check text instead.
    r.shortRow = gridRow;
    r.atPosting = atPosting;
    r.refusal = QStringLiteral("第%1行").arg(gridRow) + QString::fromUtf8(atPosting ? postingText : checkText);
}
// Each kind pairs a text for a refusal before posting with one for a refusal at posting; refuse
// picks between them by its atPosting flag.
const char *const kWorkshopCheck = "库存不足操作被取消";
const char *const kWorkshopPosting = "库存不足不能进行车间调拨操作";
const char *const kWarehouseCheck = "调出仓库不存在操作被取消";
const char *const kWarehousePosting = "库存不足不能进行货品调拨操作";

// Lines as the ledger moves them at `place` (empty: each line's own); a raise creating a row gives
// it 警戒库存 = the line's quantity.
QVector<Ledger::Line> movedAt(const QVector<Ledger::Line> &lines, StockModel::Op op, const QString &place = QString())
{
    // A copy, so the same base lines can yield both a raised and a lowered set.
    QVector<Ledger::Line> out = lines;
    for (Ledger::Line &l : out) {
        l.op = op;
        l.kind = op == StockModel::Op::Lower ? QStringLiteral("出库") : QStringLiteral("入库");
        // A null place keeps each line's own place, while an empty but non-null one would be
        // written over it; the default is therefore QString().
        if (!place.isNull())
            l.goods.place = place;
        // Only raises set the warning stock; lowered lines keep the options they had.
        if (op == StockModel::Op::Raise)
            l.opts.warningStock = l.goods.qty;
    }
    return out;
}
} // namespace

// The first missing field wins: the source workshop, then the target, then the lines.
std::optional<CheckFailure> checkWorkshopTransfer(const WorkshopTransferHeader &h, const GoodsLineGrid &grid)
{
    if (h.fromShop.isEmpty())
        return CheckFailure{QStringLiteral("请输入调出车间"), QStringLiteral("ComboBox5")};
    if (h.toShop.isEmpty())
        return CheckFailure{QStringLiteral("请输入调入车间"), QStringLiteral("ComboBoxRen")};
    return transferLines(grid, h.date);
}

std::optional<CheckFailure> checkWarehouseTransfer(const WarehouseTransferHeader &h, const GoodsLineGrid &grid,
                                                   const std::optional<QStringList> &places)
{
    // Two empty places are the same place too.
    if (h.source == h.target)
        return CheckFailure{QStringLiteral("调出库和调入库不能为同一个仓库"), QStringLiteral("ComboBox5")};
    // Reached only when the places differ, so at most one of them is empty here.
    if (h.source.isEmpty())
        return CheckFailure{QStringLiteral("请输入调出仓库"), QStringLiteral("ComboBox5")};
    if (h.target.isEmpty())
        return CheckFailure{QStringLiteral("请输入调入仓库"), QStringLiteral("ComboBoxRen")};
    // Without a list (nullopt), existence is not checked. With one, the source is tested before
    // the target, each failing on its own control.
    if (places && !places->contains(h.source))
        return CheckFailure{QStringLiteral("调出库“%1”不存在").arg(h.source), QStringLiteral("ComboBox5")};
    if (places && !places->contains(h.target))
        return CheckFailure{QStringLiteral("调入库“%1”不存在").arg(h.target), QStringLiteral("ComboBoxRen")};
    return transferLines(grid, h.date);
}

QStringList transferPlaces(Connection &c)
{
    DataSet q(&c);
    // Places from both the place catalog and the goods catalog, so a place that only goods use is
    // still offered.
    q.setSql("select 仓位 from 仓位目录 union select 仓位 from 货品目录");
    q.open();
    QStringList places;
    for (q.first(); !q.eof(); q.next())
        if (const QString p = q.fields(0).asString(); !p.isEmpty())
            places << p;
    // Sorted here, not by the server: the same order under any collation.
    places.sort();
    // The union removes duplicates as the server compares them; this removes exact duplicates as
    // Qt compares them, keeping the sorted order.
    places.removeDuplicates();
    return places;
}

// One line writer per family's line table, kept for the object's life.
Transfers::Transfers(Connection &c)
    : m_conn(c), m_posting(c), m_workshopLines(c, kWorkshopTransferFamily.lineTable()),
      m_warehouseLines(c, kWarehouseTransferFamily.lineTable())
{
}

Transfers::~Transfers() = default;

Transfers::Result Transfers::saveWorkshop(const WorkshopTransferHeader &h, const QVector<SavedLine> &lines)
{
    // Kind 2 stores the receipt and kind 1 the requisition.
    const InternalKind &receipt = internalKind(2), &requisition = internalKind(1);
    Result r;
    // A fresh ID, replaced by whatever the claim inside the transaction returns.
    r.id = makeRecordID();
    // The total is summed from the lines' 金额合计; all three headers store it.
    const double total = storedTotal(lines, "金额合计");

    // The receipt from the giving workshop and the requisition by the receiving one, as the
    // internal documents of those kinds store them.
    InternalHeader in;
    in.number = h.receiptNo;
    in.date = h.date;
    in.clerk = h.manager;
    in.party = h.fromShop;
    in.partyCode = h.fromCode;
    in.manager = h.shipper; // the receipt voucher's 联系人
    in.remark = h.remark;
    in.staff = {{QStringLiteral("送货员"), h.shipper}, {QStringLiteral("复核员"), h.checker}};
    // The requisition shares date, clerk and remark with the receipt and differs in number, party,
    // party code, manager and staff.
    InternalHeader out = in;
    out.number = h.requisitionNo;
    out.party = h.toShop;
    out.partyCode = h.toCode;
    out.manager = h.receiver;
    out.staff = {{QStringLiteral("领用员"), h.receiver}, {QStringLiteral("发货员"), h.shipper},
                 {QStringLiteral("复核员"), h.checker}};

    Ledger &ledger = m_posting.ledger();
    // Both sides come from the same lines, built as the requisition kind. Neither side is given a
    // place, so each line's goods leave and return to the very row they were picked from.
    const QVector<Ledger::Line> base = InternalPosting::ledgerLines(requisition, lines);
    const QVector<Ledger::Line> raised = movedAt(base, StockModel::Op::Raise);
    const QVector<Ledger::Line> lowered = movedAt(base, StockModel::Op::Lower);

    // Each early return below destroys tx uncommitted.
    Transaction tx(m_conn);
    // The one record ID of the transfer and of the internal documents it stores.
    r.id = ledger.recordIDs({QStringLiteral("调拨单"), receipt.family.headerTable(), requisition.family.headerTable()})
               .claim(r.id);
    // Every line must find its row holding what the line asks of it before anything moves,
    // although the goods come back to it at once.
    const Ledger::Shortage shortage = ledger.shortage(lowered);
    // Only a shortage flagged alone stops here, with the check text; any other shortage leaves the
    // decision to the postings below.
    if (shortage.found() && shortage.alone) {
        refuse(r, lines[shortage.line].gridRow, false, kWorkshopCheck, kWorkshopPosting);
        return r; // rolled back
    }
    // The receipt raises first and the requisition lowers after it, on the same rows. A failure of
    // the receipt uses the check text, one of the requisition the posting text.
    const Ledger::Result inPosted = ledger.post({VoucherIn, InternalPosting::voucherHeader(receipt, in, r.id), raised});
    if (!inPosted.ok()) {
        refuse(r, lines[inPosted.failedLine].gridRow, false, kWorkshopCheck, kWorkshopPosting);
        return r;
    }
    const Ledger::Result outPosted =
        ledger.post({VoucherOut, InternalPosting::voucherHeader(requisition, out, r.id), lowered});
    if (!outPosted.ok()) {
        refuse(r, lines[outPosted.failedLine].gridRow, true, kWorkshopCheck, kWorkshopPosting);
        return r;
    }

    QVector<QVariantList> receiptRows, requisitionRows, transferRows;
    DocumentLineWriter &receiptLines = m_posting.lineWriter(receipt, false);
    DocumentLineWriter &requisitionLines = m_posting.lineWriter(requisition, false);
    // moves[i] of each posting is taken for lines[i] and base[i], by the same index.
    for (int i = 0; i < lines.size(); ++i) {
        const GoodsLine &g = base[i].goods;
        receiptRows << receiptLines.row(r.id, g, inPosted.moves[i]);
        requisitionRows << requisitionLines.row(r.id, g, outPosted.moves[i]);
        // The transfer's line keeps the stock after the move in both columns.
        StockMove after = outPosted.moves[i];
        // Example: a requisition move from 15 to 10 is stored as 10 before and 10 after.
        after.stockBefore = after.stockAfter;
        after.auxBefore = after.auxAfter;
        transferRows << m_workshopLines.row(r.id, g, after);
    }
    receiptLines.insert(receiptRows);
    requisitionLines.insert(requisitionRows);
    m_workshopLines.insert(transferRows);

    const QString time = Clock::localTimeText();
    // The lambda inserts the transfer header under the number the numbering offers, starting from
    // the entered h.number; the number used becomes r.number.
    r.number = ledger.numbers(kWorkshopTransferFamily.numbers())
                   .insertNumbered(
                       [&](const QString &no) {
                           m_conn.exec("insert into 调拨单(ID,单据编号,负责人,调出车间,调入车间,日期,摘要,发货员,收货员,"
                                       "复核员,金额合计,当前状态,时间) values (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                                       {r.id, no, storedText(h.manager), storedText(h.fromShop), storedText(h.toShop),
                                        h.date, storedText(h.remark), storedText(h.shipper), storedText(h.receiver),
                                        storedText(h.checker), total, kApproved, time});
                       },
                       h.number);
    // The stored receipt and requisition take the transfer's ID, its total and the approved state;
    // their numbers may differ from the entered ones.
    r.receiptNo = m_posting.insertHeader(receipt, in, r.id, total, kApproved);
    r.requisitionNo = m_posting.insertHeader(requisition, out, r.id, total, kApproved);
    // The vouchers were posted under the entered numbers; followRefNo moves each to the number its
    // header was stored under.
    ledger.vouchers().followRefNo(inPosted.voucher.id, h.receiptNo, r.receiptNo);
    ledger.vouchers().followRefNo(outPosted.voucher.id, h.requisitionNo, r.requisitionNo);
    // Commit comes only after every header, line and voucher reference is written.
    tx.commit();
    return r;
}

Transfers::Result Transfers::saveWarehouse(const WarehouseTransferHeader &h, const QVector<SavedLine> &lines)
{
    Result r;
    r.id = makeRecordID();
    const double total = storedTotal(lines, "金额合计");

    // Both vouchers start from the family's voucher with the same reference, date, maker and
    // remark; only the category tells the issue from the receipt.
    VoucherHeader v = familyVoucher(kWarehouseTransferFamily);
    v.refNo = h.number;
    v.refID = r.id;
    v.date = h.date;
    v.maker = storedText(h.manager);
    v.remark = storedText(h.remark);
    // No auditor, but the audit date is the transfer date.
    v.auditor = QStringLiteral("");
    v.auditDate = h.date;
    v.partner = kInternalPartner;
    v.phone = QStringLiteral("");
    VoucherHeader outHeader = v, inHeader = v;
    outHeader.category = QStringLiteral("出库");
    inHeader.category = QStringLiteral("入库");

    // Ledger lines are built as kind 1, as for the workshop transfer's requisition.
    const QVector<Ledger::Line> base = InternalPosting::ledgerLines(internalKind(1), lines);
    // The stock leaves the source place's row of the line's code and name, whatever place the
    // line was picked from, and the issue voucher books it there.
    const QVector<Ledger::Line> lowered = movedAt(base, StockModel::Op::Lower, h.source);
    const QVector<Ledger::Line> raised = movedAt(base, StockModel::Op::Raise, h.target);

    Ledger &ledger = m_posting.ledger();
    Transaction tx(m_conn);
    r.id = ledger.recordIDs({QStringLiteral("货品调拨单")}).claim(r.id);
    // The claim may return another ID than the one copied into v, so both headers take the claimed
    // one.
    outHeader.refID = inHeader.refID = r.id;
    // The rows of both places at once, in the fixed order: a transfer the other way round never
    // holds a target row this one waits for while waiting for a source row it holds.
    QVector<GoodsLine> both;
    for (const QVector<Ledger::Line> *side : {&lowered, &raised})
        for (const Ledger::Line &l : *side)
            both << l.goods;
    ledger.stock().lockedRows(both);
    const Ledger::Shortage shortage = ledger.shortage(lowered);
    // Unlike the workshop transfer, any shortage refuses here: one flagged alone gets the check
    // text, any other the posting text. Example: alone at grid row 2 gives 第2行调出仓库不存在操作被取消.
    if (shortage.found()) {
        refuse(r, lines[shortage.line].gridRow, !shortage.alone, kWarehouseCheck, kWarehousePosting);
        return r; // rolled back
    }
    // The issue is posted before the receipt; a failure of either refuses with the posting text.
    const Ledger::Result outPosted = ledger.post({VoucherOut, outHeader, lowered});
    if (!outPosted.ok()) {
        refuse(r, lines[outPosted.failedLine].gridRow, true, kWarehouseCheck, kWarehousePosting);
        return r;
    }
    const Ledger::Result inPosted = ledger.post({VoucherIn, inHeader, raised});
    if (!inPosted.ok()) {
        refuse(r, lines[inPosted.failedLine].gridRow, true, kWarehouseCheck, kWarehousePosting);
        return r;
    }
    // The transfer's lines keep their own place, with the source row's stock before and after.
    QVector<QVariantList> rows;
    for (int i = 0; i < lines.size(); ++i)
        rows << m_warehouseLines.row(r.id, base[i].goods, outPosted.moves[i]);
    m_warehouseLines.insert(rows);

    const QString time = Clock::localTimeText();
    r.number = ledger.numbers(kWarehouseTransferFamily.numbers())
                   .insertNumbered(
                       [&](const QString &no) {
                           m_conn.exec("insert into 货品调拨单(ID,单据编号,负责人,调出仓位,调入仓位,日期,摘要,金额合计,"
                                       "当前状态,时间) values (?,?,?,?,?,?,?,?,?,?)",
                                       {r.id, no, storedText(h.manager), h.source, h.target, h.date,
                                        storedText(h.remark), total, kApproved, time});
                       },
                       h.number);
    // Both vouchers were posted under the entered h.number, so both follow the transfer's stored
    // number.
    ledger.vouchers().followRefNo(outPosted.voucher.id, h.number, r.number);
    ledger.vouchers().followRefNo(inPosted.voucher.id, h.number, r.number);
    tx.commit();
    return r;
}

namespace {
// The source is the family's party; the target stands in the second header band.
PrintData transferPrint(Connection &c, const DocumentFamily &f, const QString &targetCaption,
                        const TransferPrintValues &v, const LineSlots &lineSlots, const QList<QStringList> &lines)
{
    // The source fills the party slot; quantity, auxiliary quantity and amount fill the family's
    // total slots.
    PrintData p =
        familyPrint(c, f, {v.number, v.date, v.source, v.remark, v.qty, v.auxQty, v.amount}, lines, lineSlots);
    p.headBands = documentHeadBands(true);
    p.set("Memo10", targetCaption);
    // Memo12 to Memo15 print empty.
    for (const char *slot : {"Memo12", "Memo13", "Memo14", "Memo15"})
        p.set(QString::fromLatin1(slot), QString());
    p.set("Memo33", v.target);
    // The company's address, phone and fax line and its business line come from the application
    // globals.
    p.set("Memo6", QStringLiteral("地址：") + G.gCompanyAddress + QStringLiteral("  电话：") + G.gCompanyPhone +
                       QStringLiteral(" ") + QStringLiteral("  传真:") + G.gCompanyFax);
    p.set("Memo8", G.gCompanyBusiness);
    return p;
}
} // namespace

PrintData workshopTransferPrint(Connection &c, const TransferPrintValues &v, const LineSlots &lineSlots,
                                const QList<QStringList> &lines)
{
    // Four signatures: manager, shipper, receiver and checker in Memo28 to Memo31.
    PrintData p = transferPrint(c, kWorkshopTransferFamily, QStringLiteral("调入单位:"), v, lineSlots, lines);
    p.set("Memo28", signature(QStringLiteral("负责人:"), v.manager));
    p.set("Memo29", signature(QStringLiteral("发货员:"), v.shipper));
    p.set("Memo30", signature(QStringLiteral("收货员:"), v.receiver));
    p.set("Memo31", signature(QStringLiteral("复核员:"), v.checker));
    return p;
}

PrintData warehouseTransferPrint(Connection &c, const TransferPrintValues &v, const LineSlots &lineSlots,
                                 const QList<QStringList> &lines, bool fromList)
{
    PrintData p = transferPrint(c, kWarehouseTransferFamily, QStringLiteral("调入仓库:"), v, lineSlots, lines);
    // Only the list passes a third text, the caption with a full-width colon; other callers pass
    // an empty string.
    p.set("Memo28", signature(QStringLiteral("负责人:"), v.manager, fromList ? QStringLiteral("负责人：") : QString()));
    // A warehouse transfer prints one signature; the other three slots stay empty.
    for (const char *slot : {"Memo29", "Memo30", "Memo31"})
        p.set(QString::fromLatin1(slot), QString());
    return p;
}

namespace {
// A stored transfer's header (the columns of the print values, in their order) and its sums.
TransferPrintValues storedTransfer(Connection &c, const DocumentFamily &f, const QStringList &columns,
                                   const QString &transferID)
{
    DataSet h(&c);
    h.setSql("select " + columns.join(", ") + " from " + f.headerTable() + " where ID = ?");
    h.addBindValue(transferID);
    h.open();
    // A missing header row, or a column index past those read, gives an empty text.
    auto field = [&h](int i) { return h.isEmpty() || i >= h.fieldCount() ? QString() : h.fields(i).asString(); };
    const LineSums sums = storedLineSums(c, f.lineTable(), transferID);
    TransferPrintValues v;
    // Column i fills values[i]. With the seven warehouse columns, 调入仓位 at i = 3 fills target, and
    // shipper, receiver and checker stay empty. More than ten columns would run past the array.
    QString *const values[] = {&v.number, &v.date, &v.source, &v.target, &v.remark,
                               &v.amount, &v.manager, &v.shipper, &v.receiver, &v.checker};
    for (int i = 0; i < columns.size(); ++i)
        *values[i] = field(i);
    // Quantities come from the stored lines; the amount is the header's own 金额合计.
    v.qty = sums.qty;
    v.auxQty = sums.auxQty;
    return v;
}
} // namespace

PrintData storedWorkshopTransferPrint(Connection &c, const QString &transferID)
{
    const TransferPrintValues v = storedTransfer(
        c, kWorkshopTransferFamily,
        {"单据编号", "日期", "调出车间", "调入车间", "摘要", "金额合计", "负责人", "发货员", "收货员", "复核员"}, transferID);
    // The same slots select the stored lines' texts and lay them out in the print.
    const LineSlots stored = documentLineSlots();
    return workshopTransferPrint(c, v, stored,
                                 storedPrintLines(c, kWorkshopTransferFamily.lineTable(), transferID, stored));
}

PrintData storedWarehouseTransferPrint(Connection &c, const QString &transferID)
{
    const TransferPrintValues v = storedTransfer(c, kWarehouseTransferFamily,
                                                 {"单据编号", "日期", "调出仓位", "调入仓位", "摘要", "金额合计", "负责人"},
                                                 transferID);
    const LineSlots stored = documentLineSlots();
    // true: printed from the list, so the manager signature gets the list's caption text.
    return warehouseTransferPrint(c, v, stored,
                                  storedPrintLines(c, kWarehouseTransferFamily.lineTable(), transferID, stored), true);
}

} // namespace orv
