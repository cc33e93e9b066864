/*
 * Builds the purchase-return audit window on top of the shared audit list. The constructor lays
 * out the lines tab, the three amount boxes and the auditor rows. It then fills the audit hooks so
 * the base class lists pending returns, loads a return's lines and shows its amounts through
 * showReturn. receivedEdited and onWindowMessage keep 挂账金额 in step with 实际收款 and 合计应收.
 * SpeedButton5Click checks the two editable amounts before building the approval. Cancel and print
 * go through base-class helpers that call m_returns, which every hook and button here reads and
 * writes through.
 */
#include "purchasing/frmjintuiaud.h"
#include "common/prompt.h"
#include "data/datamodule.h"
#include "documents/auditdocuments.h"
#include "documents/entrylines.h"
#include "goods/listmodel.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

namespace orv {

namespace {
// The search captions and the field names are listed position for position, so 按照单据编号查询 pairs with
// 单据编号, 按照供应商查询 with 供应商 and 按照经办人查询 with 经办人.
AuditListWindow::Setup setup()
{
    return AuditListWindow::Setup::auditOnly(QStringLiteral("进货退货审核"),
                                             {QStringLiteral("按照单据编号查询"), QStringLiteral("按照供应商查询"), QStringLiteral("按照经办人查询")},
                                             {QStringLiteral("单据编号"), QStringLiteral("供应商"), QStringLiteral("经办人")}, QStringLiteral("进货退货单"));
}
constexpr int kAuditorStaffMode = 32;

// A box left empty counts as 0; anything else must be a number.
std::optional<CheckFailure> amountBox(QLineEdit *box, const char *name)
{
    // Writing the 0 back means both checkNumberField and the later toNumber read in
    // SpeedButton5Click see a number, and the operator sees the 0 that was used.
    if (box->text().isEmpty())
        box->setText(QStringLiteral("0"));
    // checkNumberField receives the box's object name (Edit3 or Edit4) alongside the caption used
    // in its message.
    return checkNumberField(box->text(), name, box->objectName().toUtf8().constData());
}
} // namespace

// m_returns is opened on db() in the initializer list, before the body installs the hook lambdas
// that use it.
TfrmJinTuiAud::TfrmJinTuiAud(QWidget *parent) : AuditListWindow(setup(), parent), m_returns(db())
{
    setObjectName("frmJinTuiAud");
    QWidget *page = m_auditPage;
    QTabWidget *tabs = auditLineTab(page, QStringLiteral("进货退货明细"), linesGrid, addLineButtons());
    // This box is read-only; its text comes from the document model, in showReturn and again in
    // onWindowMessage after a line change.
    receivableEdit = amountEdit("Edit5", page);
    receivableEdit->setReadOnly(true);
    receivedEdit = amountEdit("Edit3", page);
    onAccountEdit = amountEdit("Edit4", page);
    AuditFieldPanel panel(page);
    panel.add(QStringLiteral("合计应收："), receivableEdit);
    panel.add(QStringLiteral("实际收款："), receivedEdit);
    panel.add(QStringLiteral("挂账金额："), onAccountEdit);
    addAuditorRows(panel, kAuditorStaffMode);
    layOut(tabs, panel, {[this] { SpeedButton5Click(); }, [this] { SpeedButton3Click(); }, [this] { SpeedButton4Click(); }});

    // textEdited fires only for the operator's own edits, not for setText, so showReturn filling
    // the boxes does not recompute 挂账金额.
    connect(receivedEdit, &QLineEdit::textEdited, this, &TfrmJinTuiAud::receivedEdited);
    chainOnEnter({receivableEdit, receivedEdit, onAccountEdit, auditorEdit});

    m_audit->auditKind = 3;
    m_audit->documentName = QStringLiteral("进货退货单");
    // These are the hooks the base audit list calls: openDocuments refills the pending list for
    // the current search, openLines loads a return's lines by ID, showDocument fills the boxes for
    // a row, and removeLine deletes a line by its row number.
    m_audit->openDocuments = [this](DataSet &ds) { m_returns.openPending(ds, pendingSearch()); };
    m_audit->openLines = [this](DataSet &ds, const QString &id) { m_returns.openLines(ds, id); };
    m_audit->showDocument = [this](int row) { showReturn(row); };
    m_audit->removeLine = [this](const QString &id, qint64 rowNo) { m_returns.deleteLine(id, rowNo); };
    // A line change keeps 实际收款 as the operator typed it (onWindowMessage sets the other two).
    for (QWidget *w : {receivableEdit, receivedEdit, onAccountEdit})
        m_audit->keepWhileReloading(w);
}

TfrmJinTuiAud::~TfrmJinTuiAud() = default;

// Copies the selected row's 合计应收, 实际收款 and 挂账金额 as stored, without recomputing, so the saved split
// shows unchanged.
void TfrmJinTuiAud::showReturn(int row)
{
    receivableEdit->setText(m_documentModel->text(row, "合计应收"));
    receivedEdit->setText(m_documentModel->text(row, "实际收款"));
    onAccountEdit->setText(m_documentModel->text(row, "挂账金额"));
}

void TfrmJinTuiAud::onWindowMessage(int message)
{
    if (!lineMessage(message))
        return;
    // The lines changed: 合计应收 is theirs again and 挂账金额 what 实际收款 leaves of it, so the
    // approval stores amounts that agree with the lines.
    const int row = currentRow();
    // With no return selected (row -1) there is nothing to re-read, so the boxes keep their text.
    if (row < 0)
        return;
    receivableEdit->setText(m_documentModel->text(row, "合计应收"));
    followPaid(receivableEdit, receivedEdit, onAccountEdit);
}

// Only auditor fields are taken; the result is whatever takeAuditor reports about using the value.
bool TfrmJinTuiAud::setField(FieldRole role, const QString &which, const QString &value)
{
    return takeAuditor(role, which, value);
}

void TfrmJinTuiAud::receivedEdited() { followPaid(receivableEdit, receivedEdit, onAccountEdit); }

void TfrmJinTuiAud::SpeedButton5Click()
{
    // An empty ID means no return is selected, and the button does nothing.
    const QString id = m_audit->currentID();
    if (id.isEmpty())
        return;
    // Both amountBox calls run while the list is built, before the loop starts, so both empty
    // boxes become 0 even when the first one fails. The first failure found (实际收款 before 挂账金额) is
    // shown, its box is focused and approval stops, so at most one message appears.
    for (const auto &f : {amountBox(receivedEdit, "实际收款"), amountBox(onAccountEdit, "挂账金额")})
        if (f) {
            notice(this, f->message);
            if (QWidget *w = findChild<QWidget *>(f->focus))
                w->setFocus();
            return;
        }
    PurchaseReturns::Approval a;
    a.auditor = auditorEdit->text();
    // The audit date is stored as ISO 8601 text (yyyy-MM-dd), whatever format the date editor
    // displays.
    a.auditDate = auditDate->date().toString(Qt::ISODate);
    a.received = toNumber(receivedEdit->text());
    a.onAccount = toNumber(onAccountEdit->text());
    DocumentApproval::Result r;
    // A std::exception thrown by the approval shows an error and returns before settle is reached.
    try {
        r = m_returns.approve(id, a);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    settle(r, QStringLiteral("采购退货审核成功货品成功出库"));
}

void TfrmJinTuiAud::SpeedButton3Click()
{
    // cancelCurrent supplies the selected row number; the cancellation itself is
    // PurchaseReturns::cancel.
    cancelCurrent([this](qint64 rowNo) { return m_returns.cancel(rowNo); });
}

void TfrmJinTuiAud::SpeedButton4Click()
{
    // Every pending return listed again on the printed one; the boxes keep what they show.
    printCurrent([this](const QString &id) { return m_returns.print(id); }, true);
}

} // namespace orv
