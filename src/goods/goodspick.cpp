/*
 * Holds the goods picker's logic without widgets and the audit mode's writes to a pending
 * document. A pick goes through readGoodsRow, then stageLine (which fills the fit and returns 17
 * staged texts), then handOverLine (which copies them back into the fit as the receiver reads
 * them). In audit mode, kinds 1 to 4 name a header and a detail table. insertAuditLine and
 * deleteAuditLine each run in a transaction: they check that the header is still pending, with a
 * row lock off SQLite, then write the line and run the follow-up registered for the kind. The
 * registry of follow-ups is a static hash guarded by a mutex, because kinds register from several
 * threads.
 */
#include "goods/goodspick.h"
#include "app/appglobals.h"
#include "data/dataset.h"
#include "data/dbconnection.h"
#include "goods/goodslines.h"
#include "ledger/vouchers.h"

#include <QHash>
#include <QMutex>

namespace orv {

namespace {
// In the order the list shows them after the two hidden row keys.
const QString kListColumns = QStringLiteral("select ID,流水号,编号,名称,规格,仓位,库存 from 货品目录");

QVariant money(const QString &text)
{
    // An empty price or quantity goes in as 0, as the hand-over already reads it.
    if (text.isEmpty())
        return 0.0;
    // The text is parsed and rounded to four decimals.
    return round4(toNumber(text));
}

// 客户折扣 of a pending sales order; 1 when it holds none or no discount (0 < x <= 1).
double orderDiscount(Connection &c, const QString &docID)
{
    DataSet q(&c);
    q.setSql("select 客户折扣 from 销售订单 where ID = ?");
    q.addBindValue(docID);
    q.open();
    // No order row or a text that does not parse gives nullopt; discountProblem, called with an
    // empty name, rejects a value out of range, and both fall back to 1. For example "0.9" gives
    // 0.9 and "" gives 1.
    const auto d = q.isEmpty() ? std::nullopt : parseNumber(q.fields(0).asString());
    return d && !discountProblem(*d, QString()) ? *d : 1.0;
}

QVariant numberOrNull(const QString &text)
{
    const auto v = parseNumber(text);
    // Unlike money, a text that does not parse is stored as a NULL double, not 0.
    return v ? QVariant(round4(*v)) : QVariant(QMetaType::fromType<double>());
}
} // namespace

// The mnemonic pattern is returned through `pattern` for the caller to bind, and is "" when text
// is empty. For example, text "zs" with filter 2 on Postgres gives "… where 助记码 ilike ? and 库存 <
// 警戒库存 order by 流水号" with "%zs%".
QString fitListSql(int fitFilter, const QString &text, bool postgres, QString *pattern)
{
    QStringList where;
    if (pattern)
        pattern->clear();
    if (!text.isEmpty()) {
        where << QStringLiteral("助记码 %1 ?").arg(postgres ? "ilike" : "like");
        if (pattern)
            *pattern = '%' + text + '%';
    }
    if (fitFilter == 2)
        where << QStringLiteral("库存 < 警戒库存");
    QString sql = kListColumns;
    if (!where.isEmpty())
        sql += " where " + where.join(" and ");
    return sql + " order by 流水号";
}

std::optional<GoodsRowTexts> readGoodsRow(Connection &c, qint64 rowNo)
{
    DataSet q(&c);
    // The column order here must match the fields array below.
    q.setSql("select 规格,类别,出货价,供应商,辅助单位,单位,条码,进货价,仓位,换算比率,ID from 货品目录 where 流水号 = ?");
    q.addBindValue(rowNo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    GoodsRowTexts r;
    QString *fields[] = {&r.spec,          &r.category, &r.salePrice, &r.supplier, &r.auxUnit, &r.unit,
                         &r.barcode,       &r.purchasePrice, &r.place, &r.ratio,   &r.id};
    for (int i = 0; i < int(std::size(fields)); ++i)
        *fields[i] = q.fields(i).asString();
    return r;
}

QStringList stageLine(repairFit &fit, const PickedRow &picked, const GoodsRowTexts &row, int fitPrice)
{
    fit.GoodsRowNo = picked.rowNo;
    fit.GoodsNo = picked.goodsNo;
    fit.GoodsName = picked.name;
    fit.Spec = row.spec;
    fit.Category = row.category;
    fit.Price = row.salePrice;
    fit.Supplier = row.supplier;
    fit.AuxUnit = row.auxUnit;
    fit.Unit = row.unit;
    fit.Barcode = row.barcode;
    fit.PurchasePrice = row.purchasePrice;
    fit.Place = row.place;
    fit.RawRatio = row.ratio;
    fit.GoodsID = row.id;
    fit.Qty = QStringLiteral("1");
    fit.Stock = picked.stock;
    // 数量 in 辅助单位: 数量 / 换算比率 as stored, at four decimals (the line editor's rule); a ratio
    // of 0 counts one to one; no ratio gives none.
    const auto ratio = parseNumber(fit.RawRatio);
    // A ratio text "" leaves 辅助数量 empty, and "0" gives "1"; otherwise 1 is divided by the ratio at
    // four decimals.
    if (!ratio)
        fit.AuxQty.clear();
    else if (*ratio == 0)
        fit.AuxQty = fit.Qty;
    else
        fit.AuxQty = storedNumberText(quotient4(round4(toNumber(fit.Qty)), *ratio));

    // Any fitPrice other than 1 takes 进货价.
    QString price = fitPrice == 1 ? row.salePrice : row.purchasePrice;
    if (price.isEmpty())
        price = QStringLiteral("0");
    QStringList staged(StagedColumns, QString());
    staged[SGoodsNo] = picked.goodsNo;
    staged[SName] = picked.name;
    staged[SSpec] = row.spec;
    staged[SAuxUnit] = row.auxUnit;
    staged[SUnit] = row.unit;
    staged[SAuxQty] = fit.AuxQty;
    staged[SQty] = fit.Qty;
    staged[SPrice] = price;
    // With 数量 1 the amount is the price itself, in stored form: a price of "12.5" gives the stored
    // text of 12.5.
    staged[SAmount] = storedNumberText(storedProduct(toNumber(price), toNumber(fit.Qty)));
    staged[SCategory] = row.category;
    staged[SSupplier] = row.supplier;
    staged[SBarcode] = row.barcode;
    staged[SID] = row.id;
    // Every staged line is marked 成品.
    staged[SKind] = QStringLiteral("成品");
    staged[SPlace] = row.place;
    staged[SPurchasePrice] = row.purchasePrice;
    staged[SRatio] = row.ratio;
    return staged;
}

bool handOverLine(const QStringList &staged, repairFit &fit)
{
    // The check comes before any write, so an incomplete line leaves the fit as it was, TargetRow
    // included.
    if (staged.size() != StagedColumns || staged[SGoodsNo].isEmpty() || staged[SPrice].isEmpty()
        || staged[SAmount].isEmpty() || staged[SQty].isEmpty())
        return false;
    auto zeroIfEmpty = [](const QString &s) { return s.isEmpty() ? QStringLiteral("0") : s; };
    fit.GoodsNo = staged[SGoodsNo];
    fit.GoodsName = staged[SName];
    fit.Spec = staged[SSpec];
    fit.AuxUnit = staged[SAuxUnit];
    fit.Unit = staged[SUnit];
    fit.AuxQty = zeroIfEmpty(staged[SAuxQty]);
    fit.Qty = zeroIfEmpty(staged[SQty]);
    fit.Price = zeroIfEmpty(staged[SPrice]);
    fit.Amount = zeroIfEmpty(staged[SAmount]);
    fit.Category = staged[SCategory];
    fit.Supplier = staged[SSupplier];
    fit.Barcode = staged[SBarcode];
    fit.GoodsID = staged[SID];
    fit.Place = staged[SPlace];
    fit.PurchasePrice = staged[SPurchasePrice];
    fit.Ratio = staged[SRatio];
    // TargetRow is raised only for a line that was handed over.
    fit.TargetRow += 1;
    return true;
}

QString auditDetailTable(int auditKind)
{
    switch (auditKind) {
    case 1: return QStringLiteral("采购订单明细");
    case 2: return QStringLiteral("销售订单明细");
    case 3: return QStringLiteral("采购退货明细");
    case 4: return QStringLiteral("货品报损明细");
    default: return QString();
    }
}

QString auditHeaderTable(int auditKind)
{
    switch (auditKind) {
    case 1: return QStringLiteral("采购订单");
    case 2: return QStringLiteral("销售订单");
    case 3: return QStringLiteral("采购退货单");
    case 4: return QStringLiteral("货品报损单");
    default: return QString();
    }
}

namespace {
// The error names the kind number that has no table.
QString known(const QString &table, int auditKind)
{
    if (table.isEmpty())
        throw DbError(QStringLiteral("未知的审核单据类别：%1").arg(auditKind));
    return table;
}
} // namespace

QString knownAuditDetailTable(int auditKind) { return known(auditDetailTable(auditKind), auditKind); }
QString knownAuditHeaderTable(int auditKind) { return known(auditHeaderTable(auditKind), auditKind); }

namespace {
// Core classes are constructed on several connections' threads at once.
QMutex followUpsLock;
// A function-local static, read and written only under followUpsLock.
QHash<int, AuditLinesFollowUp> &followUps()
{
    static QHash<int, AuditLinesFollowUp> registered;
    return registered;
}

AuditLinesFollowUp followUpOf(int auditKind)
{
    // The function pointer is copied under the lock, and is null for a kind that has none
    // registered.
    const QMutexLocker locked(&followUpsLock);
    return followUps().value(auditKind);
}
} // namespace

bool auditDocumentOpen(Connection &c, int auditKind, const QString &docID)
{
    const QString table = knownAuditHeaderTable(auditKind);
    // Shared with other line changes, exclusive of the approval's state change; exclusive of
    // them too where the change writes the header after (two sharers would deadlock there).
    QString lock;
    // SQLite takes no row-lock clause. A kind with a follow-up locks for update, because the
    // follow-up writes this header later in the same transaction.
    if (!c.isSqlite())
        lock = followUpOf(auditKind) ? QStringLiteral(" for update") : QStringLiteral(" for share");
    DataSet q(&c);
    q.setSql("select 当前状态 from " + table + " where ID = ?" + lock);
    q.addBindValue(docID);
    q.open();
    // A header deleted meanwhile leaves no document to take the line.
    if (q.isEmpty())
        return false;
    // Every row read must be '待审核'.
    for (q.first(); !q.eof(); q.next())
        if (q.fields(0).asString() != QStringLiteral("待审核"))
            return false;
    return true;
}

void setAuditLinesFollowUp(int auditKind, AuditLinesFollowUp followUp)
{
    const QMutexLocker locked(&followUpsLock);
    followUps().insert(auditKind, followUp);
}

void followAuditLines(Connection &c, int auditKind, const QString &docID)
{
    // Does nothing for a kind without a registered follow-up.
    if (const AuditLinesFollowUp f = followUpOf(auditKind))
        f(c, docID);
}

void storeAuditTotals(Connection &c, int auditKind, const QString &docID, const AuditTotals &how)
{
    const QString header = knownAuditHeaderTable(auditKind);
    // The exact sum of the stored amounts, added as whole ten-thousandths: SQLite would add its
    // doubles with their binary noise.
    DataSet q(&c);
    // `summed` goes into the statement as it is. Amounts 1.2345 and 2.0001 add as 12345 + 20001 =
    // 32346, stored as 3.2346, and coalesce gives 0 for a document without lines.
    q.setSql("select coalesce(sum(cast(round(" + how.summed + " * 10000) as bigint)), 0) from " +
             auditDetailTable(auditKind) + " where ID = ?");
    q.addBindValue(docID);
    q.open();
    const double total = double(q.fields(0).value().toLongLong()) / 1e4;
    q.close();
    QStringList sets;
    QVariantList binds;
    for (const QString &column : how.totals) {
        // Refused, the line change with it, where the total would pass what a document stores.
        requireTotalWithinLimit(total, column);
        sets << column + " = ?";
        binds << total;
    }
    for (const QString &column : how.zeroed)
        sets << column + " = 0";
    QString sql = "update " + header + " set " + sets.join(", ") + " where ID = ?";
    binds << docID;
    // With whilePending, a header that is no longer '待审核' is left unchanged.
    if (how.whilePending) {
        sql += " and 当前状态 = ?";
        binds << QStringLiteral("待审核");
    }
    c.exec(sql, binds);
}

qint64 insertAuditLine(Connection &c, int auditKind, const repairFit &fit, const QString &docID)
{
    const QString table = knownAuditDetailTable(auditKind);
    const bool sales = auditKind == 2;
    // Sales orders are priced at the handed-over 单价 (出货价), the others at 进货价.
    const QVariant price = money(sales ? fit.Price : fit.PurchasePrice);
    // The goods number is trimmed; the bind order must follow the column list below, including the
    // extra columns appended later.
    QVariantList binds{fit.GoodsNo.trimmed(), fit.GoodsName, fit.Spec, fit.Unit, price, money(fit.Qty),
                       money(fit.Amount), docID, fit.Place, numberOrNull(fit.AuxQty), fit.AuxUnit, fit.Category,
                       fit.Supplier, fit.Barcode};
    QString columns = "编号,名称,规格,单位,单价,数量,金额,ID,仓位,辅助数量,辅助单位,类别,供应商,条码";
    columns += ",换算比率";
    binds << numberOrNull(fit.Ratio);
    Transaction tx(c);
    // The pending check comes before the insert, so a document that is no longer pending gets
    // nothing and 0 is returned.
    if (!auditDocumentOpen(c, auditKind, docID))
        return 0;
    if (sales) {
        // The order's customer discount, as the order entry gives its lines.
        const double discount = orderDiscount(c, docID);
        columns += ",折扣,折后金额";
        // 折后金额 is 金额 × 折扣: an amount of 100 at 0.9 gives 90.
        binds << round4(discount) << storedProduct(parseNumber(fit.Amount).value_or(0), discount);
    }
    QStringList marks;
    for (int i = 0; i < binds.size(); ++i)
        marks << "?";
    DataSet q(&c);
    q.setSql("insert into " + table + " (" + columns + ") values (" + marks.join(',') + ") returning 流水号");
    for (const QVariant &v : binds)
        q.addBindValue(v);
    q.open();
    // The new line's 流水号 is read from the first field of the returning clause.
    const qint64 rowNo = q.fields(0).value().toLongLong();
    // The follow-up runs after the line, in the same transaction, so the line and the stored total
    // commit together.
    followAuditLines(c, auditKind, docID);
    tx.commit();
    return rowNo;
}

bool deleteAuditLine(Connection &c, int auditKind, const QString &docID, qint64 lineRowNo)
{
    const QString table = knownAuditDetailTable(auditKind);
    Transaction tx(c);
    if (!auditDocumentOpen(c, auditKind, docID))
        return false;
    // True is returned even when no line matched both keys.
    c.exec("delete from " + table + " where 流水号 = ? and ID = ?", {lineRowNo, docID});
    followAuditLines(c, auditKind, docID);
    tx.commit();
    return true;
}

} // namespace orv
