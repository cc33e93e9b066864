#include "report/designer/frfieldsform.h"
#include "report/designer/frdesignerrules.h"
#include "report/designer/frdesignersession.h"
#include "report/designer/frdialogparts.h"

#include "report/engine/frdictionary.h"
#include "report/engine/frlocale.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPixmap pickerGlyph(bool dataSet)
{
    QPixmap pm(18, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    if (dataSet) {
        // a small table: a header row and a grid
        p.fillRect(2, 2, 14, 12, Qt::white);
        p.fillRect(2, 2, 14, 3, QColor(0, 0, 128));
        p.setPen(QColor(0, 0, 128));
        p.drawRect(2, 2, 13, 11);
        p.drawLine(2, 8, 15, 8);
        p.drawLine(8, 5, 8, 13);
    } else {
        // one column of a table
        p.fillRect(6, 2, 6, 12, QColor(255, 255, 192));
        p.setPen(QColor(128, 64, 0));
        p.drawRect(6, 2, 5, 11);
        p.drawLine(6, 6, 11, 6);
    }
    return pm;
}
} // namespace

QIcon frDataSetIcon()
{
    static const QIcon icon(pickerGlyph(true));
    return icon;
}

QIcon frFieldIcon()
{
    static const QIcon icon(pickerGlyph(false));
    return icon;
}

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
        DatasetsLB->addItem(new QListWidgetItem(frDataSetIcon(), s));
    const int last = int(sets.indexOf(frDesignerSession().LastFieldsDataSet));
    DatasetsLB->setCurrentRow(last >= 0 ? last : 0);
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
        FieldsLB->addItem(new QListWidgetItem(frFieldIcon(), f));
}

void TfrFieldsForm::done(int r)
{
    // Whichever button closed it: the data set is remembered, the field taken.
    m_result.clear();
    if (DatasetsLB->count() > 0 && DatasetsLB->currentItem()) {
        frDesignerSession().LastFieldsDataSet = DatasetsLB->currentItem()->text();
        if (FieldsLB->currentItem())
            m_result = FieldReference(frDesignerSession().LastFieldsDataSet, FieldsLB->currentItem()->text());
    }
    QDialog::done(r);
}
