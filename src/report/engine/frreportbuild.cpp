// The report's build protocol: preparing (passes under the progress window), showing
// the preview, progress, export, prepared-report files and editing a prepared page.
#include "report/engine/frbuild.h"
#include "report/engine/frdictionary.h"
#include "report/engine/frglobals.h"
#include "report/engine/frlocale.h"
#include "report/engine/frmemo.h"
#include "report/engine/frprepared.h"
#include "report/engine/frreport.h"
#include "report/engine/frstatescope.h"
#include "report/engine/frstrings.h"
#include "report/engine/frutils.h"

#include "common/clock.h"
#include "common/prompt.h"
#include "common/regularfile.h"

#include <QApplication>
#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QSet>

// Engine-wide build state shared by every report; RunPasses, BuildPages and PrepareReport reset
// the parts they rely on at the start or end of each build.
int PageNo = 0;
int TotalPages = 0;
bool AppendToPrevPage = false;
bool DialogCancelled = false;
QString RegistryRootKey;
bool AggregatePrepare = false;
TfrBand *AggregateOwner = nullptr;
QList<TfrView *> HookedViews;
int SavedPageY = 0, SavedPageBottom = 0;
bool LastFooterShown = false;
QString CurrentExpression;
QVariant CurrentValue;
QString EvaluatingName;
QDateTime CurrentDate, CurrentTime;
TfrScriptHooks ScriptHooks;
TfrDesignerFactory DesignerClassRef;
QPointer<TfrReportDesigner> ActiveDesigner;

// When unset, ShowPreparedReport logs once and shows nothing; when EmbeddedPreviewHook is set and
// Preview is set, that hook is used instead.
std::function<void(TfrReport &report, const QString &caption)> TfrReport::PreviewHook;
std::function<void(QObject *preview, TfrReport &report)> TfrReport::EmbeddedPreviewHook;

namespace {
TfrProgressHost *g_progressHost = nullptr;

void logOnce(const QString &text)
{
    // Remembered texts last for the whole process. A different text is logged again, so the
    // preview message, which carries the page count, appears once for 3 pages and once more for 5.
    static QSet<QString> said;
    if (said.contains(text))
        return;
    said.insert(text);
    qInfo().noquote() << text;
}

// The engine's services for the objects while a report is built or exported, and the
// parser's handlers; the previous ones come back when the scope ends.
class BuildScope {
public:
    // The current hooks are copied here and assigned back in the destructor. Scopes therefore
    // nest: PrepareReport opens one for the alignment drawing and another for the build, and each
    // undoes only its own changes.
    BuildScope() : m_hooks(EngineHooks)
    {
        // GlobalParser must exist before its handlers are saved; they live on the parser, not in
        // EngineHooks, so they are kept separately.
        frEnsureGlobals();
        m_values = GlobalParser->ValueHandler;
        m_functions = GlobalParser->FunctionHandler;
        InstallParserHandlers();
        // The lambdas look up CurrentReport when called, so they serve whichever report is
        // current; with none, a bracket expands to empty text.
        EngineHooks.ExpandBracket = [](const QString &inner) {
            QString result;
            if (CurrentReport)
                CurrentReport->ExpandBracket(inner, result);
            return result;
        };
        EngineHooks.Evaluate = [](const QString &expr) { return GlobalParser->Calculate(expr); };
        EngineHooks.RunScript = [](TfrView *view) {
            if (!view || view->Script.isEmpty())
                return;
            if (!ScriptHooks.Run) {
                logOnce(QStringLiteral("report: no script interpreter installed; object scripts are not run"));
                return;
            }
            // CurrentView is saved and put back around the run, so a script that leads into
            // another object's script returns to the outer view.
            TfrView *kept = CurrentView;
            CurrentView = view;
            ScriptHooks.Run(view->Script);
            CurrentView = kept;
        };
        EngineHooks.BeforePrintObject = [](QStringList &text, TfrView *view) {
            if (CurrentReport)
                CurrentReport->BeforePrintObject(text, view);
        };
        EngineHooks.HasBeforePrintHandler = [] { return CurrentReport && bool(CurrentReport->OnBeforePrint); };
        EngineHooks.FindObject = [](const QString &name) -> TfrView * {
            return CurrentReport ? CurrentReport->FindObject(name) : nullptr;
        };
        EngineHooks.CurrentBandGeometry = [](TfrBandGeometry &g) {
            TfrBand *b = CurrentBand;
            if (!b)
                return false;
            g.Left = b->x;
            g.Top = b->y;
            g.Width = b->dx;
            // A positive CurrentHeight is used; zero or less falls back to the designed dy, e.g. a
            // band not yet sized reports its template height.
            g.Height = b->CurrentHeight() > 0 ? b->CurrentHeight() : b->dy;
            g.Type = b->Type;
            g.Flags = b->Flags;
            return true;
        };
        EngineHooks.AlignContext = [](TfrAlignContext &ctx) {
            TfrPage *p = CurrentPage;
            if (!p)
                return false;
            ctx.LeftMargin = p->LeftMargin();
            ctx.RightMargin = p->RightMargin();
            // The page's objects are copied into the context, so the caller works on a snapshot of
            // the list.
            ctx.Objects.assign(p->Objects.cbegin(), p->Objects.cend());
            TfrBand *none = p->Bands[btNone];
            // The btNone band is captured when the context is filled; a page without one has no
            // objects outside bands.
            ctx.OutsideBands = [none](TfrView *v) { return none && v->OwnerBand == none; };
            return true;
        };
        // True only while a master report is building a pass that is not final, i.e. the first
        // pass of a two-pass build.
        EngineHooks.FirstPassOfTwo = [] { return MasterReport && !MasterReport->FinalPass; };
    }
    ~BuildScope()
    {
        EngineHooks = m_hooks;
        // GlobalParser may be gone when the scope ends; the handlers are put back only when it
        // still exists.
        if (GlobalParser) {
            GlobalParser->ValueHandler = m_values;
            GlobalParser->FunctionHandler = m_functions;
        }
    }
    // Static so that BuildPages can install the handlers again at each pass without opening a new
    // scope.
    static void InstallParserHandlers()
    {
        GlobalParser->ValueHandler = [](const QString &name, QVariant &value) {
            if (CurrentReport)
                CurrentReport->GetValue(name, value);
        };
        GlobalParser->FunctionHandler = [](const QString &name, const QVariant &p1, const QVariant &p2,
                                           const QVariant &p3, QVariant &value) {
            if (CurrentReport)
                CurrentReport->RunFunction(name, p1, p2, p3, value);
        };
    }

private:
    TfrEngineHooks m_hooks;
    TfrParser::TValueHandler m_values;
    TfrParser::TFunctionHandler m_functions;
};

QString withTitle(const QString &base, const QString &title)
{
    // For example, base "Preview" and title "Sales" give "Preview - Sales"; an empty title leaves
    // the base unchanged.
    return title.isEmpty() ? base : base + QStringLiteral(" - ") + title;
}
} // namespace

void frSetProgressHost(TfrProgressHost *host) { g_progressHost = host; }
TfrProgressHost *frProgressHost() { return g_progressHost; }

// ---------------------------------------------------------------------------

std::unique_ptr<TfrEMFPages> TfrReport::TakePreparedPages()
{
    // The caller gets the old list; the report keeps a new empty list bound to itself until
    // ReturnPreparedPages.
    auto fresh = std::make_unique<TfrEMFPages>(this);
    std::swap(fresh, m_emfPages);
    return fresh;
}

void TfrReport::ReturnPreparedPages(std::unique_ptr<TfrEMFPages> pages)
{
    // A null argument is ignored, and the report keeps its current list.
    if (!pages)
        return;
    // The returned pages are bound to this report again before they replace the current list.
    pages->SetReport(this);
    m_emfPages = std::move(pages);
}

bool TfrReport::RunProgress(const QString &label, const std::function<bool()> &work)
{
    TfrProgressHost *host = frProgressHost();
    // Without a host the work runs on the caller's stack and its result is returned directly.
    if (!host)
        return work();
    // Cancel only sets StopRequested; the build and export loops test it between pages and stop
    // there.
    return host->Run(withTitle(GetLocalizedString(frRes::PreparingReport), Title), label, work,
                     [this] { StopRequested = true; });
}

void TfrReport::ReportProgress(int n)
{
    // An OnProgress handler takes over fully: no label is set and no events are processed.
    if (OnProgress) {
        OnProgress(n);
        return;
    }
    TfrProgressHost *host = frProgressHost();
    if (!ShowProgress || !host)
        return;
    QString label = m_progressText + QStringLiteral("  ") + QString::number(n);
    // "of N" is added only when TotalPages is known: on the final pass of a two-pass build (the
    // first pass's count) or while exporting (the prepared count). For example, export page 3 of
    // 10 reads "<processing>  3 <of> 10".
    if ((FinalPass && m_savedTwoPass) || m_exporting)
        label += QLatin1Char(' ') + GetLocalizedString(frRes::PageOf) + QLatin1Char(' ') + QString::number(TotalPages);
    host->SetLabel(label);
    // Processing events keeps the window painted and lets a Cancel click reach the cancel
    // callback.
    QCoreApplication::processEvents();
}

bool TfrReport::PrepareReport()
{
    // The stored printer is selected again before the build.
    SetPrinterTo(PrinterName);
    EngineMode = 1;
    CurrentDate = orv::Clock::localNow();
    CurrentTime = CurrentDate;
    frEnsureGlobals();
    // Objects aligned to their band take their place from one drawing.
    {
        BuildScope hooks;
        // The 8x8 image only supplies a painter; what is drawn on it is discarded.
        QImage scratch(8, 8, QImage::Format_RGB32);
        QPainter sp(&scratch);
        for (TfrPage *p : m_pages->List()) {
            CurrentPage = p;
            for (TfrView *v : p->Objects)
                if (v->BandAlign != baNone && v->TypeCode != 2)
                    v->Draw(&sp);
        }
    }
    CurrentPage = nullptr;
    CurrentBand = nullptr;
    MasterReport = CurrentReport = this;
    if (parent())
        frSetReportOwner(parent());
    // The designer's TwoPass is kept here because the passes change TwoPass (DoBuildPass zeroes it
    // before the second pass).
    m_savedTwoPass = TwoPass;

    // The template as it is, put back after the build. The copy stays in memory, so it
    // takes texts of any length (a long remark typed into a slot).
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    const TfrLongTexts savedTexts(saved);
    try {
        SaveToStream(saved);
    } catch (const std::exception &e) {
        // What even memory cannot hold (an object beyond page 256): nothing is built.
        m_emfPages->Clear();
        orv::prompt().message(nullptr, GetLocalizedString(frRes::Error), QString::fromUtf8(e.what()),
                              QMessageBox::Critical);
        return false;
    }

    bool result = false;
    bool failed = false;
    QString failure;
    {
        BuildScope scope;
        try {
            if (OnBeginDoc)
                OnBeginDoc();
            result = RunPasses();
            if (OnEndDoc)
                OnEndDoc();
        } catch (const std::exception &e) {
            // An exception in the passes is reported and stops the build; result stays false.
            ReportCalcError(e, objectName());
            StopRequested = true;
        }
        failed = LoadErrorFlag;
        failure = LoadErrorText;
    }
    m_curPage = nullptr;
    HookedViews.clear();
    TwoPass = m_savedTwoPass;
    // The template as it was before the build: scripts and page breaks changed it.
    saved.seek(0);
    ReadFromStream(saved);
    MasterReport = CurrentReport = this;
    FinalPass = false;
    // A cancelled dialog page makes the build fail even when the passes returned true, and its
    // pages are dropped.
    if (DialogCancelled)
        result = false;
    if (failed) {
        m_emfPages->Clear();
        orv::prompt().message(nullptr, GetLocalizedString(frRes::Error), failure, QMessageBox::Critical);
        result = false;
    } else if (DialogCancelled) {
        m_emfPages->Clear();
    }
    // These globals are cleared so the next build or preview starts from a neutral state.
    LoadErrorFlag = false;
    LoadErrorText.clear();
    DrawingDisabled = false;
    CurrentBand = nullptr;
    AggregatePrepare = false;
    AggregateOwner = nullptr;
    return result;
}

bool TfrReport::RunPasses()
{
    // Each call starts a pass from nothing: the pages are cleared and PageNo returns to 0.
    // DoBuildPass calls this again for the second pass.
    StopRequested = false;
    AppendToPrevPage = false;
    DrawingDisabled = false;
    FinalPass = true;
    PageNo = 0;
    m_emfPages->Clear();
    // Direct means no progress window: OnProgress handles progress, progress is off, or no host is
    // installed.
    const bool direct = bool(OnProgress) || !ShowProgress || !frProgressHost();
    // Worked case with TwoPass 1. The first call disables drawing and builds a counting pass.
    // DoBuildPass stores the page count in TotalPages, zeroes TwoPass and calls this again; that
    // call takes the final-pass branches with FinalPass true.
    if (TwoPass) {
        DrawingDisabled = true;
        FinalPass = false;
        if (direct) {
            // In direct mode DoBuildPass's result is ignored and true is returned; a stop shows
            // only through StopRequested.
            DoBuildPass();
            return true;
        }
        m_progressText = GetLocalizedString(frRes::FirstPass);
        return RunProgress(m_progressText + QStringLiteral("  1"), [this] { return DoBuildPass(); });
    }
    if (direct) {
        TwoPass = m_savedTwoPass;
        DoBuildPass();
        return true;
    }
    m_progressText = GetLocalizedString(frRes::ProcessingPage);
    // This is the second pass of two, already running inside the first pass's progress window, so
    // it runs directly instead of opening another window.
    if (m_savedTwoPass) {
        TwoPass = m_savedTwoPass;
        DoBuildPass();
        return true;
    }
    // TotalPages is zeroed for a one-pass build so the label shows no "of N".
    TotalPages = 0;
    return RunProgress(m_progressText + QStringLiteral("  1"), [this] { return DoBuildPass(); });
}

bool TfrReport::DoBuildPass()
{
    BuildPages();
    // On the final pass, success means the build was not stopped.
    if (FinalPass)
        return !StopRequested;
    // After the counting pass, the page count becomes the total for "of N"; the pages themselves
    // are cleared by the RunPasses call below.
    TotalPages = m_emfPages->Count();
    TwoPass = 0;
    if (StopRequested) {
        // A stop during the first pass keeps no pages and puts TwoPass back.
        m_emfPages->Clear();
        TwoPass = m_savedTwoPass;
        return false;
    }
    RunPasses();
    TwoPass = m_savedTwoPass;
    return !StopRequested;
}

void TfrReport::BuildPages()
{
    // Events are processed only when a progress window exists to be kept responsive.
    if (frProgressHost())
        QCoreApplication::processEvents();
    Rebuildable = true;
    EngineMode = 1;
    CurrentReport = this;
    m_dictionary->ClearCache();
    frEnsureGlobals();
    BuildScope::InstallParserHandlers();
    LoadErrorFlag = false;
    // With rtMultiple and a data set, all pages are formed once per record, from First until Eof.
    const bool repeat = Dataset && ReportType == rtMultiple;
    if (repeat) {
        Dataset->Init();
        Dataset->First();
    }
    // On the final pass of a two-pass build, the hooked views, skip flags and dialog outcome of
    // the first pass are kept.
    if (!(FinalPass && m_savedTwoPass)) {
        HookedViews.clear();
        for (TfrPage *p : m_pages->List())
            p->Skip = false;
        DialogCancelled = false;
    }
    const QList<TfrPage *> pages = m_pages->List();
    // Dialog pages run first, in list order; a cancel stops the remaining dialogs and skips all
    // report pages, but DoneReport below still runs for every page.
    for (TfrPage *p : pages) {
        if (p->PageType != ptDialog)
            continue;
        p->InitReport();
        if (DialogCancelled)
            break;
    }
    if (!DialogCancelled) {
        for (TfrPage *p : pages)
            if (p->PageType == ptReport)
                p->InitReport();
        // Objects are prepared once per build; the final pass of a two-pass build reuses those of
        // the first.
        if (!(FinalPass && m_savedTwoPass))
            for (TfrPage *p : pages)
                if (p->PageType == ptReport && !StopRequested)
                    p->PrepareObjects();
        do {
            ReportProgress(PageNo + 1);
            for (int i = 0; i < pages.size() && !StopRequested; ++i) {
                TfrPage *p = pages[i];
                m_curPage = p;
                CurrentPage = p;
                p->PageNumber = i + 1;
                // An invisible page is not formed, but its script still runs each round.
                if (!p->Visible)
                    p->RunScript(p->Script);
                if (!p->Skip && p->PageType == ptReport && p->Visible) {
                    p->Mode = 0;
                    p->FormPage();
                }
                AppendToPrevPage = false;
                // When the next page prints onto the previous one, PageNo steps back one so that
                // page fills the last prepared page; otherwise PageNo becomes the prepared count,
                // the 0-based index of the next new page.
                if (i + 1 < pages.size() && pages[i + 1]->PrintToPrevPage) {
                    --PageNo;
                    AppendToPrevPage = true;
                } else {
                    PageNo = m_emfPages->Count();
                    ReportProgress(PageNo);
                }
            }
            ReportProgress(PageNo);
            if (repeat)
                Dataset->Next();
        } while (!StopRequested && repeat && !Dataset->Eof());
    }
    // Pages are finished whatever happened, report pages before dialog pages, the reverse of their
    // initialisation order.
    for (TfrPage *p : pages)
        if (p->PageType == ptReport)
            p->DoneReport();
    for (TfrPage *p : pages)
        if (p->PageType == ptDialog)
            p->DoneReport();
    // Exit balances the Init above and runs even after a stop.
    if (repeat)
        Dataset->Exit();
}

void TfrReport::ShowReport()
{
    // PrepareReport's result is ignored; ShowPreparedReport returns quietly when no pages were
    // built.
    PrepareReport();
    ShowPreparedReport();
}

void TfrReport::ShowPreparedReport()
{
    CurrentReport = this;
    MasterReport = this;
    EngineMode = 1;
    CurrentBand = nullptr;
    if (m_emfPages->Count() == 0)
        return;
    const QString caption = withTitle(GetLocalizedString(frRes::Preview), Title);
    // An embedded preview takes precedence over the window hook; the caption is not used in that
    // case.
    if (Preview && EmbeddedPreviewHook) {
        EmbeddedPreviewHook(Preview, *this);
        return;
    }
    if (!PreviewHook) {
        logOnce(QStringLiteral("report: no preview window installed; %1 prepared pages are not shown")
                    .arg(m_emfPages->Count()));
        return;
    }
    PreviewHook(*this, caption);
    if (frProgressHost())
        QCoreApplication::processEvents();
}

void TfrReport::BeforePrintObject(QStringList &memo, TfrView *view)
{
    // BoundField finds the object's data source and field; when the field index is negative
    // nothing is loaded, but OnBeforePrint is still raised.
    if (TfrPage *p = view ? view->ParentPage : nullptr) {
        IfrDataSource *ds = nullptr;
        QString field;
        if (p->BoundField(view, ds, field)) {
            const int index = ds->FieldIndex(field);
            if (index >= 0) {
                // The data source is opened on demand before its value is read.
                if (!ds->IsOpen())
                    ds->Open();
                // Blob fields are loaded whole through LoadBlobInto; other fields pass their
                // value.
                if (IsBlobField(ds, index))
                    view->GetBlob(LoadBlobInto(ds, index));
                else
                    view->GetBlob(FieldValue(ds, index));
                if (view->TypeCode == 0)
                    memo = view->PrintText;
            }
        }
    }
    if (OnBeforePrint)
        OnBeforePrint(memo, view);
}

// ---------------------------------------------------------------------------
// Export

void TfrReport::ExportTo(TfrExportFilter &filter, const QString &fileName)
{
    EngineMode = 1;
    filter.FileName = fileName;
    // OnBeginExport can veto the export before the filter's dialog is shown.
    if (filter.OnBeginExport) {
        bool proceed = true;
        filter.OnBeginExport(proceed);
        if (!proceed)
            return;
    }
    // A cancelled filter dialog returns before any file is created.
    if (!filter.ShowModal())
        return;
    // If an exception leaves this function before commit, QSaveFile discards the temporary file on
    // destruction, and an existing file stays.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EfrStreamError(frFileWriteError(file).toStdString());
    filter.Stream = &file;
    CurrentReport = MasterReport = this;
    // The prepared count becomes TotalPages so the progress label shows "of N".
    TotalPages = m_emfPages->Count();
    const TfrEngineHooks kept = EngineHooks;
    // Restore is declared after the file, so it runs first on any exit, including an exception. It
    // puts the hooks back and clears the filter's pointer to the file before the file is
    // destroyed.
    struct Restore {
        const TfrEngineHooks &hooks;
        TfrExportFilter &filter;
        bool &exporting;
        ~Restore()
        {
            EngineHooks = hooks;
            filter.Stream = nullptr;
            exporting = false;
        }
    } restore{kept, filter, m_exporting};
    m_exporting = true;
    // The hooks capture the filter by reference; they are valid only during this call, which
    // Restore enforces.
    EngineHooks.ExportObject = [&filter](TfrView *view, int left, int top) { filter.OnData(left, top, view); };
    EngineHooks.ExportText = [&filter](const QString &line, const QRect &rect, int x, int y, int frameTyp) {
        filter.OnText(line, rect, x, y, frameTyp);
    };
    filter.OnBeginDoc();
    auto work = [this, &filter]() {
        if (frProgressHost())
            QCoreApplication::processEvents();
        // A stop ends the loop between pages; OnEndDoc and the commit still run, so the file holds
        // the pages exported so far.
        for (int i = 0; i < m_emfPages->Count() && !StopRequested; ++i) {
            filter.OnBeginPage();
            m_emfPages->ExportPage(i);
            ReportProgress(i + 1);
            filter.OnEndPage();
        }
        filter.OnEndDoc();
        return true;
    };
    // Cleared first, so a stop left from an earlier build does not end the export at once.
    StopRequested = false;
    if (ShowProgress && !OnProgress && frProgressHost()) {
        m_progressText = GetLocalizedString(frRes::ProcessingPage);
        RunProgress(m_progressText + QStringLiteral("  1"), work);
    } else {
        work();
    }
    // OnEndExport is raised only after a successful commit.
    if (!file.commit())
        throw EfrStreamError(frFileWriteError(file).toStdString());
    if (filter.OnEndExport)
        filter.OnEndExport(fileName);
}

// ---------------------------------------------------------------------------
// Prepared-report files

bool TfrReport::LoadPreparedReport(const QString &fileName, QString *error)
{
    QFile f;
    if (QString why; !orv::openRegularFile(f, fileName, &why)) {
        if (error)
            *error = frFileReadError(fileName, why);
        return false;
    }
    // Read from the file as the pages need it: a file of gigabytes chosen by mistake is never
    // copied into memory whole before it is refused.
    try {
        m_emfPages->LoadFromStream(f);
    } catch (const std::exception &e) {
        // A device error is reported as a read error; otherwise the content is reported as a
        // damaged report file, with the exception text.
        if (error)
            *error = f.error() != QFileDevice::NoError ? frFileReadError(fileName, f.errorString())
                                                       : frDamagedFileText(fileName, QStringLiteral("报表文件"), e);
        return false;
    }
    // Pages loaded from a file mark the report as not rebuildable; BuildPages sets the flag back
    // to true.
    Rebuildable = false;
    return true;
}

bool TfrReport::SavePreparedReport(const QString &fileName, QString *error)
{
    // The pages are serialised into memory first, so a serialisation error returns before the
    // target file is opened.
    QBuffer data;
    data.open(QIODevice::ReadWrite);
    try {
        m_emfPages->SaveToStream(data);
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    QSaveFile f(fileName);
    // A short write counts as a failure. The error text is taken before cancelWriting, so it
    // describes the step that failed.
    if (!f.open(QIODevice::WriteOnly) || f.write(data.data()) != data.data().size() || !f.commit()) {
        if (error)
            *error = frFileWriteError(f);
        f.cancelWriting();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Designer

void TfrReport::EditPreparedPage(int pageIndex)
{
    // Nothing happens without a registered designer or when GetPage finds no page for the index.
    if (!DesignerClassRef || !m_emfPages->GetPage(pageIndex))
        return;
    // Report, page, view, band, mode, stream version, active designer and editor hooks
    // come back as they were, whatever the designer did to them.
    TfrEngineStateScope scope;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool cursor = true;
    QPointer<TfrReportDesigner> kept = ActiveDesigner;
    // The active designer's page pointer is cleared because the template list is about to be
    // emptied; finish points it at the first template page again.
    if (kept)
        kept->DesignerPage = nullptr;
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    const TfrLongTexts savedTexts(saved);
    bool keepPage = false;
    // Runs however the edit ends: the page object leaves the template list (it belongs to
    // the prepared page), is freed unless its changes were written back, and the template
    // is read back.
    auto finish = [&] {
        // The flag records whether the wait cursor is still pushed, so it is popped exactly once
        // on every path.
        if (cursor)
            QApplication::restoreOverrideCursor();
        cursor = false;
        m_pages->Release();
        if (!keepPage)
            m_emfPages->FreePageObjects(pageIndex);
        // The template is read back only when the save wrote something into the buffer.
        if (saved.size() > 0) {
            saved.seek(0);
            ReadFromStream(saved);
        }
        if (kept)
            kept->DesignerPage = m_pages->GetPage(0);
    };
    try {
        // The template is saved before the list is cleared, because the list is about to hold only
        // the prepared page.
        SaveToStream(saved);
        m_pages->Clear();
        m_emfPages->ObjectsToPage(pageIndex);
        TfrPageInfo *info = m_emfPages->GetPage(pageIndex);
        // The template list now holds the prepared page's page object, so the designer edits it
        // like a template page.
        m_pages->Append(info->Page.get());
        CurrentReport = this;
        bool edited = false;
        {
            // The designer opens as a non-main session and is deleted at the end of this block,
            // before the operator is asked about the changes.
            std::unique_ptr<TfrReportDesigner> designer(DesignerClassRef(false));
            ActiveDesigner = designer.get();
            designer->DesignerPage = info->Page.get();
            // The wait cursor is removed before the modal designer runs.
            QApplication::restoreOverrideCursor();
            cursor = false;
            orv::prompt().runModal(designer.get());
            // A save inside the designer clears the modified flag, not the edit.
            edited = designer->EditedSinceOpened || designer->GetModified();
        }
        // Without an edit, or after No, keepPage stays false and finish frees the page objects, so
        // the prepared page stays as stored.
        if (edited
            && orv::prompt().message(nullptr, GetLocalizedString(frRes::Confirm),
                                     GetLocalizedString(frRes::SaveChanges) + QLatin1Char('?'),
                                     QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
                   == QMessageBox::Yes) {
            try {
                // If the write-back fails, the error is shown and keepPage stays false.
                m_emfPages->PageToObjects(pageIndex);
                keepPage = true;
            } catch (const std::exception &e) {
                orv::prompt().message(nullptr, GetLocalizedString(frRes::Error), QString::fromUtf8(e.what()),
                                      QMessageBox::Critical);
            }
        }
    } catch (...) {
        // On an exception, finish restores the state before the exception is rethrown; the normal
        // path calls it once below.
        finish();
        throw;
    }
    finish();
}
