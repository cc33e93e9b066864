/*
 * Keeps a report's prepared pages as byte streams of object records, rebuilds them into TfrPage
 * objects when a page is needed, and reads and writes the ".frp" file. A page is built by printing
 * into the writer that Stream returns. That writer stays open until another page, an edit or a
 * file operation calls closeWriter, which also flags a page that took a long text. Draw, PageTexts
 * and ObjectAtPoint first call ObjectsToPage, then give each object a zoom and offset;
 * PageToObjects writes edited objects back into the stream. Loading reads the whole file into an
 * FrpContents, checks that every page rebuilds, applies its printer and paper, and only then swaps
 * the pages in; the global StreamVersion is put back around every read and write.
 */
#include "report/engine/frprepared.h"

#include "report/engine/frmemo.h"
#include "report/engine/frpicture.h"
#include "report/engine/frreport.h"
#include "report/engine/frstatescope.h"

#include "common/prompt.h"

#include <QBuffer>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>

TfrPageInfo::TfrPageInfo() = default;
TfrPageInfo::~TfrPageInfo() = default;

// Answers with the size given at construction at a fixed 96 dots an inch, so millimetres follow
// from pixels: a width of 960 gives qRound(960 * 25.4 / 96) = 254.
int TfrRecordingDevice::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    case PdmWidthMM: return qRound(m_size.width() * 25.4 / 96);
    case PdmHeightMM: return qRound(m_size.height() * 25.4 / 96);
    case PdmNumColors: return 0x7fffffff;
    case PdmDepth: return 32;
    case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
    case PdmDevicePixelRatio: return 1;
    // The scaled ratio is the ratio of 1 multiplied by Qt's fixed scale factor.
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    }
    // Any metric not listed above reads as 0.
    return 0;
}

namespace {

// A page record takes a page's paper, orientation, bin, margins and metrics.
void takePageSettings(TfrPageInfo &info, const TfrPage &page)
{
    // Only the low 16 bits of the paper code are kept, the same 16-bit word the file stores for
    // it.
    info.pgSize = page.pgSize & 0xFFFF;
    info.pgWidth = page.pgWidth;
    info.pgHeight = page.pgHeight;
    info.pgOr = page.pgOr;
    info.pgBin = page.pgBin;
    info.UseMargins = page.UseMargins;
    info.MarginLeft = page.MarginLeft;
    info.MarginTop = page.MarginTop;
    info.MarginRight = page.MarginRight;
    info.MarginBottom = page.MarginBottom;
    info.PrnInfo = page.PrnInfo;
}

// Reads one object record of a page stream (type byte already read).
std::unique_ptr<TfrView> readPreparedObject(QIODevice &s, quint8 type)
{
    QString className;
    // Type 10 is an add-in object, whose record is preceded by its class name.
    if (type == 10) {
        className = ReadVersionedString(s);
        // A name no registered class answers to is refused as damage here: the factory
        // would add it to the engine's load errors, a text that grows each time the page
        // is read.
        if (!IsAddInClass(className))
            throw EfrStreamError("Unknown object class in a prepared page: " + className.toStdString());
    }
    std::unique_ptr<TfrView> v = CreateView(type, className);
    if (!v)
        throw EfrStreamError("Unknown object kind in a prepared page");
    // RecordMode 1 makes the object read its prepared-record form; it is set back to 0 both after
    // the read and when the read throws.
    v->RecordMode = 1;
    try {
        v->LoadFromStream(s);
    } catch (...) {
        v->RecordMode = 0;
        throw;
    }
    v->RecordMode = 0;
    return v;
}

// Writes an object's record as a page stream holds it; its text is what it prints.
void writePreparedObject(QIODevice &s, TfrView &v)
{
    // Type byte, then the class name for add-ins (type 10): the order readPreparedObject reads
    // them in.
    WriteStreamByte(s, v.TypeCode);
    if (v.TypeCode == 10)
        WriteStreamString(s, v.ClassName());
    // The record stores PrintText, so the current Memo is copied into it first; this is how edited
    // texts become the printed ones.
    v.PrintText = v.Memo;
    v.RecordMode = 1;
    try {
        v.SaveToStream(s);
    } catch (...) {
        v.RecordMode = 0;
        throw;
    }
    v.RecordMode = 0;
}

// Walks the records of a page stream.
template <typename F> void forEachRecord(const TfrPageInfo &page, F &&take)
{
    // Reads the page's bytes through a read-only buffer of its own, so the page's Stream is left
    // as it was.
    QBuffer b;
    b.setData(page.Stream);
    b.open(QIODevice::ReadOnly);
    std::optional<TfrLongTexts> longTexts;
    // Pages built by the program may hold long texts, so the reader gets a TfrLongTexts for them;
    // pages read from a file keep the file's 16-bit form and get none.
    if (!page.FileTexts)
        longTexts.emplace(b);
    // An empty stream has no version byte and no records, so nothing is handed over.
    if (b.atEnd())
        return;
    // Sets the global StreamVersion for the records that follow; the callers that must keep their
    // own value put it back afterwards.
    StreamVersion = ReadStreamByte(b);
    while (!b.atEnd()) {
        const qint64 at = b.pos();
        const quint8 type = ReadStreamByte(b);
        take(readPreparedObject(b, type));
        // A record that uses up no bytes would loop forever on damaged data, so it is refused.
        if (b.pos() <= at)
            throw EfrStreamError("Prepared record does not advance");
    }
}

// The page stream as a file holds it. A page holding texts in the long form is written
// again with the file's 16-bit lengths, which refuses what they cannot hold.
QByteArray fileForm(const TfrPageInfo &page)
{
    // A page without long texts is already in the file's form and is returned unchanged.
    if (!page.LongTexts)
        return page.Stream;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    WriteStreamByte(out, frPreparedVersion);
    // Each object is rebuilt and written again under the current version byte, with no long-text
    // writer attached; SaveToStream catches EfrNotStorable from here to name the page.
    forEachRecord(page, [&out](std::unique_ptr<TfrView> v) { writePreparedObject(out, *v); });
    return out.data();
}

// A paint device that keeps the texts drawn on it, with their rectangles.
class TextRecorder : public TfrRecordingDevice {
public:
    explicit TextRecorder(const QSize &size);
    ~TextRecorder() override;
    QPaintEngine *paintEngine() const override;
    QList<TfrTextRecord> records;
    // Set by the caller before each object draws, so every record names the object that drew it.
    int objectIndex = -1;

private:
    // Owned by the device and created in its constructor, holding a pointer back to it.
    std::unique_ptr<QPaintEngine> m_engine;
};

class TextRecordEngine : public QPaintEngine {
public:
    // With every feature claimed, QPainter does not emulate features through other calls; every
    // drawing call except text is ignored.
    explicit TextRecordEngine(TextRecorder *device) : QPaintEngine(AllFeatures), m_device(device) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    // Only the transform is kept: text positions arrive in painter coordinates and drawTextItem
    // maps them with it.
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawTextItem(const QPointF &p, const QTextItem &ti) override
    {
        if (ti.text().isEmpty())
            return;
        // The box runs up from baseline p by the ascent and down by the descent, as wide as the
        // item: p (10, 50), ascent 12, descent 3 and width 40 give (10, 38, 40, 15) before
        // mapping.
        const QRectF r(p.x(), p.y() - ti.ascent(), ti.width(), ti.ascent() + ti.descent());
        m_device->records.append(TfrTextRecord{ti.text(), m_transform.mapRect(r), m_device->objectIndex});
    }

private:
    TextRecorder *m_device;
    QTransform m_transform;
};

TextRecorder::TextRecorder(const QSize &size) : TfrRecordingDevice(size), m_engine(std::make_unique<TextRecordEngine>(this)) {}
TextRecorder::~TextRecorder() = default;
QPaintEngine *TextRecorder::paintEngine() const { return m_engine.get(); }

// A scaled coordinate moved by an offset, in 64 bits and saturated at the drawing limit:
// a file may hold any int there.
int placed(double scaled, qint64 offset)
{
    // The sum is formed in 64 bits and then clamped, so it cannot overflow before saturating: a
    // scaled value of 1e10 comes out as frDrawLimit.
    return int(std::clamp<qint64>(qint64(frRound(scaled)) + offset, -frDrawLimit, frDrawLimit));
}

bool objectVisible(QPainter *canvas, const QRect &r)
{
    // With a clip set, the object is visible when its rectangle meets the clip region.
    if (canvas->hasClipping())
        return canvas->clipRegion().intersects(r);
    const QPaintDevice *d = canvas->device();
    // With no device there is nothing to test against, so the object is drawn.
    if (!d)
        return true;
    // Without a clip, the device's rectangle is mapped back into painter coordinates; a transform
    // that cannot be inverted draws everything instead.
    const QRect deviceRect(0, 0, d->width(), d->height());
    bool invertible = false;
    const QTransform inv = canvas->deviceTransform().inverted(&invertible);
    return !invertible || inv.mapRect(deviceRect).intersects(r);
}

// A link of a prepared object: only web and mail addresses open, "@" and digits is a page.
bool openableLink(const QString &tag)
{
    // StrictMode refuses loosely formed text; only a valid URL with the scheme http, https or
    // mailto, in any case, is accepted.
    const QUrl url(tag.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")
                             || scheme == QLatin1String("mailto"));
}

bool pageLink(const QString &tag)
{
    // The whole trimmed tag must be "@" followed by one or more digits: "@12" matches, while "@",
    // "@1a" and "@3 x" do not.
    static const QRegularExpression re(QStringLiteral("^@[0-9]+$"));
    return re.match(tag.trimmed()).hasMatch();
}

// Every page record needs at least this many bytes; a count beyond it is a damaged file.
constexpr qint64 kMinPageRecord = 16;

// The page count of a prepared file, refused when the rest of the file cannot hold that many pages.
qint32 readPageCount(QIODevice &s)
{
    // With 160 bytes left a count above 10 is refused, so a damaged count cannot drive the page
    // loop; a negative count is refused too.
    const qint32 count = ReadStreamInt(s);
    if (count < 0 || count > (s.size() - s.pos()) / kMinPageRecord)
        throw EfrStreamError("Page count beyond the file");
    return count;
}

// The printer's metrics of a page's paper; a paper the printer refuses is taken as custom.
void fillPaperMetrics(TfrPrinter &prn, TfrPageInfo &p, int bin)
{
    // When the printer throws on the page's paper, it is set again as custom paper in the default
    // bin with the page's width, height and orientation; a second throw goes to the caller.
    try {
        prn.SetPaper(p.pgSize, p.pgWidth, p.pgHeight, bin, p.pgOr);
    } catch (const std::exception &) {
        prn.SetPaper(frCustomPaper, p.pgWidth, p.pgHeight, frDefaultBin, p.pgOr);
    }
    prn.FillMetrics(p.PrnInfo);
}
} // namespace

// ---------------------------------------------------------------------------

TfrEMFPages::TfrEMFPages(TfrReport *report) : m_report(report) {}

TfrEMFPages::~TfrEMFPages()
{
    closeWriter();
    // The global CurrentPage is cleared when it points at a page object that is destroyed with
    // m_pages.
    if (CurrentPage)
        for (const auto &p : m_pages)
            if (p->Page.get() == CurrentPage)
                CurrentPage = nullptr;
}

TfrPageInfo *TfrEMFPages::GetPage(int index) const
{
    // Any index outside 0 to Count() - 1, negative ones included, gives nullptr.
    return index >= 0 && index < Count() ? m_pages[size_t(index)].get() : nullptr;
}

void TfrEMFPages::closeWriter()
{
    // A page whose writer took a long text is flagged, so that fileForm rewrites it before it is
    // saved.
    if (m_writerLongTexts && m_writerLongTexts->Written() > 0)
        if (TfrPageInfo *p = GetPage(m_writerPage))
            p->LongTexts = true;
    m_writerLongTexts.reset();
    m_writer.reset();
    m_writerPage = -1;
}

void TfrEMFPages::Clear()
{
    closeWriter();
    // Deletes from the end until the list is empty, each page through Delete's handling of
    // CurrentPage.
    while (!m_pages.empty())
        Delete(Count() - 1);
}

void TfrEMFPages::Delete(int index)
{
    TfrPageInfo *p = GetPage(index);
    if (!p)
        return;
    // The open writer may point into this page's Stream, and the indexes after it shift, so the
    // writer is closed before the erase.
    closeWriter();
    if (CurrentPage && CurrentPage == p->Page.get())
        CurrentPage = nullptr;
    m_pages.erase(m_pages.begin() + index);
}

bool TfrEMFPages::Insert(int index, const TfrPage &page)
{
    closeWriter();
    auto p = std::make_unique<TfrPageInfo>();
    takePageSettings(*p, page);
    // A new page's stream holds only the version byte; records are appended by printing into
    // Stream(index).
    p->Stream = QByteArray(1, char(frPreparedVersion));
    const bool margins = p->UseMargins;
    // Any index outside the list, negative included, appends the page.
    if (index < 0 || index >= Count())
        m_pages.push_back(std::move(p));
    else
        m_pages.insert(m_pages.begin() + index, std::move(p));
    // The flag was read before p was moved into the list.
    return margins;
}

void TfrEMFPages::Add(const TfrPage &page)
{
    Insert(Count(), page);
    // Handlers get the global PageNo; the master report's handler runs only when it is a different
    // report, so one handler is never called twice for a page.
    if (CurrentReport && CurrentReport->OnBeginPage)
        CurrentReport->OnBeginPage(PageNo);
    if (MasterReport && MasterReport != CurrentReport && MasterReport->OnBeginPage)
        MasterReport->OnBeginPage(PageNo);
}

void TfrEMFPages::Swap(TfrEMFPages &other)
{
    // Both writers are closed because each may point into a page that now belongs to the other
    // list.
    closeWriter();
    other.closeWriter();
    std::swap(m_pages, other.m_pages);
}

QIODevice &TfrEMFPages::Stream(int index)
{
    TfrPageInfo *p = GetPage(index);
    if (!p)
        throw EfrStreamError("No prepared page to print into");
    // The writer is reused only for the same page and the same bytes; when the page's Stream
    // buffer was replaced, the data pointer differs and a new writer is opened.
    if (!m_writer || m_writerPage != index || m_writer->buffer().constData() != p->Stream.constData()) {
        closeWriter();
        m_writer = std::make_unique<QBuffer>(&p->Stream);
        m_writer->open(QIODevice::ReadWrite);
        // A page read from a file keeps its 16-bit texts, so only pages the program writes get a
        // long-text writer.
        if (!p->FileTexts)
            m_writerLongTexts = std::make_unique<TfrLongTexts>(*m_writer);
        m_writerPage = index;
    }
    // Every call moves to the end, so new records append whatever was read or sought in between.
    m_writer->seek(m_writer->size());
    return *m_writer;
}

void TfrEMFPages::SetVisible(int index, bool visible)
{
    if (TfrPageInfo *p = GetPage(index))
        p->Visible = visible;
}

void TfrEMFPages::ObjectsToPage(int index)
{
    TfrPageInfo *info = GetPage(index);
    // Nothing is done for a missing page or for one whose objects are already built.
    if (!info || info->Page)
        return;
    closeWriter();
    auto page = std::make_unique<TfrPage>(info->pgSize, info->pgWidth, info->pgHeight, info->pgBin, info->pgOr);
    page->UseMargins = info->UseMargins;
    page->MarginLeft = info->MarginLeft;
    page->MarginTop = info->MarginTop;
    page->MarginRight = info->MarginRight;
    page->MarginBottom = info->MarginBottom;
    page->PrnInfo = info->PrnInfo;
    // StreamVersion and CurrentPage are globals that reading records changes; if a record fails,
    // both are put back and the half-built page is dropped.
    const int keptVersion = StreamVersion;
    TfrPage *const keptPage = CurrentPage;
    CurrentPage = page.get();
    try {
        forEachRecord(*info, [&](std::unique_ptr<TfrView> v) {
            TfrView *raw = v.get();
            // The page owns the object before any drawing, so an object that throws below is still
            // freed with the page.
            page->Add(v.release());
            if (raw->TypeCode == 0 && (raw->Flags & flAutoWidth)) {
                // Text that sizes itself takes its width from a drawing.
                const quint8 mode = EngineMode;
                EngineMode = 1;
                QImage scratch(8, 8, QImage::Format_RGB32);
                QPainter sp(&scratch);
                raw->Draw(&sp);
                EngineMode = mode;
            }
        });
    } catch (...) {
        StreamVersion = keptVersion;
        CurrentPage = keptPage;
        throw;
    }
    // On success only the version is restored; CurrentPage is left on the rebuilt page.
    StreamVersion = keptVersion;
    info->Page = std::move(page);
    CurrentPage = info->Page.get();
}

void TfrEMFPages::PageToObjects(int index)
{
    TfrPageInfo *info = GetPage(index);
    if (!info || !info->Page)
        return;
    closeWriter();
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    // A long-text writer is always attached here, so edited texts of any length are accepted; its
    // count decides LongTexts below.
    const TfrLongTexts longTexts(b);
    const int keptVersion = StreamVersion;
    // Objects are written under the current version, whatever version the page was read in.
    StreamVersion = frPreparedVersion;
    try {
        WriteStreamByte(b, frPreparedVersion);
        for (TfrView *v : info->Page->Objects)
            writePreparedObject(b, *v);
    } catch (...) {
        StreamVersion = keptVersion;
        throw;
    }
    StreamVersion = keptVersion;
    // The record is changed only after every object was written, so a throw leaves the old stream
    // and settings.
    info->Stream = b.data();
    // The stream is now in the program's form, so a later save sends it through fileForm when it
    // holds a long text.
    info->FileTexts = false;
    info->LongTexts = longTexts.Written() > 0;
    // The page's own settings go with it (the designer's page options change them).
    takePageSettings(*info, *info->Page);
}

void TfrEMFPages::FreePageObjects(int index)
{
    TfrPageInfo *info = GetPage(index);
    if (!info || !info->Page)
        return;
    closeWriter();
    // CurrentPage is cleared before the page object it may point to is destroyed.
    if (CurrentPage == info->Page.get())
        CurrentPage = nullptr;
    info->Page.reset();
}

void TfrEMFPages::Draw(int index, QPainter *canvas, const QRect &rect, const TfrDrawOptions &options)
{
    TfrPageInfo *info = GetPage(index);
    if (!info)
        return;
    TfrEngineStateScope scope;
    // Drawing runs in engine mode 1; a page without the Visible flag has its objects freed
    // instead, which is how pages that are no longer shown give up their objects.
    EngineMode = 1;
    if (!info->Visible) {
        FreePageObjects(index);
        return;
    }
    ObjectsToPage(index);
    TfrPage *page = info->Page.get();
    CurrentPage = page;
    frAlignToPage(page);
    const int pw = info->PrnInfo.PageWidth, ph = info->PrnInfo.PageHeight;
    // A page without metrics gives no scale, so nothing is drawn.
    if (pw <= 0 || ph <= 0)
        return;
    // Scale from page units to the target: a 2000-unit-wide page in a 500-pixel-wide rectangle
    // gives kx = 0.25.
    const double kx = double(rect.width()) / pw, ky = double(rect.height()) / ph;
    auto place = [&](TfrView *v) {
        v->ZoomX = kx;
        v->ZoomY = ky;
        v->OffsetX = rect.left();
        v->OffsetY = rect.top();
        v->ToPrinter = options.ToPrinter;
    };
    // A printed page draws every object: what needs no drawing is done for all of them first.
    if (options.ToPrinter && canvas)
        for (TfrView *v : page->Objects) {
            place(v);
            v->PrepareDraw(canvas);
        }
    for (TfrView *v : page->Objects) {
        if (!options.ToPrinter && canvas) {
            // The object's box on screen, widened by 10 pixels on each side: Left 100, Width 40,
            // kx 0.25 and rect.left 20 give x from 35 to 65.
            const QRect r(QPoint(placed(v->Left * kx, qint64(rect.left()) - 10),
                                 placed(v->Top * ky, qint64(rect.top()) - 10)),
                          QPoint(placed((double(v->Left) + v->Width) * kx, qint64(rect.left()) + 10),
                                 placed((double(v->Top) + v->Height) * ky, qint64(rect.top()) + 10)));
            if (!objectVisible(canvas, r))
                continue;
        }
        place(v);
        v->Draw(canvas);
    }
}

QList<TfrTextRecord> TfrEMFPages::PageTexts(int index)
{
    TfrPageInfo *info = GetPage(index);
    if (!info)
        return {};
    TfrEngineStateScope scope;
    EngineMode = 1;
    ObjectsToPage(index);
    TfrPage *page = info->Page.get();
    CurrentPage = page;
    frAlignToPage(page);
    // At least 1 by 1, so a page without metrics still gets a usable device.
    const QSize size(qMax(1, info->PrnInfo.PageWidth), qMax(1, info->PrnInfo.PageHeight));
    TextRecorder rec(size);
    QPainter p(&rec);
    for (int i = 0; i < page->Objects.size(); ++i) {
        TfrView *v = page->Objects[i];
        rec.objectIndex = i;
        // Zoom 1 and offset 0, so the recorded rectangles are in the page's engine units.
        v->ZoomX = v->ZoomY = 1;
        v->OffsetX = v->OffsetY = 0;
        v->ToPrinter = false;
        v->Draw(&p);
    }
    p.end();
    // A page without the Visible flag is freed afterwards, as Draw would free it; a visible page
    // keeps its objects.
    if (!info->Visible)
        FreePageObjects(index);
    return rec.records;
}

void TfrEMFPages::ExportPage(int index)
{
    TfrPageInfo *info = GetPage(index);
    if (!info)
        return;
    TfrEngineStateScope scope;
    EngineMode = 1;
    // Objects are read straight from the stream and dropped after ExportData; the page's object
    // list is neither built nor changed.
    forEachRecord(*info, [](std::unique_ptr<TfrView> v) { v->ExportData(); });
}

bool TfrEMFPages::ObjectAtPoint(int index, const QPoint &point, QString &link, Qt::CursorShape &cursor, bool click)
{
    link.clear();
    TfrPageInfo *info = GetPage(index);
    if (!info)
        return false;
    ObjectsToPage(index);
    TfrPage *page = info->Page.get();
    double kx = 1, ky = 1, ox = 0, oy = 0;
    const TfrPrinterMetrics &m = info->PrnInfo;
    // With margins off, the objects stretch over the printable area less the margins, offset by
    // the left and top margins plus the printer's offset; with margins on, the point maps one to
    // one.
    if (!info->UseMargins && m.PageWidth > 0 && m.PageHeight > 0) {
        kx = (double(m.PrintableWidth) - info->MarginLeft - info->MarginRight) / m.PageWidth;
        ky = (double(m.PrintableHeight) - info->MarginTop - info->MarginBottom) / m.PageHeight;
        ox = double(info->MarginLeft) + m.OffsetX;
        oy = double(info->MarginTop) + m.OffsetY;
    }
    // Walks from the last object to the first, so the one drawn on top wins; the first hit ends
    // the search and its result is returned, even when false.
    for (int i = int(page->Objects.size()) - 1; i >= 0; --i) {
        TfrView *v = page->Objects[i];
        const QRect r(QPoint(placed(v->Left * kx + ox, 0), placed(v->Top * ky + oy, 0)),
                      QPoint(placed(ox + kx * (double(v->Left) + v->Width), 0),
                             placed(oy + ky * (double(v->Top) + v->Height), 0)));
        if (!r.contains(point))
            continue;
        // An object counts as a link when its name starts with "URL" in any case.
        const bool isLink = v->Name.startsWith(QLatin1String("URL"), Qt::CaseInsensitive);
        bool result = false;
        if (click) {
            if (m_report && m_report->OnObjectClick) {
                m_report->OnObjectClick(v);
                result = true;
            }
            if (isLink) {
                // An opened address leaves link empty, a page link goes back to the caller, and
                // any other tag is ignored, though a link object is still counted as handled.
                if (openableLink(v->Tag))
                    orv::prompt().openExternal(v->Tag.trimmed());
                else if (pageLink(v->Tag))
                    link = v->Tag.trimmed();
                result = true;
            }
        } else {
            if (m_report && m_report->OnMouseOverObject) {
                m_report->OnMouseOverObject(v, cursor);
                result = true;
            }
            if (isLink) {
                cursor = Qt::PointingHandCursor;
                // On hover the tag is returned untrimmed, whatever its form.
                link = v->Tag;
                result = true;
            }
        }
        return result;
    }
    return false;
}

// ---------------------------------------------------------------------------
// ".frp" file

void TfrEMFPages::SaveToStream(QIODevice &s)
{
    // Closing the writer first settles the LongTexts flag of the page being written, which
    // fileForm depends on.
    closeWriter();
    const int keptVersion = StreamVersion;
    StreamVersion = frPreparedVersion;
    try {
        WriteStreamByte(s, frPreparedVersion);
        WriteStreamByte(s, 0); // no compressor in this program
        WriteStreamString(s, EnsureReportPrinter().CurrentPrinterName());
        WriteStreamInt(s, Count());
        for (int i = 0; i < Count(); ++i) {
            const TfrPageInfo *p = m_pages[size_t(i)].get();
            QByteArray stream;
            try {
                stream = fileForm(*p);
            } catch (const EfrNotStorable &e) {
                // The page number, counted from 1, is put before the message of the text that
                // could not be stored.
                throw EfrNotStorable(QStringLiteral("第 %1 页：").arg(i + 1) + QString::fromUtf8(e.what()));
            }
            // Checked before anything of the page is written, so the reader's limit is never
            // exceeded by a saved file.
            if (stream.size() > frMaxPreparedPageBytes)
                throw EfrNotStorable(QStringLiteral("第 %1 页的数据为 %2 字节，超过了报表文件所能保存的 %3 字节")
                                         .arg(i + 1)
                                         .arg(stream.size())
                                         .arg(frMaxPreparedPageBytes));
            // The record starts with a 32-bit placeholder for the end offset, which is written
            // once the end is known; the reader takes it as the position of the next record.
            const qint64 at = s.pos();
            WriteStreamInt(s, 0);
            WriteStreamWord(s, qint16(quint16(p->pgSize)));
            WriteStreamInt(s, p->pgWidth);
            WriteStreamInt(s, p->pgHeight);
            WriteStreamByte(s, quint8(p->pgOr));
            WriteStreamInt(s, p->pgBin);
            WriteStreamByte(s, p->UseMargins ? 1 : 0);
            WriteStreamInt(s, p->MarginLeft);
            WriteStreamInt(s, p->MarginTop);
            WriteStreamInt(s, p->MarginRight);
            WriteStreamInt(s, p->MarginBottom);
            WriteStreamBytes(s, stream);
            const qint64 end = s.pos();
            // The offset field is 32 bits and read back unsigned, so a record ending past 4 GB
            // cannot be stored.
            if (end > 0xFFFFFFFFll)
                throw EfrStreamError("Prepared report beyond 4 GB");
            if (!s.seek(at))
                throw EfrStreamError("写入文件时出错");
            // Cast through quint32, so an end between 2 and 4 GB survives as the reader's unsigned
            // value.
            WriteStreamInt(s, qint32(quint32(end)));
            if (!s.seek(end))
                throw EfrStreamError("写入文件时出错");
        }
        // The last byte is the generator version: the report's own, or the program's when there is
        // no report.
        WriteStreamByte(s, m_report ? m_report->Attributes.GeneratorVersion : frGeneratorVersion);
    } catch (...) {
        StreamVersion = keptVersion;
        throw;
    }
    StreamVersion = keptVersion;
}

namespace {

// A whole ".frp" as read, before any of it is applied.
struct FrpContents {
    QString printer;
    std::optional<quint8> generator;        // the older layout has none
    std::vector<std::unique_ptr<TfrPageInfo>> pages;
    std::vector<QByteArray> metafiles;      // older layout: each page's picture
};

void checkNext(QIODevice &s, qint64 next)
{
    // The next record must start between here and the end of the file and leave at most
    // frMaxPreparedPageBytes, checked before any bytes are read.
    if (next < s.pos() || next > s.size())
        throw EfrStreamError("Prepared page ends outside the file");
    if (next - s.pos() > frMaxPreparedPageBytes)
        throw EfrStreamError("Prepared page record larger than any page written");
}

// A page whose objects cannot be rebuilt refuses the file it came in: found when it is
// drawn, it would be found on every repaint of a preview that shows it.
void checkRebuilds(const TfrPageInfo &page)
{
    TfrEngineStateScope scope;
    // Every record is read and each object dropped; only a throw from reading matters.
    forEachRecord(page, [](std::unique_ptr<TfrView>) {});
}

FrpContents readCurrentLayout(QIODevice &s, int version)
{
    FrpContents c;
    // Any nonzero compressor byte counts as compressed.
    const bool compressed = ReadStreamByte(s) != 0;
    StreamVersion = version;
    c.printer = ReadVersionedString(s);
    const qint32 count = readPageCount(s);
    for (qint32 i = 0; i < count; ++i) {
        auto p = std::make_unique<TfrPageInfo>();
        // Read unsigned, so an end written between 2 and 4 GB comes back positive.
        const qint64 next = quint32(ReadStreamInt(s));
        p->pgSize = quint16(ReadStreamWord(s));
        p->pgWidth = ReadStreamInt(s);
        p->pgHeight = ReadStreamInt(s);
        // Any nonzero orientation byte means landscape.
        p->pgOr = ReadStreamByte(s) ? poLandscape : poPortrait;
        // Bins and margins exist only from version 24; version 0 (current layout without a version
        // byte) takes the default bin and no margins.
        p->pgBin = version >= 24 ? ReadStreamInt(s) : frDefaultBin;
        p->UseMargins = ReadStreamByte(s) != 0;
        if (version >= 24) {
            p->MarginLeft = ReadStreamInt(s);
            p->MarginTop = ReadStreamInt(s);
            p->MarginRight = ReadStreamInt(s);
            p->MarginBottom = ReadStreamInt(s);
            // Bounded as a template's are, so the page arithmetic cannot overflow.
            for (const qint32 margin : {p->MarginLeft, p->MarginTop, p->MarginRight, p->MarginBottom})
                if (margin < -frMaxStoredCoordinate || margin > frMaxStoredCoordinate)
                    throw EfrStreamError("Page margins out of range");
        }
        checkNext(s, next);
        const QByteArray data = ReadStreamBytes(s, next - s.pos());
        // Without a decompressor a compressed page comes out empty.
        p->Stream = compressed ? QByteArray(1, char(frPreparedVersion)) : data;
        // Flags the page as file form, so no long-text reader is attached when its records are
        // read.
        p->FileTexts = true;
        checkRebuilds(*p);
        c.pages.push_back(std::move(p));
    }
    c.generator = ReadStreamByte(s);
    return c;
}

FrpContents readLegacyLayout(QIODevice &s)
{
    FrpContents c;
    // The legacy layout reads under version 0.
    StreamVersion = 0;
    // The first of the old strings is the printer name; with none it is empty.
    c.printer = ReadOldStreamStrings(s).value(0);
    const qint32 count = readPageCount(s);
    for (qint32 i = 0; i < count; ++i) {
        auto p = std::make_unique<TfrPageInfo>();
        const qint64 next = quint32(ReadStreamInt(s));
        p->pgSize = quint16(ReadStreamWord(s));
        p->pgWidth = ReadStreamInt(s);
        p->pgHeight = ReadStreamInt(s);
        p->pgOr = ReadStreamByte(s) ? poLandscape : poPortrait;
        p->UseMargins = ReadStreamByte(s) != 0;
        checkNext(s, next);
        // A legacy page keeps only its metafile here; applyPrinterAndPaper turns it into a stream
        // once the page's metrics are known.
        c.metafiles.push_back(ReadStreamBytes(s, next - s.pos()));
        c.pages.push_back(std::move(p));
    }
    return c;
}

// An older page becomes one full-page picture of its metafile (drawn as a marked placeholder).
void writeMetafilePage(TfrPageInfo &p, const QByteArray &metafile)
{
    TfrPictureView pic;
    // The picture covers the whole page from PrnInfo, so this must run after fillPaperMetrics.
    pic.SetBounds(0, 0, p.PrnInfo.PageWidth, p.PrnInfo.PageHeight);
    pic.Flags = 1; // stretched to the page
    pic.Picture.Set(gkMetafile, metafile);
    pic.BlobType = btWMF;
    // Writing from the start replaces the page's Stream with the version byte and this single
    // picture record.
    QBuffer b(&p.Stream);
    b.open(QIODevice::WriteOnly);
    StreamVersion = frPreparedVersion;
    WriteStreamByte(b, frPreparedVersion);
    WriteStreamByte(b, pic.TypeCode);
    pic.RecordMode = 1;
    pic.SaveToStream(b);
}

// Selects the file's printer and takes each page's metrics from its paper. The
// metrics need the printer set, so this runs only on a file read whole; should it
// fail, the printer, its paper and the report's printer name are put back.
void applyPrinterAndPaper(TfrReport *report, FrpContents &c)
{
    // The report's printer name and the printer's index, paper and bin are kept before anything
    // changes, so a failure can put them back.
    TfrPrinter &prn = EnsureReportPrinter();
    const QString keptName = report ? report->PrinterName : QString();
    const int keptPrinter = prn.PrinterIndex;
    const int code = prn.PaperSize, width = prn.PaperWidth, height = prn.PaperHeight;
    const int bin = prn.Bin, orientation = prn.Orientation;
    try {
        if (report)
            report->SetPrinterTo(c.printer);
        for (size_t i = 0; i < c.pages.size(); ++i) {
            TfrPageInfo &p = *c.pages[i];
            fillPaperMetrics(prn, p, p.pgBin);
            // Only legacy files carry metafiles, one for each page.
            if (i < c.metafiles.size())
                writeMetafilePage(p, c.metafiles[i]);
        }
    } catch (...) {
        try {
            if (report)
                report->PrinterName = keptName;
            prn.SelectPrinter(keptPrinter);
            prn.SetPaper(code, width, height, bin, orientation, true);
        } catch (...) {
            // the error that stopped the load is the one to report
        }
        throw;
    }
}
} // namespace

void TfrEMFPages::LoadFromStream(QIODevice &s)
{
    closeWriter();
    // A file comes opened by orv::openRegularFile, and can seek. A stream that cannot is refused,
    // not copied whole first: the copy had no bound, and a device has no end.
    if (s.isSequential())
        throw EfrStreamError("A stream that cannot seek");
    const int keptVersion = StreamVersion;
    FrpContents contents;
    try {
        const qint64 start = s.pos();
        int version = ReadStreamByte(s);
        // A first byte from 24 to 31 is taken as the version; anything else means there is no
        // version byte, and the stream is rewound and read as version 0.
        if (version < 24 || version > 31) {
            version = 0;
            if (!s.seek(start))
                throw EfrStreamError("Cannot restart the stream");
        }
        const qint64 flagAt = s.pos();
        const quint8 flag = ReadStreamByte(s);
        if (!s.seek(flagAt))
            throw EfrStreamError("Cannot restart the stream");
        // The next byte is only peeked at: 0, 1 or 255 is a compressor byte of the current layout,
        // and anything else sends the read back to the start as the legacy layout.
        if (flag == 0 || flag == 1 || flag == 255) {
            contents = readCurrentLayout(s, version);
        } else {
            if (!s.seek(start))
                throw EfrStreamError("Cannot restart the stream");
            contents = readLegacyLayout(s);
        }
        // The program never saves a report without pages: such a file is not one.
        if (contents.pages.empty())
            throw EfrStreamError("Prepared report without pages");
        // The printer is applied only after every page was read and rebuilt.
        applyPrinterAndPaper(m_report, contents);
    } catch (...) {
        StreamVersion = keptVersion;
        throw;
    }
    StreamVersion = keptVersion;
    // Only the current layout carries a generator byte.
    if (m_report && contents.generator)
        m_report->Attributes.GeneratorVersion = *contents.generator;
    // CurrentPage is cleared when it points into the old pages, which are destroyed with contents
    // after the swap.
    if (CurrentPage)
        for (const auto &p : m_pages)
            if (p->Page.get() == CurrentPage)
                CurrentPage = nullptr;
    m_pages.swap(contents.pages);
}
