// Truncated, malformed and hostile template streams: refused with one message,
// and the report stays exactly as it was.
#include "templatebuilder.h"
#include "templatebytes.h"

#include "scriptedprompt.h"

#include "common/clock.h"

#include <QtEndian>
#include <QtTest>

using namespace orv::test;

namespace {
const QDateTime kNow(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);

// A small template holding a page, a band, a memo, a line, an add-in, a
// picture, a dictionary variable and a password.
QByteArray smallTemplate()
{
    TfrReport r;
    TemplateBuilder b(r);
    b.page();
    b.band(0, btMasterData, QStringLiteral("主项数据1"), 40, 20);
    b.memo(0, QStringLiteral("Memo1"), {10, 42, 100, 16}, {QStringLiteral("货品")});
    b.line(0, QStringLiteral("Line1"), {10, 60, 100, 0});
    b.checkBox(0, QStringLiteral("Check1"), {120, 42, 16, 16});
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::green);
    b.picture(0, QStringLiteral("Picture1"), {140, 42, 16, 16}, img);
    b.variables(QStringLiteral("类"), {{QStringLiteral("甲"), QStringLiteral("1+2")}});
    r.Attributes.Author = QStringLiteral("作者");
    r.Attributes.Password = QStringLiteral("pw");
    return b.bytes();
}

// The report every refused load must leave untouched.
void fillKept(TfrReport &r)
{
    TemplateBuilder b(r);
    b.page(11, poLandscape).Name = QStringLiteral("Keep");
    b.memo(0, QStringLiteral("Kept"), {1, 2, 3, 4}, {QStringLiteral("kept")});
    r.TwoPass = 1;
    r.Attributes.Comment = QStringLiteral("kept");
}

// Version 25 stream: header, the given records, an empty dictionary and the end record.
QByteArray v25(const std::function<void(RawBytes &)> &records, bool endRecord = true)
{
    RawBytes w;
    w.byte(25).i16(0).i16(0).str(QString(QChar(1)));
    records(w);
    w.byte(254).i16(-2).i32(0).i32(0).i32(0);
    if (endRecord)
        w.byte(252);
    return w.data;
}

void pageRecord(RawBytes &w, int size = 9, int width = 0, int height = 0, int columns = 1, int type = 0,
                int nameLength = -1)
{
    // The page record's size, width, height, column count and page type go in at fixed slots, so
    // each refused row can change exactly one of them and leave the rest as written.
    w.byte(255).i32(-1).i32(size).i32(width).i32(height).i32(54).i32(72).i32(54).i32(54).byte(0).i32(-1)
        .i16(0).i16(-1).i32(columns).i32(0).byte(type);
    // A non-negative nameLength writes that length but only the two bytes "ab", so a length such
    // as 60000 claims a name that runs past the end of the stream.
    if (nameLength >= 0)
        w.i16(nameLength).raw("ab");
    else
        w.str(QStringLiteral("P"));
    // Every page record ends with this same fixed tail after the name.
    w.byte(3).str(QString()).i32(0).i32(0).i32(0).i32(0).i32(0).byte(0).strings({});
}

// A line object record; `endShift` moves the stored end position away from the true one,
// `padding` bytes follow the data inside the record.
void lineRecord(RawBytes &w, int pageIndex, qint64 endShift = 0, int typeCode = 4, int padding = 0)
{
    w.byte(typeCode).byte(pageIndex);
    // at is the offset of the record's end-position field, just after the type code and page index
    // bytes.
    const qint64 at = w.pos();
    w.i32(0).str(QStringLiteral("L")).byte(2).byte(0);
    w.i32(1).i32(2).i32(3).i32(4).i16(1).i16(4).i32(1).i32(0).i16(0).i32(0);
    w.i32(0).str(QString()).strings({}).strings({}).i16(-1).i16(0).str(QString()).i32(2).i32(1).byte(0);
    // Padding is written before the end position is patched, so a reader that trusts the end
    // position must skip these bytes to reach the next record.
    w.raw(QByteArray(padding, '\x5A'));
    // With endShift 0 the stored end is the true end of the record; a negative shift points
    // backwards and a large positive one points past the data.
    w.patch32(at, w.pos() + endShift);
}
} // namespace

class TstTemplateMalformed : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test; each later load and write uses this printer setup.
    void initTestCase() { InitReportPrinter(std::make_unique<TfrNoPrinters>()); }
    // Every test runs with the clock pinned to kNow; cleanup releases the pin by passing a null
    // QDateTime.
    void init() { orv::Clock::pin(kNow); }
    void cleanup() { orv::Clock::pin(QDateTime()); }

    void truncatedAtEveryLength()
    {
        // The check at bodyEnd assumes smallTemplate ends with the author's GBK bytes and the
        // attribute fields that follow it.
        const QByteArray full = smallTemplate();
        // The document attributes may be missing altogether: the stream then ends at its end record.
        const int attributes = 7 * 2 + int(orv::toGbk(QStringLiteral("作者")).size()) + (2 + 4) + 1 + 1 + 8 + 8;
        // bodyEnd is where the stream would stop if it had no attributes, so the prefix of exactly
        // that length is a complete template.
        const int bodyEnd = int(full.size()) - attributes;
        // The byte just before bodyEnd must be the end record 252; otherwise the attribute size
        // above is wrong and the loop would test the wrong length.
        QCOMPARE(quint8(full.at(bodyEnd - 1)), quint8(252));

        TfrReport r;
        fillKept(r);
        // kept is the serialized state every refused prefix must leave behind, compared byte for
        // byte after each attempt.
        const QByteArray kept = templateBytes(r);
        for (int len = 0; len < full.size(); ++len) {
            const TfrLoadResult res = readTemplate(r, full.left(len));
            // The one accepted prefix replaces the report, so it is cleared and refilled to
            // restore kept before the next, longer prefix is tried.
            if (len == bodyEnd) {
                QCOMPARE(res, TfrLoadResult::Ok);
                r.Clear();
                fillKept(r);
                continue;
            }
            // MissingClasses counts as acceptance here too, so a prefix that only loses add-in
            // classes is not allowed to pass.
            QVERIFY2(res != TfrLoadResult::Ok && res != TfrLoadResult::MissingClasses,
                     qPrintable(QStringLiteral("accepted at length %1").arg(len)));
            QVERIFY2(templateBytes(r) == kept, qPrintable(QStringLiteral("changed at length %1").arg(len)));
        }
        // Loading the whole stream last shows that the refusals came from truncation and not from
        // the template itself.
        QCOMPARE(readTemplate(r, full), TfrLoadResult::Ok);
    }

    void refusedStreams_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        const int malformed = int(TfrLoadResult::Malformed);
        QTest::newRow("empty") << QByteArray() << int(TfrLoadResult::Empty);
        // The first byte is the version; 0x1A is 26, just above the 25 that v25 writes.
        QTest::newRow("version 26") << QByteArray("\x1A\0\0", 3) << int(TfrLoadResult::Unsupported);
        QTest::newRow("version 255") << QByteArray("\xFF", 1) << int(TfrLoadResult::Unsupported);
        // Only the record code is given, so the reader meets an unknown code 11 right after the
        // header.
        QTest::newRow("record code 11") << v25([](RawBytes &w) { w.byte(11); }) << malformed;
        QTest::newRow("no end record") << v25([](RawBytes &w) { pageRecord(w); }, false) << malformed;
        QTest::newRow("end position backwards")
            << v25([](RawBytes &w) { pageRecord(w); lineRecord(w, 0, -100); }) << malformed;
        QTest::newRow("end position before its own field")
            << v25([](RawBytes &w) {
                   pageRecord(w);
                   // The end position 3 lies before the field that holds it, so following it would
                   // move the reader backwards.
                   w.byte(4).byte(0).i32(3);
               }) << malformed;
        QTest::newRow("end position past the end")
            << v25([](RawBytes &w) { pageRecord(w); lineRecord(w, 0, 100000); }) << malformed;
        // Page size 256 makes the reader use the stored width and height, and here both are 0.
        QTest::newRow("custom paper 0 x 0") << v25([](RawBytes &w) { pageRecord(w, 256, 0, 0); }) << malformed;
        QTest::newRow("custom paper too large")
            << v25([](RawBytes &w) { pageRecord(w, 256, 2100, 2000000000); }) << malformed;
        QTest::newRow("negative columns") << v25([](RawBytes &w) { pageRecord(w, 9, 0, 0, -1); }) << malformed;
        QTest::newRow("huge columns") << v25([](RawBytes &w) { pageRecord(w, 9, 0, 0, 1 << 30); }) << malformed;
        QTest::newRow("page type 2") << v25([](RawBytes &w) { pageRecord(w, 9, 0, 0, 1, 2); }) << malformed;
        QTest::newRow("name longer than the data")
            << v25([](RawBytes &w) { pageRecord(w, 9, 0, 0, 1, 0, 60000); }) << malformed;
        QTest::newRow("old record on a missing page")
            << [] {
                   RawBytes w;
                   // A version 23 stream whose first record names page 3 when no page has been
                   // read yet.
                   w.byte(23).i16(0).i16(0).str(QString(QChar(1))).byte(4).byte(3);
                   w.raw(QByteArray(60, '\0')).byte(252);
                   return w.data;
               }() << malformed;
        QTest::newRow("old unknown add-in")
            << [] {
                   RawBytes w;
                   w.byte(23).i16(0).i16(0).str(QString(QChar(1)));
                   w.byte(255).i32(9).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).byte(0).i16(0).i16(-1).i32(1).i32(0);
                   // An add-in class name the reader cannot resolve in an old-version stream is
                   // refused as malformed.
                   w.byte(10).str(QStringLiteral("TfrNoSuchView")).byte(0).raw(QByteArray(60, '\0')).byte(252);
                   return w.data;
               }() << malformed;
    }
    void refusedStreams()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        TfrReport r;
        fillKept(r);
        const QByteArray kept = templateBytes(r);
        QString message;
        // readTemplate is given a message pointer, so the refusal text is returned to the caller
        // instead of being shown.
        QCOMPARE(int(readTemplate(r, bytes, &message)), result);
        // Every refused row, from empty to malformed, reports the same single message.
        QCOMPARE(message, QStringLiteral("不支持的FRF格式"));
        QCOMPARE(templateBytes(r), kept);
    }

    // What a file may claim is bounded, so building and drawing never compute
    // with absurd numbers: geometry, gaps, spacing and font size within one
    // million units, band columns up to 1000. Beyond, the template is refused.
    void storedLimits_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("left at the limit") << "left" << qint64(1000000) << true;
        QTest::newRow("left beyond") << "left" << qint64(1000001) << false;
        QTest::newRow("top below") << "top" << qint64(-1000001) << false;
        QTest::newRow("width of int max") << "width" << qint64(2147483647) << false;
        QTest::newRow("height negative at the limit") << "height" << qint64(-1000000) << true;
        QTest::newRow("gap") << "gapx" << qint64(1500000000) << false;
        QTest::newRow("frame width") << "framewidth" << qint64(1000001) << false;
        QTest::newRow("line spacing") << "linespacing" << qint64(2000000000) << false;
        QTest::newRow("char spacing") << "charspacing" << qint64(-2000000000) << false;
        QTest::newRow("font size") << "fontsize" << qint64(1000000000) << false;
        QTest::newRow("1000 band columns") << "columns" << qint64(1000) << true;
        QTest::newRow("1001 band columns") << "columns" << qint64(1001) << false;
        QTest::newRow("band column width") << "columnwidth" << qint64(2000000000) << false;
        QTest::newRow("page margin") << "margin" << qint64(2000000000) << false;
    }
    void storedLimits()
    {
        QFETCH(QString, field);
        QFETCH(qint64, value);
        QFETCH(bool, accepted);
        TfrReport src;
        TemplateBuilder b(src);
        TfrPage &page = b.page();
        TfrBandView *band = b.band(0, btMasterData, QStringLiteral("主项数据1"), 40, 20);
        TfrMemoView *memo = b.memo(0, QStringLiteral("Memo1"), {10, 42, 100, 16}, {QStringLiteral("货品")});
        // The writer refuses what the reader would: a value beyond is written as a stand-in
        // within, whose bytes are then put in its place.
        const qint32 standIn = field == QLatin1String("columns") ? 777 : 777777;
        const bool framed = field == QLatin1String("framewidth");
        // An accepted value is written directly, and the loaded bytes are then the writer's own.
        const int v = accepted ? int(value) : standIn;
        if (field == QLatin1String("left")) memo->Left = v;
        else if (field == QLatin1String("top")) memo->Top = v;
        else if (field == QLatin1String("width")) memo->Width = v;
        else if (field == QLatin1String("height")) memo->Height = v;
        else if (field == QLatin1String("gapx")) memo->GapX = v;
        else if (field == QLatin1String("framewidth")) memo->FrameWidth = v;
        else if (field == QLatin1String("linespacing")) memo->LineSpacing = v;
        else if (field == QLatin1String("charspacing")) memo->CharSpacing = v;
        else if (field == QLatin1String("fontsize")) memo->Font.Size = v;
        else if (field == QLatin1String("columns")) band->Columns = v;
        else if (field == QLatin1String("columnwidth")) band->ColumnWidth = v;
        else if (field == QLatin1String("margin")) page.MarginLeft = v;
        QByteArray bytes = templateBytes(src);
        if (!accepted) {
            auto le = [](qint32 x) {
                QByteArray out(4, '\0');
                qToLittleEndian<qint32>(x, out.data());
                return out;
            };
            // A frame width is stored in its encoded form, so the encoded bytes are searched for,
            // not the raw number.
            const QByteArray from = le(framed ? TfrView::EncodeFrameWidth(standIn) : standIn);
            // The 4-byte little-endian pattern must appear exactly once; otherwise the replace
            // would also change other fields.
            QCOMPARE(bytes.count(from), 1);
            // The out-of-range value is put in after writing, so it reaches the reader even though
            // the writer would refuse it.
            bytes.replace(from, le(framed ? TfrView::EncodeFrameWidth(double(value)) : qint32(value)));
        }
        TfrReport r;
        fillKept(r);
        const QByteArray kept = templateBytes(r);
        const TfrLoadResult res = readTemplate(r, bytes);
        QCOMPARE(res == TfrLoadResult::Ok, accepted);
        // Only a refused load is checked for leaving the report unchanged; an accepted one
        // replaces it.
        if (!accepted)
            QCOMPARE(templateBytes(r), kept);
    }

    void skippedRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("objects");
        QTest::newRow("unknown kind") << v25([](RawBytes &w) {
            pageRecord(w);
            // Type code 7 is not a known kind, so this record is skipped by its end position and
            // only the line after it remains.
            lineRecord(w, 0, 0, 7);
            lineRecord(w, 0);
        }) << 1;
        QTest::newRow("object on a missing page") << v25([](RawBytes &w) {
            pageRecord(w);
            // Page index 5 does not exist; that object is dropped and the following line on page 0
            // is kept.
            lineRecord(w, 5);
            lineRecord(w, 0);
        }) << 1;
        QTest::newRow("data shorter than its end position") << v25([](RawBytes &w) {
            pageRecord(w);
            // Seven padding bytes lie between the data and the end position; the reader jumps to
            // the end position, so both lines load and the count is 2.
            lineRecord(w, 0, 0, 4, 7);
            lineRecord(w, 0);
        }) << 2;
        QTest::newRow("data manager record stops") << [] {
            RawBytes w;
            w.byte(25).i16(0).i16(0).str(QString(QChar(1)));
            pageRecord(w);
            // A data manager record 253 ends reading, with no dictionary or end record, and the
            // template still loads with the page but no objects.
            w.byte(253).byte(0);
            return w.data;
        }() << 0;
    }
    void skippedRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, objects);
        TfrReport r;
        // Skipped records still give Ok; the checks are on what survived.
        QCOMPARE(readTemplate(r, bytes), TfrLoadResult::Ok);
        QCOMPARE(r.Pages().Count(), 1);
        QCOMPARE(int(r.Pages()[0]->Objects.size()), objects);
    }

    void subReportLinks_data()
    {
        QTest::addColumn<QList<int>>("shows");   // per page: the page its sub-report shows, -1 none
        QTest::addColumn<bool>("accepted");
        QTest::newRow("one level") << QList<int>{1, -1} << true;
        QTest::newRow("own page") << QList<int>{0} << false;
        QTest::newRow("missing page") << QList<int>{9} << false;
        QTest::newRow("negative page") << QList<int>{-5, -1} << false;
        QTest::newRow("cycle") << QList<int>{1, 2, 0} << false;
        QList<int> chain32, chain33;
        // chain32 has 33 pages: page i shows page i+1 for i from 0 to 31, and page 32 shows none,
        // giving 32 levels.
        for (int i = 0; i < 32; ++i)
            chain32 << i + 1;
        chain32 << -1;
        chain33 = chain32;
        // The last -1 becomes 33 and a new -1 is appended, so 34 pages form a chain of 33 levels,
        // one beyond the accepted depth.
        chain33.last() = 33;
        chain33 << -1;
        QTest::newRow("32 levels") << chain32 << true;
        QTest::newRow("33 levels") << chain33 << false;
    }
    void subReportLinks()
    {
        QFETCH(QList<int>, shows);
        QFETCH(bool, accepted);
        TfrReport src;
        TemplateBuilder b(src);
        for (int i = 0; i < shows.size(); ++i)
            b.page();
        // All pages are created before any sub-report, so a link to a later page has its target in
        // the source report.
        for (int i = 0; i < shows.size(); ++i)
            if (shows[i] != -1)
                b.subReport(i, QStringLiteral("SubReport%1").arg(i + 1), {0, 0, 10, 10}, shows[i]);
        TfrReport r;
        // Only the reader is tested here; the writer serializes every link, including cycles and
        // missing pages.
        const TfrLoadResult res = readTemplate(r, templateBytes(src));
        QCOMPARE(res == TfrLoadResult::Ok, accepted);
    }

    void refusalShowsOneMessage()
    {
        TfrReport r;
        fillKept(r);
        // Forty bytes cut the template inside its first records, so the load must fail.
        QByteArray bytes = smallTemplate().left(40);
        ScriptedPrompt prompt;
        // The scripted prompt expects exactly this one box with the 错误 title; verifyDone then
        // fails if a box was missing or an extra box appeared.
        prompt.expectMessage(QStringLiteral("不支持的FRF格式"), QMessageBox::Ok, QStringLiteral("错误"));
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        // LoadFromStream shows the message itself instead of returning it, which is the difference
        // from readTemplate above.
        QVERIFY(!r.LoadFromStream(buf));
        QVERIFY(prompt.verifyDone());
        // The kept page is still first and still named, so the failed stream replaced nothing.
        QCOMPARE(r.Pages()[0]->Name, QStringLiteral("Keep"));
    }
};

QTEST_MAIN(TstTemplateMalformed)
#include "tst_template_malformed.moc"
