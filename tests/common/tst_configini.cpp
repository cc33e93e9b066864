#include "common/cipher.h"
#include "common/codec.h"
#include "common/configini.h"
#include "common/paths.h"

#include <QProcess>
#include <QtTest>
#include <QTemporaryDir>
#include <QStandardPaths>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orv;

Q_DECLARE_METATYPE(ConfigField)

namespace {
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class TstConfigIni : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath("config.ini"); }

private slots:
    void cleanup() { QFile::remove(path()); }

    void writesPlainIni()
    {
        QVERIFY(writeConfigIni(path(), " my host ", QStringLiteral("管理"), "123456"));
        const QByteArray expected = "[ServerName]\r\nServerName= my host \r\n"
                                    "[UserID]\r\nUserID=" + toGbk(QStringLiteral("管理")) + "\r\n"
                                    "[PassWord]\r\nPassWord=ron0+9aBtQ8=\r\n";
        QCOMPARE(readFile(path()), expected);

        ServerConfig c;
        QVERIFY(readConfigIni(path(), c));
        QCOMPARE(c.server, QString(" my host "));
        QCOMPARE(c.user, QStringLiteral("管理"));
        QCOMPARE(decipherPassword(c.passwordCipher), QString("123456"));
    }

    void emptyPasswordAndRewrite()
    {
        QVERIFY(writeConfigIni(path(), "a", "sa", "pw"));
        QVERIFY(writeConfigIni(path(), "b", "", ""));
        QVERIFY(readFile(path()).contains("\r\nPassWord=\r\n"));
        QCOMPARE(readFile(path()).count("[PassWord]"), 1);
        ServerConfig c;
        QVERIFY(readConfigIni(path(), c));
        QCOMPARE(c.server, QString("b"));
        QCOMPARE(c.user, QString(""));
        QCOMPARE(c.passwordCipher, QString(""));
        QCOMPARE(decipherPassword(c.passwordCipher), QString(""));
    }

    void missingReadsEmpty()
    {
        ServerConfig c{"x", "y", "z"};
        QVERIFY(!readConfigIni(path(), c));
        QCOMPARE(c.server, QString());
        QCOMPARE(c.passwordCipher, QString());

        // A key outside its section does not count; names ignore case.
        writeFile(path(), "[servername]\nservername = host\nUserID=sa\n");
        QVERIFY(readConfigIni(path(), c));
        QCOMPARE(c.server, QString(" host"));
        QCOMPARE(c.user, QString());
        QCOMPARE(c.passwordCipher, QString());
    }

    void keepsOtherContent()
    {
        writeFile(path(), "; settings\n[Driver]\nDriver=QPSQL\n[UserID]\nUserID=old\nExtra=1\n");
        QVERIFY(writeConfigIni(path(), "h", "sa", ""));
        QCOMPARE(readFile(path()), QByteArray("; settings\n[Driver]\nDriver=QPSQL\n[UserID]\nUserID=sa\nExtra=1\n"
                                              "[ServerName]\nServerName=h\n[PassWord]\nPassWord=\n"));
    }

    // Nothing is written, and the system's reason is kept for the log.
    void unwritable_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("needsNonRoot");
        QTest::addColumn<QString>("cause");
        QTest::newRow("missing folder") << m_dir.filePath("none/config.ini") << false << "No such file or directory";
        QTest::newRow("folder is a file") << m_dir.filePath("plain/config.ini") << false << "Not a directory";
        QTest::newRow("read-only folder") << m_dir.filePath("ro/config.ini") << true << "Permission denied";
    }
    void unwritable()
    {
        QFETCH(QString, target);
        QFETCH(bool, needsNonRoot);
        QFETCH(QString, cause);
        if (needsNonRoot && geteuid() == 0) {
            runAsUnprivilegedUser("unwritable");
            return;
        }
        writeFile(m_dir.filePath("plain"), "x");
        QDir(m_dir.path()).mkdir("ro");
        QFile::setPermissions(m_dir.filePath("ro"), QFile::ReadOwner | QFile::ExeOwner);
        QString why;
        QVERIFY(!writeConfigIni(target, "h", "sa", "pw", &why));
        QVERIFY2(why.contains(cause), qPrintable(why));
        QVERIFY(!QFileInfo::exists(target));
        QFile::setPermissions(m_dir.filePath("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A disk that takes no more bytes (here a limit on the size of the files this process
    // writes): the file stays as it was, and the system's reason is kept.
    void fullDiskKeepsItsCause()
    {
        const QByteArray before = "[ServerName]\r\nServerName=old\r\n";
        writeFile(path(), before);
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        const rlimit small{16, old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
        QString why;
        const bool written = writeConfigIni(path(), "a server name longer than the limit", "sa", "pw", &why);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, handler);
        QVERIFY(!written);
        QVERIFY2(why.contains("File too large"), qPrintable(why));
        QCOMPARE(readFile(path()), before);
    }

    // A folder that takes no new file keeps a config.ini that may be written: it is written over,
    // longer or shorter, as a new one would be. A disk too full for the longer text (a limit on
    // the size of the files this process writes) leaves it as it was, and the system's reason is
    // kept. Permissions do not bind root: the case then runs as "nobody".
    void writtenInPlace_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("sizeLimit"); // 0: none
        const QByteArray shortOne = "[ServerName]\r\nServerName=old\r\n";
        QTest::newRow("longer") << shortOne << 0;
        QTest::newRow("shorter") << "[ServerName]\r\nServerName=" + QByteArray(300, 'x') + "\r\n" << 0;
        QTest::newRow("longer, disk full") << shortOne << shortOne.size() + 10;
    }
    void writtenInPlace()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, sizeLimit);
        if (geteuid() == 0) {
            runAsUnprivilegedUser("writtenInPlace");
            return;
        }
        const QString fresh = m_dir.filePath("fresh.ini");
        writeFile(fresh, before);
        QVERIFY(writeConfigIni(fresh, "h", "sa", "pw"));
        const QByteArray whole = readFile(fresh);
        QVERIFY(whole.size() > sizeLimit);

        QDir(m_dir.path()).mkdir("locked");
        const QString target = m_dir.filePath("locked/config.ini");
        writeFile(target, before);
        QFile::setPermissions(m_dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
        const auto unlock = qScopeGuard([this] {
            QFile::setPermissions(m_dir.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        QVERIFY(!QFile(m_dir.filePath("locked/new")).open(QIODevice::WriteOnly));

        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        const rlimit small{rlim_t(sizeLimit), old.rlim_max};
        if (sizeLimit)
            setrlimit(RLIMIT_FSIZE, &small);
        QString why;
        const bool written = writeConfigIni(target, "h", "sa", "pw", &why);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, handler);
        QCOMPARE(written, sizeLimit == 0);
        QCOMPARE(readFile(target), sizeLimit ? before : whole);
        if (sizeLimit)
            QVERIFY2(why.contains("File too large"), qPrintable(why));
    }

    void lineBreakRefused()
    {
        QVERIFY(!writeConfigIni(path(), "h\n[PassWord]", "sa", ""));
        QVERIFY(!QFileInfo::exists(path()));
    }

    // What the file gives back must be what was typed, or the next start connects with other
    // values than the ones that worked: a value code page 936 cannot hold is named and refused,
    // and the file stays as it was.
    void valuesKeptAsTyped_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<ConfigField>("refused");
        QTest::newRow("chinese") << QStringLiteral("仓库服务器") << QStringLiteral("管理员") << QStringLiteral("密码123")
                                 << ConfigField::None;
        QTest::newRow("ascii") << "db.example:5432" << "postgres" << "secret" << ConfigField::None;
        QTest::newRow("digits and symbols") << "192.168.1.10" << "sa_01" << "0123 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"
                                            << ConfigField::None;
        QTest::newRow("empty") << "" << "" << "" << ConfigField::None;
        QTest::newRow("sharp s in the password") << "db.example:5432" << "postgres" << QStringLiteral("Straße-2024")
                                                 << ConfigField::Password;
        QTest::newRow("emoji in the password") << "db.example" << "admin" << QStringLiteral("pw😀") << ConfigField::Password;
        QTest::newRow("hangul in the user") << "db.example" << QStringLiteral("관리자") << "pw" << ConfigField::User;
        QTest::newRow("accents in the server, named first") << QStringLiteral("bücher-ñ.example") << "admin" << QStringLiteral("ß")
                                               << ConfigField::Server;
    }
    void valuesKeptAsTyped()
    {
        QFETCH(QString, server);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(ConfigField, refused);
        QCOMPARE(unstorableConfigField(server, user, password), refused);
        const QByteArray before = "[ServerName]\r\nServerName=old\r\n";
        writeFile(path(), before);
        QCOMPARE(writeConfigIni(path(), server, user, password), refused == ConfigField::None);
        if (refused != ConfigField::None) {
            QCOMPARE(readFile(path()), before);
            return;
        }
        ServerConfig c;
        QVERIFY(readConfigIni(path(), c));
        QCOMPARE(c.server, server);
        QCOMPARE(c.user, user);
        QCOMPARE(decipherPassword(c.passwordCipher), password);
    }

    // Saved by an editor as UTF-8 with a byte-order mark: still read.
    void byteOrderMarkAccepted()
    {
        writeFile(path(), "\xEF\xBB\xBF[ServerName]\r\nServerName=(local)\r\n[UserID]\r\nUserID=" +
                              QStringLiteral("管理").toUtf8() + "\r\n");
        ServerConfig c;
        QVERIFY(readConfigIni(path(), c));
        QCOMPARE(c.server, QString("(local)"));
        QCOMPARE(c.user, QStringLiteral("管理"));
    }

    // A huge file is not ours: refused before it is read, and never overwritten by a save.
    void hugeFileRefused()
    {
        QByteArray big = "[ServerName]\r\nServerName=h\r\n";
        big += QByteArray(200 * 1024, ';');
        writeFile(path(), big);
        ServerConfig c;
        QVERIFY(!readConfigIni(path(), c));
        QVERIFY(c.server.isEmpty());
        QVERIFY(!writeConfigIni(path(), "h", "sa", ""));
        QCOMPARE(QFileInfo(path()).size(), big.size());
    }

    // Only a regular file is read: a FIFO would block the start-up for ever, and a device (size 0)
    // would be read without end. Both are refused at once, as an unreadable file is; a save
    // neither blocks nor replaces them.
    void notAFileRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("device") << "device";
        QTest::newRow("link to a device") << "link";
        QTest::newRow("folder") << "folder";
    }
    void notAFileRefused()
    {
        QFETCH(QString, kind);
        const QString target = kind == "device" ? QStringLiteral("/dev/zero") : path();
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
        else if (kind == "link")
            QVERIFY(QFile::link("/dev/zero", path()));
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path()));
        ServerConfig c{"x", "y", "z"};
        QVERIFY(!readConfigIni(target, c));
        QVERIFY(c.server.isEmpty());
        QByteArray bytes("left");
        QVERIFY(!readConfigIniBytes(target, bytes));
        QVERIFY(bytes.isEmpty());
        if (kind != "device")
            QVERIFY(!writeConfigIni(target, "h", "sa", ""));
        QVERIFY(!QFileInfo(target).isFile());
        QDir().rmdir(path());
    }

    // Beside the program when a config.ini is there, else the XDG one when it exists, else a new
    // one beside the program (writable here).
    void lookupOrder()
    {
        QStandardPaths::setTestModeEnabled(true);
        const QString beside = QCoreApplication::applicationDirPath();
        const QString xdg = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        QFile::remove(beside + "/config.ini");
        QFile::remove(xdg + "/config.ini");
        QCOMPARE(Paths::configDir(), beside);
        QDir().mkpath(xdg);
        writeFile(xdg + "/config.ini", "[ServerName]\r\nServerName=x\r\n");
        QCOMPARE(Paths::configDir(), xdg);
        writeFile(beside + "/config.ini", "[ServerName]\r\nServerName=y\r\n");
        QCOMPARE(Paths::configDir(), beside);
        QFile::remove(beside + "/config.ini");
        QFile::remove(xdg + "/config.ini");
    }

private:
    // Permissions do not bind root: the case `function` runs again as "nobody", from a copy of
    // this program where that user may run it.
    void runAsUnprivilegedUser(const QString &function)
    {
        QTemporaryDir bin;
        const QString copy = bin.filePath("tst_configini");
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        const auto all = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                         | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(bin.path(), all | QFile::WriteOwner) && QFile::setPermissions(copy, all));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("LSAN_OPTIONS"); // its suppressions file may be out of that user's reach
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        p.start("runuser", {"-u", "nobody", "--", copy, function + ':' + tag});
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAll());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(out));
        QVERIFY2(out.contains("PASS   : TstConfigIni::" + function + '(' + tag + ')'), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TstConfigIni)
#include "tst_configini.moc"
