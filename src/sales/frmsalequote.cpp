/*
 * Approves pending sales orders. The audit list opens pending orders and their lines through
 * m_orders, and choosing a row fills the amount, partner and remark fields from the document
 * model. Leaving an edited field writes it back to the order; m_keepSelected then lets the reload
 * that follows keep the partner snapshot taken earlier. Approving passes that snapshot, the remark
 * and the on-account amount to SalesOrders::approve and acts on the status it returns. Cancelling
 * works by the current order's 流水号, and printing goes through printCurrent.
 */
#include "sales/frmsalequote.h"
#include "app/windowing.h"
#include "common/prompt.h"
#include "data/datamodule.h"
#include "documents/auditdocuments.h"
#include "documents/entrylines.h"
#include "documents/pickers.h"
#include "goods/goodslines.h"
#include "goods/listmodel.h"
#include "report/engine/frreport.h"
#include "sales/saleslists.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

namespace orv {

namespace {
// Built before the base class is constructed, because its result is the first argument of the
// AuditListWindow constructor; searchItems and searchColumns are listed in matching order.
AuditListWindow::Setup setup()
{
    AuditListWindow::Setup s;
    s.auditCaption = QStringLiteral("销售订单审核");
    s.list = salesOrderListConfig;
    s.searchItems = {QStringLiteral("按照单据编号查询"), QStringLiteral("按照购买单位查询"), QStringLiteral("按照联系人查询"),
                     QStringLiteral("按照联系电话查询"), QStringLiteral("按照经办人查询")};
    s.searchColumns = {QStringLiteral("单据编号"), QStringLiteral("购买单位"), QStringLiteral("联系人"),
                       QStringLiteral("联系电话"), QStringLiteral("经办人")};
    s.fromName = QStringLiteral("DateTimePicker1");
    s.toName = QStringLiteral("DateTimePicker2");
    s.printCaption = QStringLiteral("销售订单");
    s.hiddenColumns = {QStringLiteral("传真")};
    return s;
}
} // namespace

TfrmSaleQuote::TfrmSaleQuote(QWidget *parent)
    : AuditListWindow(setup(), parent), m_orders(db())
{
    setObjectName("frmSaleQuote");
    QWidget *page = m_auditPage;
    // The line buttons are made here so that auditLineTab can place them beside linesGrid when
    // layOut runs below.
    const QList<QWidget *> lineButtons = addLineButtons();
    receivableEdit = amountEdit("Edit7", page);
    // Read-only because the receivable comes from the lines: onWindowMessage copies it from the
    // model after each line change.
    receivableEdit->setReadOnly(true);
    receivedEdit = amountEdit("Edit8", page);
    onAccountEdit = amountEdit("Edit9", page);
    buyerEdit = lineEdit("Edit2", page);
    contactEdit = lineEdit("Edit3", page);
    phoneEdit = lineEdit("Edit4", page);
    faxEdit = lineEdit("Edit5", page);
    addressEdit = lineEdit("Edit6", page);
    memoEdit = new QPlainTextEdit(page);
    memoEdit->setObjectName("Memo1");
    memoEdit->setMaximumHeight(90);
    memoEdit->setTabChangesFocus(true); // a remark is one line of a printed form: Tab moves on
    printBillBox = new QCheckBox(QStringLiteral("打印销售单"), page);
    printBillBox->setObjectName("CheckBox1");
    // Hidden; it receives the bill number that a successful approval returns.
    billNumberEdit = lineEdit("No", page);
    billNumberEdit->hide();

    AuditFieldPanel panel(page);
    panel.add(QStringLiteral("合计应收："), receivableEdit);
    panel.add(QStringLiteral("实际收款："), receivedEdit);
    panel.add(QStringLiteral("挂账金额："), onAccountEdit);
    panel.add(QStringLiteral("购买单位："), buyerEdit);
    panel.add(QStringLiteral("  联系人："), contactEdit);
    panel.add(QStringLiteral("联系电话："), phoneEdit);
    panel.add(QStringLiteral("    地址："), addressEdit);
    panel.add(QStringLiteral("备注："), memoEdit);
    panel.add(QString(), printBillBox);
    // The three actions are bound in the order approve, cancel, print.
    layOut(auditLineTab(page, QStringLiteral("销售订单明细"), linesGrid, lineButtons), panel,
           {[this] { SpeedButton5Click(); }, [this] { SpeedButton3Click(); }, [this] { SpeedButton4Click(); }});
    faxEdit->hide(); // never shown nor saved: no window writes 传真

    // textEdited fires only on user typing, so the setText calls in showOrder and onWindowMessage
    // do not start this recalculation of the other amount.
    connect(receivedEdit, &QLineEdit::textEdited, this,
            [this] { followPaid(receivableEdit, receivedEdit, onAccountEdit); });
    connect(onAccountEdit, &QLineEdit::textEdited, this,
            [this] { followOnAccount(receivableEdit, onAccountEdit, receivedEdit); });
    chainOnEnter({receivableEdit, receivedEdit, onAccountEdit, buyerEdit});

    m_audit->auditKind = 2;
    m_audit->documentName = QStringLiteral("销售订单");
    // m_audit calls these to open pending orders, open one order's lines, show a row and delete a
    // line by its row number.
    m_audit->openDocuments = [this](DataSet &ds) { m_orders.openPending(ds, pendingSearch()); };
    m_audit->openLines = [this](DataSet &ds, const QString &id) { m_orders.openLines(ds, id); };
    m_audit->showDocument = [this](int row) { showOrder(row); };
    m_audit->removeLine = [this](const QString &id, qint64 rowNo) { m_orders.deleteLine(id, rowNo); };
    // Memo is handled by saveTextOnLeave's toPlainText branch; every other field passed there must
    // be a QLineEdit because of the cast.
    saveTextOnLeave(buyerEdit, SalesOrderField::Buyer);
    saveTextOnLeave(contactEdit, SalesOrderField::Contact);
    saveTextOnLeave(phoneEdit, SalesOrderField::Phone);
    saveTextOnLeave(addressEdit, SalesOrderField::Address);
    saveTextOnLeave(memoEdit, SalesOrderField::Memo);
    saveAmountOnLeave(receivableEdit, SalesOrderField::Receivable, "合计应收");
    saveAmountOnLeave(receivedEdit, SalesOrderField::Received, "实际收款");
    saveAmountOnLeave(onAccountEdit, SalesOrderField::OnAccount, "挂账金额");
}

TfrmSaleQuote::~TfrmSaleQuote() = default;

// A field saved on leaving it, only while the order is pending; the list is opened again either way.
void TfrmSaleQuote::saveTextOnLeave(QWidget *field, SalesOrderField which)
{
    m_audit->saveOnLeave(field, [this, field, which](const QString &id) {
        // Set before the save so that the showOrder run by the reopened list keeps m_selected
        // instead of taking the partner again.
        m_keepSelected = true;
        // memoEdit is a QPlainTextEdit, so it cannot go through the QLineEdit cast used for the
        // other fields.
        const QString text = field == memoEdit ? memoEdit->toPlainText() : static_cast<QLineEdit *>(field)->text();
        m_orders.saveText(id, which, text);
    });
}

void TfrmSaleQuote::saveAmountOnLeave(QLineEdit *field, SalesOrderField which, const char *name)
{
    m_audit->saveOnLeave(field, [this, field, which, name](const QString &id) {
        m_keepSelected = true;
        // When readAmountField yields no value, nothing is saved, but m_keepSelected is still set.
        if (const auto amount = readAmountField(this, field, name))
            m_orders.saveAmount(id, which, *amount);
    });
}

// The partner of the selected order, as the approval's voucher names it.
void TfrmSaleQuote::takeSelected(int row)
{
    // The approval uses this snapshot, not the fields on screen, so later edits to the buyer or
    // contact do not change it.
    m_selectedID = m_documentModel->text(row, "ID");
    m_selected.partner = m_documentModel->text(row, "购买单位");
    m_selected.partnerCode = m_documentModel->text(row, "单位编号");
    m_selected.contact = m_documentModel->text(row, "联系人");
    m_selected.phone = m_documentModel->text(row, "联系电话");
    m_selected.department = m_documentModel->text(row, "销售单位");
}

void TfrmSaleQuote::showOrder(int row)
{
    // The flag is cleared on every call, so it affects only the next showOrder. Example: leaving
    // contactEdit on order A sets it, and the reload that shows A again keeps A's snapshot; if the
    // reload shows B, B's values are taken.
    const bool keep = m_keepSelected && m_documentModel->text(row, "ID") == m_selectedID;
    m_keepSelected = false;
    if (!keep)
        takeSelected(row);
    buyerEdit->setText(m_documentModel->text(row, "购买单位"));
    contactEdit->setText(m_documentModel->text(row, "联系人"));
    phoneEdit->setText(m_documentModel->text(row, "联系电话"));
    faxEdit->setText(m_documentModel->text(row, "传真"));
    addressEdit->setText(m_documentModel->text(row, "地址"));
    receivableEdit->setText(m_documentModel->text(row, "应收款"));
    receivedEdit->setText(m_documentModel->text(row, "实收款"));
    onAccountEdit->setText(m_documentModel->text(row, "挂账金额"));
    memoEdit->setPlainText(m_documentModel->text(row, "备注"));
}

void TfrmSaleQuote::onWindowMessage(int message)
{
    // Only line changes matter here; any other message is ignored.
    if (!lineMessage(message))
        return;
    // A line change set the amounts from the lines: the fields show them, the partner is taken again.
    const int row = currentRow();
    // With no current row there is nothing to refresh.
    if (row < 0)
        return;
    takeSelected(row);
    receivableEdit->setText(m_documentModel->text(row, "应收款"));
    receivedEdit->setText(m_documentModel->text(row, "实收款"));
    onAccountEdit->setText(m_documentModel->text(row, "挂账金额"));
}

void TfrmSaleQuote::SpeedButton5Click()
{
    const QString id = m_audit->currentID();
    // With no current order the pending list is simply opened again.
    if (id.isEmpty()) {
        listPending();
        return;
    }
    const auto onAccount = readAmountField(this, onAccountEdit, "挂账金额");
    // An unreadable on-account amount stops the approval and returns focus so it can be corrected.
    if (!onAccount) {
        onAccountEdit->setFocus();
        return;
    }
    // A copy, so the remark and amount set next do not change m_selected.
    SalesOrders::Approval a = m_selected;
    a.remark = memoEdit->toPlainText();
    a.onAccount = *onAccount;
    SalesOrders::Approved done;
    try {
        done = m_orders.approve(id, a);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    switch (done.result.status) {
    // Already settled by someone else: the operator is told and the stale list is replaced.
    case DocumentApproval::Status::NotPending:
        m_audit->tellSettledElsewhere();
        listPending();
        return;
    // The order stays pending; the message is shown and the lines are reloaded.
    case DocumentApproval::Status::Short:
        notice(this, done.result.message);
        m_audit->loadLines();
        return;
    case DocumentApproval::Status::Approved:
        break;
    }
    billNumberEdit->setText(done.billNumber);
    notice(this, QStringLiteral("审核成功"));
    // A print failure is only reported: the approval stands and the list is still reopened below.
    if (printBillBox->isChecked()) {
        try {
            m_lastPrint = printDocument(*m_report, salesBillPrint(db(), id));
        } catch (const std::exception &e) {
            showError(this, e);
        }
    }
    // The list is reopened with the approved order's id passed.
    listPending(id);
}

void TfrmSaleQuote::SpeedButton3Click()
{
    const QModelIndex current = documentsGrid->currentIndex();
    // A valid current index and a non-zero current row number are both needed before anything is
    // offered.
    if (!current.isValid() || m_audit->currentRowNo() == 0)
        return;
    // An order without 实收款 was never priced by its entry: it is not offered for cancelling.
    if (m_documentModel->text(current.row(), "实收款").isEmpty())
        return;
    if (!askYesNo(this, QStringLiteral("系统提示"), QStringLiteral("您确定要取消吗?")))
        return;
    bool cancelled = false;
    try {
        // QString::toLongLong gives 0 for text it cannot read, and that 0 is what cancel then
        // receives.
        cancelled = m_orders.cancel(m_documentModel->text(current.row(), "流水号").toLongLong());
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    // A false result means the order was no longer cancellable here, so the operator is told it
    // was settled elsewhere.
    if (!cancelled)
        m_audit->tellSettledElsewhere();
    listPending();
}

void TfrmSaleQuote::SpeedButton4Click()
{
    // Prints the order form through salesOrderPrint, while approving prints through
    // salesBillPrint.
    printCurrent([](const QString &id) { return salesOrderPrint(db(), id); });
}

} // namespace orv
