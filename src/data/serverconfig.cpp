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

ConnectionSettings settingsFromConfigIni(const QString &path)
{
    ServerConfig cfg;
    // The operator is told which file stands in the way (a FIFO or a device put there by mistake).
    if (!readConfigIni(path, cfg)) {
        const QFileInfo fi(path);
        throw DatabaseUnusable(fi.exists() && !fi.isFile()
                                   ? QString("配置文件“%1”不是普通文件，无法读取").arg(QDir::toNativeSeparators(path))
                                   : QString("无法读取配置文件“%1”").arg(QDir::toNativeSeparators(path)));
    }
    return connectionSettings(cfg.server, cfg.user, decipherPassword(cfg.passwordCipher));
}

void testConnection(const ConnectionSettings &s)
{
    Connection probe(QStringLiteral("orv_probe"));
    probe.open(s, Connection::SchemaMode::Try);
}

} // namespace orv
