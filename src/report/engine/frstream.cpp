#include "report/engine/frstream.h"
#include "common/codec.h"

#include <QBuffer>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <typeinfo>
#include <vector>

Q_LOGGING_CATEGORY(lcReportFiles, "orv.report.files")

QString frFileReadError(const QString &fileName, const QString &systemText)
{
    qCWarning(lcReportFiles).noquote() << "cannot read" << fileName << "-" << systemText;
    const QFileInfo info(fileName);
    if (!info.exists())
        return QStringLiteral("文件不存在");
    if (info.isDir())
        return QStringLiteral("这是一个文件夹，不是文件");
    if (!info.isReadable())
        return QStringLiteral("没有读取这个文件的权限");
    return QStringLiteral("文件不能读取");
}

QString frFileWriteError(const QFileDevice &file)
{
    qCWarning(lcReportFiles).noquote() << "cannot write" << file.fileName() << "-" << file.errorString();
    const QFileInfo info(file.fileName());
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("文件夹“%1”不存在").arg(QDir::toNativeSeparators(folder.filePath()));
    if (info.isDir())
        return QStringLiteral("这是一个文件夹，不是文件");
    if ((info.exists() && !info.isWritable()) || !folder.isWritable())
        return QStringLiteral("没有写入这个文件的权限");
    if (file.error() == QFileDevice::WriteError || file.error() == QFileDevice::ResourceError)
        return QStringLiteral("写入文件时出错（磁盘可能已满）");
    return QStringLiteral("文件不能写入");
}

QString frDamagedFileText(const QString &fileName, const QString &kind, const std::exception &e)
{
    if (dynamic_cast<const EfrReadRefusal *>(&e))
        return QString::fromUtf8(e.what());
    qCWarning(lcReportFiles).noquote() << "cannot read" << fileName << "as" << kind << "-" << e.what();
    return QStringLiteral("文件已损坏，或不是%1").arg(kind);
}

namespace {
// A buffer opened for reading (not as text) is read in place: a record's fields are a few
// bytes each, and QIODevice's read path costs many times what copying them does. Only a
// QBuffer itself: a class made from it may read otherwise.
const QBuffer *readInPlace(const QIODevice &s)
{
    if (typeid(s) != typeid(QBuffer)
        || (s.openMode() & (QIODevice::ReadOnly | QIODevice::Text)) != QIODevice::ReadOnly)
        return nullptr;
    return static_cast<const QBuffer *>(&s);
}

// The next n bytes of a buffer read in place, which moves past them; null when fewer are left
// (the position stays).
const char *takeInPlace(QIODevice &s, const QBuffer &b, qint64 n)
{
    const qint64 at = b.pos();
    if (n < 0 || n > b.buffer().size() - at)
        return nullptr;
    // A QBuffer's own seek checks what is checked above; its position is the device's.
    s.QIODevice::seek(at + n);
    return b.buffer().constData() + at;
}

void need(QIODevice &s, char *dst, qint64 n)
{
    if (const QBuffer *b = readInPlace(s)) {
        const char *p = takeInPlace(s, *b, n);
        if (!p)
            throw EfrStreamError("Unexpected end of stream");
        std::memcpy(dst, p, size_t(n));
        return;
    }
    if (n < 0 || s.read(dst, n) != n)
        throw EfrStreamError("Unexpected end of stream");
}

// Short texts decoded lately, by their bytes: a page repeats its font names, object names and
// many of its texts, and each would go through the code-page converter and take memory again.
constexpr qsizetype kShortText = 64;
QString decodeShortText(QByteArrayView bytes)
{
    struct Decoded {
        QByteArray bytes;
        QString text;
        bool used = false;
    };
    thread_local std::array<Decoded, 1024> decoded;
    quint32 hash = 2166136261u; // FNV-1a: the texts are short, a general hash costs more than it spreads
    for (const char c : bytes)
        hash = (hash ^ uchar(c)) * 16777619u;
    Decoded &d = decoded[hash % decoded.size()];
    if (!d.used || d.bytes != bytes) {
        d.bytes = bytes.toByteArray();
        d.text = orv::fromGbk(d.bytes);
        d.used = true;
    }
    return d.text;
}

template <typename T> T readLE(QIODevice &s)
{
    char buf[sizeof(T)];
    need(s, buf, sizeof(T));
    return qFromLittleEndian<T>(buf);
}

template <typename T> void writeLE(QIODevice &s, T v)
{
    char buf[sizeof(T)];
    qToLittleEndian<T>(v, buf);
    if (s.write(buf, sizeof(T)) != qint64(sizeof(T)))
        throw EfrStreamError("写入文件时出错");
}

// The devices that take long texts now; few at a time, most recent last.
thread_local std::vector<TfrLongTexts *> t_longTexts;

// 0xFFFF in the 16-bit length announces a 32-bit length, on devices that take long texts.
constexpr quint16 kLongTextMark = 0xFFFF;
} // namespace

struct TfrLongTextsAccess {
    static TfrLongTexts *find(const QIODevice &s)
    {
        for (auto it = t_longTexts.rbegin(); it != t_longTexts.rend(); ++it)
            if ((*it)->m_device == &s)
                return *it;
        return nullptr;
    }
    static void count(TfrLongTexts &t) { ++t.m_written; }
};

TfrLongTexts::TfrLongTexts(QIODevice &device) : m_device(&device) { t_longTexts.push_back(this); }

TfrLongTexts::~TfrLongTexts() { std::erase(t_longTexts, this); }

bool StreamTakesLongTexts(const QIODevice &s) { return TfrLongTextsAccess::find(s) != nullptr; }

namespace {
qint64 text16Length(QIODevice &s)
{
    const quint16 len = readLE<quint16>(s);
    if (len == kLongTextMark && StreamTakesLongTexts(s))
        return readLE<quint32>(s);
    return len;
}

// A text of a stream decoded, and the byte that follows it (a terminator or a separator):
// from a buffer both at once and in place, else read first.
QString readText16(QIODevice &s, quint8 &following)
{
    const qint64 len = text16Length(s);
    if (const QBuffer *b = readInPlace(s)) {
        const char *p = takeInPlace(s, *b, len + 1);
        if (!p)
            throw EfrStreamError("Unexpected end of stream");
        following = quint8(p[len]);
        return len <= kShortText ? decodeShortText(QByteArrayView(p, len)) : orv::fromGbk(QByteArray(p, len));
    }
    const QByteArray bytes = ReadStreamBytes(s, len);
    following = ReadStreamByte(s);
    return len <= kShortText ? decodeShortText(bytes) : orv::fromGbk(bytes);
}
} // namespace

QByteArray ReadStreamText16(QIODevice &s)
{
    return ReadStreamBytes(s, text16Length(s));
}

void WriteStreamText16(QIODevice &s, const QByteArray &bytes)
{
    if (bytes.size() >= kLongTextMark) {
        if (TfrLongTexts *t = TfrLongTextsAccess::find(s)) {
            if (bytes.size() > qsizetype(0xFFFFFFFFu))
                throw EfrNotStorable(QStringLiteral("文本长度为 %1 字节，过长").arg(bytes.size()));
            writeLE<quint16>(s, kLongTextMark);
            writeLE<quint32>(s, quint32(bytes.size()));
            WriteStreamBytes(s, bytes);
            TfrLongTextsAccess::count(*t);
            return;
        }
    }
    // The length field is 16 bits: a longer text is refused, never cut or wrapped.
    if (bytes.size() > frMaxStreamTextBytes)
        throw EfrNotStorable(QStringLiteral("文本长度为 %1 字节，超过了报表文件所能保存的 %2 字节")
                                 .arg(bytes.size())
                                 .arg(frMaxStreamTextBytes));
    writeLE<quint16>(s, quint16(bytes.size()));
    WriteStreamBytes(s, bytes);
}

TfrFieldRun::TfrFieldRun(QIODevice &s, int bytes) : m_size(bytes)
{
    if (bytes < 0 || bytes > int(sizeof m_bytes))
        throw EfrStreamError("Field run too long");
    need(s, m_bytes, bytes);
}

template <typename T> T TfrFieldRun::take()
{
    if (m_at + int(sizeof(T)) > m_size)
        throw EfrStreamError("Field run read past its end");
    const T v = qFromLittleEndian<T>(m_bytes + m_at);
    m_at += int(sizeof(T));
    return v;
}

qint32 TfrFieldRun::Int() { return take<qint32>(); }
qint16 TfrFieldRun::Word() { return take<qint16>(); }
quint8 TfrFieldRun::Byte() { return take<quint8>(); }

quint8 ReadStreamByte(QIODevice &s) { return readLE<quint8>(s); }
qint16 ReadStreamWord(QIODevice &s) { return readLE<qint16>(s); }
qint32 ReadStreamInt(QIODevice &s) { return readLE<qint32>(s); }

double ReadStreamDouble(QIODevice &s)
{
    const quint64 bits = readLE<quint64>(s);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

QByteArray ReadStreamBytes(QIODevice &s, qint64 count)
{
    if (const QBuffer *b = readInPlace(s)) {
        const char *p = takeInPlace(s, *b, count);
        if (!p)
            throw EfrStreamError("Unexpected end of stream");
        return QByteArray(p, qsizetype(count));
    }
    if (count < 0 || (!s.isSequential() && count > s.bytesAvailable()))
        throw EfrStreamError("Unexpected end of stream");
    QByteArray b(qsizetype(count), Qt::Uninitialized);
    need(s, b.data(), count);
    return b;
}

QString ReadStreamString(QIODevice &s)
{
    quint8 terminator; // whatever it holds
    return readText16(s, terminator);
}

QStringList ReadStreamStrings(QIODevice &s)
{
    QStringList out;
    // The count only tells an empty list; the separators decide how many lines follow.
    const quint16 n = readLE<quint16>(s);
    if (n == 0) {
        ReadStreamByte(s);
        return out;
    }
    for (;;) {
        quint8 separator; // 13 between lines, 0 after the last
        out << readText16(s, separator);
        if (separator == 0)
            break;
    }
    return out;
}

QString ReadOldStreamString(QIODevice &s)
{
    QByteArray b;
    for (;;) {
        const quint8 c = ReadStreamByte(s);
        if (c == 0)
            break;
        b.append(char(c));
    }
    return orv::fromGbk(b);
}

QStringList ReadOldStreamStrings(QIODevice &s)
{
    QStringList out;
    QByteArray line;
    bool any = false;
    for (;;) {
        const quint8 c = ReadStreamByte(s);
        if (c == 0)
            break;
        any = true;
        if (c == 13) {
            out << orv::fromGbk(line);
            line.clear();
            any = false;
        } else {
            line.append(char(c));
        }
    }
    if (any)
        out << orv::fromGbk(line);
    return out;
}

void WriteStreamByte(QIODevice &s, quint8 v) { writeLE<quint8>(s, v); }
void WriteStreamWord(QIODevice &s, qint16 v) { writeLE<qint16>(s, v); }
void WriteStreamInt(QIODevice &s, qint32 v) { writeLE<qint32>(s, v); }

void WriteStreamDouble(QIODevice &s, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof v);
    writeLE<quint64>(s, bits);
}

void WriteStreamBytes(QIODevice &s, const QByteArray &bytes)
{
    if (s.write(bytes) != bytes.size())
        throw EfrStreamError("写入文件时出错");
}

void WriteStreamString(QIODevice &s, const QString &text)
{
    WriteStreamText16(s, orv::toGbk(text));
    WriteStreamByte(s, 0);
}

void WriteStreamStrings(QIODevice &s, const QStringList &lines)
{
    // The count only tells an empty list (the separators count the lines), so a stream
    // kept in memory may say 65535 for more.
    if (lines.size() > frMaxStreamLines) {
        TfrLongTexts *t = TfrLongTextsAccess::find(s);
        if (!t)
            throw EfrNotStorable(QStringLiteral("文本有 %1 行，超过了报表文件所能保存的 %2 行")
                                     .arg(lines.size())
                                     .arg(frMaxStreamLines));
        TfrLongTextsAccess::count(*t);
    }
    const qsizetype n = lines.size();
    writeLE<quint16>(s, quint16(std::min<qsizetype>(n, frMaxStreamLines)));
    if (n == 0) {
        WriteStreamByte(s, 0);
        return;
    }
    for (qsizetype i = 0; i < n; ++i) {
        WriteStreamText16(s, orv::toGbk(lines[i]));
        WriteStreamByte(s, i + 1 < n ? 13 : 0);
    }
}

TfrFontStyles IntToFontStyles(int v)
{
    return {bool(v & 1), bool(v & 2), bool(v & 4), bool(v & 8)};
}

int FontStylesToInt(const TfrFontStyles &st)
{
    return (st.italic ? 1 : 0) | (st.bold ? 2 : 0) | (st.underline ? 4 : 0) | (st.strikeOut ? 8 : 0);
}
