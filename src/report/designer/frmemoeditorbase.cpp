/*
 * A base dialog edits an object's Memo text above its script, in a vertical splitter. The
 * constructor builds the top bar and the text pane. A subclass supplies the script pane through
 * PlaceScriptWidget and the pure virtual script operations. ShowEditor is the entry point: it
 * reads the kept settings, loads the view's text and script, runs the dialog modally, and on OK
 * has StoreResult write both back. m_view is set only while ShowEditor runs. The event filter
 * records which edit was focused last, so the buttons and keys act on that edit.
 */
#include "report/designer/frmemoeditorbase.h"
#include "report/designer/frdialogparts.h"
#include "report/designer/frdesignersession.h"
#include "report/designer/frdesignmodel.h"
#include "report/designer/frglyphs.h"

#include "report/engine/frband.h"
#include "report/engine/frcontrol.h"
#include "report/engine/frfonts.h"
#include "report/engine/frformstate.h"
#include "report/engine/frinterp.h"
#include "report/engine/frlocale.h"
#include "report/engine/frmemo.h"
#include "report/engine/frspeedbutton.h"

#include "common/prompt.h"
#include "common/settings.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

// A single trailing break is dropped before splitting, so "a\nb\n" gives two lines, "a" and "b". A
// text of just "\n" gives one empty line, not none.
QStringList frTextToLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString t = text;
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    static const QRegularExpression re(QStringLiteral("\r\n|\n|\r"));
    return t.split(re);
}

TfrMemoEditorBase::TfrMemoEditorBase(TfrReportDesigner *designer, QWidget *parent)
    : TfrObjEditorForm(parent), m_designer(designer)
{
    setWindowTitle(frCaption(53060));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(432, 450);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(33);
    // Every bar button is a flat 24×24 glyph button at y = 4 inside the 33-pixel bar. Only its x
    // position, tooltip caption and symbol differ.
    auto button = [this](const char *name, int x, int hint, const QString &symbol) {
        auto *b = new TfrSpeedButton(Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 4, 24, 24);
        b->SetFlat(true);
        b->SetGlyph(frTextGlyph(symbol));
        b->setToolTip(frCaption(hint));
        return b;
    };
    InsExprBtn = button("InsExprBtn", 4, 53061, QStringLiteral("Σ"));
    InsDBBtn = button("InsDBBtn", 28, 53062, QStringLiteral("DB"));
    CutBtn = button("CutBtn", 60, 53091, QStringLiteral("\u2702"));
    CopyBtn = button("CopyBtn", 84, 53092, QStringLiteral("\u22A1"));
    PasteBtn = button("PasteBtn", 108, 53093, QStringLiteral("\u229E"));
    WordWrapBtn = button("WordWrapBtn", 140, 53063, QStringLiteral("\u21B5"));
    WordWrapBtn->SetGroupIndex(1);
    WordWrapBtn->SetAllowAllUp(true);
    ScriptBtn = button("ScriptBtn", 164, 53064, QStringLiteral("S"));
    ScriptBtn->SetGroupIndex(2);
    ScriptBtn->SetAllowAllUp(true);
    ScriptBtn->SetDown(true);
    CancelBtn = button("CancelBtn", 236, 55001, QStringLiteral("\u2717"));
    OkBtn = button("OkBtn", 260, 55000, QStringLiteral("\u2713"));

    MemoPanel = new QWidget(this);
    MemoPanel->setObjectName(QStringLiteral("MemoPanel"));
    M1 = new QPlainTextEdit(MemoPanel);
    M1->setObjectName(QStringLiteral("M1"));
    M1->setLineWrapMode(QPlainTextEdit::NoWrap);
    M1->setTabChangesFocus(false);
    auto *memoLayout = new QVBoxLayout(MemoPanel);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    memoLayout->addWidget(M1);
    ScriptPanel = new QWidget(this);
    ScriptPanel->setObjectName(QStringLiteral("ScriptPanel"));
    auto *scriptLayout = new QVBoxLayout(ScriptPanel);
    scriptLayout->setContentsMargins(0, 0, 0, 0);
    scriptLayout->setSpacing(0);
    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(2);
    Splitter->setChildrenCollapsible(false);
    Splitter->addWidget(MemoPanel);
    Splitter->addWidget(ScriptPanel);
    // The handle position is stored relative to the window, not the splitter. The splitter starts
    // below the bar, so its y is added here, and LayOut reverses this when it restores the place.
    connect(Splitter, &QSplitter::splitterMoved, this, [this](int pos) { SplitterPos = Splitter->y() + pos; });

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(Panel1);
    v->addWidget(Splitter, 1);

    m_focused = M1;
    M1->installEventFilter(this);
    connect(InsExprBtn, &TfrSpeedButton::clicked, this, [this] { InsertExpression(); });
    connect(InsDBBtn, &TfrSpeedButton::clicked, this, [this] { InsertDBField(); });
    // The numbers 0, 1 and 2 mean cut, copy and paste. Any edit other than M1 passes the number on
    // to the variant's ScriptClipboard.
    auto clipboard = [this](int op) {
        if (m_focused == M1)
            op == 0 ? M1->cut() : op == 1 ? M1->copy() : M1->paste();
        else
            ScriptClipboard(op);
    };
    connect(CutBtn, &TfrSpeedButton::clicked, this, [clipboard] { clipboard(0); });
    connect(CopyBtn, &TfrSpeedButton::clicked, this, [clipboard] { clipboard(1); });
    connect(PasteBtn, &TfrSpeedButton::clicked, this, [clipboard] { clipboard(2); });
    connect(WordWrapBtn, &TfrSpeedButton::clicked, this, [this] {
        M1->setLineWrapMode(WordWrapBtn->Down() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    });
    connect(ScriptBtn, &TfrSpeedButton::clicked, this, [this] { ScriptBtnClick(); });
    connect(CancelBtn, &TfrSpeedButton::clicked, this, &QDialog::reject);
    connect(OkBtn, &TfrSpeedButton::clicked, this, [this] { OkBtnClick(); });
}

void TfrMemoEditorBase::PlaceScriptWidget(QWidget *w)
{
    // The widget is inserted first in the script pane's layout with stretch 1, so it fills
    // whatever the variant places after it. The event filter is installed so that its focus and
    // key events reach eventFilter, just as M1's do.
    w->setParent(ScriptPanel);
    static_cast<QVBoxLayout *>(ScriptPanel->layout())->insertWidget(0, w, 1);
    w->installEventFilter(this);
}

void TfrMemoEditorBase::SetButtonsAt(int cancelX, int okX)
{
    CancelBtn->move(cancelX, CancelBtn->y());
    OkBtn->move(okX, OkBtn->y());
}

void TfrMemoEditorBase::ReadSettings()
{
    auto s = orv::userSettings();
    s->beginGroup(TfrDesignerOptions::Group());
    m_textFont = s->value(QStringLiteral("TextFontName"), QStringLiteral("Arial")).toString();
    m_textSize = s->value(QStringLiteral("TextFontSize"), 10).toInt();
    m_scriptFont = s->value(QStringLiteral("ScriptFontName"), QStringLiteral("Courier New")).toString();
    m_scriptSize = s->value(QStringLiteral("ScriptFontSize"), 10).toInt();
    const QVariant useDefault = s->value(QStringLiteral("UseDefaultFont"));
    // A missing UseDefaultFont entry counts as true. Font sizes that are stored as zero or
    // negative are reset to 10.
    m_useDefaultFont = useDefault.isValid() ? useDefault.toBool() : true;
    SplitterPos = s->value(QStringLiteral("SplitterPos"), 100).toInt();
    s->endGroup();
    if (m_textSize <= 0)
        m_textSize = 10;
    if (m_scriptSize <= 0)
        m_scriptSize = 10;
}

int TfrMemoEditorBase::ShowEditor(TfrView *view)
{
    // A null view returns Rejected without showing the dialog.
    if (!view)
        return QDialog::Rejected;
    m_view = view;
    RestoreFormState(this);
    // At its kept size, centred on the screen.
    if (!(windowState() & Qt::WindowMaximized))
        frCentreOnScreen(this);
    ReadSettings();
    // Controls and bands have no Memo text to edit. For them only the script pane is shown, and
    // the script button stays down.
    m_hasText = !dynamic_cast<TfrControl *>(view) && !dynamic_cast<TfrBandView *>(view);
    Prepare();
    M1->setLineWrapMode(WordWrapBtn->Down() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // A printed text carries its paragraph marks; the operator sees and edits plain lines.
    m_shownText = view->Memo.join(QLatin1Char('\n')).remove(frParagraphMark);
    M1->setPlainText(m_shownText);
    // An empty script opens as a begin/end skeleton with one indented blank line. StoreResult
    // drops it again if the variant's empty-script rule treats it as empty.
    SetScriptLines(view->Script.isEmpty() ? QStringList{QStringLiteral("begin"), QStringLiteral("  "),
                                                         QStringLiteral("end")}
                                          : view->Script);
    auto *memoView = dynamic_cast<TfrMemoView *>(view);
    // A memo using the default font shows its text in the memo's own font name at 10 points. Every
    // other object uses the configured text font and size.
    M1->setFont(MakeQFont(memoView && m_useDefaultFont ? memoView->Font.Name : m_textFont,
                          memoView && m_useDefaultFont ? 10 : m_textSize));
    SetScriptFont(m_scriptFont, m_scriptSize);
    M1->setReadOnly(view->Restrictions & frrfDontEditMemo);
    SetScriptReadOnly(view->Restrictions & frrfDontEditScript);
    MemoPanel->setVisible(m_hasText);
    const bool script = !m_hasText || ScriptWanted;
    ScriptPanel->setVisible(script);
    ScriptBtn->SetDown(script);
    // Clearing this makes showEvent lay out the splitter again once the window has its real size.
    m_laidOut = false;
    m_focused = m_hasText ? static_cast<QWidget *>(M1) : ScriptWidget();
    M1->moveCursor(QTextCursor::Start);
    M1->ensureCursorVisible();

    const int result = orv::prompt().runModal(this);
    if (result == QDialog::Accepted)
        StoreResult();
    // The script-pane choice is remembered only from objects that have text, because for the
    // others the button is forced down. The splitter place is saved whether the dialog was
    // accepted or cancelled.
    if (m_hasText)
        ScriptWanted = ScriptBtn->Down();
    {
        auto s = orv::userSettings();
        s->beginGroup(TfrDesignerOptions::Group());
        s->setValue(QStringLiteral("SplitterPos"), SplitterPos);
        s->endGroup();
    }
    SaveFormState(this);
    m_view = nullptr;
    return result;
}

void TfrMemoEditorBase::StoreResult()
{
    if (m_designer)
        m_designer->BeforeChange();
    // An unchanged text keeps its lines as they were (marks and all).
    if (M1->toPlainText() != m_shownText)
        m_view->Memo = frTextToLines(M1->toPlainText());
    const QStringList script = ScriptLines();
    // A script the variant counts as empty is cleared rather than stored. This means an untouched
    // skeleton leaves an object that had no script still without one.
    if (ScriptIsEmpty(script)) {
        if (!m_view->Script.isEmpty())
            m_view->Script.clear();
    } else {
        m_view->Script = script;
    }
}

void TfrMemoEditorBase::LayOut()
{
    // The script pane takes what lies below the kept splitter place.
    const int client = height();
    if (MemoPanel->isVisible() && ScriptPanel->isVisible()) {
        const int total = Splitter->height();
        // The script pane gets the height below the kept place, less the 2-pixel handle, and the
        // memo pane keeps at least 22 pixels. For example, with a window 450 high, SplitterPos 100
        // and a 417-pixel splitter, the script gets 348 and the memo gets 417 − 348 − 2 = 67. That
        // puts the handle 100 pixels from the top.
        const int script = std::clamp(client - SplitterPos - 2, 20, std::max(20, total - 22));
        Splitter->setSizes({total - script - Splitter->handleWidth(), script});
    }
    m_laidOut = true;
}

void TfrMemoEditorBase::showEvent(QShowEvent *e)
{
    TfrObjEditorForm::showEvent(e);
    if (!m_laidOut)
        LayOut();
    if (m_focused)
        m_focused->setFocus();
}

void TfrMemoEditorBase::resizeEvent(QResizeEvent *e)
{
    TfrObjEditorForm::resizeEvent(e);
    if (!m_laidOut || !MemoPanel->isVisible() || !ScriptPanel->isVisible())
        return;
    const QList<int> sizes = Splitter->sizes();
    // When the script pane grows taller than the window less 40, half of its height moves to the
    // memo pane. For example, sizes {50, 400} in a window 420 high become {250, 200}.
    if (sizes.size() == 2 && sizes[1] > height() - 40)
        Splitter->setSizes({sizes[0] + sizes[1] / 2, sizes[1] - sizes[1] / 2});
}

void TfrMemoEditorBase::ScriptBtnClick()
{
    // A band or a dialog control has only its script: the button stays down.
    if (!m_hasText) {
        ScriptBtn->SetDown(true);
        return;
    }
    const bool show = ScriptBtn->Down();
    ScriptPanel->setVisible(show);
    // With the script pane hidden there is nothing to drag, so the handle shows an ordinary arrow
    // cursor. Showing the pane again restores the kept splitter place.
    Splitter->handle(1)->setCursor(show ? Qt::SplitVCursor : Qt::ArrowCursor);
    if (show)
        LayOut();
}

// An empty answer, or having no designer, inserts nothing, because InsertIntoFocused ignores empty
// text.
void TfrMemoEditorBase::InsertExpression() { InsertIntoFocused(m_designer ? m_designer->InsertExpression() : QString()); }

void TfrMemoEditorBase::InsertDBField() { InsertIntoFocused(m_designer ? m_designer->InsertDBField() : QString()); }

// The text goes into M1 if M1 had the focus last. Otherwise it goes to the variant's script edit,
// even when focus is now on a bar button.
void TfrMemoEditorBase::InsertIntoFocused(const QString &text)
{
    if (text.isEmpty())
        return;
    if (m_focused == M1)
        M1->insertPlainText(text);
    else
        InsertIntoScript(text);
}

void TfrMemoEditorBase::ErrorPosition(const QString &error, int &line, int &column)
{
    line = 0;
    column = 1;
    const int slash = int(error.indexOf(QLatin1Char('/')));
    if (slash < 0)
        return;
    const int colon = int(error.indexOf(QLatin1Char(':'), slash));
    line = error.mid(5, slash - 5).trimmed().toInt();
    column = error.mid(slash + 1, colon < 0 ? -1 : colon - slash - 1).trimmed().toInt();
}

void TfrMemoEditorBase::OkBtnClick()
{
    QStringList errors;
    // Without a global interpreter the script is not checked at all and OK always closes. The
    // compiled lines are discarded, since only the error list matters here.
    if (GlobalInterpreter) {
        QStringList compiled;
        GlobalInterpreter->CompileScript(ScriptLines(), compiled, errors);
    }
    if (errors.isEmpty()) {
        accept();
        return;
    }
    int line = 0, column = 1;
    // Only the first error decides where the variant places the cursor, but every error is passed
    // on for display.
    ErrorPosition(errors.first(), line, column);
    ShowScriptErrors(errors, line, column);
}

bool TfrMemoEditorBase::EditKey(QKeyEvent *e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Insert and Escape act only with no Shift, Ctrl or Alt held, so modified forms of those keys
    // still reach the edit.
    const bool plain = !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (ctrl && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        OkBtnClick();
        return true;
    }
    if (plain && e->key() == Qt::Key_Insert) {
        InsertDBField();
        return true;
    }
    if (plain && e->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

bool TfrMemoEditorBase::eventFilter(QObject *watched, QEvent *e)
{
    // Focus changes are tracked for M1 and the variant's script widget only, so a bar button
    // taking focus does not change which edit the buttons act on.
    if (e->type() == QEvent::FocusIn && (watched == M1 || watched == ScriptWidget()))
        m_focused = static_cast<QWidget *>(watched);
    if (e->type() == QEvent::KeyPress && (watched == M1 || watched == ScriptWidget()))
        return EditKey(static_cast<QKeyEvent *>(e));
    return TfrObjEditorForm::eventFilter(watched, e);
}

void TfrMemoEditorBase::keyPressEvent(QKeyEvent *e)
{
    // Ctrl+Enter closes with OK even when it reaches the dialog itself rather than one of the
    // filtered edits.
    if ((e->modifiers() & Qt::ControlModifier) && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        OkBtnClick();
        return;
    }
    // Enter alone is the edits' new line, never the dialog's default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    TfrObjEditorForm::keyPressEvent(e);
}
