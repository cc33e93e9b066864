// The designer's pages: the dialog-page window, the tabs and their captions, and the
// commands that add, delete and reorder pages (keeping sub-reports on their pages).
#include "report/designer/frdesignerform.h"
#include "report/designer/frdesignerpage.h"

#include "report/engine/frband.h"
#include "report/engine/frfonts.h"
#include "report/engine/frlocale.h"
#include "report/engine/frstrings.h"
#include "report/engine/frtbitems.h"
#include "report/engine/frtoolbar.h"

#include "common/prompt.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTabBar>

namespace {

// Every sub-report object of the report, with the page it lies on.
template <typename F> void forEachSubReport(TfrReport *report, F f)
{
    // Objects are walked from last to first, so the callback may delete the object at index i
    // without shifting any object still to be visited.
    if (!report)
        return;
    for (TfrPage *page : report->Pages().List())
        for (int i = int(page->Objects.size()) - 1; i >= 0; --i)
            if (auto *sub = dynamic_cast<TfrSubReportView *>(page->Objects[i]))
                f(page, i, sub);
}
} // namespace

QString TfrDesignerForm::SubReportTabTitle(int index) const
{
    QString title;
    // Every match overwrites the title, so when several sub-reports point at one page the last one
    // visited names the tab: the lowest-placed such object on the last page holding one.
    forEachSubReport(CurrentReport, [&](TfrPage *, int, TfrSubReportView *sub) {
        if (sub->SubReportPage == index)
            title = sub->Name;
    });
    // With no sub-report, index 2 gives the localized page word followed by "3".
    return title.isEmpty() ? GetLocalizedString(frRes::PageWord) + QString::number(index + 1) : title;
}

void TfrDesignerForm::FollowPageKind(TfrPage *page)
{
    const bool dialog = page->PageType == ptDialog;
    // A dialog page edits its design surface in a floating window instead of the scroll box, and
    // the object buttons trade places so the dialog set shows.
    if (dialog && !DialogPageWindow) {
        if (!Button(QStringLiteral("OB2"))->isHidden())
            SwapObjectButtons();
        DialogPageWindow = new TfrPageForm(this);
        DialogPageWindow->OnKeyDown = [this](int key, Qt::KeyboardModifiers mods) {
            bool used = false;
            Guarded([&] { used = DialogPageKeyDown(key, mods); });
            return used;
        };
        DesignSurface->setParent(DialogPageWindow);
        DesignSurface->show();
        DialogPageWindow->setWindowIcon(windowIcon());
        // Showing waits until the designer is on screen; the window may be gone by then, hence the
        // check.
        WhenOnScreen([this] {
            if (DialogPageWindow)
                DialogPageWindow->show();
        });
    } else if (!dialog && DialogPageWindow) {
        // Cleared before the window goes, so its teardown cannot write bounds back into the page.
        DialogPageWindow->OnBoundsChanged = nullptr;
        if (Button(QStringLiteral("OB2"))->isHidden())
            SwapObjectButtons();
        DesignSurface->setParent(ScrollBox1->widget());
        DesignSurface->show();
        delete DialogPageWindow.data();
    }
    if (DialogPageWindow) {
        // The handler is detached while the stored bounds are applied, otherwise setGeometry would
        // call StoreDialogBounds and mark the report modified just for showing the page.
        DialogPageWindow->OnBoundsChanged = nullptr;
        DialogPageWindow->setGeometry(page->DialogLeft, page->DialogTop, page->DialogWidth, page->DialogHeight);
        DialogPageWindow->OnBoundsChanged = [this] { Guarded([this] { StoreDialogBounds(); }); };
        DialogPageWindow->setWindowTitle(page->Caption);
        QPalette pal = DialogPageWindow->palette();
        pal.setColor(QPalette::Window, FrColor(page->Color));
        DialogPageWindow->setPalette(pal);
    }
}

void TfrDesignerForm::StoreDialogBounds()
{
    TfrPage *page = DesignerPage;
    if (!page || page->PageType != ptDialog || !DialogPageWindow)
        return;
    const QRect r = DialogPageWindow->geometry();
    page->DialogLeft = r.left();
    page->DialogTop = r.top();
    page->DialogWidth = r.width();
    page->DialogHeight = r.height();
    // A moved or resized dialog window counts as an edit, and the surface is placed again to
    // match.
    SetModified(true);
    PlaceSurface();
}

void TfrDesignerForm::SwapObjectButtons()
{
    for (QWidget *w : Panel4->Items()) {
        auto *b = qobject_cast<TfrTBButton *>(w);
        // OB1 stays as it is; each other button flips between shown and hidden, so calling this
        // twice restores the original set.
        if (!b || b == Button(QStringLiteral("OB1")))
            continue;
        b->setVisible(b->isHidden());
        b->setGeometry(1000, 1000, 22, 22);
    }
    Panel4->AdjustBounds();
    if (TfrDock *dock = Panel4->Dock())
        dock->AdjustBounds();
}

bool TfrDesignerForm::DialogPageKeyDown(int key, Qt::KeyboardModifiers mods)
{
    const bool ctrl = mods & Qt::ControlModifier;
    // The Ctrl letter keys map to the older clipboard keys that FormKeyDown handles: Ctrl+C keeps
    // its modifiers and becomes Ctrl+Insert, Ctrl+X becomes Shift+Delete, and Ctrl+V becomes
    // Shift+Insert.
    if (ctrl && key == Qt::Key_C) {
        key = Qt::Key_Insert;
    } else if (ctrl && key == Qt::Key_X) {
        key = Qt::Key_Delete;
        mods = Qt::ShiftModifier;
    } else if (ctrl && key == Qt::Key_V) {
        key = Qt::Key_Insert;
        mods = Qt::ShiftModifier;
    } else if (ctrl && key == Qt::Key_A) {
        SelectAll();
        return true;
    }
    return FormKeyDown(key, mods);
}

void TfrDesignerForm::AddReportPage()
{
    if ((Model.DesignerRestrictions & frdrDontCreatePage) || !CurrentReport)
        return;
    ResetSelection();
    TfrPages &pages = CurrentReport->Pages();
    const int index = pages.Add();
    TfrPage *page = pages[index];
    page->Name = TfrPage::CreateUniqueName(CurrentReport);
    // The new page is made the designer page first so that the page-options command works on it;
    // LastCommandDone then reports whether it was confirmed.
    DesignerPage = page;
    PgB3Click();
    if (LastCommandDone) {
        SetModified(true);
        SwitchDesignerPage(index);
    } else {
        // Cancelled page options take the new page away again.
        DesignerPage = nullptr;
        pages.Delete(index);
        // After the delete, qMin keeps the shown index within the remaining pages.
        SwitchDesignerPage(qMin(CurPageIndex, pages.Count() - 1));
    }
}

void TfrDesignerForm::PgB4Click()
{
    if ((Model.DesignerRestrictions & frdrDontCreatePage) || !CurrentReport)
        return;
    TfrPages &pages = CurrentReport->Pages();
    const int index = pages.Add();
    TfrPage *page = pages[index];
    page->Name = TfrPage::CreateUniqueName(CurrentReport);
    page->PageType = ptDialog;
    SetModified(true);
    SwitchDesignerPage(index);
}

void TfrDesignerForm::PgB2Click()
{
    // The last remaining page cannot be deleted from here.
    if (!CurrentReport || CurrentReport->Pages().Count() <= 1)
        return;
    if (orv::prompt().message(this, GetLocalizedString(frRes::Confirm), GetLocalizedString(frRes::DeletePageQuestion), QMessageBox::Question,
                              QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        RemovePage(CurPageIndex);
}

void TfrDesignerForm::RemovePage(int index)
{
    if ((Model.DesignerRestrictions & frdrDontDeletePage) || !CurrentReport)
        return;
    // The report is marked modified even if the index then turns out to be out of range.
    SetModified(true);
    TfrPages &pages = CurrentReport->Pages();
    // The page's objects go: no step may point at them afterwards.
    RunReportCall([&] {
        if (index < 0 || index >= pages.Count())
            return;
        // A sole page is emptied instead of removed, so a report never ends up with no pages.
        if (pages.Count() == 1) {
            pages[index]->Clear();
            return;
        }
        pages.Delete(index);
        // This must run after the delete: sub-reports on the removed page go, and those pointing
        // past it move down one. For example, removing page 1 turns a link to page 3 into a link
        // to page 2.
        DropSubReportLinks(index);
        CurPageIndex = 0;
    });
}

void TfrDesignerForm::DropSubReportLinks(int index)
{
    forEachSubReport(CurrentReport, [index](TfrPage *page, int i, TfrSubReportView *sub) {
        if (sub->SubReportPage == index)
            page->Delete(i);
        else if (sub->SubReportPage > index)
            --sub->SubReportPage;
    });
}

void TfrDesignerForm::RelinkSubReports(int oldIndex, int newIndex)
{
    forEachSubReport(CurrentReport, [&](TfrPage *, int, TfrSubReportView *sub) {
        if (sub->SubReportPage == oldIndex)
            sub->SubReportPage = newIndex;
    });
}

void TfrDesignerForm::Tab1DragDrop(QPoint p)
{
    const int target = Tab1->tabAt(p);
    const int current = CurPageIndex;
    // Dropped beside the tabs, or on its own tab: nothing moves.
    if (!CurrentReport || target < 0 || target == current)
        return;
    // Sub-reports on the dragged page are parked at -1 so the shifting below leaves them alone,
    // then they are placed on the target. For current 1 and target 3, links to 2 become 1 and
    // links to 3 become 2, ascending; descending would carry page 3's links on to 1. A move
    // leftward shifts in descending order for the same reason.
    RelinkSubReports(current, -1);
    if (target < current)
        for (int i = current - 1; i >= target; --i)
            RelinkSubReports(i, i + 1);
    else
        for (int i = current + 1; i <= target; ++i)
            RelinkSubReports(i, i - 1);
    RelinkSubReports(-1, target);
    CurrentReport->Pages().Move(current, target);
    // Both histories are dropped after a move.
    Model.ClearUndo();
    Model.ClearRedo();
    SetModified(true);
    // The page shown stays shown, at its new place.
    SwitchDesignerPage(target);
}

bool TfrDesignerForm::TabEvent(QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(e);
        m_tabDragging = false;
        // Only a left press on a tab can start a drag; anywhere else -1 disables it.
        m_tabDragFrom = m->button() == Qt::LeftButton ? Tab1->tabAt(m->position().toPoint()) : -1;
        m_tabPressAt = m->position().toPoint();
        // The press goes on to the tab bar, so an ordinary click still switches tabs.
        return false;
    }
    case QEvent::MouseMove: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m_tabDragFrom >= 0 && (m->buttons() & Qt::LeftButton) && !m_tabDragging
            && (m->position().toPoint() - m_tabPressAt).manhattanLength() >= QApplication::startDragDistance()) {
            m_tabDragging = true;
            Tab1->setCursor(Qt::DragMoveCursor);
        }
        return m_tabDragging;
    }
    case QEvent::MouseButtonRelease: {
        auto *m = static_cast<QMouseEvent *>(e);
        // The drag state is reset before the drop runs, so a failing drop cannot leave the tab bar
        // stuck in dragging mode.
        const bool dropped = m_tabDragging;
        m_tabDragging = false;
        m_tabDragFrom = -1;
        Tab1->unsetCursor();
        if (dropped)
            Guarded([&] { Tab1DragDrop(m->position().toPoint()); });
        return false;
    }
    default:
        return false;
    }
}
