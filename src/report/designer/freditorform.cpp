/*
 * Fills in the memo editor base's script hooks, forwarding each one to a TfrSyntaxMemo, and adds a
 * tag button to Panel1. The button calls TagEditor with the current view only when a TagEditor is
 * set, TagEditable is true and View() returns non-null. Prepare clears any earlier error notice
 * and enables the button according to TagEditable, so TagEditable should be set before Prepare
 * runs.
 */
#include "report/designer/freditorform.h"
#include "report/designer/frglyphs.h"
#include "report/designer/frsyntaxmemo.h"

#include "report/engine/frlocale.h"
#include "report/engine/frspeedbutton.h"

TfrEditorForm::TfrEditorForm(TfrReportDesigner *designer, QWidget *parent) : TfrMemoEditorBase(designer, parent)
{
    setObjectName(QStringLiteral("frEditorForm"));
    ScriptEdit = new TfrSyntaxMemo(this);
    ScriptEdit->SetSyntaxType(0);
    PlaceScriptWidget(ScriptEdit);
    EditTag = new TfrSpeedButton(Panel1);
    EditTag->setObjectName(QStringLiteral("EditTag"));
    EditTag->setGeometry(200, 4, 24, 24);
    EditTag->SetFlat(true);
    EditTag->SetGlyph(frTextGlyph(QStringLiteral("T")));
    EditTag->setToolTip(GetLocalizedString(53740));
    connect(EditTag, &TfrSpeedButton::clicked, this, [this] {
        if (TagEditor && TagEditable && View())
            TagEditor(View());
    });
    SetButtonsAt(236, 260);
}

QWidget *TfrEditorForm::ScriptWidget() const { return ScriptEdit; }

QStringList TfrEditorForm::ScriptLines() const { return ScriptEdit->Lines(); }

void TfrEditorForm::SetScriptLines(const QStringList &lines) { ScriptEdit->SetLines(lines); }

void TfrEditorForm::SetScriptReadOnly(bool readOnly) { ScriptEdit->SetReadOnly(readOnly); }

void TfrEditorForm::SetScriptFont(const QString &name, int size) { ScriptEdit->SetEditorFont(name, size); }

void TfrEditorForm::InsertIntoScript(const QString &text) { ScriptEdit->InsertText(text); }

// Operation 0 cuts and 1 copies; any other value pastes.
void TfrEditorForm::ScriptClipboard(int operation)
{
    if (operation == 0)
        ScriptEdit->CutToClipboard();
    else if (operation == 1)
        ScriptEdit->CopyToClipboard();
    else
        ScriptEdit->PasteFromClipboard();
}

bool TfrEditorForm::ScriptIsEmpty(const QStringList &lines) const
{
    // Joins the lines with no separator and drops every character with code 32 or below, so
    // "begin" and " END" on separate lines become "beginEND". That counts as empty because the
    // comparison ignores case.
    QString s = lines.join(QString());
    s.removeIf([](QChar c) { return c.unicode() <= 32; });
    return s.isEmpty() || s.compare(QLatin1String("beginend"), Qt::CaseInsensitive) == 0;
}

void TfrEditorForm::ShowScriptErrors(const QStringList &errors, int line, int column)
{
    ScriptEdit->setFocus();
    // The compiler counts characters, the editor cells (a Chinese character takes two).
    const int row = std::max(1, line);
    ScriptEdit->MoveCaret(ScriptEdit->Code().CellOfChar(row, column - 1), row);
    ScriptEdit->ShowNotice(errors.first());
}

void TfrEditorForm::Prepare()
{
    ScriptEdit->ShowNotice(QString());
    EditTag->setEnabled(TagEditable);
}
