/*
 * Draws, stores and edits a barcode report object. Draw copies Memo into PrintText and calls
 * DrawBars, which configures the shared Barcode generator, measures the bars at their natural
 * length and stretches them onto DrawRect. When the generator throws, Draw restores the size and
 * calls DrawPlaceholder, which shows the message in a red frame. Print evaluates a bracketed code
 * before the prepared record is written. The binary record, the XML attributes and the modal
 * editor all read and write the same fields: CalcCheckSum, ShowText, BarType, Zoom and Rotation.
 */
#include "report/engine/frbarcodeview.h"

#include "report/engine/frbarcodeform.h"
#include "report/engine/frfonts.h"
#include "report/engine/frlocale.h"
#include "report/engine/frvalue.h"
#include "report/engine/frxml.h"

#include "common/prompt.h"

#include <QDebug>
#include <QFontMetrics>
#include <QRegularExpression>

#include <cmath>

namespace {

// Used as the initial memo, as the code drawn while the text is still an unevaluated "[...]"
// expression, and as the code drawn when a numeric symbology is given text that does not read as a
// number.
const QString kDesignerCode = QStringLiteral("12345678");

// Restores the painter however the drawing ends.
class PainterState {
public:
    // Saves on construction and restores on destruction, so every return or exception inside a
    // drawing block leaves the canvas state as it found it; a null painter makes both calls do
    // nothing.
    explicit PainterState(QPainter *p) : m_p(p) { if (m_p) m_p->save(); }
    ~PainterState() { if (m_p) m_p->restore(); }
    PainterState(const PainterState &) = delete;
    PainterState &operator=(const PainterState &) = delete;
private:
    QPainter *m_p;
};

// A decimal number: optional sign, digits, optional fraction and exponent.
bool readsAsNumber(const QString &code)
{
    // Built once and reused. "12", "-3.5", "5." and ".5e3" match; "1e", ".e2" and "12a" do not,
    // because an exponent needs digits and a bare dot needs a digit after it.
    static const QRegularExpression re(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    // The text is trimmed first, so surrounding spaces do not stop a code from counting as
    // numeric.
    return re.match(code.trimmed()).hasMatch();
}

// Builds the 16x16 toolbar glyph: a white box with black bars drawn from a width table whose even
// entries are bars and odd entries are gaps.
QImage buttonGlyph()
{
    QImage glyph(16, 16, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.fillRect(QRect(1, 2, 14, 12), Qt::white);
    const int bars[] = {2, 1, 1, 2, 1, 3, 1, 1, 2, 1};
    int x = 2;
    // Trace: x starts at 2 and bars fall at 2–3, 5, 8 and 12. Adding the width of the last bar
    // brings x to 14, which ends the loop, so no bar crosses the box's right edge.
    for (int i = 0; i < 10 && x < 14; ++i) {
        if (i % 2 == 0)
            p.fillRect(QRect(x, 3, bars[i], 10), Qt::black);
        x += bars[i];
    }
    return glyph;
}

} // namespace

// Default reporter, replaceable at run time; Draw calls it with the view and the generator's
// message.
std::function<void(TfrBarCodeView *, const QString &)> TfrBarCodeView::ErrorReporter =
    [](TfrBarCodeView *view, const QString &error) {
        qWarning("Barcode %s: %s", qPrintable(view->Name), qPrintable(error));
    };

void RegisterBarCodeAddIn()
{
    // The bitmap must be registered before the next call, because that call loads it back by the
    // same key.
    TfrLocale::RegisterBitmap(QStringLiteral("FR_BARCODEVIEW"), buttonGlyph());
    RegisterAddInObject(QStringLiteral("TfrBarCodeView"), [] { return new TfrBarCodeView; },
                        GetEngineLocale()->LoadBitmap(QStringLiteral("FR_BARCODEVIEW")),
                        QStringLiteral("55338"));
}

// A new view starts with the designer code as its single memo line, so it shows bars at once in
// the designer.
TfrBarCodeView::TfrBarCodeView()
{
    TypeCode = 10;
    BaseName = QStringLiteral("Bar");
    Memo = QStringList{kDesignerCode};
}

void TfrBarCodeView::DefinePropList()
{
    TfrView::DefinePropList();
    // The Barcode property opens the editor dialog; DataField is delegated to
    // EditorHooks.DataField and does nothing when no hook is installed.
    AddProperty(QStringLiteral("Barcode"), 0x140, [this] { ShowEditor(); });
    AddProperty(QStringLiteral("DataField"), 0x141, [this] {
        if (EditorHooks.DataField)
            EditorHooks.DataField(this);
    });
}

// ---------------------------------------------------------------------------
// Record

void TfrBarCodeView::SaveToStream(QIODevice &s)
{
    // The field order here is the record layout; LoadFromStream reads the same fields in the same
    // order, and any change must be made in both places.
    TfrView::SaveToStream(s);
    WriteStreamByte(s, CalcCheckSum ? 1 : 0);
    WriteStreamByte(s, ShowText ? 1 : 0);
    WriteStreamByte(s, Reserved);
    WriteStreamByte(s, BarType);
    // Always writes record layout 2, so a record saved here is never halved again when it is
    // loaded.
    WriteStreamInt(s, 2);
    WriteStreamDouble(s, Zoom);
    WriteStreamDouble(s, Rotation);
}

void TfrBarCodeView::LoadFromStream(QIODevice &s)
{
    TfrView::LoadFromStream(s);
    CalcCheckSum = ReadStreamByte(s) != 0;
    ShowText = ReadStreamByte(s) != 0;
    Reserved = ReadStreamByte(s);
    BarType = ReadStreamByte(s);
    // The layout number comes before Zoom and Rotation, but it is applied only after both have
    // been read.
    BarRecordFormat = ReadStreamInt(s);
    Zoom = ReadStreamDouble(s);
    Rotation = ReadStreamDouble(s);
    // Layout 1 stored twice the zoom: a stored 4 becomes 2, and the view is then marked as layout
    // 2.
    if (BarRecordFormat == 1) {
        // The first layout kept twice the zoom.
        Zoom /= 2;
        BarRecordFormat = 2;
    }
}

// ---------------------------------------------------------------------------
// Printing into a prepared page

void TfrBarCodeView::Print(QIODevice &stream)
{
    // A false result from BeginPrint skips the object entirely, and no prepared record is written.
    if (!BeginPrint())
        return;
    // ExpandVariables rewrites Tag in place; the original is put back after the record is written,
    // so the next print expands the template again.
    const QString keptTag = Tag;
    if (Tag.contains(QLatin1Char('[')))
        ExpandVariables(Tag);
    // Only a first line starting with '[' is evaluated. The result replaces PrintText[0] for this
    // record, and DrawBars draws it.
    if (!PrintText.isEmpty() && PrintText.first().startsWith(QLatin1Char('['))) {
        // A code that cannot be evaluated prints as "0": nothing at all.
        QString value = QStringLiteral("0");
        // With no evaluator installed, or when evaluation throws, the code stays "0", which
        // DrawBars treats as "draw nothing".
        if (EngineHooks.Evaluate) {
            try {
                value = frVarToStr(EngineHooks.Evaluate(PrintText.first()));
            } catch (const std::exception &) {
                value = QStringLiteral("0");
            }
        }
        PrintText[0] = value;
    }
    WritePreparedRecord(stream);
    Tag = keptTag;
}

// ---------------------------------------------------------------------------
// Drawing

void TfrBarCodeView::Draw(QPainter *canvas)
{
    // A negative width or height draws nothing, and neither does a memo holding one empty line.
    if (Width < 0 || Height < 0)
        return;
    if (Memo.size() == 1 && Memo.first().isEmpty())
        return;
    AttachCanvas(canvas);
    // At design time the raw memo is drawn. A bracketed expression shows up as the designer code,
    // because DrawBars substitutes it.
    PrintText = Memo;
    // DrawBars overwrites Width or Height with the barcode length. The design size is kept so that
    // a failed draw can restore it.
    const int keptWidth = Width, keptHeight = Height;
    QString error;
    try {
        DrawBars();
        // A success clears only m_drawError. m_reportedError keeps the last message, so the same
        // error appearing again later is not reported a second time.
        m_drawError.clear();
        return;
    } catch (const EfrBarcodeError &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    // The generator refused the code: a framed placeholder with its text, and one report.
    Width = keptWidth;
    Height = keptHeight;
    m_drawError = error;
    // ErrorReporter runs only when the message differs from the last one reported. Repeated
    // redraws of the same bad code therefore log it once.
    if (error != m_reportedError) {
        m_reportedError = error;
        if (ErrorReporter)
            ErrorReporter(this, error);
    }
    DrawPlaceholder(error);
}

void TfrBarCodeView::DrawBars()
{
    // An empty text list, or a text still starting with '[', falls back to the designer code.
    QString code = PrintText.isEmpty() || PrintText.first().startsWith(QLatin1Char('['))
                       ? kDesignerCode : PrintText.first();
    Barcode.SetAngle(Rotation);
    Barcode.SetRatio(2);
    Barcode.SetModul(1);
    Barcode.SetChecksum(CalcCheckSum);
    // A transparent fill still gives the generator a white background colour.
    Barcode.SetColor(FillColor == clTransparent ? QColor(Qt::white) : FrColor(FillColor));
    Barcode.SetTyp(BarType);
    // The numeric check runs only for types inside the BarcodeTypes table; a type beyond the table
    // keeps its code as written.
    if (BarType < frBarcodeTypeCount && BarcodeTypes[BarType].Numeric && !readsAsNumber(code))
        code = kDesignerCode;
    Barcode.SetText(code);

    // Only 90 and 270 count as vertical: the length then runs along Height, otherwise along Width.
    const bool vertical = Rotation == 90 || Rotation == 270;
    // Writes through length change the member itself, either Height or Width, depending on the
    // rotation.
    int &length = vertical ? Height : Width;
    // If the generator rejects the code it throws here, before any size has changed, and Draw
    // catches the error.
    const int barsLength = Barcode.Width();   // the generator's errors leave here
    // A stored zoom may be anything; the length stays within what a page can hold.
    constexpr int kMaxLength = 1 << 24;
    // Example: bars 95 long at Zoom 2 give a fitted length of 190. A NaN zoom gives 0, and any
    // result is clamped to ±16777216.
    const int fitted = std::isnan(Zoom) ? 0 : qBound(-kMaxLength, frRound(barsLength * Zoom), kMaxLength);
    // For the layout below, the length is temporarily the natural one, so w and h describe the
    // unscaled bars.
    length = barsLength;
    // The code "0" (also what a failed expression prints) draws nothing; checked on the
    // code itself, since padding symbologies would turn it into a row of zeros.
    if (code.trimmed() == QLatin1String("0"))
        return;

    // The bars are laid out at their own length, then stretched to the fitted one.
    const int w = Width, h = Height;
    // The bars fill the cross dimension minus 14 units kept for the text line: a height of 60 with
    // text shown leaves 46.
    const int barHeight = (vertical ? w : h) - (ShowText ? 14 : 0);
    Barcode.SetLeft(0);
    Barcode.SetTop(0);
    Barcode.SetHeight(barHeight);
    // With a negative height, PostNet bars grow upward from barHeight, so tall and short bars
    // share one base line.
    if (BarType == bcCodePostNet && Rotation == 0) {
        Barcode.SetTop(barHeight);
        Barcode.SetHeight(-barHeight);   // bars stand on a common base line
    } else if (Rotation == 180) {
        // At 180 degrees the bars sit at the bottom and the text goes at the top; at 270 the bars
        // sit at the right and the text at the left, matching the text positions below.
        Barcode.SetTop(h - barHeight);
    } else if (Rotation == 270) {
        Barcode.SetLeft(w - barHeight);
    }
    // The view's stored length becomes the zoomed one, while w and h keep the natural size used
    // for scaling.
    length = fitted;

    BeginDraw();
    // EndDraw runs on every exit from here on, including exceptions thrown while rendering.
    struct EndDrawAtExit {
        TfrView *v;
        ~EndDrawAtExit() { v->EndDraw(); }
    } endDraw{this};
    ShowBackground();
    if (Canvas) {
        PainterState state(Canvas);
        // The recording's corners (0, 0) and (w, h) land on the corners of DrawRect, so
        // a whole zoom makes every module a whole number of pixels. The recording holds
        // its edges (turned bars reach the unit at w or h): the clip covers them too.
        const double sx = w > 0 ? qMax(0.0, (DrawRect.width() - 1.0) / w) : 1.0;
        const double sy = h > 0 ? qMax(0.0, (DrawRect.height() - 1.0) / h) : 1.0;
        Canvas->setClipRect(QRectF(DrawRect.x(), DrawRect.y(), (w + 1.0) * sx, (h + 1.0) * sy),
                            Qt::IntersectClip);
        Canvas->translate(DrawRect.x(), DrawRect.y());
        Canvas->scale(sx, sy);
        Barcode.RenderTo(Canvas);
        // The text is centred along the bars and placed 12 units from the edge opposite them.
        // Example at rotation 0: w 95 and text width 60 give x 17 and y h − 12.
        if (ShowText) {
            TfrFont f;
            f.Name = QStringLiteral("Courier New");
            const QFont font = MakeQFont(f, 12);
            const QFontMetrics fm(font);
            const QString text = Barcode.Text();
            const int tw = fm.horizontalAdvance(text);
            int x, y;
            if (Rotation == 0) {
                x = (w - tw) / 2;
                y = h - 12;
            } else if (Rotation == 90) {
                x = w - 12;
                y = h - (h - tw) / 2;
            } else if (Rotation == 180) {
                x = w - (w - tw) / 2;
                y = 12;
            } else {
                x = 12;
                y = (h - tw) / 2;
            }
            Canvas->setFont(font);
            Canvas->setPen(Qt::black);
            Canvas->translate(x, y);
            // In Qt's y-down coordinates a positive angle turns clockwise, so the rotation is
            // negated.
            Canvas->rotate(-Rotation);   // counter-clockwise on the screen
            Canvas->drawText(QPoint(0, fm.ascent()), text);
        }
    }
    ShowFrame();
}

// Draws the error in a red frame, clipped to DrawRect, with word wrap; EndDraw is called at the
// end instead of through a guard.
void TfrBarCodeView::DrawPlaceholder(const QString &error)
{
    BeginDraw();
    ShowBackground();
    // The frame and text are skipped when DrawRect is one pixel or less in either direction.
    if (Canvas && DrawRect.width() > 1 && DrawRect.height() > 1) {
        PainterState state(Canvas);
        Canvas->setClipRect(DrawRect, Qt::IntersectClip);
        Canvas->setRenderHint(QPainter::Antialiasing, false);
        Canvas->setPen(QPen(Qt::red, 1));
        Canvas->setBrush(Qt::NoBrush);
        // Shrinking by one pixel keeps the right and bottom edges of the frame inside the clip.
        Canvas->drawRect(DrawRect.adjusted(0, 0, -1, -1));
        TfrFont f;
        f.Name = QStringLiteral("Arial");
        Canvas->setFont(MakeQFont(f, FontPixelHeight(8, ZoomY)));
        Canvas->drawText(DrawRect.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         error);
    }
    ShowFrame();
    EndDraw();
}

// ---------------------------------------------------------------------------
// Editor

void TfrBarCodeView::ShowEditor()
{
    // The form is filled from this view, and the results are applied only when it is accepted;
    // cancelling changes nothing and calls neither hook.
    TfrBarCodeForm form;
    form.SetValues(*this);
    if (orv::prompt().runModal(&form) != QDialog::Accepted)
        return;
    // BeforeChange runs before the first field changes and AfterChange after the last, so each
    // hook sees a consistent state.
    if (EditorHooks.BeforeChange)
        EditorHooks.BeforeChange();
    const TfrBarCodeForm::Values &v = form.Result();
    // The edited code replaces the whole memo with a single line.
    Memo = QStringList{v.Code};
    Zoom = v.Zoom;
    CalcCheckSum = v.CheckSum;
    ShowText = v.ViewText;
    BarType = quint8(v.BarType);
    Rotation = v.Rotation;
    if (EditorHooks.AfterChange)
        EditorHooks.AfterChange();
}

// ---------------------------------------------------------------------------
// XML form

void TfrBarCodeView::SaveToXML(TfrXmlWriter &xml)
{
    TfrView::SaveToXML(xml);
    // Text is written only when the memo has a line; DataFieldAttrs gets an empty string in that
    // case.
    if (!Memo.isEmpty())
        xml.Attr(QStringLiteral("Text"), Memo.first());
    xml.Attr(QStringLiteral("BarType"), BarType);
    xml.Attr(QStringLiteral("CalcCheckSum"), CalcCheckSum ? 1 : 0);
    xml.FloatAttr(QStringLiteral("Rotation"), Rotation);
    xml.Attr(QStringLiteral("ShowText"), ShowText ? 1 : 0);
    xml.FloatAttr(QStringLiteral("Zoom"), Zoom);
    xml.DataFieldAttrs(Memo.isEmpty() ? QString() : Memo.first());
}
