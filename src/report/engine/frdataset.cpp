/*
 * Provides the data-access layer that the report engine reads records through. IfrDataSource is
 * the source interface, with default name lookup and text and blob conversions; TfrMemoryTable is
 * an in-memory source whose cursor must be opened first. TfrDataset counts records and leaves
 * navigation to handlers, while TfrDBDataSet drives an IfrDataSource, reached directly or through
 * a TfrDataLink. TfrDBDataSet can limit the walk to the record that was current at Init and
 * restores that record at Exit. Free routines test blob field types, strip a blob header, copy
 * blobs to devices and list field names.
 */
#include "report/engine/frdataset.h"
#include "report/engine/frstream.h"

#include <QBuffer>
#include <QFileDevice>
#include <QtEndian>
#include <QDebug>

// ---------------------------------------------------------------------------
// IfrDataSource

int IfrDataSource::FieldIndex(const QString &name) const
{
    // Linear search with case-insensitive comparison; the first match wins and -1 means no field
    // has that name.
    const int n = FieldCount();
    for (int i = 0; i < n; ++i)
        if (FieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString IfrDataSource::DisplayText(int field) const
{
    // Null fields show as an empty string.
    if (IsNull(field))
        return QString();
    return Value(field).toString();
}

QByteArray IfrDataSource::BlobBytes(int field) const
{
    if (IsNull(field))
        return QByteArray();
    const QVariant v = Value(field);
    // Byte arrays pass unchanged; any other value is returned as the UTF-8 of its string form.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

// ---------------------------------------------------------------------------
// TfrMemoryTable

TfrMemoryTable::TfrMemoryTable(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

void TfrMemoryTable::AddField(const QString &name, TfrFieldType type)
{
    // Existing rows get a null cell for the new column, so every row stays as wide as the field
    // list.
    m_fields.append(Field{name, type, {}});
    for (QVariantList &r : m_rows)
        r.append(QVariant());
}

void TfrMemoryTable::AppendRow(const QVariantList &values)
{
    // Short rows are padded with nulls and long ones are cut to the field count: with three
    // fields, {1} becomes {1, null, null}.
    QVariantList r = values;
    while (r.size() < m_fields.size())
        r.append(QVariant());
    r.resize(m_fields.size());
    m_rows.append(r);
}

void TfrMemoryTable::SetDisplayHandler(int field, std::function<QString(const QVariant &)> handler)
{
    // Out-of-range indexes are ignored silently.
    if (field >= 0 && field < m_fields.size())
        m_fields[field].display = std::move(handler);
}

void TfrMemoryTable::Open()
{
    // Opening twice does nothing, so OpenCount counts only real opens; opening places the cursor
    // on the first row.
    if (m_open)
        return;
    m_open = true;
    ++OpenCount;
    First();
}

void TfrMemoryTable::requireOpen() const
{
    if (!m_open)
        throw EfrDataError(QStringLiteral("%1：数据集已关闭，不能执行此操作").arg(objectName()));
}

QString TfrMemoryTable::FieldName(int index) const
{
    return index >= 0 && index < m_fields.size() ? m_fields[index].name : QString();
}

TfrFieldType TfrMemoryTable::FieldType(int index) const
{
    return index >= 0 && index < m_fields.size() ? m_fields[index].type : TfrFieldType::Unknown;
}

bool TfrMemoryTable::IsNull(int field) const
{
    // Reading a closed table throws through requireOpen.
    requireOpen();
    if (m_eof && m_bof)
        return true;   // empty table: no current record
    // Any out-of-range row or field is treated as null instead of throwing.
    if (m_cur < 0 || m_cur >= m_rows.size() || field < 0 || field >= m_fields.size())
        return true;
    const QVariant &v = m_rows[m_cur][field];
    // Both an invalid QVariant and one holding nullptr count as null.
    return !v.isValid() || v.typeId() == QMetaType::Nullptr;
}

QVariant TfrMemoryTable::Value(int field) const
{
    // Unlike IsNull, a bad field index throws here; the message reports it one-based against the
    // field count.
    if (field < 0 || field >= m_fields.size())
        throw EfrDataError(QStringLiteral("%1：没有第 %2 个字段（共 %3 个）").arg(objectName()).arg(field + 1).arg(m_fields.size()));
    if (IsNull(field))
        return QVariant();
    return m_rows[m_cur][field];
}

bool TfrMemoryTable::HasDisplayHandler(int field) const
{
    return field >= 0 && field < m_fields.size() && bool(m_fields[field].display);
}

QString TfrMemoryTable::DisplayText(int field) const
{
    // A handler is called even for null cells, with an invalid QVariant, so it decides how nulls
    // read.
    if (HasDisplayHandler(field))
        return m_fields[field].display(IsNull(field) ? QVariant() : m_rows[m_cur][field]);
    return IfrDataSource::DisplayText(field);
}

QByteArray TfrMemoryTable::BlobBytes(int field) const
{
    return IfrDataSource::BlobBytes(field);
}

void TfrMemoryTable::First()
{
    requireOpen();
    // First sets bof even when rows exist, and an empty table is at bof and eof together, which
    // IsNull reads as having no record.
    m_cur = 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void TfrMemoryTable::Next()
{
    requireOpen();
    if (m_eof)
        return;
    // Moving past the last row only raises eof; m_cur keeps pointing at a real row.
    if (m_cur + 1 >= m_rows.size()) {
        m_eof = true;   // stays on the last record
    } else {
        ++m_cur;
        m_bof = false;
    }
}

void TfrMemoryTable::Prior()
{
    requireOpen();
    if (m_rows.isEmpty())
        return;
    // At the first row Prior only raises bof; any move backwards clears eof.
    if (m_cur == 0) {
        m_bof = true;
    } else {
        --m_cur;
        m_bof = false;
    }
    m_eof = false;
}

// A closed table reports both ends rather than throwing.
bool TfrMemoryTable::Eof() const { return !m_open || m_eof; }

bool TfrMemoryTable::Bof() const { return !m_open || m_bof; }

TfrBookmark TfrMemoryTable::GetBookmark() const
{
    requireOpen();
    // Bookmarks are plain row indexes; an empty table has none.
    return m_rows.isEmpty() ? frNoBookmark : TfrBookmark(m_cur);
}

void TfrMemoryTable::GotoBookmark(TfrBookmark bm)
{
    requireOpen();
    // Indexes outside the current rows throw; a valid one clears eof and sets bof only for row 0.
    if (bm < 0 || bm >= m_rows.size())
        throw EfrDataError(QStringLiteral("%1：找不到记录").arg(objectName()));
    m_cur = int(bm);
    m_eof = false;
    m_bof = m_cur == 0;
}

// ---------------------------------------------------------------------------
// TfrDataLink

TfrDataLink::TfrDataLink(const QString &name, QObject *parent) : QObject(parent) { setObjectName(name); }

void TfrDataLink::SetDataSet(IfrDataSource *ds)
{
    // m_tracked records whether the source is a QObject; DataSet then returns null once m_dsObject
    // reads null, while a source that is not a QObject is returned as stored.
    m_ds = ds;
    m_dsObject = dynamic_cast<QObject *>(ds);
    m_tracked = m_dsObject != nullptr;
}

IfrDataSource *TfrDataLink::DataSet() const
{
    if (m_tracked && !m_dsObject)
        return nullptr;   // destroyed meanwhile
    return m_ds;
}

// ---------------------------------------------------------------------------
// TfrDataset

TfrDataset::TfrDataset(QObject *owner) : QObject(owner) {}

void TfrDataset::First()
{
    // RecNo restarts at 0 before OnFirst runs.
    RecNo = 0;
    if (OnFirst)
        OnFirst(this);
}

void TfrDataset::Next()
{
    ++RecNo;
    // With reCount, once RecNo reaches RangeEndCount OnNext is skipped: with a count of 3, the
    // Next that takes RecNo from 2 to 3 calls no handler and Eof turns true.
    if (!(RangeEnd == reCount && RecNo >= RangeEndCount) && OnNext)
        OnNext(this);
}

void TfrDataset::Prior()
{
    --RecNo;
    if (OnPrior)
        OnPrior(this);
}

bool TfrDataset::Eof()
{
    // Only reCount ends the range by itself; OnCheckEOF is given the computed flag before it is
    // returned.
    bool eof = RangeEnd == reCount && RecNo >= RangeEndCount;
    if (OnCheckEOF)
        OnCheckEOF(this, eof);
    return eof;
}

bool TfrUserDataset::Eof()
{
    // The flag is static, so the warning is printed once per process for all instances, while
    // every such call still reports eof.
    if (RangeEnd != reCount && !OnCheckEOF) {
        // Without a count or an end handler the range would never end.
        static bool warned = false;
        if (!warned) {
            qWarning("TfrUserDataset %s: RangeEnd without a count or OnCheckEOF; treated as empty",
                     qPrintable(objectName()));
            warned = true;
        }
        return true;
    }
    return TfrDataset::Eof();
}

// ---------------------------------------------------------------------------
// TfrDBDataSet

void TfrDBDataSet::SetDataSet(IfrDataSource *ds)
{
    // Setting a direct source drops any link, so the two are never used together.
    m_ds = ds;
    m_dsObject = dynamic_cast<QObject *>(ds);
    m_dsTracked = m_dsObject != nullptr;
    m_link = nullptr;
}

IfrDataSource *TfrDBDataSet::DataSet() const
{
    if (m_dsTracked && !m_dsObject)
        return nullptr;
    return m_ds;
}

void TfrDBDataSet::SetDataSource(TfrDataLink *link)
{
    m_link = link;
    // A null link leaves the direct source as it was.
    if (link) {
        m_ds = nullptr;
        m_dsObject = nullptr;
        m_dsTracked = false;
    }
}

IfrDataSource *TfrDBDataSet::GetDataSet() const
{
    // The link is preferred whenever one is set; finding no source throws, so every navigation
    // method fails the same way.
    IfrDataSource *ds = nullptr;
    if (m_link)
        ds = m_link->DataSet();
    else
        ds = DataSet();
    if (!ds)
        throw EfrDataError(QStringLiteral("不能打开数据集 ") + objectName());
    return ds;
}

void TfrDBDataSet::Init()
{
    IfrDataSource *ds = GetDataSet();
    if (OpenDataSource)
        ds->Open();
    if (OnOpen)
        OnOpen(this);
    // A bookmark left from an earlier Init without an Exit is freed before a new one is taken.
    if (m_bookmark != frNoBookmark)
        ds->FreeBookmark(m_bookmark);
    // The current record is bookmarked only when a range end refers to it; otherwise no bookmark
    // is held.
    m_bookmark = (RangeBegin == rbCurrent || RangeEnd == reCurrent) ? ds->GetBookmark() : frNoBookmark;
    m_eof = false;
}

void TfrDBDataSet::Exit()
{
    IfrDataSource *ds = GetDataSet();
    // The source returns to the bookmarked record before the close handler runs and before the
    // source may be closed.
    if (m_bookmark != frNoBookmark) {
        ds->GotoBookmark(m_bookmark);
        ds->FreeBookmark(m_bookmark);
        m_bookmark = frNoBookmark;
    }
    if (OnClose)
        OnClose(this);
    if (CloseDataSource)
        ds->Close();
}

void TfrDBDataSet::First()
{
    IfrDataSource *ds = GetDataSet();
    // With rbCurrent the walk starts at the bookmarked record rather than at the source's first
    // one.
    if (RangeBegin == rbCurrent && m_bookmark != frNoBookmark)
        ds->GotoBookmark(m_bookmark);
    else
        ds->First();
    m_eof = false;
    TfrDataset::First();
}

void TfrDBDataSet::Next()
{
    IfrDataSource *ds = GetDataSet();
    m_eof = false;
    // The test comes before moving: with rbFirst the record equal to the bookmark is the last one
    // returned, because the Next that finds it sets m_eof without advancing; without a bookmark
    // the walk stops after one record.
    if (RangeEnd == reCurrent) {
        if (RangeBegin == rbCurrent || m_bookmark == frNoBookmark
            || ds->BookmarksEqual(ds->GetBookmark(), m_bookmark)) {
            // rbCurrent with reCurrent yields exactly one record.
            m_eof = true;
            return;
        }
        // rbFirst with reCurrent: walk from the first record to the bookmarked one inclusive.
    }
    ds->Next();
    TfrDataset::Next();
}

void TfrDBDataSet::Prior()
{
    GetDataSet()->Prior();
    TfrDataset::Prior();
}

bool TfrDBDataSet::Eof()
{
    IfrDataSource *ds = GetDataSet();
    // The walk ends when the count runs out, the source reaches its end, or Next has set the
    // current-record stop.
    return TfrDataset::Eof() || ds->Eof() || m_eof;
}

// ---------------------------------------------------------------------------
// Data-access routines

bool IsBlobField(const IfrDataSource *ds, int field)
{
    if (!ds || field < 0 || field >= ds->FieldCount())
        return false;
    // Seven field types count as blob-like; a missing source or a bad index is not a blob.
    switch (ds->FieldType(field)) {
    case TfrFieldType::Blob: case TfrFieldType::Memo: case TfrFieldType::Graphic: case TfrFieldType::FmtMemo:
    case TfrFieldType::ParadoxOle: case TfrFieldType::DBaseOle: case TfrFieldType::TypedBinary:
        return true;
    default:
        return false;
    }
}

QByteArray frBlobPayload(const QByteArray &blob)
{
    if (blob.size() >= 8) {
        const uchar *p = reinterpret_cast<const uchar *>(blob.constData());
        // An 8-byte header is stripped only when its two little-endian 16-bit words are 1 and 256
        // and its 32-bit length equals the rest: 20 bytes declaring 12 yield the last 12, and
        // anything else comes back whole.
        if (qFromLittleEndian<quint16>(p) == 1 && qFromLittleEndian<quint16>(p + 2) == 256
            && qint64(qFromLittleEndian<quint32>(p + 4)) == qint64(blob.size()) - 8)
            return blob.mid(8);
    }
    return blob;
}

QByteArray LoadBlobInto(const IfrDataSource *ds, int field)
{
    if (!ds)
        return QByteArray();
    return frBlobPayload(ds->BlobBytes(field));
}

void AssignBlobTo(const IfrDataSource *ds, int field, QIODevice &target)
{
    // A null source writes nothing, which still empties the target.
    const QByteArray bytes = ds ? ds->BlobBytes(field) : QByteArray();
    // Open random-access devices are rewound and truncated first, so old content cannot remain
    // past the new bytes; sequential devices are written to as they stand.
    if (target.isOpen() && !target.isSequential()) {
        target.seek(0);
        if (auto *file = qobject_cast<QFileDevice *>(&target))
            file->resize(0);
        else if (auto *buf = qobject_cast<QBuffer *>(&target))
            buf->buffer().clear();
    }
    // A short write throws; only a file's cause goes into the message.
    if (target.write(bytes) != bytes.size()) {
        // A file is told by its cause in Chinese (the system's text goes to the log); any
        // other device's own text goes to the log alone.
        if (auto *file = qobject_cast<QFileDevice *>(&target))
            throw EfrDataError(QStringLiteral("不能写入二进制数据：") + frFileWriteError(*file));
        qCWarning(lcReportFiles).noquote() << "cannot write a blob:" << target.errorString();
        throw EfrDataError(QStringLiteral("不能写入二进制数据"));
    }
    // The device is rewound afterwards so the caller can read the blob from the start.
    if (!target.isSequential())
        target.seek(0);
}

void GetFieldNames(const IfrDataSource *ds, QStringList &list)
{
    // The list is cleared first, so a null source leaves it empty.
    list.clear();
    if (!ds)
        return;
    const int n = ds->FieldCount();
    for (int i = 0; i < n; ++i)
        list << ds->FieldName(i);
}

IfrDataSource *frAsDataSource(QObject *component)
{
    // Returns null for components that do not implement IfrDataSource.
    return dynamic_cast<IfrDataSource *>(component);
}

void TryGetFieldNames(const QObject *component, QStringList &list)
{
    list.clear();
    // Components that are not data sources leave the list empty.
    const IfrDataSource *ds = dynamic_cast<const IfrDataSource *>(component);
    if (!ds)
        return;
    try {
        const int n = ds->FieldCount();
        for (int i = 0; i < n; ++i)
            list << ds->FieldName(i);
    } catch (...) {
        // errors while listing are swallowed; the list keeps what was added
    }
}
