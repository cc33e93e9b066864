/*
 * Lets the operator pick a goods row from a searchable list and hands the picked line to the
 * window that opened the picker. Each edit of the search text re-runs the query through
 * fitListSql. Enter, the arrow keys and the wheel are routed from the search field and the grid,
 * so the current row moves while the text keeps focus. A pick re-reads the row and stages a line
 * in G.gRepFit. handOver then messages an entry window or, for the audit caller, inserts the line
 * into the pending document and opens the line editor. The dialog stays open after a pick.
 */
#include "goods/frmselectfit.h"
#include "app/windowing.h"
#include "data/datamodule.h"
#include "goods/frmmdf.h"
#include "goods/frmmdfcang.h"
#include "goods/frmnewcang.h"
#include "goods/goodspick.h"
#include "goods/guiutil.h"
#include "goods/listmodel.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace orv {

namespace {
const QString kShowAll = QStringLiteral("显示全部");

// These are callers whose opener receives the line through WM_FIT_CHOSEN; handOver deals with
// caller 14 separately and drops any other.
bool entryCaller(int caller)
{
    switch (caller) {
    case 1: case 2: case 3: case 5: case 7: case 9: case 20:
        return true;
    default:
        return false;
    }
}

QPushButton *button(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}
} // namespace

TfrmSelectFit::TfrmSelectFit(QWidget *opener) : m_opener(opener)
{
    setObjectName("frmSelectFit");
    setWindowTitle(QStringLiteral("选择货品"));
    queryModeCombo = new QComboBox(this);
    queryModeCombo->setObjectName("ComboBoxQuery");
    queryModeCombo->addItems({kShowAll, QStringLiteral("按照助记码查询")});
    // The picker starts in the mnemonic search mode, so typing narrows the list at once.
    queryModeCombo->setCurrentIndex(1);
    fitListToEntries(queryModeCombo);
    searchEdit = new QLineEdit(this);
    searchEdit->setObjectName("EditContent");
    queryButton = button(QStringLiteral("查询"), this);
    newButton = button(QStringLiteral("新建"), this);
    editButton = button(QStringLiteral("修改"), this);
    okButton = button(QStringLiteral("确定"), this);
    cancelButton = button(QStringLiteral("取消"), this);
    hintLabel = goodsui::redLabel(QStringLiteral("请按方向键和回车键 选择货品 或者 鼠标双击选择"), this);

    m_model = new DataSetModel(this);
    goodsList = new QTableView(this);
    goodsList->setObjectName("DBGrid1");
    goodsList->setModel(m_model);
    // Widened to the rows in view: the list may hold every goods row there is.
    goodsList->verticalHeader()->setResizeContentsPrecision(0);
    widenColumnsOnFill(goodsList);
    goodsList->setSelectionBehavior(QAbstractItemView::SelectRows);
    goodsList->setSelectionMode(QAbstractItemView::SingleSelection);
    goodsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    goodsList->verticalHeader()->hide();

    auto *bar = new QHBoxLayout;
    bar->addWidget(queryModeCombo);
    bar->addWidget(searchEdit, 1);
    for (QPushButton *b : {queryButton, newButton, editButton, okButton, cancelButton})
        bar->addWidget(b);
    auto *page = new QWidget(this);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(hintLabel);
    pageLayout->addWidget(goodsList, 1);
    auto *tabs = new QTabWidget(this);
    tabs->addTab(page, QStringLiteral("待选择的货品"));
    auto *main = new QVBoxLayout(this);
    main->addLayout(bar);
    main->addWidget(tabs, 1);
    // The width openers use (500), enough for the buttons, and a dozen rows.
    setTypicalSize(QSize(500, 420));

    searchEdit->installEventFilter(this);
    goodsList->installEventFilter(this);
    goodsList->viewport()->installEventFilter(this);
    // Every edit of the search text re-runs the query, with no button press needed.
    connect(searchEdit, &QLineEdit::textChanged, this, &TfrmSelectFit::search);
    connect(queryButton, &QPushButton::clicked, this, &TfrmSelectFit::search);
    // Only switching to 显示全部 reloads here; switching back leaves the list until the text changes
    // or 查询 is pressed.
    connect(queryModeCombo, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (t == kShowAll)
            LoadFitList();
    });
    connect(newButton, &QPushButton::clicked, this, &TfrmSelectFit::newButtonClick);
    connect(editButton, &QPushButton::clicked, this, &TfrmSelectFit::editButtonClick);
    connect(okButton, &QPushButton::clicked, this, &TfrmSelectFit::pick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(goodsList, &QTableView::doubleClicked, this, [this] { pick(); });
}

void TfrmSelectFit::FormShow()
{
    writeWindowStatus(windowTitle());
    LoadFitList();
    searchEdit->setFocus();
}

void TfrmSelectFit::runList(const QString &text)
{
    QString pattern;
    DataSet rows(&db());
    // When fitListSql fills pattern, the pattern is bound as the query's one parameter; an empty
    // pattern adds none.
    rows.setSql(fitListSql(G.gFitFilter, text, !db().isSqlite(), &pattern));
    if (!pattern.isEmpty())
        rows.addBindValue(pattern);
    try {
        rows.open();
    } catch (const std::exception &e) {
        // A failed query leaves an empty list, not the rows of the previous search.
        m_model->clearRows();
        showError(this, e);
        return;
    }
    m_model->load(std::move(rows));
    // ID and 流水号 are hidden from view, but 流水号 stays in the model as the key that pick and the
    // edit button read.
    goodsList->setColumnHidden(m_model->fieldIndex("ID"), true);
    goodsList->setColumnHidden(m_model->fieldIndex("流水号"), true);
    goodsList->setColumnWidth(m_model->fieldIndex("编号"), 94);
    for (const char *f : {"名称", "规格", "仓位", "库存"})
        goodsList->setColumnWidth(m_model->fieldIndex(f), 80);
    // The first row becomes current so Enter picks at once; an empty result leaves no current row.
    setCurrentRow(m_model->rowCount() > 0 ? 0 : -1);
}

void TfrmSelectFit::LoadFitList() { runList(QString()); }

void TfrmSelectFit::search()
{
    const QString text = searchEdit->text();
    // An empty search box or the show-all mode lists every row that G.gFitFilter admits.
    if (text.isEmpty() || queryModeCombo->currentText() == kShowAll)
        LoadFitList();
    else
        runList(text);
}

qint64 TfrmSelectFit::currentRowNo() const
{
    const QModelIndex i = goodsList->currentIndex();
    // 0 stands for no current row, and the edit button takes it as nothing to edit.
    return i.isValid() ? m_model->text(i.row(), "流水号").toLongLong() : 0;
}

void TfrmSelectFit::setCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount()) {
        goodsList->setCurrentIndex(QModelIndex());
        return;
    }
    goodsList->setCurrentIndex(m_model->index(row, m_model->fieldIndex("编号")));
    goodsList->selectRow(row);
}

void TfrmSelectFit::moveCurrent(int delta)
{
    const QModelIndex i = goodsList->currentIndex();
    // With no current row, a delta of 1 gives row 0. At the last row a Down gives rowCount and is
    // ignored rather than wrapping.
    const int row = (i.isValid() ? i.row() : -1) + delta;
    if (row >= 0 && row < m_model->rowCount())
        setCurrentRow(row);
}

void TfrmSelectFit::pick()
{
    const QModelIndex i = goodsList->currentIndex();
    // A row with no 流水号 cannot be read again, so it is not picked.
    if (!i.isValid() || m_model->text(i.row(), "流水号").isEmpty())
        return;
    const PickedRow picked{m_model->text(i.row(), "流水号"), m_model->text(i.row(), "编号"),
                           m_model->text(i.row(), "名称"), m_model->text(i.row(), "库存")};
    try {
        // The list may be out of date, so the row is read again and the staged line carries
        // current data. A row deleted meanwhile reloads the list instead.
        const auto row = readGoodsRow(db(), picked.rowNo.toLongLong());
        if (!row) {
            notice(this, QStringLiteral("该货品已被其他用户删除"), QMessageBox::Warning);
            LoadFitList();
            return;
        }
        // stageLine fills G.gRepFit for the receiving window, using the price mode the opener set.
        // It returns the line that waits in m_staged until handOver.
        m_staged = stageLine(G.gRepFit, picked, *row, G.gFitPrice);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    handOver();
}

void TfrmSelectFit::handOver()
{
    // Focus returns to the search box so the next goods item can be typed; the dialog stays open.
    searchEdit->setFocus();
    // The staged line leaves the staging whatever happens to it below: a failed hand-over
    // drops it, and the next pick hands over its own line.
    const QStringList line = std::exchange(m_staged, QStringList());
    // A hand-over that fails ends here, and no window is told.
    if (!handOverLine(line, G.gRepFit))
        return;
    const int caller = G.gFitCaller;
    if (entryCaller(caller)) {
        SendMessage(m_opener, WM_FIT_CHOSEN);
        return;
    }
    if (caller != 14)
        return; // no window receives lines of this caller: the line is dropped
    const int kind = G.gAuditKind;
    // Audit kind 1 takes its document id from G.gPuchDocID; every other kind takes it from
    // G.gDocID.
    const QString docID = kind == 1 ? G.gPuchDocID : G.gDocID;
    qint64 rowNo = 0;
    try {
        rowNo = insertAuditLine(db(), kind, G.gRepFit, docID);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    if (rowNo == 0) {
        // The document was approved or cancelled meanwhile: its window shows what is pending now.
        SendMessage(m_opener, WM_AUD_FIT_UPDATE);
        return;
    }
    // The audit window is told of the new line and refreshed before the editor opens over it.
    SendMessage(m_opener, WM_AUD_FIT_NEW);
    SendMessage(m_opener, WM_AUD_FIT_UPDATE);
    // shenhe opens the line editor on the detail row in G.gRepFit.RowNo, so the new row's number
    // must be stored first.
    G.gRepFit.RowNo = QString::number(rowNo);
    shenhe(m_opener);
}

void TfrmSelectFit::newButtonClick()
{
    // Any earlier dialog is deleted, and this one is deleted once its modal run ends. The list
    // learns of a saved new row through WM_CANGKU_NEW.
    if (frmNewCang)
        delete frmNewCang.data();
    auto *d = new TfrmNewCang();
    frmNewCang = d;
    centreOnDesktop(d);
    prompt().runModal(d);
    delete frmNewCang.data();
}

void TfrmSelectFit::editButtonClick()
{
    const qint64 rowNo = currentRowNo();
    if (!rowNo)
        return;
    // The edit dialog opens modally. After a save, its WM_CANGKU_MDF message makes mdfCangkuData
    // reload the list and reselect the row.
    openGoodsEdit(rowNo, true);
}

void TfrmSelectFit::newCangkuData() { LoadFitList(); }

void TfrmSelectFit::mdfCangkuData()
{
    // Painting is held off while the list reloads and the edited row is found, so the jump to row
    // 0 and back is not seen. If the row is gone, row 0 stays current.
    goodsList->setUpdatesEnabled(false);
    LoadFitList();
    const int row = m_model->findRow("流水号", G.gRepFit.GoodsRowNo);
    if (row >= 0)
        setCurrentRow(row);
    goodsList->setUpdatesEnabled(true);
}

void TfrmSelectFit::onWindowMessage(int message)
{
    switch (message) {
    case WM_CANGKU_NEW:
        newCangkuData();
        break;
    case WM_CANGKU_MDF:
        mdfCangkuData();
        break;
    default:
        break; // WM_FIT_MDF from the line editor needs nothing here
    }
}

void TfrmSelectFit::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    // Enter picks the current row whichever widget has focus. Up and Down move the current row,
    // then give focus back to the search box so typing can go on.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        goodsList->setFocus();
        pick();
        return;
    case Qt::Key_Down:
        moveCurrent(1);
        searchEdit->setFocus();
        return;
    case Qt::Key_Up:
        moveCurrent(-1);
        searchEdit->setFocus();
        return;
    default:
        GoodsDialog::keyPressEvent(e);
    }
}

bool TfrmSelectFit::eventFilter(QObject *watched, QEvent *event)
{
    // The search field and the grid would handle these keys themselves, so they are passed to
    // keyPressEvent and stopped here.
    if ((watched == searchEdit || watched == goodsList) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Up) {
            keyPressEvent(static_cast<QKeyEvent *>(event));
            return true;
        }
    }
    // The wheel over the search field or the grid's viewport moves the current row one step per
    // event instead of scrolling. A turn with no vertical part passes on.
    if ((watched == searchEdit || watched == goodsList->viewport()) && event->type() == QEvent::Wheel) {
        const int dy = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (dy != 0) {
            // Turning the wheel towards the operator is a Down key, away an Up key.
            moveCurrent(dy < 0 ? 1 : -1);
            searchEdit->setFocus();
            return true;
        }
    }
    return GoodsDialog::eventFilter(watched, event);
}

int openGoodsPicker(QWidget *opener)
{
    if (frmSelectFit)
        delete frmSelectFit.data();
    auto *p = new TfrmSelectFit(opener);
    frmSelectFit = p;
    centreOnDesktop(p);
    // The modal result goes back to the opener. The dialog object lives on in frmSelectFit until
    // the next opening deletes it.
    const int r = prompt().runModal(p);
    return r;
}

int shenhexinjian(QWidget *auditWindow)
{
    // These globals are read by the picker and by stageLine; caller 14 is the audit path in
    // handOver.
    G.gFitView = 2;
    G.gFitCaller = 14;
    // Audit kinds 1, 3 and 4 set price mode 2 and kind 2 sets 1; any other kind keeps the previous
    // G.gFitPrice.
    if (G.gAuditKind == 1 || G.gAuditKind == 3 || G.gAuditKind == 4)
        G.gFitPrice = 2;
    else if (G.gAuditKind == 2)
        G.gFitPrice = 1;
    G.gFitAction = 1;
    G.gFitFilter = 1;
    return openGoodsPicker(auditWindow);
}

} // namespace orv
