/*
 * Edits the condition kept in a view's FormatText through one expression field. EditCondition
 * loads the text and runs the dialog modally; on OK it calls the BeforeChange hook and then stores
 * the edited text back. A null view returns Rejected without showing the dialog. The field's
 * button asks InsertExpressionCall for an expression.
 */
#include "report/designer/frgroupeditorform.h"
#include "report/designer/frdialogparts.h"
#include "report/designer/frglyphs.h"

#include "report/engine/frcomboedit.h"
#include "report/engine/frlocale.h"
#include "report/engine/frview.h"

#include "common/prompt.h"

#include <QGroupBox>
#include <QVBoxLayout>

TfrGroupEditorForm::TfrGroupEditorForm(QWidget *parent) : TfrObjEditorForm(parent)
{
    setObjectName(QStringLiteral("frGroupEditorForm"));
    setWindowTitle(GetLocalizedString(53490));
    GB1 = frNamed(new QGroupBox(GetLocalizedString(53491), this), "GB1");
    Edit1 = frExpressionEdit(GB1, 53492);
    connect(Edit1, &TfrComboEdit::buttonClicked, this, [this] { ExprButtonClick(); });
    auto *v = new QVBoxLayout(this);
    v->addWidget(GB1);
    v->addLayout(frOkCancelRow(this, Button1, Button2));
}

void TfrGroupEditorForm::ExprButtonClick()
{
    // With no InsertExpressionCall set, or when it returns an empty string, the field keeps its
    // text.
    const QString expr = InsertExpressionCall ? InsertExpressionCall() : QString();
    if (!expr.isEmpty())
        Edit1->SetText(expr);
}

int TfrGroupEditorForm::EditCondition(TfrView *band)
{
    if (!band)
        return QDialog::Rejected;
    Edit1->SetText(band->FormatText);
    const int result = orv::prompt().runModal(this);
    if (result == QDialog::Accepted) {
        if (EditorHooks.BeforeChange)
            EditorHooks.BeforeChange();
        band->FormatText = Edit1->Text();
    }
    return result;
}
