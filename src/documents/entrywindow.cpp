/*
 * EntryWindow holds what every document entry window shares: its goods lines, print, payment
 * fields, key chains, and the tables that answer picker messages and field picks. A window builds
 * its parts with the make* helpers and then declares its tables with handleMessages and
 * fillFields; onWindowMessage and setField look values up in those tables. Every goods-line action
 * goes through m_goods, so setUpGoodsLines must run before the line buttons, picker messages or
 * deletes are used, because those dereference its view and lines. HeaderGrid places each header
 * field in three grid columns and records the fields in the order they were added, which is the
 * order chainHeader follows.
 */
#include "documents/entrywindow.h"
#include "common/prompt.h"
#include "data/datamodule.h"
#include "documents/documentfamily.h"
#include "documents/entrykeys.h"
#include "documents/entrylines.h"
#include "documents/pickers.h"
#include "goods/frmmdf.h"
#include "goods/goodslines.h"
#include "goods/goodslineview.h"
#include "partners/staff.h"
#include "partners/staffcombo.h"
#include "report/engine/frreport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace orv {

namespace {
// Any widget other than a staff combo, combo box or line edit is left unchanged and only logged.
void setText(QWidget *field, const QString &value)
{
    // A staff drop-down takes the text without telling its own listeners; a picked partner or
    // department shows from its beginning.
    if (auto *staff = qobject_cast<StaffCombo *>(field))
        staff->setText(value);
    else if (auto *combo = qobject_cast<QComboBox *>(field))
        setTextFromStart(combo, value);
    else if (auto *edit = qobject_cast<QLineEdit *>(field))
        setTextFromStart(edit, value);
    else
        qWarning("PickedField: %s holds no text", qPrintable(field->objectName()));
}
// The click is connected with the window as context, so the connection ends when the window is
// destroyed.
QToolButton *makePickerButton(QWidget *window, const char *name, std::function<void()> open)
{
    QToolButton *b = toolButton(QString::fromUtf8(name), QStringLiteral("..."), window);
    QObject::connect(b, &QToolButton::clicked, window, std::move(open));
    return b;
}
} // namespace

// The lambda keeps the raw widget pointer, so the widget must live as long as this field entry
// stays in the window's table.
PickedField::PickedField(FieldRole role, const QString &which, QWidget *field)
    : role(role), which(which), set([field](const QString &value) { setText(field, value); })
{
}

PickedField::PickedField(FieldRole role, const QString &which, std::function<void(const QString &)> set)
    : role(role), which(which), set(std::move(set))
{
}

EntryWindow::EntryWindow(QWidget *parent, GoodsLineLayout layout)
    : TFormDialog(parent), m_lines(layout), frReport1(std::make_unique<TfrReport>())
{
}

// Defaulted here, where TfrReport is a complete type; the header only forward-declares it for the
// unique_ptr.
EntryWindow::~EntryWindow() = default;

void EntryWindow::showEvent(QShowEvent *e)
{
    TFormDialog::showEvent(e);
    // After the first show, setFixedSize makes the minimum equal the maximum, so this early return
    // keeps later shows from resizing the window.
    if (minimumSize() == maximumSize())
        return;
    // What FormShow showed or filled has its room before the size is taken.
    if (QLayout *l = layout())
        l->activate();
    // A layout that needs more than the screen's free area shares the room there is among its
    // controls, the widest giving up most, the buttons of the bottom row in reach.
    setFixedSize(size());
    fitWithinScreen(this);
}

// Returns row 0 while no grid has been made.
int EntryWindow::currentGoodsLine() const { return goodsGrid ? goodsGrid->currentGridRow() : 0; }

void EntryWindow::makeGoodsGrid(const QVector<int> &widths, bool inPlace)
{
    goodsGrid = new GoodsLineView(&m_lines, widths, inPlace, this);
}

void EntryWindow::makeLineButtons(const char *add, const char *edit, const char *remove)
{
    addButton = toolButton(QString::fromUtf8(add), QStringLiteral("增加新的货品"), this);
    editButton = toolButton(QString::fromUtf8(edit), QStringLiteral("修改"), this);
    deleteButton = toolButton(QString::fromUtf8(remove), QStringLiteral("删除"), this);
    // A lambda is used because clicked's bool argument would otherwise fill addGoodsLine's filter
    // parameter; this way the default filter 1 applies.
    connect(addButton, &QToolButton::clicked, this, [this] { addGoodsLine(); });
    connect(editButton, &QToolButton::clicked, this, &EntryWindow::editGoodsLine);
    connect(deleteButton, &QToolButton::clicked, this, &EntryWindow::deleteGoodsLine);
}

void EntryWindow::makeQuantitySums(const char *qty, const char *auxQty)
{
    // Both labels start hidden at "0". amountsRow places them, and clearGoodsLines, showTotals and
    // takeOff write to them later.
    for (auto [label, name] : {std::pair{&qtyLabel, qty}, {&auxQtyLabel, auxQty}}) {
        *label = new QLabel(QStringLiteral("0"), this);
        (*label)->setObjectName(QString::fromUtf8(name));
        (*label)->hide();
    }
}

void EntryWindow::makePrintBox(const char *name)
{
    printBox = new QCheckBox(QStringLiteral("打印单据"), this);
    printBox->setObjectName(QString::fromUtf8(name));
}

void EntryWindow::showPrint(const PrintData &print) { m_lastPrint = printDocument(*frReport1, print); }

void EntryWindow::runPrint(const std::function<PrintData()> &build)
{
    // Only the building of the data is guarded: when it fails, the error is shown and nothing is
    // printed. A failure inside showPrint is not caught here.
    PrintData p;
    try {
        p = build();
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    showPrint(p);
}

void EntryWindow::onWindowMessage(int message)
{
    // A message with no declared handler does nothing.
    if (const auto handler = m_messages.constFind(message); handler != m_messages.cend())
        (*handler)();
}

bool EntryWindow::setField(FieldRole role, const QString &which, const QString &value)
{
    // Fields are tried in the order they were declared, and the first match wins. A field with an
    // empty name matches any name, so one declared earlier hides any named field of the same role
    // declared after it.
    for (const PickedField &f : std::as_const(m_fields))
        if (f.role == role && (f.which.isEmpty() || f.which == which)) {
            f.set(value);
            return true;
        }
    return false;
}

void EntryWindow::setUpGoodsLines(const GoodsLineSetup &setup)
{
    m_goods = setup;
    GoodsLineView *view = setup.view;
    connect(view, &GoodsLineView::pickerRequested, this, [this] { addGoodsLine(); });
    connect(view, &GoodsLineView::editRequested, this, &EntryWindow::editGoodsLine);
    // Focus moves back only when a backField was given; otherwise the window handles backRequested
    // itself.
    if (QWidget *back = setup.backField)
        connect(view, &GoodsLineView::backRequested, back, [back] { back->setFocus(); });
    if (setup.recomputeOnCellEdit)
        connect(view, &GoodsLineView::cellEdited, this, [this] { m_goods.recompute(); });
    // These entries go into m_messages. After each picked line, whether it came in as new or
    // opened the editor, the grid takes the focus.
    handleMessages({{WM_FIT_CHOSEN,
                     [this] {
                         takePickedLine();
                         m_goods.view->setFocus();
                     }},
                    {WM_FIT_MDF, [this] { m_goods.recompute(); }}});
}

void EntryWindow::addGoodsLine(int filter) { openEntryGoodsPicker(this, m_goods.fitCaller, filter, m_goods.fitPrice); }

void EntryWindow::openGoodsEditor() { openLineEditor(this, m_goods.mdfMode); }

void EntryWindow::clearGoodsLines()
{
    m_lines.clearLines();
    // Sum labels that were never made are skipped.
    for (QLabel *sum : {qtyLabel, auxQtyLabel})
        if (sum)
            sum->setText(QStringLiteral("0"));
    G.gRepFit.TargetRow = 0;
}

void EntryWindow::editGoodsLine()
{
    const int row = m_goods.view->currentGridRow();
    // Row 0 is not a goods line, and a row with no goods number has nothing to edit.
    if (row > 0 && !m_goods.lines->cell(row, m_goods.lines->columns().goodsNo).isEmpty())
        openGoodsEditor();
}

void EntryWindow::deleteGoodsLine()
{
    GoodsLineGrid &lines = *m_goods.lines;
    const int row = m_goods.view->currentGridRow();
    const GoodsLineColumns &c = lines.columns();
    // Lines without a price or quantity are skipped before the question, so the operator is asked
    // only about a filled line.
    if (row < 1 || lines.cell(row, c.price).isEmpty() || lines.cell(row, c.qty).isEmpty())
        return;
    if (!askYesNo(this, QStringLiteral("系统提示"), QStringLiteral("您确实要删除吗?")))
        return;
    // The figures are copied before blankLine empties the cells that lineDeleted needs.
    const LineFigures deleted{lines.cell(row, c.amount), lines.cell(row, c.qty), lines.cell(row, c.auxQty)};
    // The row stays with its number.
    lines.blankLine(row);
    // With lineDeleted, the window subtracts the line from its totals; otherwise the totals are
    // recomputed from all lines.
    if (m_goods.lineDeleted)
        m_goods.lineDeleted(deleted);
    else
        m_goods.recompute();
    (m_goods.focusAfterDelete ? m_goods.focusAfterDelete : static_cast<QWidget *>(m_goods.view))->setFocus();
}

bool EntryWindow::takePickedLine(const std::function<void(int gridRow)> &newLine)
{
    // When the goods was already in the grid, the editor handles the change and no recompute
    // happens here.
    if (!takeChosenLine(*m_goods.lines, m_goods.view, [this] { openGoodsEditor(); }, newLine))
        return false;
    m_goods.recompute();
    return true;
}

void EntryWindow::takeImportedLine(const std::function<void(int gridRow)> &newLine)
{
    const GoodsLineGrid::Taken taken = m_goods.lines->append(G.gRepFit);
    if (newLine)
        newLine(taken.row);
    // The row after the appended line becomes current, so the next line follows it.
    m_goods.view->setCurrentGridRow(taken.row + 1);
    m_goods.recompute();
}

void EntryWindow::takeOff(const LineFigures &deleted, std::initializer_list<QWidget *> amountFields, QWidget *qty,
                          QWidget *auxQty)
{
    // Each amount field loses the same amount. A field that is neither a label nor a line edit, or
    // that holds no number, stays as it is.
    for (QWidget *f : amountFields)
        subtractFrom(f, deleted.amount);
    subtractFrom(qty, deleted.qty);
    subtractFrom(auxQty, deleted.auxQty);
}

void EntryWindow::showTotals(const GoodsLineGrid &lines, std::initializer_list<QWidget *> amountFields,
                             QWidget *onAccount, QLabel *qty, QLabel *auxQty, bool whenCounted)
{
    GoodsLineGrid::Totals t;
    try {
        t = lines.totals();
    } catch (const ConversionError &) {
        return;
    }
    if (whenCounted && t.counted == 0)
        return;
    // Widgets that are neither a label nor a line edit are skipped silently.
    const auto show = [](QWidget *field, const QString &value) {
        if (auto *label = qobject_cast<QLabel *>(field))
            label->setText(value);
        else if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->setText(value);
    };
    for (QWidget *f : amountFields)
        show(f, t.amount);
    if (onAccount)
        show(onAccount, QStringLiteral("0"));
    // qty and auxQty are used without a null check, so both labels must already exist, as
    // makeQuantitySums provides.
    qty->setText(t.qty);
    auxQty->setText(t.auxQty);
}

void EntryWindow::layOutEntry(const EntryLayout &layout)
{
    auto *lineButtons = new QHBoxLayout;
    for (QWidget *b : layout.lineButtons)
        lineButtons->addWidget(b);
    QLabel *hint = redCaption(QStringLiteral("你可以在下面的空行上直接按 回车键 (Enter)和 方向键 进行选择"), this);
    if (layout.hintName)
        hint->setObjectName(QString::fromUtf8(layout.hintName));
    // Stretch 1 gives the hint the width that the line buttons leave over.
    lineButtons->addWidget(hint, 1);

    auto *bottom = new QHBoxLayout;
    for (QWidget *b : layout.boxes)
        bottom->addWidget(b);
    // The stretch keeps the boxes at the left and the buttons at the right.
    bottom->addStretch();
    for (QWidget *b : layout.buttons)
        bottom->addWidget(b);

    // Constructing the layout with this makes it the window's top-level layout, so the window must
    // not have a layout yet.
    auto *column = new QVBoxLayout(this);
    // A title across the window, its text placed within: laid out at its text's advance, a bold
    // title's last stroke would fall outside it.
    if (layout.title) {
        if (auto *label = qobject_cast<QLabel *>(layout.title); label && layout.titleAlignment)
            label->setAlignment(layout.titleAlignment | Qt::AlignVCenter);
        column->addWidget(layout.title);
    }
    column->addLayout(layout.header);
    column->addLayout(lineButtons);
    // Stretch 1 gives the grid whatever height the other rows leave.
    column->addWidget(layout.grid, 1);
    for (QLayout *l : layout.below)
        column->addLayout(l);
    column->addLayout(bottom);
}

QHBoxLayout *EntryWindow::amountsRow(QWidget *codeEntry, const QList<QPair<QLabel *, QWidget *>> &fields)
{
    auto *row = new QHBoxLayout;
    row->addWidget(redCaption(QStringLiteral("条码/编号："), this));
    row->addWidget(codeEntry);
    for (const auto &[label, field] : fields) {
        row->addWidget(label);
        row->addWidget(field);
    }
    // The quantity sums must have been made by makeQuantitySums before this row is built.
    row->addWidget(qtyLabel);
    row->addWidget(auxQtyLabel);
    return row;
}

QLabel *EntryWindow::caption(const QString &text) { return new QLabel(text, this); }

void EntryWindow::startEntry(QLineEdit *date, QWidget *first)
{
    // The lines are renumbered and TargetRow is reset to 0, so the first pick of a new entry goes
    // to line one.
    m_lines.renumber();
    G.gRepFit.TargetRow = 0;
    date->setText(today());
    first->setFocus();
}

bool EntryWindow::refused(const std::optional<CheckFailure> &failure)
{
    if (!failure)
        return false;
    notice(this, failure->message);
    // An empty focus name skips the search, and a name that matches no child leaves the focus
    // where it was.
    if (QWidget *w = failure->focus.isEmpty() ? nullptr : findChild<QWidget *>(failure->focus))
        w->setFocus();
    return true;
}

QToolButton *EntryWindow::pickerButton(const char *name, std::function<void()> open)
{
    return makePickerButton(this, name, std::move(open));
}

Picker EntryWindow::staffPicker(const char *button, StaffCombo *combo, int mode)
{
    // Only modes that have a pick target register the combo. Other modes still get a picker
    // button, but the choice fills no field through setField.
    if (const StaffPickTarget *t = staffPickTarget(mode))
        fillFields({{FieldRole::Staff, t->field, combo}});
    return {button, [this, mode] { openStaffPicker(this, mode); }};
}

EntryKeys &EntryWindow::keys()
{
    // The keys are created on first use, so a window that never chains keys never makes them.
    if (!m_keys)
        m_keys = new EntryKeys(this);
    return *m_keys;
}

void EntryWindow::chainHeader(const HeaderGrid &header, QWidget *last) { chainHeader(header.fields(), last); }

void EntryWindow::chainHeader(const QVector<ChainedField> &fields, QWidget *last)
{
    // Each field before `last` is chained to the next one; the first field has no previous one.
    // Example: with fields A, B, C, D and last C, the loop chains A→B (back: none) and B→C (back:
    // A), and leaves C and D to the window. If `last` is not among the fields, every field except
    // the final one is chained.
    for (int i = 0; i + 1 < fields.size() && fields[i].field != last; ++i)
        keys().chain(fields[i].field, fields[i + 1].field, i > 0 ? fields[i - 1].field : nullptr, fields[i].open);
}

void EntryWindow::makePayment(const char *due, const char *paid, const char *onAccount)
{
    m_payment = {amountEdit(QString::fromUtf8(due), this), amountEdit(QString::fromUtf8(paid), this),
                 amountEdit(QString::fromUtf8(onAccount), this)};
    // textEdited fires only when the operator types, not on setText, so showTotals or zeroPayment
    // writing the paid field does not set off followPaid.
    connect(m_payment.paid, &QLineEdit::textEdited, this,
            [this] { followPaid(m_payment.due, m_payment.paid, m_payment.onAccount); });
}

void EntryWindow::showPaymentTotals()
{
    // Due and paid both receive the total and on account becomes "0", so a document entered this
    // way starts fully paid.
    showTotals(m_lines, {m_payment.due, m_payment.paid}, m_payment.onAccount, qtyLabel, auxQtyLabel, true);
}

void EntryWindow::takeOffPayment(const LineFigures &deleted)
{
    takeOff(deleted, {m_payment.due, m_payment.paid}, qtyLabel, auxQtyLabel);
    // On account is set to "0" instead of being reduced, because due and paid were reduced by the
    // same amount.
    m_payment.onAccount->setText(QStringLiteral("0"));
}

void EntryWindow::zeroPayment()
{
    for (QLineEdit *e : {m_payment.due, m_payment.paid, m_payment.onAccount})
        e->setText(QStringLiteral("0"));
}

void EntryWindow::chainPayment(QWidget *before, QWidget *after)
{
    // These three chains form one sequence: back from due goes to `before`, and forward from on
    // account goes to `after`.
    keys().chain(m_payment.due, m_payment.paid, before);
    keys().chain(m_payment.paid, m_payment.onAccount, m_payment.due);
    keys().chain(m_payment.onAccount, after, m_payment.paid);
}

std::optional<PrintData> EntryWindow::entryPrint(const DocumentFamily &family, const EntryPrintTexts &texts,
                                                 bool fromGrid, const QString &savedID, const LineSlots &lineSlots)
{
    try {
        // Any std::exception raised while building the print is shown and turned into nullopt.
        return familyEntryPrint(db(), family, texts, fromGrid, m_lines, savedID, lineSlots);
    } catch (const std::exception &e) {
        showError(this, e);
        return std::nullopt;
    }
}

// Inserting a whole table replaces any entry already held under the same message.
void EntryWindow::handleMessages(const MessageTable &table) { m_messages.insert(table); }

// New fields are appended after the earlier ones, so setField tries them later.
void EntryWindow::fillFields(const QVector<PickedField> &fields) { m_fields += fields; }

void clearTexts(std::initializer_list<QWidget *> fields)
{
    // Each field goes through setText, so staff fields, combo boxes and line edits all clear the
    // same way; any other widget only logs a warning.
    for (QWidget *f : fields)
        setText(f, QString());
}

HeaderGrid::HeaderGrid(QWidget *window, Qt::Alignment labelAlignment)
    : m_window(window), m_grid(new QGridLayout), m_labelAlignment(labelAlignment)
{
}

QLabel *HeaderGrid::add(int row, int col, const QString &caption, QWidget *field, const Picker &picker, int span)
{
    auto *label = new QLabel(caption, m_window);
    add(row, col, label, field, picker, span);
    return label;
}

void HeaderGrid::add(int row, int col, QLabel *label, QWidget *field, const Picker &picker, int span)
{
    // A picker without a button name adds no button, but its open action is still recorded for
    // chainHeader.
    add(row, col, label, field, picker.button ? makePickerButton(m_window, picker.button, picker.open) : nullptr, span);
    // The overload just called has appended this field, so last() is the field being added.
    m_fields.last().open = picker.open;
}

void HeaderGrid::add(int row, int col, QLabel *label, QWidget *field, QWidget *button, int span)
{
    addLabel(row, col, label);
    // Field column col uses grid columns 3·col for the label, 3·col+1 for the field and 3·col+2
    // for the button; col 1, for example, uses 3, 4 and 5. `span` widens only the field.
    m_grid->addWidget(field, row, col * 3 + 1, 1, span);
    if (button)
        m_grid->addWidget(button, row, col * 3 + 2);
    // Fields are recorded in the order they are added, which is the order chainHeader follows.
    m_fields.append({field});
}

void HeaderGrid::addLabel(int row, int col, QLabel *label) { m_grid->addWidget(label, row, col * 3, m_labelAlignment); }

void HeaderGrid::shareWidth()
{
    // Only the field columns 1, 4, 7 and so on stretch; the label and button columns keep their
    // natural widths.
    for (int c = 1; c < m_grid->columnCount(); c += 3)
        m_grid->setColumnStretch(c, 1);
}

} // namespace orv
