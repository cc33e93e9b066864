/*
 * The warehouse transfer's entry window adds its own header to TransferWindow: two editable place
 * boxes, the person in charge, the date and the remark. Both place boxes are refilled from
 * transferPlaces on every show and every header clear, and the text they show is kept. 确定 gathers
 * the header, reads the places again only when both places are filled and differ, and passes the
 * check's result to saveTransfer with a callback that saves through m_transfers.saveWarehouse
 * under the date it is given. The place picker is frmCamgWei, and it answers through the two
 * messages handled in the constructor.
 */
#include "warehouse/frmhuopindiao.h"
#include "app/frmtime.h"
#include "app/windowing.h"
#include "data/datamodule.h"
#include "documents/entrylines.h"
#include "documents/pickers.h"
#include "goods/lookupforms.h"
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

namespace {
// A place box: typed, chosen from its list or filled by the place picker. As wide as a usual
// place whatever the places are: a long one shows from its start, whole in the list.
QComboBox *placeCombo(const char *name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromUtf8(name));
    c->setEditable(true);
    // Enter does not add typed text to the list, so the list holds only what fillPlaces loaded.
    c->setInsertPolicy(QComboBox::NoInsert);
    fitWidthTo(c, kPlaceSample);
    choicesFromStart(c);
    return c;
}
} // namespace

TfrmHuoPinDiao::TfrmHuoPinDiao(QWidget *parent) : TransferWindow(QStringLiteral("仓库调拨"), 20, 15, parent)
{
    setObjectName("frmHuoPinDiao");
    sourceCombo = placeCombo("ComboBox5", this);
    targetCombo = placeCombo("ComboBoxRen", this);

    // Enter in an empty place box opens the picker; a typed or chosen place is kept.
    auto source = [this] {
        if (sourceCombo->currentText().isEmpty())
            SpeedButton4Click();
    };
    auto target = [this] {
        if (targetCombo->currentText().isEmpty())
            SpeedButton7Click();
    };

    // Two header rows of three labelled fields, labels aligned right, with each picker button
    // keeping its designed name.
    HeaderGrid header(this, Qt::AlignRight);
    header.add(0, 0, QStringLiteral("调拨单号："), numberEdit);
    header.add(0, 1, QStringLiteral("负责人："), managerCombo, staffPicker("SpeedButton1", managerCombo, 37));
    header.add(0, 2, QStringLiteral("日期："), dateEdit, {"SpeedButton5", [this] { openModal(frmTime, true, this); }});
    header.add(1, 0, QStringLiteral("调出库："), sourceCombo, {"SpeedButton4", source});
    header.add(1, 1, QStringLiteral("调入库："), targetCombo, {"SpeedButton7", target});
    header.add(1, 2, QStringLiteral("备注："), remarkEdit);
    header.shareWidth();
    layOutBelow(header.layout());
    chainHeader(header, remarkEdit);
    setUpLowerKeys(targetCombo);

    // The picker's reply says which box takes G.gRepFit.Place: WM_WEI_CHOSEN the source box,
    // WM_WEI1_CHOSEN the target box.
    handleMessages({{WM_WEI_CHOSEN, [this] { setTextFromStart(sourceCombo, G.gRepFit.Place); }},
                    {WM_WEI1_CHOSEN, [this] { setTextFromStart(targetCombo, G.gRepFit.Place); }}});
}

TfrmHuoPinDiao::~TfrmHuoPinDiao() = default;

void TfrmHuoPinDiao::FormShow()
{
    // The places are loaded before the base class's show steps run.
    fillPlaces();
    TransferWindow::FormShow();
}

void TfrmHuoPinDiao::fillPlaces()
{
    try {
        m_places = transferPlaces(db());
    } catch (const std::exception &e) {
        // If the read fails, both boxes keep their old lists and text.
        showError(this, e);
        return;
    }
    for (QComboBox *c : {sourceCombo, targetCombo}) {
        // The text is saved before clear() and put back afterwards, so a typed place that is not
        // in the new list survives the refill.
        const QString shown = c->currentText();
        c->clear();
        c->addItems(m_places);
        setTextFromStart(c, shown);
        fitListToEntries(c);
    }
}

void TfrmHuoPinDiao::MakeTransferNo()
{
    // The number is proposed from the warehouse transfer series of the ledger that m_transfers
    // holds.
    proposeNumberInto(this, numberEdit, m_transfers.ledger().numbers(warehouseTransferNumbers()));
}

void TfrmHuoPinDiao::SpeedButton4Click()
{
    // The source and the target pickers open the same form, set to two different modes, 24 here
    // and 25 in SpeedButton7Click.
    G.gDirMode = 24;
    openModal(frmCamgWei, true, this);
}

void TfrmHuoPinDiao::SpeedButton7Click()
{
    G.gDirMode = 25;
    openModal(frmCamgWei, true, this);
}

void TfrmHuoPinDiao::clearHeader()
{
    fillPlaces();
    // The text is emptied after fillPlaces, which would otherwise have restored the previous
    // transfer's places.
    sourceCombo->setEditText(QString());
    targetCombo->setEditText(QString());
}

void TfrmHuoPinDiao::BitBtn1Click()
{
    WarehouseTransferHeader h;
    h.number = numberEdit->text();
    h.manager = managerCombo->text();
    h.source = sourceCombo->currentText();
    h.target = targetCombo->currentText();
    h.remark = remarkEdit->text();
    h.date = dateEdit->text();
    // The lambda captures h by reference, so the date saveTransfer passes in replaces the edit's
    // date in the saved header.
    const auto save = [&](const QString &date) {
        h.date = date;
        return m_transfers.saveWarehouse(h, savedLines(m_lines));
    };
    // Places are read afresh: another client may have added one since the window opened.
    std::optional<QStringList> places;
    // An empty or identical pair skips the database read, and the check then gets no place list.
    if (!h.source.isEmpty() && !h.target.isEmpty() && h.source != h.target) {
        try {
            places = transferPlaces(db());
        } catch (const std::exception &e) {
            showError(this, e);
            // A failed read stops everything before any check or write.
            return;
        }
    }
    saveTransfer(checkWarehouseTransfer(h, m_lines, places), h.date, save);
}

TransferPrintValues TfrmHuoPinDiao::printValues() const
{
    // The print takes the common shown values and replaces only the two places with the boxes'
    // current text.
    TransferPrintValues v = shownValues();
    v.source = sourceCombo->currentText();
    v.target = targetCombo->currentText();
    return v;
}

PrintData TfrmHuoPinDiao::transferPrint(const TransferPrintValues &values, const LineSlots &lineSlots,
                                        const QList<QStringList> &lines)
{
    return warehouseTransferPrint(db(), values, lineSlots, lines);
}

} // namespace orv
