/*
 * Workshop-transfer entry window built on TransferWindow. The constructor adds three staff combos,
 * the source and target workshop combos with their read-only codes, and two hidden number edits.
 * It places them in a three-row header and registers department pick targets 3 and 4 for the
 * source and target. FormShow refills the workshop lists before the base show. MakeNumbers
 * proposes the transfer number together with a receipt number and a requisition number.
 * BitBtn1Click collects the header and leaves the check and the save to saveTransfer, then writes
 * back the numbers it was given.
 */
#include "warehouse/frmhuodiao.h"
#include "app/frmtime.h"
#include "app/windowing.h"
#include "data/datamodule.h"
#include "documents/entrylines.h"
#include "documents/pickers.h"
#include "partners/departments.h"
#include "partners/staff.h"
#include "partners/staffcombo.h"
#include "warehouse/warehouseschema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace orv {

TfrmHuoDiao::TfrmHuoDiao(QWidget *parent) : TransferWindow(QStringLiteral("车间调拨"), 9, 5, parent)
{
    setObjectName("frmHuoDiao");
    shipperCombo = new StaffCombo("ComboBox1", StaffRole::Shipper, StaffText::NoDotName, this);
    receiverCombo = new StaffCombo("ComboBox4", StaffRole::Receiver, StaffText::NoDotName, this);
    checkerCombo = new StaffCombo("ComboBox3", StaffRole::Checker, StaffText::NoDotName, this);
    fromCombo = pickedOnlyCombo("ComboBox5", this);
    toCombo = pickedOnlyCombo("ComboBoxRen", this);
    for (QComboBox *workshop : {fromCombo, toCombo})
        fitWidthTo(workshop, kPartySample);
    fromCodeEdit = lineEdit("Edit3", this);
    toCodeEdit = lineEdit("Edit4", this);
    setGreyReadOnly(fromCodeEdit);
    setGreyReadOnly(toCodeEdit);
    // The receipt and requisition numbers are never typed: MakeNumbers proposes them, the save
    // sends them, and the result overwrites them.
    receiptNoEdit = lineEdit("EditStoreNo1", this);
    requisitionNoEdit = lineEdit("EditStoreNo2", this);
    receiptNoEdit->hide();
    requisitionNoEdit->hide();

    // department(mode) builds a click handler; mode 3 serves the source and mode 4 the target, the
    // same modes registered as pick targets below.
    auto department = [this](int mode) { return [this, mode] { openDepartmentPicker(this, mode); }; };

    HeaderGrid header(this, Qt::AlignRight);
    header.add(0, 0, QStringLiteral("调拨单号："), numberEdit);
    // Staff-picker modes 23 to 26 go to the manager, shipper, receiver and checker.
    header.add(0, 1, QStringLiteral("负责人："), managerCombo, staffPicker("SpeedButton1", managerCombo, 23));
    header.add(0, 2, QStringLiteral("发货员："), shipperCombo, staffPicker("SpeedButton2", shipperCombo, 24));
    header.add(0, 3, QStringLiteral("收货员："), receiverCombo, staffPicker("SpeedButton3", receiverCombo, 25));
    header.add(1, 0, QStringLiteral("调出单位："), fromCombo, {"SpeedButton4", department(3)});
    header.add(1, 1, QStringLiteral("调入单位："), toCombo, {"SpeedButton7", department(4)});
    header.add(1, 2, QStringLiteral("日期："), dateEdit, {"SpeedButton5", [this] { openModal(frmTime, true, this); }});
    header.add(1, 3, QStringLiteral("复核员："), checkerCombo, staffPicker("SpeedButton6", checkerCombo, 26));
    header.add(2, 0, QStringLiteral("调出单位编号："), fromCodeEdit);
    header.add(2, 1, QStringLiteral("调入单位编号："), toCodeEdit);
    header.add(2, 2, QStringLiteral("备注："), remarkEdit, {}, 4);
    header.shareWidth();
    layOutBelow(header.layout());
    // Enter moves through the header fields and leaves it at remarkEdit.
    chainHeader(header, remarkEdit);
    setUpLowerKeys(toCodeEdit);

    QVector<PickedField> fields;
    // Each department mode fills its workshop combo's text and its code edit.
    for (const auto &[mode, combo, code] : {std::tuple{3, fromCombo, fromCodeEdit}, std::tuple{4, toCombo, toCodeEdit}}) {
        const DepartmentPickTarget *t = departmentPickTarget(mode);
        fields.append({FieldRole::Department, t->textField, combo});
        fields.append({FieldRole::Department, t->codeField, code});
    }
    fillFields(fields);
}

TfrmHuoDiao::~TfrmHuoDiao() = default;

void TfrmHuoDiao::FormShow()
{
    fillDepartments();
    TransferWindow::FormShow();
}

void TfrmHuoDiao::fillDepartments()
{
    try {
        // The rows are read before any combo is cleared, so a read failure shows the error and
        // leaves both lists as they were.
        const QList<Department> rows = DepartmentStore(db()).rows();
        for (QComboBox *c : {fromCombo, toCombo}) {
            // The text shown is kept across the refill, which would otherwise drop it.
            const QString shown = c->currentText();
            c->clear();
            for (const Department &d : rows)
                c->addItem(d.text());
            c->setEditText(shown);
        }
    } catch (const std::exception &e) {
        showError(this, e);
    }
}

void TfrmHuoDiao::MakeNumbers()
{
    Ledger &ledger = m_transfers.ledger();
    // The && chain stops at the first number that cannot be proposed, so a failure on the transfer
    // number leaves the other two unproposed.
    proposeNumberInto(this, numberEdit, ledger.numbers(workshopTransferNumbers())) &&
        proposeNumberInto(this, receiptNoEdit, ledger.numbers(internalDocNumbers(2))) &&
        proposeNumberInto(this, requisitionNoEdit, ledger.numbers(internalDocNumbers(1)));
}

void TfrmHuoDiao::clearHeader()
{
    // Only the controls that this window adds are cleared here: the three staff combos and the two
    // workshop texts.
    for (StaffCombo *c : {shipperCombo, receiverCombo, checkerCombo})
        c->setText(QString());
    fromCombo->setEditText(QString());
    toCombo->setEditText(QString());
}

void TfrmHuoDiao::BitBtn1Click()
{
    WorkshopTransferHeader h;
    h.number = numberEdit->text();
    h.receiptNo = receiptNoEdit->text();
    h.requisitionNo = requisitionNoEdit->text();
    h.manager = managerCombo->text();
    h.shipper = shipperCombo->text();
    h.receiver = receiverCombo->text();
    h.checker = checkerCombo->text();
    h.fromShop = fromCombo->currentText();
    h.fromCode = fromCodeEdit->text();
    h.toShop = toCombo->currentText();
    h.toCode = toCodeEdit->text();
    h.remark = remarkEdit->text();
    h.date = dateEdit->text();
    // save writes the date that saveTransfer passes over the typed one before saving the lines
    // from the grid.
    const auto save = [&](const QString &date) {
        h.date = date;
        return m_transfers.saveWorkshop(h, savedLines(m_lines));
    };
    // The hidden numbers show those given, as the transfer's number does.
    const auto given = [this](const Transfers::Result &r) {
        receiptNoEdit->setText(r.receiptNo);
        requisitionNoEdit->setText(r.requisitionNo);
    };
    // The check result goes to saveTransfer along with the typed date, the save step and the
    // write-back step.
    saveTransfer(checkWorkshopTransfer(h, m_lines), h.date, save, given);
}

TransferPrintValues TfrmHuoDiao::printValues() const
{
    // Starts from the values the base window shows, then adds the workshops and the three staff
    // names.
    TransferPrintValues v = shownValues();
    v.source = fromCombo->currentText();
    v.target = toCombo->currentText();
    v.shipper = shipperCombo->text();
    v.receiver = receiverCombo->text();
    v.checker = checkerCombo->text();
    return v;
}

PrintData TfrmHuoDiao::transferPrint(const TransferPrintValues &values, const LineSlots &lineSlots,
                                     const QList<QStringList> &lines)
{
    // The workshop transfer's own print, given the shared values, slots and lines.
    return workshopTransferPrint(db(), values, lineSlots, lines);
}

} // namespace orv
