/*
 * Shows one lookup table as a two-column grid and edits it in place: the hidden column 0 keeps
 * each row's key as text, column 1 its name, and followCurrentRow copies the current row into
 * m_key and the edit box whenever the row changes. The three buttons drive a small state machine:
 * a first press of 新建 or 修改 opens the edit box, and a second press (now 保存) checks, stores,
 * reloads and returns to browsing. The subclasses that pick write the chosen name to
 * G.gRepFit.Place and send their opener a message chosen by gDirMode. The wheel and Enter are
 * taken over through an event filter.
 */
#include "goods/lookupforms.h"
#include "app/appglobals.h"
#include "data/datamodule.h"
#include "app/windowing.h"
#include "goods/guiutil.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace orv {

namespace {
const QString kNew = QStringLiteral("新建");
const QString kEdit = QStringLiteral("修改");
const QString kDelete = QStringLiteral("删除");
const QString kSave = QStringLiteral("保存");
} // namespace

// Closing only hides the form (WA_DeleteOnClose off), so the same instance and its grid can be
// shown again.
TLookupListForm::TLookupListForm(LookupKind kind, QWidget *opener, QWidget *parent)
    : GoodsDialog(parent), m_kind(kind), m_opener(opener)
{
    const LookupText &t = lookupText(kind);
    setWindowTitle(t.caption);
    setAttribute(Qt::WA_DeleteOnClose, false);

    newButton = goodsui::flatButton("SpeedButton1", kNew, this);
    editButton = goodsui::flatButton("SpeedButton2", kEdit, this);
    deleteButton = goodsui::flatButton("SpeedButton3", kDelete, this);
    auto *bar = new QHBoxLayout;
    bar->addWidget(newButton);
    bar->addWidget(editButton);
    bar->addWidget(deleteButton);
    bar->addStretch();

    // Column 0 holds the key as text and is hidden; followCurrentRow parses it back, so a row's
    // key is never shown yet travels with its name.
    nameGrid = new QTableWidget(0, 2, this);
    widenColumnsOnFill(nameGrid);
    nameGrid->setObjectName("DBGrid1");
    nameGrid->setHorizontalHeaderLabels({QStringLiteral("流水号"), t.nameColumn});
    nameGrid->setColumnHidden(0, true);
    nameGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    nameGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    nameGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nameGrid->horizontalHeader()->setStretchLastSection(true);
    nameGrid->verticalHeader()->hide();
    // Key presses reach the grid itself, but wheel events reach its viewport, so both need the
    // filter.
    nameGrid->installEventFilter(this);
    nameGrid->viewport()->installEventFilter(this);

    auto *box = new QGroupBox(this);
    nameLabel = new QLabel(t.label, box);
    nameLabel->setObjectName("Label1");
    nameEdit = new QLineEdit(box);
    nameEdit->setObjectName("Edit1");
    goodsui::setEntryState(nameEdit, false);
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->addWidget(nameLabel);
    boxLayout->addWidget(nameEdit);

    auto *main = new QVBoxLayout(this);
    main->addLayout(bar);
    main->addWidget(nameGrid, 1);
    main->addWidget(box);
    // A dozen names of some twenty characters.
    setTypicalSize(QSize(360, 420));
    enterMovesToNextField(this);

    connect(newButton, &QToolButton::clicked, this, &TLookupListForm::SpeedButton1Click);
    connect(editButton, &QToolButton::clicked, this, &TLookupListForm::SpeedButton2Click);
    connect(deleteButton, &QToolButton::clicked, this, &TLookupListForm::SpeedButton3Click);
    connect(nameGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { DBGrid1DblClick(); });
    // Every change of current cell, by mouse, keys or wheel, refreshes m_key and the name box.
    connect(nameGrid, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { followCurrentRow(); });
}

// A new LookupStore over the shared connection for this form's kind, built on each call.
LookupStore TLookupListForm::store() const { return LookupStore(db(), m_kind); }

void TLookupListForm::FormShow()
{
    writeWindowStatus(windowTitle());
    loadList();
    // Browsing after the load sets the button texts back to 新建/修改 and makes the name box
    // read-only.
    setState(State::Browsing);
    if (gridTakesFocus())
        nameGrid->setFocus();
}

// keepKey picks the row to make current after the reload; 0, or a key no longer listed, makes the
// first row current. For example, keepKey 17 found at index 3 gives current 3. When reading fails
// the error is shown and the grid is emptied.
void TLookupListForm::loadList(qint64 keepKey)
{
    QList<LookupRow> rows;
    try {
        rows = store().rows();
    } catch (const std::exception &e) {
        showError(this, e);
    }
    // Signals stay blocked while the rows are rebuilt, so followCurrentRow runs once at the end
    // and not for every setCurrentCell.
    const QSignalBlocker block(nameGrid);
    nameGrid->setRowCount(0);
    nameGrid->setRowCount(int(rows.size()));
    int current = rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.size(); ++i) {
        nameGrid->setItem(i, 0, new QTableWidgetItem(QString::number(rows[i].key)));
        nameGrid->setItem(i, 1, new QTableWidgetItem(rows[i].name));
        // The keepKey test comes first, so a key of 0 never matches a row.
        if (keepKey && rows[i].key == keepKey)
            current = i;
        nameGrid->item(i, 1)->setToolTip(rows[i].name);
    }
    if (current >= 0)
        nameGrid->setCurrentCell(current, 1);
    followCurrentRow();
}

void TLookupListForm::followCurrentRow()
{
    const int row = nameGrid->currentRow();
    // No current row clears m_key to 0, which makes edit, delete and pick do nothing.
    if (row < 0 || row >= nameGrid->rowCount()) {
        m_key = 0;
        nameEdit->clear();
        return;
    }
    m_key = nameGrid->item(row, 0)->text().toLongLong();
    nameEdit->setText(nameGrid->item(row, 1)->text());
}

// Moves past the first or last row are ignored rather than wrapped.
void TLookupListForm::moveCurrentRow(int delta)
{
    const int row = nameGrid->currentRow() + delta;
    if (row >= 0 && row < nameGrid->rowCount())
        nameGrid->setCurrentCell(row, 1);
}

// Adding disables 修改 and 删除, and Changing disables 新建 and 删除, so only the button now reading 保存
// can end an entry; 删除 is live only while browsing.
void TLookupListForm::setState(State s)
{
    m_state = s;
    newButton->setText(s == State::Adding ? kSave : kNew);
    editButton->setText(s == State::Changing ? kSave : kEdit);
    deleteButton->setText(kDelete);
    newButton->setEnabled(s != State::Changing);
    editButton->setEnabled(s != State::Adding);
    deleteButton->setEnabled(s == State::Browsing);
    goodsui::setEntryState(nameEdit, s != State::Browsing);
}

void TLookupListForm::SpeedButton1Click()
{
    if (m_state == State::Changing)
        return;
    if (m_state == State::Browsing) {
        setState(State::Adding);
        nameEdit->clear();
        nameEdit->setFocus();
        return;
    }
    const QString name = nameEdit->text();
    const QString refusal = store().check(name, true);
    if (!refusal.isEmpty()) {
        notice(this, refusal);
        nameEdit->setFocus();
        return;
    }
    try {
        store().add(name);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    // The reload passes no key, so the first row becomes current rather than the added one.
    loadList();
    setState(State::Browsing);
}

void TLookupListForm::SpeedButton2Click()
{
    if (m_state == State::Adding)
        return;
    if (m_state == State::Browsing) {
        // Changing needs a current row with a name; otherwise the press does nothing.
        if (m_key == 0 || nameEdit->text().isEmpty())
            return;
        setState(State::Changing);
        nameEdit->setFocus();
        return;
    }
    const QString name = nameEdit->text();
    const QString refusal = store().check(name, false);
    if (!refusal.isEmpty()) {
        notice(this, refusal);
        nameEdit->setFocus();
        return;
    }
    // The key is copied first because loadList resets m_key through followCurrentRow; passing it
    // keeps the changed row current.
    const qint64 key = m_key;
    try {
        store().update(key, name);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    loadList(key);
    setState(State::Browsing);
}

void TLookupListForm::SpeedButton3Click()
{
    // Deletes only while browsing a current, named row, after a yes to the prompt; the reload then
    // makes the first row current.
    if (m_state != State::Browsing || m_key == 0 || nameEdit->text().isEmpty())
        return;
    if (!askYesNo(this, QStringLiteral("系统提示"), QStringLiteral("确认要删除?")))
        return;
    try {
        store().remove(m_key);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    loadList();
}

void TLookupListForm::DBGrid1DblClick()
{
    // Forms that do not pick ignore double-clicks.
    if (!picks())
        return;
    const int row = nameGrid->currentRow();
    // An empty list or a row without a name closes the dialog as rejected.
    if (row < 0 || m_key == 0 || nameGrid->item(row, 1)->text().isEmpty()) {
        reject();
        return;
    }
    // Place is written before the message is chosen, so a gDirMode with no message still sets it
    // but leaves the dialog open.
    G.gRepFit.Place = nameGrid->item(row, 1)->text();
    const int message = pickMessage();
    if (!message)
        return;
    SendMessage(m_opener, message);
    accept();
}

bool TLookupListForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == nameGrid && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Enter on the grid picks only on picking forms; otherwise the key goes on to the base
        // filter.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && picks()) {
            DBGrid1DblClick();
            return true;
        }
    }
    // The wheel moves the current row only while the grid has focus, one row per event whatever
    // the size of the turn; towards the operator (negative y) moves down.
    if (watched == nameGrid->viewport() && event->type() == QEvent::Wheel && nameGrid->hasFocus()) {
        const auto *w = static_cast<QWheelEvent *>(event);
        if (w->angleDelta().y() != 0) {
            moveCurrentRow(w->angleDelta().y() < 0 ? 1 : -1);
            return true;
        }
    }
    return GoodsDialog::eventFilter(watched, event);
}

// gDirMode 2, 3, 9 and 10 send WM_DAN_CHOSEN; any other mode gives 0, so a pick only writes Place.
int TfrmSelectDan::pickMessage() const
{
    switch (G.gDirMode) {
    case 2:
    case 3:
    case 9:
    case 10:
        return WM_DAN_CHOSEN;
    default:
        return 0;
    }
}

// gDirMode 4, 11 and 24 send WM_WEI_CHOSEN and 25 sends WM_WEI1_CHOSEN; others give 0.
int TfrmCamgWei::pickMessage() const
{
    switch (G.gDirMode) {
    case 4:
    case 11:
    case 24:
        return WM_WEI_CHOSEN;
    case 25:
        return WM_WEI1_CHOSEN;
    default:
        return 0;
    }
}

} // namespace orv
