#include "ledger/stockmodel.h"
#include "common/pinyin.h"

#include <QSqlError>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace orv {

namespace {
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }

// The columns of a goods row a lock reads (lockedRowOf reads them), prefixed by `g`.
QString lockedRowColumns(const QString &g = {})
{
    return QStringList{g + "流水号", "coalesce(" + g + "库存,0)", "coalesce(" + g + "辅助库存,0)", "coalesce(" + g + "进货价,0)",
                       "coalesce(" + g + "换算比率,0)", g + "助记码", g + "编号", g + "名称"}
        .join(", ");
}
constexpr int kLockedRowColumns = 8;
} // namespace

StockModel::StockModel(Connection &c) : m_conn(c), m_kept(c) {}

StockModel::~StockModel() = default;

double StockModel::movingAverage(double stock, double price, double qty, double linePrice)
{
    stock = round4(stock);
    qty = round4(qty);
    const double base = round4(stock + qty);
    if (!(base > 0))
        return round4(price);
    if (stock < 0)
        return round4(linePrice);
    return weightedMean4(stock, price, qty, linePrice);
}

double StockModel::auxStockOf(double stock, double ratio)
{
    return ratio > 0 ? quotient4(round4(stock), ratio) : round4(stock);
}

double StockModel::newRowRatio(double qty, double auxQty, double lineRatio)
{
    if (auxQty != 0) {
        const double r = qty / auxQty;
        if (std::isfinite(r) && r > 0)
            return r;
    }
    if (std::isfinite(lineRatio) && lineRatio > 0)
        return lineRatio;
    return 1;
}

namespace {
// 流水号, 库存, 辅助库存, 进货价, 换算比率 and 助记码 of a row.
GoodsRowRef rowOf(const StatementResult &q)
{
    GoodsRowRef r;
    r.rowNo = q.integer(0);
    r.stock = round4(q.number(1));
    r.auxStock = round4(q.number(2));
    r.purchasePrice = q.number(3);
    r.ratio = q.number(4);
    r.mnemonic = q.text(5);
    return r;
}

// A row of lockedRowColumns() with its code and name.
GoodsRowRef lockedRowOf(const StatementResult &q)
{
    GoodsRowRef r = rowOf(q);
    r.goodsNo = q.text(6);
    r.name = q.text(7);
    return r;
}

// The values of a row a move changes, each (what, before, after), within kNumberLimit. A value the
// move leaves as it was is not its to refuse: the row may hold one stored before the limit held.
void requireChangesWithinLimit(const GoodsRowRef &row,
                               std::initializer_list<std::tuple<const char *, double, double>> values)
{
    for (const auto &[what, before, after] : values)
        if (after != before && !withinLimit(after))
            throw DbError(beyondLimitMessage(row.goodsNo, row.name, QString::fromUtf8(what), after));
}

// The one order of rows: code, place, name, compared as the database's "C" collation does
// (UTF-8 bytes), so the rows a call locks in one statement come in the order it sorts them.
// UTF-8 bytes sort as code points, and so do UTF-16 units but for the surrogates of the code
// points above U+FFFF, which must come after U+E000..U+FFFF: compared without converting.
int compareKeys(QStringView a, QStringView b)
{
    const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (x == a.end() || y == b.end())
        return x == a.end() ? (y == b.end() ? 0 : -1) : 1;
    const auto codePointOrder = [](char16_t u) { return u < 0xD800 ? int(u) : u >= 0xE000 ? u - 0x800 : u + 0x2000; };
    return codePointOrder(x->unicode()) < codePointOrder(y->unicode()) ? -1 : 1;
}
int compare(const QString &no1, const QString &name1, const QString &place1, const QString &no2, const QString &name2,
            const QString &place2)
{
    if (const int c = compareKeys(no1, no2))
        return c;
    if (const int c = compareKeys(place1, place2))
        return c;
    return compareKeys(name1, name2);
}
bool before(const GoodsLine &x, const GoodsLine &y)
{
    return compare(x.goodsNo, x.name, x.place, y.goodsNo, y.name, y.place) < 0;
}
bool before(const StockKey &x, const StockKey &y)
{
    return compare(x.goodsNo, x.name, x.place, y.goodsNo, y.name, y.place) < 0;
}
// An item at a place as a map's key, in the one order (a NULL text as the empty one).
struct Identity {
    QString no, name, place;
    bool operator<(const Identity &o) const { return compare(no, name, place, o.no, o.name, o.place) < 0; }
};
Identity identity(const GoodsLine &l) { return {l.goodsNo, l.name, l.place}; }
Identity identity(const StockKey &k) { return {k.goodsNo, k.name, k.place}; }

// The key as it is looked up: the approvals' texts trimmed.
StockKey lookedUp(const StockKey &k)
{
    if (!k.trimmed)
        return {storedText(k.goodsNo), storedText(k.name), storedText(k.place), false};
    return {storedText(trimBlanks(k.goodsNo)), storedText(trimBlanks(k.name)), storedText(trimBlanks(k.place)), true};
}

// The items of some lines, each once, in the fixed order; `order` the line indexes in that
// order (lines of one item keep their own order).
QVector<const GoodsLine *> fixedOrder(const QVector<const GoodsLine *> &lines, QVector<int> &order)
{
    order.resize(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return before(*lines[a], *lines[b]); });
    QVector<const GoodsLine *> identities;
    for (int i : order)
        if (identities.isEmpty() || before(*identities.last(), *lines[i]))
            identities << lines[i];
    return identities;
}

// The looked-up keys, each identity once, in the one order; an identity looked up both ways
// matches a NULL place too (the wider lookup locks the rows of both).
QVector<StockKey> identitiesOf(const QVector<StockKey> &keys)
{
    QVector<StockKey> sorted;
    sorted.reserve(keys.size());
    for (const StockKey &k : keys)
        sorted << lookedUp(k);
    std::stable_sort(sorted.begin(), sorted.end(), [](const StockKey &a, const StockKey &b) { return before(a, b); });
    QVector<StockKey> out;
    for (const StockKey &k : sorted) {
        if (!out.isEmpty() && !before(out.last(), k))
            out.last().trimmed = out.last().trimmed || k.trimmed;
        else
            out << k;
    }
    return out;
}

// Statements a call builds with room for `rows` rows, in chunks of at most kChunk.
constexpr int kChunk = 32;

// The one order as SQL (SQLite compares bytes, its only way, and has no row locks).
QString lockOrder(const Connection &c)
{
    if (c.isSqlite())
        return QStringLiteral(" order by 编号, coalesce(仓位,''), 名称, 流水号");
    return QStringLiteral(" order by 编号 collate \"C\", coalesce(仓位,'') collate \"C\", 名称 collate \"C\", 流水号 for update");
}
} // namespace

// A row as a call has read and changed it so far.
struct StockModel::RowState {
    explicit RowState(const GoodsRowRef &r) : row(r) {}
    GoodsRowRef row;
    double addStock = 0, addAux = 0; // what the call moved, written back at its end
    bool changed = false;
    bool received = false; // 进货价 and 供应商 are written back too
    QVariant supplier;
};

// A row as a lock statement read it.
struct StockModel::LockedRow {
    GoodsRowRef row;
    QString place; // '' for NULL
    bool placeNull = false;
};

void StockModel::lockIdentity(const GoodsLine &l)
{
    if (m_conn.isSqlite())
        return; // the write transaction already excludes every other writer
    if (!m_identityLock)
        m_identityLock = std::make_unique<Statement>(m_conn, "select pg_advisory_xact_lock(hashtext(?))");
    m_identityLock->exec({"goods:" + storedText(l.goodsNo) + '\x1f' + storedText(l.name) + '\x1f' + storedText(l.place)});
}

StockMove StockModel::insertRow(const GoodsLine &l, const NewRowOptions &o)
{
    StockMove m;
    m.status = MoveStatus::Created;
    m.ratio = newRowRatio(l.qty, l.auxQty, l.ratio);
    m.stockAfter = round4(l.qty);
    m.auxAfter = round4(l.auxQty);
    m.priceAfter = round4(o.purchasePrice.value_or(l.price));
    m.mnemonic = o.withMnemonic ? ChnToPY(l.name) : QString();

    QString cols = "编号,名称,规格,单位,辅助单位,辅助库存,库存,进货价,出货价,ID,条码,仓位,供应商,类别,换算比率";
    QVariantList values = {l.goodsNo, l.name, textOrNull(l.spec), textOrNull(l.unit), textOrNull(l.auxUnit),
                           m.auxAfter, m.stockAfter, m.priceAfter, round4(o.salePrice.value_or(l.price)),
                           o.rowID ? *o.rowID : makeRecordID(), textOrNull(l.barcode), storedText(l.place), textOrNull(l.supplier),
                           textOrNull(l.category), m.ratio};
    if (o.warningStock) {
        cols += ",警戒库存";
        values << round4(*o.warningStock);
    }
    if (o.withMnemonic) {
        cols += ",助记码";
        values << m.mnemonic;
    }
    const int variant = (o.warningStock ? 1 : 0) + (o.withMnemonic ? 2 : 0);
    auto &stmt = m_inserts[variant];
    if (!stmt) {
        QString sql = "insert into 货品目录 (" + cols + ") values (?" + QString(",?").repeated(values.size() - 1) + ")";
        if (!m_conn.isSqlite())
            sql += " returning 流水号";
        stmt = std::make_unique<Statement>(m_conn, sql);
    }
    StatementResult &q = stmt->exec(values);
    if (m_conn.isSqlite())
        m.rowNo = q.lastInsertId().toLongLong();
    else if (q.next())
        m.rowNo = q.value(0).toLongLong();
    q.finish();
    return m;
}

Statement &StockModel::chunkStatement(std::map<int, std::unique_ptr<Statement>> &cache, int rows,
                                      const std::function<QString(int)> &sqlFor)
{
    auto &stmt = cache[rows];
    if (!stmt)
        stmt = std::make_unique<Statement>(m_conn, sqlFor(rows));
    return *stmt;
}

QVector<StockModel::LockedRow> StockModel::readLocked(const QVector<StockKey> &identities)
{
    // Every row of the call is read and locked by one statement a chunk, in the one order: two
    // calls never wait on each other in a circle. A NULL place sorts as the empty one, so the
    // order is one whichever lookup a call makes. SQLite locks no rows: its rows come unsorted.
    QVector<LockedRow> out;
    for (qsizetype start = 0; start < identities.size(); start += kChunk) {
        const int n = int(qMin<qsizetype>(kChunk, identities.size() - start));
        // Only an empty place of a trimmed key matches a NULL one too.
        bool anyPlace = false;
        for (int i = 0; i < n; ++i)
            anyPlace = anyPlace || (identities[start + i].trimmed && identities[start + i].place.isEmpty());
        // A chunk whose empty places all mean '' finds its rows by the place itself (the index's
        // last column); else by coalesce(仓位,''), the rows of a NULL place picked out below.
        const QString place = anyPlace ? QStringLiteral("coalesce(仓位,'')") : QStringLiteral("仓位");
        Statement &stmt = chunkStatement(anyPlace ? m_lockAnyPlace : m_lockExact, n, [&](int count) {
            QStringList match;
            for (int i = 0; i < count; ++i)
                match << "(编号 = ? and 名称 = ? and " + place + " = ?)";
            return "select " + lockedRowColumns() + ", 仓位 from 货品目录 where " + match.join(" or ") +
                   (m_conn.isSqlite() ? QString() : lockOrder(m_conn));
        });
        QVariantList binds;
        binds.reserve(3 * n);
        for (int i = 0; i < n; ++i) {
            const StockKey &k = identities[start + i];
            binds << k.goodsNo << k.name << k.place;
        }
        StatementResult &q = stmt.exec(binds);
        while (q.next()) {
            out << LockedRow{lockedRowOf(q), q.text(kLockedRowColumns), q.isNull(kLockedRowColumns)};
        }
        q.finish();
    }
    return out;
}

QVector<std::optional<GoodsRowRef>> StockModel::lockRows(const QVector<StockKey> &keys)
{
    const QVector<LockedRow> read = readLocked(identitiesOf(keys));
    // Of the rows of an identity the first by 流水号: over every place that matches ('' or NULL
    // by the approvals' rule), over the stored place alone otherwise.
    std::map<Identity, const GoodsRowRef *> any, exact;
    for (const LockedRow &r : read) {
        const Identity id{r.row.goodsNo, r.row.name, r.place};
        for (auto *firsts : {&any, &exact}) {
            if (firsts == &exact && r.placeNull)
                continue;
            auto [it, fresh] = firsts->try_emplace(id, &r.row);
            if (!fresh && r.row.rowNo < it->second->rowNo)
                it->second = &r.row;
        }
    }
    QVector<std::optional<GoodsRowRef>> out(keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        const StockKey k = lookedUp(keys[i]);
        const auto &firsts = k.trimmed ? any : exact;
        if (const auto it = firsts.find(identity(k)); it != firsts.end())
            out[i] = *it->second;
    }
    return out;
}

namespace {
QVector<StockKey> keysOf(const QVector<GoodsLine> &lines, bool trimmed)
{
    QVector<StockKey> keys;
    keys.reserve(lines.size());
    for (const GoodsLine &l : lines)
        keys << StockKey{l.goodsNo, l.name, l.place, trimmed};
    return keys;
}
} // namespace

QVector<std::optional<GoodsRowRef>> StockModel::lockedRows(const QVector<GoodsLine> &lines)
{
    return lockRows(keysOf(lines, false));
}

QVector<std::optional<GoodsRowRef>> StockModel::lockedRowsTrimmed(const QVector<GoodsLine> &lines)
{
    return lockRows(keysOf(lines, true));
}

QVector<QVariantList> StockModel::lockRowsWhere(const QStringList &columns, const QString &condition,
                                                const QVariantList &binds)
{
    // Kept by its text: a window locks by few conditions, their values bound.
    const QString sql = "select " + columns.join(", ") + " from 货品目录" +
                        (condition.isEmpty() ? QString() : " where " + condition) + lockOrder(m_conn);
    StatementResult &q = m_kept.of(sql).exec(binds);
    QVector<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row << q.value(i);
        rows << row;
    }
    q.finish();
    return rows;
}

QVector<StockMove> StockModel::lowerLocked(const QVector<Take> &takes)
{
    m_conn.requireTransaction("库存修改");
    std::map<qint64, RowState> rows; // node-based: the changed list points into it
    QVector<RowState *> changed;
    QVector<StockMove> out(takes.size());
    for (int i = 0; i < takes.size(); ++i) {
        const Take &t = takes[i];
        RowState &s = rows.try_emplace(t.row.rowNo, t.row).first->second;
        StockMove &m = out[i];
        m.rowNo = s.row.rowNo;
        m.stockBefore = m.stockAfter = s.row.stock;
        m.auxBefore = m.auxAfter = s.row.auxStock;
        m.priceBefore = m.priceAfter = s.row.purchasePrice;
        m.ratio = s.row.ratio;
        m.mnemonic = s.row.mnemonic;
        if (!(s.row.stock > 0)) {
            m.status = MoveStatus::Short;
            continue;
        }
        const double qty = round4(t.qty), auxQty = round4(t.auxQty);
        s.row.stock = sum4(s.row.stock, -qty);
        s.row.auxStock = sum4(s.row.auxStock, -auxQty);
        requireChangesWithinLimit(s.row,
                                  {{"库存", m.stockBefore, s.row.stock}, {"辅助库存", m.auxBefore, s.row.auxStock}});
        s.addStock -= qty;
        s.addAux -= auxQty;
        m.status = MoveStatus::Moved;
        m.stockAfter = s.row.stock;
        m.auxAfter = s.row.auxStock;
        if (!s.changed) {
            s.changed = true;
            changed << &s;
        }
    }
    writeRows(changed, nullptr);
    return out;
}

namespace {
// A value of a goods row as a multi-row update reads it from v: its name there and its type.
struct RowValue {
    QString name, type;
};

// The update of one goods row, its values in slots, 流水号 the first.
SqlPart rowUpdate(const SqlPart &set) { return "update 货品目录 set " + set + " where 流水号 = " + SqlPart::slot(0); }

// The update of `rows` goods rows by one statement, the values of each row (流水号 first) in slots
// one row after another, read from v as `columns`, from which `set` reads them. The row numbers go
// once more, for 流水号 in (...): the planner then reaches the few rows by the key index, where a
// join on the values alone reads a table of a thousand goods whole by a hash join, which the
// planner puts below five lookups by the index. Bound one by one, not as one array: a kept
// statement's generic plan counts them as its custom plans do, where it guesses an array at ten
// and may then plan every run of it anew.
SqlPart rowsUpdate(int rows, const QList<RowValue> &columns, const SqlPart &set)
{
    const int width = int(columns.size());
    QStringList names;
    for (const RowValue &c : columns)
        names << c.name;
    QList<SqlPart> values, numbers;
    for (int row = 0; row < rows; ++row) {
        QList<SqlPart> cells;
        for (int c = 0; c < width; ++c)
            cells << SqlPart::slot(row * width + c, "cast(? as " + columns[c].type + ")");
        values << "(" + SqlPart::joined(cells, QStringLiteral(", ")) + ")";
        numbers << cells.first();
    }
    return "with v(" + names.join(", ") + ") as (values " + SqlPart::joined(values, QStringLiteral(",")) +
           ") update 货品目录 set " + set + " from v where 货品目录.流水号 = v.r and 货品目录.流水号 in (" +
           SqlPart::joined(numbers, QStringLiteral(",")) + ")";
}

// The values of a moved row, in this order: 流水号, the 库存 and 辅助库存 moved, and of a call that
// received, whether this row received (1), its 进货价 and its 供应商 (written only when it did).
enum Moved { MovedRow, MovedStock, MovedAux, MovedReceived, MovedPrice, MovedSupplier };
const QList<RowValue> kMovedValues = {{"r", "bigint"},      {"dq", "numeric"},    {"da", "numeric"},
                                      {"received", "integer"}, {"price", "numeric"}, {"supplier", "varchar(1300)"}};

// What a move sets, value(m) the expression of the row's value m.
SqlPart movedSet(const std::function<SqlPart(Moved)> &value, bool stockOnly)
{
    SqlPart set = "库存 = round(coalesce(库存,0) + " + value(MovedStock) + ", 4), 辅助库存 = round(coalesce(辅助库存,0) + " +
                  value(MovedAux) + ", 4)";
    if (!stockOnly)
        set += ", 进货价 = case when " + value(MovedReceived) + " = 1 then " + value(MovedPrice) +
               " else 进货价 end, 供应商 = case when " + value(MovedReceived) + " = 1 then " + value(MovedSupplier) +
               " else 供应商 end";
    return set;
}

// What a count sets, from the expressions of the count and of its 辅助库存: auxStockOf(), where
// dividing by the DOUBLE PRECISION 换算比率 in SQL would be binary on both databases.
SqlPart countedSet(const SqlPart &counted, const SqlPart &aux)
{
    return "库存 = " + counted + ", 辅助库存 = " + aux + ", 盘点库存 = ''";
}
// A count's values: 流水号, the count and its 辅助库存.
const QList<RowValue> kCountedValues = {{"r", "bigint"}, {"c", "numeric"}, {"a", "numeric"}};

// A value of a multi-row update's rows, as its SET reads it.
SqlPart fromV(const RowValue &v) { return {"v." + v.name, {}}; }

// A sale price's values: 流水号 and 出货价.
const QList<RowValue> kSalePriceValues = {{"r", "bigint"}, {"p", "numeric"}};
SqlPart salePriceSet(const SqlPart &price) { return "出货价 = " + price; }

// The goods rows' writes, each of one row or of many.
enum class RowWrite { Moves, StockMoves, Counts, SalePrices };

// The write of one row, its slots the row's values.
const SqlPart &oneRow(RowWrite write)
{
    static const SqlPart moves = rowUpdate(movedSet([](Moved m) { return SqlPart::slot(m); }, false));
    static const SqlPart stockMoves = rowUpdate(movedSet([](Moved m) { return SqlPart::slot(m); }, true));
    static const SqlPart counts = rowUpdate(countedSet(SqlPart::slot(1), SqlPart::slot(2)));
    static const SqlPart salePrices = rowUpdate(salePriceSet(SqlPart::slot(1)));
    switch (write) {
    case RowWrite::Moves:
        return moves;
    case RowWrite::StockMoves:
        return stockMoves;
    case RowWrite::Counts:
        return counts;
    case RowWrite::SalePrices:
        break;
    }
    return salePrices;
}

// The write of `rows` rows by one statement, its slots the rows' values one row after another.
SqlPart manyRows(RowWrite write, int rows)
{
    if (write == RowWrite::Counts)
        return rowsUpdate(rows, kCountedValues, countedSet(fromV(kCountedValues[1]), fromV(kCountedValues[2])));
    if (write == RowWrite::SalePrices)
        return rowsUpdate(rows, kSalePriceValues, salePriceSet(fromV(kSalePriceValues[1])));
    const bool stockOnly = write == RowWrite::StockMoves;
    const QList<RowValue> columns = stockOnly ? kMovedValues.mid(0, MovedReceived) : kMovedValues;
    return rowsUpdate(rows, columns, movedSet([&columns](Moved m) { return fromV(columns[m]); }, stockOnly));
}

// The same with its values, those of each row one row after another; made once a kind and number
// of rows, kept in `made`.
SqlPart manyRows(std::map<std::pair<int, int>, SqlPart> &made, RowWrite write, int rows, const QVariantList &values)
{
    SqlPart &shape = made[{int(write), rows}];
    if (shape.isEmpty())
        shape = manyRows(write, rows);
    return shape.filled(values);
}
} // namespace

void StockModel::writeRows(const QVector<RowState *> &changed, SqlPart *deferred)
{
    // Moves that received nothing change 库存 and 辅助库存 alone: written by a statement of
    // those two, half the values to bind and to read on the server.
    const bool stockOnly = std::none_of(changed.begin(), changed.end(), [](const RowState *s) { return s->received; });
    const RowWrite write = stockOnly ? RowWrite::StockMoves : RowWrite::Moves;
    const auto valuesOf = [stockOnly](const RowState &s) {
        QVariantList v{s.row.rowNo, round4(s.addStock), round4(s.addAux)};
        if (!stockOnly)
            v << (s.received ? 1 : 0) << s.row.purchasePrice << (s.received ? s.supplier : nullText());
        return v;
    };
    if (m_conn.isSqlite()) {
        // In-process, a statement a row costs nothing; the joined form would build a temporary
        // table (and its page cache) on every call.
        for (const RowState *s : changed)
            m_kept.exec(oneRow(write).filled(valuesOf(*s))).finish();
        return;
    }
    const auto chunk = [&](qsizetype start, int n) {
        QVariantList values;
        for (qsizetype i = start; i < start + n; ++i)
            values << valuesOf(*changed[i]);
        return manyRows(m_rowsWrites, write, n, values);
    };
    // A caller that sends the writing itself takes the one statement of up to a chunk of rows.
    if (deferred && changed.size() <= kChunk) {
        if (!changed.isEmpty())
            *deferred = chunk(0, int(changed.size()));
        return;
    }
    for (qsizetype start = 0; start < changed.size(); start += kChunk) {
        const int n = int(qMin<qsizetype>(kChunk, changed.size() - start));
        m_kept.exec(chunk(start, n)).finish();
    }
}

QVector<StockMove> StockModel::apply(const QVector<Request> &requests, SqlPart *deferred)
{
    m_conn.requireTransaction("库存修改");
    // One order for every client (code, then place, then name) so two documents never wait on
    // each other in a circle; lines of one row keep their own order.
    QVector<const GoodsLine *> lines;
    lines.reserve(requests.size());
    for (const Request &r : requests)
        lines << &r.line;
    QVector<int> order;
    const QVector<const GoodsLine *> identities = fixedOrder(lines, order);
    QVector<StockKey> keys;
    keys.reserve(identities.size());
    for (const GoodsLine *l : identities)
        keys << lookedUp(StockKey::exact(*l));
    std::map<Identity, RowState> rows; // node-based: the changed list points into it
    for (const LockedRow &locked : readLocked(keys)) {
        // Of several rows of one item at one place the first (by 流水号) carries the stock.
        const Identity id{locked.row.goodsNo, locked.row.name, locked.place};
        auto it = rows.find(id);
        if (it == rows.end() || locked.row.rowNo < it->second.row.rowNo)
            rows.insert_or_assign(id, RowState(locked.row));
    }

    // The moves are worked out here from the locked rows, on values rounded to four decimals,
    // and the changed rows written back by one statement a chunk.
    QVector<StockMove> out(requests.size());
    QVector<RowState *> changed;
    for (int i : order) {
        const Request &r = requests[i];
        const GoodsLine &l = r.line;
        const Identity id = identity(l);
        auto it = rows.find(id);
        if (it == rows.end()) {
            if (r.op == Op::Lower || !r.opts.create)
                continue; // Missing
            // Two clients may both have found no row: the second waits here, then finds the first's.
            lockIdentity(l);
            if (const auto row = lockRows({StockKey::exact(l)}).constFirst()) {
                it = rows.emplace(id, RowState(*row)).first;
            } else {
                const StockMove m = insertRow(l, r.opts);
                out[i] = m;
                rows.emplace(id, RowState({m.rowNo, m.stockAfter, m.auxAfter, m.priceAfter, m.ratio, m.mnemonic,
                                           storedText(l.goodsNo), storedText(l.name)}));
                continue;
            }
        }
        RowState &s = it->second;
        const double qty = round4(l.qty) * (r.op == Op::Lower ? -1 : 1);
        const double auxQty = round4(l.auxQty) * (r.op == Op::Lower ? -1 : 1);
        StockMove &m = out[i];
        m.rowNo = s.row.rowNo;
        m.stockBefore = s.row.stock;
        m.auxBefore = s.row.auxStock;
        m.priceBefore = s.row.purchasePrice;
        m.ratio = s.row.ratio;
        m.mnemonic = s.row.mnemonic;
        if (r.op == Op::Lower && !r.allowNegative && round4(s.row.stock + qty) < 0) {
            m.status = MoveStatus::Short;
            m.stockAfter = m.stockBefore;
            m.auxAfter = m.auxBefore;
            m.priceAfter = m.priceBefore;
            continue;
        }
        if (r.op == Op::Receive) {
            s.row.purchasePrice = movingAverage(s.row.stock, s.row.purchasePrice, qty, l.price);
            s.received = true;
            s.supplier = textOrNull(l.supplier);
        }
        s.row.stock = sum4(s.row.stock, qty);
        s.row.auxStock = sum4(s.row.auxStock, auxQty);
        // Checked on the locked row, as the write will leave it: no statement of its own.
        requireChangesWithinLimit(s.row, {{"库存", m.stockBefore, s.row.stock},
                                          {"辅助库存", m.auxBefore, s.row.auxStock},
                                          {"进货价", m.priceBefore, s.row.purchasePrice}});
        s.addStock += qty;
        s.addAux += auxQty;
        m.status = MoveStatus::Moved;
        m.stockAfter = s.row.stock;
        m.auxAfter = s.row.auxStock;
        m.priceAfter = s.row.purchasePrice;
        if (!s.changed) {
            s.changed = true;
            changed << &s;
        }
    }
    writeRows(changed, deferred);
    return out;
}

namespace {
QVariantList countValues(const StockModel::Count &c)
{
    return {c.rowNo, round4(c.counted), StockModel::auxStockOf(c.counted, c.ratio)};
}
} // namespace

bool StockModel::setCounted(const Count &count) { return writeEach(int(RowWrite::Counts), {countValues(count)}) > 0; }

int StockModel::setCounted(const QVector<Count> &counts)
{
    QVector<QVariantList> rows;
    rows.reserve(counts.size());
    for (const Count &c : counts)
        rows << countValues(c);
    return writeEach(int(RowWrite::Counts), rows);
}

int StockModel::setSalePrices(const QVector<SalePrice> &prices)
{
    QVector<QVariantList> rows;
    rows.reserve(prices.size());
    for (const SalePrice &p : prices)
        rows << QVariantList{p.rowNo, round4(p.price)};
    return writeEach(int(RowWrite::SalePrices), rows);
}

int StockModel::writeEach(int write, const QVector<QVariantList> &rows)
{
    m_conn.requireTransaction("库存修改");
    const auto kind = RowWrite(write);
    int changed = 0;
    const auto run = [&](const SqlPart &statement) {
        StatementResult &q = m_kept.exec(statement);
        changed += q.numRowsAffected();
        q.finish();
    };
    if (m_conn.isSqlite()) {
        // In-process, a statement a row costs nothing.
        for (const QVariantList &values : rows)
            run(oneRow(kind).filled(values));
        return changed;
    }
    for (qsizetype start = 0; start < rows.size();) {
        const int n = nextChunk(rows.size() - start, kChunk, kRowsPerStatement);
        QVariantList values;
        for (qsizetype i = start; i < start + n; ++i)
            values << rows[i];
        run(manyRows(m_rowsWrites, kind, n, values));
        start += n;
    }
    return changed;
}

QString beyondLimitMessage(const QString &goodsNo, const QString &name, const QString &what, double value,
                           LimitBreach breach)
{
    return QStringLiteral("货品编号:") + trimBlanks(goodsNo) + QStringLiteral("名称:") + name + what +
           (breach == LimitBreach::Holds ? QStringLiteral("为") : QStringLiteral("将为")) + storedNumberText(value) +
           QStringLiteral(",超出范围,操作被取消");
}

void requireWithinLimit(const QString &goodsNo, const QString &name,
                        std::initializer_list<std::pair<const char *, double>> values)
{
    for (const auto &[what, value] : values)
        if (!withinLimit(value))
            throw DbError(beyondLimitMessage(goodsNo, name, QString::fromUtf8(what), value));
}

VoucherLine voucherLine(const GoodsLine &l, const StockMove &m, const QString &kind)
{
    VoucherLine v;
    v.goodsNo = l.goodsNo;
    v.name = l.name;
    v.spec = l.spec;
    v.unit = l.unit;
    v.price = l.price;
    v.qty = l.qty;
    v.amount = l.amount;
    v.place = l.place;
    v.auxQty = l.auxQty;
    v.auxUnit = l.auxUnit;
    v.category = l.category;
    v.supplier = l.supplier;
    v.barcode = l.barcode;
    v.stockAfter = m.stockAfter;
    v.stockBefore = m.stockBefore;
    v.kind = kind;
    if (m.status == MoveStatus::Created)
        v.ratio = m.ratio;
    else if (std::isfinite(l.ratio))
        v.ratio = l.ratio;
    else // the document line's ratio was empty: keep it so
        v.ratio = QVariant(QMetaType::fromType<double>());
    v.auxAfter = m.auxAfter;
    v.auxBefore = m.auxBefore;
    v.mnemonic = m.mnemonic;
    return v;
}

} // namespace orv
