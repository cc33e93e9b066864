#pragma once
// What the object inspector shows of the designer's selection, and how a value
// typed there reaches the objects, without widgets: the rows are the properties
// the selected objects have in common (or the page's when nothing is selected),
// measures in the designer's units on report pages.
#include "report/engine/frobject.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class TfrPage;
class TfrView;

struct TfrInspectorRow {
    QString Name;
    QString Value;          // the text before the row's own conversion
    TfrPropEditor Editor;
    QVariant EnumCodes;
    QStringList Enum;
    quint16 Flags = 0;      // a measure's 0x80 turned into integer or float
};

struct TfrInspectorContent {
    std::vector<TfrInspectorRow> Rows;
    TfrObject *Object = nullptr;   // one object, or the page
    QString Name;                  // its name ("Page2" for the second page)
};

// The rows of the selection (in list order), or of `page` when it is empty. Units:
// 0 pixels, 1 millimetres, 2 inches; measures use them on report pages only.
TfrInspectorContent FillInspectorRows(const std::vector<TfrView *> &selection, TfrPage *page, int pageIndex,
                                      int units);

// A measure's text for the row: in the designer's units with 2 decimals on a report
// page, else a whole number of pixels.
QString FormatMeasure(const QString &text, int units, bool reportPage);

// The names of the page's objects in list order, then "Page1" to "PageN".
QStringList ListObjectNames(TfrPage *page, int pageCount);

// Sets one property on every selected object as the inspector does: a "Name" only when
// no object of the report (and, for a dialog control, no control of the dialog form)
// has it and the object may be modified, renaming band references; "Left"/"Top" not on
// objects that may not move, "Width"/"Height" not on those that may not be sized
// (designer restrictions as TfrDesignModel keeps them); measures from the designer's units.
void ApplyPropertyToObjects(const std::vector<TfrView *> &selection, TfrPage *page, const QString &name,
                            const QVariant &value, int units, quint16 designerRestrictions);
// Why a value typed into the row `name` may not be set on the selection (or on `page` when
// the selection is empty); empty when it may. Refused: an enumeration's value that is none of
// its list, a number beyond what every target keeps (frlimits.h: a measure checked in pixels,
// a report page's paper in tenths of a millimetre) and a whole number beyond 32 bits. The
// message names the row and tells the range in the designer's units; `typed` is the row's
// text. `rowFlags`, `enumCodes` and `enumNames` are the row's.
QString RefuseTypedValue(const std::vector<TfrView *> &selection, TfrPage *page, const QString &name,
                         const QString &typed, const QVariant &value, quint16 rowFlags, const QVariant &enumCodes,
                         const QStringList &enumNames, int units);
// A measure's value for SetPropValue: whole pixels for a whole-number property (flags 0x80 alone).
QVariant MeasureValue(const QVariant &value, quint16 descriptorFlags, int units, bool reportPage);
