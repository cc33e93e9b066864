// Prepared pages: the prepared-report file (.frp), the page painter, page texts for
// find, links and the hand-over to the preview.
#include "previewfixture.h"
#include "templatebuilder.h"

#include "report/engine/frglobals.h"
#include "report/engine/frprepared.h"
#include "report/engine/frprinter.h"
#include "scriptedprompt.h"
#include "report/engine/frstatescope.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QRegularExpression>
#include <QtTest>
#include <QTemporaryDir>
#include <limits>

using namespace orv::test;

namespace {

// A built report of two pages: A4 with a framed title and a line, then A5 landscape.
void buildTwoPapers(TfrReport &r)
{
    TemplateBuilder b(r);
    b.page();
    b.band(0, btReportTitle, "报表标题1", 0, 60);
    TfrMemoView *t = b.memo(0, "Memo1", {54, 10, 400, 30}, {"采购入库单 No.[PAGE#]"});
    t->FrameTyp = 15;
    t->Font.Size = 16;
    b.memo(0, "URL1", {500, 10, 100, 20}, {"首页"})->Tag = "@1";
    b.memo(0, "URL2", {500, 30, 100, 20}, {"网站"})->Tag = "https://example.com/a";
    b.memo(0, "URL3", {600, 10, 100, 20}, {"坏"})->Tag = "@abc";
    b.memo(0, "URL4", {600, 30, 100, 20}, {"程序"})->Tag = "/usr/bin/xterm";
    TfrPage &second = b.page(11, poLandscape);
    second.MarginLeft = 30;
    b.band(1, btReportTitle, "报表标题2", 0, 40);
    b.memo(1, "Memo2", {30, 5, 200, 20}, {"第二页"});
    QVERIFY(r.PrepareReport());
}

QStringList pageNames(TfrEMFPages &pages, int index)
{
    pages.ObjectsToPage(index);
    QStringList out;
    for (TfrView *v : pages[index]->Page->Objects)
        out << v->Name + "=" + v->Memo.join("|");
    return out;
}

QByteArray frpBytes(TfrEMFPages &pages)
{
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    pages.SaveToStream(b);
    return b.data();
}

bool darkNear(const QImage &img, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (img.rect().contains(x + dx, y + dy) && qGray(img.pixel(x + dx, y + dy)) < 128)
                return true;
    return false;
}

// What a painter asked of its device: every state change with its values and every primitive.
class CallLog : public QPaintDevice {
public:
    QStringList calls;
    QPaintEngine *paintEngine() const override { return m_engine.get(); }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 5000;
        case PdmHeight: return 7000;
        case PdmWidthMM: return 212;
        case PdmHeightMM: return 296;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 600;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(QStringList &calls) : QPaintEngine(AllFeatures), m_calls(calls) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState &s) override
        {
            QString state = QStringLiteral("state %1").arg(int(s.state()));
            if (s.state() & DirtyPen)
                state += QStringLiteral(" pen %1 %2 %3").arg(s.pen().color().name()).arg(s.pen().widthF()).arg(s.pen().style());
            if (s.state() & DirtyBrush)
                state += QStringLiteral(" brush %1 %2").arg(s.brush().color().name()).arg(s.brush().style());
            if (s.state() & DirtyFont)
                state += QStringLiteral(" font ") + s.font().key();
            if (s.state() & DirtyTransform)
                state += QStringLiteral(" transform %1 %2").arg(s.transform().dx()).arg(s.transform().dy());
            if (s.state() & (DirtyClipRegion | DirtyClipPath | DirtyClipEnabled))
                state += QStringLiteral(" clip %1").arg(s.isClipEnabled());
            if (s.state() & DirtyBackgroundMode)
                state += QStringLiteral(" background %1").arg(s.backgroundMode());
            m_calls << state;
        }
        void drawRects(const QRectF *rects, int n) override
        {
            for (int i = 0; i < n; ++i)
                m_calls << QStringLiteral("rect %1 %2 %3 %4").arg(rects[i].x()).arg(rects[i].y()).arg(rects[i].width()).arg(rects[i].height());
        }
        void drawLines(const QLineF *lines, int n) override
        {
            for (int i = 0; i < n; ++i)
                m_calls << QStringLiteral("line %1 %2 %3 %4").arg(lines[i].x1()).arg(lines[i].y1()).arg(lines[i].x2()).arg(lines[i].y2());
        }
        void drawPath(const QPainterPath &path) override
        {
            const QRectF b = path.boundingRect();
            m_calls << QStringLiteral("path %1 %2 %3 %4").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
        }
        void drawPolygon(const QPointF *points, int n, PolygonDrawMode mode) override
        {
            QPainterPath path;
            path.addPolygon(QPolygonF(QList<QPointF>(points, points + n)));
            drawPath(path);
            m_calls.last() += QStringLiteral(" mode %1").arg(mode);
        }
        void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override { drawRects(&r, 1); }
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            m_calls << QStringLiteral("text %1 %2 %3 %4").arg(p.x()).arg(p.y()).arg(item.text(), item.font().key());
        }

    private:
        QStringList &m_calls;
    };
    std::unique_ptr<Engine> m_engine = std::make_unique<Engine>(calls);
};

void put32(QByteArray &a, qint32 v)
{
    for (int i = 0; i < 4; ++i)
        a.append(char((quint32(v) >> (8 * i)) & 0xFF));
}
void put16(QByteArray &a, qint16 v)
{
    a.append(char(v & 0xFF));
    a.append(char((quint16(v) >> 8) & 0xFF));
}

// Two installed printers at 300 dpi that take A4 and A5 in either orientation.
class TwoPrinters : public TfrPrinterPlatform {
public:
    int selected = 0;
    DeviceMode dm;
    QStringList Printers() const override { return {QStringLiteral("Office"), QStringLiteral("Label")}; }
    int CurrentPrinter() const override { return selected; }
    void SelectPrinter(int index) override { selected = index; }
    bool ReadDevice(DeviceMode &out, Capabilities &caps) override
    {
        out = dm;
        caps.DpiX = caps.DpiY = 300;
        const QSize a4(2480, 3508), a5(1748, 2480);
        QSize size = dm.PaperSize == 11 ? a5 : a4;
        if (dm.Orientation == poLandscape)
            size.transpose();
        caps.PhysicalWidth = caps.PageWidth = size.width();
        caps.PhysicalHeight = caps.PageHeight = size.height();
        caps.PaperCodes = {9, 11};
        caps.PaperNames = {QStringLiteral("A4"), QStringLiteral("A5")};
        return true;
    }
    bool WriteDevice(const DeviceMode &in) override
    {
        dm = in;
        return true;
    }
    bool Printing() const override { return false; }
    bool PropertiesDialog() override { return false; }
};
} // namespace

class TstPrepared : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { frEnsureGlobals(); }
    void init() { InitReportPrinter(std::make_unique<TfrNoPrinters>()); }

    void roundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("单据.frp");
        TfrReport r;
        buildTwoPapers(r);
        QCOMPARE(r.EMFPages().Count(), 2);
        const QStringList page1 = pageNames(r.EMFPages(), 0);
        QVERIFY(page1.contains("Memo1=采购入库单 No.1"));
        QVERIFY(r.SavePreparedReport(path));

        TfrReport back;
        QVERIFY(back.Rebuildable);
        QVERIFY(back.LoadPreparedReport(path));
        QVERIFY(!back.Rebuildable);
        TfrEMFPages &pages = back.EMFPages();
        QCOMPARE(pages.Count(), 2);
        QCOMPARE(pageNames(pages, 0), page1);
        QCOMPARE(pageNames(pages, 1), pageNames(r.EMFPages(), 1));
        QCOMPARE(pages[0]->pgSize, 9);
        QCOMPARE(pages[1]->pgSize, 11);
        QCOMPARE(pages[1]->pgOr, int(poLandscape));
        QCOMPARE(pages[1]->MarginLeft, 30);
        QCOMPARE(pages[1]->PrnInfo, r.EMFPages()[1]->PrnInfo);
        QCOMPARE(pages[0]->PrnInfo.PageWidth, 758);
        // Written again, the file is the same bytes.
        QCOMPARE(frpBytes(pages), frpBytes(r.EMFPages()));
    }

    // The program never saves a report without pages: a file of none is not a report, and
    // the pages shown stay.
    void noPagesIsNoReport()
    {
        TfrReport empty;
        TfrReport r;
        buildTwoPapers(r);
        for (const QByteArray &bytes : {frpBytes(empty.EMFPages()), QByteArray(64, '\0')}) {
            QBuffer b;
            b.setData(bytes);
            b.open(QIODevice::ReadOnly);
            QVERIFY_THROWS_EXCEPTION(EfrStreamError, r.EMFPages().LoadFromStream(b));
            QCOMPARE(r.EMFPages().Count(), 2);
        }
    }

    // A damaged file changes nothing: the pages shown stay, and so does an old file.
    void truncatedFileKeepsPages()
    {
        QTemporaryDir dir;
        TfrReport r;
        buildTwoPapers(r);
        const QByteArray whole = frpBytes(r.EMFPages());
        for (int cut : {1, 10, int(whole.size() / 2), int(whole.size() - 1)}) {
            const QString path = dir.filePath(QString("cut%1.frp").arg(cut));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(whole.left(cut));
            f.close();
            QString error;
            QVERIFY2(!r.LoadPreparedReport(path, &error), qPrintable(QString::number(cut)));
            QVERIFY(!error.isEmpty());
            QCOMPARE(r.EMFPages().Count(), 2);
            QVERIFY(r.Rebuildable);
        }
        QString error;
        const QString nowhere = dir.filePath("missing/x.frp");
        QVERIFY(!r.SavePreparedReport(nowhere, &error));
        QVERIFY(!QFile::exists(nowhere));
    }

    // A damaged file of gigabytes (a report's first page running past where the file says it
    // ends) is refused as it is read: not read into memory first.
    void hugeDamagedFileIsRefused()
    {
        QTemporaryDir dir;
        TfrReport r;
        buildTwoPapers(r);
        const QString path = dir.filePath("huge.frp");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(frpBytes(r.EMFPages()).left(40));
        QVERIFY(f.resize(qint64(3) << 30)); // sparse: no disk is filled
        f.close();
        QString error;
        QVERIFY(!r.LoadPreparedReport(path, &error));
        QCOMPARE(error, QStringLiteral("文件已损坏，或不是报表文件"));
        QCOMPARE(r.EMFPages().Count(), 2);
    }

    // A page record larger than any page the program writes is refused before its bytes are
    // read: a file padded to 2 GB behind its first page's header costs nothing.
    void pageRecordBeyondAnyWrittenIsNotRead()
    {
        struct CountedFile : QFile {
            using QFile::QFile;
            qint64 taken = 0;
            qint64 readData(char *data, qint64 max) override
            {
                const qint64 n = QFile::readData(data, max);
                taken += qMax<qint64>(n, 0);
                return n;
            }
        };
        TfrReport r;
        buildTwoPapers(r);
        QByteArray head = frpBytes(r.EMFPages());
        const int record = firstPageRecord(head);
        head.truncate(record + kPageHeader);
        const qint64 next = qint64(1) << 31;
        setNextRecord(head, record, next);
        QTemporaryDir dir;
        CountedFile f(dir.filePath("padded.frp"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(head);
        QVERIFY(f.resize(next + 1)); // sparse: no disk is filled
        QVERIFY(f.seek(0));
        QVERIFY_THROWS_EXCEPTION(EfrStreamError, r.EMFPages().LoadFromStream(f));
        QVERIFY2(f.taken < 1 << 20, qPrintable(QString::number(f.taken)));
        QCOMPARE(r.EMFPages().Count(), 2);
    }

    // A page beyond what a file's page record may hold is refused by the writer, naming it, so
    // that a file the program saved always opens again.
    void pageBeyondAFileRecordIsNotWritten()
    {
        TfrReport r;
        buildTwoPapers(r);
        r.EMFPages()[1]->Stream = QByteArray(frMaxPreparedPageBytes + 1, Qt::Uninitialized);
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        QString why;
        try {
            r.EMFPages().SaveToStream(b);
        } catch (const EfrNotStorable &e) {
            why = QString::fromUtf8(e.what());
        }
        QCOMPARE(why, QString("第 2 页的数据为 268435457 字节，超过了报表文件所能保存的 268435456 字节"));
    }

    // A file read whole selects its printer and its pages' paper; the same file cut
    // short selects nothing: the printer, its paper and the report's printer name stay.
    void truncatedFileKeepsPrinterAndPaper()
    {
        InitReportPrinter(std::make_unique<TwoPrinters>());
        TfrPrinter &prn = EnsureReportPrinter();
        TfrReport r;
        buildTwoPapers(r); // A4, then A5 landscape
        prn.SelectPrinter(1);
        const QByteArray whole = frpBytes(r.EMFPages());
        auto officeA4 = [&] {
            prn.SelectPrinter(0);
            prn.SetPaper(9, 2100, 2970, frDefaultBin, poPortrait, true);
            r.PrinterName = "Office";
        };

        officeA4();
        for (int cut : {40, int(whole.size() / 2), int(whole.size() - 1)}) {
            QBuffer b;
            b.setData(whole.left(cut));
            b.open(QIODevice::ReadOnly);
            QVERIFY_THROWS_EXCEPTION(EfrStreamError, r.EMFPages().LoadFromStream(b));
            QCOMPARE(prn.CurrentPrinterName(), QString("Office"));
            QCOMPARE(r.PrinterName, QString("Office"));
            QCOMPARE(prn.PaperSize, 9);
            QCOMPARE(prn.Orientation, int(poPortrait));
            QCOMPARE(r.EMFPages().Count(), 2);
        }

        QBuffer b;
        b.setData(whole);
        b.open(QIODevice::ReadOnly);
        r.EMFPages().LoadFromStream(b);
        QCOMPARE(prn.CurrentPrinterName(), QString("Label"));
        QCOMPARE(r.PrinterName, QString("Label"));
        QCOMPARE(prn.PaperSize, 11);
        QCOMPARE(prn.Orientation, int(poLandscape));
        QCOMPARE(r.EMFPages()[1]->PrnInfo.PageWidthPx, 2480);
    }

    // Without a version byte (first byte 1: the compressed flag) the current layout is
    // read as version 0: bins default, margins zero.
    void versionZeroFile()
    {
        QByteArray file;
        file.append(char(0));
        file.append(QByteArray("P\0", 2));
        put32(file, 1);
        const int at = int(file.size());
        put32(file, 0);
        put16(file, 9);
        put32(file, 2100);
        put32(file, 2970);
        file.append(char(0));
        file.append(char(1));         // margins used
        file.append(char(25));        // page stream: version byte only
        const qint32 next = qint32(file.size());
        for (int i = 0; i < 4; ++i)
            file[at + i] = char((quint32(next) >> (8 * i)) & 0xFF);
        file.append(char(88));
        file[0] = char(1);            // "compressed" flag 1 in the first byte
        QBuffer b;
        b.setData(file);
        b.open(QIODevice::ReadOnly);
        TfrReport r;
        // Compressed flag set without a decompressor: the page comes out empty.
        r.EMFPages().LoadFromStream(b);
        QCOMPARE(r.EMFPages().Count(), 1);
        TfrPageInfo *p = r.EMFPages()[0];
        QCOMPARE(p->pgBin, frDefaultBin);
        QCOMPARE(p->MarginLeft, 0);
        QVERIFY(p->UseMargins);
        r.EMFPages().ObjectsToPage(0);
        QCOMPARE(p->Page->Objects.size(), 0);
    }

    // The older layout: a printer-name list first; each page is a metafile picture.
    void legacyLayout()
    {
        const QByteArray emf = QByteArray::fromHex("01000000") + QByteArray("fake metafile bytes");
        QByteArray file("Printer One\r\0", 13);
        put32(file, 2);
        for (int page = 0; page < 2; ++page) {
            const int at = int(file.size());
            put32(file, 0);
            put16(file, 9);
            put32(file, 2100);
            put32(file, 2970);
            file.append(char(0));
            file.append(char(1));
            file.append(emf);
            const qint32 next = qint32(file.size());
            for (int i = 0; i < 4; ++i)
                file[at + i] = char((quint32(next) >> (8 * i)) & 0xFF);
        }
        QBuffer b;
        b.setData(file);
        b.open(QIODevice::ReadOnly);
        TfrReport r;
        r.EMFPages().LoadFromStream(b);
        QCOMPARE(r.EMFPages().Count(), 2);
        TfrEMFPages &pages = r.EMFPages();
        pages.ObjectsToPage(1);
        QCOMPARE(pages[1]->Page->Objects.size(), 1);
        auto *pic = dynamic_cast<TfrPictureView *>(pages[1]->Page->Objects.first());
        QVERIFY(pic);
        QCOMPARE(pic->Picture.Kind, quint8(gkMetafile));
        QCOMPARE(pic->Picture.Data, emf);
        QCOMPARE(pic->Width, 758);
        // Drawn as a marked placeholder without failing.
        QImage img(379, 536, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        pages.SetVisible(1, true);
        pages.Draw(1, &painter, img.rect());
        painter.end();
    }

    // The page painter: a page drawn into an image at half size puts the framed title
    // where the page has it; a page drawn while not visible frees its objects.
    void painterAndVisibility()
    {
        TfrReport r;
        buildTwoPapers(r);
        TfrEMFPages &pages = r.EMFPages();
        QImage img(758 / 2, 1071 / 2, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        pages.SetVisible(0, true);
        pages.Draw(0, &painter, img.rect());
        painter.end();
        if (const QString keep = qEnvironmentVariable("ORV_DRAW_PNG"); !keep.isEmpty())
            img.save(keep + "/prepared-page.png");
        // Frame of Memo1: x 54..454, y 82..112 engine units, halved.
        QVERIFY(darkNear(img, 27, 48));     // left edge
        QVERIFY(darkNear(img, 127, 41));    // top edge
        QVERIFY(darkNear(img, 227, 48));    // right edge
        QVERIFY(!darkNear(img, 300, 300));  // empty page
        QVERIFY(pages[0]->Page);
        pages.SetVisible(0, false);
        QPainter again(&img);
        pages.Draw(0, &again, img.rect());
        QVERIFY(!pages[0]->Page);
    }

    // A printed page lays its texts out for all its objects before it draws them; it draws just
    // what its objects draw one by one, each laying itself out as it is drawn: texts of every
    // alignment, wrapped and not, fitting and not, empty, framed, upright and rotated, justified,
    // underlined, right-to-left, sizing or placing themselves.
    void printedPageDrawsAsItsObjectsOneByOne()
    {
        TfrReport r;
        TemplateBuilder b(r);
        b.page();
        b.band(0, btReportTitle, "报表标题1", 0, 600);
        int top = 0;
        auto memo = [&](const QStringList &text, auto &&set) {
            top += 24;
            set(*b.memo(0, QStringLiteral("Memo%1").arg(top), {20, top, 300, 22}, text));
        };
        auto none = [](TfrMemoView &) {};
        memo({"左对齐 Left 12.5"}, none);
        memo({"右对齐 1234.50"}, [](TfrMemoView &m) { m.Alignment = frtaRight; m.FrameTyp = 15; });
        memo({"居中"}, [](TfrMemoView &m) { m.Alignment = frtaCenter | frtaMiddle; m.Font.Style.bold = true; });
        memo({"靠下 bottom"}, [](TfrMemoView &m) { m.Alignment = frtaDown; m.Font.Color = 0x0000FF; });
        memo({"一段很长的文字，一行放不下，要折成几行来打印 wrapped words"}, [](TfrMemoView &m) { m.Height = 60; });
        memo({"一段很长的文字放不下又不折行 not wrapped at all and wider than the box"},
             [](TfrMemoView &m) { m.Flags &= ~flWordWrap; });
        memo({}, [](TfrMemoView &m) { m.FrameTyp = 15; m.FrameWidth = 2; });
        memo({"两端 对齐 的 文字 justified words here", "下一段"}, [](TfrMemoView &m) { m.Alignment = frtaJustify; m.Height = 50; });
        memo({"竖排"}, [](TfrMemoView &m) { m.Alignment = frtaVertical; m.Height = 80; });
        memo({"下划线"}, [](TfrMemoView &m) { m.Font.Style.underline = true; m.Flags |= flUnderlines; });
        memo({"abc ، عربي"}, [](TfrMemoView &m) { m.Flags |= flRTLReading; });
        memo({"自动宽度"}, [](TfrMemoView &m) { m.Flags |= flAutoWidth; });
        memo({"靠右边"}, [](TfrMemoView &m) { m.BandAlign = baRight; });
        memo({"虚线框 dashed"}, [](TfrMemoView &m) { m.FrameTyp = 15; m.FrameStyle = psDash; m.FillColor = 0xE0E0E0; });
        memo({"字距 spaced", "两行"}, [](TfrMemoView &m) { m.CharSpacing = 3; m.LineSpacing = 6; m.Height = 50; });
        b.line(0, "Line1", {20, top += 30, 300, 0});
        QVERIFY(r.PrepareReport());
        TfrEMFPages &pages = r.EMFPages();
        pages.SetVisible(0, true);
        const QRect rect(-118, -118, 4961, 7016);

        CallLog printed;
        {
            QPainter p(&printed);
            p.translate(118, 118);
            pages.Draw(0, &p, rect, TfrDrawOptions{true});
        }
        CallLog oneByOne;
        {
            QPainter p(&oneByOne);
            p.translate(118, 118);
            TfrEngineStateScope scope;
            EngineMode = 1;
            TfrPage *page = pages[0]->Page.get();
            CurrentPage = page;
            frAlignToPage(page);
            for (TfrView *v : page->Objects) {
                v->ZoomX = double(rect.width()) / pages[0]->PrnInfo.PageWidth;
                v->ZoomY = double(rect.height()) / pages[0]->PrnInfo.PageHeight;
                v->OffsetX = rect.left();
                v->OffsetY = rect.top();
                v->ToPrinter = true;
                v->Draw(&p);
            }
        }
        QVERIFY(printed.calls.filter(QRegularExpression("^text ")).size() > 20);
        QCOMPARE(printed.calls, oneByOne.calls);
    }

    // Find reads the texts of a page as drawn, with their places.
    void pageTexts()
    {
        TfrReport r;
        buildTwoPapers(r);
        const QList<TfrTextRecord> t = r.EMFPages().PageTexts(0);
        QStringList all;
        for (const TfrTextRecord &rec : t)
            all << rec.Text;
        QVERIFY2(all.join("").contains("采购入库单"), qPrintable(all.join("|")));
        for (const TfrTextRecord &rec : t)
            if (rec.Text.contains("采购")) {
                QVERIFY(rec.Rect.left() >= 54 && rec.Rect.left() < 100);
                QVERIFY(rec.Rect.top() >= 72 && rec.Rect.bottom() <= 72 + 45);
            }
    }

    // Links: web addresses open through the desktop, "@n" goes back to the preview,
    // anything else is ignored; hovering shows the hand.
    void links()
    {
        ScriptedPrompt prompt;
        TfrReport r;
        buildTwoPapers(r);
        TfrEMFPages &pages = r.EMFPages();
        QString link;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        QVERIFY(pages.ObjectAtPoint(0, {510, 72 + 15}, link, cursor, true));
        QCOMPARE(link, QString("@1"));
        prompt.expectExternal();
        QVERIFY(pages.ObjectAtPoint(0, {510, 72 + 35}, link, cursor, true));
        QVERIFY(link.isEmpty());
        QCOMPARE(prompt.recorded().last().text, QString("https://example.com/a"));
        QVERIFY(pages.ObjectAtPoint(0, {610, 72 + 15}, link, cursor, true));
        QVERIFY(link.isEmpty());
        QVERIFY(pages.ObjectAtPoint(0, {610, 72 + 35}, link, cursor, true));
        QVERIFY(link.isEmpty());
        QVERIFY(pages.ObjectAtPoint(0, {510, 72 + 15}, link, cursor, false));
        QCOMPARE(cursor, Qt::PointingHandCursor);
        QVERIFY(!pages.ObjectAtPoint(0, {300, 700}, link, cursor, true));
        TfrView *clicked = nullptr;
        r.OnObjectClick = [&](TfrView *v) { clicked = v; };
        QVERIFY(pages.ObjectAtPoint(0, {100, 72 + 20}, link, cursor, true));
        QVERIFY(clicked && clicked->Name == "Memo1");
        QVERIFY(prompt.verifyDone());
    }

    // A file may put an object anywhere an int reaches: drawn and hit-tested, it lies off
    // the page and is neither drawn nor found; a page's margins beyond what a template may
    // hold refuse the file, and the pages shown stay.
    void farGeometry_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::newRow("beyond the right") << std::numeric_limits<int>::max() << 10;
        QTest::newRow("beyond the top") << 10 << std::numeric_limits<int>::min();
        QTest::newRow("both beyond") << std::numeric_limits<int>::min() << std::numeric_limits<int>::max();
    }
    void farGeometry()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        TfrReport r;
        buildTwoPapers(r);
        TfrEMFPages &pages = r.EMFPages();
        pages.ObjectsToPage(0);
        for (TfrView *v : pages[0]->Page->Objects) {
            v->Left = left;
            v->Top = top;
            v->Width = v->Height = std::numeric_limits<int>::max();
        }
        pages.PageToObjects(0);
        QBuffer file;
        file.setData(frpBytes(pages));
        file.open(QIODevice::ReadOnly);
        TfrReport back;
        back.EMFPages().LoadFromStream(file);
        TfrEMFPages &far = back.EMFPages();
        QImage img(379, 535, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        far.SetVisible(0, true);
        far.Draw(0, &painter, img.rect());
        painter.end();
        QCOMPARE(img.pixel(190, 60), qRgb(255, 255, 255));
        QString link;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        QVERIFY(!far.ObjectAtPoint(0, {100, 72 + 20}, link, cursor, false));

        pages[0]->MarginLeft = std::numeric_limits<int>::max();
        pages[0]->MarginRight = std::numeric_limits<int>::min();
        file.close();
        file.setData(frpBytes(pages));
        file.open(QIODevice::ReadOnly);
        QVERIFY_THROWS_EXCEPTION(EfrStreamError, far.LoadFromStream(file));
        QCOMPARE(far.Count(), 2);
    }

    // A prepared page holds texts of any length. The file takes a text of 65535 bytes,
    // the most its lengths hold, and reads it back as written; one byte more is refused
    // with the page named. Editing the page keeps what it holds.
    void textsAtTheFileLimit_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("the limit") << 65535 << "";
        QTest::newRow("a byte more")
            << 65536 << "第 1 页：文本长度为 65536 字节，超过了报表文件所能保存的 65535 字节";
    }
    void textsAtTheFileLimit()
    {
        QFETCH(int, bytes);
        QFETCH(QString, error);
        const QString text(bytes, QLatin1Char('x'));
        TfrReport r;
        TemplateBuilder b(r);
        b.page();
        b.band(0, btReportTitle, "报表标题1", 0, 60);
        b.memo(0, "Memo1", {54, 10, 400, 30}, {text});
        QVERIFY(r.PrepareReport());
        QCOMPARE(pageNames(r.EMFPages(), 0), QStringList{"Memo1=" + text});
        r.EMFPages().PageToObjects(0);
        r.EMFPages()[0]->Page.reset();
        QCOMPARE(pageNames(r.EMFPages(), 0), QStringList{"Memo1=" + text});

        QTemporaryDir dir;
        const QString path = dir.filePath("limit.frp");
        QString got;
        QCOMPARE(r.SavePreparedReport(path, &got), error.isEmpty());
        QCOMPARE(got, error);
        if (!error.isEmpty())
            return;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains(QByteArray("\xFF\xFF", 2) + QByteArray(16, 'x')));   // the 16-bit form
        TfrReport back;
        QVERIFY(back.LoadPreparedReport(path));
        QCOMPARE(pageNames(back.EMFPages(), 0), QStringList{"Memo1=" + text});
    }

    // Editing a prepared page's objects and writing them back changes what prints.
    void pageToObjects()
    {
        TfrReport r;
        buildTwoPapers(r);
        TfrEMFPages &pages = r.EMFPages();
        pages.ObjectsToPage(1);
        TfrView *v = pages[1]->Page->Objects.first();
        v->Memo = QStringList{"改过"};
        pages.PageToObjects(1);
        pages.SetVisible(1, false);
        QImage img(10, 10, QImage::Format_RGB32);
        QPainter p(&img);
        pages.Draw(1, &p, img.rect());
        QCOMPARE(pageNames(pages, 1), QStringList{"Memo2=改过"});
    }

    // A picture beyond what a record holds never reaches a prepared page: writing an edited
    // page back is refused, naming it, and the page and its file keep what they held.
    void pictureBeyondARecord()
    {
        TfrReport r;
        buildTwoPapers(r);
        TfrEMFPages &pages = r.EMFPages();
        const QByteArray before = pages[1]->Stream;
        pages.ObjectsToPage(1);
        auto *pv = new TfrPictureView;
        pv->Name = "Picture1";
        pv->Picture.Set(gkBitmap, QByteArray(frMaxPictureBytes + 1, 'B'));
        pages[1]->Page->Add(pv);
        QString why;
        try {
            pages.PageToObjects(1);
        } catch (const EfrNotStorable &e) {
            why = QString::fromUtf8(e.what());
        }
        QCOMPARE(why, QString("对象 Picture1 的图片为 67108865 字节，超过了报表文件所能保存的 67108864 字节"));
        QCOMPARE(pages[1]->Stream, before);
        pages.FreePageObjects(1);

        QTemporaryDir dir;
        const QString path = dir.filePath("编辑过.frp");
        QVERIFY2(r.SavePreparedReport(path, &why), qPrintable(why));
        TfrReport back;
        QVERIFY(back.LoadPreparedReport(path));
        QCOMPARE(pageNames(back.EMFPages(), 1), QStringList{"Memo2=第二页"});
    }

    // The preview is reached through its hook, only with pages; the hand-over keeps them.
    void showPreparedReport()
    {
        TfrReport r;
        r.Title = "入库单";
        QString caption;
        int shown = 0;
        TfrReport::PreviewHook = [&](TfrReport &rep, const QString &c) {
            ++shown;
            caption = c;
            std::unique_ptr<TfrEMFPages> pages = rep.TakePreparedPages();
            QCOMPARE(rep.EMFPages().Count(), 0);
            rep.ReturnPreparedPages(std::move(pages));
        };
        r.ShowPreparedReport();
        QCOMPARE(shown, 0);
        buildTwoPapers(r);
        r.ShowPreparedReport();
        QCOMPARE(shown, 1);
        QCOMPARE(caption, QString("预览 - 入库单"));
        QCOMPARE(r.EMFPages().Count(), 2);
        TfrReport::PreviewHook = nullptr;
    }
};

QTEST_MAIN(TstPrepared)
#include "tst_prepared.moc"
