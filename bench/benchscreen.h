#pragma once
// A screen written by hand, for floors that show what a window shows: a table of texts, and its
// columns widened to the texts they show, each text measured once.
#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QTableView>
#include <QVector>

namespace orv::bench {

// A table of texts, as a hand-written screen keeps what it shows.
class Texts : public QAbstractTableModel {
public:
    QStringList titles;
    QVector<QStringList> rows;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(titles.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(rows[index.row()][index.column()]) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        return orientation == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(titles.value(section)) : QVariant();
    }
    void replace(QVector<QStringList> newRows)
    {
        beginResetModel();
        rows = std::move(newRows);
        endResetModel();
    }
};

// A value as a plain screen shows it.
inline QString shown(const QVariant &v)
{
    if (v.isNull())
        return QString();
    return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
}

// The columns of a grid of texts widened to what they show, a text measured the first time it is
// shown.
class TextWidths {
public:
    explicit TextWidths(const QTableView &grid)
        // A cell's text between the style's margins, and the grid line.
        : m_margin(2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1)
    {
    }
    // Columns from `first` on that are shown.
    void widen(QTableView &grid, const Texts &texts, int first = 0)
    {
        const QFontMetrics metrics(grid.font());
        m_measured.resize(texts.titles.size());
        for (int col = first; col < texts.titles.size(); ++col) {
            if (grid.isColumnHidden(col))
                continue;
            int want = 0;
            QHash<QString, int> &known = m_measured[col];
            for (const QStringList &row : texts.rows) {
                auto it = known.constFind(row[col]);
                if (it == known.constEnd())
                    it = known.insert(row[col], metrics.horizontalAdvance(row[col]) + m_margin);
                want = qMax(want, *it);
            }
            if (want > grid.columnWidth(col))
                grid.setColumnWidth(col, want);
        }
    }

private:
    QVector<QHash<QString, int>> m_measured;
    int m_margin;
};

} // namespace orv::bench
