#include "documents/documentapproval.h"
#include "data/dataset.h"

#include <QSqlQuery>

namespace orv {

namespace {
const QString kPending = QStringLiteral("待审核");
const QString kApproved = QStringLiteral("已审核");

} // namespace

DocumentApproval::DocumentApproval(Connection &c) : m_conn(c), m_ledger(c) {}

DocumentApproval::~DocumentApproval() = default;

QVector<ApprovalLine> DocumentApproval::readLines(const Request &r)
{
    DataSet ds(&m_conn);
    const QStringList goods = storedGoodsColumns();
    const int extrasAt = 1 + int(goods.size()); // 流水号, then the goods
    ds.setSql("select " + (QStringList{"流水号"} + goods + r.extraColumns).join(',') + " from " + r.lineTable +
              " where ID = ? order by 流水号");
    ds.addBindValue(r.docID);
    ds.open();
    QVector<ApprovalLine> lines;
    lines.reserve(ds.recordCount());
    for (ds.first(); !ds.eof(); ds.next()) {
        ApprovalLine l;
        l.rowNo = ds.fields(0).value().toLongLong();
        l.goods = storedGoodsLine([&ds](int i) { return ds.fields(1 + i).value(); });
        for (int i = 0; i < r.extraColumns.size(); ++i)
            l.extras << ds.fields(extrasAt + i).value();
        lines << l;
    }
    return lines;
}

DocumentApproval::Result DocumentApproval::approve(const Request &r)
{
    Result res;
    if (r.docID.isEmpty())
        return res;
    Transaction tx(m_conn);

    // 1. Only a pending document is approved: a client that approved or cancelled it first (its
    // commit waited for here) leaves no row to change.
    QString sets = QStringLiteral("当前状态 = ?");
    QVariantList binds{kApproved};
    for (const auto &[column, value] : r.stateWrites) {
        sets += ", " + column + " = ?";
        binds << value;
    }
    binds << r.docID << kPending;
    QSqlQuery state(m_conn.db());
    state.prepare("update " + r.headerTable + " set " + sets + " where ID = ? and 当前状态 = ?");
    for (const QVariant &v : std::as_const(binds))
        state.addBindValue(v);
    m_conn.run(state, state.lastQuery());
    if (state.numRowsAffected() <= 0)
        return res;
    state.finish();

    // 2. Every row the approval touches at once, in the one order: two approvals naming the
    // same goods in opposite orders, or a transfer holding a row of the closing's, never wait on
    // each other in a circle.
    res.lines = readLines(r);
    QVector<GoodsLine> goods;
    QVector<StockKey> keys;
    goods.reserve(res.lines.size());
    for (const ApprovalLine &l : std::as_const(res.lines)) {
        goods << l.goods;
        keys << StockKey::trimmedOf(l.goods);
    }
    if (r.otherRows)
        keys += r.otherRows(res.lines);
    QVector<std::optional<GoodsRowRef>> rows = m_ledger.stock().lockRows(keys);
    res.otherRows = rows.mid(goods.size());
    rows.resize(goods.size());

    // 3.-5. The check, the lines taken from their rows, the voucher.
    const Ledger::Removed removed = m_ledger.removeGuarded({goods, rows, r.voucher, r.voucherID});
    if (!removed.ok()) {
        res.status = Status::Short;
        res.shortLine = removed.shortLine;
        res.message = removed.message;
        return res; // rolled back
    }
    res.moves = removed.moves;
    res.voucher = removed.voucher;

    // 6. What each taken line records.
    std::unique_ptr<Statement> writeBack;
    if (r.writeBackStock)
        writeBack = std::make_unique<Statement>(m_conn, "update " + r.lineTable +
                                                            " set 结存 = ?, 原有库存数量 = ?, 辅助库存结存 = ?, "
                                                            "原有辅助数量 = ?, 拼音码 = ? where 流水号 = ?");
    for (int i = 0; i < res.lines.size(); ++i) {
        if (!res.taken(i))
            continue;
        const StockMove &m = res.moves[i];
        if (writeBack)
            writeBack->exec({m.stockAfter, m.stockBefore, m.auxAfter, m.auxBefore,
                             storedText(m.mnemonic), res.lines[i].rowNo})
                .finish();
        if (r.eachTaken)
            r.eachTaken(res.lines[i], m);
    }

    // 7. The caller's closing writes, then all of it at once.
    res.status = Status::Approved;
    if (r.closing)
        r.closing(res);
    tx.commit();
    return res;
}

bool DocumentApproval::cancel(Connection &c, const QString &headerTable, qint64 rowNo)
{
    QSqlQuery q(c.db());
    q.prepare("update " + headerTable + " set 当前状态 = ? where 流水号 = ? and 当前状态 = ?");
    q.addBindValue(QStringLiteral("取消"));
    q.addBindValue(rowNo);
    q.addBindValue(kPending);
    c.run(q, q.lastQuery());
    return q.numRowsAffected() > 0;
}

DocumentApproval::Request DocumentApproval::requestFor(const DocumentFamily &f, const QString &docID)
{
    Request r;
    r.headerTable = f.headerTable();
    r.lineTable = f.lineTable();
    r.docID = docID;
    r.voucher = familyVoucher(f);
    r.voucher.refID = docID;
    return r;
}

} // namespace orv
