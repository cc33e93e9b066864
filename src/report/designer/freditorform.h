#pragma once
// The memo editor with the code editor for the script (the designer's choice while
// its option SyntaxHighlight is on): keywords, comments and strings highlighted, a
// script error shown as the editor's notice with the caret at its place, and the
// tag editor of the object at hand.
#include "report/designer/frmemoeditorbase.h"

#include <functional>

class TfrSyntaxMemo;

class TfrEditorForm : public TfrMemoEditorBase {
    Q_OBJECT
public:
    explicit TfrEditorForm(TfrReportDesigner *designer, QWidget *parent = nullptr);

    TfrSyntaxMemo *ScriptEdit = nullptr;
    TfrSpeedButton *EditTag = nullptr;
    // The designer's tag editor, for the object being edited; the button is off while
    // TagEditable is false (a page's script has no tag).
    std::function<void(TfrView *)> TagEditor;
    bool TagEditable = true;

protected:
    QWidget *ScriptWidget() const override;
    QStringList ScriptLines() const override;
    void SetScriptLines(const QStringList &lines) override;
    void SetScriptReadOnly(bool readOnly) override;
    void SetScriptFont(const QString &name, int size) override;
    void InsertIntoScript(const QString &text) override;
    void ScriptClipboard(int operation) override;
    bool ScriptIsEmpty(const QStringList &lines) const override;
    void ShowScriptErrors(const QStringList &errors, int line, int column) override;
    void Prepare() override;
};
