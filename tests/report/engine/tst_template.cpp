// Template stream: exact bytes, round trips, the older versions, .frt files,
// the form property and the password.
#include "templatebuilder.h"
#include "templatebytes.h"

#include "report/engine/frdictionary.h"
#include "report/engine/frlimits.h"
#include "report/engine/frprepared.h"
#include "report/engine/frstrings.h"
#include "notafile.h"
#include "scriptedprompt.h"

#include "common/clock.h"

#include <QtTest>
#include <limits>
#include <QTemporaryDir>

using namespace orv::test;

namespace {
// Fixed instant that init() pins the clock to before every test, so the two dates a written
// template ends with are known. emptyReportIsFiftyNineBytes reads them back through
// orv::Clock::localNow() rather than from this value.
const QDateTime kNow(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);

// The printer name that reports read back in everyKindRoundTripsByteForByte and olderVersions are
// expected to carry in PrinterName.
QString virtualPrinterName() { return QStringLiteral("虚拟打印机"); }

// The field a limit row bounds, on the report built by limitReport(): Memo1 (a text), 主项数据1
// (a band) and the page. Returns false when `value` does not fit the field's own type.
bool setBounded(TfrReport &r, const QString &owner, const QString &name, double value)
{
    // The static_casts rely on limitReport() having built exactly one page holding Memo1 and the
    // band named here. On any other report FindObject may return null or another type.
    TfrPage &page = *r.Pages()[0];
    auto &memo = *static_cast<TfrMemoView *>(r.FindObject(QStringLiteral("Memo1")));
    auto &band = *static_cast<TfrBandView *>(r.FindObject(QStringLiteral("主项数据1")));
    // The int fields can only take values inside the qint32 range. For example, 2147483648 gives
    // int32 false and v 0, so the field is set to 0 and false is returned, which makes
    // limitsRoundTrip skip the row.
    const bool int32 = value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
    const int v = int32 ? int(value) : 0;
    const QHash<QString, int *> ints = {
        {"view.Left", &memo.Left}, {"view.Top", &memo.Top}, {"view.Width", &memo.Width}, {"view.Height", &memo.Height},
        {"view.GapX", &memo.GapX}, {"view.GapY", &memo.GapY}, {"memo.LineSpacing", &memo.LineSpacing},
        {"memo.CharSpacing", &memo.CharSpacing}, {"memo.Font.Size", &memo.Font.Size}, {"band.Columns", &band.Columns},
        {"band.ColumnWidth", &band.ColumnWidth}, {"band.ColumnGap", &band.ColumnGap},
        {"band.NewColumnAfter", &band.NewColumnAfter}, {"page.LeftMargin", &page.MarginLeft},
        {"page.TopMargin", &page.MarginTop}, {"page.RightMargin", &page.MarginRight},
        {"page.BottomMargin", &page.MarginBottom}, {"page.ColumnGap", &page.ColGap}, {"page.Columns", &page.ColCount},
        {"dialog.Left", &page.DialogLeft}, {"dialog.Top", &page.DialogTop}, {"dialog.Width", &page.DialogWidth},
        {"dialog.Height", &page.DialogHeight}};
    // Owner and limit name form the lookup key, e.g. "band" and "Columns" give "band.Columns".
    // Keys missing from the table fall through to the FrameWidth, FrameTyp and paper cases below.
    const QString key = owner + QLatin1Char('.') + name;
    if (int *field = ints.value(key)) {
        *field = v;
        return int32;
    }
    // FrameWidth takes the double unchanged, so every value counts as fitting.
    if (key == QLatin1String("view.FrameWidth")) {
        memo.FrameWidth = value;
        return true;
    }
    // FrameTyp is a 16-bit field, so only values from 0 to 65535 report a fit.
    if (key == QLatin1String("view.FrameTyp")) {
        memo.FrameTyp = quint16(value);
        return value >= 0 && value <= 65535;
    }
    // The paper, a custom size.
    page.ChangePaper(frCustomPaper, name == QLatin1String("Width") ? v : 2100, name == QLatin1String("Height") ? v : 2970,
                     page.pgBin, page.pgOr);
    // Setting pgWidth and pgHeight again after ChangePaper keeps v on the named side in case the
    // paper change adjusted it.
    page.pgWidth = name == QLatin1String("Width") ? v : page.pgWidth;
    page.pgHeight = name == QLatin1String("Height") ? v : page.pgHeight;
    return int32;
}

// Smallest report that has a page, a band and a memo. It gives every owner in the limits tables an
// object to set.
void limitReport(TfrReport &r)
{
    TemplateBuilder b(r);
    b.page();
    b.band(0, btMasterData, QStringLiteral("主项数据1"), 100, 40);
    b.memo(0, QStringLiteral("Memo1"), {20, 24, 300, 18});
}

// A report with one of every object kind on two pages, a dialog page,
// dictionary variables and document attributes.
void buildEverything(TfrReport &r)
{
    // All objects refer to pages by index. Pages 0 and 1 are report pages, and the dialog page
    // becomes index 2, which is the order everyKindRoundTripsByteForByte checks.
    TemplateBuilder b(r);
    b.page();
    // Page size 11 in landscape is read back as 2100 by 1480 in everyKindRoundTripsByteForByte.
    b.page(11, poLandscape);
    b.dialogPage(QStringLiteral("选择")).Script = QStringList{QStringLiteral("begin"), QStringLiteral("end")};
    b.band(0, btReportTitle, QStringLiteral("报表标题1"), 20, 40);
    b.band(0, btMasterData, QStringLiteral("主项数据1"), 80, 20);
    b.band(0, btPageFooter, QStringLiteral("页脚1"), 1000, 30);
    TfrMemoView *m = b.memo(0, QStringLiteral("Memo1"), {20, 24, 300, 18}, {QStringLiteral("仓库盘点单"), QStringLiteral("[PAGE#]")});
    m->Font.Name = QStringLiteral("宋体");
    m->Alignment = frtaCenter;
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    b.picture(0, QStringLiteral("Picture1"), {400, 20, 40, 30}, img);
    b.line(0, QStringLiteral("Line1"), {20, 60, 700, 0});
    b.subReport(0, QStringLiteral("SubReport1"), {20, 120, 300, 40}, 1);
    b.shape(1, QStringLiteral("Shape1"), {10, 10, 50, 50}, skEllipse);
    b.checkBox(1, QStringLiteral("Check1"), {70, 10, 16, 16}, QStringLiteral("1"));
    b.memo(1, QStringLiteral("Memo2"), {10, 80, 100, 18}, {QStringLiteral("A5")});
    b.variables(QStringLiteral("单据"), {{QStringLiteral("编号"), QStringLiteral("'PD-001'")}});
    r.TwoPass = 1;
    r.Attributes.Comment = QStringLiteral("盘点");
    r.Attributes.Author = QStringLiteral("Orvane");
    r.Attributes.VMajor = QStringLiteral("1");
    r.Attributes.VBuild = QStringLiteral("42");
    // Setting a password and Protected makes file loads of this report call
    // TfrReport::PasswordQuery, as protectedReportFromFile relies on.
    r.Attributes.Password = QStringLiteral("密码ab");
    r.Attributes.Protected = 1;
}

// Lists every object as "page name/object name", page by page in list order. Comparing two lists
// therefore checks names, pages and order at once.
QStringList objectNames(const TfrReport &r)
{
    QStringList out;
    for (const TfrPage *p : r.Pages().List())
        for (const TfrView *v : p->Objects)
            out << p->Name + QLatin1Char('/') + v->Name;
    return out;
}
} // namespace

class TstTemplate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Installed once for the whole run, so no test depends on printers on the machine.
        InitReportPrinter(std::make_unique<TfrNoPrinters>());
    }
    void init()
    {
        // Resets the hook before each test. protectedReportFromFile installs a lambda that
        // captures its locals by reference, and that lambda must not outlive the test.
        orv::Clock::pin(kNow);
        TfrReport::PasswordQuery = nullptr;
    }
    // A null QDateTime unpins the clock after each test.
    void cleanup() { orv::Clock::pin(QDateTime()); }

    void emptyReportIsFiftyNineBytes()
    {
        TfrReport r;
        const QByteArray bytes = templateBytes(r);
        // Both stored dates are the pinned clock's local time, converted to the day count the file
        // holds.
        const double now = frDateTimeToDouble(orv::Clock::localNow());
        RawBytes expected;
        // 1 + 8 bytes of header, then 15 bytes starting at 0xFE, then the 0xFC byte (making 25),
        // 14 zero bytes for seven empty attribute texts (39), a 2-byte empty password (41), two
        // single bytes (43) and two 8-byte dates, for 59 in all.
        expected.byte(25).i16(0).i16(0).i16(1).byte(1).byte(0)
            .byte(0xFE).i16(-2).i32(0).i32(0).i32(0)
            .byte(0xFC).raw(QByteArray(14, '\0')).i16(0).byte(0x58).byte(0)
            .f64(now).f64(now);
        QCOMPARE(bytes.size(), 59);
        // Comparing hex dumps makes a failure show the differing bytes rather than only that they
        // differ.
        QCOMPARE(bytes.toHex(' '), expected.data.toHex(' '));
    }

    void dateValues()
    {
        // Dates count days from 1899-12-30, so that day is 0. 2024-01-02 is 45293 days later, and
        // noon adds half a day, giving 45293.5.
        QCOMPARE(frDateTimeToDouble(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
        QCOMPARE(frDateTimeToDouble(QDateTime(QDate(2024, 1, 2), QTime(12, 0))), 45293.5);
        QCOMPARE(frDoubleToDateTime(45293.5), QDateTime(QDate(2024, 1, 2), QTime(12, 0)));
    }

    // A file whose creation or last-change date is no number a date holds reads as having
    // none: the texts showing it print empty, and it is written back as none.
    void datesThatAreNoDates_data()
    {
        // Each stored value lies outside what a QDateTime can represent, or is not a number at
        // all.
        QTest::addColumn<double>("stored");
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("-1e308") << -1e308;
        QTest::newRow("1e300") << 1e300;
    }
    void datesThatAreNoDates()
    {
        QFETCH(double, stored);
        TfrReport r;
        r.ShowProgress = false;
        TemplateBuilder b(r);
        b.page();
        b.band(0, btMasterData, QStringLiteral("主项数据1"), 100, 40)->FormatText = QStringLiteral("1");
        b.memo(0, QStringLiteral("Memo1"), {20, 110, 300, 18}, {QStringLiteral("创建[REPORTDATE]")});
        // This is the memo that shows REPORTDATE after a fixed prefix. With a date read as none,
        // only the prefix is printed, as checked at the end.
        QByteArray bytes = templateBytes(r);
        // The two dates end the file.
        const QByteArray date(reinterpret_cast<const char *>(&stored), 8);
        bytes.replace(bytes.size() - 16, 8, date);
        bytes.replace(bytes.size() - 8, 8, date);
        TfrReport read;
        read.ShowProgress = false;
        QCOMPARE(readTemplate(read, bytes), TfrLoadResult::Ok);
        // A date that cannot be a date is kept as 0.0, which is what makes it count as none and be
        // written back that way.
        QCOMPARE(read.Attributes.CreationDate, 0.0);
        QCOMPARE(read.Attributes.LastChangeDate, 0.0);
        QVariant lastChange;
        read.GetValue(QStringLiteral("REPORTLASTCHANGE"), lastChange);
        QCOMPARE(frVarToStr(lastChange), QString());
        QVERIFY(read.PrepareReport());
        QStringList texts;
        for (const TfrTextRecord &t : read.EMFPages().PageTexts(0))
            texts << t.Text;
        QCOMPARE(texts.join(QString()), QStringLiteral("创建"));
    }

    void everyKindRoundTripsByteForByte()
    {
        TfrReport r;
        buildEverything(r);
        // Writing, reading and writing again must give identical bytes. This proves that every
        // field of every object kind survives a round trip.
        const QByteArray first = templateBytes(r);

        TfrReport back;
        QString message;
        // The message pointer collects load warnings. It must stay empty for a report this code
        // wrote itself.
        QCOMPARE(readTemplate(back, first, &message), TfrLoadResult::Ok);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(objectNames(back), objectNames(r));
        QCOMPARE(templateBytes(back).toHex(), first.toHex());

        QCOMPARE(back.Pages().Count(), 3);
        const TfrPage *a5 = back.Pages()[1];
        QCOMPARE(a5->pgSize, 11);
        QCOMPARE(a5->pgOr, int(poLandscape));
        QCOMPARE(a5->pgWidth, 2100);
        QCOMPARE(a5->pgHeight, 1480);
        const TfrPage *dlg = back.Pages()[2];
        QCOMPARE(dlg->PageType, ptDialog);
        QCOMPARE(dlg->Caption, QStringLiteral("选择"));
        QCOMPARE(dlg->Script, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
        QCOMPARE(back.TwoPass, qint16(1));
        QCOMPARE(back.PrinterName, virtualPrinterName());
        QCOMPARE(back.Attributes, r.Attributes);
        QCOMPARE(back.Dictionary().Variables.GetValue(QStringLiteral("编号")).toString(), QStringLiteral("'PD-001'"));
        // The lower-case name finds Memo1 because FindObject ignores case, as
        // findObjectIgnoresCaseLowerPageWins checks.
        auto *memo = dynamic_cast<TfrMemoView *>(back.FindObject(QStringLiteral("memo1")));
        QVERIFY(memo);
        QCOMPARE(memo->Memo, (QStringList{QStringLiteral("仓库盘点单"), QStringLiteral("[PAGE#]")}));
        // The read memo must point at the first read page, not at a page of the source report.
        QCOMPARE(memo->ParentPage, back.Pages()[0]);
    }

    // End positions are positions in the stream written to: a template stored
    // behind other data reads back from there.
    void templateInsideALargerStream()
    {
        TfrReport src;
        buildEverything(src);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // Four bytes go before the template, so the reader must start at position 4 and take every
        // position it stores relative to the stream.
        out.write("head");
        src.SaveToStream(out);
        out.close();

        QBuffer in;
        in.setData(out.data());
        in.open(QIODevice::ReadOnly);
        in.seek(4);
        TfrReport r;
        QCOMPARE(r.ReadFromStream(in), TfrLoadResult::Ok);
        QCOMPARE(objectNames(r), objectNames(src));
        auto *pic = dynamic_cast<TfrPictureView *>(r.FindObject(QStringLiteral("Picture1")));
        QVERIFY(pic);
        // A picture restored from its stored bytes shows that the picture's extent was found
        // inside the larger stream.
        QCOMPARE(pic->Picture.Image().pixelColor(0, 0), QColor(Qt::red));
    }

    void loadReplacesTheWholeReport()
    {
        TfrReport r;
        buildEverything(r);
        TfrReport small;
        // Each temporary builder works on the same report. The second one adds its memo to the
        // page the first one created.
        TemplateBuilder(small).page();
        TemplateBuilder(small).memo(0, QStringLiteral("Only"), {1, 1, 10, 10});
        QCOMPARE(readTemplate(r, templateBytes(small)), TfrLoadResult::Ok);
        QCOMPARE(objectNames(r), QStringList{QStringLiteral("Page1/Only")});
        // Everything buildEverything set is gone: two-pass mode, dictionary variables and
        // password. So a load leaves no earlier state behind.
        QCOMPARE(r.TwoPass, qint16(0));
        QCOMPARE(r.Dictionary().Variables.Count(), 0);
        QVERIFY(r.Attributes.Password.isEmpty());
    }

    // The password is written as the hex digits of its bytes, with a 2-byte length in front. "ab"
    // becomes the length 4 followed by "6162".
    void passwordAsHexDigits()
    {
        TfrReport r;
        r.Attributes.Password = QStringLiteral("ab");
        const QByteArray bytes = templateBytes(r);
        // The password follows the seven empty attribute texts.
        QCOMPARE(bytes.mid(25 + 14, 6), QByteArray("\x04\x00" "6162", 6));
    }

    // Hand-written streams of the older versions, with what the reader makes of them.
    void olderVersions_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("versionByte");
        QTest::newRow("21") << 21 << true;
        QTest::newRow("22") << 22 << true;
        QTest::newRow("23") << 23 << true;
        QTest::newRow("24") << 24 << true;
        QTest::newRow("25") << 25 << true;
        // This row drops the version byte from a version-21 stream, and the reader reads it as
        // such.
        QTest::newRow("no version byte") << 21 << false;
    }
    void olderVersions()
    {
        QFETCH(int, version);
        QFETCH(bool, versionByte);
        TfrReport r;
        QString message;
        QCOMPARE(readTemplate(r, olderVersionStream(version, versionByte), &message), TfrLoadResult::Ok);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        // The value 20 in place of 0 is what the reader ends up with when the stream has no
        // version byte.
        QCOMPARE(r.UseDefaultPrinter, qint16(versionByte ? 0 : 20));
        QCOMPARE(r.TwoPass, qint16(1));
        QCOMPARE(r.PrinterName, virtualPrinterName());
        QCOMPARE(r.Pages().Count(), 2);

        const TfrPage *p1 = r.Pages()[0];
        // Page names are stored from version 24 on. Earlier versions get the default names Page1
        // and Page2.
        QCOMPARE(p1->Name, version >= 24 ? QStringLiteral("Kopf") : QStringLiteral("Page1"));
        QCOMPARE(p1->pgSize, 11);
        QCOMPARE(p1->pgOr, int(poLandscape));
        QCOMPARE(p1->pgWidth, 2100);
        QCOMPARE(p1->pgHeight, 1480);
        // The paper bin is stored from version 24 on. Earlier pages read 65535.
        QCOMPARE(p1->pgBin, version >= 24 ? 7 : 65535);
        QCOMPARE((QList<int>{p1->MarginLeft, p1->MarginTop, p1->MarginRight, p1->MarginBottom}),
                 (QList<int>{10, 20, 30, 40}));
        QVERIFY(p1->PrintToPrevPage);
        QVERIFY(!p1->UseMargins);
        QCOMPARE(p1->ColCount, 2);
        QCOMPARE(p1->ColGap, 5);
        QCOMPARE(p1->PageType, ptReport);
        QVERIFY(p1->Script.isEmpty());

        const TfrPage *p2 = r.Pages()[1];
        QCOMPARE(p2->Name, version >= 24 ? QStringLiteral("Dialog") : QStringLiteral("Page2"));
        QCOMPARE(p2->pgWidth, 2100);
        QCOMPARE(p2->pgHeight, 2970);
        QCOMPARE(p2->pgBin, 65535);
        // Only streams of version 24 or later carry dialog pages. For older versions the second
        // page's type is left unchecked.
        if (version >= 24) {
            QCOMPARE(p2->PageType, ptDialog);
            QCOMPARE(p2->BorderStyle, quint8(bsDialog));
            QCOMPARE(p2->Caption, QStringLiteral("输入"));
            QCOMPARE(p2->Color, 0x00FF00);
            QCOMPARE((QList<int>{p2->DialogLeft, p2->DialogTop, p2->DialogWidth, p2->DialogHeight}),
                     (QList<int>{1, 2, 3, 4}));
            QCOMPARE(p2->Position, quint8(poScreenCenter));
            QCOMPARE(p2->Script, QStringList{QStringLiteral("x := 1;")});
        }
        QCOMPARE(p2->Objects.size(), 1);
        const TfrView *line = p2->Objects[0];
        QVERIFY(dynamic_cast<const TfrLineView *>(line));
        // Object names are stored from version 23 on. Before that, the reader numbers the object
        // as Line1.
        QCOMPARE(line->Name, version >= 23 ? QStringLiteral("LineA") : QStringLiteral("Line1"));
        QCOMPARE((QList<int>{line->Left, line->Top, line->Width, line->Height}), (QList<int>{11, 12, 13, 0}));
        QCOMPARE(line->FrameColor, 0xFF);
        QCOMPARE(line->Memo, (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
        // Tags are stored from version 24 on, and older objects read an empty tag.
        QCOMPARE(line->Tag, version >= 24 ? QStringLiteral("tag") : QString());
        QVERIFY(line->Visible);
        const TfrVariables &vars = r.Dictionary().Variables;
        // The category is listed as a name with a leading space, ahead of the variables it holds.
        QCOMPARE(vars.Names(), (QStringList{QStringLiteral(" 单据"), QStringLiteral("编号"), QStringLiteral("页")}));
        QCOMPARE(vars.GetValue(QStringLiteral("编号")).toString(), QStringLiteral("'PD-001'"));
        QCOMPARE(vars.GetValue(QStringLiteral("页")).toString(), QStringLiteral("PAGE#"));
        // Read streams keep no trace of their version: they are written as version 25.
        QCOMPARE(templateBytes(r).at(0), char(25));
    }

    void endsAfterEndRecordGetsFreshAttributes()
    {
        TfrReport src;
        src.Attributes.Author = QStringLiteral("someone");
        src.Attributes.CreationDate = 1.0;
        const QByteArray bytes = templateBytes(src);
        // The clock moves on one day, so the attributes filled in on reading can be told apart
        // from src's CreationDate of 1.0 and from kNow.
        orv::Clock::pin(kNow.addDays(1));
        TfrReport r;
        // The first 25 bytes of a report without pages end just after the 0xFC byte. The stream
        // therefore stops before any attribute text, and the reader fills the attributes fresh.
        QCOMPARE(readTemplate(r, bytes.left(25)), TfrLoadResult::Ok);
        QVERIFY(r.Attributes.Author.isEmpty());
        QCOMPARE(r.Attributes.GeneratorVersion, frGeneratorVersion);
        QCOMPARE(r.Attributes.CreationDate, frDateTimeToDouble(orv::Clock::localNow()));
    }

    void missingAddInsAreListedAndTheRestLoads()
    {
        TfrReport src;
        TemplateBuilder b(src);
        b.page();
        b.memo(0, QStringLiteral("Memo1"), {0, 0, 10, 10});
        b.shape(0, QStringLiteral("Shape1"), {0, 0, 10, 10});
        b.memo(0, QStringLiteral("Memo2"), {0, 0, 10, 10});
        QByteArray bytes = templateBytes(src);
        // Rename the shape's class to ones no unit registers.
        bytes.replace("TfrShapeView", "TfrOtherView");

        TfrReport r;
        ScriptedPrompt prompt;
        // The loader names each unknown class in one message box and then loads the remaining
        // objects. The prompt checks the box's text, button and title.
        prompt.expectMessage(QStringLiteral("Report contains the following non-plugged components:\r"
                                            "TfrOtherView\rYou must include these components into your project."),
                             QMessageBox::Ok, QStringLiteral("错误"));
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        QVERIFY(r.LoadFromStream(buf));
        QVERIFY(prompt.verifyDone());
        QCOMPARE(objectNames(r), (QStringList{QStringLiteral("Page1/Memo1"), QStringLiteral("Page1/Memo2")}));
    }

    void unsupportedVersionIsRefusedWithMessage()
    {
        TfrReport r;
        TemplateBuilder(r).page();
        const QByteArray before = templateBytes(r);
        QByteArray bytes = before;
        // Byte 0 is the version, and 26 lies above the highest version the reader accepts.
        bytes[0] = char(26);
        ScriptedPrompt prompt;
        prompt.expectMessage(QStringLiteral("不支持的FRF格式"), QMessageBox::Ok, QStringLiteral("错误"));
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        QVERIFY(!r.LoadFromStream(buf));
        QVERIFY(prompt.verifyDone());
        // After the refusal, the report still writes exactly the bytes it wrote before the failed
        // load.
        QCOMPARE(templateBytes(r), before);
    }

    void protectedReportFromFile_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("opens");
        QTest::newRow("right") << true << QStringLiteral("密码ab") << true;
        // Passwords are compared case-sensitively, so the upper-case letters fail.
        QTest::newRow("wrong case") << true << QStringLiteral("密码AB") << false;
        QTest::newRow("cancelled") << false << QStringLiteral("密码ab") << false;
    }
    void protectedReportFromFile()
    {
        QFETCH(bool, answer);
        QFETCH(QString, entered);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.frf"));
        TfrReport src;
        buildEverything(src);
        QVERIFY(src.SaveToFile(path));

        int asked = 0;
        // The hook sets pw to the entered text and returns whether the user confirmed. Returning
        // false stands for a cancel. It counts its calls so the test can check it is asked exactly
        // once per file load.
        TfrReport::PasswordQuery = [&](QString &pw) {
            ++asked;
            pw = entered;
            return answer;
        };
        TfrReport r;
        // The name is set beforehand so the test can see that a successful load takes the path,
        // and a refused one resets the name to "Untitled".
        r.FileName = QStringLiteral("old.frf");
        QCOMPARE(r.LoadFromFile(path), opens);
        QCOMPARE(asked, 1);
        if (opens) {
            QCOMPARE(objectNames(r), objectNames(src));
            QCOMPARE(r.FileName, path);
        } else {
            // A refused protected file leaves a new report with a single empty page, and no trace
            // of the file.
            QCOMPARE(r.Pages().Count(), 1);
            QVERIFY(r.Pages()[0]->Objects.isEmpty());
            QCOMPARE(r.FileName, QStringLiteral("Untitled"));
            QVERIFY(r.Attributes.Password.isEmpty());
        }

        // Copies in memory (the build's) never ask.
        TfrReport mem;
        // readTemplate works on bytes, not a file, and does not call the password hook, so the
        // count stays at 1.
        QCOMPARE(readTemplate(mem, templateBytes(src)), TfrLoadResult::Ok);
        QCOMPARE(asked, 1);
    }

    void missingFileLeavesReport()
    {
        TfrReport r;
        TemplateBuilder(r).page();
        const QByteArray before = templateBytes(r);
        QVERIFY(!r.LoadFromFile(QStringLiteral("/nonexistent/x.frf")));
        // A load that fails before reading anything leaves the report byte-for-byte as it was.
        QCOMPARE(templateBytes(r), before);
    }

    // Why a report file was not read or written, as the operator reads it: the system's and
    // the reader's own texts stay in the log.
    void fileReasons_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        // The first word is read or write, the second names what is handled, and the third is the
        // file inside the temporary directory. The %1 placeholder is later filled with the native
        // absolute path of the missing folder.
        QTest::newRow("template missing") << "read template none.frt" << "文件不存在";
        QTest::newRow("template a folder") << "read template folder.frt" << "这是一个文件夹，不是文件";
        QTest::newRow("template of text") << "read template text.frt" << "文件已损坏，或不是报表模版";
        // An empty reason is filled in by the test with the limit message for a memo standing
        // 2000000 to the left.
        QTest::newRow("template beyond the limits") << "read template big.frt" << "";
        QTest::newRow("prepared report of text") << "read prepared text.frt" << "文件已损坏，或不是报表文件";
        QTest::newRow("prepared report missing") << "read prepared none.frp" << "文件不存在";
        QTest::newRow("dictionary missing") << "read dictionary none.frd" << "文件不存在";
        QTest::newRow("template into no folder") << "write template missing/t.frt"
                                                 << "文件夹“%1”不存在";
        QTest::newRow("report onto a folder") << "write report folder.frt" << "这是一个文件夹，不是文件";
        QTest::newRow("prepared report into no folder") << "write prepared missing/t.frp" << "文件夹“%1”不存在";
        QTest::newRow("dictionary into no folder") << "write dictionary missing/d.frd" << "文件夹“%1”不存在";
    }
    void fileReasons()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.frt")));
        {
            QFile text(dir.filePath(QStringLiteral("text.frt")));
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a report file at all");
        }
        // A template whose object stands further left than a file may hold: the limit is
        // named, as when such a report is saved.
        TfrReport src;
        TemplateBuilder b(src);
        b.page();
        // 0x12345 is stored as the little-endian bytes 45 23 01 00. That pattern can be found and
        // patched in the saved file.
        TfrMemoView *m = b.memo(0, QStringLiteral("Memo1"), {0x12345, 10, 80, 20}, {QStringLiteral("x")});
        src.SaveTemplate(dir.filePath(QStringLiteral("big.frt")), {}, QImage());
        {
            QFile f(dir.filePath(QStringLiteral("big.frt")));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            const QByteArray left("\x45\x23\x01\x00", 4);
            // Exactly one match guarantees that the patch changes the memo's Left and nothing
            // else.
            QCOMPARE(bytes.count(left), 1);
            // 2000000 is 0x1E8480, which as little-endian bytes is 80 84 1E 00, the same width as
            // the value it replaces.
            bytes.replace(left, QByteArray("\x80\x84\x1E\x00", 4)); // 2000000
            f.seek(0);
            f.write(bytes);
        }
        // Left is set only for a moment, to get the limit message the reader must give for the
        // patched file, and is then put back. m belongs to src, not to the report being loaded.
        m->Left = 2000000;
        if (reason.isEmpty())
            reason = frStoredLimitBreach(*m);
        // The reason can never be empty here. If a call neither throws nor sets got, the
        // comparison at the end fails.
        QVERIFY(!reason.isEmpty());
        m->Left = 0;

        const QStringList words = what.split(QLatin1Char(' '));
        const QString file = dir.filePath(words[2]);
        if (reason.contains(QStringLiteral("%1")))
            reason = reason.arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
        TfrReport r;
        TemplateBuilder(r).page();
        QString got;
        // Template and dictionary calls report a failure only by throwing EfrStreamError. The
        // other calls return false and write into got, so both paths end up in got.
        try {
            if (words[0] == QStringLiteral("read") && words[1] == QStringLiteral("template")) {
                r.LoadTemplate(file, nullptr, nullptr, true);
            } else if (words[0] == QStringLiteral("read") && words[1] == QStringLiteral("prepared")) {
                QVERIFY(!r.LoadPreparedReport(file, &got));
            } else if (words[0] == QStringLiteral("read")) {
                r.Dictionary().LoadFromFile(file);
            } else if (words[1] == QStringLiteral("template")) {
                r.SaveTemplate(file, {}, QImage());
            } else if (words[1] == QStringLiteral("report")) {
                QVERIFY(!r.SaveToFile(file, &got));
            } else if (words[1] == QStringLiteral("prepared")) {
                QVERIFY(!r.SavePreparedReport(file, &got));
            } else {
                r.Dictionary().SaveToFile(file);
            }
        } catch (const EfrStreamError &e) {
            got = QString::fromUtf8(e.what());
        }
        QCOMPARE(got, reason);
    }

    // What is no regular file is refused at once, as a file that cannot be read: a FIFO would
    // block the open until something writes to it, a link to /dev/zero would be read without
    // end. The report keeps what it held.
    void notAFileRefused_data()
    {
        addNotAFileTable({"template", "prepared report", "dictionary", "picture"});
    }
    void notAFileRefused()
    {
        QFETCH(QString, place);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.frp"));
        // makeNotAFile turns the path into the kind named by the row, such as a folder, a FIFO or
        // a link.
        QVERIFY(makeNotAFile(kind, file));
        TfrReport r;
        TemplateBuilder(r).page();
        const QByteArray before = templateBytes(r);
        // A separate picture view loads the picture row, so that row cannot change the report
        // either.
        TfrPictureView loader;
        QString got;
        try {
            if (place == u"template")
                r.LoadTemplate(file, nullptr, nullptr, true);
            else if (place == u"prepared report")
                QVERIFY(!r.LoadPreparedReport(file, &got));
            else if (place == u"dictionary")
                r.Dictionary().LoadFromFile(file);
            else
                QVERIFY(!loader.LoadFromFile(file, &got));
        } catch (const EfrStreamError &e) {
            got = QString::fromUtf8(e.what());
        }
        // Picture loads have their own text. Other places say it is a folder when it is one, and
        // otherwise give the general unreadable-file text.
        QCOMPARE(got, place == u"picture" ? QStringLiteral("文件不能读取或不是图片")
                      : kind == u"folder"  ? QStringLiteral("这是一个文件夹，不是文件")
                                           : QStringLiteral("文件不能读取"));
        // No prepared pages and unchanged template bytes show that the report still holds what it
        // held before.
        QCOMPARE(r.EMFPages().Count(), 0);
        QCOMPARE(templateBytes(r), before);
    }

    void newReportTemplateFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.frt"));
        TfrReport src;
        buildEverything(src);
        QImage pic(8, 6, QImage::Format_RGB32);
        pic.fill(Qt::blue);
        const QStringList description{QStringLiteral("盘点单"), QStringLiteral("A4")};
        src.SaveTemplate(path, description, pic);

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray file = f.readAll();
        // The body offset points just behind the picture, at the body's UseDefaultPrinter.
        const qint64 descLen = 2 + (2 + 6 + 1) + (2 + 2 + 1);
        // The 4-byte body offset follows the description, then a byte that is 1 when a picture
        // follows, then a bitmap file starting with "BM".
        const quint32 body = qFromLittleEndian<quint32>(file.constData() + descLen);
        QCOMPARE(int(quint8(file.at(descLen + 4))), 1);
        QCOMPARE(file.mid(descLen + 5, 2), QByteArray("BM"));
        // A bitmap stores its own size at bytes 2 to 5. So the body starts at descLen + 5 plus
        // that size, just behind the picture.
        QCOMPARE(qint64(body), descLen + 5 + qFromLittleEndian<quint32>(file.constData() + descLen + 7));

        TfrReport r;
        TemplateBuilder(r).page();
        const QByteArray before = templateBytes(r);
        QStringList desc;
        QImage got;
        // With the last argument false, only the description and the picture are read. The report
        // keeps its old content, as the byte comparison below shows.
        r.LoadTemplate(path, &desc, &got, false);
        QCOMPARE(desc, description);
        QCOMPARE(got.size(), pic.size());
        QCOMPARE(got.pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(templateBytes(r), before);

        // With true, the body behind the offset is read as the report.
        r.LoadTemplate(path, nullptr, nullptr, true);
        QCOMPARE(objectNames(r), objectNames(src));
        QCOMPARE(r.Pages()[1]->pgSize, 11);
    }

    void templateWithoutPicture()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.frt"));
        TfrReport src;
        TemplateBuilder(src).page();
        src.SaveTemplate(path, {}, QImage());
        TfrReport r;
        QImage got(1, 1, QImage::Format_RGB32);
        QStringList desc{QStringLiteral("x")};
        // Without a description or picture, the outputs are cleared rather than left holding what
        // the caller passed in.
        r.LoadTemplate(path, &desc, &got, false);
        QVERIFY(desc.isEmpty());
        QVERIFY(got.isNull());
        r.LoadTemplate(path, nullptr, nullptr, true);
        QCOMPARE(r.Pages().Count(), 1);
        QVERIFY_THROWS_EXCEPTION(EfrStreamError, r.LoadTemplate(dir.filePath(QStringLiteral("none.frt")), nullptr, nullptr, true));
    }

    void reportFormProperty()
    {
        TfrReport r;
        // Without StoreInDFM, the form data is only the 4-byte marker.
        QCOMPARE(r.ReportFormData(), QByteArray("\x19\0\0\0", 4));

        r.StoreInDFM = true;
        const QByteArray form = r.ReportFormData();
        // With StoreInDFM, a 4-byte length follows the marker. 0x3B is 59, the size of the empty
        // template that comes next.
        QCOMPARE(form.size(), 4 + 4 + 59);
        QCOMPARE(form.mid(4, 4), QByteArray("\x3B\0\0\0", 4));
        QCOMPARE(form.mid(8), templateBytes(r));

        TfrReport src;
        buildEverything(src);
        src.StoreInDFM = true;
        const QByteArray stored = src.ReportFormData();
        TfrReport loaded;
        loaded.StoreInDFM = true;
        // ReadReportForm only takes the bytes. The pages are built when FormLoaded() is called,
        // which is why the count is still 0 here.
        QVERIFY(loaded.ReadReportForm(stored));
        QCOMPARE(loaded.Pages().Count(), 0);
        loaded.FormLoaded();
        QCOMPARE(objectNames(loaded), objectNames(src));

        // Saved without the report: the marker alone leaves the component empty.
        TfrReport empty;
        QVERIFY(empty.ReadReportForm(QByteArray("\x19\0\0\0", 4)));
        empty.FormLoaded();
        QCOMPARE(empty.Pages().Count(), 0);

        // A count beyond the data keeps nothing.
        TfrReport cut;
        cut.StoreInDFM = true;
        // One byte short makes the stored length exceed the data. The read fails and FormLoaded
        // builds nothing.
        QVERIFY(!cut.ReadReportForm(stored.left(stored.size() - 1)));
        cut.FormLoaded();
        QCOMPARE(cut.Pages().Count(), 0);
    }

    // What the format cannot hold is refused, and a file written before stays as it was.
    void refusedWrites_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("attribute text over 65535 bytes")
            << 0 << QStringLiteral("报表属性的文本长度为 80000 字节，超过了报表文件所能保存的 65535 字节");
        QTest::newRow("object on page 257") << 1 << QStringLiteral("第 257 页及以后各页上的对象（Late）不能保存");
        QTest::newRow("memo text over 65535 bytes")
            << 2 << QStringLiteral("对象 Memo1：文本长度为 70000 字节，超过了报表文件所能保存的 65535 字节");
        QTest::newRow("page script line over 65535 bytes")
            << 3 << QStringLiteral("页 Page1：文本长度为 65536 字节，超过了报表文件所能保存的 65535 字节");
        // However the data got there (a script, a host program, a prepared page).
        QTest::newRow("picture over 64 MB")
            << 4 << QStringLiteral("对象 Picture1 的图片为 67108865 字节，超过了报表文件所能保存的 67108864 字节");
    }
    void refusedWrites()
    {
        QFETCH(int, what);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.frf"));
        TfrReport r;
        TemplateBuilder b(r);
        b.page();
        QVERIFY(r.SaveToFile(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();

        if (what == 0) {
            // The message's 80000 bytes for 40000 characters shows these characters take two bytes
            // each when stored.
            r.Attributes.Comment = QString(40000, QChar(0x4E2D));
        } else if (what == 1) {
            // The builder already made one page, and 256 more make 257. Index 256 is therefore
            // page 257.
            for (int i = 1; i < 257; ++i)
                b.page();
            b.memo(256, QStringLiteral("Late"), {0, 0, 5, 5});
        } else if (what == 2) {
            // 35000 characters at two bytes each give the 70000 bytes named in the message.
            b.memo(0, QStringLiteral("Memo1"), {0, 0, 5, 5}, {QStringLiteral("ok"), QString(35000, QChar(0x4E2D))});
        } else if (what == 3) {
            // 65536 single-byte characters are one byte over the 65535 a stored text may hold.
            r.Pages()[0]->Script = QStringList{QString(65536, QLatin1Char('x'))};
        } else {
            // frMaxPictureBytes + 1 is 67108865, per the message, so the limit is 67108864 bytes.
            b.picture(0, QStringLiteral("Picture1"), {0, 0, 50, 50})
                ->Picture.Set(gkBitmap, QByteArray(frMaxPictureBytes + 1, 'B'));
        }
        // The writer throws before any byte is written. SaveToFile turns this into the error text
        // instead of a message box.
        QVERIFY_THROWS_EXCEPTION(EfrNotStorable, templateBytes(r));
        // A prompt with no expected messages: verifyDone passes only if SaveToFile showed nothing.
        ScriptedPrompt prompt;   // told by the caller, not the writer
        QString error;
        QVERIFY(!r.SaveToFile(path, &error));
        QVERIFY(prompt.verifyDone());
        QCOMPARE(error, message);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // Nor is a new file begun.
        const QString fresh = dir.filePath(QStringLiteral("new.frf"));
        QVERIFY(!r.SaveToFile(fresh, &error));
        QCOMPARE(error, message);
        QVERIFY(!QFileInfo::exists(fresh));
    }

    // Every bounded number of the limits table: a file holding the least or the largest value
    // a file may hold opens again with it; one beyond is refused at save, naming the object (or
    // page) and the property, and the old file stays.
    void limitsRoundTrip_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("kept");
        // Each owner name here matches the prefix setBounded uses for its keys.
        const std::pair<const char *, std::span<const TfrLimit>> tables[] = {
            {"view", frViewLimits()}, {"memo", frMemoLimits()}, {"band", frBandLimits()},
            {"page", frReportPageLimits()}, {"dialog", frDialogPageLimits()}};
        for (const auto &[owner, rows] : tables)
            for (const TfrLimit &l : rows) {
                const QString row = QString::fromLatin1(owner) + QLatin1Char(' ') + QLatin1String(l.Name);
                QTest::newRow(qPrintable(row + " least")) << owner << l.Name << l.Min << true;
                QTest::newRow(qPrintable(row + " largest")) << owner << l.Name << l.Max << true;
                // The rows one below the least and one above the largest value must be refused at
                // save.
                QTest::newRow(qPrintable(row + " below")) << owner << l.Name << l.Min - 1 << false;
                QTest::newRow(qPrintable(row + " above")) << owner << l.Name << l.Max + 1 << false;
                // Checked in the data function for each limit: the range the editor accepts lies
                // inside the range that can be saved.
                QVERIFY(l.TypedMin >= l.Min && l.TypedMax <= l.Max);   // what is typed can be saved
            }
    }
    void limitsRoundTrip()
    {
        QFETCH(QString, owner);
        QFETCH(QString, name);
        QFETCH(double, value);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.frf"));
        TfrReport r;
        limitReport(r);
        QVERIFY(r.SaveToFile(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        // Values outside the field's own type cannot be set, so the row is skipped rather than
        // tested with a different value.
        if (!setBounded(r, owner, name, value))
            QSKIP("the field's own type cannot hold the value");
        ScriptedPrompt prompt;   // the writer shows nothing itself
        QString error;
        const bool saved = r.SaveToFile(path, &error);
        QVERIFY(prompt.verifyDone());
        if (!kept) {
            QVERIFY(!saved);
            // Page and dialog limits name the page, band limits the band, and view and memo limits
            // the memo. The error then goes on with the property name and its value.
            const QString object = owner == "page" || owner == "dialog" ? QStringLiteral("页 Page1") : owner == "band"
                                                                                                 ? QStringLiteral("对象 主项数据1")
                                                                                                 : QStringLiteral("对象 Memo1");
            QVERIFY2(error.startsWith(object + QStringLiteral(" 的 ") + name + QStringLiteral(" 为 ")), qPrintable(error));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
            return;
        }
        QVERIFY2(saved, qPrintable(error));
        TfrReport back;
        QVERIFY(back.LoadFromFile(path));
        // Reading a saved value at the edge and writing again must give the same bytes, which
        // shows the edge value survives the round trip.
        QCOMPARE(templateBytes(back), templateBytes(r));
    }

    void findObjectIgnoresCaseLowerPageWins()
    {
        TfrReport r;
        TemplateBuilder b(r);
        b.page();
        b.page();
        // The memo on page 1 is added first. FindObject must still return the one on page 0, so
        // the search goes by page order rather than by the order objects were added.
        TfrMemoView *second = b.memo(1, QStringLiteral("Memo18"), {0, 0, 5, 5});
        TfrMemoView *first = b.memo(0, QStringLiteral("Memo18"), {0, 0, 5, 5});
        QCOMPARE(r.FindObject(QStringLiteral("memo18")), first);
        QVERIFY(second);
        // A name that no object has gives nullptr.
        QCOMPARE(r.FindObject(QStringLiteral("Memo19")), nullptr);
    }
};

QTEST_MAIN(TstTemplate)
#include "tst_template.moc"
