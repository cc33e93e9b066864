/*
 * Builds the purchase-order audit window on the shared audit list and connects it to
 * PurchaseOrders. setup names the widgets and search items. The constructor adds the header panel
 * and installs the hooks the base class uses to list pending orders for the search box, load lines
 * and show a header through showOrder. saveOnLeave stores each header field by itself.
 * SpeedButton5Click proposes a bill number, passes the current order into a purchase bill,
 * optionally prints the bill and reloads the list; printStored builds both bill and order prints
 * from the stored record.
 */
#include "purchasing/frmpuchaud.h"
#include "app/frmtime.h"
#include "app/windowing.h"
#include "documents/entrywindow.h"
#include "data/datamodule.h"
#include "documents/auditdocuments.h"
#include "documents/pickers.h"
#include "goods/frmchoosegys.h"
#include "goods/listmodel.h"
#include "partners/staffcombo.h"
#include "purchasing/purchasingschema.h"
#include "report/engine/frreport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace orv {

namespace {
AuditListWindow::Setup setup()
{
    AuditListWindow::Setup s;
    s.names.query = "ComboBoxQuery";
    s.names.search = "EditContent";
    s.names.queryButton = "SpeedButton4";
    s.names.print = "SpeedButton3";
    s.names.documents = "DBGrid1";
    s.names.lines = "DBGrid2";
    s.names.cancel = "SpeedButton6";
    s.names.newLine = "SpeedButtonnew";
    s.names.editLine = "SpeedButtonMdf";
    s.names.deleteLine = "SpeedButtonDel";
    s.auditCaption = QStringLiteral("采购审核");
    // These items must stay in the order of OrderSearch, because openDocuments turns the combo's
    // index straight into that enum.
    s.searchItems = {QStringLiteral("按单据编号查询"), QStringLiteral("按供应商查询"), QStringLiteral("按负责人查询")};
    s.printCaption = QStringLiteral("打印");
    s.size = {1000, 640};
    s.enterSearchesEmpty = true;
    return s;
}
} // namespace

TfrmPuchAud::TfrmPuchAud(QWidget *parent) : AuditListWindow(setup(), parent), m_orders(db())
{
    setObjectName("frmPuchAud");
    QWidget *page = m_auditPage;
    printButton->setToolTip(QStringLiteral("打印采购订单"));
    // EditNo stays hidden: it carries the proposed bill number into the pass and then receives the
    // number actually used.
    billNoEdit = lineEdit("EditNo", page);
    billNoEdit->hide();

    QTabWidget *tabs = auditLineTab(page, QStringLiteral("采购订单明细"), linesGrid, addLineButtons());
    supplierEdit = lineEdit("EditGongMan", page);
    fitWidthTo(supplierEdit, kPartySample);
    supplierButton = toolButton("SpeedButton2", QStringLiteral("..."), page);
    dateEdit = lineEdit("EditDate", page);
    dateButton = toolButton("SpeedButton1", QStringLiteral("..."), page);
    // The manager and auditor boxes both list StaffRole::StoreKeeper staff by name only.
    managerCombo = new StaffCombo("ComboBoxman", StaffRole::StoreKeeper, StaffText::NameOnly, page);
    memoEdit = lineEdit("EditMemo", page);
    auditorCombo = new StaffCombo("ComboBox1", StaffRole::StoreKeeper, StaffText::NameOnly, page);
    printBox = new QCheckBox(QStringLiteral("打印采购单"), page);
    printBox->setObjectName("CheckBox1");

    AuditFieldPanel panel(page);
    panel.add(QStringLiteral("供应商："), supplierEdit, supplierButton);
    panel.add(QStringLiteral(" 日期："), dateEdit, dateButton);
    panel.add(QStringLiteral("负责人："), managerCombo);
    panel.add(QStringLiteral(" 备注："), memoEdit);
    panel.add(QStringLiteral("审核人："), auditorCombo);
    // The print box goes into column 1 of the next free row, and the row counter is advanced by
    // hand.
    panel.layout->addWidget(printBox, panel.row++, 1);
    // The actions are, in order, pass, cancel and print.
    layOut(tabs, panel, {[this] { SpeedButton5Click(); }, [this] { SpeedButton6Click(); }, [this] { SpeedButton3Click(); }});

    connect(dateButton, &QToolButton::clicked, this, &TfrmPuchAud::SpeedButton1Click);
    connect(supplierButton, &QToolButton::clicked, this, &TfrmPuchAud::SpeedButton2Click);
    chainOnEnter({managerCombo, memoEdit});

    m_audit->auditKind = 1;
    m_audit->documentName = QStringLiteral("采购订单");
    m_audit->openDocuments = [this](DataSet &ds) {
        // The query combo's index becomes the OrderSearch value, clamped to 0 when nothing is
        // selected (index -1).
        m_orders.openPending(ds, OrderSearch(qMax(0, queryCombo->currentIndex())), searchEdit->text());
    };
    m_audit->openLines = [this](DataSet &ds, const QString &id) { m_orders.openLines(ds, id); };
    m_audit->showDocument = [this](int row) { showOrder(row); };
    m_audit->removeLine = [this](const QString &id, qint64 rowNo) { m_orders.deleteLine(id, rowNo); };
    // Each field is written to the current order on its own, keyed by the order ID, when focus
    // leaves its widget.
    m_audit->saveOnLeave(supplierEdit,
                         [this](const QString &id) { m_orders.saveField(id, OrderField::Supplier, supplierEdit->text()); });
    m_audit->saveOnLeave(dateEdit, [this](const QString &id) {
        m_orders.saveField(id, OrderField::Date, dateEdit->text());
        // saveField gets the text as typed; afterwards the box shows the stored form of the date
        // when storedDate can convert it, and the typed text otherwise.
        dateEdit->setText(storedDate(dateEdit->text()).value_or(dateEdit->text()));
    });
    m_audit->saveOnLeave(managerCombo,
                         [this](const QString &id) { m_orders.saveField(id, OrderField::Manager, managerCombo->text()); });
    m_audit->saveOnLeave(memoEdit, [this](const QString &id) { m_orders.saveField(id, OrderField::Memo, memoEdit->text()); });
}

TfrmPuchAud::~TfrmPuchAud() = default;

// Fills the header boxes from the row's 日期, 负责人, 供应商 and 备注 columns; the auditor box is not taken
// from the row.
void TfrmPuchAud::showOrder(int row)
{
    dateEdit->setText(m_documentModel->text(row, "日期"));
    managerCombo->setText(m_documentModel->text(row, "负责人"));
    setTextFromStart(supplierEdit, m_documentModel->text(row, "供应商"));
    memoEdit->setText(m_documentModel->text(row, "备注"));
}

// Used after a pass leaves no order selected, so the boxes do not keep the passed order's header.
void TfrmPuchAud::emptyFields()
{
    supplierEdit->clear();
    dateEdit->clear();
    managerCombo->setText(QString());
    memoEdit->clear();
}

void TfrmPuchAud::onWindowMessage(int message)
{
    // Line messages stop here once lineMessage has handled them; of the remaining messages, only
    // the date pick is taken.
    if (lineMessage(message))
        return;
    if (message == WM_DATE_CHOSEN)
        dateEdit->setText(G.gDateAndTime.Date);
}

// Only supplier picks are taken, whatever which is; every other role returns false.
bool TfrmPuchAud::setField(FieldRole role, const QString &, const QString &value)
{
    if (role != FieldRole::Supplier)
        return false;
    setTextFromStart(supplierEdit, value);
    return true;
}

void TfrmPuchAud::SpeedButton1Click() { openModal(frmTime, true, this); }

void TfrmPuchAud::SpeedButton2Click() { openSupplierPicker(this, 9); }

void TfrmPuchAud::SpeedButton5Click()
{
    // The bill number is proposed before the selection is checked, so a failing proposal shows an
    // error even when no order is selected.
    try {
        billNoEdit->setText(m_orders.ledger().numbers(purchaseBillNumbers()).propose());
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    const QString id = currentOrderID();
    if (id.isEmpty())
        return;
    std::optional<QString> billNo;
    try {
        PurchaseOrders::Pass p;
        // The proposed number goes in as the wanted one; pass returns the number used, or no value
        // in the case handled below.
        p.wantedNo = billNoEdit->text();
        p.auditor = auditorCombo->text();
        p.manager = managerCombo->text();
        p.supplier = supplierEdit->text();
        p.memo = memoEdit->text();
        p.today = today();
        billNo = m_orders.pass(id, p);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    if (!billNo) {
        // Another client passed or cancelled it first: told so, the list follows.
        m_audit->tellSettledElsewhere();
        listPending();
        return;
    }
    // The bill number actually used replaces the proposal.
    billNoEdit->setText(*billNo);
    // The bill prints from the stored record with the bill family, keyed by the order's ID.
    if (printBox->isChecked())
        printStored(true, id);
    // The reload drops the passed order; if no order is then selected, the header boxes are
    // emptied.
    listPending();
    if (currentOrderID().isEmpty())
        emptyFields();
    notice(this, QStringLiteral("审核完毕,采购单通过"));
}

void TfrmPuchAud::SpeedButton6Click()
{
    cancelCurrent([this](qint64 rowNo) { return m_orders.cancel(rowNo); });
}

void TfrmPuchAud::SpeedButton3Click()
{
    const QString id = currentOrderID();
    if (id.isEmpty())
        return;
    // Prints the order itself (bill false), then reloads the pending list with this ID.
    printStored(false, id);
    listPending(id);
}

void TfrmPuchAud::printStored(bool bill, const QString &id)
{
    // Bills and orders share this path and differ only in family. The company heading is read from
    // the database, and three signature boxes carry 开票员, 申请人 and 负责人.
    StoredPrint s = familyStoredPrint(bill ? kPurchaseBillFamily : kPurchaseOrderFamily);
    s.companyFromDatabase = true;
    s.signatures = {{"Memo28", "开票员:", "开票员"}, {"Memo30", "申请人:", "申请人"}, {"Memo31", "负责人:", "负责人"}};
    PrintData p;
    try {
        p = storedPrint(db(), s, id);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    // The printed document is kept in m_lastPrint, replacing the previous one.
    m_lastPrint = printDocument(*m_report, p);
}

} // namespace orv
