/*
 * Builds the goods-receipt entry window. It posts purchased goods into stock and, when 直拨车间 is
 * ticked, issues them to a department as a requisition in the same posting. The constructor
 * creates the header, the goods grid, the payment boxes and the hidden direct-issue row, hides the
 * widgets that layOutForReceipt shows, then wires keys, messages and line handling. savesuoyou
 * builds the receipt header and the issue from the boxes, posts both through m_posting, and prints
 * the receipt on request and the requisition whenever the issue is on. Two proposed numbers are
 * kept, the receipt's in EditStoreNo and the requisition's in the hidden Edit5.
 */
#include "purchasing/frmpustore.h"
#include "app/frmtime.h"
#include "app/windowing.h"
#include "common/clock.h"
#include "data/datamodule.h"
#include "documents/entrykeys.h"
#include "documents/entrylines.h"
#include "documents/frmselectpuch.h"
#include "documents/pickers.h"
#include "documents/requisitionfamily.h"
#include "goods/codeentry.h"
#include "goods/frmchoosegys.h"
#include "goods/frmmdf.h"
#include "goods/goodslineview.h"
#include "ledger/documenttables.h"
#include "partners/staffcombo.h"
#include "purchasing/purchasechecks.h"
#include "purchasing/purchasingschema.h"
#include "report/engine/frreport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {
const QString kCaption = QStringLiteral("验收入库");
} // namespace

// The requisition prints into frReport2, a report the window owns, while the receipt uses
// report().
TfrmPuStore::TfrmPuStore(QWidget *parent)
    : EntryWindow(parent), m_posting(db()), frReport2(std::make_unique<TfrReport>())
{
    setObjectName("frmPuStore");
    setWindowTitle(kCaption);

    titleLabel = new QLabel(this);
    titleLabel->setObjectName("Label1");
    originalNoEdit = lineEdit("Edit8", this);
    numberEdit = lineEdit("EditStoreNo", this);
    fitWidthTo(numberEdit, kNumberSample);
    setGreyReadOnly(numberEdit);
    clerkCombo = new StaffCombo("ComboBox2", std::nullopt, StaffText::NoDotName, this);
    dateEdit = lineEdit("Edit1Date", this);
    delivererCombo = new StaffCombo("ComboBox1", StaffRole::Deliverer, StaffText::NoDotName, this);
    inspectorCombo = new StaffCombo("ComboBox4", StaffRole::Inspector, StaffText::NoDotName, this);
    supplierLabel = new QLabel(QStringLiteral("供应商："), this);
    supplierLabel->setObjectName("Label5");
    supplierCombo = pickedOnlyCombo("ComboBox3", this);
    fitWidthTo(supplierCombo, kPartySample);
    receiverCombo = new StaffCombo("ComboBox6", StaffRole::Receiver, StaffText::NoDotName, this);
    checkerCombo = new StaffCombo("ComboBox7", StaffRole::Checker, StaffText::NoDotName, this);
    memoEdit = lineEdit("EditMemo", this);
    productionLabel = new QLabel(QStringLiteral("生产部门："), this);
    productionLabel->setObjectName("Label13");
    // A plain combo box, hidden by the constructor and by layOutForReceipt, but still cleared with
    // the other fields after a posting.
    productionCombo = new QComboBox(this);
    productionCombo->setObjectName("ComboBox5");

    makeGoodsGrid();
    codeEdit = lineEdit("Edit3", this);
    payableLabel = new QLabel(QStringLiteral("合计应付："), this);
    payableLabel->setObjectName("Label8");
    makePayment("Edit1", "Edit2", "Edit9");
    makeQuantitySums("Label7", "Label12");
    issueBox = new QCheckBox(QStringLiteral("直拨车间"), this);
    issueBox->setObjectName("CheckBox1");
    // getTaskNo1 proposes the requisition number into this hidden box; the number is posted with
    // the issue and shown after an issue is posted.
    issueNoEdit = lineEdit("Edit5", this);
    issueNoEdit->hide();
    departmentEdit = lineEdit("Edit4", this);
    managerEdit = lineEdit("Edit6", this);
    // Edit7 receives the 部门编号 from the department picker; it stays hidden but is posted as the
    // issue's department code.
    departmentCodeEdit = lineEdit("Edit7", this);
    departmentCodeEdit->hide();
    pickerCombo = new StaffCombo("ComboBox8", StaffRole::Picker, StaffText::NameOnly, this);
    shipperCombo = new StaffCombo("ComboBox9", StaffRole::Shipper, StaffText::NameOnly, this);
    makePrintBox("CheckBox2");
    // Printing starts ticked; both 清空 and a posting untick it.
    printBox->setChecked(true);

    importButton = toolButton("SpeedButton3", QStringLiteral("从采购单导入(&A)"), this);
    makeLineButtons("SpeedButton6", "SpeedButton7", "SpeedButton8");
    printButton = toolButton("SpeedButton17", QStringLiteral("打印(&P)"), this);
    saveButton = toolButton("SpeedButton12", QStringLiteral("确定(&S)"), this);
    clearButton = toolButton("SpeedButton13", QStringLiteral("清空(&C)"), this);

    HeaderGrid header(this);
    header.add(0, 0, QStringLiteral("原始编号："), originalNoEdit);
    header.add(0, 1, QStringLiteral("入库单号："), numberEdit);
    header.add(0, 2, QStringLiteral("经办人："), clerkCombo, staffPicker("SpeedButton4", clerkCombo, 4));
    header.add(1, 0, QStringLiteral("制单日期："), dateEdit, {"SpeedButton1", [this] { SpeedButton1Click(); }});
    header.add(1, 1, QStringLiteral("送货员："), delivererCombo, staffPicker("SpeedButton5", delivererCombo, 5));
    header.add(1, 2, QStringLiteral("验收员："), inspectorCombo, staffPicker("SpeedButton9", inspectorCombo, 6));
    header.add(2, 0, supplierLabel, supplierCombo, {"SpeedButton2", [this] { SpeedButton2Click(); }});
    header.add(2, 1, QStringLiteral("收货员："), receiverCombo, staffPicker("SpeedButton10", receiverCombo, 7));
    header.add(2, 2, QStringLiteral("复核员："), checkerCombo, staffPicker("SpeedButton11", checkerCombo, 8));
    header.add(3, 0, QStringLiteral("备注："), memoEdit, {}, 5);
    header.add(3, 2, productionLabel, productionCombo);

    QHBoxLayout *amounts = amountsRow(codeEdit, {{payableLabel, m_payment.due},
                                                 {caption(QStringLiteral("实际付款：")), m_payment.paid},
                                                 {caption(QStringLiteral("挂账金额：")), m_payment.onAccount}});

    // The direct issue's fields, shown while 直拨车间 is ticked.
    const Picker department{"SpeedButton14", [this] { SpeedButton14Click(); }};
    // The 领用员 and 发货员 buttons come from staffPicker like the header's; the department button opens
    // the department picker.
    const Picker picker = staffPicker("SpeedButton15", pickerCombo, 13);
    const Picker shipper = staffPicker("SpeedButton16", shipperCombo, 14);
    auto *issue = new QHBoxLayout;
    issue->addWidget(issueBox);
    // Each field adds its caption, the field and, when the Picker has a button name, a picker
    // button. All of them join m_issueWidgets so directIssueToggled shows or hides them together;
    // 部门经理 gets an empty Picker and so no button.
    auto issueField = [&](const char *label, const QString &caption, QWidget *field, const Picker &opens) {
        auto *l = new QLabel(caption, this);
        l->setObjectName(QString::fromUtf8(label));
        QList<QWidget *> shown{l, field};
        if (opens.button)
            shown << pickerButton(opens.button, opens.open);
        for (QWidget *w : shown)
            issue->addWidget(w);
        m_issueWidgets += shown;
    };
    issueField("Label17", QStringLiteral("领用单位："), departmentEdit, department);
    issueField("Label18", QStringLiteral("部门经理："), managerEdit, {});
    issueField("Label19", QStringLiteral("领用员："), pickerCombo, picker);
    issueField("Label20", QStringLiteral("   发货员："), shipperCombo, shipper);
    issue->addStretch();
    // Hidden at the start to match the unticked 直拨车间.
    for (QWidget *w : m_issueWidgets)
        w->hide();

    layOutEntry({.title = titleLabel,
                 .header = header.layout(),
                 .lineButtons = {importButton, addButton, editButton, deleteButton},
                 .hintName = "Label22",
                 .grid = goodsGrid,
                 .below = {amounts, issue},
                 .boxes = {printBox},
                 .buttons = {printButton, saveButton, clearButton}});
    resize(861, 578);

    // The production department, the import, the supplier and the total payable belong to
    // another entry's layout of this window; this one keeps them hidden.
    for (QWidget *w : {static_cast<QWidget *>(importButton), static_cast<QWidget *>(supplierLabel),
                       static_cast<QWidget *>(supplierCombo), static_cast<QWidget *>(payableLabel),
                       static_cast<QWidget *>(m_payment.due), static_cast<QWidget *>(productionLabel),
                       static_cast<QWidget *>(productionCombo)})
        w->hide();

    connect(saveButton, &QToolButton::clicked, this, &TfrmPuStore::savesuoyou);
    connect(clearButton, &QToolButton::clicked, this, &TfrmPuStore::SpeedButton13Click);
    connect(printButton, &QToolButton::clicked, this, &TfrmPuStore::SpeedButton17Click);
    connect(importButton, &QToolButton::clicked, this, &TfrmPuStore::SpeedButton3Click);
    // clicked fires only on the operator's toggles, not on setChecked, so every path here that
    // calls setChecked also calls directIssueToggled itself.
    connect(issueBox, &QCheckBox::clicked, this, &TfrmPuStore::directIssueToggled);

    // showPaymentTotals recomputes the payment boxes after line changes, and takeOffPayment
    // subtracts a deleted line's figures from them.
    setUpGoodsLines({.lines = &m_lines, .view = goodsGrid, .fitCaller = 3, .mdfMode = 2,
                     .recompute = [this] { showPaymentTotals(); },
                     .lineDeleted = [this](const LineFigures &d) { takeOffPayment(d); }, .backField = memoEdit});
    // importLine takes in the line that arrives with WM_PUCH_FIT, after the purchase-bill picker
    // opened by SpeedButton3Click.
    handleMessages({{WM_PUCH_FIT, [this] { importLine(); }},
                    {WM_DATE_CHOSEN, [this] { dateEdit->setText(G.gDateAndTime.Date); }}});
    // The supplier picker has just put the code of its pick into the shared record.
    fillFields({{FieldRole::Supplier, QString(), [this](const QString &v) { setSupplier(v, G.gCustom.UnitNo); }},
                {FieldRole::Department, QStringLiteral("领用单位"), departmentEdit},
                {FieldRole::Department, QStringLiteral("部门经理"), managerEdit},
                {FieldRole::Department, QStringLiteral("部门编号"), departmentCodeEdit}});

    chainHeader(header, memoEdit);
    // From the remark, the chain leads to the grid or back to the checker, and its action opens
    // the new-line picker.
    keys().chain(memoEdit, goodsGrid, checkerCombo, [this] { SpeedButton6Click(); });
    // Enter in the code box takes the code; the due box and the grid are its neighbours in the
    // chain.
    keys().codeEntry(codeEdit, [this] { codeEntered(); }, m_payment.due, goodsGrid);
    chainPayment(codeEdit, issueBox);
    // The keys on 直拨车间 depend on whether the issue row shows. Enter goes into 领用单位 if it shows; if
    // not, Enter ticks the box and shows the row, so a second Enter goes into 领用单位. Down or Right
    // goes to 领用单位, or to the print box while the row is hidden, and back goes to 挂账金额. Any other
    // key returns false and is not consumed.
    keys().custom(issueBox, [this](int key) {
        // departmentEdit's visibility stands for the whole row, because directIssueToggled shows
        // and hides m_issueWidgets together.
        const bool shown = !departmentEdit->isHidden();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (shown) {
                departmentEdit->setFocus();
            } else {
                issueBox->setChecked(true);
                directIssueToggled();
            }
        } else if (key == Qt::Key_Down || key == Qt::Key_Right) {
            (shown ? static_cast<QWidget *>(departmentEdit) : static_cast<QWidget *>(printBox))->setFocus();
        } else if (EntryKeys::isBack(key)) {
            m_payment.onAccount->setFocus();
        } else {
            return false;
        }
        return true;
    });
    // The issue row chains 领用单位, 部门经理, 领用员, 发货员 and then the print box, with a picker as the
    // action on each field except 部门经理.
    keys().chain(departmentEdit, managerEdit, issueBox, department.open);
    keys().chain(managerEdit, pickerCombo, departmentEdit);
    keys().chain(pickerCombo, shipperCombo, managerEdit, picker.open);
    keys().chain(shipperCombo, printBox, pickerCombo, shipper.open);
    // Back from the print box goes to 发货员 when the issue row shows and to 直拨车间 otherwise,
    // mirroring the forward steps.
    keys().custom(printBox, [this](int key) {
        if (EntryKeys::isBack(key)) {
            (!shipperCombo->isHidden() ? static_cast<QWidget *>(shipperCombo) : static_cast<QWidget *>(issueBox))
                ->setFocus();
            return true;
        }
        return false;
    });
}

TfrmPuStore::~TfrmPuStore() = default;

// Shows the import button, the supplier and the total payable that the constructor hid, keeps the
// production department hidden, sets the title and proposes a receipt number.
void TfrmPuStore::layOutForReceipt()
{
    productionLabel->hide();
    productionCombo->hide();
    for (QWidget *w : {static_cast<QWidget *>(importButton), static_cast<QWidget *>(supplierLabel),
                       static_cast<QWidget *>(supplierCombo), static_cast<QWidget *>(payableLabel),
                       static_cast<QWidget *>(m_payment.due)})
        w->show();
    payableLabel->setText(QStringLiteral("合计应付"));
    titleLabel->setText(kCaption);
    getTaskNo();
}

// Both numbers are proposed on each show, the requisition's too, even when no issue is planned.
void TfrmPuStore::FormShow()
{
    writeWindowStatus(kCaption);
    getTaskNo();
    getTaskNo1();
    startEntry(dateEdit, originalNoEdit);
}

void TfrmPuStore::getTaskNo()
{
    proposeNumberInto(this, numberEdit, m_posting.ledger().numbers(receiptNumbers()));
}

void TfrmPuStore::getTaskNo1()
{
    proposeNumberInto(this, issueNoEdit, m_posting.ledger().numbers(requisitionNumbers()));
}

// The code is kept only with a non-empty supplier text, so clearing the supplier also forgets its
// code; savesuoyou posts m_supplierCode as the supplier code.
void TfrmPuStore::setSupplier(const QString &text, const QString &code)
{
    setTextFromStart(supplierCombo, text);
    m_supplierCode = text.isEmpty() ? QString() : code;
}

void TfrmPuStore::importLine()
{
    // The supplier of the chosen purchase bill comes from G.gRepFit.Supplier and its code from
    // G.gCustom.UnitNo; both are set before the line itself is taken.
    setSupplier(G.gRepFit.Supplier, G.gCustom.UnitNo);
    takeImportedLine();
    setFocus();
}

void TfrmPuStore::directIssueToggled()
{
    // Ticking the box shows the row's 11 widgets (four captions, four fields and three picker
    // buttons), and unticking hides them again.
    const bool on = issueBox->isChecked();
    for (QWidget *w : m_issueWidgets)
        w->setVisible(on);
}

void TfrmPuStore::codeEntered()
{
    // takePickedLine is the follow-up directly, so unlike the order window no refocus of the
    // window follows a taken code.
    takeEnteredCode(this, codeEdit, m_lines, kPurchasePrice, [this] { takePickedLine(); });
}

void TfrmPuStore::SpeedButton6Click() { addGoodsLine(); }

void TfrmPuStore::SpeedButton7Click() { editGoodsLine(); }

void TfrmPuStore::SpeedButton8Click() { deleteGoodsLine(); }

void TfrmPuStore::SpeedButton1Click() { openModal(frmTime, true, this); }

void TfrmPuStore::SpeedButton2Click() { openSupplierPicker(this, 2); }

void TfrmPuStore::SpeedButton14Click() { openDepartmentPicker(this, 1); }

void TfrmPuStore::SpeedButton3Click()
{
    openBillPicker(this, 1, QStringLiteral("选择采购单"), QStringLiteral("双击选择采购单"));
}

// 清空 clears the lines, payment, supplier, clerk, code box, deliverer and remark and hides the
// issue row. The inspector, receiver, checker, issue fields, date and original number stay, and no
// new number is proposed.
void TfrmPuStore::SpeedButton13Click()
{
    clearGoodsLines();
    zeroPayment();
    setSupplier(QString(), QString());
    clearTexts({clerkCombo, codeEdit, delivererCombo, memoEdit});
    issueBox->setChecked(false);
    directIssueToggled();
    printBox->setChecked(false);
}

void TfrmPuStore::savesuoyou()
{
    // Posting does nothing, and shows no message, unless the shared mode G.gPuStoreMode is 1.
    if (G.gPuStoreMode != 1)
        return;
    const ReceiptAmounts amounts{m_payment.due->text(), m_payment.paid->text(), m_payment.onAccount->text()};
    // checkReceipt sees the lines, the three payment texts and the date before any header is
    // built; when refused reports a failure, nothing is posted.
    if (refused(checkReceipt(m_lines, amounts, dateEdit->text())))
        return;
    ReceiptHeader h;
    h.number = numberEdit->text();
    h.date = storedDate(dateEdit->text()).value_or(QString());
    h.clerk = clerkCombo->text();
    h.supplier = supplierCombo->currentText();
    h.supplierCode = m_supplierCode;
    h.deliverer = delivererCombo->text();
    h.inspector = inspectorCombo->text();
    h.receiver = receiverCombo->text();
    h.checker = checkerCombo->text();
    h.originalNo = originalNoEdit->text();
    h.memo = memoEdit->text();
    // Any amount text that parseNumber cannot read is posted as 0.
    h.payable = parseNumber(amounts.payable).value_or(0);
    h.paid = parseNumber(amounts.paid).value_or(0);
    h.onAccount = parseNumber(amounts.onAccount).value_or(0);
    DirectIssue issue;
    // The issue is always filled from its boxes; on carries whether 直拨车间 is ticked.
    issue.on = issueBox->isChecked();
    issue.number = issueNoEdit->text();
    issue.department = departmentEdit->text();
    issue.departmentCode = departmentCodeEdit->text();
    issue.manager = managerEdit->text();
    issue.picker = pickerCombo->text();
    issue.shipper = shipperCombo->text();
    ReceiptPosting::Result r;
    try {
        r = m_posting.post(h, issue, savedLines(m_lines));
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    // A result that is not ok names the line whose stock cannot cover the issue (for example
    // shortRow 3 gives 第3行库存不足…). The window then returns before the reset, so every entry stays
    // for correction.
    if (!r.ok()) {
        notice(this, QStringLiteral("第%1行库存不足不能进行车间领用操作").arg(r.shortRow));
        return;
    }
    // The posted receipt's ID and number and the converted date replace the window's values, so
    // the prints that follow show the stored values.
    m_receiptID = r.receiptID;
    numberEdit->setText(r.receiptNo);
    dateEdit->setText(h.date);
    if (issue.on)
        issueNoEdit->setText(r.issueNo);
    notice(this, QStringLiteral("采购货品已经入库"));
    // m_prints holds only this posting's documents: the receipt first if asked for, then the
    // requisition.
    m_prints.clear();
    // The requisition of a direct issue prints at every posting, the receipt only when asked.
    if (printBox->isChecked())
        if (const auto p = receiptPrint(false))
            m_prints << printDocument(report(), *p);
    if (issue.on)
        if (const auto p = requisitionPrint())
            m_prints << printDocument(*frReport2, *p);
    // The reset runs after printing because receiptPrint and requisitionPrint read the boxes it
    // clears.
    resetAfterPosting();
}

// Unlike 清空, this also clears the inspector, receiver, checker, production box and all the issue
// fields, then proposes new receipt and requisition numbers. The date, original number and
// deliverer stay.
void TfrmPuStore::resetAfterPosting()
{
    clearGoodsLines();
    zeroPayment();
    setSupplier(QString(), QString());
    clearTexts({clerkCombo, inspectorCombo, receiverCombo, checkerCombo, pickerCombo, shipperCombo, productionCombo,
                departmentEdit, managerEdit, departmentCodeEdit, codeEdit, memoEdit});
    issueBox->setChecked(false);
    directIssueToggled();
    printBox->setChecked(false);
    getTaskNo();
    getTaskNo1();
}

void TfrmPuStore::SpeedButton17Click()
{
    // Prints the grid as it stands (fromGrid true), replacing whatever m_prints held.
    m_prints.clear();
    if (const auto p = receiptPrint(true))
        m_prints << printDocument(report(), *p);
}

std::optional<PrintData> TfrmPuStore::receiptPrint(bool fromGrid)
{
    // The header values go in a fixed order: number, date, supplier, remark, the two quantity sums
    // and the due total. With fromGrid false, the stored receipt m_receiptID is printed instead.
    auto p = entryPrint(kReceiptFamily,
                        {numberEdit->text(), dateEdit->text(), supplierCombo->currentText(), memoEdit->text(),
                         qtyLabel->text(), auxQtyLabel->text(), m_payment.due->text()},
                        fromGrid, m_receiptID);
    // The paid and on-account texts go with the deliverer, inspector, receiver and checker
    // signatures.
    if (p)
        signEntryPrint(*p, kReceiptFamily, m_payment.paid->text(), m_payment.onAccount->text(),
                       {delivererCombo->text(), inspectorCombo->text(), receiverCombo->text(), checkerCombo->text()});
    return p;
}

std::optional<PrintData> TfrmPuStore::requisitionPrint()
{
    // The requisition reuses the receipt's date, remark, quantities and due total, with the issue
    // number and department in place of the receipt number and supplier. It is printed from
    // savesuoyou after a posting, so it always uses the stored record m_receiptID.
    auto p = entryPrint(kRequisitionFamily,
                        {issueNoEdit->text(), dateEdit->text(), departmentEdit->text(), memoEdit->text(),
                         qtyLabel->text(), auxQtyLabel->text(), m_payment.due->text()},
                        false, m_receiptID);
    if (p) {
        // The four signatures are set directly: the department manager, the picker, the shipper
        // and the receipt's checker.
        p->set("Memo28", signature(QStringLiteral("部门经理:"), managerEdit->text()));
        p->set("Memo29", signature(QStringLiteral("领用员:"), pickerCombo->text()));
        p->set("Memo30", signature(QStringLiteral("发货员:"), shipperCombo->text()));
        p->set("Memo31", signature(QStringLiteral("复核员:"), checkerCombo->text()));
    }
    return p;
}

} // namespace orv
