#include "common/configini.h"

#include "common/cipher.h"
#include "common/codec.h"
#include "common/regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace orv {
namespace {

struct IniText
{
    QStringList lines;
    QString eol = QStringLiteral("\r\n");
};

// Three short sections: anything this large is not our file, and is not read into memory.
constexpr qint64 kMaxIniBytes = 64 * 1024;

bool load(const QString &path, IniText &ini, QString *why = nullptr)
{
    QByteArray bytes;
    if (!readConfigIniBytes(path, bytes, why))
        return false;
    // An editor may have saved it as UTF-8 with a byte-order mark.
    const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
    if (utf8)
        bytes.remove(0, 3);
    const QString text = utf8 ? QString::fromUtf8(bytes) : fromGbk(bytes);
    if (!text.isEmpty() && !text.contains(u"\r\n") && text.contains(u'\n'))
        ini.eol = QStringLiteral("\n");
    ini.lines = text.split(u'\n');
    for (QString &line : ini.lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // A final line break leaves one empty line behind.
    if (!ini.lines.isEmpty() && ini.lines.last().isEmpty())
        ini.lines.removeLast();
    return true;
}

// Section name of a "[name]" line, or a null string.
QString sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(u'[') && t.endsWith(u']'))
        return t.mid(1, t.size() - 2).trimmed();
    return {};
}

// Key of a "key=value" line (value set through the pointer), or a null string.
QString keyOf(const QString &line, QString *value = nullptr)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0 || line.trimmed().startsWith(u';'))
        return {};
    if (value)
        *value = line.mid(eq + 1);
    return line.left(eq).trimmed();
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString valueIn(const IniText &ini, const QString &section, const QString &key)
{
    bool inSection = false;
    for (const QString &line : ini.lines) {
        const QString s = sectionOf(line);
        if (!s.isNull()) {
            inSection = sameName(s, section);
            continue;
        }
        QString value;
        if (inSection && sameName(keyOf(line, &value), key))
            return value;
    }
    return {};
}

void setValue(IniText &ini, const QString &section, const QString &key, const QString &value)
{
    const QString entry = key + u'=' + value;
    qsizetype sectionLine = -1;
    qsizetype lastInSection = -1;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const QString s = sectionOf(ini.lines.at(i));
        if (!s.isNull()) {
            if (sectionLine >= 0)
                break;
            if (sameName(s, section))
                sectionLine = lastInSection = i;
            continue;
        }
        if (sectionLine < 0)
            continue;
        if (sameName(keyOf(ini.lines.at(i)), key)) {
            ini.lines[i] = entry;
            return;
        }
        if (!ini.lines.at(i).trimmed().isEmpty())
            lastInSection = i;
    }
    if (sectionLine >= 0) {
        ini.lines.insert(lastInSection + 1, entry);
        return;
    }
    ini.lines << u'[' + section + u']' << entry;
}

// A write cut short leaves Qt no error of its own to tell: the system's is the one it met.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Writes `bytes` over the file at `path` itself. The bytes past its old end go in first, so that
// a disk too full for them leaves the file as it was, cut back to its old length; after them the
// rest only rewrites blocks the file already holds. Should that still fail, the old bytes are
// put back.
bool writeInPlace(const QString &path, const QByteArray &bytes, QString *why)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        if (why)
            *why = f.errorString();
        return false;
    }
    const QByteArray old = f.readAll();
    const QByteArray past = bytes.mid(old.size());
    const qsizetype over = bytes.size() - past.size();
    // A file system that cannot sync is taken at its word, as QSaveFile does.
    const bool written = (past.isEmpty() || (f.seek(old.size()) && f.write(past) == past.size()))
                         && f.seek(0) && f.write(bytes.constData(), over) == over && f.resize(bytes.size())
                         && (::fsync(f.handle()) == 0 || errno == EINVAL);
    if (written)
        return true;
    if (why)
        *why = systemError();
    if (f.seek(0) && f.write(old) == old.size())
        f.resize(old.size());
    return false;
}

} // namespace

// A FIFO would block the start-up until something writes to it, and a device never ends: only a
// regular file is read.
bool readConfigIniBytes(const QString &path, QByteArray &bytes, QString *why)
{
    return readRegularFile(path, kMaxIniBytes, bytes, why) == FileRead::Done;
}

bool readConfigIni(const QString &path, ServerConfig &config)
{
    IniText ini;
    const bool ok = load(path, ini);
    config.server = valueIn(ini, QStringLiteral("ServerName"), QStringLiteral("ServerName"));
    config.user = valueIn(ini, QStringLiteral("UserID"), QStringLiteral("UserID"));
    config.passwordCipher = valueIn(ini, QStringLiteral("PassWord"), QStringLiteral("PassWord"));
    return ok;
}

ConfigField unstorableConfigField(const QString &server, const QString &user, const QString &plainPassword)
{
    const auto keptAsTyped = [](const QString &v) { return fromGbk(toGbk(v)) == v; };
    const auto oneLine = [](const QString &v) { return !v.contains(u'\n') && !v.contains(u'\r'); };
    if (!oneLine(server) || !keptAsTyped(server))
        return ConfigField::Server;
    if (!oneLine(user) || !keptAsTyped(user))
        return ConfigField::User;
    // Enciphered, a line break is kept.
    if (!keptAsTyped(plainPassword))
        return ConfigField::Password;
    return ConfigField::None;
}

bool writeConfigIni(const QString &path, const QString &server, const QString &user,
                    const QString &plainPassword, QString *why)
{
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (unstorableConfigField(server, user, plainPassword) != ConfigField::None)
        return refuse(QStringLiteral("a value the file cannot hold as typed"));
    const QString cipher = plainPassword.isEmpty() ? QString() : encipherPassword(plainPassword);
    IniText ini;
    QString unread;
    const bool existed = QFileInfo::exists(path);
    if (existed && !load(path, ini, &unread))
        return refuse("not read: " + unread);
    setValue(ini, QStringLiteral("ServerName"), QStringLiteral("ServerName"), server);
    setValue(ini, QStringLiteral("UserID"), QStringLiteral("UserID"), user);
    setValue(ini, QStringLiteral("PassWord"), QStringLiteral("PassWord"), cipher);

    const QByteArray bytes = toGbk(ini.lines.join(ini.eol) + ini.eol);
    QSaveFile f(path);
    // Unbuffered: the commit's own flush takes a write cut short by a full disk for a whole one
    // and puts half a file in place.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // A folder that takes no new file: a file already there that may be written is written
        // over, in a way that cannot leave half of it.
        if (existed)
            return writeInPlace(path, bytes, why);
        return refuse(f.errorString());
    }
    if (f.write(bytes) != bytes.size())
        return refuse(systemError());
    if (!f.commit())
        return refuse(f.errorString());
    return true;
}

} // namespace orv
