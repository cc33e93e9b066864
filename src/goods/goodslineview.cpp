/*
 * A table view over a GoodsLineGrid that shows goods lines, either selected as whole rows or, in
 * place, edited cell by cell through a line-edit delegate that commits on every keystroke. The
 * navigation keys become pickerRequested or backRequested signals, both from the view and from an
 * open editor, whose key presses the view filters. Rows are counted from 1 here, with 0 meaning no
 * current row. The mouse wheel moves the current row by one, and a double click on a row with a
 * goods number emits editRequested.
 */
#include "goods/goodslineview.h"
#include "app/windowing.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include "goods/numberfield.h"
#include <QStyledItemDelegate>

namespace orv {

namespace {
// Editable cells: digits and one decimal point; every keystroke reaches the line,
// so its amount and the window's totals follow while the operator types.
class QuantityDelegate : public QStyledItemDelegate {
public:
    // The view is the delegate's parent, so it owns the delegate, and it is kept to reach the
    // grid's column titles and its event filter.
    QuantityDelegate(GoodsLineView *view) : QStyledItemDelegate(view), m_view(view) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *e = new QLineEdit(parent);
        // A refused paste names the cell as a save's check does: "第1行数量".
        acceptNumbersOnly(e, QStringLiteral("第%1行%2").arg(index.row() + 1).arg(m_view->lines()->columns().titles.value(index.column())));
        // The view filters the editor's keys so eventFilter can take the navigation keys before
        // the line edit uses them.
        e->installEventFilter(m_view);
        // createEditor is const, but the connection needs a non-const receiver to emit the
        // delegate's commitData signal.
        auto *self = const_cast<QuantityDelegate *>(this);
        // textEdited fires only for the operator's changes, not when the editor is filled from the
        // cell, so opening a cell commits nothing; the view's commitData then emits cellEdited.
        connect(e, &QLineEdit::textEdited, self, [self, e] { emit self->commitData(e); });
        return e;
    }

private:
    GoodsLineView *m_view;
};
} // namespace

// A negative width hides its column; widths past the model's column count are ignored, and columns
// without a width keep the default.
GoodsLineView::GoodsLineView(GoodsLineGrid *lines, const QVector<int> &widths, bool inPlace, QWidget *parent)
    : QTableView(parent), m_lines(lines), m_inPlace(inPlace)
{
    setObjectName(QStringLiteral("StringGrid1"));
    setModel(lines);
    setToolTip(QStringLiteral("双击修改货品"));
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    for (int c = 0; c < widths.size() && c < lines->columnCount(); ++c) {
        if (widths[c] < 0)
            setColumnHidden(c, true);
        else
            setColumnWidth(c, widths[c]);
    }
    // The widths given are the least a column gets: a line's texts widen it.
    widenColumnsOnFill(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // In place, a single cell is selected and an edit starts on a click of the selected cell, on
    // any key or on the edit key; otherwise whole rows are selected and nothing is editable.
    if (inPlace) {
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed |
                        QAbstractItemView::EditKeyPressed);
        setItemDelegate(new QuantityDelegate(this));
    } else {
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
}

int GoodsLineView::currentGridRow() const
{
    const QModelIndex i = currentIndex();
    // Model row 0 is grid row 1; no current index gives 0.
    return i.isValid() ? i.row() + 1 : 0;
}

// Out of range, including 0, clears the current cell. Otherwise the current column is kept, or the
// goods number column when there is none: setCurrentGridRow(3) while in column 4 selects model
// index (2, 4).
void GoodsLineView::setCurrentGridRow(int gridRow)
{
    if (gridRow < 1 || gridRow > m_lines->rowCount()) {
        setCurrentIndex(QModelIndex());
        return;
    }
    const int column = currentIndex().isValid() ? currentIndex().column() : m_lines->columns().goodsNo;
    setCurrentIndex(m_lines->index(gridRow - 1, column));
}

// Returns true when the key was consumed as a signal, so the caller skips the default handling.
bool GoodsLineView::navigationKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Right:
        emit pickerRequested();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
        emit backRequested();
        return true;
    default:
        return false;
    }
}

void GoodsLineView::commitData(QWidget *editor)
{
    // The model takes the editor's value first, so listeners of cellEdited read the new value.
    QTableView::commitData(editor);
    emit cellEdited();
}

void GoodsLineView::keyPressEvent(QKeyEvent *e)
{
    // Consumed navigation keys never reach QTableView, so the arrows don't move the current cell.
    if (navigationKey(e->key()))
        return;
    QTableView::keyPressEvent(e);
}

bool GoodsLineView::eventFilter(QObject *watched, QEvent *event)
{
    // The keys of the grid also while a cell is being edited: the typed value stays.
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
        case Qt::Key_Right:
        case Qt::Key_Left:
        case Qt::Key_Up: {
            // The value is committed before the editor closes so it is not lost; NoHint keeps the
            // close from moving to another cell, and focus returns to the view before the signal.
            auto *editor = static_cast<QWidget *>(watched);
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            setFocus();
            navigationKey(key);
            return true;
        }
        default:
            break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void GoodsLineView::wheelEvent(QWheelEvent *e)
{
    const int dy = e->angleDelta().y();
    // A horizontal scroll (dy 0) or an empty grid scrolls the usual way.
    if (dy == 0 || m_lines->rowCount() == 0) {
        QTableView::wheelEvent(e);
        return;
    }
    // Towards the operator is one row down, away one row up.
    const int row = qBound(1, currentGridRow() + (dy < 0 ? 1 : -1), m_lines->rowCount());
    setCurrentGridRow(row);
    e->accept();
}

void GoodsLineView::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The base handler runs first so the clicked cell becomes current; a row with an empty goods
    // number emits nothing.
    QTableView::mouseDoubleClickEvent(e);
    const int row = currentGridRow();
    if (row > 0 && !m_lines->cell(row, m_lines->columns().goodsNo).isEmpty())
        emit editRequested();
}

} // namespace orv
