// The list export: the workbook read back cell by cell, and the sequence around it.
#include "scriptedprompt.h"
#include "xlsxsheet.h"

#include "common/clock.h"
#include "goods/excelexport.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>


using namespace orv;
using namespace orv::test;

namespace {
ExportSheet sample()
{
    ExportSheet s;
    s.headers = QStringList{"编号", "名称", "数量", "备注"};
    // The second row carries XML-special characters, a leading-zero quantity ("007") and padded
    // blanks; the third carries a 16-digit code in a text column. All must come back as typed.
    s.rows = {QStringList{"0001", "螺丝", "12.5", ""}, QStringList{"HP-2", "o'k & <b>", "007", " 空格 "},
              QStringList{"合计：", "", "-3", "1234567890123456"}};
    // Column numbers are 1-based: {3} is column C, the "数量" column.
    s.numberColumns = {3};
    // Widths are keyed by the same 1-based column numbers and asked in character units.
    s.widths = {{1, 25.0}, {4, 30.0}};
    s.summary = "满足条件记录的总数为：3条";
    return s;
}
} // namespace

class TestExport : public QObject {
    Q_OBJECT
private slots:
    void workbookReadBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.xlsx");
        QString error;
        QVERIFY2(writeXlsx(path, sample(), &error), qPrintable(error));
        // Sheet parses the written workbook back into cells keyed by references such as "B2", plus
        // column widths and styles.
        const Sheet sh(path);

        // Header row, all texts.
        for (const auto &[ref, text] : {std::pair{"A1", "编号"}, {"B1", "名称"}, {"C1", "数量"}, {"D1", "备注"}}) {
            QVERIFY2(sh.cells.value(ref).isText, ref);
            QCOMPARE(sh.cells.value(ref).value, QString(text));
        }
        // Text columns keep codes as typed, formatted "@".
        QCOMPARE(sh.cells.value("A2").value, QString("0001"));
        QVERIFY(sh.cells.value("A2").isText);
        QVERIFY(sh.textFormatted("A2"));
        QVERIFY(sh.textFormatted("A4"));
        QVERIFY(sh.textFormatted("B2"));
        QVERIFY(!sh.textFormatted("C2"));
        // The number column: plain numbers become numbers, everything else stays text.
        QVERIFY(!sh.cells.value("C2").isText);
        QCOMPARE(sh.cells.value("C2").value.toDouble(), 12.5);
        QVERIFY(!sh.cells.value("C4").isText);
        QCOMPARE(sh.cells.value("C4").value.toDouble(), -3.0);
        // "007" has leading zeros, so it fails the plain-number test (see the "leading zeros" row
        // of numbers_data) and keeps its zeros as text even in the number column.
        QVERIFY(sh.cells.value("C3").isText);
        QCOMPARE(sh.cells.value("C3").value, QString("007"));
        QVERIFY(sh.cells.value("D4").isText);
        // D is a text column, so the 16 digits are written as text without being tested as a
        // number at all.
        QCOMPARE(sh.cells.value("D4").value, QString("1234567890123456"));
        QCOMPARE(sh.cells.value("B3").value, QString("o'k & <b>"));
        QCOMPARE(sh.cells.value("D3").value, QString(" 空格 "));
        // Empty texts leave the cell empty.
        QVERIFY(!sh.cells.contains("D2"));
        QVERIFY(!sh.cells.contains("B4"));
        // 3 data rows: the summary stands in row n + 2, column 1, and nothing else below.
        QCOMPARE(sh.cells.value("A5").value, QString("满足条件记录的总数为：3条"));
        QVERIFY(!sh.cells.contains("A6"));
        // 4 header cells + 10 non-empty data cells + 1 summary cell = 15; an empty text must add
        // no cell, or this count grows.
        QCOMPARE(sh.cells.size(), 4 + 10 + 1);
        // Column formats and widths.
        QVERIFY(sh.widths.value(1) >= 25.0 && sh.widths.value(1) < 26.0);
        QVERIFY(sh.widths.value(4) >= 30.0 && sh.widths.value(4) < 31.0);
        // The style set on columns 1 and 4 must be one of the text ("@") styles, not only the
        // style of the individual cells.
        QVERIFY(sh.textStyles.contains(sh.columnStyles.value(1)));
        QVERIFY(sh.textStyles.contains(sh.columnStyles.value(4)));
    }

    // A column stored as text is written as text whatever its cells look like (a barcode, a
    // number of digits, a record ID, a code past 15 digits); quantities, prices and amounts stay
    // numbers.
    void codesStayTexts()
    {
        ExportSheet s;
        s.headers = {"条码", "编号", "单据编号", "ID", "数量", "单价", "金额"};
        s.numberColumns = {5, 6, 7};
        s.rows = {{"6901234567892", "20260307", "RK-260307-001", "202603071000001584209138", "12.5", "3", "37.5"},
                  {"12345678901234567890", "1", "001", "2", "0", "-1.25", "0"},
                  {"", "", "", "", "12.5", "", "合计"}};
        QTemporaryDir dir;
        const QString path = dir.filePath("codes.xlsx");
        QVERIFY(writeXlsx(path, s));
        const Sheet sh(path);
        for (int r = 0; r < s.rows.size(); ++r)
            for (int c = 0; c < s.headers.size(); ++c) {
                // Rows start at 2 because row 1 holds the headers; 'A' + c only spells
                // single-letter columns, which is enough for these 7.
                const QString ref = QString(QChar('A' + c)) + QString::number(r + 2);
                const QString text = s.rows[r][c];
                if (text.isEmpty()) {
                    QVERIFY2(!sh.cells.contains(ref), qPrintable(ref));
                    continue;
                }
                // Column 7 is a number column, yet "合计" is not a plain number, so it is expected
                // as text: a number column does not force numbers.
                const bool number = s.numberColumns.contains(c + 1) && text != "合计";
                QVERIFY2(sh.cells.value(ref).isText == !number, qPrintable(ref));
                if (number)
                    QCOMPARE(sh.cells.value(ref).value.toDouble(), text.toDouble());
                else
                    QCOMPARE(sh.cells.value(ref).value, text);
            }
        // The database's types decide: numbers as numbers, texts (codes) and flags as texts.
        QVERIFY(storedAsNumber(QMetaType::fromType<double>()));
        QVERIFY(storedAsNumber(QMetaType::fromType<int>()));
        QVERIFY(storedAsNumber(QMetaType::fromType<qlonglong>()));
        QVERIFY(!storedAsNumber(QMetaType::fromType<QString>()));
        QVERIFY(!storedAsNumber(QMetaType::fromType<bool>()));
        // An invalid type (no type known from the database) counts as text.
        QVERIFY(!storedAsNumber(QMetaType()));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("integer") << "12" << true;
        QTest::newRow("negative decimal") << "-3.5" << true;
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("below one") << "0.25" << true;
        QTest::newRow("trailing zeros") << "4.500" << true;
        QTest::newRow("leading zeros") << "0001" << false;
        QTest::newRow("exponent") << "1e3" << false;
        QTest::newRow("blank around") << " 12" << false;
        QTest::newRow("thousands") << "1,000" << false;
        // The limit falls between 15 and 16 digits: "123456789012345" is a number,
        // "1234567890123456" stays text.
        QTest::newRow("15 digits") << "123456789012345" << true;
        QTest::newRow("16 digits") << "1234567890123456" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("code") << "HP250101001" << false;
    }

    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        double v = 0;
        // v is compared only when the text is taken as a number; otherwise its value is not
        // checked.
        QCOMPARE(exportAsNumber(text, &v), number);
        if (number)
            QCOMPARE(v, text.toDouble());
    }

    void sequence()
    {
        QTemporaryDir dir;
        ExcelExport::setOutputFolder(dir.path());
        Clock::pin(QDateTime(QDate(2026, 3, 5), QTime(6, 7, 8), Qt::UTC));
        {
            // An empty list: no question, no file.
            ScriptedPrompt p;
            // Headers {"a"} with no rows: run returns an empty path before asking anything, so the
            // prompt must record no message.
            QVERIFY(ExcelExport::run(nullptr, ExportSheet{{"a"}, {}, {}, {}, {}}, "货品库存").isEmpty());
        }
        {
            // Cancel at the question: no file.
            ScriptedPrompt p;
            // Each expectation names the text, the button the scripted answer presses, and the
            // title; they must be met in this order.
            p.expectMessage("确认导出excel表吗？", QMessageBox::Cancel, "提示");
            QVERIFY(ExcelExport::run(nullptr, sample(), "货品库存").isEmpty());
            QVERIFY(p.verifyDone());
        }
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        QString first;
        {
            ScriptedPrompt p;
            p.expectMessage("确认导出excel表吗？", QMessageBox::Ok, "提示");
            p.expectMessage("数据导出完成!", QMessageBox::Ok, "提示");
            // The workbook is handed to the desktop to open; by default the scripted open
            // succeeds, so no further message follows.
            p.expectExternal();
            first = ExcelExport::run(nullptr, sample(), "货品库存");
            QVERIFY(p.verifyDone());
            // The last recorded step, the external open, carries the path that run returns.
            QCOMPARE(p.recorded().last().text, first);
        }
        QVERIFY(first.startsWith(dir.path()));
        QVERIFY(QFileInfo::exists(first));
        QCOMPARE(Sheet(first).cells.value("B2").value, QString("螺丝"));
        {
            // A second export in the same second does not overwrite the first.
            ScriptedPrompt p;
            p.expectMessage("确认导出excel表吗？", QMessageBox::Ok, "提示");
            p.expectMessage("数据导出完成!", QMessageBox::Ok, "提示");
            p.expectExternal();
            const QString second = ExcelExport::run(nullptr, sample(), "货品库存");
            QVERIFY(second != first);
            QVERIFY(p.verifyDone());
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        {
            // No program on the desktop opens the workbook: the operator learns where it is.
            ScriptedPrompt p;
            p.expectMessage("确认导出excel表吗？", QMessageBox::Ok, "提示");
            p.expectMessage("数据导出完成!", QMessageBox::Ok, "提示");
            p.expectExternal(false);
            // The name is predicted before run while the clock is still pinned and two files
            // already exist, so it must equal the one run then chooses.
            const QString expected = ExcelExport::newFilePath("货品库存");
            p.expectMessage(ExcelExport::notOpenedText(expected), QMessageBox::Ok, "提示");
            const QString third = ExcelExport::run(nullptr, sample(), "货品库存");
            QCOMPARE(third, expected);
            QVERIFY(p.verifyDone());
            // The path on a line of its own, which the message box keeps whole.
            QVERIFY(ExcelExport::notOpenedText(third).split('\n').contains(QDir::toNativeSeparators(third)));
            QVERIFY(QFileInfo::exists(third));
        }
        // Unpinning the clock and clearing the folder keep later tests on the real time and
        // default folder.
        Clock::pin(QDateTime());
        ExcelExport::setOutputFolder(QString());
    }

    void writeFailureIsReported()
    {
        QTemporaryDir dir;
        QString error;
        const QString path = dir.filePath("no/such/folder/x.xlsx");
        // The warning must be emitted and must match this pattern; ignoreMessage also keeps it out
        // of the test log.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("xlsx export to .*x\\.xlsx: .+"));
        QVERIFY(!writeXlsx(path, sample(), &error));
        // The reported error names the path and the likely causes in one sentence.
        QCOMPARE(error, "无法写入文件 " + path + "：文件夹不存在、没有写入权限，或文件正被其他程序打开");
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
