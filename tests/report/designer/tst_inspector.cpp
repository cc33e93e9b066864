// The object inspector: a row's value as text and back by its type, the rows the
// selection has in common (or the page's), measures in the designer's units, values
// applied to the objects, and the inspector window offscreen.
#include "../engine/templatebuilder.h"

#include "report/designer/frcombos.h"
#include "report/designer/frdesignmodel.h"
#include "report/designer/frinspectorbinding.h"
#include "report/designer/frinspform.h"
#include "report/designer/frinspprop.h"
#include "report/engine/frband.h"
#include "report/engine/frglobals.h"
#include "report/engine/frlimits.h"
#include "report/engine/frprinter.h"
#include "report/engine/frutils.h"
#include "report/engine/frvalue.h"

#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

using orv::test::TemplateBuilder;

namespace {
// Drives the designer's inspector pieces end to end: TProp turns one row's value into its shown
// text and a typed text back into a value, FillInspectorRows builds a TfrInspectorContent of rows
// for a selection (or for the page when nothing is selected) in the chosen units, RefuseTypedValue
// judges a typed text before ApplyPropertyToObjects writes it, and TfrInspForm is the widget that
// shows the rows and reports edits through OnRowChanged. The engine globals and a printer list
// must be installed once, before any report is built. kStyleCodes and kStyleNames are the codes
// and names of an enumeration row, matched by position, so code 3 is psDashDot.
const QVariantList kStyleCodes{0, 1, 2, 3, 4, 5};
// Used with kStyleCodes for enumerations that have a values array, and alone for enumerations read
// by name.
const QStringList kStyleNames{"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psDouble"};

// An add-in of the test with more shared properties than the inspector once held.
class ManyPropsView : public TfrView {
public:
    QString ClassName() const override { return QStringLiteral("TstManyPropsView"); }
    void Draw(QPainter *) override {}
    // Calls the base list first, then appends 80 boolean rows named Option00 to Option79, the
    // number zero-padded to two digits, so a selection of two such views shares every base row
    // plus all 80 options.
    void DefinePropList() override
    {
        TfrView::DefinePropList();
        for (int i = 0; i < 80; ++i)
            AddProperty(QStringLiteral("Option%1").arg(i, 2, 10, QLatin1Char('0')), frdtBoolean);
    }
    // An option's value comes from its number, so Option78 is true and Option79 is false; any
    // other name goes to the base view.
    QVariant GetPropValue(const QString &name) override
    {
        if (name.startsWith(QLatin1String("Option")))
            return name.mid(6).toInt() % 2 == 0;
        return TfrView::GetPropValue(name);
    }
};

// Row names in the content's order, used to check both which rows exist and that they come sorted.
QStringList rowNames(const TfrInspectorContent &c)
{
    QStringList n;
    for (const TfrInspectorRow &r : c.Rows)
        n << r.Name;
    return n;
}
// The pointer points into c.Rows, so it is valid only while that content lives; nullptr tells the
// caller the row is absent.
const TfrInspectorRow *row(const TfrInspectorContent &c, const QString &name)
{
    for (const TfrInspectorRow &r : c.Rows)
        if (r.Name == name)
            return &r;
    return nullptr;
}
} // namespace

class TstInspector : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test. The printer list is one with no printers, so no test needs a
    // system printer; globals and engine hooks are set up before any report or view is made.
    void initTestCase()
    {
        InitReportPrinter(std::make_unique<TfrNoPrinters>());
        frEnsureGlobals();
        frInstallEngineHooks();
    }

    // A value into the row's text, and a typed text back into a value, by the row's type.
    void rowConversions_data()
    {
        // flags is a TfrInspectorRow type such as frdtBoolean, held as int so the data table can
        // carry it.
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("values");     // the enumeration has a values array
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("read");
        // "1" shows as True, and a typed "no" still reads back as true: the rows here show that
        // only "0", an empty text or "false" in any case read as false.
        QTest::newRow("boolean 1") << int(frdtBoolean) << false << QVariant("1") << "True" << "no" << QVariant(true);
        QTest::newRow("boolean false") << int(frdtBoolean) << false << QVariant(false) << "False" << "FALSE"
                                       << QVariant(false);
        QTest::newRow("boolean empty") << int(frdtBoolean) << false << QVariant("0") << "False" << ""
                                       << QVariant(false);
        QTest::newRow("boolean 0 typed") << int(frdtBoolean) << false << QVariant(true) << "True" << "0"
                                         << QVariant(false);
        // Colour 255 has the name clRed and reads back from a lower-case "clred"; a colour with no
        // name shows as $ followed by six hex digits, and "$0000FF" reads back as 255.
        QTest::newRow("colour by name") << int(frdtColor) << false << QVariant(255) << "clRed" << "clred"
                                        << QVariant(255);
        QTest::newRow("colour in hex") << int(frdtColor) << false << QVariant(0x123456) << "$123456" << "$0000FF"
                                       << QVariant(255);
        QTest::newRow("system colour") << int(frdtColor) << false << QVariant(qint32(0xFF00000F)) << "clBtnFace"
                                       << "clTransparent" << QVariant(clTransparent);
        QTest::newRow("colour as a number") << int(frdtColor) << false << QVariant("0") << "clBlack" << "255"
                                            << QVariant(255);
        // With a values array, the value is a code looked up by position: code 3 shows as
        // psDashDot and a typed psDot reads as code 2. A code not in the array shows as its
        // number, and a typed number is taken as it is.
        QTest::newRow("enumeration with values") << int(frdtEnum) << true << QVariant(3) << "psDashDot" << "psDot"
                                                 << QVariant(2);
        QTest::newRow("enumeration, a number not listed") << int(frdtEnum) << true << QVariant(9) << "9" << "7"
                                                          << QVariant(7);
        // Without a values array, the name itself is the value.
        QTest::newRow("enumeration by name") << int(frdtEnum) << false << QVariant("psDot") << "psDot" << "psDash"
                                             << QVariant("psDash");
        // Floats show four significant digits padded to two decimals, so 123.456 shows as 123.50.
        // A comma is taken as the decimal point, so "1,5" reads as 1.5.
        QTest::newRow("float, four digits") << int(frdtFloat) << false << QVariant(123.456) << "123.50" << "1,5"
                                            << QVariant(1.5);
        QTest::newRow("float 12.5") << int(frdtFloat) << false << QVariant(12.5) << "12.50" << "0.25"
                                    << QVariant(0.25);
        // Tiny magnitudes of either sign show as 0.00 but read back exactly. 0.005 rounds up to
        // 0.01.
        QTest::newRow("float below a hundredth") << int(frdtFloat) << false << QVariant(1e-320) << "0.00"
                                                 << "1e-320" << QVariant(1e-320);
        QTest::newRow("float below a hundredth, negative") << int(frdtFloat) << false << QVariant(-0.004) << "0.00"
                                                           << "-0,004" << QVariant(-0.004);
        QTest::newRow("float at half a hundredth") << int(frdtFloat) << false << QVariant(0.005) << "0.01" << "0.005"
                                                   << QVariant(0.005);
        // Six integer digits switch to exponent form with four significant digits: 123456 shows as
        // 1.235E+05.
        QTest::newRow("float of six integer digits") << int(frdtFloat) << false << QVariant(123456.0) << "1.235E+05"
                                                     << "1e300" << QVariant(1e300);
        // A leading $ reads an integer in hex, so "$10" is 16.
        QTest::newRow("integer in hex") << int(frdtInteger) << false << QVariant(7) << "7" << "$10" << QVariant(16);
        // Strings keep surrounding spaces when read back.
        QTest::newRow("string") << int(frdtString) << false << QVariant("甲") << "甲" << " 乙 " << QVariant(" 乙 ");
    }
    void rowConversions()
    {
        QFETCH(int, flags);
        QFETCH(bool, values);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QVariant, read);
        // The values array is passed only for rows that ask for one; the names list is always
        // kStyleNames, and non-enumeration rows don't use it.
        TProp p(quint16(flags), {}, values ? QVariant(kStyleCodes) : QVariant(), kStyleNames);
        p.SetValue(value);
        QCOMPARE(p.ValueText, shown);
        p.ValueText = typed;
        // Compared as text because the value read back may be of another variant type than the
        // expected one, for example a 32-bit integer against an int or a bool.
        QCOMPARE(p.GetValue().toString(), read.toString());
    }

    // Texts that are no number where the row needs one raise the conversion error.
    void unreadableTexts()
    {
        TProp integer(frdtInteger, {}, QVariant(), {});
        integer.ValueText = "abc";
        QVERIFY_THROWS_EXCEPTION(EfrConversionError, integer.GetValue());
        TProp color(frdtColor, {}, QVariant(), {});
        // An unknown colour name fails in SetValue already, not only when the text is read back.
        QVERIFY_THROWS_EXCEPTION(EfrConversionError, color.SetValue("clPink"));
        TProp real(frdtFloat, {}, QVariant(), {});
        real.ValueText = "1.2.3x";
        QVERIFY_THROWS_EXCEPTION(EfrConversionError, real.GetValue());
        // A long text is quoted shortened.
        integer.ValueText = QString(300, '9');
        try {
            integer.GetValue();
            QFAIL("300 digits read as a whole number");
        } catch (const EfrConversionError &e) {
            QCOMPARE(e.message(), "“" + QString(16, '9') + "…" + QString(15, '9') + "”不是有效的整数");
        }
        real.ValueText = QString(40, 'x');
        try {
            real.GetValue();
            QFAIL("a word read as a number");
        } catch (const EfrConversionError &e) {
            QCOMPARE(e.message(), "“" + QString(16, 'x') + "…" + QString(15, 'x') + "”不是有效的数字");
        }
    }

    // A double-click cycles booleans and enumerations, wrapping to the first entry.
    void cycling()
    {
        // A boolean just flips: true becomes False.
        TProp b(frdtBoolean, {}, QVariant(), {});
        b.SetValue(true);
        QVERIFY(b.CycleValue());
        QCOMPARE(b.ValueText, QString("False"));
        TProp e(frdtEnum, {}, QVariant(kStyleCodes), kStyleNames);
        // 5 is the last code, so the first cycle wraps around to psSolid and the next moves on to
        // psDash.
        e.SetValue(5);
        QVERIFY(e.CycleValue());
        QCOMPARE(e.ValueText, QString("psSolid"));
        QVERIFY(e.CycleValue());
        QCOMPARE(e.ValueText, QString("psDash"));
        // Without codes, the cycle follows the names list: "b" is last, so it wraps to "a".
        TProp names(frdtEnum, {}, QVariant(), {"a", "b"});
        names.ValueText = "b";
        QVERIFY(names.CycleValue());
        QCOMPARE(names.ValueText, QString("a"));
        // Rows that are not booleans or enumerations return false and are left unchanged.
        TProp integer(frdtInteger, {}, QVariant(), {});
        QVERIFY(!integer.CycleValue());
    }

    // Rows of a text and a band: what both have, without "Name"; values they disagree on
    // are empty; editor rows show their name in brackets.
    void rowsOfASelection()
    {
        TfrReport report;
        TemplateBuilder b(report);
        b.page();
        TfrBandView *band = b.band(0, btMasterData, "主项数据1", 100, 40);
        TfrMemoView *m1 = b.memo(0, "Memo1", {20, 100, 100, 20});
        TfrMemoView *m2 = b.memo(0, "Memo2", {60, 100, 80, 20});
        TfrPage *page = report.Pages()[0];
        // The band and Memo1 both have Top 100 but different Left values, so Top shows 100 and
        // Left is empty. Name rows need a single object, and Font is missing because the band has
        // no such row, so the result keeps only rows both objects have.
        const TfrInspectorContent mixed = FillInspectorRows({band, m1}, page, 0, 0);
        QVERIFY(!rowNames(mixed).contains("Name"));
        QVERIFY(!rowNames(mixed).contains("Font"));
        QVERIFY(rowNames(mixed).contains("Left") && rowNames(mixed).contains("Visible"));
        QCOMPARE(row(mixed, "Left")->Value, QString());
        QCOMPARE(row(mixed, "Top")->Value, QString("100"));
        // Rows edited in a separate editor show their own name in brackets instead of a value.
        QCOMPARE(row(mixed, "Restrictions")->Value, QString("(Restrictions)"));
        // With more than one object, the content names no object.
        QVERIFY(!mixed.Object && mixed.Name.isEmpty());
        QStringList sorted = rowNames(mixed);
        sorted.sort(Qt::CaseInsensitive);
        // Sorting case-insensitively must leave the order unchanged, which proves the rows come
        // sorted.
        QCOMPARE(rowNames(mixed), sorted);

        // Width is 100 against 80, so it is empty; Height is 20 in both, so it shows 20.
        const TfrInspectorContent texts = FillInspectorRows({m1, m2}, page, 0, 0);
        QVERIFY(!row(texts, "Memo"));   // the text is edited one object at a time
        QCOMPARE(row(texts, "Font")->Value, QString("(Font)"));
        QCOMPARE(row(texts, "Width")->Value, QString());
        QCOMPARE(row(texts, "Height")->Value, QString("20"));
        // FrameStyle shows its raw value 0 here, not a style name.
        QCOMPARE(row(texts, "FrameStyle")->Value, QString("0"));

        // A single object brings back the rows that need one object, Name and Memo, and the
        // content points at it.
        const TfrInspectorContent one = FillInspectorRows({m1}, page, 0, 0);
        QCOMPARE(one.Object, static_cast<TfrObject *>(m1));
        QCOMPARE(one.Name, QString("Memo1"));
        QCOMPARE(row(one, "Name")->Value, QString("Memo1"));
        QCOMPARE(row(one, "Memo")->Value, QString("(Memo)"));

        // With an empty selection the rows are the page's. The page index passed is 1, so the
        // content is named Page2, even though the page object is Pages()[0].
        const TfrInspectorContent pageRows = FillInspectorRows({}, page, 1, 0);
        QCOMPARE(pageRows.Object, static_cast<TfrObject *>(page));
        QCOMPARE(pageRows.Name, QString("Page2"));
        QVERIFY(rowNames(pageRows).contains("Orientation") && rowNames(pageRows).contains("LeftMargin"));

        // More shared rows than the inspector's old store of 64.
        ManyPropsView a, c;
        const TfrInspectorContent many = FillInspectorRows({&a, &c}, page, 0, 0);
        // More than 80 rows: the 80 options plus the shared base rows.
        QVERIFY(many.Rows.size() > 80);
        QCOMPARE(row(many, "Option79")->Value, QString("False"));
        QCOMPARE(row(many, "Option78")->Value, QString("True"));
    }

    // A measure in pixels, millimetres and inches on a report page; always pixels on a
    // dialog page.
    void measures_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("left");
        // The millimetre and inch rows show 3.6 pixels per millimetre: Left 36 shows as 10.00 mm
        // and a typed 20 mm becomes 72 pixels. An inch is 25.4 × 3.6 = 91.44 pixels, so 36 shows
        // as 0.39 and a typed 1 becomes 91.
        QTest::newRow("pixels") << 0 << false << "36" << int(frdtInteger) << "40" << 40;
        QTest::newRow("millimetres") << 1 << false << "10.00" << int(frdtFloat) << "20" << 72;
        QTest::newRow("inches") << 2 << false << "0.39" << int(frdtFloat) << "1" << 91;
        // A dialog page ignores the units: the row stays an integer in pixels.
        QTest::newRow("dialog page in millimetres") << 1 << true << "36" << int(frdtInteger) << "20" << 20;
    }
    void measures()
    {
        QFETCH(int, units);
        QFETCH(bool, dialog);
        QFETCH(QString, shown);
        QFETCH(int, flags);
        QFETCH(QString, typed);
        QFETCH(int, left);
        TfrReport report;
        TemplateBuilder b(report);
        TfrPage &page = dialog ? b.dialogPage("对话框") : b.page();
        TfrMemoView *m = b.memo(0, "Memo1", {36, 100, 100, 20});
        // The last argument is the units: 0 pixels, 1 millimetres, 2 inches.
        const TfrInspectorContent c = FillInspectorRows({m}, &page, 0, units);
        const TfrInspectorRow *r = row(c, "Left");
        QVERIFY(r);
        // The row's type follows the units: integer for pixels, float for millimetres and inches.
        QCOMPARE(r->Flags, quint16(flags));
        TProp p(r->Flags, {}, QVariant(), {});
        p.SetValue(r->Value);
        QCOMPARE(p.ValueText, shown);
        p.ValueText = typed;
        // ApplyPropertyToObjects converts the typed measure back to pixels with the same units.
        ApplyPropertyToObjects({m}, &page, "Left", p.GetValue(), units, 0);
        QCOMPARE(m->Left, left);
    }

    // Typed values beyond what a page and its file keep are refused by the row's name; what
    // is taken stays within what a file holds. Units: 0 pixels, 1 millimetres.
    void typedValues_data()
    {
        QTest::addColumn<QString>("target");   // memo, band, page, dialog
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        const QString styles = "psSolid、psDash、psDot、psDashDot、psDashDotDot、psDouble";
        // 2147483648 does not fit 32 bits, and it is refused against the range, not wrapped to a
        // negative number.
        QTest::newRow("height beyond 32 bits") << "memo" << 0 << "Height" << "2147483648"
                                               << "Height 不能设为 2147483648：应在 0 到 1000000 之间";
        QTest::newRow("height at the limit") << "memo" << 0 << "Height" << "1000000" << "";
        QTest::newRow("negative width") << "memo" << 0 << "Width" << "-1" << "Width 不能设为 -1：应在 0 到 1000000 之间";
        QTest::newRow("left at the lower limit") << "memo" << 0 << "Left" << "-1000000" << "";
        QTest::newRow("left beyond") << "memo" << 0 << "Left" << "-1000001"
                                     << "Left 不能设为 -1000001：应在 -1000000 到 1000000 之间";
        // The millimetre range is the pixel limit divided by 3.6: 1000000 / 3.6 = 277777.78.
        QTest::newRow("left 1e308 mm") << "memo" << 1 << "Left" << "1e308"
                                       << "Left 不能设为 1e308：应在 -277777.78 到 277777.78 之间";
        QTest::newRow("left -1e308 mm") << "memo" << 1 << "Left" << "-1e308"
                                        << "Left 不能设为 -1e308：应在 -277777.78 到 277777.78 之间";
        // A positive tiny width in millimetres is accepted.
        QTest::newRow("width 1e-308 mm") << "memo" << 1 << "Width" << "1e-308" << "";
        QTest::newRow("frame width 1e308") << "memo" << 0 << "FrameWidth" << "1e308"
                                           << "FrameWidth 不能设为 1e308：应在 0 到 1000 之间";
        QTest::newRow("negative frame width") << "memo" << 0 << "FrameWidth" << "-1"
                                              << "FrameWidth 不能设为 -1：应在 0 到 1000 之间";
        QTest::newRow("frame sides 16") << "memo" << 0 << "FrameTyp" << "16" << "FrameTyp 不能设为 16：应在 0 到 15 之间";
        QTest::newRow("gap wrapping") << "memo" << 0 << "GapY" << "2147483648"
                                      << "GapY 不能设为 2147483648：应在 0 到 1000000 之间";
        QTest::newRow("line spacing") << "memo" << 0 << "LineSpacing" << "-2147483648"
                                      << "LineSpacing 不能设为 -2147483648：应在 -1000000 到 1000000 之间";
        // An enumeration refusal lists every allowed name, joined by 、, in code order.
        QTest::newRow("frame style -1") << "memo" << 0 << "FrameStyle" << "-1"
                                        << "FrameStyle 不能设为 -1：应为 " + styles + " 之一";
        QTest::newRow("frame style by name") << "memo" << 0 << "FrameStyle" << "psDot" << "";
        QTest::newRow("band align -1") << "memo" << 0 << "BandAlign" << "-1"
                                       << "BandAlign 不能设为 -1：应为 baNone、baLeft、baRight、baCenter、baWidth、"
                                          "baBottom、baTop、baRest 之一";
        // Any text is a valid boolean, so nothing is refused here.
        QTest::newRow("any text is true") << "memo" << 0 << "Visible" << "abc" << "";
        QTest::newRow("band columns -1") << "band" << 0 << "Columns" << "-1" << "Columns 不能设为 -1：应在 1 到 1000 之间";
        QTest::newRow("band column width") << "band" << 0 << "ColumnWidth" << "-5"
                                           << "ColumnWidth 不能设为 -5：应在 0 到 1000000 之间";
        QTest::newRow("right margin -1e308 mm") << "page" << 1 << "RightMargin" << "-1e308"
                                                << "RightMargin 不能设为 -1e308：应在 0.00 到 277777.78 之间";
        QTest::newRow("paper 1e308 mm") << "page" << 1 << "Width" << "1e308"
                                        << "Width 不能设为 1e308：应在 1.00 到 2000.00 之间";
        QTest::newRow("paper of one pixel") << "page" << 0 << "Width" << "1" << "Width 不能设为 1：应在 4 到 7200 之间";
        QTest::newRow("paper 300 mm") << "page" << 1 << "Height" << "300" << "";
        QTest::newRow("page columns") << "page" << 0 << "Columns" << "-1" << "Columns 不能设为 -1：应在 0 到 1000 之间";
        // The dialog row keeps its limit in pixels even with millimetres chosen.
        QTest::newRow("dialog wider than a screen") << "dialog" << 1 << "Width" << "100000"
                                                    << "Width 不能设为 100000：应在 0 到 10000 之间";
        QTest::newRow("frame width of 300 digits")
            << "memo" << 0 << "FrameWidth" << QString(300, '7')
            << "FrameWidth 不能设为 " + QString(16, '7') + "…" + QString(15, '7') + "：应在 0 到 1000 之间";
    }
    void typedValues()
    {
        QFETCH(QString, target);
        QFETCH(int, units);
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        TfrReport report;
        TemplateBuilder b(report);
        TfrPage &page = target == "dialog" ? b.dialogPage("对话框") : b.page();
        std::vector<TfrView *> selection;
        if (target == "memo")
            selection.push_back(b.memo(0, "Memo1", {36, 100, 100, 20}));
        if (target == "band")
            selection.push_back(b.band(0, btMasterData, "主项数据1", 100, 40));
        const TfrInspectorContent c = FillInspectorRows(selection, &page, 0, units);
        const TfrInspectorRow *r = row(c, name);
        QVERIFY(r);
        // The row's codes and names go into the TProp, so enumeration texts read the same way the
        // window would read them.
        TProp p(r->Flags, {}, r->EnumCodes, r->Enum);
        p.ValueText = typed;
        const QVariant value = p.GetValue();
        // RefuseTypedValue gets the raw typed text as well as the value, because the refusal
        // quotes the text as typed. It returns an empty string when the value is taken.
        QCOMPARE(RefuseTypedValue(selection, &page, name, typed, value, r->Flags, r->EnumCodes, r->Enum, units),
                 refusal);
        if (!refusal.isEmpty())
            return;
        // Taken: what the objects and the page then hold, a file holds.
        if (selection.empty())
            page.SetPropValue(name, MeasureValue(value, frdtSize, units, true));   // the page's taken rows are measures
        else
            ApplyPropertyToObjects(selection, &page, name, value, units, 0);
        // frStoredLimitBreach returns empty when every stored field is within what the file format
        // holds.
        QCOMPARE(frStoredLimitBreach(page), QString());
        for (TfrView *v : selection)
            QCOMPARE(frStoredLimitBreach(*v), QString());
    }

    // A frame width far below a hundredth shows as the row's format shows any such value, in
    // pixels and in millimetres alike.
    void tinyMeasures_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("shown");
        QTest::newRow("pixels") << 0 << 1e-320 << "0.00";
        QTest::newRow("millimetres") << 1 << 1e-320 << "0.00";
        QTest::newRow("millimetres, negative") << 1 << -1e-300 << "0.00";
        QTest::newRow("pixels, large") << 0 << 1e300 << "1.000E+300";
    }
    void tinyMeasures()
    {
        QFETCH(int, units);
        QFETCH(double, width);
        QFETCH(QString, shown);
        TfrReport report;
        TemplateBuilder b(report);
        TfrPage &page = b.page();
        TfrMemoView *m = b.memo(0, "Memo1", {36, 100, 100, 20});
        // Set directly, bypassing the refusal, to see how the row shows values the checks would
        // not let through.
        m->FrameWidth = width;
        const TfrInspectorContent c = FillInspectorRows({m}, &page, 0, units);
        const TfrInspectorRow *r = row(c, "FrameWidth");
        QVERIFY(r);
        TProp p(r->Flags, {}, QVariant(), {});
        p.SetValue(r->Value);
        QCOMPARE(p.ValueText, shown);
    }

    // A typed text quoted by a refusal: whole up to 32 characters, else its start and end around
    // "…", a character of two code units kept whole or left out whole.
    void quotedValues_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("quoted");
        // One character stored as two UTF-16 code units, as the rows' names say.
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("short") << "12345" << "12345";
        QTest::newRow("32 characters") << QString(32, 'x') << QString(32, 'x');
        // 33 units is one too many, so 16 are kept from the start and 15 from the end, with "…" in
        // between.
        QTest::newRow("33 characters") << QString(17, 'a') + QString(16, 'b')
                                       << QString(16, 'a') + "…" + QString(15, 'b');
        // The pair would take units 16 and 17, so keeping 16 units would split it. The pair is
        // dropped whole, leaving 15 a's.
        QTest::newRow("a pair at the start's end") << QString(15, 'a') + smile + QString(30, 'b')
                                                   << QString(15, 'a') + "…" + QString(15, 'b');
        // The last 15 units would start in the pair's second half, so the pair is dropped and only
        // the 14 b's stay.
        QTest::newRow("a pair at the end's start") << QString(20, 'a') + smile + QString(14, 'b')
                                                   << QString(16, 'a') + "…" + QString(14, 'b');
        // 20 pairs are 40 units: 16 units at the start hold 8 whole pairs, and 15 at the end hold
        // only 7.
        QTest::newRow("pairs kept whole") << smile.repeated(20) << smile.repeated(8) + "…" + smile.repeated(7);
    }
    void quotedValues()
    {
        QFETCH(QString, typed);
        QFETCH(QString, quoted);
        QCOMPARE(frQuotedValue(typed), quoted);
    }

    // A name is taken only when free, renaming the bands that name it as their child; the
    // geometry keeps the restrictions.
    void applyingValues()
    {
        TfrReport report;
        TemplateBuilder b(report);
        b.page();
        // Set for this test only and cleared at its end, so no later test sees a pointer to this
        // destroyed report.
        CurrentReport = &report;
        TfrPage *page = report.Pages()[0];
        TfrBandView *master = b.band(0, btMasterData, "主项数据1", 100, 40);
        TfrBandView *child = b.band(0, btChild, "Child1", 200, 20);
        master->ChildBand = "Child1";
        TfrMemoView *m = b.memo(0, "Memo1", {20, 300, 100, 20});
        // Memo1 is already taken, so the band keeps its name.
        ApplyPropertyToObjects({child}, page, "Name", "Memo1", 0, 0);
        QCOMPARE(child->Name, QString("Child1"));
        // A free name is taken, and the master band's ChildBand follows it from Child1 to Kind1.
        ApplyPropertyToObjects({child}, page, "Name", "Kind1", 0, 0);
        QCOMPARE(child->Name, QString("Kind1"));
        QCOMPARE(master->ChildBand, QString("Kind1"));
        // With frrfDontMove set, a new Left is ignored.
        m->Restrictions = frrfDontMove;
        ApplyPropertyToObjects({m}, page, "Left", 50, 0, 0);
        QCOMPARE(m->Left, 20);
        // The last argument, frdrDontSizeObj, keeps the size; the same call with 0 then takes the
        // width.
        ApplyPropertyToObjects({m}, page, "Width", 50, 0, frdrDontSizeObj);
        QCOMPARE(m->Width, 100);
        ApplyPropertyToObjects({m}, page, "Width", 50, 0, 0);
        QCOMPARE(m->Width, 50);
        // Object names in the order they were added, followed by the page names; the band's
        // renamed name appears.
        QCOMPARE(ListObjectNames(page, 2), QStringList({"主项数据1", "Kind1", "Memo1", "Page1", "Page2"}));
        CurrentReport = nullptr;
    }

    // The window: a click selects the row under it; typing and Enter report the row; Up and
    // Down move; a double-click cycles; the divider's drag; a refill keeps the row by name.
    void inspectorWindow()
    {
        TfrInspForm f(nullptr);
        f.resize(220, 320);
        f.show();
        QList<int> changed;
        QStringList reported;
        // Records each reported row and the value the window holds for it at that moment.
        f.OnRowChanged = [&](int i) {
            changed << i;
            reported << f.GetRowValue(i).toString();
        };
        // Clears and refills the rows in the given order; RowsChanged must follow the AddRow calls
        // so the window picks a row and places its editors.
        auto fill = [&f](const QStringList &order) {
            f.ClearRows();
            for (const QString &n : order) {
                if (n == "Left")
                    f.AddRow(n, 10, {}, QVariant(), {}, frdtInteger);
                else if (n == "Name")
                    f.AddRow(n, "Memo1", {}, QVariant(), {}, frdtString | frdtOneObject);
                else if (n == "Visible")
                    f.AddRow(n, true, {}, QVariant(), {}, frdtBoolean);
                else if (n == "FrameStyle")
                    f.AddRow(n, 5, {}, QVariant(kStyleCodes), kStyleNames, frdtEnum);
            }
            f.RowsChanged();
        };
        fill({"FrameStyle", "Left", "Name", "Visible"});
        QCOMPARE(f.RowIndex, 0);
        // Row i spans y from i·RowHeight, so the click 3 pixels into row 1 selects Left and puts
        // its value 10 in the editor.
        QTest::mouseClick(f.PaintBox1, Qt::LeftButton, {}, QPoint(20, 1 * f.RowHeight + 3));
        QCOMPARE(f.RowIndex, 1);
        QCOMPARE(f.Edit1->text(), QString("10"));
        f.Edit1->selectAll();
        QTest::keyClicks(f.Edit1, "42");
        // Enter reports the row index, and the window already holds the typed 42.
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        QCOMPARE(changed, QList<int>{1});
        QCOMPARE(reported, QStringList{"42"});
        QTest::keyClick(f.Edit1, Qt::Key_Down);
        QCOMPARE(f.RowIndex, 2);
        // An empty name is not taken into the row, but the change is reported.
        f.Edit1->clear();
        f.Edit1->setModified(true);
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        QCOMPARE(f.Row(2)->ValueText, QString("Memo1"));
        QCOMPARE(changed.size(), 2);
        // Two Ups go from row 2 to row 0; a third stays at 0 instead of wrapping.
        QTest::keyClick(f.Edit1, Qt::Key_Up);
        QTest::keyClick(f.Edit1, Qt::Key_Up);
        QCOMPARE(f.RowIndex, 0);
        QTest::keyClick(f.Edit1, Qt::Key_Up);
        QCOMPARE(f.RowIndex, 0);
        // The last style cycles to the first.
        f.ValueDoubleClick();
        QCOMPARE(f.Row(0)->ValueText, QString("psSolid"));
        QCOMPARE(reported.last(), QString("0"));

        // The divider: never to the left edge.
        const int was = f.ValueColumnLeft;
        // A hover at the divider's x comes first so the press that follows starts a drag.
        f.PaintBoxMouseMove(QPoint(was, 5), false);
        f.PaintBoxMouseDown(QPoint(was, 5));
        // A drag to x 4 would hide the name column, and it is ignored.
        f.PaintBoxMouseMove(QPoint(4, 5), true);
        QCOMPARE(f.ValueColumnLeft, was);
        f.PaintBoxMouseMove(QPoint(110, 5), true);
        f.PaintBoxMouseUp();
        QCOMPARE(f.ValueColumnLeft, 110);
        // The editor sits 2 pixels right of the divider.
        QCOMPARE(f.Edit1->x(), 112);

        // A refill keeps the row of the same name, or takes the first.
        f.SelectRow(3);
        fill({"Visible", "Left"});
        QCOMPARE(f.RowIndex, 0);
        QCOMPARE(f.RowNames.value(f.RowIndex), QString("Visible"));
        // Visible is gone, so the first row is taken.
        fill({"Left", "Name"});
        QCOMPARE(f.RowIndex, 0);
        // With no rows both editors hide, and Down leaves no row selected (-1).
        fill({});
        QVERIFY(!f.Edit1->isVisible() && !f.ComboPanel->isVisible());
        QTest::keyClick(f.Edit1, Qt::Key_Down);
        QCOMPARE(f.RowIndex, -1);
    }

    // The drop-down list of a colour row: all 42 names, 16 pixels wider and 8 rows high.
    void dropDownList()
    {
        TfrInspForm f(nullptr);
        f.resize(220, 320);
        f.show();
        // 255 is clRed, so the list opens on that name.
        f.AddRow("FillColor", 255, {}, QVariant(), {}, frdtColor);
        f.AddRow("Visible", true, {}, QVariant(), {}, frdtBoolean);
        f.RowsChanged();
        // A colour row shows the combo panel once the rows are placed.
        QVERIFY(f.ComboPanel->isVisible());
        f.ComboBtnClick();
        QListWidget *list = f.PopupList->ListBox;
        QCOMPARE(list->count(), 42);
        QCOMPARE(list->currentItem()->text(), QString("clRed"));
        int widest = 0;
        for (int i = 0; i < list->count(); ++i)
            widest = qMax(widest, list->fontMetrics().horizontalAdvance(list->item(i)->text()));
        const QRect r = f.DropDownRect();
        // Eight entries of font height plus 1 each, plus 2 for the border.
        QCOMPARE(r.height(), 8 * (list->fontMetrics().height() + 1) + 2);
        // The width is only checked when the widest name plus 24 needs more room than the value
        // column has.
        if (widest + 24 >= f.PaintBox1->width() - f.ValueColumnLeft)
            QCOMPARE(r.width(), widest + 24);
        QList<int> changed;
        f.OnRowChanged = [&](int i) { changed << i; };
        // Entry 13 is clBlue; choosing it sets the row and reports row 0.
        f.ListEntryChosen(13);
        QCOMPARE(f.Row(0)->ValueText, QString("clBlue"));
        QCOMPARE(changed, QList<int>{0});
        // The popup is hidden before the form goes out of scope.
        f.PopupList->hide();
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test,
// each _data slot first supplying the rows for the slot of the same name; the moc include is
// needed because the class with Q_OBJECT is in this .cpp.
QTEST_MAIN(TstInspector)
#include "tst_inspector.moc"
