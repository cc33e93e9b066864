/*
 * Builds the object inspector's widgets and their behaviour. TfrInspPaintBox draws the rows held
 * by TfrInspForm (Rows and RowNames, kept index for index). One QLineEdit, Edit1, lies over the
 * current row's value column, with an editor button and a list button beside it. The designer
 * fills the rows with ClearRows and AddRow, then calls RowsChanged, which lays them out and
 * selects a row again. Typed or chosen values go through ApplyRowText to OnRowChanged, which may
 * refill the rows. Mouse, key and button handlers run through Guarded.
 */
#include "report/designer/frinspform.h"
#include "report/designer/frcolorselector.h"
#include "report/designer/frcombos.h"
#include "report/designer/frglyphs.h"

#include "report/engine/frfonts.h"
#include "report/engine/frlocale.h"
#include "report/engine/frspeedbutton.h"
#include "report/engine/frview.h"

#include "common/prompt.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Row lines take their colours from the application palette, so they follow the platform's theme.
QColor rowShadow() { return QApplication::palette().color(QPalette::Mid); }
QColor rowHighlight() { return QApplication::palette().color(QPalette::Light); }
QColor rowFace() { return QApplication::palette().color(QPalette::Button); }
// The title strip's fixed height; a rolled-up window shrinks to this strip.
constexpr int kTitleHeight = 16;
} // namespace

// ---------------------------------------------------------------------------

TfrInspPaintBox::TfrInspPaintBox(TfrInspForm *inspector, QWidget *parent) : QWidget(parent), m_inspector(inspector)
{
    setObjectName(QStringLiteral("PaintBox1"));
    setMouseTracking(true);
}

void TfrInspPaintBox::paintEvent(QPaintEvent *)
{
    TfrInspForm &f = *m_inspector;
    // RowsChanged sets this flag while it lays the rows out again, so a paint arriving then draws
    // nothing.
    if (f.m_paintingSuppressed)
        return;
    QPainter p(this);
    p.fillRect(rect(), rowFace());
    if (f.PropertiesHidden)
        return;
    // Row i spans y from i*h to i*h+h-1. With RowHeight 16, row 2 covers 32 to 47, and split is
    // where the value column begins.
    const int w = width(), h = f.RowHeight, split = f.ValueColumnLeft;
    p.setFont(font());
    auto drawRow = [&](int i, bool selected) {
        const int t = i * h, b = t + h - 1;
        // The name is clipped to end 2 px before the divider, so a long name never runs into the
        // value column.
        const QRect nameRect(QPoint(5, t + 1), QPoint(split - 2, b));
        if (!selected) {
            p.setPen(rowShadow());
            p.drawLine(0, b, w, b);
            p.drawLine(split - 1, t, split - 1, b);
            p.setPen(rowHighlight());
            p.drawLine(split, t, split, b);
            p.setPen(Qt::black);
            p.drawText(nameRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, f.RowCaption(i));
            p.setPen(QColor(0, 0, 128));
            p.drawText(QRect(QPoint(split + 2, t + 1), QPoint(w, b)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                       f.Rows[size_t(i)]->ValueText);
            return;
        }
        // The current row, sunken; its value lies under the edit.
        p.setPen(rowShadow());
        // The two dark lines above the current row and the light lines below and at the divider
        // make it look sunken. Its value text is not drawn because Edit1 covers that spot.
        p.drawLine(0, t - 2, w, t - 2);
        p.drawLine(split - 1, t, split - 1, b);
        p.setPen(Qt::black);
        p.drawLine(0, t - 1, w, t - 1);
        p.drawLine(0, t - 1, 0, t + h);
        p.setPen(rowHighlight());
        p.drawLine(1, b, w, b);
        p.drawLine(split, t, split, b);
        p.drawLine(split + 1, t, split + 1, b);
        p.setPen(Qt::black);
        p.drawText(nameRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, f.RowCaption(i));
    };
    // The current row is drawn last, so its lines at t-2 and t-1 cover the bottom line of the row
    // above it.
    for (int i = 0; i < f.RowCount(); ++i)
        if (i != f.RowIndex)
            drawRow(i, false);
    // RowIndex is -1 when no row is selected, and then no row is drawn sunken.
    if (f.RowIndex >= 0 && f.RowIndex < f.RowCount())
        drawRow(f.RowIndex, true);
}

void TfrInspPaintBox::mousePressEvent(QMouseEvent *e)
{
    m_inspector->Guarded([&] { m_inspector->PaintBoxMouseDown(e->position().toPoint()); });
}

void TfrInspPaintBox::mouseMoveEvent(QMouseEvent *e)
{
    m_inspector->Guarded(
        [&] { m_inspector->PaintBoxMouseMove(e->position().toPoint(), e->buttons() & Qt::LeftButton); });
}

// Release is not guarded; it only ends a divider drag.
void TfrInspPaintBox::mouseReleaseEvent(QMouseEvent *) { m_inspector->PaintBoxMouseUp(); }

// ---------------------------------------------------------------------------

TfrInspObjectCombo::TfrInspObjectCombo(TfrInspForm *inspector, QWidget *parent)
    : QComboBox(parent), m_inspector(inspector)
{
    setObjectName(QStringLiteral("CB1"));
}

void TfrInspObjectCombo::showPopup()
{
    // The list is refilled just before it opens, so it names the objects as they are now.
    m_inspector->CB1DropDown();
    QComboBox::showPopup();
}

void TfrInspObjectCombo::paintEvent(QPaintEvent *e)
{
    // The closed box names the object and its class.
    QComboBox::paintEvent(e);
    // With properties hidden or no item chosen, the plain combo box is left as drawn.
    if (m_inspector->PropertiesHidden || currentIndex() < 0)
        return;
    QPainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // The edit field is painted over with "name: class". A TfrView gives its ClassName, any other
    // inspected object shows as TfrPage, and with none the class part is empty.
    p.fillRect(r, palette().color(QPalette::Base));
    QString cls;
    if (auto *v = dynamic_cast<TfrView *>(m_inspector->InspectedObject))
        cls = v->ClassName();
    else if (m_inspector->InspectedObject)
        cls = QStringLiteral("TfrPage");
    p.setPen(palette().color(QPalette::Text));
    p.drawText(r.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, currentText() + QStringLiteral(": ") + cls);
}

// ---------------------------------------------------------------------------

TfrInspTitle::TfrInspTitle(TfrInspForm *inspector, QWidget *parent) : QWidget(parent), m_inspector(inspector)
{
    setObjectName(QStringLiteral("Title"));
    setFixedHeight(kTitleHeight);
}

void TfrInspTitle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Highlight));
    p.setPen(palette().color(QPalette::HighlightedText));
    // The arrow points right while rolled up and down while unrolled, followed by the window's
    // title.
    p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
               (m_inspector->RolledUp() ? QStringLiteral("\u25B8 ") : QStringLiteral("\u25BE ")) + window()->windowTitle());
}

void TfrInspTitle::mouseDoubleClickEvent(QMouseEvent *) { m_inspector->ToggleRoll(); }

// ---------------------------------------------------------------------------

TfrInspForm::TfrInspForm(QWidget *designer) : QWidget(designer, Qt::Tool)
{
    setObjectName(QStringLiteral("frInspForm"));
    setWindowTitle(GetLocalizedString(53059));
    setFont(MakeQFont(QStringLiteral("MS Sans Serif"), 8));
    // Aliases are read once here; RowCaption looks them up on each paint.
    LoadPropertyAliases();
    Title = new TfrInspTitle(this, this);
    CB1 = new TfrInspObjectCombo(this, this);
    // activated fires only on the user's choice. The setCurrentIndex calls in RowsChanged and
    // CB1DropDown therefore never reach CB1Click.
    connect(CB1, &QComboBox::activated, this, [this](int i) { Guarded([&] { CB1Click(CB1->itemText(i)); }); });
    Box = new QScrollArea(this);
    Box->setObjectName(QStringLiteral("Box"));
    Box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Box->setFrameShape(QFrame::NoFrame);
    // Panel is not resized by the scroll area. LayOutRows sizes it to the viewport's width and the
    // rows' total height, so only vertical scrolling occurs.
    Box->setWidgetResizable(false);
    Panel = new QWidget;
    Panel->setObjectName(QStringLiteral("InspPanel"));
    Box->setWidget(Panel);
    PaintBox1 = new TfrInspPaintBox(this, Panel);
    Edit1 = new QLineEdit(Panel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFrame(false);
    Edit1->hide();
    // Keys, double-clicks and the focus-out apply of Edit1 are handled in eventFilter and event.
    Edit1->installEventFilter(this);
    // Each button sits hidden in its own panel; PlaceEditors shows a panel and puts it at the
    // right edge of the current row.
    auto button = [this](const char *panelName, const char *buttonName, const QString &symbol) {
        auto *panel = new QWidget(Panel);
        panel->setObjectName(QString::fromLatin1(panelName));
        auto *b = new TfrSpeedButton(panel);
        b->setObjectName(QString::fromLatin1(buttonName));
        b->SetFlat(true);
        b->SetGlyph(frTextGlyph(symbol));
        panel->hide();
        return std::pair(panel, b);
    };
    std::tie(EditPanel, EditBtn) = button("EditPanel", "EditBtn", QStringLiteral("…"));
    std::tie(ComboPanel, ComboBtn) = button("ComboPanel", "ComboBtn", QStringLiteral("\u25BE"));
    connect(EditBtn, &TfrSpeedButton::clicked, this, [this] { Guarded([this] { EditBtnClick(); }); });
    connect(ComboBtn, &TfrSpeedButton::clicked, this, [this] { Guarded([this] { ComboBtnClick(); }); });
    // The list is a separate window, so ComboBtnClick places it in global coordinates.
    PopupList = new TfrPopupListBox(this);
    PopupList->hide();
    connect(PopupList->ListBox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { Guarded([&] { ListEntryChosen(PopupList->ListBox->row(item)); }); });

    // With a font 13 px high, rows are 16 px apart. One scroll step moves one row.
    RowHeight = QFontMetrics(font()).height() + 3;
    Box->verticalScrollBar()->setSingleStep(RowHeight);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(Title);
    v->addWidget(CB1);
    v->addWidget(Box, 1);
    resize(180, 320);
    // This is the height restored when the window unrolls.
    m_normalHeight = height();
    LayOutRows();
    // The scroll bar comes and goes after the rows change: the rows follow the viewport's width.
    Box->viewport()->installEventFilter(this);
}

TfrInspForm::~TfrInspForm() = default;

void TfrInspForm::LoadPropertyAliases()
{
    // Localized strings with consecutive ids are read until the first empty one. Each "A=B" maps
    // property A to caption B at the first '='. An entry with no '=' or ending in '=' is skipped.
    for (int id = 58001;; ++id) {
        const QString entry = GetLocalizedString(id);
        if (entry.isEmpty())
            break;
        const int eq = int(entry.indexOf(QLatin1Char('=')));
        if (eq >= 0 && eq < entry.size() - 1)
            m_aliases.insert(entry.left(eq), entry.mid(eq + 1));
    }
}

QString TfrInspForm::RowCaption(int index) const
{
    const QString name = RowNames.value(index);
    // Aliases apply only while the engine locale asks for localized property names; otherwise the
    // raw name is shown.
    if (GetEngineLocale()->LocalizedPropNames && m_aliases.contains(name))
        return m_aliases.value(name);
    return name;
}

TProp *TfrInspForm::Row(int index) const
{
    // Any index outside the rows, including the -1 of no selection, gives nullptr. Callers test
    // for that instead of checking RowIndex.
    return index >= 0 && index < RowCount() ? Rows[size_t(index)].get() : nullptr;
}

void TfrInspForm::ClearRows()
{
    // Rows and RowNames are always cleared and appended together, so index i names and holds the
    // same row.
    Rows.clear();
    RowNames.clear();
}

void TfrInspForm::AddRow(const QString &name, const QVariant &value, std::function<void()> editor,
                         const QVariant &choiceValues, const QStringList &choiceList, quint16 typeFlags)
{
    // The row keeps its type flags, editor and choices; the value is handed to it through
    // SetValue.
    auto row = std::make_unique<TProp>(typeFlags, std::move(editor), choiceValues, choiceList);
    row->SetValue(value);
    Rows.push_back(std::move(row));
    RowNames << name;
}

QVariant TfrInspForm::GetRowValue(int index) const
{
    const TProp *row = Row(index);
    return row ? row->GetValue() : QVariant();
}

void TfrInspForm::LayOutRows()
{
    const int w = Box->viewport()->width();
    // The panel is at least 1 px high even with no rows. Ten rows of 16 px make it 160 px.
    Panel->resize(w, std::max(1, RowCount() * RowHeight));
    PaintBox1->setGeometry(Panel->rect());
}

void TfrInspForm::RowsChanged()
{
    // Resetting RowIndex first makes Row(RowIndex) null in SelectRow. Edit1's pending text then is
    // not applied to a row of the new list.
    RowIndex = -1;
    m_paintingSuppressed = true;
    LayOutRows();
    m_paintingSuppressed = false;
    // The row last shown keeps its place by name. If "Width" was current and the new object has it
    // at index 5, row 5 is selected; otherwise row 0 is.
    const int keep = int(RowNames.indexOf(m_lastRowName));
    SelectRow(keep >= 0 ? keep : 0);
    if (!PropertiesHidden) {
        // The combo is refilled only when it shows another name or lacks this one. Its current
        // item is then set, or becomes -1 if the name is still missing.
        if (CB1->currentText() != InspectedName || CB1->findText(InspectedName) < 0) {
            CB1DropDown();
            CB1->setCurrentIndex(CB1->findText(InspectedName));
        }
    } else {
        // No current item means the combo's paintEvent adds no "name: class" text.
        CB1->setCurrentIndex(-1);
    }
    CB1->update();
    PaintBox1->update();
}

void TfrInspForm::PlaceEditors()
{
    const TProp *row = Row(RowIndex);
    if (!row)
        return;
    const int y = RowIndex * RowHeight + 1, w = PaintBox1->width();
    const bool editor = row->EditorProc && !PropertiesHidden;
    const bool combo = (row->TypeFlags & (frdtBoolean | frdtColor | frdtEnum)) && !PropertiesHidden;
    EditPanel->setVisible(editor);
    ComboPanel->setVisible(combo);
    const int buttons = (editor ? 1 : 0) + (combo ? 1 : 0);
    // Edit1 leaves 15 px per visible button. Width 180, divider 75 and both buttons give
    // 180-75-2-30 = 73 px.
    Edit1->setGeometry(ValueColumnLeft + 2, y, std::max(1, w - ValueColumnLeft - 2 - 15 * buttons), RowHeight - 2);
    for (QWidget *panel : {EditPanel, ComboPanel}) {
        // Each panel is 14 px wide, ends at the box's right edge and has its button filling it.
        panel->setGeometry(w - 14, y, 14, RowHeight - 2);
        panel->findChild<TfrSpeedButton *>()->setGeometry(panel->rect());
    }
}

void TfrInspForm::SelectRow(int index)
{
    // While a change is being applied, the Restore guard in ApplyRowText selects the row once the
    // change is done.
    if (m_applying)
        return;
    // An index past the end is clamped to the last row: 12 with 10 rows becomes 9.
    index = std::min(index, RowCount() - 1);
    Edit1->setVisible(RowCount() > 0 && !PropertiesHidden);
    if (RowCount() == 0 || index < 0) {
        EditPanel->hide();
        ComboPanel->hide();
        RowIndex = -1;
        PaintBox1->update();
        return;
    }
    // Text edited in the previous row is applied to that row before RowIndex moves to the new one.
    if (Row(RowIndex) && Edit1->isModified())
        ApplyRowText(Edit1->text());
    if (m_applying)
        return;
    // The clamp is taken again because applying may have refilled the rows with fewer of them.
    RowIndex = std::min(index, RowCount() - 1);
    const TProp *row = Row(RowIndex);
    PopupList->hide();
    // A row with an editor and no string type can be changed only through its editor.
    Edit1->setReadOnly((row->TypeFlags & frdtHasEditor) && !(row->TypeFlags & frdtString));
    PlaceEditors();
    Edit1->setText(row->ValueText);
    Edit1->selectAll();
    // Selecting a row is not an edit; only typing marks Edit1 modified.
    Edit1->setModified(false);
    const int y = RowIndex * RowHeight + 1;
    // Scrolls the box until the row's middle is in view, with a margin of one row.
    Box->ensureVisible(0, y + RowHeight / 2, 0, RowHeight);
    m_lastRowName = RowNames.value(RowIndex);
    PaintBox1->update();
}

void TfrInspForm::ApplyRowText(const QString &text)
{
    if (PropertiesHidden)
        return;
    TProp *row = Row(RowIndex);
    if (!row)
        return;
    // An empty text on the "Name" row does not replace the shown name, though the change is still
    // reported.
    if (!(text.isEmpty() && RowNames.value(RowIndex) == QLatin1String("Name")))
        row->ValueText = text;
    // Restore's destructor runs however OnRowChanged ends, including by an exception. It clears
    // m_applying, drops Edit1's modified state and selects keep again, or row 0 if the rows
    // shrank: keep 7 with 5 rows left selects row 0.
    int keep = RowIndex;
    m_applying = true;
    // The rows are selected again however the designer's change ended.
    struct Restore {
        TfrInspForm *f;
        int &keep;
        ~Restore()
        {
            if (keep >= f->RowCount())
                keep = 0;
            f->m_applying = false;
            f->Edit1->setModified(false);
            f->SelectRow(keep);
        }
    } restore{this, keep};
    // The designer gets only the row's index, and it may rebuild the whole row list during this
    // call.
    if (OnRowChanged)
        OnRowChanged(RowIndex);
}

void TfrInspForm::ApplyAndSelectAll(QString text)
{
    ApplyRowText(text);
    Edit1->setModified(false);
    Edit1->selectAll();
}

void TfrInspForm::ValueDoubleClick()
{
    TProp *row = Row(RowIndex);
    if (!row || PropertiesHidden)
        return;
    // An editor takes precedence over a colour, and a colour over cycling through the choices.
    if (row->TypeFlags & frdtHasEditor) {
        EditBtnClick();
        return;
    }
    if (row->TypeFlags & frdtColor) {
        const QVariant current = row->GetValue();
        QColor chosen;
        const qint32 c = current.toInt();
        // The dialog opens on white for a transparent colour. Cancelling leaves the row unchanged.
        if (!orv::prompt().chooseColor(this, c == clTransparent ? QColor(Qt::white) : FrColor(c), chosen))
            return;
        row->SetValue(frToEngineColor(chosen));
        ApplyAndSelectAll(row->ValueText);
        return;
    }
    // The text is applied only when CycleValue reports a new value.
    if (row->CycleValue())
        ApplyAndSelectAll(row->ValueText);
}

void TfrInspForm::EditBtnClick()
{
    if (PropertiesHidden)
        return;
    // The editor may refill the rows, which frees this one: it runs from a copy.
    if (TProp *row = Row(RowIndex); row && row->EditorProc) {
        const std::function<void()> editor = row->EditorProc;
        editor();
    }
    Edit1->selectAll();
}

QRect TfrInspForm::DropDownRect() const
{
    QListWidget *list = PopupList->ListBox;
    const int count = list->count();
    int widest = 0;
    for (int i = 0; i < count; ++i)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(i)->text()));
    // Items 100 px wide give a 108 px list. With more than 8 items, only 8 are shown and 16 px is
    // added for the scroll bar.
    int width = widest + 8;
    const int shown = count > 8 ? 8 : count;
    if (count > 8)
        width += 16;
    const int itemHeight = list->fontMetrics().height();
    // Eight items of 13 px make the list 8*14+2 = 114 px high.
    const int height = shown * (itemHeight + 1) + 2;
    const int paintWidth = PaintBox1->width();
    int left, w = width;
    // A list narrower than the value column spans that column. With box width 180 and divider 75,
    // a 60 px list starts at 76 and is 106 px wide. A 108 px list instead ends at the right edge,
    // starting at 74.
    if (width < paintWidth - ValueColumnLeft) {
        left = ValueColumnLeft + 1;
        w = paintWidth - ValueColumnLeft + 1;
    } else {
        left = paintWidth - width + 2;
    }
    const QPoint editBottom = Edit1->mapTo(this, QPoint(0, Edit1->height()));
    const QPoint boxOrigin = PaintBox1->mapTo(this, QPoint(0, 0));
    // The list opens just under Edit1, never left of the inspector's edge.
    return QRect(std::max(0, boxOrigin.x() + left), editBottom.y(), w, height);
}

void TfrInspForm::ComboBtnClick()
{
    const TProp *row = Row(RowIndex);
    if (!row)
        return;
    // A second click on the button closes an open list.
    if (PopupList->isVisible()) {
        PopupList->hide();
        Edit1->setFocus();
        return;
    }
    QListWidget *list = PopupList->ListBox;
    list->clear();
    list->setSortingEnabled(false);
    // The entries come from one source, in this order of flags: False/True, the named colours, or
    // the row's own choice list.
    if (row->TypeFlags & frdtBoolean)
        list->addItems({QStringLiteral("False"), QStringLiteral("True")});
    else if (row->TypeFlags & frdtColor)
        for (const TfrNamedColor &c : NamedColors())
            list->addItem(QString::fromLatin1(c.Name));
    else if (row->TypeFlags & frdtEnum)
        list->addItems(row->ChoiceList);
    if (list->count() == 0)
        return;
    // The row's current value is highlighted when it is in the list exactly as written.
    const QList<QListWidgetItem *> same = list->findItems(row->ValueText, Qt::MatchExactly);
    if (!same.isEmpty())
        list->setCurrentItem(same.first());
    const QRect r = DropDownRect();
    PopupList->setGeometry(QRect(mapToGlobal(r.topLeft()), r.size()));
    PopupList->show();
}

void TfrInspForm::ListEntryChosen(int entry)
{
    QListWidgetItem *item = PopupList->ListBox->item(entry);
    if (!item)
        return;
    // A chosen entry is shown in Edit1 and applied at once.
    Edit1->setText(item->text());
    PopupList->hide();
    Edit1->setFocus();
    ApplyRowText(item->text());
}

void TfrInspForm::CB1DropDown()
{
    const QString kept = CB1->currentText();
    QStringList items;
    if (OnListObjects)
        OnListObjects(items);
    items.sort(Qt::CaseInsensitive);
    // Blocked signals keep the refill silent. The kept name is selected again, or none if it has
    // vanished.
    const QSignalBlocker block(CB1);
    CB1->clear();
    CB1->addItems(items);
    CB1->setCurrentIndex(CB1->findText(kept));
}

void TfrInspForm::CB1Click(const QString &name)
{
    if (OnObjectChosen)
        OnObjectChosen(name);
    Edit1->setFocus();
}

void TfrInspForm::PaintBoxMouseDown(QPoint p)
{
    if (PropertiesHidden)
        return;
    // The cursor is a split cursor only while over the divider (set in PaintBoxMouseMove), so a
    // press there starts the drag instead of selecting a row.
    if (PaintBox1->cursor().shape() == Qt::SplitHCursor) {
        m_splitterDrag = true;
        return;
    }
    // With RowHeight 16, a press at y 40 selects row 2. A press below the last row selects the
    // last row.
    SelectRow(p.y() / RowHeight);
    Edit1->setFocus();
    // The press puts Edit1 under the mouse. The event filter counts the next press on Edit1 within
    // the double-click interval as a double-click.
    m_lastClick = QDateTime::currentMSecsSinceEpoch();
}

void TfrInspForm::PaintBoxMouseMove(QPoint p, bool buttonDown)
{
    if (m_splitterDrag && buttonDown) {
        // The divider is never put at the left edge.
        if (p.x() > 5) {
            // The divider follows the mouse with no right-hand limit.
            ValueColumnLeft = p.x();
            PlaceEditors();
            PaintBox1->update();
        }
        return;
    }
    // The split cursor appears within 1 px either side of the divider: at 74 to 76 for a divider
    // at 75.
    PaintBox1->setCursor(p.x() > ValueColumnLeft - 2 && p.x() < ValueColumnLeft + 2 ? Qt::SplitHCursor
                                                                                   : Qt::ArrowCursor);
}

void TfrInspForm::PaintBoxMouseUp() { m_splitterDrag = false; }

void TfrInspForm::ToggleRoll()
{
    if (!m_rolledUp) {
        m_normalHeight = height();
        m_rolledUp = true;
        CB1->hide();
        Box->hide();
        // The minimum height is dropped so the window can shrink to the title strip alone.
        setMinimumHeight(0);
        resize(width(), Title->height());
    } else {
        m_rolledUp = false;
        CB1->show();
        Box->show();
        // Unrolling restores at least 60 px. RowsChanged then lays out and selects the rows again,
        // since they may have changed while hidden.
        resize(width(), std::max(m_normalHeight, 60));
        RowsChanged();
        Edit1->setModified(false);
    }
    Title->update();
    if (OnRollChanged)
        OnRollChanged();
}

void TfrInspForm::ShowRestored()
{
    show();
    raise();
    // A rolled-up window is unrolled whenever it is shown through here.
    if (m_rolledUp)
        ToggleRoll();
}

void TfrInspForm::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    LayOutRows();
    // The edit and buttons follow the new width only when a row is current.
    if (RowIndex >= 0)
        PlaceEditors();
}

bool TfrInspForm::eventFilter(QObject *watched, QEvent *e)
{
    // A viewport resize, such as the scroll bar appearing, relays out the rows. The event is
    // passed on, not consumed.
    if (watched == Box->viewport() && e->type() == QEvent::Resize) {
        LayOutRows();
        if (RowIndex >= 0)
            PlaceEditors();
        return false;
    }
    if (watched != Edit1)
        return QWidget::eventFilter(watched, e);
    if (e->type() == QEvent::MouseButtonDblClick
        || (e->type() == QEvent::MouseButtonPress
            && QDateTime::currentMSecsSinceEpoch() - m_lastClick < QGuiApplication::styleHints()->mouseDoubleClickInterval())) {
        // Clearing the time stops a third quick click from counting as another double-click.
        m_lastClick = 0;
        Guarded([this] { ValueDoubleClick(); });
        return true;
    }
    // With properties hidden, keys reach Edit1 unhandled.
    if (e->type() != QEvent::KeyPress || PropertiesHidden)
        return QWidget::eventFilter(watched, e);
    auto *k = static_cast<QKeyEvent *>(e);
    bool used = true;
    Guarded([&] {
        switch (k->key()) {
        case Qt::Key_Escape:
            // Escape puts back the row's stored text, undoing what was typed.
            if (const TProp *row = Row(RowIndex))
                Edit1->setText(row->ValueText);
            Edit1->setModified(false);
            Edit1->selectAll();
            break;
        case Qt::Key_Up:
            if (RowIndex > 0)
                SelectRow(RowIndex - 1);
            break;
        case Qt::Key_Down:
            if (RowIndex + 1 < RowCount())
                SelectRow(RowIndex + 1);
            break;
        case Qt::Key_Return:
        // Enter opens a row's editor. Otherwise it applies the text only if it was changed,
        // clearing the modified flag first so the reselect does not apply it twice.
        case Qt::Key_Enter: {
            const TProp *row = Row(RowIndex);
            if (row && (row->TypeFlags & frdtHasEditor)) {
                EditBtnClick();
            } else if (Edit1->isModified()) {
                const QString text = Edit1->text();
                Edit1->setModified(false);
                ApplyRowText(text);
            }
            Edit1->selectAll();
            break;
        }
        default:
            used = false;
            break;
        }
    });
    // Keys not handled here go on to Edit1.
    return used;
}

bool TfrInspForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && Edit1->isEnabled() && Edit1->isVisible())
        Edit1->setFocus();
    // Leaving the window applies typed text of plain rows. Choice and editor rows are skipped, and
    // so is any deactivation during RowsChanged's relayout.
    if (e->type() == QEvent::WindowDeactivate && !m_paintingSuppressed) {
        PopupList->hide();
        const TProp *row = Row(RowIndex);
        const quint16 choice = frdtBoolean | frdtColor | frdtEnum | frdtHasEditor;
        if (row && !(row->TypeFlags & choice) && Edit1->isModified()) {
            const QString text = Edit1->text();
            Edit1->setModified(false);
            Guarded([&] { ApplyRowText(text); });
        }
    }
    return QWidget::event(e);
}
