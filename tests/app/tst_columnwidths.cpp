// A grid's columns widen to their captions and texts exactly as the view itself measures them,
// also when the grid is refilled with texts it has measured before, gets a new font, hides rows
// or holds more rows than the view reads for a hint.
#include "app/windowing.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace orv;

namespace {
const QStringList kCaptions{"编号", "名称", "单据编号", "数量"};

void fill(QStandardItemModel &m, const QList<QStringList> &rows)
{
    m.clear();
    m.setHorizontalHeaderLabels(kCaptions);
    for (const QStringList &r : rows) {
        QList<QStandardItem *> items;
        for (const QString &t : r)
            items << new QStandardItem(t);
        m.appendRow(items);
    }
}

// Each column narrowed, widened again, and held to what the view's own hints ask for.
void checkWidths(QTableView &grid)
{
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        grid.setColumnWidth(c, 5);
    widenColumnsToContent(&grid);
    const QAbstractItemView *view = &grid;
    for (int c = 0; c < grid.model()->columnCount(); ++c) {
        const int want = qMax(5, qMax(grid.horizontalHeader()->sectionSizeHint(c), view->sizeHintForColumn(c)));
        QCOMPARE(grid.columnWidth(c), want);
    }
}
} // namespace

class TestColumnWidths : public QObject {
    Q_OBJECT
private slots:
    void widthsAsTheViewMeasures()
    {
        QStandardItemModel model;
        QTableView grid;
        grid.setModel(&model);
        grid.resize(600, 300);
        grid.show();
        const QList<QStringList> first{{"HP00001", "货品一", "CGJH-240601-001", "12"},
                                       {"HP00002", "一个名称很长很长的货品", "X", "1234567.25"},
                                       {"", "", "", ""}};
        fill(model, first);
        checkWidths(grid);
        // Refilled: texts met before, new ones wider and narrower.
        fill(model, {{"HP00001", "货品一", "CGJH-240601-001-备注很长的单据编号", "12"}, {"H", "名", "1", "0"}});
        checkWidths(grid);
        fill(model, first);
        checkWidths(grid);
        // A larger font measures anew.
        QFont big = grid.font();
        big.setPointSize(big.pointSize() * 2);
        grid.setFont(big);
        checkWidths(grid);
        // A hidden row asks for nothing.
        grid.setRowHidden(1, true);
        checkWidths(grid);
        grid.setRowHidden(1, false);
        // More rows than the view reads for a hint: the view's own reading.
        grid.verticalHeader()->setResizeContentsPrecision(2);
        checkWidths(grid);
        // A sorted column's caption carries the indicator.
        grid.setSortingEnabled(true);
        grid.sortByColumn(1, Qt::DescendingOrder);
        checkWidths(grid);
    }

    void aColumnWiderAlreadyKeepsItsWidth()
    {
        QStandardItemModel model;
        QTableView grid;
        grid.setModel(&model);
        fill(model, {{"1", "2", "3", "4"}});
        grid.setColumnWidth(2, 400);
        grid.setColumnHidden(3, true);
        const int hidden = grid.horizontalHeader()->sectionSize(3);
        widenColumnsToContent(&grid);
        QCOMPARE(grid.columnWidth(2), 400);
        QCOMPARE(grid.horizontalHeader()->sectionSize(3), hidden);
    }
};

QTEST_MAIN(TestColumnWidths)
#include "tst_columnwidths.moc"
