/*
 * Stores and audits purchase returns through the shared document helpers, driven by
 * kPurchaseReturnFamily. save writes every line with an empty stock move and then the numbered
 * header inside one Transaction; approve reads the stored header back to fill the approval
 * request's state columns and voucher, then hands it to DocumentApproval. The constructor
 * registers storeTotals for audit kind kReturnKind, the same kind deleteLine passes to
 * deleteAuditLine. The pending list, the cancellation and the print reuse the family's generic
 * helpers.
 */
#include "purchasing/purchasereturns.h"
#include "common/clock.h"
#include "data/dataset.h"
#include "documents/auditdocuments.h"
#include "documents/pendingdocuments.h"
#include "goods/goodspick.h"
#include "ledger/documentlines.h"
#include "partners/partnerrules.h"
#include "purchasing/purchasingschema.h"

namespace orv {

namespace {
const DocumentFamily &kReturns = kPurchaseReturnFamily;
// This one value keys both setAuditLinesFollowUp and deleteAuditLine, so the two calls stay on the
// same kind.
constexpr int kReturnKind = 3; // the audit kind of the picker and the line editor

// The pending list's columns, in the order openPending selects them, given as one comma-separated
// text.
const char *kHeaderColumns = "ID,单据编号,日期,供应商,经办人,合计应收,供应商编号,开票员,负责人,送货员,发货员,复核员,"
                             "备注,流水号,实际收款,挂账金额";

// 合计应收 = 实际收款 := the lines' 金额 sum, 挂账金额 0, while the return is pending.
void storeTotals(Connection &c, const QString &returnID)
{
    // For example, lines with 金额 10 and 5.5 give 合计应收 and 实际收款 15.5 and 挂账金额 0.
    storeAuditTotals(c, kReturnKind, returnID,
                     {QStringLiteral("金额"), {QStringLiteral("合计应收"), QStringLiteral("实际收款")}, {QStringLiteral("挂账金额")}});
}
} // namespace

PurchaseReturns::PurchaseReturns(Connection &c)
    : m_conn(c), m_approval(c),
      // No stock columns yet: the approval fills them.
      m_lines(std::make_unique<DocumentLineWriter>(c, kReturns.lineTable(), QStringList{QStringLiteral("换算比率")}))
{
    // A line the picker adds or the line editor changes carries the totals in its own transaction.
    setAuditLinesFollowUp(kReturnKind, &storeTotals);
}

PurchaseReturns::~PurchaseReturns() = default;

PurchaseReturns::Saved PurchaseReturns::save(const ReturnHeader &h, const QVector<SavedLine> &lines)
{
    Saved s;
    // A fresh ID is made before the transaction; claim may hand back another one, and s.id takes
    // whatever it returns, so lines and header carry the same claimed ID.
    s.id = makeRecordID();
    const QString supplier = storedText(h.supplier);
    const QString time = Clock::localTimeText();
    Transaction tx(m_conn);
    s.id = m_approval.ledger().recordIDs({kReturns.headerTable()}).claim(s.id);
    QVector<QVariantList> rows;
    rows.reserve(lines.size());
    for (const SavedLine &l : lines)
        rows << m_lines->row(s.id, goodsLineOf(l, supplier), StockMove{});
    // The lines go in before the header, and the number is taken last.
    m_lines->insert(rows);
    // insertNumbered runs the callback with the wanted number h.number or, when that clashes on
    // the header's unique index, a later one; the number that went in becomes s.number.
    s.number = m_approval.ledger()
                   .numbers(kReturns.numbers())
                   .insertNumbered(
                       [&](const QString &no) {
                           // Sixteen columns and sixteen placeholders, bound in the same order;
                           // the three amounts are rounded by round4.
                           m_conn.exec("insert into 采购退货单(单据编号,日期,经办人,供应商,合计应收,ID,备注,当前状态,单据类别,"
                                       "供应商编号,发货员,复核员,送货员,实际收款,挂账金额,时间) values "
                                       "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                                       {no, storedText(h.date), storedText(h.clerk), supplier, round4(h.receivable),
                                        s.id, storedText(h.memo), familyText(kReturns.pendingState), QStringLiteral("采购退货"),
                                        storedText(h.supplierCode), storedText(h.shipper), storedText(h.checker),
                                        storedText(h.deliverer), round4(h.received), round4(h.onAccount), time});
                       },
                       h.number);
    // A DbError thrown before this commit leaves the transaction uncommitted, so nothing is
    // written.
    tx.commit();
    return s;
}

void PurchaseReturns::openPending(DataSet &ds, const PendingSearch &search)
{
    openPendingDocuments(m_conn, ds, kReturns.headerTable(), QString::fromUtf8(kHeaderColumns), search);
}

void PurchaseReturns::openLines(DataSet &ds, const QString &returnID)
{
    // Clearing first lets the same DataSet be reopened for another return.
    ds.clear();
    ds.setSql("select ID,流水号,编号,名称,规格,单位,数量,单价,金额,仓位,供应商,类别,辅助数量,辅助单位,换算比率 "
              "from 采购退货明细 where ID = ? order by 流水号");
    ds.addBindValue(returnID);
    ds.open();
}

bool PurchaseReturns::deleteLine(const QString &returnID, qint64 lineRowNo)
{
    return deleteAuditLine(m_conn, kReturnKind, returnID, lineRowNo);
}

DocumentApproval::Result PurchaseReturns::approve(const QString &returnID, const Approval &a)
{
    DataSet h(&m_conn);
    h.setSql("select 单据编号, 备注, 供应商, 供应商编号 from 采购退货单 where ID = ?");
    h.addBindValue(returnID);
    h.open();
    // Without a stored header, approve returns a default Result and builds no request.
    if (h.isEmpty())
        return {};
    DocumentApproval::Request r = DocumentApproval::requestFor(kReturns, returnID);
    // These columns are written with the state change; the two amounts come from the audit window,
    // not from the stored header.
    r.stateWrites = {{QStringLiteral("审核人"), storedText(a.auditor)},
                     {QStringLiteral("审核日期"), a.auditDate},
                     {QStringLiteral("实际收款"), round4(a.received)},
                     {QStringLiteral("挂账金额"), round4(a.onAccount)}};
    VoucherHeader &v = r.voucher;
    // fields(0) to fields(3) follow the select order: 单据编号, 备注, 供应商, 供应商编号.
    v.refNo = storedText(h.fields(0).asString());
    v.date = a.auditDate;
    v.maker = storedText(a.auditor);
    v.remark = storedText(h.fields(1).asString());
    v.auditor = v.maker;
    v.auditDate = a.auditDate;
    v.partner = storedText(h.fields(2).asString());
    v.partnerCode = storedText(h.fields(3).asString());
    v.contact = QStringLiteral("");
    v.phone = QStringLiteral("");
    // With this set, the approval fills the lines' stock columns that save left empty.
    r.writeBackStock = true;
    return m_approval.approve(r);
}

bool PurchaseReturns::cancel(qint64 rowNo) { return DocumentApproval::cancel(m_conn, kReturns.headerTable(), rowNo); }

// As the return list prints it, but with the company's own title, full-width signature colons
// and the lines' sum as the total.
PrintData PurchaseReturns::print(const QString &returnID)
{
    // Starts from the family's stored print and overrides only title, company source and
    // signatures; Memo28 is captioned 负责人 but filled from 经办人, as in the family.
    StoredPrint s = familyStoredPrint(kReturns);
    s.title = QStringLiteral("公司进货退货单");
    s.companyFromDatabase = true;
    s.signatures = {{"Memo28", "负责人：", "经办人"},
                    {"Memo29", "发货员：", "发货员"},
                    {"Memo30", "复核员：", "复核员"},
                    {"Memo31", "送货员：", "送货员"}};
    return storedPrint(m_conn, s, returnID);
}

} // namespace orv
