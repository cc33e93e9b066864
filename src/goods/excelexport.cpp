/*
 * Writes an ExportSheet into an .xlsx workbook through libxlsxwriter and runs the export sequence
 * the operator sees. exportAsNumber decides for each cell of a number column whether it becomes a
 * numeric cell; writeXlsx puts the headers in sheet row 1, then the data rows, then the optional
 * summary. ExcelExport chooses the folder and a file name not yet taken, asks for confirmation,
 * writes, reports, and opens the file. The folder override lives in g_folder and is shared by
 * every call.
 */
#include "goods/excelexport.h"
#include "common/clock.h"
#include "common/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <xlsxwriter.h>

namespace orv {

namespace {
// Empty means the user's documents folder.
QString g_folder;
const QString kCaption = QStringLiteral("提示");
// Row limit of one xlsx sheet, header row included.
constexpr int kMaxSheetRows = 1048576;
} // namespace

// "12.50" strips to significant digits "125" and passes as 12.5; "0012" fails on its leading zero;
// "-0.5" passes, its integer part "0" being a single digit; sixteen significant digits fail.
bool exportAsNumber(const QString &text, double *value)
{
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!plain.match(text).hasMatch())
        return false;
    QString digits = text;
    digits.remove(QRegularExpression("[+-]"));
    const QString intPart = digits.section('.', 0, 0);
    if (intPart.size() > 1 && intPart.startsWith('0'))
        return false;
    QString significant = digits;
    significant.remove('.');
    while (significant.startsWith('0'))
        significant.remove(0, 1);
    // Trailing zeros are dropped only after a decimal point, where they do not count: "12.00"
    // leaves "12", while "1200" keeps all four digits.
    while (significant.endsWith('0') && digits.contains('.') && !significant.isEmpty())
        significant.chop(1);
    if (significant.size() > 15)
        return false;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (ok && value)
        *value = d;
    return ok;
}

bool writeXlsx(const QString &path, const ExportSheet &sheet, QString *error)
{
    // One header row, the data rows and one summary row when there is a summary: 1,048,575 data
    // rows plus a summary make 1,048,577, which is refused.
    const int total = 1 + int(sheet.rows.size()) + (sheet.summary.isEmpty() ? 0 : 1);
    if (total > kMaxSheetRows) {
        if (error)
            *error = QStringLiteral("数据行数超过了一个工作表的上限(%1行)").arg(kMaxSheetRows - 1);
        return false;
    }
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new(file.constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("无法创建文件 %1").arg(path);
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *textFormat = workbook_add_format(wb);
    format_set_num_format_index(textFormat, 49); // the built-in "@"

    // A column given a width is formatted whole; every text cell carries the text format itself.
    for (auto it = sheet.widths.begin(); it != sheet.widths.end(); ++it)
        if (it.key() >= 1)
            worksheet_set_column(ws, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1), it.value(),
                                 sheet.numberColumns.contains(it.key()) ? nullptr : textFormat);

    // col is 0-based while numberColumns counts from 1, hence col + 1. Empty texts leave the cell
    // blank; headers and the summary pass asText and always become text.
    auto put = [&](int row, int col, const QString &value, bool asText) {
        if (value.isEmpty())
            return;
        const bool textCol = !sheet.numberColumns.contains(col + 1);
        double number = 0;
        if (!asText && !textCol && exportAsNumber(value, &number)) {
            worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(col), number, nullptr);
            return;
        }
        const QByteArray utf8 = value.toUtf8();
        worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), utf8.constData(), textCol ? textFormat : nullptr);
    };

    for (int c = 0; c < sheet.headers.size(); ++c)
        put(0, c, sheet.headers[c], true);
    int r = 1;
    for (const QStringList &row : sheet.rows) {
        for (int c = 0; c < row.size(); ++c)
            put(r, c, row[c], false);
        ++r;
    }
    if (!sheet.summary.isEmpty())
        put(r, 0, sheet.summary, true);

    // Errors from writing the file surface here, when the workbook is closed.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        // The library's own words go to the log; the operator reads the cause.
        qWarning("xlsx export to %s: %s", qPrintable(path), lxw_strerror(rc));
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2")
                         .arg(path, rc == LXW_ERROR_CREATING_XLSX_FILE
                                        ? QStringLiteral("文件夹不存在、没有写入权限，或文件正被其他程序打开")
                                        : QStringLiteral("写入时出错，磁盘可能已满"));
        return false;
    }
    return true;
}

QString ExcelExport::outputFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    // Falls back to the home folder when the documents folder is unknown or cannot be created.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QDir().mkpath(dir))
        dir = QDir::homePath();
    return dir;
}

void ExcelExport::setOutputFolder(const QString &folder) { g_folder = folder; }

QString ExcelExport::newFilePath(const QString &baseName)
{
    // Each run of path-breaking characters or whitespace becomes one underscore: "货品 库存" gives
    // "货品_库存".
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\s]+"));
    QString base = baseName;
    base.replace(unsafe, QStringLiteral("_"));
    if (base.isEmpty())
        base = QStringLiteral("导出");
    const QDir dir(outputFolder());
    const QString stamp = Clock::localNow().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString path = dir.filePath(base + '_' + stamp + QStringLiteral(".xlsx"));
    // A second export in the same second gets "_2", the next "_3", and so on.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(base + '_' + stamp + '_' + QString::number(n) + QStringLiteral(".xlsx"));
    return path;
}

QString ExcelExport::notOpenedText(const QString &path)
{
    return QStringLiteral("导出的文件已保存在：\n%1\n桌面上没有能打开它的程序，请用电子表格程序打开该文件。")
        .arg(QDir::toNativeSeparators(path));
}

// An empty text comes back on an empty list, on Cancel and on a failed write.
QString ExcelExport::run(QWidget *parent, const ExportSheet &sheet, const QString &baseName)
{
    if (sheet.rows.isEmpty())
        return QString();
    if (prompt().message(parent, kCaption, QStringLiteral("确认导出excel表吗？"), QMessageBox::Information,
                         QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return QString();
    // Created first so that the existence check in newFilePath and the write both work in a real
    // folder, including one set by setOutputFolder.
    QDir().mkpath(outputFolder());
    const QString path = newFilePath(baseName);
    QString error;
    if (!writeXlsx(path, sheet, &error)) {
        prompt().message(parent, kCaption, error, QMessageBox::Critical, QMessageBox::Ok);
        return QString();
    }
    prompt().message(parent, kCaption, QStringLiteral("数据导出完成!"), QMessageBox::Information, QMessageBox::Ok);
    // Without a spreadsheet program the workbook is still there: say where.
    if (!prompt().openExternal(path))
        prompt().message(parent, kCaption, notOpenedText(path), QMessageBox::Information, QMessageBox::Ok);
    return path;
}

} // namespace orv
