#include "app/windowing.h"
#include "common/queuedonce.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QAbstractItemView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextLayout>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace orv {

BusyCursor::BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }

namespace {
QHash<QString, MenuHandler> &handlers()
{
    static QHash<QString, MenuHandler> h;
    return h;
}
ChildHost *g_host = nullptr;
std::function<void(const QString &)> g_status;
} // namespace

void setMenuHandler(const QString &itemName, MenuHandler handler) { handlers().insert(itemName, std::move(handler)); }
MenuHandler menuHandler(const QString &itemName) { return handlers().value(itemName); }
QStringList menuHandlerNames() { return handlers().keys(); }

ChildHost *childHost() { return g_host; }
void setChildHost(ChildHost *host) { g_host = host; }

namespace {
class EnterAsTab : public QObject {
public:
    explicit EnterAsTab(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->window() != m_window)
            return false;
        if (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w) && !qobject_cast<QAbstractSpinBox *>(w))
            return false;
        // Handled as a Tab, so the focus follows the window's tab order.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &tab);
        return true;
    }

private:
    QWidget *m_window;
};
} // namespace

void enterMovesToNextField(QWidget *window)
{
    auto *filter = new EnterAsTab(window);
    for (QWidget *w : window->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            w->installEventFilter(filter);
}

bool entersList(const QEvent *event)
{
    return event->type() == QEvent::FocusIn &&
           static_cast<const QFocusEvent *>(event)->reason() != Qt::PopupFocusReason;
}

void refillChoices(QComboBox *combo, const QStringList &items)
{
    const QString shown = combo->currentText();
    const QSignalBlocker block(combo);
    QStringList have;
    for (int i = 0; i < combo->count(); ++i)
        have << combo->itemText(i);
    if (have != items) {
        combo->clear();
        combo->addItems(items);
    }
    combo->setCurrentIndex(combo->findText(shown));
    combo->setEditText(shown);
    fitListToEntries(combo);
}

void fitWidthTo(QWidget *field, const QString &sample)
{
    const QFontMetrics fm = field->fontMetrics();
    if (auto *combo = qobject_cast<QComboBox *>(field)) {
        // The drop-down's width counts in its font's 'X'; one more for the edit's margins.
        const int xs = (fm.horizontalAdvance(sample) + fm.horizontalAdvance(QLatin1Char('X')) - 1) /
                       fm.horizontalAdvance(QLatin1Char('X'));
        combo->setMinimumContentsLength(qMax(combo->minimumContentsLength(), xs + 1));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    } else if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        // A line edit's size hint is 17 'x' wide besides its frame and margins.
        const int chrome = edit->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
        edit->setMinimumWidth(qMax(edit->minimumWidth(), chrome + fm.horizontalAdvance(sample)));
    }
}

namespace {
// Shows the whole text of an entry its list cuts as the entry's tooltip.
class CutEntryTips final : public QObject {
public:
    static QString name() { return QStringLiteral("orvCutEntryTips"); }
    static void on(QAbstractItemView *list)
    {
        if (!list->findChild<QObject *>(name(), Qt::FindDirectChildrenOnly))
            list->viewport()->installEventFilter(new CutEntryTips(list));
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::ToolTip)
            return false;
        const auto *help = static_cast<QHelpEvent *>(e);
        const QModelIndex entry = m_list->indexAt(help->pos());
        const QRect at = m_list->visualRect(entry).intersected(m_list->viewport()->rect());
        if (!entry.isValid() || m_list->sizeHintForIndex(entry).width() <= at.width())
            return false;
        QToolTip::showText(help->globalPos(), tipWithinScreen(entry.data().toString(), m_list), m_list->viewport(), at);
        return true;
    }

private:
    explicit CutEntryTips(QAbstractItemView *list) : QObject(list), m_list(list) { setObjectName(name()); }
    QAbstractItemView *m_list;
};
} // namespace

void fitListToEntries(QComboBox *combo)
{
    QAbstractItemView *list = combo->view();
    // Qt's lists cut an entry in its middle; the windows show a cut text from its start.
    list->setTextElideMode(Qt::ElideRight);
    CutEntryTips::on(list);
    // The list's own delegate says what an entry needs; a scroll bar takes its share when the
    // entries outnumber the rows shown.
    int need = list->sizeHintForColumn(0);
    if (combo->count() > combo->maxVisibleItems())
        need += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    need += 2 * list->frameWidth();
    if (const QScreen *s = combo->screen()) {
        // The popup's frame around the list lies within the screen too.
        int most = s->availableGeometry().width();
        if (const QWidget *popup = list->parentWidget()) {
            const QMargins frame = popup->contentsMargins() + (popup->layout() ? popup->layout()->contentsMargins() : QMargins());
            most -= frame.left() + frame.right();
        }
        need = qMin(need, most);
    }
    if (need > list->minimumWidth())
        list->setMinimumWidth(need);
}

void fitToEntries(QComboBox *combo, const QStringList &entries, const QString &widest)
{
    const QFontMetrics fm = combo->fontMetrics();
    QString longest;
    for (const QString &e : entries)
        if (fm.horizontalAdvance(e) > fm.horizontalAdvance(longest))
            longest = e;
    fitWidthTo(combo, fm.horizontalAdvance(longest) < fm.horizontalAdvance(widest) ? longest : widest);
}

int textRoom(const QLineEdit *field)
{
    QStyleOptionFrame opt;
    opt.initFrom(field);
    opt.rect = field->rect();
    opt.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, field) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &opt, field);
    const QMargins m = field->textMargins();
    return contents.width() - m.left() - m.right() - 4;
}

QString tipWithinScreen(const QString &text, const QWidget *near)
{
    const QScreen *screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return text;
    const QFont font = QToolTip::font();
    const QFontMetrics fm(font);
    // The tip's margins, as QToolTip lays out its label.
    const int margins = 2 * (1 + QApplication::style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth)) + 1;
    const int room = screen->availableGeometry().width() - margins;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    if (std::all_of(paragraphs.cbegin(), paragraphs.cend(),
                    [&](const QString &p) { return fm.horizontalAdvance(p) <= room; }))
        return text;
    // Eighty characters, as a wrapped QLabel.
    const int width = qMin(room, 80 * fm.averageCharWidth());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

// The width a one-line label draws its text in.
int labelRoom(const QLabel *label)
{
    return label->contentsRect().width() - 2 * label->margin() - qMax(label->indent(), 0);
}

// Keeps a filled field's beginning in view and its tooltip to its text while the text is cut: a
// line edit (a drop-down's too) or a label.
class FromStart final : public QObject {
public:
    static QString name() { return QStringLiteral("orvFromStart"); }
    static FromStart &of(QWidget *field)
    {
        auto *kept = field->findChild<QObject *>(name(), Qt::FindDirectChildrenOnly);
        return kept ? *static_cast<FromStart *>(kept) : *new FromStart(field);
    }
    void showTip()
    {
        auto *label = qobject_cast<QLabel *>(m_field);
        const QString text = label ? label->text() : m_edit->text();
        const int room = label ? labelRoom(label) : textRoom(m_edit);
        const bool cut = m_field->fontMetrics().horizontalAdvance(text) > room;
        m_field->setToolTip(cut ? tipWithinScreen(text, m_field) : QString());
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::FocusIn:
            m_entering = true;
            break;
        case QEvent::FocusOut:
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            m_entering = false;
            break;
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            showTip();
            break;
        default:
            break;
        }
        return false;
    }

private:
    explicit FromStart(QWidget *field) : QObject(field), m_field(field), m_edit(qobject_cast<QLineEdit *>(field))
    {
        setObjectName(name());
        field->installEventFilter(this);
        if (!m_edit)
            return;
        // A drop-down hands its focus to its edit itself, past the edit's filters.
        if (auto *combo = qobject_cast<QComboBox *>(field->parentWidget()); combo && combo->lineEdit() == field)
            combo->installEventFilter(this);
        connect(m_edit, &QLineEdit::textChanged, this, &FromStart::showTip);
        connect(m_edit, &QLineEdit::selectionChanged, this, &FromStart::selected);
    }
    // Entered by Tab, the edit selects its whole text with the cursor at the end, which scrolls
    // a long text to its tail: the same selection then, the cursor at the start.
    void selected()
    {
        const int n = int(m_edit->text().size());
        if (!m_entering || n == 0 || m_edit->selectionLength() != n || m_edit->cursorPosition() != n)
            return;
        m_entering = false;
        m_edit->setSelection(n, -n);
    }
    QWidget *m_field;
    QLineEdit *m_edit;
    bool m_entering = false;
};
} // namespace

void setTextFromStart(QLineEdit *field, const QString &text)
{
    FromStart &keeper = FromStart::of(field);
    field->setText(text);
    field->setCursorPosition(0);
    keeper.showTip();
}

void setTextFromStart(QComboBox *field, const QString &text)
{
    if (QLineEdit *edit = field->lineEdit())
        setTextFromStart(edit, text);
    else
        field->setEditText(text);
}

void setTextFromStart(QLabel *label, const QString &text)
{
    FromStart &keeper = FromStart::of(label);
    // Drawn from its left edge, whatever part of it the label has room for.
    label->setAlignment((label->alignment() & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft);
    label->setText(text);
    keeper.showTip();
}

void choicesFromStart(QComboBox *field)
{
    const auto fromStart = [field] { setTextFromStart(field, field->currentText()); };
    fromStart();
    QObject::connect(field, &QComboBox::textActivated, field, fromStart);
}

namespace {
// The widths a grid's captions and texts were measured at, kept while the grid lives: a grid
// refilled on every row move or query lays out only the texts it has not met before. A text is
// kept by its column only for cells of the grid's own look; a cell with a font, icon, check box
// or size of its own is measured by the delegate each time.
class ColumnWidths : public QObject {
public:
    explicit ColumnWidths(QTableView *grid) : QObject(grid) { setObjectName(name()); }
    static QString name() { return QStringLiteral("orvColumnWidths"); }
    static ColumnWidths &of(QTableView *grid)
    {
        auto *kept = grid->findChild<QObject *>(name(), Qt::FindDirectChildrenOnly);
        auto *widths = kept ? static_cast<ColumnWidths *>(kept) : new ColumnWidths(grid);
        // A new font or style, or a great many texts, start afresh.
        if (widths->font != grid->font() || widths->style != grid->style() || widths->count > 100000) {
            widths->font = grid->font();
            widths->style = grid->style();
            widths->metrics = QFontMetricsF(widths->font);
            widths->margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
            widths->agreed = 0;
            widths->aloneHolds = true;
            widths->captions.clear();
            widths->texts.clear();
            widths->count = 0;
        }
        return *widths;
    }
    int measure(QTableView *grid, const QModelIndex &index, const QString *text);

    QFont font;
    const QStyle *style = nullptr;
    QFontMetricsF metrics{QFont()};
    int margins = 0;
    // How many texts the delegate measured as the text alone; once enough have, and none differed,
    // the text alone is measured. Shaping the text is most of a measure; the delegate's layout
    // around it costs as much again.
    int agreed = 0;
    bool aloneHolds = true;
    QHash<int, QPair<QString, int>> captions;
    QHash<int, QHash<QString, int>> texts;
    int count = 0;
};

constexpr int kAgreedTexts = 24;

// A cell with a font, icon, check box or size of its own: its text's width is not the column's.
bool ownLook(const QModelIndex &index)
{
    for (const int role : {Qt::FontRole, Qt::DecorationRole, Qt::CheckStateRole, Qt::SizeHintRole})
        if (index.data(role).isValid())
            return true;
    return false;
}

// A cell of the grid's own look whose width is its text's advance between the style's margins: a
// plain delegate, and one line of text with nothing at its end that a layout leaves out.
bool measuredAlone(const QTableView *grid, const QModelIndex &index, const QString &text)
{
    if (text.isEmpty() || text.back().isSpace())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029)
            return false;
    }
    const QAbstractItemDelegate *delegate = grid->itemDelegateForIndex(index);
    return delegate && typeid(*delegate) == typeid(QStyledItemDelegate);
}

// The width the grid's delegate asks for the cell (text given when it is the cell's string).
int ColumnWidths::measure(QTableView *grid, const QModelIndex &index, const QString *text)
{
    const bool alone = text && aloneHolds && measuredAlone(grid, index, *text);
    const int quick = alone ? int(std::ceil(metrics.horizontalAdvance(*text))) + margins : -1;
    if (alone && agreed >= kAgreedTexts)
        return quick;
    const int hint = grid->sizeHintForIndex(index).width();
    if (alone) {
        if (hint == quick)
            ++agreed;
        else
            aloneHolds = false;
    }
    return hint;
}

// The grid's own hint for a column's rows, as QTableView::sizeHintForColumn works it out when it
// reads every row: the widest cell, one more for the grid line.
int rowsHint(QTableView *grid, ColumnWidths &widths, int column)
{
    const QAbstractItemModel *model = grid->model();
    QHash<QString, int> &known = widths.texts[column];
    int hint = 0;
    for (int r = 0, rows = model->rowCount(grid->rootIndex()); r < rows; ++r) {
        if (grid->isRowHidden(r))
            continue;
        const QModelIndex index = model->index(r, column, grid->rootIndex());
        if (ownLook(index)) {
            hint = qMax(hint, grid->sizeHintForIndex(index).width());
            continue;
        }
        const QVariant value = index.data(Qt::DisplayRole);
        const bool isText = value.typeId() == QMetaType::QString;
        const QString text = isText ? value.toString()
                                    : QString::fromLatin1(value.typeName()) + QLatin1Char(':') + value.toString();
        auto it = known.constFind(text);
        if (it == known.constEnd()) {
            it = known.insert(text, widths.measure(grid, index, isText ? &text : nullptr));
            ++widths.count;
        }
        hint = qMax(hint, *it);
    }
    return grid->showGrid() ? hint + 1 : hint;
}
} // namespace

void widenColumnsToContent(QTableView *grid)
{
    if (!grid->model())
        return;
    grid->ensurePolished();
    const QHeaderView *header = grid->horizontalHeader();
    const QAbstractItemView *view = grid; // the table view keeps its hint protected
    ColumnWidths &widths = ColumnWidths::of(grid);
    // The view reads at most this many rows for a column's hint; within it, every row is read.
    const int precision = grid->verticalHeader()->resizeContentsPrecision();
    const int rows = grid->model()->rowCount(grid->rootIndex());
    const bool everyRow = precision < 0 || rows <= precision;
    for (int c = 0; c < header->count(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString()
                                + (header->isSortIndicatorShown() && header->sortIndicatorSection() == c
                                       ? QString::number(int(header->sortIndicatorOrder()))
                                       : QString());
        auto known = widths.captions.constFind(c);
        if (known == widths.captions.constEnd() || known->first != caption)
            known = widths.captions.insert(c, {caption, header->sectionSizeHint(c)});
        const int cells = everyRow ? rowsHint(grid, widths, c) : view->sizeHintForColumn(c);
        const int want = qMax(known->second, cells);
        if (want > grid->columnWidth(c))
            grid->setColumnWidth(c, want);
    }
}

namespace {
// Runs its step once the grid model's changes of one step are through: a grid filled cell by cell
// is measured once, not once a cell.
QueuedOnce *afterFill(QTableView *grid, std::function<void()> step)
{
    auto *after = new QueuedOnce(grid, std::move(step));
    after->followModel(grid->model());
    return after;
}

// The width the grid's shown columns need, with the grid's frame, row captions and scroll bar.
int columnsWidth(const QTableView *grid)
{
    const QHeaderView *header = grid->horizontalHeader();
    const QAbstractItemView *view = grid;
    int last = -1;
    for (int c = header->count() - 1; c >= 0 && last < 0; --c)
        if (!header->isSectionHidden(c))
            last = c;
    int need = 2 * grid->frameWidth();
    for (int c = 0; c < last; ++c)
        if (!header->isSectionHidden(c))
            need += header->sectionSize(c);
    // A last column stretched to the edge is as wide as the room left; one past the edge, as wide
    // as it was made.
    const bool stretched = header->stretchLastSection() && header->length() <= grid->viewport()->width();
    if (last >= 0)
        need += stretched ? qMax(header->sectionSizeHint(last), view->sizeHintForColumn(last)) : header->sectionSize(last);
    if (grid->verticalHeader()->isVisible())
        need += grid->verticalHeader()->width();
    if (grid->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        need += qMax(grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid),
                     grid->verticalScrollBar()->sizeHint().width());
    return need;
}
} // namespace

void widenColumnsOnFill(QTableView *grid)
{
    if (!grid->model())
        return;
    afterFill(grid, [grid] { widenColumnsToContent(grid); });
    widenColumnsToContent(grid);
}

void fitWidthToColumns(QTableView *grid)
{
    if (!grid->model())
        return;
    const auto fit = [grid] {
        int need = columnsWidth(grid);
        if (const QScreen *s = grid->screen())
            need = qMin(need, s->availableGeometry().width());
        // Only ever wider: a narrower column does not shrink the window under the operator.
        if (need > grid->minimumWidth())
            grid->setMinimumWidth(need);
    };
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, afterFill(grid, fit), &QueuedOnce::schedule);
    fit();
}

namespace {
QMargins frameOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// The least width a label filled from its start keeps: a few characters of its text.
int leastLabelWidth(const QLabel *label)
{
    return qMin(label->minimumSizeHint().width(), label->fontMetrics().horizontalAdvance(QStringLiteral("中中中中")));
}

// Fits its window within the screen when it is shown, and again once the frame the platform
// reports for it has changed since.
class ScreenFit final : public QObject {
public:
    static QString name() { return QStringLiteral("orvScreenFit"); }
    static ScreenFit &of(QWidget *window)
    {
        auto *kept = window->findChild<QObject *>(name(), Qt::FindDirectChildrenOnly);
        return kept ? *static_cast<ScreenFit *>(kept) : *new ScreenFit(window);
    }
    void fit();

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && m_window->isVisible() &&
            frameOf(m_window) != m_frame)
            fit();
        return false;
    }

private:
    explicit ScreenFit(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(name());
        window->installEventFilter(this);
    }
    // The fields, and the labels a record fills, give up the widths their samples and texts
    // asked for: a long text shows from its start, whole as its tooltip. The labels then share
    // what room their columns have, rather than the longest text taking it all.
    void letTextsShrink()
    {
        for (QLineEdit *field : m_window->findChildren<QLineEdit *>())
            field->setMinimumWidth(0);
        for (QLabel *label : m_window->findChildren<QLabel *>())
            if (label->findChild<QObject *>(FromStart::name(), Qt::FindDirectChildrenOnly)) {
                label->setMinimumWidth(leastLabelWidth(label));
                QSizePolicy policy = label->sizePolicy();
                policy.setHorizontalPolicy(QSizePolicy::Ignored);
                label->setSizePolicy(policy);
            }
        if (QLayout *l = m_window->layout())
            l->activate();
    }

    QWidget *m_window;
    QMargins m_frame;
};

void ScreenFit::fit()
{
    QWidget *w = m_window;
    // What the window shows has its room before its size is taken.
    if (QLayout *l = w->layout())
        l->activate();
    const QScreen *s = w->screen();
    if (!s)
        return;
    const QRect room = s->availableGeometry();
    m_frame = frameOf(w);
    const QSize most = room.size().shrunkBy(m_frame);
    const bool fixed = w->minimumSize() == w->maximumSize();
    if (w->width() > most.width())
        letTextsShrink();
    const QSize size = w->size().boundedTo(most);
    if (fixed) {
        w->setFixedSize(size);
    } else if (size != w->size()) {
        // What the layout still asks for beyond the screen is not given.
        if (w->minimumWidth() > most.width() || w->minimumHeight() > most.height())
            w->setMinimumSize(w->minimumSize().boundedTo(most));
        w->resize(size);
    }
    if (!room.contains(w->frameGeometry())) {
        QRect framed = w->frameGeometry();
        framed.moveCenter(room.center());
        w->move(framed.topLeft());
    }
}
} // namespace

void fitWithinScreen(QWidget *window) { ScreenFit::of(window).fit(); }

void centreOnDesktop(QWidget *w)
{
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // A window that chose its size keeps it (grown to what its layout needs); others take their hint.
        if (w->testAttribute(Qt::WA_Resized))
            w->resize(w->size().expandedTo(w->minimumSizeHint()));
        else
            w->adjustSize();
        w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}

} // namespace orv
