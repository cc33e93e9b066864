/*
 * Implements the common base of report objects: property access by name, the object record on a
 * stream, scaling to device coordinates, painting background and frame, band alignment, and the
 * printed record. Drawing needs BeginDraw first, which saves the stored geometry and replaces it
 * with zoomed device values. Then come ShowBackground and ShowFrame, and finally EndDraw to put
 * the stored values back. Printing runs BeginPrint, which attaches the canvas and band-aligns the
 * object, before writing the record. Designer and engine callbacks come through the globals
 * EditorHooks and EngineHooks, and TfrNameScope keeps a stack of name sets used when names are
 * made.
 */
#include "report/engine/frview.h"
#include "report/engine/frstatescope.h"

#include "report/engine/frcontrol.h"
#include "report/engine/frfonts.h"
#include "report/engine/frglobals.h"
#include "report/engine/frparser.h"

#include <QBuffer>
#include <QMenu>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

// Callbacks set by the designer. Each is tested before use, so the engine also runs with none of
// them set.
TfrEditorHooks EditorHooks;

// Applies change to every selected object, or to self alone when no selection hook is set. Objects
// whose Restrictions share a bit with restriction are skipped. BeforeChange and AfterChange
// bracket the whole batch as one step.
void ApplyToSelection(TfrView *self, quint16 restriction, const std::function<void(TfrView *)> &change)
{
    if (EditorHooks.BeforeChange)
        EditorHooks.BeforeChange();
    std::vector<TfrView *> targets;
    if (EditorHooks.SelectedObjects)
        targets = EditorHooks.SelectedObjects();
    else
        targets = {self};
    // The designer keeps the step only when an object changed; it ends the step also when
    // a change failed half-way.
    try {
        for (TfrView *v : targets)
            if (v && !(v->Restrictions & restriction))
                change(v);
    } catch (...) {
        // AfterChange runs before the exception travels on, so every BeforeChange here is matched.
        if (EditorHooks.AfterChange)
            EditorHooks.AfterChange();
        throw;
    }
    if (EditorHooks.AfterChange)
        EditorHooks.AfterChange();
}

int frRound(double v)
{
    // Default rounding mode: halves to even. Stored geometry may be absurd: saturate.
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v);
    // Values at or beyond the int range clamp to its ends: 3e9 gives 2147483647.
    if (r <= -2147483648.0)
        return std::numeric_limits<int>::min();
    if (r >= 2147483647.0)
        return std::numeric_limits<int>::max();
    return int(r);
}

int frDrawCoord(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v);
    // Unlike frRound, this saturates at ±frDrawLimit; NaN gives 0.
    return int(std::clamp(r, double(-frDrawLimit), double(frDrawLimit)));
}

int frClampToInt(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

namespace {
// Drops one trailing line break, then splits at CRLF, LF or a lone CR. So "a\r\nb\r\n" gives two
// lines and "a\n\n" gives "a" and an empty line. Empty text gives no lines at all, not one empty
// line.
QStringList splitLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString t = text;
    if (t.endsWith(QLatin1String("\r\n")))
        t.chop(2);
    else if (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')))
        t.chop(1);
    static const QRegularExpression re(QStringLiteral("\r\n|\n|\r"));
    return t.split(re);
}

// Wraps one hook member. The hook is looked up in EditorHooks when the editor runs, so a hook set
// after DefinePropList is still found.
TfrPropEditor editorOf(std::function<void(TfrView *)> TfrEditorHooks::*hook, TfrView *v)
{
    return [hook, v] {
        if (EditorHooks.*hook)
            (EditorHooks.*hook)(v);
    };
}
} // namespace

// DisplayFormat packs the decimals count above the low byte and the separator character in the low
// byte: 2 * 256 + 46 = 558.
TfrView::TfrView()
{
    // Two decimals and the locale's separator preset for a later number format.
    DisplayFormat = 2 * 256 + '.';
}

TfrView::~TfrView()
{
    // The engine state and CurrentView drop this object, so neither keeps a pointer to a destroyed
    // view.
    TfrEngineStateScope::Forget(this);
    if (CurrentView == this)
        CurrentView = nullptr;
}

// ---------------------------------------------------------------------------
// Property interface

void TfrView::DefinePropList()
{
    // The list is rebuilt from scratch on each call.
    ClearPropList();
    AddProperty(QStringLiteral("Name"), 0x101);
    AddProperty(QStringLiteral("Left"), 0x80);
    AddProperty(QStringLiteral("Top"), 0x80);
    AddProperty(QStringLiteral("Width"), 0x80);
    AddProperty(QStringLiteral("Height"), 0x80);
    AddProperty(QStringLiteral("Flags"), 0);
    const QString cls = ClassName();
    // Band and subreport views get no frame, fill, Tag or BandAlign entries.
    if (cls != QLatin1String("TfrBandView") && cls != QLatin1String("TfrSubReportView")) {
        AddProperty(QStringLiteral("FrameTyp"), 2);
        AddProperty(QStringLiteral("FrameWidth"), 0x84);
        AddProperty(QStringLiteral("FrameColor"), 0x10);
        // The enum names map in order to the values 0 to 5 that FrameStyle holds.
        AddEnumProperty(QStringLiteral("FrameStyle"),
                        QStringLiteral("psSolid;psDash;psDot;psDashDot;psDashDotDot;psDouble"),
                        {0, 1, 2, 3, 4, 5});
        AddProperty(QStringLiteral("FillColor"), 0x10);
        AddProperty(QStringLiteral("Tag"), 0x140, editorOf(&TfrEditorHooks::Tag, this));
        AddEnumProperty(QStringLiteral("BandAlign"),
                        QStringLiteral("baNone;baLeft;baRight;baCenter;baWidth;baBottom;baTop;baRest"),
                        {0, 1, 2, 3, 4, 5, 6, 7});
    }
    AddProperty(QStringLiteral("Visible"), 8);
    AddProperty(QStringLiteral("Memo"), 0x140, editorOf(&TfrEditorHooks::Memo, this));
    AddProperty(QStringLiteral("Memo.Count"), 0);
    AddProperty(QStringLiteral("Restrictions"), 0x40, editorOf(&TfrEditorHooks::Restrictions, this));
}

void TfrView::SetPropValue(const QString &name, const QVariant &value)
{
    // Names match without case, and an unknown name is ignored. QVariant's conversions turn an
    // unconvertible value into 0 or empty. DATAFIELD replaces the whole Memo, though reading it
    // returns only the first line; STRETCHED sets bit 1 of Flags.
    const QString n = name.toUpper();
    if (n == QLatin1String("NAME")) Name = value.toString();
    else if (n == QLatin1String("LEFT")) Left = value.toInt();
    else if (n == QLatin1String("TOP")) Top = value.toInt();
    else if (n == QLatin1String("WIDTH")) Width = value.toInt();
    else if (n == QLatin1String("HEIGHT")) Height = value.toInt();
    else if (n == QLatin1String("FLAGS")) Flags = quint16(value.toInt());
    else if (n == QLatin1String("FRAMETYP")) FrameTyp = quint16(value.toInt());
    else if (n == QLatin1String("FRAMEWIDTH")) FrameWidth = value.toDouble();
    else if (n == QLatin1String("FRAMECOLOR")) FrameColor = value.toInt();
    else if (n == QLatin1String("FRAMESTYLE")) FrameStyle = quint16(value.toInt());
    else if (n == QLatin1String("FILLCOLOR")) FillColor = value.toInt();
    else if (n == QLatin1String("VISIBLE")) Visible = value.toBool();
    else if (n == QLatin1String("MEMO") || n == QLatin1String("DATAFIELD")) Memo = splitLines(value.toString());
    else if (n == QLatin1String("GAPX")) GapX = value.toInt();
    else if (n == QLatin1String("GAPY")) GapY = value.toInt();
    else if (n == QLatin1String("STRETCHED")) SetFlag(1, value.toBool());
    else if (n == QLatin1String("BANDALIGN")) BandAlign = quint8(value.toInt());
    else if (n == QLatin1String("TAG")) Tag = value.toString();
    else if (n == QLatin1String("RESTRICTIONS")) Restrictions = quint16(value.toInt());
}

QVariant TfrView::GetPropValue(const QString &name)
{
    // MEMO is joined with CRLF, a break SetPropValue also splits on. Names not handled here go to
    // TfrObject.
    const QString n = name.toUpper();
    if (n == QLatin1String("NAME")) return Name;
    if (n == QLatin1String("LEFT")) return Left;
    if (n == QLatin1String("TOP")) return Top;
    if (n == QLatin1String("WIDTH")) return Width;
    if (n == QLatin1String("HEIGHT")) return Height;
    if (n == QLatin1String("FLAGS")) return int(Flags);
    if (n == QLatin1String("FRAMETYP")) return int(FrameTyp);
    if (n == QLatin1String("FRAMEWIDTH")) return FrameWidth;
    if (n == QLatin1String("FRAMECOLOR")) return FrameColor;
    if (n == QLatin1String("FRAMESTYLE")) return int(FrameStyle);
    if (n == QLatin1String("FILLCOLOR")) return FillColor;
    if (n == QLatin1String("VISIBLE")) return Visible;
    if (n == QLatin1String("MEMO")) return Memo.join(QLatin1String("\r\n"));
    if (n == QLatin1String("GAPX")) return GapX;
    if (n == QLatin1String("GAPY")) return GapY;
    if (n == QLatin1String("STRETCHED")) return bool(Flags & 1);
    if (n == QLatin1String("BANDALIGN")) return int(BandAlign);
    if (n == QLatin1String("DATAFIELD")) return Memo.isEmpty() ? QString() : Memo.first();
    if (n == QLatin1String("TAG")) return Tag;
    if (n == QLatin1String("MEMO.COUNT")) return int(Memo.size());
    if (n == QLatin1String("RESTRICTIONS")) return int(Restrictions);
    return TfrObject::GetPropValue(name);
}

void TfrView::DoMethod(const QString &methodName, const QVariant &par1, const QVariant &par2,
                       const QVariant &par3, QVariant &val)
{
    // TfrObject's methods run first. Memo's string methods are tried only when those left val
    // null. HIDE and SHOW then switch Visible through SetPropValue, whatever val holds.
    TfrObject::DoMethod(methodName, par1, par2, par3, val);
    if (val.isNull())
        DoStringsMethod(Memo, methodName, QStringLiteral("MEMO"), par1, par2, par3, val);
    if (methodName == QLatin1String("HIDE"))
        SetPropValue(QStringLiteral("Visible"), false);
    else if (methodName == QLatin1String("SHOW"))
        SetPropValue(QStringLiteral("Visible"), true);
}

void TfrStretcheable::DoMethod(const QString &methodName, const QVariant &par1, const QVariant &par2,
                               const QVariant &par3, QVariant &val)
{
    TfrView::DoMethod(methodName, par1, par2, par3, val);
    // CALCHEIGHT overwrites val after the base methods, so a stretchable view answers it with its
    // own CalcHeight.
    if (methodName == QLatin1String("CALCHEIGHT"))
        val = CalcHeight();
}

// ---------------------------------------------------------------------------
// Simple operations

void TfrView::GetBlob(const QVariant &) {}
void TfrView::OnHook(TfrView *) {}
void TfrView::Loaded() {}
void TfrView::Resized() {}
void TfrView::ShowEditor() {}

void TfrView::SetBounds(int left, int top, int width, int height)
{
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

namespace {
// The innermost live TfrNameScope. Each scope links to the one it replaced, so scopes must end in
// the reverse order of their creation.
TfrNameScope *g_nameScope = nullptr;
// Numbers tried per base name before giving up without a name.
constexpr int kMaxNameNumber = 10000;
} // namespace

TfrNameScope::TfrNameScope() : m_outer(g_nameScope) { g_nameScope = this; }
TfrNameScope::~TfrNameScope() { g_nameScope = m_outer; }
TfrNameScope *TfrNameScope::Active() { return g_nameScope; }

void TfrNameScope::Add(const QString &name)
{
    // Names are stored case-folded, so "Memo1" and "MEMO1" are the same name. Empty names are
    // never stored.
    if (!name.isEmpty())
        m_names.insert(name.toCaseFolded());
}

bool TfrNameScope::Contains(const QString &name) const { return m_names.contains(name.toCaseFolded()); }

QString TfrNameScope::Unique(const QString &baseName)
{
    // Names are only added while a scope lives, so the first free number never goes down.
    int &i = m_firstCandidate[baseName.toCaseFolded()];
    // Counters are kept per case-folded base name. Unique does not add its answer, so two calls
    // without Add return the same name.
    if (i < 1)
        i = 1;
    for (; i <= kMaxNameNumber; ++i) {
        const QString candidate = baseName + QString::number(i);
        if (!Contains(candidate))
            return candidate;
    }
    // Every number up to kMaxNameNumber is taken: the answer is an empty name.
    return QString();
}

void TfrView::CreateUniqueName()
{
    // The old name is cleared first. If no number is free, the view is left without a name.
    Name.clear();
    if (TfrNameScope *scope = TfrNameScope::Active()) {
        const QString n = scope->Unique(BaseName);
        if (!n.isEmpty()) {
            SetPropValue(QStringLiteral("Name"), n);
            scope->Add(n);
        }
        return;
    }
    // A control's name must also be free among the controls of the dialog form.
    QWidget *dialogForm = dynamic_cast<TfrControl *>(this) ? frDialogForm() : nullptr;
    for (int i = 1; i <= kMaxNameNumber; ++i) {
        const QString candidate = BaseName + QString::number(i);
        // Without a scope, each candidate is checked through FindObject. For controls, it is also
        // checked against the dialog form's direct children by object name. The first free
        // candidate is taken.
        if (EngineHooks.FindObject && EngineHooks.FindObject(candidate))
            continue;
        if (dialogForm && dialogForm->findChild<QObject *>(candidate, Qt::FindDirectChildrenOnly))
            continue;
        SetPropValue(QStringLiteral("Name"), candidate);
        return;
    }
}

void TfrView::Assign(TfrView &source)
{
    // Copies through a temporary in-memory record. Version 25 and record mode 0 on both sides send
    // the full record, name included, out and back, so the copy gets every stored field of source.
    // source's RecordMode is left at 0.
    Name = source.Name;
    TypeCode = source.TypeCode;
    Selected = source.Selected;
    StreamVersion = 25;
    source.RecordMode = 0;
    RecordMode = 0;
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    // Lives across both SaveToStream and LoadFromStream on the same buffer.
    const TfrLongTexts longTexts(buf);
    source.SaveToStream(buf);
    // Rewound so the load reads what the save just wrote.
    buf.seek(0);
    LoadFromStream(buf);
}

void TfrView::ExpandVariables(QString &s)
{
    // The parser's scanner: a "]" inside a quoted literal does not close the
    // bracket, and an unclosed "[" takes the rest of the text as its expression.
    if (!EngineHooks.ExpandBracket || !s.contains(QLatin1Char('[')))
        return;
    s = frExpandBrackets(s, EngineHooks.ExpandBracket);
}

// ---------------------------------------------------------------------------
// Record head

qint32 TfrView::EncodeFrameWidth(double w)
{
    // Whole widths 0 to 10 are stored as they are, while 1.5 is stored as 1500 and 12 as 12000.
    if (w == std::floor(w) && w >= 0 && w <= 10)
        return qint32(w);
    // Fractions, and whole widths above 10, as thousandths: both read back unchanged.
    return qint32(std::llround(w * 1000));
}

double TfrView::DecodeFrameWidth(qint32 stored)
{
    // A frame has no negative width; reading one as such would grow with every save.
    if (stored < 0)
        return 0.0;
    qint64 v = stored;
    // Stored values up to 10 are whole widths and larger ones are thousandths: 3 reads as 3.0,
    // 1500 as 1.5, 12000 as 12.0.
    if (v <= 10)
        v *= 1000;
    return double(v) / 1000.0;
}

void TfrView::SaveToStream(QIODevice &s)
{
    WriteStreamString(s, Name);
    // The record major version is always written as 2, so a record saved here is read back with
    // its BandAlign.
    WriteStreamByte(s, 2);
    WriteStreamByte(s, RecordMinor);
    WriteStreamInt(s, Left);
    WriteStreamInt(s, Top);
    WriteStreamInt(s, Width);
    WriteStreamInt(s, Height);
    WriteStreamWord(s, qint16(Flags));
    WriteStreamWord(s, qint16(FrameTyp));
    WriteStreamInt(s, EncodeFrameWidth(FrameWidth));
    WriteStreamInt(s, FrameColor);
    WriteStreamWord(s, qint16(FrameStyle));
    WriteStreamInt(s, FillColor);
    // Record mode 0 writes the template fields. Other modes write the printed lines in their
    // place, and LoadFromStream reads those lines into Memo.
    if (RecordMode == 0) {
        WriteStreamInt(s, DisplayFormat);
        WriteStreamString(s, FormatText);
        WriteStreamStrings(s, Memo);
        WriteStreamStrings(s, Script);
        WriteStreamWord(s, Visible ? qint16(-1) : qint16(0));
    } else {
        WriteStreamStrings(s, PrintText);
    }
    // The fields from here on are read back only when StreamVersion is at least 24.
    WriteStreamWord(s, qint16(Restrictions));
    WriteStreamString(s, Tag);
    WriteStreamInt(s, GapX);
    WriteStreamInt(s, GapY);
    WriteStreamByte(s, BandAlign);
}

void TfrView::LoadFromStream(QIODevice &s)
{
    // Records before version 24 hold no name, except version 23 in record mode 0. For the others a
    // new unique name is made.
    if (StreamVersion >= 24 || (StreamVersion == 23 && RecordMode == 0))
        Name = ReadVersionedString(s);
    else
        CreateUniqueName();
    // The record version and the geometry, frame and fill: one run of numbers.
    const bool versioned = StreamVersion >= 24;
    // The head is read as one run, whose size depends on whether the two record-version bytes are
    // present.
    TfrFieldRun head(s, versioned ? 36 : 34);
    if (versioned) {
        RecordMajor = head.Byte();
        RecordMinor = head.Byte();
    } else {
        // Older records carry no record version and none of its later fields.
        RecordMajor = 0;
        RecordMinor = 0;
    }
    Left = head.Int();
    Top = head.Int();
    Width = head.Int();
    Height = head.Int();
    Flags = quint16(head.Word());
    FrameTyp = quint16(head.Word());
    FrameWidth = DecodeFrameWidth(head.Int());
    FrameColor = head.Int();
    FrameStyle = quint16(head.Word());
    FillColor = head.Int();
    if (RecordMode == 0) {
        DisplayFormat = ReadStreamInt(s);
        FormatText = ReadVersionedString(s);
    }
    // Memo is read in every record mode. Script and Visible are read only in record mode 0, from
    // version 23 on.
    Memo = ReadVersionedStrings(s);
    if (StreamVersion >= 23 && RecordMode == 0) {
        Script = ReadVersionedStrings(s);
        Visible = ReadStreamWord(s) != 0;
    }
    if (StreamVersion >= 24) {
        Restrictions = quint16(ReadStreamWord(s));
        Tag = ReadStreamString(s);
        // The gap run holds BandAlign only when the record's major version is above 1. Older
        // records keep the BandAlign already set.
        TfrFieldRun gaps(s, RecordMajor > 1 ? 9 : 8);
        GapX = gaps.Int();
        GapY = gaps.Int();
        if (RecordMajor > 1)
            BandAlign = gaps.Byte();
    }
}

// ---------------------------------------------------------------------------
// Drawing coordinates

void TfrView::BeginDraw()
{
    // Stored geometry, frame width and gaps are saved for EndDraw. A second BeginDraw without
    // EndDraw in between would save already zoomed values.
    SavedX = Left;
    SavedY = Top;
    SavedDX = Width;
    SavedDY = Height;
    SavedFrameWidth = FrameWidth;
    SavedGapX = GapX;
    SavedGapY = GapY;
    // In engine mode 0, drawing is at zoom 1 and offset 0, whatever was set before.
    if (EngineMode == 0) {
        ZoomX = ZoomY = 1;
        OffsetX = OffsetY = 0;
    }
    // Every step in doubles, saturated at the drawing limit (see frDrawLimit).
    Left = frDrawCoord(std::nearbyint(Left * ZoomX) + OffsetX);
    Top = frDrawCoord(std::nearbyint(Top * ZoomY) + OffsetY);
    Width = frDrawCoord(ZoomX * Width);
    Height = frDrawCoord(ZoomY * Height);
    const double w = SavedFrameWidth;
    // The frame width is split around the line: ex and ey lie inside the left and top edges, bx
    // and by at the right and bottom. For width 3 at zoom 1, ex = 1 and bx = 2, because 1.5 rounds
    // half to even.
    const int ex = frDrawCoord((w * ZoomX - 1) / 2), bx = frDrawCoord(w * ZoomX / 2);
    const int ey = frDrawCoord((w * ZoomY - 1) / 2), by = frDrawCoord(w * ZoomY / 2);
    FrameWidth = w * ZoomX;
    // Gaps grow by the frame's share, so content starts inside the frame. GapY adds only half of
    // by, e.g. 1 for by = 2.
    GapX = frDrawCoord(std::nearbyint(GapX * ZoomX) + bx);
    GapY = frDrawCoord(std::nearbyint(GapY * ZoomY) + by / 2);
    // The edges do not come from Left + Width. With zoom 1.5, Left 10 and Width 15 give Left 15
    // and Width 22 (22.5 to even). RightEdge instead rounds (10 + 15) * 1.5 = 37.5 to 38.
    int x2 = RightEdge();
    int y2 = BottomEdge();
    if (FrameTyp & frftRight)
        x2 -= bx;
    if (FrameTyp & frftBottom)
        y2 -= by;
    const int l = Left + ((FrameTyp & frftLeft) ? ex : 0);
    const int t = Top + ((FrameTyp & frftTop) ? ey : 0);
    DrawRect = QRect(QPoint(l, t), QPoint(x2, y2)); // exclusive edges x2 + 1, y2 + 1
}

// Edges are computed in double from the saved stored values, so each edge is rounded once and
// neighbours sharing an edge meet. They are valid only after BeginDraw has saved those values.
int TfrView::RightEdge() const { return frDrawCoord((double(SavedX) + SavedDX) * ZoomX + OffsetX); }
int TfrView::BottomEdge() const { return frDrawCoord((double(SavedY) + SavedDY) * ZoomY + OffsetY); }

void TfrView::EndDraw()
{
    // Restores what BeginDraw replaced; zoom, offset and DrawRect stay as they are.
    Left = SavedX;
    Top = SavedY;
    Width = SavedDX;
    Height = SavedDY;
    FrameWidth = SavedFrameWidth;
    GapX = SavedGapX;
    GapY = SavedGapY;
}

void TfrView::ShowBackground()
{
    if (DrawingDisabled || !Canvas)
        return;
    // In engine mode 1 a transparent fill draws nothing; in mode 0 it is shown white.
    if (EngineMode == 1 && FillColor == clTransparent)
        return;
    const QColor c = FillColor == clTransparent ? QColor(Qt::white) : FrColor(FillColor);
    // Mode 0 fills only DrawRect, inside the frame. Mode 1 fills out to the edges, with width
    // RightEdge - Left.
    if (EngineMode == 0)
        Canvas->fillRect(DrawRect, c);
    else
        Canvas->fillRect(QRect(Left, Top, RightEdge() - Left, BottomEdge() - Top), c);
}

namespace {
// A one-pixel stroke from a start point to an end point that is not painted.
void stroke(QPainter *p, int x1, int y1, int x2, int y2)
{
    // dx and dy are the signs of the direction, and the end is pulled back one pixel toward the
    // start. So stroke(0, 0, 4, 0) paints x 0 to 3, and a zero-length stroke paints nothing.
    const int dx = (x2 > x1) - (x2 < x1), dy = (y2 > y1) - (y2 < y1);
    if (dx == 0 && dy == 0)
        return;
    p->drawLine(x1, y1, x2 - dx, y2 - dy);
}

// A solid rectangle drawn in the painter's own state, which the caller sets back: fillRect would
// set back the pen and brush for each rectangle, and a PDF page writes every such change.
void fillSolid(QPainter *p, const QRect &r, const QColor &c)
{
    if (p->pen().style() != Qt::NoPen)
        p->setPen(Qt::NoPen);
    // The brush of the last colour is kept, so setting it again is found equal at once.
    static QBrush solid(Qt::black);
    // A new colour replaces the shared brush, so the compare below finds a change and sets it. The
    // pen stays NoPen after return.
    if (solid.color() != c)
        solid = QBrush(c);
    if (p->brush() != solid)
        p->setBrush(solid);
    p->drawRect(QRectF(r)); // a QRect reaches the device as a QRectF anyway, by one more conversion
}

QList<qreal> dashPattern(int style)
{
    // Dash lengths of a one-pixel pen, fixed so stored templates print their dashes alike everywhere.
    switch (style) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}
} // namespace

void TfrView::DrawFrameLine(int x1, int y1, int x2, int y2, bool vertical)
{
    QPainter *p = Canvas;
    // Width in whole pixels, rounded half to even and kept between 0 and frDrawLimit.
    const int w = std::clamp(frRound(FrameWidth), 0, frDrawLimit);
    const QColor frame = FrColor(FrameColor);
    // Dashed styles are drawn as n one-pixel dashed lines side by side. With a fill colour, the
    // opaque background paints the gaps between dashes in that colour.
    if (FrameStyle >= psDash && FrameStyle <= psDashDotDot) {
        QPen pen(frame);
        pen.setWidth(1);
        pen.setDashPattern(dashPattern(FrameStyle));
        pen.setCapStyle(Qt::FlatCap);
        p->save();
        p->setPen(pen);
        if (FillColor != clTransparent) {
            p->setBackgroundMode(Qt::OpaqueMode);
            p->setBackground(FrColor(FillColor));
        } else {
            p->setBackgroundMode(Qt::TransparentMode);
        }
        // At least one line, so a frame of width 0 still shows as one pixel.
        const int n = qMax(1, w);
        // Only the parallel lines that can reach the device are drawn: a frame
        // thousands of pixels wide costs no more than the device is wide.
        int from = 0, to = n;
        if (p->device()) {
            bool invertible = false;
            const QTransform back = p->worldTransform().inverted(&invertible);
            if (invertible) {
                const QRectF seen = back.mapRect(QRectF(0, 0, p->device()->width(), p->device()->height()));
                const double lo = vertical ? seen.left() : seen.top();
                const double hi = vertical ? seen.right() : seen.bottom();
                const double pos = vertical ? x1 : y1;
                // The device rectangle is mapped back into the painter's coordinates. Only offsets
                // whose line falls inside it, plus one spare line on each side, are kept. A
                // transform that cannot be inverted keeps the full range.
                from = int(std::clamp(std::floor(lo - pos) + n / 2 - 1, 0.0, double(n)));
                to = int(std::clamp(std::ceil(hi - pos) + n / 2 + 1, double(from), double(n)));
            }
        }
        for (int i = from; i < to; ++i) {
            // Offsets start at -n/2: n = 3 gives -1, 0, 1 and n = 4 gives -2 to 1, the same band
            // the solid style covers.
            const int d = i - n / 2;
            if (vertical)
                stroke(p, x1 + d, y1, x2 + d, y2);
            else
                stroke(p, x1, y1 + d, x2, y2 + d);
        }
        p->restore();
        return;
    }
    auto plain = [&](int ax, int ay, int bx, int by, const QColor &c) {
        // Widths 0 and 1 are single strokes. Wider lines are filled rectangles from -(w/2) to w -
        // w/2 - 1 across the line, e.g. -2 to 1 for w = 4.
        if (w <= 1) {
            p->setPen(QPen(c, 1));
            stroke(p, ax, ay, bx, by);
            return;
        }
        // A wide line centred on its position, covering start to end (end excluded).
        const int lo = -(w / 2), hi = lo + w;
        if (vertical)
            fillSolid(p, QRect(QPoint(ax + lo, qMin(ay, by)), QPoint(ax + hi - 1, qMax(ay, by) - 1)), c);
        else
            fillSolid(p, QRect(QPoint(qMin(ax, bx), ay + lo), QPoint(qMax(ax, bx) - 1, ay + hi - 1)), c);
    };
    if (FrameStyle == psDouble) {
        // Double lines are two lines of width w, set w away on each side. With w = 2 they cover -3
        // to -2 and 1 to 2, and a fill colour then paints the -1 to 0 band between them.
        const int d = w;
        if (vertical) {
            plain(x1 - d, y1, x2 - d, y2, frame);
            plain(x1 + d, y1, x2 + d, y2, frame);
        } else {
            plain(x1, y1 - d, x2, y2 - d, frame);
            plain(x1, y1 + d, x2, y2 + d, frame);
        }
        if (FillColor != clTransparent)
            plain(x1, y1, x2, y2, FrColor(FillColor));
        return;
    }
    plain(x1, y1, x2, y2, frame);
}

void TfrView::ShowFrame()
{
    if (DrawingDisabled || !Canvas)
        return;
    // In engine mode 1, a view with none of the low four side bits set draws nothing. Mode 0 still
    // draws its corner marks.
    if (EngineMode == 1 && (FrameTyp & 0xF) == 0)
        return;
    QPainter *p = Canvas;
    // Pen, brush and hint are set back by hand: a painter's restore sends its whole state to the
    // device at once, which a PDF page writes out for every object.
    const QPen pen = p->pen();
    const QBrush brush = p->brush();
    const bool antialiased = p->testRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::Antialiasing, false);
    // Mode 0 marks each corner with two short black strokes meeting at the corner, which is
    // painted once.
    if (EngineMode == 0 && Width > 0 && Height > 0) {
        p->setPen(QPen(Qt::black, 1));
        const int x = Left, y = Top, w = Width, h = Height;
        stroke(p, x, y + 3, x, y);
        stroke(p, x, y, x + 4, y);
        stroke(p, x, y + h - 3, x, y + h);
        stroke(p, x, y + h, x + 4, y + h);
        stroke(p, x + w - 3, y, x + w, y);
        stroke(p, x + w, y, x + w, y + 4);
        stroke(p, x + w - 3, y + h, x + w, y + h);
        stroke(p, x + w, y + h, x + w, y + h - 4);
    }
    const int x2 = RightEdge();
    const int y2 = BottomEdge();
    // Sides are drawn right, left, bottom, top, so where two sides cross, the later one paints
    // over the earlier.
    if (FrameTyp & frftRight)
        DrawFrameLine(x2, Top, x2, y2, true);
    if (FrameTyp & frftLeft)
        DrawFrameLine(Left, Top, Left, y2, true);
    if (FrameTyp & frftBottom)
        DrawFrameLine(Left, y2, x2, y2, false);
    if (FrameTyp & frftTop)
        DrawFrameLine(Left, Top, x2, Top, false);
    // Pen and brush may have been changed by fillSolid inside DrawFrameLine, so they and
    // antialiasing go back to the saved state.
    p->setPen(pen);
    p->setBrush(brush);
    p->setRenderHint(QPainter::Antialiasing, antialiased);
}

QRegion TfrView::GetClipRgn(bool extended)
{
    const double w = FrameWidth;
    int outer, inner;
    // On each side that has a frame, the region reaches out by the frame's outer part. A solid
    // frame of width 3 gives outer = 2 and inner = 1; a double frame reaches 1.5 widths out.
    if (FrameStyle == psDouble) {
        outer = frDrawCoord(1.5 * w);
        inner = frDrawCoord(w + (w - 1) / 2);
    } else {
        outer = frDrawCoord(w / 2);
        inner = frDrawCoord((w - 1) / 2);
    }
    const qint64 l = qint64(Left) - ((FrameTyp & frftLeft) ? outer : 0);
    const qint64 t = qint64(Top) - ((FrameTyp & frftTop) ? outer : 0);
    // r and b are one past the last column and row. They are summed in qint64 and clamped to
    // ±frDrawLimit, so huge geometry cannot overflow int.
    const qint64 r = qint64(Left) + Width + 1 + ((FrameTyp & frftRight) ? inner : 0);
    const qint64 b = qint64(Top) + Height + 1 + ((FrameTyp & frftBottom) ? inner : 0);
    auto sat = [](qint64 v) { return int(std::clamp<qint64>(v, -frDrawLimit, frDrawLimit)); };
    QRect rc(QPoint(sat(l), sat(t)), QPoint(sat(r - 1), sat(b - 1)));
    if (extended)
        rc.adjust(-10, -10, 10, 10);
    return QRegion(rc);
}

// ---------------------------------------------------------------------------
// Band alignment and printing

void TfrView::AttachCanvas(QPainter *canvas)
{
    // Also sets CurrentView. Band alignment runs on each attach and changes Left, Top and Width in
    // place.
    Canvas = canvas;
    CurrentView = this;
    if (BandAlign != baNone)
        ApplyBandAlign();
}

void TfrView::ApplyBandAlign()
{
    TfrAlignContext ctx;
    if (!EngineHooks.AlignContext || !EngineHooks.AlignContext(ctx))
        return;
    // Nothing is aligned when the engine supplies no context.
    const int L = ctx.LeftMargin, R = ctx.RightMargin;
    TfrBandGeometry band;
    const bool haveBand = EngineMode == 1 && EngineHooks.CurrentBandGeometry
                          && EngineHooks.CurrentBandGeometry(band);

    // Two objects share a row when their Top values match. With a current band in mode 1, this
    // object's Top is first made band-relative, unless the other object lies outside bands. Band
    // flag 1 also lets absolute Tops match.
    auto sameRow = [&](TfrView *o) {
        int myTop = Top;
        if (haveBand && !(ctx.OutsideBands && ctx.OutsideBands(o)))
            myTop -= band.Top;
        if (o->Top == myTop)
            return true;
        return haveBand && (band.Flags & 1) && o->Top == Top;
    };
    TfrView *leftN = nullptr, *rightN = nullptr;
    for (TfrView *o : ctx.Objects) {
        // Band objects (TypeCode 2) are skipped. leftN ends as the nearest baLeft object to the
        // left, rightN as the nearest baRight object to the right.
        if (o == this || o->TypeCode == 2 || !sameRow(o))
            continue;
        if (o->BandAlign == baLeft && o->Left < Left && (!leftN || o->Left > leftN->Left))
            leftN = o;
        if (o->BandAlign == baRight && o->Left > Left && (!rightN || o->Left <= rightN->Left))
            rightN = o;
    }
    // The band under this object, for the designer-only alignments.
    auto bandUnder = [&]() -> TfrView * {
        // The last band in the list whose area contains this object's top-left corner.
        TfrView *found = nullptr;
        for (TfrView *o : ctx.Objects)
            if (o->TypeCode == 2 && Left >= o->Left && Left <= o->Left + o->Width && Top >= o->Top
                && Top <= o->Top + o->Height)
                found = o;
        return found;
    };
    switch (BandAlign) {
    case baLeft:
        Left = leftN ? leftN->Left + leftN->Width : L;
        break;
    case baRight:
        // A right-aligned object stops one pixel before its right neighbour, or ends at the right
        // margin: with R = 500 and Width 100, Left becomes 400.
        Left = rightN ? rightN->Left - Width - 1 : R - Width;
        break;
    case baRest:
        // baRest spans from the left neighbour's right edge, or the left margin, up to the right
        // neighbour or the right margin.
        Left = leftN ? leftN->Left + leftN->Width : L;
        Width = rightN ? rightN->Left - Left : R - Left;
        break;
    case baCenter:
        // Centred between the margins: L = 20, R = 520 and Width 100 give 20 + 400 / 2 = 220.
        Left = L + (R - L - Width) / 2;
        break;
    case baWidth:
        if (EngineMode == 0) {
            TfrView *b = bandUnder();
            // In mode 0, a band under the object whose FrameTyp is 18 to 20 gives its left and
            // width; otherwise the margins do. In mode 1 with a band nothing changes here, and
            // Print takes the width from the band.
            if (b && b->FrameTyp >= 18 && b->FrameTyp <= 20) {
                Left = b->Left;
                Width = b->Width;
            } else {
                Left = L;
                Width = R - L;
            }
        } else if (!haveBand) {
            Left = L;
            Width = R - L - 1;
        }
        break;
    case baBottom:
        // baBottom and baTop move the object here only in mode 0. While printing, Print places it
        // from the band geometry.
        if (EngineMode == 0)
            if (TfrView *b = bandUnder())
                Top = b->Top + b->Height - Height;
        break;
    case baTop:
        if (EngineMode == 0)
            if (TfrView *b = bandUnder())
                Top = b->Top;
        break;
    default: break;
    }
}

void TfrView::WritePreparedRecord(QIODevice &stream)
{
    WriteStreamByte(stream, TypeCode);
    // Only TypeCode 10 records carry their class name after the type byte.
    if (TypeCode == 10)
        WriteStreamString(stream, ClassName());
    SaveToStream(stream);
}

bool TfrView::BeginPrint()
{
    // Reattaching the current canvas reapplies band alignment before the text is prepared.
    AttachCanvas(Canvas);
    // PrintText starts as a copy of Memo, so the hook and the script can change the printed lines
    // without touching Memo. The result is Visible as the script left it.
    PrintText = Memo;
    if (EngineHooks.BeforePrintObject)
        EngineHooks.BeforePrintObject(PrintText, this);
    if (EngineHooks.RunScript)
        EngineHooks.RunScript(this);
    return Visible;
}

void TfrView::Print(QIODevice &stream)
{
    if (!BeginPrint())
        return;
    // Tag is expanded only for the written record and put back afterwards, so brackets in the
    // template's Tag survive. A Top or Width changed below is not put back.
    const QString keptTag = Tag;
    if (Tag.contains(QLatin1Char('[')))
        ExpandVariables(Tag);
    TfrBandGeometry band;
    if (EngineHooks.CurrentBandGeometry && EngineHooks.CurrentBandGeometry(band)) {
        // Only with a current band: bottom and top alignment use its position, and width alignment
        // uses its width when its type is 18 to 20.
        if (BandAlign == baBottom)
            Top = band.Top + band.Height - Height;
        else if (BandAlign == baTop)
            Top = band.Top;
        else if (BandAlign == baWidth && band.Type >= 18 && band.Type <= 20)
            Width = band.Width;
    }
    WritePreparedRecord(stream);
    Tag = keptTag;
}

void TfrView::ExportData()
{
    if (EngineHooks.ExportObject)
        EngineHooks.ExportObject(this, Left, Top);
}

void TfrView::DefinePopupMenu(QMenu *menu)
{
    if (!menu)
        return;
    menu->addSeparator();
    QAction *a = menu->addAction(QStringLiteral("伸展"));
    a->setCheckable(true);
    // Checked when bit 1 of Flags, the STRETCHED bit, is set.
    a->setChecked(Flags & 1);
    QObject::connect(a, &QAction::triggered, [this](bool on) {
        // The toggle reaches every selected object except those with restriction bit 8. Each
        // object keeps its other flag bits.
        ApplyToSelection(this, 8, [on](TfrView *v) { v->Flags = on ? (v->Flags | 1) : (v->Flags & ~1); });
    });
}
