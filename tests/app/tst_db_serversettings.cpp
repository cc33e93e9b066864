// The two server settings windows: what they write, how they connect, what they say.
#include "notafile.h"
#include "scriptedprompt.h"
#include "settingswindows.h"
#include "testdb.h"

#include "app/frmfindserver.h"
#include "app/lifecycle.h"
#include "app/windowing.h"
#include "data/schema.h"
#include "data/serverconfig.h"
#include "common/configini.h"
#include "common/paths.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <unistd.h>

using namespace orv;
using namespace orv::test;

namespace {

// Another SQLite program on the database at `path` (tests/support/sqliteclient.cpp tells its
// modes), ended when the object goes.
class OtherSqliteProgram {
public:
    OtherSqliteProgram(const QString &mode, const QString &path)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(ORV_SQLITE_CLIENT), {mode, path});
    }
    ~OtherSqliteProgram() { end(); }
    // The first line it prints; empty when it printed none within a minute.
    QString firstLine()
    {
        QDeadlineTimer minute(60000);
        while (!m_process.canReadLine() && m_process.waitForReadyRead(int(minute.remainingTime()))) {
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // Ends it; what it printed since the first line.
    QString end()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            m_process.waitForFinished(60000);
        }
        return QString::fromUtf8(m_process.readAll()).trimmed();
    }

private:
    QProcess m_process;
};

// A database of this program at `path`, closed.
void makeDatabase(const QString &path)
{
    ConnectionSettings s = connectionSettings("(local)", "", "");
    s.sqliteFile = path;
    Connection maker(QStringLiteral("maker"));
    maker.open(s);
}

} // namespace

class TestServerSettings : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        resetProgramTerminated();
        G = AppGlobals{};
    }

    void startupWindowSavesConnectsAndEnds()
    {
        TestDb t;
        ScriptedPrompt p;
        p.expectMessage("数据库连接成功，请重新启动仓库管理系统！");
        TfrmServer w;
        w.serverEdit->setText("  " + t.serverName() + " ");
        w.userEdit->setText(" " + t.settings().user);
        w.passwordEdit->setText(t.settings().password);
        w.BitBtn2Click();
        QVERIFY(programTerminated());
        ServerConfig cfg;
        QVERIFY(readConfigIni(Paths::configFile(), cfg));
        QCOMPARE(cfg.server, "  " + t.serverName() + " "); // stored as typed
        QCOMPARE(G.gServerName, t.serverName());            // connection trimmed
        QVERIFY(t.conn().isOpen());
        if (t.settings().password.isEmpty())
            QVERIFY(cfg.passwordCipher.isEmpty());
    }

    // A try of "(local)" changes no file and leaves none beside config.ini, through either
    // window: no database where there is none, and one already there (closed cleanly, left with
    // a -wal by a crashed client, or in rollback-journal mode) read and left byte for byte, no
    // -turn, -wal or -shm made or removed. The database files are made in a folder of their own
    // and copied in, so that no connection of the test's touches the folder tried; its path
    // holds what a URI would take for its own (#, ?, %).
    void tryChangesNoFile_data()
    {
        QTest::addColumn<bool>("startup");
        QTest::addColumn<QString>("left");
        for (const bool startup : {true, false})
            for (const char *left : {"none", "closed", "crashed", "rollback journal"})
                QTest::addRow("%s, %s", startup ? "start-up" : "数据库配置", left) << startup << QString(left);
    }
    void tryChangesNoFile()
    {
        QFETCH(bool, startup);
        QFETCH(QString, left);
        QTemporaryDir fresh(QDir::tempPath() + "/试用 #1?%-XXXXXX");
        QTemporaryDir made;
        QVERIFY(fresh.isValid() && made.isValid());
        TestDb t;
        Paths::setConfigDirOverride(fresh.path());
        QVERIFY(writeConfigIni(Paths::configFile(), "(local)", "", ""));
        if (left != "none") {
            ConnectionSettings s = connectionSettings("(local)", "", "");
            s.sqliteFile = made.filePath("orv.db");
            const auto copyIn = [&](const QStringList &names) {
                for (const QString &n : names)
                    QVERIFY2(QFile::copy(made.filePath(n), fresh.filePath(n)), qPrintable(n));
            };
            Connection maker(QStringLiteral("maker"));
            maker.open(s);
            maker.exec("insert into 日志(用户, 事件) values('试用', '建立')");
            if (left == "crashed") {
                // What a client killed now would leave: the last save in the -wal alone.
                QVERIFY(QFileInfo(made.filePath("orv.db-wal")).size() > 0);
                copyIn({"orv.db", "orv.db-wal", "orv.db-shm"});
            } else {
                if (left == "rollback journal") {
                    QSqlQuery q(maker.db());
                    QVERIFY(q.exec("PRAGMA journal_mode = DELETE") && q.next());
                    QCOMPARE(q.value(0).toString(), QString("delete"));
                }
                maker.close();
                copyIn({"orv.db"});
            }
        }
        const auto folder = [&fresh] {
            QStringList out;
            for (const QFileInfo &f : QDir(fresh.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                           | QDir::NoDotAndDotDot,
                                                                       QDir::Name)) {
                QFile file(f.filePath());
                QCryptographicHash sha(QCryptographicHash::Sha256);
                if (!file.open(QIODevice::ReadOnly) || !sha.addData(&file))
                    out << f.fileName() + " unreadable";
                else
                    out << f.fileName() + ' ' + sha.result().toHex();
            }
            return out;
        };
        const QStringList before = folder();
        QCOMPARE(before.size(), left == "none" ? 1 : left == "crashed" ? 4 : 2);

        ScriptedPrompt p;
        if (startup) {
            p.expectMessage("数据库连接成功，请重新启动仓库管理系统！");
            TfrmServer w;
            w.serverEdit->setText("(local)");
            w.BitBtn2Click();
            QVERIFY(programTerminated());
            QCOMPARE(folder(), before);
        } else {
            // The menu window switches to the database after its try: the folder is read as it
            // closes the other windows, between the two.
            struct Host : ChildHost {
                std::function<QStringList()> folder;
                QStringList seen;
                QWidget *showChild(const char *, const std::function<QWidget *()> &create) override { return create(); }
                void closeOtherChildren(const char *) override { seen = folder(); }
            } host;
            host.folder = folder;
            setChildHost(&host);
            const auto noHost = qScopeGuard([] { setChildHost(nullptr); });
            p.expectMessage("数据库连接成功!");
            TfrmServer1 w;
            w.serverEdit->setText("(local)");
            w.BitBtn2Click();
            QCOMPARE(host.seen, before);
        }
        QVERIFY(p.verifyDone());
    }

    // Tries of a database another program writes all the while, its every commit growing the
    // file: each try reads it as one more reader would, and none takes it for damaged, however
    // the commits fall.
    void tryBesideAWriterFindsItSound()
    {
        if (TestDb::isPostgres())
            QSKIP("the embedded database only");
        TestDb t;
        ConnectionSettings s = connectionSettings("(local)", "", "");
        s.sqliteFile = t.dir() + "/written.db";
        makeDatabase(s.sqliteFile);
        OtherSqliteProgram writer("write", s.sqliteFile);
        QCOMPARE(writer.firstLine(), QString("ready"));
        QMap<QString, int> failures;
        for (int i = 0; i < 400; ++i) {
            try {
                testConnection(s);
            } catch (const std::exception &e) {
                ++failures[QString::fromUtf8(e.what())];
            }
        }
        const QString commits = writer.end();
        QStringList told;
        for (auto it = failures.cbegin(); it != failures.cend(); ++it)
            told << QString("%1 × %2").arg(it.value()).arg(it.key());
        QVERIFY2(told.isEmpty(), qPrintable(told.join("; ")));
        QVERIFY2(commits.toInt() > 0, qPrintable("the other program committed " + commits));
    }

    // A file another program keeps to itself is named as held, as the program's own open names
    // it; the window stays open, the running connection stays, and config.ini is as each window
    // leaves it after a failed try (the start-up window wrote it first, 数据库配置 writes nothing).
    void tryOfAHeldFileNamesItHeld_data()
    {
        QTest::addColumn<bool>("startup");
        QTest::addColumn<QString>("hold");
        QTest::newRow("start-up, exclusive locking mode after a write") << true << "exclusive";
        QTest::newRow("数据库配置, a writer's pending lock") << false << "pending";
    }
    void tryOfAHeldFileNamesItHeld()
    {
        if (TestDb::isPostgres())
            QSKIP("the embedded database only");
        QFETCH(bool, startup);
        QFETCH(QString, hold);
        TestDb t;
        QTemporaryDir fresh;
        Paths::setConfigDirOverride(fresh.path());
        const QString path = Connection::sqlitePath(connectionSettings("(local)", "", ""));
        makeDatabase(path);
        OtherSqliteProgram holder(hold, path);
        QCOMPARE(holder.firstLine(), QString("held"));

        ScriptedPrompt p;
        p.expectMessage(QString("数据库文件“%1”正被其他程序占用，请稍后再试").arg(path));
        const auto w = localTried(startup);
        QVERIFY(p.verifyDone());
        QVERIFY(w->isVisible());
        QVERIFY(!programTerminated());
        QVERIFY(t.conn().isOpen());
        QCOMPARE(QFileInfo::exists(Paths::configFile()), startup);
    }

    // A config.ini that is no regular file cannot be written: either window says so, writes
    // nothing, and stays open.
    void configThatIsNoFileIsNamed_data() { addNotAFileTable({"start-up", "数据库配置"}); }
    void configThatIsNoFileIsNamed()
    {
        QFETCH(QString, place);
        QFETCH(QString, kind);
        TestDb t;
        QTemporaryDir fresh;
        Paths::setConfigDirOverride(fresh.path());
        const QString cfg = Paths::configFile();
        QVERIFY(makeNotAFile(kind, cfg));
        const auto folder = [&fresh] {
            QStringList out;
            QDirIterator it(fresh.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QFileInfo f(it.next());
                out << f.filePath() + (f.isSymLink() ? " link" : f.isDir() ? " folder" : f.isFile() ? " file" : " other");
            }
            out.sort();
            return out;
        };
        const QStringList before = folder();

        ScriptedPrompt p;
        p.expectMessage(QString("配置文件“%1”不是普通文件，无法写入").arg(QDir::toNativeSeparators(cfg)));
        // Why, in the log.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^config.ini not written: .*: not a regular file$"));
        const auto w = localTried(place == "start-up");
        QVERIFY(p.verifyDone());
        QCOMPARE(folder(), before);
        QVERIFY(w->isVisible());
        QVERIFY(!programTerminated());
        QVERIFY(t.conn().isOpen());
    }

    void startupWindowFailureStaysOpen()
    {
        TestDb t;
        ScriptedPrompt p;
        p.expectMessage("连接失败，请确认数据库用户名及密码");
        TfrmServer w;
        w.show();
        w.serverEdit->setText("127.0.0.1:1");
        w.userEdit->setText("sa");
        w.BitBtn2Click();
        QVERIFY(w.isVisible());
        QVERIFY(!programTerminated());
        // Whatever was written stays in config.ini.
        ServerConfig cfg;
        QVERIFY(readConfigIni(Paths::configFile(), cfg));
        QCOMPARE(cfg.server, QString("127.0.0.1:1"));
        w.BitBtn3Click(); // closing it, any way, ends the program
        QVERIFY(programTerminated());
    }

    // A try that reaches no database leaves the driver's words in the log, where the window
    // tells the operator its own: a server that is down, a role the server does not know.
    void failedTryLogsTheDriversWords_data()
    {
        QTest::addColumn<bool>("startup");
        QTest::addColumn<QString>("server"); // empty: the test server
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("logged");
        QTest::newRow("start-up, server down") << true << "127.0.0.1:1" << "sa" << "Connection refused";
        QTest::newRow("数据库配置, server down") << false << "127.0.0.1:1" << "sa" << "Connection refused";
        QTest::newRow("数据库配置, unknown role") << false << "" << "no_such_role_x"
                                              << "role \"no_such_role_x\" does not exist";
    }
    void failedTryLogsTheDriversWords()
    {
        QFETCH(bool, startup);
        QFETCH(QString, server);
        QFETCH(QString, user);
        QFETCH(QString, logged);
        if (server.isEmpty() && !TestDb::isPostgres())
            QSKIP("a PostgreSQL server's refusal");
        TestDb t;
        ScriptedPrompt p;
        p.expectMessage(startup ? "连接失败，请确认数据库用户名及密码" : "数据库连接失败!请确认数据库用户名及密码");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Settings failed: .*" + QRegularExpression::escape(logged)));
        const auto w = settingsWindow(startup);
        QTest::keyClicks(w->serverEdit, server.isEmpty() ? t.serverName() : server);
        QTest::keyClicks(w->userEdit, user);
        QTest::mouseClick(w->okButton, Qt::LeftButton);
        QVERIFY(p.verifyDone());
        QVERIFY(w->isVisible());
    }

    // A database whose -wal and -shm another user's program made (mode 600), which we may not
    // read: a try in either window and the program's own open name the file that cannot be read,
    // alike. Permissions do not bind root: our side then runs as "nobody", this program started
    // again for the case with the database it is to try.
    void unreadableFileNamed_data()
    {
        QTest::addColumn<QStringList>("unreadable");
        QTest::newRow("-wal and -shm") << QStringList{"-wal", "-shm"};
        QTest::newRow("-shm") << QStringList{"-shm"};
    }
    void unreadableFileNamed()
    {
        if (TestDb::isPostgres())
            QSKIP("the embedded database only");
        QFETCH(QStringList, unreadable);
        const QString given = qEnvironmentVariable("ORV_TEST_UNREADABLE_DB");
        if (given.isEmpty()) {
            keepFilesFromAnotherUser(unreadable);
            return;
        }
        const QString told = QString("没有读取文件“%1”的权限，请检查该文件的所有者及权限").arg(given + unreadable.first());
        Paths::setConfigDirOverride(QFileInfo(given).path());
        for (const bool startup : {true, false}) {
            ScriptedPrompt p;
            p.expectMessage(told);
            const auto w = localTried(startup);
            QVERIFY(p.verifyDone());
            QVERIFY(w->isVisible());
        }
        ConnectionSettings s = connectionSettings("(local)", "", "");
        s.sqliteFile = given;
        Connection own(QStringLiteral("own"));
        try {
            own.open(s);
            QFAIL("opened");
        } catch (const DatabaseUnusable &e) {
            QCOMPARE(e.message(), told);
        }
        Paths::setConfigDirOverride(QString());
    }

    void menuWindowSwitchesOnlyAfterASuccessfulTest()
    {
        TestDb t;
        QVERIFY(writeConfigIni(Paths::configFile(), t.serverName(), t.settings().user, t.settings().password));
        QFile f(Paths::configFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();

        ScriptedPrompt p;
        p.expectMessage("数据库连接失败!请确认数据库用户名及密码");
        TfrmServer1 w;
        w.serverEdit->setText("127.0.0.1:1");
        w.userEdit->setText("sa");
        w.BitBtn2Click();
        QVERIFY(t.conn().isOpen()); // the running program keeps its connection
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        f.close();

        p.expectMessage("数据库连接成功!");
        w.serverEdit->setText(t.serverName() + "  ");
        w.userEdit->setText(t.settings().user);
        w.passwordEdit->setText(t.settings().password);
        w.BitBtn2Click();
        QVERIFY(t.conn().isOpen());
        QVERIFY(!programTerminated());
        ServerConfig cfg;
        QVERIFY(readConfigIni(Paths::configFile(), cfg));
        QCOMPARE(cfg.server, t.serverName() + "  ");
    }

    // A server that answers with a database this program cannot use: the operator reads why,
    // and the program goes on with the database and config.ini it had.
    void menuWindowKeepsTheRunningDatabaseWhenTheNewOneIsUnusable()
    {
        TestDb t;
        t.exec("update 架构版本 set 版本 = 99 where 子系统 = 'app'");
        ConnectionSettings running = t.settings();
        if (TestDb::isPostgres())
            running.database += "_run";
        else
            running.sqliteFile = t.dir() + "/running.db";
        t.conn().open(running);
        QVERIFY(writeConfigIni(Paths::configFile(), t.serverName() + " ", t.settings().user, t.settings().password));
        QFile f(Paths::configFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        G.gServerName = "运行中";

        ScriptedPrompt p;
        p.expectMessage(QString("数据库由较新版本的程序建立（app 第99版，本程序只认识到第%1版），请升级程序后再连接")
                            .arg(Schema::latestVersion("app")));
        TfrmServer1 w;
        w.serverEdit->setText(t.serverName());
        w.userEdit->setText(t.settings().user);
        w.passwordEdit->setText(t.settings().password);
        w.BitBtn2Click();

        QVERIFY(t.conn().isOpen());
        QCOMPARE(t.conn().settings().database, running.database);
        QCOMPARE(t.conn().settings().sqliteFile, running.sqliteFile);
        QCOMPARE(G.gServerName, QString("运行中"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        f.close();
        t.conn().exec("select 1"); // and it still answers
    }

    // A value config.ini cannot give back as typed is named before anything is tried or written:
    // the next start would connect with other values than the ones that worked. The window stays
    // open with what was typed, that field focused; config.ini and the connection stay as they were.
    void unstorableValueRefused_data()
    {
        QTest::addColumn<bool>("startup");
        QTest::addColumn<QString>("server"); // empty: the test database's
        QTest::addColumn<QString>("user");   // the same
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("menu, password") << false << "" << "" << QStringLiteral("Straße-2024")
                                        << "密码中有无法保存的字符，请改用其他字符";
        QTest::newRow("start-up, password") << true << "" << "" << QStringLiteral("pw😀")
                                            << "密码中有无法保存的字符，请改用其他字符";
        QTest::newRow("menu, user") << false << "" << QStringLiteral("관리자") << ""
                                    << "用户名中有无法保存的字符，请改用其他字符";
        QTest::newRow("start-up, server") << true << QStringLiteral("façade.example") << "" << ""
                                          << "服务器名称中有无法保存的字符，请改用其他字符";
    }
    void unstorableValueRefused()
    {
        QFETCH(bool, startup);
        QFETCH(QString, server);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        TestDb t;
        QVERIFY(writeConfigIni(Paths::configFile(), t.serverName(), t.settings().user, t.settings().password));
        QFile f(Paths::configFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        G.gServerName = "运行中";

        ScriptedPrompt p;
        p.expectMessage(message);
        const auto w = settingsWindow(startup);
        w->serverEdit->setText(server.isEmpty() ? t.serverName() : server);
        w->userEdit->setText(user.isEmpty() ? t.settings().user : user);
        w->passwordEdit->setText(password.isEmpty() ? t.settings().password : password);
        w->okButton->click();
        QVERIFY(p.verifyDone());

        QVERIFY(w->isVisible());
        QVERIFY(!programTerminated());
        QCOMPARE(w->serverEdit->text(), server.isEmpty() ? t.serverName() : server);
        QCOMPARE(w->userEdit->text(), user.isEmpty() ? t.settings().user : user);
        QCOMPARE(w->passwordEdit->text(), password.isEmpty() ? t.settings().password : password);
        QCOMPARE(w->focusWidget(), !server.isEmpty() ? w->serverEdit : !user.isEmpty() ? w->userEdit : w->passwordEdit);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        f.close();
        QCOMPARE(G.gServerName, QString("运行中"));
        QVERIFY(t.conn().isOpen());
        QCOMPARE(t.conn().settings().user, t.settings().user);
        QCOMPARE(t.conn().settings().password, t.settings().password);
    }

    // Both windows have the system menu's border only and keep their size.
    void bordersAndServerTooltip()
    {
        TestDb t;
        TfrmServer start;
        TfrmServer1 menu;
        for (ServerSettingsForm *w : {static_cast<ServerSettingsForm *>(&start), static_cast<ServerSettingsForm *>(&menu)}) {
            QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
            QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
            QVERIFY(w->windowFlags() & Qt::WindowSystemMenuHint);
            QVERIFY(w->serverEdit->toolTip().contains("(local)"));
            QVERIFY(w->serverEdit->toolTip().contains("PostgreSQL"));
            QCOMPARE(w->minimumSize(), w->maximumSize());
            QVERIFY(w->minimumSize().width() >= w->sizeHint().width());
            QVERIFY(w->minimumSize().height() >= w->sizeHint().height());
        }
    }

    // The notice on the left tells what this program connects to: "(local)", its built-in
    // database, or a PostgreSQL server with a role and its password. Nothing of another product,
    // nor of a button the windows do not show.
    void noticeTellsWhatToEnter()
    {
        TestDb t;
        TfrmServer start;
        TfrmServer1 menu;
        auto lines = [](QWidget *w) { return w->findChild<QLabel *>("Label_notice")->text().split('\n'); };
        QCOMPARE(lines(&start), (QStringList{"服务器填写(local)，即使用", "本机内置的数据库，用户名",
                                             "和密码不用填写；或者填写", "PostgreSQL服务器的主机名",
                                             "或IP地址，可加“:端口”，", "用户名和密码是该服务器上",
                                             "PostgreSQL角色及其密码"}));
        QCOMPARE(lines(&menu), (QStringList{"服务器填写(local)，即使用本机", "内置的数据库，用户名和密码不用",
                                            "填写；或者填写PostgreSQL服务器", "的主机名或IP地址，可加“:端口”，",
                                            "用户名和密码是该服务器上", "PostgreSQL角色及其密码"}));
        TfrmFindServer finder;
        QCOMPARE(finder.windowTitle(), QString("检测数据库服务器"));
        QCOMPARE(finder.findChild<QLabel *>()->text(), QString("有效的数据库服务器"));
        for (QWidget *w : {static_cast<QWidget *>(&start), static_cast<QWidget *>(&menu), static_cast<QWidget *>(&finder)})
            for (const QLabel *l : w->findChildren<QLabel *>())
                for (const char *stale : {"SQL Server", "Sql Server", "sql server", "sa", "自动检测", "空密码"})
                    QVERIFY2(!l->text().contains(QLatin1String(stale)), qPrintable(l->text()));
        QVERIFY(!start.findChild<QPushButton *>("BitBtn1")->isVisibleTo(&start));
    }

    // Proving settings creates nothing: no database on the server, no file for the embedded one.
    void testingSettingsCreatesNothing()
    {
        TestDb t;
        ConnectionSettings s = t.settings();
        if (TestDb::isPostgres())
            s.database = "orv_probe_" + QString::number(QDateTime::currentMSecsSinceEpoch());
        else
            s.sqliteFile = t.dir() + "/new.db";
        QVERIFY_THROWS_NO_EXCEPTION(testConnection(s));
        if (TestDb::isPostgres())
            QCOMPARE(t.scalar("select count(*) from pg_database where datname = ?", {s.database}).toInt(), 0);
        else
            QVERIFY(!QFileInfo::exists(s.sqliteFile));
    }

    // The menu window closes the open child windows before it switches the connection.
    void switchingClosesChildWindows()
    {
        struct Host : ChildHost {
            QStringList closed;
            QWidget *showChild(const char *, const std::function<QWidget *()> &create) override { return create(); }
            void closeOtherChildren(const char *keep) override { closed << QString::fromLatin1(keep); }
        } host;
        TestDb t;
        QVERIFY(writeConfigIni(Paths::configFile(), t.serverName(), t.settings().user, t.settings().password));
        setChildHost(&host);
        ScriptedPrompt p;
        p.expectMessage("数据库连接失败!请确认数据库用户名及密码");
        TfrmServer1 w;
        w.serverEdit->setText("127.0.0.1:1");
        w.BitBtn2Click();
        QVERIFY(host.closed.isEmpty()); // a failed test keeps everything open
        p.expectMessage("数据库连接成功!");
        w.serverEdit->setText(t.serverName());
        w.userEdit->setText(t.settings().user);
        w.passwordEdit->setText(t.settings().password);
        w.BitBtn2Click();
        setChildHost(nullptr);
        QCOMPARE(host.closed, QStringList{""});
    }

    void menuWindowEnterMovesFocus()
    {
        TestDb t;
        TfrmServer1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.serverEdit->setFocus();
        QTest::keyClick(w.serverEdit, Qt::Key_Return);
        QVERIFY(w.userEdit->hasFocus());
        QTest::keyClick(w.userEdit, Qt::Key_Return);
        QVERIFY(w.passwordEdit->hasFocus());
        QTest::keyClick(w.passwordEdit, Qt::Key_Return);
        QVERIFY(w.okButton->hasFocus());
        QVERIFY(w.isVisible()); // Enter moved to 确定 without pressing it
    }

private:
    // Another user's program at work on a database in a folder all may write: its files
    // `unreadable` it keeps to itself. This case runs again on it as a user other than that
    // one ("nobody" for root, else the same user with the files closed to their owner too).
    void keepFilesFromAnotherUser(const QStringList &unreadable)
    {
        registerAppSchema();
        QTemporaryDir folder;
        const QString path = folder.filePath("orv.db");
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                         | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(folder.path(), all));
        makeDatabase(path);
        QVERIFY(QFile::setPermissions(path, all & ~(QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)));
        ConnectionSettings s = connectionSettings("(local)", "", "");
        s.sqliteFile = path;
        Connection other(QStringLiteral("another user's"));
        other.open(s);
        other.exec("insert into 日志(用户, 事件) values('他人', '写入')");
        const bool root = ::geteuid() == 0;
        for (const QString &suffix : unreadable)
            QVERIFY(QFile::setPermissions(path + suffix, root ? QFile::ReadOwner | QFile::WriteOwner
                                                              : QFileDevice::Permissions()));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORV_TEST_UNREADABLE_DB", path);
        env.insert("HOME", folder.path());
        env.remove("LSAN_OPTIONS"); // its suppressions file may be out of that user's reach
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        const QStringList run{QCoreApplication::applicationFilePath(), "unreadableFileNamed:" + tag};
        if (root)
            p.start("runuser", QStringList{"-u", "nobody", "--"} + run);
        else
            p.start(run.first(), run.mid(1));
        QVERIFY(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAll());
        for (const QString &suffix : unreadable)
            QFile::setPermissions(path + suffix, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(out));
        QVERIFY2(out.contains("PASS   : TestServerSettings::unreadableFileNamed(" + tag + ")"), qPrintable(out));
    }
};

ORV_DB_TEST_MAIN(TestServerSettings)
#include "tst_db_serversettings.moc"
