/*
 * Builds the sales return audit page on the shared audit list window. setup() gives the list its
 * captions, six search entries paired by position with six columns, its date pickers and its print
 * caption. The constructor creates the header fields and lays them out beside the 销售退货明细 grid with
 * the three buttons. It then hands m_audit three hooks: open the pending returns for the current
 * search, open one return's lines, and fill the fields from a list row. Each header field writes
 * itself through m_returns when left, and 通过 reads the two paid amounts before approving.
 */
#include "sales/frmtuiaud.h"
#include "app/windowing.h"
#include "common/clock.h"
#include "common/prompt.h"
#include "data/datamodule.h"
#include "documents/auditdocuments.h"
#include "documents/entrylines.h"
#include "documents/pickers.h"
#include "goods/goodslines.h"
#include "goods/listmodel.h"
#include "report/engine/frreport.h"
#include "sales/saleslists.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace orv {

namespace {
AuditListWindow::Setup setup()
{
    AuditListWindow::Setup s;
    s.auditCaption = QStringLiteral("销售退货审核");
    s.list = salesReturnListConfig;
    // The Nth search entry searches the Nth entry of searchColumns, so both lists must keep the
    // same order and length.
    s.searchItems = {QStringLiteral("按照单据编号查询"), QStringLiteral("按照退回单位查询"), QStringLiteral("按照联系人查询"),
                     QStringLiteral("按照联系电话查询"), QStringLiteral("按照负责人查询"), QStringLiteral("按照红冲操作员查询")};
    s.searchColumns = {QStringLiteral("单据编号"), QStringLiteral("退回单位"), QStringLiteral("联系人"),
                       QStringLiteral("联系电话"), QStringLiteral("负责人"),   QStringLiteral("红冲操作员")};
    s.fromName = QStringLiteral("DateTimePicker2");
    s.toName = QStringLiteral("DateTimePicker3");
    s.printCaption = QStringLiteral("销售退货单");
    return s;
}
} // namespace

TfrmTuiAud::TfrmTuiAud(QWidget *parent)
    : AuditListWindow(setup(), parent), m_returns(db())
{
    setObjectName("frmTuiAud");
    QWidget *page = m_auditPage;
    receivableEdit = amountEdit("Edit5", page);
    receivableEdit->setReadOnly(true);
    paidEdit = amountEdit("Edit8", page);
    onAccountEdit = amountEdit("Edit9", page);
    partnerEdit = lineEdit("Edit2", page);
    contactEdit = lineEdit("Edit3", page);
    phoneEdit = lineEdit("Edit4", page);
    addressEdit = lineEdit("Edit6", page);
    memoEdit = new QPlainTextEdit(page);
    memoEdit->setObjectName("Memo1");
    memoEdit->setMaximumHeight(90);
    memoEdit->setTabChangesFocus(true); // a remark is one line of a printed form: Tab moves on
    auditorEdit = lineEdit("Edit7", page);
    auditDate = datePicker("DateTimePicker1", page);

    AuditFieldPanel panel(page);
    panel.add(QStringLiteral("应退款："), receivableEdit);
    panel.add(QStringLiteral("实退款："), paidEdit);
    panel.add(QStringLiteral("挂账金额："), onAccountEdit);
    panel.add(QStringLiteral("退回单位："), partnerEdit);
    panel.add(QStringLiteral("联系人："), contactEdit);
    panel.add(QStringLiteral("联系电话："), phoneEdit);
    panel.add(QStringLiteral("地址："), addressEdit);
    panel.add(QStringLiteral("备注："), memoEdit);
    panel.add(QStringLiteral("审核人："), auditorEdit);
    panel.add(QStringLiteral("审核日期："), auditDate);
    // The three callbacks follow the button order 通过, 取消, print, each calling the matching
    // SpeedButton handler.
    layOut(auditLineTab(page, QStringLiteral("销售退货明细"), linesGrid, {}), panel,
           {[this] { SpeedButton5Click(); }, [this] { SpeedButton3Click(); }, [this] { SpeedButton4Click(); }});

    // Each amount typed puts the rest of 应退款 into the other.
    connect(paidEdit, &QLineEdit::textEdited, this, [this] { followOnAccount(receivableEdit, paidEdit, onAccountEdit); });
    connect(onAccountEdit, &QLineEdit::textEdited, this,
            [this] { followOnAccount(receivableEdit, onAccountEdit, paidEdit); });
    chainOnEnter({receivableEdit, paidEdit, onAccountEdit, partnerEdit});

    m_audit->documentName = QStringLiteral("销售退货单");
    // pendingSearch() is read each time m_audit runs this hook, not when the hook is set, so each
    // reopening uses the search as it then stands.
    m_audit->openDocuments = [this](DataSet &ds) { m_returns.openPending(ds, pendingSearch()); };
    m_audit->openLines = [this](DataSet &ds, const QString &id) { m_returns.openLines(ds, id); };
    m_audit->showDocument = [this](int row) { showReturn(row); };
    // The amount fields are registered too, the read-only receivableEdit included, so leaving any
    // of them runs the amount branch of the save.
    saveOnLeave(partnerEdit, SalesReturnField::Partner);
    saveOnLeave(contactEdit, SalesReturnField::Contact);
    saveOnLeave(phoneEdit, SalesReturnField::Phone);
    saveOnLeave(addressEdit, SalesReturnField::Address);
    saveOnLeave(memoEdit, SalesReturnField::Memo);
    saveOnLeave(auditorEdit, SalesReturnField::Auditor);
    saveOnLeave(auditDate, SalesReturnField::AuditDate);
    saveOnLeave(receivableEdit, SalesReturnField::Receivable);
    saveOnLeave(paidEdit, SalesReturnField::Paid);
    saveOnLeave(onAccountEdit, SalesReturnField::OnAccount);
}

TfrmTuiAud::~TfrmTuiAud() = default;

// Leaving any field shows 0 in the empty amounts; only the field left is written, and only
// while the return is pending. The list is opened again either way.
void TfrmTuiAud::saveOnLeave(QWidget *field, SalesReturnField which)
{
    m_audit->saveOnLeave(field, [this, field, which](const QString &id) {
        // Empty amounts become "0" before anything is read, so readAmountField never sees empty
        // text for an amount.
        for (QLineEdit *e : {receivableEdit, paidEdit, onAccountEdit})
            if (e->text().isEmpty())
                e->setText(QStringLiteral("0"));
        // Only a QLineEdit registered for one of the three amount columns takes this branch. The
        // caption chosen here is the name readAmountField gets, and when the text does not read as
        // an amount nothing is written.
        if (auto *e = qobject_cast<QLineEdit *>(field); e && (which == SalesReturnField::Receivable ||
                                                              which == SalesReturnField::Paid || which == SalesReturnField::OnAccount)) {
            if (const auto amount = readAmountField(this, e, which == SalesReturnField::Paid ? "实退款" : which == SalesReturnField::OnAccount ? "挂账金额" : "应退款"))
                m_returns.saveAmount(id, which, *amount);
        } else if (field == auditDate) {
            // The date is written as ISO text, year-month-day, whatever form the picker displays.
            m_returns.saveText(id, which, auditDate->date().toString(Qt::ISODate));
        } else if (field == memoEdit) {
            m_returns.saveText(id, which, memoEdit->toPlainText());
        } else {
            // The fields that reach here are partner, contact, phone, address and auditor, each
            // written as its raw text.
            m_returns.saveText(id, which, static_cast<QLineEdit *>(field)->text());
        }
    });
}

// Fills the header from the selected list row; 审核人 and 审核日期 are not set here, so they keep
// whatever they showed before.
void TfrmTuiAud::showReturn(int row)
{
    partnerEdit->setText(m_documentModel->text(row, "退回单位"));
    contactEdit->setText(m_documentModel->text(row, "联系人"));
    phoneEdit->setText(m_documentModel->text(row, "联系电话"));
    addressEdit->setText(m_documentModel->text(row, "地址"));
    receivableEdit->setText(m_documentModel->text(row, "应退款"));
    paidEdit->setText(m_documentModel->text(row, "实退款"));
    onAccountEdit->setText(m_documentModel->text(row, "挂账金额"));
    memoEdit->setPlainText(m_documentModel->text(row, "备注"));
}

void TfrmTuiAud::SpeedButton5Click()
{
    const QString id = m_audit->currentID();
    // With no pending return selected, the button only reopens the pending list.
    if (id.isEmpty()) {
        listPending();
        return;
    }
    // A blank 实退款 takes the whole 应退款: with 应退款 120 and 实退款 empty, 120 is approved as paid. 挂账金额
    // is taken as it stands.
    if (paidEdit->text().isEmpty())
        paidEdit->setText(receivableEdit->text());
    const auto paid = readAmountField(this, paidEdit, "实退款");
    // 挂账金额 is read only when 实退款 reads, so a bad 实退款 stops the approval before the second field is
    // looked at.
    const auto onAccount = paid ? readAmountField(this, onAccountEdit, "挂账金额") : std::nullopt;
    if (!paid || !onAccount)
        return;
    bool approved = false;
    // An exception from approve is shown and the method returns at once, leaving the list as it
    // is. A false result is reported through tellSettledElsewhere instead of the notice.
    try {
        approved = m_returns.approve(id, *paid, *onAccount);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    if (approved)
        notice(this, QStringLiteral("财务审核完毕"));
    else
        m_audit->tellSettledElsewhere();
    // Both outcomes reopen the pending list, so it shows the return's new state.
    listPending();
}

void TfrmTuiAud::SpeedButton3Click()
{
    // cancelCurrent passes the lambda the current return's row number and cancels it through
    // m_returns.
    cancelCurrent([this](qint64 rowNo) { return m_returns.cancel(rowNo); });
}

void TfrmTuiAud::SpeedButton4Click()
{
    // The print comes from salesReturnPrint, built from the return as stored under the current ID.
    printCurrent([](const QString &id) { return salesReturnPrint(db(), id); });
}

} // namespace orv
