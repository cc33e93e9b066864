/*
 * Stores purchase orders and moves them through approval. save writes the lines and a numbered 待审核
 * header in one transaction. openPending and openLines feed the audit grids. saveField edits
 * single header fields, and deleteLine and cancel delegate to the shared audit helpers. pass flips
 * a pending order to 已审核 and, in the same transaction, copies it into a passed purchase bill with
 * the same record ID. The constructor registers storeTotal, so any line change made through the
 * audit helpers recomputes 金额合计.
 */
#include "purchasing/purchaseorders.h"
#include "data/dataset.h"
#include "documents/documentapproval.h"
#include "documents/pendingdocuments.h"
#include "goods/goodspick.h"
#include "partners/partnerrules.h"
#include "purchasing/purchasingschema.h"

namespace orv {

namespace {
const QString kPending = QStringLiteral("待审核");
const QString kPassed = QStringLiteral("已审核");
constexpr int kOrderKind = 1; // the audit kind of the picker and the line editor

// 金额合计 := the lines' 金额 sum, whatever the order's state.
void storeTotal(Connection &c, const QString &orderID)
{
    storeAuditTotals(c, kOrderKind, orderID, {QStringLiteral("金额"), {QStringLiteral("金额合计")}, {}, false});
}

QVariant ratioValue(const std::optional<double> &r)
{
    // An absent ratio binds a null of double type, so 换算比率 is stored as NULL rather than 0.
    return r ? QVariant(*r) : QVariant(QMetaType::fromType<double>());
}

// There are fifteen placeholders, which save binds in this column order; ID is the order's record
// ID and links each line to its header.
const char *kOrderLine = "insert into 采购订单明细 (编号,名称,规格,单位,辅助单位,辅助数量,数量,单价,金额,ID,条码,仓位,"
                         "供应商,类别,换算比率) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
} // namespace

PurchaseOrders::PurchaseOrders(Connection &c) : m_conn(c), m_ledger(c), m_line(c, kOrderLine)
{
    // A line the picker adds or the line editor changes carries the total in its own transaction.
    setAuditLinesFollowUp(kOrderKind, &storeTotal);
}

PurchaseOrders::Saved PurchaseOrders::save(const OrderHeader &h, const QVector<SavedLine> &lines)
{
    Saved s;
    s.id = makeRecordID();
    // The total is computed from the passed lines before the transaction opens.
    const double total = storedTotal(lines, "金额合计");
    Transaction tx(m_conn);
    // makeRecordID only proposes an ID, and claim may return a different one. s.id is reassigned
    // before any line uses it, so lines and header share the claimed ID.
    s.id = m_ledger.recordIDs({kPurchaseOrderFamily.headerTable()}).claim(s.id);
    // Lines are written first, and each takes the header's supplier rather than a supplier of its
    // own.
    for (const SavedLine &l : lines)
        m_line.exec({l.goodsNo, l.name, l.spec, l.unit, l.auxUnit, l.auxQty, l.qty, l.price, l.amount, s.id,
                     l.barcode, l.place, storedText(h.supplier), l.category, ratioValue(l.ratio)});
    // h.number is passed as the wanted number. The callback writes the header with whatever number
    // it receives, in state 待审核, and that number is returned in s.number.
    s.number = m_ledger.numbers(kPurchaseOrderFamily.numbers())
                   .insertNumbered(
                       [&](const QString &no) {
                           m_conn.exec("insert into 采购订单(单据编号,日期,负责人,供应商,金额合计,ID,备注,当前状态,"
                                       "开票员,申请人,原始编号) values (?,?,?,?,?,?,?,?,?,?,?)",
                                       {no, storedText(h.date), storedText(h.manager), storedText(h.supplier), total,
                                        s.id, storedText(h.memo), kPending, storedText(h.invoicer),
                                        storedText(h.applicant), storedText(h.originalNo)});
                       },
                       h.number);
    // Nothing is committed until both the lines and the numbered header are written.
    tx.commit();
    return s;
}

void PurchaseOrders::openPending(DataSet &ds, OrderSearch search, const QString &text)
{
    // The audit's grid: an order's number, header and total; its state, clerks and approval are not shown.
    QString sql = "select ID,单据编号,日期,负责人,供应商,金额合计,备注,流水号 from 采购订单 where 当前状态 = ?";
    ds.clear();
    // column stays null for OrderSearch::All or an empty text, and then no filter is added.
    const char *column = nullptr;
    if (!text.isEmpty()) {
        switch (search) {
        case OrderSearch::All:
            break;
        case OrderSearch::ByNumber:
            column = "单据编号";
            break;
        case OrderSearch::BySupplier:
            column = "供应商";
            break;
        case OrderSearch::ByManager:
            column = "负责人";
            break;
        }
    }
    // Bind values follow the placeholders: the state first, then the pattern. For example,
    // BySupplier with text 华 binds 待审核, then containsPattern("华").
    if (column)
        sql += " and " + containsCondition(m_conn, QString::fromUtf8(column));
    ds.setSql(sql + " order by 流水号");
    ds.addBindValue(kPending);
    if (column)
        ds.addBindValue(containsPattern(text));
    ds.open();
}

void PurchaseOrders::openLines(DataSet &ds, const QString &orderID)
{
    ds.clear();
    ds.setSql("select ID,流水号,编号,名称,规格,单位,数量,单价,金额,仓位,辅助数量,换算比率 from 采购订单明细 "
              "where ID = ? order by 流水号");
    ds.addBindValue(orderID);
    ds.open();
}

bool PurchaseOrders::saveField(const QString &orderID, OrderField field, const QString &value)
{
    // An empty ID returns false without touching the database.
    if (orderID.isEmpty())
        return false;
    QString column;
    QString stored = storedText(value);
    switch (field) {
    case OrderField::Manager:
        column = "负责人";
        break;
    case OrderField::Date: {
        column = "日期";
        const auto d = storedDate(value);
        // Only the date is converted; an invalid date throws DbError instead of returning false.
        if (!d)
            throw DbError(QStringLiteral("日期不是有效的日期"));
        stored = *d;
        break;
    }
    case OrderField::Supplier:
        column = "供应商";
        break;
    case OrderField::Memo:
        column = "备注";
        break;
    }
    // The result is whatever setWhilePending reports for the header row with this ID.
    return setWhilePending(m_conn, kPurchaseOrderFamily.headerTable(), column, stored, orderID);
}

bool PurchaseOrders::deleteLine(const QString &orderID, qint64 rowNo)
{
    return deleteAuditLine(m_conn, kOrderKind, orderID, rowNo);
}

std::optional<QString> PurchaseOrders::pass(const QString &orderID, const Pass &p)
{
    if (orderID.isEmpty())
        return std::nullopt;
    Transaction tx(m_conn);
    // Only a pending order passes: a client that passed or cancelled it first leaves nothing to do.
    QSqlQuery q(m_conn.db());
    // The state test in the where clause makes the pass conditional: only a 待审核 row changes.
    q.prepare("update 采购订单 set 当前状态 = ?, 审核人 = ?, 审核日期 = ? where ID = ? and 当前状态 = ?");
    for (const QVariant &v : {QVariant(kPassed), QVariant(storedText(p.auditor)), QVariant(p.today), QVariant(orderID),
                              QVariant(kPending)})
        q.addBindValue(v);
    m_conn.run(q, q.lastQuery());
    // Zero affected rows means the order was not pending or not found, and nullopt returns before
    // the commit.
    if (q.numRowsAffected() <= 0)
        return std::nullopt;
    // finish releases the update query before the next statements on the same connection.
    q.finish();

    DataSet order(&m_conn);
    order.setSql("select 金额合计, 开票员, 申请人 from 采购订单 where ID = ?");
    order.addBindValue(orderID);
    order.open();
    // The total, 开票员 and 申请人 come from the stored order, while the bill's date, manager, supplier
    // and memo come from the Pass.
    const QVariant total = order.fields(0).value();
    const QString invoicer = storedText(order.fields(1).asString());
    const QString applicant = storedText(order.fields(2).asString());

    // Lines are copied into the bill's line table under the same ID and in 流水号 order, so the bill
    // reuses the order's record ID.
    m_conn.exec("insert into 采购明细 (编号,名称,规格,单位,辅助单位,辅助数量,数量,单价,金额,ID,条码,仓位,供应商,类别,"
                "换算比率) select 编号,名称,规格,单位,辅助单位,辅助数量,数量,单价,金额,ID,条码,仓位,供应商,类别,换算比率 "
                "from 采购订单明细 where ID = ? order by 流水号",
                {orderID});
    // p.wantedNo is passed as the wanted bill number, and the number the bill header received is
    // returned.
    const QString number = m_ledger.numbers(kPurchaseBillFamily.numbers())
                               .insertNumbered(
                                   [&](const QString &no) {
                                       // A null total is stored as 0.0, and the bill is created
                                       // already in state 已审核.
                                       m_conn.exec("insert into 采购单(单据编号,日期,负责人,供应商,金额合计,ID,备注,"
                                                   "当前状态,开票员,申请人) values (?,?,?,?,?,?,?,?,?,?)",
                                                   {no, p.today, storedText(p.manager), storedText(p.supplier),
                                                    total.isNull() ? QVariant(0.0) : total, orderID,
                                                    storedText(p.memo), kPassed, invoicer, applicant});
                                   },
                                   p.wantedNo);
    tx.commit();
    return number;
}

// Cancelling goes by row number rather than record ID and is left entirely to DocumentApproval.
bool PurchaseOrders::cancel(qint64 rowNo) { return DocumentApproval::cancel(m_conn, kPurchaseOrderFamily.headerTable(), rowNo); }

} // namespace orv
