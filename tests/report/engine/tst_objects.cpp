// Object records, the factory and the property interface of report objects.
#include "report/engine/frband.h"
#include "report/engine/frbuild.h"
#include "report/engine/frcheckbox.h"
#include "common/jpeg.h"
#include "report/engine/frline.h"
#include "report/engine/frmemo.h"
#include "report/engine/frpicture.h"
#include "report/engine/frprinter.h"
#include "report/engine/frreport.h"
#include "report/engine/frshape.h"

#include "common/codec.h"
#include "jpegfixture.h"
#include "templatebuilder.h"

#include <QBuffer>
#include <QMenu>
#include <QtTest>

namespace {
// Little-endian record bytes written by hand, the way older files hold them.
class Bytes {
public:
    // Bytes appends little-endian values: u16 writes the low byte first, and i32 writes two u16
    // halves, low half first.
    Bytes &u8(int v) { b.append(char(v)); return *this; }
    Bytes &u16(int v) { u8(v & 0xFF); return u8((v >> 8) & 0xFF); }
    Bytes &i32(qint64 v) { u16(int(v & 0xFFFF)); return u16(int((v >> 16) & 0xFFFF)); }
    // str writes a u16 length of the GBK bytes, then the bytes, then a zero byte. oldStr writes
    // only the bytes and the zero.
    Bytes &str(const QString &s) { const QByteArray g = orv::toGbk(s); u16(int(g.size())); b += g; return u8(0); }
    Bytes &oldStr(const QString &s) { b += orv::toGbk(s); return u8(0); }
    // list writes a u16 count, and an empty list is followed by one zero byte. Otherwise each item
    // is a u16 length and its GBK bytes, followed by 13 between items and 0 after the last.
    Bytes &list(const QStringList &l)
    {
        u16(int(l.size()));
        if (l.isEmpty())
            return u8(0);
        for (int i = 0; i < l.size(); ++i) {
            const QByteArray g = orv::toGbk(l[i]);
            u16(int(g.size()));
            b += g;
            u8(i + 1 < l.size() ? 13 : 0);
        }
        return *this;
    }
    // oldList has no count. Each item is followed by 13 and the whole list ends with a zero byte.
    // So {"甲", "", "乙"} gives 甲, 13, 13, 乙, 13, 0.
    Bytes &oldList(const QStringList &l)
    {
        for (const QString &s : l) {
            b += orv::toGbk(s);
            u8(13);
        }
        return u8(0);
    }
    Bytes &raw(const QByteArray &r) { b += r; return *this; }
    // The 30-byte geometry and frame block plus the fill colour.
    Bytes &geometry(int l, int t, int w, int h, int flags, int frameTyp, int fw, int fc, int fs, int fill)
    {
        // Four i32 bounds, two u16, two i32 and one u16 make 30 bytes. The fill colour follows as
        // a fifth i32.
        i32(l).i32(t).i32(w).i32(h).u16(flags).u16(frameTyp).i32(fw).i32(fc).u16(fs);
        return i32(fill);
    }
    QByteArray b;
};

// save returns every byte SaveToStream wrote into a fresh in-memory buffer, for byte-by-byte
// comparison.
QByteArray save(TfrView &v)
{
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    v.SaveToStream(buf);
    return buf.data();
}

// load reads under a chosen stream version and record mode, then sets the global StreamVersion
// back to 25. If LoadFromStream throws, that reset is skipped, which is why callers expecting an
// exception set StreamVersion again themselves.
void load(TfrView &v, const QByteArray &data, int version, int recordMode = 0)
{
    StreamVersion = version;
    v.RecordMode = quint8(recordMode);
    QBuffer buf;
    buf.setData(data);
    buf.open(QIODevice::ReadOnly);
    v.LoadFromStream(buf);
    StreamVersion = 25;
}

// The class name only matters for type 10, where it picks the add-in kind.
std::unique_ptr<TfrView> make(int type, const QString &cls = QString())
{
    return CreateView(type, cls);
}

// A filled-in object of each kind, different from its defaults.
std::unique_ptr<TfrView> sample(int type, const QString &cls)
{
    // Every shared field, and each kind's own fields, are set to values unlike the constructor's.
    // A field lost in a save and load then shows up as a byte difference.
    auto v = make(type, cls);
    v->Name = QStringLiteral("对象1");
    v->SetBounds(10, 20, 300, 40);
    v->FrameTyp = (type == 2) ? 5 : 15;
    v->FrameWidth = 1.5;
    v->FrameColor = 0x0000FF;
    v->FrameStyle = psDash;
    v->FillColor = 0x00FFFF;
    v->FormatText = QStringLiteral("#,##0.00");
    v->Memo = {QStringLiteral("第一行 [Price]"), QString(), QStringLiteral("end")};
    v->Script = {QStringLiteral("begin"), QStringLiteral("end")};
    v->Visible = false;
    v->Restrictions = 9;
    v->Tag = QStringLiteral("tag[1]");
    v->GapX = 5;
    v->GapY = 6;
    v->BandAlign = baRight;
    // Each dynamic_cast sets the fields only the matching kind has. Other kinds skip that block.
    if (auto *m = dynamic_cast<TfrMemoView *>(v.get())) {
        m->Font.Name = QStringLiteral("宋体");
        m->Font.Size = 12;
        m->Font.Style.bold = true;
        m->Font.Color = 0x123456;
        m->Alignment = frtaCenter | frtaMiddle;
        m->HighlightCondition = QStringLiteral("[Qty] > 1");
        m->HighlightFontColor = 0xFF;
        m->LineSpacing = 4;
        m->CharSpacing = 1;
    }
    if (auto *b = dynamic_cast<TfrBandView *>(v.get())) {
        b->ChildBand = QStringLiteral("子1");
        b->Master = QStringLiteral("主项数据1");
        b->Columns = 3;
        b->ColumnWidth = 150;
    }
    if (auto *s = dynamic_cast<TfrSubReportView *>(v.get()))
        s->SubReportPage = 2;
    if (auto *p = dynamic_cast<TfrPictureView *>(v.get())) {
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::red);
        // The picture holds real JPEG data made from a 4 × 3 red image, so the blob must survive
        // the round trip byte for byte.
        p->Picture.Set(gkJpeg, orv::test::baselineJpeg(img));
        p->BlobType = btJPG;
    }
    if (auto *s = dynamic_cast<TfrShapeView *>(v.get()))
        s->Shape = skEllipse;
    if (auto *c = dynamic_cast<TfrCheckBoxView *>(v.get())) {
        c->CheckStyle = csCheck;
        c->CheckColor = 0x00FF00;
    }
    return v;
}
} // namespace

class TestObjects : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Before each test function, the globals these tests change go back to their starting
        // values: stream version 25, EngineMode 0, no load error and empty hooks.
        StreamVersion = 25;
        EngineMode = 0;
        LoadErrorFlag = false;
        LoadErrorText.clear();
        EngineHooks = TfrEngineHooks();
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<int>("mode");
        // Each kind is tried as a template record (mode 0) and as a prepared record (mode 1).
        // Shapes and check boxes use type 10 with a class name.
        for (int mode : {0, 1}) {
            const QByteArray m = mode ? " prepared" : " template";
            QTest::newRow("memo" + m) << 0 << QString() << mode;
            QTest::newRow("picture" + m) << 1 << QString() << mode;
            QTest::newRow("band" + m) << 2 << QString() << mode;
            QTest::newRow("subreport" + m) << 3 << QString() << mode;
            QTest::newRow("line" + m) << 4 << QString() << mode;
            QTest::newRow("shape" + m) << 10 << QStringLiteral("TfrShapeView") << mode;
            QTest::newRow("checkbox" + m) << 10 << QStringLiteral("TfrCheckBoxView") << mode;
        }
    }
    // Saving the loaded copy must give the very bytes first saved. Both objects get PrintText
    // equal to Memo, so in mode 1 they have the same text to write.
    void roundTrip()
    {
        QFETCH(int, type);
        QFETCH(QString, cls);
        QFETCH(int, mode);
        auto a = sample(type, cls);
        a->RecordMode = quint8(mode);
        a->PrintText = a->Memo;
        const QByteArray bytes = save(*a);
        auto b = make(type, cls);
        load(*b, bytes, 25, mode);
        // The object is given the same record mode before its second save.
        b->RecordMode = quint8(mode);
        b->PrintText = b->Memo;
        QCOMPARE(save(*b), bytes);
        QCOMPARE(b->Name, a->Name);
        QCOMPARE(b->Memo, a->Memo);
        QCOMPARE(b->FrameWidth, 1.5);
        QCOMPARE(b->Tag, a->Tag);
        if (mode == 0) {
            QCOMPARE(b->Script, a->Script);
            QCOMPARE(b->Visible, false);
        } else {
            // A prepared record carries the evaluated text only.
            QVERIFY(b->Script.isEmpty());
            QVERIFY(b->Visible);
            QCOMPARE(b->FormatText, QString());
        }
    }

    void frameWidthCoding_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<qint32>("stored");
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("1") << 1.0 << 1;
        QTest::newRow("10") << 10.0 << 10;
        QTest::newRow("1.5") << 1.5 << 1500;
        QTest::newRow("0.1") << 0.1 << 100;
        QTest::newRow("2.125") << 2.125 << 2125;
        QTest::newRow("whole above 10") << 12.0 << 12000;
    }
    // Whole widths up to 10 are stored as they are; any other width is stored in thousandths. So
    // 1.5 becomes 1500, 0.1 becomes 100, and 12, though whole, becomes 12000. Decoding reverses
    // both forms.
    void frameWidthCoding()
    {
        QFETCH(double, width);
        QFETCH(qint32, stored);
        QCOMPARE(TfrView::EncodeFrameWidth(width), stored);
        QCOMPARE(TfrView::DecodeFrameWidth(stored), width);
    }
    // A stored 20 is above 10, so it is read as thousandths: 0.02.
    void storedTwentyIsThousandths() { QCOMPARE(TfrView::DecodeFrameWidth(20), 0.02); }
    // Any negative stored value, down to the smallest qint32, reads as width 0.
    void negativeStoredWidthReadsAsNone()
    {
        for (qint32 stored : {-1, -1000, -2147483647 - 1})
            QCOMPARE(TfrView::DecodeFrameWidth(stored), 0.0);
    }

    // Version 23 template: new string forms, no record version, no later fields.
    void memoVersion23()
    {
        // The bytes hold the name, the geometry with frame width 2, the display format and the
        // format text. Then come the memo and script lists and a u16 0 that is read as Visible
        // false. Last come the font fields, three more numbers and the highlight condition.
        Bytes b;
        b.str(QStringLiteral("Memo7"))
            .geometry(1, 2, 30, 40, 3, 15, 2, 0, 0, clTransparent)
            .i32(0x01020000).str(QStringLiteral("fmt")).list({QStringLiteral("x"), QStringLiteral("y")})
            .list({QStringLiteral("script")}).u16(0)
            // font name, size, style, colour, alignment, charset
            .str(QStringLiteral("黑体")).i32(9).u16(2).i32(255).i32(1).u16(134)
            .u16(1).i32(0xFF).i32(0xFFFF).str(QStringLiteral("cond"));
        TfrMemoView m;
        load(m, b.b, 23);
        QCOMPARE(m.Name, QStringLiteral("Memo7"));
        QCOMPARE(m.Width, 30);
        QCOMPARE(m.FrameWidth, 2.0);
        QCOMPARE(m.DisplayFormat, 0x01020000);
        QCOMPARE(m.Memo, QStringList({"x", "y"}));
        QCOMPARE(m.Script, QStringList({"script"}));
        QCOMPARE(m.Visible, false);
        QCOMPARE(m.Font.Name, QStringLiteral("黑体"));
        QCOMPARE(m.Font.Charset, 134);
        QCOMPARE(m.HighlightCondition, QStringLiteral("cond"));
        // Fields of later versions keep their constructor values.
        QCOMPARE(m.GapX, 2);
        QCOMPARE(m.Tag, QString());
        QCOMPARE(m.LineSpacing, 2);
        QCOMPARE(m.BandAlign, quint8(baNone));
    }

    // Versions 21 and 22: zero-terminated strings, no name, no script, charset replaced.
    void memoOldVersions_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("wordWrap");
        QTest::newRow("22") << 22 << false;
        QTest::newRow("21 turns word wrap on") << 21 << true;
    }
    // The stored alignment 2 reads as frtaCenter and charset 134 reads as 1. Version 21 also sets
    // flWordWrap while version 22 leaves it off. The empty middle line survives as "".
    void memoOldVersions()
    {
        QFETCH(int, version);
        QFETCH(bool, wordWrap);
        Bytes b;
        b.geometry(5, 6, 70, 80, 1, 0, 1, 0, 0, 0xFFFFFF)
            .i32(0).oldStr(QString()).oldList({QStringLiteral("甲"), QString(), QStringLiteral("乙")})
            .oldStr(QStringLiteral("Arial")).i32(10).u16(0).i32(0).i32(2).u16(134)
            .u16(2).i32(0).i32(0xFFFFFF).oldStr(QString());
        TfrMemoView m;
        load(m, b.b, version);
        QCOMPARE(m.Memo, QStringList({"甲", "", "乙"}));
        QCOMPARE(m.Name, QStringLiteral("Memo1")); // given a fresh name
        QCOMPARE(m.Font.Charset, 1);
        QCOMPARE(m.Alignment, qint32(frtaCenter));
        QCOMPARE(bool(m.Flags & flWordWrap), wordWrap);
        QVERIFY(m.Script.isEmpty());
        QVERIFY(m.Visible);
    }

    // A version-23 prepared record has no name; the object is named afresh.
    void preparedVersion23()
    {
        // A version-23 prepared record starts straight with the geometry and the printed text. The
        // shape's own byte is appended after that common part.
        Bytes b;
        b.geometry(1, 2, 3, 4, 1, 0, 1, 0, 0, clTransparent).list({QStringLiteral("printed")});
        TfrShapeView s;
        load(s, b.b + QByteArray(1, char(skTriangle)), 23, 1);
        QCOMPARE(s.Name, QStringLiteral("Shape1"));
        QCOMPARE(s.Memo, QStringList({"printed"}));
        QCOMPARE(s.Shape, quint8(skTriangle));
    }

    void bandVersion23KeepsDefaults()
    {
        Bytes b;
        // This is a band template of version 23 with flags 48 and frame type 5. Its format text
        // field carries the data set name "frDataSet1".
        b.str(QStringLiteral("主项数据1")).geometry(0, 100, 700, 20, 48, 5, 1, 0, 0, clTransparent)
            .i32(0).str(QStringLiteral("frDataSet1")).list({}).list({}).u16(0xFFFF);
        TfrBandView band;
        load(band, b.b, 23);
        // The fields of later versions are absent from the bytes. Child band, columns, column
        // width, column gap and master keep the constructor values.
        QCOMPARE(band.GetBandType(), int(btMasterData));
        QCOMPARE(band.FormatText, QStringLiteral("frDataSet1"));
        QCOMPARE(band.ChildBand, QString());
        QCOMPARE(band.Columns, 1);
        QCOMPARE(band.ColumnWidth, 200);
        QCOMPARE(band.ColumnGap, 20);
        QCOMPARE(band.Master, QString());
    }

    // A version-24 band written with record minor 0 has no master field.
    void bandMasterNeedsRecordVersion()
    {
        // With an empty name, the record major sits at offset 3 and the minor at offset 4. A saved
        // band writes major 2, minor 1.
        TfrBandView a;
        a.Master = QStringLiteral("M");
        QByteArray bytes = save(a);
        // Record minor is the byte after the name (u16 length 0 + terminator = 3 bytes, then major).
        QCOMPARE(int(bytes[3]), 2);
        QCOMPARE(int(bytes[4]), 1);
        // Setting the minor to 0 and cutting the master string off the end gives a record of the
        // older form. Read as version 24, it must leave Master empty.
        bytes[4] = 0;
        bytes.chop(3); // the master string
        TfrBandView b;
        load(b, bytes, 24);
        QCOMPARE(b.Master, QString());
    }

    void checkBoxVersion23KeepsDefaults()
    {
        Bytes b;
        b.str(QStringLiteral("Check1")).geometry(0, 0, 20, 20, 1, 15, 2, 0, 0, clTransparent)
            .i32(0).str(QString()).list({QStringLiteral("[Done]")}).list({}).u16(0xFFFF);
        // Loaded from version 23, the check box keeps csCross and colour 0 from its constructor,
        // while the memo text is still read.
        auto v = make(10, QStringLiteral("TfrCheckBoxView"));
        load(*v, b.b, 23);
        auto *c = static_cast<TfrCheckBoxView *>(v.get());
        QCOMPARE(c->CheckStyle, quint8(csCross));
        QCOMPARE(c->CheckColor, 0);
        QCOMPARE(c->Memo, QStringList({"[Done]"}));
    }

    void pictureVersion23()
    {
        // No record version: no blob type byte; the end position is absolute.
        QImage img(2, 2, QImage::Format_RGB32);
        img.fill(Qt::blue);
        const QByteArray jpeg = orv::test::baselineJpeg(img);
        Bytes b;
        // The prefix is 6 bytes and reading begins at offset 6. A reader that took the end
        // position as relative to the record start would therefore land in the wrong place.
        b.raw("PREFIX"); // the record does not start at 0 in its stream
        b.str(QStringLiteral("Picture1")).geometry(0, 0, 50, 50, 5, 0, 1, 0, 0, clTransparent)
            .i32(0).str(QString()).list({}).list({}).u16(0xFFFF).u8(gkJpeg);
        // The end position is absolute within the buffer: the bytes written so far, the 4 bytes of
        // the end field itself, and the JPEG.
        const qint64 end = b.b.size() + 4 + jpeg.size();
        b.i32(end).raw(jpeg).raw("NEXT");
        TfrPictureView p;
        StreamVersion = 23;
        QBuffer buf;
        buf.setData(b.b);
        buf.open(QIODevice::ReadOnly);
        buf.seek(6);
        p.LoadFromStream(buf);
        StreamVersion = 25;
        // Reading stops exactly at the end position and leaves "NEXT" unread. With no record
        // version, no blob type byte is read and BlobType stays btBMP.
        QCOMPARE(buf.pos(), end);
        QCOMPARE(p.Picture.Kind, quint8(gkJpeg));
        QCOMPARE(p.Picture.Data, jpeg);
        QCOMPARE(p.BlobType, quint8(btBMP));
        QCOMPARE(p.Picture.Image().size(), QSize(2, 2));
    }

    void pictureContinuesAfterUndecodableImage()
    {
        TfrPictureView a;
        // These 28 bytes begin with the JPEG start marker but are no JPEG.
        a.Picture.Set(gkJpeg, QByteArray("\xFF\xD8 this is not a jpeg at all", 28));
        QByteArray bytes = save(a);
        bytes += "TAIL";
        TfrPictureView b;
        QBuffer buf;
        buf.setData(bytes);
        buf.open(QIODevice::ReadOnly);
        b.LoadFromStream(buf);
        // The loader moves to the record's end even though the image cannot be decoded, so the
        // following bytes, "TAIL", are read intact.
        QCOMPARE(buf.read(4), QByteArray("TAIL"));
        QVERIFY(b.Picture.Image().isNull());
        QVERIFY(!b.Picture.DecodeError().isEmpty());
        QImage canvas(60, 60, QImage::Format_RGB32);
        QPainter p(&canvas);
        // Draw must cope with an object whose image is null and whose decode error is set.
        b.Draw(&p); // draws a marked box, no crash
    }

    void metafileKeptByteForByte()
    {
        QByteArray emf(88, '\0');
        emf[0] = 1; // record type 1: header; bounds 0,0..99,49
        emf[16] = 99;
        emf[20] = 49;
        emf += QByteArray("rest of records", 15);
        TfrPictureView a;
        a.Picture.Set(gkMetafile, emf);
        TfrPictureView b;
        load(b, save(a), 25);
        QCOMPARE(b.Picture.Data, emf);
        // NaturalSize counts the header bounds inclusively: 0..99 by 0..49 gives 100 × 50.
        QCOMPARE(b.Picture.NaturalSize(), QSize(100, 50));
    }

    // Every cut of a record is refused with a stream error, never a crash or a read past the data.
    void truncatedRecords_data() { roundTrip_data(); }
    void truncatedRecords()
    {
        QFETCH(int, type);
        QFETCH(QString, cls);
        QFETCH(int, mode);
        auto a = sample(type, cls);
        a->RecordMode = quint8(mode);
        const QByteArray bytes = save(*a);
        // Every prefix shorter than the full record, from 0 bytes up to one byte short, must throw
        // EfrStreamError.
        for (int n = 0; n < bytes.size(); ++n) {
            auto b = make(type, cls);
            bool refused = false;
            try {
                load(*b, bytes.left(n), 25, mode);
            } catch (const EfrStreamError &) {
                refused = true;
            }
            // load skips its own StreamVersion reset when it throws, so the version is set back
            // here before the next cut.
            StreamVersion = 25;
            QVERIFY2(refused, qPrintable(QStringLiteral("accepted a cut at %1 of %2").arg(n).arg(bytes.size())));
        }
    }

    void hostilePictureSizes_data()
    {
        QTest::addColumn<qint64>("end");
        // 0xFFFFFFF0 points far past the data, and 3 points before the place where the end field
        // itself sits.
        QTest::newRow("beyond the data") << qint64(0xFFFFFFF0);
        QTest::newRow("before its own position") << qint64(3);
    }
    void hostilePictureSizes()
    {
        QFETCH(qint64, end);
        TfrPictureView a;
        QByteArray bytes = save(a);
        // The end position is the last u32 of an empty picture record.
        const int at = bytes.size() - 4;
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((end >> (8 * i)) & 0xFF);
        TfrPictureView b;
        QVERIFY_THROWS_EXCEPTION(EfrStreamError, load(b, bytes, 25));
        StreamVersion = 25;
    }

    void hostileStringLength()
    {
        // A name announcing 65535 bytes in a 10-byte stream.
        const QByteArray bytes("\xFF\xFFshort", 7);
        TfrMemoView m;
        QVERIFY_THROWS_EXCEPTION(EfrStreamError, load(m, bytes, 25));
        StreamVersion = 25;
    }

    void corruptJpeg_data()
    {
        QTest::addColumn<QByteArray>("data");
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(Qt::green);
        const QByteArray good = orv::test::baselineJpeg(img);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("GIF89a not a jpeg");
        QTest::newRow("header only") << good.left(20);
        // sof is the offset of the start-of-frame marker FF C0. After the 2-byte marker and the
        // 2-byte length, sof + 4 is the sample precision, sof + 5..6 the height and sof + 7..8 the
        // width, each big-endian.
        const int sof = int(good.indexOf(QByteArray("\xFF\xC0", 2)));
        QVERIFY(sof > 0);
        QByteArray badPrecision = good;
        // Baseline frames use 8-bit samples, so a precision of 3 must be refused.
        badPrecision[sof + 4] = char(3);
        QTest::newRow("bad sample precision") << badPrecision;
        QByteArray huge = good;
        // Claim a 65500 x 65500 frame in the start-of-frame header.
        huge[sof + 5] = char(0xFF);
        huge[sof + 6] = char(0xDC);
        huge[sof + 7] = char(0xFF);
        huge[sof + 8] = char(0xDC);
        QTest::newRow("absurd frame size") << huge;
    }
    void corruptJpeg()
    {
        QFETCH(QByteArray, data);
        QString error;
        // For every row the decoder returns a null image and fills in the error text.
        const QImage img = orv::decodeJpeg(data, &error);
        QVERIFY(img.isNull());
        QVERIFY(!error.isEmpty());
    }

    void truncatedJpegDoesNotCrash()
    {
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(Qt::green);
        const QByteArray good = orv::test::baselineJpeg(img);
        // The whole stream decodes to a 64 × 64 green image. Half of it must fail instead of being
        // padded.
        QCOMPARE(orv::decodeJpeg(good).size(), QSize(64, 64));
        QCOMPARE(orv::decodeJpeg(good).pixelColor(10, 10).green() > 200, true);
        // A cut stream is damage: an error, never a grey-padded picture or an exit.
        QString error;
        const QImage cut = orv::decodeJpeg(good.left(good.size() / 2), &error);
        QVERIFY(cut.isNull());
        QVERIFY(!error.isEmpty());
    }

    // Report pictures go through the one bounded decoder, a JPEG under another name too.
    void reportPictureScansBounded()
    {
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(Qt::gray);
        const QByteArray busy = orv::test::progressiveJpeg(img, 2);
        // The progressive stream has more scans than kJpegMaxScans. The decoder refuses it as soon
        // as the picture is set, with a message naming the limit of 100.
        QVERIFY(orv::test::jpegScanCount(busy) > orv::kJpegMaxScans);
        TfrPictureView stored;
        stored.Picture.Set(gkJpeg, busy);
        QVERIFY(stored.Picture.Image().isNull());
        QCOMPARE(stored.Picture.DecodeError(), QStringLiteral("图片过于复杂（扫描次数超过 100 次）"));

        // Saved under a .png name, the file is still taken as JPEG by its content. It is kept byte
        // for byte and still not decoded.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("picture.png"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(busy);
        f.close();
        TfrPictureView loaded;
        QVERIFY(loaded.LoadFromFile(file));
        QCOMPARE(loaded.Picture.Kind, quint8(gkJpeg));
        QCOMPARE(loaded.Picture.Data, busy);
        QVERIFY(loaded.Picture.Image().isNull());
    }

    // A picture file is taken only as a record the template can read back: a plain drawing,
    // small as a PNG but beyond what a record holds as a bitmap, is refused, saying why.
    void pictureFromFile_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("error");
        // For the large row, 72000054 equals 6000 × 4000 × 3 plus 54. That is above the limit of
        // 67108864 given in the message, although the PNG file itself stays under 1 MiB.
        QTest::newRow("small drawing") << QSize(400, 300) << QString();
        QTest::newRow("24-megapixel drawing")
            << QSize(6000, 4000)
            << QStringLiteral("转为位图后图片为 72000054 字节，超过了报表文件所能保存的 67108864 字节");
    }
    void pictureFromFile()
    {
        QFETCH(QSize, size);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("图纸 1.png"));
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        QVERIFY(img.save(file, "PNG"));
        QVERIFY(QFileInfo(file).size() < 1024 * 1024);
        TfrReport r;
        orv::test::TemplateBuilder b(r);
        b.page();
        TfrPictureView *pv = b.picture(0, QStringLiteral("Picture1"), {20, 20, 200, 150});
        QString why;
        // LoadFromFile returns true and leaves the reason empty when the picture is accepted. On
        // refusal it returns false, gives the reason and leaves the picture empty.
        QCOMPARE(pv->LoadFromFile(file, &why), error.isEmpty());
        QCOMPARE(why, error);
        if (!error.isEmpty()) {
            QVERIFY(pv->Picture.IsEmpty());
            return;
        }
        // An accepted PNG is kept as a bitmap. Saving and reloading the whole report must keep its
        // bytes and its pixel size.
        QCOMPARE(pv->Picture.Kind, quint8(gkBitmap));
        const QString frf = dir.filePath(QStringLiteral("报表 1.frf"));
        QVERIFY2(r.SaveToFile(frf, &why), qPrintable(why));
        TfrReport back;
        QVERIFY(back.LoadFromFile(frf));
        auto *kept = dynamic_cast<TfrPictureView *>(back.FindObject(QStringLiteral("Picture1")));
        QVERIFY(kept);
        QCOMPARE(kept->Picture.Data, pv->Picture.Data);
        QCOMPARE(kept->Picture.Image().size(), size);
    }

    void factory()
    {
        // Type 7 names no object kind and gives null. Each created object takes the next ObjectID.
        QCOMPARE(CreateView(7, QString()).get(), nullptr);
        auto a = CreateView(0);
        auto b = CreateView(4);
        QCOMPARE(b->ObjectID, a->ObjectID + 1);
        QCOMPARE(CreateView(10, QStringLiteral("TfrShapeView"))->TypeCode, quint8(10));
        QCOMPARE(CreateView(10, QStringLiteral("TfrShapeView"))->ClassName(), QStringLiteral("TfrShapeView"));
        // The class name is compared exactly.
        QVERIFY_THROWS_EXCEPTION(EfrClassNotFound, CreateView(10, QStringLiteral("tfrshapeview")));
        QVERIFY_THROWS_EXCEPTION(EfrClassNotFound, CreateView(10, QStringLiteral("TfrGone")));
        // CreateView throws EfrClassNotFound for each unknown class name. It also appends that
        // name with a trailing "\r" to LoadErrorText and sets the flag, so the two failures
        // accumulate.
        QVERIFY(LoadErrorFlag);
        QCOMPARE(LoadErrorText, QStringLiteral("tfrshapeview\rTfrGone\r"));
    }

    void addInTableLimit()
    {
        // At least two add-ins are registered before this test runs. Registering an existing class
        // name again fails and leaves the count unchanged.
        const int before = AddInObjectCount();
        QVERIFY(before >= 2);
        QVERIFY(!RegisterAddInObject(QStringLiteral("TfrShapeView"), [] { return new TfrShapeView; }, {},
                                     QStringLiteral("ignored")));
        QCOMPARE(AddInObjectCount(), before);
        QCOMPARE(AddInObject(0).ButtonHint, QStringLiteral("55226"));
        int added = 0;
        // Registration stops at frMaxAddIns entries, so of the frMaxAddIns + 5 attempts only
        // frMaxAddIns - before succeed.
        for (int i = 0; i < frMaxAddIns + 5; ++i) {
            if (RegisterAddInObject(QStringLiteral("TfrDummy%1").arg(i), [] { return new TfrShapeView; }, {},
                                    QString()))
                ++added;
        }
        QCOMPARE(AddInObjectCount(), frMaxAddIns);
        QCOMPARE(added, frMaxAddIns - before);
    }

    void defaults()
    {
        TfrMemoView m;
        QCOMPARE(m.TypeCode, quint8(0));
        QCOMPARE(m.Flags, quint16(3));
        QCOMPARE(m.BaseName, QStringLiteral("Memo"));
        TfrBandView band;
        QCOMPARE(band.Flags, quint16(48));
        QCOMPARE(band.DisplayFormat, 0);
        // 0x85 reads back as type 5, so GetBandType ignores the 0x80 bit.
        band.SetBandType(0x85);
        QCOMPARE(band.GetBandType(), 5);
        TfrLineView line;
        QCOMPARE(line.FrameTyp, quint16(frftLeft));
        QCOMPARE(line.FillColor, 0xFFFFFF);
        TfrPictureView pic;
        QCOMPARE(pic.Flags, quint16(5));
        TfrCheckBoxView c;
        QCOMPARE(c.FrameWidth, 2.0);
        QCOMPARE(c.FrameTyp, quint16(15));
    }

    void properties()
    {
        // DataField is the first memo line, and it is empty while the memo is empty. Property
        // names match in any case: "memo", "MEMO" and "WORDWRAP" all work.
        TfrMemoView m;
        QCOMPARE(m.GetPropValue(QStringLiteral("DataField")), QVariant(QString()));
        // Setting Memo splits the text on "\r\n" into lines, and reading Memo joins the lines with
        // "\r\n" again.
        m.SetPropValue(QStringLiteral("memo"), QStringLiteral("a\r\nb"));
        QCOMPARE(m.Memo, QStringList({"a", "b"}));
        QCOMPARE(m.GetPropValue(QStringLiteral("MEMO")).toString(), QStringLiteral("a\r\nb"));
        QCOMPARE(m.GetPropValue(QStringLiteral("Memo.Count")).toInt(), 2);
        QCOMPARE(m.GetPropValue(QStringLiteral("DataField")).toString(), QStringLiteral("a"));
        // Font.Style 3 sets both bold and italic.
        m.SetPropValue(QStringLiteral("Font.Style"), 3);
        QVERIFY(m.Font.Style.bold && m.Font.Style.italic);
        m.SetPropValue(QStringLiteral("WordWrap"), false);
        QCOMPARE(m.GetPropValue(QStringLiteral("WORDWRAP")).toBool(), false);
        // An unknown property name gives a null QVariant, not an exception.
        QVERIFY(m.GetPropValue(QStringLiteral("NoSuchThing")).isNull());
        QVariant val;
        // LINES.ADD and MEMO.ADD both append their argument as a new memo line, and HIDE clears
        // Visible.
        m.DoMethod(QStringLiteral("LINES.ADD"), QStringLiteral("c"), {}, {}, val);
        m.DoMethod(QStringLiteral("MEMO.ADD"), QStringLiteral("d"), {}, {}, val);
        QCOMPARE(m.Memo, QStringList({"a", "b", "c", "d"}));
        m.DoMethod(QStringLiteral("HIDE"), {}, {}, {}, val);
        QVERIFY(!m.Visible);
        // EnsurePropList builds the property records that FindPropRec searches, and the lookup
        // ignores case.
        EnsurePropList(&m);
        QVERIFY(m.FindPropRec(QStringLiteral("font.name")));
        QCOMPARE(m.FindPropRec(QStringLiteral("Name"))->PropFlags, quint16(0x101));
        // A 40-character property name can then be found by its first 32 characters.
        m.AddProperty(QString(40, QLatin1Char('x')), 0);
        QVERIFY(m.FindPropRec(QString(32, QLatin1Char('x'))));
        // For a page footer, the property list leaves out FrameTyp and ChildBand but includes
        // OnBeforePrint and OnLastPage.
        TfrBandView band;
        band.SetBandType(btPageFooter);
        EnsurePropList(&band);
        QVERIFY(!band.FindPropRec(QStringLiteral("FrameTyp")));
        QVERIFY(band.FindPropRec(QStringLiteral("OnBeforePrint")));
        QVERIFY(!band.FindPropRec(QStringLiteral("ChildBand")));
        QVERIFY(band.FindPropRec(QStringLiteral("OnLastPage")));
    }

    void uniqueName()
    {
        TfrMemoView v1, v3;
        v1.Name = QStringLiteral("View1");
        v3.Name = QStringLiteral("View3");
        // The hook compares names without case. With View1 and View3 taken, CreateUniqueName gives
        // base "View" the first free number, 2.
        EngineHooks.FindObject = [&](const QString &n) -> TfrView * {
            for (TfrView *v : {static_cast<TfrView *>(&v1), static_cast<TfrView *>(&v3)})
                if (v->Name.compare(n, Qt::CaseInsensitive) == 0)
                    return v;
            return nullptr;
        };
        TfrShapeView s;
        s.BaseName = QStringLiteral("View");
        s.CreateUniqueName();
        QCOMPARE(s.Name, QStringLiteral("View2"));
    }

    void bandAlignment_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("wantLeft");
        QTest::addColumn<int>("wantWidth");
        // The left rows: self at 300 moves left until it meets a's right edge, 150. At 90 it lies
        // left of a, so it goes to the left margin, 20.
        QTest::newRow("left after its neighbour") << int(baLeft) << 300 << 40 << 150 << 40;
        QTest::newRow("left without neighbour") << int(baLeft) << 90 << 40 << 20 << 40;
        // The right rows: 569 + 30 = 599, one pixel short of c's Left at 600. At 650 self lies
        // right of c, so it ends at the right margin: 690 + 30 = 720.
        QTest::newRow("right before its neighbour") << int(baRight) << 400 << 30 << 569 << 30;
        QTest::newRow("right without neighbour") << int(baRight) << 650 << 30 << 690 << 30;
        // Centre: (20 + 720) / 2 − 100 / 2 = 320. Rest fills the gap between a and c, from 150 to
        // 600, so width 450. Width spans both margins, from 20 to 720, so width 700.
        QTest::newRow("centre") << int(baCenter) << 5 << 100 << 320 << 100;
        QTest::newRow("rest") << int(baRest) << 300 << 10 << 150 << 450;
        QTest::newRow("width") << int(baWidth) << 300 << 10 << 20 << 700;
    }
    void bandAlignment()
    {
        QFETCH(int, align);
        QFETCH(int, left);
        QFETCH(int, width);
        QFETCH(int, wantLeft);
        QFETCH(int, wantWidth);
        // a (100 to 150) and c (600 to 640) share self's Top of 10. other sits at Top 50 and must
        // not count as a neighbour. The hook supplies margins 20 and 720.
        TfrShapeView a, c, other, self;
        a.SetBounds(100, 10, 50, 20);
        a.BandAlign = baLeft;
        c.SetBounds(600, 10, 40, 20);
        c.BandAlign = baRight;
        other.SetBounds(200, 50, 40, 20); // another row
        other.BandAlign = baLeft;
        self.SetBounds(left, 10, width, 20);
        self.BandAlign = quint8(align);
        EngineHooks.AlignContext = [&](TfrAlignContext &ctx) {
            ctx.LeftMargin = 20;
            ctx.RightMargin = 720;
            ctx.Objects = {&a, &other, &c, &self};
            return true;
        };
        // AttachCanvas applies the band alignment and makes self the CurrentView.
        self.AttachCanvas(nullptr);
        QCOMPARE(self.Left, wantLeft);
        QCOMPARE(self.Width, wantWidth);
        QCOMPARE(CurrentView, &self);
    }

    void popupMenus()
    {
        QMenu menu;
        TfrBandView footer;
        footer.SetBandType(btPageFooter);
        footer.DefinePopupMenu(&menu);
        QStringList texts;
        for (QAction *a : menu.actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // The page footer's menu holds a separator and exactly two items.
        QCOMPARE(texts, QStringList({"-", "在第一页", "在最后一页", }));

        // Flag items act on every selected object whose restrictions allow it.
        TfrMemoView a, b, locked;
        // Restrictions 8 keeps the underline flag off locked while a and b both get it.
        // BeforeChange runs once for the whole change, not once per object.
        locked.Restrictions = 8;
        int changes = 0;
        EditorHooks.SelectedObjects = [&] { return std::vector<TfrView *>{&a, &b, &locked}; };
        EditorHooks.BeforeChange = [&] { ++changes; };
        QMenu memoMenu;
        a.DefinePopupMenu(&memoMenu);
        QAction *underlines = nullptr;
        for (QAction *act : memoMenu.actions())
            if (act->text() == QStringLiteral("下划线"))
                underlines = act;
        QVERIFY(underlines);
        underlines->trigger();
        QVERIFY((a.Flags & flUnderlines) && (b.Flags & flUnderlines));
        QVERIFY(!(locked.Flags & flUnderlines));
        QCOMPARE(changes, 1);
        // init does not reset EditorHooks, so it is reset here.
        EditorHooks = TfrEditorHooks();
    }

    void assignCopies()
    {
        auto a = sample(0, QString());
        TfrMemoView b;
        // Assign copies every saved field, so the copy saves to the same bytes as the sample.
        b.Assign(*a);
        QCOMPARE(save(b), save(*a));
    }

    // Values holding brackets are not expanded again; nested brackets belong to
    // their outer one; a "]" inside a quoted literal does not close the bracket;
    // an unclosed "[" takes the rest of the text as its expression.
    void expandVariables_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("value not expanded again") << "x[A]y" << "x[B]y";
        QTest::newRow("nested") << "y[f([1])]z" << "y<f([1])>z";
        QTest::newRow("quoted bracket") << "A[IF(1>2,'x]y','z')]B" << "A<IF(1>2,'x]y','z')>B";
        QTest::newRow("double quotes") << "[\"a]b\"]!" << "<\"a]b\">!";
        QTest::newRow("unclosed") << "z[open" << "z<open>";
        // In the second bracket, the "]" is inside quotes, so that bracket stays unclosed and
        // takes the rest of the text.
        QTest::newRow("unclosed after closed") << "[A]-[x + 'y]'" << "[B]-<x + 'y]'>";
        QTest::newRow("no brackets") << "plain ] text" << "plain ] text";
    }
    void expandVariables()
    {
        QFETCH(QString, text);
        QFETCH(QString, expanded);
        // The hook turns "A" into "[B]" and any other expression into <expression>. The "[B]" it
        // returns is kept as is.
        EngineHooks.ExpandBracket = [](const QString &inner) { return inner == QLatin1String("A") ? QStringLiteral("[B]") : QStringLiteral("<%1>").arg(inner); };
        TfrMemoView m;
        m.ExpandVariables(text);
        QCOMPARE(text, expanded);
    }

    void printWritesPreparedRecord()
    {
        // Every bracket expands to "42". Print expands the Tag inside the written record but
        // leaves the object's own Tag as "[x]".
        EngineHooks.ExpandBracket = [](const QString &) { return QStringLiteral("42"); };
        TfrShapeView s;
        s.Name = QStringLiteral("Shape1");
        s.Tag = QStringLiteral("[x]");
        s.RecordMode = 1;
        QBuffer buf;
        buf.open(QIODevice::ReadWrite);
        s.Print(buf);
        QCOMPARE(s.Tag, QStringLiteral("[x]"));
        buf.seek(0);
        // An add-in record starts with type byte 10 and its class name. LoadFromStream reads the
        // rest, and nothing is left over.
        QCOMPARE(ReadStreamByte(buf), quint8(10));
        QCOMPARE(ReadStreamString(buf), QStringLiteral("TfrShapeView"));
        TfrShapeView r;
        r.RecordMode = 1;
        r.LoadFromStream(buf);
        QCOMPARE(r.Tag, QStringLiteral("42"));
        QCOMPARE(buf.bytesAvailable(), 0);

        // An invisible object writes nothing.
        QBuffer none;
        none.open(QIODevice::ReadWrite);
        s.Visible = false;
        s.Print(none);
        QCOMPARE(none.size(), 0);
    }

    void checkBoxPrintTruncates_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        // The value is truncated toward zero: 0.9 gives 0 and 2.7 gives 2. 2^63 − 1024 is exact as
        // a double, so it stays unchanged.
        QTest::newRow("0.9 is unchecked") << "0.9" << "0";
        QTest::newRow("-1 is checked") << "-1" << "-1";
        QTest::newRow("2.7") << "2.7" << "2";
        // Beyond the 64-bit range the value saturates and stays checked.
        QTest::newRow("1e300") << "1e300" << "9223372036854775807";
        QTest::newRow("-inf") << "-inf" << "-9223372036854775808";
        QTest::newRow("2^63 - 1024") << "9223372036854774784" << "9223372036854774784";
    }
    void checkBoxPrintTruncates()
    {
        QFETCH(QString, value);
        QFETCH(QString, stored);
        TfrCheckBoxView c;
        c.Memo = {value};
        c.RecordMode = 1;
        QBuffer buf;
        buf.open(QIODevice::ReadWrite);
        c.Print(buf);
        buf.seek(0);
        ReadStreamByte(buf);
        ReadStreamString(buf);
        TfrCheckBoxView r;
        r.RecordMode = 1;
        r.LoadFromStream(buf);
        QCOMPARE(r.Memo, QStringList({stored}));
        // In EngineMode 1 with PrintText set, IsChecked reads the stored value, and any nonzero
        // integer counts as checked.
        EngineMode = 1;
        r.PrintText = r.Memo;
        QCOMPARE(r.IsChecked(), stored != QLatin1String("0"));
    }

    void checkBoxNonNumberIsAnError()
    {
        // "abc" and "nan" are not numbers. Print throws EfrConversionError naming the value before
        // it writes a single byte.
        for (const char *value : {"abc", "nan"}) {
            TfrCheckBoxView c;
            c.Memo = {QString::fromLatin1(value)};
            QBuffer buf;
            buf.open(QIODevice::ReadWrite);
            try {
                c.Print(buf);
                QFAIL("no error");
            } catch (const EfrConversionError &e) {
                QCOMPARE(e.message(), QStringLiteral("“%1”不是有效的数字").arg(QLatin1String(value)));
            }
            QCOMPARE(buf.size(), 0);
        }
        QVERIFY_THROWS_EXCEPTION(EfrConversionError, TruncateCheckValue(std::nan("")));
    }

    void resolveDataSet()
    {
        TfrDataset *ds = nullptr;
        bool created = false;
        // A number creates a new data set that counts to 5 records. created is set, and the caller
        // owns and deletes the data set.
        ResolveDataSet(QStringLiteral("5"), ds, created);
        QVERIFY(created);
        std::unique_ptr<TfrDataset> owned(ds);
        QCOMPARE(ds->RangeEnd, reCount);
        QCOMPARE(ds->RangeEndCount, 5);
        ResolveDataSet(QStringLiteral("0"), ds, created); // a component name, none here
        QVERIFY(!created);
        QCOMPARE(ds, nullptr);
        // A component that is no data set is named to the operator.
        QObject owner;
        QObject label(&owner);
        label.setObjectName(QStringLiteral("Label1"));
        QObject *const ownerBefore = frReportOwner();
        // A report owner holding a component that is no data set is installed; ResolveDataSet must
        // name it in an EfrDataError.
        frSetReportOwner(&owner);
        try {
            ResolveDataSet(QStringLiteral("Label1"), ds, created);
            QFAIL("no error");
        } catch (const EfrDataError &e) {
            QCOMPARE(e.message(), QStringLiteral("“Label1”不是数据集"));
        }
        // The previous report owner is put back so that later tests see the usual owner.
        frSetReportOwner(ownerBefore);
    }

    void findObjectAndProperty()
    {
        TfrMemoView current, memo5;
        memo5.Name = QStringLiteral("Memo5");
        EngineHooks.FindObject = [&](const QString &n) -> TfrView * {
            return n.compare(memo5.Name, Qt::CaseInsensitive) == 0 ? &memo5 : nullptr;
        };
        TfrShapeView page2; // stands in for the second template page
        CurrentView = &current;
        TfrObject *obj = nullptr;
        QString prop;
        // A "PageN." prefix is resolved through the page lookup, while "Memo5." goes through
        // FindObject with the rest, "Font.Size", as the property. When the first part names no
        // object, the current view is taken with the whole text as the property. "Page2x" names no
        // page and throws.
        FindObjectAndProperty(QStringLiteral("Page2.Visible"), obj, prop,
                              [&](int n) -> TfrObject * { return n == 2 ? &page2 : nullptr; });
        QCOMPARE(obj, static_cast<TfrObject *>(&page2));
        QCOMPARE(prop, QStringLiteral("Visible"));
        FindObjectAndProperty(QStringLiteral("Memo5.Font.Size"), obj, prop);
        QCOMPARE(obj, static_cast<TfrObject *>(&memo5));
        QCOMPARE(prop, QStringLiteral("Font.Size"));
        FindObjectAndProperty(QStringLiteral("Font.Size"), obj, prop);
        QCOMPARE(obj, static_cast<TfrObject *>(&current));
        QCOMPARE(prop, QStringLiteral("Font.Size"));
        FindObjectAndProperty(QStringLiteral("Width"), obj, prop);
        QCOMPARE(obj, static_cast<TfrObject *>(&current));
        QCOMPARE(prop, QStringLiteral("Width"));
        QVERIFY_THROWS_EXCEPTION(EfrConversionError,
                                 FindObjectAndProperty(QStringLiteral("Page2x.Visible"), obj, prop));
        CurrentView = nullptr;
    }

    void hexRoundTrip()
    {
        // StrToHex writes two uppercase digits per byte, so "AB" gives "4142". HexToStr reverses
        // this for any bytes, including 0 and 0xFF.
        QCOMPARE(StrToHex("AB"), QStringLiteral("4142"));
        const QByteArray s("\x00\xFFz密", 6);
        QCOMPARE(HexToStr(StrToHex(s)), s);
        // A lone digit gives no bytes, and lowercase digits are accepted.
        QCOMPARE(HexToStr(QStringLiteral("4")), QByteArray());
        QCOMPARE(HexToStr(QStringLiteral("4a")), QByteArray("J"));
        // HexDigit uses only the low four bits, so 0x1F gives 'F'. HexDigitValue reads digits in
        // either case.
        QCOMPARE(HexDigit(0), QChar(u'0'));
        QCOMPARE(HexDigit(11), QChar(u'B'));
        QCOMPARE(HexDigit(0x1F), QChar(u'F'));
        QCOMPARE(HexDigitValue(u'7'), 7);
        QCOMPARE(HexDigitValue(u'f'), 15);
        QCOMPARE(HexDigitValue(u'C'), 12);
    }

    // An error while an object prints is recorded with the object's text and
    // names, and stops the build through the master report.
    // A band object's NEXT, PRIOR and FIRST (any case) move the data set of the band
    // being printed; with no band running they move nothing.
    void bandMovesItsDataSet()
    {
        TfrUserDataset ds;
        TfrBand running(btMasterData, nullptr);
        running.DataSet = &ds;
        TfrBandView view;
        QVariant val;
        // With no OwnerBand, NEXT moves nothing and RecNo stays 0.
        view.DoMethod(QStringLiteral("NEXT"), {}, {}, {}, val);
        QCOMPARE(ds.RecNo, 0);
        view.OwnerBand = &running;
        // The method names match in any case. PRIOR from record 0 goes to −1, and VISIBLE does not
        // move the data set.
        const QList<std::pair<QString, int>> steps = {
            {"next", 1}, {"Next", 2}, {"PRIOR", 1}, {"NEXT", 2}, {"First", 0}, {"Prior", -1}, {"VISIBLE", -1}};
        for (const auto &[method, recNo] : steps) {
            view.DoMethod(method, {}, {}, {}, val);
            QVERIFY2(ds.RecNo == recNo, qPrintable(method));
        }
        view.OwnerBand = nullptr;
    }

    // Renaming a band renames the references to it by exact name; an empty name clears
    // them (before a child band is deleted). Other objects are left alone.
    void renameBandReferences()
    {
        // A printer list with no printers is installed before the page is created.
        InitReportPrinter(std::make_unique<TfrNoPrinters>());
        TfrPage page(9, 0, 0, frDefaultBin, poPortrait);
        QList<TfrBandView *> bands;
        // The four bands refer to "子1", "子1 " with a trailing blank, "子10" and "子1" again. Only
        // exact matches change, and the memo added to the page is left alone.
        for (const char *child : {"子1", "子1 ", "子10", "子1"}) {
            auto *b = new TfrBandView;
            b->ChildBand = QString::fromUtf8(child);
            page.Add(b);
            bands << b;
        }
        page.Add(new TfrMemoView);
        auto children = [&] {
            QStringList out;
            for (TfrBandView *b : bands)
                out << b->ChildBand;
            return out;
        };
        RenameBandReferences(&page, QStringLiteral("子1"), QStringLiteral("明细子带"));
        QCOMPARE(children(), QStringList({"明细子带", "子1 ", "子10", "明细子带"}));
        RenameBandReferences(&page, QStringLiteral("明细子带"), QString());
        QCOMPARE(children(), QStringList({"", "子1 ", "子10", ""}));
        // A null page must be accepted without effect.
        RenameBandReferences(nullptr, QStringLiteral("子10"), QString());
    }

    void calcErrorStopsTheBuild()
    {
        TfrReport master, current;
        current.setObjectName(QStringLiteral("frReport1"));
        TfrMemoView m;
        m.Name = QStringLiteral("Memo7");
        m.Memo = {QStringLiteral("[1/]"), QStringLiteral("第二行")};
        MasterReport = &master;
        CurrentReport = &current;
        CurrentView = &m;
        LoadErrorFlag = false;
        // ReportCalcError sets the load error and asks only the master report to stop. The message
        // joins these parts with "\r": a heading, each line of the current object's memo, a blank,
        // the report name, the object name, a blank and the error message.
        ReportCalcError(std::runtime_error("Missing operand"));
        QVERIFY(LoadErrorFlag);
        QVERIFY(master.StopRequested);
        QVERIFY(!current.StopRequested);
        QCOMPARE(LoadErrorText, QStringLiteral("计算时发生错误\r[1/]\r第二行\r\r报表: frReport1\r对象: Memo7\r\rMissing operand"));
        CurrentView = nullptr;
        // With no current view, the memo lines and the object line are left out.
        ReportCalcError(std::runtime_error("x"));
        QCOMPARE(LoadErrorText, QStringLiteral("计算时发生错误\r\r报表: frReport1\r\rx"));
        // init does not reset these globals, so they are cleared here.
        MasterReport = nullptr;
        CurrentReport = nullptr;
        LoadErrorFlag = false;
    }

    void pictureBlobHeader()
    {
        QImage img(3, 2, QImage::Format_RGB32);
        img.fill(Qt::red);
        QBuffer bmp;
        bmp.open(QIODevice::WriteOnly);
        img.save(&bmp, "BMP");
        QByteArray field;
        // This blob field has an 8-byte header: four bytes, then the BMP length as a u32 in host
        // byte order, then the BMP itself. GetBlob strips the header and keeps only the BMP bytes.
        field.append("\x01\x00\x00\x01", 4);
        const quint32 n = quint32(bmp.data().size());
        field.append(reinterpret_cast<const char *>(&n), 4);
        field += bmp.data();
        TfrPictureView p;
        p.GetBlob(field);
        QCOMPARE(p.Picture.Data, bmp.data());
        QCOMPARE(p.Picture.Image().size(), QSize(3, 2));
        // With BlobType btJPG, raw JPEG bytes are taken as a JPEG, and a null QVariant empties the
        // picture.
        p.BlobType = btJPG;
        p.GetBlob(orv::test::baselineJpeg(img));
        QCOMPARE(p.Picture.Kind, quint8(gkJpeg));
        QCOMPARE(p.Picture.Image().size(), QSize(3, 2));
        p.GetBlob(QVariant());
        QVERIFY(p.Picture.IsEmpty());
    }
};

// QTEST_MAIN supplies main, which creates TestObjects and runs its private slots.
QTEST_MAIN(TestObjects)
#include "tst_objects.moc"
