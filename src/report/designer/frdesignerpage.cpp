/*
 * Implements the design surface: a widget that paints the model's current page into an off-screen
 * image and turns mouse, hover and drag-and-drop events into edits through the design model and
 * the designer form. PaintPageObjects redraws the background, the objects and the margins into
 * m_layer for one region. paintEvent copies the exposed part and XORs the handles, move frames,
 * rubber band, split line and line preview over that copy, so these marks never reach the layer. A
 * press picks a tool object (rubber band, line, move, split, resize) and keeps it in m_tool; moves
 * feed that tool and the release hands it the final point. The mouse, leave and drop handlers run
 * through the guard, and a failed run resets the mouse state.
 */
#include "report/designer/frdesignerpage.h"
#include "report/designer/frdesignerform.h"
#include "report/designer/frdesignertools.h"

#include "report/engine/frband.h"
#include "report/engine/frfonts.h"
#include "report/engine/frmemo.h"
#include "report/engine/frpage.h"
#include "report/engine/frstatescope.h"
#include "report/engine/frutils.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {
// Band drawing and band alignment need the page; the globals come back after drawing.
struct DesignDrawScope {
    TfrEngineStateScope scope;
    explicit DesignDrawScope(TfrPage *page)
    {
        // The scope member is built before this body runs, so the globals change only after it
        // exists. Engine mode 0 is also what DrawOverlay requires before it draws the handles.
        EngineMode = 0;
        CurrentPage = page;
        frAlignToPage(page);
    }
};

// Sets each view to unscaled screen drawing at the origin, because the surface shows page pixels
// one to one. Band views also get the title switch, plus the page's left margin and printable size
// copied from the page.
void prepareForDrawing(TfrView *v, TfrPage *page, bool bandTitles)
{
    v->ZoomX = v->ZoomY = 1;
    v->OffsetX = v->OffsetY = 0;
    v->ToPrinter = false;
    if (auto *b = dynamic_cast<TfrBandView *>(v)) {
        b->ShowBandTitles = bandTitles;
        b->PageLeftMargin = page->LeftMargin();
        b->PrintableWidth = page->PrnInfo.PageWidth;
        b->PrintableHeight = page->PrnInfo.PageHeight;
    }
}

// The marks of an object with a script (a sheet of code) and of a text with a highlight
// condition (a yellow sign with an exclamation mark), 8 by 8 pixels: '#' ink, 'w' white,
// 'y' yellow, '.' left as it is.
const char *const ScriptMarkPixels[8] = {
    "######..", "#wwww##.", "#w##ww##", "#wwwwww#", "#w####w#", "#wwwwww#", "#w##www#", "########",
};
const char *const HighlightMarkPixels[8] = {
    "########", "#yy##yy#", "#yy##yy#", "#yy##yy#", "#yyyyyy#", "#yy##yy#", "#yyyyyy#", "########",
};

// Builds one 8 x 8 mark from a table above, one character per pixel. Any character the switch does
// not know, such as '.', leaves that pixel transparent.
QImage markImage(const char *const pixels[8])
{
    QImage m(8, 8, QImage::Format_ARGB32);
    m.fill(Qt::transparent);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            switch (pixels[y][x]) {
            case '#': m.setPixel(x, y, qRgb(0, 0, 128)); break;
            case 'w': m.setPixel(x, y, qRgb(255, 255, 255)); break;
            case 'y': m.setPixel(x, y, qRgb(255, 255, 0)); break;
            default: break;
            }
    return m;
}

// A 2-pixel black diagonal in a transparent 16 x 16 pixmap. The hotspot (1, 15) is the line's
// lower-left end, so the clicked point is the pen's tip.
QCursor pencilCursor()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(1, 15, 14, 2);
    return QCursor(pm, 1, 15);
}
} // namespace

// Opaque painting without auto-fill is used because paintEvent covers every exposed pixel itself,
// from the layer or with white. Mouse tracking lets moves without a button reach
// ChooseHoverCursor.
TfrDesignerPage::TfrDesignerPage(TfrDesignerForm *designer, TfrDesignModel &model, QWidget *parent)
    : QWidget(parent), m_designer(designer), m_model(model)
{
    setObjectName(QStringLiteral("DesignSurface"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAutoFillBackground(false);
}

TfrDesignerPage::~TfrDesignerPage() = default;

// Runs f through the handler guard. When Run reports failure, the half-finished gesture is
// dropped, so the next press starts from a clean state.
template <typename F> void TfrDesignerPage::Guarded(F &&f)
{
    if (!m_guard.Run(std::forward<F>(f), true))
        ResetMouseState();
}

// Skips setCursor when the kind has not changed. m_cursor also decides which tool PageMouseDown
// creates, so it must always match the cursor set here.
void TfrDesignerPage::SetCursorKind(TfrSurfaceCursor c)
{
    if (c == m_cursor)
        return;
    m_cursor = c;
    switch (c) {
    case ccArrow: setCursor(Qt::ArrowCursor); break;
    case ccCross: setCursor(Qt::CrossCursor); break;
    case ccPencil: setCursor(pencilCursor()); break;
    case ccSizeNWSE: setCursor(Qt::SizeFDiagCursor); break;
    case ccSizeNESW: setCursor(Qt::SizeBDiagCursor); break;
    case ccSizeNS: setCursor(Qt::SizeVerCursor); break;
    case ccSizeWE: setCursor(Qt::SizeHorCursor); break;
    case ccSplit: setCursor(Qt::SplitHCursor); break;
    }
}

// Walks up every ancestor, not just the parent, because the surface can sit inside the scroll
// area's inner widget. Returns null when it is not inside a scroll area.
QScrollArea *TfrDesignerPage::ScrollBox() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *s = qobject_cast<QScrollArea *>(w))
            return s;
    return nullptr;
}

// The surface's top-left in viewport coordinates, which shift as the view scrolls. Without a
// scroll area this is the plain position in the parent.
QPoint TfrDesignerPage::OriginInScrollBox() const
{
    QScrollArea *box = ScrollBox();
    return box ? mapTo(box->viewport(), QPoint(0, 0)) : pos();
}

// Drops any gesture in progress: the tool is destroyed and every XOR mark except the selection
// handles is cleared. The arrow cursor returns, and a repaint brings the overlay in line.
void TfrDesignerPage::ResetMouseState()
{
    MouseIsDown = false;
    RubberBand = false;
    ResizeEdge = 0;
    m_tool.reset();
    DragRectShown = SplitLineShown = LinePreviewShown = MoveFramesShown = false;
    HandlesShown = true;
    SetCursorKind(ccArrow);
    update();
}

// ---------------------------------------------------------------------------
// Painting

void TfrDesignerPage::resizeEvent(QResizeEvent *)
{
    // Only a real size change repaints. PaintPageObjects then recreates the layer at the new size.
    if (m_layer.size() != size())
        PaintPageObjects();
}

// The form places the surface first, and then the whole layer is repainted.
void TfrDesignerPage::RedrawPage()
{
    if (m_designer)
        m_designer->PlaceSurface();
    PaintPageObjects();
}

// Draws every object once into a throwaway 8 x 8 image. Each view has then gone through
// prepareForDrawing and Draw before any real paint, and nothing drawn here is kept.
void TfrDesignerPage::PrimeObjects()
{
    TfrPage *page = m_model.Page();
    if (!page)
        return;
    DesignDrawScope scope(page);
    QImage scratch(8, 8, QImage::Format_RGB32);
    QPainter p(&scratch);
    for (TfrView *v : page->Objects) {
        prepareForDrawing(v, page, m_model.Options.BandTitles);
        v->Draw(&p);
    }
}

void TfrDesignerPage::PaintPageObjects(const QRegion &region)
{
    // The number of objects drawn by this call. It stays zero when drawing is suspended, the
    // widget is empty or the area misses the layer.
    m_lastDrawCount = 0;
    if (DrawingSuspended || size().isEmpty())
        return;
    // A new layer starts white. After a size change only the requested area is painted, and the
    // rest stays white until it is painted too.
    if (m_layer.size() != size()) {
        m_layer = QImage(size(), QImage::Format_RGB32);
        m_layer.fill(Qt::white);
    }
    // An empty region means the whole layer; any other region is cut to the layer. For example, a
    // region half past the right edge paints only its visible half.
    const QRegion area = region.isEmpty() ? QRegion(m_layer.rect()) : (region & m_layer.rect());
    if (area.isEmpty())
        return;
    QPainter p(&m_layer);
    p.setClipRegion(area);
    DrawBackground(p, area);
    if (m_model.Page())
        DrawObjects(p, area);
    // The margins are drawn last, over the objects, and stay limited to the same area.
    p.setClipping(false);
    p.setClipRegion(area);
    DrawMargins(p);
    p.end();
    // Schedules a repaint of just the changed area, and paintEvent adds the overlay on top of it.
    update(area);
}

void TfrDesignerPage::DrawBackground(QPainter &p, const QRegion &area)
{
    const TfrPage *page = m_model.Page();
    // Dialog pages show their own colour, while report pages, and no page at all, are white.
    const QColor pageColour = page && page->PageType == ptDialog ? FrColor(page->Color) : QColor(Qt::white);
    const TfrDesignerOptions &o = m_model.Options;
    // Unless the grid size is 18, a shown grid is painted with a tiled 8 x 8 brush. Each tile
    // holds one black dot, so dots are 8 pixels apart, or four dots (4 pixels apart) when the size
    // is 4. The brush origin at 0 keeps the dots on fixed layer pixels wherever the area starts.
    if (o.GridShow && o.GridSize != 18) {
        QImage brush(8, 8, QImage::Format_RGB32);
        brush.fill(pageColour);
        brush.setPixel(0, 0, qRgb(0, 0, 0));
        if (o.GridSize == 4)
            for (const QPoint q : {QPoint(4, 0), QPoint(0, 4), QPoint(4, 4)})
                brush.setPixel(q, qRgb(0, 0, 0));
        p.setBrushOrigin(0, 0);
        for (const QRect &r : area)
            p.fillRect(r, QBrush(brush));
        return;
    }
    for (const QRect &r : area)
        p.fillRect(r, pageColour);
    // Size 18 comes here. Each rectangle starts at its first multiple of the step and then
    // advances by the step. For example, step 18 and left 20 give (20 + 17) / 18 * 18 = 36, then
    // 54, and so on.
    if (o.GridShow) {
        const int step = o.GridSize;
        QPolygon dots;
        for (const QRect &r : area)
            for (int y = (r.top() + step - 1) / step * step; y <= r.bottom(); y += step)
                for (int x = (r.left() + step - 1) / step * step; x <= r.right(); x += step)
                    dots << QPoint(x, y);
        p.setPen(QPen(Qt::black, 1));
        p.drawPoints(dots);
    }
}

// Objects are drawn in list order, so later objects cover earlier ones.
void TfrDesignerPage::DrawObjects(QPainter &p, const QRegion &area)
{
    TfrPage *page = m_model.Page();
    DesignDrawScope scope(page);
    static const QImage scriptMark = markImage(ScriptMarkPixels);
    static const QImage highlightMark = markImage(HighlightMarkPixels);
    for (TfrView *v : page->Objects) {
        const QRegion clip = v->GetClipRgn(false);
        // Objects whose clip region misses the area are skipped. Selected objects are always
        // redrawn.
        if (!v->Selected && !clip.intersects(area))
            continue;
        prepareForDrawing(v, page, m_model.Options.BandTitles);
        // save and restore keep one view's pen, brush and clip from carrying over to the next
        // view.
        p.save();
        v->Draw(&p);
        p.restore();
        ++m_lastDrawCount;
        // Marks sit 1 pixel inside the object's top-left corner. The highlight mark sits 9 pixels
        // lower, so both 8-pixel marks fit one above the other.
        if (!v->Script.isEmpty())
            p.drawImage(v->Left + 1, v->Top + 1, scriptMark);
        if (auto *m = dynamic_cast<TfrMemoView *>(v); m && !m->HighlightCondition.isEmpty())
            p.drawImage(v->Left + 1, v->Top + 10, highlightMark);
    }
}

void TfrDesignerPage::DrawMargins(QPainter &p)
{
    TfrPage *page = m_model.Page();
    // Margins and columns are shown only on report pages.
    if (!page || page->PageType != ptReport)
        return;
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(Qt::NoBrush);
    if (page->UseMargins)
        p.drawRect(QRect(QPoint(page->LeftMargin(), page->TopMargin()),
                         QPoint(page->RightMargin(), page->BottomMargin())));
    // Writes the computed column width back into the page. For example, margins 20 and 620 with 3
    // columns and gap 30 give (600 - 60) / 3 = 180, so the columns start at x 20, 230 and 440.
    if (page->ColCount >= 2) {
        page->ColWidth = (page->RightMargin() - page->LeftMargin() - (page->ColCount - 1) * page->ColGap)
                         / page->ColCount;
        QPen dotted(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine);
        p.setPen(dotted);
        int x = page->LeftMargin();
        for (int i = 0; i < page->ColCount; ++i) {
            // Each column frame runs from 1 pixel above the page to 1 pixel below its height, and
            // is one pixel wider than the column.
            p.drawRect(QRect(QPoint(x, -1), QPoint(x + page->ColWidth + 1, page->PrnInfo.PageHeight + 1)));
            x += page->ColWidth + page->ColGap;
        }
    }
}

namespace {
// The marks are drawn by XOR into a copy of the page layer: drawing one twice gives the
// page back, and the result is the same on every paint device.
class XorCanvas {
public:
    XorCanvas(QImage &image, QPoint origin) : m_image(image), m_origin(origin) {}
    // XORs the RGB bits of every pixel in r, which is given in surface coordinates, shifted by the
    // origin and cut to the image. Alpha is left as it is, and the same block applied twice
    // restores the pixels.
    void Block(const QRect &r, QRgb colour)
    {
        const QRect area = r.translated(-m_origin) & m_image.rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(y));
            for (int x = area.left(); x <= area.right(); ++x)
                line[x] ^= (colour & 0xFFFFFF);
        }
    }
    // An axis-parallel line of the given width, both ends included.
    void Line(QPoint a, QPoint b, QRgb colour, int width = 1)
    {
        // Splits the width around the line: width 3 gives lo -1 and hi 1, width 2 gives lo 0 and
        // hi 1 (the extra pixel goes below or to the right), and width 1 gives 0 and 0.
        const int lo = -(width - 1) / 2, hi = width / 2;
        if (a.y() == b.y())
            Block(QRect(QPoint(std::min(a.x(), b.x()), a.y() + lo), QPoint(std::max(a.x(), b.x()), a.y() + hi)),
                  colour);
        else
            Block(QRect(QPoint(a.x() + lo, std::min(a.y(), b.y())), QPoint(a.x() + hi, std::max(a.y(), b.y()))),
                  colour);
    }
    // The outline of the rectangle from (l, t) to (r, b), corners included once.
    void Frame(int l, int t, int r, int b, QRgb colour)
    {
        // A frame one pixel thin or less collapses to a single line, so no pixel is XORed twice,
        // which would cancel it. Otherwise r and b are exclusive: (0, 0, 4, 3) draws rows 0 and 2
        // across x 0..3, and sides only at y 1.
        if (r - l <= 1 || b - t <= 1) {
            Line({l, t}, r - l <= 1 ? QPoint(l, b) : QPoint(r, t), colour);
            return;
        }
        Line({l, t}, {r - 1, t}, colour);
        Line({l, b - 1}, {r - 1, b - 1}, colour);
        // The sides skip the rows that the top and bottom already took, and are left out when no
        // row lies between those two.
        if (b - 2 >= t + 1) {
            Line({l, t + 1}, {l, b - 2}, colour);
            Line({r - 1, t + 1}, {r - 1, b - 2}, colour);
        }
    }
private:
    QImage &m_image;
    QPoint m_origin;
};
} // namespace

// image is a copy of the exposed part of the layer, and origin is its top-left on the surface, so
// all marks are given in surface coordinates.
void TfrDesignerPage::DrawOverlay(QImage &image, QPoint origin)
{
    XorCanvas c(image, origin);
    const QRgb white = qRgb(255, 255, 255), silver = qRgb(0xC0, 0xC0, 0xC0);
    const auto selected = m_model.SelectedObjects();
    // Handles are hidden while a press is held and outside engine mode 0.
    if (HandlesShown && !MouseIsDown && EngineMode == 0) {
        const bool one = m_model.SelectedCount == 1;
        for (TfrView *v : selected) {
            const int idx = m_model.Page()->Objects.indexOf(v);
            auto dot = [&](int x, int y, QRgb colour) { c.Block(QRect(x - 2, y - 2, 5, 5), colour); };
            const int l = v->Left, t = v->Top, r = v->Left + v->Width, b = v->Top + v->Height;
            dot(l, t, white);
            // An object with zero width or height gets only the top-left and bottom-right dots.
            if (v->Width != 0 && v->Height != 0) {
                dot(r, t, white);
                dot(l, b, white);
            }
            // The anchor of a group (its corner resizes the group) in $808000.
            dot(r, b, idx == m_model.AnchorIndex ? qRgb(0, 0x80, 0x80) : white);
            // Edge midpoints appear only when exactly one object is selected, the case where
            // ChooseHoverCursor offers edge resizing.
            if (one && v->Width != 0 && v->Height != 0) {
                dot(l + v->Width / 2, t, white);
                dot(l + v->Width / 2, b, white);
                dot(l, t + v->Height / 2, white);
                dot(r, t + v->Height / 2, white);
            }
        }
    }
    if (MoveFramesShown)
        for (TfrView *v : selected)
            c.Frame(v->Left, v->Top, v->Left + v->Width + 1, v->Top + v->Height + 1, white);
    const QRect &d = m_model.DragRect;
    if (DragRectShown) {
        // DragRect can run backwards while dragging. Its corners are ordered by hand so the frame
        // stays on the dragged points.
        const QRect n(QPoint(std::min(d.left(), d.right()), std::min(d.top(), d.bottom())),
                      QPoint(std::max(d.left(), d.right()), std::max(d.top(), d.bottom())));
        c.Frame(n.left(), n.top(), n.right(), n.bottom(), silver);
    }
    if (SplitLineShown)
        c.Line(SplitLine.topLeft(), QPoint(SplitLine.left(), SplitLine.bottom()), silver);
    if (LinePreviewShown) {
        const QPoint a(d.left(), d.top());
        // The preview runs along the axis the drag is longer on, and a tie gives a vertical line.
        // Its width comes from the session's last line width, and is at least 1.
        const QPoint b = std::abs(d.bottom() - d.top()) >= std::abs(d.right() - d.left()) ? QPoint(d.left(), d.bottom())
                                                                                          : QPoint(d.right(), d.top());
        c.Line(a, b, white, std::max(1, frRound(frDesignerSession().Last.LineWidth)));
    }
}

void TfrDesignerPage::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    // Until a repaint has given the layer the surface's size, exposed parts are just filled white.
    if (m_layer.size() != size()) {
        p.fillRect(e->rect(), Qt::white);
        return;
    }
    // The overlay goes into a copy, so the layer holds only objects and XOR marks never need
    // erasing.
    QImage part = m_layer.copy(e->rect());
    if (m_model.Page())
        DrawOverlay(part, e->rect().topLeft());
    p.drawImage(e->rect().topLeft(), part);
}

// ---------------------------------------------------------------------------
// Mouse

void TfrDesignerPage::mousePressEvent(QMouseEvent *e)
{
    // Only the button, modifiers and position reach the Page* handlers, which run inside the
    // guard.
    Guarded([&] { PageMouseDown(e->button(), e->modifiers(), e->position().toPoint()); });
}

void TfrDesignerPage::mouseMoveEvent(QMouseEvent *e)
{
    Guarded([&] { PageMouseMove(e->buttons(), e->modifiers(), e->position().toPoint()); });
}

void TfrDesignerPage::mouseReleaseEvent(QMouseEvent *e)
{
    Guarded([&] { PageMouseUp(e->button(), e->modifiers(), e->position().toPoint()); });
}

void TfrDesignerPage::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The second press of a double click arrives as this event alone: it starts no gesture.
    CtrlAtDown = e->modifiers() & Qt::ControlModifier;
    Guarded([&] { PageDblClick(e->position().toPoint()); });
}

void TfrDesignerPage::leaveEvent(QEvent *)
{
    Guarded([&] { PageMouseLeave(); });
}

// Decides the gesture at press time and stores it in m_tool. Moves and the release then go to that
// tool.
void TfrDesignerPage::PageMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint p)
{
    TfrDesignModel &m = m_model;
    if (!m.Page())
        return;
    CtrlAtDown = mods & Qt::ControlModifier;
    // A right press during a rubber band hides its frame, and the band flag is cleared just below.
    if (button == Qt::RightButton && MouseIsDown && RubberBand)
        DragRectShown = false;
    RubberBand = false;
    HandlesShown = false;
    MouseIsDown = true;
    m_tool.reset();
    const bool left = button == Qt::LeftButton;
    auto clearSelection = [&] {
        m.UnselectAll();
        m.AnchorIndex = -1;
        m.SelectionFrameValid = false;
        m.ReferenceObject = nullptr;
    };
    // Ctrl plus left, or any left press while an insert tool has set the cross cursor, starts a
    // rubber band. In insert mode the start snaps to the grid, and DragRectStart keeps the hover
    // frame's rectangle.
    if (left && ((mods & Qt::ControlModifier) || m_cursor == ccCross)) {
        RubberBand = true;
        const bool inserting = m_cursor == ccCross;
        int x = p.x(), y = p.y();
        if (inserting) {
            DragRectShown = false;
            m.SnapToGrid(x, y);
            m.DragRectStart = m.DragRect;
        }
        m.DragRect = QRect(QPoint(x, y), QPoint(x, y));
        DragRectShown = true;
        clearSelection();
        m_tool = std::make_unique<TfrRubberBandTool>(*this, inserting);
        LastPoint = {x, y};
        // Repaints the model's SelectionArea after the selection has been cleared.
        PaintPageObjects(m.SelectionArea());
        update();
        return;
    }
    if (left && m_cursor == ccPencil) {
        int x = p.x(), y = p.y();
        // With grid alignment, the start goes to a nearby corner when SnapToCorner finds one.
        // Otherwise it is rounded to the nearest grid step, so x 13 with step 8 becomes 16.
        if (m.Options.GridAlign && !m.SnapToCorner(x, y)) {
            x = frRound(double(x) / m.GridStepX()) * m.GridStepX();
            y = frRound(double(y) / m.GridStepY()) * m.GridStepY();
        }
        m.DragRect = QRect(QPoint(x, y), QPoint(x, y));
        clearSelection();
        LastPoint = {x, y};
        m_tool = std::make_unique<TfrLineTool>(*this);
        LinePreviewShown = true;
        update();
        return;
    }
    bool hit = true;
    // Only the arrow cursor selects by clicking. Over a handle or a split line, the selection
    // stays as it is.
    if (m_cursor == ccArrow) {
        const int index = m.HitTest(p);
        hit = index >= 0;
        if (hit) {
            TfrView *v = m.Page()->Objects[index];
            // Shift toggles the object that was hit. A plain click on an unselected object makes
            // it the only selection, while a click on a selected object keeps the group so the
            // group can be dragged.
            if (mods & Qt::ShiftModifier)
                m.Select(v, !v->Selected);
            else if (!v->Selected)
                m.SelectOnly(v);
            // The reference object follows the selection: it is the only object when one is
            // selected, and with several it is kept only if it is still selected.
            if (m.SelectedCount == 0)
                m.ReferenceObject = nullptr;
            else if (m.SelectedCount == 1)
                m.ReferenceObject = v;
            else if (m.ReferenceObject && !m.ReferenceObject->Selected)
                m.ReferenceObject = nullptr;
            m.ComputeSelectionFrame();
        } else {
            clearSelection();
            if (left) {
                RubberBand = true;
                m.DragRect = QRect(p, p);
                DragRectShown = true;
                m_tool = std::make_unique<TfrRubberBandTool>(*this, false);
                update();
                return;
            }
        }
    }
    // Records the press point for the tool. HasMoved stays false until a move arrives, which tells
    // a click from a drag.
    if (hit) {
        if (m.SelectedCount == 0) {
            m.AnchorIndex = -1;
            m.SelectionFrameValid = false;
        }
        LastPoint = p;
        HasMoved = false;
        SelectionRegionStale = true;
        BandMovePending = true;
    }
    update();
    // A right press selects like a left press, then opens the popup with toolbars synced. Mouse
    // state is reset once ShowSurfacePopup returns.
    if (button == Qt::RightButton) {
        HandlesShown = true;
        MouseIsDown = false;
        m_tool.reset();
        if (m_designer) {
            m_designer->SyncToolbarsWithSelection();
            m_designer->ShowSurfacePopup(mapToGlobal(p));
            ResetMouseState();
        }
        update();
        return;
    }
    if (!left)
        return;
    // Selection option 0 shows moving frames while dragging.
    if (m.Options.Selection == 0)
        MoveFramesShown = true;
    // The cursor chosen on the last hover picks the tool, and no tool is made when its condition
    // fails.
    switch (m_cursor) {
    case ccArrow:
        if (m.SelectedCount > 0)
            m_tool = std::make_unique<TfrMoveTool>(*this);
        break;
    case ccSplit:
        if (m.SelectionFrameValid)
            m_tool = std::make_unique<TfrSplitTool>(*this);
        break;
    // The NWSE cursor over a group's anchor corner resizes the whole group. With one object it is
    // a corner resize, like the other size cursors.
    case ccSizeNWSE:
        if (m.SelectedCount > 1 && m.SelectionFrameValid) {
            m_tool = std::make_unique<TfrGroupResizeTool>(*this);
            break;
        }
        [[fallthrough]];
    case ccSizeNESW:
    case ccSizeNS:
    case ccSizeWE:
        if (m.SelectedCount == 1)
            m_tool = std::make_unique<TfrResizeTool>(*this);
        break;
    default:
        break;
    }
}

// Sets the cursor and the hover frame from the pressed tool. 4 is the line tool (pencil), -1 is
// select, and any other value is an insert tool that carries a default-sized frame snapped to the
// grid.
void TfrDesignerPage::ChooseHoverCursor(QPoint p)
{
    TfrDesignModel &m = m_model;
    const int tool = m_designer ? m_designer->CurrentObjectTool() : -1;
    if ((tool == 4 || tool == -1) && DragRectShown) {
        // An insertion frame left from a tool given up.
        DragRectShown = false;
        update();
    }
    if (tool == 4) {
        HoverMode = 1;
        SetCursorKind(ccPencil);
        return;
    }
    if (tool == -1) {
        HoverMode = 1;
        SetCursorKind(ccArrow);
        if (m.SelectedCount == 0) {
            ShowDragRect = false;
            m.DragRect = QRect(p, p);
            if (m_designer)
                m_designer->UpdateCoordinates();
        }
    } else {
        HoverMode = 0;
        if (m_cursor != ccCross) {
            int x = p.x(), y = p.y();
            m.SnapToGrid(x, y);
            QSize s = DefaultObjectSize(m.Options.GridSize, frDesignerSession().Last.FontSize);
            // A band frame spans the full surface width.
            if (tool == 2)
                s.setWidth(width());
            m.DragRect = QRect(QPoint(x, y), QPoint(x + s.width(), y + s.height()));
            // The frame is shown only on report pages, but dialog pages still get the rectangle
            // for the insert.
            DragRectShown = m.Page() && m.Page()->PageType == ptReport;
            SetCursorKind(ccCross);
        }
        int x = p.x(), y = p.y();
        m.SnapToGrid(x, y);
        m.DragRect.moveTopLeft(QPoint(x, y));
        // ShowDragRect is true only while UpdateCoordinates runs.
        ShowDragRect = true;
        if (m_designer)
            m_designer->UpdateCoordinates();
        ShowDragRect = false;
        update();
        return;
    }
    // With one object, the handle within 2 pixels of the pointer picks the size cursor.
    if (m.SelectedCount == 1) {
        TfrView *v = m.LastSelected();
        switch (m.HandleAt(*v, p, 2)) {
        case hTopLeft: case hBottomRight: SetCursorKind(ccSizeNWSE); break;
        case hTopRight: case hBottomLeft: SetCursorKind(ccSizeNESW); break;
        case hTop: case hBottom: SetCursorKind(ccSizeNS); break;
        case hLeft: case hRight: SetCursorKind(ccSizeWE); break;
        default: SetCursorKind(ccArrow); break;
        }
    } else if (m.SelectedCount > 1) {
        SetCursorKind(ccArrow);
        // With several objects, being near the anchor's bottom-right corner offers a group resize.
        // A column split found under the pointer overrides that and stores its line and both
        // neighbours for TfrSplitTool.
        if (m.AnchorIndex >= 0) {
            TfrView *a = m.Page()->Objects[m.AnchorIndex];
            if (TfrDesignModel::NearPoint(p, {a->Left + a->Width, a->Top + a->Height}, 2))
                SetCursorKind(ccSizeNWSE);
        }
        QRect line;
        int edge;
        TfrView *l, *r;
        if (m.FindColumnSplit(p, line, edge, l, r)) {
            SetCursorKind(ccSplit);
            SplitLine = line;
            SplitEdgeX = edge;
            SplitLeft = l;
            SplitRight = r;
        }
    }
}

void TfrDesignerPage::PageMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint p)
{
    // Any move, even a hover, sets HasMoved and clears DragInsert.
    HasMoved = true;
    DragInsert = false;
    if (!m_model.Page())
        return;
    const bool down = MouseIsDown && (buttons & Qt::LeftButton);
    if (!down) {
        ChooseHoverCursor(p);
        return;
    }
    if (m_tool)
        m_tool->Move(p, mods);
    // Autoscrolls only for a plain left drag; with modifiers or other buttons the view stays put.
    if ((buttons == Qt::LeftButton) && mods == Qt::NoModifier)
        AutoScroll(p);
}

// Scrolls just enough to bring the point into the viewport. For example, a viewport 500 wide at
// value 100 with the point at 650 gives value 150.
void TfrDesignerPage::AutoScroll(QPoint p)
{
    QScrollArea *box = ScrollBox();
    if (!box)
        return;
    const QPoint at = mapTo(box->widget(), p);
    QScrollBar *h = box->horizontalScrollBar(), *v = box->verticalScrollBar();
    const int cw = box->viewport()->width(), ch = box->viewport()->height();
    if (at.x() > h->value() + cw)
        h->setValue(at.x() - cw);
    else if (at.x() < h->value())
        h->setValue(at.x());
    if (at.y() > v->value() + ch)
        v->setValue(at.y() - ch);
    else if (at.y() < v->value())
        v->setValue(at.y());
}

void TfrDesignerPage::PageMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint p)
{
    if (button != Qt::LeftButton)
        return;
    const bool wasDown = MouseIsDown;
    MouseIsDown = false;
    MoveFramesShown = false;
    HandlesShown = true;
    // The tool is moved out of m_tool first, so m_tool is already empty while Release runs.
    std::unique_ptr<TfrSurfaceTool> tool = std::move(m_tool);
    // A release that ends no press (the one after a double click) does nothing.
    if (!wasDown || !m_model.Page()) {
        update();
        return;
    }
    if (tool)
        tool->Release(p);
    else if (m_designer)
        m_designer->SyncToolbarsWithSelection();
    HasMoved = false;
    ResizeEdge = 0;
    update();
}

// One selected object: Ctrl at the press opens the memo editor, otherwise the object editor. No
// selection opens the page options, and several selected objects open nothing.
void TfrDesignerPage::PageDblClick(QPoint p)
{
    Q_UNUSED(p);
    MouseIsDown = false;
    m_tool.reset();
    if (!m_designer)
        return;
    if (m_model.SelectedCount == 1) {
        if (CtrlAtDown)
            m_designer->ShowMemoEditor(nullptr);
        else
            m_designer->ShowObjectEditor();
    } else if (m_model.SelectedCount == 0) {
        m_designer->PgB3Click();
    }
    // An editor ran modally: whatever the pointer did meanwhile starts nothing.
    ResetMouseState();
}

void TfrDesignerPage::PageMouseLeave()
{
    // Hides the insertion frame when the pointer leaves without a press, or during a field drag.
    // The rectangle is also moved 10000 pixels up and left, far off the surface.
    if ((HoverMode == 0 && !MouseIsDown) || DragInsert) {
        DragRectShown = false;
        m_model.DragRect.translate(-10000, -10000);
        update();
    }
}

// ---------------------------------------------------------------------------
// Dropping fields

void TfrDesignerPage::dragEnterEvent(QDragEnterEvent *e)
{
    // Accepts only field drags onto report pages, and only when object creation is not restricted.
    if (e->mimeData()->hasFormat(QString::fromLatin1(frFieldMimeType)) && m_model.Page()
        && m_model.Page()->PageType == ptReport && !(m_model.DesignerRestrictions & frdrDontCreateObj)) {
        DragInsert = true;
        const QPoint p = e->position().toPoint();
        const QSize s = DefaultObjectSize(m_model.Options.GridSize, frDesignerSession().Last.FontSize);
        // The default-size frame is offset 4 pixels up and left of the pointer, so the pointer
        // sits just inside its top-left corner.
        m_model.DragRect = QRect(QPoint(p.x() - 4, p.y() - 4), QPoint(p.x() + s.width() - 4, p.y() + s.height() - 4));
        DragRectShown = true;
        e->acceptProposedAction();
        update();
    } else {
        e->ignore();
    }
}

void TfrDesignerPage::dragMoveEvent(QDragMoveEvent *e)
{
    if (!DragInsert) {
        e->ignore();
        return;
    }
    int x = e->position().toPoint().x(), y = e->position().toPoint().y();
    // Snaps the pointer to the grid, then keeps the same 4-pixel offset.
    m_model.SnapToGrid(x, y);
    m_model.DragRect.moveTopLeft(QPoint(x - 4, y - 4));
    e->acceptProposedAction();
    update();
}

void TfrDesignerPage::dragLeaveEvent(QDragLeaveEvent *)
{
    // PageMouseLeave runs while DragInsert is still true, so the frame is hidden before the flag
    // is cleared.
    PageMouseLeave();
    DragInsert = false;
}

void TfrDesignerPage::dropEvent(QDropEvent *e)
{
    if (!DragInsert) {
        e->ignore();
        return;
    }
    // The field name is read from the drag's data as UTF-8 before the guarded insert.
    const QString field = QString::fromUtf8(e->mimeData()->data(QString::fromLatin1(frFieldMimeType)));
    e->acceptProposedAction();
    Guarded([&] {
        DragRectShown = false;
        const QRect r = m_model.DragRect;
        // The width and height are right - left and bottom - top, one less each than QRect's own
        // size.
        TfrView *v = m_model.InsertObject(0, QRect(r.topLeft(), QSize(r.right() - r.left(), r.bottom() - r.top())),
                                          width());
        DragInsert = false;
        if (v) {
            // The new object's text becomes the field in brackets, so a field Name becomes [Name].
            v->Memo = QStringList{QLatin1Char('[') + field + QLatin1Char(']')};
            PaintPageObjects(v->GetClipRgn(true));
        }
        // After the drop, the select tool is pressed again and the toolbars follow the new
        // selection.
        if (m_designer) {
            m_designer->PressSelectTool();
            m_designer->SyncToolbarsWithSelection();
        }
    });
}
