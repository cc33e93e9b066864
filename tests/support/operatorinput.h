#pragma once
// Grids and drop-down lists as the operator meets them: a turn of the mouse wheel over a grid,
// a drop-down's list opened by a click on its arrow, and an item chosen from a drop-down list's
// popup.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWheelEvent>

namespace orv::test {

// Turns the wheel over the grid's rows: `notches` below 0 towards the operator, above away.
inline void turnWheel(QAbstractItemView *grid, int notches)
{
    const QPoint at(5, 5);
    QWheelEvent e(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &e);
}

// `combo`'s list opened by a click on its arrow, as an operator opens it.
inline void openList(QComboBox *combo)
{
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo);
    QTest::mouseClick(combo, Qt::LeftButton, {}, arrow.center());
}

// Clicks into the list (the focus enters it), opens its popup and chooses the item in `row` with
// Enter, as the popup takes a click: the list gets the focus back as the popup closes.
inline void chooseFromList(QComboBox *combo, int row)
{
    combo->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(combo->window()));
    combo->setFocus(Qt::MouseFocusReason);
    combo->showPopup();
    QAbstractItemView *popup = combo->view();
    popup->setCurrentIndex(popup->model()->index(row, 0));
    QTest::keyClick(popup, Qt::Key_Return);
}

} // namespace orv::test
