/*
 * Holds the state a report designer works on: one page's object list, a selection kept both as
 * each object's Selected flag and as SelectedCount, and undo and redo lists of steps. Geometry
 * helpers serve the mouse and keyboard: hit tests, handle picking, grid and corner snapping,
 * alignment, and resizing of one object or a whole group. Changes to existing objects are
 * bracketed. BeginEdit stores each touched object's serialised record and list position, and
 * CommitEdit compares them afterwards, turning a real difference into an undo step. Inserts,
 * deletes and pastes instead call RecordUndoStep. Undo and Redo pop a step, push its inverse onto
 * the other list and then apply it, and the clipboard keeps serialised objects in the designer
 * session.
 */
#include "report/designer/frdesignmodel.h"

#include "report/engine/frband.h"
#include "report/engine/frlimits.h"
#include "report/engine/frline.h"
#include "report/engine/frlocale.h"
#include "report/engine/frmemo.h"
#include "report/engine/frpage.h"
#include "report/engine/frreport.h"
#include "report/engine/frstream.h"
#include "report/engine/frstrings.h"
#include "report/engine/frutils.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
constexpr qint32 clNone = 0x1FFFFFFF;

// Objects whose TypeCode is 2 are treated as bands everywhere in this file, and TypeCode 4 as
// lines; InsertLine creates its object with that code.
bool isBand(const TfrView *v) { return v->TypeCode == 2; }
bool isText(const TfrView *v) { return dynamic_cast<const TfrMemoView *>(v) != nullptr; }
bool isLine(const TfrView *v) { return v->TypeCode == 4; }
// Exclusive edge, Left plus Width; for an object with negative Width this lies to the left of
// Left.
int right(const TfrView *v) { return v->Left + v->Width; }
int bottom(const TfrView *v) { return v->Top + v->Height; }

// Remainder with the sign of the value, as a drag's delta is cut to whole steps.
int cutToSteps(int d, int step) { return step > 0 ? d - d % step : d; }

// Numbers sorted ascending; on a tie the later object in list order goes first.
void sortByKey(std::vector<std::pair<TfrView *, int>> &items, const std::function<int(TfrView *)> &key)
{
    // The pair's int is overwritten with the list index so that ties have a fixed order even
    // though std::sort is not stable. For example, with equal keys at indices 0 and 2, the object
    // from index 2 ends up first.
    for (size_t i = 0; i < items.size(); ++i)
        items[i].second = int(i);
    std::sort(items.begin(), items.end(), [&](const auto &a, const auto &b) {
        const int ka = key(a.first), kb = key(b.first);
        return ka != kb ? ka < kb : a.second > b.second;
    });
}
} // namespace

// ---------------------------------------------------------------------------
// Free helpers

TfrSurfacePlacement PlaceSurface(QSize page, int clientWidth, int pagePosition, bool unlimitedHeight,
                                 int scrollBarWidth)
{
    // Places the page on the designer surface, with a 10-pixel top margin and scroll ranges 10
    // pixels past the page.
    const int w = page.width(), h = page.height();
    int left;
    // A page wider than clientWidth minus 11, or pagePosition 3, sits at left 10. Position 5
    // centres it, and any other value right-aligns it with an 11-pixel gap. For example,
    // clientWidth 800 and width 600 give 100 when centred and 800 - 600 - 11 = 189 otherwise.
    if (clientWidth - 11 < w || pagePosition == 3)
        left = 10;
    else if (pagePosition == 5)
        left = (clientWidth - w) / 2;
    else
        left = clientWidth - w - 11;
    TfrSurfacePlacement p;
    // With unlimited height the surface is three page heights tall.
    p.Bounds = QRect(left, 10, w, unlimitedHeight ? 3 * h : h);
    p.VerticalRange = p.Bounds.top() + p.Bounds.height() + 10;
    // The horizontal range takes off the scroll bar width. For example, left 10, width 600 and bar
    // 17 give 10 + 600 - 17 + 10 = 603.
    p.HorizontalRange = p.Bounds.left() + p.Bounds.width() - scrollBarWidth + 10;
    return p;
}

QSize DefaultObjectSize(int gridSize, int lastFontSize)
{
    // Grid size 18 gives 108 x 18 and any other grid gives 96 x 20. The height is then raised to
    // 20 for font sizes 12 or 13 and to 24 for sizes 14 to 16. For example, grid 18 with font 14
    // gives 108 x 24.
    QSize s(gridSize == 18 ? 108 : 96, gridSize == 18 ? 18 : 20);
    if (lastFontSize == 12 || lastFontSize == 13)
        s.setHeight(20);
    else if (lastFontSize >= 14 && lastFontSize <= 16)
        s.setHeight(24);
    return s;
}

double PixelsToUnits(double v, int units)
{
    // Units 1 scales by 5/18, so 36 pixels become 10. Units 2 also divides by 25.4, so 36 pixels
    // become about 0.3937. Any other units value passes through unchanged.
    switch (units) {
    case 1: return v * 5 / 18;
    case 2: return v * 5 / 18 / 25.4;
    default: return v;
    }
}

double UnitsToPixels(double v, int units)
{
    // Exact inverse of PixelsToUnits: 10 in units 1 gives 36 pixels, and 0.3937 in units 2 gives
    // back about 36.
    switch (units) {
    case 1: return v / 5 * 18;
    case 2: return v * 25.4 / 5 * 18;
    default: return v;
    }
}

QString UnitsCaption(int units)
{
    // Any units value other than 1 or 2 gets the same caption as 0.
    return GetLocalizedString(units == 1 ? 55331 : units == 2 ? 55332 : 55330);
}

QString UnitsPairText(double x, double y, int units)
{
    // Pixels are shown as rounded integers joined by ';' with no space. Other units get two
    // decimals joined by "; ", so (36, 72) in units 1 reads "10.00; 20.00".
    if (units == 0)
        return QString::number(frRoundEven(x)) + QLatin1Char(';') + QString::number(frRoundEven(y));
    return QString::number(PixelsToUnits(x, units), 'f', 2) + QStringLiteral("; ")
           + QString::number(PixelsToUnits(y, units), 'f', 2);
}

// Forwards to frRound, so the rounding rule is whatever frRound applies.
int frRoundEven(double v) { return frRound(v); }

std::unique_ptr<TfrView> CopyView(TfrView &source)
{
    // Returns null when no view can be built for that type and class name.
    std::unique_ptr<TfrView> copy = CreateView(source.TypeCode, source.ClassName());
    if (!copy)
        return nullptr;
    copy->Assign(source);
    // Set after Assign so the copy carries the source's identity, which undo steps use through
    // FindObjectByID to find the object again.
    copy->ObjectID = source.ObjectID;
    return copy;
}

QString BracketExpression(const QString &text)
{
    // Empty text stays empty and is not wrapped.
    if (text.isEmpty())
        return text;
    // Text counts as already bracketed only with one '[' at the very start and ']' at the end. So
    // "[a]" is kept, while "[a]+[b]" has a second '[' and becomes "[[a]+[b]]", and "x" becomes
    // "[x]".
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))
        && text.indexOf(QLatin1Char('['), 1) < 0)
        return text;
    return QLatin1Char('[') + text + QLatin1Char(']');
}

// ---------------------------------------------------------------------------

TfrDesignModel::TfrDesignModel() = default;
TfrDesignModel::~TfrDesignModel() = default;

void TfrDesignModel::SetPage(TfrPage *page, int pageIndex)
{
    // The pending edit is committed while m_page is still the old page, because CommitEdit
    // compares against m_page. Steps carry the page index, and ApplyStep only applies steps
    // recorded for m_pageIndex.
    CommitEdit();
    m_page = page;
    m_pageIndex = pageIndex;
    ReferenceObject = nullptr;
    // The new page's objects may already carry Selected flags, so the count is rebuilt from them.
    RecountSelection();
    ComputeSelectionFrame();
}

void TfrDesignModel::Reset()
{
    // The pending edit is dropped without being committed. Objects' Selected flags are left as
    // they are, only the counters are reset.
    m_pending.reset();
    m_undo.clear();
    m_redo.clear();
    ReferenceObject = nullptr;
    SelectedCount = 0;
    AnchorIndex = -1;
    SelectionFrameValid = false;
    m_page = nullptr;
    UndoStateChange();
}

void TfrDesignModel::MarkChanged()
{
    // Both notifications fire only when a handler is set.
    if (Changed)
        Changed();
}

void TfrDesignModel::UndoStateChange()
{
    if (UndoStateChanged)
        UndoStateChanged();
}

bool TfrDesignModel::MayMove(const TfrView &v) const
{
    // Either the designer-wide restriction or the object's own flag is enough to forbid moving;
    // MaySize below follows the same rule for sizing.
    return !(DesignerRestrictions & frdrDontMoveObj) && !(v.Restrictions & frrfDontMove);
}

bool TfrDesignModel::MaySize(const TfrView &v) const
{
    return !(DesignerRestrictions & frdrDontSizeObj) && !(v.Restrictions & frrfDontSize);
}

// ---------------------------------------------------------------------------
// Selection

std::vector<TfrView *> TfrDesignModel::SelectedObjects() const
{
    // Objects come out in list (z) order; the result is empty when there is no page.
    std::vector<TfrView *> out;
    if (m_page)
        for (TfrView *v : m_page->Objects)
            if (v->Selected)
                out.push_back(v);
    return out;
}

void TfrDesignModel::Select(TfrView *view, bool selected)
{
    // A null view or an unchanged flag returns early, so SelectedCount moves only on a real change
    // and repeated calls cannot make it drift.
    if (!view || view->Selected == selected)
        return;
    view->Selected = selected;
    SelectedCount += selected ? 1 : -1;
}

void TfrDesignModel::SelectOnly(TfrView *view)
{
    UnselectAll();
    Select(view, true);
}

void TfrDesignModel::UnselectAll()
{
    // Flags are written directly, so the count is zeroed by hand, and is zeroed even when there is
    // no page.
    if (m_page)
        for (TfrView *v : m_page->Objects)
            v->Selected = false;
    SelectedCount = 0;
}

void TfrDesignModel::SelectAll()
{
    if (!m_page)
        return;
    // Bands are included; the count is set to the list size instead of being counted up by Select.
    for (TfrView *v : m_page->Objects)
        v->Selected = true;
    SelectedCount = int(m_page->Objects.size());
    ComputeSelectionFrame();
}

void TfrDesignModel::RecountSelection()
{
    // Used after code writes Selected directly without going through Select.
    SelectedCount = 0;
    if (m_page)
        for (TfrView *v : m_page->Objects)
            SelectedCount += v->Selected ? 1 : 0;
}

int TfrDesignModel::LastSelectedIndex() const
{
    if (!m_page)
        return -1;
    // Returns the highest selected index, so the topmost selected object. With nothing selected it
    // falls back to the last index of the list, for example 4 for five objects, and gives -1 only
    // for an empty list.
    for (int i = int(m_page->Objects.size()) - 1; i >= 0; --i)
        if (m_page->Objects[i]->Selected)
            return i;
    return int(m_page->Objects.size()) - 1;
}

TfrView *TfrDesignModel::LastSelected() const
{
    const int i = LastSelectedIndex();
    // Because of that fallback, this can return an unselected object when nothing is selected.
    return i >= 0 ? m_page->Objects[i] : nullptr;
}

TfrView *TfrDesignModel::FirstSelectedBand() const
{
    if (m_page)
        for (TfrView *v : m_page->Objects)
            if (v->Selected && isBand(v))
                return v;
    return nullptr;
}

int TfrDesignModel::SelectionKind(bool clipboardHasObject) const
{
    // Bit set: the clipboard bit, plus skMany for two or more, or the kind of the single selected
    // object. With nothing selected only the clipboard bit can be set.
    int kind = clipboardHasObject ? skClipboard : 0;
    if (SelectedCount > 1) {
        kind |= skMany;
    } else if (SelectedCount == 1) {
        const TfrView *v = LastSelected();
        kind |= isBand(v) ? skBand : isText(v) ? skText : skOther;
    }
    return kind;
}

void TfrDesignModel::ComputeSelectionFrame()
{
    // 10000 is the starting value that every selected object's Left and Top are compared down
    // from.
    SelectionTopLeft = QPoint(10000, 10000);
    AnchorIndex = -1;
    SelectionFrameValid = false;
    // For fewer than two selected objects the frame stays invalid, and DesignRect is not refreshed
    // either.
    if (SelectedCount < 2 || !m_page)
        return;
    for (int i = 0; i < m_page->Objects.size(); ++i) {
        TfrView *v = m_page->Objects[i];
        if (!v->Selected)
            continue;
        // Snapshots the geometry that ResizeGroup scales from. ResizeGroup therefore needs this
        // call after the selection last changed.
        v->DesignRect = QRect(v->Left, v->Top, v->Width, v->Height);
        SelectionTopLeft.setX(std::min(SelectionTopLeft.x(), v->Left));
        SelectionTopLeft.setY(std::min(SelectionTopLeft.y(), v->Top));
        // The anchor is the selected object with the greatest right edge, and among equal right
        // edges the greatest bottom; on a full tie the earlier one stays.
        if (AnchorIndex < 0) {
            AnchorIndex = i;
            continue;
        }
        const TfrView *a = m_page->Objects[AnchorIndex];
        if (right(v) > right(a) || (right(v) == right(a) && bottom(v) > bottom(a)))
            AnchorIndex = i;
    }
    if (AnchorIndex < 0)
        return;
    const TfrView *a = m_page->Objects[AnchorIndex];
    // The frame runs from the top-left minimum to the anchor's bottom-right corner, not to the
    // largest bottom overall. For example, (0,0,50,10) and (20,30,30,40) both end at x 50, the
    // second is lower, so the frame is (0,0)-(50,70).
    DragRect = DragRectStart = QRect(QPoint(SelectionTopLeft.x(), SelectionTopLeft.y()), QPoint(right(a), bottom(a)));
    SelectionFrameValid = true;
}

QRect TfrDesignModel::SelectionArea() const
{
    // Union of the selected objects' clip regions; with nothing selected the bounding rectangle is
    // empty.
    QRegion r;
    for (TfrView *v : SelectedObjects())
        r += v->GetClipRgn(true);
    return r.boundingRect();
}

// ---------------------------------------------------------------------------
// Hit tests and snapping

int TfrDesignModel::HitTest(QPoint p) const
{
    if (!m_page)
        return -1;
    // Scans from the end of the list, so of overlapping objects the later, topmost one wins.
    for (int i = int(m_page->Objects.size()) - 1; i >= 0; --i) {
        TfrView *v = m_page->Objects[i];
        // Thin objects, including those with negative size, are tested against their normalised
        // box grown by 3 on each side. For example, a line at (10,10) with width 100 and height 0
        // accepts (50,12), since the box spans (7,7)-(113,13).
        if (v->Width < 3 || v->Height < 3) {
            QRect r(QPoint(std::min(v->Left, right(v)), std::min(v->Top, bottom(v))),
                    QPoint(std::max(v->Left, right(v)), std::max(v->Top, bottom(v))));
            if (r.adjusted(-3, -3, 3, 3).contains(p))
                return i;
        } else if (v->GetClipRgn(false).contains(p)) {
            return i;
        }
    }
    return -1;
}

bool TfrDesignModel::NearPoint(QPoint p, QPoint h, int t)
{
    // The box runs from h - t to h + t + 1, one pixel wider on the far side. With t = 3 and h.x =
    // 10, x values 7 to 14 match.
    return h.x() - t <= p.x() && p.x() <= h.x() + t + 1 && h.y() - t <= p.y() && p.y() <= h.y() + t + 1;
}

TfrHandle TfrDesignModel::HandleAt(const TfrView &v, QPoint p, int t) const
{
    const int l = v.Left, tp = v.Top, r = v.Left + v.Width, b = v.Top + v.Height;
    // Corners are tried before edge midpoints, top-left first. On a small object where handle
    // boxes overlap, the earlier test wins.
    if (NearPoint(p, {l, tp}, t))
        return hTopLeft;
    if (NearPoint(p, {r, b}, t))
        return hBottomRight;
    if (NearPoint(p, {r, tp}, t))
        return hTopRight;
    if (NearPoint(p, {l, b}, t))
        return hBottomLeft;
    // Midpoints use integer halves, so width 7 puts the top handle at Left + 3.
    if (NearPoint(p, {l + v.Width / 2, tp}, t))
        return hTop;
    if (NearPoint(p, {l + v.Width / 2, b}, t))
        return hBottom;
    if (NearPoint(p, {l, tp + v.Height / 2}, t))
        return hLeft;
    if (NearPoint(p, {r, tp + v.Height / 2}, t))
        return hRight;
    return hNone;
}

void TfrDesignModel::SnapToGrid(int &x, int &y) const
{
    if (!Options.GridAlign)
        return;
    // Integer division truncates toward zero, so with step 10, 25 snaps to 20 and -25 to -20.
    // GridStepX and GridStepY serve as divisors here and must not be zero.
    x = GridStepX() * (x / GridStepX());
    y = GridStepY() * (y / GridStepY());
}

bool TfrDesignModel::SnapDelta(int &dx, int &dy, bool altHeld) const
{
    // Holding Alt inverts the grid setting for this drag.
    const bool align = Options.GridAlign != altHeld;
    if (!align)
        return true;
    // Below one step on both axes the delta is refused (false), so small mouse moves wait until a
    // whole step builds up.
    if (std::abs(dx) < GridStepX() && std::abs(dy) < GridStepY())
        return false;
    // Cut toward zero: with step 8, dx 13 and dy 3 give dx 8 and dy 0, and the call returns true.
    dx = cutToSteps(dx, GridStepX());
    dy = cutToSteps(dy, GridStepY());
    return true;
}

bool TfrDesignModel::SnapToCorner(int &x, int &y) const
{
    // Only corners strictly closer than one horizontal grid step, measured as a straight-line
    // distance, are taken.
    double best = GridStepX();
    QPoint bestPoint;
    bool found = false;
    // Every object on the page counts, bands and selected ones included; among equally distant
    // corners the first one found is kept.
    if (m_page)
        for (TfrView *v : m_page->Objects)
            for (const QPoint c : {QPoint(v->Left, v->Top), QPoint(right(v), v->Top), QPoint(right(v), bottom(v)),
                                   QPoint(v->Left, bottom(v))}) {
                const double d = std::hypot(double(c.x() - x), double(c.y() - y));
                if (d < best) {
                    best = d;
                    bestPoint = c;
                    found = true;
                }
            }
    if (found) {
        x = bestPoint.x();
        y = bestPoint.y();
    }
    return found;
}

bool TfrDesignModel::FindColumnSplit(QPoint p, QRect &line, int &edgeX, TfrView *&leftObject,
                                     TfrView *&rightObject) const
{
    const std::vector<TfrView *> sel = SelectedObjects();
    // The point must lie inside a selected object that is neither a band nor a line, edges
    // included.
    for (TfrView *a : sel) {
        if (isBand(a) || isLine(a))
            continue;
        if (!(a->Left <= p.x() && p.x() <= right(a) && a->Top <= p.y() && p.y() <= bottom(a)))
            continue;
        for (TfrView *b : sel) {
            if (b == a || isBand(b))
                continue;
            // b ends exactly where a starts, and the point is within the 2 pixels right of that
            // edge. For example, a.Left 100, right(b) 100 and p.x 101 give edge 100, with b on the
            // left and a on the right.
            if (right(b) == a->Left && a->Left <= p.x() && p.x() <= a->Left + 2) {
                edgeX = a->Left;
                leftObject = b;
                rightObject = a;
            } else if (b->Left == right(a) && b->Left - 2 <= p.x() && p.x() <= b->Left) {
                edgeX = b->Left;
                leftObject = a;
                rightObject = b;
            } else {
                continue;
            }
            // The split line covers only a's height, not the neighbour's.
            line = QRect(QPoint(edgeX, a->Top), QPoint(edgeX, bottom(a)));
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Band order

void TfrDesignModel::SortBands()
{
    if (!m_page)
        return;
    // Splits the list into bands and other objects, keeping the relative order inside each group.
    QList<TfrView *> bands, others;
    for (TfrView *v : m_page->Objects)
        (isBand(v) ? bands : others).append(v);
    auto bandType = [](TfrView *v) { return static_cast<TfrBandView *>(v)->GetBandType(); };
    // Only the first overlay band moves to the front; any later overlay bands keep their places.
    for (int i = 0; i < bands.size(); ++i)
        if (bandType(bands[i]) == btOverlay) {
            bands.move(i, 0);
            break;
        }
    QList<TfrView *> cross;
    // Cross bands go after all other bands, an overlay band among them included.
    for (int i = 0; i < bands.size();)
        if (static_cast<TfrBandView *>(bands[i])->IsCrossBand())
            cross.append(bands.takeAt(i));
        else
            ++i;
    // Bands end up before every other object. Since HitTest prefers later objects, an object lying
    // over a band wins clicks against it.
    m_page->Objects = bands + cross + others;
}

bool TfrDesignModel::PageHasBand(int bandType) const
{
    if (m_page)
        for (TfrView *v : m_page->Objects)
            if (isBand(v) && static_cast<TfrBandView *>(v)->GetBandType() == bandType)
                return true;
    return false;
}

int TfrDesignModel::FirstFreeBandType() const
{
    // Tries band types 0 to 21 in order and returns the first that the page lacks; when all are
    // present the result is 5.
    for (int t = 0; t <= 21; ++t)
        if (!PageHasBand(t))
            return t;
    return 5;
}

void TfrDesignModel::NormalizeView(TfrView &v)
{
    // A negative size is flipped and the origin moved to the other end. For example, Left 50 with
    // Width -20 becomes Left 30 with Width 20.
    if (v.Width < 0) {
        v.Width = -v.Width;
        v.Left -= v.Width;
    }
    if (v.Height < 0) {
        v.Height = -v.Height;
        v.Top -= v.Height;
    }
}

// ---------------------------------------------------------------------------
// Formatting

void TfrDesignModel::DoClick(int tag, const TfrCommandInput &in)
{
    // Read what the control holds before anything changes: a value that cannot be read
    // is reported and leaves the objects and the undo list as they were.
    double frameWidth = 0;
    // Both values are parsed and checked before BeginEdit, so a throw leaves no pending edit
    // behind.
    int fontSize = 0;
    // Each box is named by its hint; what it takes is bounded as the inspector's rows are.
    auto refuse = [&](int hint, const QString &why) {
        throw EfrConversionError(GetLocalizedString(hint) + QStringLiteral("：") + why);
    };
    // Tag 6 takes a frame width as a floating-point number, checked against the view limit named
    // "FrameWidth".
    if (tag == 6) {
        try {
            frameWidth = ParseFloatText(in.Text);
        } catch (const EfrConversionError &e) {
            refuse(53132, e.message());
        }
        const TfrLimit &l = *frFindLimit(frViewLimits(), QStringLiteral("FrameWidth"));
        if (!frWithinTyped(l, frameWidth))
            throw EfrConversionError(frTypedRangeText(GetLocalizedString(53132), in.Text.trimmed(), l));
    }
    if (tag == 8) {
        bool ok = false;
        // Read as a 64-bit number from trimmed text, so "12 " is accepted and a huge value fails
        // the range check instead of overflowing an int.
        const qint64 size = in.Text.trimmed().toLongLong(&ok);
        if (!ok)
            refuse(53122, frNotIntegerText(in.Text));
        const TfrLimit &l = *frFindLimit(frMemoLimits(), QStringLiteral("Font.Size"));
        if (!frWithinTyped(l, double(size)))
            throw EfrConversionError(frTypedRangeText(GetLocalizedString(53122), in.Text.trimmed(), l));
        fontSize = int(size);
    }
    // Snapshots the selected objects. If no record changes, CommitEdit adds no step and does not
    // mark the report changed.
    BeginEdit();
    // The last-used attributes are written per object inside the loop, so they stay as they were
    // when no object could be modified.
    TfrLastAttributes &last = frDesignerSession().Last;
    // Under the designer-wide modify restriction the loop is skipped, yet the edit bracket still
    // runs and simply records nothing.
    if (!(DesignerRestrictions & frdrDontModifyObj))
        for (TfrView *v : SelectedObjects()) {
            // Bands are never formatted here.
            if (isBand(v) || (v->Restrictions & frrfDontModify))
                continue;
            auto *m = dynamic_cast<TfrMemoView *>(v);
            switch (tag) {
            case 1: case 2: case 3: case 4: {
                // Tags 1 to 4 map to frame bits 8, 4, 2 and 1. A down button sets the bit, an up
                // button clears it, and the last attributes are not touched.
                const quint16 bit = quint16(8 >> (tag - 1));
                v->FrameTyp = in.Down ? (v->FrameTyp | bit) : (v->FrameTyp & ~bit);
                break;
            }
            // Tag 20 sets all four low frame bits and tag 21 clears them, leaving any higher bits
            // alone.
            case 20: v->FrameTyp |= 15; last.FrameTyp = 15; break;
            case 21: v->FrameTyp &= 0xFFF0; last.FrameTyp = 0; break;
            case 5: v->FillColor = in.Color; last.FillColor = in.Color; break;
            case 19: v->FrameColor = in.Color; last.FrameColor = in.Color; break;
            // Lines store their width as the last line width that InsertLine reads; other objects
            // store the frame width that PrepareNewObject reads.
            case 6:
                v->FrameWidth = frameWidth;
                (isLine(v) ? last.LineWidth : last.FrameWidth) = frameWidth;
                break;
            // Tags 25 to 30 give frame styles 0 to 5.
            case 25: case 26: case 27: case 28: case 29: case 30: v->FrameStyle = quint16(tag - 25); break;
            default:
                // Every remaining tag applies only to memo views; other objects ignore it.
                if (!m)
                    break;
                switch (tag) {
                case 7: m->Font.Name = in.Text; last.FontName = in.Text; break;
                case 8: m->Font.Size = fontSize; last.FontSize = m->Font.Size; break;
                case 9: case 10: case 18: {
                    int style = FontStylesToInt(m->Font.Style);
                    // Tags 9, 10 and 18 toggle style bits 2, 1 and 4; the last style kept is that
                    // of the last memo processed.
                    const int bit = tag == 9 ? 2 : tag == 10 ? 1 : 4;
                    style = in.Down ? (style | bit) : (style & ~bit);
                    last.FontStyle = style;
                    m->Font.Style = IntToFontStyles(style);
                    break;
                }
                case 17: m->Font.Color = in.Color; last.FontColor = in.Color; break;
                // The two low alignment bits are 0, 1 or 2 for tags 11 to 13 and 3 for tag 22. Tag
                // 14 toggles bit 4.
                case 11: case 12: case 13: m->Alignment = (m->Alignment & ~3) | (tag - 11); last.Adjust = m->Alignment; break;
                case 22: m->Alignment = (m->Alignment & ~3) | 3; last.Adjust = m->Alignment; break;
                case 14: m->Alignment = in.Down ? (m->Alignment | 4) : (m->Alignment & ~4); last.Adjust = m->Alignment; break;
                case 15:
                    // Bits 8 and 16 come from the Middle and Bottom inputs; both together give 24.
                    m->Alignment = (m->Alignment & ~0x18) | (in.Middle ? 8 : 0) | (in.Bottom ? 16 : 0);
                    last.Adjust = m->Alignment;
                    break;
                default: break;
                }
            }
        }
    CommitEdit();
}

void TfrDesignModel::NudgeSelection(int dx, int dy, bool resize)
{
    BeginEdit();
    for (TfrView *v : SelectedObjects()) {
        // When a resize is asked for but sizing is forbidden, the object is moved instead, if
        // moving is allowed.
        if (!resize || !MaySize(*v)) {
            if (MayMove(*v)) {
                v->Left += dx;
                v->Top += dy;
            }
        } else {
            v->Width += dx;
            v->Height += dy;
        }
    }
    CommitEdit();
    // Recomputed after the commit so that DesignRect matches the nudged geometry.
    ComputeSelectionFrame();
}

int TfrDesignModel::FindNeighbour(int dir) const
{
    const TfrView *S = LastSelected();
    // Works only with exactly one object selected.
    if (!S || SelectedCount != 1 || !m_page)
        return -1;
    // e and o are S's left and right edges, f and t its top and bottom.
    const int e = S->Left, o = e + S->Width, f = S->Top, t = f + S->Height;
    // Scores of 10000 or more are never chosen; on an equal score the earlier object in the list
    // is kept.
    int best = -1, bestU = 10000;
    for (int i = 0; i < m_page->Objects.size(); ++i) {
        const TfrView *s = m_page->Objects[i];
        // Candidates are unselected objects that are not bands.
        if (s->Selected || isBand(s))
            continue;
        int u;
        // Directions 0 and 1 search sideways. v is the vertical gap, 0 when the candidate covers
        // S's whole height.
        if (dir == 0 || dir == 1) {
            int v;
            if (s->Top + s->Height < f)
                v = f - s->Top - s->Height;
            else if (t < s->Top)
                v = s->Top - t;
            else
                v = (s->Top <= f && s->Top + s->Height >= t) ? 0 : s->Top - f;
            // An object on the other side is no neighbour (its sum could still fall below the bound).
            if ((dir == 1 && e >= s->Left) || (dir == 0 && s->Left + s->Width >= o))
                continue;
            // Score is the vertical gap plus the horizontal distance. For example, S with e 0 and
            // o 50 and a candidate at Left 80 in the same rows scores 0 + 80 - 50 = 30 for
            // direction 1.
            if (dir == 1)
                u = s->Left < o ? v + s->Left - e : v + s->Left - o;
            else
                u = (e < s->Left + s->Width ? o + v : e + v) - s->Width - s->Left;
        } else {
            // Directions 2 and 3 mirror this vertically. u0 is the horizontal offset, and
            // direction 3 accepts only candidates whose top lies below S's top.
            int u0;
            if (s->Left + s->Width < e)
                u0 = e - s->Left - s->Width;
            else if (o < s->Left)
                u0 = s->Left - o;
            else if (e < s->Left)
                u0 = s->Left - e;
            else
                u0 = s->Left + s->Width < o ? s->Left - e : 0;
            if ((dir == 3 && f >= s->Top) || (dir == 2 && s->Top + s->Height >= t))
                continue;
            if (dir == 3)
                u = s->Top < t ? u0 + s->Top - f : u0 + s->Top - t;
            else
                u = u0 + (f < s->Top + s->Height ? t : f) - s->Height - s->Top;
        }
        if (u < bestU) {
            bestU = u;
            best = i;
        }
    }
    return best;
}

bool TfrDesignModel::NeighbourStep(int dir, bool alt)
{
    // Returns false when there is no neighbour, including when the selection is not exactly one
    // object.
    const int n = FindNeighbour(dir);
    if (n < 0)
        return false;
    TfrView *nb = m_page->Objects[n];
    TfrView *S = LastSelected();
    // Without Alt the selection jumps to the neighbour, which also becomes the alignment
    // reference.
    if (!alt) {
        SelectOnly(nb);
        ReferenceObject = nb;
        return true;
    }
    // Returns true even when moving is forbidden, so the key counts as handled.
    if (!MayMove(*S))
        return true;
    // The push is a change like any other: it can be undone and marks the report changed,
    // unless the selection already touches its neighbour.
    BeginEdit();
    // Closes the gap in the chosen direction. For example, S at Left 0 with Width 50 and a
    // neighbour at Left 80 moves S to Left 30. When they are already flush nothing changes, and
    // the commit records nothing.
    if (dir == 1 && nb->Left >= right(S))
        S->Left = nb->Left - S->Width;
    else if (dir == 3 && bottom(S) < nb->Top)
        S->Top = nb->Top - S->Height;
    else if (dir == 0 && S->Left >= right(nb))
        S->Left = right(nb);
    else if (dir == 2 && S->Top >= bottom(nb))
        S->Top = bottom(nb);
    CommitEdit();
    return true;
}

bool TfrDesignModel::Align(int n, QSize surface)
{
    // Forbidden under the designer-wide move restriction or without a page.
    if ((DesignerRestrictions & frdrDontMoveObj) || !m_page)
        return false;
    const std::vector<TfrView *> sel = SelectedObjects();
    const int count = int(sel.size());
    TfrView *band = FirstSelectedBand();
    const bool bandBranch = (n == 1 || n == 5) && band;
    // Minimum selection sizes: 1 for the band layout and for centring (3, 8), 3 for even spacing
    // (4, 9), and 2 for the edge and centre alignments.
    const int need = bandBranch ? 1 : (n == 3 || n == 8) ? 1 : (n == 4 || n == 9) ? 3 : 2;
    if (count < need)
        return false;
    // The band branch lays out the objects inside the band, selected or not.
    std::vector<TfrView *> touched = sel;
    if (bandBranch)
        for (TfrView *v : m_page->Objects)
            if (!v->Selected && !isBand(v) && band->Top <= v->Top && bottom(v) <= bottom(band))
                touched.push_back(v);
    // Unselected objects in the band are snapshotted too, so their moves can be undone.
    BeginEdit(touched);
    // The reference is ReferenceObject only while it is still selected; otherwise it is the
    // topmost selected object.
    TfrView *ref = ReferenceObject && ReferenceObject->Selected ? ReferenceObject : LastSelected();
    auto extreme = [&](const std::function<int(TfrView *)> &key, bool smallest) {
        // Starts from LastSelected and replaces it only on a strictly better key, so ties keep the
        // earlier candidate.
        TfrView *best = LastSelected();
        for (TfrView *v : sel)
            if (smallest ? key(v) < key(best) : key(v) > key(best))
                best = v;
        return best;
    };
    auto move = [&](TfrView *v, int left, int top) {
        // Objects that may not move keep their place, but layouts below still advance past them.
        if (MayMove(*v)) {
            v->Left = left;
            v->Top = top;
        }
    };
    if (bandBranch) {
        std::vector<std::pair<TfrView *, int>> inside;
        // The inside test checks only the vertical span: any non-band object lying wholly between
        // the band's top and bottom counts, selected or not.
        for (TfrView *v : m_page->Objects)
            if (!isBand(v) && band->Top <= v->Top && bottom(v) <= bottom(band))
                inside.push_back({v, 0});
        sortByKey(inside, [](TfrView *v) { return v->Left; });
        if (n == 1) {
            // Rows take the Top of the selected object with the smallest Left, the band itself
            // included. Objects are laid edge to edge from the left margin: margin 20 with widths
            // 30 and 40 gives Lefts 20 and 50.
            const int top = extreme([](TfrView *v) { return v->Left; }, true)->Top;
            int x = m_page->LeftMargin();
            for (auto &it : inside) {
                move(it.first, x, top);
                x += it.first->Width;
            }
        } else {
            // Laid from the right margin leftward in reverse order. Margin 500 with sorted widths
            // 30 and 40 puts the second at 460 and the first at 430.
            const int top = extreme([](TfrView *v) { return right(v); }, false)->Top;
            int x = m_page->RightMargin();
            for (auto it = inside.rbegin(); it != inside.rend(); ++it) {
                move(it->first, x - it->first->Width, top);
                x -= it->first->Width;
            }
        }
    } else if (n == 4 || n == 9) {
        std::vector<std::pair<TfrView *, int>> items;
        for (TfrView *v : sel)
            items.push_back({v, 0});
        const bool horizontal = n == 4;
        sortByKey(items, [horizontal](TfrView *v) { return horizontal ? v->Left : v->Top; });
        const int first = horizontal ? items.front().first->Left : items.front().first->Top;
        const int lastKey = horizontal ? items.back().first->Left : items.back().first->Top;
        // The first and last objects stay put and the step is truncated. Lefts 0, 1, 2 and 10 give
        // step 3, so the middle objects go to 3 and 6.
        const int step = (lastKey - first) / (count - 1);
        for (int i = 1; i + 1 < count; ++i) {
            TfrView *v = items[i].first, *before = items[i - 1].first;
            if (!MayMove(*v))
                continue;
            if (horizontal)
                v->Left = before->Left + step;
            else
                v->Top = before->Top + step;
        }
    } else if (n == 3 || n == 8) {
        if (n == 3) {
            const int l = extreme([](TfrView *v) { return v->Left; }, true)->Left;
            const int r = right(extreme([](TfrView *v) { return right(v); }, false));
            // Shifts the group so that its span is centred on the surface. With l 10, r 110 and
            // surface width 400, shift is 10 + (100 - 400) / 2 = -140, so the group lands at 150
            // to 250.
            const int shift = l + (r - l - surface.width()) / 2;
            for (TfrView *v : sel)
                move(v, v->Left - shift, v->Top);
        } else {
            const int t = extreme([](TfrView *v) { return v->Top; }, true)->Top;
            const int b = bottom(extreme([](TfrView *v) { return bottom(v); }, false));
            const int shift = t + (b - t - surface.height()) / 2;
            for (TfrView *v : sel)
                move(v, v->Left, v->Top - shift);
        }
    } else {
        // Aligns to the reference: 1 left edges, 5 right edges, 2 horizontal centres, 6 tops, 7
        // vertical centres, 10 bottoms. Tags 1 and 5 come here when no band is selected.
        for (TfrView *v : sel) {
            switch (n) {
            case 1: move(v, ref->Left, v->Top); break;
            case 5: move(v, right(ref) - v->Width, v->Top); break;
            case 2: move(v, ref->Left + ref->Width / 2 - v->Width / 2, v->Top); break;
            case 6: move(v, v->Left, ref->Top); break;
            case 7: move(v, v->Left, ref->Top + ref->Height / 2 - v->Height / 2); break;
            case 10: move(v, v->Left, ref->Top + ref->Height - v->Height); break;
            default: break;
            }
        }
    }
    CommitEdit();
    ComputeSelectionFrame();
    return true;
}

void TfrDesignModel::FitToGrid()
{
    BeginEdit();
    auto snap = [](int v, int step) {
        // Rounds to the nearest multiple of the step. With step 8, Left 13 gives frRound(1.625) =
        // 2, so 16.
        const int r = step * frRound(double(v) / step);
        return r;
    };
    // Move and size restrictions are not consulted here.
    for (TfrView *v : SelectedObjects()) {
        v->Left = snap(v->Left, GridStepX());
        v->Top = snap(v->Top, GridStepY());
        v->Width = snap(v->Width, GridStepX());
        v->Height = snap(v->Height, GridStepY());
        // A size rounded to zero becomes one step: with step 8, Width 3 rounds to 0 and becomes 8.
        if (v->Width == 0)
            v->Width = GridStepX();
        if (v->Height == 0)
            v->Height = GridStepY();
    }
    CommitEdit();
    ComputeSelectionFrame();
}

// ---------------------------------------------------------------------------
// Gestures

void TfrDesignModel::MoveSelection(int dx, int dy)
{
    // No edit is opened here, so an undo step results only from an edit begun before the call.
    for (TfrView *v : SelectedObjects())
        if (MayMove(*v)) {
            v->Left += dx;
            v->Top += dy;
        }
}

bool TfrDesignModel::TakeObjectsInsideBand()
{
    if (SelectedCount != 1)
        return false;
    TfrView *band = LastSelected();
    // Needs exactly one selected band that is not restricted from moving.
    if (!band || !isBand(band) || (band->Restrictions & frrfDontMove))
        return false;
    // Adds every non-band object lying wholly inside the band on both axes. A later MoveSelection
    // then carries band and contents together.
    for (TfrView *v : m_page->Objects)
        if (!isBand(v) && v->Left >= band->Left && right(v) <= right(band) && v->Top >= band->Top
            && bottom(v) <= bottom(band))
            Select(v, true);
    ComputeSelectionFrame();
    return true;
}

void TfrDesignModel::ResizeSingle(TfrSizeCursor cursor, int dx, int dy, QPoint lastPoint, int &edge)
{
    // The edge value persists between calls. 1 and 2 are top-left and bottom-right for scNWSE, 3
    // and 4 top-right and bottom-left for scNESW, 5 and 6 left and right for scWE, and 7 and 8 top
    // and bottom for scNS.
    TfrView *v = LastSelected();
    if (!v || !MaySize(*v))
        return;
    // Returns whether either size went negative before being flipped back.
    auto normalise = [v] {
        const bool flipped = v->Width < 0 || v->Height < 0;
        NormalizeView(*v);
        return flipped;
    };
    // Left, top and right are captured before any change, for the first call's handle test.
    const int l = v->Left, t = v->Top, r = v->Left + v->Width;
    switch (cursor) {
    case scNWSE:
        // Before an edge is known, the first call picks the handle by whether lastPoint lies
        // within 3 of the top-left corner.
        if (edge == 2 || (edge != 1 && !NearPoint(lastPoint, {l, t}, 3))) {
            v->Width += dx;
            v->Height += dy;
            // Crossing the opposite side flips the object and swaps the dragged edge. For example,
            // Width 10 with dx -15 becomes Width 5 with Left moved back 5, and edge becomes 1, so
            // later deltas drag the top-left.
            edge = normalise() ? 1 : 2;
        } else {
            v->Left += dx; v->Width -= dx; v->Top += dy; v->Height -= dy;
            edge = normalise() ? 2 : 1;
        }
        break;
    case scNESW:
        // Away from the top-right corner, the left edge and the bottom move, as the bottom-left
        // handle.
        if (edge == 4 || (edge != 3 && !NearPoint(lastPoint, {r, t}, 3))) {
            v->Left += dx; v->Width -= dx; v->Height += dy;
            edge = normalise() ? 3 : 4;
        } else {
            v->Top += dy; v->Width += dx; v->Height -= dy;
            edge = normalise() ? 4 : 3;
        }
        break;
    case scWE:
        // Away from the left midpoint, the right edge moves.
        if (edge == 6 || (edge != 5 && !NearPoint(lastPoint, {l, t + v->Height / 2}, 3))) {
            v->Width += dx;
            edge = normalise() ? 5 : 6;
        } else {
            v->Left += dx; v->Width -= dx;
            edge = normalise() ? 6 : 5;
        }
        break;
    case scNS:
        // Away from the top midpoint, the bottom edge moves.
        if (edge == 8 || (edge != 7 && !NearPoint(lastPoint, {l + v->Width / 2, t}, 3))) {
            v->Height += dy;
            edge = normalise() ? 7 : 8;
        } else {
            v->Top += dy; v->Height -= dy;
            edge = normalise() ? 8 : 7;
        }
        break;
    case scNone:
        break;
    }
}

void TfrDesignModel::ResizeGroup(int dx, int dy)
{
    QRect &f = DragRect;
    // Right and bottom grow unless either would pass the left or top edge.
    if (f.right() + dx >= f.left() && f.bottom() + dy >= f.top()) {
        f.setRight(f.right() + dx);
        f.setBottom(f.bottom() + dy);
    }
    // Extents are right minus left of inclusive QRects, the same measure ComputeSelectionFrame
    // gave DragRectStart.
    const int w0 = DragRectStart.right() - DragRectStart.left(), h0 = DragRectStart.bottom() - DragRectStart.top();
    // An axis that started with no extent keeps its scale.
    const double kx = w0 != 0 ? double(f.right() - f.left()) / w0 : 1.0;
    const double ky = h0 != 0 ? double(f.bottom() - f.top()) / h0 : 1.0;
    // Uses the DesignRect snapshots from ComputeSelectionFrame, scaled about SelectionTopLeft.
    // Objects that may not be sized are neither scaled nor moved.
    for (TfrView *v : SelectedObjects()) {
        if (!MaySize(*v))
            continue;
        const double bx = (v->DesignRect.left() - SelectionTopLeft.x()) * kx;
        const double ax = v->DesignRect.width() * kx;
        v->Left = frRound(bx) + SelectionTopLeft.x();
        // Width is corrected so that the right edge lands on the rounded scaled right edge,
        // keeping shared edges of neighbours together. If frRound rounds to nearest, offset 1 and
        // width 1 at kx 1.6 give Left +2 and Width 2 + (3 - 2 - 2) = 1.
        v->Width = frRound(ax) + (frRound(bx + ax) - frRound(bx) - frRound(ax));
        const double by = (v->DesignRect.top() - SelectionTopLeft.y()) * ky;
        const double ay = v->DesignRect.height() * ky;
        v->Top = frRound(by) + SelectionTopLeft.y();
        v->Height = frRound(ay) + (frRound(by + ay) - frRound(by) - frRound(ay));
    }
}

void TfrDesignModel::SplitColumns(TfrView *l, TfrView *r, int d)
{
    // Forbidden under either the designer-wide size or move restriction, or without both objects.
    if ((DesignerRestrictions & (frdrDontSizeObj | frdrDontMoveObj)) || !l || !r)
        return;
    if ((l->Restrictions & frrfDontSize) || (r->Restrictions & (frrfDontSize | frrfDontMove)))
        return;
    // Moves the shared edge by d. Left 50 wide and right at 100 with width 40, d = 10, gives 60,
    // and 110 with width 30. With d = 40 nothing changes, since the right object would reach zero
    // width.
    if (l->Width + d > 0 && r->Width - d > 0) {
        l->Width += d;
        r->Left += d;
        r->Width -= d;
    }
}

void TfrDesignModel::SelectInRect(QRect rect)
{
    // The rectangle is normalised, so dragging up or left works the same, and touching an edge
    // counts.
    const QRect r = rect.normalized();
    auto touches = [&](TfrView *v) {
        return v->Left <= r.right() && right(v) >= r.left() && v->Top <= r.bottom() && bottom(v) >= r.top();
    };
    UnselectAll();
    if (!m_page)
        return;
    // Non-band objects are taken first; bands are selected only when the rectangle touches nothing
    // else, so a drag over content never picks the band behind it.
    for (TfrView *v : m_page->Objects)
        if (!isBand(v) && touches(v))
            Select(v, true);
    if (SelectedCount == 0)
        for (TfrView *v : m_page->Objects)
            if (touches(v))
                Select(v, true);
    ComputeSelectionFrame();
}

// ---------------------------------------------------------------------------
// Insertion

void TfrDesignModel::PrepareNewObject(TfrView &v, bool addIn)
{
    const TfrLastAttributes &last = frDesignerSession().Last;
    // Add-in objects keep their own frame width.
    if (!addIn)
        v.FrameWidth = last.FrameWidth;
    v.FrameColor = last.FrameColor;
    v.FillColor = last.FillColor;
    // Frame type, font and alignment are applied only to memos; an empty last font name keeps the
    // view's own font name.
    if (auto *m = dynamic_cast<TfrMemoView *>(&v)) {
        m->FrameTyp = last.FrameTyp;
        if (!last.FontName.isEmpty())
            m->Font.Name = last.FontName;
        m->Font.Size = last.FontSize;
        m->Font.Color = last.FontColor;
        m->Font.Style = IntToFontStyles(last.FontStyle);
        m->Font.Charset = last.Charset;
        m->Alignment = last.Adjust;
    }
}

void TfrDesignModel::AddObject(TfrView *v)
{
    // The page takes ownership of the raw pointer, and the new object becomes the only selection
    // and the reference.
    UnselectAll();
    m_page->Add(v);
    Select(v, true);
    ReferenceObject = v;
    ComputeSelectionFrame();
}

TfrView *TfrDesignModel::InsertObject(int tag, QRect rect, int surfaceWidth, QString *error)
{
    if (!m_page || (DesignerRestrictions & frdrDontCreateObj))
        return nullptr;
    std::unique_ptr<TfrView> v;
    bool addIn = false;
    // Tags from 10 upward name add-in objects by index tag - 10; an index past the count returns
    // null.
    if (tag >= 10) {
        const int n = tag - 10;
        if (n >= AddInObjectCount())
            return nullptr;
        const QString cls = AddInObject(n).ClassName;
        // Refused when a type-10 object of the same class with flag 0x2000 is already on the page;
        // the message replaces %s with the class name.
        for (TfrView *o : m_page->Objects)
            if (o->TypeCode == 10 && o->ClassName() == cls && (o->Flags & 0x2000)) {
                if (error)
                    *error = GetLocalizedString(55442).replace(QStringLiteral("%s"), cls);
                return nullptr;
            }
        v = CreateView(10, cls);
        addIn = true;
    } else {
        v = CreateView(tag);
    }
    if (!v)
        return nullptr;
    Q_UNUSED(surfaceWidth);
    if (auto *sub = dynamic_cast<TfrSubReportView *>(v.get())) {
        // A sub-report shows a page of its own, appended to the report.
        if (!CurrentReport)
            return nullptr;
        // The index is read before Add, so it is the index of the page that Add appends.
        sub->SubReportPage = CurrentReport->Pages().Count();
        CurrentReport->Pages().Add();
    }
    v->CreateUniqueName();
    QRect r = rect.normalized();
    // A zero width or height, as from a plain click, gets a default size: DefaultObjectSize for
    // tag 0 and 36 x 36 otherwise, keeping the top-left corner.
    if (r.width() == 0 || r.height() == 0) {
        const QSize s = tag == 0 ? DefaultObjectSize(Options.GridSize, frDesignerSession().Last.FontSize)
                                 : QSize(36, 36);
        r.setSize(s);
    }
    v->Left = r.left();
    v->Top = r.top();
    // The rectangle's size is taken only if the new view still has no size of its own.
    if (v->Width == 0 && v->Height == 0) {
        v->Width = r.width();
        v->Height = r.height();
    }
    PrepareNewObject(*v, addIn);
    TfrView *raw = v.release();
    AddObject(raw);
    // Recorded after AddObject, when the new object is the only selected one, so the insert step
    // covers just it.
    RecordUndoStep(acInsert);
    return raw;
}

TfrView *TfrDesignModel::InsertBand(int bandType, QRect rect, int surfaceWidth)
{
    if (!m_page || (DesignerRestrictions & frdrDontCreateObj))
        return nullptr;
    auto band = std::make_unique<TfrBandView>();
    band->SetBandType(bandType);
    QString base = BandTypeCaption(bandType);
    // Drops the first space and uppercases the letter after it, so "Page header" becomes
    // "PageHeader"; any later spaces stay.
    const int blank = base.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        base.remove(blank, 1);
        if (blank < base.size())
            base[blank] = base[blank].toUpper();
    }
    band->BaseName = base;
    band->CreateUniqueName();
    QRect r = rect.normalized();
    if (r.width() == 0 || r.height() == 0)
        r.setSize(QSize(36, 36));
    band->Left = r.left();
    band->Top = r.top();
    band->Width = r.width();
    band->Height = r.height();
    // A cross band too wide for the surface (wider than its width minus 10) is cut to 40.
    if (band->IsCrossBand() && band->Width > surfaceWidth - 10)
        band->Width = 40;
    PrepareNewObject(*band, false);
    TfrView *raw = band.release();
    AddObject(raw);
    // Sorting puts the new band into the band group before its position is recorded.
    SortBands();
    RecordUndoStep(acInsert);
    return raw;
}

TfrView *TfrDesignModel::InsertLine(QRect rect)
{
    if (!m_page || (DesignerRestrictions & frdrDontCreateObj))
        return nullptr;
    // rect holds the two ends as (left, top) and (right, bottom), unnormalised.
    const int x1 = rect.left(), y1 = rect.top(), x2 = rect.right(), y2 = rect.bottom();
    // A line of zero length is refused.
    if (x1 == x2 && y1 == y2)
        return nullptr;
    std::unique_ptr<TfrView> v = CreateView(4);
    v->CreateUniqueName();
    v->Left = x1;
    v->Top = y1;
    v->Width = x2 - x1;
    v->Height = y2 - y1;
    // A reversed line is flipped, and Left moves to the far end only when the line is more
    // horizontal than vertical. Ends (100,10) and (20,15) give Width 80, Height 5 and Left 20.
    if (v->Width < 0) {
        v->Width = -v->Width;
        if (std::abs(v->Height) < v->Width)
            v->Left = x2;
    }
    // Likewise, Top moves to y2 only when the line is more vertical than horizontal.
    if (v->Height < 0) {
        v->Height = -v->Height;
        if (std::abs(v->Width) < v->Height)
            v->Top = y2;
    }
    // Lines take the last line width and frame colour, not PrepareNewObject's attributes.
    const TfrLastAttributes &last = frDesignerSession().Last;
    v->FrameWidth = last.LineWidth;
    v->FrameColor = last.FrameColor;
    TfrView *raw = v.release();
    AddObject(raw);
    RecordUndoStep(acInsert);
    return raw;
}

// ---------------------------------------------------------------------------
// Undo and redo

namespace {
// The stream version a copy is made at, put back however the copy ends.
struct VersionScope {
    // Keeps the global StreamVersion from construction and restores it in the destructor, so the
    // copy is written at the current version and the old one returns even on an exception.
    int kept = StreamVersion;
    VersionScope() { StreamVersion = frCurrentVersion; }
    ~VersionScope() { StreamVersion = kept; }
};

// The object's template record, as copies are made of it: what an edit is compared by.
QByteArray recordOf(TfrView &v)
{
    // Two edits compare equal when these bytes match, so state that SaveToStream does not write is
    // not seen as a change. RecordMode is set on the live object itself.
    const VersionScope version;
    v.RecordMode = 0;
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    // The long-text scope spans the write, as in the clipboard code, so long texts are recorded
    // whole.
    const TfrLongTexts longTexts(b);
    v.SaveToStream(b);
    return b.data();
}

// A copy of `like` as it was when `record` was taken.
std::unique_ptr<TfrView> viewFromRecord(const TfrView &like, qint32 objectID, const QByteArray &record)
{
    // Returns null when no view of that type and class can be built, and the entry is then
    // skipped.
    std::unique_ptr<TfrView> copy = CreateView(like.TypeCode, like.ClassName());
    if (!copy)
        return nullptr;
    const VersionScope version;
    copy->TypeCode = like.TypeCode;
    copy->RecordMode = 0;
    QBuffer b;
    b.setData(record);
    b.open(QIODevice::ReadOnly);
    const TfrLongTexts longTexts(b);
    copy->LoadFromStream(b);
    // The copy takes the original's ObjectID so ApplyStep can match it to the object on the page.
    copy->ObjectID = objectID;
    return copy;
}
} // namespace

void TfrDesignModel::BeginEdit(int action)
{
    // A z-order edit snapshots no objects but keeps the ObjectID order of the whole list; any
    // other action snapshots the selection.
    if (action == acZOrder) {
        BeginEdit(std::vector<TfrView *>{});
        m_pending->Action = acZOrder;
        if (m_page)
            for (TfrView *v : m_page->Objects)
                m_pending->Order.push_back(v->ObjectID);
        return;
    }
    BeginEdit(SelectedObjects());
}

void TfrDesignModel::BeginEdit(const std::vector<TfrView *> &objects, bool pageScript)
{
    // A pending edit is committed first, so edits never nest.
    CommitEdit();
    auto pending = std::make_unique<PendingEdit>();
    if (m_page) {
        for (TfrView *v : objects) {
            // Objects not on the current page are skipped.
            const int at = int(m_page->Objects.indexOf(v));
            if (at >= 0)
                pending->Objects.push_back({v, at, v->ObjectID, recordOf(*v)});
        }
        // In list order, as the steps address them.
        std::sort(pending->Objects.begin(), pending->Objects.end(),
                  [](const auto &a, const auto &b) { return a.Position < b.Position; });
        // The page script is copied only on request, so CommitEdit can tell a script change apart.
        if (pageScript)
            pending->PageScript = m_page->Script;
    }
    m_pending = std::move(pending);
}

bool TfrDesignModel::CommitEdit()
{
    if (!m_pending)
        return false;
    // Taken out first, so the pending edit is cleared on every return path.
    const std::unique_ptr<PendingEdit> edit = std::move(m_pending);
    if (!m_page)
        return false;
    // Changes are checked in turn: the page script, then the z order, then each object's list
    // position and record. Evaluation stops at the first difference, so later records are not
    // serialised.
    bool changed = edit->PageScript && *edit->PageScript != m_page->Script;
    if (edit->Action == acZOrder) {
        std::vector<qint32> now;
        for (TfrView *v : m_page->Objects)
            now.push_back(v->ObjectID);
        changed = changed || now != edit->Order;
    }
    for (const PendingEdit::Object &o : edit->Objects)
        changed = changed || m_page->Objects.indexOf(o.View) != o.Position || recordOf(*o.View) != o.Record;
    // With no difference there is no step and no change mark.
    if (!changed)
        return false;
    if (Options.DisableUndo) {
        MarkChanged();
        return true;
    }
    Step step;
    step.Action = edit->Action;
    step.Page = m_pageIndex;
    step.PageScript = edit->PageScript;
    if (edit->Action == acZOrder) {
        // Keeps the old order as (ID, index) entries, leaving out objects now gone or flagged
        // 0x4000.
        for (int i = 0; i < int(edit->Order.size()); ++i)
            if (const int at = m_page->FindObjectByID(edit->Order[i]); at >= 0 && !(m_page->Objects[at]->Flags & 0x4000))
                step.Entries.push_back({edit->Order[i], nullptr, i});
    } else {
        for (const PendingEdit::Object &o : edit->Objects) {
            if (o.View->Flags & 0x4000)
                continue;
            // Rebuilds each object as it was before the edit from its stored record.
            std::unique_ptr<TfrView> copy = viewFromRecord(*o.View, o.ObjectID, o.Record);
            if (copy)
                step.Entries.push_back({o.ObjectID, std::move(copy), o.Position});
        }
    }
    // When nothing is recordable, the report is still marked changed.
    if (step.Entries.empty() && !step.PageScript) {
        MarkChanged();
        return true;
    }
    // A new change makes the redo list meaningless.
    m_redo.clear();
    PushStep(std::move(step));
    UndoStateChange();
    return true;
}

void TfrDesignModel::RecordUndoStep(int action)
{
    // Used where records cannot be compared. It must run after an insert, while the new objects
    // are selected, and before a delete, while the doomed objects still exist.
    CommitEdit();
    if (Options.DisableUndo || !m_page) {
        MarkChanged();
        return;
    }
    m_redo.clear();
    std::vector<Pair> pairs;
    for (int i = 0; i < m_page->Objects.size(); ++i) {
        TfrView *v = m_page->Objects[i];
        // A z-order step covers every object, other steps only the selected ones, and objects
        // flagged 0x4000 are never recorded.
        if ((action == acZOrder || v->Selected) && !(v->Flags & 0x4000))
            pairs.push_back({v, i});
    }
    // The redo list is cleared even when nothing was recorded.
    if (!pairs.empty())
        PushStep(m_undo, action, pairs);
    MarkChanged();
    UndoStateChange();
}

void TfrDesignModel::PushStep(Step step)
{
    // Past MaxSteps the oldest step is dropped.
    if (int(m_undo.size()) >= MaxSteps)
        m_undo.pop_front();
    m_undo.push_back(std::move(step));
    MarkChanged();
}

// Also builds the inverse steps that ApplyStep pushes onto either list.
void TfrDesignModel::PushStep(std::deque<Step> &list, int action, const std::vector<Pair> &pairs)
{
    if (int(list.size()) >= MaxSteps)
        list.pop_front();
    Step step;
    step.Action = action;
    step.Page = m_pageIndex;
    for (const Pair &p : pairs) {
        Entry e;
        e.ObjectID = p.first->ObjectID;
        e.Position = p.second;
        // Only deletes and edits need a full copy; inserts and z-order moves need just the ID and
        // position.
        if (action == acDelete || action == acEdit)
            e.Copy = CopyView(*p.first);
        step.Entries.push_back(std::move(e));
    }
    list.push_back(std::move(step));
    MarkChanged();
}

bool TfrDesignModel::ApplyStep(std::deque<Step> &from, std::deque<Step> &to)
{
    // Only the newest step is applied, and only when it was recorded on the page now shown, so a
    // step from another page blocks the list until that page returns.
    if (from.empty() || !m_page || from.back().Page != m_pageIndex)
        return false;
    // Moved out of the list before the inverse is pushed, since `to` may be full and drop its
    // oldest step.
    Step step = std::move(from.back());
    from.pop_back();
    const int count = int(m_page->Objects.size());
    // What can still be applied: an object gone, one still there, or a position out of
    // range is passed over.
    std::vector<Pair> inverse;
    std::vector<Entry *> apply;
    for (Entry &e : step.Entries) {
        const int at = m_page->FindObjectByID(e.ObjectID);
        switch (step.Action) {
        case acInsert:
            if (at < 0)
                continue;
            // The inverse of an insert is a delete, which copies this live object before it is
            // removed.
            inverse.push_back({m_page->Objects[at], at});
            break;
        case acDelete:
            if (at >= 0 || !e.Copy)
                continue;
            // The inverse of a delete is an insert, which needs only the stored copy's ID and old
            // position.
            inverse.push_back({e.Copy.get(), e.Position});
            break;
        case acEdit:
            // Edits are applied by list position, not by ID.
            if (e.Position < 0 || e.Position >= count || !e.Copy)
                continue;
            inverse.push_back({m_page->Objects[e.Position], e.Position});
            break;
        case acZOrder:
            if (at < 0)
                continue;
            inverse.push_back({m_page->Objects[at], at});
            break;
        default:
            continue;
        }
        apply.push_back(&e);
    }
    // Indexed by step.Action, with 0 mapping to acDelete. This holds only while acInsert,
    // acDelete, acEdit and acZOrder are 0 to 3 in that order.
    static const int inverseOf[] = {acDelete, acInsert, acEdit, acZOrder};
    // Pushed before anything is applied, so the copies it takes hold the state being replaced.
    PushStep(to, inverseOf[step.Action], inverse);
    if (step.PageScript) {
        // The inverse keeps the current script, then the step's script is put back.
        to.back().PageScript = m_page->Script;
        m_page->Script = *step.PageScript;
    }
    for (Entry *e : apply) {
        switch (step.Action) {
        case acInsert:
            m_page->Delete(m_page->FindObjectByID(e->ObjectID));
            break;
        case acDelete: {
            // Released so that the step no longer owns what the page now holds; the position is
            // clamped to the list.
            TfrView *v = e->Copy.release();
            v->Selected = false;
            v->ParentPage = m_page;
            m_page->Objects.insert(std::clamp(e->Position, 0, int(m_page->Objects.size())), v);
            break;
        }
        case acEdit:
            m_page->Objects[e->Position]->Assign(*e->Copy);
            break;
        case acZOrder: {
            // Moves each object to its recorded index in recorded order. With recorded A, B, C and
            // current C, A, B, moving A to 0 gives A, C, B, and moving B to 1 gives A, B, C.
            const int at = m_page->FindObjectByID(e->ObjectID);
            if (at >= 0)
                m_page->Objects.move(at, std::clamp(e->Position, 0, int(m_page->Objects.size()) - 1));
            break;
        }
        default:
            break;
        }
    }
    // The selection does not survive an undo or redo.
    UnselectAll();
    ReferenceObject = nullptr;
    ComputeSelectionFrame();
    UndoStateChange();
    return true;
}

bool TfrDesignModel::Undo()
{
    // An edit still in progress becomes its own step first, so undo reverts it.
    CommitEdit();
    return ApplyStep(m_undo, m_redo);
}

bool TfrDesignModel::Redo()
{
    CommitEdit();
    return ApplyStep(m_redo, m_undo);
}

void TfrDesignModel::ClearUndo()
{
    m_undo.clear();
    UndoStateChange();
}

void TfrDesignModel::ClearRedo()
{
    m_redo.clear();
    UndoStateChange();
}

// ---------------------------------------------------------------------------
// Clipboard, delete, z-order

bool TfrDesignModel::ClipboardHasObject() { return !frDesignerSession().ClipboardStreams.isEmpty(); }

void TfrDesignModel::CopySelection()
{
    // Each stream holds a type byte, the class name and the object record, which PasteOne reads
    // back in that order.
    QList<QByteArray> streams;
    const int keptVersion = StreamVersion;
    StreamVersion = frCurrentVersion;
    for (TfrView *v : SelectedObjects()) {
        // The clipboard never leaves memory, so its texts need not fit the file's 16-bit lengths.
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        const TfrLongTexts longTexts(b);
        WriteStreamByte(b, v->TypeCode);
        WriteStreamString(b, v->ClassName());
        v->RecordMode = 0;
        v->SaveToStream(b);
        streams.append(b.data());
    }
    StreamVersion = keptVersion;
    // The session clipboard is replaced even when nothing is selected; ClipboardHasObject then
    // reports false.
    frDesignerSession().ClipboardStreams = streams;
}

void TfrDesignModel::CutSelection()
{
    // Objects that may not be deleted are copied but stay on the page.
    CopySelection();
    DeleteSelection();
    ReferenceObject = nullptr;
}

void TfrDesignModel::DeleteSelection()
{
    if (!m_page)
        return;
    // Objects that may not be deleted stay selected out of the step: undoing it then
    // brings back only what was really removed.
    const bool allowed = !(DesignerRestrictions & frdrDontDeleteObj);
    std::vector<TfrView *> protectedOnes;
    for (TfrView *v : SelectedObjects())
        if (!allowed || (v->Restrictions & frrfDontDelete)) {
            protectedOnes.push_back(v);
            v->Selected = false;
        }
    // Only the deletable objects are selected at this point, so only they go into the step.
    RecordUndoStep(acDelete);
    for (TfrView *v : protectedOnes)
        v->Selected = true;
    // Runs from the end so that deleting does not shift the indices still to visit.
    for (int i = int(m_page->Objects.size()) - 1; i >= 0; --i) {
        TfrView *v = m_page->Objects[i];
        if (!v->Selected || !allowed || (v->Restrictions & frrfDontDelete))
            continue;
        // Deleting a child band clears references to its name on the page.
        if (isBand(v) && static_cast<TfrBandView *>(v)->GetBandType() == btChild)
            RenameBandReferences(m_page, v->Name, QString());
        if (ReferenceObject == v)
            ReferenceObject = nullptr;
        m_page->Delete(i);
    }
    // The flags of the kept protected objects were set directly, so the selection is reset as a
    // whole.
    UnselectAll();
    ReferenceObject = nullptr;
    ComputeSelectionFrame();
}

void TfrDesignModel::PasteOne(QIODevice &s, int pass, QPoint &smallest, QPoint origin, TfrView *targetBand)
{
    const quint8 type = ReadStreamByte(s);
    const QString cls = ReadStreamString(s);
    // Same single-instance check as InsertObject: the object is skipped while a flagged one of its
    // class exists.
    for (TfrView *o : m_page->Objects)
        if (o->TypeCode == type && o->ClassName() == cls && (o->Flags & 0x2000))
            return;
    std::unique_ptr<TfrView> v = CreateView(type, cls);
    if (!v)
        return;
    StreamVersion = frCurrentVersion;
    v->RecordMode = 0;
    v->LoadFromStream(s);
    // The first pass only records the smallest Left and Top; the object is then freed.
    if (pass == 0) {
        smallest.setX(std::min(smallest.x(), v->Left));
        smallest.setY(std::min(smallest.y(), v->Top));
        return;
    }
    // A name already used in the report is replaced by a unique one.
    if (CurrentReport && CurrentReport->FindObject(v->Name))
        v->CreateUniqueName();
    v->SetPropValue(QStringLiteral("Name"), v->Name);
    if (isBand(v.get())) {
        const int t = static_cast<TfrBandView *>(v.get())->GetBandType();
        // Band types other than 4 to 12, 16, 17 and child bands are pasted only if the page lacks
        // one.
        const bool repeatable = (t >= 4 && t <= 12) || t == 16 || t == 17 || t == btChild;
        if (!repeatable && PageHasBand(t))
            return;
    }
    const int gx = GridStepX(), gy = GridStepY();
    // Moves the group so that its top-left corner lands at 0, plus whole grid steps of a negative
    // origin. Smallest x 40, step 8 and origin x -20 put that corner at 16.
    v->Left = v->Left - smallest.x() + (origin.x() < 0 ? gx * ((-origin.x()) / gx) : 0);
    v->Top = v->Top - smallest.y() + (origin.y() < 0 ? gy * ((-origin.y()) / gy) : 0);
    // Pasting into a band sets every pasted object's Top to the band's Top.
    if (targetBand)
        v->Top = targetBand->Top;
    v->Selected = true;
    // Counted here by hand because the flag is set directly; Paste recounts afterwards anyway.
    ++SelectedCount;
    m_page->Add(v.release());
}

void TfrDesignModel::Paste(QPoint surfaceOrigin)
{
    if (!m_page || (DesignerRestrictions & frdrDontCreateObj))
        return;
    // The first selected band is the target; everything else is deselected too, so that
    // the count stays in step and the insert step covers only what is pasted.
    TfrView *target = FirstSelectedBand();
    UnselectAll();
    const int keptVersion = StreamVersion;
    // 32767 is the starting value that the first pass takes minimums down from.
    QPoint smallest(32767, 32767);
    // A copy of the list is read, so both passes see the same streams.
    const QList<QByteArray> streams = frDesignerSession().ClipboardStreams;
    try {
        for (int pass = 0; pass < 2; ++pass)
            for (const QByteArray &data : streams) {
                QBuffer b;
                b.setData(data);
                b.open(QIODevice::ReadOnly);
                const TfrLongTexts longTexts(b);
                PasteOne(b, pass, smallest, surfaceOrigin, target);
            }
    } catch (...) {
        StreamVersion = keptVersion;
        RecountSelection();
        throw;
    }
    StreamVersion = keptVersion;
    RecountSelection();
    SortBands();
    ComputeSelectionFrame();
    // Only the pasted objects are selected, so the insert step covers exactly them.
    RecordUndoStep(acInsert);
}

void TfrDesignModel::BringToFront()
{
    if (!m_page || SelectedCount == 0)
        return;
    // Snapshots the ID order so CommitEdit can record the move as one step.
    BeginEdit(acZOrder);
    QList<TfrView *> &objs = m_page->Objects;
    const int n = int(objs.size());
    // Runs n times. A moved object's successor slides into index i, so i advances only past
    // unmoved ones, and moved objects keep their relative order: A*, B, C* becomes B, A, C.
    for (int k = 0, i = 0; k < n; ++k) {
        TfrView *v = objs[i];
        if (v->Selected && MayMove(*v))
            objs.append(objs.takeAt(i));
        else
            ++i;
    }
    // Bands return to the front, so bringing a band forward has no visible effect on its place
    // among objects.
    SortBands();
    CommitEdit();
}

void TfrDesignModel::SendToBack()
{
    if (!m_page || SelectedCount == 0)
        return;
    BeginEdit(acZOrder);
    QList<TfrView *> &objs = m_page->Objects;
    const int n = int(objs.size());
    // Mirror of BringToFront from the end. A, B*, C* becomes B, C, A.
    for (int k = 0, i = n - 1; k < n; ++k) {
        TfrView *v = objs[i];
        if (v->Selected && MayMove(*v))
            objs.prepend(objs.takeAt(i));
        else
            --i;
    }
    SortBands();
    CommitEdit();
}
