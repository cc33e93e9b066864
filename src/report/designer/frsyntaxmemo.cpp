/*
 * A code editor drawn cell by cell on a scroll area. m_code holds the lines, caret, block,
 * bookmarks, scroll position and syntax map, and this widget turns key, mouse, input-method, wheel
 * and drop events into calls on it, then paints what it reports. m_code calls back through
 * TextChanged and CaretMoved, which resync the scroll bar and repaint; the bar in turn scrolls
 * m_code, and m_syncingBar stops that echo. Columns and lines are 1-based cells of one fixed size,
 * and the visible size is recomputed whenever the font, gutter, footer or widget size changes.
 */
#include "report/designer/frsyntaxmemo.h"
#include "report/designer/frsynmemosearch.h"

#include "report/engine/frfonts.h"

#include "common/prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace {
QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }
QColor buttonHighlight() { return QApplication::palette().color(QPalette::Light); }
} // namespace

TfrSyntaxMemo::TfrSyntaxMemo(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ScriptEdit"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    // Only vertical scrolling uses a scroll bar; the left column is kept in m_code alone.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute inputMethodEvent and inputMethodQuery would not be used for composed
    // text.
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
    viewport()->setPalette(pal);
    const QColor text = QApplication::palette().color(QPalette::Text);
    TextAttr.Color = text;
    KeywordAttr.Color = text;
    KeywordAttr.Font.setBold(true);
    CommentAttr.Color = QColor(0, 0, 128);
    CommentAttr.Font.setItalic(true);
    StringAttr.Color = QColor(0, 0, 128);
    BlockColor = QApplication::palette().color(QPalette::Highlight);
    BlockFontColor = QApplication::palette().color(QPalette::HighlightedText);
    // The attributes' bold and italic flags are set first because SetEditorFont keeps those flags
    // and replaces the rest of each font.
    SetEditorFont(QStringLiteral("Courier New"), 10);

    m_code.TextChanged = [this] { Refresh(); };
    m_code.CaretMoved = [this] {
        m_caretOn = true;
        Refresh();
    };
    m_blink = new QTimer(this);
    // Each toggle takes half the platform flash time, so one on-off cycle lasts the full time; a
    // flash time of 0 still gives 100 ms.
    m_blink->setInterval(std::max(100, QGuiApplication::styleHints()->cursorFlashTime() / 2));
    connect(m_blink, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        // Only the caret rectangle plus a one-pixel margin is repainted.
        viewport()->update(CaretRect().adjusted(-1, -1, 1, 1));
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        // UpdateScrollBar sets m_syncingBar while writing the bar, so its own write is not fed
        // back as a scroll.
        if (m_syncingBar)
            return;
        m_code.ScrollTo(v);
        viewport()->update();
    });
    m_menu = new QMenu(this);
    connect(m_menu->addAction(QStringLiteral("Cut")), &QAction::triggered, this, [this] { CutToClipboard(); });
    connect(m_menu->addAction(QStringLiteral("Copy")), &QAction::triggered, this, [this] { CopyToClipboard(); });
    connect(m_menu->addAction(QStringLiteral("Paste")), &QAction::triggered, this, [this] { PasteFromClipboard(); });
    resize(200, 200);
}

TfrSyntaxMemo::~TfrSyntaxMemo()
{
    // Both callbacks capture this, so clearing them keeps any call from m_code during the rest of
    // destruction from reaching the widget.
    m_code.TextChanged = nullptr;
    m_code.CaretMoved = nullptr;
}

void TfrSyntaxMemo::SetEditorFont(const QString &name, double points)
{
    const QFont font = MakeQFont(name, points);
    for (Attr *a : {&TextAttr, &KeywordAttr, &CommentAttr, &StringAttr}) {
        QFont f = font;
        f.setBold(a->Font.bold());
        f.setItalic(a->Font.italic());
        a->Font = f;
    }
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics fm(bold);
    // Cells are sized from the bold face so that keywords fit the same grid as plain text, with
    // 'W' as the width; both are at least 1 because later code divides by them.
    m_cellHeight = std::max(1, fm.height());
    m_cellWidth = std::max(1, fm.horizontalAdvance(QLatin1Char('W')));
    // The match is case-insensitive, so "courier new" also counts.
    m_fixedPitch = name.toUpper().contains(QLatin1String("COURIER NEW"));
    setFont(font);
    // The new cell size changes how many columns and lines fit.
    UpdateVisibleSize();
    viewport()->update();
}

void TfrSyntaxMemo::SetGutterShown(bool shown)
{
    m_gutter = shown;
    UpdateVisibleSize();
    viewport()->update();
}

void TfrSyntaxMemo::SetShowFooter(bool shown)
{
    m_footer = shown;
    UpdateVisibleSize();
    viewport()->update();
}

void TfrSyntaxMemo::InsertText(const QString &text) { m_code.InsertText(text); }

void TfrSyntaxMemo::MoveCaret(int column, int line) { m_code.MoveCaret(column, line); }

void TfrSyntaxMemo::ShowNotice(const QString &text)
{
    m_code.Notice = text;
    viewport()->update();
}

void TfrSyntaxMemo::CopyToClipboard()
{
    // Without a block, the clipboard is left untouched.
    if (m_code.HasBlock())
        QGuiApplication::clipboard()->setText(m_code.BlockText());
}

void TfrSyntaxMemo::CutToClipboard()
{
    if (!m_code.HasBlock())
        return;
    CopyToClipboard();
    m_code.DeleteBlock();
}

void TfrSyntaxMemo::PasteFromClipboard()
{
    const QString text = QGuiApplication::clipboard()->text();
    // An empty clipboard inserts nothing.
    if (!text.isEmpty())
        m_code.InsertText(text);
}

void TfrSyntaxMemo::FindDialog()
{
    TSynMemoSearch dialog(this);
    // The field starts with the last search text, and what was typed is kept even on Cancel, so
    // FindAgain (F3) searches for it.
    dialog.Edit1->setText(m_code.LastSearchText);
    const int result = orv::prompt().runModal(&dialog);
    m_code.LastSearchText = dialog.Edit1->text();
    if (result == QDialog::Accepted)
        m_code.Find(m_code.LastSearchText);
}

void TfrSyntaxMemo::FindAgain() { m_code.Find(m_code.LastSearchText); }

QPoint TfrSyntaxMemo::CellAt(const QPoint &p) const
{
    const int gutter = m_gutter ? GutterWidth : 0;
    // Example: with cell width 8 and LeftColumn 0, a click 20 pixels right of the gutter gives 20
    // / 8 + 1 = column 3; clicks in the gutter are clamped to column 1.
    const int column = (p.x() - gutter) / m_cellWidth + m_code.LeftColumn + 1;
    const int line = p.y() / m_cellHeight + m_code.TopLine + 1;
    return QPoint(std::max(1, column), std::max(1, line));
}

QRect TfrSyntaxMemo::CaretRect() const
{
    const QPoint c = m_code.CaretPos();
    const int gutter = m_gutter ? GutterWidth : 0;
    // This is the inverse of CellAt, a 2-pixel bar at the left of the caret's cell. It lies
    // outside the viewport when the caret is scrolled away, and paintEvent checks for that.
    return QRect((c.x() - m_code.LeftColumn - 1) * m_cellWidth + gutter, (c.y() - m_code.TopLine - 1) * m_cellHeight, 2,
                 m_cellHeight);
}

void TfrSyntaxMemo::UpdateVisibleSize()
{
    const int gutter = m_gutter ? GutterWidth : 0, footer = m_footer ? FooterHeight : 0;
    // Example: a viewport 400 pixels wide with no gutter and 8-pixel cells gives 50 columns; a
    // tiny viewport still gives 1.
    m_code.VisibleColumns = std::max(1, (viewport()->width() - gutter) / m_cellWidth);
    m_code.VisibleLines = std::max(1, (viewport()->height() - footer) / m_cellHeight);
    UpdateScrollBar();
}

void TfrSyntaxMemo::UpdateScrollBar()
{
    m_syncingBar = true;
    QScrollBar *bar = verticalScrollBar();
    // The range ends where the last page is full: 100 lines with 30 visible give 0 to 70, and a
    // shorter text gives 0 to 0. The bar value is the 0-based TopLine.
    bar->setRange(0, std::max(0, m_code.LineCount() - m_code.VisibleLines));
    bar->setPageStep(m_code.VisibleLines);
    bar->setSingleStep(1);
    bar->setValue(m_code.TopLine);
    m_syncingBar = false;
}

void TfrSyntaxMemo::Refresh()
{
    UpdateScrollBar();
    viewport()->update();
}

const TfrSyntaxMemo::Attr &TfrSyntaxMemo::AttrOf(QChar cls) const
{
    // Each character of the syntax map classifies one UTF-16 unit of its line; any other class
    // draws as plain text.
    if (cls == frsyntax::Comment)
        return CommentAttr;
    if (cls == frsyntax::Keyword)
        return KeywordAttr;
    if (cls == frsyntax::String)
        return StringAttr;
    return TextAttr;
}

void TfrSyntaxMemo::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const int w = viewport()->width(), h = viewport()->height();
    const int gutter = m_gutter ? GutterWidth : 0, footer = m_footer ? FooterHeight : 0;
    const QColor base = viewport()->palette().color(QPalette::Window);
    // Only the text area is cleared here; the gutter and footer are filled separately.
    p.fillRect(QRect(gutter, 0, w - gutter, h - footer), base);
    if (m_gutter) {
        p.fillRect(QRect(0, 0, gutter - 1, h - footer), buttonFace());
        p.setPen(buttonHighlight());
        p.drawLine(gutter - 4, 0, gutter - 4, h - footer);
    }
    const QStringList &lines = m_code.RawLines();
    const QStringList &map = m_code.SyntaxMap();
    QFont digitFont = MakeQFont(QStringLiteral("Tahoma"), 7);
    digitFont.setBold(true);
    // Rows stop at the footer or after the last line, whichever comes first.
    for (int row = 0; row * m_cellHeight < h - footer; ++row) {
        const int line = m_code.TopLine + row + 1;
        if (line > lines.size())
            break;
        const int y = row * m_cellHeight;
        const QString &s = lines[line - 1];
        // A line without a syntax map entry draws entirely as plain text.
        const QString cls = line - 1 < map.size() ? map[line - 1] : QString();
        int column = 1;
        // The loop walks UTF-16 units, joining a surrogate pair into one code point so it draws as
        // one glyph across frCellWidth cells. column counts cells, not characters: a two-cell
        // character at column 5 fills 5 and 6, and the next one starts at 7.
        for (int i = 0; i < s.size();) {
            const QChar c = s[i];
            int units = 1;
            char32_t code = c.unicode();
            if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(c, s[i + 1]);
                units = 2;
            }
            const int cells = frCellWidth(code);
            // A character is drawn once its last cell is right of LeftColumn, so a wide character
            // that is partly scrolled out starts left of the text area.
            if (column + cells - 1 > m_code.LeftColumn) {
                const int x = gutter + (column - m_code.LeftColumn - 1) * m_cellWidth;
                // The rest of the line is skipped once a character starts past the right edge.
                if (x >= w)
                    break;
                // The class is looked up at the index of the character's first UTF-16 unit.
                const Attr &a = AttrOf(i < cls.size() ? cls[i] : frsyntax::Text);
                const bool inBlock = m_code.InBlock(column, line);
                const QRect cell(x, y, cells * m_cellWidth, m_cellHeight);
                if (inBlock)
                    p.fillRect(cell, BlockColor);
                p.setFont(a.Font);
                p.setPen(inBlock ? BlockFontColor : a.Color);
                p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, s.mid(i, units));
            }
            column += cells;
            i += units;
        }
        // The block goes on past the text to the right edge.
        for (int col = std::max(column, m_code.LeftColumn + 1);; ++col) {
            const int x = gutter + (col - m_code.LeftColumn - 1) * m_cellWidth;
            if (x >= w || col > TfrCodeText::MaxLineLength)
                break;
            if (m_code.InBlock(col, line))
                p.fillRect(QRect(x, y, m_cellWidth, m_cellHeight), BlockColor);
        }
        if (m_gutter) {
            int mark = -1;
            // Bookmark(n) is compared with the 0-based line index. When several bookmarks share a
            // line, the highest number is shown because later matches overwrite mark.
            for (int n = 0; n < TfrCodeText::BookmarkCount; ++n)
                if (m_code.Bookmark(n) == line - 1)
                    mark = n;
            if (mark >= 0) {
                // A black square offset by one pixel shadows a green square carrying the bookmark
                // number in white.
                p.fillRect(QRect(QPoint(3, y + 1), QPoint(13, y + 12)), Qt::black);
                p.fillRect(QRect(QPoint(2, y + 2), QPoint(12, y + 13)), QColor(0, 128, 0));
                p.setFont(digitFont);
                p.setPen(Qt::white);
                p.drawText(QPoint(4, y + 2 + QFontMetrics(digitFont).ascent()), QString::number(mark));
            } else {
                // Lines without a bookmark get a gutter-coloured square over the mark area.
                p.fillRect(QRect(QPoint(2, y + 2), QPoint(13, y + 13)), buttonFace());
            }
        }
    }
    QFont small = MakeQFont(QStringLiteral("Tahoma"), 8);
    const int textHeight = QFontMetrics(small).height();
    // A notice replaces the footer and is drawn as a dark red bar at the bottom even when the
    // footer is off.
    if (!m_code.Notice.isEmpty()) {
        small.setBold(true);
        p.fillRect(QRect(0, h - textHeight - 6, w, textHeight + 6), QColor(128, 0, 0));
        p.setFont(small);
        p.setPen(Qt::white);
        p.drawText(QPoint(6, h - textHeight - 5 + QFontMetrics(small).ascent()), m_code.Notice);
    } else if (m_footer) {
        p.fillRect(QRect(0, h - footer, w, footer), buttonFace());
        p.setPen(buttonHighlight());
        p.drawLine(0, h - footer, w, h - footer);
        p.setFont(small);
        p.setPen(Qt::black);
        const QPoint c = m_code.CaretPos();
        // The line is shown before the column, both 1-based as CaretPos gives them.
        p.drawText(QPoint(gutter + 4, h - textHeight - 5 + QFontMetrics(small).ascent()),
                   QStringLiteral("%1 : %2    ").arg(c.y()).arg(c.x()));
    }
    if (hasFocus() && m_caretOn) {
        const QRect caret = CaretRect();
        // The caret is drawn only with focus, during the on phase of the blink, and only when it
        // lies wholly inside the text area.
        if (caret.left() >= gutter && caret.bottom() < h - footer)
            p.fillRect(caret, TextAttr.Color);
    }
}

void TfrSyntaxMemo::keyPressEvent(QKeyEvent *e)
{
    // OnKeyDown sees every key first, and returning true consumes it.
    if (OnKeyDown && OnKeyDown(e)) {
        e->accept();
        return;
    }
    // Only Shift, Ctrl and Alt count, and ctrl or shift means that modifier alone, so Ctrl+Shift+C
    // is not Copy.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = e->key();
    const bool ctrl = mods == Qt::ControlModifier, shift = mods == Qt::ShiftModifier;
    if ((shift && key == Qt::Key_Delete) || (ctrl && key == Qt::Key_X)) {
        CutToClipboard();
    } else if ((ctrl && key == Qt::Key_Insert) || (ctrl && key == Qt::Key_C)) {
        CopyToClipboard();
    } else if ((shift && key == Qt::Key_Insert) || (ctrl && key == Qt::Key_V)) {
        PasteFromClipboard();
    } else if (ctrl && key == Qt::Key_F) {
        FindDialog();
    } else if (key == Qt::Key_F3 && !mods) {
        FindAgain();
    } else if (!m_code.KeyDown(key, mods, (mods & Qt::ControlModifier) ? QString() : e->text())) {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    e->accept();
}

void TfrSyntaxMemo::inputMethodEvent(QInputMethodEvent *e)
{
    // Only committed text is inserted, and preedit text is not shown.
    if (!e->commitString().isEmpty())
        m_code.InsertText(e->commitString());
    e->accept();
}

QVariant TfrSyntaxMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return !m_code.ReadOnly;
    case Qt::ImCursorRectangle:
        // The caret rectangle is in viewport coordinates, so it is shifted by the viewport's
        // position within the widget.
        return QRectF(CaretRect().translated(viewport()->pos()));
    case Qt::ImFont:
        return font();
    case Qt::ImSurroundingText:
        // value returns an empty string when the caret line is out of range.
        return m_code.RawLines().value(m_code.CaretPos().y() - 1);
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        // Cursor and anchor are both the caret's character index, so no selection is reported to
        // the input method.
        return m_code.CharOfCell(m_code.CaretPos().y(), m_code.CaretPos().x());
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void TfrSyntaxMemo::mousePressEvent(QMouseEvent *e)
{
    // Any button takes focus, but only the left button moves the caret.
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint cell = CellAt(e->position().toPoint());
    // The block is cleared so that dragging starts a fresh selection anchored at this caret.
    m_code.ClearBlock();
    m_code.MoveCaret(cell.x(), cell.y());
    m_mouseDown = true;
}

void TfrSyntaxMemo::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_mouseDown || !(e->buttons() & Qt::LeftButton))
        return;
    // An x of 0 in BlockBegin means no block, so the first move anchors at the caret set by the
    // press and later moves keep that anchor. Both ends are written after MoveCaret so the block
    // follows the new caret.
    const QPoint from = m_code.BlockBegin.x() ? m_code.BlockBegin : m_code.CaretPos();
    const QPoint cell = CellAt(e->position().toPoint());
    m_code.MoveCaret(cell.x(), cell.y());
    m_code.BlockBegin = from;
    m_code.BlockEnd = m_code.CaretPos();
    viewport()->update();
}

void TfrSyntaxMemo::mouseReleaseEvent(QMouseEvent *) { m_mouseDown = false; }

void TfrSyntaxMemo::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_code.SelectWord();
    viewport()->update();
}

void TfrSyntaxMemo::wheelEvent(QWheelEvent *e)
{
    // One notch is 120 units, and integer division drops smaller deltas; +240 scrolls up two
    // lines.
    const int notches = e->angleDelta().y() / 120;
    if (notches != 0) {
        m_code.ScrollTo(m_code.TopLine - notches);
        Refresh();
    }
    e->accept();
}

void TfrSyntaxMemo::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    m_caretOn = true;
    // The blink runs only while focused; focusOutEvent stops it.
    m_blink->start();
    viewport()->update();
    if (OnEnter)
        OnEnter();
}

void TfrSyntaxMemo::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    m_blink->stop();
    viewport()->update();
}

void TfrSyntaxMemo::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    UpdateVisibleSize();
}

// The bar's offsets are ignored because its valueChanged handler has already scrolled m_code; only
// a repaint is needed.
void TfrSyntaxMemo::scrollContentsBy(int, int) { viewport()->update(); }

void TfrSyntaxMemo::contextMenuEvent(QContextMenuEvent *e) { m_menu->popup(e->globalPos()); }

void TfrSyntaxMemo::dragEnterEvent(QDragEnterEvent *e)
{
    // Drags are accepted only when they come from a tree view.
    if (qobject_cast<QTreeView *>(e->source()))
        e->acceptProposedAction();
}

void TfrSyntaxMemo::dragMoveEvent(QDragMoveEvent *e)
{
    if (qobject_cast<QTreeView *>(e->source()))
        e->acceptProposedAction();
}

void TfrSyntaxMemo::dropEvent(QDropEvent *e)
{
    auto *tree = qobject_cast<QTreeView *>(e->source());
    if (!tree || !tree->currentIndex().isValid())
        return;
    const QPoint cell = CellAt(e->position().toPoint());
    m_code.ClearBlock();
    m_code.MoveCaret(cell.x(), cell.y());
    // The drop point becomes the caret, and the tree's current item text is inserted there.
    m_code.InsertText(tree->currentIndex().data().toString());
    e->acceptProposedAction();
}

// Returning false keeps Tab and Backtab from moving focus, so those keys reach keyPressEvent.
bool TfrSyntaxMemo::focusNextPrevChild(bool) { return false; }
