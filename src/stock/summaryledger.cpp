/*
 * Builds and runs the in/out summary statement and keeps its rows in a table model.
 * summaryStatement fills the composed condition, the period and the goods filter into the three
 * placeholders of kSummary, collecting their binds in the order they appear in the SQL. compute
 * runs the statement, keeps each row's texts and raw figures, and sums the figures into the totals
 * row. text, rowTexts and data serve both the grid and export, with the totals row after the goods
 * rows.
 */
#include "stock/summaryledger.h"
#include "data/dbconnection.h"
#include "data/numbertext.h"

#include <QSqlQuery>

namespace orv {

namespace {
// l: the lines of the period's unreversed vouchers, with what each counts as and whether the
// condition holds for it; k: per goods row as listed; s: per goods item. The first and last
// line of an item are found by their 流水号 and read once.
const char *const kSummary =
    "with l as (select 出入库明细.流水号 as lid, 出入库明细.编号 as 编号, 出入库明细.名称 as 名称, "
    "出入库明细.仓位 as 仓位, 出入库明细.规格 as 规格, 出入库明细.单位 as 单位, 出入库明细.数量 as 数量, "
    "出入库明细.金额 as 金额, "
    "case when 出入库明细.类型 in ('入库', '相同') and 出入库单.单据类别 in ('入库', '盘点') then 1 else 0 end as rin, "
    "case when 出入库明细.类型 in ('出库', '相同') and 出入库单.单据类别 in ('出库', '盘点') then 1 else 0 end as rout, "
    "%1 as w "
    "from 出入库明细 join 出入库单 on 出入库单.ID = 出入库明细.ID "
    "where %2 and 出入库单.是否红冲 = false), "
    "k as (select 编号, 名称, 仓位, 规格, 单位, max(w) as listed, min(lid) as f, max(lid) as t, "
    "sum(case when w = 1 and rin = 1 then 数量 end) as qin, sum(case when w = 1 and rin = 1 then 金额 end) as ain, "
    "sum(case when w = 1 and rout = 1 then 数量 end) as qout, sum(case when w = 1 and rout = 1 then 金额 end) as aout "
    "from l group by 编号, 名称, 仓位, 规格, 单位), "
    "s as (select 编号, 名称, 仓位, min(f) as f, max(t) as t, sum(qin) as qin, sum(ain) as ain, "
    "sum(qout) as qout, sum(aout) as aout from k group by 编号, 名称, 仓位) "
    "select k.编号, k.名称, k.规格, k.单位, k.仓位, fl.原有库存数量, s.qin, s.ain, s.qout, s.aout, tl.结存 "
    "from k left join s on s.编号 = k.编号 and s.名称 = k.名称 and s.仓位 = k.仓位 "
    "left join 出入库明细 fl on fl.流水号 = s.f left join 出入库明细 tl on tl.流水号 = s.t "
    "where k.listed = 1%3 order by k.编号, k.名称, k.仓位, k.规格, k.单位";

QString figure(const QVariant &v)
{
    // A null figure, such as a sum with no matching lines or a first or last line not found by the
    // left join, reads "0".
    return v.isNull() ? QStringLiteral("0") : generalNumber(v.toDouble());
}
} // namespace

SqlCondition summaryStatement(const SummaryQuery &q, bool postgres)
{
    SqlCondition st;
    const SqlCondition period = periodCondition(q.from, q.to);
    // With no condition w is 1 for every line, so every goods row with a line in the period is
    // listed and all its lines count.
    QString w = QStringLiteral("1");
    if (!q.condition.isEmpty()) {
        // k.listed is max(w), so a goods row is listed when any of its lines matches. The receipt
        // and issue sums take only matching lines, while f and t take all lines, which is why
        // balances are not narrowed.
        w = "case when " + q.condition.sql + " then 1 else 0 end";
        // Bind order follows placeholder order in the SQL: the condition inside l's select first,
        // then the period in l's where, then the goods filter at the end.
        st.binds += q.condition.binds;
    }
    st.binds += period.binds;
    QString goods;
    // The goods filter applies to k's columns in the outer where.
    const SqlCondition goodsText = ledgerGoodsCondition(q.goods.item, q.goods.text, postgres, QStringLiteral("k"));
    if (!goodsText.isEmpty()) {
        goods = " and " + goodsText.sql;
        st.binds += goodsText.binds;
    }
    // The three-argument arg fills %1, %2 and %3 in one pass, so a % inside the inserted texts is
    // not read as another placeholder.
    st.sql = QString::fromUtf8(kSummary).arg(w, period.sql, goods);
    return st;
}

SummaryLedgerModel::SummaryLedgerModel(QObject *parent) : QAbstractTableModel(parent)
{
    // The totals row starts as the label and zeros, so an empty result still shows a totals row of
    // "0".
    m_totals = QStringList(ColumnCount, QString());
    m_totals[No] = totalsLabel();
    for (int c = Before; c <= After; ++c)
        m_totals[c] = QStringLiteral("0");
}

const QStringList &SummaryLedgerModel::columnTitles()
{
    static const QStringList titles{"编号", "名称", "规格", "单位", "仓位", "数量",
                                    "数量", "金额", "数量", "金额", "数量"};
    return titles;
}

const QStringList &SummaryLedgerModel::exportHeaders()
{
    static const QStringList headers{"编号",     "名称",     "规格",     "单位",     "仓位",    "上期结存",
                                     "入库数量", "入库金额", "出库数量", "出库金额", "期末结存"};
    return headers;
}

const QString &SummaryLedgerModel::totalsLabel()
{
    // Seven blanks, "合计:", nine blanks. data trims them for the grid, while rowTexts keeps them.
    static const QString label = QString(7, QLatin1Char(' ')) + QStringLiteral("合计:") + QString(9, QLatin1Char(' '));
    return label;
}

void SummaryLedgerModel::compute(Connection &c, const SummaryQuery &q)
{
    const SqlCondition st = summaryStatement(q, !c.isSqlite());
    QSqlQuery query(c.db());
    query.setForwardOnly(true);
    query.prepare(st.sql);
    for (const QVariant &b : st.binds)
        query.addBindValue(b);
    c.run(query, QStringLiteral("出入库汇总帐"));

    QVector<Row> rows;
    double totals[ColumnCount] = {};
    while (query.next()) {
        // The select's column order matches Column, so column indexes read straight across.
        Row &r = rows.emplace_back();
        for (int col = No; col <= Place; ++col)
            r.texts[col] = query.value(col).toString();
        for (int col = Before; col <= After; ++col) {
            r.figures[col - Before] = query.value(col);
            // Totals add each figure's unrounded value, with null counted as 0, and are formatted
            // only once at the end.
            totals[col] += r.figures[col - Before].toDouble();
        }
    }
    // Rows are read in full before the reset, so a failing run leaves the shown rows untouched.
    beginResetModel();
    m_rows = std::move(rows);
    for (int col = Before; col <= After; ++col)
        m_totals[col] = generalNumber(totals[col]);
    endResetModel();
}

QString SummaryLedgerModel::text(int row, int column) const
{
    if (column < 0 || column >= ColumnCount)
        return QString();
    if (row >= 0 && row < m_rows.size())
        return column < Before ? m_rows[row].texts[column] : figure(m_rows[row].figures[column - Before]);
    // The row just past the goods rows is the totals row; any other row gives empty text.
    return row == m_rows.size() ? m_totals[column] : QString();
}

QStringList SummaryLedgerModel::rowTexts(int row) const
{
    if (row >= 0 && row < m_rows.size()) {
        QStringList texts;
        for (int c = 0; c < ColumnCount; ++c)
            texts << text(row, c);
        return texts;
    }
    return row == m_rows.size() ? m_totals : QStringList();
}

int SummaryLedgerModel::rowCount(const QModelIndex &parent) const
{
    // One more than the goods rows, for the totals row.
    return parent.isValid() ? 0 : int(m_rows.size()) + 1;
}

int SummaryLedgerModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant SummaryLedgerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The totals label's blanks centre it in a sheet; the grid centres it itself.
    const bool label = index.row() == goodsRowCount() && index.column() == No;
    switch (role) {
    case Qt::DisplayRole:
        return label ? text(index.row(), No).trimmed() : text(index.row(), index.column());
    case Qt::ToolTipRole: {
        const QString t = text(index.row(), index.column()).trimmed();
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case Qt::TextAlignmentRole:
        return label ? QVariant(Qt::AlignCenter) : QVariant();
    default:
        return {};
    }
}

QVariant SummaryLedgerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return columnTitles().value(section);
    // Vertical heads number the rows from 1, the totals row included.
    return section + 1;
}

} // namespace orv
