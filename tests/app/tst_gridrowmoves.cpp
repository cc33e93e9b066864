// A whole-row grid's current row as the lists move it: the wheel moves it a row at a time (over a
// focused grid only, unless any grid may take it), stopping at either end; Home and End go to the
// first and the last row, in the column current before.
#include "app/gridrowmoves.h"
#include "operatorinput.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {
struct Grid {
    QStandardItemModel model{5, 3};
    QTableView grid;
    explicit Grid(bool onlyWhenFocused)
    {
        grid.setModel(&model);
        grid.setSelectionBehavior(QAbstractItemView::SelectRows);
        new RowMoves(&grid, onlyWhenFocused);
        grid.show();
        grid.activateWindow();
        grid.setFocus();
    }
    int row() const { return grid.currentIndex().row(); }
};
} // namespace

class TestGridRowMoves : public QObject {
    Q_OBJECT
private slots:
    void wheelMovesTheCurrentRow()
    {
        Grid g(false);
        makeRowCurrent(&g.grid, 1);
        turnWheel(&g.grid, -1);
        QCOMPARE(g.row(), 2);
        turnWheel(&g.grid, 1);
        turnWheel(&g.grid, 1);
        QCOMPARE(g.row(), 0);
        turnWheel(&g.grid, 1); // the first row stays
        QCOMPARE(g.row(), 0);
        makeRowCurrent(&g.grid, 4);
        turnWheel(&g.grid, -1); // the last row stays
        QCOMPARE(g.row(), 4);
        makeRowCurrent(&g.grid, 7); // out of range: nothing
        QCOMPARE(g.row(), 4);
    }

    void onlyAFocusedGridTakesTheWheel()
    {
        Grid g(true);
        QVERIFY(QTest::qWaitForWindowActive(&g.grid));
        makeRowCurrent(&g.grid, 1);
        turnWheel(&g.grid, -1);
        QCOMPARE(g.row(), 2);
        g.grid.clearFocus();
        turnWheel(&g.grid, -1);
        QCOMPARE(g.row(), 2);
    }

    void homeAndEndKeepTheColumn()
    {
        Grid g(false);
        g.grid.setCurrentIndex(g.model.index(2, 1));
        QTest::keyClick(&g.grid, Qt::Key_End);
        QCOMPARE(g.grid.currentIndex(), g.model.index(4, 1));
        QTest::keyClick(&g.grid, Qt::Key_Home);
        QCOMPARE(g.grid.currentIndex(), g.model.index(0, 1));
    }
};

QTEST_MAIN(TestGridRowMoves)
#include "tst_gridrowmoves.moc"
