// Template stream (".frf"), report body, page records, object record frames,
// document attributes and new-report templates (".frt").
#include "report/engine/frband.h"
#include "report/engine/frdictionary.h"
#include "report/engine/frlimits.h"
#include "report/engine/frlocale.h"
#include "report/engine/frpage.h"
#include "report/engine/frreport.h"
#include "report/engine/frstrings.h"

#include "common/clock.h"
#include "common/codec.h"
#include "common/prompt.h"
#include "common/regularfile.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>

#include <functional>

namespace {

// Bounds that no template made by the designer comes near; a stream beyond them is refused.
constexpr int kMaxPages = 1000;
// Counted over every object record of the body, not per page, and a record that fails and is
// stepped over still counts.
constexpr int kMaxObjects = 65536;
// Depth counts steps down a chain of sub-reports: a page showing one that shows another has depth
// 2, so the 33rd nested step is refused.
constexpr int kMaxSubReportDepth = 32;
constexpr int kMaxColumns = frMaxBandColumns;

// Each body record starts with one code byte: codes from 252 up mark page, dictionary,
// data-manager and end records, codes 0 to kLastObjectCode are object records, and anything
// between is refused as unknown.
constexpr quint8 kPageRecord = 255;
constexpr quint8 kDictionaryRecord = 254;
constexpr quint8 kDataManagerRecord = 253;
constexpr quint8 kEndRecord = 252;
// An object record with this code stores its class name right after the code byte; lower codes
// give the type alone.
constexpr quint8 kLastObjectCode = 10;

// A one-character name saved in place of the printer name when the report printer is virtual;
// reading maps it back to the localized virtual-printer text.
const QString kVirtualPrinterMark = QString(QChar(1));

// Every structural check in the reader throws through here, so a bad stream surfaces as one
// EfrStreamError that the loaders turn into their own failure.
[[noreturn]] void malformed(const char *why)
{
    throw EfrStreamError(why);
}

// Document attributes: u16 byte count and the bytes, without terminator.
QString readAttribute(QIODevice &s)
{
    return orv::fromGbk(ReadStreamText16(s));
}

void writeAttribute(QIODevice &s, const QString &text)
{
    // The limit applies to the converted bytes, not to characters, because the u16 count stores
    // bytes; a stream for which StreamTakesLongTexts holds takes longer texts.
    const QByteArray b = orv::toGbk(text);
    if (b.size() > frMaxStreamTextBytes && !StreamTakesLongTexts(s))
        throw EfrNotStorable(QStringLiteral("报表属性的文本长度为 %1 字节，超过了报表文件所能保存的 %2 字节")
                                 .arg(b.size())
                                 .arg(frMaxStreamTextBytes));
    WriteStreamText16(s, b);
}

// Sub-reports show another page of the same report; a reference outside the
// report, to its own page or round a cycle would make the build recurse without end.
void checkSubReports(const TfrPages &pages)
{
    // First collects, for each page, the pages its sub-reports show; a page showing the same
    // target twice only repeats a walk that returns the stored depth.
    const int n = pages.Count();
    QList<QList<int>> shows(n);
    for (int i = 0; i < n; ++i) {
        for (TfrView *v : pages[i]->Objects) {
            const auto *sub = dynamic_cast<const TfrSubReportView *>(v);
            if (!sub)
                continue;
            const int target = sub->SubReportPage;
            // With 3 pages, a target of -1, 3 or the page's own index is refused here, so the walk
            // below only meets cycles of two or more pages.
            if (target < 0 || target >= n || target == i)
                malformed("Sub-report refers to a page it cannot show");
            shows[i] << target;
        }
    }
    // Depth-first walk; 1 = on the current path, 2 = done with its depth known.
    QList<int> state(n, 0), depth(n, 0);
    // Returns the depth below page p: a page without sub-reports gives 0, and page 0 showing 1
    // showing 2 gives walk(0) = 2; pages marked 2 return their stored depth, so each page is
    // walked once.
    std::function<int(int)> walk = [&](int p) -> int {
        if (state[p] == 1)
            malformed("Sub-reports show each other in a cycle");
        if (state[p] == 2)
            return depth[p];
        state[p] = 1;
        int d = 0;
        for (int t : shows[p])
            d = std::max(d, walk(t) + 1);
        // Checked on the way back up, so the recursion itself can go as deep as the page count
        // before this fires.
        if (d > kMaxSubReportDepth)
            malformed("Sub-reports nested too deeply");
        state[p] = 2;
        depth[p] = d;
        return d;
    };
    for (int i = 0; i < n; ++i)
        walk(i);
}

// The first page or object of the report holding a number beyond what a file may hold
// (frlimits.h), as a message naming it; empty when all fit.
QString storedLimitBreach(const TfrPages &pages)
{
    // Each page is checked before its objects and pages in order, so the message names the
    // earliest offending one.
    for (int i = 0; i < pages.Count(); ++i) {
        const TfrPage *p = pages[i];
        if (QString why = frStoredLimitBreach(*p); !why.isEmpty())
            return why;
        for (const TfrView *v : p->Objects)
            if (QString why = frStoredLimitBreach(*v); !why.isEmpty())
                return why;
    }
    return QString();
}

// What a file may claim is bounded, so building and drawing never compute with
// absurd numbers; objects are checked after the whole body was read, because a
// record that fails to read is stepped over and its object kept.
void checkStoredLimits(const TfrPages &pages)
{
    // A breach is refused with EfrReadRefusal rather than the stream error used for broken
    // structure.
    if (const QString why = storedLimitBreach(pages); !why.isEmpty())
        throw EfrReadRefusal(why);
}

QString resourceText(int id)
{
    return GetLocalizedString(id);
}

} // namespace

// ---------------------------------------------------------------------------
// Page record

void TfrPage::LoadFromStream(QIODevice &s)
{
    // Cleared first because only the current layout stores a script; an older record leaves the
    // page with none.
    Script.clear();
    // The current writer puts -1 before the paper size; an older record starts with the size
    // itself, so a first word of -1 means the size follows and a script closes the record.
    const qint32 first = ReadStreamInt(s);
    const bool currentLayout = first == -1;
    const qint32 size = currentLayout ? ReadStreamInt(s) : first;
    const qint32 width = ReadStreamInt(s);
    const qint32 height = ReadStreamInt(s);
    MarginLeft = ReadStreamInt(s);
    MarginTop = ReadStreamInt(s);
    MarginRight = ReadStreamInt(s);
    MarginBottom = ReadStreamInt(s);
    // Any nonzero byte reads as landscape.
    const int orientation = ReadStreamByte(s) == 0 ? poPortrait : poLandscape;
    // Versions up to 22 carry 6 bytes here that are skipped unread.
    if (StreamVersion <= 22)
        ReadStreamBytes(s, 6);
    // Versions before 24 store no paper bin, so the default one is used.
    const qint32 bin = StreamVersion >= 24 ? ReadStreamInt(s) : frDefaultBin;
    PrintToPrevPage = ReadStreamWord(s) != 0;
    UseMargins = ReadStreamWord(s) != 0;
    ColCount = ReadStreamInt(s);
    ColGap = ReadStreamInt(s);
    // Zero columns is accepted; a count past the band limit is refused before anything uses it.
    if (ColCount < 0 || ColCount > kMaxColumns)
        malformed("Column count out of range");
    // Versions up to 23 have no page type, name or dialog block; the name is made unique against
    // CurrentReport, which the loaders point at the report being filled.
    if (StreamVersion <= 23) {
        Name = CreateUniqueName(CurrentReport);
    } else {
        const quint8 type = ReadStreamByte(s);
        if (type > ptDialog)
            malformed("Unknown page type");
        PageType = TfrPageType(type);
        Name = ReadStreamString(s);
        const quint8 border = ReadStreamByte(s);
        // Stored 0 becomes bsDialog and 1 becomes bsSizeable; any other byte, say 2, is kept as
        // the style value itself.
        BorderStyle = border == 0 ? quint8(bsDialog) : border == 1 ? quint8(bsSizeable) : border;
        Caption = ReadStreamString(s);
        Color = ReadStreamInt(s);
        DialogLeft = ReadStreamInt(s);
        DialogTop = ReadStreamInt(s);
        DialogWidth = ReadStreamInt(s);
        DialogHeight = ReadStreamInt(s);
        Position = ReadStreamByte(s) != 0 ? poScreenCenter : poDesigned;
        if (currentLayout)
            Script = ReadStreamStrings(s);
    }
    // Every page keeps a paper, a dialog page too.
    const TfrLimit &paperWidth = *frFindLimit(frReportPageLimits(), QStringLiteral("Width"));
    const TfrLimit &paperHeight = *frFindLimit(frReportPageLimits(), QStringLiteral("Height"));
    // Only a custom size takes width and height from the stream; for any size, what ChangePaper
    // leaves in pgWidth and pgHeight is checked below.
    if (size == frCustomPaper && (!frWithinStored(paperWidth, width) || !frWithinStored(paperHeight, height)))
        malformed("Custom paper size out of range");
    ChangePaper(size, width, height, bin, orientation);
    if (!frWithinStored(paperWidth, pgWidth) || !frWithinStored(paperHeight, pgHeight))
        malformed("Paper size out of range");
}

void TfrPage::SaveToStream(QIODevice &s) const
{
    // The -1 marker makes the reader take the current layout, so the script is read back; the bin
    // is always written and the old 6-byte gap never is.
    WriteStreamInt(s, -1);
    WriteStreamInt(s, pgSize);
    WriteStreamInt(s, pgWidth);
    WriteStreamInt(s, pgHeight);
    WriteStreamInt(s, MarginLeft);
    WriteStreamInt(s, MarginTop);
    WriteStreamInt(s, MarginRight);
    WriteStreamInt(s, MarginBottom);
    WriteStreamByte(s, quint8(pgOr));
    WriteStreamInt(s, pgBin);
    // True is stored as -1; the reader takes any nonzero word as true.
    WriteStreamWord(s, PrintToPrevPage ? -1 : 0);
    WriteStreamWord(s, UseMargins ? -1 : 0);
    WriteStreamInt(s, ColCount);
    WriteStreamInt(s, ColGap);
    WriteStreamByte(s, quint8(PageType));
    WriteStreamString(s, Name);
    WriteStreamByte(s, BorderStyle);
    WriteStreamString(s, Caption);
    WriteStreamInt(s, Color);
    WriteStreamInt(s, DialogLeft);
    WriteStreamInt(s, DialogTop);
    WriteStreamInt(s, DialogWidth);
    WriteStreamInt(s, DialogHeight);
    WriteStreamByte(s, Position);
    WriteStreamStrings(s, Script);
}

// ---------------------------------------------------------------------------
// Report body

void TfrPages::LoadFromStream(QIODevice &s)
{
    TfrReport &r = *m_parent;
    // Clears the owning report first; the loaders call this on a scratch report, so the live one
    // is untouched while reading.
    r.Clear();
    r.UseDefaultPrinter = ReadStreamWord(s);
    r.TwoPass = ReadStreamWord(s);
    QString printer = ReadVersionedString(s);
    if (printer == kVirtualPrinterMark)
        printer = resourceText(frRes::VirtualPrinter);
    r.PrinterName = printer;
    // Only a data-manager or end record sets this; running off the stream's end leaves it false,
    // which ReadFromStream refuses.
    m_ended = false;

    int objects = 0;
    while (!s.atEnd()) {
        const qint64 recordStart = s.pos();
        const quint8 code = ReadStreamByte(s);
        if (code == kPageRecord) {
            if (Count() >= kMaxPages)
                malformed("Too many pages");
            Add();
            // Pages get indexes in the order their records appear, and object records name a page
            // by index, so an object before its page's record is refused.
            m_pages.last()->LoadFromStream(s);
        } else if (code == kDictionaryRecord) {
            r.Dictionary().LoadFromStream(s, StreamVersion);
        } else if (code == kDataManagerRecord) {
            // The data-manager record carries one byte, which is consumed before the body ends as
            // at an end record.
            ReadStreamByte(s);
            m_ended = true;
            return;
        } else if (code == kEndRecord) {
            m_ended = true;
            return;
        } else if (code > kLastObjectCode) {
            malformed("Unknown record");
        } else {
            if (++objects > kMaxObjects)
                malformed("Too many objects");
            r.ReadObjectRecord(s, code);
        }
        // A record that left the position at or before its own start, for example by seeking back,
        // would make the loop read the same bytes forever.
        if (s.pos() <= recordStart)
            malformed("Record does not advance");
    }
}

void TfrReport::ReadObjectRecord(QIODevice &s, quint8 typeCode)
{
    int type = typeCode;
    QString className;
    bool framedMemo = false;
    // Two lookup class names are read as TfrDBLookupControl, and the framed-memo class is made as
    // a type 0 object whose 8 trailing bytes are skipped after its own data.
    if (type == kLastObjectCode) {
        className = ReadVersionedString(s);
        const QString upper = className.toUpper();
        if (upper == QLatin1String("TFRBDELOOKUPCONTROL") || upper == QLatin1String("TFRIBXLOOKUPCONTROL"))
            className = QStringLiteral("TfrDBLookupControl");
        if (upper == QLatin1String("TFRFRAMEDMEMOVIEW")) {
            type = 0;
            framedMemo = true;
        }
    }
    // One byte, so only pages 0 to 255 can hold objects, matching the writer's limit.
    const int pageIndex = ReadStreamByte(s);
    qint64 endOffset = 0;
    const bool framed = StreamVersion >= 24;
    if (framed) {
        // From version 24 each object record stores the absolute offset where it ends, read
        // unsigned so large values stay positive; 0 means the end is not known.
        endOffset = quint32(ReadStreamInt(s));
        if (endOffset != 0 && (endOffset < s.pos() || endOffset > s.size()))
            malformed("Object record ends outside the stream");
    }
    try {
        if (pageIndex >= m_pages->Count())
            malformed("Object on a page that does not exist");
        TfrPage *page = m_pages->GetPage(pageIndex);
        CurrentPage = page;
        std::unique_ptr<TfrView> made = CreateView(type, className);
        if (!made)
            malformed("Unknown object kind");
        TfrView *view = made.get();
        // The page owns the object before it reads itself, so an object whose data fails to load
        // stays on the page.
        page->Add(made.release());
        TfrNameScope *names = TfrNameScope::Active();
        try {
            view->LoadFromStream(s);
        } catch (...) {
            view->SetPropValue(QStringLiteral("Name"), view->Name);
            if (names)
                names->Add(view->Name);
            throw;
        }
        view->SetPropValue(QStringLiteral("Name"), view->Name);
        if (names)
            names->Add(view->Name);
        if (framedMemo)
            ReadStreamBytes(s, 8);
    } catch (const std::exception &) {
        // Only a record that says where it ends can be stepped over; older
        // records would leave the reader in the middle of their data.
        if (!framed || endOffset == 0)
            throw;
    }
    // Also used after a good read, so bytes the object's own loader left unread are skipped: a
    // record ending at 500 read up to 480 resumes at 500.
    if (endOffset != 0 && !s.seek(endOffset))
        malformed("Cannot reach the end of an object record");
}

void TfrPages::SaveToStream(QIODevice &s) const
{
    const TfrReport &r = *m_parent;
    // Nothing is written that the reader would refuse: the old file stays.
    if (const QString why = storedLimitBreach(*this); !why.isEmpty())
        throw EfrNotStorable(why);
    WriteStreamWord(s, r.UseDefaultPrinter);
    WriteStreamWord(s, r.TwoPass);
    const TfrPrinter &prn = EnsureReportPrinter();
    // The virtual printer is stored as the mark, so the file does not depend on the localized
    // printer name.
    WriteStreamString(s, prn.IsVirtual() ? kVirtualPrinterMark : prn.CurrentPrinterName());
    // A text too long for the format names where it is.
    const auto where = [](const QString &what, const std::function<void()> &write) {
        try {
            write();
        } catch (const EfrNotStorable &e) {
            throw EfrNotStorable(what + QStringLiteral("：") + QString::fromUtf8(e.what()));
        }
    };
    // All page records come before any object record, since the reader needs each page to exist
    // before an object names it by index.
    for (const TfrPage *p : m_pages) {
        WriteStreamByte(s, kPageRecord);
        where(QStringLiteral("页 ") + p->Name, [&] { p->SaveToStream(s); });
    }
    for (int i = 0; i < m_pages.size(); ++i) {
        for (TfrView *v : m_pages[i]->Objects) {
            // The page index is one byte: objects can live on the first 256 pages only.
            if (i > 255)
                throw EfrNotStorable(QStringLiteral("第 257 页及以后各页上的对象（%1）不能保存").arg(v->Name));
            WriteStreamByte(s, v->TypeCode);
            if (v->TypeCode == kLastObjectCode)
                WriteStreamString(s, v->ClassName());
            WriteStreamByte(s, quint8(i));
            // The end offset is written as 0, then patched once the object is written: seek back,
            // write the real end, seek forward again; 0xFFFFFFFF is the most an unsigned 32-bit
            // offset holds.
            const qint64 at = s.pos();
            WriteStreamInt(s, 0);
            where(QStringLiteral("对象 ") + v->Name, [&] { v->SaveToStream(s); });
            const qint64 end = s.pos();
            if (end > 0xFFFFFFFFLL || !s.seek(at))
                throw EfrStreamError("写入文件时出错");
            WriteStreamInt(s, qint32(quint32(end)));
            if (!s.seek(end))
                throw EfrStreamError("写入文件时出错");
        }
    }
    // The dictionary record closes the body; no end record is written here, so each caller adds
    // its own or leaves it out.
    WriteStreamByte(s, kDictionaryRecord);
    where(QStringLiteral("数据字典"), [&] { r.Dictionary().SaveToStream(s); });
}

// ---------------------------------------------------------------------------
// Template stream

void TfrReport::SwapContents(TfrReport &other)
{
    // The pages read report settings through their parent pointer, so both lists are re-pointed at
    // their new owner after the swap.
    std::swap(m_pages, other.m_pages);
    m_pages->SetParent(this);
    other.m_pages->SetParent(&other);
    std::swap(m_dictionary, other.m_dictionary);
    std::swap(UseDefaultPrinter, other.UseDefaultPrinter);
    std::swap(TwoPass, other.TwoPass);
    std::swap(PrinterName, other.PrinterName);
    std::swap(Attributes, other.Attributes);
}

namespace {
// Engine-wide state a load changes while it reads into a scratch report.
struct LoadScope {
    // Resets engine state for a load; the destructor puts CurrentReport back on the target on
    // every exit, return or exception alike.
    TfrReport *target;
    explicit LoadScope(TfrReport *t) : target(t)
    {
        EngineMode = 0;
        EnsureReportPrinter();
        LoadErrorFlag = false;
        LoadErrorText.clear();
    }
    ~LoadScope() { CurrentReport = target; }
};

// Runs on the live report after the swap, so each view's Loaded sees its final report.
void callLoaded(TfrReport &r)
{
    for (TfrPage *p : r.Pages().List())
        for (TfrView *v : p->Objects)
            v->Loaded();
}
} // namespace

TfrLoadResult TfrReport::ReadFromStream(QIODevice &s, QString *message)
{
    LoadScope scope(this);
    CurrentReport = this;
    // Every early failure gets the same unsupported-file message, whatever the result code.
    const auto fail = [&](TfrLoadResult r) {
        if (message)
            *message = resourceText(frRes::UnsupportedFrf);
        return r;
    };

    // A file comes opened by orv::openRegularFile, and can seek. A stream that cannot is refused,
    // not copied whole first: the copy had no bound, and a device has no end.
    if (s.isSequential()) {
        qCWarning(lcReportFiles).noquote() << "report stream not read: it cannot seek";
        return fail(TfrLoadResult::Malformed);
    }
    if (s.atEnd())
        return fail(TfrLoadResult::Empty);

    // The body is read into a scratch report, so an empty, unsupported or malformed stream leaves
    // this report's contents as they were.
    auto fresh = std::make_unique<TfrReport>();
    CurrentReport = fresh.get();
    try {
        // Lives for the whole body read; ReadObjectRecord adds each object's name to what
        // TfrNameScope::Active returns.
        TfrNameScope names;
        const qint64 start = s.pos();
        const int version = ReadStreamByte(s);
        if (version > frCurrentVersion)
            return fail(TfrLoadResult::Unsupported);
        // A first byte below the oldest version is no version byte: the stream is rewound and read
        // whole as the oldest version.
        if (version < frOldestVersion) {
            StreamVersion = frOldestVersion;
            if (!s.seek(start))
                malformed("Cannot restart the stream");
        } else {
            StreamVersion = version;
        }
        fresh->m_pages->LoadFromStream(s);
        // This loader needs the end record; LoadTemplate does not check for it.
        if (!fresh->m_pages->EndRecordSeen())
            malformed("The template has no end record");
        // The attributes are optional: a stream ending right after the end record gets default
        // attributes instead.
        if (!s.atEnd()) {
            TfrDocumentAttributes &a = fresh->Attributes;
            a.Comment = readAttribute(s);
            a.ReportName = readAttribute(s);
            a.Author = readAttribute(s);
            a.VMajor = readAttribute(s);
            a.VMinor = readAttribute(s);
            a.VRelease = readAttribute(s);
            a.VBuild = readAttribute(s);
            // The password is stored as hex text of its converted bytes; this reverses both steps.
            a.Password = orv::fromGbk(HexToStr(readAttribute(s)));
            a.GeneratorVersion = ReadStreamByte(s);
            a.Protected = ReadStreamByte(s);
            // A stored date that is no date (NaN, an infinity, beyond the year 9999) is read as none.
            auto date = [](double d) { return frIsDateDays(d) ? d : 0.0; };
            a.CreationDate = date(ReadStreamDouble(s));
            a.LastChangeDate = date(ReadStreamDouble(s));
        } else {
            fresh->ResetDocumentAttributes();
        }
        // Both checks run after the whole body, so a sub-report may show a page whose record comes
        // later.
        checkSubReports(*fresh->m_pages);
        checkStoredLimits(*fresh->m_pages);
    } catch (const std::exception &e) {
        qCWarning(lcReportFiles).noquote() << "report stream not read:" << e.what();
        return fail(TfrLoadResult::Malformed);
    }

    // Only streams that are not a QBuffer ask for the password. A refusal or cancel clears this
    // report to one untitled page, so its old contents are lost, and no message is set for
    // LoadFromStream to show.
    if (fresh->Attributes.Protected != 0 && !qobject_cast<QBuffer *>(&s)) {
        QString entered;
        const bool given = PasswordQuery && PasswordQuery(entered);
        if (!given || entered != fresh->Attributes.Password) {
            Clear();
            FileName = resourceText(frRes::Untitled);
            m_pages->Add();
            return TfrLoadResult::PasswordRefused;
        }
    }

    // After the swap the scratch report holds the old contents, which reset destroys.
    SwapContents(*fresh);
    fresh.reset();
    CurrentReport = this;
    SetPrinterTo(PrinterName);
    callLoaded(*this);
    // LoadScope cleared the flag, so it reflects only components missing in this load.
    if (LoadErrorFlag) {
        if (message)
            *message = QStringLiteral("Report contains the following non-plugged components:\r") + LoadErrorText
                       + QStringLiteral("You must include these components into your project.");
        return TfrLoadResult::MissingClasses;
    }
    return TfrLoadResult::Ok;
}

bool TfrReport::LoadFromStream(QIODevice &s)
{
    QString message;
    const TfrLoadResult r = ReadFromStream(s, &message);
    if (!message.isEmpty())
        orv::prompt().message(nullptr, resourceText(frRes::Error), message, QMessageBox::Critical);
    // A password refusal returns false with no message shown; missing components still count as
    // loaded.
    return r == TfrLoadResult::Ok || r == TfrLoadResult::MissingClasses;
}

void TfrReport::SaveToStream(QIODevice &s)
{
    CurrentReport = this;
    StreamVersion = frCurrentVersion;
    WriteStreamByte(s, frCurrentVersion);
    m_pages->SaveToStream(s);
    WriteStreamByte(s, kEndRecord);
    // Both values change on the report itself before being written, so they stay changed even if a
    // later write throws.
    Attributes.GeneratorVersion = frGeneratorVersion;
    Attributes.LastChangeDate = frDateTimeToDouble(orv::Clock::localNow());
    const TfrDocumentAttributes &a = Attributes;
    for (const QString *t : {&a.Comment, &a.ReportName, &a.Author, &a.VMajor, &a.VMinor, &a.VRelease, &a.VBuild})
        writeAttribute(s, *t);
    writeAttribute(s, StrToHex(orv::toGbk(a.Password)));
    WriteStreamByte(s, a.GeneratorVersion);
    WriteStreamByte(s, a.Protected);
    WriteStreamDouble(s, a.CreationDate);
    WriteStreamDouble(s, a.LastChangeDate);
}

// ---------------------------------------------------------------------------
// New-report templates

void TfrReport::SaveTemplate(const QString &fileName, const QStringList &description, const QImage &picture)
{
    // QSaveFile writes the existing file only at commit, so any throw before it leaves the old
    // template in place.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw EfrStreamError(frFileWriteError(f).toStdString());
    StreamVersion = frCurrentVersion;
    CurrentReport = this;
    WriteStreamStrings(f, description);
    // Template layout: description lines, a 32-bit offset of the body, a picture flag byte, the
    // BMP if any, then the body; the offset is patched once the picture's length is known.
    const qint64 at = f.pos();
    WriteStreamInt(f, 0);
    WriteStreamByte(f, picture.isNull() ? 0 : 1);
    if (!picture.isNull() && !picture.save(&f, "BMP"))
        throw EfrStreamError("不能写入模版图片");
    const qint64 body = f.pos();
    if (!f.seek(at))
        throw EfrStreamError("写入文件时出错");
    WriteStreamInt(f, qint32(body));
    if (!f.seek(body))
        throw EfrStreamError("写入文件时出错");
    m_pages->SaveToStream(f);
    if (!f.commit())
        throw EfrStreamError(frFileWriteError(f).toStdString());
}

void TfrReport::LoadTemplate(const QString &fileName, QStringList *description, QImage *picture, bool load)
{
    QFile f;
    if (QString why; !orv::openRegularFile(f, fileName, &why))
        throw EfrStreamError(frFileReadError(fileName, why).toStdString());
    // The reader's own reasons are technical: the operator is told the file is damaged.
    try {
        // A template has no version byte, so it is read as the current version.
        StreamVersion = frCurrentVersion;
        const QStringList lines = ReadStreamStrings(f);
        const qint64 body = quint32(ReadStreamInt(f));
        if (body < f.pos() || body > f.size())
            malformed("Template body outside the file");
        // Without load only the description and picture are read; the body is skipped.
        if (!load) {
            if (description)
                *description = lines;
            if (picture)
                *picture = QImage();
            if (ReadStreamByte(f) == 1) {
                // A BMP file stores its own length after the "BM" mark.
                const QByteArray head = f.peek(6);
                if (head.size() < 6 || !head.startsWith("BM"))
                    malformed("Template picture is not a bitmap");
                const quint32 length = qFromLittleEndian<quint32>(head.constData() + 2);
                const QByteArray bmp = ReadStreamBytes(f, qint64(length));
                // If the bytes do not decode, the picture stays null.
                if (picture)
                    picture->loadFromData(bmp, "BMP");
            }
            return;
        }
        if (!f.seek(body))
            malformed("Template body outside the file");
        // The body is loaded as in ReadFromStream, but with no end-record check, attributes or
        // password, and errors come back as one damaged-file error instead of a result code.
        LoadScope scope(this);
        auto fresh = std::make_unique<TfrReport>();
        CurrentReport = fresh.get();
        TfrNameScope names;
        fresh->m_pages->LoadFromStream(f);
        checkSubReports(*fresh->m_pages);
        checkStoredLimits(*fresh->m_pages);
        SwapContents(*fresh);
        fresh.reset();
        CurrentReport = this;
        SetPrinterTo(PrinterName);
        callLoaded(*this);
    } catch (const std::exception &e) {
        throw EfrStreamError(frDamagedFileText(fileName, QStringLiteral("报表模版"), e).toStdString());
    }
}
