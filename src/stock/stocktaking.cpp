/*
 * Stock taking over 货品目录, built on a Ledger. Free functions build the scope and search conditions
 * and the listing statement, and decide whether a count may post. StockTaking stores typed counts
 * and clears them per scope. check applies the posting's validation read-only, without a
 * transaction. post reads and locks the counted rows, validates every one before writing, and then
 * writes everything in one transaction: counts become stock, lines go to the bill through
 * BillLines and to the voucher, and last come the numbered bill 盘点单 and the voucher header, which
 * refers to it.
 */
#include "stock/stocktaking.h"
#include "data/numbertext.h"
#include "goods/goodslines.h"
#include "stock/stockschema.h"

#include <QSqlQuery>
#include <algorithm>

namespace orv {

namespace {
// Column order of one bill line: each QVariantList that post builds must list its 13 values in
// exactly this order.
const char *const kBillLineColumns = "(编号,名称,数量,单价,实盘数量,ID,盘盈盘亏,金额,盘盈亏金额,规格,仓位,单位,辅助数量)";
// Must equal the column count above, since insert builds one "?" per value.
constexpr int kBillLineValues = 13;

// A locked counted row as post reads it; count is the trimmed text, and counted is its value once
// it proves whole.
struct CountedRow {
    qint64 rowNo = 0;
    QString goodsNo, name, spec, unit, place, count;
    // post puts 1 in place of a 换算比率 that is zero or negative.
    double stock = 0, price = 0, ratio = 1;
    double counted = 0; // of a whole count
};

// Today's local date as yyyy-MM-dd text, stored as the date of both the bill and the voucher.
QString localDate() { return Clock::localNow().date().toString(Qt::ISODate); }
} // namespace

// The bill's lines, written many rows to a statement (as many as the voucher's lines).
struct StockTaking::BillLines {
    // Keeps one prepared insert per rows-per-statement count in byRows, so later chunks and later
    // postings of the same size reuse it.
    explicit BillLines(Connection &c) : conn(c) {}
    void insert(const QVector<QVariantList> &rows)
    {
        for (qsizetype at = 0; at < rows.size();) {
            // n comes from nextChunk, given the rows still left, the per-statement line cap and
            // the connection's batch size.
            const int n = nextChunk(rows.size() - at, VoucherWriter::kLinesPerStatement,
                                    batchRows(conn, VoucherWriter::kLinesPerBatch));
            auto &stmt = byRows[n];
            if (!stmt) {
                // One "(?,…,?)" group of 13 placeholders; for n = 3 the statement ends "values
                // (…),(…),(…)" and takes 39 binds.
                const QString one = "(" + QString("?,").repeated(kBillLineValues - 1) + "?)";
                stmt = std::make_unique<Statement>(conn, "insert into 盘点明细" + QString::fromUtf8(kBillLineColumns)
                                                             + " values " + QStringList(n, one).join(','));
            }
            QVariantList binds;
            binds.reserve(n * kBillLineValues);
            for (int i = 0; i < n; ++i)
                binds << rows[at + i];
            stmt->exec(binds).finish();
            at += n;
        }
    }
    Connection &conn;
    std::map<int, std::unique_ptr<Statement>> byRows;
};

SqlCondition takeScopeCondition(const TakeScope &scope, bool postgres)
{
    // An empty category means no condition, which lists or touches every goods row.
    if (scope.category.isEmpty())
        return {};
    return containsLiteral(QStringLiteral("类别"), scope.category, postgres);
}

const QStringList &takeSearchItems()
{
    static const QStringList items{"显示全部",     "按照编号查询", "按照名称查询",     "按照规格查询",
                                   "按照仓位查询", "按照条码查询", "低于警戒库存查询", "按照备注查询"};
    return items;
}

SqlCondition takeSearchCondition(int item, const QString &text, bool postgres)
{
    // Indexed by the position in takeSearchItems: "显示全部" (0) and the low-stock item (6) have no
    // column.
    static const char *const columns[] = {nullptr, "编号", "名称", "规格", "仓位", "条码", nullptr, "备注"};
    // An empty text gives no condition for every item, the low-stock item included. So does an
    // index outside the table.
    if (text.isEmpty() || item <= 0 || item >= int(std::size(columns)))
        return {};
    // The low-stock search ignores the text and compares each row's stock with its own 警戒库存.
    if (item == 6)
        return {QStringLiteral("库存 <= 警戒库存"), {}};
    return containsCondition(QString::fromUtf8(columns[item]), text, postgres);
}

QString takeListSql(const SqlCondition &where)
{
    // 盘点库存 is aliased 实盘数量 for the grid's column.
    return "select 流水号, 编号, 名称, 规格, 仓位, 单位, 库存, 盘点库存 as 实盘数量, 进货价 from 货品目录"
           + (where.isEmpty() ? QString() : " where " + where.sql) + " order by 流水号";
}

bool wholeCount(const QString &count)
{
    const QString digits = count.trimmed();
    // ASCII digits only after trimming. "12" passes, while "", "-3", "1.5" and "1e3" fail, so
    // negative or fractional counts never post.
    return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool countWithinLimit(const QString &count, double stock, double price)
{
    double counted = 0;
    // Text that readNumber does not classify as a plain number is never within the limit.
    return readNumber(count, &counted) == NumberText::Number && countWithinLimit(counted, stock, price);
}

bool countWithinLimit(double counted, double stock, double price)
{
    // Example: counted 10, stock 4, price 2.5 checks 10, the difference 6, and storedProduct(6,
    // 2.5).
    const double diff = counted - stock;
    return withinLimit(counted) && withinLimit(diff) && withinLimit(storedProduct(diff, price));
}

QString TakeCheck::message() const
{
    // A whole count that posts beyond the limit gets the out-of-range text; any other bad count
    // gets the bad-count text.
    return outOfRange ? StockTaking::outOfRangeText(badGoodsNo) : StockTaking::badCountText(badGoodsNo);
}

StockTaking::StockTaking(Connection &c)
    : m_conn(c), m_ledger(c), m_billLines(std::make_unique<BillLines>(c)),
      m_storeCount(c, "update 货品目录 set 盘点库存 = ? where 流水号 = ?")
{
}

StockTaking::~StockTaking() = default;

QString StockTaking::badCountText(const QString &goodsNo)
{
    return QStringLiteral("货品编号为") + goodsNo + QStringLiteral("实盘数量有问题操作被取消");
}

QString StockTaking::outOfRangeText(const QString &goodsNo)
{
    return QStringLiteral("货品编号为") + goodsNo + QStringLiteral("实盘数量超出范围操作被取消");
}

QString StockTaking::doneText(double qty, double amount)
{
    return QStringLiteral("库存盘点完毕盈亏数量为:") + generalNumber(qty) + QStringLiteral("盈亏金额为")
           + generalNumber(amount);
}

void StockTaking::storeCount(qint64 rowNo, const QString &count)
{
    // Binds are the trimmed text, then 流水号. A blank text stores '' and so marks the row uncounted
    // again.
    m_storeCount.exec({count.trimmed(), rowNo}).finish();
}

int StockTaking::clearCounts(const TakeScope &scope)
{
    // Any connection that is not SQLite gets the PostgreSQL form of the 类别 match.
    const SqlCondition where = takeScopeCondition(scope, !m_conn.isSqlite());
    Transaction tx(m_conn);
    // The rows in the ledger's one order first: the update alone would take them in the order it
    // finds them, and a posting holding some of them could wait on it in a circle.
    m_ledger.stock().lockRowsWhere({"流水号"}, where.sql, where.binds);
    QSqlQuery q(m_conn.db());
    // Sets '' rather than null, because check and post select counted rows with 盘点库存 <> ''.
    q.prepare("update 货品目录 set 盘点库存 = ''" + (where.isEmpty() ? QString() : " where " + where.sql));
    for (const QVariant &b : where.binds)
        q.addBindValue(b);
    m_conn.run(q, QStringLiteral("盘点初始化"));
    // Counts every row of the scope, including rows that were already uncounted.
    const int rows = q.numRowsAffected();
    tx.commit();
    return rows;
}

TakeCheck StockTaking::check(const TakeScope &scope)
{
    // The same row set as post, but read without a transaction or locks.
    const SqlCondition where = allOf({{QStringLiteral("盘点库存 <> ''"), {}}, takeScopeCondition(scope, !m_conn.isSqlite())});
    QSqlQuery q(m_conn.db());
    q.setForwardOnly(true);
    q.prepare("select 编号, 盘点库存, 库存, 进货价 from 货品目录 where " + where.sql + " order by 流水号");
    for (const QVariant &b : where.binds)
        q.addBindValue(b);
    m_conn.run(q, QStringLiteral("盘点"));
    TakeCheck c;
    while (q.next()) {
        // Every counted row is counted, but only the first bad one by 流水号 is recorded; the
        // continue keeps later rows from overwriting it.
        ++c.counted;
        if (c.bad)
            continue;
        const QString count = q.value(1).toString().trimmed();
        // outOfRange is recomputed for each row until one is bad, so afterwards it describes that
        // row. A non-whole count leaves it false.
        c.outOfRange = wholeCount(count) && !countWithinLimit(count, q.value(2).toDouble(), q.value(3).toDouble());
        if (!wholeCount(count) || c.outOfRange) {
            c.bad = true;
            c.badGoodsNo = q.value(0).toString();
        }
    }
    return c;
}

TakeResult StockTaking::post(const TakeScope &scope, const QString &clerk)
{
    TakeResult r;
    const SqlCondition where = allOf({{QStringLiteral("盘点库存 <> ''"), {}}, takeScopeCondition(scope, !m_conn.isSqlite())});
    Transaction tx(m_conn);

    // The counted rows, once, locked in the ledger's one order; then posted in 流水号 order.
    const QVector<QVariantList> counted = m_ledger.stock().lockRowsWhere(
        {"流水号", "编号", "名称", "规格", "单位", "仓位", "盘点库存", "库存", "进货价", "换算比率"}, where.sql, where.binds);
    QVector<CountedRow> rows;
    rows.reserve(counted.size());
    for (const QVariantList &v : counted) {
        CountedRow row;
        row.rowNo = v[0].toLongLong();
        row.goodsNo = v[1].toString();
        row.name = v[2].toString();
        row.spec = v[3].toString();
        row.unit = v[4].toString();
        row.place = v[5].toString();
        row.count = v[6].toString().trimmed();
        row.stock = v[7].toDouble();
        row.price = v[8].toDouble();
        const double ratio = v[9].toDouble();
        row.ratio = ratio > 0 ? ratio : 1;
        rows << row;
    }
    // Locking returns rows in the ledger's order; sorting by 流水号 fixes the order of the bill and
    // voucher lines.
    std::sort(rows.begin(), rows.end(), [](const CountedRow &a, const CountedRow &b) { return a.rowNo < b.rowNo; });
    if (rows.isEmpty())
        return r; // another client posted them meanwhile: nothing to do
    // A validation pass over all rows before the first write. Returning here leaves tx
    // uncommitted.
    for (CountedRow &row : rows) {
        const bool whole = wholeCount(row.count);
        if (whole)
            row.counted = row.count.toDouble();
        if (!whole || !countWithinLimit(row.counted, row.stock, row.price)) {
            // A whole count beyond the limit gives CountOutOfRange; a non-whole one gives
            // BadCount.
            r.status = whole ? TakeResult::CountOutOfRange : TakeResult::BadCount;
            r.badGoodsNo = row.goodsNo;
            return r;
        }
    }

    r.billID = m_ledger.recordIDs({QStringLiteral("盘点单")}).claim(makeRecordID());
    r.voucherID = m_ledger.vouchers().ids().claim(makeRecordID());
    const QString today = localDate();
    QVector<QVariantList> billLines;
    QVector<VoucherLine> voucherLines;
    QVector<StockModel::Count> counts;
    billLines.reserve(rows.size());
    voucherLines.reserve(rows.size());
    counts.reserve(rows.size());
    // The exact sums of the stored values: a long run of binary sums drifts from them.
    Total4 qty, amount;
    for (const CountedRow &row : rows) {
        const double counted = row.counted;
        // Example: counted 10 against stock 12.5 gives -2.5, a line of kind 出库.
        const double diff = sum4(counted, -row.stock);
        const double diffAmount = storedProduct(diff, row.price);
        const double stockAmount = storedProduct(row.stock, row.price);
        // Taken from the stock before the posting; it is stored as the bill line's 辅助数量 and the
        // voucher line's auxQty.
        const double auxBefore = StockModel::auxStockOf(row.stock, row.ratio);
        // Every value the posting stores of the row within the limit, before anything is written.
        requireWithinLimit(row.goodsNo, row.name,
                           {{"金额", stockAmount},
                            {"辅助数量", auxBefore},
                            {"辅助库存", StockModel::auxStockOf(counted, row.ratio)}});
        counts << StockModel::Count{row.rowNo, counted, row.ratio};
        qty.add(diff);
        amount.add(diffAmount);
        // In kBillLineColumns order: 数量 and 金额 hold the stock before the count and its value at
        // 进货价, and 实盘数量 holds the count.
        billLines << QVariantList{row.goodsNo,  row.name,   row.stock, row.price, counted,   r.billID, diff,
                                  stockAmount, diffAmount, row.spec, row.place, row.unit,
                                  auxBefore};
        VoucherLine v;
        v.goodsNo = row.goodsNo;
        v.name = row.name;
        v.spec = row.spec;
        v.unit = row.unit;
        v.price = row.price;
        v.qty = diff;
        v.amount = diffAmount;
        v.place = row.place;
        v.auxQty = auxBefore;
        v.auxUnit = v.category = v.supplier = v.barcode = QStringLiteral("");
        v.stockAfter = counted;
        v.stockBefore = row.stock;
        // A zero difference still gets a line, of kind 相同.
        v.kind = diff > 0 ? QStringLiteral("入库") : diff < 0 ? QStringLiteral("出库") : QStringLiteral("相同");
        voucherLines << v;
    }
    r.qty = qty.value();
    r.amount = amount.value();
    // Checked on the exact totals after the loop, still before the first write.
    requireTotalWithinLimit(r.qty, QStringLiteral("盈亏数量"));
    requireTotalWithinLimit(r.amount, QStringLiteral("盈亏金额"));
    // Writes start only here, after every check: stock first, then bill lines, then voucher lines.
    m_ledger.stock().setCounted(counts);
    m_billLines->insert(billLines);
    m_ledger.vouchers().writeLines(r.voucherID, voucherLines);

    const QString time = Clock::localTimeText();
    // The bill's number comes from insertNumbered, which hands it to the insert. The voucher
    // header then takes it as refNo.
    r.billNo = m_ledger.numbers(stockTakeNumbers()).insertNumbered([&](const QString &no) {
        m_conn.exec("insert into 盘点单(单据编号,日期,负责人,盈亏金额,盈亏数量,ID,时间) values (?,?,?,?,?,?,?)",
                    {no, today, clerk, r.amount, r.qty, r.billID, time});
    });
    VoucherHeader h;
    h.refNo = r.billNo;
    h.refID = r.billID;
    h.reason = h.category = QStringLiteral("盘点");
    h.date = h.auditDate = today;
    h.maker = clerk;
    h.remark = h.auditor = h.contact = h.phone = QStringLiteral("");
    h.partner = h.partnerCode = QStringLiteral("公司内部");
    // The voucher's own number is the one writeHeader returns.
    r.voucherNo = m_ledger.vouchers().writeHeader(VoucherCount, h, r.voucherID).number;
    tx.commit();
    r.status = TakeResult::Posted;
    r.rows = int(rows.size());
    return r;
}

} // namespace orv
