/*
 * A dialog editing a view's Tag in an expression field. The field's button asks
 * InsertExpressionCall for an expression and inserts it at the cursor, and EditTag writes the
 * field back only on OK.
 */
#include "report/designer/frattreditorform.h"
#include "report/designer/frdialogparts.h"
#include "report/designer/frglyphs.h"

#include "report/engine/frcomboedit.h"
#include "report/engine/frlocale.h"
#include "report/engine/frview.h"

#include "common/prompt.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

TfrAttrEditorForm::TfrAttrEditorForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frAttrEditorForm"));
    setWindowTitle(GetLocalizedString(53740));
    GB1 = frNamed(new QGroupBox(this), "GB1");
    Edit1 = frExpressionEdit(GB1, 53575);
    connect(Edit1, &TfrComboEdit::buttonClicked, this, [this] { ExprButtonClick(); });
    auto *v = new QVBoxLayout(this);
    v->addWidget(GB1);
    v->addLayout(frOkCancelRow(this, Button1, Button2));
}

void TfrAttrEditorForm::ExprButtonClick()
{
    // With no builder set, or when it returns empty, nothing is inserted.
    const QString expr = InsertExpressionCall ? InsertExpressionCall() : QString();
    if (!expr.isEmpty())
        Edit1->Edit()->insert(expr);
}

int TfrAttrEditorForm::EditTag(TfrView *view)
{
    if (!view)
        return QDialog::Rejected;
    Edit1->SetText(view->Tag);
    const int result = orv::prompt().runModal(this);
    // On OK, BeforeChange runs before the tag is written, and the tag is written even when
    // unchanged.
    if (result == QDialog::Accepted) {
        if (EditorHooks.BeforeChange)
            EditorHooks.BeforeChange();
        view->Tag = Edit1->Text();
    }
    return result;
}
