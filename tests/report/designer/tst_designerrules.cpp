// The rules behind the designer's dialogs without their windows: expression texts,
// the variable-list editor's lines, new dictionary names, page options and file names.
#include "report/designer/frdesignerrules.h"
#include "report/designer/frdesignmodel.h"
#include "report/designer/frdesignersession.h"
#include "report/designer/frinsertfields.h"
#include "report/engine/frband.h"
#include "report/engine/frglobals.h"
#include "report/engine/frmemo.h"
#include "report/engine/frpage.h"
#include "report/engine/frprinter.h"
#include "report/engine/frreport.h"
#include "report/engine/frvariables.h"

#include <QtTest>

namespace {
// Builds a variable list by calling SetValue once per pair, in the given order. The fixtures store
// a category with a leading blank in its name and a variable without one, as in " Orders" and
// "Total".
TfrVariables vars(const QList<std::pair<QString, QVariant>> &entries)
{
    TfrVariables v;
    for (const auto &[name, value] : entries)
        v.SetValue(name, value);
    return v;
}

// Renders each entry as name=value in index order, so a comparison checks both the order and the
// values. An empty value ends the line at the equals sign, as in " Orders=".
QStringList entries(const TfrVariables &v)
{
    QStringList l;
    for (int i = 0; i < v.Count(); ++i)
        l << v.GetName(i) + QLatin1Char('=') + frVarToStr(v.GetValueAt(i));
    return l;
}
} // namespace

class TstDesignerRules : public QObject {
    Q_OBJECT
private slots:
    // Installs a printer object with no printers and starts the engine once for the whole class,
    // before any page or report in these tests is built.
    void initTestCase()
    {
        InitReportPrinter(std::make_unique<TfrNoPrinters>());
        frInitEngine();
    }

    // In these rows, names made only of ASCII letters, digits, dots and underscores stay bare. A
    // quote, a hash, a blank or a non-ASCII letter puts the whole name in square brackets. An
    // empty name stays empty.
    void bracketIfNeeded_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("plain") << "Total" << "Total";
        QTest::newRow("dotted, digits, underscore") << "Orders.Qty_2" << "Orders.Qty_2";
        QTest::newRow("lower case") << "date" << "date";
        QTest::newRow("quoted field") << "Orders.\"Qty\"" << "[Orders.\"Qty\"]";
        QTest::newRow("hash") << "PAGE#" << "[PAGE#]";
        QTest::newRow("blank") << "My Var" << "[My Var]";
        QTest::newRow("chinese") << "数量" << "[数量]";
    }
    void bracketIfNeeded()
    {
        QFETCH(QString, name);
        QFETCH(QString, result);
        QCOMPARE(BracketIfNeeded(name), result);
    }

    // Arguments are joined by ", ". Empty trailing arguments are dropped. An empty first argument
    // still keeps its place ("Name(, b)"), but an empty middle one between two filled ones is
    // dropped ("Name(a, c)").
    void functionCall_data()
    {
        QTest::addColumn<QString>("a1");
        QTest::addColumn<QString>("a2");
        QTest::addColumn<QString>("a3");
        QTest::addColumn<QString>("call");
        QTest::newRow("one") << "abc" << "" << "" << "Name(abc)";
        QTest::newRow("none") << "" << "" << "" << "Name()";
        QTest::newRow("three") << "a" << "b" << "c" << "Name(a, b, c)";
        QTest::newRow("empty first") << "" << "b" << "" << "Name(, b)";
        QTest::newRow("gap in the middle") << "a" << "" << "c" << "Name(a, c)";
    }
    void functionCall()
    {
        QFETCH(QString, a1);
        QFETCH(QString, a2);
        QFETCH(QString, a3);
        QFETCH(QString, call);
        QCOMPARE(FunctionCallText("Name", a1, a2, a3), call);
    }

    // Counts the arguments in a function's description text. The last row shows that five
    // arguments give 3, so the result in these rows never goes above three.
    void argumentCount()
    {
        QCOMPARE(FunctionArgumentCount("COPY(<String>, <From>, <Count>)"), 3);
        QCOMPARE(FunctionArgumentCount("LENGTH(<String>)"), 1);
        QCOMPARE(FunctionArgumentCount("IF(<a>, <b>)"), 2);
        QCOMPARE(FunctionArgumentCount("F(a, b, c, d, e)"), 3);
    }

    // The variable-list editor: what it shows, and what edited lines make of the list.
    void variableListLines()
    {
        // The editor's lines swap the store's marks: a category loses its leading blank and a
        // variable gains one. The entries keep their order.
        const TfrVariables v = vars({{" Orders", ""}, {"Total", "1+2"}, {"Tax", "Total*0.1"}, {" Misc", ""}});
        QCOMPARE(VariableListLines(v), (QStringList{"Orders", " Total", " Tax", "Misc"}));
    }
    // A line with no leading blank becomes a category, stored as " Name" with an empty value. A
    // line with one blank becomes a variable that keeps its old value when the name existed (Tax
    // keeps Total*0.1), while a new name gets an empty value. Entries with no line are removed,
    // and the result follows the order of the lines. Only the first blank is stripped, so "
    // Total" is stored as " Total" and loses the value of Total. Duplicates are compared without
    // case and the first one wins. Names longer than 255 characters are cut.
    void applyVariableListLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("result");
        QTest::newRow("reordered and renamed")
            << QStringList{"Misc", " Tax", "Orders", " Total", " Discount"}
            << QStringList{" Misc=", "Tax=Total*0.1", " Orders=", "Total=1+2", "Discount="};
        QTest::newRow("blank lines skipped") << QStringList{"", "Orders", "   ", " Total"}
                                             << QStringList{" Orders=", "Total=1+2"};
        QTest::newRow("two leading blanks keep one") << QStringList{"Orders", "  Total"}
                                                     << QStringList{" Orders=", " Total="};
        QTest::newRow("duplicates keep the first") << QStringList{"Orders", " Total", " total", " Tax", " TOTAL"}
                                                   << QStringList{" Orders=", "Total=1+2", "Tax=Total*0.1"};
        QTest::newRow("255 characters") << QStringList{"Orders", QLatin1Char(' ') + QString(300, 'x')}
                                        << QStringList{" Orders=", QString(255, 'x') + '='};
    }
    void applyVariableListLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, result);
        // Every row starts from the same four entries as variableListLines, so the expected values
        // show which old values are carried over by name.
        TfrVariables v = vars({{" Orders", ""}, {"Total", "1+2"}, {"Tax", "Total*0.1"}, {" Misc", ""}});
        ApplyVariableListLines(v, lines);
        QCOMPARE(entries(v), result);
    }

    // New names take the first free number, and keep counting past a thousand.
    void newNames()
    {
        TfrVariables v;
        // Category names are checked against categories only: the variable "Category2" added below
        // does not stop "Category2" from being offered as a category name.
        QCOMPARE(NewCategoryName(v), QString("Category1"));
        v.SetValue(" Category1", "");
        v.SetValue("Category2", "");   // a variable of that name does not take the category's
        QCOMPARE(NewCategoryName(v), QString("Category2"));
        QCOMPARE(NewVariableName(v), QString("Variable1"));
        // Takes every number from 1 to 1000, so the first free number is 1001.
        for (int n = 1; n <= 1000; ++n)
            v.SetValue(QStringLiteral("Variable%1").arg(n), "");
        QCOMPARE(NewVariableName(v), QString("Variable1001"));
    }

    // Page options: read from a page and written back, in millimetres, units and tenths.
    void pageOptions_data()
    {
        // One millimetre is 3.6 units: 10 mm gives 36 units and 5 mm gives 18. 1.25 mm gives 4.5
        // units, and the row expects 4, so a half is rounded to the even neighbour.
        QTest::addColumn<double>("mm");
        QTest::addColumn<int>("units");
        QTest::newRow("10 mm") << 10.0 << 36;
        QTest::newRow("5 mm") << 5.0 << 18;
        QTest::newRow("half a unit, to even") << 1.25 << 4;   // 4.5 units
        QTest::newRow("zero") << 0.0 << 0;
    }
    void pageOptions()
    {
        QFETCH(double, mm);
        QFETCH(int, units);
        // Paper code 9 is passed straight through and read back as PaperCode. The page's default
        // margins come back as 15 and 20 mm, which are 54 and 72 units.
        TfrPage page(9, 0, 0, frDefaultBin, poPortrait);
        // The second argument is false here and true in the read-back at the end, where
        // UnlimitedHeight is expected to be set.
        TfrPageOptions o = PageOptionsOf(page, false);
        QCOMPARE(o.PaperCode, 9);
        QCOMPARE(o.MarginLeft, 15.0);   // 54 units
        QCOMPARE(o.MarginTop, 20.0);    // 72 units
        // Every distance gets the row's millimetres, so each converted field can be checked
        // against the same number of units.
        o.MarginLeft = o.MarginTop = o.MarginRight = o.MarginBottom = o.ColumnGap = mm;
        o.PaperCode = frCustomPaper;
        o.PaperWidth = 210;
        o.PaperHeight = 297;
        o.Orientation = poLandscape;
        o.Columns = 0;
        // StretchToPrintArea true is stored as UseMargins false, and it reads back as true.
        o.StretchToPrintArea = true;
        o.PrintToPrevPage = true;
        ApplyPageOptions(page, o);
        QCOMPARE(page.MarginLeft, units);
        QCOMPARE(page.MarginBottom, units);
        QCOMPARE(page.ColGap, units);
        QCOMPARE(page.pgSize, frCustomPaper);
        QCOMPARE(page.pgOr, int(poLandscape));
        // A custom paper keeps its size as typed; lying down swaps what the page is as oriented.
        QCOMPARE(QSet<int>({page.pgWidth, page.pgHeight}), QSet<int>({2100, 2970}));
        QCOMPARE(page.ColCount, 0);
        QVERIFY(!page.UseMargins && page.PrintToPrevPage);
        const TfrPageOptions back = PageOptionsOf(page, true);
        // Converting back divides by 3.6. For the 1.25 mm row this gives 4 units and about 1.11
        // mm, so the round trip loses the half unit.
        QCOMPARE(back.MarginRight, units * 5.0 / 18);
        QVERIFY(back.UnlimitedHeight && back.StretchToPrintArea);
    }

    // 54 units are exactly 15 mm and print as "15". 40 units are 11.111 mm and print as "11.11".
    // Reading accepts a comma as the decimal sign and blanks around the number, and it rejects a
    // letter O and an empty text.
    void millimetreTexts()
    {
        QCOMPARE(MillimetreText(10), QString("10"));
        QCOMPARE(MillimetreText(54 * 5.0 / 18), QString("15"));
        QCOMPARE(MillimetreText(40 * 5.0 / 18), QString("11.11"));
        double mm = 0;
        QVERIFY(ReadMillimetres("12,5", mm) && mm == 12.5);
        QVERIFY(ReadMillimetres(" 7.5 ", mm) && mm == 7.5);
        QVERIFY(!ReadMillimetres("1O", mm));
        QVERIFY(!ReadMillimetres("", mm));
    }

    // Only the file part's extension is replaced, so the dot in the directory "a.b" is left alone,
    // and a name with no extension gets one appended. The extension test ignores case, since
    // ".XML" counts as XML.
    void fileNames()
    {
        QCOMPARE(ReplaceExtension("/tmp/a.b/report.frf", ".xml"), QString("/tmp/a.b/report.xml"));
        QCOMPARE(ReplaceExtension("/tmp/a.b/report", ".frt"), QString("/tmp/a.b/report.frt"));
        QCOMPARE(DocumentFormat("/tmp/x.XML"), int(sfXml));
        QCOMPARE(DocumentFormat("/tmp/x.frf"), int(sfReport));
        QCOMPARE(SaveFilter(), QString("OrvReport 表单 (*.frf);;XML 报表表单 (*.xml);;报表模版 (*.frt);;报表字典 (*.frd)"));
    }

    // Inserted fields: side by side squeezed between the margins, or one below the other,
    // with their headers and the bands that hold them.
    void insertFieldsPlacement_data()
    {
        // The first row's 20 fields do not fit between the margins at their normal width, so they
        // are squeezed. The other rows use 3 fields, which fit.
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("headers");
        QTest::addColumn<int>("fields");
        QTest::newRow("horizontal, headers, squeezed") << true << true << 20;
        QTest::newRow("horizontal, no headers") << true << false << 3;
        QTest::newRow("vertical, headers") << false << true << 3;
        QTest::newRow("vertical, no headers") << false << false << 3;
    }
    void insertFieldsPlacement()
    {
        QFETCH(bool, horizontal);
        QFETCH(bool, headers);
        QFETCH(int, fields);
        TfrReport report;
        // Points the global report at this local one for the call, and resets it at the end so
        // that it does not outlive the local report.
        CurrentReport = &report;
        // Add returns the index of the new page, and that index picks the page out of the list.
        TfrPage *page = report.Pages()[report.Pages().Add()];
        TfrDesignModel model;
        // A grid of 8 gives the gaps checked below: two grid steps between a header and its value
        // when vertical, and one step between neighbours.
        model.Options.GridSize = 8;
        model.SetPage(page, 0);
        TfrInsertFieldsPlan plan;
        plan.DataSetText = "Orders";
        for (int i = 0; i < fields; ++i) {
            plan.Fields << QStringLiteral("Field%1").arg(i + 1);
            plan.DisplayNames << QStringLiteral("Caption%1").arg(i + 1);
            plan.DisplayWidths << (i == 0 ? 300 : 0);   // too wide counts as 6 as well
        }
        plan.Horizontal = horizontal;
        plan.Headers = headers;
        plan.BandDataSource = "frDBDataSet1";
        const QList<TfrView *> made = InsertFieldObjects(model, plan);
        // Headers double the texts per field. One band is added, or two (a page header and master
        // data) when the headers are horizontal. For example, 20 horizontal fields with headers
        // give 40 + 2 = 42 objects, and 3 vertical fields with headers give 6 + 1 = 7.
        QCOMPARE(made.size(), fields * (headers ? 2 : 1) + (headers && horizontal ? 2 : 1));
        QList<TfrMemoView *> texts;
        QList<TfrBandView *> bands;
        for (TfrView *v : made) {
            QVERIFY(v->Selected);
            if (auto *m = dynamic_cast<TfrMemoView *>(v))
                texts << m;
            else if (auto *b = dynamic_cast<TfrBandView *>(v))
                bands << b;
        }
        const int left = page->LeftMargin(), top = page->TopMargin();
        QList<TfrMemoView *> values;
        for (int i = 0; i < fields; ++i) {
            // With headers, the texts alternate header then value for each field, so a field's
            // value sits at 2i+1.
            TfrMemoView *value = headers ? texts[2 * i + 1] : texts[i];
            values << value;
            QCOMPARE(value->Memo, QStringList{QStringLiteral("[Orders.\"Field%1\"]").arg(i + 1)});
            QVERIFY(!value->Font.Style.bold);
            if (headers) {
                TfrMemoView *header = texts[2 * i];
                QCOMPARE(header->Memo, QStringList{QStringLiteral("Caption%1").arg(i + 1)});
                QVERIFY(header->Font.Style.bold);
                if (horizontal) {
                    // Horizontal headers: each value sits 72 pixels below the top margin, in the
                    // data band, with its header at the same left and no wider than the value.
                    QCOMPARE(value->Top, top + 72);
                    QCOMPARE(header->Left, value->Left);
                    QVERIFY(header->Width <= value->Width);
                } else {
                    // Vertical: a header and its value share a row, and the value starts two grid
                    // steps right of the header.
                    QCOMPARE(value->Top, header->Top);
                    QCOMPARE(value->Left, header->Left + 2 * 8 + header->Width);
                }
            }
        }
        if (horizontal) {
            // Even when squeezed, the first value starts at the left margin, the lefts increase,
            // and the last value ends inside the right margin.
            QCOMPARE(values.first()->Left, left);
            for (int i = 1; i < fields; ++i)
                QVERIFY(values[i]->Left > values[i - 1]->Left);
            QVERIFY(values.last()->Left + values.last()->Width <= page->RightMargin());
            if (fields == 3)   // not squeezed: whole grid steps, a step apart
                QCOMPARE(values[1]->Left, values[0]->Left + values[0]->Width + 8);
        } else {
            QCOMPARE(values.first()->Top, top);
            QCOMPARE(values[1]->Top, values[0]->Top + values[0]->Height + 8);
        }
        // The last band is master data, and its FormatText holds the data source name from the
        // plan.
        QCOMPARE(bands.last()->GetBandType(), int(btMasterData));
        QCOMPARE(bands.last()->FormatText, QString("frDBDataSet1"));
        if (headers && horizontal) {
            QCOMPARE(bands.first()->GetBandType(), int(btPageHeader));
            QCOMPARE(bands.last()->Top, top + 72);
        }
        // The first band starts at the top margin. That band is the page header when the headers
        // are horizontal, and the master data band otherwise.
        QCOMPARE(bands.first()->Top, top);
        // The whole insertion is one undo step, and undoing it empties the page, bands included.
        QCOMPARE(model.UndoCount(), 1);
        QVERIFY(model.Undo());
        QCOMPARE(page->Objects.size(), 0);
        CurrentReport = nullptr;
    }
};

QTEST_MAIN(TstDesignerRules)
#include "tst_designerrules.moc"
