#pragma once
// What the two memo editors ("文本编辑器") share: the text of an object above its
// script, the buttons of the top bar, the fonts and the splitter place kept in the
// designer's settings, read-only panes by the object's restrictions, the script
// check on OK and the storing of text and script. TfrEditorForm shows the script in
// the code editor, TfrEditorForm1 in a plain edit; they differ in the script pane,
// the empty-script rule and how a script error is shown.
#include "report/engine/frreport.h"

#include <QPointer>

#include <functional>

class QPlainTextEdit;
class QSplitter;
class QWidget;
class TfrSpeedButton;
class TfrView;

class TfrMemoEditorBase : public TfrObjEditorForm {
    Q_OBJECT
public:
    // The designer answers the expression and field buttons and frames the change on OK.
    explicit TfrMemoEditorBase(TfrReportDesigner *designer, QWidget *parent = nullptr);

    // Edits the object's text and script; the modal result (QDialog::Accepted on OK).
    int ShowEditor(TfrView *view) override;

    QWidget *Panel1 = nullptr;
    TfrSpeedButton *InsExprBtn = nullptr, *InsDBBtn = nullptr, *CutBtn = nullptr, *CopyBtn = nullptr,
                   *PasteBtn = nullptr, *WordWrapBtn = nullptr, *ScriptBtn = nullptr, *CancelBtn = nullptr,
                   *OkBtn = nullptr;
    QSplitter *Splitter = nullptr;
    QWidget *MemoPanel = nullptr;
    QPlainTextEdit *M1 = nullptr;
    QWidget *ScriptPanel = nullptr;

    // The object edited (while the dialog runs).
    TfrView *View() const { return m_view; }
    bool HasText() const { return m_hasText; }
    // Whether the script pane is wanted for objects with a text (kept across openings).
    bool ScriptWanted = true;
    // The splitter's place from the top of the window (kept in the settings).
    int SplitterPos = 100;
    // The edit the buttons act on.
    QWidget *FocusedEdit() const { return m_focused; }

    // The OK button and Ctrl+Enter: closes with OK when the script compiles, else shows
    // where it does not and stays open.
    void OkBtnClick();
    void InsertExpression();
    void InsertDBField();
    void ScriptBtnClick();
    // The position a compiler's "Line l/c: message" names (line 0, column 1 without "/").
    static void ErrorPosition(const QString &error, int &line, int &column);

protected:
    // The script pane of the variant and its operations.
    virtual QWidget *ScriptWidget() const = 0;
    virtual QStringList ScriptLines() const = 0;
    virtual void SetScriptLines(const QStringList &lines) = 0;
    virtual void SetScriptReadOnly(bool readOnly) = 0;
    virtual void SetScriptFont(const QString &name, int size) = 0;
    virtual void InsertIntoScript(const QString &text) = 0;
    virtual void ScriptClipboard(int operation) = 0;   // 0 cut, 1 copy, 2 paste
    // The script to store: empty when the variant's empty-script rule says so.
    virtual bool ScriptIsEmpty(const QStringList &lines) const = 0;
    virtual void ShowScriptErrors(const QStringList &errors, int line, int column) = 0;
    // Before the dialog shows (clearing a notice of the last opening).
    virtual void Prepare() {}
    // A key in one of the edits; true when it was used.
    virtual bool EditKey(QKeyEvent *e);
    void EditEntered(QWidget *edit) { m_focused = edit; }
    // The pieces the variants add to the top bar and the script pane.
    void PlaceScriptWidget(QWidget *w);
    void SetButtonsAt(int cancelX, int okX);
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

    QPointer<TfrReportDesigner> m_designer;

private:
    void LayOut();
    void ReadSettings();
    // An expression or a field into the edit that had the focus last.
    void InsertIntoFocused(const QString &text);
    void StoreResult();
    TfrView *m_view = nullptr;
    QString m_shownText;
    bool m_hasText = true;
    QWidget *m_focused = nullptr;
    QString m_textFont = QStringLiteral("Arial"), m_scriptFont = QStringLiteral("Courier New");
    int m_textSize = 10, m_scriptSize = 10;
    bool m_useDefaultFont = true;
    bool m_laidOut = false;
};

// The text of a plain edit as the lines of an object's Memo: no lines for an empty text,
// one trailing line break dropped.
QStringList frTextToLines(const QString &text);
