#pragma once
// The export every list window offers: the list is written into a new .xlsx workbook
// that is then opened with the desktop's spreadsheet program.
#include "goods/exportsheet.h"
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

namespace orv {

// A cell of a number column is written as a number when its text is a plain decimal number a
// spreadsheet holds exactly (at most 15 significant digits, no leading zeros); any other text
// there (a totals label, an empty cell) stays a text.
bool exportAsNumber(const QString &text, double *value);

// Writes the workbook; false with the reason on failure.
bool writeXlsx(const QString &path, const ExportSheet &sheet, QString *error = nullptr);

class ExcelExport {
public:
    // The shared sequence: nothing on an empty list; "确认导出excel表吗？" (OK/Cancel);
    // the workbook; "数据导出完成!"; opened with the default application, or, when the desktop
    // has none for it, a message that says where the workbook was saved.
    // Returns the file written, or an empty text when nothing was exported.
    static QString run(QWidget *parent, const ExportSheet &sheet, const QString &baseName);
    static QString notOpenedText(const QString &path);

    // Exports are kept as files in the user's documents folder, named after the list and
    // the time, so the operator finds them again whether or not they save them elsewhere.
    static QString outputFolder();
    static void setOutputFolder(const QString &folder); // tests; empty restores the default
    static QString newFilePath(const QString &baseName);
};

} // namespace orv
