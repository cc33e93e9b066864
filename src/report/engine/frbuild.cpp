// Run-time bands (printing one band) and page forming (band trees, the data loop,
// new pages and columns, record lists of sub-report pages).
#include "report/engine/frstatescope.h"
#include "report/engine/frbuild.h"

#include "report/engine/frcontrol.h"
#include "report/engine/frdataset.h"
#include "report/engine/frdictionary.h"
#include "report/engine/frfunclib.h"
#include "report/engine/frglobals.h"
#include "report/engine/frmemo.h"
#include "report/engine/frpage.h"
#include "report/engine/frparser.h"
#include "report/engine/frprepared.h"
#include "report/engine/frreport.h"
#include "report/engine/frstdlib.h"
#include "report/engine/frutils.h"

#include "common/prompt.h"

#include <QDebug>
#include <QSet>
#include <QDialog>

#include <algorithm>

namespace {

// Separates the fields of an accumulator name, which are split on this character: band name, code,
// expression, then a flag. Cross entries have a column number in front.
constexpr QChar kAggSep = QChar(1);
constexpr int kMaxForcedBreaks = 1000;   // NEWPAGE calls honoured per band print

bool isOneOf(int t, std::initializer_list<int> l) { return std::find(l.begin(), l.end(), t) != l.end(); }

// The master report wins over the current one when both are set.
TfrReport *report() { return MasterReport ? MasterReport : CurrentReport; }

bool stopRequested()
{
    TfrReport *r = report();
    return r && r->StopRequested;
}

TfrEMFPages &preparedPages() { return report()->EMFPages(); }

// Records an error of the build: the text for the message, and the build stops.
void recordBuildError(const std::exception &e)
{
    // Hands the error to ReportCalcError with the report's name and sets StopRequested. Every loop
    // that checks stopRequested() then winds down.
    TfrReport *r = report();
    ReportCalcError(e, r ? r->objectName() : QString());
    if (r)
        r->StopRequested = true;
}

// Wraps a plain message in EfrParserError, so both kinds of error take the same path.
void recordBuildError(const QString &message)
{
    recordBuildError(EfrParserError(message));
}

// Only objects of type code 0 are treated as memos; their LastValue is cleared.
void clearLastValues(const QList<TfrView *> &objects)
{
    for (TfrView *v : objects)
        if (v->TypeCode == 0)
            static_cast<TfrMemoView *>(v)->LastValue.clear();
}

// Makes sure the global parser exists before evaluating text that was already translated by it.
QVariant evaluateCompiled(const QString &compiled)
{
    frEnsureGlobals();
    return GlobalParser->Evaluate(compiled);
}

// The data set a TfrDataset walks, for dotted field lookups.
IfrDataSource *dataSourceOf(TfrDataset *ds)
{
    // Only TfrDBDataSet yields a data source; any other kind, or an exception from GetDataSet,
    // gives null.
    if (auto *db = qobject_cast<TfrDBDataSet *>(ds)) {
        try {
            return db->GetDataSet();
        } catch (const std::exception &) {
            return nullptr;
        }
    }
    return nullptr;
}

void logOnce(const QString &text)
{
    // The set is static: each distinct message is printed once for the life of the process.
    static QSet<QString> said;
    if (said.contains(text))
        return;
    said.insert(text);
    qInfo().noquote() << text;
}
} // namespace

// Returns the current band if it has no predecessor chain to walk or has its own data set;
// otherwise it follows Prev back to the first band of its type chain.
TfrBand *CounterBand()
{
    TfrBand *b = CurrentBand;
    if (!b || b->DataSet)
        return b;
    while (b->Prev)
        b = b->Prev;
    return b;
}

// ---------------------------------------------------------------------------
// TfrBand

TfrBand::TfrBand(int bandType, TfrPage *page) : Parent(page), Type(bandType) {}

// Clears every outside pointer to this band: the band view's owner and run-time callbacks, which
// capture it, plus the CurrentBand and AggregateOwner globals.
TfrBand::~TfrBand()
{
    TfrEngineStateScope::Forget(this);
    if (View) {
        if (View->OwnerBand == this)
            View->OwnerBand = nullptr;
        View->RuntimeSet = nullptr;
        View->RuntimeGet = nullptr;
    }
    if (CurrentBand == this)
        CurrentBand = nullptr;
    if (AggregateOwner == this)
        AggregateOwner = nullptr;
    // The chain is freed iteratively so that long chains never exhaust the stack.
    TfrBand *n = std::exchange(Next, nullptr);
    while (n) {
        // Each band's Next is cut before it is deleted, so its own destructor finds no chain to
        // free.
        TfrBand *after = std::exchange(n->Next, nullptr);
        delete n;
        n = after;
    }
    // Data sets are released last, after the chain is gone.
    DoneDataSet();
}

bool TfrBand::Exists() const
{
    // A band exists when it has a design view; the band for objects outside any band exists as
    // soon as it holds objects.
    return View != nullptr || (Type == btNone && !Objects.isEmpty());
}

void TfrBand::InitDataSet(const QString &text)
{
    // A group header's text is a condition, translated once and evaluated later; it never names a
    // data set.
    if (Type == btGroupHeader) {
        frEnsureGlobals();
        GroupCondition = GlobalParser->Translate(text);
        return;
    }
    // Text containing ';' is a list of band=data-set pairs, which step 7 of BuildBandTree
    // resolves. Such text and blank text resolve nothing here.
    if (!text.contains(QLatin1Char(';')) && !text.trimmed().isEmpty()) {
        TfrDataset *ds = nullptr;
        bool created = false;
        ResolveDataSet(text.trimmed(), ds, created);
        DataSet = ds;
        OwnsDataSet = created;
    }
    TfrReport *r = report();
    // In a simple report, a master data band without a data set of its own uses the report's data
    // set, initialised here.
    if (Type == btMasterData && !DataSet && r && r->ReportType == rtSimple && r->Dataset) {
        DataSet = r->Dataset;
        DataSet->Init();
    }
}

void TfrBand::DoneDataSet()
{
    // Exit errors are swallowed so that teardown always finishes; only data sets created for this
    // band are deleted.
    if (DataSet) {
        try {
            DataSet->Exit();
        } catch (...) {
        }
        if (OwnsDataSet)
            delete DataSet;
    }
    if (CrossDataSet) {
        try {
            CrossDataSet->Exit();
        } catch (...) {
        }
        if (OwnsCrossDataSet)
            delete CrossDataSet;
    }
    DataSet = CrossDataSet = nullptr;
    OwnsDataSet = OwnsCrossDataSet = false;
}

void TfrBand::ResetLastValues()
{
    clearLastValues(Objects);
}

void TfrBand::RunBandScript()
{
    // The band's script takes precedence; the memo lines run only when there is no script.
    const QStringList &lines = Script.isEmpty() ? Memo : Script;
    if (lines.isEmpty())
        return;
    // Without an interpreter the script is skipped, with one log line per distinct band name.
    if (!ScriptHooks.Run) {
        logOnce(QStringLiteral("report: no script interpreter installed; the script of band %1 is not run").arg(Name));
        return;
    }
    // CurrentView is set so that the script addresses the band's own view.
    CurrentView = View;
    try {
        ScriptHooks.Run(lines);
    } catch (const std::exception &e) {
        recordBuildError(e);
    }
}

// A cross cell is an object placed in this band whose owner is a cross band, so any foreign owner
// means the band must print cross-tab columns.
bool TfrBand::HasCross() const
{
    for (TfrView *v : Objects)
        if (v->OwnerBand && v->OwnerBand != this)
            return true;
    return false;
}

// ---- heights

int TfrBand::MeasureObjects(bool crossToo)
{
    // Starts from the design height and takes the lowest bottom of the stretchable objects marked
    // to stretch. Example: dy 20 and an object at Top 5 measuring 30 give 35.
    int result = dy;
    for (TfrView *v : Objects) {
        const bool cross = v->OwnerBand && v->OwnerBand != this;
        if (cross && !crossToo)
            continue;
        auto *st = dynamic_cast<TfrStretcheable *>(v);
        if (!st || !(v->Flags & flBandStretched))
            continue;
        // Cross cells are measured once per column, so each measurement restarts their print
        // phase.
        if (cross)
            st->PrintPhase = 0;
        CurrentView = v;
        result = std::max(result, v->Top + st->CalcHeight());
    }
    return result;
}

int TfrBand::StretchedHeight()
{
    // A band with cross cells is measured once for every column of the cross data set and keeps
    // the tallest. Page footers are always measured as plain bands.
    if (HasCross() && Type != btPageFooter) {
        Parent->CrossColumn = 1;
        TfrReport *r = report();
        if (r && r->OnBeginColumn)
            r->OnBeginColumn(this);
        TfrBand *crossData = Parent->Bands[btCrossData];
        // The cross data band's own data set is used when it exists; otherwise the one named for
        // this band in step 7 of BuildBandTree.
        TfrDataset *ds = crossData && crossData->Exists() && crossData->DataSet ? crossData->DataSet : CrossDataSet;
        int result = dy;
        if (ds) {
            // The data set is left at its end; DrawCross rewinds it with First before printing.
            ds->First();
            while (!ds->Eof() && !stopRequested()) {
                int width = 0;
                if (r && r->OnPrintColumn)
                    r->OnPrintColumn(Parent->CrossColumn, width);
                const int h = MeasureObjects(true);
                PrintedHeight = h;
                result = std::max(result, h);
                ++Parent->CrossColumn;
                ds->Next();
            }
        }
        return result;
    }
    return MeasureObjects(false);
}

int TfrBand::CalcHeight()
{
    int result;
    // A data band followed by bands without a data set of their own is measured as one block with
    // every band after it. Example: 20 + 15 = 35.
    if (IsDataBand() && DataSet && Next && !Next->DataSet) {
        result = 0;
        for (TfrBand *b = this; b; b = b->Next)
            result += b->Stretched ? b->StretchedHeight() : b->dy;
    } else {
        result = Stretched ? StretchedHeight() : dy;
    }
    // PrintedHeight only grows here; Draw resets it to -1 before each print.
    PrintedHeight = std::max(PrintedHeight, result);
    return result;
}

bool TfrBand::CheckRoom(int atY, int h, bool testOnly)
{
    // A column footer never asks for a new column.
    if (Type == btColumnFooter)
        return false;
    TfrBand *cf = Parent->Bands[btColumnFooter];
    // Room for the column footer is kept below every band, except while the summary prints.
    const int reserve = Parent->SummaryPrinting || !cf || !cf->Exists() ? 0 : cf->dy;
    // Returns false when the band fits. Example: limit 1000, atY 900, h 60 and reserve 50 need
    // 1010, so a new column is opened and true is returned.
    if (Parent->BottomLimit >= atY + h + reserve)
        return false;
    // With testOnly set, only the answer is given and nothing moves.
    if (!testOnly)
        Parent->NewColumn(this);
    return true;
}

// ---- printing

bool TfrBand::Draw()
{
    // Breaked is restored at every return, so a split requested by the script or by the height
    // check applies to this print only.
    const bool savedBreaked = Breaked;
    CurrentView = View;
    CurrentBand = this;
    PrintedHeight = -1;
    // Both counters are zeroed before the band script runs and read after it, so only breaks
    // requested during this print are honoured.
    ForceNewPage = ForceNewColumn = 0;
    TfrReport *r = report();
    if (r && r->OnBeginBand)
        r->OnBeginBand(this);
    TfrBand *last = Parent->LastPrintedBand;
    // The previous band was left mid-row in its own columns, with CurY moved back up. Its row is
    // closed here: ShiftX is restored and CurY moves below it.
    if (last && last != this && last->Exists() && last->ColumnCounter > 1) {
        Parent->ShiftX = last->SavedShiftX;
        Parent->CurY += last->dy;
        last->ColumnCounter = 1;
    }
    CurYSet = false;
    // PrintSubReports sets SkipScriptOnce before it turns the page, so a band resumed on the new
    // page does not run its script twice.
    if (!SkipScriptOnce)
        RunBandScript();
    SkipScriptOnce = false;
    CurrentBand = this;
    const int startY = Parent->CurY;
    if (stopRequested()) {
        Breaked = savedBreaked;
        return false;
    }
    bool result = false;
    const int pages = std::min(ForceNewPage, kMaxForcedBreaks);
    const int columns = std::min(ForceNewColumn, kMaxForcedBreaks);
    for (int i = 0; i < pages && !stopRequested(); ++i) {
        // Moving to the last column makes NewColumn start a page. With 3 columns, CurColumn
        // becomes 2.
        Parent->CurColumn = std::max(0, Parent->ColCount - 1);
        Parent->NewColumn(this);
    }
    for (int i = 0; i < columns && !stopRequested(); ++i)
        Parent->NewColumn(this);
    // When the script set CurY itself, that position survives the forced breaks.
    if (CurYSet && (pages || columns))
        Parent->CurY = startY;
    CurrentBand = this;

    if (Visible) {
        // Later columns start at the top recorded by the column header (see NewColumn).
        if (Type == btColumnHeader)
            Parent->ColumnTopY = Parent->CurY;
        // The page footer is anchored at the bottom limit rather than at CurY.
        if (Type == btPageFooter)
            y = Parent->BottomLimit;
        if (Exists()) {
            PrintedHeight = std::max(PrintedHeight, dy);
            // Fixed-place bands and column footers are drawn without a fit check.
            if (!isOneOf(Type, {btPageFooter, btOverlay, btColumnFooter, btNone})) {
                const int h = CalcHeight();
                if (Parent->CurY + h > Parent->BottomLimit && !Breaked) {
                    // The band breaks to a new column when it would fit an empty page or is not
                    // already at the top. Otherwise it is taller than a whole page and is split.
                    // Example: limit 1100, top 50, h 1200 at CurY 50 gives a split.
                    if (h <= Parent->BottomLimit - Parent->TopMargin() || Parent->CurY != Parent->TopMargin()) {
                        result = true;
                        // On a page shown by a sub-report, nothing is drawn. The true result makes
                        // PlayRecList stop and retry this entry after the parent turns its page.
                        if (Parent->Skip) {
                            Breaked = savedBreaked;
                            return true;
                        }
                        Parent->NewColumn(this);
                        CurrentBand = this;
                    } else {
                        Breaked = true;
                    }
                }
            }
            // PrintSubReports may clear Finished while objects are drawn; the band then reports
            // true so that its replay is resumed.
            Finished = true;
            // A chained block of data bands is drawn object by object, with no child band and no
            // page break after it.
            if (IsDataBand() && DataSet && Next && !Next->DataSet) {
                for (TfrBand *b = this; b && !stopRequested(); b = b->Next)
                    if (b->Visible) {
                        CurrentBand = b;
                        b->DrawObjects();
                    }
                CurrentBand = this;
            } else {
                DrawObjects();
                if (Child && !stopRequested())
                    Child->Draw();
                CurrentBand = this;
                // NewPageAfter is handled here for non-data bands only; data bands and group
                // headers break in DoLoop.
                if (!isOneOf(Type, {btMasterData, btDetailData, btSubDetailData, btGroupHeader}) && NewPageAfter
                    && !stopRequested())
                    Parent->NewPage();
            }
            if (!Finished)
                result = true;
        }
    } else {
        // An invisible band can still print its child, and an invisible data band still
        // accumulates its aggregates.
        if (Child && PrintChildIfInvisible)
            Child->Draw();
        CurrentBand = this;
        if (IsDataBand())
            AddAggregates();
    }
    // A repeated header keeps its totals. A page footer resets them only on the last prepared
    // page, so totals carry across the earlier pages.
    if (!IsRepeatHeader) {
        if (Type != btPageFooter || PageNo == preparedPages().Count() - 1)
            ResetAggregates();
    }
    if (r && r->OnEndBand)
        r->OnEndBand(this);
    Breaked = savedBreaked;
    return result;
}

void TfrBand::DrawObjects()
{
    // y temporarily becomes the print position for DrawObject and goes back to the design value at
    // the end.
    const int designY = y;
    const bool fixedPlace = isOneOf(Type, {btPageFooter, btOverlay, btNone});
    if (!fixedPlace)
        y = Parent->CurY;
    bool subMoved = false;
    // Stretching objects are extended to reach the band's printed bottom; their own heights are
    // put back after drawing.
    if (Stretched) {
        const int h = std::max(PrintedHeight, dy);
        QList<QPair<TfrView *, int>> keptHeights;
        for (TfrView *v : Objects) {
            if (dynamic_cast<TfrStretcheable *>(v) && (v->Flags & flBandStretched) && v->Height > 0) {
                keptHeights.append({v, v->Height});
                // Example: a band height of 50 and an object at Top 10 give a height of 40.
                v->Height = h - v->Top;
            }
        }
        StretchHeight = h;
        m_drawHeight = h;
        if (!Breaked) {
            // CheckRoom may open a new column or page, so y is read from CurY again afterwards.
            CheckRoom(y, h, false);
            CurrentBand = this;
            if (!fixedPlace)
                y = Parent->CurY;
        }
        if (Breaked) {
            DrawSplit();
        } else {
            subMoved = DrawObjectsWithSubReports();
            if (HasCross())
                DrawCross();
        }
        for (const auto &k : keptHeights)
            k.first->Height = k.second;
        // When sub-reports were printed, PrintSubReports has already advanced CurY.
        if (!Breaked && !subMoved)
            Parent->CurY += h;
    } else {
        m_drawHeight = dy;
        if (!fixedPlace) {
            if (!Breaked)
                CheckRoom(y, dy, false);
            CurrentBand = this;
            y = Parent->CurY;
        }
        if (Breaked) {
            StretchHeight = std::max(PrintedHeight, dy);
            m_drawHeight = StretchHeight;
            DrawSplit();
        } else {
            subMoved = DrawObjectsWithSubReports();
            if (HasCross())
                DrawCross();
            if (!fixedPlace && !subMoved)
                Parent->CurY += dy;
        }
    }
    // The column counter restarts whenever another band printed in between.
    if (Parent->LastPrintedBand != this)
        ColumnCounter = 1;
    Parent->LastPrintedBand = this;
    // A band with its own columns moves ShiftX to the next column and lifts CurY back, so the next
    // print sits beside it. Example with 3 columns, width 100 and gap 10: offsets 110, then 220,
    // then back to the start.
    if (View && View->Columns > 1 && View->NewColumnAfter == 1) {
        if (ColumnCounter == 1)
            SavedShiftX = Parent->ShiftX;
        ++ColumnCounter;
        if (ColumnCounter > View->Columns) {
            Parent->ShiftX = SavedShiftX;
            ColumnCounter = 1;
        } else {
            Parent->ShiftX = SavedShiftX + (View->ColumnWidth + View->ColumnGap) * (ColumnCounter - 1);
            Parent->CurY -= std::max(PrintedHeight, dy);
        }
    }
    // Restores the design y, so later layouts and the run-time TOP property see the design value.
    y = designY;
    if (IsDataBand())
        AddAggregates();
}

// Prints one object into the prepared page stream of the band's page, with coordinates shifted to
// the page and restored afterwards.
void TfrBand::DrawObject(TfrView *view)
{
    CurrentPage = Parent;
    CurrentBand = this;
    // Cross cells are printed by DrawCrossCells, not here.
    if (view->OwnerBand && view->OwnerBand != this)
        return;
    try {
        // With drawing disabled, only the object's script runs, unless the band is being split.
        if (Breaked || !DrawingDisabled) {
            const int keptX = view->Left, keptY = view->Top;
            // Adds the column shift (less the left margin) and the band's y. The originals are
            // restored even when Print throws, and the exception is passed on.
            view->Left = Parent->ShiftX + view->Left - Parent->LeftMargin();
            view->Top = view->Top + y;
            auto *memo = view->TypeCode == 0 ? static_cast<TfrMemoView *>(view) : nullptr;
            const int phase = memo ? memo->PrintPhase : 0;
            CurrentView = view;
            // RecordMode stays at 1 only for the Print call.
            view->RecordMode = 1;
            try {
                view->Print(preparedPages().Stream(PageNo));
            } catch (...) {
                view->RecordMode = 0;
                view->Left = keptX;
                view->Top = keptY;
                throw;
            }
            view->RecordMode = 0;
            view->Left = keptX;
            view->Top = keptY;
            // Views collected in HookedViews are told about each memo print, except the
            // continuation part (phase 2) of a split memo.
            if (memo && phase < 2)
                for (TfrView *h : std::as_const(HookedViews))
                    h->OnHook(view);
        } else {
            // A memo in the middle of a split is skipped here.
            if (view->TypeCode == 0 && static_cast<TfrMemoView *>(view)->PrintPhase != 0)
                return;
            CurrentView = view;
            if (EngineHooks.RunScript)
                EngineHooks.RunScript(view);
        }
    } catch (const std::exception &e) {
        recordBuildError(e);
    }
}

// Draws objects up to the first visible sub-report; BuildBandTree sorts sub-reports to the end.
// The rest is handed to the sub-report pages, and true means that happened.
bool TfrBand::DrawObjectsWithSubReports()
{
    int i = 0;
    for (; i < Objects.size(); ++i) {
        if (stopRequested())
            return false;
        TfrView *v = Objects[i];
        if (v->TypeCode == 3 && v->Visible)
            break;
        DrawObject(v);
    }
    if (i >= Objects.size())
        return false;
    m_subIndex = i;
    // The band's bottom; a band under one unit high gives 0.
    const int target = dy < 1 ? 0 : Parent->CurY + dy;
    const int pagesBefore = preparedPages().Count();
    const int pageBefore = PageNo;
    StartSubReports();
    PrintSubReports(false);
    // CurY is raised to the band bottom only when the sub-reports stayed on the same page;
    // otherwise PrintSubReports placed it.
    if (preparedPages().Count() == pagesBefore && PageNo == pageBefore)
        Parent->CurY = std::max(Parent->CurY, target);
    CurrentPage = Parent;
    return true;
}

void TfrBand::StartSubReports()
{
    TfrReport *r = report();
    // Every index starts as done. Only visible sub-reports with a separate, initialised page are
    // marked pending.
    m_subDone = QList<bool>(Objects.size(), true);
    for (int i = m_subIndex; i < Objects.size(); ++i) {
        auto *sub = dynamic_cast<TfrSubReportView *>(Objects[i]);
        if (!sub || !sub->Visible)
            continue;
        TfrPage *page = r->Pages().GetPage(sub->SubReportPage);
        if (!page || page == Parent || !page->Initialized)
            continue;
        // Mode 1 makes FormPage record band prints and data steps into RecordList instead of
        // drawing them; PlayRecList replays them afterwards.
        page->Mode = 1;
        page->RecordList.clear();
        page->FormPage();
        // The sub-page starts at the sub-report's position and shares the parent's limit, shift
        // and margins, in a single column.
        page->CurY = sub->Top + y;
        page->BottomLimit = Parent->BottomLimit;
        page->ShiftX = Parent->ShiftX + sub->Left;
        page->MarginLeft = Parent->MarginLeft;
        page->MarginTop = Parent->MarginTop;
        page->MarginRight = Parent->MarginRight;
        page->MarginBottom = Parent->MarginBottom;
        page->UseMargins = Parent->UseMargins;
        page->ColCount = 1;
        page->ReplayIndex = 0;
        m_subDone[i] = false;
    }
    CurrentPage = Parent;
    Parent->WaitingBand = nullptr;
}

// Replays each pending sub-page. When any page runs out of room, the parent turns its page and
// replay continues, until all are finished or the build stops.
void TfrBand::PrintSubReports(bool continuing)
{
    TfrReport *r = report();
    bool later = continuing;
    int lowest = Parent->CurY;
    do {
        // On every round after the first, the unfinished sub-pages continue from the parent's new
        // CurY and limit.
        if (later)
            for (int i = m_subIndex; i < Objects.size(); ++i)
                if (!m_subDone.value(i, true))
                    if (auto *sub = dynamic_cast<TfrSubReportView *>(Objects[i]))
                        if (TfrPage *page = r->Pages().GetPage(sub->SubReportPage)) {
                            page->CurY = Parent->CurY;
                            page->BottomLimit = Parent->BottomLimit;
                        }
        Finished = true;
        // lowest collects the deepest CurY reached by the sub-pages that finished.
        lowest = Parent->CurY;
        for (int i = m_subIndex; i < Objects.size() && !stopRequested(); ++i) {
            if (m_subDone.value(i, true))
                continue;
            auto *sub = dynamic_cast<TfrSubReportView *>(Objects[i]);
            TfrPage *page = sub ? r->Pages().GetPage(sub->SubReportPage) : nullptr;
            if (!page) {
                m_subDone[i] = true;
                continue;
            }
            if (page->PlayRecList()) {
                Finished = false;
            } else {
                m_subDone[i] = true;
                lowest = std::max(lowest, page->CurY);
            }
            CurrentPage = Parent;
        }
        if (!Finished && !stopRequested()) {
            // A parent page that is itself inside a sub-report cannot turn pages. It records this
            // band as waiting, and PlayRecList calls ContinueSubReports later.
            if (Parent->Skip) {
                Parent->WaitingBand = this;
                return;
            }
            // Keeps this band's next Draw from running its script again.
            SkipScriptOnce = true;
            Parent->NewPage();
            CurrentBand = this;
        }
        later = true;
    } while (!Finished && !stopRequested());
    // The record lists are emptied once printing is over.
    for (int i = m_subIndex; i < Objects.size(); ++i)
        if (auto *sub = dynamic_cast<TfrSubReportView *>(Objects[i]))
            if (TfrPage *page = r->Pages().GetPage(sub->SubReportPage))
                page->RecordList.clear();
    // Moves below the taller of the band and the deepest sub-report. Example: CurY 500, band 40
    // and lowest 620 put CurY at 620.
    Parent->CurY += std::max(PrintedHeight, lowest - Parent->CurY);
    Parent->WaitingBand = nullptr;
}

void TfrBand::ContinueSubReports()
{
    PrintSubReports(true);
}

// Prints a band taller than the room left, page by page. Each pass prints what fits, then shifts
// the remaining objects up by the room and opens the next column or page.
void TfrBand::DrawSplit()
{
    struct Item {
        TfrView *view;
        int top, height;
        bool toPrint = true, atEnd = false;
    };
    QList<Item> items;
    items.reserve(Objects.size());
    for (TfrView *v : Objects) {
        if (v->OwnerBand && v->OwnerBand != this)
            continue;
        items.append(Item{v, v->Top, v->Height});
        // Bottom-aligned objects are placed at the band's printed bottom before splitting.
        if (v->BandAlign == baBottom)
            v->Top = std::max(PrintedHeight, dy) - v->Height;
    }
    auto restore = [&]() {
        for (const Item &it : items) {
            it.view->Top = it.top;
            it.view->Height = it.height;
        }
    };
    // When the whole band fits after all, it prints normally.
    if (!CheckRoom(y, StretchHeight, true)) {
        DrawObjectsWithSubReports();
        restore();
        Parent->CurY += StretchHeight;
        return;
    }
    TfrBand *cf = Parent->Bands[btColumnFooter];
    const int reserve = Parent->SummaryPrinting || !cf || !cf->Exists() ? 0 : cf->dy;
    int lastBottom = 0;
    auto remaining = [&]() {
        for (const Item &it : items)
            if (it.toPrint)
                return true;
        return false;
    };
    // Moves the objects below `self` (starting at or below `bottom`, overlapping it horizontally).
    auto pushBelow = [&](TfrView *self, int bottom, int by) {
        for (Item &o : items) {
            TfrView *v = o.view;
            if (v == self || !o.toPrint || v->Top < bottom)
                continue;
            if (v->Left + v->Width < self->Left || v->Left > self->Left + self->Width)
                continue;
            v->Top += by;
        }
    };
    int guard = 0;
    while (remaining() && !stopRequested()) {
        // The room runs from the band's top down to the limit, less the column footer and 2 units.
        const int room = Parent->BottomLimit - reserve - y - 2;
        lastBottom = 0;
        // No room, or more than 100000 passes, ends the split with a build error naming the band.
        if (room <= 0 || ++guard > 100000) {
            recordBuildError(QStringLiteral("页面上没有空间打印栏“%1”").arg(Name));
            break;
        }
        for (Item &it : items) {
            if (!it.toPrint)
                continue;
            TfrView *v = it.view;
            auto *st = dynamic_cast<TfrStretcheable *>(v);
            const int top = v->Top, bottom = v->Top + v->Height;
            if (top >= 0 && top < room) {
                // An object that ends within the room prints whole.
                if (bottom < room) {
                    CurrentView = v;
                    DrawObject(v);
                    lastBottom = std::max(lastBottom, bottom);
                    it.toPrint = false;
                } else if (st) {
                    // An unmeasured memo is measured first, so its height is the full text height.
                    if (st->PrintPhase == 0 && v->TypeCode == 0) {
                        CurrentView = v;
                        st->CalcHeight();
                    }
                    const int fullHeight = v->Height;
                    // Example: room 700 and top 600 give a first part 101 high.
                    v->Height = room - top + 1;
                    // When more than the object's minimum fits, the first part prints. The objects
                    // below it, overlapping it, move down by the remaining height. Otherwise the
                    // whole object moves to the next page, because Top = room becomes 0 after the
                    // shift.
                    if (st->MinHeight() < v->Height) {
                        st->PrintPhase = 2;
                        DrawObject(v);
                        st->PrintPhase = 2;
                        const int remain = st->RemainHeight();
                        pushBelow(v, bottom, remain);
                        v->Height = fullHeight + remain;
                    } else {
                        v->Height = fullHeight;
                        v->Top = room;
                    }
                } else {
                    v->Top = room;
                }
            } else if (top < 0 && st) {
                // A part that ended on an earlier page is already done.
                if (bottom < 0) {
                    // began and ended on earlier pages
                } else if (bottom < room) {
                    // Stretching objects that end on this page are held back and drawn after the
                    // loop, at the final height.
                    if (v->Flags & flBandStretched) {
                        it.atEnd = true;
                    } else {
                        // The rest of a continued object is drawn from the page top.
                        v->Top = 0;
                        v->Height = bottom;
                        st->PrintPhase = 2;
                        DrawObject(v);
                        v->Top = top;
                    }
                    lastBottom = std::max(lastBottom, bottom);
                    it.toPrint = false;
                } else {
                    // A continued object that still overflows prints one more page-high slice.
                    const int fullHeight = v->Height;
                    v->Top = 0;
                    v->Height = room;
                    st->PrintPhase = 2;
                    DrawObject(v);
                    st->PrintPhase = 2;
                    v->Top = top;
                    const int remain = st->RemainHeight();
                    pushBelow(v, bottom, remain);
                    v->Height = fullHeight + remain;
                }
            }
        }
        if (remaining() && !stopRequested()) {
            // Moves the remaining objects up by one page of room. Example: room 700 and Top 900
            // give 200.
            for (Item &it : items)
                if (it.toPrint)
                    it.view->Top -= room;
            // Asks for 10000 units of room, so the next column or page opens unless the limit lies
            // further below.
            CheckRoom(y, 10000, false);
            CurrentBand = this;
            y = Parent->CurY;
        }
    }
    // The band's height on its last page is the lowest bottom printed there.
    StretchHeight = lastBottom;
    m_drawHeight = StretchHeight;
    // Held-back stretching objects fill the last page's part of the band, from its top.
    for (Item &it : items) {
        if (!it.atEnd)
            continue;
        TfrView *v = it.view;
        const int keptTop = v->Top;
        v->Top = 0;
        v->Height = StretchHeight;
        if (auto *st = dynamic_cast<TfrStretcheable *>(v))
            st->PrintPhase = 2;
        DrawObject(v);
        v->Top = keptTop;
    }
    // Every print phase is reset and every object gets its design geometry back.
    for (Item &it : items)
        if (auto *st = dynamic_cast<TfrStretcheable *>(it.view))
            st->PrintPhase = 0;
    restore();
    Parent->CurY += StretchHeight;
}

// ---- cross-tab columns

void TfrBand::DrawCrossCells(TfrBand *crossBand, int atX)
{
    // Prints, at column x atX, the objects shared by this band and the cross band, each shifted
    // temporarily and restored even when Print throws.
    crossBand->LineNo = LineNo;
    crossBand->LineThrough = LineThrough;
    // For a cross data band, aggregates are kept in this band's accumulators.
    if (crossBand->Type == btCrossData)
        crossBand->AggregateBandOwner = this;
    // Cells are evaluated as the cross band's: its aggregates (SUM in a cross footer, the
    // column totals of a master footer) read the totals kept for the column.
    struct RestoreBand {
        TfrBand *kept = CurrentBand;
        ~RestoreBand() { CurrentBand = kept; }
    } restoreBand;
    CurrentBand = crossBand;
    for (TfrView *v : crossBand->Objects) {
        // Only objects that belong to both the row band and the column band form cells.
        if (!Objects.contains(v))
            continue;
        try {
            if (DrawingDisabled) {
                CurrentView = v;
                if (EngineHooks.RunScript)
                    EngineHooks.RunScript(v);
                continue;
            }
            const int keptX = v->Left, keptY = v->Top;
            v->Left = atX + v->Left;
            v->Top = y + v->Top;
            CurrentView = v;
            auto *memo = v->TypeCode == 0 ? static_cast<TfrMemoView *>(v) : nullptr;
            const int phase = memo ? memo->PrintPhase : 0;
            v->RecordMode = 1;
            try {
                v->Print(preparedPages().Stream(PageNo));
            } catch (...) {
                v->RecordMode = 0;
                v->Left = keptX;
                v->Top = keptY;
                throw;
            }
            v->RecordMode = 0;
            v->Left = keptX;
            v->Top = keptY;
            if (memo && phase < 2)
                for (TfrView *h : std::as_const(HookedViews))
                    h->OnHook(v);
        } catch (const std::exception &e) {
            recordBuildError(e);
            // The first error stops the remaining cells of this column.
            return;
        }
    }
}

// Moves the columns to the next prepared page, starting again at the left margin. A page that does
// not exist yet is added with its overlay and page header; CurY is kept, so the row prints at the
// same height.
void TfrBand::CrossNextPage(int &curX)
{
    curX = Parent->LeftMargin();
    ++PageNo;
    TfrEMFPages &pages = preparedPages();
    if (PageNo >= pages.Count()) {
        pages.Add(*Parent);
        const int keptY = Parent->CurY;
        Parent->ShowBand(Parent->Bands[btOverlay]);
        TfrBand *ph = Parent->Bands[btPageHeader];
        // On the first page, the page header prints only when it is flagged for it.
        if (ph && ph->Exists() && !(PageNo == 0 && !(ph->Flags & flBandOnFirstPage))) {
            Parent->CurY = Parent->TopMargin();
            ph->Draw();
        }
        Parent->CurY = keptY;
        CurrentBand = this;
        if (TfrReport *r = report())
            r->ReportProgress(PageNo + 1);
    }
    // A cross header marked to repeat prints again at the start of each new page.
    TfrBand *head = Parent->Bands[btCrossHeader];
    if (head && head->Exists() && head->View && (head->Flags & flBandRepeatHeader)) {
        DrawCrossCells(head, curX);
        curX += head->dx;
    }
}

void TfrBand::DrawCross()
{
    TfrReport *r = report();
    int curX = 0;
    Parent->CrossColumn = 1;
    // Overflowing columns move PageNo forward only while the columns print; the band returns to
    // its own page afterwards.
    const int keptPage = PageNo;
    if (r && r->OnBeginColumn)
        r->OnBeginColumn(this);
    TfrBand *head = Parent->Bands[btCrossHeader];
    if (head && head->Exists()) {
        head->RunBandScript();
        DrawCrossCells(head, head->x);
        curX = head->x + head->dx;
    }
    TfrBand *data = Parent->Bands[btCrossData];
    if (data && data->Exists()) {
        if (curX == 0)
            curX = data->x;
        TfrDataset *ds = data->DataSet ? data->DataSet : CrossDataSet;
        std::unique_ptr<TfrUserDataset> counting;
        // A master footer printed after the data ran out gets a counting data set of MaxColumns
        // rows, so it prints as many columns as the widest row.
        if (Type == btMasterFooter && ds && ds->Eof() && data->MaxColumns > 0) {
            counting = std::make_unique<TfrUserDataset>();
            counting->RangeEnd = reCount;
            counting->RangeEndCount = data->MaxColumns;
            ds = counting.get();
        }
        if (ds) {
            ds->First();
            int seen = 0;
            while (!ds->Eof() && !stopRequested()) {
                CurrentView = data->View;
                int width = data->dx;
                if (r && r->OnPrintColumn)
                    r->OnPrintColumn(Parent->CrossColumn, width);
                data->RunBandScript();
                // A column that would pass the right margin moves to the next page first.
                if (curX + width > Parent->RightMargin())
                    CrossNextPage(curX);
                DrawCrossCells(data, curX);
                data->AddAggregates();
                if (IsDataBand())
                    AddAggregates();
                curX += width;
                ++Parent->CrossColumn;
                ++seen;
                ds->Next();
            }
            // MaxColumns keeps the largest column count seen over all rows.
            data->MaxColumns = std::max(data->MaxColumns, seen);
        }
    }
    TfrBand *foot = Parent->Bands[btCrossFooter];
    if (foot && foot->Exists()) {
        if (curX == 0)
            curX = foot->x;
        foot->RunBandScript();
        if (curX + foot->dx > Parent->RightMargin())
            CrossNextPage(curX);
        DrawCrossCells(foot, curX);
        foot->ResetAggregates();
    }
    PageNo = keptPage;
}

// ---- aggregates

void TfrBand::SetAggregate(const QString &name, const QVariant &value)
{
    // Stores the value under the full accumulator name, column prefix included.
    Accumulators.SetValue(name, value);
}

QVariant TfrBand::GetAggregate(const QString &name) const
{
    const QVariant v = Accumulators.GetValue(name);
    const QStringList parts = name.split(kAggSep);
    // Cross entries carry the column first: band, code at index 2 then.
    const int codeAt = parts.size() > 5 ? 2 : 1;
    // Code character 14 returns the total divided by the number of steps: 30 over 4 steps gives
    // 7.5. With no steps yet, it returns 0.
    if (parts.value(codeAt) == QString(QChar(14))) {
        if (AggregateSteps == 0)
            return 0;
        return frVarToFloat(v) / AggregateSteps;
    }
    return v;
}

// Adds the current values to every accumulator this band owns. For cross bands, only the entries
// of the current column are updated.
void TfrBand::AddAggregates()
{
    // Entries starting with "0" and the separator are templates. Each one is copied for the
    // current column, for example "0…" becomes "3…" for column 3. After each insertion the scan
    // restarts, so no template is skipped.
    if (HasCross()) {
        bool added = true;
        while (added) {
            added = false;
            for (int i = 0; i < Accumulators.Count(); ++i) {
                const QString n = Accumulators.GetName(i);
                if (!n.startsWith(QLatin1Char('0') + QString(kAggSep)))
                    continue;
                const QString col = QString::number(Parent->CrossColumn) + n.mid(1);
                if (!Accumulators.Contains(col)) {
                    Accumulators.SetValue(col, 0);
                    added = true;
                    break;
                }
            }
        }
    }
    // With cross cells only the current column's entries count; without them the templates are
    // skipped.
    const QString colPrefix = QString::number(Parent->CrossColumn) + kAggSep;
    const bool cross = HasCross();
    QString lastExpr;
    QVariant lastValue;
    bool haveLast = false;
    for (int i = 0; i < Accumulators.Count(); ++i) {
        QString n = Accumulators.GetName(i);
        if (cross) {
            if (!n.startsWith(colPrefix))
                continue;
            n = n.mid(colPrefix.size());
        } else if (n.startsWith(QLatin1Char('0') + QString(kAggSep))) {
            continue;
        }
        // After the column prefix is removed, f[1] holds the code, f[2] the expression and f[3] a
        // flag that lets an invisible band still accumulate.
        const QStringList f = n.split(kAggSep);
        if (f.size() < 4)
            continue;
        const QChar code = f[1].isEmpty() ? QChar() : f[1][0];
        QVariant value = 0;
        // COUNT never evaluates its expression.
        if (code != QChar(15)) {
            // Consecutive entries with the same expression reuse the last result, so it is
            // evaluated once.
            if (!haveLast || f[2] != lastExpr) {
                frEnsureGlobals();
                try {
                    lastValue = GlobalParser->Calculate(f[2]);
                } catch (const std::exception &e) {
                    recordBuildError(e);
                    return;
                }
                lastExpr = f[2];
                haveLast = true;
            }
            value = lastValue;
        }
        // A null value counts as 0.
        if (frIsNull(value))
            value = 0;
        if (!(Visible || f[3] == QLatin1String("1")))
            continue;
        QVariant acc = Accumulators.GetValueAt(i);
        if (frIsNull(acc))
            acc = 0;
        try {
            switch (code.unicode()) {
            case 12: if (frVarCompare(value, acc) < 0) acc = value; break;  // MIN
            case 13: if (frVarCompare(value, acc) > 0) acc = value; break;  // MAX
            case 15: acc = frVarAdd(acc, 1); break;                         // COUNT
            default: acc = frVarAdd(acc, value); break;                     // SUM, AVG
            }
        } catch (const std::exception &e) {
            recordBuildError(e);
            return;
        }
        Accumulators.SetValueAt(i, acc);
    }
    // Steps are counted once per call and serve as the divisor in GetAggregate.
    ++AggregateSteps;
}

void TfrBand::ResetAggregates()
{
    // A group header records the current value of its condition, and of every later group, for
    // DoLoop's change test.
    if (Type == btGroupHeader) {
        for (TfrBand *g = this; g; g = g->NextGroup) {
            if (g->GroupCondition.isEmpty())
                continue;
            try {
                g->LastGroupValue = evaluateCompiled(g->GroupCondition);
            } catch (const std::exception &e) {
                recordBuildError(e);
                return;
            }
        }
        return;
    }
    // Other bands reset the entries of the owner whose first field (the second in column entries)
    // names this band.
    TfrBand *owner = AggregateBandOwner;
    if (!owner)
        return;
    for (int i = 0; i < owner->Accumulators.Count(); ++i) {
        const QStringList f = owner->Accumulators.GetName(i).split(kAggSep);
        const bool column = f.size() > 5;
        const QString printing = column ? f.value(1) : f.value(0);
        if (printing.compare(Name, Qt::CaseInsensitive) != 0)
            continue;
        const QString code = column ? f.value(2) : f.value(1);
        // MIN restarts at 1e300, so the first compared value is lower; all other codes restart at
        // 0.
        owner->Accumulators.SetValueAt(i, code == QString(QChar(12)) ? QVariant(1e300) : QVariant(0));
    }
    // The step count is reset for the whole owner, not per entry.
    owner->AggregateSteps = 0;
}

// ---------------------------------------------------------------------------
// Page: band trees

void TfrPage::FreeBands()
{
    // Objects are detached first. Deleting each type's first band frees its whole chain.
    for (TfrView *v : Objects)
        v->OwnerBand = nullptr;
    for (TfrBand *&b : Bands) {
        delete b;
        b = nullptr;
    }
    LastPrintedBand = nullptr;
    WaitingBand = nullptr;
    m_pending.clear();
    RecordList.clear();
}

// Searches every type chain, ignoring case; only bands with a view can match.
TfrBand *TfrPage::FindBand(const QString &name) const
{
    for (TfrBand *first : Bands)
        for (TfrBand *b = first; b; b = b->Next)
            if (b->View && b->View->Name.compare(name, Qt::CaseInsensitive) == 0)
                return b;
    return nullptr;
}

void TfrPage::RunScript(const QStringList &lines)
{
    // An empty script, or one holding a single blank line, is skipped.
    if (lines.isEmpty() || (lines.size() == 1 && lines.first().trimmed().isEmpty()))
        return;
    CurrentView = nullptr;
    if (!ScriptHooks.Run) {
        logOnce(QStringLiteral("report: no script interpreter installed; the script of page %1 is not run").arg(Name));
        return;
    }
    try {
        // The page's own lines stay as written; only a copy is compiled and run.
        QStringList compiled = lines;
        if (ScriptHooks.Compile)
            ScriptHooks.Compile(compiled);
        ScriptHooks.Run(compiled);
    } catch (const std::exception &e) {
        recordBuildError(e);
    }
}

void TfrPage::InitDialogPage()
{
    CurrentPage = this;
    for (TfrView *v : Objects) {
        v->ParentPage = this;
        v->SetPropValue(QStringLiteral("Visible"), v->Visible);
    }
    // Dialog pages without objects, or hidden ones, only run their script.
    if (Objects.isEmpty() || !Visible) {
        RunScript(Script);
        return;
    }
    TfrProgressHost *host = frProgressHost();
    // The progress window is hidden while the dialog is up and shown again afterwards.
    const bool hostShown = host && host->IsVisible();
    if (hostShown)
        host->SetVisible(false);
    // Any dialog from an earlier build is replaced.
    delete m_dialog;
    m_dialog = new QDialog;
    m_dialog->setWindowTitle(Caption);
    m_dialog->setGeometry(DialogLeft, DialogTop, DialogWidth, DialogHeight);
    if (BorderStyle == bsDialog)
        m_dialog->setFixedSize(DialogWidth, DialogHeight);
    for (TfrView *v : Objects)
        if (auto *control = dynamic_cast<TfrControl *>(v))
            control->PlaceControl(m_dialog);
    // When the script sets a result, the dialog is not shown, and the result alone decides whether
    // it counts as cancelled.
    m_dialog->setResult(0);
    RunScript(Script);
    if (m_dialog->result() != 0)
        DialogCancelled = m_dialog->result() == 2;   // mrCancel
    else
        DialogCancelled = orv::prompt().runModal(m_dialog) != QDialog::Accepted;
    if (hostShown)
        host->SetVisible(true);
}

void TfrPage::InitReport()
{
    TfrReport *r = report();
    // In the final pass of a two-pass build, the bands from the first pass are reused: last values
    // are cleared and data sets rewound.
    const bool finalOfTwo = r && r->FinalPass && r->IsTwoPassBuild();
    if (finalOfTwo && Initialized) {
        if (PageType == ptReport) {
            clearLastValues(Objects);
            for (TfrBand *first : Bands)
                for (TfrBand *b = first; b; b = b->Next)
                    if (b->DataSet)
                        b->DataSet->First();
        }
        return;
    }
    if (PageType == ptDialog) {
        InitDialogPage();
        Initialized = true;
        return;
    }
    FreeBands();
    // One band is created per type (23 in all) as the head of each type's chain; BuildBandTree
    // fills and links them.
    for (int t = 0; t < 23; ++t)
        Bands[t] = new TfrBand(t, this);
    BuildBandTree();
    RecordNo = 1;
    CrossColumn = 1;
    Initialized = true;
}

void TfrPage::BuildBandTree()
{
    // Assigns every object to a band in ten steps. Cross bands take objects by x range, the other
    // bands take them by y range, and what is left goes to the band for objects outside bands. The
    // bands are then linked to headers, footers, children and groups.
    TfrReport *r = report();
    QSet<TfrView *> toPlace;
    // 1. Objects
    for (TfrView *v : Objects) {
        v->ParentPage = this;
        // Views with flag bit 0x8000 are collected into HookedViews, which DrawObject notifies.
        if (v->Flags & 0x8000)
            HookedViews.append(v);
        // Views of type code 2 are never placed in any band.
        if (v->TypeCode != 2)
            toPlace.insert(v);
        v->OwnerBand = nullptr;
        if (!v->Script.isEmpty() && ScriptHooks.Compile) {
            try {
                ScriptHooks.Compile(v->Script);
            } catch (const std::exception &e) {
                recordBuildError(e);
            }
        }
        // A page shown by a sub-report is marked Skip: it cannot turn pages itself and leaves page
        // breaks to its parent.
        if (auto *sub = dynamic_cast<TfrSubReportView *>(v))
            if (TfrPage *shown = r ? r->Pages().GetPage(sub->SubReportPage) : nullptr)
                if (shown != this)
                    shown->Skip = true;
    }
    // Copies the view's geometry and flags into the band and links the two both ways. The run-time
    // callbacks capture the band, which is why the band's destructor removes them.
    auto fillBand = [&](TfrBand *b, TfrBandView *bv) {
        b->View = bv;
        b->Memo = bv->Memo;
        b->Script = bv->Script;   // compiled with the page's objects above
        b->x = bv->Left;
        b->dx = bv->Width;
        b->y = bv->Top;
        b->dy = bv->Height;
        b->Flags = bv->Flags;
        b->Visible = bv->Visible;
        b->Name = bv->Name;
        b->ColumnCounter = 1;
        bv->OwnerBand = b;
        // Scripts that change the band object change the band being printed.
        bv->RuntimeSet = [b](const QString &n, const QVariant &value) {
            if (n == QLatin1String("CHILDBAND")) {
                // CHILDBAND looks up the band by name; an unknown name clears the child.
                b->Child = b->Parent->FindBand(value.toString());
            } else if (n == QLatin1String("BREAKED")) {
                b->Breaked = value.toBool();
            } else if (n == QLatin1String("CONDITION")) {
                frEnsureGlobals();
                b->GroupCondition = GlobalParser->Translate(value.toString());
            } else if (n == QLatin1String("LEFT")) {
                b->x = value.toInt();
            } else if (n == QLatin1String("TOP")) {
                b->y = value.toInt();
            } else if (n == QLatin1String("WIDTH")) {
                b->dx = value.toInt();
            } else if (n == QLatin1String("HEIGHT")) {
                b->dy = value.toInt();
            } else if (n == QLatin1String("VISIBLE")) {
                b->Visible = value.toBool();
            } else if (n == QLatin1String("DATASOURCE")) {
                // DATASOURCE releases the old data set before resolving the new text.
                b->DoneDataSet();
                b->InitDataSet(value.toString());
            }
        };
        bv->RuntimeGet = [b](const QString &n) -> QVariant {
            if (n == QLatin1String("LEFT")) return b->x;
            if (n == QLatin1String("TOP")) return b->y;
            if (n == QLatin1String("WIDTH")) return b->dx;
            if (n == QLatin1String("HEIGHT")) return b->dy;
            if (n == QLatin1String("VISIBLE")) return b->Visible;
            if (n == QLatin1String("BREAKED")) return b->Breaked;
            // A band without a data set reports EOF as true.
            if (n == QLatin1String("EOF")) return b->DataSet ? b->DataSet->Eof() : true;
            return QVariant();
        };
    };
    // 2. Cross bands
    bool haveCross = false;
    for (TfrView *v : Objects) {
        auto *bv = dynamic_cast<TfrBandView *>(v);
        if (!bv || !bv->IsCrossBand())
            continue;
        // Each cross band type uses its head band only.
        TfrBand *b = Bands[bv->GetBandType()];
        fillBand(b, bv);
        try {
            b->InitDataSet(bv->FormatText);
        } catch (const std::exception &e) {
            recordBuildError(e);
        }
        haveCross = true;
    }
    QSet<TfrView *> inCross;
    if (haveCross) {
        for (TfrView *v : Objects) {
            if (!toPlace.contains(v))
                continue;
            for (int t = btCrossHeader; t <= btCrossFooter; ++t) {
                TfrBand *b = Bands[t];
                if (!b->View)
                    continue;
                // An object lying wholly within a cross band's x range becomes relative to it and
                // owned by it. It stays in toPlace, so round 1 below also adds it to a row band.
                if (v->Left >= b->x && v->Left + v->Width <= b->x + b->dx) {
                    v->Left -= b->x;
                    v->OwnerBand = b;
                    b->Objects.append(v);
                    inCross.insert(v);
                    break;
                }
            }
        }
    }
    // 3. Other bands
    const bool skipped = Skip;
    // Cross types and the band for objects outside bands are skipped here; steps 2 and 4 handle
    // them.
    for (int t = 0; t < 23; ++t) {
        if (t >= btCrossHeader && t <= btCrossFooter)
            continue;
        if (t == btNone)
            continue;
        QList<TfrBand *> chain;
        for (TfrView *v : Objects) {
            auto *bv = dynamic_cast<TfrBandView *>(v);
            if (!bv || bv->GetBandType() != t)
                continue;
            // The first view of a type fills the prepared head band; each further view gets a new
            // band.
            TfrBand *b = chain.isEmpty() ? Bands[t] : new TfrBand(t, this);
            fillBand(b, bv);
            b->Stretched = bv->Flags & flBandStretched;
            b->PrintIfSubsetEmpty = bv->Flags & flBandPrintIfSubsetEmpty;
            b->PrintChildIfInvisible = bv->Flags & flBandPrintChildIfInvisible;
            // Pages shown by a sub-report never break after a band, and never start in split mode.
            b->NewPageAfter = !skipped && (bv->Flags & flBandNewPageAfter);
            b->Breaked = !skipped && (bv->Flags & flBandBreaked);
            chain.append(b);
            try {
                b->InitDataSet(bv->FormatText);
            } catch (const std::exception &e) {
                recordBuildError(e);
            }
        }
        if (chain.isEmpty())
            continue;
        // Both ends are inclusive, so an object whose top lies on a band's bottom edge belongs to
        // it.
        auto within = [](TfrBand *b, TfrView *v) { return b->y <= v->Top && v->Top <= b->y + b->dy; };
        // Round 0 places ordinary objects and round 1 cross cells, which keep the cross band as
        // owner. Round 2 places sub-reports. A placed object leaves toPlace, so earlier types take
        // precedence.
        for (int round = 0; round < 3; ++round) {
            for (TfrView *v : Objects) {
                bool candidate = false;
                if (round == 0)
                    candidate = toPlace.contains(v) && !v->OwnerBand && v->TypeCode != 3;
                else if (round == 1)
                    candidate = inCross.contains(v) && toPlace.contains(v);
                else
                    candidate = toPlace.contains(v) && v->TypeCode == 3;
                if (!candidate)
                    continue;
                for (TfrBand *b : chain) {
                    if (!within(b, v))
                        continue;
                    v->Top -= b->y;
                    if (round != 1)
                        v->OwnerBand = b;
                    b->Objects.append(v);
                    toPlace.remove(v);
                    break;
                }
            }
        }
        // Chains are ordered by design y, stable for equal y, and then linked.
        std::stable_sort(chain.begin(), chain.end(), [](TfrBand *a, TfrBand *b) { return a->y < b->y; });
        // The type's list head is the first band of the sorted chain.
        for (int i = 0; i < chain.size(); ++i) {
            chain[i]->Next = i + 1 < chain.size() ? chain[i + 1] : nullptr;
            chain[i]->Prev = i > 0 ? chain[i - 1] : nullptr;
        }
        // The head may change after sorting, so Bands[t] always points to the topmost band of the
        // type.
        if (chain.first() != Bands[t]) {
            // Bands[t] was filled first but sorts later: the chain's first band becomes the head.
            Bands[t] = chain.first();
        }
        // Only the head knows the last band of its chain.
        Bands[t]->LastBand = chain.last();
    }
    // 4. Objects outside bands
    TfrBand *none = Bands[btNone];
    // Whatever no band claimed goes to the band for objects outside bands.
    for (TfrView *v : Objects) {
        if (!toPlace.contains(v))
            continue;
        v->OwnerBand = none;
        none->Objects.append(v);
    }
    // Sub-report objects print after the other objects of their band.
    for (TfrBand *first : Bands)
        for (TfrBand *b = first; b; b = b->Next)
            std::stable_partition(b->Objects.begin(), b->Objects.end(),
                                  [](TfrView *v) { return v->TypeCode != 3; });
    // 5. Headers and footers of data bands
    const int levels[3][3] = {{btMasterHeader, btMasterData, btMasterFooter},
                              {btDetailHeader, btDetailData, btDetailFooter},
                              {btSubDetailHeader, btSubDetailData, btSubDetailFooter}};
    // A header pairs with the first data band below it, and a footer with the last data band that
    // ends above it. Data bands already paired keep their first partner.
    for (const auto &lv : levels) {
        for (TfrBand *h = Bands[lv[0]]; h && h->View; h = h->Next)
            for (TfrBand *d = Bands[lv[1]]; d && d->View; d = d->Next)
                if (d->y > h->y + h->dy) {
                    if (!d->Header) {
                        d->Header = h;
                        h->DataBand = d;
                    }
                    break;
                }
        for (TfrBand *f = Bands[lv[2]]; f && f->View; f = f->Next) {
            TfrBand *found = nullptr;
            for (TfrBand *d = Bands[lv[1]]; d && d->View; d = d->Next)
                if (d->y + d->dy <= f->y)
                    found = d;
            if (found && !found->Footer) {
                found->Footer = f;
                f->DataBand = found;
            }
        }
    }
    // 6. Group headers and footers in pairs
    {
        // Group headers and footers pair off in the order of their chains; surplus bands of either
        // kind stay unpaired.
        TfrBand *h = Bands[btGroupHeader], *f = Bands[btGroupFooter];
        while (h && h->View && f && f->View) {
            h->Footer = f;
            h = h->Next;
            f = f->Next;
        }
    }
    // 7. Cross data sets named per band
    if (TfrBand *cd = Bands[btCrossData]; cd && cd->View && cd->View->FormatText.contains(QLatin1Char(';'))) {
        // Each "band=data set" pair gives a band its cross data set. Entries without '=' are
        // ignored, and a band that already has one keeps it.
        for (const QString &pair : cd->View->FormatText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const int eq = int(pair.indexOf(QLatin1Char('=')));
            if (eq < 0)
                continue;
            const QString bandName = pair.left(eq).trimmed(), dsName = pair.mid(eq + 1).trimmed();
            for (int t = btMasterHeader; t <= btChild; ++t)
                for (TfrBand *b = Bands[t]; b && b->View; b = b->Next)
                    if (b->Name.compare(bandName, Qt::CaseInsensitive) == 0 && !b->CrossDataSet) {
                        try {
                            TfrDataset *ds = nullptr;
                            bool created = false;
                            ResolveDataSet(dsName, ds, created);
                            b->CrossDataSet = ds;
                            b->OwnsCrossDataSet = created;
                        } catch (const std::exception &e) {
                            recordBuildError(e);
                        }
                    }
        }
    }
    // 8. Child bands
    for (TfrBand *first : Bands)
        for (TfrBand *b = first; b && b->View; b = b->Next)
            if (!b->View->ChildBand.isEmpty())
                for (TfrBand *c = Bands[btChild]; c && c->View; c = c->Next)
                    if (c->Name.compare(b->View->ChildBand, Qt::CaseInsensitive) == 0 && c != b) {
                        b->Child = c;
                        break;
                    }
    // 9. Groups
    if (Bands[btMasterData] && Bands[btMasterData]->View) {
        // Each group attaches to the data band named by its master, or to the first master data
        // band when none is named, and joins that band's group list in chain order.
        for (TfrBand *g = Bands[btGroupHeader]; g && g->View; g = g->Next) {
            TfrBand *d = nullptr;
            const QString master = g->View->Master;
            if (master.isEmpty()) {
                d = Bands[btMasterData];
            } else {
                for (int t : {btMasterData, btDetailData, btSubDetailData})
                    for (TfrBand *c = Bands[t]; c && c->View && !d; c = c->Next)
                        if (c->Name.compare(master, Qt::CaseInsensitive) == 0)
                            d = c;
            }
            if (!d)
                continue;
            g->DataBand = d;
            if (!d->FirstGroup) {
                d->FirstGroup = d->LastGroup = g;
            } else {
                d->LastGroup->NextGroup = g;
                g->PrevGroup = d->LastGroup;
                d->LastGroup = g;
            }
        }
    }
    // 10. Columns
    if (ColCount <= 0)
        ColCount = 1;
    // Columns are clamped to 1..1000.
    ColCount = std::min(ColCount, 1000);
    TfrBand *pf = Bands[btPageFooter];
    FooterReserve = pf && pf->View ? pf->dy : 0;
    // Example: margins 50 and 750, 3 columns and a gap of 10 give (700 − 20) / 3 = 226.
    ColWidth = (RightMargin() - LeftMargin() - (ColCount - 1) * ColGap) / ColCount;
}

void TfrPage::PrepareObjects()
{
    TfrReport *r = report();
    CurrentPage = this;
    for (TfrView *v : Objects) {
        v->BlobField.clear();
        // Earlier bindings are dropped before an object is checked again.
        m_bindings.remove(v);
        const QString text = v->Memo.join(QString());
        const bool textOnly = v->TypeCode == 0 && (v->Flags & flTextOnly);
        // Only texts of the form "[...]" are bound. Text-only memos, type-code-2 views and texts
        // of two characters or fewer stay as they are.
        if (v->Memo.isEmpty() || text.size() <= 2 || !text.startsWith(QLatin1Char('[')) || textOnly
            || v->TypeCode == 2)
            continue;
        const int close = int(text.lastIndexOf(QLatin1Char(']')));
        if (close <= 1)
            continue;
        // The name runs from the first '[' to the last ']'.
        const QString name = text.mid(1, close - 1);
        try {
            TfrDataDictionary &dict = r->Dictionary();
            // A dictionary variable binds to its cached field only while the cache entry is alive;
            // either way, it is not looked up as a field.
            if (dict.IsVariable(name)) {
                const auto it = dict.FieldCache().constFind(name.toUpper());
                if (it != dict.FieldCache().constEnd() && it->Alive()) {
                    m_bindings.insert(v, FieldBinding{it->Alive(), it->DataField});
                    v->BlobField = it->DataField;
                }
                continue;
            }
            IfrDataSource *ds = nullptr;
            // With default data set names on, a bare field name is looked up in the data set of
            // the object's own band.
            if (r->UseDefaultDataSetName && v->OwnerBand && v->OwnerBand->DataSet)
                ds = dataSourceOf(v->OwnerBand->DataSet);
            QString field;
            FindDataSetField(name, ds, field);
            if (ds && !field.isEmpty()) {
                m_bindings.insert(v, FieldBinding{ds, field});
                v->BlobField = field;
            }
        } catch (const std::exception &) {
            // A name that is no field stays an expression.
        }
    }
    // Aggregate registration
    struct PrepareGuard {
        // The aggregate flags are cleared on every way out, including errors.
        ~PrepareGuard() { AggregatePrepare = false; AggregateOwner = nullptr; }
    } guard;
    AggregatePrepare = true;
    static const QStringList aggregateNames = {QStringLiteral("AVG"), QStringLiteral("COUNT"), QStringLiteral("MAX"),
                                               QStringLiteral("MIN"), QStringLiteral("SUM")};
    bool anyCall = false;
    auto registerIn = [&](TfrBand *b) {
        QStringList calls;
        // The splitter collects aggregate calls from memo text; the script splitter adds those
        // found in compiled scripts.
        TfrFunctionSplitter splitter(aggregateNames, &r->Dictionary().Variables, calls);
        // Scripts are compiled by now: only the expressions of their lines are read.
        TAggregateFunctionsSplitter scripts(calls);
        if (b->Script.isEmpty()) {
            for (const QString &line : b->Memo)
                splitter.Split(line);
        } else {
            scripts.SplitScript(b->Script);
        }
        for (TfrView *v : b->Objects) {
            scripts.SplitScript(v->Script);
            // Text-only memos add only their script's calls, never their text.
            if (v->TypeCode == 0 && (v->Flags & flTextOnly))
                continue;
            for (const QString &line : v->Memo)
                frExpandBrackets(line, [&](const QString &inner) {
                    splitter.Split(inner);
                    return QString();
                });
        }
        // Each call registers its accumulator with AggregateOwner and makes it the
        // aggregate owner of the band when the call is meant for that data band.
        for (const QString &call : std::as_const(calls)) {
            anyCall = true;
            CurrentBand = b;
            GlobalParser->Calculate(call);
        }
    };
    // Covers every band of a type and its child chain. The walk stops if a child leads back to the
    // band it started from.
    auto searchType = [&](int t) {
        for (TfrBand *b = Bands[t]; b && b->Exists(); b = b->Next)
            for (TfrBand *c = b; c; c = c->Child) {
                registerIn(c);
                if (c->Child == b)
                    break;
            }
    };
    try {
        frEnsureGlobals();
        const int dataTypes[3] = {btMasterData, btDetailData, btSubDetailData};
        for (int level = 0; level < 3; ++level) {
            for (TfrBand *d = Bands[dataTypes[level]]; d && d->View; d = d->Next) {
                // After the first band of a level, only data bands with their own data set own
                // aggregates.
                if (d != Bands[dataTypes[level]] && !d->DataSet)
                    break;
                AggregateOwner = d;
                // These footer types collect aggregates for this data band; detail and subdetail
                // levels add their own footers.
                QList<int> types = {btPageFooter, btColumnFooter, btMasterFooter, btGroupFooter, btReportSummary};
                if (level >= 1)
                    types << btDetailFooter;
                if (level == 2)
                    types << btSubDetailFooter;
                for (int t : types)
                    searchType(t);
            }
        }
        // Cross footer aggregates belong to the cross data band.
        if (TfrBand *cd = Bands[btCrossData]; cd && cd->View) {
            AggregateOwner = cd;
            searchType(btCrossFooter);
        }
    } catch (const std::exception &e) {
        recordBuildError(e);
    }
    // When calls were found but no library provides SUM, this is logged once.
    if (anyCall) {
        bool installed = false;
        for (TfrFunctionLibrary *lib : frFunctionLibraries())
            installed = installed || lib->Names.contains(QStringLiteral("SUM"));
        if (!installed)
            logOnce(QStringLiteral("report: no aggregate functions installed; SUM, AVG, COUNT, MIN and MAX print 0"));
    }
}

void TfrPage::DoneReport()
{
    TfrReport *r = report();
    // The non-final pass of a two-pass build keeps its bands, because InitReport reuses them in
    // the final pass.
    if (r && !r->FinalPass && r->IsTwoPassBuild())
        return;
    if (!Initialized)
        return;
    if (PageType == ptDialog) {
        delete m_dialog;
        m_dialog = nullptr;
    } else {
        FreeBands();
        m_bindings.clear();
    }
    Initialized = false;
}

bool TfrPage::BoundField(TfrView *view, IfrDataSource *&dataSet, QString &field) const
{
    const auto it = m_bindings.constFind(view);
    if (it == m_bindings.constEnd())
        return false;
    dataSet = it->DataSet;
    field = it->Field;
    // A binding without a data set reports false, even though the field has been written.
    return dataSet != nullptr;
}

// ---------------------------------------------------------------------------
// Page forming

void TfrPage::ShowBand(TfrBand *band)
{
    if (!band)
        return;
    // In Mode 1 the print is recorded as action 0, and PlayRecList draws it later.
    if (Mode == 1)
        RecordList.append(RecordEntry{band, 0});
    else
        band->Draw();
}

// Draws directly, in either mode.
void TfrPage::ShowBandByName(const QString &name)
{
    if (TfrBand *b = FindBand(name))
        b->Draw();
}

void TfrPage::FlushPending()
{
    // The queue is emptied before drawing, so bands queued during these prints are kept for the
    // next flush.
    const QList<TfrBand *> pending = std::exchange(m_pending, {});
    for (TfrBand *b : pending) {
        if (stopRequested())
            break;
        if (b && b->Exists())
            ShowBand(b);
    }
}

void TfrPage::FormPage()
{
    TfrReport *r = report();
    const bool manual = r && bool(r->OnManualBuild);
    // When printing of empty reports is off and the master data set is empty, the page is not
    // formed. A page appended to the previous one still moves PageNo on.
    if (r && !r->PrintIfEmpty) {
        bool empty = true;
        try {
            TfrBand *md = Bands[btMasterData];
            if (md && md->View && md->DataSet) {
                md->DataSet->Init();
                md->DataSet->First();
                empty = md->DataSet->Eof();
            }
        } catch (const std::exception &) {
            empty = true;
        }
        if (empty) {
            if (AppendToPrevPage)
                ++PageNo;
            return;
        }
    }
    DisableRepeatHeader = false;
    TfrEMFPages &pages = preparedPages();
    // Only Mode 0 starts pages and prints titles, footers and the summary; a Mode 1 page only
    // records its data loop.
    if (Mode == 0) {
        RunScript(Script);
        // When the previous page ended exactly at its limit, there is nothing to append to, and a
        // new page starts.
        if (AppendToPrevPage && SavedPageY == SavedPageBottom) {
            AppendToPrevPage = false;
            LastFooterShown = false;
            PageNo = pages.Count();
        }
        BottomLimit = AppendToPrevPage && LastFooterShown ? SavedPageBottom : BottomMargin();
        CurColumn = 0;
        ShiftX = LeftMargin();
        if (AppendToPrevPage) {
            CurY = SavedPageY;
        } else {
            pages.Add(*this);
            CurY = TopMargin();
            ShowBand(Bands[btOverlay]);
            ShowBand(Bands[btNone]);
        }
        // The page header and column header print here only when the title did not break the page,
        // because NewPage prints them itself.
        const int pageBefore = PageNo;
        if (!manual)
            ShowBand(Bands[btReportTitle]);
        if (PageNo == pageBefore) {
            TfrBand *ph = Bands[btPageHeader];
            if (ph && ph->Exists() && (ph->Flags & flBandOnFirstPage))
                ShowBand(ph);
            ShowBand(Bands[btColumnHeader]);
        }
    }
    // The pending queue is cleared before and after the loop, so nothing queued leaks into another
    // page.
    if (!manual && !stopRequested()) {
        m_pending.clear();
        DoLoop(1);
        m_pending.clear();
    }
    if (Mode == 0) {
        if (manual) {
            r->OnManualBuild(this);
        } else if (!stopRequested()) {
            // While the closing bands print, page breaks skip the column footer and repeated
            // headers.
            DisableRepeatHeader = true;
            ShowBand(Bands[btColumnFooter]);
            SummaryPrinting = true;
            ShowBand(Bands[btReportSummary]);
            SummaryPrinting = false;
            DisableRepeatHeader = false;
        }
        SavedPageY = CurY;
        SavedPageBottom = BottomLimit;
        // A page that ended in a later column reports the bottom margin as its end, so a following
        // appended page starts fresh.
        if (CurColumn > 0)
            SavedPageY = BottomMargin();
        CurColumn = 0;
        ShiftX = LeftMargin();
        LastFooterShown = false;
        const int before = PageNo;
        TfrBand *pf = Bands[btPageFooter];
        // The page footer closes the last page when it is flagged for the last page, or when the
        // report ended on its first page and the footer is flagged for that. The first-page flag
        // is forced on only for the EndPage call.
        if (!manual && pf && pf->Exists() && ((pf->Flags & flBandOnLastPage) || (PageNo == 0 && (pf->Flags & flBandOnFirstPage)))) {
            const quint16 kept = pf->Flags;
            pf->Flags |= flBandOnFirstPage;
            LastFooterShown = true;
            EndPage();
            pf->Flags = kept;
        }
        if (r && r->OnEndPage)
            r->OnEndPage(PageNo);
        if (CurrentReport && CurrentReport != r && CurrentReport->OnEndPage)
            CurrentReport->OnEndPage(PageNo);
        // The next page starts after the one this page began on.
        PageNo = before + 1;
    }
    LastPrintedBand = nullptr;
}

void TfrPage::DoLoop(int level)
{
    static const int dataTypes[3] = {btMasterData, btDetailData, btSubDetailData};
    // deepest is the highest level that has a data band; deeper calls stop there.
    int deepest = 0;
    for (int l = 0; l < 3; ++l)
        if (Bands[dataTypes[l]] && Bands[dataTypes[l]]->View)
            deepest = l + 1;
    if (level < 1 || level > deepest)
        return;
    for (TfrBand *b = Bands[dataTypes[level - 1]]; b && b->View && !stopRequested(); b = b->Next) {
        TfrDataset *ds = b->DataSet;
        if (!ds)
            continue;
        try {
            ds->First();
        } catch (const std::exception &e) {
            recordBuildError(e);
            return;
        }
        // In Mode 1 the rewind is recorded as action 1 for replay; otherwise the line counters
        // restart.
        if (Mode == 1) {
            RecordList.append(RecordEntry{b, 1});
        } else {
            b->LineNo = 1;
            b->LineThrough = 1;
            b->ResetLastValues();
        }
        for (TfrBand *g = b->FirstGroup; g; g = g->NextGroup) {
            g->LineNo = g->LineThrough = 0;
            g->ResetLastValues();
        }
        // An empty data set queues no header and no groups.
        if (ds->Eof())
            continue;
        // Group headers and the data header are only queued. They print when a record prints, so
        // they never appear without a record below them.
        for (TfrBand *g = b->FirstGroup; g; g = g->NextGroup) {
            ++g->LineNo;
            ++g->LineThrough;
            m_pending.append(g);
        }
        if (b->Header)
            m_pending.append(b->Header);
        if (b->Footer)
            b->Footer->ResetAggregates();
        while (!ds->Eof() && !stopRequested()) {
            bool printed = true;
            // The record is queued. A deeper level flushes it together with its own first record,
            // and when nothing deeper printed, the record is dropped unless it prints on empty
            // subsets.
            m_pending.append(b);
            if (b->PrintIfSubsetEmpty)
                FlushPending();
            if (level < deepest) {
                DoLoop(level + 1);
                if (!m_pending.isEmpty()) {
                    if (b->PrintIfSubsetEmpty) {
                        FlushPending();
                    } else {
                        m_pending.removeLast();
                        printed = false;
                    }
                }
            } else {
                FlushPending();
            }
            try {
                ds->Next();
            } catch (const std::exception &e) {
                recordBuildError(e);
                return;
            }
            // Group change
            for (TfrBand *g = b->FirstGroup; g && !stopRequested(); g = g->NextGroup) {
                // A group changes at the end of the data, when no value was recorded yet, or when
                // its condition gives a new value.
                bool changed = ds->Eof() || !g->LastGroupValue.isValid();
                if (!changed) {
                    try {
                        changed = !frVarEquals(evaluateCompiled(g->GroupCondition), g->LastGroupValue);
                    } catch (const std::exception &e) {
                        recordBuildError(e);
                        return;
                    }
                }
                if (!changed)
                    continue;
                // Stepping back lets the footers print with the last record of the old group; the
                // step forward below then returns to the new record.
                bool steppedBack = false;
                if (!ds->Eof()) {
                    try {
                        ds->Prior();
                        steppedBack = true;
                    } catch (const std::exception &) {
                        steppedBack = false;
                    }
                }
                // Footers of the inner groups are queued first, innermost first, then the changed
                // group's own footer.
                for (TfrBand *inner = b->LastGroup; inner && inner != g; inner = inner->PrevGroup) {
                    if (inner->Footer) {
                        m_pending.append(inner->Footer);
                        inner->Footer->ResetLastValues();
                    }
                    inner->LineNo = 0;
                    inner->ResetLastValues();
                }
                if (g->Footer)
                    m_pending.append(g->Footer);
                FlushPending();
                if (ds->Eof())
                    break;
                if (steppedBack)
                    ds->Next();
                if (g->View && (g->View->Flags & flBandNewPageAfter) && g->Visible)
                    NewPage();
                // The changed group and all inner ones are queued again as headers for the new
                // group, and the data band's line count restarts.
                for (TfrBand *k = g; k; k = k->NextGroup) {
                    ++k->LineNo;
                    ++k->LineThrough;
                    m_pending.append(k);
                }
                b->LineNo = 0;
                b->ResetLastValues();
                // Only the outermost changed group is handled, because it already covers the inner
                // ones.
                break;
            }
            // In Mode 1 the advance is recorded as action 2; the record counters move only when
            // the record actually printed.
            if (Mode == 1) {
                RecordList.append(RecordEntry{b, 2});
            } else if (printed) {
                ++RecordNo;
                ++b->LineThrough;
                ++b->LineNo;
                if (!ds->Eof() && b->Visible && b->NewPageAfter)
                    NewPage();
            }
        }
        // When bands are still queued, the last queued one is dropped and the footer is not shown;
        // an empty queue lets the footer print.
        if (!m_pending.isEmpty())
            m_pending.removeLast();
        else
            ShowBand(b->Footer);
    }
}

// Closes the page with its column footer and page footers, adds a prepared page, then prints the
// overlay, page header and column header from the top margin.
void TfrPage::NewPage()
{
    TfrReport *r = report();
    if (r)
        r->ReportProgress(PageNo + 1);
    if (!DisableRepeatHeader)
        ShowBand(Bands[btColumnFooter]);
    EndPage();
    BottomLimit = BottomMargin();
    preparedPages().Add(*this);
    AppendToPrevPage = false;
    ShowBand(Bands[btOverlay]);
    CurY = TopMargin();
    ShowBand(Bands[btPageHeader]);
    ShowBand(Bands[btColumnHeader]);
}

void TfrPage::NewColumn(TfrBand *band)
{
    // A free column to the right is used first: the column footer prints, then the next column
    // starts at the column header's top. Only the last column opens a new page.
    if (CurColumn < ColCount - 1) {
        ShowBand(Bands[btColumnFooter]);
        ++CurColumn;
        ShiftX += ColWidth + ColGap;
        CurY = ColumnTopY;
        ShowBand(Bands[btColumnHeader]);
    } else {
        NewPage();
    }
    // After the break, headers marked to repeat print again, first the groups above the band and
    // then the band's own data header.
    if (!band || DisableRepeatHeader)
        return;
    TfrBand *first = nullptr;
    if (band->Type == btGroupHeader)
        first = band->DataBand ? band->DataBand->FirstGroup : Bands[btGroupHeader];
    else if (band->IsDataBand())
        first = band->FirstGroup;
    else
        first = Bands[btGroupHeader] && Bands[btGroupHeader]->View ? Bands[btGroupHeader] : nullptr;
    // The walk follows the group links when the start is its data band's first group, and the type
    // chain otherwise, stopping at the band itself.
    const bool groupChain = first && first->DataBand && first->DataBand->FirstGroup == first;
    for (TfrBand *g = first; g && g != band; g = groupChain ? g->NextGroup : g->Next) {
        if (!g->View || !(g->Flags & flBandRepeatHeader))
            continue;
        g->IsRepeatHeader = true;
        ShowBand(g);
        g->IsRepeatHeader = false;
    }
    if (band->IsDataBand() && band->Header && (band->Header->Flags & flBandRepeatHeader)) {
        band->Header->IsRepeatHeader = true;
        ShowBand(band->Header);
        band->Header->IsRepeatHeader = false;
    }
    CurrentBand = band;
}

void TfrPage::EndPage()
{
    CurColumn = 0;
    ShiftX = LeftMargin();
    TfrReport *r = report();
    TfrEMFPages &pages = preparedPages();
    TfrBand *pf = Bands[btPageFooter];
    // Page footers print for every prepared page from PageNo up to the last one, which covers
    // pages added by cross columns. The first page gets one only when the footer is flagged for
    // it.
    if (PageNo > 0 || (pf && (pf->Flags & flBandOnFirstPage))) {
        while (PageNo < pages.Count() && !stopRequested()) {
            // A page appended to a previous one whose footer was already shown gets no second
            // footer.
            if (!(AppendToPrevPage && LastFooterShown)) {
                if (r && r->OnEndPage)
                    r->OnEndPage(PageNo);
                ShowBand(pf);
            }
            ++PageNo;
        }
    }
    // Whatever happened, PageNo ends up just past the last prepared page.
    PageNo = pages.Count();
}

bool TfrPage::PlayRecList()
{
    // Replays the recorded prints and data steps from ReplayIndex on. It returns true when the
    // page is full, without advancing, so the same entry is retried after the parent turns the
    // page.
    while (ReplayIndex < RecordList.size() && !stopRequested()) {
        const RecordEntry e = RecordList[ReplayIndex];
        switch (e.Action) {
        case 0:
            // While a band waits for its sub-reports, they are continued first, and replay goes no
            // further until the band stops waiting.
            if (WaitingBand) {
                WaitingBand->ContinueSubReports();
                if (WaitingBand)
                    return true;
            } else if (e.Band->Draw()) {
                return true;   // the page is full (or sub-reports wait): this entry resumes later
            }
            break;
        case 1:
            if (e.Band->DataSet)
                e.Band->DataSet->First();
            e.Band->LineNo = 1;
            e.Band->ResetLastValues();
            break;
        default:
            if (e.Band->DataSet)
                e.Band->DataSet->Next();
            ++RecordNo;
            ++e.Band->LineThrough;
            ++e.Band->LineNo;
            break;
        }
        ++ReplayIndex;
    }
    return false;
}
