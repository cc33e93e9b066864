/*
 * Moves the current row of a grid. makeRowCurrent sets a row if it is in range, keeping the
 * column. RowMoves is parented to the grid and filters the grid's key presses and its viewport's
 * wheel events into calls of makeRowCurrent.
 */
#include "app/gridrowmoves.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace orv {

void makeRowCurrent(QAbstractItemView *grid, int row)
{
    const QAbstractItemModel *m = grid->model();
    // With no current index the column is -1, so qMax picks column 0.
    if (m && row >= 0 && row < m->rowCount())
        grid->setCurrentIndex(m->index(row, qMax(0, grid->currentIndex().column())));
}

RowMoves::RowMoves(QAbstractItemView *grid, bool onlyWhenFocused)
    : QObject(grid), m_grid(grid), m_onlyWhenFocused(onlyWhenFocused)
{
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
}

bool RowMoves::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Home || k->key() == Qt::Key_End) {
            // With an empty model End asks for row -1, which makeRowCurrent ignores, yet the key
            // is still consumed.
            makeRowCurrent(m_grid, k->key() == Qt::Key_Home ? 0 : m_grid->model()->rowCount() - 1);
            return true;
        }
        return false;
    }
    if (watched == m_grid)
        return false;
    if (event->type() != QEvent::Wheel || (m_onlyWhenFocused && !m_grid->hasFocus()))
        return QObject::eventFilter(watched, event);
    const int dy = static_cast<QWheelEvent *>(event)->angleDelta().y();
    if (dy != 0)
        makeRowCurrent(m_grid, m_grid->currentIndex().row() + (dy < 0 ? 1 : -1));
    return true;
}

} // namespace orv
