/*
 * Modal dialog of the insert-fields command. The data sets of the dictionary appear in a combo
 * box, and the fields of the chosen set in a multi-select list. The layout options start as
 * horizontal, with headers and with bands. Changing the data set refills the field list and looks
 * up the set's component; after the dialog is accepted, the caller reads the getters.
 */
#include "report/designer/frinsertfieldsform.h"
#include "report/designer/frdialogparts.h"
#include "report/designer/frdesignerglyphs.h"

#include "report/engine/frdictionary.h"
#include "report/engine/frlocale.h"
#include "report/engine/frutils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>


TfrInsertFieldsForm::TfrInsertFieldsForm(const TfrDataDictionary &dictionary, QWidget *parent)
    : QDialog(parent), m_dictionary(dictionary)
{
    setObjectName(QStringLiteral("frInsertFieldsForm"));
    setWindowTitle(GetLocalizedString(53630));
    Label1 = frNamed(new QLabel(GetLocalizedString(53631), this), "Label1");
    DatasetCB = frNamed(new QComboBox(this), "DatasetCB");
    Label1->setBuddy(DatasetCB);
    FieldsL = frNamed(new QListWidget(this), "FieldsL");
    // Extended selection allows ranges with Shift and Ctrl. SelectedFields still reports the
    // fields in list order, not in click order.
    FieldsL->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GroupBox1 = frNamed(new QGroupBox(GetLocalizedString(53632), this), "GroupBox1");
    HorzRB = frNamed(new QRadioButton(GetLocalizedString(53633), GroupBox1), "HorzRB");
    VertRB = frNamed(new QRadioButton(GetLocalizedString(53634), GroupBox1), "VertRB");
    HorzRB->setChecked(true);
    auto *g1 = new QVBoxLayout(GroupBox1);
    g1->addWidget(HorzRB);
    g1->addWidget(VertRB);
    GroupBox2 = frNamed(new QGroupBox(QString(), this), "GroupBox2");
    HeaderCB = frNamed(new QCheckBox(GetLocalizedString(53635), GroupBox2), "HeaderCB");
    BandCB = frNamed(new QCheckBox(GetLocalizedString(53636), GroupBox2), "BandCB");
    HeaderCB->setChecked(true);
    BandCB->setChecked(true);
    auto *g2 = new QVBoxLayout(GroupBox2);
    g2->addWidget(HeaderCB);
    g2->addWidget(BandCB);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(DatasetCB);
    lay->addWidget(FieldsL, 1);
    lay->addWidget(GroupBox1);
    lay->addWidget(GroupBox2);
    lay->addLayout(frOkCancelRow(this, Button1, Button2));
    QStringList sets;
    m_dictionary.GetDataSetList(sets);
    for (const QString &s : std::as_const(sets))
        DatasetCB->addItem(frGlyph(TfrGlyph::DataSet), s);
    // The connection is made after the items are added, so adding them emits nothing.
    // setCurrentIndex(0) does not emit either when the index is already 0, hence the explicit
    // DatasetCBChange call.
    connect(DatasetCB, &QComboBox::currentIndexChanged, this, &TfrInsertFieldsForm::DatasetCBChange);
    if (DatasetCB->count() > 0) {
        DatasetCB->setCurrentIndex(0);
        DatasetCBChange();
    }
    resize(260, 400);
}

void TfrInsertFieldsForm::DatasetCBChange()
{
    FieldsL->clear();
    // Cleared first so that an empty choice or a failed lookup never leaves the previous set's
    // component in DataSet().
    m_component = nullptr;
    const QString text = DataSetText();
    if (text.isEmpty())
        return;
    try {
        // The lookup uses the real name behind an alias. Any std::exception leaves DataSet() null,
        // yet the fields are still listed from the dictionary.
        m_component = FindReportComponent(m_dictionary.GetRealDataSetName(text));
    } catch (const std::exception &) {
        m_component = nullptr;
    }
    QStringList fields;
    // The dictionary is asked with the text as offered, which may be the alias.
    m_dictionary.GetFieldList(text, fields);
    for (const QString &f : std::as_const(fields))
        FieldsL->addItem(new QListWidgetItem(frGlyph(TfrGlyph::Field), f));
}

QString TfrInsertFieldsForm::DataSetText() const { return DatasetCB->currentText(); }

QStringList TfrInsertFieldsForm::SelectedFields() const
{
    QStringList l;
    for (int i = 0; i < FieldsL->count(); ++i)
        if (FieldsL->item(i)->isSelected())
            l << FieldsL->item(i)->text();
    return l;
}

bool TfrInsertFieldsForm::Horizontal() const { return HorzRB->isChecked(); }
bool TfrInsertFieldsForm::Headers() const { return HeaderCB->isChecked(); }
bool TfrInsertFieldsForm::Bands() const { return BandCB->isChecked(); }
