/*
 * Picks a variable name from a data dictionary. The left list holds the dictionary's categories
 * plus one extra last row for system variables, and the right list holds the variables of the
 * current category. CategoryLBClick refills the right list on each row change. done turns the
 * selection into ChosenName and saves the category's name in the designer session, so the next
 * picker opens on it.
 */
#include "report/designer/frvarform.h"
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

TfrVarForm::TfrVarForm(const TfrDataDictionary &dictionary, QWidget *parent) : QDialog(parent), m_dictionary(dictionary)
{
    setObjectName(QStringLiteral("frVarForm"));
    setWindowTitle(GetLocalizedString(53440));
    CategoryLB = frNamed(new QListWidget(this), "CategoryLB");
    VarLB = frNamed(new QListWidget(this), "VarLB");
    auto *lists = new QHBoxLayout;
    lists->addWidget(CategoryLB);
    lists->addWidget(VarLB);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(lists, 1);
    lay->addLayout(frOkCancelRow(this, Button1, Button2));
    QStringList categories;
    m_dictionary.GetCategoryList(categories);
    // The system row is appended last, and SystemCategory recognizes it only by that position.
    categories << GetLocalizedString(55075);
    for (const QString &c : std::as_const(categories))
        CategoryLB->addItem(new QListWidgetItem(frGlyph(TfrGlyph::Category), c));
    // A last category that is unset or no longer present gives -1, which falls back to the first
    // row.
    const int last = int(categories.indexOf(frDesignerSession().LastVariableCategory));
    CategoryLB->setCurrentRow(last >= 0 ? last : 0);
    // This is called directly because the signal is connected only afterwards, so the
    // setCurrentRow above triggers no handler.
    CategoryLBClick();
    connect(CategoryLB, &QListWidget::currentRowChanged, this, &TfrVarForm::CategoryLBClick);
    connect(VarLB, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    resize(400, 260);
}

bool TfrVarForm::SystemCategory() const { return CategoryLB->currentRow() == CategoryLB->count() - 1; }

void TfrVarForm::CategoryLBClick()
{
    VarLB->clear();
    if (!CategoryLB->currentItem())
        return;
    QStringList names;
    // System variables are listed by caption, while done maps the row to the stored name. So
    // SystemVariableCaptions and SystemVariables must list the same entries in the same order.
    if (SystemCategory())
        names = SystemVariableCaptions();
    else
        m_dictionary.GetVariableList(CategoryLB->currentItem()->text(), names);
    for (const QString &n : std::as_const(names))
        VarLB->addItem(new QListWidgetItem(frGlyph(TfrGlyph::Variable), n));
    // Preselecting the first variable lets OK pick something without a click.
    if (VarLB->count() > 0)
        VarLB->setCurrentRow(0);
}

void TfrVarForm::done(int r)
{
    ChosenName.clear();
    if (r == QDialog::Accepted && CategoryLB->currentItem()) {
        if (SystemCategory())
            ChosenName = QString::fromLatin1(SystemVariables().value(qMax(0, VarLB->currentRow())).Name);
        else if (VarLB->currentItem())
            ChosenName = VarLB->currentItem()->text();
    }
    // The category is remembered on Cancel as well as on OK.
    if (CategoryLB->currentItem())
        frDesignerSession().LastVariableCategory = CategoryLB->currentItem()->text();
    QDialog::done(r);
}
