/*
 * Holds the bounds tables for plain objects, text objects, bands, report pages and dialog pages,
 * and answers two questions from them: which row bounds a named property of a given object, and
 * which stored value first falls outside its row. Lookup ignores case, and a text object's or
 * band's own table is tried before the table every object shares. The breach checks read the live
 * fields through small name-to-field switches. They report the first failure as a message, or an
 * empty string when every value fits. For objects, a picture's data size is checked last.
 */
#include "report/engine/frlimits.h"

#include "report/engine/frband.h"
#include "report/engine/frmemo.h"
#include "report/engine/frobject.h"
#include "report/engine/frpage.h"
#include "report/engine/frpicture.h"
#include "report/engine/frvalue.h"
#include "report/engine/frview.h"

#include <limits>
#include <optional>

namespace {

// Shorthand for the widest stored coordinate: most rows take ±kC as their file range, so only
// their typed range narrows what is accepted.
constexpr double kC = frMaxStoredCoordinate;
// Older files may hold any column count below the largest one.
constexpr double kAnyInt = std::numeric_limits<qint32>::min();

// Objects of every kind. A size, gap or frame is never typed negative; files made before
// may hold negative ones (a line drawn right to left), and are read as they are.
constexpr TfrLimit kView[] = {
    {"Left", -kC, kC, -kC, kC},
    {"Top", -kC, kC, -kC, kC},
    {"Width", -kC, kC, 0, kC},
    {"Height", -kC, kC, 0, kC},
    {"GapX", -kC, kC, 0, kC},
    {"GapY", -kC, kC, 0, kC},
    {"FrameWidth", 0, kC, 0, 1000},
    {"FrameTyp", 0, 65535, 0, 15},
};
constexpr TfrLimit kMemo[] = {
    {"LineSpacing", -kC, kC, -kC, kC},
    {"CharSpacing", -kC, kC, -kC, kC},
    {"Font.Size", -kC, kC, 1, 1000},
};
constexpr TfrLimit kBand[] = {
    {"Columns", kAnyInt, frMaxBandColumns, 1, frMaxBandColumns},
    {"ColumnWidth", -kC, kC, 0, kC},
    {"ColumnGap", -kC, kC, 0, kC},
    {"NewColumnAfter", -kC, kC, -kC, kC},
};
// A report page: margins and the column gap in page units, its paper in tenths of a
// millimetre. A typed paper stays within 2 m, which the design surface still draws.
constexpr TfrLimit kReportPage[] = {
    {"LeftMargin", -kC, kC, 0, kC},
    {"TopMargin", -kC, kC, 0, kC},
    {"RightMargin", -kC, kC, 0, kC},
    {"BottomMargin", -kC, kC, 0, kC},
    {"ColumnGap", -kC, kC, 0, kC},
    {"Columns", 0, frMaxBandColumns, 0, frMaxBandColumns},
    {"Width", 1, 1000000, 10, 20000},
    {"Height", 1, 1000000, 10, 20000},
};
// A dialog page's window; every page keeps these fields. A typed window stays within what
// a screen shows.
constexpr TfrLimit kDialogPage[] = {
    {"Left", -kC, kC, -10000, 10000},
    {"Top", -kC, kC, -10000, 10000},
    {"Width", -kC, kC, 0, 10000},
    {"Height", -kC, kC, 0, 10000},
};

// A band is recognised by its class alone; frViewLimit uses this to decide whether the band rows
// apply.
bool isBand(const TfrView &v) { return dynamic_cast<const TfrBandView *>(&v) != nullptr; }

// Reads the field behind a row name, matching without regard to case by upper-casing it first.
// Memo and band fields are reached only when the object is of that class; any other name gives
// nullopt, which the breach check skips.
std::optional<double> stored(const TfrView &v, const QString &name)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("LEFT")) return v.Left;
    if (n == QLatin1String("TOP")) return v.Top;
    if (n == QLatin1String("WIDTH")) return v.Width;
    if (n == QLatin1String("HEIGHT")) return v.Height;
    if (n == QLatin1String("GAPX")) return v.GapX;
    if (n == QLatin1String("GAPY")) return v.GapY;
    if (n == QLatin1String("FRAMEWIDTH")) return v.FrameWidth;
    if (n == QLatin1String("FRAMETYP")) return v.FrameTyp;
    if (const auto *m = dynamic_cast<const TfrMemoView *>(&v)) {
        if (n == QLatin1String("LINESPACING")) return m->LineSpacing;
        if (n == QLatin1String("CHARSPACING")) return m->CharSpacing;
        if (n == QLatin1String("FONT.SIZE")) return m->Font.Size;
    }
    if (const auto *b = dynamic_cast<const TfrBandView *>(&v)) {
        if (n == QLatin1String("COLUMNS")) return b->Columns;
        if (n == QLatin1String("COLUMNWIDTH")) return b->ColumnWidth;
        if (n == QLatin1String("COLUMNGAP")) return b->ColumnGap;
        if (n == QLatin1String("NEWCOLUMNAFTER")) return b->NewColumnAfter;
    }
    return std::nullopt;
}

// Expects one of kReportPage's row names: any other name, unknown ones included, falls through to
// pgHeight.
double storedOfReportPage(const TfrPage &p, const QString &n)
{
    if (n == QLatin1String("LeftMargin")) return p.MarginLeft;
    if (n == QLatin1String("TopMargin")) return p.MarginTop;
    if (n == QLatin1String("RightMargin")) return p.MarginRight;
    if (n == QLatin1String("BottomMargin")) return p.MarginBottom;
    if (n == QLatin1String("ColumnGap")) return p.ColGap;
    if (n == QLatin1String("Columns")) return p.ColCount;
    if (n == QLatin1String("Width")) return p.pgWidth;
    return p.pgHeight;
}

// Expects one of kDialogPage's row names: any other name falls through to DialogHeight.
double storedOfDialog(const TfrPage &p, const QString &n)
{
    if (n == QLatin1String("Left")) return p.DialogLeft;
    if (n == QLatin1String("Top")) return p.DialogTop;
    if (n == QLatin1String("Width")) return p.DialogWidth;
    return p.DialogHeight;
}

// Fifteen significant digits show a stored double without rounding noise: 12.5 stays "12.5", and
// 1e300 prints as "1e+300".
QString numberText(double v) { return QString::number(v, 'g', 15); }

// Names the owner, the property, the offending value and the file range (not the typed range),
// since it reports values already held rather than values being typed.
QString breach(const QString &owner, const TfrLimit &l, double value)
{
    return QStringLiteral("%1 的 %2 为 %3，超出了报表文件所能保存的范围（%4 到 %5）")
        .arg(owner, QLatin1String(l.Name), numberText(value), numberText(l.Min), numberText(l.Max));
}

// Local shorthand so the tables below can be passed by array name.
const TfrLimit *find(std::span<const TfrLimit> rows, const QString &name) { return frFindLimit(rows, name); }

} // namespace

// Linear scan returning the first row whose name matches when case is ignored, so "font.size"
// finds the "Font.Size" row; null for an unknown name or an empty table.
const TfrLimit *frFindLimit(std::span<const TfrLimit> rows, const QString &name)
{
    for (const TfrLimit &l : rows)
        if (name.compare(QLatin1String(l.Name), Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

std::span<const TfrLimit> frViewLimits() { return kView; }
std::span<const TfrLimit> frMemoLimits() { return kMemo; }
std::span<const TfrLimit> frBandLimits() { return kBand; }
std::span<const TfrLimit> frReportPageLimits() { return kReportPage; }
std::span<const TfrLimit> frDialogPageLimits() { return kDialogPage; }

// Tries the memo table, then the band table, then the shared one, and the first table holding the
// name decides. A name that only kMemo holds, such as "LineSpacing", gives null on a band or a
// plain object.
const TfrLimit *frViewLimit(const TfrView &view, const QString &name)
{
    if (dynamic_cast<const TfrMemoView *>(&view))
        if (const TfrLimit *l = find(kMemo, name))
            return l;
    if (isBand(view))
        if (const TfrLimit *l = find(kBand, name))
            return l;
    return find(kView, name);
}

// Picks one table by page type alone, so asking a dialog page for "LeftMargin" gives null, and
// asking a report page for its window fields finds the paper rows instead.
const TfrLimit *frPageLimit(const TfrPage &page, const QString &name)
{
    if (page.PageType == ptDialog)
        return find(kDialogPage, name);
    return find(kReportPage, name);
}

// Example: 72 page units × 50 / 18 = 200 tenths. The result is rounded, so converting back need
// not give the exact input.
int frPageUnitsToTenths(double units) { return frRound(units * 50.0 / 18.0); }

// Not rounded: 200 tenths × 18 / 50 gives 72 page units exactly, but 1 tenth gives 0.36.
double frTenthsToPageUnits(double tenths) { return tenths * 18.0 / 50.0; }

QString frTypedRangeText(const QString &field, const QString &typed, const QString &min, const QString &max)
{
    return QStringLiteral("%1 不能设为 %2：应在 %3 到 %4 之间").arg(field, frQuotedValue(typed), min, max);
}

// Shows the row's typed range, the narrower one an operator may enter, in the same number format
// as breach messages.
QString frTypedRangeText(const QString &field, const QString &typed, const TfrLimit &l)
{
    return frTypedRangeText(field, typed, numberText(l.TypedMin), numberText(l.TypedMax));
}

// Both ends are inclusive, so a value equal to TypedMin or TypedMax is accepted.
bool frWithinTyped(const TfrLimit &l, double value) { return value >= l.TypedMin && value <= l.TypedMax; }
// As with the typed range, NaN fails both comparisons and so counts as outside.
bool frWithinStored(const TfrLimit &l, double value) { return value >= l.Min && value <= l.Max; }

// Walks the shared, memo and band tables in turn and returns only the first breach, so a message
// never lists two fields. A field is checked only against the row that frViewLimit would pick for
// this object.
QString frStoredLimitBreach(const TfrView &view)
{
    const QString owner = QStringLiteral("对象 ") + view.Name;
    for (std::span<const TfrLimit> rows : {std::span<const TfrLimit>(kView), std::span<const TfrLimit>(kMemo),
                                           std::span<const TfrLimit>(kBand)})
        for (const TfrLimit &l : rows) {
            const QString name = QLatin1String(l.Name);
            // Skips rows that do not apply to this object's class, such as memo rows on a band.
            if (frViewLimit(view, name) != &l)
                continue;
            if (const std::optional<double> v = stored(view, name); v && !frWithinStored(l, *v))
                return breach(owner, l, *v);
        }
    // Reached only when every bounded field fits; the picture size is the final check.
    return frPictureLimitBreach(view);
}

// Data of exactly frMaxPictureBytes bytes still fits.
QString frPictureSizeBreach(qint64 bytes)
{
    if (bytes <= frMaxPictureBytes)
        return QString();
    return QStringLiteral("图片为 %1 字节，超过了报表文件所能保存的 %2 字节").arg(bytes).arg(frMaxPictureBytes);
}

QString frPictureLimitBreach(const TfrView &view)
{
    const auto *p = dynamic_cast<const TfrPictureView *>(&view);
    if (!p)
        return QString();
    // A picture that reports itself empty counts as 0 bytes, whatever its Data buffer holds.
    const QString why = frPictureSizeBreach(p->Picture.IsEmpty() ? 0 : p->Picture.Data.size());
    return why.isEmpty() ? why : QStringLiteral("对象 ") + view.Name + QStringLiteral(" 的") + why;
}

// Checks both tables whatever the page type, so a report page's window fields and a dialog page's
// paper and margins must also lie within their file ranges.
QString frStoredLimitBreach(const TfrPage &page)
{
    const QString owner = QStringLiteral("页 ") + page.Name;
    for (const TfrLimit &l : kReportPage)
        if (const double v = storedOfReportPage(page, QLatin1String(l.Name)); !frWithinStored(l, v))
            return breach(owner, l, v);
    for (const TfrLimit &l : kDialogPage)
        if (const double v = storedOfDialog(page, QLatin1String(l.Name)); !frWithinStored(l, v))
            return breach(owner, l, v);
    return QString();
}
