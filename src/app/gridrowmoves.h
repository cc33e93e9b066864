#pragma once
// The current row of a whole-row grid as the lists move it: by the program (makeRowCurrent) and
// by the operator's wheel and keys (RowMoves).
#include <QAbstractItemView>
#include <QObject>

namespace orv {

// Makes `row` of the grid current, in the column current before (nothing when out of range).
void makeRowCurrent(QAbstractItemView *grid, int row);

// Turning the mouse wheel over the grid (over the focused grid only, when asked so) moves the
// current row one row down (towards the operator) or up instead of scrolling, and Home and End
// go to the first and the last row. Owned by the grid.
class RowMoves : public QObject {
public:
    explicit RowMoves(QAbstractItemView *grid, bool onlyWhenFocused = true);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_grid;
    bool m_onlyWhenFocused;
};

} // namespace orv
