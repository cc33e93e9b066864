/*
 * Implements report and dialog pages and a report's page list. A TfrPage owns its views in Objects
 * and its paper settings. ChangePaper routes every paper change through the report printer and
 * copies the printer's resulting values back, so pgSize, pgWidth, pgHeight and pgOr hold what the
 * printer took, not what was asked. Script property access maps names to fields, with Width and
 * Height meaning paper size on report pages and window size on dialog pages, and with the margins
 * read as effective edges during a build. TfrPages owns its pages until Release, and both classes
 * reset CurrentPage or CurrentView when they delete the object it points to.
 */
#include "report/engine/frpage.h"
#include "report/engine/frcontrol.h"
#include "report/engine/frstatescope.h"
#include "report/engine/frbuild.h"
#include "report/engine/frreport.h"

#include <QDialog>

#include <QSet>

TfrPage::TfrPage(int size, int width, int height, int bin, int orientation)
{
    ChangePaper(size, width, height, bin, orientation);
}

TfrPage::~TfrPage()
{
    TfrEngineStateScope::Forget(this);
    FreeBands();
    delete m_dialog;
    // Cleared so that the global does not point to a deleted page; Clear then does the same for
    // CurrentView and each view.
    if (CurrentPage == this)
        CurrentPage = nullptr;
    Clear();
}

int TfrPage::LeftMargin() const
{
    if (!UseMargins)
        return 0;
    // A margin of 0 means the printer's offset: with MarginLeft 0 and OffsetX 36, this gives 36.
    return MarginLeft == 0 ? PrnInfo.OffsetX : MarginLeft;
}

int TfrPage::TopMargin() const
{
    if (!UseMargins)
        return 0;
    return MarginTop == 0 ? PrnInfo.OffsetY : MarginTop;
}

int TfrPage::RightMargin() const
{
    // Without margins, the right edge is the full page width.
    if (!UseMargins)
        return PrnInfo.PageWidth;
    // Returns an edge position, not a width: with PageWidth 2100 and MarginRight 100, this gives
    // 2000.
    return MarginRight == 0 ? PrnInfo.OffsetX + PrnInfo.PrintableWidth : PrnInfo.PageWidth - MarginRight;
}

int TfrPage::BottomMargin() const
{
    if (!UseMargins)
        return PrnInfo.PageHeight;
    int b = MarginBottom == 0 ? PrnInfo.OffsetY + PrnInfo.PrintableHeight : PrnInfo.PageHeight - MarginBottom;
    // While building (EngineMode 1), the bottom limit moves up by FooterReserve.
    if (EngineMode == 1)
        b -= FooterReserve;
    return b;
}

void TfrPage::ChangePaper(int size, int width, int height, int bin, int orientation)
{
    TfrPrinter &prn = EnsureReportPrinter();
    // If the printer rejects the paper with an exception, the call is retried as custom paper of
    // the given size in the default bin; a second failure propagates.
    try {
        prn.SetPaper(size, width, height, bin, orientation);
    } catch (const std::exception &) {
        prn.SetPaper(frCustomPaper, width, height, frDefaultBin, orientation);
    }
    // The page's fields are then copied from the printer, so they hold its values rather than the
    // request.
    prn.FillMetrics(PrnInfo);
    pgSize = prn.PaperSize;
    pgWidth = prn.PaperWidth;
    pgHeight = prn.PaperHeight;
    pgOr = prn.Orientation;
    // -1 and 65535 both ask for the default bin, which pages keep as 65535.
    pgBin = (bin & 0xFFFF) == 0xFFFF ? 65535 : prn.Bin;
}

TfrView *TfrPage::FindObject(const QString &name) const
{
    // First case-insensitive match.
    for (TfrView *v : Objects)
        if (v->Name.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return nullptr;
}

// Gives the index in Objects, not the view, and -1 when no view has the ID.
int TfrPage::FindObjectByID(int id) const
{
    for (int i = 0; i < Objects.size(); ++i)
        if (Objects[i]->ObjectID == id)
            return i;
    return -1;
}

void TfrPage::Clear()
{
    // The list is swapped out first, so Objects is already empty while each view is deleted.
    const QList<TfrView *> objs = std::exchange(Objects, {});
    for (TfrView *v : objs) {
        if (CurrentView == v)
            CurrentView = nullptr;
        delete v;
    }
}

void TfrPage::Delete(int index)
{
    if (index < 0 || index >= Objects.size())
        return;
    TfrView *v = Objects.takeAt(index);
    if (CurrentView == v)
        CurrentView = nullptr;
    delete v;
}

void TfrPage::Add(TfrView *view)
{
    // Takes ownership and sets ParentPage; the same view is not checked for twice.
    view->ParentPage = this;
    Objects.append(view);
}

QString TfrPage::CreateUniqueName(const TfrReport *report)
{
    QSet<QString> used;
    if (report)
        for (const TfrPage *p : report->Pages().List())
            used.insert(p->Name);
    // The first unused name from Page1 to Page10000; a null report gives "Page1", and a null
    // string is returned when every name is taken.
    for (int i = 1; i <= 10000; ++i) {
        const QString n = QStringLiteral("Page%1").arg(i);
        if (!used.contains(n))
            return n;
    }
    return QString();
}

// ---------------------------------------------------------------------------
// Property interface

namespace {
// Factor 18/50 = 0.36, rounded by frRound: 2100 tenths give 756 units, and unitsToTenths turns 756
// back into 2100.
int tenthsToUnits(int tenths) { return frRound(tenths * 18.0 / 50.0); }
int unitsToTenths(int units) { return frRound(units * 50.0 / 18.0); }
} // namespace

void TfrPage::SetPropValue(const QString &name, const QVariant &value)
{
    // Upper-cased once; names not listed below are ignored.
    const QString n = name.toUpper();
    const bool report = PageType == ptReport;
    if (n == QLatin1String("NAME"))
        Name = value.toString();
    else if (n == QLatin1String("TYPE"))
        PageType = value.toInt() == 1 ? ptDialog : ptReport;
    else if (n == QLatin1String("VISIBLE"))
        Visible = value.toBool();
    else if (n == QLatin1String("LEFT"))
        DialogLeft = value.toInt();
    else if (n == QLatin1String("TOP"))
        DialogTop = value.toInt();
    else if (n == QLatin1String("WIDTH")) {
        // On a report page, a value of 756 sets custom paper 2100 tenths wide and keeps the
        // height; dialog pages store the value directly.
        if (report)
            ChangePaper(frCustomPaper, unitsToTenths(value.toInt()), pgHeight, pgBin, pgOr);
        else
            DialogWidth = value.toInt();
    } else if (n == QLatin1String("HEIGHT")) {
        if (report)
            ChangePaper(frCustomPaper, pgWidth, unitsToTenths(value.toInt()), pgBin, pgOr);
        else
            DialogHeight = value.toInt();
    } else if (n == QLatin1String("BORDERSTYLE"))
        BorderStyle = quint8(value.toInt());
    else if (n == QLatin1String("CAPTION"))
        Caption = value.toString();
    else if (n == QLatin1String("COLOR"))
        Color = value.toInt();
    else if (n == QLatin1String("POSITION"))
        Position = quint8(value.toInt());
    else if (n == QLatin1String("SIZE"))
        ChangePaper(value.toInt(), pgWidth, pgHeight, pgBin, pgOr);
    else if (n == QLatin1String("LEFTMARGIN"))
        MarginLeft = value.toInt();
    else if (n == QLatin1String("TOPMARGIN"))
        MarginTop = value.toInt();
    else if (n == QLatin1String("RIGHTMARGIN"))
        MarginRight = value.toInt();
    else if (n == QLatin1String("BOTTOMMARGIN"))
        MarginBottom = value.toInt();
    else if (n == QLatin1String("ORIENTATION"))
        ChangePaper(pgSize, pgWidth, pgHeight, pgBin, value.toInt() == 1 ? poLandscape : poPortrait);
    else if (n == QLatin1String("PRINTTOPREVPAGE"))
        PrintToPrevPage = value.toBool();
    else if (n == QLatin1String("STRETCHTOPRINTABLE"))
        UseMargins = !value.toBool();
    else if (n == QLatin1String("COLUMNS"))
        ColCount = value.toInt();
    else if (n == QLatin1String("COLUMNGAP"))
        ColGap = value.toInt();
}

QVariant TfrPage::GetPropValue(const QString &name)
{
    const QString n = name.toUpper();
    const bool report = PageType == ptReport;
    // During a build, the margin properties report the effective edges from LeftMargin() and the
    // other margin functions; otherwise they report the stored values, where 0 stands for the
    // printer's offset.
    const bool computed = EngineMode == 1;
    if (n == QLatin1String("NAME")) return Name;
    if (n == QLatin1String("TYPE")) return int(PageType);
    if (n == QLatin1String("VISIBLE")) return Visible;
    if (n == QLatin1String("LEFT")) return DialogLeft;
    if (n == QLatin1String("TOP")) return DialogTop;
    if (n == QLatin1String("WIDTH")) return report ? tenthsToUnits(pgWidth) : DialogWidth;
    if (n == QLatin1String("HEIGHT")) return report ? tenthsToUnits(pgHeight) : DialogHeight;
    if (n == QLatin1String("BORDERSTYLE")) return int(BorderStyle);
    if (n == QLatin1String("CAPTION")) return Caption;
    if (n == QLatin1String("COLOR")) return Color;
    if (n == QLatin1String("POSITION")) return int(Position);
    if (n == QLatin1String("SIZE")) return pgSize;
    if (n == QLatin1String("LEFTMARGIN")) return computed ? LeftMargin() : MarginLeft;
    if (n == QLatin1String("TOPMARGIN")) return computed ? TopMargin() : MarginTop;
    if (n == QLatin1String("RIGHTMARGIN")) return computed ? RightMargin() : MarginRight;
    if (n == QLatin1String("BOTTOMMARGIN")) return computed ? BottomMargin() : MarginBottom;
    if (n == QLatin1String("ORIENTATION")) return pgOr;
    if (n == QLatin1String("PRINTTOPREVPAGE")) return PrintToPrevPage;
    if (n == QLatin1String("STRETCHTOPRINTABLE")) return !UseMargins;
    if (n == QLatin1String("COLUMNS")) return ColCount;
    if (n == QLatin1String("COLUMNGAP")) return ColGap;
    // Unknown names fall through to the base, which gives a null value.
    return TfrObject::GetPropValue(name);
}

void TfrPage::DefinePropList()
{
    // Cleared first so that a repeated call does not duplicate records. Because EnsurePropList
    // builds only an empty list, a list built before Type changes keeps its old records until it
    // is cleared.
    ClearPropList();
    TfrObject::DefinePropList();
    // Codes 0 and 1 match the Type setter, where 1 means dialog.
    AddEnumProperty(QStringLiteral("Type"), QStringLiteral("ptReport;ptDialog"), {0, 1});
    AddProperty(QStringLiteral("Visible"), 0);
    if (PageType == ptDialog) {
        // The codes are stored by position: bsDialog is 3 and bsSizeable is 2.
        AddEnumProperty(QStringLiteral("BorderStyle"), QStringLiteral("bsDialog;bsSizeable"), {3, 2});
        AddProperty(QStringLiteral("Caption"), frdtString);
        AddProperty(QStringLiteral("Color"), frdtColor);
        AddProperty(QStringLiteral("Left"), frdtSize);
        AddProperty(QStringLiteral("Top"), frdtSize);
        AddProperty(QStringLiteral("Width"), frdtInteger);
        AddProperty(QStringLiteral("Height"), frdtInteger);
        AddEnumProperty(QStringLiteral("Position"), QStringLiteral("poDesigned;poScreenCenter"), {0, 4});
        // 0x100 is frdtOneObject; the editor captures this page, which owns the record.
        AddProperty(QStringLiteral("OnActivate"), frdtHasEditor | 0x100, [this] { EditScript(); });
        return;
    }
    const TfrPrinter &prn = EnsureReportPrinter();
    QVariantList codes;
    // Paper codes come from the printer's PaperSizes in order and pair by position with
    // PaperNames; with no names, the single "No data" entry still gets the whole code list.
    for (int c : prn.PaperSizes)
        codes << c;
    const QString names = prn.PaperNames.isEmpty() ? QStringLiteral("No data") : prn.PaperNames.join(u';');
    AddEnumProperty(QStringLiteral("Size"), names, codes);
    for (const char *p : {"Width", "Height", "LeftMargin", "TopMargin", "RightMargin", "BottomMargin"})
        AddProperty(QString::fromLatin1(p), frdtSize);
    AddEnumProperty(QStringLiteral("Orientation"), QStringLiteral("poPortrait;poLandscape"), {0, 1});
    AddProperty(QStringLiteral("PrintToPrevPage"), frdtBoolean);
    AddProperty(QStringLiteral("StretchToPrintable"), frdtBoolean);
    AddProperty(QStringLiteral("Columns"), frdtInteger);
    // ColumnWidth has no branch in the setter or getter, so reading it gives the base's null
    // value.
    AddProperty(QStringLiteral("ColumnWidth"), 0);
    AddProperty(QStringLiteral("ColumnGap"), frdtSize);
    AddProperty(QStringLiteral("OnBeforePrint"), frdtHasEditor | 0x100, [this] { EditScript(); });
}

void TfrPage::EditScript()
{
    // Nothing happens when no memo editor hook is set.
    if (!EditorHooks.Memo)
        return;
    // The designer's script editor edits objects: the page's script goes through a
    // control object of no page (which has a script and no text).
    TfrControl standIn;
    standIn.Name = Name;
    standIn.Script = Script;
    EditorHooks.Memo(&standIn);
    // The script is copied back whether or not the editor changed it.
    Script = standIn.Script;
}

// ---------------------------------------------------------------------------

TfrPages::TfrPages(TfrReport *parent) : m_parent(parent) {}

TfrPages::~TfrPages()
{
    Clear();
}

void TfrPages::Clear()
{
    // The same swap-first pattern as TfrPage::Clear: m_pages is empty while the pages are deleted.
    const QList<TfrPage *> pages = std::exchange(m_pages, {});
    for (TfrPage *p : pages) {
        if (CurrentPage == p)
            CurrentPage = nullptr;
        delete p;
    }
}

int TfrPages::Add()
{
    // The printer is made available before the page is built; the new page has the default paper
    // code, width and height 0 and portrait orientation, and its index is returned.
    EnsureReportPrinter();
    auto *p = new TfrPage(DefaultPaperCode, 0, 0, frDefaultBin, poPortrait);
    m_pages.append(p);
    return int(m_pages.size()) - 1;
}

void TfrPages::Append(TfrPage *page)
{
    // Takes ownership as it is, without resetting the page's fields.
    m_pages.append(page);
}

void TfrPages::Delete(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    TfrPage *p = m_pages.takeAt(index);
    if (CurrentPage == p)
        CurrentPage = nullptr;
    delete p;
}

void TfrPages::Move(int from, int to)
{
    // If either index is out of range, nothing moves.
    if (from < 0 || from >= m_pages.size() || to < 0 || to >= m_pages.size())
        return;
    m_pages.move(from, to);
}

void TfrPages::Release()
{
    // Drops the pointers without deleting them, so Clear and the destructor no longer free those
    // pages.
    m_pages.clear();
}
