/*
 * A toolbar widget that either lies on a TfrDock or floats inside its own TfrFloatWindow, with
 * every child widget added to it laid out as an item. barItems turns the grip and items into
 * BarItem records for the frdock helpers, and realign and ArrangeItems write the computed places
 * back; m_realigning stops the resizes this causes from starting another layout. Mouse events from
 * the toolbar and its grip go through handleMouse to DragPress, DragMove and DragRelease; docked
 * drags move by whole rows through MoveInDock, and once floating the float window's own drag takes
 * over. SaveToolbarState and RestoreToolbarState keep position, size, floating state, visibility
 * and dock name in the user settings.
 */
#include "report/engine/frtoolbar.h"
#include "report/engine/frdock.h"
#include "report/engine/frfloatwindow.h"
#include "report/engine/frformstate.h"
#include "report/engine/frreport.h"

#include "common/settings.h"

#include <QChildEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

using namespace frdock;

namespace {

int itemAlign(const QWidget *w, int fallback)
{
    // Each item's alignment lives in its "Align" dynamic property; an item without one gets the
    // fallback.
    const QVariant a = w->property("Align");
    return a.isValid() ? a.toInt() : fallback;
}

// A 3D edge one pixel wide: light on the top and left, dark on the bottom and right.
void raisedFrame(QPainter &p, const QRect &r, const QPalette &pal)
{
    // Light on the top and left edges, dark on the bottom and right, drawn on the rect's own
    // outermost pixels.
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

} // namespace

// ---------------------------------------------------------------------------

TfrDragBox::TfrDragBox(TfrToolBar *toolbar)
    : QWidget(toolbar), m_toolbar(toolbar)
{
    resize(TfrToolBar::GripSize, TfrToolBar::GripSize);
    setCursor(Qt::SizeAllCursor);
}

void TfrDragBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    // Two raised bars 3 pixels thick at offsets 2 and 5 across the grip, lying horizontal on a
    // vertical dock and vertical otherwise.
    if (m_toolbar->DockOrientation() == orVertical) {
        raisedFrame(p, QRect(0, 2, width(), 3), pal);
        raisedFrame(p, QRect(0, 5, width(), 3), pal);
    } else {
        raisedFrame(p, QRect(2, 0, 3, height()), pal);
        raisedFrame(p, QRect(5, 0, 3, height()), pal);
    }
}

// The grip passes its mouse events to the toolbar, so pressing on the grip starts the toolbar's
// drag.
void TfrDragBox::mousePressEvent(QMouseEvent *event) { m_toolbar->handleMouse(event); }
void TfrDragBox::mouseMoveEvent(QMouseEvent *event) { m_toolbar->handleMouse(event); }
void TfrDragBox::mouseReleaseEvent(QMouseEvent *event) { m_toolbar->handleMouse(event); }

// ---------------------------------------------------------------------------

TfrToolBar::TfrToolBar(QWidget *parent)
    : QWidget(parent), m_owner(parent ? parent->window() : nullptr)
{
    resize(100, 26);
    // Set while the grip is made, so childEvent, which sees it added while m_grip is still null,
    // does not take it as an item.
    m_realigning = true;   // the grip is no item
    m_grip = new TfrDragBox(this);
    m_realigning = false;
}

TfrToolBar::~TfrToolBar()
{
    if (TfrFloatWindow *w = m_floatWindow) {
        // Cleared before ReleaseToolBar so nothing reached from the window finds it, and deleted
        // later rather than at once.
        m_floatWindow = nullptr;
        w->ReleaseToolBar();
        w->hide();
        w->deleteLater();
    }
}

// Null while floating, since the parent is then the float window.
TfrDock *TfrToolBar::Dock() const { return qobject_cast<TfrDock *>(parentWidget()); }

int TfrToolBar::DockOrientation() const
{
    const TfrDock *dock = Dock();
    return dock ? orientationOf(dock->Align()) : orNone;
}

QList<QWidget *> TfrToolBar::Items() const
{
    QList<QWidget *> out;
    // Items deleted meanwhile show as null entries and are skipped.
    for (const QPointer<QWidget> &w : m_items)
        if (w)
            out << w;
    return out;
}

bool TfrToolBar::IsVisible() const
{
    // Floating, the visibility is the float window's, not the toolbar's own.
    if (m_floating && m_floatWindow)
        return !m_floatWindow->isHidden();
    return !isHidden();
}

void TfrToolBar::SetVisible(bool visible)
{
    if (m_floating && m_floatWindow) {
        m_floatWindow->setVisible(visible);
        return;
    }
    // A hidden toolbar keeps the place it had, which the others may have taken meanwhile
    // (its row closed up, or a stored layout put two at one place): it goes to a new row.
    if (visible && isHidden() && Dock() && CoversAnotherToolbar()) {
        AddToDock(Dock());
        return;
    }
    setVisible(visible);
    // A hidden toolbar gives its row up; shown again it takes one.
    if (TfrDock *dock = Dock())
        dock->AdjustBounds();
}

bool TfrToolBar::CoversAnotherToolbar() const
{
    const TfrDock *dock = Dock();
    if (!dock)
        return false;
    // Only visible sibling toolbars on the same dock count, compared in dock coordinates.
    for (const QObject *o : dock->children())
        if (auto *other = qobject_cast<const TfrToolBar *>(o);
            other && other != this && !other->isHidden() && other->geometry().intersects(geometry()))
            return true;
    return false;
}

// ---- items

QList<BarItem> TfrToolBar::barItems() const
{
    // Items lie from the start of the bar: the top on a vertical dock, the left otherwise.
    const int fallback = DockOrientation() == orVertical ? alTop : alLeft;
    QList<BarItem> items;
    // The grip is 11 pixels along the toolbar; its alignment stretches it across.
    items << BarItem{QRect(m_grip->pos(), QSize(GripSize, GripSize)), m_grip->Align, !m_grip->isHidden(), true, -1};
    // New items are put far past every other, each 1000 further, so two new items sit at
    // (1000000,1000000) and (1001000,1001000) and keep their order of adding.
    int far = 1000000;
    for (int i = 0; i < m_items.size(); ++i) {
        QWidget *w = m_items[i];
        if (!w)
            continue;
        // The tag is the index into m_items, -1 for the grip, so results can be matched back to
        // widgets.
        BarItem b{w->geometry(), itemAlign(w, fallback), !w->isHidden(), false, i};
        if (m_newItems.contains(w)) {   // a new item goes behind the others
            b.rect.moveTo(far, far);
            far += 1000;
        }
        items << b;
    }
    return items;
}

void TfrToolBar::realign()
{
    // Moving items and resizing raise events that call realign again; the flag stops that
    // recursion.
    if (m_realigning)
        return;
    m_realigning = true;
    const int fallback = DockOrientation() == orVertical ? alTop : alLeft;
    // Items without an alignment get the fallback stored, so later reads find it as a property.
    for (const QPointer<QWidget> &w : std::as_const(m_items))
        if (w && !w->property("Align").isValid())
            w->setProperty("Align", fallback);
    QList<BarItem> items = barItems();
    // New items count as new for one layout only.
    m_newItems.clear();
    // Inset by one pixel so items do not cover the raised frame.
    alignItems(rect().adjusted(1, 1, -1, -1), items);
    for (const BarItem &b : std::as_const(items)) {
        QWidget *w = b.grip ? m_grip : m_items.value(b.tag).data();
        if (w && w->geometry() != b.rect)
            w->setGeometry(b.rect);
    }
    m_realigning = false;
}

// Lays items out afresh for the current dock side, then rewrites m_items in the arranged order,
// dropping deleted items.
void TfrToolBar::ArrangeItems()
{
    const int orientation = DockOrientation();
    m_grip->Align = orientation == orVertical ? alTop : alLeft;
    QList<BarItem> items = barItems();
    m_newItems.clear();
    QSize s = size();
    arrangeItems(orientation, s, items);
    QList<QPointer<QWidget>> order;
    for (const BarItem &b : std::as_const(items)) {
        if (b.grip)
            continue;
        QWidget *w = m_items.value(b.tag);
        if (!w)
            continue;
        w->setProperty("Align", b.align);
        w->move(b.rect.topLeft());
        order << w;
    }
    m_items = order;
    // The resize is made with the flag set so resizeEvent skips its realign, which runs once
    // afterwards on the final size.
    m_realigning = true;
    resize(s);
    m_realigning = false;
    realign();
    m_grip->update();
}

void TfrToolBar::AdjustBounds()
{
    ArrangeItems();
    // Only the length along the dock changes; the thickness stays.
    const int length = barLength(DockOrientation(), barItems());
    if (DockOrientation() == orVertical)
        resize(width(), length);
    else
        resize(length, height());
    realign();
}

// ---- docking and floating

void TfrToolBar::DockTo(TfrDock *dock, int x, int y)
{
    if (!dock)
        return;
    // Hidden while it changes parent and is placed, shown once placed.
    hide();
    if (TfrFloatWindow *w = m_floatWindow) {
        m_floatWindow = nullptr;
        w->ReleaseToolBar();
        w->hide();
        w->deleteLater();   // it may be handling the mouse event that brought us here
    }
    TfrDock *old = Dock();
    // The old dock lays out again after the toolbar leaves it, so its rows close up.
    setParent(dock);
    if (old && old != dock)
        old->AdjustBounds();
    m_floating = false;
    m_owner = dock->window();
    // The grip is hidden while floating and shown again when docked.
    m_grip->show();
    ArrangeItems();
    move(x, y);
    show();
    dock->AdjustBounds();
}

void TfrToolBar::AddToDock(TfrDock *dock)
{
    if (!dock)
        return;
    // The thickness the toolbar has once it lies along the dock.
    const int thick = qMin(width(), height());
    int x = 0, y = 0;
    // Top and left docks take it one pixel inside their far edge; bottom and right docks take it
    // just before their near edge, so thickness 26 on a bottom dock gives y = -25.
    switch (dock->Align()) {
    case alTop: y = dock->height() - 1; break;
    case alBottom: y = 1 - thick; break;
    case alLeft: x = dock->width() - 1; break;
    default: x = 1 - thick; break;
    }
    DockTo(dock, x, y);
}

void TfrToolBar::FloatAt(int x, int y)
{
    // Already floating: only the window moves.
    if (m_floatWindow) {
        m_floatWindow->move(x, y);
        return;
    }
    // A docked toolbar takes its current window as owner; otherwise OwnerForm is used.
    QWidget *owner = OwnerForm();
    if (Dock())
        owner = window();
    m_owner = owner;
    hide();
    m_grip->hide();
    // Read before reparenting, because Dock() is null once the parent is the float window.
    TfrDock *old = Dock();
    auto *w = new TfrFloatWindow(owner, this);
    w->move(x, y);
    w->setWindowTitle(Caption());
    m_floatWindow = w;
    m_floating = true;
    setParent(w);
    ArrangeItems();
    if (old)
        old->AdjustBounds();
    // The grip is hidden while floating, so its width is left out of the client area.
    w->SetClientSize(width() - GripSize, height());
    move(w->ClientOrigin());
    show();
    w->show();
}

void TfrToolBar::FloatAtCursor() { FloatAtCursor(QCursor::pos()); }

void TfrToolBar::FloatAtCursor(const QPoint &pointer)
{
    // Set before FloatAt so the state reads floating while the window is made, and BeginDrag lets
    // the float window carry on the drag begun on the dock.
    m_floating = true;
    m_dragging = false;
    unsetCursor();
    FloatAt(pointer.x(), pointer.y());
    if (m_floatWindow)
        m_floatWindow->BeginDrag(pointer);
}

bool TfrToolBar::TryDock(QWidget *container, const QPoint &point)
{
    if (!container)
        return false;
    // Searches all descendant docks; the first visible one whose rect holds the point, edges
    // included, decides, and a disallowed orientation there gives false without trying the rest.
    const QList<TfrDock *> docks = container->findChildren<TfrDock *>();
    for (TfrDock *dock : docks) {
        if (dock->isHidden())
            continue;
        const QRect g(dock->mapTo(container, QPoint(0, 0)), dock->size());
        if (point.x() < g.x() || point.x() > g.x() + g.width() || point.y() < g.y() || point.y() > g.y() + g.height())
            continue;
        const bool vertical = !isHorizontalSide(dock->Align());
        if ((Orientation == toHorzOnly && vertical) || (Orientation == toVertOnly && !vertical))
            return false;
        // Sizes once the toolbar lies along this dock.
        const int thick = qMin(width(), height()), length = qMax(width(), height());
        const QPoint p = point - g.topLeft();
        int x = 0, y = 0;
        if (vertical) {
            // Across the dock the edge rule matches AddToDock; along it the toolbar is clamped to
            // fit: dock height 400, length 150 and pointer at 380 give y = 250, and a toolbar
            // longer than the dock gets 0.
            x = dock->Align() == alLeft ? dock->width() - 1 : 1 - thick;
            y = qMax(0, qMin(p.y(), dock->height() - length));
        } else {
            x = qMax(0, qMin(p.x(), dock->width() - length));
            y = dock->Align() == alTop ? dock->height() - 1 : 1 - thick;
        }
        DockTo(dock, x, y);
        // The drag continues on the docked toolbar with the mouse grabbed, so moves keep arriving
        // after the reparent.
        beginDockedDrag(container->mapToGlobal(point));
        return true;
    }
    return false;
}

bool TfrToolBar::MoveInDock(int x, int y)
{
    TfrDock *dock = Dock();
    if (!dock)
        return false;
    // Every visible non-window child of the dock other than this toolbar counts as an obstacle for
    // moveInDock.
    QList<QRect> others;
    for (QObject *o : dock->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && w != this && !w->isWindow() && !w->isHidden())
            others << w->geometry();
    }
    const MoveResult r = moveInDock(dock->Align(), dock->size(), size(), others, QPoint(x, y), CanFloat);
    if (r.refused)
        return false;
    // Floating goes to the last drag pointer while dragging, otherwise to the cursor.
    const QPoint pointer = m_dragging ? m_pointer : QCursor::pos();
    if (r.floating) {
        FloatAtCursor(pointer);
        return true;
    }
    const bool horizontal = isHorizontalSide(dock->Align());
    auto across = [&](const QRect &g) { return horizontal ? g.y() : g.x(); };
    auto thick = [&](const QRect &g) { return horizontal ? g.height() : g.width(); };
    const QRect old = geometry();
    const int before = dock->Thickness();
    move(r.pos);
    // Outside is judged against the dock thickness from before AdjustBounds, which may grow the
    // dock to take it.
    const bool outside = across(geometry()) < 0 || across(geometry()) + thick(geometry()) > before;
    dock->AdjustBounds();
    if (outside) {
        // A toolbar left outside its dock's rows could not be reached again.
        const bool lost = across(geometry()) < 0 || across(geometry()) + thick(geometry()) > dock->Thickness();
        // It floats when allowed and the dock did not grow or it is still outside; without
        // floating a lost toolbar goes back where it was and the move counts as failed.
        if (CanFloat && (dock->Thickness() == before || lost)) {
            FloatAtCursor(pointer);
        } else if (lost) {
            setGeometry(old);
            dock->AdjustBounds();
            return false;
        }
    }
    return true;
}

void TfrToolBar::FloatWindowGone(TfrFloatWindow *window)
{
    // Only the current float window's going clears the pointer.
    if (m_floatWindow == window)
        m_floatWindow = nullptr;
}

// ---- dragging

void TfrToolBar::beginDockedDrag(const QPoint &pointer)
{
    m_lastPos = pointer;
    m_pointer = pointer;
    m_dragging = true;
    // The grab is let go in DragRelease.
    grabMouse();
}

void TfrToolBar::DragPress(const QPoint &pointer)
{
    // Floating, the float window's drag handles the pointer.
    if (m_floating)
        return;
    m_lastPos = pointer;
    m_pointer = pointer;
    m_dragging = true;
}

void TfrToolBar::DragMove(const QPoint &pointer)
{
    if (m_floating) {
        // The floating window's drag has taken over.
        if (m_dragging) {
            m_dragging = false;
            unsetCursor();
        }
        return;
    }
    TfrDock *dock = Dock();
    if (!m_dragging || !dock)
        return;
    const bool horizontal = isHorizontalSide(dock->Align());
    const int rowSize = dock->RowSize();
    int dx = pointer.x() - m_lastPos.x(), dy = pointer.y() - m_lastPos.y();
    // Integer division snaps moves across rows toward zero: with RowSize 26, dy 30 becomes 26 and
    // dy -20 becomes 0; RowSize must be nonzero. Moves along the dock stay pixel by pixel.
    if (horizontal)
        dy = dy / rowSize * rowSize;   // across the rows: whole rows
    else
        dx = dx / rowSize * rowSize;
    if (dx == 0 && dy == 0)
        return;
    m_pointer = pointer;
    if (MoveInDock(x() + dx, y() + dy)) {
        // Only the moved axes advance m_lastPos, so movement short of a row builds up: 20 and then
        // 20 more pixels give 40, which snaps to 26.
        if (dx != 0)
            m_lastPos.setX(pointer.x());
        if (dy != 0)
            m_lastPos.setY(pointer.y());
    }
}

void TfrToolBar::DragRelease()
{
    if (m_dragging)
        releaseMouse();
    m_dragging = false;
    unsetCursor();
}

// ---- events

void TfrToolBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    // Only a docked toolbar draws the raised edge.
    if (Dock())
        raisedFrame(p, rect(), palette());
}

void TfrToolBar::mousePressEvent(QMouseEvent *event) { handleMouse(event); }
void TfrToolBar::mouseMoveEvent(QMouseEvent *event) { handleMouse(event); }
void TfrToolBar::mouseReleaseEvent(QMouseEvent *event) { handleMouse(event); }

void TfrToolBar::handleMouse(QMouseEvent *event)
{
    // A failed drag lets the pointer go, or every later move would fail the same way.
    GuardedDrag(
        m_guard, event, [this](QPoint p) { DragPress(p); }, [this](QPoint p) { DragMove(p); },
        [this] { DragRelease(); }, [this] { DragRelease(); });
}

void TfrToolBar::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    QObject *c = event->child();
    if (event->type() == QEvent::ChildAdded) {
        if (m_realigning && !m_grip)
            return;   // the grip being made
        if (!c->isWidgetType() || c == m_grip)
            return;
        auto *w = static_cast<QWidget *>(c);
        // Child windows such as dialogs are not items.
        if (w->isWindow())
            return;
        m_items << w;
        m_newItems << w;
        // Queued, so the new child is laid out after its creator has finished placing and setting
        // it up.
        QMetaObject::invokeMethod(this, [this] { realign(); }, Qt::QueuedConnection);
    } else if (event->type() == QEvent::ChildRemoved) {
        // Also prunes entries whose widgets are already gone.
        m_items.removeIf([c](const QPointer<QWidget> &w) { return !w || w.data() == c; });
        m_newItems.removeIf([c](const QPointer<QWidget> &w) { return !w || w.data() == c; });
    }
}

void TfrToolBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Skipped while m_realigning is set.
    realign();
}

// ---------------------------------------------------------------------------

namespace {

bool readBool(QSettings &s, const QString &name, bool fallback)
{
    const QVariant v = s.value(name);
    return v.isValid() ? v.toBool() : fallback;
}

QObject *findComponent(QObject *owner, const QString &name)
{
    if (!owner || name.isEmpty())
        return nullptr;
    const QList<QObject *> all = owner->findChildren<QObject *>();
    for (QObject *o : all)
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

} // namespace

QString frToolbarStateGroup(const QString &toolbarName)
{
    QString key = frRegistryRoot() + QStringLiteral("\\ToolBar\\") + toolbarName;
    // The registry-style root and name use backslashes; they become slashes to form a settings
    // group path.
    return key.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void SaveToolbarState(TfrToolBar *toolbar)
{
    if (!toolbar)
        return;
    auto s = orv::userSettings();
    s->beginGroup(frToolbarStateGroup(toolbar->objectName()));
    // Counts as floating only while a float window exists.
    const bool floating = toolbar->IsFloating() && toolbar->GetFloatWindow();
    s->setValue(QStringLiteral("isFloat"), floating);
    s->setValue(QStringLiteral("isVisible"), toolbar->IsVisible());
    // Floating stores the window's position, docked the position within the dock.
    const QPoint at = floating ? toolbar->GetFloatWindow()->pos() : toolbar->pos();
    s->setValue(QStringLiteral("XPosition"), at.x());
    s->setValue(QStringLiteral("YPosition"), at.y());
    s->setValue(QStringLiteral("Width"), toolbar->width());
    s->setValue(QStringLiteral("Height"), toolbar->height());
    // The dock name is written only when docked; a name from an earlier save stays stored
    // otherwise.
    if (!floating && toolbar->Dock())
        s->setValue(QStringLiteral("DockName"), toolbar->Dock()->objectName());
    s->endGroup();
}

void RestoreToolbarState(TfrToolBar *toolbar)
{
    if (!toolbar)
        return;
    auto s = orv::userSettings();
    s->beginGroup(frToolbarStateGroup(toolbar->objectName()));
    // Hidden while it is moved; the stored visibility is applied at the end.
    toolbar->SetVisible(false);
    const bool floatingNow = toolbar->IsFloating() && toolbar->GetFloatWindow();
    const QPoint current = floatingNow ? toolbar->GetFloatWindow()->pos() : toolbar->pos();
    // Missing values fall back to the current position and size, and a size not positive in both
    // sides is ignored.
    int x = frReadInt(*s, QStringLiteral("XPosition"), current.x());
    int y = frReadInt(*s, QStringLiteral("YPosition"), current.y());
    const int w = frReadInt(*s, QStringLiteral("Width"), toolbar->width());
    const int h = frReadInt(*s, QStringLiteral("Height"), toolbar->height());
    if (w > 0 && h > 0)
        toolbar->resize(w, h);
    if (readBool(*s, QStringLiteral("isFloat"), false)) {
        // The float window's outline is the toolbar less the grip width plus the caption height,
        // moved onto a screen before the window is placed.
        const QRect r = frFitToScreen(QRect(QPoint(x, y), QSize(toolbar->width() - TfrToolBar::GripSize,
                                                                toolbar->height() + TfrFloatWindow::CaptionHeight)));
        toolbar->FloatAt(r.x(), r.y());
    } else {
        const QWidget *parent = toolbar->parentWidget();
        // Without a stored name the current parent's name is used.
        const QString dockName = s->value(QStringLiteral("DockName"), parent ? parent->objectName() : QString()).toString();
        // A name of something that is not a dock is ignored.
        TfrDock *dock = qobject_cast<TfrDock *>(findComponent(toolbar->OwnerForm(), dockName));
        // The stored position is fitted to the named dock, or the current one when none is found,
        // counting at most one row per toolbar on the form.
        if (TfrDock *target = dock ? dock : toolbar->Dock()) {
            // A dock never needs more rows than the form has toolbars.
            const QWidget *form = toolbar->OwnerForm();
            // Without an owner form one toolbar is assumed.
            const int bars = form ? int(form->findChildren<TfrToolBar *>().size()) : 1;
            const QPoint at = frdock::restorePosition(target->Align(), target->size(), toolbar->size(),
                                                      target->RowSize(), bars, {x, y});
            x = at.x();
            y = at.y();
        } else {
            // With no dock at all, the position is only kept non-negative.
            x = qMax(0, x);
            y = qMax(0, y);
        }
        toolbar->move(x, y);
        // The toolbar is moved over only when the named dock is not its present parent.
        if (dock && dock != toolbar->parentWidget())
            toolbar->DockTo(dock, x, y);
        toolbar->AdjustBounds();
        if (TfrDock *d = toolbar->Dock())
            d->AdjustBounds();
    }
    const bool visible = readBool(*s, QStringLiteral("isVisible"), true);
    s->endGroup();
    toolbar->SetVisible(visible);
    // A stored layout may put it where another toolbar already lies.
    if (visible && !toolbar->IsFloating() && toolbar->CoversAnotherToolbar())
        toolbar->AddToDock(toolbar->Dock());
}
