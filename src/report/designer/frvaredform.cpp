/*
 * Edits a TfrVariables as plain text in one memo. The constructor renders the variables to lines
 * with VariableListLines. Only an accepted close parses the memo back through
 * ApplyVariableListLines, so Cancel leaves the variables as they were.
 */
#include "report/designer/frvaredform.h"
#include "report/designer/frdesignerrules.h"
#include "report/designer/frdialogparts.h"

#include "report/engine/frlocale.h"
#include "report/engine/frvariables.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrVaredForm::TfrVaredForm(TfrVariables &variables, QWidget *parent) : QDialog(parent), Variables(variables)
{
    setObjectName(QStringLiteral("frVaredForm"));
    setWindowTitle(GetLocalizedString(53360));
    Label1 = frNamed(new QLabel(GetLocalizedString(53361), this), "Label1");
    Memo1 = frNamed(new QPlainTextEdit(this), "Memo1");
    // Without wrapping, each visible memo line is exactly one list line.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Leading blanks carry meaning here: a face whose blanks show their width.
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Label1->setBuddy(Memo1);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(Memo1, 1);
    lay->addLayout(frOkCancelRow(this, Button4, Button5, "Button4", "Button5"));
    Memo1->setPlainText(VariableListLines(Variables).join(QLatin1Char('\n')));
    resize(320, 360);
}

void TfrVaredForm::done(int r)
{
    if (r == QDialog::Accepted)
        ApplyVariableListLines(Variables, Memo1->toPlainText().split(QLatin1Char('\n')));
    QDialog::done(r);
}
