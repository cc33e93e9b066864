/*
 * Sales bill entry window used for orders, returns and direct sales. layOutForMode picks the mode,
 * its captions, and which invoice and discount controls are shown. Pickers opened from the header
 * answer with window messages, and the handlers registered in declarePicks read the choice from
 * globals such as G.gRepFit and G.gCustom. A discount edit is applied to every line through
 * applyDiscount, after which recomputeTotals refills the payment and quantity fields from
 * saleTotals. savesuoyou checks the fields, posts the bill through m_posting, optionally prints
 * it, clears the form and fetches the next number.
 */
#include "sales/frmsalebilling.h"
#include "app/windowing.h"
#include "app/xuanzeriqi.h"
#include "common/prompt.h"
#include "data/datamodule.h"
#include "documents/billpicker.h"
#include "documents/entrykeys.h"
#include "documents/entrylines.h"
#include "documents/frmselectpuch.h"
#include "documents/pickers.h"
#include "goods/frmmdf.h"
#include "goods/goodslineview.h"
#include "partners/frmchoosecustom.h"
#include "partners/staffcombo.h"
#include "report/engine/frreport.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {
// Caption of the message boxes shown when a save fails a boxed check and when it succeeds.
const QString kBoxCaption = QStringLiteral("Orvane仓库管理");

QLabel *label(const char *name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromUtf8(name));
    return l;
}

// The labels of the customer and the selling department stand on red.
void redBackground(QLabel *l)
{
    // QLabel paints its Window colour only when automatic background filling is on, so without
    // this the red would not show.
    l->setAutoFillBackground(true);
    // The text keeps off the coloured edges, or its first stroke reads as cut off.
    l->setContentsMargins(3, 0, 3, 0);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(255, 0, 0));
    l->setPalette(p);
}

// Captions of a mode, as the menu entry writes them.
struct ModeTexts {
    const char *caption, *number, *clerk, *customer, *due, *received, *save;
};
// Any mode other than Order and Return takes the direct-sale captions.
const ModeTexts &textsOf(SaleMode m)
{
    static const ModeTexts order{"销售订货", "订单编号", "经办人", "购买单位", "应收款", "实收款：", "售出(&S)"};
    static const ModeTexts back{"销售退货", "单据编号", "负责人", "退回单位", "应退款", "实退款", "退货(&S)"};
    static const ModeTexts direct{"销售开单", "单据编号", "经办人", "购买单位", "应收款", "实收款：", "售出(&S)"};
    return m == SaleMode::Order ? order : m == SaleMode::Return ? back : direct;
}
} // namespace

TfrmsaleBilling::TfrmsaleBilling(QWidget *parent)
    : EntryWindow(parent, GoodsLineLayout::Sales19), m_posting(db())
{
    setObjectName("frmSaleBilling");
    setWindowTitle(QStringLiteral("销售订单"));
    // Only the discount column of the goods grid can be edited in place.
    m_lines.setEditableColumns({m_lines.columns().discount});

    titleLabel = label("Label1", QStringLiteral("销售订货"), this);
    QFont big = titleLabel->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    titleLabel->setFont(big);
    titleLabel->setAlignment(Qt::AlignCenter);
    numberLabel = label("Label2", QStringLiteral("订单编号："), this);
    clerkLabel = label("Label3", QStringLiteral("  经办人："), this);
    customerLabel = label("Label8", QStringLiteral("购买单位："), this);
    dueLabel = label("Label9", QStringLiteral("应收款："), this);
    receivedLabel = label("Label13", QStringLiteral("实收款："), this);
    departmentLabel = label("Label24", QStringLiteral("销售单位："), this);
    redBackground(customerLabel);
    redBackground(departmentLabel);

    numberEdit = lineEdit("Edit1", this);
    fitWidthTo(numberEdit, kNumberSample);
    setGreyReadOnly(numberEdit);
    dateEdit = lineEdit("Edit2", this);
    clerkCombo = new StaffCombo("ComboBox1", std::nullopt, StaffText::NoDotName, this);
    delivererCombo = new StaffCombo("ComboBox2", StaffRole::Deliverer, StaffText::NoDotName, this);
    customerCodeEdit = lineEdit("Edit8", this);
    setGreyReadOnly(customerCodeEdit);
    customerEdit = lineEdit("Edit3", this);
    fitWidthTo(customerEdit, kPartySample);
    setGreyReadOnly(customerEdit);
    contactEdit = lineEdit("Edit4", this);
    shipperCombo = new StaffCombo("ComboBox3", StaffRole::Shipper, StaffText::NoDotName, this);
    phoneEdit = lineEdit("Edit5", this);
    addressEdit = lineEdit("Edit6", this);
    customerDiscountEdit = amountEdit("Edit15", this);
    // The customer discount starts at "1", the same value clearBill restores and savesuoyou falls
    // back to.
    customerDiscountEdit->setText(QStringLiteral("1"));
    checkerCombo = new StaffCombo("ComboBox4", StaffRole::Checker, StaffText::NoDotName, this);
    departmentEdit = lineEdit("Edit16", this);
    setGreyReadOnly(departmentEdit);
    departmentCodeEdit = lineEdit("Edit17", this);
    setGreyReadOnly(departmentCodeEdit);
    invoicerCombo = new StaffCombo("ComboBox5", StaffRole::Invoicer, StaffText::NoDotName, this);
    memoEdit = lineEdit("Edit7", this);

    // Widths set once: the goods row's ID and the conversion ratio hidden.
    makeGoodsGrid({15, 120, 120, 60, 60, 60, 60, 60, 60, 60, 70, 70, 70, 70, 70, -1, 70, 70, -1},
                  true);
    goodsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    customerDiscountRadio = new QRadioButton(QStringLiteral("客户折扣"), this);
    customerDiscountRadio->setObjectName("RadioButton1");
    customerDiscountRadio->setChecked(true);
    goodsDiscountRadio = new QRadioButton(QStringLiteral("货品折扣"), this);
    goodsDiscountRadio->setObjectName("RadioButton2");
    goodsDiscountLabel = label("Label26", QStringLiteral("货品折扣："), this);
    goodsDiscountEdit = amountEdit("Edit18", this);
    goodsDiscountEdit->clear();
    codeEdit = lineEdit("Edit14", this);
    makePayment("Edit9", "Edit10", "Edit20");
    setGreyReadOnly(m_payment.due);
    fitWidthTo(m_payment.due, kAmountSample);
    fitWidthTo(m_payment.paid, kAmountSample);
    invoiceAmountLabel = label("Label16", QStringLiteral("开票额："), this);
    invoiceAmountEdit = amountEdit("Edit12", this);
    invoiceDateLabel = label("Label14", QStringLiteral("开票日期："), this);
    invoiceDateEdit = lineEdit("Edit11", this);
    invoiceNoLabel = label("Label17", QStringLiteral("发票号："), this);
    invoiceNoEdit = lineEdit("Edit13", this);
    // The invoice number starts as "0"; clearBill later empties it along with the other texts.
    invoiceNoEdit->setText(QStringLiteral("0"));
    makeQuantitySums("Label22", "Label23");
    makePrintBox("CheckBox1");

    printButton = toolButton("SpeedButton15", QStringLiteral("打印单据(&P)"), this);
    saveButton = toolButton("SpeedButton9", QStringLiteral("售出(&S)"), this);
    clearButton = toolButton("SpeedButton10", QStringLiteral("清空(&C)"), this);
    importButton = toolButton("SpeedButton11", QStringLiteral("从成品入库单导入(&M)"), this);
    // Stays hidden until layOutForMode shows it for a mode other than Return.
    importButton->hide();
    makeLineButtons("SpeedButton12", "SpeedButton14", "SpeedButton13");

    HeaderGrid header(this);
    header.add(0, 0, numberLabel, numberEdit);
    header.add(0, 1, QStringLiteral("制单日期："), dateEdit, {"SpeedButton1", [this] { SpeedButton1Click(); }})
        ->setObjectName("Label4");
    header.add(0, 2, clerkLabel, clerkCombo, staffPicker("SpeedButton6", clerkCombo, 27));
    header.add(1, 0, QStringLiteral("送货员："), delivererCombo, staffPicker("SpeedButton3", delivererCombo, 28))
        ->setObjectName("Label15");
    header.add(1, 1, QStringLiteral("单位编号："), customerCodeEdit)->setObjectName("Label5");
    header.add(1, 2, customerLabel, customerEdit, {"SpeedButton2", [this] { SpeedButton2Click(); }});
    header.add(2, 0, QStringLiteral("  联系人："), contactEdit)->setObjectName("Label6");
    header.add(2, 1, QStringLiteral("发货员："), shipperCombo, staffPicker("SpeedButton4", shipperCombo, 29))
        ->setObjectName("Label18");
    header.add(2, 2, QStringLiteral("联系电话："), phoneEdit)->setObjectName("Label10");
    header.add(3, 0, QStringLiteral("地址："), addressEdit)->setObjectName("Label11");
    header.add(3, 1, QStringLiteral("客户折扣："), customerDiscountEdit)->setObjectName("Label12");
    header.add(3, 2, QStringLiteral("复核员："), checkerCombo, staffPicker("SpeedButton5", checkerCombo, 30))
        ->setObjectName("Label20");
    header.add(4, 0, departmentLabel, departmentEdit, {"SpeedButton8", [this] { SpeedButton8Click(); }});
    header.add(4, 1, QStringLiteral("部门编号："), departmentCodeEdit)->setObjectName("Label25");
    header.add(4, 2, QStringLiteral("开票员："), invoicerCombo, staffPicker("SpeedButton7", invoicerCombo, 31))
        ->setObjectName("Label21");
    header.add(5, 0, QStringLiteral("备注："), memoEdit, {}, 7)->setObjectName("Label7");
    header.shareWidth();

    auto *discounts = new QHBoxLayout;
    discounts->addWidget(customerDiscountRadio);
    discounts->addWidget(goodsDiscountRadio);
    discounts->addWidget(goodsDiscountLabel);
    discounts->addWidget(goodsDiscountEdit);
    QLabel *codeLabel = redCaption(QStringLiteral("条码/编号："), this);
    codeLabel->setObjectName("Label19");
    discounts->addWidget(codeLabel);
    discounts->addWidget(codeEdit);
    discounts->addStretch();

    auto *amounts = new QHBoxLayout;
    // Each caption is paired with its field, and the row ends with the two quantity sum labels.
    for (auto [l, e] : {std::pair<QLabel *, QWidget *>{dueLabel, m_payment.due},
                        {receivedLabel, m_payment.paid},
                        {label("Label28", QStringLiteral("挂账金额："), this), m_payment.onAccount},
                        {invoiceAmountLabel, invoiceAmountEdit},
                        {invoiceDateLabel, invoiceDateEdit},
                        {invoiceNoLabel, invoiceNoEdit}}) {
        amounts->addWidget(l);
        amounts->addWidget(e);
    }
    amounts->addWidget(qtyLabel);
    amounts->addWidget(auxQtyLabel);

    layOutEntry({.title = titleLabel,
                 .header = header.layout(),
                 .lineButtons = {importButton, addButton, editButton, deleteButton},
                 .hintName = "Label27",
                 .grid = goodsGrid,
                 .below = {discounts, amounts},
                 .boxes = {printBox},
                 .buttons = {printButton, saveButton, clearButton}});
    resize(980, 640);

    connect(saveButton, &QToolButton::clicked, this, &TfrmsaleBilling::savesuoyou);
    connect(clearButton, &QToolButton::clicked, this, &TfrmsaleBilling::SpeedButton10Click);
    connect(printButton, &QToolButton::clicked, this, &TfrmsaleBilling::SpeedButton15Click);
    connect(importButton, &QToolButton::clicked, this, &TfrmsaleBilling::SpeedButton11Click);
    connect(customerDiscountEdit, &QLineEdit::textEdited, this, &TfrmsaleBilling::customerDiscountEdited);
    connect(goodsDiscountEdit, &QLineEdit::textEdited, this, &TfrmsaleBilling::goodsDiscountEdited);
    connect(customerDiscountEdit, &QLineEdit::editingFinished, this,
            [this] { discountFieldLeft(customerDiscountEdit); });
    connect(goodsDiscountEdit, &QLineEdit::editingFinished, this, [this] { discountFieldLeft(goodsDiscountEdit); });

    // The totals are worked out again from the lines left (a return owes their 金额).
    const auto lineDeleted = [this](const LineFigures &) {
        // recomputeTotals leaves every field as it was when saleTotals gives nothing, so once no
        // line is counted the payment and quantities are zeroed here first.
        if (!m_lines.totals().counted) {
            zeroPayment();
            qtyLabel->setText(QStringLiteral("0"));
            auxQtyLabel->setText(QStringLiteral("0"));
        }
        recomputeTotals();
    };
    setUpGoodsLines({.lines = &m_lines, .view = goodsGrid, .fitCaller = 5, .mdfMode = 6, .fitPrice = kSalePrice,
                     .recompute = [this] { recomputeTotals(); }, .lineDeleted = lineDeleted,
                     .focusAfterDelete = numberEdit, .backField = memoEdit, .recomputeOnCellEdit = true});

    declarePicks();

    chainHeader(header, memoEdit);
    keys().chain(memoEdit, goodsGrid, invoicerCombo, [this] { SpeedButton12Click(); });
    keys().chain(goodsDiscountEdit, codeEdit, goodsGrid);
    // Back from the code field goes to the goods discount, or to the grid when that field is
    // hidden, as in a return.
    keys().codeEntry(codeEdit, [this] { codeEntered(); }, m_payment.due, [this]() -> QWidget * {
        return goodsDiscountEdit->isHidden() ? static_cast<QWidget *>(goodsGrid) : goodsDiscountEdit;
    });
    chainPayment(codeEdit, nullptr);
    // Forward from the on-account field saves at once when the invoice fields are hidden, as in a
    // return; otherwise it moves to the invoice amount. Back goes to the received field, and other
    // keys return false so they are left to default handling.
    keys().custom(m_payment.onAccount, [this](int key) {
        if (EntryKeys::isForward(key)) {
            if (invoiceAmountEdit->isHidden())
                savesuoyou();
            else
                invoiceAmountEdit->setFocus();
        } else if (EntryKeys::isBack(key)) {
            m_payment.paid->setFocus();
        } else {
            return false;
        }
        return true;
    });
    keys().chain(invoiceAmountEdit, invoiceDateEdit, m_payment.onAccount);
    keys().chain(invoiceDateEdit, invoiceNoEdit, invoiceAmountEdit);
    // The invoice number is the last field, and forward from it saves.
    keys().chain(invoiceNoEdit, nullptr, invoiceDateEdit, [this] { savesuoyou(); });
}

TfrmsaleBilling::~TfrmsaleBilling()
{
    // A window deleted while shown loses its focus in QDialog's destructor: a discount field
    // left then must not reach this part of the window, gone by that time.
    for (QLineEdit *e : {customerDiscountEdit, goodsDiscountEdit})
        e->disconnect(this);
}

void TfrmsaleBilling::layOutForMode(int saleBillMode)
{
    // 2 selects Return, 3 selects Direct, and any other value selects Order, so 0 and 1 both give
    // a sales order.
    m_mode = saleBillMode == 2 ? SaleMode::Return : saleBillMode == 3 ? SaleMode::Direct : SaleMode::Order;
    const ModeTexts &t = textsOf(m_mode);
    const QString caption = QString::fromUtf8(t.caption);
    setWindowTitle(caption);
    writeWindowStatus(caption);
    titleLabel->setText(caption);
    dueLabel->setText(QString::fromUtf8(t.due));
    receivedLabel->setText(QString::fromUtf8(t.received));
    saveButton->setText(QString::fromUtf8(t.save));
    numberLabel->setText(QString::fromUtf8(t.number));
    customerLabel->setText(QString::fromUtf8(t.customer));
    clerkLabel->setText(QString::fromUtf8(t.clerk));
    // A return keeps no invoice and no goods discount, and takes nothing from a receipt.
    const bool shown = m_mode != SaleMode::Return;
    // Hiding goodsDiscountEdit also redirects the code field's back key, and hiding
    // invoiceAmountEdit makes the on-account field save directly.
    for (QWidget *w : std::initializer_list<QWidget *>{importButton, customerDiscountRadio, goodsDiscountRadio,
                                                       goodsDiscountLabel, invoiceAmountLabel, invoiceNoLabel,
                                                       invoiceDateLabel, invoiceNoEdit, invoiceAmountEdit,
                                                       invoiceDateEdit, goodsDiscountEdit})
        w->setVisible(shown);
}

void TfrmsaleBilling::FormShow()
{
    // The proposed number depends on m_mode, so layOutForMode has to run before the window is
    // shown.
    getTaskNo();
    invoiceDateEdit->setText(today());
    startEntry(dateEdit, clerkCombo);
}

void TfrmsaleBilling::getTaskNo() { proposeNumberInto(this, numberEdit, m_posting.ledger().numbers(saleNumbers(m_mode))); }

void TfrmsaleBilling::declarePicks()
{
    // Each handler reads what the picker left in the globals: WM_FIT_CHOSEN takes a picked line,
    // WM_PUCH_FIT an imported receipt line, and WM_CUSTOM_CHOSEN the customer.
    handleMessages({{WM_FIT_CHOSEN,
                     [this] {
                         takeLine(LineOrigin::Picked);
                         goodsGrid->setFocus();
                     }},
                    {WM_PUCH_FIT, [this] { importLine(); }},
                    {WM_CUSTOM_CHOSEN, [this] { takeCustomer(); }}});
    QVector<PickedField> fields{{FieldRole::Date, kSalesDateField,
                                 [this](const QString &date) {
                                     dateEdit->setText(date);
                                     delivererCombo->setFocus();
                                 }},
                                {FieldRole::Department, QStringLiteral("销售单位"), departmentEdit},
                                {FieldRole::Department, QStringLiteral("部门编号"), departmentCodeEdit}};
    fillFields(fields);
}

// A new line's discount depends on the mode, on where the line came from and on which radio is
// checked; both discount texts are passed so that discountForNewLine can choose between them.
QString TfrmsaleBilling::newLineDiscount(LineOrigin origin) const
{
    return discountForNewLine(m_mode, origin,
                              goodsDiscountRadio->isChecked() ? DiscountChoice::Goods : DiscountChoice::Customer,
                              customerDiscountEdit->text(), goodsDiscountEdit->text());
}

void TfrmsaleBilling::takeLine(LineOrigin origin)
{
    const QString discount = newLineDiscount(origin);
    // The discount is worked out before the line is taken and is then set on whichever row the
    // line lands in.
    takePickedLine([&](int row) { setLineDiscount(m_lines, row, discount); });
}

void TfrmsaleBilling::importLine()
{
    // A finished-goods receipt carries its cost: the sale takes the goods' selling price.
    try {
        // priceForSale rewrites G.gRepFit in place before the line is taken. If it throws, the
        // error is shown and no line is added.
        priceForSale(db(), G.gRepFit);
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    goodsGrid->setFocus();
    takeImportedLine([this](int row) { setLineDiscount(m_lines, row, newLineDiscount(LineOrigin::Imported)); });
}

void TfrmsaleBilling::takeCustomer()
{
    const Custom &c = G.gCustom;
    // The field first takes the customer's raw discount and is then rewritten with
    // discountOnLeave's form of it, before applyDiscount uses that text.
    customerDiscountEdit->setText(c.Discount);
    // The customer field shows the customer number, a dot, and then the name.
    setTextFromStart(customerEdit, c.CustomerNo + '.' + c.CustomerName);
    setTextFromStart(contactEdit, c.Contact);
    setTextFromStart(phoneEdit, c.Phone);
    setTextFromStart(addressEdit, c.Address);
    setTextFromStart(customerCodeEdit, c.CustomerNo);
    // The customer's discount goes onto every line, whichever discount new lines take.
    customerDiscountEdit->setText(discountOnLeave(customerDiscountEdit->text()));
    applyDiscount(m_lines, customerDiscountEdit->text());
    recomputeTotals();
}

void TfrmsaleBilling::recomputeTotals()
{
    try {
        const auto t = saleTotals(m_lines, m_mode);
        if (!t)
            return;
        m_payment.due->setText(t->due);
        // Every recompute resets the received amount to the due amount and the on-account amount
        // to 0, so a typed received amount is replaced whenever the lines or discounts change.
        m_payment.paid->setText(t->due);
        m_payment.onAccount->setText(QStringLiteral("0"));
        qtyLabel->setText(t->qty);
        auxQtyLabel->setText(t->auxQty);
    } catch (const ConversionError &) {
        // A line whose figures do not read yet: the save's checks name it.
    }
}

void TfrmsaleBilling::applyFieldDiscount(QLineEdit *field)
{
    applyDiscount(m_lines, field->text());
    recomputeTotals();
}

void TfrmsaleBilling::customerDiscountEdited()
{
    // Typing applies a discount only when its radio is checked, and only once appliesNow accepts
    // the partial text.
    if (customerDiscountRadio->isChecked() && appliesNow(customerDiscountEdit->text()))
        applyFieldDiscount(customerDiscountEdit);
}

void TfrmsaleBilling::goodsDiscountEdited()
{
    if (goodsDiscountRadio->isChecked() && appliesNow(goodsDiscountEdit->text()))
        applyFieldDiscount(goodsDiscountEdit);
}

void TfrmsaleBilling::discountFieldLeft(QLineEdit *field)
{
    // On leaving, the text is normalised with discountOnLeave. Only a changed text is written back
    // and, when its radio is checked, applied to the lines.
    const QString left = discountOnLeave(field->text());
    if (left == field->text())
        return;
    field->setText(left);
    const bool chosen = field == customerDiscountEdit ? customerDiscountRadio->isChecked() : goodsDiscountRadio->isChecked();
    if (chosen)
        applyFieldDiscount(field);
}

void TfrmsaleBilling::codeEntered()
{
    // takeEnteredCode resolves the code and calls back into takeLine with the Coded origin, which
    // decides the new line's discount.
    takeEnteredCode(this, codeEdit, m_lines, kSalePrice, [this] { takeLine(LineOrigin::Coded); });
}

void TfrmsaleBilling::SpeedButton12Click() { addGoodsLine(); }

void TfrmsaleBilling::SpeedButton14Click() { editGoodsLine(); }

void TfrmsaleBilling::SpeedButton13Click() { deleteGoodsLine(); }

void TfrmsaleBilling::SpeedButton1Click()
{
    G.gDatePickTarget = 2;
    openModal(xuanzeriqi, true, this);
}

void TfrmsaleBilling::SpeedButton2Click() { openModal(frmChooseCustom, true, this); }

void TfrmsaleBilling::SpeedButton8Click() { openDepartmentPicker(this, 5); }

void TfrmsaleBilling::SpeedButton11Click()
{
    openBillPicker(this, 3, QStringLiteral("选择成品入库单"), QStringLiteral("双击选择成品入库单"));
}

void TfrmsaleBilling::clearBill()
{
    // Each combo is cleared of both its items and its text.
    for (StaffCombo *c : {clerkCombo, delivererCombo, shipperCombo, checkerCombo, invoicerCombo}) {
        c->clear();
        c->setText(QString());
    }
    clearTexts({customerEdit, contactEdit, phoneEdit, addressEdit, memoEdit, customerCodeEdit, invoiceNoEdit,
                departmentEdit, departmentCodeEdit});
    zeroPayment();
    invoiceAmountEdit->setText(QStringLiteral("0"));
    printBox->setChecked(false);
    // clearBill resets the header, payment, print box, dates and lines, but leaves the discount
    // radios and the goods discount text as they were.
    customerDiscountEdit->setText(QStringLiteral("1"));
    dateEdit->setText(today());
    invoiceDateEdit->setText(today());
    clearGoodsLines();
}

void TfrmsaleBilling::SpeedButton10Click() { clearBill(); }

void TfrmsaleBilling::savesuoyou()
{
    // The fields are read once into SaleFields, so the checks and the stored header see the same
    // texts.
    const SaleFields fields{clerkCombo->text(),        m_payment.due->text(),    m_payment.paid->text(),
                            m_payment.onAccount->text(), customerEdit->text(),    customerDiscountEdit->text(),
                            invoiceAmountEdit->text(), dateEdit->text(),         invoiceDateEdit->text()};
    if (const auto f = checkSaleBill(m_mode, m_lines, fields)) {
        if (f->boxed)
            prompt().message(this, kBoxCaption, f->failure.message, QMessageBox::Information, QMessageBox::Ok);
        else
            notice(this, f->failure.message);
        // A failed check names the widget to focus by object name, so the object names set in the
        // constructor must stay as they are.
        if (QWidget *w = findChild<QWidget *>(f->failure.focus))
            w->setFocus();
        return;
    }
    const bool ret = m_mode == SaleMode::Return;
    SaleHeader h;
    h.number = numberEdit->text();
    h.date = storedDate(dateEdit->text()).value_or(QString());
    h.clerk = clerkCombo->text();
    h.deliverer = delivererCombo->text();
    h.shipper = shipperCombo->text();
    h.checker = checkerCombo->text();
    h.invoicer = invoicerCombo->text();
    h.customerCode = customerCodeEdit->text();
    h.customer = customerEdit->text();
    h.contact = contactEdit->text();
    h.phone = phoneEdit->text();
    h.address = addressEdit->text();
    h.memo = memoEdit->text();
    h.department = departmentEdit->text();
    h.departmentCode = departmentCodeEdit->text();
    // Texts that do not parse are stored as 0, or as 1 for the customer discount.
    h.due = parseNumber(fields.due).value_or(0);
    h.received = parseNumber(fields.received).value_or(0);
    h.onAccount = parseNumber(fields.onAccount).value_or(0);
    h.customerDiscount = parseNumber(fields.customerDiscount).value_or(1);
    // A return stores no invoice amount, number or date.
    if (!ret) {
        h.invoiceAmount = parseNumber(fields.invoiceAmount).value_or(0);
        h.invoiceNo = invoiceNoEdit->text();
        h.invoiceDate = storedDate(fields.invoiceDate).value_or(QString());
    }
    SalesPosting::Result r;
    try {
        r = m_posting.save(m_mode, h, saleLines(m_lines));
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    // A refusal from the posting is shown as a notice and leaves the entry as typed.
    if (!r.ok()) {
        notice(this, r.refusal);
        return;
    }
    m_billID = r.id;
    G.gDocID = r.id;
    // The number comes back from the posting result and is shown along with the stored date. After
    // the optional print, clearBill empties the form and getTaskNo proposes the next number.
    numberEdit->setText(r.number);
    dateEdit->setText(h.date);
    const QString done = m_mode == SaleMode::Order  ? QStringLiteral("销售订单保存成功！")
                         : ret                      ? QStringLiteral("销售退货单保存成功！")
                                                    : QStringLiteral("销售单保存成功！");
    prompt().message(this, kBoxCaption, done, QMessageBox::Information, QMessageBox::Ok);
    if (printBox->isChecked())
        if (const auto p = billPrint(false))
            showPrint(*p);
    clearBill();
    getTaskNo();
}

void TfrmsaleBilling::SpeedButton15Click()
{
    // The print button prints the lines as the grid shows them, whether the bill has been saved or
    // not.
    if (const auto p = billPrint(true))
        showPrint(*p);
}

std::optional<PrintData> TfrmsaleBilling::billPrint(bool fromGrid)
{
    const bool ret = m_mode == SaleMode::Return;
    LineSlots lineSlots;
    if (ret) {
        // A return prints 金额 of its stored lines, the grid's 折后金额 before it is saved.
        lineSlots = documentLineSlots();
        if (fromGrid)
            lineSlots.last().column = QStringLiteral("折后金额");
    } else {
        lineSlots = discountLineSlots();
    }
    // The third header value is the customer for a return and the selling department otherwise.
    auto printed = entryPrint(saleFamily(m_mode),
                              {numberEdit->text(), dateEdit->text(), ret ? customerEdit->text() : departmentEdit->text(),
                               memoEdit->text(), qtyLabel->text(), auxQtyLabel->text(), m_payment.due->text()},
                              fromGrid, m_billID, lineSlots);
    if (!printed)
        return std::nullopt;
    PrintData &p = *printed;
    p.headBands = documentHeadBands(!ret);
    if (ret) {
        signEntryPrint(p, kSalesReturnFamily, m_payment.paid->text(), m_payment.onAccount->text(),
                       {clerkCombo->text(), shipperCombo->text(), checkerCombo->text(), delivererCombo->text()});
    } else {
        // The seller heads the print, the buyer below it.
        p.set("Memo2", QStringLiteral("销售单位:"));
        p.set("Memo10", familyText(saleFamily(m_mode).partyCaption));
        p.set("Memo33", customerEdit->text());
        p.set("Memo12", QStringLiteral("实收款:"));
        p.set("Memo13", m_payment.paid->text());
        p.set("Memo15", m_payment.onAccount->text());
        // The company address, phone and fax come from globals and are joined into one header
        // line.
        p.set("Memo6", QStringLiteral("地址：") + G.gCompanyAddress + QStringLiteral("  电话：") + G.gCompanyPhone +
                           QStringLiteral(" ") + QStringLiteral("  传真:") + G.gCompanyFax);
        p.set("Memo8", G.gCompanyBusiness);
        // Sales sign with the invoicer, deliverer, shipper and checker. Returns sign with the
        // clerk, shipper, checker and deliverer, and also pass the received and on-account texts.
        signEntryPrint(p, saleFamily(m_mode), {}, {},
                       {invoicerCombo->text(), delivererCombo->text(), shipperCombo->text(), checkerCombo->text()});
    }
    return printed;
}

} // namespace orv
