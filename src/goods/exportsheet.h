#pragma once
// What an export writes, without widgets: the rules that fill a sheet build it, and
// goods/excelexport.h writes it into a workbook.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace orv {

// One sheet as a list window hands it over. Columns are numbered from 1.
struct ExportSheet {
    QStringList headers;
    QList<QStringList> rows;    // texts of the data columns, totals row included
    QList<int> textColumns;     // columns formatted as text ("@"), so codes keep their leading zeros
    QMap<int, double> widths;   // column widths in characters
    QString summary;            // written into column 1 of the row after the data, when not empty
};

} // namespace orv
