/*
 * Shows a DocumentList in a window: the constructor builds the controls and wiring once, and
 * applyConfiguration names, labels, shows or hides them from the list's configuration and rebuilds
 * the linked tabs. On first show the range is set to the month so far and every document is
 * listed. Searches come from a pause in typing, Enter, the query button or choosing "显示全部". Row
 * moves by key, wheel or click go through follow() or select(). Print, delete and reversal act on
 * the current row and then reopen the list through reopenOn, which repeats the last kind of
 * listing that m_searched records.
 */
#include "documents/documentlistwindow.h"
#include "app/appglobals.h"
#include "app/windowing.h"
#include "common/clock.h"
#include "common/prompt.h"
#include "data/datamodule.h"
#include "documents/documentprinter.h"
#include "documents/frmhongfan.h"
#include "documents/pickers.h"
#include "goods/excelexport.h"
#include "report/engine/frreport.h"

#include <QBrush>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace orv {

namespace {
// Item 0 of the search drop-down; choosing it searches at once, while the other items wait for
// text.
const QString kShowAll = QStringLiteral("显示全部");

// Typing runs the search once the operator pauses, so a long list does not hold up the keys.
constexpr int kTypingPauseMs = 150;

// A button with its caption, or a glyph with the caption as a tooltip.
void label(QToolButton *b, const QString &caption, const QString &glyphTip, QStyle::StandardPixmap glyph)
{
    // Each branch also clears what the other branch sets, so a configuration switch leaves no icon
    // or tooltip from the previous caption.
    if (caption.isEmpty()) {
        b->setText(QString());
        b->setIcon(b->style()->standardIcon(glyph));
        b->setToolTip(glyphTip);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        b->setIcon(QIcon());
        b->setText(caption);
        b->setToolTip(QString());
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
}

// The model forgets hidden columns and widths when it is filled again: they are laid out anew,
// no narrower than their captions and the rows shown need.
void layColumns(QTableView *grid, const QList<ListColumn> &columns)
{
    // Columns are matched by position, so the grid's column c must be the configuration's column
    // c; a width of 0 keeps the grid's own width.
    for (int c = 0; c < columns.size(); ++c) {
        grid->setColumnHidden(c, columns[c].hidden);
        if (columns[c].width > 0)
            grid->setColumnWidth(c, columns[c].width);
    }
    widenColumnsToContent(grid);
}

// A grid over a model filled again, reset or in place, has its columns laid out anew; filled in
// place (its rows changed: another document's), it forgets its current row and selection, as a
// reset makes it.
void followFills(QTableView *grid, DocumentListModel *model, const std::function<const QList<ListColumn> &()> &columns)
{
    // A reset only lays the columns out again; a fill in place also clears the selection first.
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, [grid, columns] { layColumns(grid, columns()); });
    const auto refilled = [grid, columns] {
        grid->selectionModel()->clear();
        layColumns(grid, columns());
    };
    QObject::connect(model, &QAbstractItemModel::dataChanged, grid, refilled);
    // Emptied, it hears of no row changed.
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, grid, [model, refilled] {
        // The count is read after the removal: a refill that only shrinks the rows is followed by
        // dataChanged anyway, so only an emptied model is handled here.
        if (model->rowCount() == 0)
            refilled();
    });
}

// Returns 0 when every column is hidden, so a cursor can still be placed.
int firstShownColumn(const QList<ListColumn> &columns)
{
    for (int c = 0; c < columns.size(); ++c)
        if (!columns[c].hidden)
            return c;
    return 0;
}
} // namespace

DocumentListWindow::DocumentListWindow(const DocumentListConfig &config, QWidget *parent)
    : QWidget(parent), m_list(db()), frReport1(std::make_unique<TfrReport>())
{
    // The privilege is read once here; a later setConfiguration does not read it again.
    m_mayDelete = G.privilegeOn(51);

    dateLabel = new QLabel(this);
    fromDate = new QDateEdit(this);
    toDate = new QDateEdit(this);
    for (QDateEdit *d : {fromDate, toDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    searchLabel = new QLabel(this);
    searchItems = new QComboBox(this);
    searchText = new QLineEdit(this);
    searchTimer = new QTimer(this);
    searchTimer->setSingleShot(true);
    searchTimer->setInterval(kTypingPauseMs);
    // Print and line-export captions are left empty here because applyConfiguration labels them
    // from the configuration.
    queryButton = toolButton(QString(), QStringLiteral("查询"), this);
    printButton = toolButton(QString(), QString(), this);
    lineExportButton = toolButton(QString(), QString(), this);
    listExportButton = toolButton(QString(), QStringLiteral("导出主表"), this);
    deleteButton = toolButton(QString(), QStringLiteral("删除"), this);
    reversalButton = toolButton(QString(), QStringLiteral("红字反冲"), this);
    m_list.documents().setRedBackground(QBrush(Qt::red));
    documentsGrid = listGrid(QString(), &m_list.documents(), this);
    linesGrid = listGrid(QString(), &m_list.lines(), this);
    tabs = new QTabWidget(this);
    // The lines stay tab 0; applyConfiguration renames that tab and appends the linked pages after
    // it.
    tabs->addTab(linesGrid, QString());

    bar = new QHBoxLayout;
    bar->addWidget(dateLabel);
    bar->addWidget(fromDate);
    dateDash = new QLabel(QStringLiteral("----"), this);
    bar->addWidget(dateDash);
    bar->addWidget(toDate);
    bar->addWidget(searchLabel);
    bar->addWidget(searchItems);
    bar->addWidget(searchText, 1);
    bar->addWidget(queryButton);
    bar->addStretch();
    for (QToolButton *b : {printButton, lineExportButton, listExportButton, deleteButton, reversalButton})
        bar->addWidget(b);
    auto *grids = new QVBoxLayout;
    grids->addWidget(documentsGrid, 3);
    grids->addWidget(tabs, 2);
    body = new QHBoxLayout;
    body->addLayout(grids, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(bar);
    main->addLayout(body, 1);
    resize(1100, 680);

    // Each keystroke restarts the single-shot timer, so the search runs kTypingPauseMs (150 ms)
    // after the last key.
    connect(searchText, &QLineEdit::textChanged, searchTimer, qOverload<>(&QTimer::start));
    connect(searchTimer, &QTimer::timeout, this, &DocumentListWindow::search);
    connect(queryButton, &QToolButton::clicked, this, &DocumentListWindow::search);
    // applyConfiguration blocks this signal while it refills the items, so rebuilding the list
    // does not start a search.
    connect(searchItems, &QComboBox::currentIndexChanged, this, &DocumentListWindow::searchItemChosen);
    connect(documentsGrid, &QTableView::clicked, this, [this](const QModelIndex &i) { documentClicked(i.row()); });
    connect(printButton, &QToolButton::clicked, this, &DocumentListWindow::printCurrent);
    connect(deleteButton, &QToolButton::clicked, this, &DocumentListWindow::deleteCurrent);
    connect(reversalButton, &QToolButton::clicked, this, &DocumentListWindow::reverseCurrent);
    connect(listExportButton, &QToolButton::clicked, this, &DocumentListWindow::exportList);
    connect(lineExportButton, &QToolButton::clicked, this, &DocumentListWindow::exportLines);
    // The lambda reads the configuration when the reset arrives, so after setConfiguration the new
    // columns are laid out. Unlike the lines grid, this grid keeps its selection on dataChanged.
    connect(&m_list.documents(), &QAbstractItemModel::modelReset, this,
            [this] { layColumns(documentsGrid, m_list.config().columns); });
    followFills(linesGrid, &m_list.lines(), [this]() -> const QList<ListColumn> & { return m_list.config().lineColumns; });
    // Wheel events reach a table's viewport and not the table, so the viewports are filtered for
    // the wheel, and the grid and search field for keys.
    for (QObject *o : {static_cast<QObject *>(searchText), static_cast<QObject *>(documentsGrid),
                       static_cast<QObject *>(documentsGrid->viewport()), static_cast<QObject *>(linesGrid->viewport())})
        o->installEventFilter(this);

    // Nothing is read here; the first listing waits for formShow.
    m_list.setConfig(config);
    applyConfiguration();
}

DocumentListWindow::~DocumentListWindow() = default;

void DocumentListWindow::applyConfiguration()
{
    const DocumentListConfig &c = m_list.config();
    const ListControlNames &n = c.names;
    setWindowTitle(c.caption);
    fromDate->setObjectName(n.from);
    toDate->setObjectName(n.to);
    searchItems->setObjectName(n.searchItems);
    searchText->setObjectName(n.searchText);
    searchLabel->setObjectName(n.searchLabel);
    queryButton->setObjectName(n.query);
    printButton->setObjectName(n.print);
    lineExportButton->setObjectName(n.lineExport);
    listExportButton->setObjectName(n.listExport);
    deleteButton->setObjectName(n.remove);
    reversalButton->setObjectName(n.reversal);
    documentsGrid->setObjectName(n.documents);
    linesGrid->setObjectName(n.lines);

    dateLabel->setText(c.dateLabel);
    searchLabel->setText(c.searchLabel);
    searchLabel->setVisible(!c.searchLabel.isEmpty());
    for (QWidget *w : {static_cast<QWidget *>(dateLabel), static_cast<QWidget *>(fromDate), static_cast<QWidget *>(dateDash),
                       static_cast<QWidget *>(toDate)})
        w->setVisible(!c.dateColumn.isEmpty());
    {
        // The previous item survives when the new list still has it. For example, item 2 against a
        // configuration with one search (count 2) falls back to 0.
        const QSignalBlocker block(searchItems);
        const int item = searchItems->currentIndex();
        searchItems->clear();
        searchItems->addItem(kShowAll);
        for (const ListSearch &s : c.searches)
            searchItems->addItem(s.caption);
        fitListToEntries(searchItems);
        searchItems->setCurrentIndex(item >= 0 && item < searchItems->count() ? item : 0);
    }
    label(printButton, c.printCaption, QStringLiteral("打印"), QStyle::SP_FileDialogDetailedView);
    printButton->setVisible(bool(c.print));
    label(lineExportButton, c.lineExportCaption, QStringLiteral("导出明细"), QStyle::SP_DialogSaveButton);
    lineExportButton->setVisible(c.lineExport);
    listExportButton->setVisible(c.listExport);
    deleteButton->setVisible(m_mayDelete && c.remove.enabled);
    reversalButton->setVisible(c.reversalKind != 0);
    queryButton->setVisible(!n.query.isEmpty());
    tabs->setTabText(0, c.linesTab);
    // Deleting a page also takes its tab out of the tab widget, so only tab 0 remains before the
    // new pages are added.
    qDeleteAll(linkedPages);
    linkedPages.clear();
    for (int t = 0; t < c.linkedTabs.size(); ++t) {
        const LinkedTab &linked = c.linkedTabs[t];
        auto *page = new QWidget;
        QTableView *headers = listGrid(linked.headerGrid, &m_list.linkedHeaders(t), page);
        QTableView *lines = listGrid(linked.lineGrid, &m_list.linkedLines(t), page);
        auto *column = new QVBoxLayout(page);
        column->addWidget(headers, 1);
        column->addWidget(lines, 2);
        // The lambda keeps a pointer into the configuration that m_list holds, so each refill
        // reads that list's columns.
        const auto lay = [](QTableView *grid, DocumentListModel *model, const QList<ListColumn> *columns) {
            layColumns(grid, *columns);
            followFills(grid, model, [columns]() -> const QList<ListColumn> & { return *columns; });
        };
        lay(headers, &m_list.linkedHeaders(t), &linked.headerColumns);
        lay(lines, &m_list.linkedLines(t), &linked.lineColumns);
        tabs->addTab(page, linked.caption);
        linkedPages << page;
    }
    // Without a line table the whole tab area, linked tabs included, is hidden.
    tabs->setVisible(!c.lineTable.isEmpty());
    layColumns(documentsGrid, c.columns);
    layColumns(linesGrid, c.lineColumns);
}

void DocumentListWindow::setConfiguration(const DocumentListConfig &config)
{
    // This keeps a search typed under the old configuration from running against the new one.
    searchTimer->stop();
    m_list.setConfig(config);
    applyConfiguration();
    // Before the first show the controls are only prepared; formShow does the first listing.
    if (!m_shown)
        return;
    writeWindowStatus(config.caption);
    m_searched = false;
    runSafely([this] { m_list.openAll(); });
    afterOpen();
}


// Guarded by m_shown, so showing the window again later neither resets the range nor reopens the
// list.
void DocumentListWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        formShow();
    }
}

void DocumentListWindow::formShow()
{
    writeWindowStatus(m_list.config().caption);
    const QDate today = Clock::localNow().date();
    // For example, on the 17th the range runs from the 1st of the same month to the 17th.
    fromDate->setDate(QDate(today.year(), today.month(), 1));
    toDate->setDate(today);
    m_searched = false;
    // openAll ignores the range, so the dates set above only matter once a search runs.
    runSafely([this] { m_list.openAll(); });
    afterOpen();
    searchText->setFocus();
}

// After a failure the callers still run afterOpen; the list is then empty, and setCurrentRow's
// range check leaves the cursor alone.
void DocumentListWindow::runSafely(const std::function<void()> &step)
{
    try {
        step();
    } catch (const std::exception &e) {
        showError(this, e);
    }
}

int DocumentListWindow::currentRow() const
{
    const QModelIndex i = documentsGrid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DocumentListWindow::setCurrentRow(QTableView *grid, int row)
{
    // Every grid passed here is built over a DocumentListModel. A row outside the model does
    // nothing, e.g. lineWheel stepping past the last line.
    const auto *model = static_cast<const DocumentListModel *>(grid->model());
    if (row < 0 || row >= model->rowCount())
        return;
    // The grids select whole rows, one at a time: setting the cursor selects its row.
    grid->setCurrentIndex(model->index(row, firstShownColumn(model->columns())));
}

// The grid's cursor stands on the current document, else on the first row.
void DocumentListWindow::afterOpen()
{
    // findRow returns -1 when the current document is not listed, and qMax turns that into row 0.
    // Only the clicked signal calls follow(), so placing the cursor here does not change the
    // current document.
    const int row = currentID().isEmpty() ? 0 : m_list.documents().findRow(QStringLiteral("ID"), currentID());
    setCurrentRow(documentsGrid, qMax(0, row));
}

void DocumentListWindow::reopenOn(const QString &id)
{
    runSafely([&] {
        // This repeats the last kind of listing. A search reads the controls as they stand now,
        // including any edits not yet searched.
        if (m_searched)
            m_list.search(shownFilter(), id);
        else
            m_list.openAll(id);
    });
    afterOpen();
}

ListFilter DocumentListWindow::shownFilter() const
{
    return {fromDate->date(), toDate->date(), searchItems->currentIndex(), searchText->text()};
}

void DocumentListWindow::search()
{
    // The pending typed search is dropped, so Enter or the button followed by the timer does not
    // search twice.
    searchTimer->stop();
    const ListFilter f = shownFilter();
    // Under an item that searches nothing, the list and m_searched stay as they were.
    if (m_list.searchesNothing(f))
        return;
    // This is set before the search runs, so it stays set even when the search throws.
    m_searched = true;
    runSafely([&] { m_list.search(f); });
    afterOpen();
}

bool DocumentListWindow::searchPending() const { return searchTimer->isActive(); }

void DocumentListWindow::searchItemChosen(int item)
{
    if (item == 0)
        search();
}

void DocumentListWindow::documentClicked(int row)
{
    // follow() ignores the totals row, so clicking it keeps the previous document and its lines.
    runSafely([&] { m_list.follow(row); });
}

void DocumentListWindow::documentKey(int delta)
{
    // The cursor moves even onto the totals row, where follow() changes nothing and the last
    // document's lines stay.
    const int row = currentRow() + delta;
    if (row < 0 || row >= m_list.documents().rowCount())
        return;
    setCurrentRow(documentsGrid, row);
    runSafely([&] { m_list.follow(row); });
}

void DocumentListWindow::documentWheel(int delta)
{
    const int row = currentRow() + delta;
    if (row < 0 || row >= m_list.documents().rowCount())
        return;
    setCurrentRow(documentsGrid, row);
    // Unlike keys and clicks, the wheel uses select(): landing on the totals row leaves no
    // document current and no lines.
    runSafely([&] { m_list.select(row); });
}

void DocumentListWindow::lineWheel(int delta)
{
    const QModelIndex i = linesGrid->currentIndex();
    // With no current line, a wheel down gives -1 + 1 = row 0, and a wheel up gives -2, which is
    // ignored.
    setCurrentRow(linesGrid, (i.isValid() ? i.row() : -1) + delta);
}

void DocumentListWindow::printCurrent()
{
    const DocumentListConfig &c = m_list.config();
    // Both the row and the list's current ID are checked; on the totals row isDocument is false
    // and nothing prints.
    if (!c.print || !m_list.isDocument(currentRow()) || currentID().isEmpty())
        return;
    const QString id = currentID();
    PrintData p;
    try {
        // When building the print data throws, nothing is printed and the list is not reopened.
        p = c.print(db(), id);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    m_lastPrint = printDocument(*frReport1, p);
    if (c.reloadAfterPrint)
        reopenOn(id);
}

void DocumentListWindow::deleteCurrent()
{
    const DocumentListConfig &c = m_list.config();
    const int row = currentRow();
    // An empty 流水号 means the totals row or no row at all. The privilege is checked again because
    // the button is only hidden.
    if (!m_mayDelete || !c.remove.enabled || m_list.rowNo(row).isEmpty())
        return;
    if (!askYesNo(this, QStringLiteral("系统提示"), c.remove.question))
        return;
    bool removed = false;
    try {
        removed = m_list.remove(row);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    if (!removed) { // deleted by another client since the list was read
        notice(this, deletedDocumentMessage());
        // This keeps the current search and lets the first row become current.
        reopenOn(QString());
        return;
    }
    // The deletion lists every document again.
    m_searched = false;
    reopenOn(QString());
    if (!c.remove.doneMessage.isEmpty())
        notice(this, c.remove.doneMessage);
}

void DocumentListWindow::reverseCurrent()
{
    const DocumentListConfig &c = m_list.config();
    const int row = currentRow();
    if (c.reversalKind == 0 || m_list.rowNo(row).isEmpty())
        return;
    std::optional<bool> reversed;
    try {
        // The flag is read from storage, not from the grid's red row, so a reversal made elsewhere
        // is caught.
        reversed = m_list.storedReversed(row);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    if (!reversed) { // deleted by another client since the list was read
        notice(this, deletedDocumentMessage());
        reopenOn(QString());
        return;
    }
    if (*reversed) { // perhaps by another client since the list was read: the list shows it
        notice(this, c.reversedText);
        reopenOn(currentID());
        return;
    }
    const DocumentListModel &m = m_list.documents();
    // The row number's text is non-empty here because of the check above, so it can be converted
    // to a number.
    const ReversalRequest r{c.reversalKind, c.docKind, m.text(row, QStringLiteral("ID")),
                            m_list.rowNo(row).toLongLong(), m.text(row, c.remarkColumn), c.reversedText};
    // The request's fields are copied into the globals before reverseDocument runs.
    G.gReverseKind = r.kind;
    G.gDocID = r.docID;
    G.gRepFit.RowNo = QString::number(r.rowNo);
    G.gReverseRemark = r.remark;
    reverseDocument(this, r);
    // The list shows the reversal (its row red, its amounts as the reversal left them).
    reopenOn(currentID());
}

void DocumentListWindow::exportList()
{
    if (!m_list.config().listExport || !m_list.isDocument(currentRow()))
        return;
    // An empty result from the export leaves the cursor where it was.
    if (ExcelExport::run(this, m_list.listSheet(), m_list.config().caption).isEmpty())
        return;
    // The export walked the list: its last row, the totals row, is the grid's current row; the
    // current document and its lines stay.
    setCurrentRow(documentsGrid, m_list.documents().rowCount() - 1);
}

void DocumentListWindow::exportLines()
{
    const DocumentListConfig &c = m_list.config();
    if (!c.lineExport || m_list.lines().rowCount() == 0)
        return;
    // The name handed to the export joins the window caption and the tab caption, e.g. 采购入库单 with
    // 入库明细.
    if (ExcelExport::run(this, m_list.lineSheet(), c.caption + c.linesTab).isEmpty())
        return;
    // The cursor moves to the last line; unlike the documents grid, the lines have no totals row.
    setCurrentRow(linesGrid, m_list.lines().rowCount() - 1);
}

bool DocumentListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter are consumed, so the field does nothing else with them.
        if (watched == searchText && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            search();
            return true;
        }
        // The grid's own Up/Down handling is replaced, so every key move also makes the row's
        // document current through follow().
        if (watched == documentsGrid && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            documentKey(key == Qt::Key_Down ? 1 : -1);
            return true;
        }
    } else if (event->type() == QEvent::Wheel) {
        // One row is moved per wheel event whatever its size: downward (negative y) is the next
        // row. Consumed events do not scroll the grid, and purely horizontal wheels pass through.
        const int dy = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (dy != 0 && watched == documentsGrid->viewport()) {
            documentWheel(dy < 0 ? 1 : -1);
            return true;
        }
        if (dy != 0 && watched == linesGrid->viewport()) {
            lineWheel(dy < 0 ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orv
