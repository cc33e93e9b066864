/*
 * Supplies the designer's self-painted combo boxes. TfrCustomComboBox draws its own flat frame,
 * drop button and arrow, places its inner line edit beside an optional image strip, and paints
 * every list entry through a delegate that asks it for the row height and the drawing. Being hot
 * (list open, edit focused or mouse over) decides whether the frame and button look raised or
 * sunken. TfrFontComboBox builds on it: it lists font families with a mark for scalable ones,
 * keeps up to five recently chosen fonts at the top of the list in user settings, and shows a
 * floating preview of the family beside the open list. TfrPopupListBox is a frameless popup window
 * holding one list widget.
 */
#include "report/designer/frcombos.h"
#include "report/designer/frdesignerrules.h"

#include "common/settings.h"

#include <QAbstractItemView>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace {
// The entries of a flat combo are painted by the combo, all of one height.
class TfrComboItemDelegate : public QAbstractItemDelegate {
public:
    // Parented to the combo, so the delegate lives exactly as long as the combo does.
    explicit TfrComboItemDelegate(TfrCustomComboBox *combo) : QAbstractItemDelegate(combo), m_combo(combo) {}
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The painter's state is saved and restored around DrawItem, so its pen and brush changes
        // do not carry over into the view's own painting.
        p->save();
        m_combo->DrawItem(*p, option.rect, index.row(), option.state & QStyle::State_Selected);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Every row asks for the combo's width and ItemHeight, so all entries have one height.
        return {m_combo->width(), m_combo->ItemHeight()};
    }
private:
    TfrCustomComboBox *m_combo;
};
} // namespace

TfrCustomComboBox::TfrCustomComboBox(QWidget *parent) : QComboBox(parent)
{
    // The combo is editable with NoInsert, so typed text never adds list entries. The line edit
    // has no frame because paintEvent draws the frame, and its focus changes reach eventFilter,
    // which repaints.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    resize(100, height());
    lineEdit()->setFrame(false);
    lineEdit()->installEventFilter(this);
    view()->installEventFilter(this);
    setItemDelegate(new TfrComboItemDelegate(this));
    // The list: a sunken client edge inside a raised frame.
    if (auto *container = qobject_cast<QFrame *>(view()->parentWidget())) {
        container->setFrameStyle(QFrame::Panel | QFrame::Raised);
        container->setLineWidth(1);
    }
    view()->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    view()->setLineWidth(1);
    setMaxVisibleItems(8);
    // Only choices the user makes in the list are forwarded as ListEntryChosen; setCurrentIndex
    // from code does not emit activated.
    connect(this, qOverload<int>(&QComboBox::activated), this, &TfrCustomComboBox::ListEntryChosen);
    // A text set from outside shows from its start, not scrolled to its end.
    connect(this, &QComboBox::editTextChanged, this, [this] {
        // Only text set while the edit lacks focus is moved to its start; text the user types
        // keeps the cursor where it is.
        if (!lineEdit()->hasFocus())
            lineEdit()->setCursorPosition(0);
    });
}

int TfrCustomComboBox::ItemHeight() const { return fontMetrics().height(); }

void TfrCustomComboBox::DrawItem(QPainter &p, const QRect &r, int index, bool selected) const
{
    const QPalette &pal = palette();
    p.fillRect(r, pal.color(selected ? QPalette::Highlight : QPalette::Base));
    p.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    p.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, itemText(index));
}

// The height is the font's height plus 8, but never less than 21: font height 13 gives 21, height
// 16 gives 24.
QSize TfrCustomComboBox::sizeHint() const { return {100, qMax(21, fontMetrics().height() + 8)}; }

void TfrCustomComboBox::SetEditOffset(int offset)
{
    // The offset is the width of the image strip left of the text; the editor is placed again at
    // once, so the new offset takes effect without a resize.
    m_editOffset = offset;
    placeEditor();
}

void TfrCustomComboBox::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    lineEdit()->setReadOnly(readOnly);
}

bool TfrCustomComboBox::Hot() const { return m_dropped || lineEdit()->hasFocus() || m_mouseIn; }

int TfrCustomComboBox::DropDownHeight() const
{
    const int item = ItemHeight();
    // The height holds up to maxVisibleItems rows plus 4 for the frames: with rows 15 high, 20
    // entries and 8 visible it is 15*8+4 = 124; an empty list still gets one row, 19.
    return count() == 0 ? item + 4 : item * qMin(maxVisibleItems(), count()) + 4;
}

void TfrCustomComboBox::placeEditor()
{
    // The edit sits 3 pixels inside the border, after the image strip and before the button: with
    // offset 16 it starts at x 19, and its width is what remains of the widget after the button,
    // the strip and 7 pixels of border. qMax keeps the size at least 1 on a tiny widget.
    lineEdit()->setGeometry(m_editOffset + 3, 3, qMax(1, width() - ButtonWidth - m_editOffset - 7),
                            qMax(1, height() - 6));
}

void TfrCustomComboBox::resizeEvent(QResizeEvent *e)
{
    QComboBox::resizeEvent(e);
    // The edit is placed after the base resize, so the geometry set here is the one that holds.
    placeEditor();
}

void TfrCustomComboBox::showPopup()
{
    // The flag is set before the list opens, so Hot() is true and the button is drawn pressed
    // while it opens.
    m_dropped = true;
    QComboBox::showPopup();
    // The list hangs under the field, one pixel narrower, and opens upward when it would
    // leave the screen at the bottom.
    QWidget *container = view()->parentWidget();
    // The list's size comes from DropDownHeight, not from Qt's own choice. Its top starts at the
    // field's bottom-left corner; if that puts its bottom below the screen, it goes up instead,
    // ending 2 pixels above the field's top. m_upward records which way it went.
    const int h = DropDownHeight();
    const QScreen *screen = this->screen();
    QPoint at = mapToGlobal(QPoint(0, height()));
    m_upward = screen && at.y() + h > screen->geometry().bottom();
    if (m_upward)
        at.setY(mapToGlobal(QPoint(0, 0)).y() - h - 2);
    // The geometry Qt gave the container in QComboBox::showPopup is replaced here, after the base
    // call.
    if (container)
        container->setGeometry(QRect(at, QSize(width() - 1, h)));
    // While the chosen entry is among the first screenful, the list starts at the top.
    if (currentIndex() < maxVisibleItems())
        view()->scrollToTop();
    update();
}

void TfrCustomComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // The flag is cleared only after the list has closed, then a repaint shows the button raised
    // again.
    m_dropped = false;
    update();
}

void TfrCustomComboBox::enterEvent(QEnterEvent *e)
{
    m_mouseIn = true;
    update();
    QComboBox::enterEvent(e);
}

void TfrCustomComboBox::leaveEvent(QEvent *e)
{
    m_mouseIn = false;
    update();
    QComboBox::leaveEvent(e);
}

bool TfrCustomComboBox::eventFilter(QObject *watched, QEvent *e)
{
    // Hot() depends on the edit's focus, so each focus change of the edit repaints the frame.
    if (watched == lineEdit() && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        update();
    return QComboBox::eventFilter(watched, e);
}

void TfrCustomComboBox::DrawImage(QPainter &p, const QRect &r)
{
    // The base class only fills the image strip with the Base colour; with no strip (offset 0) it
    // draws nothing.
    if (m_editOffset > 0)
        p.fillRect(r, palette().color(QPalette::Base));
}

void TfrCustomComboBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    const QColor face = pal.color(QPalette::Button), window = pal.color(QPalette::Base);
    const QRect outer = rect();
    const int w = width(), h = height(), bw = ButtonWidth;
    // Disabled: everything in the button face colour, with one base-coloured rectangle 2 pixels
    // in. Enabled: a base-coloured field, a face ring 1 pixel in, a base rectangle around the edit
    // area left of the button, and an outer edge that is sunken when hot and flat otherwise.
    if (!isEnabled()) {
        p.fillRect(outer, face);
        p.setPen(window);
        p.drawRect(outer.adjusted(2, 2, -3, -3));
    } else {
        p.fillRect(outer.adjusted(2, 2, -2, -2), window);
        p.setPen(face);
        p.drawRect(outer.adjusted(1, 1, -2, -2));
        p.setPen(window);
        p.drawRect(QRect(2, 2, w - 4 - bw - 1, h - 4).adjusted(0, 0, -1, -1));
        if (Hot())
            qDrawShadePanel(&p, outer, pal, true, 1);
        else {
            p.setPen(face);
            p.drawRect(outer.adjusted(0, 0, -1, -1));
        }
    }
    // The button fills the right edge, 2 pixels in. It is sunken while the list is open and raised
    // while the combo is hot.
    const QRect button(w - bw - 2, 2, bw, h - 4);
    p.fillRect(button, face);
    if (isEnabled() && m_dropped)
        qDrawShadePanel(&p, button, pal, true, 1);
    else if (isEnabled() && Hot())
        qDrawShadePanel(&p, button, pal, false, 1);
    // x is 2 pixels left of the button's centre. The three lines are 5, 3 and 1 pixels wide, each
    // one row lower, so they form a downward triangle centred in the button. With h 21, y is 9.
    int x = bw / 2 + w - bw - 4, y = (h - 4) / 2 + 1;
    // The arrow moves one pixel right and down while the list is open, so the button looks
    // pressed.
    if (m_dropped) {
        ++x;
        ++y;
    }
    p.setPen(Qt::black);
    for (int i = 0; i < 3; ++i)
        p.drawLine(x + i, y + i, x - i + 5 - 1, y + i);
    // The image strip is drawn last, over the frame, in the area left of the edit.
    if (m_editOffset > 0)
        DrawImage(p, QRect(3, 3, m_editOffset, h - 6));
}

// ---------------------------------------------------------------------------

TfrFontPreview::TfrFontPreview(QWidget *owner) : QWidget(owner, Qt::ToolTip)
{
    // A tool-tip window floats above other windows without a frame of its own. It stays hidden
    // until the font combo shows it beside its list.
    setObjectName(QStringLiteral("FontPreview"));
    resize(200, 50);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_panel = new QLabel(this);
    m_panel->setFrameShape(QFrame::Box);
    m_panel->setAutoFillBackground(true);
    m_panel->setAlignment(Qt::AlignCenter);
    lay->addWidget(m_panel);
    hide();
}

void TfrFontPreview::ShowFont(const QString &family)
{
    // The name of the family is shown in that family at 18 points.
    QFont f(family);
    f.setPointSize(18);
    m_panel->setFont(f);
    m_panel->setText(family);
}

// ---------------------------------------------------------------------------

namespace {
QString mruGroup(const QString &key)
{
    // Turns a key with backslashes into a settings group: backslashes become slashes and leading
    // slashes are dropped, so "\\A\\B" becomes "A/B".
    QString g = key;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (g.startsWith(QLatin1Char('/')))
        g.remove(0, 1);
    return g;
}
} // namespace

TfrFontComboBox::TfrFontComboBox(QWidget *parent) : TfrCustomComboBox(parent)
{
    // The edit is read-only and shifted 16 pixels for the scalable mark, so only choices from the
    // list change the font name.
    setMaxVisibleItems(12);
    resize(150, height());
    SetEditOffset(16);
    SetReadOnly(true);
    m_preview = new TfrFontPreview(this);
    connect(this, &TfrCustomComboBox::ListEntryChosen, this, &TfrFontComboBox::FontChosen);
    // While the preview is shown, it follows the entry under the mouse or keys.
    connect(this, qOverload<int>(&QComboBox::highlighted), this, [this](int i) {
        if (m_preview->isVisible())
            m_preview->ShowFont(itemText(i));
    });
}

void TfrFontComboBox::PopulateList(const QStringList &given)
{
    // m_updating makes FontChosen ignore the activations that clearing and refilling the list may
    // cause; the current name is kept so that it can be chosen again afterwards.
    m_updating = true;
    const QString current = currentText();
    // Listed as the system names them: one family of several foundries once.
    QStringList families;
    // An empty list asks for all installed families. Each name goes through SystemFamilyName, then
    // duplicates are dropped and the names sorted case-insensitively.
    for (const QString &f : given.isEmpty() ? QFontDatabase::families() : given)
        families << SystemFamilyName(f);
    families.removeDuplicates();
    families.sort(Qt::CaseInsensitive);
    clear();
    for (const QString &f : families)
        addItem(f, QFontDatabase::isScalable(f) ? 4 : 0);
    // m_mruCount is the index of the last recent entry at the top, or -1 when there are none.
    m_mruCount = -1;
    if (ShowMRU) {
        auto s = orv::userSettings();
        s->beginGroup(mruGroup(MRURegKey));
        // Slots are read from 4 down to 0, each inserted at the front, so slot 0 ends on top. A
        // name found at or before m_mruCount is already among the recent entries, and a name not
        // found gives -1; both slots are emptied in the settings. If slot 4 and slot 3 both hold
        // one family, slot 3 finds it at 0 with m_mruCount 0, and slot 3 is cleared.
        for (int n = 4; n >= 0; --n) {
            const QString name = s->value(QStringLiteral("Font%1").arg(n)).toString();
            const int at = name.isEmpty() ? -1 : findText(name, Qt::MatchFixedString);
            if (at > m_mruCount) {
                // The recent entry takes its scalable flag from the stored FontType slot, not from
                // the list.
                insertItem(0, name, s->value(QStringLiteral("FontType%1").arg(n), 0).toInt());
                ++m_mruCount;
            } else {
                s->setValue(QStringLiteral("Font%1").arg(n), QString());
                s->setValue(QStringLiteral("FontType%1").arg(n), 0);
            }
        }
        s->endGroup();
    }
    const int keep = findText(current, Qt::MatchFixedString);
    // The earlier name is chosen again when it is still listed; otherwise the first entry, or none
    // in an empty list.
    setCurrentIndex(keep >= 0 ? keep : (count() > 0 ? 0 : -1));
    m_updating = false;
}

void TfrFontComboBox::FontChosen(int index)
{
    m_preview->hide();
    // Index 0 is already the top recent entry, so choosing it changes nothing.
    if (m_updating || index <= 0 || index >= count())
        return;
    if (ShowMRU) {
        m_updating = true;
        const QString name = itemText(index);
        const QVariant type = itemData(index);
        int first = -1;
        // The first entry with the name is searched for, so a font that is already recent is found
        // among the top entries even when it was chosen in the full list.
        for (int i = 0; i < count(); ++i)
            if (itemText(i) == name) {
                first = i;
                break;
            }
        // A font not yet recent is put on top. With five recent fonts already (m_mruCount 4), the
        // old fifth, pushed to index 5, is removed, so at most five stay. A font that is already
        // recent is only moved to the top.
        if (first > m_mruCount) {
            insertItem(0, name, type);
            if (m_mruCount >= 4)
                removeItem(5);
            else
                ++m_mruCount;
        } else {
            removeItem(first);
            insertItem(0, name, type);
        }
        // The moved entry at 0 is chosen while m_updating is still true, so this choice does not
        // run FontChosen again.
        setCurrentIndex(0);
        m_updating = false;
        writeSlots();
    }
}

void TfrFontComboBox::writeSlots()
{
    auto s = orv::userSettings();
    s->beginGroup(mruGroup(MRURegKey));
    // All five slots are written from the top of the list, and unused ones as empty with type 0,
    // so no stale names stay behind.
    for (int n = 0; n <= 4; ++n) {
        const bool used = n <= m_mruCount;
        s->setValue(QStringLiteral("Font%1").arg(n), used ? itemText(n) : QString());
        s->setValue(QStringLiteral("FontType%1").arg(n), used ? itemData(n).toInt() : 0);
    }
    s->endGroup();
}

void TfrFontComboBox::showPopup()
{
    TfrCustomComboBox::showPopup();
    // The preview sits against the open list's right edge: its top meets the field's bottom when
    // the list hangs down, and its bottom meets the field's top when the list opens upward. If
    // that would cross the screen's right edge, it goes to the left of the combo, 1 pixel clear.
    const QPoint corner = mapToGlobal(QPoint(width(), DroppedUpward() ? 0 : height()));
    QPoint at(corner.x(), DroppedUpward() ? corner.y() - m_preview->height() : corner.y());
    if (const QScreen *sc = screen(); sc && at.x() + m_preview->width() > sc->geometry().right())
        at.setX(mapToGlobal(QPoint(0, 0)).x() - 1 - m_preview->width());
    m_preview->move(at);
    m_preview->ShowFont(currentText());
    m_preview->show();
}

void TfrFontComboBox::hidePopup()
{
    // The preview is hidden before the list closes.
    m_preview->hide();
    TfrCustomComboBox::hidePopup();
}

const QImage &TfrFontComboBox::TrueTypeMark()
{
    // Two letters T, a grey one behind a black one.
    static const QImage mark = [] {
        QImage m(15, 11, QImage::Format_ARGB32);
        m.fill(Qt::transparent);
        QPainter p(&m);
        p.fillRect(0, 0, 8, 2, QColor(128, 128, 128));
        p.fillRect(3, 2, 2, 6, QColor(128, 128, 128));
        p.fillRect(6, 3, 8, 2, Qt::black);
        p.fillRect(9, 5, 2, 6, Qt::black);
        return m;
    }();
    return mark;
}

int TfrFontComboBox::ItemHeight() const
{
    // Rows are at least 12 pixels high, the mark's 11 plus 1, so the mark always fits.
    return qMax(fontMetrics().height(), TrueTypeMark().height() + 1);
}

void TfrFontComboBox::DrawItem(QPainter &p, const QRect &r, int index, bool selected) const
{
    const QPalette &pal = palette();
    p.fillRect(r, pal.color(selected ? QPalette::Highlight : QPalette::Base));
    const QImage &mark = TrueTypeMark();
    if (itemData(index).toInt() == 4)
        p.drawImage(r.left() + 1, r.top() + (r.height() - mark.height()) / 2, mark);
    p.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Text is indented by the mark's width on every row, marked or not, so all names line up.
    p.drawText(r.adjusted(mark.width() + 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               itemText(index));
    // Lines part the recent fonts from the full list.
    p.setPen(pal.color(QPalette::Dark));
    // The two lines, under the last recent entry and over the first full-list entry, form the
    // divider; without recent entries there is none.
    if (m_mruCount >= 0 && index == m_mruCount)
        p.drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
    if (m_mruCount >= 0 && index == m_mruCount + 1)
        p.drawLine(r.left(), r.top(), r.right(), r.top());
}

void TfrFontComboBox::DrawImage(QPainter &p, const QRect &r)
{
    TfrCustomComboBox::DrawImage(p, r);
    // findText with MatchFixedString ignores case, so a typed or stored name in another case still
    // finds its entry and its mark.
    const int i = findText(currentText(), Qt::MatchFixedString);
    if (i >= 0 && itemData(i).toInt() == 4) {
        const QImage &mark = TrueTypeMark();
        p.drawImage(r.left() + (r.width() - mark.width()) / 2, r.top() + (r.height() - mark.height()) / 2, mark);
    }
}

// ---------------------------------------------------------------------------

TfrPopupListBox::TfrPopupListBox(QWidget *parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    // As a frameless Qt::Popup it closes when the user clicks outside it.
    setObjectName(QStringLiteral("frPopupListBox"));
    resize(115, 63);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox1"));
    ListBox->setFrameShape(QFrame::NoFrame);
    ListBox->setUniformItemSizes(true);
    lay->addWidget(ListBox);
}
