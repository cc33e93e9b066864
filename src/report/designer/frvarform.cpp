#include "report/designer/frvarform.h"
#include "report/designer/frdesignerrules.h"
#include "report/designer/frdesignersession.h"
#include "report/designer/frdialogparts.h"

#include "report/engine/frdictionary.h"
#include "report/engine/frlocale.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QIcon varGlyph(bool category)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    if (category) {
        p.fillRect(1, 4, 14, 10, QColor(255, 224, 128));
        p.fillRect(1, 2, 6, 3, QColor(255, 224, 128));
        p.setPen(QColor(128, 96, 0));
        p.drawRect(1, 4, 13, 9);
    } else {
        p.setPen(QColor(0, 0, 160));
        QFont f = p.font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("x"));
    }
    return QIcon(pm);
}
} // namespace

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
    categories << GetLocalizedString(55075);
    for (const QString &c : std::as_const(categories))
        CategoryLB->addItem(new QListWidgetItem(varGlyph(true), c));
    const int last = int(categories.indexOf(frDesignerSession().LastVariableCategory));
    CategoryLB->setCurrentRow(last >= 0 ? last : 0);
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
    if (SystemCategory())
        names = SystemVariableCaptions();
    else
        m_dictionary.GetVariableList(CategoryLB->currentItem()->text(), names);
    for (const QString &n : std::as_const(names))
        VarLB->addItem(new QListWidgetItem(varGlyph(false), n));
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
    if (CategoryLB->currentItem())
        frDesignerSession().LastVariableCategory = CategoryLB->currentItem()->text();
    QDialog::done(r);
}
