// A document of 10,000 lines printed into tongyong.frf through the windows' print
// routine: pages per second for building the prepared pages and for printing all of
// them to a PDF file the way the preview's print command does (the virtual printer's
// PDF target), the bytes the prepared pages keep, and the process's peak memory.
//
// The PDF's floor: the same pages' primitives (each text with its font, pen and place,
// lines, rectangles, pictures), recorded once from the engine's page painter, drawn
// straight onto a QPdfWriter of the same resolution and paper by a few lines here and
// saved to a file as the engine saves its own. The engine's time includes what the
// floor has no need of: rebuilding each page's objects, laying out their texts, and
// mending the text layer (frMendPdfText).
//
// The PDF writing and its floor take turns, eleven rounds each (the first to go changing from round
// to round), so that a busy spell of the machine hits both alike: the medians and their spread are
// printed, with the ratio of every round's pair.
//
//     build/bench/bench_report [lines] [template] [engine | floor] [keep]
// engine, floor: that side alone, eleven times (for a profiler or an instruction count).
// keep: both PDF files stay in their folder, which is printed (to compare their texts and fonts).
#include "report/engine/frdocprint.h"
#include "report/engine/frglobals.h"
#include "report/engine/frprepared.h"
#include "report/engine/frprint.h"
#include "report/engine/frprinter.h"
#include "report/engine/frreport.h"

#include "common/prompt.h"
#include "benchdb.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <variant>
#include <vector>

#include <sys/resource.h>

namespace {
constexpr int kRounds = 11;

long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The program's windows run as they do; a message goes to stderr instead of
// waiting for a click nobody makes.
class BenchPrompt : public orv::Prompt {
public:
    Button message(QWidget *, const QString &caption, const QString &text, Icon, Buttons, Button) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        return QMessageBox::Ok;
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    int runModal(QDialog *dialog) override { return dialog->exec(); }
    bool openExternal(const QString &) override { return false; }
};

// What a page painter drew, one primitive at a time, with the painter's state then.
struct Primitive {
    QTransform transform;
    QPen pen;
    QBrush brush;
    QFont font;
    QPointF at;
    QString text;
    std::variant<std::monostate, QVector<QLineF>, QVector<QRectF>, QPolygonF, QPainterPath, QPixmap, QImage> shape;
    QRectF target, source;
    Qt::FillRule fill = Qt::OddEvenFill;
};
struct RecordedPage {
    QPageLayout layout;
    QVector<Primitive> primitives;
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::vector<RecordedPage> pages;
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &s) override
    {
        if (s.state() & DirtyPen)
            m_now.pen = s.pen();
        if (s.state() & DirtyBrush)
            m_now.brush = s.brush();
        if (s.state() & DirtyFont)
            m_now.font = s.font();
        if (s.state() & DirtyTransform)
            m_now.transform = s.transform();
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        Primitive t = m_now;
        t.at = p;
        t.text = item.text();
        t.font = item.font();
        add(std::move(t));
    }
    void drawLines(const QLineF *lines, int n) override { add(m_now, QVector<QLineF>(lines, lines + n)); }
    void drawRects(const QRectF *rects, int n) override { add(m_now, QVector<QRectF>(rects, rects + n)); }
    void drawPolygon(const QPointF *points, int n, PolygonDrawMode mode) override
    {
        Primitive g = m_now;
        g.fill = mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
        if (mode == PolylineMode)
            g.brush = Qt::NoBrush;
        add(std::move(g), QPolygonF(QVector<QPointF>(points, points + n)));
    }
    void drawPath(const QPainterPath &path) override { add(m_now, path); }
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        Primitive g = m_now;
        g.target = r;
        g.source = sr;
        add(std::move(g), pm);
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags) override
    {
        Primitive g = m_now;
        g.target = r;
        g.source = sr;
        add(std::move(g), image);
    }
    void drawTiledPixmap(const QRectF &r, const QPixmap &pm, const QPointF &) override { drawPixmap(r, pm, pm.rect()); }

private:
    template <typename Shape = std::monostate> void add(Primitive p, Shape shape = {})
    {
        p.shape = std::move(shape);
        pages.back().primitives << std::move(p);
    }
    Primitive m_now;
};

// A page of the PDF target's size and resolution that records instead of writing.
class RecordingDevice : public QPaintDevice {
public:
    RecordingEngine engine;
    int resolution = 600;
    QSize pixels;
    QPaintEngine *paintEngine() const override { return const_cast<RecordingEngine *>(&engine); }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return pixels.width();
        case PdmHeight: return pixels.height();
        case PdmWidthMM: return int(pixels.width() * 25.4 / resolution);
        case PdmHeightMM: return int(pixels.height() * 25.4 / resolution);
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return resolution;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }
};

// The engine's print loop onto the recording device, with the PDF target's metrics and paper.
class RecordingTarget : public TfrPrintTarget {
public:
    RecordingDevice device;
    bool MakesCopies() const override { return false; }
    bool SeveralJobs() const override { return false; }
    void SetJobTitle(const QString &) override {}
    void SetCopies(int) override {}
    bool BeginDoc(const TfrPageInfo &info) override { return m_painter.begin(&device) && NewPage(info); }
    bool NewPage(const TfrPageInfo &) override
    {
        const TfrPrinter &prn = EnsureReportPrinter();
        const double w = qMax(1, prn.PaperWidth) / 10.0, h = qMax(1, prn.PaperHeight) / 10.0;
        const QPageSize size(QSizeF(qMin(w, h), qMax(w, h)), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        device.engine.pages.push_back(
            {QPageLayout(size, w > h ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)), {}});
        const TfrPrinterMetrics m = Metrics();
        device.pixels = QSize(m.PageWidthPx, m.PageHeightPx);
        m_painter.resetTransform();
        m_painter.translate(m.OffsetXPx, m.OffsetYPx);
        return true;
    }
    bool EndDoc() override { return m_painter.end(); }
    void Abort() override { m_painter.end(); }
    QPainter *Canvas() override { return &m_painter; }
    TfrPrinterMetrics Metrics() override { return m_pdf.Metrics(); }

private:
    TfrPdfTarget m_pdf{QString()};
    QPainter m_painter;
};

// The floor: the recorded primitives drawn onto a QPdfWriter, the state set only where it changes,
// and the file saved as the engine saves its own.
// Kept out of line: a profiler can collect it alone.
[[gnu::noinline]] bool drawFloor(const std::vector<RecordedPage> &pages, const QString &fileName)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Orvane"));
        writer.setPageLayout(pages.front().layout);
        QPainter p(&writer);
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                writer.setPageLayout(pages[i].layout);
                writer.newPage();
            }
            for (const Primitive &g : pages[i].primitives) {
                if (p.transform() != g.transform)
                    p.setTransform(g.transform);
                if (p.pen() != g.pen)
                    p.setPen(g.pen);
                // The brush too for texts and lines: a PDF page writes the whole state out at a change,
                // brush included, so a brush left over from a rectangle would make the page longer.
                if (p.brush() != g.brush)
                    p.setBrush(g.brush);
                if (const auto *lines = std::get_if<QVector<QLineF>>(&g.shape)) {
                    p.drawLines(*lines);
                    continue;
                }
                if (g.shape.index() == 0) {
                    if (p.font() != g.font)
                        p.setFont(g.font);
                    p.drawText(g.at, g.text);
                    continue;
                }
                if (const auto *rects = std::get_if<QVector<QRectF>>(&g.shape))
                    p.drawRects(*rects);
                else if (const auto *polygon = std::get_if<QPolygonF>(&g.shape))
                    p.drawPolygon(*polygon, g.fill);
                else if (const auto *path = std::get_if<QPainterPath>(&g.shape))
                    p.drawPath(*path);
                else if (const auto *pixmap = std::get_if<QPixmap>(&g.shape))
                    p.drawPixmap(g.target, *pixmap, g.source);
                else if (const auto *image = std::get_if<QImage>(&g.shape))
                    p.drawImage(g.target, *image, g.source);
            }
        }
    }
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(pdf.data()) == pdf.size() && file.commit();
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool engineOnly = args.removeAll(QStringLiteral("engine")) > 0;
    const bool floorOnly = args.removeAll(QStringLiteral("floor")) > 0;
    const bool keep = args.removeAll(QStringLiteral("keep")) > 0;
    const int lines = args.size() > 0 ? args[0].toInt() : 10000;
    const QString file = args.size() > 1 ? args[1] : QStringLiteral(ORV_REPORTS_SOURCE_DIR "/tongyong.frf");
    BenchPrompt prompt;
    orv::Prompt::install(&prompt);
    // No printer installed: the virtual printer prints to a PDF file, as on a desk without one.
    InitReportPrinter(std::make_unique<TfrNoPrinters>());
    frInitEngine();
    orv::bench::printSetting("the same pages' primitives (texts with their fonts, lines, rectangles, pictures) drawn "
                             "straight onto a QPdfWriter of the same resolution and paper, saved to a file alike");
    orv::bench::printLoad("start");
    QTextStream out(stdout);
    const long before = peakKiB();

    TfrReport report;
    TfrDocumentPrint print(report);
    if (!print.Load(file)) {
        out << "cannot load " << file << '\n';
        return 1;
    }
    print.SetSlot("Memo1", "某某商贸有限公司采购订单");
    print.SetSlot("Memo2", "供应商单位:");
    print.SetSlot("Memo3", "华东五金");
    print.SetSlot("Memo26", QString::number(lines));
    QElapsedTimer t;
    t.start();
    const bool ok = print.Prepare([lines](TfrDocumentPage &page) {
        page.ShowBand("报表标题1");
        page.ShowBand("主项头1");
        page.ShowBand("主项头3");
        for (int i = 1; i <= lines; ++i) {
            page.SetSlot("Memo18", QStringLiteral("货品名称%1").arg(i));
            page.SetSlot("Memo19", QStringLiteral("M%1×20").arg(i % 12 + 3));
            page.SetSlot("Memo20", QStringLiteral("0"));
            page.SetSlot("Memo21", QString::number(i % 50 + 1));
            page.SetSlot("Memo22", QStringLiteral("个"));
            page.SetSlot("Memo23", QStringLiteral("12.5"));
            page.SetSlot("Memo24", QString::number((i % 50 + 1) * 12.5));
            page.ShowBand("主项数据1");
        }
        page.ShowBand("主项脚1");
        page.ShowBand("页脚1");
    });
    const qint64 buildMs = t.elapsed();
    TfrEMFPages &pages = report.EMFPages();
    if (!ok || pages.Count() == 0) {
        out << "the build failed\n";
        return 1;
    }
    qint64 bytes = 0;
    for (int i = 0; i < pages.Count(); ++i)
        bytes += pages[i]->Stream.size();
    const long afterBuild = peakKiB();

    QTemporaryDir dir;
    dir.setAutoRemove(!keep);
    const QString pdf = dir.filePath("bench.pdf"), floorPdf = dir.filePath("floor.pdf");
    // The engine and the floor in turn, each going first every other round; the primitives recorded
    // once, after the engine's first print (the peak memory is the engine's), from the page painter
    // it draws with.
    RecordingTarget recording;
    qint64 primitives = 0;
    long afterPrint = 0;
    std::vector<qint64> pdfTimes, floorTimes;
    const auto printEngine = [&] {
        t.restart();
        bool printed = floorOnly;
        if (!floorOnly) {
            std::unique_ptr<TfrPrintTarget> target = frCreatePrintTarget(pdf);
            printed = target && PrintPreparedReport(report, TfrPrintRequest{}, *target);
        }
        pdfTimes.push_back(t.nsecsElapsed());
        if (!printed)
            out << "printing to PDF failed\n";
        if (printed && !engineOnly && afterPrint == 0) {
            afterPrint = peakKiB();
            if (!DoPrintReport(report, pages, TfrPrintRequest{}, recording) || recording.device.engine.pages.empty()) {
                out << "recording the pages failed\n";
                return false;
            }
            for (const RecordedPage &p : recording.device.engine.pages)
                primitives += p.primitives.size();
        }
        return printed;
    };
    const auto printFloor = [&] {
        if (engineOnly)
            return true;
        t.restart();
        if (!drawFloor(recording.device.engine.pages, floorPdf)) {
            out << "the floor's PDF failed\n";
            return false;
        }
        floorTimes.push_back(t.nsecsElapsed());
        return true;
    };
    for (int round = 0; round < kRounds; ++round) {
        // The first round's engine goes first: the floor draws what it recorded.
        const bool engineFirst = round % 2 == 0;
        if (!(engineFirst ? printEngine() && printFloor() : printFloor() && printEngine()))
            return 1;
    }
    if (keep)
        out << "PDF files kept in " << dir.path() << '\n';
    if (engineOnly || floorOnly) {
        out << (engineOnly ? "print to PDF: " : "floor: ")
            << orv::bench::median(engineOnly ? pdfTimes : floorTimes) / 1000000 << " ms (median of " << kRounds << ")\n";
        return 0;
    }
    const double pdfMs = orv::bench::median(pdfTimes) / 1e6, floorMs = orv::bench::median(floorTimes) / 1e6;
    std::vector<double> pdfSpread, floorSpread, ratios;
    for (size_t i = 0; i < pdfTimes.size(); ++i) {
        pdfSpread.push_back(pdfTimes[i] / 1e6);
        floorSpread.push_back(floorTimes[i] / 1e6);
        ratios.push_back(double(pdfTimes[i]) / double(floorTimes[i]));
    }
    std::vector<double> sortedRatios = ratios;
    std::sort(sortedRatios.begin(), sortedRatios.end());

    out << "lines " << lines << ", pages " << pages.Count() << '\n';
    out << "prepare: " << buildMs << " ms, " << QString::number(pages.Count() * 1000.0 / qMax<qint64>(1, buildMs), 'f', 1)
        << " pages/s\n";
    out << "print to PDF: " << QString::number(pdfMs, 'f', 0) << " ms, "
        << QString::number(pages.Count() * 1000.0 / qMax(1.0, pdfMs), 'f', 1) << " pages/s, "
        << QFileInfo(pdf).size() / 1024 << " KiB (median of " << kRounds << "; " << orv::bench::spreadText(pdfSpread, 0)
        << " ms)\n";
    out << "floor: " << QString::number(floorMs, 'f', 0) << " ms, "
        << QString::number(pages.Count() * 1000.0 / qMax(1.0, floorMs), 'f', 1) << " pages/s, "
        << QFileInfo(floorPdf).size() / 1024 << " KiB, " << primitives << " primitives (median of " << kRounds << "; "
        << orv::bench::spreadText(floorSpread, 0) << " ms)\n";
    // A round's two, back to back, meet the machine alike: the median of the rounds' ratios is the steadier figure.
    out << "PDF writing / floor: " << QString::number(sortedRatios[sortedRatios.size() / 2], 'f', 2)
        << " (goal <= 1.3), the median of the rounds' ratios (" << orv::bench::spreadText(ratios, 2)
        << "); of the medians " << QString::number(pdfMs / floorMs, 'f', 2) << '\n';
    out << "prepared pages keep " << bytes / 1024 << " KiB\n";
    out << "peak memory: " << before / 1024 << " MiB at start, " << afterBuild / 1024 << " MiB after building, "
        << afterPrint / 1024 << " MiB after printing\n";
    out.flush();
    orv::bench::printLoad("end");
    return 0;
}
