/*
 * These are pure helpers for the designer's dialogs and file commands, and none of them touches a
 * widget. Expression pieces are assembled as text. Variable lists go back and forth between the
 * dictionary's stored form, where categories carry a leading blank, and the editor's lines, where
 * variables carry one instead. Page options are converted between page units and millimetres, and
 * a font's dialog state is compared so that only the changed attributes reach the stored font. The
 * file helpers supply the filters, extensions and formats used by the save and open commands.
 */
#include "report/designer/frdesignerrules.h"
#include "report/designer/frdesignmodel.h"

#include "report/engine/frlocale.h"
#include "report/engine/frpage.h"
#include "report/engine/frutils.h"
#include "report/engine/frvariables.h"

#include <QFontDatabase>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
// Stored categories are recognised by a leading blank; plain variable names have none.
bool isCategory(const QString &name) { return name.startsWith(QLatin1Char(' ')); }
} // namespace

QString BracketIfNeeded(const QString &name)
{
    for (const QChar c : name) {
        // Upper-casing lets one range check accept lowercase too. Any other character, a blank or
        // a non-ASCII letter, brackets the whole name: "Order Date" becomes "[Order Date]".
        const QChar u = c.toUpper();
        const bool plain = (u >= QLatin1Char('A') && u <= QLatin1Char('Z')) || (u >= QLatin1Char('0') && u <= QLatin1Char('9'))
                           || u == QLatin1Char('_') || u == QLatin1Char('.');
        if (!plain)
            return QLatin1Char('[') + name + QLatin1Char(']');
    }
    return name;
}

QString FieldReference(const QString &dataSet, const QString &field)
{
    return dataSet + QStringLiteral(".\"") + field + QLatin1Char('"');
}

int FunctionArgumentCount(const QString &callPattern)
{
    // "COPY(<String>, <From>, <Count>)" has two commas, so 3; a pattern without commas gives 1,
    // and five commas are still capped at 3.
    return 1 + qMin(2, int(callPattern.count(QLatin1Char(','))));
}

QString FunctionCallText(const QString &name, const QString &a1, const QString &a2, const QString &a3)
{
    // Example: ("COPY", "s", "", "3") gives "COPY(s, 3)", because an empty second argument is
    // skipped rather than kept as a gap.
    QString s = name + QLatin1Char('(') + a1;
    if (!a2.isEmpty())
        s += QStringLiteral(", ") + a2;
    if (!a3.isEmpty())
        s += QStringLiteral(", ") + a3;
    return s + QLatin1Char(')');
}

const QList<TfrSystemVariable> &SystemVariables()
{
    // Built once on first call; the order here fixes the indices used by SystemVariableCaptions
    // and SystemVariableIndex.
    static const QList<TfrSystemVariable> list = {
        {55110, "PAGE#"},        {55112, "DATE"},    {55113, "TIME"},     {55114, "LINE#"},
        {55115, "LINETHROUGH#"}, {55116, "COLUMN#"}, {55117, "CURRENT#"}, {55118, "TOTALPAGES"},
    };
    return list;
}

QStringList SystemVariableCaptions()
{
    QStringList l;
    for (const TfrSystemVariable &v : SystemVariables())
        l << GetLocalizedString(v.DisplayId);
    return l;
}

int SystemVariableIndex(const QString &name)
{
    const QList<TfrSystemVariable> &list = SystemVariables();
    for (int i = 0; i < list.size(); ++i)
        if (name.compare(QLatin1String(list[i].Name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---------------------------------------------------------------------------

QStringList VariableListLines(const TfrVariables &variables)
{
    QStringList lines;
    for (int i = 0; i < variables.Count(); ++i) {
        const QString name = variables.GetName(i);
        // Stored " Totals" shows as "Totals" (capped at 255 characters), and the variable "Sum"
        // shows as " Sum". ApplyVariableListLines reverses this mapping.
        lines << (isCategory(name) ? name.mid(1, 255) : QLatin1Char(' ') + name);
    }
    return lines;
}

void ApplyVariableListLines(TfrVariables &variables, const QStringList &lines)
{
    TfrVariables rebuilt;
    for (const QString &line : lines) {
        // Lines holding only whitespace are skipped as well.
        if (line.trimmed().isEmpty())
            continue;
        // A blank in front marks a variable (the blank goes); a category gets its blank.
        const QString name = line.startsWith(QLatin1Char(' ')) ? line.mid(1, 255) : QLatin1Char(' ') + line;
        // The first occurrence of a name wins; later duplicates are dropped with their positions.
        if (rebuilt.Contains(name))
            continue;
        const int was = variables.IndexOf(name);
        // Values are carried over only by exact name, so a renamed variable starts empty.
        rebuilt.SetValue(name, was >= 0 ? variables.GetValueAt(was) : QVariant(QString()));
    }
    // The old list is replaced only once the new one is complete.
    variables.Clear();
    variables.Assign(rebuilt);
}

namespace {
// Keeps counting past any limit: a taken name is never handed out again.
QString firstFree(const TfrVariables &variables, const QString &prefix, const QString &stem)
{
    // The prefix matters only for the lookup. With " Category1" and " Category2" taken,
    // "Category3" is returned without its blank.
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (!variables.Contains(prefix + name))
            return name;
    }
}
} // namespace

QString NewCategoryName(const TfrVariables &variables)
{
    return firstFree(variables, QStringLiteral(" "), QStringLiteral("Category"));
}

QString NewVariableName(const TfrVariables &variables)
{
    return firstFree(variables, QString(), QStringLiteral("Variable"));
}

// ---------------------------------------------------------------------------

TfrPageOptions PageOptionsOf(const TfrPage &page, bool unlimitedHeight)
{
    TfrPageOptions o;
    o.PrintToPrevPage = page.PrintToPrevPage;
    // The dialog's "stretch" is the inverse of the page using its margins.
    o.StretchToPrintArea = !page.UseMargins;
    o.UnlimitedHeight = unlimitedHeight;
    o.Orientation = page.pgOr;
    o.PaperCode = page.pgSize;
    // Only a custom paper fills in the size: tenths become millimetres, so 2100 becomes 210.0.
    // Other papers leave the size at 0.
    if (page.pgSize == frCustomPaper) {
        o.PaperWidth = page.pgWidth / 10.0;
        o.PaperHeight = page.pgHeight / 10.0;
    }
    o.Bin = page.pgBin;
    // Page units convert to millimetres at 5/18, so a margin of 36 units becomes 10 mm.
    o.MarginLeft = page.MarginLeft * 5.0 / 18;
    o.MarginTop = page.MarginTop * 5.0 / 18;
    o.MarginRight = page.MarginRight * 5.0 / 18;
    o.MarginBottom = page.MarginBottom * 5.0 / 18;
    o.ColumnGap = page.ColGap * 5.0 / 18;
    o.Columns = page.ColCount;
    return o;
}

void ApplyPageOptions(TfrPage &page, const TfrPageOptions &o)
{
    page.PrintToPrevPage = o.PrintToPrevPage;
    page.UseMargins = !o.StretchToPrintArea;
    // For any paper other than custom, width and height are passed to ChangePaper as 0.
    int width = 0, height = 0;
    if (o.PaperCode == frCustomPaper) {
        width = frRoundEven(o.PaperWidth * 10);
        height = frRoundEven(o.PaperHeight * 10);
    }
    // The inverse of PageOptionsOf: 10 mm gives 36 units. Rounding is half-to-even, so 2.5 mm,
    // which is 9.0 units exactly, stays 9.
    auto units = [](double mm) { return frRoundEven(mm * 18 / 5); };
    page.MarginLeft = units(o.MarginLeft);
    page.MarginTop = units(o.MarginTop);
    page.MarginRight = units(o.MarginRight);
    page.MarginBottom = units(o.MarginBottom);
    page.ColGap = units(o.ColumnGap);
    page.ColCount = o.Columns;
    // The paper is changed last, after the margins and columns are set. UnlimitedHeight is not
    // written to the page here.
    page.ChangePaper(o.PaperCode, width, height, o.Bin, o.Orientation);
}

QFont FontDialogFont(const TfrFont &stored)
{
    const QString family = MapFontFamily(stored.Name);
    QFont f(family);
    // The size is kept between 1 and 1000 points before reaching the dialog.
    f.setPointSize(std::clamp(stored.Size, 1, 1000));
    f.setUnderline(stored.Style.underline);
    f.setStrikeOut(stored.Style.strikeOut);
    f.setBold(stored.Style.bold);
    f.setItalic(stored.Style.italic);
    // The dialog picks its style by name (else the first it lists, which may be bold or
    // oblique): one of the family's own of the stored weight and slant, the plain weight
    // preferred, then the shortest name ("Book" before "Condensed").
    QString best;
    int bestScore = -1;
    for (const QString &style : QFontDatabase::styles(family)) {
        const QFont face = QFontDatabase::font(family, style, f.pointSize());
        if (face.bold() != stored.Style.bold || face.italic() != stored.Style.italic)
            continue;
        // Example: for a bold font, among the styles "Bold", "Bold Condensed" and "Semibold",
        // "Semibold" is dropped if it does not report bold. Of the rest, those at exactly
        // QFont::Bold score 1, and on a tie the shorter "Bold" wins.
        const int score = face.weight() == (stored.Style.bold ? QFont::Bold : QFont::Normal) ? 1 : 0;
        if (score > bestScore || (score == bestScore && style.size() < best.size())) {
            best = style;
            bestScore = score;
        }
    }
    // If no installed style matches, the style name is left unset.
    if (!best.isEmpty())
        f.setStyleName(best);
    return f;
}

TfrFontChange FontChangeBetween(const QFont &offered, const QFont &chosen)
{
    TfrFontChange c;
    if (chosen.family() != offered.family())
        c.Name = chosen.family();
    // pointSize() is -1 for a pixel-sized font, so such a dialog result never changes the stored
    // size.
    if (chosen.pointSize() > 0 && chosen.pointSize() != offered.pointSize())
        c.Size = chosen.pointSize();
    if (chosen.bold() != offered.bold())
        c.Bold = chosen.bold();
    if (chosen.italic() != offered.italic())
        c.Italic = chosen.italic();
    if (chosen.underline() != offered.underline())
        c.Underline = chosen.underline();
    if (chosen.strikeOut() != offered.strikeOut())
        c.StrikeOut = chosen.strikeOut();
    return c;
}

void ApplyFontChange(TfrFont &font, const TfrFontChange &c)
{
    if (c.Name)
        font.Name = SystemFamilyName(*c.Name);
    if (c.Size)
        font.Size = *c.Size;
    if (c.Bold)
        font.Style.bold = *c.Bold;
    if (c.Italic)
        font.Style.italic = *c.Italic;
    if (c.Underline)
        font.Style.underline = *c.Underline;
    if (c.StrikeOut)
        font.Style.strikeOut = *c.StrikeOut;
}

QString SystemFamilyName(const QString &listed)
{
    // Only a bracketed part at the very end, with the blanks before it, is removed: "Sans
    // [Foundry]" becomes "Sans", and a name without one is returned unchanged.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    return QString(listed).remove(foundry);
}

QString MillimetreText(double mm)
{
    // 25.4 shows as "25.4" and 12.3456 as "12.35".
    return QString::number(mm, 'g', 4);
}

bool ReadMillimetres(const QString &text, double &mm)
{
    try {
        // A parse exception means the text is not a number. mm is still written when the result is
        // infinite or NaN, but false is returned.
        mm = ParseFloatText(text);
    } catch (const std::exception &) {
        return false;
    }
    return std::isfinite(mm);
}

// ---------------------------------------------------------------------------

QString SaveFilter()
{
    // The filter entries follow TfrSaveFormat, so a selected filter index is also the format.
    return GetLocalizedString(55213) + QStringLiteral(" (*.frf);;") + GetLocalizedString(55481) + QStringLiteral(" (*.xml);;") + GetLocalizedString(55214)
           + QStringLiteral(" (*.frt);;") + GetLocalizedString(55215) + QStringLiteral(" (*.frd)");
}

QString OpenFilter()
{
    // Only report and dictionary files can be opened; XML and template entries are absent.
    return GetLocalizedString(55213) + QStringLiteral(" (*.frf);;") + GetLocalizedString(55215) + QStringLiteral(" (*.frd)");
}

QString SaveFormatExtension(int format)
{
    switch (format) {
    case sfXml: return QStringLiteral(".xml");
    case sfTemplate: return QStringLiteral(".frt");
    case sfDictionary: return QStringLiteral(".frd");
    // sfReport and any unknown format both give ".frf".
    default: return QStringLiteral(".frf");
    }
}

QString ReplaceExtension(const QString &fileName, const QString &extension)
{
    QString s = fileName;
    const int slash = int(s.lastIndexOf(QLatin1Char('/')));
    const int dot = int(s.lastIndexOf(QLatin1Char('.')));
    // Only a dot after the last "/" counts. "dir.v2/report" keeps its name and gains the
    // extension, while "r.xml" becomes "r" plus the extension. Backslashes are not treated as
    // separators.
    if (dot > slash)
        s.truncate(dot);
    return s + extension;
}

int DocumentFormat(const QString &fileName)
{
    // The match ignores case, so ".XML" counts. Every other name, ".frt" included, is saved as a
    // report.
    return fileName.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive) ? sfXml : sfReport;
}
