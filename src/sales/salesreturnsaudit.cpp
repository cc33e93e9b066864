/*
 * Backs the sales return audit. It lists pending 销售退货单 rows with all their columns, reads a
 * return's lines, writes single header fields only while the return is pending, cancels, and
 * approves. Approval here is one guarded update of the header's state, 实退款 and 挂账金额; this code
 * moves no stock and writes no voucher.
 */
#include "sales/salesreturnsaudit.h"
#include "data/dataset.h"
#include "documents/documentapproval.h"
#include "documents/documentchecks.h"
#include "sales/salesfamilies.h"

namespace orv {

namespace {
const DocumentFamily &kFamily = kSalesReturnFamily;
// Used as the approval's guard value for 当前状态.
const QString kPending = familyText(kFamily.pendingState);
const QString kReturns = kFamily.headerTable();

QString columnOf(SalesReturnField f)
{
    switch (f) {
    case SalesReturnField::Partner: return QStringLiteral("退回单位");
    case SalesReturnField::Contact: return QStringLiteral("联系人");
    case SalesReturnField::Phone: return QStringLiteral("联系电话");
    case SalesReturnField::Address: return QStringLiteral("地址");
    case SalesReturnField::Memo: return QStringLiteral("备注");
    case SalesReturnField::Auditor: return QStringLiteral("审核人");
    case SalesReturnField::AuditDate: return QStringLiteral("审核日期");
    case SalesReturnField::Receivable: return QStringLiteral("应退款");
    case SalesReturnField::Paid: return QStringLiteral("实退款");
    case SalesReturnField::OnAccount: return QStringLiteral("挂账金额");
    }
    return QString();
}
} // namespace

void SalesReturnsAudit::openPending(DataSet &ds, const PendingSearch &search)
{
    // '*' gives the grid every column of the table, in table order.
    openPendingDocuments(m_conn, ds, kReturns, QStringLiteral("*"), search);
}

void SalesReturnsAudit::openLines(DataSet &ds, const QString &returnID)
{
    ds.clear();
    ds.setSql("select ID,流水号,编号,名称,规格,单位,数量,单价,金额,折扣,折后金额,仓位,供应商,类别,辅助数量,辅助单位,结存,"
              "原有库存数量,换算比率 from 销售退货明细 where ID = ? order by 流水号");
    ds.addBindValue(returnID);
    ds.open();
}

bool SalesReturnsAudit::saveText(const QString &returnID, SalesReturnField field, const QString &text)
{
    return setWhilePending(m_conn, kReturns, columnOf(field), storedText(text), returnID);
}

bool SalesReturnsAudit::saveAmount(const QString &returnID, SalesReturnField field, double amount)
{
    return setWhilePending(m_conn, kReturns, columnOf(field), round4(amount), returnID);
}

bool SalesReturnsAudit::approve(const QString &returnID, double paid, double onAccount)
{
    // An empty ID is refused before any statement runs.
    if (returnID.isEmpty())
        return false;
    DataSet q(&m_conn);
    // The 当前状态 condition makes an approval of a return that is no longer pending match no row and
    // write nothing; the binds below follow the placeholders' order.
    q.setSql("update 销售退货单 set 当前状态 = ?, 实退款 = ?, 挂账金额 = ? where ID = ? and 当前状态 = ?");
    for (const QVariant &v : QVariantList{familyText(kFamily.postedState), round4(paid), round4(onAccount), returnID, kPending})
        q.addBindValue(v);
    // Returns true only when the guarded update changed at least one row.
    return q.execSQL() > 0;
}

bool SalesReturnsAudit::cancel(qint64 rowNo) { return DocumentApproval::cancel(m_conn, kReturns, rowNo); }

} // namespace orv
