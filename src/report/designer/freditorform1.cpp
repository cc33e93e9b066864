/*
 * Connects the base memo editor's script hooks to a QPlainTextEdit. Reading, writing, read-only
 * mode, font, insertion and clipboard calls all go straight to ScriptEdit. Script errors are
 * written into ErrorPanel, a boxed label added under the script in ScriptPanel's layout, and the
 * caret moves to the reported line and column. Prepare, every key routed through EditKey and every
 * resize hide the panel again, so it shows only between an error report and the next edit or
 * resize.
 */
#include "report/designer/freditorform1.h"

#include "report/engine/frfonts.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

TfrEditorForm1::TfrEditorForm1(TfrReportDesigner *designer, QWidget *parent) : TfrMemoEditorBase(designer, parent)
{
    setObjectName(QStringLiteral("frEditorForm1"));
    ScriptEdit = new QPlainTextEdit(this);
    ScriptEdit->setObjectName(QStringLiteral("ScriptEdit"));
    // Without wrapping, each script line stays one text block, so the block number
    // ShowScriptErrors looks up matches the reported line.
    ScriptEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    ScriptEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScriptEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PlaceScriptWidget(ScriptEdit);
    ErrorPanel = new QLabel(ScriptPanel);
    ErrorPanel->setObjectName(QStringLiteral("ErrorPanel"));
    ErrorPanel->setFrameShape(QFrame::Box);
    ErrorPanel->setMinimumHeight(18);
    ErrorPanel->hide();
    ScriptPanel->layout()->addWidget(ErrorPanel);
    SetButtonsAt(196, 220);
}

QWidget *TfrEditorForm1::ScriptWidget() const { return ScriptEdit; }

QStringList TfrEditorForm1::ScriptLines() const { return frTextToLines(ScriptEdit->toPlainText()); }

void TfrEditorForm1::SetScriptLines(const QStringList &lines) { ScriptEdit->setPlainText(lines.join(QLatin1Char('\n'))); }

void TfrEditorForm1::SetScriptReadOnly(bool readOnly) { ScriptEdit->setReadOnly(readOnly); }

void TfrEditorForm1::SetScriptFont(const QString &name, int size) { ScriptEdit->setFont(MakeQFont(name, size)); }

void TfrEditorForm1::InsertIntoScript(const QString &text) { ScriptEdit->insertPlainText(text); }

void TfrEditorForm1::ScriptClipboard(int operation)
{
    // Operation 0 cuts, 1 copies, and any other value pastes.
    if (operation == 0)
        ScriptEdit->cut();
    else if (operation == 1)
        ScriptEdit->copy();
    else
        ScriptEdit->paste();
}

bool TfrEditorForm1::ScriptIsEmpty(const QStringList &lines) const
{
    // Only exactly three lines count as empty: "begin", a blank line and "end", each after
    // trimming. For example "  begin", "", "end " is empty, but a fourth blank line makes the
    // script non-empty.
    return lines.size() == 3 && lines[0].trimmed() == QLatin1String("begin") && lines[1].trimmed().isEmpty()
           && lines[2].trimmed() == QLatin1String("end");
}

void TfrEditorForm1::ShowScriptErrors(const QStringList &errors, int line, int column)
{
    // The errors are joined one per line, with a single space before the first.
    ErrorPanel->setText(QLatin1Char(' ') + errors.join(QLatin1Char('\n')));
    ErrorPanel->show();
    ScriptEdit->setFocus();
    // Lines are 1-based and a line below 1 is taken as 1. A line past the end gives an invalid
    // block, and the cursor then stays at the document start.
    const QTextBlock block = ScriptEdit->document()->findBlockByNumber(std::max(1, line) - 1);
    QTextCursor cursor(ScriptEdit->document());
    if (block.isValid())
        cursor.setPosition(block.position() + std::clamp(column - 1, 0, std::max(0, block.length() - 1)));
    ScriptEdit->setTextCursor(cursor);
    ScriptEdit->ensureCursorVisible();
}

void TfrEditorForm1::Prepare() { ErrorPanel->hide(); }

bool TfrEditorForm1::EditKey(QKeyEvent *e)
{
    ErrorPanel->hide();
    return TfrMemoEditorBase::EditKey(e);
}

void TfrEditorForm1::resizeEvent(QResizeEvent *e)
{
    TfrMemoEditorBase::resizeEvent(e);
    // ErrorPanel is null until the constructor creates it, so a resize handled before then must
    // skip it.
    if (ErrorPanel)
        ErrorPanel->hide();
}
