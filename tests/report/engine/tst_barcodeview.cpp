// The barcode object: its record, drawing and fitting, printing with
// expressions, errors while drawing, and the editor dialog.
#include "report/engine/frbarcodeform.h"
#include "report/engine/frbarcodeview.h"
#include "report/engine/frlocale.h"
#include "report/engine/frreport.h"

#include "scriptedprompt.h"
#include "templatebuilder.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using orv::test::ScriptedPrompt;

namespace {

// Builds the object through the view factory with type code 10 and its class name, as a report
// file would, then moves the released pointer into a unique_ptr. The static_cast relies on the
// factory returning a TfrBarCodeView for that pair.
std::unique_ptr<TfrBarCodeView> makeBar()
{
    auto v = CreateView(10, QStringLiteral("TfrBarCodeView"));
    return std::unique_ptr<TfrBarCodeView>(static_cast<TfrBarCodeView *>(v.release()));
}

// Writes the object's record into an in-memory buffer opened for writing and returns the bytes.
// The layout written follows whatever RecordMode the object holds at the time.
QByteArray save(TfrView &v)
{
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    v.SaveToStream(buf);
    return buf.data();
}

// RecordMode is set before reading because it picks the layout read, template (0) or prepared page
// (1), and recordRoundTrip exercises both. The atEnd check proves the reader consumed exactly what
// the writer wrote. As a QVERIFY inside a helper, it marks the test failed but returns only from
// this function.
void load(TfrView &v, const QByteArray &data, int recordMode)
{
    v.RecordMode = quint8(recordMode);
    QBuffer buf;
    buf.setData(data);
    buf.open(QIODevice::ReadOnly);
    v.LoadFromStream(buf);
    QVERIFY(buf.atEnd());
}

// Paints on a gray background, so any pixel still exactly gray was left untouched; tests compare
// the gray count with the pixel count to prove nothing was drawn. Drawing also refits the object's
// Width and Height to its bars, and several tests read these afterwards.
QImage draw(TfrView &v, const QSize &size = QSize(400, 400))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QPainter p(&img);
    v.Draw(&p);
    return img;
}

// Counts pixels exactly equal to c with no tolerance, so antialiased edges in other shades are not
// counted.
int countColour(const QImage &img, QColor c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += QColor(img.pixel(x, y)) == c;
    return n;
}

// The prepared record the object prints, read into a fresh object.
std::unique_ptr<TfrBarCodeView> printed(TfrBarCodeView &bar, QByteArray *raw = nullptr)
{
    // Printing happens in prepared-page mode, and the copy below is read in the same mode, so the
    // record layout matches on both sides.
    bar.RecordMode = 1;
    QBuffer page;
    page.open(QIODevice::ReadWrite);
    bar.Print(page);
    if (raw)
        *raw = page.data();
    // An object that prints nothing, such as an invisible one, leaves the page empty and yields
    // null.
    if (page.size() == 0)
        return nullptr;
    page.seek(0);
    // The page starts with the type byte 10 and the class name. These are read off here so
    // LoadFromStream starts at the object's own record, and any other header yields null.
    if (ReadStreamByte(page) != 10 || ReadStreamString(page) != QLatin1String("TfrBarCodeView"))
        return nullptr;
    auto shown = makeBar();
    shown->RecordMode = 1;
    shown->LoadFromStream(page);
    return shown;
}

// The box around the dark pixels of an image area (antialiased edges included).
QRect darkBox(const QImage &img, const QRect &area)
{
    // Grows an initially empty rectangle by each pixel darker than gray level 100. The result is
    // the bounding box of the dark pixels, or empty if there are none; the loops include area's
    // right and bottom edges.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(img.pixel(x, y)) < 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TestBarCodeView : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function. The stream version, engine mode and both hook tables are
    // global, so a test that sets EngineMode 1 or installs Evaluate would otherwise carry into the
    // next.
    void init()
    {
        StreamVersion = 25;
        EngineMode = 0;
        EngineHooks = TfrEngineHooks();
        EditorHooks = TfrEditorHooks();
    }

    void newObjectFitsItsBars()
    {
        auto bar = makeBar();
        QCOMPARE(bar->TypeCode, quint8(10));
        QCOMPARE(bar->BaseName, QStringLiteral("Bar"));
        QCOMPARE(bar->Memo, QStringList{QStringLiteral("12345678")});
        QCOMPARE(bar->BarType, quint8(bcCode39));
        QVERIFY(bar->CalcCheckSum && bar->ShowText);
        bar->SetBounds(10, 10, 50, 60);
        // Drawing replaces the width of 50 with the bars' length while the height of 60 stays.
        // Eleven symbols of 12 modules make 132, and the ten gaps bring it to 142.
        draw(*bar);
        // Start, stop and nine characters (the check character "-" included) of
        // 12 modules, with a gap after the start and after each character.
        QCOMPARE(bar->Width, 142);
        QCOMPARE(bar->Height, 60);
        QCOMPARE(bar->Barcode.Text(), QStringLiteral("12345678"));
        QCOMPARE(bar->DrawError(), QString());
    }

    void zoomAndRotationFitTheLength_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<QSize>("size");
        QTest::newRow("zoom 2") << 2.0 << 0.0 << QSize(284, 60);
        QTest::newRow("zoom 2 at 90") << 2.0 << 90.0 << QSize(50, 284);
        QTest::newRow("270") << 1.0 << 270.0 << QSize(50, 142);
        // Each row's length is 142 scaled: 2 × 142 = 284, and 0.75 × 142 = 106.5, which rounds to
        // the even 106. At 90 and 270 degrees the length runs down, so the height takes it and the
        // width keeps the 50 given to SetBounds.
        QTest::newRow("zoom 0.75 rounds half to even") << 0.75 << 180.0 << QSize(106, 60);
    }
    void zoomAndRotationFitTheLength()
    {
        QFETCH(double, zoom);
        QFETCH(double, rotation);
        QFETCH(QSize, size);
        auto bar = makeBar();
        bar->SetBounds(10, 10, 50, 60);
        bar->Zoom = zoom;
        bar->Rotation = rotation;
        draw(*bar);
        QCOMPARE(QSize(bar->Width, bar->Height), size);
    }

    void designerShowsExpressionsAsSample()
    {
        auto bar = makeBar();
        bar->SetBounds(0, 0, 50, 60);
        bar->Memo = QStringList{QStringLiteral("[Goods.\"Code\"]")};
        draw(*bar);
        // The bracketed memo is an expression, so in the designer (EngineMode 0) the bars show the
        // sample code rather than a value.
        QCOMPARE(bar->Barcode.Text(), QStringLiteral("12345678"));
        // A code a numeric symbology cannot read as a number shows the sample too.
        bar->BarType = bcCodeEAN13;
        bar->Memo = QStringList{QStringLiteral("ABC")};
        draw(*bar);
        // The EAN-13 sample is the same digits padded with leading zeros to twelve and followed by
        // a check digit.
        QCOMPARE(bar->Barcode.Text(), QStringLiteral("0000123456784"));
    }

    void eanShowsItsCheckDigit()
    {
        auto bar = makeBar();
        bar->SetBounds(0, 0, 50, 60);
        bar->BarType = bcCodeEAN13;
        bar->Memo = QStringList{QStringLiteral("590123412345")};
        draw(*bar);
        // The twelve digits gain a thirteenth, the check digit, in the drawn text. EAN-13 spans 95
        // modules, so the width becomes 95 at zoom 1.
        QCOMPARE(bar->Barcode.Text(), QStringLiteral("5901234123457"));
        QCOMPARE(bar->Width, 95);
    }

    // The readable text lies under the bars in the object's turned frame: along the
    // bottom edge upright, along the right edge at 90 degrees (read upwards), and so on,
    // centred along the bars; the bars keep clear of it.
    void textUnderTheBars_data()
    {
        QTest::addColumn<double>("rotation");
        QTest::newRow("upright") << 0.0;
        QTest::newRow("90") << 90.0;
        QTest::newRow("180") << 180.0;
        QTest::newRow("270") << 270.0;
    }
    void textUnderTheBars()
    {
        QFETCH(double, rotation);
        EngineMode = 1;   // as printed: no corner marks of the designer
        auto bar = makeBar();
        bar->SetBounds(20, 20, 60, 60);
        bar->Rotation = rotation;
        // The background is white rather than gray so darkBox sees only what Draw painted; with
        // EngineMode 1 no designer marks are added.
        QImage img(300, 300, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            // The painter is scoped so that it ends before the pixels are examined.
            QPainter p(&img);
            bar->Draw(&p);
        }
        // At 90 and 270 degrees the object's height, not its width, carries the 142-unit length.
        const bool vertical = rotation == 90 || rotation == 270;
        const QRect object(20, 20, bar->Width, bar->Height);
        QCOMPARE(vertical ? object.height() : object.width(), 142);
        // The 13 units along the bars' bottom edge, and the bars (turned bars may reach
        // one unit past the object, as the generator draws edges inclusive).
        const QRect area = object.adjusted(-1, -1, 1, 1);
        QRect strip = area, bars = area;
        // The strip is the 13 units on the side the text faces: the bottom when upright, the right
        // at 90, the top at 180 and the left at 270. The bars area is everything else. For
        // example, upright with top 20 and height 60, the strip starts at 67 and the bars end at
        // 66.
        if (rotation == 0) {
            strip.setTop(object.top() + object.height() - 13);
            bars.setBottom(strip.top() - 1);
        } else if (rotation == 90) {
            strip.setLeft(object.left() + object.width() - 13);
            bars.setRight(strip.left() - 1);
        } else if (rotation == 180) {
            strip.setBottom(object.top() + 12);
            bars.setTop(strip.bottom() + 1);
        } else {
            strip.setRight(object.left() + 12);
            bars.setLeft(strip.right() + 1);
        }
        const QRect text = darkBox(img, strip);
        const QRect drawn = darkBox(img, bars);
        QVERIFY(!text.isEmpty());
        // "12345678" in a 12-pixel font, turned with the bars: shorter than them, centred on them.
        const int textLength = vertical ? text.height() : text.width();
        // Bounds on the text's run along the bars: more than 30 rules out a stray dot, and fewer
        // than 100 rules out text spanning the full 142.
        QVERIFY2(textLength > 30 && textLength < 100, qPrintable(QString::number(textLength)));
        QVERIFY((vertical ? text.width() : text.height()) <= 12);
        const QPoint offCentre = object.center() - text.center();
        // The centres of the text and the object must lie within 2 pixels of each other along the
        // bars.
        QVERIFY2(qAbs(vertical ? offCentre.y() : offCentre.x()) <= 2, qPrintable(QString::number(offCentre.x())));
        // The bars run the whole length and stop just short of the text.
        QVERIFY(qAbs((vertical ? drawn.height() : drawn.width()) - 142) <= 1);
        // Across the bars they must fill at least 45 of the 47 units left after the 13-unit strip.
        QVERIFY((vertical ? drawn.width() : drawn.height()) >= 45);
        // The gap is measured from the bars' edge to the text's facing edge, on whichever side the
        // rotation puts them. It must be 1 to 5 pixels: no overlap and no wide space.
        int gap = 0;
        if (rotation == 0)
            gap = text.top() - drawn.bottom();
        else if (rotation == 90)
            gap = text.left() - drawn.right();
        else if (rotation == 180)
            gap = drawn.top() - text.bottom();
        else
            gap = drawn.left() - text.right();
        QVERIFY2(gap >= 1 && gap <= 5, qPrintable(QString::number(gap)));
        // Nothing else is drawn.
        QCOMPARE(darkBox(img, img.rect()), text | drawn);
    }

    void codeZeroDrawsNothing()
    {
        auto bar = makeBar();
        bar->SetBounds(10, 10, 50, 60);
        bar->Zoom = 2;
        bar->Memo = QStringList{QStringLiteral("0")};
        const QImage img = draw(*bar);
        // Every pixel is still gray: the code 0 drew neither bars nor text, yet Width was still
        // refitted.
        QCOMPARE(countColour(img, Qt::gray), img.width() * img.height());
        QCOMPARE(bar->Width, 51);   // the length of the bars, without the zoom
        // Also in a symbology that pads its text.
        bar->BarType = bcCodeEAN13;
        // The padding EAN-13 applies does not turn 0 into drawable bars either.
        const QImage img2 = draw(*bar);
        QCOMPARE(countColour(img2, Qt::gray), img2.width() * img2.height());
    }

    void nothingForEmptyLineOrNegativeSize()
    {
        auto bar = makeBar();
        bar->SetBounds(10, 10, 50, 60);
        bar->Memo = QStringList{QString()};
        QImage img = draw(*bar);
        QCOMPARE(countColour(img, Qt::gray), img.width() * img.height());
        // With an empty code no refit takes place, so the width stays as SetBounds set it.
        QCOMPARE(bar->Width, 50);
        bar->Memo = QStringList{QStringLiteral("1")};
        bar->Height = -5;
        img = draw(*bar);
        // A negative height draws nothing even with a valid code.
        QCOMPARE(countColour(img, Qt::gray), img.width() * img.height());
    }

    void generatorErrorDrawsPlaceholderReportedOnce_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("error");
        // "12.5" reads as a number, so it reaches the generator, which wants digits.
        QTest::newRow("decimal point") << int(bcCodeEAN13) << "12.5" << "Barcode must be numeric";
        // Type 30 is rejected by the generator itself, with its own message.
        QTest::newRow("unknown type") << 30 << "1" << "TfrBarcode: wrong BarcodeType";
        QTest::newRow("Code 93 lower case") << int(bcCode93) << "abc" << "TfrBarcode:Code93 bad Data <abc>";
    }
    void generatorErrorDrawsPlaceholderReportedOnce()
    {
        QFETCH(int, type);
        QFETCH(QString, code);
        QFETCH(QString, error);
        QStringList reported;
        // The reporter is static, so the old one is kept and put back before the test ends. The
        // new one appends to a local list it captures by reference, so it must not outlive this
        // function.
        const auto keep = TfrBarCodeView::ErrorReporter;
        TfrBarCodeView::ErrorReporter = [&](TfrBarCodeView *, const QString &e) { reported << e; };
        auto bar = makeBar();
        bar->SetBounds(10, 10, 120, 60);
        bar->BarType = quint8(type);
        bar->Memo = QStringList{code};
        QImage img;
        // There are three draws, but the list below must hold the error once: repeated draws of
        // the same failing code do not report it again.
        for (int i = 0; i < 3; ++i)
            img = draw(*bar);
        TfrBarCodeView::ErrorReporter = keep;
        QCOMPARE(bar->DrawError(), error);
        QCOMPARE(reported, QStringList{error});
        // On error the bounds are left as set, with no refit, and a red placeholder frame is drawn
        // instead. y 10 is the object's top, and x 60 falls inside its 120-pixel width.
        QCOMPARE(QSize(bar->Width, bar->Height), QSize(120, 60));
        QVERIFY(countColour(img, Qt::red) > 100);   // the placeholder's frame
        QCOMPARE(QColor(img.pixel(60, 10)), QColor(Qt::red));   // its top edge, between the corner marks
    }

    // Values a damaged or hostile file may hold are drawn without harm.
    void storedNonsenseIsHarmless_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<int>("type");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("zoom infinite") << inf << 0.0 << int(bcCode39);
        QTest::newRow("zoom huge negative") << -1e300 << 90.0 << int(bcCode39);
        QTest::newRow("zoom nan") << nan << 0.0 << int(bcCodeEAN13);
        QTest::newRow("rotation nan") << 1.0 << nan << int(bcCode128B);
        QTest::newRow("rotation huge") << 1.0 << 1e300 << int(bcCodePostNet);
        QTest::newRow("rotation 45") << 1.0 << 45.0 << int(bcCode39);
        QTest::newRow("type 255") << 1.0 << 0.0 << 255;
    }
    void storedNonsenseIsHarmless()
    {
        QFETCH(double, zoom);
        QFETCH(double, rotation);
        QFETCH(int, type);
        auto bar = makeBar();
        bar->SetBounds(10, 10, 80, 60);
        bar->Zoom = zoom;
        bar->Rotation = rotation;
        bar->BarType = quint8(type);
        const auto keep = TfrBarCodeView::ErrorReporter;
        // The reporter is cleared for these draws, so errors the values raise reach no handler.
        TfrBarCodeView::ErrorReporter = {};
        // Each value is drawn in both designer and printed mode, with the X and Y zoom reset to 2
        // before every pass.
        for (int mode : {0, 1}) {
            EngineMode = quint8(mode);
            bar->ZoomX = bar->ZoomY = 2;
            draw(*bar, QSize(300, 300));
            draw(*bar, QSize(300, 300));   // drawing again from the size the first draw left
        }
        TfrBarCodeView::ErrorReporter = keep;
        // Width and Height must stay within 2^24 whatever the input. The cast to qint64 keeps
        // std::abs defined even for the lowest int.
        QVERIFY(std::abs(qint64(bar->Width)) <= (1 << 24) && std::abs(qint64(bar->Height)) <= (1 << 24));
    }

    void recordRoundTrip_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("template") << 0;
        QTest::newRow("prepared page") << 1;
    }
    void recordRoundTrip()
    {
        QFETCH(int, mode);
        auto a = makeBar();
        // A non-Latin name exercises the string encoding in the record.
        a->Name = QStringLiteral("条码1");
        a->SetBounds(5, 6, 70, 80);
        a->CalcCheckSum = false;
        a->ShowText = false;
        a->BarType = bcCodeUPC_E1;
        a->Zoom = 2.5;
        a->Rotation = 270;
        a->Memo = QStringList{QStringLiteral("[Code]")};
        a->RecordMode = quint8(mode);
        // PrintText is given the Memo on both objects before saving, so the two saves can be
        // compared byte for byte.
        a->PrintText = a->Memo;
        const QByteArray bytes = save(*a);
        // The record's last 24 bytes hold the barcode's own fields. Bytes 5 to 8 of that block are
        // the format mark, 2 as a little-endian int, which firstFormatHoldsDoubleZoom overwrites
        // at size - 20.
        const QByteArray tail = bytes.right(24);
        QCOMPARE(tail.left(8), QByteArray::fromHex("0000001102000000"));
        auto b = makeBar();
        load(*b, bytes, mode);
        QCOMPARE(b->CalcCheckSum, false);
        QCOMPARE(b->ShowText, false);
        QCOMPARE(b->BarType, quint8(bcCodeUPC_E1));
        QCOMPARE(b->Zoom, 2.5);
        QCOMPARE(b->Rotation, 270.0);
        QCOMPARE(b->Memo, a->Memo);
        b->PrintText = b->Memo;
        // Saving the loaded object again must give the same bytes, so no field is lost or changed
        // in either mode.
        QCOMPARE(save(*b), bytes);
    }

    void firstFormatHoldsDoubleZoom()
    {
        auto a = makeBar();
        a->Zoom = 4;
        QByteArray bytes = save(*a);
        // Marks the record as format 1. A format-1 record holds twice the zoom, so the stored 4
        // loads as 2.0, and saving again writes format 2.
        bytes[bytes.size() - 20] = 1;   // the format mark
        auto b = makeBar();
        load(*b, bytes, 0);
        QCOMPARE(b->Zoom, 2.0);
        QCOMPARE(b->BarRecordFormat, 2);
        QCOMPARE(save(*b).mid(bytes.size() - 20, 4), QByteArray::fromHex("02000000"));
    }

    void printEvaluatesTheCode()
    {
        auto bar = makeBar();
        bar->SetBounds(0, 0, 50, 60);
        bar->Memo = QStringList{QStringLiteral("[Goods.\"Code\"]"), QStringLiteral("second")};
        bar->Tag = QStringLiteral("t[1]");
        EngineMode = 1;
        // Only the code's own expression evaluates; any other text given to Evaluate throws. This
        // proves the second memo line and the tag are not evaluated.
        EngineHooks.Evaluate = [](const QString &e) -> QVariant {
            if (e == QLatin1String("[Goods.\"Code\"]"))
                return 6901234;
            throw EfrParserError(QStringLiteral("bad"));
        };
        // Tags go through ExpandBracket instead: the inner text 1 becomes 1!, so t[1] prints as
        // t1!.
        EngineHooks.ExpandBracket = [](const QString &inner) { return inner + QLatin1Char('!'); };
        auto shown = printed(*bar);
        QVERIFY(shown);
        QCOMPARE(shown->Memo, QStringList({QStringLiteral("6901234"), QStringLiteral("second")}));
        QCOMPARE(shown->Tag, QStringLiteral("t1!"));
        // Printing leaves the template's own tag as it was.
        QCOMPARE(bar->Tag, QStringLiteral("t[1]"));
        // A literal code is printed as it stands.
        bar->Memo = QStringList{QStringLiteral("ABC")};
        QCOMPARE(printed(*bar)->Memo, QStringList{QStringLiteral("ABC")});
    }

    void failedExpressionPrintsNothing()
    {
        auto bar = makeBar();
        bar->SetBounds(0, 0, 50, 60);
        bar->Memo = QStringList{QStringLiteral("[1/]")};
        EngineMode = 1;
        EngineHooks.Evaluate = [](const QString &) -> QVariant { throw EfrParserError(QStringLiteral("bad")); };
        // An expression that throws prints the code 0, which draws nothing, as
        // codeZeroDrawsNothing shows.
        auto shown = printed(*bar);
        QCOMPARE(shown->Memo, QStringList{QStringLiteral("0")});
        const QImage img = draw(*shown);
        QCOMPARE(countColour(img, Qt::gray), img.width() * img.height());

        // An invisible object writes nothing at all, so printed returns null and the raw page
        // stays empty.
        bar->Visible = false;
        QByteArray raw;
        QVERIFY(!printed(*bar, &raw));
        QVERIFY(raw.isEmpty());
    }

    // A template holding every symbology is read back and prints and draws each one.
    void templateWithEverySymbology()
    {
        QByteArray frf;
        {
            TfrReport report;
            orv::test::TemplateBuilder b(report);
            b.page();
            // Each symbology gets its own object 70 pixels below the last, so none overlap in the
            // 1700-pixel-high image.
            for (int t = 0; t < frBarcodeTypeCount; ++t) {
                auto *bar = b.add<TfrBarCodeView>(0, 10, QStringLiteral("TfrBarCodeView"),
                                                  QStringLiteral("Bar%1").arg(t), QRect(10, 10 + 70 * t, 100, 60));
                bar->BarType = quint8(t);
                // Numeric symbologies get digits and the others a mixed code, so each one is given
                // input it can encode.
                bar->Memo = QStringList{BarcodeTypes[t].Numeric ? QStringLiteral("1234567") : QStringLiteral("AB-12")};
            }
            frf = b.bytes();
        }
        TfrReport report;
        QCOMPARE(orv::test::readTemplate(report, frf), TfrLoadResult::Ok);
        EngineMode = 1;
        int drawn = 0;
        for (TfrView *v : report.Pages()[0]->Objects) {
            auto *bar = dynamic_cast<TfrBarCodeView *>(v);
            QVERIFY(bar);
            auto shown = printed(*bar);
            QVERIFY(shown);
            const QImage img = draw(*shown, QSize(400, 1700));
            QVERIFY2(shown->DrawError().isEmpty(), qPrintable(bar->Name + ": " + shown->DrawError()));
            // More than 200 black pixels show that bars were drawn, not just the placeholder.
            QVERIFY2(countColour(img, Qt::black) > 200, qPrintable(bar->Name));
            ++drawn;
        }
        // Every object read back is a barcode and was checked.
        QCOMPARE(drawn, frBarcodeTypeCount);
    }

    void registeredAsAddIn()
    {
        int found = -1;
        // The loop keeps the last match if the class is listed more than once.
        for (int i = 0; i < AddInObjectCount(); ++i)
            if (AddInObject(i).ClassName == QLatin1String("TfrBarCodeView"))
                found = i;
        QVERIFY(found >= 0);
        QCOMPARE(GetLocalizedString(AddInObject(found).ButtonHint.toInt()), QStringLiteral("插入 Barcode 对象"));
        QVERIFY(!AddInObject(found).ButtonBmp.isNull());
        auto bar = makeBar();
        // The property list is built before FindPropRec is asked for entries.
        EnsurePropList(bar.get());
        QCOMPARE(bar->FindPropRec(QStringLiteral("Barcode"))->PropFlags, quint16(0x140));
        QCOMPARE(bar->FindPropRec(QStringLiteral("DataField"))->PropFlags, quint16(0x141));
    }

    // --- editor

    void editorShowsAndAppliesValues()
    {
        auto bar = makeBar();
        bar->Memo = QStringList{QStringLiteral("ABC")};
        bar->Rotation = 180;
        bar->Zoom = 1.5;
        int changes = 0;
        EditorHooks.BeforeChange = [&] { ++changes; };
        ScriptedPrompt prompt;
        // The callback stands in for the modal dialog. It checks the loaded values, edits the
        // controls, presses OK and returns the dialog's result to ShowEditor.
        prompt.expectModal([](QDialog *d) {
            auto *f = static_cast<TfrBarCodeForm *>(d);
            // QCOMPARE returns on failure, which an int-returning lambda cannot do, so the checks
            // run in an inner void lambda.
            [&] {
                QCOMPARE(f->windowTitle(), QStringLiteral("条码编辑器"));
                QCOMPARE(f->findChild<QLineEdit *>(QStringLiteral("M1"))->text(), QStringLiteral("ABC"));
                QCOMPARE(f->typeCombo->count(), 23);
                QCOMPARE(f->typeCombo->itemText(0), QStringLiteral("2_5_interleaved"));
                // The combo index equals the BarType value: Code 39 selects index 3 here, and
                // setting index bcCodeEAN13 below picks EAN-13.
                QCOMPARE(f->typeCombo->currentIndex(), 3);
                QCOMPARE(f->zoomEdit->text(), QStringLiteral("1.5"));
                // RB3 stands for 180 degrees; RB2, checked below, gives 90.
                QVERIFY(f->findChild<QRadioButton *>(QStringLiteral("RB3"))->isChecked());
                QCOMPARE(f->viewTextBox->text(), QStringLiteral("目读数字(&H)"));
            }();
            f->codeEdit->setText(QStringLiteral("590123412345"));
            f->findChild<QComboBox *>(QStringLiteral("cbType"))->setCurrentIndex(bcCodeEAN13);
            f->findChild<QCheckBox *>(QStringLiteral("ckViewText"))->setChecked(false);
            f->findChild<QLineEdit *>(QStringLiteral("eZoom"))->setText(QStringLiteral("2"));
            f->findChild<QRadioButton *>(QStringLiteral("RB2"))->setChecked(true);
            f->bOkClick();
            return d->result();
        });
        bar->ShowEditor();
        QVERIFY(prompt.verifyDone());
        // Several fields change, but BeforeChange fires only once for the whole apply.
        QCOMPARE(changes, 1);
        QCOMPARE(bar->Memo, QStringList{QStringLiteral("590123412345")});
        QCOMPARE(bar->BarType, quint8(bcCodeEAN13));
        QCOMPARE(bar->ShowText, false);
        QCOMPARE(bar->Zoom, 2.0);
        QCOMPARE(bar->Rotation, 90.0);
    }

    void editorRefusesBeforeApplyingAnything_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("zoom");
        QTest::addColumn<QString>("message");
        // EAN-13 wants digits, so 12.5 is refused. A valid code paired with a non-numeric zoom is
        // refused because of the zoom.
        QTest::newRow("code") << "12.5" << "2" << "条码错误";
        QTest::newRow("zoom") << "590123412345" << "abc" << "“abc”不是有效的数字";
    }
    void editorRefusesBeforeApplyingAnything()
    {
        QFETCH(QString, code);
        QFETCH(QString, zoom);
        QFETCH(QString, message);
        auto bar = makeBar();
        int changes = 0;
        EditorHooks.BeforeChange = [&] { ++changes; };
        ScriptedPrompt prompt;
        prompt.expectModal([&](QDialog *d) {
            auto *f = static_cast<TfrBarCodeForm *>(d);
            f->codeEdit->setText(code);
            f->typeCombo->setCurrentIndex(bcCodeEAN13);
            f->zoomEdit->setText(zoom);
            f->rotation90->setChecked(true);
            f->bOkClick();   // refused: the dialog stays open
            // A refused OK leaves the dialog open and not accepted; cancel then closes it.
            const bool open = d->isVisible() && d->result() != QDialog::Accepted;
            f->cancelButton->click();
            // If OK had closed the dialog, Accepted is returned so the checks below catch any
            // values it applied.
            return open ? d->result() : int(QDialog::Accepted);
        });
        // Each refusal shows one error box with an OK button under the title 错误.
        prompt.expectMessage(message, QMessageBox::Ok, QStringLiteral("错误"));
        bar->ShowEditor();
        QVERIFY(prompt.verifyDone());
        // No BeforeChange call and the default code, symbology, zoom and rotation show that
        // nothing was applied before the refusal.
        QCOMPARE(changes, 0);
        QCOMPARE(bar->Memo, QStringList{QStringLiteral("12345678")});
        QCOMPARE(bar->BarType, quint8(bcCode39));
        QCOMPARE(bar->Zoom, 1.0);
        QCOMPARE(bar->Rotation, 0.0);
    }

    void editorExpressionSkipsTrialAndZoomButtons()
    {
        TfrBarCodeForm f;
        QString answer = QStringLiteral("[Goods.\"Code\"]");
        EditorHooks.InsertExpression = [&] { return answer; };
        // ExprBtnClick puts whatever the hook returns into the code field; an empty answer leaves
        // the field alone.
        f.ExprBtnClick();
        QCOMPARE(f.codeEdit->text(), answer);
        answer.clear();
        f.ExprBtnClick();   // nothing chosen: the code stays
        QCOMPARE(f.codeEdit->text(), QStringLiteral("[Goods.\"Code\"]"));

        QCOMPARE(f.zoomEdit->text(), QStringLiteral("1"));
        // Button 1 takes the zoom from 1 to 2. Button 2 lowers it but never below 1, and even
        // raises 0.5 to 1.
        f.frSpeedButton1Click();
        QCOMPARE(f.zoomEdit->text(), QStringLiteral("2"));
        f.frSpeedButton2Click();
        f.frSpeedButton2Click();
        QCOMPARE(f.zoomEdit->text(), QStringLiteral("1"));
        f.zoomEdit->setText(QStringLiteral("0.5"));
        f.frSpeedButton2Click();
        QCOMPARE(f.zoomEdit->text(), QStringLiteral("1"));

        // An expression is not tried against the symbology.
        f.typeCombo->setCurrentIndex(bcCodeEAN13);
        f.codeEdit->setText(QStringLiteral("[Goods.\"Code\"]"));
        // The same EAN-13 choice that refused 12.5 accepts a bracketed expression untried and
        // keeps it as the result's code.
        f.bOkClick();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(f.Result().Code, QStringLiteral("[Goods.\"Code\"]"));
    }
};

QTEST_MAIN(TestBarCodeView)
#include "tst_barcodeview.moc"
