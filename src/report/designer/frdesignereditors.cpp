// The designer window's object editors and its object inspector: the dispatch of
// the Edit command and the double click, the operations installed in the engine's
// editor hooks, and the binding of the inspector's rows to the selection.
#include "report/designer/frdialogparts.h"
#include "report/designer/frdesignerform.h"
#include "report/designer/frdesignerrules.h"

#include "report/designer/frattreditorform.h"
#include "report/designer/frbandeditorform.h"
#include "report/designer/frbandtypesform.h"
#include "report/designer/frdesignerpage.h"
#include "report/designer/freditorform.h"
#include "report/designer/freditorform1.h"
#include "report/designer/frgeditorform.h"
#include "report/designer/frgroupeditorform.h"
#include "report/designer/frhilightform.h"
#include "report/designer/frinspectorbinding.h"
#include "report/designer/frinspform.h"
#include "report/designer/frrestrictionsform.h"
#include "report/designer/frvbandeditorform.h"

#include "report/engine/frband.h"
#include "report/engine/frfonts.h"
#include "report/engine/frlocale.h"
#include "report/engine/frmemo.h"
#include "report/engine/frpage.h"
#include "report/engine/frvalue.h"
#include "report/engine/frpicture.h"

#include "report/engine/frformstate.h"

#include "common/prompt.h"
#include "common/settings.h"

#include <QApplication>
#include <QFontDialog>
#include <QTimer>
#include <QWindow>
#include <QScreen>
#include <QStatusBar>
#include <QLabel>

// For the run of one editor: the objects BeforeChange covers.
struct TfrDesignerForm::EditTargets {
    // While an instance lives, m_editTargets and m_editPageScript tell the form what the running
    // editor changes; the destructor clears both, also when the editor throws.
    TfrDesignerForm &form;
    EditTargets(TfrDesignerForm &f, std::vector<TfrView *> targets, bool pageScript) : form(f)
    {
        form.m_editTargets = std::move(targets);
        form.m_editPageScript = pageScript;
    }
    ~EditTargets()
    {
        form.m_editTargets.clear();
        form.m_editPageScript = false;
    }
};

// ---------------------------------------------------------------------------
// Hooks

void TfrDesignerForm::ConnectObjectEditorHooks()
{
    // The Picture, band, cross and group hooks ignore the view they are given: ShowHookedEditor
    // works on the last selected object. The Highlight, DataField and Font hooks also act on the
    // selection.
    EditorHooks.Memo = [this](TfrView *v) { ShowMemoEditor(v); };
    EditorHooks.Picture = [this](TfrView *) { ShowHookedEditor(std::make_unique<TfrGEditorForm>()); };
    EditorHooks.Tag = [this](TfrView *v) { ShowTagEditor(v); };
    EditorHooks.Restrictions = [this](TfrView *v) { ShowRestrictionsEditor(v); };
    EditorHooks.Highlight = [this](TfrView *) { HlB1Click(); };
    EditorHooks.DataField = [this](TfrView *) { PickDataField(); };
    EditorHooks.BandDataSource = [this](TfrView *) { ShowHookedEditor(std::make_unique<TfrBandEditorForm>()); };
    EditorHooks.CrossDataSource = [this](TfrView *) { ShowHookedEditor(std::make_unique<TfrVBandEditorForm>()); };
    EditorHooks.GroupCondition = [this](TfrView *) {
        auto form = std::make_unique<TfrGroupEditorForm>();
        form->InsertExpressionCall = [this] { return InsertExpression(); };
        ShowHookedEditor(std::move(form));
    };
    EditorHooks.Font = [this](TfrView *) { ShowFontEditor(); };
}

// ---------------------------------------------------------------------------
// Editors

bool TfrDesignerForm::CanEditContents() const
{
    const TfrView *v = Model.LastSelected();
    // Editing needs a last selected object, the designer-wide frdrDontEditObj unset and the
    // object's own frrfDontEditContents unset.
    return v && !(Model.DesignerRestrictions & frdrDontEditObj) && !(v->Restrictions & frrfDontEditContents);
}

void TfrDesignerForm::RepaintObjectArea()
{
    // Only the last selected object's clip region is repainted, not the whole page.
    if (TfrView *v = Model.LastSelected())
        DesignSurface->PaintPageObjects(v->GetClipRgn(true));
    RefreshInspector();
    StatusObject->setText(StatusObjectText());
}

void TfrDesignerForm::ShowObjectEditor()
{
    TfrView *v = Model.LastSelected();
    if (!v || !CanEditContents())
        return;
    // A subreport object opens its page instead of an editor.
    if (auto *sub = dynamic_cast<TfrSubReportView *>(v)) {
        SwitchDesignerPage(sub->SubReportPage);
        return;
    }
    if (auto *band = dynamic_cast<TfrBandView *>(v)) {
        // Of the bands, only master, detail and subdetail data, group header and cross data have
        // editors; the other types open nothing, but the repaint below still runs.
        switch (band->GetBandType()) {
        case btMasterData:
        case btDetailData:
        case btSubDetailData:
            ShowHookedEditor(std::make_unique<TfrBandEditorForm>());
            break;
        case btGroupHeader: {
            auto form = std::make_unique<TfrGroupEditorForm>();
            form->InsertExpressionCall = [this] { return InsertExpression(); };
            ShowHookedEditor(std::move(form));
            break;
        }
        case btCrossData:
            ShowHookedEditor(std::make_unique<TfrVBandEditorForm>());
            break;
        default:
            break;
        }
    } else {
        // The targets stay set while the object's own editor runs and the step is committed.
        const EditTargets targets(*this, {v}, false);
        v->ShowEditor();
        Model.CommitEdit();
    }
    DesignSurface->ResetMouseState();
    DesignSurface->PaintPageObjects(v->GetClipRgn(true));
    RefreshInspector();
    StatusObject->setText(StatusObjectText());
    // Any control of this window loses the keyboard focus after the editor closes.
    if (QWidget *f = QApplication::focusWidget(); f && f->window() == this)
        f->clearFocus();
}

void TfrDesignerForm::SwitchEditorWindow(bool syntaxHighlight)
{
    Model.Options.SyntaxHighlight = syntaxHighlight;
    // The existing window is kept when its kind matches the option: TfrEditorForm with
    // highlighting, TfrEditorForm1 without. Otherwise it is deleted and the other kind is made.
    const bool have = MemoEditorWindow && (dynamic_cast<TfrEditorForm *>(MemoEditorWindow) != nullptr) == syntaxHighlight;
    if (have)
        return;
    delete MemoEditorWindow;
    MemoEditorWindow = syntaxHighlight ? static_cast<TfrMemoEditorBase *>(new TfrEditorForm(this, this))
                                       : static_cast<TfrMemoEditorBase *>(new TfrEditorForm1(this, this));
    // Only the highlighting editor is given the tag editor hook.
    if (auto *syntax = dynamic_cast<TfrEditorForm *>(MemoEditorWindow))
        syntax->TagEditor = [this](TfrView *v) { ShowTagEditor(v); };
}

void TfrDesignerForm::ShowMemoEditor(TfrView *view)
{
    TfrView *v = view ? view : Model.LastSelected();
    if (!v)
        return;
    // The editor window is made on first use, from the stored option.
    if (!MemoEditorWindow)
        SwitchEditorWindow(Model.Options.SyntaxHighlight);
    // An object of no page (the stand-in of a page's script) brings the page's script into
    // the step; its caller copies the script back and the step ends after that.
    const bool onPage = Model.Page() && Model.Page()->Objects.contains(v);
    if (auto *syntax = dynamic_cast<TfrEditorForm *>(MemoEditorWindow))
        syntax->TagEditable = onPage;
    int result = QDialog::Rejected;
    {
        // For an object on the page the step covers that object; for the page's script it covers
        // no objects and sets the page-script flag. The scope ends before CommitEdit, so both are
        // cleared first.
        const EditTargets targets(*this, onPage ? std::vector<TfrView *>{v} : std::vector<TfrView *>{}, !onPage);
        result = MemoEditorWindow->ShowEditor(v);
    }
    if (onPage)
        Model.CommitEdit();
    DesignSurface->ResetMouseState();
    if (result == QDialog::Accepted && onPage) {
        DesignSurface->PaintPageObjects(v->GetClipRgn(true));
        RefreshInspector();
        StatusObject->setText(StatusObjectText());
    }
    if (QWidget *f = QApplication::focusWidget(); f && f->window() == this)
        f->clearFocus();
}

void TfrDesignerForm::ShowHookedEditor(std::unique_ptr<TfrObjEditorForm> editor)
{
    if (!CanEditContents() || !editor)
        return;
    TfrView *v = Model.LastSelected();
    {
        const EditTargets targets(*this, {v}, false);
        editor->ShowEditor(v);
    }
    // The editor is destroyed before the step is committed and the area repainted.
    editor.reset();
    Model.CommitEdit();
    DesignSurface->ResetMouseState();
    RepaintObjectArea();
}

void TfrDesignerForm::ShowTagEditor(TfrView *view)
{
    TfrView *v = view ? view : Model.LastSelected();
    if (!v || !CanEditContents())
        return;
    TfrAttrEditorForm form(this);
    form.InsertExpressionCall = [this] { return InsertExpression(); };
    {
        const EditTargets targets(*this, {v}, false);
        form.EditTag(v);
    }
    Model.CommitEdit();
    RepaintObjectArea();
}

void TfrDesignerForm::ShowRestrictionsEditor(TfrView *view)
{
    TfrView *v = view ? view : Model.LastSelected();
    if (!v)
        return;
    TfrRestrictionsForm form(this);
    form.SetRestrictions(v->Restrictions);
    // Unlike the other editors, this one does not check CanEditContents. On acceptance every
    // selected object gets the same restrictions, and v too when it is not in the selection.
    if (orv::prompt().runModal(&form) == QDialog::Accepted) {
        // A step of its own, so that the change can be undone and the report counts as changed.
        std::vector<TfrView *> targets = Model.SelectedObjects();
        if (std::find(targets.begin(), targets.end(), v) == targets.end())
            targets.push_back(v);
        Model.BeginEdit(targets);
        for (TfrView *t : targets)
            t->Restrictions = form.Restrictions();
        Model.CommitEdit();
    }
    RepaintObjectArea();
}

void TfrDesignerForm::PickDataField()
{
    TfrView *v = Model.LastSelected();
    if (!v || !CanEditContents())
        return;
    const QString field = InsertDBField();
    // An empty field name, as from a cancelled choice, changes nothing, though the area is still
    // repainted.
    if (!field.isEmpty()) {
        Model.BeginEdit({v});
        v->SetPropValue(QStringLiteral("DataField"), field);
        Model.CommitEdit();
    }
    RepaintObjectArea();
}

void TfrDesignerForm::ShowFontEditor()
{
    auto *last = dynamic_cast<TfrMemoView *>(Model.LastSelected());
    if (!last || !CanEditContents()) {
        RepaintObjectArea();
        return;
    }
    // Qt's own dialog, so that it shows the family the page draws and the style asked for;
    // what it reports before the operator touches it is the measure of what was changed.
    QFontDialog dialog(this);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setCurrentFont(FontDialogFont(last->Font));
    // The font is read back from the dialog after setting it, so the comparison is against what
    // the dialog itself reports, not against the memo's own font.
    const QFont offered = dialog.currentFont();
    if (orv::prompt().runModal(&dialog) == QDialog::Accepted) {
        // Only the attributes that differ are applied, to each selected memo without
        // frrfDontModify; each keeps its other font attributes. No difference starts no step.
        const TfrFontChange change = FontChangeBetween(offered, dialog.currentFont());
        if (change.Empty()) {
            RepaintObjectArea();
            return;
        }
        Model.BeginEdit();
        for (TfrView *v : Model.SelectedObjects()) {
            auto *m = dynamic_cast<TfrMemoView *>(v);
            if (m && !(m->Restrictions & frrfDontModify))
                ApplyFontChange(m->Font, change);
        }
        AfterChange();
    }
    RepaintObjectArea();
}

void TfrDesignerForm::HlB1Click()
{
    auto *last = dynamic_cast<TfrMemoView *>(Model.LastSelected());
    if (!last)
        return;
    TfrHilightForm form(this);
    form.EditExpressionCall = [this](const QString &text) { return EditExpression(text); };
    // The form is filled from the last selected memo, but its values go to every selected memo.
    form.SetValues(*last);
    if (orv::prompt().runModal(&form) == QDialog::Accepted) {
        Model.BeginEdit();
        for (TfrView *v : Model.SelectedObjects())
            if (auto *m = dynamic_cast<TfrMemoView *>(v)) {
                m->HighlightCondition = form.Condition();
                m->HighlightFontColor = form.FontColor;
                m->HighlightFillColor = form.FillColor;
                // Only the low four style bits are replaced, and higher bits stay: old style 0x13
                // with form style 4 gives 0x14.
                m->HighlightFontStyle = quint16((m->HighlightFontStyle & ~(1 | 2 | 4 | 8)) | form.FontStyle());
            }
        Model.CommitEdit();
    }
    RedrawPage();
    RefreshInspector();
}

int TfrDesignerForm::ChooseBandType()
{
    bool subReportPage = false;
    // The page counts as a subreport page when any page holds a subreport object that points at
    // the current page index.
    if (CurrentReport)
        for (TfrPage *p : CurrentReport->Pages().List())
            for (TfrView *v : p->Objects)
                if (auto *s = dynamic_cast<TfrSubReportView *>(v); s && s->SubReportPage == CurPageIndex)
                    subReportPage = true;
    // The form gets a test for the band types the page already has; a cancelled form gives -1.
    TfrBandTypesForm form([this](int type) { return Model.PageHasBand(type); }, subReportPage, this);
    if (orv::prompt().runModal(&form) != QDialog::Accepted)
        return -1;
    return form.SelectedType;
}

// ---------------------------------------------------------------------------
// Inspector

void TfrDesignerForm::CreateInspector()
{
    if (Inspector)
        return;
    Inspector = new TfrInspForm(this);
    Inspector->ClearRows();
    // The inspector starts with one empty string row until the first fill.
    Inspector->AddRow(QString(), 0, {}, QVariant(), {}, frdtString);
    Inspector->OnRowChanged = [this](int index) { ApplyInspectorProperty(index); };
    Inspector->OnListObjects = [this](QStringList &items) {
        items = ListObjectNames(Model.Page(), CurrentReport ? CurrentReport->Pages().Count() : 1);
    };
    Inspector->OnObjectChosen = [this](const QString &name) { ObjectChosenInInspector(name); };
    // Rearranging the tool windows runs through Guarded.
    Inspector->OnRollChanged = [this] { Guarded([this] { ArrangeToolWindows(); }); };
}

void TfrDesignerForm::PlaceInspector()
{
    bool stored = false;
    {
        auto settings = orv::userSettings();
        settings->beginGroup(frFormStateGroup(QStringLiteral("TfrInspForm")));
        // A stored XPosition means the inspector was placed before, and its saved state is
        // restored.
        stored = settings->contains(QStringLiteral("XPosition"));
        settings->endGroup();
    }
    if (stored) {
        RestoreFormState(Inspector);
        return;
    }
    // At the right, as far as the screen goes, where it covers the least of the page.
    const QRect area = geometry();
    const QRect desk = screen() ? screen()->availableGeometry() : area;
    // Width 220; height the window's height less 200, kept between 240 and 480: a window 900 high
    // gives 480, one 500 high gives 300. It is placed 10 pixels from the screen's right edge and
    // 120 below the window's top.
    Inspector->resize(220, std::min(480, std::max(240, area.height() - 200)));
    Inspector->move(desk.right() - Inspector->width() - 10, area.top() + 120);
}

void TfrDesignerForm::DetachInspector()
{
    if (!Inspector)
        return;
    // Once the callbacks are cleared, the inspector no longer calls into this form, and no object
    // or rows remain inspected.
    Inspector->OnRowChanged = nullptr;
    Inspector->OnListObjects = nullptr;
    Inspector->OnObjectChosen = nullptr;
    Inspector->OnRollChanged = nullptr;
    Inspector->ClearRows();
    Inspector->InspectedObject = nullptr;
}

void TfrDesignerForm::WhenOnScreen(std::function<void()> show)
{
    // The function runs at once when the native window is visible; otherwise it waits for the
    // event loop, and m_pendingShows counts the waiting calls. The timer's context is this form,
    // so a deleted form gets no call, and one that is destroyed or hidden meanwhile skips it.
    if (windowHandle() && windowHandle()->isVisible()) {
        show();
        return;
    }
    ++m_pendingShows;
    QTimer::singleShot(0, this, [this, show = std::move(show)] {
        --m_pendingShows;
        if (!m_destroyed && isVisible())
            Guarded(show);
    });
}

void TfrDesignerForm::SetInspectorVisible(bool visible)
{
    if (!Inspector)
        return;
    // The option is stored even when hiding.
    Model.Options.InspectorVisible = visible;
    if (!visible) {
        Inspector->hide();
        return;
    }
    WhenOnScreen([this] {
        // Checked again because the option may have changed before the deferred call runs.
        if (!Model.Options.InspectorVisible)
            return;
        // Shown with the window (not asked for by F11) it leaves the keys to the window.
        Inspector->setAttribute(Qt::WA_ShowWithoutActivating);
        Inspector->show();
        Inspector->setAttribute(Qt::WA_ShowWithoutActivating, false);
        activateWindow();
        RefreshInspector();
    });
}

void TfrDesignerForm::ShowInspector()
{
    if (!Inspector)
        return;
    Model.Options.InspectorVisible = true;
    WhenOnScreen([this] {
        // Shown at the user's request, the inspector is restored and may take activation.
        Inspector->ShowRestored();
        RefreshInspector();
    });
}

void TfrDesignerForm::FillInspector()
{
    // A locked inspector keeps the rows it shows.
    if (!Inspector || InspectorLocked)
        return;
    const TfrInspectorContent c =
        FillInspectorRows(Model.SelectedObjects(), Model.Page(), CurPageIndex, Model.Options.Units);
    Inspector->ClearRows();
    Inspector->InspectedObject = c.Object;
    Inspector->InspectedName = c.Name;
    for (const TfrInspectorRow &row : c.Rows) {
        // An editor ends its step, and the rows show what it did.
        std::function<void()> editor;
        if (row.Editor)
            editor = [this, proc = row.Editor] {
                m_guard.Run([&] { proc(); });
                Model.CommitEdit();
                RedrawPage();
                RefreshInspector();
            };
        try {
            Inspector->AddRow(row.Name, row.Value, editor, row.EnumCodes, row.Enum, row.Flags);
        } catch (const std::exception &) {
            // A value the row cannot show as its type shows as it is.
            Inspector->AddRow(row.Name, QVariant(), editor, row.EnumCodes, row.Enum, row.Flags);
            Inspector->Rows.back()->ValueText = row.Value;
        }
    }
}

void TfrDesignerForm::RefreshInspector()
{
    if (!Inspector || m_destroyed)
        return;
    FillInspector();
    // A locked inspector is not told that its rows changed.
    if (!InspectorLocked)
        Inspector->RowsChanged();
}

void TfrDesignerForm::ApplyInspectorProperty(int index)
{
    if (!Inspector || m_destroyed)
        return;
    TfrPage *page = Model.Page();
    const bool reportPage = CurPageType == ptReport;
    // However the change ends (a value that does not convert included), the rows show the
    // objects as they are: drawn first, since an object may size itself as it draws (a
    // barcode's length is its bars').
    struct Refill {
        TfrDesignerForm &f;
        // The destructor refills on every way out of this function: success, refusal, early return
        // or exception.
        ~Refill()
        {
            f.RedrawPage();
            f.FillInspector();
            f.Inspector->RowsChanged();
            f.UpdatePageTabs();
            f.StatusObject->setText(f.StatusObjectText());
            f.UpdateCoordinates();
        }
    } refill{*this};
    // An index with no name gives an empty name; an index with no row ends here, though the refill
    // still runs.
    const QString name = Inspector->RowNames.value(index);
    const TProp *row = Inspector->Row(index);
    if (!row)
        return;
    // A value refused (not a number, beyond what the objects keep) is told, naming the row,
    // and nothing is applied.
    auto refuse = [&](const QString &why) {
        orv::prompt().message(this, frCaption(55206), why, QMessageBox::Warning);
    };
    QVariant value;
    try {
        value = row->GetValue();
    } catch (const EfrConversionError &e) {
        // The message is the row's name, a full-width colon, then the conversion error's text.
        refuse(name + QStringLiteral("：") + e.message());
        return;
    }
    const std::vector<TfrView *> selection = Model.SelectedObjects();
    if (const QString why = RefuseTypedValue(selection, page, name, row->ValueText, value, row->TypeFlags,
                                             row->ChoiceValues, row->ChoiceList, Model.Options.Units);
        !why.isEmpty()) {
        refuse(why);
        return;
    }
    // With nothing selected, the value goes to the page, unless frdrDontEditPage is set.
    if (selection.empty()) {
        if (!page || (Model.DesignerRestrictions & frdrDontEditPage))
            return;
        EnsurePropList(page);
        const TfrPropRec *d = page->FindPropRec(name);
        QVariant v = value;
        // Size properties are converted from the designer's units before they are stored.
        if (d && (d->PropFlags & frdtSize))
            v = MeasureValue(value, d->PropFlags, Model.Options.Units, reportPage);
        const bool type = name.compare(QLatin1String("Type"), Qt::CaseInsensitive) == 0;
        if (type && value.toInt() == int(page->PageType))
            return;
        // Changing the page type of a page with objects needs a Yes; the page is then cleared, and
        // the undo and redo steps are dropped.
        if (type && !page->Objects.isEmpty()) {
            if (orv::prompt().message(this, frCaption(55437), frCaption(55436), QMessageBox::Warning,
                                      QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
                return;
            page->Clear();
            // The steps name objects that are gone now.
            Model.ClearUndo();
            Model.ClearRedo();
        }
        page->SetPropValue(name, v);
        SetModified(true);
        // A report page applies its paper again from its own settings after each change.
        if (page->PageType == ptReport)
            page->ChangePaper(page->pgSize, page->pgWidth, page->pgHeight, page->pgBin, page->pgOr);
        const bool keepLocked = InspectorLocked;
        // The page switch leaves the rows alone except after a type change; the earlier lock is
        // restored after it.
        InspectorLocked = !type;
        SwitchDesignerPage(CurPageIndex);
        InspectorLocked = keepLocked;
        return;
    }
    if (Model.DesignerRestrictions & frdrDontModifyObj)
        return;
    Model.BeginEdit();
    try {
        ApplyPropertyToObjects(selection, page, name, value, Model.Options.Units, Model.DesignerRestrictions);
    } catch (...) {
        Model.CommitEdit();
        throw;
    }
    Model.CommitEdit();
}

void TfrDesignerForm::ObjectChosenInInspector(const QString &name) { SelectObject(name); }
