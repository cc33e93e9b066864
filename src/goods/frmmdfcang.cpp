/*
 * Edits one stored goods row in a dialog built around a GoodsForm. FormShow reads the row named by
 * G.gRepFit.GoodsRowNo into the form and keeps that read in m_read. The save button passes the row
 * number, that read, the form's record and its picture to GoodsStore::saveEdit. A refused save
 * goes back to the form, which shows the reasons and moves focus. A saved one republishes the row
 * number and messages the goods list and the goods picker. Pickers opened from the form answer
 * through onWindowMessage and setField, which both forward to the form.
 */
#include "goods/frmmdfcang.h"
#include "app/windowing.h"
#include "data/datamodule.h"
#include "goods/frmcangku.h"
#include "goods/frmselectfit.h"
#include "goods/goodsform.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace orv {

TfrmMdfCang::TfrmMdfCang(QWidget *parent) : GoodsDialog(parent)
{
    setObjectName("frmMdfCang");
    setWindowTitle(QStringLiteral("修改货品"));
    // The second argument is the set of modes the form writes into the globals before opening each
    // of its pickers; the third names the supplier picker button.
    m_form = new GoodsForm(this, {13, 9, 10, 11, 6}, QStringLiteral("SpeedButton2"));
    setTypicalSize(QSize(780, 520));
    connect(m_form->saveButton, &QPushButton::clicked, this, &TfrmMdfCang::BitBtn1Click);
}

void TfrmMdfCang::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return; // Enter moves between fields; only the save button saves.
    GoodsDialog::keyPressEvent(e);
}

void TfrmMdfCang::FormShow()
{
    writeWindowStatus(windowTitle());
    // The number is read on each show. A load that finds no row leaves the form empty and m_read
    // default-built, and a save still targets this number.
    m_rowNo = G.gRepFit.GoodsRowNo.toLongLong();
    try {
        GoodsStore store(db());
        if (const auto r = store.load(m_rowNo)) {
            m_read = *r;
            m_form->fill(*r);
            m_form->showPicture(store.pictureFor(m_rowNo));
        }
    } catch (const std::exception &e) {
        showError(this, e);
    }
    m_form->codeEdit->setFocus();
}

void TfrmMdfCang::BitBtn1Click()
{
    GoodsStore::Saved saved;
    try {
        saved = GoodsStore(db()).saveEdit(m_rowNo, m_read, m_form->record(), m_form->picture());
    } catch (const std::exception &e) {
        showError(this, e);
        return;
    }
    if (!saved.ok) {
        m_form->refuse(saved.refusal);
        return;
    }
    // This is set again before the messages because the picker's WM_CANGKU_MDF handler reloads its
    // list and reselects the row by this value.
    G.gRepFit.GoodsRowNo = QString::number(m_rowNo);
    SendMessage(frmCangKu, WM_CANGKU_MDF);
    SendMessage(frmSelectFit, WM_CANGKU_MDF);
    notice(this, QStringLiteral("货品修改成功"), QMessageBox::NoIcon);
    accept();
}

// Both messages carry the chosen name in G.gRepFit.Place. The form uses G.gDirMode to decide
// whether a unit goes to the auxiliary unit or the unit field.
void TfrmMdfCang::onWindowMessage(int message)
{
    if (message == WM_DAN_CHOSEN)
        m_form->unitChosen(G.gRepFit.Place);
    else if (message == WM_WEI_CHOSEN)
        m_form->placeChosen(G.gRepFit.Place);
}

// The second argument is unused; the result is true only for the supplier and category roles the
// form takes.
bool TfrmMdfCang::setField(FieldRole role, const QString &, const QString &value)
{
    return m_form->takeField(role, value);
}

void openGoodsEdit(qint64 rowNo, bool modal)
{
    G.gRepFit.GoodsRowNo = QString::number(rowNo);
    // An earlier dialog, whether modeless or left open, is deleted first, which also nulls the
    // QPointer.
    if (frmMdfCang)
        delete frmMdfCang.data();
    auto *d = new TfrmMdfCang();
    frmMdfCang = d;
    centreOnDesktop(d);
    if (modal)
        prompt().runModal(d);
    else
        d->show();
}

} // namespace orv
