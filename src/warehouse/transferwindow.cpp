/*
 * Builds and drives the parts the two transfer entry windows share. The constructor makes the
 * header fields, the goods lines and the buttons, and wires the buttons. setUpLowerKeys links the
 * remark, the grid, the code entry, the total and the print box. saveTransfer runs every save in
 * one order: the check, the database save, the refusal or the result shown, an optional print of
 * the stored lines, then a clear. Each subclass supplies its numbers, its header clearing, its
 * print and its line table through the pure virtual methods.
 */
#include "warehouse/transferwindow.h"
#include "app/frmtime.h"
#include "app/windowing.h"
#include "common/prompt.h"
#include "data/datamodule.h"
#include "documents/documentchecks.h"
#include "documents/entrykeys.h"
#include "documents/entrylines.h"
#include "documents/pickers.h"
#include "goods/goodslineview.h"
#include "partners/staffcombo.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace orv {

TransferWindow::TransferWindow(const QString &caption, int fitCaller, int mdfMode, QWidget *parent)
    : GoodsEntryWindow(caption, "Label1", parent), m_transfers(db())
{
    // The number is shown grey and read-only, so it only comes from makeNumbers or from a save's
    // result.
    numberEdit = lineEdit("EditStoreNo", this);
    fitWidthTo(numberEdit, kNumberSample);
    setGreyReadOnly(numberEdit);
    dateEdit = lineEdit("Edit1Date", this);
    remarkEdit = lineEdit("Edit5", this);
    buildLines("Edit2", "CheckBox2");
    printButton = toolButton("SpeedButton8", QStringLiteral("打印单据(&P)"), this);
    saveButton = toolButton("BitBtn1", QStringLiteral("确定(&S)"), this);
    clearButton = toolButton("BitBtn2", QStringLiteral("清空(&C)"), this);
    managerCombo = new StaffCombo("ComboBox2", std::nullopt, StaffText::NoDotName, this);

    connect(printButton, &QToolButton::clicked, this, &TransferWindow::SpeedButton8Click);
    connect(saveButton, &QToolButton::clicked, this, [this] { BitBtn1Click(); });
    connect(clearButton, &QToolButton::clicked, this, &TransferWindow::BitBtn2Click);

    setUpLines(fitCaller, mdfMode, numberEdit, remarkEdit);
    // Stored as the date alone, without the blank a picked date may end in.
    handleMessages({{WM_DATE_CHOSEN, [this] { dateEdit->setText(G.gDateAndTime.Date.trimmed()); }}});
}

TransferWindow::~TransferWindow() = default;

void TransferWindow::layOutBelow(QLayout *header)
{
    layOutEntry({.title = titleLabel,
                 .titleAlignment = Qt::AlignHCenter,
                 .header = header,
                 .lineButtons = {addButton, editButton, deleteButton},
                 .hintName = "Label16",
                 .grid = goodsGrid,
                 .below = {totalsRow(redCaption(QStringLiteral("条码/编号："), this),
                                     new QLabel(QStringLiteral("合计金额："), this))},
                 .boxes = {printBox},
                 .buttons = {printButton, saveButton, clearButton}});
    resize(900, 560);
}

// The print box's Enter saves, so a whole entry can be finished from the keyboard.
void TransferWindow::setUpLowerKeys(QWidget *last)
{
    // Reaching the grid from the remark opens the goods picker at once.
    keys().chain(remarkEdit, nullptr, last, [this] {
        goodsGrid->setFocus();
        SpeedButton12Click();
    });
    keys().codeEntry(entryEdit, [this] { Edit2Entered(); }, totalEdit, goodsGrid);
    keys().chain(totalEdit, printBox, entryEdit);
    keys().chain(printBox, nullptr, totalEdit, [this] { BitBtn1Click(); });
}

void TransferWindow::FormShow()
{
    writeWindowStatus(windowTitle());
    makeNumbers();
    startEntry(dateEdit, managerCombo);
}

// The subclass's clearHeader runs between the manager and the lines, and fresh numbers are
// proposed last, so the window is ready for the next transfer.
void TransferWindow::BitBtn2Click()
{
    managerCombo->setText(QString());
    clearHeader();
    clearLines();
    makeNumbers();
}

// A found code is added at the purchase price, through the same path as a line taken from the
// goods picker.
void TransferWindow::Edit2Entered()
{
    if (entryTyped())
        takeEnteredCode(this, entryEdit, m_lines, kPurchasePrice, [this] { takePickedLine(); }, true);
}

bool TransferWindow::saveTransfer(const std::optional<CheckFailure> &failure, const QString &date,
                                  const std::function<Transfers::Result(const QString &)> &save,
                                  const std::function<void(const Transfers::Result &)> &given)
{
    // A failed check stops here, before any date conversion or save.
    if (refused(failure))
        return false;
    // When storedDate cannot convert the text, the date goes to the save as typed.
    const QString stored = storedDate(date).value_or(date);
    Transfers::Result r;
    try {
        // Per Transfers, a thrown DbError leaves nothing written, so the window keeps everything
        // for another try.
        r = save(stored);
    } catch (const std::exception &e) {
        showError(this, e);
        return false;
    }
    // A short line keeps the window as it is, so the operator can correct that row.
    if (!r.ok()) {
        notice(this, r.refusal);
        return false;
    }
    // given runs before the number is shown, so a window can show the other numbers the save gave.
    if (given)
        given(r);
    // The ID must be set before print(false), which reads the stored lines by this ID.
    m_transferID = r.id;
    numberEdit->setText(r.number);
    dateEdit->setText(stored);
    notice(this, QStringLiteral("货品调拨成功"));
    if (printBox->isChecked())
        print(false);
    // The clear comes after the print, which would otherwise lose the number and date it shows.
    BitBtn2Click();
    managerCombo->setFocus();
    return true;
}

TransferPrintValues TransferWindow::shownValues() const
{
    TransferPrintValues v;
    v.number = numberEdit->text();
    v.date = dateEdit->text();
    v.remark = remarkEdit->text();
    v.manager = managerCombo->text();
    v.qty = qtyLabel->text();
    v.auxQty = auxQtyLabel->text();
    v.amount = totalEdit->text();
    return v;
}

void TransferWindow::SpeedButton8Click() { print(true); }

void TransferWindow::print(bool fromGrid)
{
    runPrint([&] {
        // Grid prints use the grid's column order; stored prints use the document's.
        const LineSlots lineSlots = fromGrid ? gridLineSlots() : documentLineSlots();
        return transferPrint(printValues(), lineSlots,
                             fromGrid ? gridPrintLines(m_lines, lineSlots)
                                      : storedPrintLines(db(), lineTable(), m_transferID, lineSlots));
    });
}

} // namespace orv
