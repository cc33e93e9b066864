/*
 * A picker for one data field. DatasetsLB lists the dictionary's data sets and FieldsLB lists the
 * fields of the selected set. The constructor calls Fill, which selects the data set remembered in
 * the designer session (or the first one) and fills its fields. When the dialog closes, by any
 * button, done writes the current data set back to the session and builds ResultText from it and
 * the current field through FieldReference. The form holds only a reference to the dictionary, so
 * the dictionary must outlive it.
 */
#include "report/designer/frfieldsform.h"
#include "report/designer/frdesignerglyphs.h"
#include "report/designer/frdesignerrules.h"
#include "report/designer/frdesignersession.h"
#include "report/designer/frdialogparts.h"

#include "report/engine/frdictionary.h"
#include "report/engine/frlocale.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrFieldsForm::TfrFieldsForm(const TfrDataDictionary &dictionary, QWidget *parent)
    : QDialog(parent), m_dictionary(dictionary)
{
    setObjectName(QStringLiteral("frFieldsForm"));
    setWindowTitle(GetLocalizedString(53450));
    DatasetsLB = frNamed(new QListWidget(this), "DatasetsLB");
    FieldsLB = frNamed(new QListWidget(this), "FieldsLB");
    auto *lists = new QHBoxLayout;
    lists->addWidget(DatasetsLB);
    lists->addWidget(FieldsLB);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(lists, 1);
    lay->addLayout(frOkCancelRow(this, Button1, Button2));
    connect(DatasetsLB, &QListWidget::itemClicked, this, &TfrFieldsForm::DatasetsLBClick);
    // A double click accepts; the clicked field is already the current item.
    connect(FieldsLB, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    resize(430, 240);
    Fill();
}

void TfrFieldsForm::Fill()
{
    QStringList sets;
    m_dictionary.GetDataSetList(sets);
    DatasetsLB->clear();
    if (sets.isEmpty())
        return;
    for (const QString &s : std::as_const(sets))
        DatasetsLB->addItem(new QListWidgetItem(frGlyph(TfrGlyph::DataSet), s));
    // indexOf gives -1 when the remembered name is not among the sets, and row 0 is then used.
    const int last = int(sets.indexOf(frDesignerSession().LastFieldsDataSet));
    DatasetsLB->setCurrentRow(last >= 0 ? last : 0);
    // Setting the row does not emit itemClicked, so the fields are filled by a direct call.
    DatasetsLBClick();
}

void TfrFieldsForm::DatasetsLBClick()
{
    FieldsLB->clear();
    if (!DatasetsLB->currentItem())
        return;
    QStringList fields;
    m_dictionary.GetFieldList(DatasetsLB->currentItem()->text(), fields);
    for (const QString &f : std::as_const(fields))
        FieldsLB->addItem(new QListWidgetItem(frGlyph(TfrGlyph::Field), f));
}

void TfrFieldsForm::done(int r)
{
    // Whichever button closed it: the data set is remembered, the field taken.
    m_result.clear();
    // The result is cleared first, so a close without a current field gives an empty ResultText.
    // The data set is remembered even on Cancel.
    if (DatasetsLB->count() > 0 && DatasetsLB->currentItem()) {
        frDesignerSession().LastFieldsDataSet = DatasetsLB->currentItem()->text();
        if (FieldsLB->currentItem())
            m_result = FieldReference(frDesignerSession().LastFieldsDataSet, FieldsLB->currentItem()->text());
    }
    QDialog::done(r);
}
