/*
 * Implements a report's text object. It keeps its font, alignment, spacing, highlight and flags as
 * properties and in a stream record, expands variables from Memo into PrintText, and wraps that
 * text into WrapBuffer. Wrapping is measured with a measuring font and a running position that
 * also gives TextHeight. Drawing turns the wrapped lines into placed lines, then paints them
 * plainly, justified, right to left, upright or underlined; a layout cached by PrepareDraw lets
 * the next Draw skip this work. Printing runs CalcHeight (phase 1) before Print, and a split
 * object is printed part by part through LinesDone. The same file holds the display-format dialog
 * and the packing of its format code.
 */
#include "report/engine/frmemo.h"

#include "common/prompt.h"

#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QHash>
#include <QMenu>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// Charset given to new objects and forced on records older than stream version 23.
constexpr int kEngineCharset = 1;

bool isBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }
// The characters that end a word, both for the wrap rule and for BreakWord.
bool isDelimiter(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// Drops one trailing line break first, so "a\r\nb\r\n" gives ["a", "b"] rather than a third empty
// line. "\r\n" comes first in the pattern so that it counts as one break. An empty input still
// gives one empty line.
QStringList splitText(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("\r\n|\n|\r"));
    QString s = t;
    if (s.endsWith(QLatin1String("\r\n")))
        s.chop(2);
    else if (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r')))
        s.chop(1);
    return s.split(re);
}

// Counts spaces and no-break spaces (U+00A0), the two characters drawJustified widens.
int countBlanks(QStringView s)
{
    int n = 0;
    for (QChar c : s)
        if (c == QLatin1Char(' ') || c.unicode() == 0xA0)
            ++n;
    return n;
}

// Draws a justified line: the spare width (negative when the zoomed font is
// wider than the measured one) is spread over its blanks, the first ones getting
// the remainder, so the line ends exactly at its edge.
void drawJustified(QPainter *p, int x, int baseline, QStringView line, int spare, int blanks, const QFont &font,
                   int extra)
{
    // Precondition blanks > 0. Example: spare 7 over 3 blanks gives share 2 and rest 1, so the
    // gaps grow by 3, 2 and 2. Spare -5 gives share -1 and rest -2 (C++ truncates toward zero), so
    // the gaps change by -2, -2 and -1.
    const int share = spare / blanks, rest = spare % blanks;
    qint64 cx = x;
    int blank = 0;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c != QLatin1Char(' ') && c.unicode() != 0xA0)
            continue;
        // Each run is drawn together with its trailing blank, and DrawTextAt's return value
        // becomes the x where the next run starts.
        cx = DrawTextAt(p, int(cx), baseline, line.mid(runStart, i + 1 - runStart), font, extra);
        cx += share + (blank < qAbs(rest) ? (rest > 0 ? 1 : -1) : 0);
        ++blank;
        runStart = i + 1;
    }
    // Text after the last blank, if any, is drawn where the last gap ends.
    if (runStart < line.size())
        DrawTextAt(p, int(cx), baseline, line.mid(runStart), font, extra);
}
} // namespace

// A text laid out by PrepareDraw, and what it was laid out for: the next Draw takes it only
// on the same canvas, zoom and place, for the same text and font.
struct TfrMemoView::PreparedText {
    // The fields down to font form the key that Draw compares; text, glyphs, anyLine and lines
    // form the stored layout.
    QPainter *canvas = nullptr;
    QTransform transform;
    double zoomX = 1, zoomY = 1;
    int offsetX = 0, offsetY = 0;
    QRect bounds;
    QStringList memo;
    TfrFont font;
    QStringList text; // the lines the runs are in
    // The glyph font of the last placed line, set once on the canvas before the runs are drawn.
    QFont glyphs;
    // False when no line was placed, for example when every line lay outside the visible rows;
    // Draw then paints only background, frame and underlines.
    bool anyLine = false;
    struct Line {
        int baseline = 0;
        TfrTextRuns runs;
    };
    // Room for two lines without a heap allocation; longer texts grow it.
    QVarLengthArray<Line, 2> lines;
};

TfrMemoView::TfrMemoView()
{
    TypeCode = 0;
    BaseName = QStringLiteral("Memo");
    Flags = 1 | flWordWrap;
    Font.Charset = kEngineCharset;
}

TfrMemoView::~TfrMemoView() = default;

// ---------------------------------------------------------------------------
// Property interface

void TfrMemoView::DefinePropList()
{
    TfrView::DefinePropList();
    AddProperty(QStringLiteral("Font.Name"), 0);
    AddProperty(QStringLiteral("Font.Size"), 0);
    AddProperty(QStringLiteral("Font.Style"), 0);
    AddProperty(QStringLiteral("Font.Color"), 0);
    // Font and Highlight open editors only through EditorHooks; when a hook is unset, choosing the
    // property does nothing.
    AddProperty(QStringLiteral("Font"), 0x40, [this] {
        if (EditorHooks.Font)
            EditorHooks.Font(this);
    });
    AddProperty(QStringLiteral("Alignment"), 0);
    AddProperty(QStringLiteral("DisplayFormat"), 0x40, [this] { EditFormat(); });
    AddProperty(QStringLiteral("Highlight"), 0x40, [this] {
        if (EditorHooks.Highlight)
            EditorHooks.Highlight(this);
    });
    for (const char *n : {"LineSpacing", "CharSpacing", "GapX", "GapY"})
        AddProperty(QString::fromLatin1(n), 2);
    for (const char *n : {"Stretched", "WordWrap", "WordBreak", "AutoWidth", "TextOnly", "Suppress", "HideZeros"})
        AddProperty(QString::fromLatin1(n), 8);
    AddProperty(QStringLiteral("Lines.Count"), 0);
    AddProperty(QStringLiteral("Underlines"), 8);
    AddProperty(QStringLiteral("RTLReading"), 8);
}

namespace {
// Maps upper-case property names to flag bits and is shared by SetPropValue and GetPropValue, so
// setting and reading a flag use the same bit.
const QList<QPair<QLatin1String, quint16>> &memoFlagNames()
{
    static const QList<QPair<QLatin1String, quint16>> names = {
        {QLatin1String("WORDWRAP"), flWordWrap},   {QLatin1String("WORDBREAK"), flWordBreak},
        {QLatin1String("AUTOWIDTH"), flAutoWidth}, {QLatin1String("TEXTONLY"), flTextOnly},
        {QLatin1String("SUPPRESS"), flSuppress},   {QLatin1String("HIDEZEROS"), flHideZeros},
        {QLatin1String("UNDERLINES"), flUnderlines}, {QLatin1String("RTLREADING"), flRTLReading}};
    return names;
}
} // namespace

// The base class sees every name first, then the font helper, then the memo's own fields. The name
// is upper-cased, so "wordwrap" and "WordWrap" set the same flag. A name none of them knows leaves
// the object unchanged.
void TfrMemoView::SetPropValue(const QString &name, const QVariant &value)
{
    TfrView::SetPropValue(name, value);
    const QString n = name.toUpper();
    SetFontProperty(Font, n, value);
    if (n == QLatin1String("ALIGNMENT")) Alignment = value.toInt();
    else if (n == QLatin1String("LINESPACING")) LineSpacing = value.toInt();
    else if (n == QLatin1String("CHARSPACING")) CharSpacing = value.toInt();
    for (const auto &f : memoFlagNames())
        if (n == f.first)
            SetFlag(f.second, value.toBool());
}

// A null result from the base class or the font helper means "not mine", so the lookup passes on.
// Unknown names end as a null QVariant, which a derived class can test the same way.
QVariant TfrMemoView::GetPropValue(const QString &name)
{
    QVariant v = TfrView::GetPropValue(name);
    if (!v.isNull())
        return v;
    const QString n = name.toUpper();
    v = GetFontProperty(Font, n);
    if (!v.isNull())
        return v;
    if (n == QLatin1String("ALIGNMENT")) return Alignment;
    if (n == QLatin1String("LINESPACING")) return LineSpacing;
    if (n == QLatin1String("CHARSPACING")) return CharSpacing;
    // Read-only here: SetPropValue has no branch for it.
    if (n == QLatin1String("LINES.COUNT")) return int(Memo.size());
    for (const auto &f : memoFlagNames())
        if (n == f.first)
            return bool(Flags & f.second);
    return {};
}

void TfrMemoView::DoMethod(const QString &methodName, const QVariant &par1, const QVariant &par2,
                           const QVariant &par3, QVariant &val)
{
    // Memo's string-list methods, under the "LINES" prefix, are tried only when the stretchable
    // base left val null, so a base method of the same name wins.
    TfrStretcheable::DoMethod(methodName, par1, par2, par3, val);
    if (val.isNull())
        DoStringsMethod(Memo, methodName, QStringLiteral("LINES"), par1, par2, par3, val);
}

// ---------------------------------------------------------------------------
// Record

void TfrMemoView::SaveToStream(QIODevice &s)
{
    // The field order here must match LoadFromStream step for step.
    TfrView::SaveToStream(s);
    WriteStreamString(s, Font.Name);
    WriteStreamInt(s, Font.Size);
    WriteStreamWord(s, qint16(FontStylesToInt(Font.Style)));
    WriteStreamInt(s, Font.Color);
    WriteStreamInt(s, Alignment);
    // Only the low byte of the charset is stored.
    WriteStreamWord(s, qint16(Font.Charset & 0xFF));
    // The highlight fields exist only in records of RecordMode 0; the loader reads them under the
    // same condition.
    if (RecordMode == 0) {
        WriteStreamWord(s, qint16(HighlightFontStyle));
        WriteStreamInt(s, HighlightFontColor);
        WriteStreamInt(s, HighlightFillColor);
        WriteStreamString(s, HighlightCondition);
    }
    WriteStreamInt(s, LineSpacing);
    WriteStreamInt(s, CharSpacing);
}

void TfrMemoView::LoadFromStream(QIODevice &s)
{
    TfrView::LoadFromStream(s);
    Font.Name = ReadVersionedString(s);
    // One run covers Size, Style, Color, Alignment and the charset word, read in the order
    // SaveToStream writes them.
    TfrFieldRun font(s, 16);
    Font.Size = font.Int();
    Font.Style = IntToFontStyles(font.Word());
    Font.Color = font.Int();
    Alignment = font.Int();
    const int charset = quint16(font.Word()) & 0xFF;
    // Records before version 23 get the engine charset whatever word they hold.
    Font.Charset = StreamVersion < 23 ? kEngineCharset : charset;
    if (RecordMode == 0) {
        HighlightFontStyle = quint16(ReadStreamWord(s));
        HighlightFontColor = ReadStreamInt(s);
        HighlightFillColor = ReadStreamInt(s);
        HighlightCondition = ReadVersionedString(s);
    }
    // The spacings are read only from version 24 on; older records keep the values the object
    // already had.
    if (StreamVersion >= 24) {
        TfrFieldRun spacing(s, 8);
        LineSpacing = spacing.Int();
        CharSpacing = spacing.Int();
    }
    // Records of version 21 always get word wrap turned on.
    if (StreamVersion == 21)
        Flags |= flWordWrap;
}

void TfrMemoView::GetBlob(const QVariant &fieldValue)
{
    // A null field value gives no lines at all, where an empty string gives one empty line through
    // splitText.
    PrintText = fieldValue.isNull() ? QStringList() : splitText(fieldValue.toString());
}

// ---------------------------------------------------------------------------
// Expansion and fonts

void TfrMemoView::ExpandMemo()
{
    // Each Memo line is expanded on its own unless TextOnly is set. An expansion holding line
    // breaks becomes several lines, and an empty line stays one empty entry.
    PrintText.clear();
    for (const QString &line : Memo) {
        QString s = line;
        if (!s.isEmpty() && !(Flags & flTextOnly))
            ExpandVariables(s);
        if (!s.isEmpty())
            PrintText << splitText(s);
        else
            PrintText << QString();
    }
}

// Accepts a null canvas: the font is still built from the zoomed size, but no pen is set.
QFont TfrMemoView::AssignFont(QPainter *canvas)
{
    SetCanvasFont(canvas);
    // The lines set the font they are drawn in themselves (DrawTextAt).
    if (canvas)
        SetTextPen(canvas);
    return m_canvasFont;
}

void TfrMemoView::SetCanvasFont(QPainter *canvas)
{
    int px;
    // On a printer the point size turns into device pixels through the logical dpi: 10 pt at 600
    // dpi gives frRound(83.3) = 83.
    if (ToPrinter && canvas && canvas->device()) {
        px = frRound(Font.Size * (canvas->device()->logicalDpiY() / 72.0));
    } else {
        px = FontPixelHeight(Font.Size, ZoomY);
    }
    m_canvasFont = MakeQFont(Font, px);
    // Stored negative and clamped to 1..4096 pixels: a size of 0 gives -1 and a huge size gives
    // -4096. Callers subtract it to add the line height.
    m_fontHeight = -qBound(1, px, 4096);
}

void TfrMemoView::SetTextPen(QPainter *canvas)
{
    canvas->setBackgroundMode(Qt::TransparentMode);
    // The pen of the last colour is kept: set again, it is found equal at once, where a pen
    // made anew for every object is allocated and compared field by field.
    static QPen pen(Qt::black);
    // The pen is a function static, so it is shared by every text object; only a colour change
    // builds a new one.
    const QColor color = FrColor(Font.Color);
    if (pen.color() != color)
        pen = QPen(color);
    canvas->setPen(pen);
}

int TfrMemoView::CanvasFontHeight() const { return m_fontHeight; }

// Rebuilds the measuring font only when Font changed since the last build. It is const for
// callers, so it writes its cache through const_cast.
void TfrMemoView::EnsureMeasureFont() const
{
    if (m_measureReady && m_measureFor == Font)
        return;
    auto *self = const_cast<TfrMemoView *>(this);
    self->m_measureFont = MakeQFont(Font, FontPixelHeight(Font.Size));
    self->m_measureFor = Font;
    self->m_measureReady = true;
}

int TfrMemoView::MeasureWidth(const QString &text) const
{
    EnsureMeasureFont();
    // CharSpacing is passed as extra width, matching how lines are measured for wrapping.
    return TextWidth(m_measureFont, text, CharSpacing);
}

// ---------------------------------------------------------------------------
// Wrapping

void TfrMemoView::OutLine(const QString &line)
{
    // m_position is the running line position from which WrapMemo derives TextHeight, so every
    // wrapped line must go through here.
    WrapBuffer << line;
    m_position += LineStep;
}

// Returns 1-based positions k after which the word may be hyphenated. Only k = 2 .. n-2 is tried,
// so each piece keeps at least two characters, and words under four characters give nothing.
QList<int> TfrMemoView::BreakWord(const QString &word)
{
    // The rule is written for upper-case Cyrillic in its single-byte code page;
    // other scripts are never hyphenated.
    QList<int> out;
    const QString w = word.toUpper();
    if (w.size() < 4)
        return out;
    std::vector<int> code;
    // Letters U+0410..U+042F map to 192..223 and U+0401 maps to 168. Delimiters keep their own
    // codes. Any other character stops the search with no break points.
    for (QChar c : w) {
        const ushort u = c.unicode();
        if (u >= 0x0410 && u <= 0x042F)
            code.push_back(192 + (u - 0x0410));
        else if (u == 0x0401)
            code.push_back(168);
        else if (isDelimiter(c))
            code.push_back(u);
        else
            return {};
    }
    auto vowel = [](int b) {
        return b == 168 || b == 192 || b == 197 || b == 200 || b == 206 || b == 211 || b == 219
               || b == 221 || b == 222 || b == 223;
    };
    auto sign = [](int b) { return b == 218 || b == 220; };
    auto delim = [](int b) { return b == ' ' || b == ',' || b == '-' || b == '.'; };
    const int n = int(code.size());
    auto at = [&](int k) { return code[size_t(k - 1)]; }; // 1-based
    // at(k + 2) stays within the word because k never passes n - 2.
    for (int k = 2; k <= n - 2; ++k) {
        bool brk;
        if (vowel(at(k)))
            brk = vowel(at(k + 1)) || vowel(at(k + 2));
        else if (sign(at(k)))
            brk = !delim(at(k + 2));
        else
            brk = !vowel(at(k + 1)) && !sign(at(k + 1)) && vowel(at(k + 2));
        if (brk)
            out << k;
    }
    return out;
}

void TfrMemoView::WrapLine(const QString &s, int available)
{
    const int len = int(s.size());
    // Positions are 1-based as the rule is written; cp() cuts like a byte copy.
    auto cp = [&s, len](int p, int n) -> QString {
        if (n <= 0 || p > len || p < 1)
            return QString();
        return s.mid(p - 1, n);
    };
    auto ch = [&s](int i) { return s[i - 1]; };
    // Widths are sums of per-character advances, so every width the rule asks
    // for comes from prefix sums: the wrap is linear in the length of the line.
    EnsureMeasureFont();
    const QList<int> advances = TextAdvances(m_measureFont, s, CharSpacing);
    // prefix[k] is the width of the first k characters. For advances 5, 6, 7 it holds 0, 5, 11,
    // 18, so span(2, 2) = 18 - 5 = 13.
    std::vector<qint64> prefix(size_t(len) + 1, 0);
    for (int k = 0; k < len; ++k)
        prefix[size_t(k) + 1] = prefix[size_t(k)] + advances[k];
    // Width of cp(p, n).
    auto span = [&prefix, len](int p, int n) -> qint64 {
        if (n <= 0 || p > len || p < 1)
            return 0;
        // Counts past the end are cut at len, as cp cuts them.
        const int q = std::min<qint64>(qint64(p) + n - 1, len);
        return prefix[size_t(q)] - prefix[size_t(p) - 1];
    };
    const qint64 hyphenWidth = MeasureWidth(QStringLiteral("-"));
    // Position of the first word delimiter at or after each position (len + 1 when none).
    std::vector<int> nextDelimiter(size_t(len) + 2, len + 1);
    for (int k = len; k >= 1; --k)
        nextDelimiter[size_t(k)] = isDelimiter(ch(k)) ? k : nextDelimiter[size_t(k) + 1];
    const bool hasBreak = s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
    // An empty or one-character line, or one that fits, is output whole with a paragraph mark and
    // skips the rule.
    if (!hasBreak && (len <= 1 || prefix[size_t(len)] <= available)) {
        OutLine(s + frParagraphMark);
        return;
    }
    const bool wordBreak = Flags & flWordBreak;
    // beg starts the output line, last marks the latest blank or cut point, and prev remembers the
    // i of the previous cut so a cut that repeats can be detected.
    int beg = 1, last = 1, prev = 0, i = 1;
    // Each pass advances i or returns, but hyphenation moves i back: bound the work anyway.
    long guard = 16L * (len + 4);
    while (i <= len) {
        if (--guard < 0)
            break;
        // A break character ends the line here. Any run of break characters after it is skipped,
        // and a line that ends in break characters returns with nothing more output.
        if (isBreak(ch(i))) {
            OutLine(cp(beg, i - beg) + frParagraphMark);
            while (i < len && isBreak(ch(i)))
                ++i;
            beg = last = i;
            if (isBreak(ch(i)))
                return;
            continue;
        }
        // Overflow: a non-blank character makes the text from beg through i wider than available.
        if (ch(i) != QLatin1Char(' ') && span(beg, i - beg + 1) > available) {
            bool hyphen = false;
            if (wordBreak) {
                // The word to hyphenate runs from after last up to the next delimiter; parts are
                // offsets into it, and i is moved to the furthest part that still fits with a
                // hyphen.
                const int j = nextDelimiter[size_t(std::max(i, 1))];
                const QList<int> parts = BreakWord(cp(last + 1, j - last - 1));
                if (!parts.isEmpty()) {
                    i = last;
                    for (int pk : parts) {
                        if (span(beg, pk + last - beg + 1) + hyphenWidth > available)
                            break;
                        hyphen = true;
                        i = pk + last;
                    }
                    last = i;
                }
            } else if (last == beg) {
                last = i;
            }
            if (hyphen) {
                OutLine(cp(beg, last - beg + 1) + QLatin1Char('-'));
            } else if (last >= 1 && last <= len && ch(last) == QLatin1Char(' ')) {
                OutLine(cp(beg, last - beg));
            } else {
                // Example: s = "abcdef", room for "abc", no word break. At i = 4, last becomes 4,
                // "abc" is output and last drops to 3, so the next line starts at 4 and the final
                // step outputs "def".
                if (last == beg)
                    last = i;
                OutLine(cp(beg, last - beg));
                last = last - 1;
            }
            // When a cut just before i happens twice at the same i, one character is too wide for
            // the line; the loop stops and the remainder is output at once.
            if (wordBreak && !hyphen && i - 1 == last) {
                if (i == prev) {
                    beg = i + 1;
                    i = len;
                    break;
                }
                prev = i;
            }
            beg = last + 1;
            last = beg;
        } else if (ch(i) == QLatin1Char(' ')) {
            last = i;
        }
        // A surrogate pair is one character and is never split.
        i += (ch(i).isHighSurrogate() && i < len) ? 2 : 1;
    }
    // When the guard ran out, the unfinished rest goes out as one line, so no text is lost.
    if (guard < 0) {
        if (beg <= len)
            OutLine(cp(beg, len - beg + 1) + frParagraphMark);
        return;
    }
    // i may lie past len after a surrogate pair; cp clamps the count.
    if (i != beg)
        OutLine(cp(beg, i - beg + 1) + frParagraphMark);
}

void TfrMemoView::WrapMemo()
{
    const int px = FontPixelHeight(Font.Size);
    EnsureMeasureFont();
    // Uses the measuring font's size, not the zoomed canvas size, so the break points do not
    // depend on zoom.
    const int fontHeight = -qBound(1, px, 4096);
    WrapBuffer.clear();
    // Positions in 64 bits; what the object keeps saturates (spacing may be absurd).
    LineStep = frClampToInt(qint64(LineSpacing) - fontHeight);
    if (!(Alignment & frtaVertical)) {
        m_position = qint64(Top) + GapY;
        const int available = frClampToInt(qint64(Width) - 2 * qint64(GapX));
        // In engine mode 0, a single line starting with '[' that is too wide stays unwrapped;
        // PlaceNormalLines right-aligns the same case.
        if (EngineMode == 0 && PrintText.size() == 1 && MeasureWidth(PrintText[0]) > available
            && PrintText[0].startsWith(QLatin1Char('['))) {
            OutLine(PrintText[0]);
        } else {
            for (const QString &line : PrintText) {
                if (Prewrapped)
                    OutLine(line);
                else if (Flags & flWordWrap)
                    WrapLine(line, available);
                else
                    OutLine(line + frParagraphMark);
            }
        }
        // Example: Top 100, GapY 2 and three lines of 15 leave m_position at 147, so TextHeight =
        // 147 + 2 - 100 = 49.
        TextHeight = frClampToInt(m_position + GapY - Top);
    } else {
        // Upright text advances along x, and the room for each line is the object's height.
        m_position = qint64(Left) + GapX;
        const int available = frClampToInt(qint64(Height) - 2 * qint64(GapY));
        for (const QString &line : PrintText) {
            if (Prewrapped || !(Flags & flWordWrap))
                OutLine(line);
            else
                WrapLine(line, available);
        }
        TextHeight = frClampToInt(m_position + GapX - Left);
    }
}

// ---------------------------------------------------------------------------
// Drawing

void TfrMemoView::Draw(QPainter *canvas)
{
    // m_prepared is moved out in every case, so a cached layout is used at most once and is
    // dropped when any key differs. The cached path skips AutoWidth and wrapping, which
    // PrepareDraw never caches.
    if (const std::unique_ptr<PreparedText> p = std::move(m_prepared);
        p && p->canvas == canvas && canvas && !canvas->hasClipping() && canvas->worldTransform() == p->transform
        && p->zoomX == ZoomX && p->zoomY == ZoomY && p->offsetX == OffsetX && p->offsetY == OffsetY
        && p->bounds == QRect(Left, Top, Width, Height) && p->memo == Memo && p->font == Font) {
        // What PrepareDraw left to do, as the steps below do it.
        Canvas = canvas;
        AttachCanvas(canvas);
        BeginDraw();
        ShowBackground();
        ShowFrame();
        ShowUnderlines();
        if (!PrintText.isEmpty()) {
            SetTextPen(canvas);
            if (p->anyLine) {
                const Qt::LayoutDirection direction = canvas->layoutDirection();
                // Glyph runs are drawn left to right whatever the painter's direction; the
                // direction is restored afterwards.
                canvas->setLayoutDirection(Qt::LeftToRight);
                if (canvas->font() != p->glyphs)
                    canvas->setFont(p->glyphs);
                for (const PreparedText::Line &line : p->lines)
                    frDrawTextRuns(canvas, line.runs, line.baseline);
                canvas->setLayoutDirection(direction);
            }
        }
        EndDraw();
        return;
    }
    Canvas = canvas;
    // In engine mode 1, AutoWidth resizes the box to its text before drawing.
    if ((Flags & flAutoWidth) && !Memo.isEmpty() && EngineMode == 1) {
        const int w = CalcWidth(Memo);
        if (Alignment & frtaVertical) {
            Height = w;
        } else {
            // With bit 1 of Alignment set, the right edge stays put: Left 100, Width 50 and w 80
            // give Left 70.
            if (Alignment & 1)
                Left = frClampToInt(qint64(Left) + Width - w);
            Width = w;
        }
    }
    AttachCanvas(canvas);
    // Streaming false lets AtTextPlace shift the lines for middle or bottom alignment.
    Streaming = false;
    WrapForDrawing();
    BeginDraw();
    // When exporting, only the text lines are passed on; background, frame and underlines are not
    // drawn.
    if (!Exporting) {
        ShowBackground();
        ShowFrame();
        ShowUnderlines();
    }
    if (!PrintText.isEmpty())
        ShowMemo();
    EndDraw();
}

// The lines to draw: the text wrapped in the object's own units (zoom 1).
void TfrMemoView::WrapForDrawing()
{
    PrintText = Memo;
    if (PrintText.isEmpty())
        return;
    // A paragraph mark in any line shows the text is already wrapped, so WrapMemo takes those
    // lines as they are.
    Prewrapped = std::any_of(PrintText.cbegin(), PrintText.cend(),
                             [](const QString &line) { return line.contains(frParagraphMark); });
    // A trailing line holding only a paragraph mark would draw as an extra empty line, so it is
    // dropped.
    if (PrintText.last().size() == 1 && PrintText.last().front() == frParagraphMark)
        PrintText.removeLast();
    const double zx = ZoomX, zy = ZoomY;
    // Zoom is forced to 1 around the wrap so the break points match the printed text at any zoom,
    // then restored.
    ZoomX = ZoomY = 1;
    BeginDraw();
    if ((Flags & flAutoWidth) && EngineMode == 1)
        Width += 100;
    WrapMemo();
    ZoomX = zx;
    ZoomY = zy;
    EndDraw();
    PrintText = WrapBuffer;
}

void TfrMemoView::PrepareDraw(QPainter *canvas)
{
    // Cleared first, so a refused or unfitting layout never leaves an old one for Draw to take.
    m_prepared.reset();
    // Objects that size or place themselves while drawn, and lines drawn in other ways
    // (underlined, right-to-left, upright, justified, clipped), are laid out as they are drawn.
    if (!canvas || Exporting || EngineMode != 1 || BandAlign != baNone || Font.Style.underline
        || Font.Style.strikeOut || (Flags & (flAutoWidth | flUnderlines | flRTLReading))
        || (Alignment & frtaVertical) || (Alignment & 3) == frtaJustify || canvas->hasClipping())
        return;
    auto p = std::make_unique<PreparedText>();
    p->canvas = canvas;
    p->transform = canvas->worldTransform();
    p->zoomX = ZoomX;
    p->zoomY = ZoomY;
    p->offsetX = OffsetX;
    p->offsetY = OffsetY;
    p->bounds = QRect(Left, Top, Width, Height);
    p->memo = Memo;
    p->font = Font;
    Canvas = canvas;
    AttachCanvas(canvas);
    Streaming = false;
    WrapForDrawing();
    p->text = PrintText;
    BeginDraw();
    // Becomes false when PlaceNormalLines finds a line outside the box; such text is left for Draw
    // to clip and lay out again.
    bool laidOut = true;
    if (!PrintText.isEmpty()) {
        SetCanvasFont(canvas);
        AtTextPlace([&](const QRect &R) {
            const PlacedLines placed = PlaceNormalLines(R);
            laidOut = placed.fits;
            for (const PlacedLine &l : placed.lines) {
                p->glyphs = l.measured.GlyphFont();
                p->anyLine = true;
                PreparedText::Line line;
                line.baseline = l.baseline;
                l.measured.Runs(l.x, line.runs);
                p->lines.append(std::move(line));
            }
        });
    }
    EndDraw();
    // Cached only when every line fits unclipped, because the cached path in Draw sets no clip.
    if (laidOut)
        m_prepared = std::move(p);
}

void TfrMemoView::ShowMemo()
{
    // The canvas font must be set before placing, since line widths and the ascent are measured
    // with it.
    AssignFont(Canvas);
    AtTextPlace([this](const QRect &R) {
        if (Alignment & frtaVertical)
            DrawRotatedLines(R);
        else
            DrawNormalLines(R);
    });
}

// Lays out or draws the lines (lines(R)) in the text's box R, with Left and Top moved for a
// middle or bottom alignment.
template <typename Lines> void TfrMemoView::AtTextPlace(Lines &&lines)
{
    // The text box is DrawRect inset by one pixel on the left, three on the right and two at the
    // bottom.
    const QRect R(QPoint(DrawRect.x() + 1, DrawRect.y()), QPoint(DrawRight() - 3, DrawBottom() - 2));
    // TextHeight is in object units until here; scaling it by ZoomY gives the drawing units the
    // shifts below need.
    TextHeight = frDrawCoord(TextHeight * ZoomY);
    const bool rotated = Alignment & frtaVertical;
    // The vertical bits are masked out of Alignment, and Top or Left is moved, only for the
    // duration of the call, so the line code sees plain top alignment. All three are restored
    // afterwards.
    if (Alignment & (frtaMiddle | frtaDown)) {
        const int savedLeft = Left, savedTop = Top;
        const qint32 savedAlign = Alignment;
        const int v = Alignment & (frtaMiddle | frtaDown);
        Alignment &= 7;
        if (rotated) {
            if (v == frtaMiddle)
                Left += (DrawRect.width() - TextHeight) / 2;
            else if (v == frtaDown)
                Left = DrawRight() - TextHeight;
        } else if (!Streaming) {
            // Example: a box 100 high and text 40 high give Top += 30.
            if (v == frtaMiddle)
                Top += (DrawRect.height() - TextHeight) / 2;
            else if (v == frtaDown)
                Top = DrawBottom() - TextHeight - 1;
        }
        lines(R);
        Left = savedLeft;
        Top = savedTop;
        Alignment = savedAlign;
    } else {
        lines(R);
    }
}

namespace {
// Splits the frame over exported lines: the first line keeps every edge but the bottom, the last
// every edge but the top, and middle lines lose both; a single line keeps the whole frame.
int exportFrame(int frameTyp, int index, int count)
{
    if (count == 1)
        return frameTyp;
    if (index == 0)
        return frameTyp & ~frftBottom;
    if (index == count - 1)
        return frameTyp & ~frftTop;
    return frameTyp & ~(frftTop | frftBottom);
}
} // namespace

void TfrMemoView::DrawNormalLines(const QRect &R)
{
    PaintNormalLines(PlaceNormalLines(R), R);
}

// The lines to draw with their places, found first: a text that stays inside the rectangle
// is drawn without a clip, which a PDF page would write out and take back for each object.
// Each line is measured once for its place, its ink and its drawing.
TfrMemoView::PlacedLines TfrMemoView::PlaceNormalLines(const QRect &R)
{
    const int extra = frRound(CharSpacing * ZoomX);
    auto width = [&](QStringView t) { return TextWidth(m_canvasFont, t, extra); };
    // Positions in 64 bits: absurd spacings or many lines must not overflow.
    qint64 y = qint64(Top) + GapY;
    // Zoomed spacing plus the canvas font height, in 64 bits like y.
    const qint64 step = qint64(frRound(LineSpacing * ZoomY)) - CanvasFontHeight();
    const int ascent = FaceAscent(Font.Name, -CanvasFontHeight());
    LinesDone = 0;
    int align = Alignment & 3;
    // Mirrors WrapMemo: the unwrapped '[' line is right-aligned so its end stays visible.
    if (EngineMode == 0 && PrintText.size() == 1 && !PrintText[0].isEmpty()
        && PrintText[0].startsWith(QLatin1Char('[')) && width(PrintText[0]) > R.width())
        align = frtaRight;
    const qint64 boxWidth = DrawRect.width();
    // Rows that can be seen: the clip rectangle within the device.
    double seenTop = R.top(), seenBottom = R.bottom();
    // The device rectangle mapped back through the inverse world transform narrows seenTop and
    // seenBottom to rows on the device; a transform that cannot be inverted leaves R's rows.
    if (Canvas && Canvas->device()) {
        bool invertible = false;
        const QTransform back = Canvas->worldTransform().inverted(&invertible);
        if (invertible) {
            const QRectF device = back.mapRect(QRectF(0, 0, Canvas->device()->width(), Canvas->device()->height()));
            seenTop = std::max(seenTop, device.top());
            seenBottom = std::min(seenBottom, device.bottom());
        }
    }
    PlacedLines placed;
    const int count = int(PrintText.size());
    for (int idx = 0; idx < count; ++idx) {
        QStringView line = PrintText[idx];
        // When streaming, lines stop before one would pass the box bottom, and LinesDone then
        // counts only the lines that fit; Print's phase 2 splits the text there.
        if (Streaming && y + step > qint64(R.y()) + R.height())
            break;
        const bool paraEnd = line.isEmpty() || line.endsWith(frParagraphMark);
        if (line.endsWith(frParagraphMark))
            line.chop(1);
        TfrMeasuredText measured(m_canvasFont, line, extra);
        const int lw = measured.Width();
        qint64 x;
        if (align == frtaRight)
            x = Left + boxWidth - GapX - lw - 1;
        else if (align == frtaCenter)
            x = Left + GapX + (boxWidth - 2 * qint64(GapX) - lw) / 2;
        else
            x = qint64(Left) + GapX;
        // Lines outside the drawing limits are counted, never drawn; lines outside
        // the clip are not drawn either.
        const bool drawable = frWithinDrawLimit(x) && frWithinDrawLimit(y);
        const qint64 cell = -qint64(CanvasFontHeight());
        // The test window reaches from one line height above y to two below, so a line partly
        // visible is still placed.
        const bool seen = double(y + 2 * cell) >= seenTop && double(y - cell) <= seenBottom;
        if (Exporting) {
            if (EngineHooks.ExportText && drawable)
                EngineHooks.ExportText(line.toString(), DrawRect, int(x), int(y), exportFrame(FrameTyp, idx, count));
        } else if (Canvas && drawable && seen) {
            const int n = countBlanks(line);
            // A paragraph's last line and a line without blanks are never stretched.
            const bool justified = align == frtaJustify && n > 0 && !paraEnd;
            placed.lines.append({line, int(x), int(y) + ascent,
                                 justified ? frClampToInt(boxWidth - 2 * qint64(GapX) - lw) : 0, justified ? n : 0,
                                 std::move(measured)});
        }
        // Lines that are skipped as undrawable or unseen still count and still advance y.
        ++LinesDone;
        y += step;
    }
    // Inside by a pixel to spare: a glyph's edge on the screen is shaded a little beyond its box.
    const QRectF inside = QRectF(R).adjusted(1, 1, -1, -1);
    // Right-to-left text is never called fitting, so it is always drawn with a clip.
    placed.fits = !(Flags & flRTLReading);
    for (qsizetype i = 0; placed.fits && i < placed.lines.size(); ++i) {
        const PlacedLine &l = placed.lines[i];
        const QRectF ink = l.blanks > 0 ? QRectF() : l.measured.Ink();
        // A justified line always counts as not fitting; other lines fit only when their ink box,
        // moved to the line's place, lies inside the shrunk box.
        placed.fits = l.blanks == 0 && (ink.isNull() || inside.contains(ink.translated(l.x, l.baseline)));
    }
    return placed;
}

void TfrMemoView::PaintNormalLines(const PlacedLines &placed, const QRect &R)
{
    if (placed.lines.isEmpty())
        return;
    const bool rtl = Flags & flRTLReading;
    const int extra = frRound(CharSpacing * ZoomX);
    // The clip is set only for text that does not fit; in that case restore also resets the layout
    // direction, otherwise it is set back by hand.
    if (!placed.fits) {
        Canvas->save();
        Canvas->setClipRect(R, Qt::IntersectClip);
    }
    const Qt::LayoutDirection direction = Canvas->layoutDirection();
    Canvas->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    for (const PlacedLine &l : placed.lines) {
        if (l.blanks > 0)
            drawJustified(Canvas, l.x, l.baseline, l.text, l.spare, l.blanks, m_canvasFont, extra);
        else if (rtl) {
            // The layout orders right-to-left text itself.
            Canvas->setFont(m_canvasFont);
            // QPainter::drawText lets the layout order right-to-left text itself, which the
            // measured runs do not do.
            Canvas->drawText(l.x, l.baseline, l.text.toString());
        }
        else
            l.measured.Draw(Canvas, l.x, l.baseline);
    }
    if (!placed.fits)
        Canvas->restore();
    else
        Canvas->setLayoutDirection(direction);
}

void TfrMemoView::DrawRotatedLines(const QRect &R)
{
    const int extra = frRound(CharSpacing * ZoomX);
    auto width = [&](const QString &t) { return TextWidth(m_canvasFont, t, extra); };
    qint64 x = qint64(Left) + GapX;
    const qint64 step = qint64(frRound(LineSpacing * ZoomX)) - CanvasFontHeight();
    const int ascent = FaceAscent(Font.Name, -CanvasFontHeight());
    LinesDone = 0;
    const int align = Alignment & 3;
    // Upright text is always clipped to the box.
    if (Canvas) {
        Canvas->save();
        Canvas->setClipRect(R, Qt::IntersectClip);
    }
    const qint64 boxHeight = DrawRect.height();
    for (QString line : std::as_const(PrintText)) {
        const bool paraEnd = line.isEmpty() || line.endsWith(frParagraphMark);
        if (line.endsWith(frParagraphMark))
            line.chop(1);
        const int lw = width(line);
        qint64 y;
        qint64 spare = 0;
        const int n = countBlanks(line);
        // After the -90° rotation text reads bottom to top, so y is where a line starts. Left
        // alignment starts at the bottom, right alignment ends the line at the top gap, and
        // justify starts at the bottom and may stretch.
        if (align == frtaLeft) {
            y = qint64(DrawBottom()) - GapY;
        } else if (align == frtaRight) {
            y = qint64(Top) + GapY + lw;
        } else if (align == frtaCenter) {
            y = DrawBottom() - GapY - (boxHeight - 2 * qint64(GapY) - lw) / 2 - 1;
        } else {
            y = Top + boxHeight - GapY;
            if (n > 0 && !paraEnd)
                spare = boxHeight - 2 * qint64(GapY) - lw;
        }
        const bool drawable = frWithinDrawLimit(x) && frWithinDrawLimit(y);
        if (Exporting) {
            if (EngineHooks.ExportText && drawable)
                EngineHooks.ExportText(line, DrawRect, int(x), align == frtaJustify ? 0 : int(y), 0);
        } else if (Canvas && drawable) {
            Canvas->save();
            Canvas->translate(double(x), double(y));
            Canvas->rotate(-90);
            if (spare > 0)
                drawJustified(Canvas, 0, ascent, line, frClampToInt(spare), n, m_canvasFont, extra);
            else
                DrawTextAt(Canvas, 0, ascent, line, m_canvasFont, extra);
            Canvas->restore();
        }
        ++LinesDone;
        x += step;
    }
    if (Canvas)
        Canvas->restore();
}

void TfrMemoView::ShowUnderlines()
{
    if (!(Flags & flUnderlines) || !Canvas)
        return;
    AssignFont(Canvas);
    const qint64 step = qint64(frRound(LineSpacing * ZoomY)) - CanvasFontHeight();
    // A step of zero or less would divide by zero in the loop bound below.
    if (step <= 0)
        return;
    Canvas->save();
    Canvas->setPen(QPen(FrColor(FrameColor), std::clamp(frRound(FrameWidth), 1, frDrawLimit), Qt::SolidLine,
                        Qt::FlatCap));
    // Lines below the device are not drawn (a stored height may be absurd).
    const int limit = Canvas->device() ? Canvas->device()->height() : 0;
    const qint64 first = qint64(Top) + GapY + frRound(2 * ZoomY) - CanvasFontHeight();
    // One rule per whole line slot in Height: Height 60 with step 15 draws four.
    for (qint64 i = 0; i < Height / step; ++i) {
        const qint64 y = first + i * step;
        // A device height of 0 means no device limit; frDrawLimit still stops the loop.
        if ((y > limit && limit > 0) || y > frDrawLimit)
            break;
        if (y < -frDrawLimit)
            continue;
        Canvas->drawLine(Left, int(y), Left + Width - 2, int(y));
    }
    Canvas->restore();
}

int TfrMemoView::CalcWidth(const QStringList &lines)
{
    QString text = lines.join(QLatin1String("\r\n"));
    // Paragraph marks are removed so they neither add width nor hide a break.
    text.remove(frParagraphMark);
    AssignFont(Canvas);
    const int extra = frRound(CharSpacing * ZoomX);
    int w = 0;
    for (const QString &l : splitText(text))
        w = qMax(w, TextWidth(m_canvasFont, l, extra));
    return frRound(w / ZoomX + FrameWidth + 2.0 * GapX + 1);
}

// ---------------------------------------------------------------------------
// Printing, measuring and splitting

void TfrMemoView::Print(QIODevice &stream)
{
    AttachCanvas(nullptr);
    Streaming = true;
    // Phase 0 means CalcHeight did not run first, so the script and expansion happen here.
    if (PrintPhase == 0) {
        if (EngineHooks.RunScript)
            EngineHooks.RunScript(this);
        if (EngineHooks.HasBeforePrintHandler && EngineHooks.HasBeforePrintHandler()) {
            PrintText = Memo;
            if (EngineHooks.BeforePrintObject)
                EngineHooks.BeforePrintObject(PrintText, this);
            // A handler that left the text unchanged gets it expanded; one that changed it keeps
            // its own text.
            if (PrintText == Memo)
                ExpandMemo();
        } else {
            ExpandMemo();
        }
    }
    // Highlight, band alignment and the tag change the object only while it is printed; they are
    // restored below.
    const TfrFont savedFont = Font;
    const qint32 savedFill = FillColor;
    const QString savedTag = Tag;
    const quint8 savedAlign = BandAlign;
    if (Visible) {
        if (!HighlightCondition.isEmpty() && EngineHooks.Evaluate) {
            try {
                const QVariant v = EngineHooks.Evaluate(HighlightCondition);
                // Any nonzero result applies the highlight.
                if (v.toDouble() != 0) {
                    Font.Style = IntToFontStyles(HighlightFontStyle);
                    Font.Color = HighlightFontColor;
                    FillColor = HighlightFillColor;
                }
            } catch (...) {
                // A faulty condition prints the object without highlight.
            }
        }
        // Phase 2 prints one part of a split object. Drawing in streaming mode counts in LinesDone
        // how many wrapped lines fit. Those lines are printed now, and the rest, kept through
        // WrapBuffer, remain in PrintText for the next part.
        if (PrintPhase == 2) {
            BeginDraw();
            ShowMemo();
            WrapBuffer = PrintText;
            PrintText = PrintText.mid(0, LinesDone);
            if (!PrintText.join(QString()).contains(frParagraphMark))
                PrintText << QString(frParagraphMark);
            EndDraw();
        }
        const qint32 savedFormat = DisplayFormat;
        // The tag's variables expand without the object's display format.
        DisplayFormat = 0;
        if (Tag.contains(QLatin1Char('[')))
            ExpandVariables(Tag);
        DisplayFormat = savedFormat;
        TfrBandGeometry band;
        if (EngineHooks.CurrentBandGeometry && EngineHooks.CurrentBandGeometry(band)) {
            // Bottom alignment places the object against the band's bottom edge. Width alignment
            // applies only to band types 18 to 20.
            if (BandAlign == baBottom) {
                Top = band.Top + band.Height - Height;
                BandAlign = baNone;
            } else if (BandAlign == baTop) {
                Top = band.Top;
            } else if (BandAlign == baWidth && band.Type >= 18 && band.Type <= 20) {
                Width = band.Width;
                BandAlign = baNone;
            }
        }
        const QString text = PrintText.join(QLatin1String("\r\n"));
        // With Suppress set, a text equal to the last printed one writes no record.
        if (!((Flags & flSuppress) && text == LastValue)) {
            WritePreparedRecord(stream);
            if (Flags & flSuppress)
                LastValue = text;
        }
        if (PrintPhase == 2)
            PrintText = WrapBuffer.mid(LinesDone);
        Font = savedFont;
        FillColor = savedFill;
        Tag = savedTag;
        BandAlign = savedAlign;
    }
    // Reset so the next Print without a CalcHeight runs the script again.
    PrintPhase = 0;
}

int TfrMemoView::CalcHeight()
{
    // Phase 1 tells the following Print that the script and expansion have already run.
    PrintPhase = 1;
    AttachCanvas(nullptr);
    if (EngineHooks.RunScript)
        EngineHooks.RunScript(this);
    int result = 0;
    if (!Visible)
        return result;
    PrintText = Memo;
    if (EngineHooks.BeforePrintObject)
        EngineHooks.BeforePrintObject(PrintText, this);
    if (PrintText == Memo)
        ExpandMemo();
    const TfrFont savedFont = Font;
    const qint32 savedFill = FillColor;
    if (!HighlightCondition.isEmpty() && EngineHooks.Evaluate) {
        try {
            if (EngineHooks.Evaluate(HighlightCondition).toDouble() != 0) {
                Font.Style = IntToFontStyles(HighlightFontStyle);
                Font.Color = HighlightFontColor;
                FillColor = HighlightFillColor;
            }
        } catch (...) {
        }
    }
    BeginDraw();
    if (!PrintText.isEmpty()) {
        WrapMemo();
        PrintText = WrapBuffer;
        result = TextHeight;
        const QString text = PrintText.join(QLatin1String("\r\n"));
        // A suppressed duplicate takes no height.
        if ((Flags & flSuppress) && text == LastValue)
            result = 0;
        // LastValue is updated here only during the first of two passes; Print updates it when the
        // record is written.
        if ((Flags & flSuppress) && EngineHooks.FirstPassOfTwo && EngineHooks.FirstPassOfTwo())
            LastValue = text;
    }
    EndDraw();
    // The highlight font affects only the measurement; the design values come back.
    Font = savedFont;
    FillColor = savedFill;
    return result;
}

int TfrMemoView::MinHeight()
{
    LineStep = frClampToInt(qint64(LineSpacing) + qBound(1, FontPixelHeight(Font.Size), 4096));
    // Example: FrameWidth 1, GapY 2, LineSpacing 2 and a 13-pixel font give 2 + 4 + 15 = 21.
    return frClampToInt(qint64(frRound(2 * FrameWidth)) + 2 * qint64(GapY) + LineStep);
}

int TfrMemoView::RemainHeight()
{
    LineStep = frClampToInt(qint64(LineSpacing) + qBound(1, FontPixelHeight(Font.Size), 4096));
    const qint64 fw = frRound(2 * FrameWidth);
    // A step of zero or less would divide by zero in the modulo below.
    if (LineStep <= 0)
        return frClampToInt(2 * qint64(GapY) + fw);
    // Example: Height 100, frame 2, GapY 2 and LineStep 15 give (94 % 15) + 4 + 2 = 10.
    return frClampToInt(((Height - fw - 2 * qint64(GapY)) % LineStep) + 2 * qint64(GapY) + fw);
}

void TfrMemoView::ExportData()
{
    TfrView::ExportData();
    Exporting = true;
    // With no canvas and Exporting set, Draw hands every line to the ExportText hook instead.
    Draw(nullptr);
    Exporting = false;
}

// ---------------------------------------------------------------------------
// Display format

namespace {
const char *const kCategories[] = {"文本", "数字", "日期", "时间", "布尔"};
// Rows follow kCategories; empty names are skipped when a row fills the type list.
const char *const kTypeNames[5][5] = {
    {"[无]", "", "", "", ""},
    {"1234,5", "1234,50", "1 234,5", "1 234,50", "自定义"},
    {"98.11.15", "1998.11.15", "1998年11月15日", "1998年11月15日", "自定义"},
    {"02:43:35", "2:43:35", "02:43", "2:43", "自定义"},
    {"0;1", "否;是", "_;x", "假;真", "自定义"},
};
} // namespace

// Packs category in bits 24-27, type in 16-23, decimals in 8-15 and the separator's low byte in
// 0-7. Category 1, type 1, "2" and "." give 0x0101022E. Unreadable decimals give 0, an empty
// separator gives ',', and out-of-range parts are masked.
qint32 MakeFormatCode(int category, int type, const QString &decimals, const QString &separator)
{
    bool ok = false;
    int dec = decimals.trimmed().toInt(&ok);
    if (!ok)
        dec = 0;
    const int sep = separator.isEmpty() ? ',' : separator.at(0).unicode() & 0xFF;
    return qint32((quint32(category & 0xF) << 24) | (quint32(type & 0xFF) << 16) | (quint32(dec & 0xFF) << 8)
                  | quint32(sep));
}

TfrFmtForm::TfrFmtForm(qint32 format, const QString &formatText, QWidget *parent)
    : QDialog(parent), m_format(format), m_formatText(formatText)
{
    setWindowTitle(QStringLiteral("变量格式"));
    auto *grid = new QGridLayout(this);
    CatLB = new QListWidget(this);
    CatLB->setObjectName(QStringLiteral("CatLB"));
    TypeLB = new QListWidget(this);
    TypeLB->setObjectName(QStringLiteral("TypeLB"));
    DecLabel = new QLabel(QStringLiteral("小数位(&D)"), this);
    SplLabel = new QLabel(QStringLiteral("小数位分隔符(&s)"), this);
    FormatLabel = new QLabel(QStringLiteral("自定义格式(&f)"), this);
    DecEdit = new QLineEdit(this);
    DecEdit->setObjectName(QStringLiteral("DecEdit"));
    SplEdit = new QLineEdit(this);
    SplEdit->setObjectName(QStringLiteral("SplEdit"));
    SplEdit->setMaxLength(1);
    FormatEdit = new QLineEdit(this);
    FormatEdit->setObjectName(QStringLiteral("FormatEdit"));
    DecLabel->setBuddy(DecEdit);
    SplLabel->setBuddy(SplEdit);
    FormatLabel->setBuddy(FormatEdit);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确认"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(CatLB, 0, 0);
    grid->addWidget(TypeLB, 0, 1);
    grid->addWidget(DecLabel, 1, 0);
    grid->addWidget(DecEdit, 1, 1);
    grid->addWidget(SplLabel, 2, 0);
    grid->addWidget(SplEdit, 2, 1);
    grid->addWidget(FormatLabel, 3, 0);
    grid->addWidget(FormatEdit, 3, 1);
    grid->addWidget(buttons, 4, 0, 1, 2);

    for (const char *c : kCategories)
        CatLB->addItem(QString::fromUtf8(c));
    // Category bits above 4 are clamped to the last category; a type beyond the list leaves the
    // first type selected.
    const int cat = qBound(0, int((quint32(format) >> 24) & 0xF), 4);
    CatLB->setCurrentRow(cat);
    FillTypes(cat);
    const int type = int((quint32(format) >> 16) & 0xFF);
    if (type < TypeLB->count())
        TypeLB->setCurrentRow(type);
    TypeChanged();
    // Connected only after the initial selection; otherwise setting the stored type would fire
    // this handler and reset the type to 0.
    connect(CatLB, &QListWidget::currentRowChanged, this, [this](int row) {
        FillTypes(row);
        TypeLB->setCurrentRow(0);
        TypeChanged();
    });
    connect(TypeLB, &QListWidget::currentRowChanged, this, [this](int) { TypeChanged(); });
}

void TfrFmtForm::FillTypes(int category)
{
    // Blocked so that clearing and refilling the list do not call TypeChanged with a row that is
    // about to change.
    const QSignalBlocker block(TypeLB);
    TypeLB->clear();
    if (category < 0 || category > 4)
        return;
    for (const char *t : kTypeNames[category])
        if (*t)
            TypeLB->addItem(QString::fromUtf8(t));
    TypeLB->setCurrentRow(0);
}

void TfrFmtForm::TypeChanged()
{
    const bool number = CatLB->currentRow() == 1;
    DecLabel->setEnabled(number);
    DecEdit->setEnabled(number);
    SplLabel->setEnabled(number);
    SplEdit->setEnabled(number);
    if (number) {
        // Shows the decimals and separator from the stored code, not what was typed before a
        // switch of category.
        DecEdit->setText(QString::number((quint32(m_format) >> 8) & 0xFF));
        SplEdit->setText(QString(QChar(ushort(m_format & 0xFF))));
    } else {
        DecEdit->clear();
        SplEdit->clear();
    }
    const bool custom = TypeLB->currentRow() == 4;
    FormatLabel->setEnabled(custom);
    FormatEdit->setEnabled(custom);
    FormatEdit->setText(custom ? m_formatText : QString());
}

void TfrFmtForm::accept()
{
    // No selected type counts as type 0. Disabled fields give 0 decimals and the ',' separator.
    m_format = MakeFormatCode(CatLB->currentRow(), qMax(0, TypeLB->currentRow()),
                              DecEdit->isEnabled() ? DecEdit->text() : QString(), SplEdit->text());
    // Custom text is kept only when the custom type is chosen; otherwise the old text stays.
    if (FormatEdit->isEnabled())
        m_formatText = FormatEdit->text();
    QDialog::accept();
}

void TfrMemoView::EditFormat()
{
    TfrFmtForm form(DisplayFormat, FormatText);
    if (orv::prompt().runModal(&form) != QDialog::Accepted)
        return;
    // Applied to every selected object, but only text objects take the format.
    ApplyToSelection(this, 8, [&form](TfrView *v) {
        if (dynamic_cast<TfrMemoView *>(v)) {
            v->DisplayFormat = form.Format();
            v->FormatText = form.FormatText();
        }
    });
}

void TfrMemoView::DefinePopupMenu(QMenu *menu)
{
    if (!menu)
        return;
    QObject::connect(menu->addAction(QStringLiteral("变量格式...")), &QAction::triggered, [this] { EditFormat(); });
    QObject::connect(menu->addAction(QStringLiteral("字体...")), &QAction::triggered, [this] {
        if (EditorHooks.Font)
            EditorHooks.Font(this);
    });
    QObject::connect(menu->addAction(QStringLiteral("清除内容")), &QAction::triggered, [this] {
        // Clears both the text and the script of every selected object.
        ApplyToSelection(this, 4, [](TfrView *v) {
            v->Memo.clear();
            v->Script.clear();
        });
    });
    TfrView::DefinePopupMenu(menu);
    const QList<QPair<const char *, quint16>> items = {
        {"自动折行", flWordWrap}, {"自动大小", flAutoWidth}, {"只能是文本", flTextOnly},
        {"压缩重复值", flSuppress}, {"隐藏零值", flHideZeros}, {"下划线", flUnderlines}};
    for (const auto &it : items) {
        QAction *a = menu->addAction(QString::fromUtf8(it.first));
        a->setCheckable(true);
        // The check mark shows this object's flag; choosing it sets or clears the bit on every
        // selected text object.
        a->setChecked(Flags & it.second);
        const quint16 bit = it.second;
        QObject::connect(a, &QAction::triggered, [this, bit](bool on) {
            ApplyToSelection(this, 8, [bit, on](TfrView *v) {
                if (dynamic_cast<TfrMemoView *>(v))
                    v->Flags = on ? (v->Flags | bit) : (v->Flags & ~bit);
            });
        });
    }
}

void TfrMemoView::ShowEditor()
{
    // Without an editor hook, the request does nothing.
    if (EditorHooks.Memo)
        EditorHooks.Memo(this);
}
