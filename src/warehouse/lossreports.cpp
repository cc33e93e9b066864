#include "warehouse/lossreports.h"
#include "data/dataset.h"
#include "documents/auditdocuments.h"
#include "documents/pendingdocuments.h"
#include "documents/documentchecks.h"
#include "goods/goodspick.h"
#include "warehouse/internalprint.h"

namespace orv {

namespace {
constexpr int kLossKind = 4; // the internal kind, and the audit kind of the picker and the line editor
const DocumentFamily &kLoss = internalKind(kLossKind).family;
const QString kReportTable = kLoss.headerTable();
const QString kLineTable = kLoss.lineTable();

void storeTotal(Connection &c, const QString &reportID)
{
    storeAuditTotals(c, kLossKind, reportID, {QStringLiteral("金额"), {QStringLiteral("金额合计")}});
}
} // namespace

LossReports::LossReports(Connection &c) : m_conn(c), m_approval(c)
{
    // A line the picker adds or the line editor changes carries the total in its own transaction.
    setAuditLinesFollowUp(kLossKind, &storeTotal);
}

LossReports::~LossReports() = default;

void LossReports::openPending(DataSet &ds, const PendingSearch &search)
{
    openPendingDocuments(m_conn, ds, kReportTable,
                         QStringLiteral("ID,单据编号,日期,报损部门,开单员,金额合计,部门编号,复核员,摘要,流水号"), search);
}

void LossReports::openLines(DataSet &ds, const QString &reportID)
{
    ds.clear();
    ds.setSql("select ID,流水号,编号,名称,规格,单位,数量,单价,金额,仓位,供应商,类别,辅助数量,辅助单位 "
              "from 货品报损明细 where ID = ? order by 流水号");
    ds.addBindValue(reportID);
    ds.open();
}

bool LossReports::deleteLine(const QString &reportID, qint64 lineRowNo)
{
    return deleteAuditLine(m_conn, kLossKind, reportID, lineRowNo);
}

DocumentApproval::Result LossReports::approve(const QString &reportID, const QString &auditor,
                                              const QString &auditDate)
{
    DataSet h(&m_conn);
    h.setSql("select 单据编号, 摘要, 报损部门, 部门编号 from 货品报损单 where ID = ?");
    h.addBindValue(reportID);
    h.open();
    if (h.isEmpty())
        return {};
    DocumentApproval::Request r = DocumentApproval::requestFor(kLoss, reportID);
    r.stateWrites = {{QStringLiteral("审核人"), storedText(auditor)}, {QStringLiteral("审核日期"), auditDate}};
    VoucherHeader &v = r.voucher;
    v.refNo = storedText(h.fields(0).asString());
    v.date = auditDate;
    v.maker = storedText(auditor);
    v.remark = storedText(h.fields(1).asString());
    v.auditor = v.maker;
    v.auditDate = auditDate;
    v.partner = storedText(h.fields(2).asString());
    v.partnerCode = storedText(h.fields(3).asString());
    v.contact = QStringLiteral("");
    v.phone = QStringLiteral("");
    r.writeBackStock = true;
    // The goods taken go into '报损仓'. Its rows are looked up trimmed on both sides (a code typed
    // with a trailing blank still finds the row) and locked with the lines' own rows, in one pass
    // before the check: a transfer out of '报损仓' holds rows of both places too. A row found is
    // raised under its stored texts, a missing one is created with the trimmed ones.
    const auto atLossPlace = [](const GoodsLine &line) {
        GoodsLine g = line;
        g.goodsNo = trimBlanks(g.goodsNo);
        g.name = trimBlanks(g.name);
        g.place = kLossPlace;
        return g;
    };
    r.otherRows = [&atLossPlace](const QVector<ApprovalLine> &lines) {
        QVector<StockKey> keys;
        for (const ApprovalLine &l : lines)
            keys << StockKey::trimmedOf(atLossPlace(l.goods));
        return keys;
    };
    r.closing = [this, &r, &reportID, &atLossPlace](const DocumentApproval::Result &res) {
        StockModel &stock = m_approval.ledger().stock();
        QVector<int> taken;
        QVector<StockModel::Request> raises;
        for (int i = 0; i < res.lines.size(); ++i) {
            if (!res.taken(i))
                continue;
            GoodsLine g = atLossPlace(res.lines[i].goods);
            if (const std::optional<GoodsRowRef> &row = res.otherRows[i]) {
                g.goodsNo = row->goodsNo;
                g.name = row->name;
            }
            NewRowOptions opts;
            opts.warningStock = g.qty;
            opts.rowID = QStringLiteral("");
            taken << i;
            raises.append({StockModel::Op::Raise, g, opts});
        }
        const QVector<StockMove> moves = stock.apply(raises);
        QVector<VoucherLine> lines;
        for (int k = 0; k < moves.size(); ++k) {
            if (!moves[k].ok())
                throw DbError(QStringLiteral("报损仓货品行无法写入：") + raises[k].line.goodsNo);
            // The receipt line names the line's goods at '报损仓', with the ratio of the row there.
            GoodsLine g = res.lines[taken[k]].goods;
            g.place = kLossPlace;
            g.ratio = moves[k].ratio;
            lines << voucherLine(g, moves[k], QStringLiteral("入库"));
        }
        // The receipt voucher carries the report's own record ID, as stored reports expect.
        VoucherWriter &vouchers = m_approval.ledger().vouchers();
        vouchers.writeLines(reportID, lines);
        VoucherHeader in = r.voucher;
        in.category = QStringLiteral("入库");
        vouchers.writeHeader(VoucherIn, in, reportID);
    };
    return m_approval.approve(r);
}

bool LossReports::cancel(qint64 rowNo) { return DocumentApproval::cancel(m_conn, kReportTable, rowNo); }

PrintData LossReports::print(const QString &reportID)
{
    // The report as the loss report list prints it, under the audit's own title, its total the
    // sum of the lines it prints.
    PrintData p = internalStoredPrint(m_conn, internalKind(kLossKind), reportID);
    p.set("Memo1", companyName(m_conn) + QStringLiteral("公司货品报损单"));
    p.set("Memo2", QStringLiteral("报损部门:"));
    p.set("Memo27", storedLineSums(m_conn, kLineTable, reportID).amount);
    return p;
}

} // namespace orv
