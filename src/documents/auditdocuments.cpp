/*
 * Drives an audit window's list of pending documents and the line list below it. load fills the
 * document model through the window's openDocuments callback and picks a row; makeCurrent then
 * stores that document's ID in the global the picker reads and opens its lines through openLines.
 * Header fields registered with saveOnLeave are saved when the event filter sees them lose the
 * focus: leave saves, reloads with the typed texts put back, and tells the operator if the
 * document has left the list. lineMessage does the same refresh after the line actions, and the
 * filter turns arrow keys and the wheel into moves of the current row.
 */
#include "documents/auditdocuments.h"
#include "data/dataset.h"
#include "partners/partnerrules.h"
#include "documents/datesearch.h"
#include "app/appglobals.h"
#include "app/windowing.h"
#include "common/prompt.h"
#include "data/datamodule.h"
#include "goods/frmmdf.h"
#include "goods/frmselectfit.h"
#include "goods/listmodel.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace orv {

namespace {
// Reads the three field kinds whose text is carried across a reload; any other widget gives an
// empty string, and setFieldText writes nothing into such a widget.
QString fieldText(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return m->toPlainText();
    return QString();
}

// A kept text put back after a reload shows from its start, as the document's own texts do.
void setFieldText(QWidget *w, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        setTextFromStart(e, text);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        // The blocker silences the combo box's signals while the kept text goes back, so a restore
        // does not reach the window's change handlers.
        const QSignalBlocker block(c);
        setTextFromStart(c, text);
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
        m->setPlainText(text);
    }
}

// The key columns stay in the model, because rows are found and read by ID and 流水号, but they are
// hidden in the grid again after each load.
void hideKeys(QTableView *grid, const DataSetModel *model)
{
    for (const char *hidden : {"ID", "流水号"})
        grid->setColumnHidden(model->fieldIndex(QString::fromUtf8(hidden)), true);
}
} // namespace

AuditDocuments::AuditDocuments(QWidget *window, QTableView *documentGrid, DataSetModel *documentModel,
                               QTableView *lineGrid, DataSetModel *lineModel)
    : m_window(window), m_documentGrid(documentGrid), m_documentModel(documentModel), m_lineGrid(lineGrid),
      m_lineModel(lineModel)
{
    // Key presses are watched on the document grid itself and wheel events on both viewports;
    // eventFilter tells them apart by `watched`.
    for (QWidget *w : {static_cast<QWidget *>(documentGrid), documentGrid->viewport(), lineGrid->viewport()})
        w->installEventFilter(this);
    // A click on a document makes it current and opens its lines; a click on a line only records
    // its 流水号.
    QObject::connect(documentGrid, &QTableView::clicked, this, [this](const QModelIndex &i) { makeCurrent(i.row()); });
    QObject::connect(lineGrid, &QTableView::clicked, this, [this](const QModelIndex &i) { lineClicked(i.row()); });
}

AuditDocuments::~AuditDocuments() = default;

// Returns a reference to the global itself, so assigning through it sets G.gPuchDocID for kind 1
// and G.gDocID for every other kind.
QString &AuditDocuments::documentIdGlobal() const { return auditKind == 1 ? G.gPuchDocID : G.gDocID; }

void AuditDocuments::reload(const QString &keepID)
{
    load(keepID);
    // The hook runs after every load, also after a failed one or one that lists nothing, so the
    // window can enable or clear its panel each time.
    if (listed)
        listed();
}

void AuditDocuments::load(const QString &keepID)
{
    DataSet ds(&db());
    try {
        openDocuments(ds);
    } catch (const std::exception &e) {
        // On failure the old rows and the current document are dropped, so the lines and the ID
        // never belong to a list that failed to open.
        m_documentModel->clearRows();
        clearCurrent();
        showError(m_window, e);
        return;
    }
    m_documentModel->load(std::move(ds));
    hideKeys(m_documentGrid, m_documentModel);
    // Example: keepID "17" still listed at row 4 gives row 4; an empty keepID, or one no longer
    // listed, gives row 0 when any row exists, else -1 and no current document.
    int row = keepID.isEmpty() ? -1 : m_documentModel->findRow("ID", keepID);
    if (row < 0 && m_documentModel->dataRowCount() > 0)
        row = 0;
    if (row < 0) {
        clearCurrent();
        return;
    }
    makeCurrent(row);
}

void AuditDocuments::makeCurrent(int row)
{
    // Rows outside the list are ignored, so moving past either end changes nothing.
    if (row < 0 || row >= m_documentModel->dataRowCount())
        return;
    // The current cell is put on the 单据编号 column; qMax keeps the column at 0 or above when
    // fieldIndex gives a negative value.
    m_documentGrid->setCurrentIndex(m_documentModel->index(row, qMax(0, m_documentModel->fieldIndex("单据编号"))));
    m_documentGrid->selectRow(row);
    m_currentID = m_documentModel->text(row, "ID");
    m_currentRowNo = m_documentModel->text(row, "流水号").toLongLong();
    // The ID reaches the global before showDocument and loadLines run, so the picker and the
    // editor read the document now shown.
    documentIdGlobal() = m_currentID;
    if (showDocument)
        showDocument(row);
    loadLines();
}

// Only the current ID, its row number and the lines are cleared; the document model, the header
// fields and the global ID keep their values.
void AuditDocuments::clearCurrent()
{
    m_currentID.clear();
    m_currentRowNo = 0;
    m_lineModel->clearRows();
}

void AuditDocuments::loadLines(const QString &positionRowNo)
{
    if (m_currentID.isEmpty()) {
        m_lineModel->clearRows();
        return;
    }
    DataSet ds(&db());
    try {
        openLines(ds, m_currentID);
    } catch (const std::exception &e) {
        m_lineModel->clearRows();
        showError(m_window, e);
        return;
    }
    m_lineModel->load(std::move(ds));
    hideKeys(m_lineGrid, m_lineModel);
    // `positionRowNo` names a line by its 流水号, not by its row; when it is empty or no longer
    // listed, no line is selected here.
    const int row = positionRowNo.isEmpty() ? -1 : m_lineModel->findRow("流水号", positionRowNo);
    if (row >= 0) {
        m_lineGrid->setCurrentIndex(m_lineModel->index(row, m_lineModel->fieldIndex("编号")));
        m_lineGrid->selectRow(row);
    }
}

void AuditDocuments::moveCurrent(int delta)
{
    const QModelIndex i = m_documentGrid->currentIndex();
    // Example: with no current index the base is -1, so delta 1 lands on row 0, and delta -1 gives
    // -2, which is ignored.
    const int row = (i.isValid() ? i.row() : -1) + delta;
    if (row >= 0 && row < m_documentModel->dataRowCount())
        makeCurrent(row);
}

void AuditDocuments::saveOnLeave(QWidget *field, std::function<void(const QString &)> save)
{
    // leave runs the first entry it finds for a field, so a field registered twice is saved only
    // by its first callback.
    m_saved.append({field, std::move(save)});
    field->installEventFilter(this);
}

// Only remembered: no event filter is installed, so leaving such a field saves nothing.
void AuditDocuments::keepWhileReloading(QWidget *field) { m_kept.append(field); }

// By value: `id` may be currentID(), which the reload changes.
void AuditDocuments::reloadKeepingFields(const QString id)
{
    // The texts are read before the reload because makeCurrent calls showDocument, which fills the
    // fields from the stored row.
    QVector<QPair<QWidget *, QString>> typed;
    for (const SavedField &s : std::as_const(m_saved))
        typed.append({s.field, fieldText(s.field)});
    for (QWidget *w : std::as_const(m_kept))
        typed.append({w, fieldText(w)});
    reload(id);
    // The typed texts go back only when the same document is current again; a different document
    // keeps its stored values.
    if (m_currentID == id)
        for (const auto &[field, text] : std::as_const(typed))
            setFieldText(field, text);
}

void AuditDocuments::leave(QWidget *field)
{
    // A focus-out that arrives while a save and its reload are running is ignored, as is one with
    // no current document.
    if (m_currentID.isEmpty() || m_saving)
        return;
    const auto it = std::find_if(m_saved.cbegin(), m_saved.cend(), [&](const SavedField &s) { return s.field == field; });
    if (it == m_saved.cend())
        return;
    // The fields were typed for this document: a copy, since the reload below makes another one
    // current when it has left the list meanwhile.
    const QString id = m_currentID;
    m_saving = true;
    try {
        // If the save throws, nothing is reloaded and the typed text stays in the field for
        // another try.
        it->save(id);
    } catch (const std::exception &e) {
        m_saving = false;
        showError(m_window, e);
        return;
    }
    // The list shows what was stored; the other fields keep what the operator typed.
    reloadKeepingFields(id);
    m_saving = false;
    tellIfGone(id);
}

void AuditDocuments::tellIfGone(const QString &id)
{
    // Example: a save on document "17" after which "18" is current gives the notice; an empty `id`
    // never does.
    if (!id.isEmpty() && m_currentID != id)
        notice(m_window, QStringLiteral("该单据已不在待审核列表中"));
}

void AuditDocuments::tellSettledElsewhere()
{
    // Falls back to 单据 when the window has set no documentName.
    notice(m_window, QStringLiteral("该") + (documentName.isEmpty() ? QStringLiteral("单据") : documentName) +
                         QStringLiteral("已审核或已取消"));
}

void AuditDocuments::selectLine(int row)
{
    m_lineGrid->setCurrentIndex(m_lineModel->index(row, qMax(0, m_lineModel->fieldIndex("编号"))));
    m_lineGrid->selectRow(row);
    lineClicked(row);
}

void AuditDocuments::lineClicked(int row)
{
    // G.gRepFit.RowNo is the line that lineMessage puts back after an edit.
    if (row >= 0 && row < m_lineModel->dataRowCount())
        G.gRepFit.RowNo = m_lineModel->text(row, "流水号");
}

void AuditDocuments::newLine()
{
    if (m_currentID.isEmpty())
        return;
    // The kind and the document ID go into the globals just before the picker opens, since it
    // takes them from there.
    G.gAuditKind = auditKind;
    documentIdGlobal() = m_currentID;
    shenhexinjian(m_window);
}

void AuditDocuments::editLine()
{
    const QModelIndex i = m_lineGrid->currentIndex();
    if (!i.isValid() || i.row() >= m_lineModel->dataRowCount())
        return;
    // The row comes from the grid's current index, so a line reached by the keyboard or the wheel
    // is edited too.
    G.gRepFit.RowNo = m_lineModel->text(i.row(), "流水号");
    G.gAuditKind = auditKind;
    shenhe(m_window);
}

void AuditDocuments::deleteLine()
{
    const QModelIndex i = m_lineGrid->currentIndex();
    if (!i.isValid() || i.row() >= m_lineModel->dataRowCount())
        return;
    const qint64 rowNo = m_lineModel->text(i.row(), "流水号").toLongLong();
    if (!askYesNo(m_window, QStringLiteral("系统提示"), QStringLiteral("删除后将不能恢复你确定要继续吗?")))
        return;
    try {
        removeLine(m_currentID, rowNo);
    } catch (const std::exception &e) {
        showError(m_window, e);
        return;
    }
    // The window's handler for this message is expected to call lineMessage, which opens the lists
    // again.
    SendMessage(m_window.data(), WM_AUD_FIT_UPDATE);
}

bool AuditDocuments::lineMessage(int message)
{
    if (message != WM_AUD_FIT_NEW && message != WM_AUD_FIT_UPDATE && message != WM_AUD_FIT_MDF)
        return false;
    // An update after an edit puts the edited line back; one after a new line does not.
    bool position = message == WM_AUD_FIT_MDF;
    if (message == WM_AUD_FIT_UPDATE)
        position = m_lastLineMessage == WM_AUD_FIT_MDF;
    else
        m_lastLineMessage = message;
    // A copy taken before the reload, so tellIfGone can compare it with the document current
    // afterwards.
    const QString id = m_currentID;
    // The header fields keep what the operator has typed and not yet left.
    reloadKeepingFields(id);
    // The reload already opened the lines; this second load puts the edited line back when asked,
    // else leaves no line selected.
    loadLines(position ? G.gRepFit.RowNo : QString());
    // A line refused because another client settled the document meanwhile.
    tellIfGone(id);
    return true;
}

bool AuditDocuments::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusOut: {
        // The window losing the operator's attention, or a drop-down opening, is no leaving.
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
            if (auto *w = qobject_cast<QWidget *>(watched))
                leave(w);
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == m_documentGrid && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            // Up and Down go through makeCurrent so the lines follow; returning true stops the
            // view from moving its own index as well.
            moveCurrent(key == Qt::Key_Down ? 1 : -1);
            return true;
        }
        break;
    }
    case QEvent::Wheel: {
        // A negative y, a wheel turned down, moves to the next row.
        const int dy = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (dy != 0 && watched == m_documentGrid->viewport()) {
            moveCurrent(dy < 0 ? 1 : -1);
            return true;
        }
        if (dy != 0 && watched == m_lineGrid->viewport()) {
            const QModelIndex i = m_lineGrid->currentIndex();
            const int row = (i.isValid() ? i.row() : -1) + (dy < 0 ? 1 : -1);
            if (row >= 0 && row < m_lineModel->dataRowCount())
                selectLine(row);
            // The line grid's wheel is taken even at either end, so the grid never scrolls by the
            // wheel itself.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QTabWidget *auditLineTab(QWidget *window, const QString &caption, QTableView *lineGrid,
                         const QList<QWidget *> &buttons)
{
    // The page and tabs are children of `window`; the layouts pass to the page once added.
    auto *page = new QWidget(window);
    auto *pageLayout = new QVBoxLayout(page);
    auto *buttonRow = new QHBoxLayout;
    for (QWidget *b : buttons)
        buttonRow->addWidget(b);
    buttonRow->addStretch();
    pageLayout->addLayout(buttonRow);
    pageLayout->addWidget(lineGrid, 1);
    auto *tabs = new QTabWidget(window);
    tabs->addTab(page, caption);
    return tabs;
}

// The grid layout has no parent here; it gets one when layOutAuditWindow adds it to the window's
// layout.
AuditFieldPanel::AuditFieldPanel(QWidget *w) : window(w), layout(new QGridLayout) {}

void AuditFieldPanel::add(const QString &caption, QWidget *field, QWidget *button)
{
    // Each call fills one grid row: caption in column 0, field in column 1, an optional button in
    // column 2.
    layout->addWidget(new QLabel(caption, window), row, 0);
    layout->addWidget(field, row, 1);
    controls << field;
    if (button) {
        layout->addWidget(button, row, 2);
        controls << button;
    }
    ++row;
}

void layOutAuditWindow(QWidget *window, QLayout *bar, QTableView *documentGrid, QTabWidget *lineTab,
                       AuditFieldPanel &panel, QWidget *passButton, QWidget *cancelButton)
{
    auto *passRow = new QHBoxLayout;
    passRow->addWidget(passButton);
    passRow->addWidget(cancelButton);
    panel.layout->addLayout(passRow, panel.row++, 1);
    // The stretch goes on the row after the pass and cancel buttons, so spare height gathers below
    // them instead of between the fields.
    panel.layout->setRowStretch(panel.row, 1);
    auto *left = new QVBoxLayout;
    left->addWidget(documentGrid, 1);
    left->addWidget(lineTab, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(panel.layout);
    // Created with the window as parent, this becomes the window's own layout.
    auto *main = new QVBoxLayout(window);
    main->addLayout(bar);
    main->addLayout(body, 1);
}

} // namespace orv
