#include "report/engine/frcheckbox.h"

#include "report/engine/frfonts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

void RegisterCheckBoxAddIn()
{
    // The glyph is drawn into a transparent 16×16 image: a box outline with a two-segment check
    // mark inside it.
    QImage glyph(16, 16, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    {
        // The painter lives in its own block so it has finished with the image before the image is
        // handed over at registration.
        QPainter p(&glyph);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(QRect(2, 2, 11, 11));
        p.drawLine(4, 8, 7, 11);
        p.drawLine(7, 11, 12, 4);
    }
    RegisterAddInObject(QStringLiteral("TfrCheckBoxView"), [] { return new TfrCheckBoxView; }, glyph,
                        QStringLiteral("55224"));
}

TfrCheckBoxView::TfrCheckBoxView()
{
    TypeCode = 10;
    BaseName = QStringLiteral("Check");
    FrameWidth = 2;
    FrameTyp = 15;
    if (EngineHooks.SetScriptConstant) {
        EngineHooks.SetScriptConstant(QStringLiteral("csCross"), 0);
        EngineHooks.SetScriptConstant(QStringLiteral("csCheck"), 1);
    }
}

void TfrCheckBoxView::DefinePropList()
{
    TfrView::DefinePropList();
    AddEnumProperty(QStringLiteral("CheckStyle"), QStringLiteral("csCross;csCheck"), {0, 1});
    AddProperty(QStringLiteral("CheckColor"), 0x10);
    AddProperty(QStringLiteral("DataField"), 0x141, [this] {
        if (EditorHooks.DataField)
            EditorHooks.DataField(this);
    });
}

void TfrCheckBoxView::SetPropValue(const QString &name, const QVariant &value)
{
    // The base class sees every name first; the two own names are then matched case-insensitively,
    // and unknown names change nothing here.
    TfrView::SetPropValue(name, value);
    const QString n = name.toUpper();
    if (n == QLatin1String("CHECKSTYLE"))
        CheckStyle = quint8(value.toInt());
    else if (n == QLatin1String("CHECKCOLOR"))
        CheckColor = value.toInt();
}

QVariant TfrCheckBoxView::GetPropValue(const QString &name)
{
    // A non-null value from the base class wins; names that neither side knows come back as a null
    // QVariant.
    QVariant v = TfrView::GetPropValue(name);
    if (!v.isNull())
        return v;
    const QString n = name.toUpper();
    if (n == QLatin1String("CHECKSTYLE")) return int(CheckStyle);
    if (n == QLatin1String("CHECKCOLOR")) return CheckColor;
    return {};
}

void TfrCheckBoxView::SaveToStream(QIODevice &s)
{
    TfrView::SaveToStream(s);
    // The byte-then-int order here must match LoadFromStream.
    WriteStreamByte(s, CheckStyle);
    WriteStreamInt(s, CheckColor);
}

void TfrCheckBoxView::LoadFromStream(QIODevice &s)
{
    TfrView::LoadFromStream(s);
    // Streams older than version 24 carry neither field, so the current values are kept.
    if (StreamVersion >= 24) {
        CheckStyle = ReadStreamByte(s);
        CheckColor = ReadStreamInt(s);
    }
}

// Turns an evaluated number into the integer that Print writes back: 2.9 gives 2, -0.7 gives 0 (so
// unchecked), and 1e30 gives the largest qint64; NaN throws instead.
qint64 TruncateCheckValue(double v)
{
    if (std::isnan(v))
        throw EfrConversionError(QStringLiteral("无效的浮点运算：值不是数字"));
    // Values beyond the 64-bit range are still non-zero: they saturate and stay checked.
    constexpr double limit = 9223372036854775807.0;   // rounds to 2^63
    if (v >= limit)
        return std::numeric_limits<qint64>::max();
    if (v <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(v));
}

bool TfrCheckBoxView::IsChecked() const
{
    // With EngineMode 0 the mark is always shown; otherwise the text must be non-empty and must
    // not start with '0', so "0" is unchecked while "-3" or "abc" is checked.
    if (EngineMode == 0)
        return true;
    return !PrintText.isEmpty() && !PrintText.first().isEmpty() && !PrintText.first().startsWith(QLatin1Char('0'));
}

void TfrCheckBoxView::Draw(QPainter *canvas)
{
    AttachCanvas(canvas);
    PrintText = Memo;
    BeginDraw();
    ShowBackground();
    if (Canvas && IsChecked() && DrawRect.height() > 0) {
        // The symbol font's check and cross, drawn from a font we ship, at the
        // cell height of the drawing rectangle.
        const QString mark = CheckStyle == csCheck ? QString(QChar(0x2714)) : QString(QChar(0x2718));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(100);
        f.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF ref(f);
        const int cell = DrawRect.height();
        // The font is measured at 100 px and rescaled so that ascent plus descent fills the cell:
        // if those sum to 116 at 100 px and the cell is 40 px, the size becomes int(40*100/116) =
        // 34, kept within 1 to 4096.
        f.setPixelSize(int(std::clamp(cell * 100.0 / (ref.ascent() + ref.descent()), 1.0, 4096.0)));
        const QFontMetricsF fm(f);
        const int w = qRound(fm.horizontalAdvance(mark));
        QPainter *p = Canvas;
        p->save();
        // Clipping to DrawRect keeps an oversize mark inside the cell; save and restore undo the
        // clip, font and pen before ShowFrame.
        p->setClipRect(DrawRect, Qt::IntersectClip);
        p->setFont(f);
        p->setPen(FrColor(CheckColor));
        // The baseline sits one ascent below the top, and the mark is centred horizontally by its
        // advance width using integer halving.
        p->drawText(QPointF(DrawRect.x() + (DrawRect.width() - w) / 2, DrawRect.y() + fm.ascent()), mark);
        p->restore();
    }
    ShowFrame();
    EndDraw();
}

void TfrCheckBoxView::Print(QIODevice &stream)
{
    if (!BeginPrint())
        return;
    // Tag is expanded only for this record and is restored after the record is written.
    const QString savedTag = Tag;
    ExpandVariables(Tag);
    // Only the first line is evaluated and replaced by its truncated integer text, which IsChecked
    // later reads; text that does not yield a number throws.
    if (!PrintText.isEmpty()) {
        double v;
        if (EngineHooks.Evaluate) {
            const QVariant value = EngineHooks.Evaluate(PrintText.first());
            bool ok = false;
            v = value.toDouble(&ok);
            // "nan" reads as a number but is none.
            if (!ok || std::isnan(v))
                throw EfrConversionError(frNotNumberText(value.toString()));
        } else {
            bool ok = false;
            v = PrintText.first().trimmed().toDouble(&ok);
            if (!ok || std::isnan(v))
                throw EfrConversionError(frNotNumberText(PrintText.first()));
        }
        PrintText[0] = QString::number(TruncateCheckValue(v));
    }
    WritePreparedRecord(stream);
    Tag = savedTag;
}

void TfrCheckBoxView::ExportData()
{
    TfrView::ExportData();
    // The exported state reads Memo rather than PrintText, using the same rule, and the exporter
    // gets "X" for checked or an empty string otherwise.
    const bool on = !Memo.isEmpty() && !Memo.first().isEmpty() && !Memo.first().startsWith(QLatin1Char('0'));
    if (EngineHooks.ExportText)
        EngineHooks.ExportText(on ? QStringLiteral("X") : QString(), DrawRect, Left, Top, 0);
}
