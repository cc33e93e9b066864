/*
 * Builds and runs the purchase-return entry window. The constructor creates the header fields and
 * four StaffCombo drop-downs, the goods grid and the payment fields from EntryWindow helpers. It
 * lays them out and wires the buttons, the keys and the messages through which the date, supplier
 * and bill pickers hand back their picks in the shared G record. Goods-line changes recompute the
 * payment totals through the callbacks given to setUpGoodsLines(). SpeedButton9Click() checks the
 * lines, the header and the figures in that order, saves through m_returns, prints if asked and
 * resets the form; printReturn() serves both that path and the grid print.
 */
#include "purchasing/frmcaigoutui.h"
#include "app/frmtime.h"
#include "app/windowing.h"
#include "data/datamodule.h"
#include "data/numbertext.h"
#include "documents/entrykeys.h"
#include "documents/entrylines.h"
#include "documents/frmselectpuch.h"
#include "documents/pickers.h"
#include "goods/frmchoosegys.h"
#include "goods/frmmdf.h"
#include "goods/goodslineview.h"
#include "partners/staffcombo.h"
#include "purchasing/purchasechecks.h"
#include "purchasing/purchasingschema.h"
#include "report/engine/frreport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {
const QString kCaption = QStringLiteral("采购退货");
} // namespace

TfrmCaiGouTui::TfrmCaiGouTui(QWidget *parent)
    : EntryWindow(parent), m_returns(db())
{
    setObjectName("frmCaiGouTui");
    setWindowTitle(kCaption);

    auto *titleLabel = new QLabel(kCaption, this);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    titleLabel->setFont(bold);
    titleLabel->setAlignment(Qt::AlignCenter);

    numberEdit = lineEdit("EditNo", this);
    fitWidthTo(numberEdit, kNumberSample);
    // Without a role the clerk list holds all staff; each of the other three combos lists only
    // staff whose own role flag is set.
    clerkCombo = new StaffCombo("ComboBox2", std::nullopt, StaffText::NoDotName, this);
    dateEdit = lineEdit("EditDate", this);
    delivererCombo = new StaffCombo("ComboBox1", StaffRole::Deliverer, StaffText::NoDotName, this);
    supplierCombo = pickedOnlyCombo("ComboBox3", this);
    fitWidthTo(supplierCombo, kPartySample);
    shipperCombo = new StaffCombo("ComboBox6", StaffRole::Shipper, StaffText::NoDotName, this);
    checkerCombo = new StaffCombo("ComboBox7", StaffRole::Checker, StaffText::NoDotName, this);
    memoEdit = lineEdit("EditMemo", this);

    makeGoodsGrid();
    codeEdit = lineEdit("EditMa", this);
    makePayment("EditHe", "Edit3", "Edit4");
    makeQuantitySums("Label7", "Label12");
    makePrintBox("CheckBox2");
    stockOutBox = new QCheckBox(QStringLiteral("出库审核"), this);
    stockOutBox->setObjectName("CheckBox1");
    stockOutBox->setChecked(true);
    stockOutBox->hide();

    importButton = toolButton("SpeedButton4", QStringLiteral("从采购入库单导入(&A)"), this);
    makeLineButtons("SpeedButton6", "SpeedButton7", "SpeedButton8");
    saveButton = toolButton("SpeedButton9", QStringLiteral("退货(&S)"), this);
    clearButton = toolButton("SpeedButton12", QStringLiteral("清空(&C)"), this);
    printButton = toolButton("SpeedButton13", QStringLiteral("打印(&P)"), this);

    HeaderGrid header(this);
    header.add(0, 0, QStringLiteral("退货单号："), numberEdit);
    // Picker modes 9 to 12 are the frmCaiGouTui entries of the staff pick table, and each names
    // the same combo that is passed here.
    header.add(0, 1, QStringLiteral("经办人："), clerkCombo, staffPicker("SpeedButton2", clerkCombo, 9));
    header.add(0, 2, QStringLiteral("制单日期："), dateEdit, {"SpeedButton1", [this] { SpeedButton1Click(); }});
    header.add(1, 0, QStringLiteral("送货员："), delivererCombo, staffPicker("SpeedButton5", delivererCombo, 10));
    header.add(1, 1, QStringLiteral("供应商："), supplierCombo, {"SpeedButton3", [this] { SpeedButton3Click(); }});
    header.add(1, 2, QStringLiteral("发货员："), shipperCombo, staffPicker("SpeedButton10", shipperCombo, 11));
    header.add(2, 0, QStringLiteral("复核员："), checkerCombo, staffPicker("SpeedButton11", checkerCombo, 12));
    header.add(2, 1, QStringLiteral("备注："), memoEdit, {}, 5);

    QHBoxLayout *amounts = amountsRow(codeEdit, {{caption(QStringLiteral("合计应收：")), m_payment.due},
                                                 {caption(QStringLiteral("实际收款：")), m_payment.paid},
                                                 {caption(QStringLiteral("挂账金额：")), m_payment.onAccount}});

    layOutEntry({.title = titleLabel,
                 .header = header.layout(),
                 .lineButtons = {importButton, addButton, editButton, deleteButton},
                 .grid = goodsGrid,
                 .below = {amounts},
                 .boxes = {printBox, stockOutBox},
                 .buttons = {saveButton, clearButton, printButton}});
    resize(861, 560);

    connect(saveButton, &QToolButton::clicked, this, &TfrmCaiGouTui::SpeedButton9Click);
    connect(clearButton, &QToolButton::clicked, this, &TfrmCaiGouTui::SpeedButton12Click);
    connect(printButton, &QToolButton::clicked, this, &TfrmCaiGouTui::SpeedButton13Click);
    connect(importButton, &QToolButton::clicked, this, &TfrmCaiGouTui::SpeedButton4Click);

    // The recompute callback refreshes the payment totals after line changes, and a deleted line's
    // figures are passed to takeOffPayment().
    setUpGoodsLines({.lines = &m_lines, .view = goodsGrid, .fitCaller = 2, .mdfMode = 3,
                     .recompute = [this] { showPaymentTotals(); },
                     .lineDeleted = [this](const LineFigures &d) { takeOffPayment(d); }, .backField = memoEdit});
    // The bill picker opened by SpeedButton4Click() and the date window opened by
    // SpeedButton1Click() answer with these messages; both handlers read the result from the
    // shared G record, not from the message.
    handleMessages({{WM_PUCH_FIT, [this] { importLine(); }},
                    {WM_DATE_CHOSEN, [this] { dateEdit->setText(G.gDateAndTime.Date); }}});
    // The supplier picker has just put the code of its pick into the shared record.
    fillFields({{FieldRole::Supplier, QString(), [this](const QString &v) { setSupplier(v, G.gCustom.UnitNo); }}});

    chainHeader(header, memoEdit);
    // In the memo field a back key returns to 复核员, the header field before it, and a forward key
    // adds a goods line; only Return or Enter then moves the focus into the grid.
    keys().custom(memoEdit, [this](int key) {
        if (EntryKeys::isBack(key)) {
            checkerCombo->setFocus();
            return true;
        }
        // Keys that are neither back nor forward are left to the field's normal handling.
        if (!EntryKeys::isForward(key))
            return false;
        SpeedButton6Click();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            goodsGrid->setFocus();
        return true;
    });
    keys().codeEntry(codeEdit, [this] { codeEntered(); }, m_payment.due, goodsGrid);
    chainPayment(codeEdit, printBox);
}

TfrmCaiGouTui::~TfrmCaiGouTui() = default;

void TfrmCaiGouTui::FormShow()
{
    getTaskNo();
    writeWindowStatus(kCaption);
    startEntry(dateEdit, clerkCombo);
}

void TfrmCaiGouTui::getTaskNo()
{
    // Proposes the next number of the ledger's purchase-return series into EditNo; this runs on
    // show and again after each save.
    proposeNumberInto(this, numberEdit, m_returns.ledger().numbers(purchaseReturnNumbers()));
}

void TfrmCaiGouTui::setSupplier(const QString &text, const QString &code)
{
    setTextFromStart(supplierCombo, text);
    // A cleared supplier never keeps the code of an earlier pick.
    m_supplierCode = text.isEmpty() ? QString() : code;
}

void TfrmCaiGouTui::importLine()
{
    // The bill picker has just put the receipt's supplier code into the shared record.
    setSupplier(G.gRepFit.Supplier, G.gCustom.UnitNo);
    // The grid takes the focus before the imported line is taken in.
    goodsGrid->setFocus();
    takeImportedLine();
}

void TfrmCaiGouTui::codeEntered()
{
    takeEnteredCode(this, codeEdit, m_lines, kPurchasePrice, [this] { takePickedLine(); }, true);
}

void TfrmCaiGouTui::SpeedButton6Click() { addGoodsLine(); }

void TfrmCaiGouTui::SpeedButton7Click() { editGoodsLine(); }

void TfrmCaiGouTui::SpeedButton8Click() { deleteGoodsLine(); }

void TfrmCaiGouTui::SpeedButton1Click() { openModal(frmTime, true, this); }

// The pick arrives through the Supplier field filler set in the constructor.
void TfrmCaiGouTui::SpeedButton3Click() { openSupplierPicker(this, 1); }

void TfrmCaiGouTui::SpeedButton4Click()
{
    openBillPicker(this, 2, QStringLiteral("选择采购单"), QStringLiteral("双击选择采购单"));
}

void TfrmCaiGouTui::SpeedButton9Click()
{
    // A save prints the stored record through m_recordID; 打印 sets Grid instead and prints the
    // fields as they stand.
    m_printSource = PrintSource::Stored;
    const ReturnFields fields{supplierCombo->currentText(), m_payment.due->text(), m_payment.paid->text(),
                              m_payment.onAccount->text(), dateEdit->text()};
    // The checks run lines, header, then numbers, and each one returns before anything is written;
    // a header refusal also unticks the print box.
    if (refused(checkReturnLines(m_lines)))
        return;
    if (refused(checkReturnHeader(fields, printBox->isChecked()))) {
        printBox->setChecked(false);
        return;
    }
    if (refused(checkReturnNumbers(m_lines, fields)))
        return;
    // The receivable field is rewritten from its parsed value before the header takes that same
    // value.
    m_payment.due->setText(generalNumber(toNumber(fields.receivable)));
    ReturnHeader h;
    h.number = numberEdit->text();
    // When storedDate() yields no value, the header carries an empty date.
    h.date = storedDate(fields.date).value_or(QString());
    h.clerk = clerkCombo->text();
    h.supplier = fields.supplier;
    h.supplierCode = m_supplierCode;
    h.shipper = shipperCombo->text();
    h.checker = checkerCombo->text();
    h.deliverer = delivererCombo->text();
    h.memo = memoEdit->text();
    h.receivable = toNumber(fields.receivable);
    h.received = toNumber(fields.received);
    h.onAccount = toNumber(fields.onAccount);
    try {
        const PurchaseReturns::Saved saved = m_returns.save(h, savedLines(m_lines));
        m_recordID = saved.id;
        // EditNo and EditDate then show the number returned by the save and the stored form of the
        // date.
        numberEdit->setText(saved.number);
        dateEdit->setText(h.date);
    } catch (const std::exception &e) {
        // On failure the form keeps everything it holds, nothing is printed and no new number is
        // proposed.
        showError(this, e);
        return;
    }
    notice(this, QStringLiteral("采购退货单保存成功"));
    // Printing comes before the reset, while the fields it reads are still filled.
    if (printBox->isChecked())
        printReturn();
    resetAfterSave();
}

void TfrmCaiGouTui::resetAfterSave()
{
    clearGoodsLines();
    zeroPayment();
    // After a save all four staff combos are cleared, unlike 清空, which keeps the deliverer,
    // shipper and checker.
    clearTexts({clerkCombo, delivererCombo, shipperCombo, checkerCombo, codeEdit, memoEdit});
    setSupplier(QString(), QString());
    getTaskNo();
    clerkCombo->setFocus();
    printBox->setChecked(false);
}

void TfrmCaiGouTui::SpeedButton12Click()
{
    // The number, the date and the delivering, shipping and checking staff stay.
    clearGoodsLines();
    // Unlike resetAfterSave(), no new number is proposed and the focus is not moved.
    zeroPayment();
    clearTexts({clerkCombo, codeEdit, memoEdit});
    setSupplier(QString(), QString());
    printBox->setChecked(false);
}

void TfrmCaiGouTui::SpeedButton13Click()
{
    m_printSource = PrintSource::Grid;
    printReturn();
}

void TfrmCaiGouTui::printReturn()
{
    // The bool tells entryPrint() whether to print from the grid or from the saved record
    // m_recordID; a null result shows nothing.
    auto p = entryPrint(kPurchaseReturnFamily,
                        {numberEdit->text(), dateEdit->text(), supplierCombo->currentText(), memoEdit->text(),
                         qtyLabel->text(), auxQtyLabel->text(), m_payment.due->text()},
                        m_printSource == PrintSource::Grid, m_recordID);
    if (!p)
        return;
    // The staff names go in the order clerk, shipper, checker, deliverer, after the paid and
    // on-account amounts.
    signEntryPrint(*p, kPurchaseReturnFamily, m_payment.paid->text(), m_payment.onAccount->text(),
                   {clerkCombo->text(), shipperCombo->text(), checkerCombo->text(), delivererCombo->text()});
    showPrint(*p);
}

} // namespace orv
