#pragma once
// What an export writes, without widgets: the rules that fill a sheet build it, and
// goods/excelexport.h writes it into a workbook.
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace orv {

// One sheet as a list window hands it over. Columns are numbered from 1.
struct ExportSheet {
    QStringList headers;
    QList<QStringList> rows;    // texts of the data columns, totals row included
    // The columns stored as numbers (quantities, prices, amounts, row numbers): written as numbers.
    // Every other column is stored as text (codes, barcodes, document numbers, record IDs,
    // telephone numbers) and is written as text, the column formatted as text ("@"), whatever
    // its cells look like: the barcode 6901234567892 stays a code of 13 digits.
    QList<int> numberColumns;
    QMap<int, double> widths;   // column widths in characters
    QString summary;            // written into column 1 of the row after the data, when not empty
};

// Whether a column the database reports of `type` is stored as numbers.
bool storedAsNumber(QMetaType type);

} // namespace orv
