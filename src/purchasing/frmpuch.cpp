/*
 * Builds and runs the purchase-order entry window. The constructor lays out the header grid, the
 * goods grid with its totals and the action buttons, then wires keys, window messages and the
 * goods-line helpers. Lines come from the goods picker, the warning-stock query, the code box or
 * the line editor, and line changes recompute the amount and quantity labels. savesuoyou checks
 * the order and saves it through m_orders, keeps the new record ID, prints if asked and then
 * resets the form with a fresh number. m_printSource tells printOrder whether to print the saved
 * record or the grid as it stands.
 */
#include "purchasing/frmpuch.h"
#include "app/frmpushtime.h"
#include "app/windowing.h"
#include "common/clock.h"
#include "data/datamodule.h"
#include "documents/entrykeys.h"
#include "documents/entrylines.h"
#include "documents/pickers.h"
#include "goods/codeentry.h"
#include "goods/frmchoosegys.h"
#include "goods/frmmdf.h"
#include "goods/goodslineview.h"
#include "partners/staffcombo.h"
#include "purchasing/purchasechecks.h"
#include "purchasing/purchasingschema.h"
#include "report/engine/frreport.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {
// Used both as the window title and as the status text that FormShow writes.
const QString kCaption = QStringLiteral("采购订货");
} // namespace

TfrmPuch::TfrmPuch(QWidget *parent) : EntryWindow(parent), m_orders(db())
{
    setObjectName("frmPuch");
    setWindowTitle(kCaption);

    numberEdit = lineEdit("EditNo", this);
    fitWidthTo(numberEdit, kNumberSample);
    // The order number is only displayed: getTaskNo proposes it, and after a save it shows the
    // number the store returned.
    setGreyReadOnly(numberEdit);
    // The manager and applicant boxes get no StaffRole, while the invoicer box below gets
    // StaffRole::Invoicer.
    managerCombo = new StaffCombo("ComboBox2", std::nullopt, StaffText::NoDotName, this);
    dateEdit = lineEdit("EditDate", this);
    applicantCombo = new StaffCombo("ComboBox3", std::nullopt, StaffText::NoDotName, this);
    supplierCombo = pickedOnlyCombo("ComboBox1", this);
    fitWidthTo(supplierCombo, kPartySample);
    invoicerCombo = new StaffCombo("ComboBox4", StaffRole::Invoicer, StaffText::NoDotName, this);
    memoEdit = lineEdit("EditMemo", this);
    // 原始编号 is created and hidden, yet it is still laid out on header row 3 and read by savesuoyou
    // into h.originalNo.
    originalNoEdit = lineEdit("Edit2", this);
    auto *originalNoLabel = new QLabel(QStringLiteral("原始编号："), this);
    originalNoEdit->hide();
    originalNoLabel->hide();

    HeaderGrid header(this);
    header.add(0, 0, QStringLiteral("订单号："), numberEdit);
    header.add(0, 1, QStringLiteral("负责人："), managerCombo, staffPicker("SpeedButton7", managerCombo, 1));
    header.add(0, 2, QStringLiteral("制单日期："), dateEdit, {"SpeedButton1", [this] { SpeedButton1Click(); }});
    header.add(1, 0, QStringLiteral("申请人："), applicantCombo, staffPicker("SpeedButton8", applicantCombo, 2));
    header.add(1, 1, QStringLiteral("供应商："), supplierCombo, {"SpeedButton3", [this] { SpeedButton3Click(); }});
    header.add(1, 2, QStringLiteral("开票员："), invoicerCombo, staffPicker("SpeedButton9", invoicerCombo, 3));
    header.add(2, 0, QStringLiteral("备注："), memoEdit, {}, 7);
    // The three field columns share the width, so a supplier's code and name show whole.
    header.shareWidth();
    header.add(3, 0, originalNoLabel, originalNoEdit);
    findChild<QToolButton *>("SpeedButton1")->setToolTip(QStringLiteral("点击选择日期"));

    // Edited in place, the ratio shown.
    QVector<int> widths = kGoodsGridWidths;
    // widths is a copy of kGoodsGridWidths, so setting its last column to 64 pixels leaves the
    // shared table of widths untouched.
    widths.last() = 64;
    makeGoodsGrid(widths, true);
    makeLineButtons("SpeedButton2", "SpeedButton5", "SpeedButton6");
    codeEdit = lineEdit("Edit1", this);
    // Label4's text is the amount total: recomputeTotals and takeOff write it, savesuoyou
    // reformats it with storedNumberText, and printOrder passes it to the print as the amount.
    amountLabel = new QLabel(QStringLiteral("0"), this);
    amountLabel->setObjectName("Label4");
    QPalette red = amountLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    amountLabel->setPalette(red);
    makeQuantitySums("Label7", "Label12");
    auto *qtyCaption = new QLabel(QStringLiteral("数量合计"), this);
    auto *auxQtyCaption = new QLabel(QStringLiteral("辅助数量合计："), this);
    // Only the captions are hidden; the quantity labels beside them stay in the bottom row.
    qtyCaption->hide();
    auxQtyCaption->hide();
    makePrintBox("CheckBox1");
    printBox->setToolTip(QStringLiteral("选择打印采购单据"));
    warningButton = toolButton("SpeedButton4", QStringLiteral("根据警戒库存查询(&A)"), this);
    saveButton = toolButton("SpeedButton10", QStringLiteral("确定(&S)"), this);
    clearButton = toolButton("SpeedButton11", QStringLiteral("清空(&C)"), this);
    printButton = toolButton("SpeedButton12", QStringLiteral("打印(&P)"), this);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(redCaption(QStringLiteral("条码/编号："), this));
    bottom->addWidget(codeEdit);
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("金额合计："), this));
    bottom->addWidget(amountLabel);
    bottom->addWidget(qtyCaption);
    bottom->addWidget(qtyLabel);
    bottom->addWidget(auxQtyCaption);
    bottom->addWidget(auxQtyLabel);

    layOutEntry({.header = header.layout(),
                 .lineButtons = {addButton, editButton, deleteButton},
                 .grid = goodsGrid,
                 .below = {bottom},
                 .boxes = {printBox},
                 .buttons = {warningButton, saveButton, clearButton, printButton}});
    resize(860, 560);

    // Tab runs through the header in reading order, then to the code box, the grid and the print
    // box.
    setTabOrder(numberEdit, managerCombo);
    setTabOrder(managerCombo, dateEdit);
    setTabOrder(dateEdit, applicantCombo);
    setTabOrder(applicantCombo, supplierCombo);
    setTabOrder(supplierCombo, invoicerCombo);
    setTabOrder(invoicerCombo, memoEdit);
    setTabOrder(memoEdit, codeEdit);
    setTabOrder(codeEdit, goodsGrid);
    setTabOrder(goodsGrid, printBox);

    // The save button and the print box's key chain at the end of the constructor both lead to
    // savesuoyou.
    connect(saveButton, &QToolButton::clicked, this, &TfrmPuch::savesuoyou);
    connect(clearButton, &QToolButton::clicked, this, &TfrmPuch::SpeedButton11Click);
    connect(printButton, &QToolButton::clicked, this, &TfrmPuch::SpeedButton12Click);
    connect(warningButton, &QToolButton::clicked, this, &TfrmPuch::SpeedButton4Click);

    // The goods-line helpers work on m_lines. recomputeTotals runs after line changes and, with
    // recomputeOnCellEdit, after cell edits. takeOff subtracts a deleted line's figures from the
    // labels, and focus goes back to the order number after a delete.
    setUpGoodsLines({.lines = &m_lines, .view = goodsGrid, .fitCaller = 1, .mdfMode = 1,
                     .recompute = [this] { recomputeTotals(); },
                     .lineDeleted = [this](const LineFigures &d) { takeOff(d, {amountLabel}, qtyLabel, auxQtyLabel); },
                     .focusAfterDelete = numberEdit, .backField = memoEdit, .recomputeOnCellEdit = true});
    // WM_FIT_CHOSEN is handled by takeLine; WM_DATE_CHOSEN copies the pick the date window left in
    // G.gDateAndTime.Date.
    handleMessages({{WM_FIT_CHOSEN, [this] { takeLine(); }},
                    {WM_DATE_CHOSEN, [this] { dateEdit->setText(G.gDateAndTime.Date); }}});
    // A supplier pick is written into supplierCombo.
    fillFields({{FieldRole::Supplier, QString(), supplierCombo}});

    chainHeader(header, memoEdit);
    // From the remark, the chain leads to the grid or back to the invoicer. Its action focuses the
    // grid and opens the new-line picker, as the 增加 button does.
    keys().chain(memoEdit, goodsGrid, invoicerCombo, [this] {
        goodsGrid->setFocus();
        SpeedButton2Click();
    });
    // A code typed in Edit1 is priced at kPurchasePrice, with takeLine as the follow-up; the print
    // box and the grid are its neighbours in the chain.
    keys().codeEntry(codeEdit, [this] { codeEntered(); }, printBox, goodsGrid);
    // The print box is the end of the chain: its action saves the order, and back leads to the
    // code box.
    keys().chain(printBox, nullptr, codeEdit, [this] { savesuoyou(); });
}

TfrmPuch::~TfrmPuch() = default;

// Runs each time the window is shown, so a number proposed on an earlier visit is replaced by a
// fresh one.
void TfrmPuch::FormShow()
{
    writeWindowStatus(kCaption);
    getTaskNo();
    startEntry(dateEdit, managerCombo);
}

void TfrmPuch::getTaskNo()
{
    // The proposal is only shown; the number actually stored comes back from m_orders.save and is
    // written over it.
    proposeNumberInto(this, numberEdit, m_orders.ledger().numbers(purchaseOrderNumbers()));
}

void TfrmPuch::takeLine()
{
    // Focus returns to the window only when takePickedLine reports that a line was taken.
    if (takePickedLine())
        setFocus();
}

void TfrmPuch::recomputeTotals()
{
    // The amount goes to amountLabel, there is no due box (nullptr), and the quantities go to the
    // two sum labels.
    showTotals(m_lines, {amountLabel}, nullptr, qtyLabel, auxQtyLabel, true);
}

void TfrmPuch::codeEntered()
{
    takeEnteredCode(this, codeEdit, m_lines, kPurchasePrice, [this] { takeLine(); });
}

void TfrmPuch::SpeedButton2Click() { addGoodsLine(1); }

void TfrmPuch::SpeedButton4Click() { addGoodsLine(2); }

void TfrmPuch::SpeedButton5Click() { editGoodsLine(); }

void TfrmPuch::SpeedButton6Click() { deleteGoodsLine(); }

void TfrmPuch::SpeedButton1Click() { openModal(frmPushTime, true, this); }

void TfrmPuch::SpeedButton3Click() { openSupplierPicker(this, 0); }

void TfrmPuch::savesuoyou()
{
    // Set first, so that a print made by this save reads the stored record m_recordID rather than
    // the grid; SpeedButton12Click sets it back to Grid.
    m_printSource = PrintSource::Stored;
    // The total is reformatted before any check, so even a refused or declined save leaves the
    // label in stored form; text that does not parse is left as it is.
    if (const auto v = parseNumber(amountLabel->text()))
        amountLabel->setText(storedNumberText(*v));
    if (!m_lines.hasLines()) {
        notice(this, QStringLiteral("请输入货品"));
        return;
    }
    // Answering no still runs resetAfterSave, clearing lines, supplier and remark and proposing a
    // new number, just as a completed save does.
    if (!askYesNo(this, QStringLiteral("系统提示"), QStringLiteral("您确实开单吗?"))) {
        resetAfterSave();
        return;
    }
    // checkOrder gets the lines, the print choice, the supplier and the date text; when refused
    // reports a failure, the save stops before anything is written.
    if (refused(checkOrder(m_lines, printBox->isChecked(), supplierCombo->currentText(), dateEdit->text())))
        return;
    OrderHeader h;
    h.number = numberEdit->text();
    // A date that storedDate cannot convert is saved empty.
    h.date = storedDate(dateEdit->text()).value_or(QString());
    h.manager = managerCombo->text();
    h.supplier = supplierCombo->currentText();
    h.memo = memoEdit->text();
    h.invoicer = invoicerCombo->text();
    h.applicant = applicantCombo->text();
    h.originalNo = originalNoEdit->text();
    try {
        // The store returns the record ID and the number it assigned. That number replaces the
        // proposal in EditNo and the converted date replaces the typed text, so printOrder prints
        // what was stored.
        const PurchaseOrders::Saved saved = m_orders.save(h, savedLines(m_lines));
        m_recordID = saved.id;
        numberEdit->setText(saved.number);
        dateEdit->setText(h.date);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    // Read here, before resetAfterSave unticks the box.
    const bool print = printBox->isChecked();
    notice(this, print ? QStringLiteral("采购订单保存成功") : QStringLiteral("采购单保存成功"));
    if (print)
        printOrder();
    resetAfterSave();
}

// Clears the lines, total, supplier, manager, remark and code box and unticks printing, but keeps
// the date, applicant, invoicer and 原始编号; a new number is then proposed.
void TfrmPuch::resetAfterSave()
{
    clearGoodsLines();
    amountLabel->setText(QStringLiteral("0"));
    clearTexts({supplierCombo, managerCombo, memoEdit, codeEdit});
    printBox->setChecked(false);
    getTaskNo();
}

// Unlike resetAfterSave, 清空 resets the date to today and proposes no new number; the applicant and
// invoicer stay.
void TfrmPuch::SpeedButton11Click()
{
    clearGoodsLines();
    amountLabel->setText(QStringLiteral("0"));
    printBox->setChecked(false);
    clearTexts({supplierCombo, managerCombo, codeEdit, memoEdit});
    dateEdit->setText(today());
}

void TfrmPuch::SpeedButton12Click()
{
    // Grid means the print takes the current, possibly unsaved, lines and the header as the boxes
    // show it.
    m_printSource = PrintSource::Grid;
    printOrder();
}

void TfrmPuch::printOrder()
{
    // The header values go in a fixed order: number, date, supplier, remark, quantity, auxiliary
    // quantity, amount. With PrintSource::Stored, the record of the last save (m_recordID) is
    // printed instead of the grid.
    auto p = entryPrint(kPurchaseOrderFamily,
                        {numberEdit->text(), dateEdit->text(), supplierCombo->currentText(), memoEdit->text(),
                         qtyLabel->text(), auxQtyLabel->text(), amountLabel->text()},
                        m_printSource == PrintSource::Grid, m_recordID);
    if (!p)
        return;
    // The two empty arguments are the paid and on-account amounts, which the receipt window fills
    // and an order lacks. The signatures are the invoicer, the applicant and the manager, in that
    // order.
    signEntryPrint(*p, kPurchaseOrderFamily, {}, {}, {invoicerCombo->text(), applicantCombo->text(), managerCombo->text()});
    showPrint(*p);
}

} // namespace orv
