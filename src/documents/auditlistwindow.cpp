/*
 * An audit window with two pages in a stacked layout: the audit page built here and run by an
 * AuditDocuments, and, when the setup supplies a list, a DocumentListWindow shown in mode 2. The
 * constructor makes the search bar and the grids; the concrete window then calls addLineButtons,
 * addAuditorRows and layOut to place them with its field panel and handlers. Plain listings and
 * searches both go through AuditDocuments::reload, and m_searched tells pendingSearch whether the
 * date range applies. After each listing afterReload hides columns and enables or clears the
 * panel; settle, cancelCurrent and printCurrent finish the approval, cancel and print actions with
 * the refresh each needs.
 */
#include "documents/auditlistwindow.h"
#include "app/appglobals.h"
#include "app/windowing.h"
#include "common/clock.h"
#include "common/prompt.h"
#include "documents/auditdocuments.h"
#include "documents/documentlistwindow.h"
#include "documents/pickers.h"
#include "goods/listmodel.h"
#include "report/engine/frreport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace orv {

namespace {
// The list of mode 2 keeps G.gDocID on its current document, as the audit does.
DocumentListConfig listOf(const AuditListWindow::Setup &s)
{
    DocumentListConfig c = s.list();
    // The list page thus writes G.gDocID on every change of its current document, as makeCurrent
    // does on the audit page.
    c.currentChanged = [](const QString &id) { G.gDocID = id; };
    return c;
}
} // namespace

AuditListWindow::Setup AuditListWindow::Setup::auditOnly(const QString &caption, const QStringList &searchItems,
                                                        const QStringList &searchColumns, const QString &printCaption)
{
    // The pickers named DateTimePicker1 and DateTimePicker2 give the search a date range; Enter
    // searches even with an empty text, and G.gDocID is cleared when a listing finds nothing.
    Setup s;
    s.auditCaption = caption;
    s.searchItems = searchItems;
    s.searchColumns = searchColumns;
    s.fromName = QStringLiteral("DateTimePicker1");
    s.toName = QStringLiteral("DateTimePicker2");
    s.printCaption = printCaption;
    s.size = {1000, 640};
    s.enterSearchesEmpty = true;
    s.forgetsNoneListed = true;
    return s;
}

AuditListWindow::AuditListWindow(const Setup &setup, QWidget *parent)
    : QWidget(parent), m_report(std::make_unique<TfrReport>()), m_setup(setup)
{
    // Mode 2 needs both a list in the setup and G.gSaleListMode 2; every other case opens on the
    // audit page.
    m_mode = setup.list && G.gSaleListMode == 2 ? 2 : 1;
    m_documentModel = new DataSetModel(this);
    m_lineModel = new DataSetModel(this);
    m_auditPage = new QWidget(this);
    QWidget *page = m_auditPage;
    const Names &n = setup.names;
    if (!setup.fromName.isEmpty()) {
        fromDate = datePicker(setup.fromName, page);
        toDate = datePicker(setup.toName, page);
    }
    queryCombo = new QComboBox(page);
    queryCombo->setObjectName(QString::fromUtf8(n.query));
    // Entry 0 is 显示全部, so entry i searches searchColumns[i - 1]; for entry 0 value(-1) gives an
    // empty column.
    queryCombo->addItems(QStringList{QStringLiteral("显示全部")} + setup.searchItems);
    fitListToEntries(queryCombo);
    searchEdit = lineEdit(QString::fromUtf8(n.search), page);
    queryButton = toolButton(QString::fromUtf8(n.queryButton), QStringLiteral("查询"), page);
    printButton = toolButton(QString::fromUtf8(n.print), setup.printCaption, page);
    documentsGrid = listGrid(QString::fromUtf8(n.documents), m_documentModel, page);
    linesGrid = listGrid(QString::fromUtf8(n.lines), m_lineModel, page);

    // The page order must follow m_mode - 1: the audit page at index 0, the list page at 1.
    pages = new QStackedLayout(this);
    pages->addWidget(m_auditPage);
    if (setup.list) {
        m_listPage = new DocumentListWindow(listOf(setup), this);
        pages->addWidget(m_listPage);
        // The filter notes the list page's first Show in m_listOpened.
        m_listPage->installEventFilter(this);
    }
    resize(setup.size);

    // Each change of the search text searches at once; the drop-down searches by itself only when
    // 显示全部 is chosen again, other entries wait for text or the button.
    connect(searchEdit, &QLineEdit::textChanged, this, &AuditListWindow::search);
    connect(queryButton, &QToolButton::clicked, this, &AuditListWindow::search);
    connect(queryCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i == 0)
            search();
    });
    searchEdit->installEventFilter(this);
    m_audit = std::make_unique<AuditDocuments>(this, documentsGrid, m_documentModel, linesGrid, m_lineModel);
    // m_audit is made after the grids and models it drives; its listed hook runs afterReload after
    // every listing.
    m_audit->listed = [this] { afterReload(); };
    // Before the first showing this only sets the title and the page; formShow does the first
    // listing.
    showMode(m_mode);
}

AuditListWindow::~AuditListWindow() = default;

void AuditListWindow::layOut(QTabWidget *lineTab, AuditFieldPanel &panel, const DocumentButtons &buttons)
{
    QWidget *page = m_auditPage;
    passButton = toolButton(QString::fromUtf8(m_setup.names.pass), QStringLiteral("通过"), page);
    cancelButton = toolButton(QString::fromUtf8(m_setup.names.cancel), QStringLiteral("取消"), page);
    connect(passButton, &QToolButton::clicked, this, buttons.pass);
    connect(cancelButton, &QToolButton::clicked, this, buttons.cancel);
    connect(printButton, &QToolButton::clicked, this, buttons.print);
    auto *bar = new QHBoxLayout;
    if (fromDate) {
        bar->addWidget(new QLabel(QStringLiteral("开单日期："), page));
        bar->addWidget(fromDate);
        bar->addWidget(new QLabel(QStringLiteral("----"), page));
        bar->addWidget(toDate);
    }
    bar->addWidget(queryCombo);
    bar->addWidget(searchEdit, 1);
    bar->addWidget(queryButton);
    bar->addStretch();
    bar->addWidget(printButton);
    layOutAuditWindow(page, bar, documentsGrid, lineTab, panel, passButton, cancelButton);
    // The set afterReload enables or clears: the panel's fields and buttons plus pass and cancel.
    m_panelControls = panel.controls + QList<QWidget *>{passButton, cancelButton};
}

// m_mode is 2 only while m_listPage exists, as the constructor and showMode set it.
const QString &AuditListWindow::currentID() const { return m_mode == 2 ? m_listPage->currentID() : m_audit->currentID(); }

int AuditListWindow::currentRow() const
{
    // -1 when no document is current or its ID is no longer found in the model.
    return m_audit->currentID().isEmpty() ? -1 : m_documentModel->findRow("ID", m_audit->currentID());
}

void AuditListWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // formShow runs on the first showing only, so a later show neither resets the dates nor lists
    // again.
    if (!m_shown) {
        m_shown = true;
        formShow();
    }
}

void AuditListWindow::formShow()
{
    const QDate today = Clock::localNow().date();
    if (fromDate) {
        // Example: on the 15th of a month the range runs from the 1st of that month to the 15th.
        fromDate->setDate(QDate(today.year(), today.month(), 1));
        toDate->setDate(today);
    }
    if (auditDate)
        auditDate->setDate(today);
    writeWindowStatus(windowTitle());
    // In mode 2 the list page lists on its own first showing.
    if (m_mode == 1) {
        listPending();
        searchEdit->setFocus();
    }
}

void AuditListWindow::showMode(int mode)
{
    // A request for mode 2 without a list page falls back to mode 1.
    m_mode = mode == 2 && m_listPage ? 2 : 1;
    const QString caption = m_mode == 2 ? m_listPage->configuration().caption : m_setup.auditCaption;
    setWindowTitle(caption);
    pages->setCurrentIndex(m_mode - 1);
    if (!m_shown)
        return; // the first showing lists the mode's documents
    writeWindowStatus(caption);
    if (m_mode == 1)
        listPending(m_audit->currentID());
    else if (m_listOpened)
        m_listPage->setConfiguration(listOf(m_setup)); // shown before: listed afresh; else its first showing lists
}

PendingSearch AuditListWindow::pendingSearch() const
{
    PendingSearch s;
    // The date range applies to searches only, not to plain listings, and only when the window has
    // date pickers.
    s.ranged = m_searched && fromDate;
    if (fromDate) {
        s.from = fromDate->date();
        s.to = toDate->date();
    }
    s.column = m_setup.searchColumns.value(queryCombo->currentIndex() - 1);
    s.text = searchEdit->text();
    return s;
}

void AuditListWindow::afterReload()
{
    // The setup's hidden columns are hidden again after every listing, since a listing loads the
    // model afresh.
    for (const QString &c : std::as_const(m_setup.hiddenColumns))
        documentsGrid->setColumnHidden(m_documentModel->fieldIndex(c), true);
    const bool none = m_audit->currentID().isEmpty();
    if (m_setup.forgetsNoneListed && none)
        G.gDocID.clear();
    // With no document listed the panel shows none and takes nothing that could not be saved.
    for (QWidget *w : std::as_const(m_panelControls)) {
        w->setEnabled(!none);
        // The auditor and the audit date are only disabled and keep their values; editable
        // drop-downs lose their text, other drop-downs keep their choice.
        if (!none || w == auditorEdit || w == auditDate)
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->clear();
        else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
            m->clear();
        else if (auto *c = qobject_cast<QComboBox *>(w); c && c->isEditable())
            c->setEditText(QString());
    }
    afterList();
}

void AuditListWindow::listPending(const QString &keepID)
{
    // A plain listing ends search mode, so pendingSearch drops the date range.
    m_searched = false;
    m_audit->reload(keepID);
}

void AuditListWindow::search()
{
    m_searched = true;
    m_audit->reload();
}

void AuditListWindow::chainOnEnter(const QList<QWidget *> &fields)
{
    m_enterChain = fields;
    for (QWidget *w : fields) {
        w->installEventFilter(this);
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }
}

bool AuditListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_listPage && event->type() == QEvent::Show)
        m_listOpened = true;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == searchEdit) {
                // Enter in the search field is always taken; it searches unless the text is empty
                // and the setup does not search on an empty Enter.
                if (m_setup.enterSearchesEmpty || !searchEdit->text().isEmpty())
                    search();
                return true;
            }
            QWidget *field = static_cast<QWidget *>(watched);
            // An editable drop-down's keys come through its own edit.
            if (auto *combo = qobject_cast<QComboBox *>(field->parentWidget()); combo && combo->lineEdit() == field)
                field = combo;
            // Enter moves the focus to the next field of the chain; on the last field, or one
            // outside it, the key goes on as usual.
            const int i = m_enterChain.indexOf(field);
            if (i >= 0 && i + 1 < m_enterChain.size()) {
                m_enterChain[i + 1]->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QList<QWidget *> AuditListWindow::addLineButtons()
{
    const Names &n = m_setup.names;
    newLineButton = toolButton(QString::fromUtf8(n.newLine), QStringLiteral("新建"), m_auditPage);
    editLineButton = toolButton(QString::fromUtf8(n.editLine), QStringLiteral("修改"), m_auditPage);
    deleteLineButton = toolButton(QString::fromUtf8(n.deleteLine), QStringLiteral("删除"), m_auditPage);
    connect(newLineButton, &QToolButton::clicked, this, &AuditListWindow::addLine);
    connect(editLineButton, &QToolButton::clicked, this, &AuditListWindow::editLine);
    connect(deleteLineButton, &QToolButton::clicked, this, &AuditListWindow::deleteLine);
    return {newLineButton, editLineButton, deleteLineButton};
}

void AuditListWindow::addLine() { m_audit->newLine(); }

void AuditListWindow::editLine() { m_audit->editLine(); }

void AuditListWindow::deleteLine() { m_audit->deleteLine(); }

void AuditListWindow::addAuditorRows(AuditFieldPanel &panel, int staffMode)
{
    auditorEdit = lineEdit("Edit2", m_auditPage);
    auditorButton = toolButton("SpeedButton2", QString(), m_auditPage);
    // Without a caption it shows a list's picture, so it is no blank sliver.
    auditorButton->setIcon(auditorButton->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    auditorButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auditorButton->setToolTip(QStringLiteral("选择审核人"));
    auditDate = datePicker("DateTimePicker3", m_auditPage);
    connect(auditorButton, &QToolButton::clicked, this, [this, staffMode] { openStaffPicker(this, staffMode); });
    panel.add(QStringLiteral("审核人："), auditorEdit, auditorButton);
    panel.add(QStringLiteral("审核日期："), auditDate);
}

bool AuditListWindow::takeAuditor(FieldRole role, const QString &which, const QString &value)
{
    // False, with nothing changed, when the window has no auditor row or the pick is not the staff
    // pick for 审核人.
    if (!auditorEdit || role != FieldRole::Staff || which != QStringLiteral("审核人"))
        return false;
    auditorEdit->setText(value);
    return true;
}

bool AuditListWindow::lineMessage(int message)
{
    // The refresh after a line action is a plain listing, so pendingSearch drops the date range
    // for it.
    if (message == WM_AUD_FIT_NEW || message == WM_AUD_FIT_UPDATE || message == WM_AUD_FIT_MDF)
        m_searched = false;
    return m_audit->lineMessage(message);
}

void AuditListWindow::settle(const DocumentApproval::Result &r, const QString &approved)
{
    switch (r.status) {
    // Settled by another client: the operator is told and the list opens again on its first
    // document.
    case DocumentApproval::Status::NotPending:
        m_audit->tellSettledElsewhere();
        listPending();
        return;
    // Short: the document stays current and its lines are opened again with the message shown.
    case DocumentApproval::Status::Short:
        notice(this, r.message);
        m_audit->loadLines();
        return;
    case DocumentApproval::Status::Approved:
        notice(this, approved);
        listPending();
        return;
    }
}

void AuditListWindow::cancelCurrent(const std::function<bool(qint64)> &cancel)
{
    // A current row number of 0 counts as no document, as clearCurrent leaves it.
    if (m_audit->currentID().isEmpty() || m_audit->currentRowNo() == 0)
        return;
    if (!askYesNo(this, QStringLiteral("系统提示"), QStringLiteral("您确定要取消吗?")))
        return;
    bool cancelled = false;
    try {
        cancelled = cancel(m_audit->currentRowNo());
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    // A false result from the callback is reported as settled by another client; the list is
    // opened again either way.
    if (!cancelled)
        m_audit->tellSettledElsewhere();
    listPending();
}

void AuditListWindow::printCurrent(const std::function<PrintData(const QString &)> &build, bool keepFields)
{
    // A copy, since the listings below change the current ID.
    const QString id = m_audit->currentID();
    if (id.isEmpty())
        return;
    try {
        m_lastPrint = printDocument(*m_report, build(id));
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    if (!keepFields) {
        // Without keepFields the document stays current but its fields show the stored values
        // again; with it, the typed texts come back over a plain listing.
        listPending(id);
        return;
    }
    m_searched = false;
    m_audit->reloadKeepingFields(id);
}

} // namespace orv
