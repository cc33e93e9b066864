/*
 * Lets the user choose one bill and hands its lines to the window that opened the picker.
 * openBillPicker stores the mode in G.gSelectPuchMode, deletes any earlier instance, builds a new
 * one, centres it and runs it modally; the constructor reads the mode once. The upper grid lists
 * bills filtered by the search kind and text. Each change of current row stores the bill's ID in
 * m_currentID and G.gPuchDocID and reloads the lower grid with that bill's lines. A double click
 * or Enter puts each line into G.gRepFit and sends WM_PUCH_FIT to the opener, one line at a time,
 * and closes the picker only when every line was taken. Arrow keys and the wheel move the current
 * bill whether focus is in the search box or in the grid.
 */
#include "documents/frmselectpuch.h"
#include "app/windowing.h"
#include "data/datamodule.h"
#include "goods/listmodel.h"
#include "documents/billpicker.h"
#include "documents/pickers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace orv {

namespace {
// The position of each entry is the BillSearch value passed to openBills, so this order must match
// that enum; the first entry lists everything.
const QStringList kQueryItems = {QStringLiteral("显示全部"), QStringLiteral("按单据编号查询"),
                                 QStringLiteral("按供应商查询"), QStringLiteral("按经办人查询")};
} // namespace

// The mode is read only here, so openBillPicker sets the global before constructing the picker.
TfrmSelectPuch::TfrmSelectPuch(QWidget *opener) : m_opener(opener), m_mode(G.gSelectPuchMode)
{
    setObjectName("frmSelectPuch");
    setWindowTitle(QStringLiteral("选择采购单"));
    m_billModel = new DataSetModel(this);
    m_lineModel = new DataSetModel(this);
    queryCombo = new QComboBox(this);
    queryCombo->setObjectName("ComboBoxQuery");
    queryCombo->addItems(kQueryItems);
    fitListToEntries(queryCombo);
    searchEdit = new QLineEdit(this);
    searchEdit->setObjectName("EditContent");
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    queryButton->setObjectName("BitBtn1");
    queryButton->setAutoDefault(false);
    hintLabel = new QLabel(this);
    hintLabel->setObjectName("Label1");
    billsGrid = listGrid("DBGrid1", m_billModel, this);
    linesGrid = listGrid("DBGrid2", m_lineModel, this);

    auto *bar = new QHBoxLayout;
    bar->addWidget(queryCombo);
    bar->addWidget(searchEdit, 1);
    bar->addWidget(queryButton);
    bar->addWidget(hintLabel);
    auto *main = new QVBoxLayout(this);
    main->addLayout(bar);
    main->addWidget(billsGrid, 1);
    main->addWidget(linesGrid, 1);
    resize(760, 520);

    // Every keystroke reruns the query, and the button does the same with the text as it stands.
    connect(searchEdit, &QLineEdit::textChanged, this, &TfrmSelectPuch::search);
    connect(queryButton, &QPushButton::clicked, this, &TfrmSelectPuch::search);
    // Choosing 显示全部 lists everything straight away; the other search kinds wait for typed text or
    // the button.
    connect(queryCombo, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (t == kQueryItems.first())
            runList(QString());
    });
    connect(billsGrid, &QTableView::clicked, this, [this](const QModelIndex &i) { DBGrid1CellClick(i.row()); });
    connect(billsGrid, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    // Wheel events on a table reach its viewport rather than the view itself, hence the viewport
    // is filtered as well.
    for (QObject *o : {static_cast<QObject *>(searchEdit), static_cast<QObject *>(billsGrid),
                       static_cast<QObject *>(billsGrid->viewport())})
        o->installEventFilter(this);
}

void TfrmSelectPuch::setCaptions(const QString &caption, const QString &hint)
{
    setWindowTitle(caption);
    hintLabel->setText(hint);
}

void TfrmSelectPuch::FormShow()
{
    runList(QString());
    // An empty list gives row -1, which clears the current ID and loads the lines of an empty ID.
    makeCurrent(m_billModel->dataRowCount() > 0 ? 0 : -1);
}

void TfrmSelectPuch::runList(const QString &text)
{
    DataSet ds(&db());
    try {
        // currentIndex is -1 when nothing is selected; qMax turns that into the first search kind.
        openBills(db(), ds, m_mode, BillSearch(qMax(0, queryCombo->currentIndex())), text);
    } catch (const std::exception &e) {
        // On failure only the bill list is emptied; m_currentID and the lines grid keep the
        // previous bill.
        m_billModel->clearRows();
        showError(this, e);
        return;
    }
    m_billModel->load(std::move(ds));
    for (const char *hidden : {"ID", "流水号"})
        billsGrid->setColumnHidden(m_billModel->fieldIndex(QString::fromUtf8(hidden)), true);
    // The list's first row is highlighted; the current document stays until a row is chosen.
    if (m_billModel->dataRowCount() > 0) {
        billsGrid->setCurrentIndex(m_billModel->index(0, m_billModel->fieldIndex("单据编号")));
        billsGrid->selectRow(0);
    }
}

void TfrmSelectPuch::search() { runList(searchEdit->text()); }

void TfrmSelectPuch::makeCurrent(int row)
{
    // Any row outside the list, such as -1, clears the current bill instead of keeping the old
    // one.
    if (row >= 0 && row < m_billModel->dataRowCount()) {
        billsGrid->setCurrentIndex(m_billModel->index(row, m_billModel->fieldIndex("单据编号")));
        billsGrid->selectRow(row);
        m_currentID = m_billModel->text(row, "ID");
    } else {
        m_currentID.clear();
    }
    // The global follows every change of current bill, including a change to none.
    G.gPuchDocID = m_currentID;
    showLines();
}

void TfrmSelectPuch::showLines()
{
    DataSet ds(&db());
    try {
        openBillLines(db(), ds, m_mode, m_currentID);
    } catch (const std::exception &e) {
        m_lineModel->clearRows();
        showError(this, e);
        return;
    }
    m_lineModel->load(std::move(ds));
    for (const char *hidden : {"ID", "流水号"})
        linesGrid->setColumnHidden(m_lineModel->fieldIndex(QString::fromUtf8(hidden)), true);
}

void TfrmSelectPuch::DBGrid1CellClick(int row) { makeCurrent(row); }

void TfrmSelectPuch::moveCurrent(int delta)
{
    const QModelIndex i = billsGrid->currentIndex();
    // With no current row the start is -1, so Down lands on row 0 and Up (to -2) is ignored; moves
    // past either end are ignored too.
    const int row = (i.isValid() ? i.row() : -1) + delta;
    if (row >= 0 && row < m_billModel->dataRowCount())
        makeCurrent(row);
}

void TfrmSelectPuch::DBGrid1DblClick()
{
    const QModelIndex i = billsGrid->currentIndex();
    if (!i.isValid() || i.row() >= m_billModel->dataRowCount())
        return;
    const int row = i.row();
    // A row without an ID hands nothing over.
    if (m_billModel->text(row, "ID").isEmpty())
        return;
    makeCurrent(row);
    DataSet lines(&db());
    try {
        // The supplier code is set before any line goes out; if it or the line query throws,
        // nothing is sent and the picker stays open.
        G.gCustom.UnitNo = supplierCodeOf(db(), m_billModel->text(row, "供应商"));
        openBillLines(db(), lines, m_mode, m_currentID);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    for (lines.first(); !lines.eof(); lines.next()) {
        // Each line in turn is written into G.gRepFit and sent synchronously, so the opener reads
        // one line before the next overwrites it.
        handOverBillLine(lines, G.gRepFit);
        // A receiver that could not take the line has said why: the rest stays here.
        if (!SendMessage(m_opener, WM_PUCH_FIT))
            return;
    }
    // Reached only when the opener accepted every line.
    accept();
}

void TfrmSelectPuch::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        return; // the picker closes by a pick or by its close box
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With a current bill Enter takes it, as a double click does; without one Enter runs the
        // search.
        if (billsGrid->currentIndex().isValid()) {
            billsGrid->setFocus();
            DBGrid1DblClick();
        } else {
            search();
        }
        return;
    default:
        TFormDialog::keyPressEvent(e);
    }
}

bool TfrmSelectPuch::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == searchEdit || watched == billsGrid) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return, Enter and Esc from the search box or the grid go through keyPressEvent, so
        // neither widget acts on them itself.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            keyPressEvent(static_cast<QKeyEvent *>(event));
            return true;
        }
        // Down moves one bill and puts focus back in the search box, so typing can go on.
        if (key == Qt::Key_Down) {
            moveCurrent(1);
            searchEdit->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            moveCurrent(-1);
            return true;
        }
    }
    // Up moves the bill on its press; on its release focus goes to the grid.
    if ((watched == searchEdit || watched == billsGrid) && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Up) {
        billsGrid->setFocus();
        return true;
    }
    if ((watched == searchEdit || watched == billsGrid->viewport()) && event->type() == QEvent::Wheel) {
        const int dy = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (dy != 0) {
            // Each wheel event moves exactly one row, whatever its size: scrolling toward the user
            // (negative) moves down. A horizontal scroll (dy 0) passes through.
            moveCurrent(dy < 0 ? 1 : -1);
            return true;
        }
    }
    return TFormDialog::eventFilter(watched, event);
}

void openBillPicker(QWidget *opener, int mode, const QString &caption, const QString &hint)
{
    G.gSelectPuchMode = mode;
    if (frmSelectPuch)
        delete frmSelectPuch.data();
    auto *p = new TfrmSelectPuch(opener);
    frmSelectPuch = p;
    p->setCaptions(caption, hint);
    centreOnDesktop(p);
    prompt().runModal(p);
}

} // namespace orv
