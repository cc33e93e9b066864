/*
 * Holds the report's dictionary: it reads and writes the dictionary block, resolves names to
 * variables or data-set fields, evaluates variable expressions and builds the designer's pick
 * lists. LoadFromStream accepts two block layouts, one led by a marker word and an older record
 * layout, and builds into local lists that are assigned only at the end. IsVariable fills the
 * field cache and GetValue reads from it first, so a name checked once is later served straight
 * from its data set. GetValue tracks the names being evaluated in m_evaluating to catch a variable
 * that depends on itself.
 */
#include "report/engine/frdictionary.h"
#include "report/engine/frdataset.h"
#include "report/engine/frglobals.h"
#include "report/engine/frlocale.h"
#include "report/engine/frparser.h"
#include "report/engine/frstream.h"
#include "report/engine/frstrings.h"
#include "report/engine/frutils.h"
#include "common/codec.h"
#include "common/regularfile.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

namespace {
// The block's first 16-bit word: -2 marks the current layout and -1 marks an older one that gets
// alias clean-up after reading; any other value means the record layout, where that word is the
// start of the record count.
constexpr qint16 kMarker = -2;
constexpr qint16 kOldMarker = -1;

// Rejects a negative count. On a seekable device it also rejects a count whose smallest possible
// size exceeds the bytes left, so a corrupt count cannot drive a long loop; e.g. n = 1000 with
// minEntryBytes 6 needs at least 6000 bytes available.
quint32 readCount(QIODevice &s, int minEntryBytes)
{
    const qint32 n = ReadStreamInt(s);
    if (n < 0)
        throw EfrStreamError(QStringLiteral("Malformed dictionary block: negative entry count").toStdString());
    if (!s.isSequential() && qint64(n) * minEntryBytes > s.bytesAvailable())
        throw EfrStreamError(QStringLiteral("Malformed dictionary block: %1 entries do not fit the data")
                                 .arg(n).toStdString());
    return quint32(n);
}

void readList(QIODevice &s, TfrVariables &list)
{
    const quint32 n = readCount(s, 6);
    for (quint32 i = 0; i < n; ++i) {
        const QString name = ReadStreamString(s);
        const QString value = ReadStreamString(s);
        list.SetValue(name, QVariant(value));   // a repeated name keeps its last value
    }
}

// Writes the count and then name/value pairs, with each value turned into text, which is the shape
// readList reads back.
void writeList(QIODevice &s, const TfrVariables &list)
{
    WriteStreamInt(s, qint32(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        WriteStreamString(s, list.GetName(i));
        WriteStreamString(s, frVarToStr(list.GetValueAt(i)));
    }
}

// One length byte, then that many bytes decoded as GBK, so a text holds at most 255 bytes.
QString readShortText(QIODevice &s)
{
    const quint8 len = ReadStreamByte(s);
    return orv::fromGbk(ReadStreamBytes(s, len));
}

// A leading blank marks a category name in Variables.
bool startsWithBlank(const QString &s) { return s.startsWith(QLatin1Char(' ')); }

// Marks a name as being evaluated for the lifetime of the guard.
struct EvalGuard {
    // Pushing in the constructor and popping in the destructor keeps m_evaluating right even when
    // Calculate throws; nested guards unwind last-in first-out, so removeLast always drops this
    // guard's own name.
    QStringList &list;
    explicit EvalGuard(QStringList &l, const QString &name) : list(l) { list << name; }
    ~EvalGuard() { list.removeLast(); }
};
} // namespace

TfrDataDictionary::TfrDataDictionary() = default;
TfrDataDictionary::~TfrDataDictionary() = default;

const QStringList &TfrDataDictionary::SpecialVariableNames()
{
    // Index 1 is never looked up as a name: the record layout takes the record's second text for
    // number 1 instead.
    static const QStringList names{
        QStringLiteral("PAGE#"), QString(), QStringLiteral("DATE"), QStringLiteral("TIME"),
        QStringLiteral("LINE#"), QStringLiteral("LINETHROUGH#"), QStringLiteral("COLUMN#"),
        QStringLiteral("CURRENT#"), QStringLiteral("TOTALPAGES"), QStringLiteral("REPORTCOMMENT"),
        QStringLiteral("REPORTNAME"), QStringLiteral("REPORTAUTOR"), QStringLiteral("VMAJOR"),
        QStringLiteral("VMINOR"), QStringLiteral("VRELEASE"), QStringLiteral("VBUILD"),
        QStringLiteral("REPORTDATE"), QStringLiteral("REPORTLASTCHANGE"),
    };
    return names;
}

void TfrDataDictionary::Clear()
{
    Variables.Clear();
    FieldAliases.Clear();
    BandDataSources.Clear();
}

void TfrDataDictionary::ClearCache() { m_cache.clear(); }

// The key is upper-cased so lookups ignore case, and an entry with the same key is replaced.
// Tracked is set only when the data set is a QObject, so only then can Alive notice that it was
// destroyed.
void TfrDataDictionary::AddCacheItem(const QString &name, IfrDataSource *dataSet, const QString &fieldName)
{
    TfrCacheItem item;
    item.Name = name;
    item.DataSet = dataSet;
    item.Object = dynamic_cast<QObject *>(dataSet);
    item.Tracked = item.Object != nullptr;
    item.DataField = fieldName;
    m_cache.insert(name.toUpper(), item);
}

// ---------------------------------------------------------------------------
// Block and file

void TfrDataDictionary::LoadFromStream(QIODevice &stream, int streamVersion)
{
    // Everything is read into new lists first; the dictionary changes only on success.
    TfrVariables vars, aliases, sources;
    // Kept so the record layout can be reread from the start when the first word turns out not to
    // be a marker.
    const qint64 start = stream.pos();
    const qint16 marker = ReadStreamWord(stream);
    if (marker == kMarker || marker == kOldMarker) {
        readList(stream, vars);
        readList(stream, aliases);
        readList(stream, sources);
    } else {
        // In the record layout the word just read belongs to the count, so the device must seek
        // back; a sequential device cannot.
        if (stream.isSequential() || !stream.seek(start))
            throw EfrStreamError("Cannot step back in the dictionary block");
        TfrVariables temp;
        // 8 is taken as the smallest size of one record, so a count too large for the remaining
        // data is refused before the loop starts.
        const qint32 count = ReadStreamInt(stream);
        if (count < 0 || (qint64(count) * 8 > stream.bytesAvailable()))
            throw EfrStreamError(QStringLiteral("Malformed dictionary block: %1 records do not fit the data")
                                     .arg(count).toStdString());
        for (qint32 i = 0; i < count; ++i) {
            const quint8 kind = ReadStreamByte(stream);
            const qint32 number = ReadStreamInt(stream);
            const QString t1 = readShortText(stream);
            const QString t2 = readShortText(stream);
            const QString t3 = readShortText(stream);
            QString value;
            // Kind 1 builds a field reference, e.g. texts "Orders" and "Qty" give Orders."Qty";
            // kind 2 names a special variable by number; any other kind, or an out-of-range
            // number, leaves the value empty.
            if (kind == 1) {
                value = t1 + QStringLiteral(".\"") + t2 + QLatin1Char('"');
            } else if (kind == 2) {
                if (number == 1)
                    value = t2;
                else if (number >= 0 && number < SpecialVariableNames().size())
                    value = SpecialVariableNames().at(number);
            }
            // Keyed by a blank plus the third text, so only blank-led lines of the name list below
            // pick up these values.
            temp.SetValue(QLatin1Char(' ') + t3, QVariant(value));
        }
        const QStringList names = streamVersion < 23 ? ReadOldStreamStrings(stream) : ReadStreamStrings(stream);
        for (const QString &line : names) {
            // A non-empty line without a leading blank gets an empty value; other lines take the
            // value stored in temp under that name.
            if (!line.isEmpty() && !startsWithBlank(line))
                vars.SetValue(line, QVariant(QString()));
            else
                vars.SetValue(line, QVariant(frVarToStr(temp.GetValue(line))));
        }
    }
    // Categories written the other way round (older layouts): flip every name.
    if (vars.Count() > 0 && !startsWithBlank(vars.GetName(0))) {
        for (int i = 0; i < vars.Count(); ++i) {
            const QString n = vars.GetName(i);
            vars.SetName(i, startsWithBlank(n) ? n.mid(1) : QLatin1Char(' ') + n);
        }
    }
    // Blocks marked -1 drop hidden (empty) alias entries that no longer resolve to a data set with
    // a field, and band sources whose alias is empty. Walking backwards keeps Delete from shifting
    // entries not yet visited.
    if (marker == kOldMarker) {
        for (int i = aliases.Count() - 1; i >= 0; --i) {
            if (!frVarToStr(aliases.GetValueAt(i)).isEmpty())
                continue;
            IfrDataSource *ds = nullptr;
            QString field;
            try {
                FindDataSetField(aliases.GetName(i), ds, field);
            } catch (const std::exception &) {
                ds = nullptr;
            }
            if (!ds || field.isEmpty())
                aliases.Delete(i);
        }
        for (int i = sources.Count() - 1; i >= 0; --i)
            if (frVarToStr(sources.GetValueAt(i)).isEmpty())
                sources.Delete(i);
    }
    // Reached only when every read succeeded; an exception anywhere above leaves the dictionary
    // unchanged.
    Variables = vars;
    FieldAliases = aliases;
    BandDataSources = sources;
}

void TfrDataDictionary::SaveToStream(QIODevice &stream) const
{
    // The marker is always written, so a saved block is read back through the marker branch.
    WriteStreamWord(stream, kMarker);
    writeList(stream, Variables);
    writeList(stream, FieldAliases);
    writeList(stream, BandDataSources);
}

void TfrDataDictionary::LoadFromFile(const QString &fileName)
{
    QFile f;
    if (QString why; !orv::openRegularFile(f, fileName, &why))
        throw EfrStreamError(frFileReadError(fileName, why).toStdString());
    // Read from the file as it goes: a file of gigabytes chosen by mistake is never copied into
    // memory whole before it is refused.
    try {
        // The file begins with a single version byte, then the block.
        const quint8 version = ReadStreamByte(f);
        if (version < 21 || version > 25)
            throw EfrReadRefusal(QStringLiteral("不支持的报表字典版本 %1").arg(version));
        LoadFromStream(f, version);
    } catch (const EfrStreamError &e) {
        // A device error is reported as a read error on the file; any other stream error is
        // reported as a damaged dictionary file.
        if (f.error() != QFileDevice::NoError)
            throw EfrStreamError(frFileReadError(fileName, f.errorString()).toStdString());
        throw EfrStreamError(frDamagedFileText(fileName, QStringLiteral("报表字典"), e).toStdString());
    }
}

void TfrDataDictionary::SaveToFile(const QString &fileName) const
{
    // The whole file is built in memory first; QSaveFile then replaces the target only when the
    // full write and the commit both succeed.
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    WriteStreamByte(buf, 25);
    SaveToStream(buf);
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(buf.data()) != buf.data().size() || !f.commit())
        throw EfrStreamError(frFileWriteError(f).toStdString());
}

// ---------------------------------------------------------------------------
// Values

bool TfrDataDictionary::resolveField(const QString &text, IfrDataSource *&ds, QString &field) const
{
    // ds starts as the default data set before the lookup. Any exception counts as not found, and
    // success needs both a data set and a non-empty field name.
    ds = frDefaultDataSet();
    field.clear();
    try {
        FindDataSetField(text, ds, field);
    } catch (const std::exception &) {
        return false;
    }
    return ds && !field.isEmpty();
}

// Tried in order: a live cache entry, then a dictionary variable, then the name as a field
// reference. A variable counts even when its dotted value does not resolve; it is only left out of
// the cache then.
bool TfrDataDictionary::IsVariable(const QString &name)
{
    const auto it = m_cache.constFind(name.toUpper());
    if (it != m_cache.constEnd() && it->Alive())
        return true;
    const int vi = Variables.IndexOf(name);
    if (vi >= 0) {
        const QVariant v = Variables.GetValueAt(vi);
        if (!frIsNull(v)) {
            const QString text = frVarToStr(v);
            if (text.contains(QLatin1Char('.'))) {
                IfrDataSource *ds = nullptr;
                QString field;
                if (resolveField(text, ds, field))
                    AddCacheItem(name, ds, field);
            }
        }
        return true;
    }
    QString text = name;
    if (name.contains(QLatin1Char('.'))) {
        QString dsName, fieldName;
        SplitDataSetField(name, dsName, fieldName);
        // The data-set part may be an alias, so it is mapped back to the real name before the
        // field aliases are searched.
        dsName = GetRealDataSetName(dsName);
        // Maps an aliased field back to its real name. E.g. the entry Orders."Qty" -> "Quantity"
        // turns Orders.Quantity into Orders."Qty". The key is matched by prefix on the data-set
        // name.
        for (int i = 0; i < FieldAliases.Count(); ++i) {
            const QString key = FieldAliases.GetName(i);
            if (frVarToStr(FieldAliases.GetValueAt(i)).compare(fieldName, Qt::CaseInsensitive) == 0
                && key.startsWith(dsName, Qt::CaseInsensitive)) {
                QString keyDs, keyField = key;
                SplitDataSetField(key, keyDs, keyField);
                fieldName = keyField;
                break;
            }
        }
        text = dsName + QStringLiteral(".\"") + fieldName + QLatin1Char('"');
    }
    IfrDataSource *ds = nullptr;
    QString field;
    if (resolveField(text, ds, field)) {
        AddCacheItem(name, ds, field);
        return true;
    }
    return false;
}

// Tried in order: a live cache entry, with its data set opened first when closed; then a name in
// Variables, with a global variable of the same name taking precedence. A name in neither gives
// frNull(). Non-text or empty values are returned as stored; any other text is calculated as an
// expression.
QVariant TfrDataDictionary::GetValue(const QString &name)
{
    QVariant value = frNull();
    const auto it = m_cache.constFind(name.toUpper());
    if (it != m_cache.constEnd()) {
        if (IfrDataSource *ds = it->Alive()) {
            if (!ds->IsOpen())
                ds->Open();
            return FieldValue(ds, it->DataField);
        }
    }
    const int vi = Variables.IndexOf(name);
    if (vi < 0)
        return value;
    if (GlobalVariables && GlobalVariables->IndexOf(name) >= 0)
        return GlobalVariables->GetValue(name);
    value = Variables.GetValueAt(vi);
    if (frVarKind(value) != TfrVarKind::Text || value.toString().isEmpty())
        return value;
    // The name test ignores case. E.g. with A = "B+1" and B = "A", evaluating A pushes A, then B
    // pushes B, and reaching A again raises the error instead of recursing.
    for (const QString &n : std::as_const(m_evaluating))
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            throw EfrParserError(GetLocalizedString(frRes::UndefinedSymbol) + QLatin1String(" \"")
                                 + Variables.GetName(vi) + QLatin1Char('"'));
    EvalGuard guard(m_evaluating, name);
    if (GlobalParser)
        return GlobalParser->Calculate(value.toString());
    TfrParser local;
    return local.Calculate(value.toString());
}

// "Prefix*" entries match by prefix and case-sensitively, so "Tmp*" disables "TmpOrders" but not
// "tmpOrders"; other entries must equal the whole name, ignoring case.
bool TfrDataDictionary::IsDataSetEnabled(const QString &name) const
{
    for (const QString &e : DisabledDataSets) {
        if (e.endsWith(QLatin1Char('*')) && name.startsWith(e.left(e.size() - 1), Qt::CaseSensitive))
            return false;
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Aliases

QString TfrDataDictionary::GetRealDataSetName(const QString &alias) const
{
    // A reverse lookup by alias value that returns the first matching key, or the input unchanged.
    // Field entries are searched too, so the result can be a DataSet."Field" key, which
    // GetRealFieldName relies on.
    for (int i = 0; i < FieldAliases.Count(); ++i)
        if (frVarToStr(FieldAliases.GetValueAt(i)).compare(alias, Qt::CaseInsensitive) == 0)
            return FieldAliases.GetName(i);
    return alias;
}

QString TfrDataDictionary::GetRealDataSourceName(const QString &alias) const
{
    for (int i = 0; i < BandDataSources.Count(); ++i)
        if (frVarToStr(BandDataSources.GetValueAt(i)).compare(alias, Qt::CaseInsensitive) == 0)
            return BandDataSources.GetName(i);
    return alias;
}

// E.g. alias "Quantity" -> key Orders."Qty" -> "Qty". A result without an unquoted dot is returned
// whole, since the split leaves field as it was.
QString TfrDataDictionary::GetRealFieldName(const QString &alias) const
{
    QString ds, field = GetRealDataSetName(alias);
    SplitDataSetField(field, ds, field);
    return field;
}

// Field aliases are tried before band sources. An empty alias does not hide the name here: the
// name itself is returned.
QString TfrDataDictionary::GetAliasName(const QString &name) const
{
    if (FieldAliases.IndexOf(name) >= 0) {
        const QString a = frVarToStr(FieldAliases.GetValue(name));
        if (!a.isEmpty())
            return a;
    }
    if (BandDataSources.IndexOf(name) >= 0) {
        const QString a = frVarToStr(BandDataSources.GetValue(name));
        if (!a.isEmpty())
            return a;
    }
    return name;
}

QString TfrDataDictionary::FieldAliasKey(const QString &dataSetName, const QString &fieldName)
{
    return dataSetName + QStringLiteral(".\"") + fieldName + QLatin1Char('"');
}

int TfrDataDictionary::FieldAliasIndex(const QString &dataSetName, const QString &fieldName) const
{
    return FieldAliasIndex(FieldAliases, dataSetName, fieldName);
}

int TfrDataDictionary::FieldAliasIndex(const TfrVariables &aliases, const QString &dataSetName,
                                       const QString &fieldName)
{
    // The quoted key form is tried first, then the plain DataSet.Field form.
    const int i = aliases.IndexOf(FieldAliasKey(dataSetName, fieldName));
    return i >= 0 ? i : aliases.IndexOf(dataSetName + QLatin1Char('.') + fieldName);
}

void TfrDataDictionary::SplitDataSetField(const QString &text, QString &dataSetName, QString &fieldName)
{
    // Scan from the end for a "." outside double quotes.
    bool inQuotes = false;
    // Scanning from the end and toggling on quotes means a dot inside a quoted field name is not
    // taken as the separator: Orders."A.B" gives "Orders" and "A.B". With no such dot both outputs
    // are left untouched. The field part is cut to 255 characters before unquoting.
    for (int i = int(text.size()) - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
        } else if (c == QLatin1Char('.') && !inQuotes) {
            dataSetName = text.left(i);
            fieldName = UnquoteText(text.mid(i + 1, 255));
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Designer lists

void TfrDataDictionary::GetDataSetList(QStringList &list) const
{
    list.clear();
    QStringList all;
    GetComponentsOfClass(frReportOwner(), QStringLiteral("IfrDataSource"), all);
    for (const QString &n : std::as_const(all)) {
        if (!IsDataSetEnabled(n))
            continue;
        // Once any alias exists, a data set is listed only when it has a non-empty alias entry,
        // and it is shown by that alias.
        if (FieldAliases.Count() > 0) {
            if (FieldAliases.IndexOf(n) < 0)
                continue;
            const QString a = frVarToStr(FieldAliases.GetValue(n));
            if (a.isEmpty())
                continue;
            list << a;
        } else {
            list << n;
        }
    }
    list.sort();
}

void TfrDataDictionary::GetFieldList(const QString &dataSetName, QStringList &list) const
{
    list.clear();
    QObject *c = nullptr;
    // Field entries are kept under the data set's own name, also when it is offered under an alias.
    QString realName = dataSetName;
    try {
        c = FindComponentByPath(frReportOwner(), dataSetName);
        if (!c) {
            realName = GetRealDataSetName(dataSetName);
            c = FindComponentByPath(frReportOwner(), realName);
        }
    } catch (const std::exception &) {
        c = nullptr;
    }
    if (!c)
        return;
    QStringList fields;
    TryGetFieldNames(c, fields);
    for (const QString &f : std::as_const(fields)) {
        // A field without an entry is listed by its own name; an entry with an empty alias hides
        // the field.
        const int k = FieldAliasIndex(realName, f);
        if (k >= 0) {
            const QString a = frVarToStr(FieldAliases.GetValueAt(k));
            if (!a.isEmpty())
                list << a;
        } else {
            list << f;
        }
    }
}

void TfrDataDictionary::GetBandDataSourceList(QStringList &list) const
{
    list.clear();
    QStringList all;
    GetComponentsOfClass(frReportOwner(), QStringLiteral("TfrDataset"), all);
    for (const QString &n : std::as_const(all)) {
        // Once any entry exists, components without one are skipped, but unlike data sets an empty
        // alias shows the component's own name.
        if (BandDataSources.Count() > 0) {
            if (BandDataSources.IndexOf(n) < 0)
                continue;
            const QString a = frVarToStr(BandDataSources.GetValue(n));
            list << (a.isEmpty() ? n : a);
        } else {
            list << n;
        }
    }
    list.sort();
}

void TfrDataDictionary::GetCategoryList(QStringList &list) const
{
    list.clear();
    for (int i = 0; i < Variables.Count(); ++i) {
        const QString n = Variables.GetName(i);
        if (startsWithBlank(n))
            list << n.mid(1);
    }
}

// Finds the category ignoring case, then collects names until the next category or an empty name;
// an unknown category gives an empty list.
void TfrDataDictionary::GetVariableList(const QString &category, QStringList &list) const
{
    list.clear();
    int i = 0;
    const QString key = QLatin1Char(' ') + category;
    for (; i < Variables.Count(); ++i)
        if (Variables.GetName(i).compare(key, Qt::CaseInsensitive) == 0)
            break;
    if (i >= Variables.Count())
        return;
    for (++i; i < Variables.Count(); ++i) {
        const QString n = Variables.GetName(i);
        if (n.isEmpty() || startsWithBlank(n))
            break;
        list << n;
    }
}
