/*
 * Lets the user browse the installed functions. Tree1 holds a root node above one node per
 * category from frInstalledFunctions, and FuncLB lists the functions of the selected node.
 * FuncLabel and DescrLabel show the selected function's description, split at its first slash. A
 * tree change refills the list, which selects row 0 and updates the labels. Callers read FuncLB's
 * current item and the labels after the dialog closes.
 */
#include "report/designer/frfuncform.h"
#include "report/designer/frdialogparts.h"

#include "report/engine/frfunclib.h"
#include "report/engine/frlocale.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrFuncForm::TfrFuncForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frFuncForm"));
    setWindowTitle(GetLocalizedString(53720));
    Tree1 = frNamed(new QTreeWidget(this), "Tree1");
    Tree1->header()->hide();
    FuncLB = frNamed(new QListWidget(this), "FuncLB");
    FuncLabel = frNamed(new QLabel(this), "FuncLabel");
    QFont bold = FuncLabel->font();
    bold.setBold(true);
    FuncLabel->setFont(bold);
    FuncLabel->setWordWrap(true);
    DescrLabel = frNamed(new QLabel(this), "DescrLabel");
    DescrLabel->setWordWrap(true);
    DescrLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DescrLabel->setAutoFillBackground(true);
    DescrLabel->setMinimumHeight(60);
    // The description box borrows the tooltip colours. setAutoFillBackground above makes the
    // Window colour actually paint.
    QPalette tip = DescrLabel->palette();
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::WindowText, tip.color(QPalette::ToolTipText));
    DescrLabel->setPalette(tip);
    auto *lists = new QHBoxLayout;
    lists->addWidget(Tree1, 2);
    lists->addWidget(FuncLB, 3);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(lists, 1);
    lay->addWidget(FuncLabel);
    lay->addWidget(DescrLabel);
    lay->addLayout(frOkCancelRow(this, Button1, Button2));

    auto *root = new QTreeWidgetItem(Tree1, {GetLocalizedString(55348)});
    QStringList categories;
    frInstalledFunctions().GetCategoryList(categories);
    for (const QString &c : std::as_const(categories))
        new QTreeWidgetItem(root, {c});
    Tree1->expandAll();
    connect(Tree1, &QTreeWidget::currentItemChanged, this, &TfrFuncForm::Tree1Change);
    connect(FuncLB, &QListWidget::currentRowChanged, this, &TfrFuncForm::FuncLBClick);
    connect(FuncLB, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    // This runs after the connects, so currentItemChanged fills FuncLB and the labels before the
    // first display.
    Tree1->setCurrentItem(root);
    resize(520, 380);
}

void TfrFuncForm::Tree1Change()
{
    FuncLB->clear();
    if (!Tree1->currentItem())
        return;
    QStringList functions;
    frInstalledFunctions().GetFunctionList(Tree1->currentItem()->text(0), functions);
    FuncLB->addItems(functions);
    if (FuncLB->count() > 0)
        FuncLB->setCurrentRow(0);
    // The direct call also clears the labels when the list stays empty and no row change is
    // signalled.
    FuncLBClick();
}

void TfrFuncForm::FuncLBClick()
{
    FuncLabel->clear();
    DescrLabel->clear();
    if (!FuncLB->currentItem())
        return;
    const QString d = frInstalledFunctions().GetFunctionDescription(FuncLB->currentItem()->text());
    // For example "F(<X>)/Explanation" gives FuncLabel "F(<X>)" and DescrLabel "Explanation".
    // Without a slash, the whole text is the pattern and the explanation is empty. The explanation
    // is cut at 1000 characters.
    const int slash = int(d.indexOf(QLatin1Char('/')));
    FuncLabel->setText(slash >= 0 ? d.left(slash) : d);
    DescrLabel->setText(slash >= 0 ? d.mid(slash + 1, 1000) : QString());
}
