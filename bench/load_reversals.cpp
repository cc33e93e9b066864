/*
 * Posts random reversals and checks what they leave behind. ReversalLoad::step picks one of six
 * families and looks up one of its three oldest documents that are not yet reversed. It then calls
 * DocumentReversal::reverse and counts the status it returns into a ReversalTotals. Each client's
 * totals travel as the words of text() and are summed back one word at a time through add().
 * checkReversals then compares the flagged headers of each table with those sums and runs the SQL
 * of reversalChecks.
 */
#include "load_reversals.h"
#include "purchasing/purchasingfamilies.h"
#include "sales/salesfamilies.h"
#include "warehouse/internalkinds.h"
#include "warehouse/transferfamilies.h"

#include <QSqlQuery>

namespace orv::bench {

namespace {
// Index 0..5 follows the order of ReversalTotals::reversed, and the same order as the tables in
// checkReversals. The static array is built once, on the first call.
const DocumentFamily *family(int i)
{
    static const DocumentFamily *const families[6] = {&kReceiptFamily,          &kSalesBillFamily,
                                                      &internalKind(1).family,   &internalKind(2).family,
                                                      &kWorkshopTransferFamily,  &kWarehouseTransferFamily};
    return families[i];
}
} // namespace

QString ReversalTotals::text() const
{
    QStringList counts;
    for (int n : reversed)
        counts << QString::number(n);
    // For example, reversed {3,1,0,2,1,0} with one race gives "reversed=3,1,0,2,1,0 revraced=1
    // revshort=0 reverrors=0", the format add() reads back.
    return QString("reversed=%1 revraced=%2 revshort=%3 reverrors=%4")
        .arg(counts.join(','))
        .arg(raced)
        .arg(shortStock)
        .arg(errors);
}

void ReversalTotals::add(const QString &part)
{
    // Takes the text after the first '=', so "revraced=4" yields "4"; a word with an unknown key
    // adds nothing.
    const QString v = part.section('=', 1);
    if (part.startsWith("reversed=")) {
        const QStringList counts = v.split(',');
        // Reads at most six counts and at most as many as were sent, so a shorter list leaves the
        // later families unchanged.
        for (int i = 0; i < 6 && i < counts.size(); ++i)
            reversed[i] += counts[i].toInt();
    } else if (part.startsWith("revraced=")) {
        raced += v.toInt();
    } else if (part.startsWith("revshort=")) {
        shortStock += v.toInt();
    } else if (part.startsWith("reverrors=")) {
        errors += v.toInt();
    }
}

ReversalLoad::ReversalLoad(Connection &c, int client) : m_conn(c), m_client(client), m_reversal(c) {}

void ReversalLoad::step(std::mt19937 &rng)
{
    // The offset of 0..2 keeps the picks among the three oldest documents, so concurrent clients
    // often hit the same one and land in AlreadyReversed.
    std::uniform_int_distribution<int> which(0, 5), offset(0, 2);
    const int i = which(rng);
    const DocumentFamily &f = *family(i);
    QString id;
    {
        QSqlQuery q(m_conn.db());
        // The table comes from the family, and only the offset is bound; ordering by 流水号 makes
        // "oldest" the same for every client.
        q.prepare("select ID from " + f.headerTable() + " where 是否红冲 = false order by 流水号 limit 1 offset ?");
        q.addBindValue(offset(rng));
        m_conn.run(q, q.lastQuery());
        // When no unreversed document sits at that offset, the step counts nothing at all.
        if (!q.next())
            return;
        id = q.value(0).toString();
    }
    try {
        // The clerk takes the client's number twice, so client 3 signs as "003.客户端3".
        const auto r = m_reversal.reverse(f, {id, QString("00%1.客户端%1").arg(m_client), QStringLiteral("压测反冲")});
        switch (r.status) {
        case DocumentReversal::Status::Reversed:
            ++m_totals.reversed[i];
            break;
        case DocumentReversal::Status::AlreadyReversed:
            ++m_totals.raced;
            break;
        case DocumentReversal::Status::Short:
            ++m_totals.shortStock;
            break;
        // Any other status is an error, and its message goes to stderr.
        default:
            ++m_totals.errors;
            std::fprintf(stderr, "client %d: %s\n", m_client, qPrintable(r.message));
        }
    } catch (const std::exception &e) {
        // A thrown exception counts as an error in the same way as a failed status.
        ++m_totals.errors;
        std::fprintf(stderr, "client %d: %s\n", m_client, e.what());
    }
}

// Each SQL statement yields one count of offending rows, and a passing database gives 0 for every
// one. The checks cover: vouchers whose ID and number pair matches no header, flagged vouchers
// without a reversed header, reversed headers with an unflagged voucher (a null flag counts as
// unflagged), workshop transfers whose requisition or receipt under the same ID stays unflagged,
// and reversed headers with nonzero amounts.
const std::vector<ReversalCheck> &reversalChecks()
{
    static const std::vector<ReversalCheck> checks = {
        {"every voucher names a header by its ID and number",
         "select count(*) from 出入库单 v where not exists (select 1 from (select ID, 单据编号 from 采购入库单 "
         "union all select ID, 单据编号 from 采购退货单 union all select ID, 单据编号 from 销售单 "
         "union all select ID, 单据编号 from 销售退货单 union all select ID, 单据编号 from 销售订单 "
         "union all select ID, 单据编号 from 车间领用 union all select ID, 单据编号 from 成品入库单 "
         "union all select ID, 单据编号 from 货品调拨单 union all select ID, 单据编号 from 货品报损单) h "
         "where h.ID = v.引用ID and h.单据编号 = v.引用单号)"},
        {"a flagged voucher belongs to a reversed document",
         "select count(*) from 出入库单 v where v.是否红冲 and not exists (select 1 from (select ID, 单据编号 from 采购入库单 "
         "where 是否红冲 union all select ID, 单据编号 from 销售单 where 是否红冲 union all select ID, 单据编号 from 车间领用 "
         "where 是否红冲 union all select ID, 单据编号 from 成品入库单 where 是否红冲 union all select ID, 单据编号 from "
         "货品调拨单 where 是否红冲) h where h.ID = v.引用ID and h.单据编号 = v.引用单号)"},
        {"a reversed document has its vouchers flagged",
         "select count(*) from (select ID, 单据编号 from 采购入库单 where 是否红冲 union all select ID, 单据编号 from 销售单 "
         "where 是否红冲 union all select ID, 单据编号 from 车间领用 where 是否红冲 union all select ID, 单据编号 from "
         "成品入库单 where 是否红冲 union all select ID, 单据编号 from 货品调拨单 where 是否红冲) h where exists (select 1 "
         "from 出入库单 v where v.引用ID = h.ID and v.引用单号 = h.单据编号 and not coalesce(v.是否红冲, false))"},
        {"no workshop transfer reversed by half",
         "select count(*) from 调拨单 t where t.是否红冲 and (exists (select 1 from 车间领用 r where r.ID = t.ID and not "
         "r.是否红冲) or exists (select 1 from 成品入库单 f where f.ID = t.ID and not f.是否红冲))"},
        {"a reversed document's amounts are 0",
         "select (select count(*) from 采购入库单 where 是否红冲 and (合计应付 <> 0 or 实际付款 <> 0 or 挂账金额 <> 0)) + "
         "(select count(*) from 销售单 where 是否红冲 and (应收款 <> 0 or 实收款 <> 0 or 开票金额 <> 0 or 挂账金额 <> 0)) + "
         "(select count(*) from 货品调拨单 where 是否红冲 and 金额合计 <> 0) + "
         "(select count(*) from 调拨单 where 是否红冲 and 金额合计 <> 0)"},
    };
    return checks;
}

bool checkReversals(Connection &c, const ReversalTotals &t)
{
    const auto count = [&c](const QString &table) {
        QSqlQuery q(c.db());
        q.exec("select count(*) from " + table + " where 是否红冲");
        // Returns -1 when the query fails, which never equals a reported count, so the table
        // fails.
        return q.next() ? q.value(0).toInt() : -1;
    };
    // A workshop transfer flags its requisition and finished-goods receipt too.
    const int expected[6] = {t.reversed[0], t.reversed[1], t.reversed[2] + t.reversed[4], t.reversed[3] + t.reversed[4],
                             t.reversed[4], t.reversed[5]};
    // Same order as family(), so requisitions expect reversed[2] plus reversed[4]. For example, 2
    // direct reversals and 3 workshop transfers expect 5 flagged rows.
    const char *const tables[6] = {"采购入库单", "销售单", "车间领用", "成品入库单", "调拨单", "货品调拨单"};
    bool ok = true;
    QStringList found;
    for (int i = 0; i < 6; ++i) {
        const int flagged = count(QString::fromUtf8(tables[i]));
        found << QString("%1 %2/%3").arg(QString::fromUtf8(tables[i])).arg(flagged).arg(expected[i]);
        ok = ok && flagged == expected[i];
    }
    // The verdict printed here covers only the flagged counts; reported errors are added to the
    // result just after.
    std::printf("check: every reversal reported flagged its document once (flagged/reported: %s) ... %s\n",
                qPrintable(found.join(", ")), ok ? "ok" : "FAILED");
    ok = ok && t.errors == 0;
    for (const ReversalCheck &chk : reversalChecks()) {
        QSqlQuery q(c.db());
        // A failed exec or a missing row gives -1 and prints FAILED (-1).
        const qint64 bad = q.exec(QString::fromUtf8(chk.sql)) && q.next() ? q.value(0).toLongLong() : -1;
        std::printf("check: %s ... %s\n", chk.what, bad == 0 ? "ok" : qPrintable(QString("FAILED (%1)").arg(bad)));
        ok = ok && bad == 0;
    }
    return ok;
}

} // namespace orv::bench
