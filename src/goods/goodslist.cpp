/*
 * Builds the goods search conditions and GoodsListModel, the goods list's table model. load runs
 * one select over 货品目录 and keeps the DataSet, with a map from list rows to dataset rows and one
 * totals row after the goods rows. refreshRow keeps a row read again in an overlay keyed by
 * dataset row, which raw reads before the DataSet. dropRows removes map entries only, and each of
 * load, refreshRow and dropRows ends with sumUp, which recomputes the totals. load must run before
 * the rows are read.
 */
#include "goods/goodslist.h"
#include "data/dbconnection.h"
#include "goods/goodslines.h"

#include <QBrush>
#include <QColor>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>

namespace orv {

namespace {
// This order fixes the column indices that raw, text and the stock columns use; column 0, 流水号, is
// what rowNo and findRowNo read.
const QStringList kColumns{"流水号", "编号", "名称", "规格", "辅助单位", "单位", "辅助库存", "库存",
                           "警戒库存", "进货价", "出货价", "供应商", "仓位", "条码", "ID"};
} // namespace

// Other servers match with like and a bound '%text%'.
GoodsCondition containsCondition(const QString &column, const QString &text, bool postgres)
{
    if (!postgres)
        return {column + " like ?", {'%' + text + '%'}};
    // The server finds a plain text by its position sooner than by a pattern (each keystroke of the
    // live search runs this over every row); ilike folds case as lower() does, so the rows are the
    // same. A text holding a wildcard or ilike's escape stays a pattern.
    static const QRegularExpression patternCharacter(QStringLiteral("[%_\\\\]"));
    // "ab" becomes the strpos test with "ab" bound; "a_b" becomes ilike with '%a_b%' bound.
    if (!text.contains(patternCharacter))
        return {"strpos(lower(" + column + "), lower(?)) > 0", {text}};
    return {column + " ilike ?", {'%' + text + '%'}};
}

// The condition compares two columns of the same row, so it has no bound values.
GoodsCondition belowWarningCondition() { return {QStringLiteral("库存 < 警戒库存"), {}}; }

const QStringList &goodsSearchItems()
{
    static const QStringList items{"按照货品拼音首字母查询", "按照编号查询",     "按照名称查询",
                                   "按照规格查询",           "按照仓位查询",     "按照条码查询",
                                   "低于警戒库存查询",       "按照备注查询",     "显示全部"};
    return items;
}

GoodsCondition goodsSearchCondition(const QString &item, const QString &text, bool postgres)
{
    static const QHash<QString, QString> columns{{"按照货品拼音首字母查询", "助记码"}, {"按照编号查询", "编号"},
                                                 {"按照名称查询", "名称"},           {"按照规格查询", "规格"},
                                                 {"按照仓位查询", "仓位"},           {"按照条码查询", "条码"},
                                                 {"按照备注查询", "备注"}};
    // An empty text gives an empty condition, which means every row, even for the below-warning
    // item.
    if (text.isEmpty())
        return {};
    if (item == QStringLiteral("低于警戒库存查询"))
        return belowWarningCondition();
    const QString column = columns.value(item);
    // An item with no column here, such as 显示全部, also gives the empty condition.
    if (column.isEmpty())
        return {};
    return containsCondition(column, text, postgres);
}

bool paintedBelowWarning(double stock, double warning)
{
    // nearbyint rounds in the current mode, which is to nearest with halves to even.
    return std::nearbyint(stock) < std::nearbyint(warning);
}

GoodsListModel::GoodsListModel(QObject *parent) : QAbstractTableModel(parent) {}

const QStringList &GoodsListModel::columnNames() { return kColumns; }

QString GoodsListModel::selectSql(const GoodsCondition &c)
{
    // The condition's SQL is appended as is; its binds are added by the caller in order. An empty
    // condition gives "select … from 货品目录 order by 流水号".
    QString sql = "select " + kColumns.join(',') + " from 货品目录";
    if (!c.isEmpty())
        sql += " where " + c.sql;
    return sql + " order by 流水号";
}

void GoodsListModel::load(Connection &c, const GoodsListQuery &q)
{
    DataSet rows(&c);
    rows.setSql(selectSql(q.condition));
    for (const QVariant &b : q.condition.binds)
        rows.addBindValue(b);
    // The new rows are opened before the reset begins, so a DbError from open leaves the model
    // showing its old rows.
    rows.open();
    beginResetModel();
    // Releasing the rows shown before (a hundred thousand of them, say) waits until the new
    // ones are on screen: the next turn of the event loop, or the model's end.
    auto previous = std::make_shared<DataSet>(std::move(m_rows));
    QTimer::singleShot(0, this, [previous] {});
    m_rows = std::move(rows);
    m_query = q;
    // The overlay and the identity map belong to the new dataset: list row i is dataset row i
    // until rows are dropped.
    m_fresh.clear();
    m_map.resize(m_rows.recordCount());
    for (int i = 0; i < m_map.size(); ++i)
        m_map[i] = i;
    m_stockCol = int(kColumns.indexOf("库存"));
    m_auxCol = int(kColumns.indexOf("辅助库存"));
    m_warnCol = int(kColumns.indexOf("警戒库存"));
    sumUp();
    endResetModel();
}

void GoodsListModel::sumUp()
{
    // With no goods rows both totals are "", and the totals row shows only its label.
    if (m_map.isEmpty()) {
        m_stockTotal.clear();
        m_auxTotal.clear();
        return;
    }
    // Exact sums of the four-decimal values (an empty one counts as 0), shown from their units, so
    // the totals row adds up as the stored values do, at any size.
    Total4 stock, aux;
    for (int r = 0; r < m_map.size(); ++r) {
        stock.add(raw(r, m_stockCol).toDouble());
        aux.add(raw(r, m_auxCol).toDouble());
    }
    m_stockTotal = stock.text();
    m_auxTotal = aux.text();
}

const QVariant &GoodsListModel::raw(int row, int column) const
{
    // Row must be a goods row; a row read again by refreshRow takes the place of the loaded
    // values.
    const int source = m_map[row];
    const auto fresh = m_fresh.constFind(source);
    if (fresh != m_fresh.cend())
        return (*fresh)[column];
    return m_rows.value(source, column);
}

QString GoodsListModel::text(int row, int column) const
{
    if (column < 0 || column >= kColumns.size())
        return QString();
    // The totals row has its label in column 1 (编号) and the sums in the stock columns.
    if (row == goodsRowCount()) {
        if (column == 1)
            return m_query.totalsLabel;
        if (column == m_stockCol)
            return m_stockTotal;
        if (column == m_auxCol)
            return m_auxTotal;
        return QString();
    }
    if (!isGoodsRow(row))
        return QString();
    return Field(&raw(row, column), false).asString();
}

// An unknown column name gives index -1 and so an empty text.
QString GoodsListModel::text(int row, const QString &column) const { return text(row, int(kColumns.indexOf(column))); }

// The totals row and rows out of range give 0.
qint64 GoodsListModel::rowNo(int row) const { return isGoodsRow(row) ? raw(row, 0).toLongLong() : 0; }

// A linear scan of the list rows; -1 when the 流水号 is absent or its row was dropped.
int GoodsListModel::findRowNo(qint64 rowNo) const
{
    for (int r = 0; r < goodsRowCount(); ++r)
        if (raw(r, 0).toLongLong() == rowNo)
            return r;
    return -1;
}

bool GoodsListModel::paintedRed(int row) const
{
    if (!isGoodsRow(row))
        return false;
    return paintedBelowWarning(raw(row, m_stockCol).toDouble(), raw(row, m_warnCol).toDouble());
}

bool GoodsListModel::refreshRow(Connection &c, int row)
{
    if (!isGoodsRow(row))
        return false;
    DataSet q(&c);
    q.setSql("select " + kColumns.join(',') + " from 货品目录 where 流水号 = ?");
    q.addBindValue(rowNo(row));
    q.open();
    if (q.isEmpty())
        return false;
    QVector<QVariant> values(kColumns.size());
    for (int col = 0; col < kColumns.size(); ++col)
        values[col] = q.value(0, col);
    // It is keyed by dataset row, not list row, so it stays with its goods when dropRows shifts
    // the list rows below.
    m_fresh.insert(m_map[row], values);
    sumUp();
    // Both the row and the totals row are signalled, because the sums may have changed with the
    // row.
    emit dataChanged(index(row, 0), index(row, int(kColumns.size()) - 1));
    emit dataChanged(index(goodsRowCount(), 0), index(goodsRowCount(), int(kColumns.size()) - 1));
    return true;
}

void GoodsListModel::dropRows(QList<int> rows)
{
    // Sorting in descending order lets each removal leave the indices still to come unchanged, and
    // unique then removes duplicates: [2, 5, 2] becomes [5, 2].
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows) {
        if (!isGoodsRow(r))
            continue;
        beginRemoveRows(QModelIndex(), r, r);
        // Only the map entry goes; the dataset keeps its row, which no list row refers to any
        // more.
        m_map.remove(r);
        endRemoveRows();
    }
    sumUp();
    emit dataChanged(index(goodsRowCount(), 0), index(goodsRowCount(), int(kColumns.size()) - 1));
}

// One more than the goods rows, so even an empty list has its totals row.
int GoodsListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : goodsRowCount() + 1; }

int GoodsListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(kColumns.size()); }

QVariant GoodsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::ToolTipRole: {
        const QString t = text(index.row(), index.column());
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case Qt::BackgroundRole:
        if (paintedRed(index.row()))
            return QBrush(Qt::red);
        return {};
    default:
        return {};
    }
}

QVariant GoodsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return kColumns.value(section);
    // The vertical headers number the rows from 1.
    return section + 1;
}

} // namespace orv
