/*
 * Keeps report pictures as their raw file bytes plus a kind and draws them in report views.
 * TfrPicture decodes bitmaps, icons and JPEGs on the first Image() call and caches the image and
 * any error text until Set replaces the data; metafiles are never decoded, only their header is
 * read for a size. TfrPictureView fills the picture from a file, a database field or a stored
 * record, exposes its flags and blob type to scripts and the property list, and draws it
 * stretched, aspect-kept, centred or at natural size. Metafiles and failed decodes are drawn as a
 * grey placeholder. Saving writes a record whose end position is patched in after the data, and
 * loading checks that position before reading the bytes.
 */
#include "report/engine/frpicture.h"

#include "report/engine/frfonts.h"
#include "report/engine/frlimits.h"
#include "common/jpeg.h"
#include "common/regularfile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QMenu>
#include <QtEndian>

namespace {
// Largest decoded bitmap or icon accepted (a hostile header may announce a huge frame).
constexpr qint64 kMaxPixels = 40ll * 1000 * 1000;

// The operator is told why in words of their own; the reader's text goes to the log. Data
// that does not start with the format's mark is no such picture at all.
QImage decodeWithQt(const QByteArray &data, const char *format, const QByteArray &mark, const QString &kind,
                    QString *error)
{
    // The header size is read before any pixels, so an oversized frame is refused without
    // allocating it; the figure shown is kMaxPixels / 10000, 4000. An unreadable size falls
    // through to read(), whose failure is reported below.
    QBuffer buf;
    buf.setData(data);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, format);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels) {
        qCWarning(lcReportFiles) << "picture not decoded:" << format << size << "is beyond" << kMaxPixels << "pixels";
        *error = QStringLiteral("图片太大（超过 %1 万像素）").arg(kMaxPixels / 10000);
        return {};
    }
    QImage img = reader.read();
    // A failed read is told apart by the format mark: data starting with it is reported as
    // damaged, anything else as not this kind of file.
    if (img.isNull()) {
        qCWarning(lcReportFiles).noquote() << "picture not decoded:" << format << reader.errorString();
        *error = data.startsWith(mark) ? QStringLiteral("图片数据已损坏") : QStringLiteral("文件不是%1").arg(kind);
    }
    return img;
}

// Delegates to the shared JPEG decoder; its technical text goes to the log and the operator sees
// the text for the refusal reason.
QImage decodeJpegPicture(const QByteArray &data, QString *error)
{
    QString technical;
    orv::JpegRefusal why = orv::JpegRefusal::None;
    QImage img = orv::decodeJpeg(data, &technical, &why);
    if (img.isNull()) {
        qCWarning(lcReportFiles).noquote() << "picture not decoded: JPEG" << technical;
        *error = orv::jpegRefusalText(why);
    }
    return img;
}

// Frame of a metafile in pixels, from its header (enhanced or placeable).
QSize metafileSize(const QByteArray &d)
{
    // First header form: a little-endian type of 1 with an inclusive bounds rectangle at bytes 8
    // to 23, so left 0 and right 99 give width 100; sizes outside 1 to 99999 are ignored.
    if (d.size() >= 24 && qFromLittleEndian<quint32>(d.constData()) == 1) {
        const qint32 l = qFromLittleEndian<qint32>(d.constData() + 8);
        const qint32 t = qFromLittleEndian<qint32>(d.constData() + 12);
        const qint32 r = qFromLittleEndian<qint32>(d.constData() + 16);
        const qint32 b = qFromLittleEndian<qint32>(d.constData() + 20);
        const qint64 w = qint64(r) - l + 1, h = qint64(b) - t + 1;
        if (w > 0 && h > 0 && w < 100000 && h < 100000)
            return QSize(int(w), int(h));
    }
    // Second header form: 16-bit bounds and units per inch at byte 14, scaled to 96 pixels per
    // inch, so 1440 units at 1440 per inch give 96 pixels; when neither form fits, the empty size
    // makes callers fall back.
    if (d.size() >= 16 && qFromLittleEndian<quint32>(d.constData()) == 0x9AC6CDD7u) {
        const qint16 l = qFromLittleEndian<qint16>(d.constData() + 6);
        const qint16 t = qFromLittleEndian<qint16>(d.constData() + 8);
        const qint16 r = qFromLittleEndian<qint16>(d.constData() + 10);
        const qint16 b = qFromLittleEndian<qint16>(d.constData() + 12);
        const quint16 inch = qFromLittleEndian<quint16>(d.constData() + 14);
        if (inch > 0 && r > l && b > t)
            return QSize(frRound((r - l) * 96.0 / inch), frRound((b - t) * 96.0 / inch));
    }
    return {};
}

// Metafiles have no renderer here: a marked box stands in, the bytes are kept.
void drawPlaceholder(QPainter *p, const QRect &r, const QString &label)
{
    // save and restore keep the clip, pen and font changes out of the caller's painter; the clip
    // keeps the label inside r.
    p->save();
    p->setClipRect(r, Qt::IntersectClip);
    p->fillRect(r, QColor(235, 235, 235));
    p->setPen(QPen(QColor(128, 128, 128), 1));
    // Shrinking by one pixel puts the frame's right and bottom edges inside r.
    p->drawRect(r.adjusted(0, 0, -1, -1));
    p->drawLine(r.topLeft(), r.bottomRight());
    p->drawLine(r.topRight(), r.bottomLeft());
    p->setFont(MakeQFont(QStringLiteral("Arial"), 8));
    p->setPen(Qt::black);
    p->drawText(r, Qt::AlignCenter, label);
    p->restore();
}
} // namespace

// Kinds outside gkBitmap..gkJpeg become gkNone and drop the data; every call clears the cached
// image and error so the next Image() decodes afresh.
void TfrPicture::Set(quint8 kind, const QByteArray &data)
{
    Kind = kind >= gkBitmap && kind <= gkJpeg ? kind : quint8(gkNone);
    Data = Kind == gkNone ? QByteArray() : data;
    m_decoded = false;
    m_image = QImage();
    m_error.clear();
}

// Const but fills the cache on the first call; a failed decode is cached too, as a null image with
// m_error set, and is not retried until Set.
const QImage &TfrPicture::Image() const
{
    if (m_decoded)
        return m_image;
    m_decoded = true;
    m_error.clear();
    switch (Kind) {
    case gkBitmap: m_image = decodeWithQt(Data, "BMP", "BM", QStringLiteral(" BMP 图片"), &m_error); break;
    case gkIcon: m_image = decodeWithQt(Data, "ICO", QByteArray("\0\0\1\0", 4), QStringLiteral("图标"), &m_error); break;
    case gkJpeg: m_image = decodeJpegPicture(Data, &m_error); break;
    // Metafiles and empty pictures yield a null image with no error text.
    default: m_image = QImage(); break;
    }
    return m_image;
}

// A metafile's size comes from its header alone; every other kind is decoded to learn it, which
// fills the image cache.
QSize TfrPicture::NaturalSize() const
{
    if (Kind == gkMetafile)
        return metafileSize(Data);
    return Image().size();
}

// ---------------------------------------------------------------------------

TfrPictureView::TfrPictureView()
{
    // Flag bit 1 is what Draw treats as stretching, so a new picture starts stretched with its
    // aspect ratio kept.
    TypeCode = 1;
    BaseName = QStringLiteral("Picture");
    Flags = 1 | flPictRatio;
    if (EngineHooks.SetScriptConstant) {
        // These are the BlobType values, which GetBlob maps in the same order to bitmap, JPEG,
        // icon and metafile.
        EngineHooks.SetScriptConstant(QStringLiteral("btBMP"), 0);
        EngineHooks.SetScriptConstant(QStringLiteral("btJPG"), 1);
        EngineHooks.SetScriptConstant(QStringLiteral("btICO"), 2);
        EngineHooks.SetScriptConstant(QStringLiteral("btWMF"), 3);
    }
}

void TfrPictureView::DefinePropList()
{
    TfrView::DefinePropList();
    AddProperty(QStringLiteral("Picture"), 0x40, [this] {
        if (EditorHooks.Picture)
            EditorHooks.Picture(this);
    });
    AddProperty(QStringLiteral("Stretched"), 8);
    AddProperty(QStringLiteral("Center"), 8);
    AddProperty(QStringLiteral("KeepAspect"), 8);
    AddProperty(QStringLiteral("DataField"), 0x141, [this] {
        if (EditorHooks.DataField)
            EditorHooks.DataField(this);
    });
    // The enum values match the script constants registered in the constructor.
    AddEnumProperty(QStringLiteral("BlobType"), QStringLiteral("btBMP;btJPG;btICO;btWMF"), {0, 1, 2, 3});
}

void TfrPictureView::SetPropValue(const QString &name, const QVariant &value)
{
    // The base class handles its own properties first; names are compared upper-cased, so scripts
    // may write them in any case.
    TfrView::SetPropValue(name, value);
    const QString n = name.toUpper();
    // BlobType is stored as given, only narrowed to a byte; GetBlob treats any value of 4 or more
    // as a bitmap.
    if (n == QLatin1String("CENTER")) SetFlag(flPictCenter, value.toBool());
    else if (n == QLatin1String("KEEPASPECT")) SetFlag(flPictRatio, value.toBool());
    else if (n == QLatin1String("BLOBTYPE")) BlobType = quint8(value.toInt());
    // "PICTURE" took a raw object reference as an integer: not accepted from scripts.
}

QVariant TfrPictureView::GetPropValue(const QString &name)
{
    // A non-null answer from the base class wins, so only names it leaves unanswered reach the
    // checks below.
    QVariant v = TfrView::GetPropValue(name);
    if (!v.isNull())
        return v;
    const QString n = name.toUpper();
    if (n == QLatin1String("CENTER")) return bool(Flags & flPictCenter);
    if (n == QLatin1String("KEEPASPECT")) return bool(Flags & flPictRatio);
    if (n == QLatin1String("BLOBTYPE")) return int(BlobType);
    return {};
}

void TfrPictureView::DoMethod(const QString &methodName, const QVariant &par1, const QVariant &par2,
                              const QVariant &par3, QVariant &val)
{
    // LOADFROMFILE's argument is evaluated as an expression when the hook exists, so a script may
    // pass a field or variable; a failed load is not reported back to the script.
    TfrView::DoMethod(methodName, par1, par2, par3, val);
    if (methodName == QLatin1String("LOADFROMFILE")) {
        const QString file = EngineHooks.Evaluate ? EngineHooks.Evaluate(par1.toString()).toString()
                                                  : par1.toString();
        LoadFromFile(file);
    }
}

bool TfrPictureView::LoadFromFile(const QString &fileName, QString *error)
{
    // Cleared first so any refusal leaves the view with no picture rather than the previous one.
    Picture.Clear();
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QByteArray data;
    // The read is bounded by frMaxPictureBytes; an unreadable path and an oversized file get
    // different messages.
    switch (orv::readRegularFile(fileName, frMaxPictureBytes, data)) {
    case orv::FileRead::Done: break;
    case orv::FileRead::Unreadable: return refuse(QStringLiteral("文件不能读取或不是图片"));
    case orv::FileRead::TooLarge: return refuse(QStringLiteral("文件太大"));
    }
    const QString ext = QFileInfo(fileName).suffix().toLower();
    // Order matters: a .bmp name is taken as a bitmap before any JPEG check, while a file of any
    // other name whose bytes look like JPEG is stored as JPEG.
    if (ext == QLatin1String("bmp"))
        Picture.Set(gkBitmap, data);
    else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || orv::looksLikeJpeg(data))
        Picture.Set(gkJpeg, data); // under any name a JPEG is kept as one, for the bounded decoder
    else if (ext == QLatin1String("ico"))
        Picture.Set(gkIcon, data);
    else if (ext == QLatin1String("wmf") || ext == QLatin1String("emf"))
        Picture.Set(gkMetafile, data);
    else {
        // Other image files are kept as bitmaps, the kinds a record can hold.
        QImage img = QImage::fromData(data);
        // Data Qt cannot decode gets the same message as an unreadable file.
        if (img.isNull())
            return refuse(QStringLiteral("文件不能读取或不是图片"));
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // Re-encoded as BMP so the record holds a kind it supports; the size check then applies to
        // the converted bytes.
        img.save(&out, "BMP");
        // A small compressed file can make a bitmap no record holds.
        if (const QString why = frPictureSizeBreach(out.data().size()); !why.isEmpty())
            return refuse(QStringLiteral("转为位图后") + why);
        Picture.Set(gkBitmap, out.data());
    }
    return true;
}

void TfrPictureView::GetBlob(const QVariant &fieldValue)
{
    // Null, empty or oversized field values all leave the picture empty without an error.
    Picture.Clear();
    if (fieldValue.isNull())
        return;
    QByteArray data = fieldValue.toByteArray();
    if (data.isEmpty() || data.size() > frMaxPictureBytes)
        return;
    static const quint8 kinds[] = {gkBitmap, gkJpeg, gkIcon, gkMetafile};
    // BlobType picks the kind through kinds[], 0 to 3 matching btBMP, btJPG, btICO and btWMF; any
    // other value falls back to bitmap.
    const quint8 kind = BlobType < 4 ? kinds[BlobType] : quint8(gkBitmap);
    // Bitmaps stored by a graphic field carry an 8-byte header before the file.
    if (kind == gkBitmap && data.size() >= 8 && qFromLittleEndian<quint16>(data.constData()) == 1
        && qFromLittleEndian<quint16>(data.constData() + 2) == 256
        && qFromLittleEndian<quint32>(data.constData() + 4) == quint32(data.size() - 8))
        data = data.mid(8);
    // A 1008-byte value whose header words are 1, 256 and 1000 has by now been cut to its last
    // 1000 bytes.
    Picture.Set(kind, data);
}

void TfrPictureView::SaveToStream(QIODevice &s)
{
    // The reader refuses such a record, in memory as in a file: it is never written.
    if (const QString why = frPictureLimitBreach(*this); !why.isEmpty())
        throw EfrNotStorable(why);
    TfrView::SaveToStream(s);
    // An empty picture is written as gkNone whatever its Kind; BlobType is always written, though
    // older records are read without it.
    WriteStreamByte(s, Picture.IsEmpty() ? quint8(gkNone) : Picture.Kind);
    WriteStreamByte(s, BlobType);
    // Four placeholder bytes at at are later overwritten with the stream position just past the
    // data, an absolute end rather than a length.
    const qint64 at = s.pos();
    WriteStreamInt(s, 0);
    if (!Picture.IsEmpty())
        WriteStreamBytes(s, Picture.Data);
    const qint64 end = s.pos();
    // The end is stored in 32 bits, so a record ending past 4 GB cannot be written.
    if (end > 0xFFFFFFFFll)
        throw EfrStreamError("Picture record beyond 4 GB");
    if (!s.seek(at))
        throw EfrStreamError("写入文件时出错");
    WriteStreamInt(s, qint32(quint32(end)));
    // Seeking back to end leaves the stream after the record so the next write follows it.
    if (!s.seek(end))
        throw EfrStreamError("写入文件时出错");
}

void TfrPictureView::LoadFromStream(QIODevice &s)
{
    TfrView::LoadFromStream(s);
    const quint8 kind = ReadStreamByte(s);
    // BlobType is read only for record versions above 1.0, e.g. major 1 minor 1 gives 11; older
    // records keep the current BlobType.
    if (RecordMajor * 10 + RecordMinor > 10)
        BlobType = ReadStreamByte(s);
    // The stored value is the absolute end written by SaveToStream; the data length is that end
    // minus the current position.
    const qint64 end = quint32(ReadStreamInt(s));
    const qint64 pos = s.pos();
    // Rejects an end before the current position, data above frMaxPictureBytes, and, on a seekable
    // stream, an end past its size.
    if (end < pos || end - pos > frMaxPictureBytes || (!s.isSequential() && end > s.size()))
        throw EfrStreamError("Picture data out of range");
    const QByteArray data = ReadStreamBytes(s, end - pos);
    // Set checks the kind, so an unknown kind byte loads as an empty picture.
    Picture.Set(kind, data);
    // Seekable streams are moved to the stored end so the next record is read from there.
    if (!s.isSequential() && !s.seek(end))
        throw EfrStreamError("Unexpected end of stream");
}

void TfrPictureView::Draw(QPainter *canvas)
{
    AttachCanvas(canvas);
    BeginDraw();
    ShowBackground();
    if (Canvas && !Picture.IsEmpty()) {
        // An unknown size, from an unreadable metafile header or an image that fails to decode,
        // falls back to the draw rectangle so the placeholder fills the view.
        QSize nat = Picture.NaturalSize();
        if (nat.isEmpty())
            nat = DrawRect.size();
        const int iw = nat.width(), ih = nat.height();
        QRect T;
        const int dw = DrawRect.width(), dh = DrawRect.height();
        // Bit 1 stretches into DrawRect; keeping the aspect uses the smaller of the view's Width
        // and Height scales over the image size.
        if (Flags & 1) {
            T = DrawRect;
            if ((Flags & flPictRatio) && iw > 0 && ih > 0) {
                const double kx = double(Width) / iw, ky = double(Height) / ih;
                // A 200 by 100 view with a 100 by 100 image gives kx 2 and ky 1, so ky wins: width
                // frDrawCoord(100 * 1) and the full height dh.
                if (kx >= ky)
                    T = QRect(DrawRect.x(), DrawRect.y(), frDrawCoord(iw * ky), dh);
                else
                    T = QRect(DrawRect.x(), DrawRect.y(), dw, frDrawCoord(ih * kx));
                // Centring splits the unused width or height evenly on both sides.
                if (Flags & flPictCenter)
                    T.translate((dw - T.width()) / 2, (dh - T.height()) / 2);
            }
        } else {
            // Unstretched, the image keeps its natural size times the zoom, anchored top-left or
            // centred; a centred image larger than the view gets a negative offset.
            const int w = frDrawCoord(iw * ZoomX), h = frDrawCoord(ih * ZoomY);
            T = QRect(DrawRect.x(), DrawRect.y(), w, h);
            if (Flags & flPictCenter)
                T.translate((dw - w) / 2, (dh - h) / 2);
        }
        const QImage &img = Picture.Image();
        // Metafiles always get the labelled placeholder, failed decodes a "?" placeholder, and
        // icons are left out when drawing to a printer.
        if (Picture.Kind == gkMetafile)
            drawPlaceholder(Canvas, T, QStringLiteral("WMF/EMF"));
        else if (img.isNull())
            drawPlaceholder(Canvas, T, QStringLiteral("?"));
        else if (!(ToPrinter && Picture.Kind == gkIcon))
            Canvas->drawImage(T, img);
    } else if (Canvas && EngineMode == 0) {
        // An empty picture shows a label and a small glyph, and only when EngineMode is 0.
        QPainter *p = Canvas;
        p->save();
        p->setClipRect(DrawRect, Qt::IntersectClip);
        p->setFont(MakeQFont(QStringLiteral("Arial"), 8));
        p->setPen(Qt::black);
        // The label starts 20 to the right of Left, past the 16-wide glyph drawn at Left + 1.
        p->drawText(Left + 20, Top + 3 + QFontMetrics(p->font()).ascent(), QStringLiteral("[图片]"));
        // The empty-picture glyph: a small framed landscape.
        const QRect g(Left + 1, Top + 2, 16, 14);
        p->fillRect(g, Qt::white);
        p->setPen(QColor(96, 96, 96));
        p->drawRect(g.adjusted(0, 0, -1, -1));
        p->setPen(QColor(0, 128, 0));
        p->drawLine(g.left() + 2, g.bottom() - 3, g.left() + 7, g.top() + 6);
        p->drawLine(g.left() + 7, g.top() + 6, g.right() - 2, g.bottom() - 3);
        p->restore();
    }
    ShowFrame();
    EndDraw();
}

void TfrPictureView::DefinePopupMenu(QMenu *menu)
{
    if (!menu)
        return;
    TfrView::DefinePopupMenu(menu);
    // Each action changes every selected view through ApplyToSelection; the dynamic_cast leaves
    // views that are not pictures untouched.
    QAction *c = menu->addAction(QStringLiteral("图片中心化"));
    c->setCheckable(true);
    c->setChecked(Flags & flPictCenter);
    QObject::connect(c, &QAction::triggered, [this](bool on) {
        ApplyToSelection(this, 8, [on](TfrView *v) {
            if (dynamic_cast<TfrPictureView *>(v))
                v->Flags = on ? (v->Flags | flPictCenter) : (v->Flags & ~flPictCenter);
        });
    });
    QAction *k = menu->addAction(QStringLiteral("保持纵横比"));
    k->setCheckable(true);
    // Keeping the aspect only matters when stretching, so without bit 1 the entry is disabled and
    // shown unchecked.
    k->setEnabled(Flags & 1);
    k->setChecked((Flags & 1) && (Flags & flPictRatio));
    QObject::connect(k, &QAction::triggered, [this](bool on) {
        ApplyToSelection(this, 8, [on](TfrView *v) {
            if (dynamic_cast<TfrPictureView *>(v))
                v->Flags = on ? (v->Flags | flPictRatio) : (v->Flags & ~flPictRatio);
        });
    });
}

void TfrPictureView::ShowEditor()
{
    // Opens the same editor hook as the Picture property.
    if (EditorHooks.Picture)
        EditorHooks.Picture(this);
}
