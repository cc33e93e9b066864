/*
 * Repairs the text layer of a PDF written by Qt so that text drawn with a CJK font extracts as the
 * ideographs it looks like, instead of look-alike radicals, strokes or extension-A code points.
 * frMendPdfText finds the single cross-reference table and follows each /ToUnicode reference to an
 * uncompressed map stream. It hands that map, with its font's /BaseFont name, to mendMap. mendMap
 * parses the map with readMap, loads the named installed font, and asks ideographsOf which suspect
 * code points share a glyph with a unified ideograph. Only entries that change are rewritten; the
 * new maps and their /Length values are spliced back, and every offset in the table and after
 * startxref is shifted to match.
 */
#include "report/engine/frpdftext.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Inclusive bounds of the block scanned by ideographsOf; its 20992 code points are each a single
// UTF-16 unit.
constexpr char32_t kFirstIdeograph = 0x4E00, kLastIdeograph = 0x9FFF;

// Blocks below the unified ideographs whose code points a CJK font may draw with the
// glyph of a unified ideograph.
bool mayShareIdeographGlyph(char32_t c)
{
    // Only destinations in these three ranges become suspects; every other destination in a map is
    // left untouched by mendMap.
    return (c >= 0x2E80 && c <= 0x2FDF)     // radicals supplement, Kangxi radicals
           || (c >= 0x31C0 && c <= 0x31EF)  // strokes
           || (c >= 0x3400 && c <= 0x4DBF); // extension A
}

// The installed font a PDF names. Qt writes the PostScript name ("NotoSansMonoCJKsc-Regular"),
// which is the family without blanks and the style.
QRawFont installedFont(const QByteArray &baseFont)
{
    // indexOf returns -1 when there is no '+', so the +1 keeps the whole name;
    // "ABCDEF+NotoSansMonoCJKsc-Regular" becomes "NotoSansMonoCJKsc-Regular".
    const QByteArray name = baseFont.mid(baseFont.indexOf('+') + 1); // a subset tag "ABCDEF+" goes
    const qsizetype dash = name.lastIndexOf('-');
    // Splitting at the last dash gives family "NotoSansMonoCJKsc" and style "Regular"; a name with
    // no dash, or with its only dash first, is all family with an empty style. Underscores are
    // dropped so the family compares like installed names with their blanks removed.
    QString family = QString::fromLatin1(dash > 0 ? name.left(dash) : name);
    family.remove(QLatin1Char('_'));
    const QString style = dash > 0 ? QString::fromLatin1(name.mid(dash + 1)) : QString();
    // Installed families are compared with blanks stripped and case ignored; the first matching
    // family that yields a valid raw font wins.
    for (const QString &candidate : QFontDatabase::families()) {
        QString compact = candidate;
        compact.remove(QLatin1Char(' '));
        if (compact.compare(family, Qt::CaseInsensitive) != 0)
            continue;
        QFont font(candidate);
        font.setPixelSize(16);
        // Only boldness is taken from the style; "Regular", "Italic" or any style without "Bold"
        // gives a normal weight.
        font.setBold(style.contains(QLatin1String("Bold"), Qt::CaseInsensitive));
        // Font merging is off so every glyph index looked up below refers to this font alone.
        font.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont raw = QRawFont::fromFont(font);
        if (raw.isValid())
            return raw;
    }
    // An invalid raw font makes mendMap leave the map unchanged.
    return {};
}

// For each code point, the first unified ideograph the font draws with the same glyph.
QHash<char32_t, char32_t> ideographsOf(const QRawFont &font, const QSet<char32_t> &codes)
{
    // Maps a glyph index to the suspect drawn with it; when two suspects share a glyph the later
    // insert replaces the earlier, so only one of them can get a replacement.
    QHash<quint32, char32_t> byGlyph;
    for (const char32_t c : codes) {
        // Suspects all lie below 0x10000, so each fits one QChar; anything other than exactly one
        // non-zero glyph index drops the code point.
        const QList<quint32> g = font.glyphIndexesForString(QString(QChar(char16_t(c))));
        if (g.size() == 1 && g[0] != 0)
            byGlyph.insert(g[0], c);
    }
    QHash<char32_t, char32_t> out;
    if (byGlyph.isEmpty())
        return out;
    QString all;
    // All ideographs go into one string and one glyph lookup; each is one UTF-16 unit giving one
    // index, so index i stands for kFirstIdeograph + i.
    all.reserve(kLastIdeograph - kFirstIdeograph + 1);
    for (char32_t u = kFirstIdeograph; u <= kLastIdeograph; ++u)
        all.append(QChar(char16_t(u)));
    const QList<quint32> glyphs = font.glyphIndexesForString(all);
    // Scanning upward and erasing each matched glyph makes the lowest ideograph win: a suspect
    // drawn with glyph 500, first met at i = 0x3E, maps to 0x4E3E. The loop stops early once every
    // glyph is matched.
    for (qsizetype i = 0; i < glyphs.size() && !byGlyph.isEmpty(); ++i) {
        const auto it = byGlyph.constFind(glyphs[i]);
        if (it == byGlyph.cend())
            continue;
        out.insert(*it, kFirstIdeograph + char32_t(i));
        byGlyph.erase(it);
    }
    return out;
}

// One entry of a ToUnicode map: a source code (or range) and its character(s), each a
// single UTF-16 unit here; longer destinations are left as written.
struct MapEntry {
    qsizetype from = 0, to = 0;   // the entry's text
    quint32 lo = 0, hi = 0;       // source codes
    int digits = 4;               // hexadecimal digits of a source code
    bool single = false;          // a bfchar entry "<code> <character>"
    // A "<lo> <hi> <first>" range holds hi - lo + 1 slots, a bfchar one slot, and an array range
    // one slot per listed token.
    QList<std::optional<char32_t>> dst; // per source code; empty optional: not a single unit
    QStringList written;          // the characters as written (not for "<lo> <hi> <first>")
};

// Only exactly four hex digits count as a single unit: "<0041>" gives 0x41, while "<41>" or
// "<D840DC00>" give nullopt and are kept as written.
std::optional<char32_t> unit(const QString &hex)
{
    bool ok = false;
    const uint v = hex.toUInt(&ok, 16);
    return ok && hex.size() == 4 ? std::optional<char32_t>(v) : std::nullopt;
}

// Parses the bfchar and bfrange sections of a ToUnicode CMap into entries in text order, with
// offsets into cmap itself; text outside those sections is ignored.
std::vector<MapEntry> readMap(const QString &cmap)
{
    std::vector<MapEntry> out;
    // The lazy body and the back-reference pair each begin keyword with its own end keyword, so a
    // bfchar section never swallows a following bfrange.
    static const QRegularExpression section(QStringLiteral("begin(bfrange|bfchar)(.*?)end\\1"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression range(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(?:<([0-9A-Fa-f]+)>|\\[([^\\]]*)\\])"));
    static const QRegularExpression single(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression token(QStringLiteral("<([0-9A-Fa-f]+)>"));
    for (auto s = section.globalMatch(cmap); s.hasNext();) {
        const QRegularExpressionMatch sm = s.next();
        const bool isRange = sm.captured(1) == QLatin1String("bfrange");
        const QRegularExpression &entry = isRange ? range : single;
        // Entries are matched in the whole map starting at the section body, not in a copy, so
        // their captured offsets are positions in cmap that mendMap can splice at.
        for (auto e = entry.globalMatch(cmap, sm.capturedStart(2)); e.hasNext();) {
            const QRegularExpressionMatch m = e.next();
            // A match ending past the section body belongs to a later section and ends this one.
            if (m.capturedEnd() > sm.capturedEnd(2))
                break;
            MapEntry me;
            me.from = m.capturedStart();
            me.to = m.capturedEnd();
            me.lo = m.captured(1).toUInt(nullptr, 16);
            // The source width is kept so a rewrite prints codes with the same number of digits,
            // e.g. "<03>" stays two digits.
            me.digits = int(m.capturedLength(1));
            if (!isRange) {
                me.single = true;
                me.hi = me.lo;
                me.dst.append(unit(m.captured(2)));
                me.written.append(m.captured(2));
            } else if (me.hi = m.captured(2).toUInt(nullptr, 16); me.hi < me.lo || me.hi - me.lo > 0xFFFF) {
                continue;
            } else if (m.capturedLength(3) > 0) {
                // "<lo> <hi> <first>": the characters follow on from first.
                const std::optional<char32_t> first = unit(m.captured(3));
                // "<0003> <0005> <2F00>" gives slots 0x2F00, 0x2F01, 0x2F02; if first is not a
                // single unit every slot is nullopt and nothing in the range can change.
                for (quint32 c = me.lo; c <= me.hi; ++c)
                    me.dst.append(first ? std::optional<char32_t>(*first + (c - me.lo)) : std::nullopt);
            } else {
                // Each array token becomes one slot: "[<2F00> <D840DC00>]" gives {0x2F00,
                // nullopt}, with both strings kept in written.
                for (auto t = token.globalMatch(m.captured(4)); t.hasNext();) {
                    const QString c = t.next().captured(1);
                    me.dst.append(unit(c));
                    me.written.append(c);
                }
            }
            out.push_back(me);
        }
    }
    return out;
}

// Uppercase hex zero-padded to digits, e.g. hex(0x3, 4) is "0003"; a longer value is not cut.
QString hex(quint32 v, int digits) { return QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper(); }

// The map with the mended characters, or an empty text when nothing needs mending.
QByteArray mendMap(const QByteArray &data, const QByteArray &baseFont)
{
    // Latin-1 maps each byte to one QChar, so offsets in cmap equal byte offsets in data and the
    // untouched stretches convert back byte for byte.
    const QString cmap = QString::fromLatin1(data);
    const std::vector<MapEntry> entries = readMap(cmap);
    // Suspects are collected first so the font lookup and the ideograph scan run only for maps
    // that could need mending.
    QSet<char32_t> suspects;
    for (const MapEntry &e : entries)
        for (const auto &d : e.dst)
            if (d && mayShareIdeographGlyph(*d))
                suspects.insert(*d);
    if (suspects.isEmpty())
        return {};
    const QRawFont font = installedFont(baseFont);
    if (!font.isValid())
        return {};
    const QHash<char32_t, char32_t> better = ideographsOf(font, suspects);
    if (better.isEmpty())
        return {};
    QString out;
    qsizetype at = 0;
    for (const MapEntry &e : entries) {
        bool changed = false;
        // A copy is edited so the parsed entry stays as read; an entry with no replaced slot is
        // left in the text unchanged.
        QList<std::optional<char32_t>> dst = e.dst;
        for (auto &d : dst)
            if (d && better.contains(*d)) {
                d = better.value(*d);
                changed = true;
            }
        if (!changed)
            continue;
        // A changed entry is printed afresh with its source width; a "<lo> <hi> <first>" range is
        // always rewritten as an explicit array, since mended characters need not run
        // consecutively.
        QString text = QLatin1Char('<') + hex(e.lo, e.digits) + QStringLiteral("> ");
        if (e.single) {
            // A changed bfchar always has a value in dst[0], because only present slots can be
            // replaced.
            text += QLatin1Char('<') + hex(*dst[0], 4) + QLatin1Char('>');
        } else {
            text += QLatin1Char('<') + hex(e.hi, e.digits) + QStringLiteral("> [");
            for (qsizetype i = 0; i < dst.size(); ++i)
                text += QLatin1Char('<') + (dst[i] ? hex(*dst[i], 4) : e.written.value(i)) + QStringLiteral("> ");
            text += QLatin1Char(']');
        }
        // Copies the text since the previous changed entry, then the new entry, and moves at to
        // this entry's end.
        out += cmap.mid(at, e.from - at) + text;
        at = e.to;
    }
    // at stays 0 exactly when no entry changed, so there is nothing to rewrite.
    if (at == 0)
        return {};
    out += cmap.mid(at);
    return out.toLatin1();
}

// Small readers of PDF syntax on raw bytes.
bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

// Returns the first non-space index at or after i, or b.size() when only spaces remain.
qsizetype skipSpace(const QByteArray &b, qsizetype i)
{
    while (i < b.size() && isSpace(b[i]))
        ++i;
    return i;
}

// A non-negative integer at i; its end in *end.
std::optional<qint64> number(const QByteArray &b, qsizetype i, qsizetype *end = nullptr)
{
    // At most 15 digits are read, so v stays below 10^15 and cannot overflow; a sixteenth digit is
    // left unread. No digit at i gives nullopt and leaves *end untouched.
    qsizetype j = i;
    qint64 v = 0;
    while (j < b.size() && b[j] >= '0' && b[j] <= '9' && j - i < 15)
        v = v * 10 + (b[j++] - '0');
    if (j == i)
        return std::nullopt;
    if (end)
        *end = j;
    return v;
}

// Replaces document bytes [from, to) with `with`; frMendPdfText gathers these and applies them in
// one pass.
struct Splice {
    qsizetype from, to;
    QByteArray with;
};

} // namespace

// Returns the input unchanged unless it finds the expected layout: a last startxref pointing at an
// "xref" table with one subsection from object 0, 20-byte entries, and no /Prev after it.
QByteArray frMendPdfText(const QByteArray &pdf)
{
    // One cross-reference table, as Qt writes it.
    const qsizetype sx = pdf.lastIndexOf("startxref");
    if (sx < 0)
        return pdf;
    qsizetype sxNumEnd = 0;
    // 9 is the length of "startxref"; the digits from sxNum to sxNumEnd are replaced later by the
    // moved offset.
    const qsizetype sxNum = skipSpace(pdf, sx + 9);
    const std::optional<qint64> xrefAt = number(pdf, sxNum, &sxNumEnd);
    if (!xrefAt || *xrefAt >= pdf.size() || !pdf.mid(*xrefAt, 4).startsWith("xref"))
        return pdf;
    qsizetype p = skipSpace(pdf, *xrefAt + 4), e = 0;
    const std::optional<qint64> first = number(pdf, p, &e);
    // The subsection header is "0 count"; starting at object 0 keeps object numbers equal to entry
    // indexes.
    const std::optional<qint64> count = first ? number(pdf, skipSpace(pdf, e), &e) : std::nullopt;
    if (!first || *first != 0 || !count || *count <= 0)
        return pdf;
    const qsizetype entries = skipSpace(pdf, e);
    // The whole table must fit in the document, and a /Prev after it marks an earlier table that
    // is not followed, so either case returns the input.
    if (entries + *count * 20 > pdf.size() || pdf.indexOf("/Prev", entries + *count * 20) >= 0)
        return pdf;
    std::vector<qint64> offsets(size_t(*count), -1);
    for (qint64 i = 0; i < *count; ++i) {
        // Each entry holds ten offset digits, a blank, five generation digits, a blank, a type
        // byte at 17 and a two-byte end of line; only 'n' entries get an offset, free ones keep
        // -1.
        const qsizetype at = entries + i * 20;
        if (pdf[at + 17] == 'n')
            offsets[size_t(i)] = number(pdf, at).value_or(-1);
    }

    std::vector<Splice> splices;
    QSet<qint64> done;
    // Each "/ToUnicode" is visited in turn; done makes a map referenced by several fonts get
    // mended once, with the first font's name.
    for (qsizetype t = pdf.indexOf("/ToUnicode"); t >= 0; t = pdf.indexOf("/ToUnicode", t + 10)) {
        // The value is an indirect reference "N 0 R"; only N is read and used as the table index.
        const std::optional<qint64> obj = number(pdf, skipSpace(pdf, t + 10));
        if (!obj || *obj >= *count || offsets[size_t(*obj)] < 0 || done.contains(*obj))
            continue;
        done.insert(*obj);
        // The font the map belongs to: the dictionary holding the reference.
        const qsizetype bf = pdf.lastIndexOf("/BaseFont", t), dictStart = pdf.lastIndexOf(" obj", t);
        if (bf < 0 || bf < dictStart)
            continue;
        qsizetype nameAt = skipSpace(pdf, bf + 9);
        if (nameAt >= pdf.size() || pdf[nameAt] != '/')
            continue;
        qsizetype nameEnd = ++nameAt;
        // A PDF name ends at whitespace or a delimiter; the leading '/' is not part of baseFont.
        while (nameEnd < pdf.size() && !isSpace(pdf[nameEnd]) && !QByteArray("/<>[]()").contains(pdf[nameEnd]))
            ++nameEnd;
        const QByteArray baseFont = pdf.mid(nameAt, nameEnd - nameAt);

        // The map's stream object: an uncompressed stream of a direct length.
        const qsizetype at = offsets[size_t(*obj)];
        // "stream" must come before the object's "endobj", or the object is not a stream and is
        // skipped.
        const qsizetype kw = pdf.indexOf("stream", at);
        const qsizetype objEnd = pdf.indexOf("endobj", at);
        if (kw < 0 || objEnd < kw)
            continue;
        const QByteArray dict = pdf.mid(at, kw - at);
        const qsizetype len = dict.indexOf("/Length");
        // Filtered streams are skipped, since the map is edited as plain text.
        if (len < 0 || dict.contains("/Filter"))
            continue;
        qsizetype lenEnd = 0;
        // 7 is the length of "/Length".
        const qsizetype lenAt = skipSpace(dict, len + 7);
        const std::optional<qint64> length = number(dict, lenAt, &lenEnd);
        // A direct length must be the dictionary's last value, so ">" must follow it; "/Length 12
        // 0 R" finds "0" there and is skipped, as is a /Length followed by another key.
        if (!length || dict.mid(skipSpace(dict, lenEnd), 1) != ">")
            continue; // an indirect length
        // 6 is the length of "stream"; the CRLF or LF after the keyword is not part of the data.
        qsizetype data = kw + 6;
        if (pdf.mid(data, 2) == "\r\n")
            data += 2;
        else if (pdf.mid(data, 1) == "\n")
            ++data;
        // A length running past endobj does not fit the object, so the map is left alone.
        if (data + *length > objEnd)
            continue;
        const QByteArray mended = mendMap(pdf.mid(data, *length), baseFont);
        if (mended.isEmpty())
            continue;
        // Each mended map gives two splices: its /Length digits become the new byte count, and its
        // data becomes the mended map.
        splices.push_back({at + lenAt, at + lenEnd, QByteArray::number(mended.size())});
        splices.push_back({data, data + qsizetype(*length), mended});
    }
    if (splices.empty())
        return pdf;

    // Splices are gathered in reference order, not file order, and the copy below needs them
    // ascending by start.
    std::sort(splices.begin(), splices.end(), [](const Splice &a, const Splice &b) { return a.from < b.from; });
    // Maps an old offset to its new one by adding the size change of every splice ending at or
    // before it: one splice turning 100 bytes into 112 before offset 5000 gives 5012, while a
    // length "100" becoming "112" adds nothing.
    const auto moved = [&splices](qint64 offset) {
        qint64 d = 0;
        for (const Splice &s : splices)
            if (s.to <= offset)
                d += s.with.size() - (s.to - s.from);
        return offset + d;
    };
    const qint64 newXrefAt = moved(*xrefAt);
    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype from = 0;
    // Appended from the document in place: a copy of each piece first would move it twice.
    for (const Splice &s : splices) {
        out.append(pdf.constData() + from, s.from - from);
        out += s.with;
        from = s.to;
    }
    // Copies up to the startxref digits, writes the moved table offset, then the rest of the file
    // including the table, whose entries are patched below.
    out.append(pdf.constData() + from, sxNum - from);
    out += QByteArray::number(newXrefAt);
    out.append(pdf.constData() + sxNumEnd, pdf.size() - sxNumEnd);
    // The table keeps its width: each offset is ten digits.
    const qsizetype newEntries = newXrefAt + (entries - *xrefAt);
    for (qint64 i = 0; i < *count; ++i) {
        if (offsets[size_t(i)] < 0)
            continue;
        // Offsets are padded back to ten digits so every entry stays 20 bytes and replace leaves
        // the table in place; an offset needing eleven digits returns the input instead.
        const QByteArray digits = QByteArray::number(moved(offsets[size_t(i)])).rightJustified(10, '0');
        if (digits.size() != 10)
            return pdf;
        out.replace(newEntries + i * 20, 10, digits);
    }
    return out;
}
