// XML form of templates: the writer, the report and page elements, and the
// attributes every object class adds.
#include "report/engine/frxml.h"

#include "report/engine/frband.h"
#include "report/engine/frcheckbox.h"
#include "report/engine/frdictionary.h"
#include "report/engine/frfonts.h"
#include "report/engine/frline.h"
#include "report/engine/frlocale.h"
#include "report/engine/frmemo.h"
#include "report/engine/frpage.h"
#include "report/engine/frpicture.h"
#include "report/engine/frreport.h"
#include "report/engine/frshape.h"
#include "report/engine/frstream.h"
#include "report/engine/frutils.h"
#include "report/engine/frvalue.h"

#include "common/clock.h"
#include "common/codec.h"

#include <QBuffer>
#include <QHash>
#include <QSaveFile>

#include <cmath>
#include <limits>

namespace {

// Line ends inside the XML are CR LF, for the document lines, memo texts and the script text
// alike.
const QString kCrLf = QStringLiteral("\r\n");

// Tells whether a code point survives conversion to GBK. Each answer is cached in a function-local
// table, so a code point is converted at most once. A result with no bytes or a lone "?" counts as
// not held; callers only ask about code points from 0x80 up, so a real "?" never reaches this
// test.
bool gbkHolds(char32_t c)
{
    static QHash<char32_t, bool> known;
    const auto it = known.constFind(c);
    if (it != known.constEnd())
        return *it;
    const QByteArray b = orv::toGbk(QString::fromUcs4(&c, 1));
    const bool holds = !b.isEmpty() && b != "?";
    known.insert(c, holds);
    return holds;
}

// Code points XML 1.0 cannot carry at all: controls below 0x20 other than tab, LF and CR, the
// surrogate range, U+FFFE, U+FFFF and anything beyond U+10FFFF.
bool xmlForbids(char32_t c)
{
    if (c < 0x20)
        return c != 0x9 && c != 0xA && c != 0xD;
    return (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF;
}

// The template's font-style integer (1 italic, 2 bold, 4 underline, 8 strike-out)
// in the XML's order (1 bold, 2 italic, 4 underline, 8 strike-out).
int xmlFontStyle(const TfrFontStyles &st)
{
    // Example: a bold, underlined font gives 1 | 4 = 5.
    return (st.bold ? 1 : 0) | (st.italic ? 2 : 0) | (st.underline ? 4 : 0) | (st.strikeOut ? 8 : 0);
}

// Pages are named by position, not by any stored name, so index 0 is "Page1". Page elements,
// script procedures and sub-report links all go through this and therefore agree.
QString pageName(int index) { return QStringLiteral("Page") + QString::number(index + 1); }
// Every element with a script points its events at this one procedure name, e.g.
// "Memo1OnBeforePrint", which is also the name XmlScriptProcedure declares.
QString handlerName(const QString &name) { return name + QStringLiteral("OnBeforePrint"); }

// Propdata: the data-set and variable collections in the class library's
// component-stream layout.
void putName(QByteArray &out, const char *name)
{
    // A property name is written as one length byte and then its bytes; only short literal names
    // are passed here.
    out.append(char(qstrlen(name)));
    out.append(name);
}

// Strings are written as GBK bytes. Up to 255 bytes take tag 6 and a one-byte length; longer ones
// take tag 12 and a four-byte little-endian length. Example: 300 bytes write 12, then 2C 01 00 00,
// then the bytes.
void putString(QByteArray &out, const QString &text)
{
    const QByteArray b = orv::toGbk(text);
    if (b.size() <= 255) {
        out.append(char(6));
        out.append(char(b.size()));
    } else {
        out.append(char(12));
        const quint32 n = quint32(b.size());
        for (int i = 0; i < 4; ++i)
            out.append(char((n >> (8 * i)) & 0xFF));
    }
    out.append(b);
}

QByteArray propData(const TfrReport &report)
{
    // The Datasets collection is always written empty, its opening byte followed straight by the
    // closing zero. Each variable then becomes one item holding its Name and its Value, the value
    // turned to text with frVarToStr. A final zero closes the list.
    QByteArray out;
    putName(out, "Datasets");
    out.append(char(14));
    out.append(char(0));
    putName(out, "Variables");
    out.append(char(14));
    const TfrVariables &vars = report.Dictionary().Variables;
    for (int i = 0; i < vars.Count(); ++i) {
        out.append(char(1));
        putName(out, "Name");
        putString(out, vars.GetName(i));
        putName(out, "Value");
        putString(out, frVarToStr(vars.GetValueAt(i)));
        out.append(char(0));
    }
    out.append(char(0));
    return out;
}

// The password as held in memory, each byte lowered by 10.
QString lowered(const QString &password)
{
    // Works on the GBK bytes, not on the characters, and wraps below zero: byte 0x05 becomes 0xFB,
    // and "a" (0x61) becomes "W" (0x57). Each resulting byte is stored as one QChar, so the
    // attribute is later escaped like any other text.
    QString r;
    for (char b : orv::toGbk(password))
        r += QChar(ushort((quint8(b) + 256 - 10) % 256));
    return r;
}

QString memoText(const QStringList &lines)
{
    // Every line gets its own CR LF, the last one included: an empty memo gives an empty string,
    // and the single line "a" gives "a\r\n".
    QString t;
    for (const QString &l : lines)
        t += l + kCrLf;
    return t;
}

// Left relative to the printable start of a report page.
int xmlLeft(const TfrXmlWriter &xml, int left)
{
    // The left margin is taken off only while SaveXMLReport has set a report page. Dialog pages,
    // and any time with no page set, leave Left as it is. Example: Left 100 on a report page whose
    // LeftMargin() is 38 is written as 62.
    const TfrPage *page = xml.Page();
    return page && page->PageType == ptReport ? left - page->LeftMargin() : left;
}

} // namespace

// ---------------------------------------------------------------------------
// Escaping

QString EscapeXMLChar(char32_t c)
{
    // Forbidden code points are dropped by returning an empty string, because XML rejects them
    // even as references.
    if (xmlForbids(c))
        return {};
    switch (c) {
    // Tab, LF and CR go out as numeric references, so XML attribute-value normalisation cannot
    // turn them into spaces. Quote and markup characters go the same way, e.g. '<' becomes
    // "&#60;".
    case '\t': case '\n': case '\r': case '"': case '<': case '>': case '&':
        return QStringLiteral("&#%1;").arg(uint(c));
    default:
        break;
    }
    // Beyond ASCII, anything GBK cannot encode becomes a reference, so the final GBK conversion
    // loses nothing: U+1F600 is written "&#128512;".
    if (c >= 0x80 && !gbkHolds(c))
        return QStringLiteral("&#%1;").arg(uint(c));
    return QString::fromUcs4(&c, 1);
}

QString EscapeXMLText(const QString &text)
{
    QString r;
    r.reserve(text.size());
    // Printable ASCII other than the four markup characters is copied directly; everything else
    // goes through EscapeXMLChar. Working on UCS-4 keeps a surrogate pair together as one code
    // point.
    for (char32_t c : text.toUcs4()) {
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '<' && c != '>' && c != '&')
            r += QChar(ushort(c));
        else
            r += EscapeXMLChar(c);
    }
    return r;
}

QString StreamToHex(const QByteArray &bytes)
{
    // Two upper-case hex digits per byte with no separators: bytes 0x0A 0xFF give "0AFF".
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// ---------------------------------------------------------------------------
// Writer

void TfrXmlWriter::StartTag(const QString &name)
{
    // The tag is left open for Attr calls. EndEmpty or EndOpen must follow before any other
    // markup, and TagOpen() reports whether that close is still owed.
    m_text += QLatin1Char('<') + name;
    m_tagOpen = true;
}

void TfrXmlWriter::Attr(const QString &name, const QString &text)
{
    m_text += QLatin1Char(' ') + name + QStringLiteral("=\"") + EscapeXMLText(text) + QLatin1Char('"');
}

void TfrXmlWriter::Attr(const QString &name, qint64 value)
{
    m_text += QLatin1Char(' ') + name + QStringLiteral("=\"") + QString::number(value) + QLatin1Char('"');
}

void TfrXmlWriter::FloatAttr(const QString &name, double value)
{
    m_text += QLatin1Char(' ') + name + QStringLiteral("=\"") + FloatText(value) + QLatin1Char('"');
}

void TfrXmlWriter::DataFieldAttrs(const QString &text)
{
    // Writes nothing unless the text resolves to a data source and a non-empty field name.
    if (text.isEmpty())
        return;
    IfrDataSource *ds = nullptr;
    QString field;
    try {
        FindDataSetField(text, ds, field);
    } catch (const std::exception &) {
        return;   // a text that names no component is no data field
    }
    if (!ds || field.isEmpty())
        return;
    // DataSet is written as the source's parent object name, a dot, and the source's own object
    // name. A parentless source gives e.g. ".Customers"; a source that is not a QObject gives just
    // ".".
    const QObject *component = dynamic_cast<const QObject *>(ds);
    QString owner, name;
    if (component) {
        name = component->objectName();
        if (component->parent())
            owner = component->parent()->objectName();
    }
    Attr(QStringLiteral("DataSet"), owner + QLatin1Char('.') + name);
    Attr(QStringLiteral("DataField"), field);
}

void TfrXmlWriter::EndEmpty()
{
    // Closes the open tag as an empty element. EndOpen instead leaves the element open for
    // children, and the caller then writes the closing tag with Line.
    m_text += QStringLiteral("/>") + kCrLf;
    m_tagOpen = false;
}

void TfrXmlWriter::EndOpen()
{
    m_text += QLatin1Char('>') + kCrLf;
    m_tagOpen = false;
}

void TfrXmlWriter::Line(const QString &text)
{
    m_text += text + kCrLf;
}

int TfrXmlWriter::PixelsToMm(double pixels)
{
    return frRound(pixels / 3.77953 * 1.0477419354838709677);
}

QString TfrXmlWriter::FloatText(double value)
{
    // frFloatToStr follows the engine locale, so its decimal separator is swapped for '.' to make
    // the output independent of locale: "12,5" becomes "12.5" when the separator is a comma.
    QString t = frFloatToStr(value);
    const QChar dec = GetEngineLocale()->DecimalSeparator;
    if (dec != QLatin1Char('.'))
        t.replace(dec, QLatin1Char('.'));
    return t;
}

// ---------------------------------------------------------------------------
// Scripts

bool XmlHasScript(const QStringList &script)
{
    // A script made only of blank or whitespace lines counts as none, so no procedure and no event
    // attribute is written for it.
    for (const QString &l : script)
        if (!l.trimmed().isEmpty())
            return true;
    return false;
}

QStringList XmlScriptProcedure(const QString &name, const QStringList &script)
{
    // A blank script gives no lines at all, so callers can append the result without checking.
    if (!XmlHasScript(script))
        return {};
    const int n = int(script.size());
    // A script whose first line is exactly "begin" supplies its own outer block: its middle lines
    // go inside the "with" block, and its last line closes the procedure with ';' added. Example:
    // ["begin", "x := 1;", "end"] gives the procedure header, "begin", "  with ...", "  begin", "x
    // := 1;", "  end", "end;".
    const bool begins = script.first() == QLatin1String("begin");
    QStringList r{QStringLiteral("procedure ") + handlerName(name) + QStringLiteral("(Sender: TfrComponent);"),
                  QStringLiteral("begin"), QStringLiteral("  with ") + name + QStringLiteral(", Engine do"),
                  QStringLiteral("  begin")};
    if (!begins)
        r << script.first();
    for (int i = 1; i < n - 1; ++i)
        r << script[i];
    if (!begins) {
        // A one-line script consists only of script.first(), which was already added above, so its
        // last line is not added again.
        if (n != 1)
            r << script.last();
        r << QStringLiteral("  end") << QStringLiteral("end;");
    } else {
        r << QStringLiteral("  end") << script.last() + QLatin1Char(';');
    }
    r << QString();
    return r;
}

QString XmlScriptText(const TfrReport &report)
{
    // Procedures come page by page, each page's own procedure before its objects'. The main block
    // "begin", "", "end." always ends the text, even when no procedure is written.
    QStringList lines;
    const TfrPages &pages = report.Pages();
    for (int i = 0; i < pages.Count(); ++i) {
        const TfrPage *page = pages[i];
        lines << XmlScriptProcedure(pageName(i), page->Script);
        for (const TfrView *v : page->Objects)
            lines << XmlScriptProcedure(v->Name, v->Script);
    }
    lines << QStringLiteral("begin") << QString() << QStringLiteral("end.");
    QString t;
    for (const QString &l : lines)
        t += l + kCrLf;
    return t;
}

// ---------------------------------------------------------------------------
// The document

void SaveXMLReport(TfrReport &report, QIODevice &stream)
{
    // Sets the globals CurrentReport and StreamVersion, and stamps the generator version and the
    // change time into the report, before anything is written; the report is therefore changed
    // even if the write later fails.
    CurrentReport = &report;
    StreamVersion = frCurrentVersion;
    report.Attributes.GeneratorVersion = frGeneratorVersion;
    report.Attributes.LastChangeDate = frDateTimeToDouble(orv::Clock::localNow());
    const TfrDocumentAttributes &a = report.Attributes;

    TfrXmlWriter xml(&report);
    // The declaration names GBK because the finished text is converted to GBK at the end, so the
    // two must stay in step.
    xml.Line(QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>"));
    xml.StartTag(QStringLiteral("TfrReport"));
    xml.Attr(QStringLiteral("ScriptLanguage"), "PascalScript");
    // The whole script and the hex Propdata are single attribute values, escaped like any other
    // text, so the CR LF line ends of the script become references.
    xml.Attr(QStringLiteral("ScriptText.text"), XmlScriptText(report));
    xml.Attr(QStringLiteral("Propdata"), StreamToHex(propData(report)));
    xml.Attr(QStringLiteral("ReportOptions.Name"), a.ReportName);
    xml.Attr(QStringLiteral("ReportOptions.Author"), a.Author);
    xml.Attr(QStringLiteral("ReportOptions.Description.text"), a.Comment);
    xml.FloatAttr(QStringLiteral("ReportOptions.CreateDate"), a.CreationDate);
    xml.FloatAttr(QStringLiteral("ReportOptions.LastChange"), a.LastChangeDate);
    xml.Attr(QStringLiteral("ReportOptions.VersionMajor"), a.VMajor);
    xml.Attr(QStringLiteral("ReportOptions.VersionMinor"), a.VMinor);
    xml.Attr(QStringLiteral("ReportOptions.VersionRelease"), a.VRelease);
    xml.Attr(QStringLiteral("ReportOptions.VersionBuild"), a.VBuild);
    xml.Attr(QStringLiteral("ReportOptions.Password"), lowered(a.Password));
    xml.EndOpen();

    const TfrPages &pages = report.Pages();
    for (int i = 0; i < pages.Count(); ++i) {
        const TfrPage *page = pages[i];
        const QString name = pageName(i);
        // Dialog pages keep their own window geometry as plain integers. Report pages convert
        // paper size and margins from the printer metrics with PixelsToMm.
        const bool dialog = page->PageType == ptDialog;
        if (dialog) {
            xml.StartTag(QStringLiteral("TfrDialogPage"));
            xml.Attr(QStringLiteral("Name"), name);
            xml.Attr(QStringLiteral("Height"), page->DialogHeight);
            xml.Attr(QStringLiteral("Left"), page->DialogLeft);
            xml.Attr(QStringLiteral("Top"), page->DialogTop);
            xml.Attr(QStringLiteral("Width"), page->DialogWidth);
            xml.Attr(QStringLiteral("BorderStyle"), page->BorderStyle);
            xml.Attr(QStringLiteral("Caption"), page->Caption);
            xml.Attr(QStringLiteral("Color"), page->Color);
            xml.Attr(QStringLiteral("Position"), page->Position);
            if (XmlHasScript(page->Script))
                xml.Attr(QStringLiteral("OnActivate"), handlerName(name));
        } else {
            const TfrPrinterMetrics &m = page->PrnInfo;
            xml.StartTag(QStringLiteral("TfrReportPage"));
            xml.Attr(QStringLiteral("Name"), name);
            xml.Attr(QStringLiteral("Orientation"), page->pgOr == poLandscape ? "poLandscape" : "poPortrait");
            xml.Attr(QStringLiteral("PaperWidth"), TfrXmlWriter::PixelsToMm(m.PageWidth));
            xml.Attr(QStringLiteral("PaperHeight"), TfrXmlWriter::PixelsToMm(m.PageHeight));
            xml.Attr(QStringLiteral("PaperSize"), page->pgSize);
            xml.Attr(QStringLiteral("LeftMargin"), TfrXmlWriter::PixelsToMm(page->LeftMargin()));
            // Right and bottom margins are written as the page width or height less RightMargin()
            // or BottomMargin(); a width of 794 with RightMargin() 756 converts 38.
            xml.Attr(QStringLiteral("RightMargin"), TfrXmlWriter::PixelsToMm(m.PageWidth - page->RightMargin()));
            xml.Attr(QStringLiteral("TopMargin"), TfrXmlWriter::PixelsToMm(page->TopMargin()));
            xml.Attr(QStringLiteral("BottomMargin"),
                     TfrXmlWriter::PixelsToMm(m.PageHeight - page->BottomMargin()));
            xml.Attr(QStringLiteral("Columns"), page->ColCount);
            xml.Attr(QStringLiteral("ColumnWidth"), page->ColWidth);
            if (page->PrintToPrevPage)
                xml.Attr(QStringLiteral("PrintOnPreviousPage"), "True");
            if (XmlHasScript(page->Script))
                xml.Attr(QStringLiteral("OnBeforePrint"), handlerName(name));
        }
        // A page without objects is closed as an empty element and needs no SetPage.
        if (page->Objects.isEmpty()) {
            xml.EndEmpty();
            continue;
        }
        xml.EndOpen();
        // The page is set only while its objects write themselves, so that xmlLeft shifts each
        // object's Left by this page's margin; it is cleared again before the next page.
        xml.SetPage(page);
        for (TfrView *v : page->Objects) {
            v->SaveToXML(xml);
            // Each object writes its tag and attributes but leaves the closing to this loop. A
            // band whose type has no element starts no tag, so nothing is closed for it.
            if (xml.TagOpen())
                xml.EndEmpty();
        }
        xml.SetPage(nullptr);
        xml.Line(dialog ? QStringLiteral("</TfrDialogPage>") : QStringLiteral("</TfrReportPage>"));
    }
    xml.Line(QStringLiteral("</TfrReport>"));

    // Every character code page 936 lacks was written as a reference: the conversion is exact.
    const QByteArray bytes = orv::toGbk(xml.Text());
    // A short write throws EfrStreamError, which is left for the caller to catch.
    if (stream.write(bytes) != bytes.size())
        throw EfrStreamError("写入文件时出错");
}

bool TfrReport::SaveToXMLFile(const QString &fileName, QString *error)
{
    // The output file always ends in ".xml". An extension after the last '/' is replaced, so
    // "rep/a.frf" becomes "rep/a.xml"; "old.v2/a" only gains ".xml", because its dot comes before
    // the slash.
    QString target = fileName;
    const int slash = int(target.lastIndexOf(QLatin1Char('/')));
    const int dot = int(target.lastIndexOf(QLatin1Char('.')));
    if (dot > slash)
        target.truncate(dot);
    target += QStringLiteral(".xml");
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any existing file as it was.
    QSaveFile f(target);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = frFileWriteError(f);
        return false;
    }
    // Only EfrStreamError becomes a false return with its message. Any other exception passes to
    // the caller, and QSaveFile discards the uncommitted file when it is destroyed.
    try {
        SaveXMLReport(*this, f);
    } catch (const EfrStreamError &e) {
        f.cancelWriting();
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    if (f.commit())
        return true;
    if (error)
        *error = frFileWriteError(f);
    return false;
}

// ---------------------------------------------------------------------------
// The attributes of each object class

void TfrView::SaveToXML(TfrXmlWriter &xml)
{
    // The tag name comes from ClassName(), so a subclass that calls this first gets its own
    // element name along with the shared attributes.
    xml.StartTag(ClassName());
    xml.Attr(QStringLiteral("Name"), Name);
    xml.Attr(QStringLiteral("Left"), xmlLeft(xml, Left));
    xml.Attr(QStringLiteral("Top"), Top);
    xml.Attr(QStringLiteral("Width"), Width);
    xml.Attr(QStringLiteral("Height"), Height);
    xml.Attr(QStringLiteral("Color"), FillColor);
    if (!Visible)
        xml.Attr(QStringLiteral("Visible"), "False");
    // The frame bits are repacked in the order left 1, right 2, top 4, bottom 8, so a left and
    // bottom frame gives 9.
    const int frame = ((FrameTyp & frftLeft) ? 1 : 0) | ((FrameTyp & frftRight) ? 2 : 0)
                      | ((FrameTyp & frftTop) ? 4 : 0) | ((FrameTyp & frftBottom) ? 8 : 0);
    xml.Attr(QStringLiteral("Frame.Typ"), frame);
    xml.FloatAttr(QStringLiteral("Frame.Width"), FrameWidth);
    xml.Attr(QStringLiteral("Frame.Color"), FrameColor);
    xml.Attr(QStringLiteral("Frame.Style"), FrameStyle);
    xml.Attr(QStringLiteral("GapX"), GapX);
    xml.Attr(QStringLiteral("GapY"), GapY);
    xml.Attr(QStringLiteral("TagStr"), Tag);
    xml.Attr(QStringLiteral("Memo.text"), memoText(Memo));
    // baTop becomes 0 and baRest becomes 4; every other alignment keeps its own integer value.
    xml.Attr(QStringLiteral("Align"), BandAlign == baTop ? 0 : BandAlign == baRest ? 4 : int(BandAlign));
    // All three event attributes name the same procedure, the one XmlScriptText writes for this
    // object's Name.
    if (XmlHasScript(Script)) {
        for (const char *event : {"OnBeforePrint", "OnClick", "OnActivate"})
            xml.Attr(QString::fromLatin1(event), handlerName(Name));
    }
    // Any of the low four restriction bits maps to 1, and bits 16, 32 and 64 map to 2, 4 and 8.
    // Restrictions 0x12 therefore gives 1 | 2 = 3.
    const int restrictions = ((Restrictions & 0xF) ? 1 : 0) | ((Restrictions & 16) ? 2 : 0)
                             | ((Restrictions & 32) ? 4 : 0) | ((Restrictions & 64) ? 8 : 0);
    xml.Attr(QStringLiteral("Restrictions"), restrictions);
}

void TfrMemoView::SaveToXML(TfrXmlWriter &xml)
{
    TfrView::SaveToXML(xml);
    // Bit 1 of Flags writes the maximum-height stretch mode. Word wrap is written only when it is
    // off.
    if (Flags & 1)
        xml.Attr(QStringLiteral("StretchMode"), "smMaxHeight");
    if (!(Flags & flWordWrap))
        xml.Attr(QStringLiteral("WordWrap"), "False");
    const QList<QPair<quint16, const char *>> set = {
        {flAutoWidth, "AutoWidth"}, {flTextOnly, "AllowExpressions"}, {flSuppress, "SuppressRepeated"},
        {flHideZeros, "HideZeros"}, {flUnderlines, "Underlines"}, {flRTLReading, "RTLReading"}};
    // Each set flag is written as "True", except flTextOnly, which is written inverted as
    // AllowExpressions="False".
    for (const auto &[bit, name] : set)
        if (Flags & bit)
            xml.Attr(QString::fromLatin1(name), bit == flTextOnly ? "False" : "True");
    xml.Attr(QStringLiteral("Font.Name"), Font.Name);
    // Font.Height is the negated pixel height that FontPixelHeight gives.
    xml.Attr(QStringLiteral("Font.Height"), -FontPixelHeight(Font.Size));
    xml.Attr(QStringLiteral("Font.Color"), Font.Color);
    xml.Attr(QStringLiteral("Font.Style"), xmlFontStyle(Font.Style));
    xml.Attr(QStringLiteral("Highlight.Condition"), HighlightCondition);
    xml.Attr(QStringLiteral("Highlight.Font.Style"), xmlFontStyle(IntToFontStyles(HighlightFontStyle)));
    xml.Attr(QStringLiteral("Highlight.Font.Color"), HighlightFontColor);
    xml.Attr(QStringLiteral("Highlight.Color"), HighlightFillColor);
    xml.Attr(QStringLiteral("LineSpacing"), LineSpacing);
    xml.Attr(QStringLiteral("CharSpacing"), CharSpacing);
    // HAlign is the low two bits of Alignment. VAlign is 1 when frtaMiddle is set, otherwise 2
    // when frtaDown is set, otherwise 0, so middle wins when both are set.
    xml.Attr(QStringLiteral("HAlign"), Alignment & 3);
    xml.Attr(QStringLiteral("VAlign"), (Alignment & frtaMiddle) ? 1 : (Alignment & frtaDown) ? 2 : 0);
    if (Alignment & frtaVertical)
        xml.Attr(QStringLiteral("Rotation"), "90");
}

void TfrBandView::SaveToXML(TfrXmlWriter &xml)
{
    // Several template band types share one element name: all three header kinds write TfrHeader,
    // and all three footer kinds write TfrFooter.
    static const QHash<int, QString> names = {
        {btReportTitle, QStringLiteral("TfrReportTitle")}, {btReportSummary, QStringLiteral("TfrReportSummary")},
        {btPageHeader, QStringLiteral("TfrPageHeader")},   {btPageFooter, QStringLiteral("TfrPageFooter")},
        {btMasterHeader, QStringLiteral("TfrHeader")},     {btDetailHeader, QStringLiteral("TfrHeader")},
        {btSubDetailHeader, QStringLiteral("TfrHeader")},  {btMasterData, QStringLiteral("TfrMasterData")},
        {btMasterFooter, QStringLiteral("TfrFooter")},     {btDetailFooter, QStringLiteral("TfrFooter")},
        {btSubDetailFooter, QStringLiteral("TfrFooter")},  {btDetailData, QStringLiteral("TfrDetailData")},
        {btSubDetailData, QStringLiteral("TfrSubDetailData")}, {btColumnHeader, QStringLiteral("TfrColumnHeader")},
        {btColumnFooter, QStringLiteral("TfrColumnFooter")}, {btGroupHeader, QStringLiteral("TfrGroupHeader")},
        {btGroupFooter, QStringLiteral("TfrGroupFooter")}, {btChild, QStringLiteral("TfrChild")}};
    const int type = GetBandType();
    const auto it = names.constFind(type);
    if (it == names.constEnd())
        return;   // overlay, cross bands and the no-band type have no element
    // Bands do not go through TfrView::SaveToXML, so they write no colour, frame, memo or
    // restriction attributes.
    xml.StartTag(*it);
    xml.Attr(QStringLiteral("Name"), Name);
    xml.Attr(QStringLiteral("Left"), xmlLeft(xml, Left));
    xml.Attr(QStringLiteral("Top"), Top);
    xml.Attr(QStringLiteral("Width"), Width);
    xml.Attr(QStringLiteral("Height"), Height);
    xml.Attr(QStringLiteral("Columns"), Columns);
    xml.Attr(QStringLiteral("ColumnWidth"), ColumnWidth);
    xml.Attr(QStringLiteral("ColumnGap"), ColumnGap);
    if (!Visible)
        xml.Attr(QStringLiteral("Visible"), "False");
    if (Flags & flBandStretched)
        xml.Attr(QStringLiteral("Stretched"), "True");
    if (Flags & flBandNewPageAfter)
        xml.Attr(QStringLiteral("StartNewPage"), "True");
    if (Flags & flBandPrintIfSubsetEmpty)
        xml.Attr(QStringLiteral("PrintIfDetailEmpty"), "True");
    if (Flags & flBandBreaked)
        xml.Attr(QStringLiteral("AllowSplit"), "True");
    // Printing on the first and on the last page is written only when it is off; the other band
    // flags are written only when they are on.
    if (!(Flags & flBandOnFirstPage))
        xml.Attr(QStringLiteral("PrintOnFirstPage"), "False");
    if (!(Flags & flBandOnLastPage))
        xml.Attr(QStringLiteral("PrintOnLastPage"), "False");
    if (Flags & flBandRepeatHeader)
        xml.Attr(QStringLiteral("ReprintOnNewPage"), "True");
    if (Flags & flBandPrintChildIfInvisible)
        xml.Attr(QStringLiteral("PrintChildIfInvisible"), "True");
    if (XmlHasScript(Script))
        xml.Attr(QStringLiteral("OnBeforePrint"), handlerName(Name));
    // FormatText plays two roles: it is the data set name of a data band and the condition of a
    // group header. Other bands do not write it.
    if (type == btMasterData || type == btDetailData || type == btSubDetailData)
        xml.Attr(QStringLiteral("DataSet"), FormatText);
    if (type == btGroupHeader)
        xml.Attr(QStringLiteral("Condition"), FormatText);
}

void TfrPictureView::SaveToXML(TfrXmlWriter &xml)
{
    TfrView::SaveToXML(xml);
    // Picture bytes are written as hex only when a picture is held.
    if (!Picture.IsEmpty())
        xml.Attr(QStringLiteral("Picture.Propdata"), StreamToHex(Picture.Data));
    // The first memo line, if there is one, names the bound data field; an empty memo passes an
    // empty text, which writes nothing.
    xml.DataFieldAttrs(Memo.isEmpty() ? QString() : Memo.first());
    // Bit 1 of Flags off writes Stretched "False". Centre is written only when it is set, and
    // aspect ratio only when it is off.
    if (!(Flags & 1))
        xml.Attr(QStringLiteral("Stretched"), "False");
    if (Flags & flPictCenter)
        xml.Attr(QStringLiteral("Center"), "True");
    if (!(Flags & flPictRatio))
        xml.Attr(QStringLiteral("KeepAspectRatio"), "False");
}

void TfrSubReportView::SaveToXML(TfrXmlWriter &xml)
{
    TfrView::SaveToXML(xml);
    // SubReportPage is a page index and goes through the same naming as the pages, so index 2
    // becomes "Page3".
    xml.Attr(QStringLiteral("Page"), pageName(SubReportPage));
}

void TfrLineView::SaveToXML(TfrXmlWriter &xml)
{
    TfrView::SaveToXML(xml);
    if (!(Flags & 1))
        xml.Attr(QStringLiteral("Stretched"), "False");
}

void TfrShapeView::SaveToXML(TfrXmlWriter &xml)
{
    TfrView::SaveToXML(xml);
    xml.Attr(QStringLiteral("Shape"), Shape);
}

void TfrCheckBoxView::SaveToXML(TfrXmlWriter &xml)
{
    TfrView::SaveToXML(xml);
    xml.Attr(QStringLiteral("CheckStyle"), CheckStyle);
    xml.Attr(QStringLiteral("CheckColor"), CheckColor);
    // With no memo line, neither a data field nor Text is written. A non-empty first line is used
    // both for the data field lookup and as Text.
    if (Memo.isEmpty())
        return;
    xml.DataFieldAttrs(Memo.first());
    if (!Memo.first().isEmpty())
        xml.Attr(QStringLiteral("Text"), Memo.first());
}
