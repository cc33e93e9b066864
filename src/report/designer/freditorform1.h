#pragma once
// The memo editor with a plain edit for the script (the designer's choice while its
// option SyntaxHighlight is off): a script error is shown in a bar under the script.
#include "report/designer/frmemoeditorbase.h"

class QLabel;

class TfrEditorForm1 : public TfrMemoEditorBase {
    Q_OBJECT
public:
    explicit TfrEditorForm1(TfrReportDesigner *designer, QWidget *parent = nullptr);

    QPlainTextEdit *ScriptEdit = nullptr;
    QLabel *ErrorPanel = nullptr;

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
    bool EditKey(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
};
