/*
 * Collects up to three arguments for a function call. Before running it, the caller sets FuncLabel
 * to the call pattern, DescrLabel to the explanation and ResultText to the function name. On show,
 * the second and third arguments are enabled according to FunctionArgumentCount of the pattern.
 * done replaces ResultText with FunctionCallText built from the name and all three argument texts.
 * Each argument's button opens the expression builder on that argument.
 */
#include "report/designer/frfuncargform.h"
#include "report/designer/frdesignerrules.h"
#include "report/designer/frdialogparts.h"
#include "report/designer/frexprform.h"

#include "report/engine/frcomboedit.h"
#include "report/engine/frlocale.h"
#include "report/engine/frspeedbutton.h"
#include "report/engine/frutils.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrFuncArgForm::TfrFuncArgForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frFuncArgForm"));
    setWindowTitle(GetLocalizedString(53730));
    FuncLabel = frNamed(new QLabel(this), "FuncLabel");
    QFont bold = FuncLabel->font();
    bold.setBold(true);
    FuncLabel->setFont(bold);
    DescrLabel = frNamed(new QLabel(this), "DescrLabel");
    DescrLabel->setWordWrap(true);
    auto *grid = new QGridLayout;
    // These arrays of member addresses let one loop create and assign Label1..3 and ArgEdit1..3.
    TfrComboEdit **edits[3] = {&ArgEdit1, &ArgEdit2, &ArgEdit3};
    QLabel **labels[3] = {&Label1, &Label2, &Label3};
    for (int i = 0; i < 3; ++i) {
        *labels[i] = new QLabel(GetLocalizedString(53731) + QStringLiteral(" &%1").arg(i + 1), this);
        (*labels[i])->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        *edits[i] = new TfrComboEdit(this);
        (*edits[i])->setObjectName(QStringLiteral("ArgEdit%1").arg(i + 1));
        (*labels[i])->setBuddy((*edits[i])->Edit());
        grid->addWidget(*labels[i], i, 0);
        grid->addWidget(*edits[i], i, 1);
        // i is captured by value, so each button edits its own argument.
        connect(*edits[i], &TfrComboEdit::buttonClicked, this, [this, i] { ArgButtonClick(i); });
        // Only the first argument's button has a hint.
        frExpressionButton(*edits[i], i == 0 ? 53575 : 0);
    }
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(FuncLabel);
    lay->addWidget(DescrLabel);
    lay->addLayout(grid);
    lay->addStretch();
    lay->addLayout(frOkCancelRow(this, Button1, Button2));
    resize(420, 240);
}

QLabel *TfrFuncArgForm::labelAt(int i) const { return i == 0 ? Label1 : i == 1 ? Label2 : Label3; }
TfrComboEdit *TfrFuncArgForm::editAt(int i) const { return i == 0 ? ArgEdit1 : i == 1 ? ArgEdit2 : ArgEdit3; }

void TfrFuncArgForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Enabling waits until show because the caller sets FuncLabel after construction but before
    // running the dialog.
    EnableArguments();
}

void TfrFuncArgForm::EnableArguments()
{
    const int count = FunctionArgumentCount(FuncLabel->text());
    // Argument 1 is always enabled; argument i+1 is enabled only when count > i. For example, a
    // count of 2 enables Label2 and ArgEdit2 but not the third, and a count of 0 or 1 disables
    // both.
    for (int i = 1; i < 3; ++i)
        SetControlsEnabled({labelAt(i), editAt(i)}, i < count);
}

void TfrFuncArgForm::ArgButtonClick(int index)
{
    QString text = editAt(index)->Text();
    // The argument changes only when the builder is closed with OK.
    if (frEditExpression(this, text))
        editAt(index)->SetText(text);
}

void TfrFuncArgForm::done(int r)
{
    // done runs on Cancel too, so ResultText is rebuilt however the dialog closes. InsFuncBtnClick
    // reads it only after Accepted.
    ResultText = FunctionCallText(ResultText, ArgEdit1->Text(), ArgEdit2->Text(), ArgEdit3->Text());
    QDialog::done(r);
}
