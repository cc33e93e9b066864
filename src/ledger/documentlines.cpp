/*
 * Builds the rows of a document's line table and inserts them, and reads stored goods lines back
 * into a GoodsLine. The constructor sorts each tail column into a kind once. row() then lays out
 * the goods values, the document ID and the tail values by kind. insertOf() builds the SQL text
 * once per row count and ID expression, and insert() sends the rows in chunks inside the caller's
 * transaction. readStoredGoods walks kStoredGoodsColumns in order, so a statement selected with
 * storedGoodsColumns(read) must be read with the same read.
 */
#include "ledger/documentlines.h"

#include <QtNumeric>
#include <cmath>

namespace orv {

namespace {
const char *const kGoodsColumns = "编号,名称,规格,单位,辅助单位,辅助数量,数量,单价,金额,ID,条码,仓位,供应商,类别";
// Must equal the fourteen names in kGoodsColumns and the fourteen values row() starts with; the ID
// sits at index 9, which is kIdColumn.
constexpr int kGoodsValues = 14;
constexpr int kChunk = DocumentLineWriter::kRowsPerStatement;
} // namespace

QStringList DocumentLineWriter::stockColumns()
{
    return {"结存", "原有库存数量", "换算比率", "辅助库存结存", "原有辅助数量", "拼音码"};
}

DocumentLineWriter::DocumentLineWriter(Connection &c, const QString &table, const QStringList &tail)
    : m_conn(c), m_table(table), m_tail(tail), m_statements(c)
{
    // A name missing from this map is Extra and takes the next of row()'s extras; m_extras counts
    // those columns.
    static const QHash<QString, Tail> known = {{"结存", Tail::StockAfter},     {"原有库存数量", Tail::StockBefore},
                                               {"换算比率", Tail::Ratio},      {"辅助库存结存", Tail::AuxAfter},
                                               {"原有辅助数量", Tail::AuxBefore}, {"拼音码", Tail::Mnemonic}};
    for (const QString &column : tail) {
        const Tail kind = known.value(column, Tail::Extra);
        m_kinds << kind;
        if (kind == Tail::Extra)
            ++m_extras;
    }
}

DocumentLineWriter::~DocumentLineWriter() = default;

QVariantList DocumentLineWriter::row(const QString &docID, const GoodsLine &g, const StockMove &m,
                                     const QVariantList &extras) const
{
    // Checking the count first keeps extras[extra++] within the list.
    if (extras.size() != m_extras)
        throw DbError(QStringLiteral("%1的明细应有%2个附加值，给出%3个").arg(m_table).arg(m_extras).arg(extras.size()));
    QVariantList out{g.goodsNo, g.name,  g.spec,  g.unit,    g.auxUnit, g.auxQty, g.qty,
                     g.price,   g.amount, docID,  g.barcode, g.place,   g.supplier, g.category};
    int extra = 0;
    for (Tail kind : m_kinds) {
        switch (kind) {
        case Tail::StockAfter:
            out << m.stockAfter;
            break;
        case Tail::StockBefore:
            out << m.stockBefore;
            break;
        case Tail::Ratio:
            // A NaN ratio marks a line read without one, so it becomes a typed NULL double rather
            // than a number.
            if (m.status == MoveStatus::Created)
                out << m.ratio;
            else if (std::isfinite(g.ratio))
                out << g.ratio;
            else
                out << QVariant(QMetaType::fromType<double>());
            break;
        case Tail::AuxAfter:
            out << m.auxAfter;
            break;
        case Tail::AuxBefore:
            out << m.auxBefore;
            break;
        case Tail::Mnemonic:
            out << storedText(m.mnemonic);
            break;
        case Tail::Extra:
            out << extras[extra++];
            break;
        }
    }
    return out;
}

SqlPart DocumentLineWriter::insertOf(const QVector<QVariantList> &rows, const QString &idExpression) const
{
    const qsizetype values = kGoodsValues + m_tail.size();
    // This is a reference into the cache, so the first call for a pair stores an empty string and
    // builds it here. Three rows without an expression give three "(?,…)" groups, each of 14 plus
    // tail marks.
    QString &sql = m_insertSql[{rows.size(), idExpression}];
    if (sql.isEmpty()) {
        QStringList marks(values, QStringLiteral("?"));
        // Each row still carries its ID value at kIdColumn. That value binds to whatever "?" the
        // expression holds.
        if (!idExpression.isEmpty())
            marks[kIdColumn] = idExpression;
        QString columns = QString::fromUtf8(kGoodsColumns);
        if (!m_tail.isEmpty())
            columns += ',' + m_tail.join(',');
        sql = "insert into " + m_table + " (" + columns + ") values " +
              QStringList(rows.size(), "(" + marks.join(',') + ")").join(',');
    }
    SqlPart out{sql, {}};
    out.binds.reserve(rows.size() * values);
    for (const QVariantList &row : rows) {
        // The binds are one flat list in row order, so each row must supply exactly `values`
        // entries.
        Q_ASSERT(row.size() == values);
        out.binds << row;
    }
    return out;
}

void DocumentLineWriter::insert(const QVector<QVariantList> &rows)
{
    m_conn.requireTransaction("明细写入");
    // For 70 rows this sends 32, 32 and then 6 rows; the last chunk caches its own text for 6
    // rows.
    for (qsizetype at = 0; at < rows.size(); at += kChunk)
        m_statements.exec(insertOf(rows.mid(at, kChunk))).finish();
}

namespace {
bool readsColumn(StoredGoodsRead read, const StoredGoodsColumn &c)
{
    return read == StoredGoodsRead::Every || c.removal;
}

// The values of the columns read, by their place among them (0: the first one read).
class StoredGoodsValues {
public:
    virtual ~StoredGoodsValues() = default;
    virtual bool isNull(int at) const = 0;
    virtual QString text(int at) const = 0;
    virtual double number(int at) const = 0;
};

GoodsLine readStoredGoods(const StoredGoodsValues &values, StoredGoodsRead read)
{
    GoodsLine g;
    bool withoutQuantity = false;
    int at = 0;
    for (const StoredGoodsColumn &c : kStoredGoodsColumns) {
        const bool taken = readsColumn(read, c);
        // A column the statement did not select counts as empty: its text is blank, its number 0
        // and its ratio NaN.
        const bool empty = !taken || values.isNull(at);
        switch (c.kind) {
        case StoredGoodsColumn::Text:
            g.*c.text = taken ? values.text(at) : QString();
            break;
        case StoredGoodsColumn::Quantity:
            // 数量 is the only Quantity column, so this flag reflects 数量 alone.
            withoutQuantity = empty;
            [[fallthrough]];
        case StoredGoodsColumn::Number:
            g.*c.number = empty ? 0.0 : round4(values.number(at));
            break;
        case StoredGoodsColumn::Ratio:
            g.*c.number = empty ? qQNaN() : values.number(at);
            break;
        }
        // The position moves only past selected columns. With ForRemoval, 编号, 名称, 辅助数量, 数量 and 仓位
        // are read at 0 to 4, so 数量 is at 3.
        at += taken ? 1 : 0;
    }
    // The throw comes after the loop, so the message can name the code and name even though they
    // were read before 数量.
    if (withoutQuantity)
        throw DbError(QStringLiteral("货品编号:") + trimBlanks(g.goodsNo) + QStringLiteral("名称:") + g.name +
                      QStringLiteral("数量为空,操作被取消"));
    return g;
}
} // namespace

QStringList storedGoodsColumns(StoredGoodsRead read)
{
    QStringList names;
    for (const StoredGoodsColumn &c : kStoredGoodsColumns)
        if (readsColumn(read, c))
            names << QString::fromUtf8(c.name);
    return names;
}

GoodsLine storedGoodsLine(const StatementResult &row, int first, StoredGoodsRead read)
{
    // Shifts each position by `first`, so the goods columns can follow other selected columns in
    // the same row.
    struct Values : StoredGoodsValues {
        const StatementResult &row;
        const int first;
        Values(const StatementResult &r, int f) : row(r), first(f) {}
        bool isNull(int at) const override { return row.isNull(first + at); }
        QString text(int at) const override { return row.text(first + at); }
        double number(int at) const override { return row.number(first + at); }
    };
    return readStoredGoods(Values(row, first), read);
}

GoodsLine storedGoodsLine(const std::function<QVariant(int)> &value)
{
    struct Values : StoredGoodsValues {
        const std::function<QVariant(int)> &value;
        explicit Values(const std::function<QVariant(int)> &v) : value(v) {}
        bool isNull(int at) const override { return value(at).isNull(); }
        QString text(int at) const override { return value(at).toString(); }
        double number(int at) const override { return value(at).toDouble(); }
    };
    // The callback sees positions from 0, and every column is read.
    return readStoredGoods(Values(value), StoredGoodsRead::Every);
}

} // namespace orv
