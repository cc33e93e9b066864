/*
 * Posts a receipt into store and, when asked, a direct issue of the same goods, in one transaction
 * through Ledger. Lines holds a line writer and a numbered header insert for each of the two
 * tables. Without an issue, the receipt's posting also numbers and inserts its header. With one,
 * the receipt is posted unnumbered, every issue line is checked for shortage, and the issue is
 * posted. Only then is the receipt header inserted, with its voucher renamed to the number finally
 * given. Result returns the IDs and numbers, or the grid row that was short.
 */
#include "purchasing/receiptposting.h"
#include "common/clock.h"
#include "ledger/documentlines.h"
#include "documents/requisitionfamily.h"
#include "purchasing/purchasingfamilies.h"

namespace orv {

// Each header column list must match, slot for slot, the values built in post: 17 for the receipt
// and 14 for the issue, with slot 0 left empty for the number.
struct ReceiptPosting::Lines {
    explicit Lines(Connection &c)
        : receipt(c, kReceiptFamily.lineTable()), issue(c, kRequisitionFamily.lineTable()),
          receiptHeader(c, kReceiptFamily.numbers(),
                        QStringLiteral("单据编号,开单日期,开单人,ID,当前状态,备注,供应商,合计应付,供应商编号,送货员,验收员,"
                                       "收货员,复核员,原始编号,实际付款,挂账金额,时间")
                            .split(',')),
          issueHeader(c, kRequisitionFamily.numbers(),
                      QStringLiteral("单据编号,日期,领用员,ID,摘要,领用部门,部门编号,部门经理,发货员,复核员,当前状态,金额合计,"
                                     "经办人,时间")
                          .split(','))
    {
    }
    DocumentLineWriter receipt, issue;
    NumberedInsert receiptHeader, issueHeader;
};

ReceiptPosting::ReceiptPosting(Connection &c)
    : m_conn(c), m_ledger(c), m_lines(std::make_unique<Lines>(c))
{
}

ReceiptPosting::~ReceiptPosting() = default;

ReceiptPosting::Result ReceiptPosting::post(const ReceiptHeader &h, const DirectIssue &issue,
                                            const QVector<SavedLine> &lines)
{
    Result r;
    // This first ID may be replaced by the one the posting claims; see received.documentID.
    r.receiptID = makeRecordID();
    const QString supplier = storedText(h.supplier);
    const QString time = Clock::localTimeText();
    // Everything that does not need the goods rows is made before the transaction takes them.
    Ledger::Posting in;
    in.kind = kReceiptFamily.voucher;
    in.header = familyVoucher(kReceiptFamily);
    in.header.refNo = h.number;
    in.header.refID = r.receiptID;
    in.header.date = h.date;
    in.header.maker = storedText(h.clerk);
    in.header.remark = storedText(h.memo);
    in.header.auditor = QStringLiteral("");
    in.header.auditDate = h.date;
    in.header.partner = supplier;
    in.header.partnerCode = storedText(h.supplierCode);
    in.header.contact = QStringLiteral("");
    in.header.phone = QStringLiteral("");
    in.lines.reserve(lines.size());
    for (const SavedLine &l : lines)
        in.lines.append({StockModel::Op::Receive, goodsLineOf(l, supplier), {}, false, QStringLiteral("入库")});
    QVariantList receiptValues = {QVariant(), h.date, storedText(h.clerk), r.receiptID, familyText(kReceiptFamily.postedState),
                                        storedText(h.memo), supplier, round4(h.payable), storedText(h.supplierCode),
                                        storedText(h.deliverer), storedText(h.inspector), storedText(h.receiver),
                                        storedText(h.checker), storedText(h.originalNo), round4(h.paid),
                                        round4(h.onAccount), time};
    // Turns the moves the ledger computed into rows, pairing moves[i] with posting.lines[i];
    // writer and posting are held by reference, so both must stay alive until post returns.
    const auto rowsOf = [&](DocumentLineWriter &writer, const Ledger::Posting &posting) {
        return [&writer, &posting, id = r.receiptID](const QVector<StockMove> &moves) {
            QVector<QVariantList> rows;
            rows.reserve(moves.size());
            for (int i = 0; i < moves.size(); ++i)
                rows.append(writer.row(id, posting.lines[i].goods, moves[i]));
            return rows;
        };
    };

    // The receipt's record ID is claimed by its posting, in the requisition's table too when the
    // direct issue will store it there.
    QStringList idTables{kReceiptFamily.headerTable()};
    // The direct issue stores the receipt's ID in the requisition table, so the claim has to cover
    // both tables.
    if (issue.on)
        idTables << kRequisitionFamily.headerTable();

    Transaction tx(m_conn);
    // The receipt: every goods row raised at its moving average price, or created; without a
    // direct issue its header is numbered by the posting's own statement.
    Ledger::Document receipt{&m_lines->receipt, rowsOf(m_lines->receipt, in), nullptr, {}, {}, r.receiptID, idTables};
    // Only without an issue does the posting get the header insert, its values and the wanted
    // number; otherwise the header pointer stays null and the header waits.
    if (!issue.on)
        receipt = {&m_lines->receipt, rowsOf(m_lines->receipt, in), &m_lines->receiptHeader, receiptValues, h.number,
                   r.receiptID, idTables};
    const Ledger::Result received = m_ledger.post(in, receipt);
    // failedLine indexes lines, so the message names that line's grid row.
    if (!received.ok())
        throw DbError(QStringLiteral("第%1行货品入库失败").arg(lines[received.failedLine].gridRow));
    // The claimed ID replaces the first one in the voucher header, which out copies, and in slot 3
    // of receiptValues.
    r.receiptID = received.documentID;
    in.header.refID = r.receiptID;
    receiptValues[3] = r.receiptID; // ID
    if (!issue.on) {
        r.receiptNo = received.documentNo;
        tx.commit();
        return r;
    }

    // The direct issue takes back what the receipt just raised: every line is checked before
    // any is taken, so a shortage leaves nothing issued and nothing received.
    Ledger::Posting out;
    out.kind = kRequisitionFamily.voucher;
    // The issue's voucher starts as a copy of the receipt's, refID included, and then takes the
    // requisition's reason, category and department.
    out.header = in.header;
    out.header.refNo = issue.number;
    const VoucherHeader issued = familyVoucher(kRequisitionFamily);
    out.header.reason = issued.reason;
    out.header.category = issued.category;
    out.header.partner = storedText(issue.department);
    out.header.partnerCode = storedText(issue.departmentCode);
    out.header.contact = storedText(issue.manager);
    out.lines.reserve(lines.size());
    for (const SavedLine &l : lines)
        out.lines.append({StockModel::Op::Lower, goodsLineOf(l, supplier), {}, false, QStringLiteral("出库")});
    // All lines are checked before any stock is taken; a line index of 0 or more is the first
    // short one.
    const int shortLine = m_ledger.firstShortLine(out.lines);
    if (shortLine >= 0) {
        r.shortRow = lines[shortLine].gridRow;
        // Returning before commit leaves the receipt posting uncommitted too.
        return r; // rolled back
    }
    const QVariantList issueValues = {QVariant(), h.date, storedText(issue.picker), r.receiptID, storedText(h.memo),
                                      storedText(issue.department), storedText(issue.departmentCode),
                                      storedText(issue.manager), storedText(issue.shipper), storedText(h.checker),
                                      familyText(kRequisitionFamily.postedState), 0.0, storedText(h.clerk), time};
    // The issue is numbered from issue.number and stored under the receipt's ID.
    const Ledger::Result taken = m_ledger.post(
        out, {&m_lines->issue, rowsOf(m_lines->issue, out), &m_lines->issueHeader, issueValues, issue.number, r.receiptID});
    if (!taken.ok()) {
        r.shortRow = lines[taken.failedLine].gridRow;
        return r;
    }
    r.issueNo = taken.documentNo;
    // The receipt header goes in only now, after the issue succeeded, and may get a number other
    // than h.number.
    r.receiptNo = m_lines->receiptHeader.insert(receiptValues, h.number);
    // The receipt's voucher names it by the number it was finally given.
    m_ledger.vouchers().followRefNo(received.voucher.id, h.number, r.receiptNo);
    tx.commit();
    return r;
}

} // namespace orv
