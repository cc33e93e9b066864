/*
 * Turns config.ini or typed values into trimmed connection settings, giving the operator a text
 * naming the file when it cannot be read or written, and tries settings on a throwaway connection
 * in Try mode.
 */
#include "data/serverconfig.h"
#include "common/cipher.h"
#include "common/configini.h"

#include <QDir>
#include <QFileInfo>

namespace orv {

ConnectionSettings connectionSettings(const QString &server, const QString &user, const QString &password)
{
    ConnectionSettings s;
    s.server = server.trimmed();
    s.user = user.trimmed();
    s.password = password.trimmed();
    return s;
}

namespace {
// A FIFO or a device put there by mistake is named: the operator is told which file stands in the way.
QString configIniRefusal(const QString &path, const char *verb)
{
    const QFileInfo fi(path);
    const QString name = QDir::toNativeSeparators(path);
    // An existing path that is not a regular file gets its own text; anything else, missing
    // included, the general one, with the verb filling %2.
    return fi.exists() && !fi.isFile() ? QString("配置文件“%1”不是普通文件，无法%2").arg(name, verb)
                                       : QString("无法%2配置文件“%1”").arg(name, verb);
}
} // namespace

ConnectionSettings settingsFromConfigIni(const QString &path)
{
    ServerConfig cfg;
    if (!readConfigIni(path, cfg))
        throw DatabaseUnusable(configIniRefusal(path, "读取"));
    // The stored password is deciphered before trimming.
    return connectionSettings(cfg.server, cfg.user, decipherPassword(cfg.passwordCipher));
}

QString configIniUnwritable(const QString &path) { return configIniRefusal(path, "写入"); }

void testConnection(const ConnectionSettings &s)
{
    // A connection name of its own keeps the shared "orv" connection untouched.
    Connection probe(QStringLiteral("orv_probe"));
    probe.open(s, Connection::SchemaMode::Try);
}

} // namespace orv
