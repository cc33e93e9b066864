/*
 * Connects the object inspector to report objects. FillInspectorRows builds rows for the page or
 * for the selection, keeping only the properties every selected object shows. It merges their
 * values into one text per row and shows sizes in the report's units. RefuseTypedValue checks a
 * typed value against enum codes and limits and returns a message, or empty text to accept it.
 * ApplyPropertyToObjects then writes the value to each selected view, subject to name and move or
 * size restrictions. FormatMeasure and MeasureValue convert in the two directions; units of 0, or
 * a page other than a report page, mean plain pixels.
 */
#include "report/designer/frinspectorbinding.h"

#include "report/designer/frdesignmodel.h"

#include "report/engine/frband.h"
#include "report/engine/frcontrol.h"
#include "report/engine/frglobals.h"
#include "report/engine/frlocale.h"
#include "report/engine/frpage.h"
#include "report/engine/frreport.h"
#include "report/engine/frutils.h"
#include "report/engine/frvalue.h"
#include "report/engine/frview.h"

#include "report/designer/frinspprop.h"

#include <QWidget>

#include "report/engine/frlimits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A descriptor whose flags are all zero is not shown.
bool shown(const TfrPropRec *d) { return d && d->PropFlags != 0; }

QStringList shownNames(TfrObject *o)
{
    QStringList names;
    for (const auto &d : o->PropertyList)
        if (shown(d.get()))
            names << d->Name;
    return names;
}

QString valueText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return frVarToStr(v);
}

// One object's values into the row texts: an editor row without text shows its name in
// brackets; objects that disagree leave the text empty.
void readValues(TfrObject *o, const QStringList &names, QStringList &values)
{
    for (int i = 0; i < names.size(); ++i) {
        const TfrPropRec *d = o->FindPropRec(names[i]);
        if (!d)
            continue;
        // A row with an editor that is not a string shows "(Name)" instead of a value.
        const QString text = (d->PropFlags & frdtHasEditor) && !(d->PropFlags & frdtString)
                                 ? QLatin1Char('(') + names[i] + QLatin1Char(')')
                                 : valueText(o->GetPropValue(names[i]));
        // "-" marks a row not yet read. The first object sets the text, and a later object that
        // differs clears it. A cleared row stays empty unless a later text is empty too; for
        // example, Left values of 10 and 20 leave the row empty.
        if (values[i] == QLatin1String("-"))
            values[i] = text;
        else if (values[i] != text)
            values[i].clear();
    }
}

void sortNames(QStringList &names)
{
    // Sorted without regard to case, so "left" and "Left" sort together.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}
} // namespace

QString FormatMeasure(const QString &text, int units, bool reportPage)
{
    // When a conversion applies, the pixel value is shown in units as fixed text. Otherwise it is
    // shown with at most 4 significant digits, for example 3.14159 as "3.142", using the engine's
    // decimal separator.
    const double v = ParseFloatText(text);
    if (units != 0 && reportPage)
        return frFixedText(PixelsToUnits(v, units));
    QString out = QString::number(v, 'g', 4);
    return out.replace(QLatin1Char('.'), GetEngineLocale()->DecimalSeparator);
}

QVariant MeasureValue(const QVariant &value, quint16 descriptorFlags, int units, bool reportPage)
{
    const double v = frVarToFloat(value);
    const double px = units != 0 && reportPage ? UnitsToPixels(v, units) : v;
    // A descriptor that is only frdtSize gives a rounded integer of pixels; a size combined with
    // other flags stays a double.
    if ((descriptorFlags & ~frdtSize) == 0)
        return frRound(px);
    return px;
}

TfrInspectorContent FillInspectorRows(const std::vector<TfrView *> &selection, TfrPage *page, int pageIndex,
                                      int units)
{
    TfrInspectorContent c;
    // A missing page counts as a report page, so units still convert.
    const bool reportPage = !page || page->PageType == ptReport;
    QStringList names;
    TfrObject *describing = nullptr;
    std::vector<TfrObject *> read;
    // With nothing selected, the rows describe the page itself, named with its 1-based number, for
    // example "Page1" for index 0.
    if (selection.empty()) {
        if (!page)
            return c;
        page->DefinePropList();
        names = shownNames(page);
        c.Object = page;
        c.Name = QStringLiteral("Page") + QString::number(pageIndex + 1);
        describing = page;
        read.push_back(page);
    } else {
        const bool several = selection.size() > 1;
        for (size_t i = 0; i < selection.size(); ++i) {
            TfrView *v = selection[i];
            v->DefinePropList();
            const QStringList own = shownNames(v);
            // Each later object narrows the names to those it also shows, compared without regard
            // to case.
            if (i == 0)
                names = own;
            else
                names.erase(std::remove_if(names.begin(), names.end(),
                                           [&own](const QString &n) { return !own.contains(n, Qt::CaseInsensitive); }),
                            names.end());
            // With several objects selected, properties flagged frdtOneObject are dropped.
            if (several)
                names.erase(std::remove_if(names.begin(), names.end(),
                                           [v](const QString &n) {
                                               const TfrPropRec *d = v->FindPropRec(n);
                                               return d && (d->PropFlags & frdtOneObject);
                                           }),
                            names.end());
            read.push_back(v);
        }
        // Object and Name are set only for a single selection. With several objects they keep the
        // TfrInspectorContent defaults.
        if (!several) {
            c.Object = selection.front();
            c.Name = selection.front()->Name;
        }
        // Editor, enum and flag details of each row come from the last selected object.
        describing = selection.back();
    }
    sortNames(names);
    QStringList values(names.size(), QStringLiteral("-"));
    for (TfrObject *o : read)
        readValues(o, names, values);
    for (int i = 0; i < names.size(); ++i) {
        const TfrPropRec *d = describing->FindPropRec(names[i]);
        if (!d)
            continue;
        TfrInspectorRow row;
        row.Name = names[i];
        row.Value = values[i];
        row.Editor = d->PropEditor;
        row.EnumCodes = d->EnumCodes;
        row.Enum = d->Enum;
        row.Flags = d->PropFlags;
        // Size values are reformatted in units. A row flagged only frdtSize becomes a float row
        // when converting and an integer row otherwise; any other size row just loses frdtSize.
        if (d->PropFlags & frdtSize) {
            if (!row.Value.isEmpty())
                row.Value = FormatMeasure(row.Value, units, reportPage);
            if (d->PropFlags == frdtSize)
                row.Flags = units != 0 && reportPage ? frdtFloat : frdtInteger;
            else
                row.Flags &= ~frdtSize;
        }
        c.Rows.push_back(std::move(row));
    }
    return c;
}

QString RefuseTypedValue(const std::vector<TfrView *> &selection, TfrPage *page, const QString &name,
                         const QString &typed, const QVariant &value, quint16 rowFlags, const QVariant &enumCodes,
                         const QStringList &enumNames, int units)
{
    // An enum row accepts only an integer equal to one of the codes. With codes 0, 1 and 2, a
    // typed 5 is refused with a message listing the enum names.
    if ((rowFlags & frdtEnum) && enumCodes.typeId() == QMetaType::QVariantList) {
        const QVariantList codes = enumCodes.toList();
        bool ok = false;
        const qint64 code = value.toLongLong(&ok);
        for (const QVariant &c : codes)
            if (ok && c.toLongLong() == code)
                return QString();
        return QStringLiteral("%1 不能设为 %2：应为 %3 之一")
            .arg(name, frQuotedValue(typed), enumNames.join(QStringLiteral("、")));
    }
    // Rows that are neither integer nor float are never refused here.
    if (!(rowFlags & (frdtInteger | frdtFloat)))
        return QString();
    const double typedValue = frVarToFloat(value);
    const bool reportPage = !page || page->PageType == ptReport;
    std::vector<TfrObject *> targets(selection.begin(), selection.end());
    // With nothing selected, the page is the object checked.
    if (targets.empty() && page)
        targets.push_back(page);
    for (TfrObject *o : targets) {
        EnsurePropList(o);
        const TfrPropRec *d = o->FindPropRec(name);
        const bool measure = d && (d->PropFlags & frdtSize);
        const bool converted = measure && units != 0 && reportPage;
        auto *view = dynamic_cast<TfrView *>(o);
        // The paper of a report page is kept in tenths of a millimetre.
        const bool paper = !view && reportPage
                           && (name.compare(QLatin1String("Width"), Qt::CaseInsensitive) == 0
                               || name.compare(QLatin1String("Height"), Qt::CaseInsensitive) == 0);
        // The typed value is turned into what would be stored: pixels when converting, rounded for
        // pure sizes, and tenths of a millimetre for paper, so the limit compares like with like.
        double stored = converted ? UnitsToPixels(typedValue, units) : typedValue;
        if (measure && (d->PropFlags & ~frdtSize) == 0 && std::isfinite(stored))
            stored = frRound(stored);
        if (paper && std::isfinite(stored))
            stored = frPageUnitsToTenths(stored);
        // Views and pages have separate limit tables. The first target out of range ends the check
        // with its message.
        const TfrLimit *l = view ? frViewLimit(*view, name) : frPageLimit(*static_cast<TfrPage *>(o), name);
        if (l) {
            if (frWithinTyped(*l, stored))
                continue;
            // The range as the row shows its values.
            auto shown = [&](double bound, bool upper) {
                // Paper bounds are turned back into page units, with the lower bound rounded up
                // and the upper rounded down so the range shown lies inside the limit. When
                // converting, a bound is shown in units with 2 decimals.
                const double px = paper ? frTenthsToPageUnits(bound) : bound;
                if (!converted)
                    return QString::number(paper ? (upper ? std::floor(px) : std::ceil(px)) : px, 'g', 15);
                return QString::number(PixelsToUnits(px, units), 'f', 2).replace(QLatin1Char('.'),
                                                                                GetEngineLocale()->DecimalSeparator);
            };
            return frTypedRangeText(name, typed, shown(l->TypedMin, false), shown(l->TypedMax, true));
        }
        // Without a limit, the stored value must fit a qint32. A NaN fails both comparisons and is
        // refused as well.
        const double low = std::numeric_limits<qint32>::min(), high = std::numeric_limits<qint32>::max();
        if (!(stored >= low && stored <= high))
            return frTypedRangeText(name, typed, QString::number(low, 'g', 15), QString::number(high, 'g', 15));
    }
    return QString();
}

QStringList ListObjectNames(TfrPage *page, int pageCount)
{
    QStringList out;
    // Lists the page's object names first, then "Page1" to "PageN", numbered from 1.
    if (page)
        for (TfrView *v : page->Objects)
            out << v->Name;
    for (int i = 1; i <= pageCount; ++i)
        out << QStringLiteral("Page") + QString::number(i);
    return out;
}

void ApplyPropertyToObjects(const std::vector<TfrView *> &selection, TfrPage *page, const QString &name,
                            const QVariant &value, int units, quint16 designerRestrictions)
{
    const bool reportPage = !page || page->PageType == ptReport;
    // Uppercased once, so property names match in any case.
    const QString n = name.toUpper();
    for (TfrView *v : selection) {
        if (n == QLatin1String("NAME")) {
            const QString newName = value.toString();
            // An empty name, or one already used in the report, on the page or (for controls) in
            // the dialog form, is skipped without a message. Views locked with frrfDontModify are
            // skipped as well.
            bool taken = newName.isEmpty() || (CurrentReport && CurrentReport->FindObject(newName))
                         || (page && page->FindObject(newName));
            if (!taken && dynamic_cast<TfrControl *>(v))
                if (QWidget *form = frDialogForm())
                    taken = form->findChild<QObject *>(newName) != nullptr;
            if (taken || (v->Restrictions & frrfDontModify))
                continue;
            // Band references are renamed first, while the view still carries its old name.
            RenameBandReferences(page, v->Name, newName);
            v->SetPropValue(name, newName);
            continue;
        }
        // Either the object's own restriction or the designer-wide one blocks moving or sizing.
        if ((n == QLatin1String("LEFT") || n == QLatin1String("TOP"))
            && ((v->Restrictions & frrfDontMove) || (designerRestrictions & frdrDontMoveObj)))
            continue;
        if ((n == QLatin1String("WIDTH") || n == QLatin1String("HEIGHT"))
            && ((v->Restrictions & frrfDontSize) || (designerRestrictions & frdrDontSizeObj)))
            continue;
        EnsurePropList(v);
        const TfrPropRec *d = v->FindPropRec(name);
        // Size values go back to pixels through MeasureValue; any other value is written as given.
        if (d && (d->PropFlags & frdtSize))
            v->SetPropValue(name, MeasureValue(value, d->PropFlags, units, reportPage));
        else
            v->SetPropValue(name, value);
    }
}
