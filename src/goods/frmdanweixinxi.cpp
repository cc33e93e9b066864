/*
 * Builds and runs the supplier dialog, which either enters a new supplier or edits an existing one
 * depending on G.gGysEditMode (1 for new, 2 for edit). openSupplierDialogNew and
 * openSupplierDialogEdit set that mode and then create the dialog. Each mode cycles between two
 * states. In the entering state the fields are open and the visible button saves; in the saved
 * state the fields are locked and the same button starts the next step. typed() gathers every
 * widget into a Supplier for SupplierStore, and a refusal from the store moves the focus back to
 * the field it names. A successful save sends the supplier list windows a message.
 */
#include "goods/frmdanweixinxi.h"
#include "app/appglobals.h"
#include "app/windowing.h"
#include "common/pinyin.h"
#include "data/datamodule.h"
#include "goods/fieldorder.h"
#include "goods/frmchoosegys.h"
#include "goods/frmwanglaidanwei.h"
#include "goods/guiutil.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace orv {

namespace {
// Button captions: kSave while a record is being entered; kNew and kEdit once it is saved and
// pressing the button starts the next step.
const QString kSave = QStringLiteral("保存");
const QString kNew = QStringLiteral("新建");
const QString kEdit = QStringLiteral("编辑");

// Creates a line edit owned by parent and tagged with the given object name.
QLineEdit *lineEdit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}
} // namespace

TfrmDanWeiXinXi::TfrmDanWeiXinXi(QWidget *parent) : GoodsDialog(parent)
{
    setObjectName("frmDanWeiXinXi");
    setWindowTitle(QStringLiteral("供应商信息"));
    nameEdit = lineEdit("Edit1", this);
    mnemonicEdit = lineEdit("Edit14", this);
    codeEdit = lineEdit("Edit13", this);
    contactEdit = lineEdit("Edit2", this);
    phoneEdit = lineEdit("Edit3", this);
    faxEdit = lineEdit("Edit4", this);
    postcodeEdit = lineEdit("Edit5", this);
    emailEdit = lineEdit("Edit7", this);
    qqEdit = lineEdit("Edit8", this);
    accountEdit = lineEdit("Edit9", this);
    taxNoEdit = lineEdit("Edit10", this);
    scopeEdit = lineEdit("Edit11", this);
    webEdit = lineEdit("Edit12", this);
    addressEdit = lineEdit("Edit6", this);
    remarkMemo = new QPlainTextEdit(this);
    remarkMemo->setObjectName("Memo1");
    remarkMemo->setTabChangesFocus(true);
    // 单位编号 is grey but may be edited.
    QPalette grey = codeEdit->palette();
    // Only the Base colour changes, so the entry background is grey while text and focus work as
    // in the other fields.
    grey.setColor(QPalette::Base, QColor(0xd4, 0xd0, 0xc8));
    codeEdit->setPalette(grey);

    // The hidden label carries the database row number. fillFrom and a successful new save write
    // it, and typed() reads it back with toLongLong, which gives 0 while the label is empty.
    rowNoLabel = new QLabel(this);
    rowNoLabel->setObjectName("Label15");
    rowNoLabel->hide();
    // The four type boxes are never shown; they only carry the supplier's flags from fillFrom or
    // getTaskNo through to typed(). A fresh dialog starts with only the purchasing box checked.
    purchasingCheck = new QCheckBox(QStringLiteral("采购供应商"), this);
    purchasingCheck->setObjectName("CheckBox1");
    purchasingCheck->setChecked(true);
    warrantyCheck = new QCheckBox(QStringLiteral("三包厂商"), this);
    warrantyCheck->setObjectName("CheckBox2");
    insuranceCheck = new QCheckBox(QStringLiteral("保险公司"), this);
    insuranceCheck->setObjectName("CheckBox3");
    vehicleCheck = new QCheckBox(QStringLiteral("车管单位"), this);
    vehicleCheck->setObjectName("CheckBox4");
    for (QCheckBox *c : {purchasingCheck, warrantyCheck, insuranceCheck, vehicleCheck})
        c->hide();

    // Only one save button is visible at a time: newSaveButton in new mode and editSaveButton in
    // edit mode, switched by getTaskNo and fillFrom.
    newSaveButton = goodsui::flatButton("SpeedButton1", kSave, this);
    editSaveButton = goodsui::flatButton("SpeedButton3", kSave, this);
    closeButton = goodsui::flatButton("SpeedButton2", QStringLiteral("关闭"), this);
    editSaveButton->hide();

    auto *grid = new QGridLayout;
    const QList<QPair<QString, QWidget *>> fields{
        {"单位名称：", nameEdit},   {"拼音码：", mnemonicEdit}, {"单位编号：", codeEdit}, {"联系人：", contactEdit},
        {"联系电话：", phoneEdit},  {"传真：", faxEdit},        {"邮编：", postcodeEdit}, {"Email：", emailEdit},
        {"QQ：", qqEdit},           {"帐号：", accountEdit},    {"税号：", taxNoEdit},    {"经营范围：", scopeEdit},
        {"网址：", webEdit},        {"地址：", addressEdit}};
    // Fields go two per row, label then editor: field i sits in row i/2, with its label in column
    // (i%2)*2. The twelfth entry (i=11, scope) lands in row 5, with the label in column 2 and the
    // editor in column 3.
    for (int i = 0; i < fields.size(); ++i) {
        const int row = i / 2, col = (i % 2) * 2;
        grid->addWidget(new QLabel(fields[i].first, this), row, col);
        grid->addWidget(fields[i].second, row, col + 1);
    }
    // Rounds up so the memo starts below the last row used. 14 fields give (14+1)/2 = 7, the row
    // after rows 0 to 6; 13 fields would also give 7, below the half-filled row 6.
    const int memoRow = int(fields.size() + 1) / 2;
    grid->addWidget(new QLabel(QStringLiteral("备注："), this), memoRow, 0, Qt::AlignTop);
    // The memo spans columns 1 to 3 of its row.
    grid->addWidget(remarkMemo, memoRow, 1, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(newSaveButton);
    buttons->addWidget(editSaveButton);
    buttons->addWidget(closeButton);
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    setTypicalSize(QSize(620, 420));

    // The fields are chained in this order, which matches the layout. Once the last one,
    // remarkMemo, is passed, afterLast runs the save for the current mode, reading G.gGysEditMode
    // at that moment.
    auto *order = new FieldOrder(this, {nameEdit, mnemonicEdit, codeEdit, contactEdit, phoneEdit, faxEdit,
                                        postcodeEdit, emailEdit, qqEdit, accountEdit, taxNoEdit, scopeEdit, webEdit,
                                        addressEdit, remarkMemo});
    order->afterLast([this] {
        if (G.gGysEditMode == 2)
            SpeedButton3Click();
        else
            SpeedButton1Click();
    });

    // Every name change overwrites the mnemonic with ChnToPY of the new name, including changes
    // made by setText. fillFrom therefore has to set the stored mnemonic after the name.
    connect(nameEdit, &QLineEdit::textChanged, this, [this](const QString &t) { mnemonicEdit->setText(ChnToPY(t)); });
    connect(newSaveButton, &QToolButton::clicked, this, &TfrmDanWeiXinXi::SpeedButton1Click);
    connect(editSaveButton, &QToolButton::clicked, this, &TfrmDanWeiXinXi::SpeedButton3Click);
    // Closing rejects the dialog whether or not the current entry was saved.
    connect(closeButton, &QToolButton::clicked, this, &QDialog::reject);
}

void TfrmDanWeiXinXi::FormShow() { writeWindowStatus(windowTitle()); }

void TfrmDanWeiXinXi::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return; // Enter moves between fields; it never closes the dialog.
    GoodsDialog::keyPressEvent(e);
}

// Records the state and updates the caption of the button for that state's mode; the other mode's
// button is hidden, so its caption is left alone. Saved states lock the fields and entering states
// unlock them.
void TfrmDanWeiXinXi::setState(State s)
{
    m_state = s;
    switch (s) {
    case State::NewEntering:
        newSaveButton->setText(kSave);
        break;
    case State::NewSaved:
        newSaveButton->setText(kNew);
        break;
    case State::EditEntering:
        editSaveButton->setText(kSave);
        break;
    case State::EditSaved:
        editSaveButton->setText(kEdit);
        break;
    }
    setLocked(s == State::NewSaved || s == State::EditSaved);
}

bool TfrmDanWeiXinXi::getTaskNo()
{
    // The code first: without one the dialog stays as it was (after a save, the saved supplier
    // locked, and 新建 can be pressed again).
    const auto code = goodsui::proposedCode(this, supplierCodeRule());
    if (!code)
        return false;
    // A new supplier is a purchasing supplier and nothing else.
    purchasingCheck->setChecked(true);
    warrantyCheck->setChecked(false);
    insuranceCheck->setChecked(false);
    vehicleCheck->setChecked(false);
    // Clearing runs before the code is written because clearFields also empties codeEdit; the
    // hidden row number is not cleared here.
    clearFields();
    codeEdit->setText(*code);
    newSaveButton->show();
    editSaveButton->hide();
    setState(State::NewEntering);
    return true;
}

// Loads an existing supplier for editing, switches to the edit save button and opens the fields in
// EditEntering.
void TfrmDanWeiXinXi::fillFrom(const Supplier &s)
{
    rowNoLabel->setText(QString::number(s.rowNo));
    setTextFromStart(nameEdit, s.name);
    // The stored mnemonic, not the one the name change just made.
    setTextFromStart(mnemonicEdit, s.mnemonic);
    setTextFromStart(codeEdit, s.code);
    setTextFromStart(contactEdit, s.contact);
    setTextFromStart(phoneEdit, s.phone);
    setTextFromStart(faxEdit, s.fax);
    setTextFromStart(postcodeEdit, s.postcode);
    setTextFromStart(emailEdit, s.email);
    setTextFromStart(qqEdit, s.qq);
    setTextFromStart(accountEdit, s.account);
    setTextFromStart(taxNoEdit, s.taxNo);
    setTextFromStart(scopeEdit, s.scope);
    setTextFromStart(webEdit, s.web);
    setTextFromStart(addressEdit, s.address);
    remarkMemo->setPlainText(s.remark);
    purchasingCheck->setChecked(s.purchasing);
    warrantyCheck->setChecked(s.warranty);
    insuranceCheck->setChecked(s.insurance);
    vehicleCheck->setChecked(s.vehicle);
    newSaveButton->hide();
    editSaveButton->show();
    setState(State::EditEntering);
}

// Reads every widget, hidden ones included, into a Supplier. The row number is 0 when the hidden
// label is empty or not a number.
Supplier TfrmDanWeiXinXi::typed() const
{
    Supplier s;
    s.rowNo = rowNoLabel->text().toLongLong();
    s.name = nameEdit->text();
    s.mnemonic = mnemonicEdit->text();
    s.code = codeEdit->text();
    s.contact = contactEdit->text();
    s.phone = phoneEdit->text();
    s.fax = faxEdit->text();
    s.postcode = postcodeEdit->text();
    s.email = emailEdit->text();
    s.qq = qqEdit->text();
    s.account = accountEdit->text();
    s.taxNo = taxNoEdit->text();
    s.scope = scopeEdit->text();
    s.web = webEdit->text();
    s.address = addressEdit->text();
    s.remark = remarkMemo->toPlainText();
    s.purchasing = purchasingCheck->isChecked();
    s.warranty = warrantyCheck->isChecked();
    s.insurance = insuranceCheck->isChecked();
    s.vehicle = vehicleCheck->isChecked();
    return s;
}

// Maps a field named in a refusal to its widget; Remark, and any value not listed, falls through
// to remarkMemo.
QWidget *TfrmDanWeiXinXi::widgetOf(SupplierField f) const
{
    switch (f) {
    case SupplierField::Name: return nameEdit;
    case SupplierField::Mnemonic: return mnemonicEdit;
    case SupplierField::Code: return codeEdit;
    case SupplierField::Contact: return contactEdit;
    case SupplierField::Phone: return phoneEdit;
    case SupplierField::Fax: return faxEdit;
    case SupplierField::Postcode: return postcodeEdit;
    case SupplierField::Email: return emailEdit;
    case SupplierField::QQ: return qqEdit;
    case SupplierField::Account: return accountEdit;
    case SupplierField::TaxNo: return taxNoEdit;
    case SupplierField::Scope: return scopeEdit;
    case SupplierField::Web: return webEdit;
    case SupplierField::Address: return addressEdit;
    case SupplierField::Remark: break;
    }
    return remarkMemo;
}

void TfrmDanWeiXinXi::focusField(SupplierField f) { widgetOf(f)->setFocus(); }

// Shows the store's message without an icon and moves the focus to the field it names, so the
// entry can be corrected and saved again.
void TfrmDanWeiXinXi::refuse(const SupplierRefusal &r)
{
    notice(this, r.message, QMessageBox::NoIcon);
    focusField(r.field);
}

void TfrmDanWeiXinXi::setLocked(bool locked)
{
    // The line edits and the memo are switched through goodsui::setEntryState, while codeEdit only
    // has setReadOnly changed.
    for (QLineEdit *e : {nameEdit, mnemonicEdit, contactEdit, phoneEdit, faxEdit, postcodeEdit, emailEdit, qqEdit,
                         accountEdit, taxNoEdit, scopeEdit, webEdit, addressEdit})
        goodsui::setEntryState(e, !locked);
    codeEdit->setReadOnly(locked);
    goodsui::setEntryState(remarkMemo, !locked);
}

void TfrmDanWeiXinXi::clearFields()
{
    // Empties every text entry; the check boxes and the hidden row number label are left as they
    // are.
    for (QLineEdit *e : {nameEdit, mnemonicEdit, codeEdit, contactEdit, phoneEdit, faxEdit, postcodeEdit, emailEdit,
                         qqEdit, accountEdit, taxNoEdit, scopeEdit, webEdit, addressEdit})
        e->clear();
    remarkMemo->clear();
}

// Acts as the new-mode button. In NewSaved it asks getTaskNo for a code to start the next
// supplier, in NewEntering it saves, and in any other state it does nothing.
void TfrmDanWeiXinXi::SpeedButton1Click()
{
    if (m_state == State::NewSaved) {
        if (getTaskNo())
            nameEdit->setFocus();
        return;
    }
    if (m_state != State::NewEntering)
        return;
    SupplierStore::Saved saved;
    // A thrown error leaves the state and the fields untouched, so the same entry can be saved
    // again.
    try {
        saved = SupplierStore(db()).saveNew(typed());
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    // The code returned by the store is written back before the result is checked, so it shows
    // even when the save is refused.
    codeEdit->setText(saved.code);
    if (!saved.ok) {
        refuse(saved.refusal);
        return;
    }
    rowNoLabel->setText(QString::number(saved.rowNo));
    setState(State::NewSaved);
    // The two supplier windows get WM_GYS_NEW only when the dialog runs in new mode
    // (G.gGysEditMode 1).
    if (G.gGysEditMode == 1) {
        SendMessage(frmWangLaiDanWei, WM_GYS_NEW);
        SendMessage(frmChooseGYS, WM_GYS_NEW);
    }
}

// Edit-mode counterpart of SpeedButton1Click. In EditSaved it unlocks the same supplier for
// further editing, in EditEntering it saves through saveEdit, and in any other state it does
// nothing.
void TfrmDanWeiXinXi::SpeedButton3Click()
{
    if (m_state == State::EditSaved) {
        setState(State::EditEntering);
        nameEdit->setFocus();
        return;
    }
    if (m_state != State::EditEntering)
        return;
    SupplierStore::Saved saved;
    try {
        saved = SupplierStore(db()).saveEdit(typed());
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    if (!saved.ok) {
        refuse(saved.refusal);
        return;
    }
    setState(State::EditSaved);
    // After an edit the supplier list window is sent WM_GYS_NEW and the chooser is sent
    // WM_GYS_MDF.
    SendMessage(frmWangLaiDanWei, WM_GYS_NEW);
    SendMessage(frmChooseGYS, WM_GYS_MDF);
}

void openSupplierDialogNew()
{
    // The mode is read by afterLast while the dialog runs. Any earlier dialog is deleted so
    // frmDanWeiXinXi refers only to this one.
    G.gGysEditMode = 1;
    if (frmDanWeiXinXi)
        delete frmDanWeiXinXi.data();
    auto *d = new TfrmDanWeiXinXi();
    frmDanWeiXinXi = d;
    d->getTaskNo();
    centreOnDesktop(d);
    prompt().runModal(d);
}

void openSupplierDialogEdit(const Supplier &s)
{
    // Same sequence as openSupplierDialogNew, but in edit mode (2) and filled from s instead of a
    // proposed code.
    G.gGysEditMode = 2;
    if (frmDanWeiXinXi)
        delete frmDanWeiXinXi.data();
    auto *d = new TfrmDanWeiXinXi();
    frmDanWeiXinXi = d;
    d->fillFrom(s);
    centreOnDesktop(d);
    prompt().runModal(d);
}

} // namespace orv
