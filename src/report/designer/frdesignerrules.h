#pragma once
// The rules behind the designer's file commands and dialogs, without widgets:
// expression texts, the variable-list editor's lines, the dictionary's new names,
// the page options as numbers, and the file formats of the save command.
#include "report/engine/frfonts.h"
#include "report/engine/frprinter.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

class TfrPage;
class TfrVariables;

// --- expressions

// The name itself when it consists of A-Z (either case), digits, "_" and "."; else in
// square brackets. An empty name stays empty.
QString BracketIfNeeded(const QString &name);
// A field as expressions name it: DataSet."Field".
QString FieldReference(const QString &dataSet, const QString &field);
// How many argument fields a call pattern such as "COPY(<String>, <From>, <Count>)"
// enables: one, and one more per comma, at most three.
int FunctionArgumentCount(const QString &callPattern);
// Name(a1, a2, a3): the second and third only when not empty; an empty first argument
// is kept, so "Name(, b)" is what an empty first field with a second gives.
QString FunctionCallText(const QString &name, const QString &a1, const QString &a2, const QString &a3);

// The system variables offered as values: the display text's resource id and the name
// stored in a variable.
struct TfrSystemVariable {
    int DisplayId;
    const char *Name;
};
const QList<TfrSystemVariable> &SystemVariables();
// The display texts, in order.
QStringList SystemVariableCaptions();
// Index of a stored name (case-insensitive), -1 when it is none.
int SystemVariableIndex(const QString &name);

// --- variables

// The lines the variable-list editor shows: categories without their leading blank,
// variables indented by one.
QStringList VariableListLines(const TfrVariables &variables);
// Rebuilds the list from edited lines: empty lines skipped, a line beginning with a blank
// is a variable (that one blank removed, cut to 255 characters), any other a category;
// a name met twice keeps its first place; values kept by name, new names empty.
void ApplyVariableListLines(TfrVariables &variables, const QStringList &lines);
// "Category" + n and "Variable" + n: the smallest n from 1 not in use.
QString NewCategoryName(const TfrVariables &variables);
QString NewVariableName(const TfrVariables &variables);

// --- page options

// The page options in the dialog's terms: millimetres, a paper code and a bin code.
struct TfrPageOptions {
    bool PrintToPrevPage = false;
    bool StretchToPrintArea = false;   // the page does not use its margins
    bool UnlimitedHeight = false;      // a designer option shown with the page
    int Orientation = poPortrait;
    int PaperCode = 9;
    double PaperWidth = 0, PaperHeight = 0;   // millimetres, for the custom size only
    int Bin = frDefaultBin;
    double MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
    double ColumnGap = 0;
    int Columns = 1;
};
// Reads the page (18 page units are 5 mm; the paper keeps tenths of a millimetre).
TfrPageOptions PageOptionsOf(const TfrPage &page, bool unlimitedHeight);
// Writes them back: margins and gap rounded to page units, the custom size to tenths of
// a millimetre (halves to even), then the paper is changed through the printer layer.
void ApplyPageOptions(TfrPage &page, const TfrPageOptions &options);
// A measure as the dialog shows it: four significant digits.
QString MillimetreText(double mm);
// A measure typed in the dialog ("," or "." as the separator); false when it is none.
bool ReadMillimetres(const QString &text, double &mm);

// --- the font dialog

// The font the font dialog opens on for a stored font: the family the page draws it with (a
// face the system lacks shows as its stand-in), the installed style of its weight and slant,
// its size in points, underline and strike-out.
QFont FontDialogFont(const TfrFont &stored);
// What the operator changed between the font the dialog opened on (as the dialog itself
// reported it before the operator touched it) and the one it closed with.
struct TfrFontChange {
    std::optional<QString> Name;
    std::optional<int> Size;
    std::optional<bool> Bold, Italic, Underline, StrikeOut;
    bool Empty() const { return !Name && !Size && !Bold && !Italic && !Underline && !StrikeOut; }
};
TfrFontChange FontChangeBetween(const QFont &offered, const QFont &chosen);
// Only the changed attributes reach a stored font; the family as the system names it.
void ApplyFontChange(TfrFont &font, const TfrFontChange &change);
// A family as the system names it: the font list's " [foundry]" that tells apart one family
// name of several foundries dropped.
QString SystemFamilyName(const QString &listed);

// --- files

// The formats of the save-as dialog, in the order of its filter.
enum TfrSaveFormat { sfReport = 0, sfXml = 1, sfTemplate = 2, sfDictionary = 3 };
// "OrvReport 表单 (*.frf);;XML 报表表单 (*.xml);;报表模版 (*.frt);;报表字典 (*.frd)".
QString SaveFilter();
// "OrvReport 表单 (*.frf);;报表字典 (*.frd)".
QString OpenFilter();
// The extension of a format, with its dot.
QString SaveFormatExtension(int format);
// The name with its extension (after the last dot of the file name) replaced.
QString ReplaceExtension(const QString &fileName, const QString &extension);
// The format a document name is written in again by the save command (XML names stay XML).
int DocumentFormat(const QString &fileName);
