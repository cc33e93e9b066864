/*
 * A dialog for building an expression in ExprMemo. Thirteen operator buttons insert their caption
 * and a space at the caret. Three more buttons open pickers for a data field, a variable or a
 * function, and InsertText puts the choice in. The field and variable pickers read
 * frPickerDictionary. A function whose pattern takes arguments goes on to TfrFuncArgForm, which
 * assembles the call. frEditExpression is the entry point: it loads the text, runs the dialog
 * modally and writes the result back only on OK.
 */
#include "report/designer/frexprform.h"
#include "report/designer/frdesignerrules.h"
#include "report/designer/frdialogparts.h"
#include "report/designer/frfieldsform.h"
#include "report/designer/frfuncargform.h"
#include "report/designer/frfuncform.h"
#include "report/designer/frvarform.h"

#include "report/engine/frdictionary.h"
#include "report/engine/frglobals.h"
#include "report/engine/frlocale.h"
#include "report/engine/frreport.h"

#include "common/prompt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>


const TfrDataDictionary &frPickerDictionary()
{
    // The static empty dictionary keeps the returned reference valid when there is no
    // CurrentReport. The pickers hold this reference for their whole life.
    static const TfrDataDictionary empty;
    return CurrentReport ? CurrentReport->Dictionary() : empty;
}

TfrExprForm::TfrExprForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frExprForm"));
    setWindowTitle(GetLocalizedString(53700));
    GroupBox1 = frNamed(new QGroupBox(GetLocalizedString(53701), this), "GroupBox1");
    ExprMemo = frNamed(new QPlainTextEdit(GroupBox1), "ExprMemo");
    // With the filter installed, Escape typed in the memo rejects the whole dialog (see
    // eventFilter).
    ExprMemo->installEventFilter(this);
    (new QVBoxLayout(GroupBox1))->addWidget(ExprMemo);
    GroupBox2 = frNamed(new QGroupBox(GetLocalizedString(53702), this), "GroupBox2");
    auto *g2 = new QGridLayout(GroupBox2);
    // The buttons go five to a row, so index 12 ("Not") lands at row 2, column 2. Column 5 stays
    // free for the three insert buttons.
    const char *ops[13] = {"+", "-", "*", "/", "=", "<>", ">", "<", ">=", "<=", "And", "Or", "Not"};
    for (int i = 0; i < 13; ++i) {
        QString caption = QString::fromLatin1(ops[i]);
        auto *b = new QPushButton(caption, GroupBox2);
        b->setObjectName(QStringLiteral("frSpeedButton%1").arg(i + 1));
        b->setAutoDefault(false);
        // NoFocus keeps keyboard focus, and so the caret and selection, in ExprMemo while a button
        // is clicked.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(34);
        // The caption is captured by value, so "<>" inserts "<> ".
        connect(b, &QPushButton::clicked, this, [this, caption] { InsertText(caption + QLatin1Char(' ')); });
        OperatorButtons[i] = b;
        g2->addWidget(b, i / 5, i % 5);
    }
    InsDBBtn = frNamed(new QPushButton(GetLocalizedString(53703), GroupBox2), "InsDBBtn");
    InsVarBtn = frNamed(new QPushButton(GetLocalizedString(53704), GroupBox2), "InsVarBtn");
    InsFuncBtn = frNamed(new QPushButton(GetLocalizedString(53705), GroupBox2), "InsFuncBtn");
    g2->addWidget(InsDBBtn, 0, 5);
    g2->addWidget(InsVarBtn, 1, 5);
    g2->addWidget(InsFuncBtn, 2, 5);
    // With autoDefault off, Enter does not press whichever insert button last had focus.
    for (QPushButton *b : {InsDBBtn, InsVarBtn, InsFuncBtn})
        b->setAutoDefault(false);
    connect(InsDBBtn, &QPushButton::clicked, this, &TfrExprForm::InsDBBtnClick);
    connect(InsVarBtn, &QPushButton::clicked, this, &TfrExprForm::InsVarBtnClick);
    connect(InsFuncBtn, &QPushButton::clicked, this, &TfrExprForm::InsFuncBtnClick);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(GroupBox1, 1);
    lay->addWidget(GroupBox2);
    lay->addLayout(frOkCancelRow(this, Button1, Button2));
    resize(460, 330);
}

QString TfrExprForm::Expression() const { return ExprMemo->toPlainText(); }

void TfrExprForm::SetExpression(const QString &text) { ExprMemo->setPlainText(text); }

void TfrExprForm::InsertText(const QString &text)
{
    ExprMemo->textCursor().insertText(text);
    // Focus goes back to the memo after each insertion, so typing can continue at once.
    ExprMemo->setFocus();
}

bool TfrExprForm::eventFilter(QObject *watched, QEvent *e)
{
    // Only Escape pressed in the memo is consumed, and it rejects the dialog. Every other event
    // goes on to QDialog's filter.
    if (watched == ExprMemo && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TfrExprForm::InsDBBtnClick()
{
    TfrFieldsForm picker(frPickerDictionary(), this);
    // When no field was selected, ResultText is empty and nothing is inserted, even on OK.
    if (orv::prompt().runModal(&picker) == QDialog::Accepted && !picker.ResultText().isEmpty())
        InsertText(BracketIfNeeded(picker.ResultText()));
}

void TfrExprForm::InsVarBtnClick()
{
    TfrVarForm picker(frPickerDictionary(), this);
    if (orv::prompt().runModal(&picker) == QDialog::Accepted && !picker.ChosenName.isEmpty())
        InsertText(BracketIfNeeded(picker.ChosenName));
}

void TfrExprForm::InsFuncBtnClick()
{
    TfrFuncForm picker(this);
    // Cancel, or OK with no function selected, inserts nothing.
    if (orv::prompt().runModal(&picker) != QDialog::Accepted || !picker.FuncLB->currentItem())
        return;
    const QString name = picker.FuncLB->currentItem()->text();
    // A call pattern with no "(" counts as a function without arguments, so its bare name is
    // inserted.
    if (!picker.FuncLabel->text().contains(QLatin1Char('('))) {
        InsertText(BracketIfNeeded(name));
        return;
    }
    TfrFuncArgForm args(this);
    args.FuncLabel->setText(picker.FuncLabel->text());
    args.DescrLabel->setText(picker.DescrLabel->text());
    // ResultText starts as the bare name. TfrFuncArgForm::done replaces it with the assembled
    // call, and that call is inserted without BracketIfNeeded.
    args.ResultText = name;
    if (orv::prompt().runModal(&args) == QDialog::Accepted)
        InsertText(args.ResultText);
}

bool frEditExpression(QWidget *parent, QString &text)
{
    TfrExprForm form(parent);
    form.SetExpression(text);
    // On cancel, text is left untouched.
    if (orv::prompt().runModal(&form) != QDialog::Accepted)
        return false;
    text = form.Expression();
    return true;
}
