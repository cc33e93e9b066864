// Start-up branches, login, menu gating and the exit question, on both databases.
#include "scriptedprompt.h"
#include "testdb.h"

#include "app/frmlogin.h"
#include "app/frmmain.h"
#include "app/lifecycle.h"
#include "app/menutree.h"
#include "app/serversettingsform.h"
#include "app/windowing.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include "ledger/vouchers.h"
#include "common/configini.h"
#include "common/paths.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

#include <sys/stat.h>

using namespace orv;
using namespace orv::test;

namespace {
// Reads the whole file into memory; a path that cannot be opened for reading yields an empty array
// rather than an error, so the comparison of snapshots below stays well defined.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes config.ini from the test database's server name, user and password. The password is
// chosen with isNull, not isEmpty: the default null string takes the test settings' password,
// while an explicit empty string is written as given.
void writeConfig(TestDb &t, const QString &password = QString())
{
    QVERIFY(writeConfigIni(Paths::configFile(), t.serverName(), t.settings().user, password.isNull() ? t.settings().password : password));
}

// Drives the login window: types name and password and presses the login button.
std::function<int(QDialog *)> login(const QString &name, const QString &password)
{
    // The callable is queued with ScriptedPrompt::expectModal and runs once the login dialog is
    // up; it assumes the dialog is a TfrmLogin, as qobject_cast would otherwise give null.
    // Clicking the button runs the window's own checks, and the dialog's result afterwards becomes
    // what the modal call returns.
    return [=](QDialog *d) {
        auto *w = qobject_cast<TfrmLogin *>(d);
        w->nameCombo->setEditText(name);
        w->passwordEdit->setText(password);
        w->loginButton->click();
        return w->result();
    };
}

// The main window started on the test database with the administrator logged in.
bool startedAsAdmin(TestDb &t, ScriptedPrompt &p, TfrmMain &m)
{
    // The config and the login expectation must both be in place before startUp, which reads the
    // file and then opens the login window modally.
    writeConfig(t);
    p.expectModal(login("admin", "admin"));
    return m.startUp() == TfrmMain::StartOutcome::Running;
}

// Collects captions in menuTree() order, skipping top-level menus (no parent) and separators
// (caption "-"). The fixed order is what lets gating compare against an exact list.
QStringList visibleItems(TfrmMain &m)
{
    QStringList out;
    for (const auto &d : menuTree())
        if (!d.parent.isEmpty() && d.caption != "-" && m.menuItem(d.name)->isVisible())
            out << d.caption;
    return out;
}

// Both lists grow one entry per privilege column: with three columns, cols becomes ",a,b,c" and
// marks ",?,?,?", to follow the group name and description in the insert.
void setGroupFlags(TestDb &t, const QString &value)
{
    // A second group with every flag at `value` and an operator in it.
    QString cols, marks;
    for (const auto &c : privilegeColumns()) {
        cols += "," + c;
        marks += ",?";
    }
    // The group name and an empty description come first, matching the first two placeholders.
    QVariantList binds{"普通组", ""};
    for (int i = 0; i < privilegeColumns().size(); ++i)
        binds << (value == "1");
    t.exec("insert into 权限组(组,描述" + cols + ") values(?,?" + marks + ")", binds);
    // The operator is enabled, has password "pw" and belongs to the new group, so a login as this
    // name gets exactly that group's flags.
    t.exec("insert into 用户管理(姓名,密码,权限,禁用) values(?,?,?,?)", {"张三", "pw", "普通组", false});
}
} // namespace

// A list window as the program's are: it reads its rows the first time it is shown.
class TLogList : public QWidget {
    Q_OBJECT
public:
    // Number of log rows read on first show; it stays 0 when the read throws.
    int rows = 0;

protected:
    // The read happens once per widget. The flag is set before the query, so a failed read is not
    // tried again by the same window; a later successful load needs a fresh window.
    void showEvent(QShowEvent *e) override
    {
        QWidget::showEvent(e);
        if (m_shown)
            return;
        m_shown = true;
        // Errors from the query are shown to the operator through showError rather than escaping
        // the event handler.
        try {
            DataSet q(&db());
            q.setSql("select 事件 from 日志");
            q.open();
            rows = q.recordCount();
        } catch (const std::exception &ex) {
            showError(this, ex);
        }
    }

private:
    bool m_shown = false;
};
// Guarded pointer to the single list window; it becomes null when the window is destroyed. The
// lost-connection test passes it to ShowChildForm on each call.
QPointer<TLogList> logList;

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function. It clears the termination flag and all globals so that one
    // test's login or exit state cannot leak into the next. The title is set because expected
    // message-box titles and status panels compare against it.
    void init()
    {
        resetProgramTerminated();
        G = AppGlobals{};
        G.gAppTitle = "Orvane仓库管理软件-标准版";
    }

    // With no config.ini, start-up opens the settings window; rejecting it must end the program.
    void noConfigOpensSettingsAndEnds()
    {
        TestDb t;
        QFile::remove(Paths::configFile());
        ScriptedPrompt p;
        bool settingsShown = false;
        // The dialog's identity is recorded here and checked only after startUp has returned; the
        // dialog is then rejected so start-up can finish.
        p.expectModal([&](QDialog *d) {
            settingsShown = d->objectName() == "frmServer";
            d->reject();
            return 0;
        });
        TfrmMain m;
        QCOMPARE(m.startUp(), TfrmMain::StartOutcome::Ended);
        QVERIFY(settingsShown);
        QVERIFY(programTerminated());
    }

    // The question alone tells the operator nothing of why: the cause, the driver's own words
    // included, goes to the log as a settings window's try leaves it.
    void connectionFailureAsks_data()
    {
        // An empty server means the test database's own server name. The cipher is written
        // verbatim as the stored password text, and logged is the text that must end the start-up
        // warning.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("cipher");
        QTest::addColumn<bool>("retry");
        QTest::addColumn<QString>("logged");
        // The first two rows store password text that fails Base64 decoding. The second row
        // answers yes to the reconnect question, which brings up the settings window.
        QTest::newRow("undecipherable password, no") << "" << "sa" << "abc" << false << "Invalid Base64 code.";
        QTest::newRow("undecipherable password, yes") << "" << "sa" << "a*c=" << true << "Invalid Base64 code.";
        // Port 1 on the loopback address, where nothing listens, gives a refused connection.
        QTest::newRow("refused connection, no") << "127.0.0.1:1" << "sa" << "" << false << "Connection refused";
        // A role that does not exist can only be refused by a PostgreSQL server, so this row is
        // skipped on the embedded database.
        QTest::newRow("unknown role, no") << "" << "no_such_role_x" << "" << false
                                          << "role \"no_such_role_x\" does not exist";
    }
    void connectionFailureAsks()
    {
        QFETCH(QString, server);
        QFETCH(QString, user);
        QFETCH(QString, cipher);
        QFETCH(bool, retry);
        QFETCH(QString, logged);
        // Only the rows with user "sa" run on the embedded database.
        if (user != "sa" && !TestDb::isPostgres())
            QSKIP("a PostgreSQL server's refusal");
        TestDb t;
        QFile f(Paths::configFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The INI is written by hand with CRLF lines rather than through writeConfigIni, so the
        // password entry holds the cipher text exactly as given.
        f.write(QString("[ServerName]\r\nServerName=%1\r\n[UserID]\r\nUserID=%2\r\n[PassWord]\r\nPassWord=%3\r\n")
                    .arg(server.isEmpty() ? t.serverName() : server, user, cipher)
                    .toUtf8());
        f.close();
        // ignoreMessage both swallows this warning and fails the test if it never appears. The
        // escape makes dots and quotes in the driver text literal, and ".*" allows any cause text
        // before it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Start-up connection failed: .*"
                                                              + QRegularExpression::escape(logged)));
        ScriptedPrompt p;
        // After a yes answer, the settings window comes up next; it is rejected below, so start-up
        // still ends.
        p.expectMessage("数据库连接失败,是否重新连接数据库?", retry ? QMessageBox::Yes : QMessageBox::No, "提示");
        if (retry)
            p.expectModal([](QDialog *d) {
                d->reject();
                return 0;
            });
        TfrmMain m;
        QCOMPARE(m.startUp(), TfrmMain::StartOutcome::Ended);
        QVERIFY(programTerminated());
        // frmLogin may be null or an existing hidden window; in either case no login window may be
        // showing.
        QVERIFY(!frmLogin || !frmLogin->isVisible());
    }

    // 是 after a failed start opens the settings window over the config.ini that failed, whose
    // server may only be down for now: settings typed there that fail as well leave the file as
    // it was; those that work replace it.
    void settingsAfterAFailedStartWrittenOnlyWhenTheyWork()
    {
        TestDb t;
        // Port 1 makes the first connection fail. The snapshot taken next is what the file must
        // still hold after a failed attempt in the settings window.
        QVERIFY(writeConfigIni(Paths::configFile(), "127.0.0.1:1", "sa", "pw"));
        const QByteArray before = fileBytes(Paths::configFile());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Start-up connection failed: "));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Settings failed: "));
        ScriptedPrompt p;
        p.expectMessage("数据库连接失败,是否重新连接数据库?", QMessageBox::Yes, "提示");
        QByteArray afterFailure;
        // The first attempt types a second unreachable server and a wrong user, then presses OK.
        // The file is captured straight after that failure. The fields are then cleared and the
        // working settings are typed for a second OK, which must succeed and replace the file.
        p.expectModal([&](QDialog *d) {
            auto *w = qobject_cast<ServerSettingsForm *>(d);
            QTest::keyClicks(w->serverEdit, "127.0.0.1:2");
            QTest::keyClicks(w->userEdit, "typo");
            QTest::mouseClick(w->okButton, Qt::LeftButton);
            afterFailure = fileBytes(Paths::configFile());
            for (QLineEdit *e : {w->serverEdit, w->userEdit, w->passwordEdit})
                e->clear();
            QTest::keyClicks(w->serverEdit, t.serverName());
            QTest::keyClicks(w->userEdit, t.settings().user);
            QTest::keyClicks(w->passwordEdit, t.settings().password);
            QTest::mouseClick(w->okButton, Qt::LeftButton);
            return 0;
        });
        // These two messages are queued in the order the two OK presses produce them: first the
        // failure, then the success.
        p.expectMessage("连接失败，请确认数据库用户名及密码");
        p.expectMessage("数据库连接成功，请重新启动仓库管理系统！");
        TfrmMain m;
        QCOMPARE(m.startUp(), TfrmMain::StartOutcome::Ended);
        // verifyDone confirms that every queued modal and message was consumed.
        QVERIFY(p.verifyDone());
        QCOMPARE(afterFailure, before);
        ServerConfig cfg;
        // Reading the file back proves that the successful attempt wrote the new server and user.
        QVERIFY(readConfigIni(Paths::configFile(), cfg));
        QCOMPARE(cfg.server, t.serverName());
        QCOMPARE(cfg.user, t.settings().user);
    }

    // A config.ini that is a FIFO or a device is one the program cannot read: it is named, then
    // the usual question, at once (read as a file, a FIFO would block the start-up for ever).
    // Answered 是, the settings window cannot write it either, and says so.
    void configThatIsNoFileAsks_data()
    {
        // The FIFO rows make the path a named pipe; the device row makes it a symbolic link to
        // /dev/zero. Only the third row answers yes and tries to save settings.
        QTest::addColumn<bool>("fifo");
        QTest::addColumn<bool>("reconnect");
        QTest::newRow("fifo") << true << false;
        QTest::newRow("device") << false << false;
        QTest::newRow("fifo, 是, (local)") << true << true;
    }
    void configThatIsNoFileAsks()
    {
        QFETCH(bool, fifo);
        QFETCH(bool, reconnect);
        TestDb t;
        const QString cfg = Paths::configFile();
        // mkfifo and QFile::link both need the path to be absent, so any earlier file is removed
        // first.
        QFile::remove(cfg);
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(cfg).constData(), 0600), 0);
        else
            QVERIFY(QFile::link("/dev/zero", cfg));
        ScriptedPrompt p;
        // The message naming the unreadable file comes before the reconnect question.
        p.expectMessage(QString("配置文件“%1”不是普通文件，无法读取").arg(cfg));
        p.expectMessage("数据库连接失败,是否重新连接数据库?", reconnect ? QMessageBox::Yes : QMessageBox::No, "提示");
        bool stayedOpen = false;
        if (reconnect) {
            // Selecting the server text first makes the typed "(local)" replace it. The OK press
            // must be refused with the cannot-write message while the window stays visible; the
            // close button then ends the modal.
            p.expectModal([&stayedOpen](QDialog *d) {
                auto *w = qobject_cast<ServerSettingsForm *>(d);
                w->serverEdit->selectAll();
                QTest::keyClicks(w->serverEdit, "(local)");
                QTest::mouseClick(w->okButton, Qt::LeftButton);
                // Visibility is sampled right after OK, before the window is closed.
                stayedOpen = w->isVisible();
                QTest::mouseClick(w->closeButton, Qt::LeftButton);
                return 0;
            });
            p.expectMessage(QString("配置文件“%1”不是普通文件，无法写入").arg(cfg));
        }
        TfrmMain m;
        QCOMPARE(m.startUp(), TfrmMain::StartOutcome::Ended);
        QVERIFY(programTerminated());
        QVERIFY(!frmLogin || !frmLogin->isVisible());
        QVERIFY(p.verifyDone());
        QCOMPARE(stayedOpen, reconnect); // told, and open for settings that can be kept
        QCOMPARE(QFileInfo(cfg).isFile(), false); // nothing was written over it
        // Removes the FIFO or link so later tests find no odd entry at the config path.
        QFile::remove(cfg);
    }

    // A file that is not a database is named before the usual question.
    void embeddedFileThatIsNoDatabase()
    {
        if (TestDb::isPostgres())
            QSKIP("the embedded database only");
        TestDb t;
        const QString path = t.dir() + "/text.db";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' lack any SQLite header. Opening the file directly must throw a DbError
        // naming the path and leave the connection closed.
        f.write(QByteArray(4096, 'x'));
        f.close();
        Connection c("textdb");
        ConnectionSettings s = t.settings();
        s.sqliteFile = path;
        try {
            c.open(s);
            QFAIL("a text file was opened as a database");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), QString("文件“%1”不是本系统的数据库").arg(path));
        }
        QVERIFY(!c.isOpen());
        // The test connection is closed and the database's -wal and -shm companions are removed
        // along with it, so no old write-ahead log can be applied to the text file copied in its
        // place. Start-up then meets the same error on its own database path.
        t.conn().close();
        const QString db = Connection::sqlitePath(t.settings());
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(db + suffix);
        QVERIFY(QFile::copy(path, db));
        writeConfig(t);
        ScriptedPrompt p;
        p.expectMessage(QString("文件“%1”不是本系统的数据库").arg(Connection::sqlitePath(t.settings())));
        p.expectMessage("数据库连接失败,是否重新连接数据库?", QMessageBox::No, "提示");
        TfrmMain m;
        QCOMPARE(m.startUp(), TfrmMain::StartOutcome::Ended);
    }

    // An embedded database the start cannot use, for now (another program holds it) or for good
    // (damaged): the cause is named before the usual question, and SQLite's words go to the log.
    void embeddedFileHeldOrDamagedIsNamed_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("logged");
        // The %1 in each message is replaced by the database path at the use sites below.
        QTest::newRow("held by another program") << false << QString("数据库文件“%1”正被其他程序占用，请稍后再试")
                                                 << "database is locked";
        QTest::newRow("damaged") << true << QString("数据库文件“%1”已损坏，请从备份恢复")
                                 << "database disk image is malformed";
    }
    void embeddedFileHeldOrDamagedIsNamed()
    {
        if (TestDb::isPostgres())
            QSKIP("the embedded database only");
        QFETCH(bool, damaged);
        QFETCH(QString, told);
        QFETCH(QString, logged);
        TestDb t;
        const QString path = Connection::sqlitePath(t.settings());
        t.conn().close(); // the write-ahead log goes into the file
        writeConfig(t);
        {
            // The handle lives in an inner scope so it is destroyed before removeDatabase, which
            // Qt expects once all copies of a connection are gone. In the damaged case it is added
            // but never opened.
            QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "holder");
            if (damaged) {
                // The first page's tree header, where the list of tables starts, made nonsense.
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadWrite));
                // SQLite's file header takes the first 100 bytes, so offset 100 is the first byte
                // of page one's b-tree header.
                QVERIFY(f.seek(100));
                QVERIFY(f.write("\xff", 1) == 1);
            } else {
                holder.setDatabaseName(path);
                QVERIFY(holder.open());
                QSqlQuery q(holder);
                // With exclusive locking mode, the exclusive transaction and the read that follows
                // hold the file locked until this handle closes. Start-up's own open therefore
                // reports "database is locked".
                QVERIFY(q.exec("pragma locking_mode = exclusive"));
                QVERIFY(q.exec("begin exclusive"));
                QVERIFY(q.exec("select count(*) from sqlite_master"));
            }
            // The start-up warning joins the message shown to the operator and SQLite's own text
            // with a single space.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Start-up connection failed: "
                                                                  + QRegularExpression::escape(told.arg(path) + ' ' + logged)));
            ScriptedPrompt p;
            p.expectMessage(told.arg(path));
            p.expectMessage("数据库连接失败,是否重新连接数据库?", QMessageBox::No, "提示");
            TfrmMain m;
            QCOMPARE(m.startUp(), TfrmMain::StartOutcome::Ended);
            // Closing the holder releases the lock and the file before the connection is removed.
            holder.close();
        }
        QSqlDatabase::removeDatabase("holder");
    }

    void adminLogsInAndSeesEverything()
    {
        TestDb t;
        ScriptedPrompt p;
        TfrmMain m;
        QVERIFY(startedAsAdmin(t, p, m));
        QCOMPARE(G.gCurrentUser, QString("admin"));
        QCOMPARE(G.gCompanyName, QString("我的公司"));
        QCOMPARE(m.windowTitle(), QString("Orvane仓库管理软件-标准版"));
        // Panels 0, 3 and 5 carry the label, the user and the title. Panel 1 holds the login time,
        // and panel 7 is filled only by the timer tick called next.
        QCOMPARE(m.panel(0)->text(), QString("登陆时间"));
        QCOMPARE(m.panel(3)->text(), QString("admin"));
        QCOMPARE(m.panel(5)->text(), QString("Orvane仓库管理软件-标准版"));
        QVERIFY(QDateTime::fromString(m.panel(1)->text(), "yyyy-MM-dd hh:mm:ss").isValid());
        m.Timer1Timer();
        QVERIFY(QDateTime::fromString(m.panel(7)->text(), "yyyy-MM-dd hh:mm:ss").isValid());
        const QStringList vis = visibleItems(m);
        QVERIFY(vis.contains("系统初始化"));
        QVERIFY(vis.contains("仓库调拨单"));
        // This entry stays hidden even for the administrator; gating's all-true case counts it as
        // the one exception.
        QVERIFY(!vis.contains("销售退货审核"));
        QCOMPARE(t.scalar("select count(*) from 日志 where 用户='admin' and 事件='登录系统'").toInt(), 1);
        const QString when = t.scalar("select 时间 from 日志").toString();
        // The stored time has three spaces between date and time, and fromString only succeeds
        // with that exact layout.
        QVERIFY2(QDateTime::fromString(when, "yyyy-MM-dd   hh:mm:ss").isValid(), qPrintable(when));
    }

    // An operator as 操作员管理 names one, 工号.姓名 at their full 50 and 200 characters, logs in,
    // and the log keeps the name whole, in a database of an earlier build (its log's 用户 declared
    // 200 characters on PostgreSQL) too.
    void fullLengthOperatorLogsIn_data()
    {
        // The earlier-database row narrows the PostgreSQL log column and sets the app schema
        // version to 2, so start-up sees a database from an earlier build.
        QTest::addColumn<bool>("earlier");
        QTest::newRow("new database") << false;
        QTest::newRow("earlier database") << true;
    }
    void fullLengthOperatorLogsIn()
    {
        QFETCH(bool, earlier);
        TestDb t;
        if (earlier) {
            if (TestDb::isPostgres())
                t.conn().exec("alter table 日志 alter column 用户 type VARCHAR(200)");
            t.exec("update 架构版本 set 版本 = 2 where 子系统 = 'app'");
        }
        // 50 + 1 + 200 = 251 characters, longer than the 200 declared in the earlier build, so the
        // name only survives whole if start-up widens the log column.
        const QString name = QString("工").repeated(50) + '.' + QString("姓").repeated(200);
        t.exec("insert into 用户管理(姓名,密码,权限,禁用) values(?,?,?,?)", {name, "pw", "超级管理员", false});
        writeConfig(t);
        ScriptedPrompt p;
        p.expectModal(login(name, "pw"));
        TfrmMain m;
        QCOMPARE(m.startUp(), TfrmMain::StartOutcome::Running);
        QVERIFY(p.verifyDone());
        QCOMPARE(G.gCurrentUser, name);
        QCOMPARE(t.scalar("select 用户 from 日志 where 事件='登录系统'").toString(), name);
    }

    // A table holding one record ID twice (a database of an earlier build) kept its unique index
    // away: an administrator is told at start, after the login; an operator without 系统初始化
    // is not.
    void doubledRecordIdsAreReportedAtStart()
    {
        // The ledger schema is registered first; the inserts below use its 出入库单 table.
        registerLedgerSchema();
        TestDb t;
        // Flags of "0" leave the second operator without the system-initialization right, so no
        // report may reach them.
        setGroupFlags(t, "0");
        // Dropping the unique index is what lets two rows share the ID D1.
        t.conn().exec("drop index ux_出入库单_ID");
        for (const char *no : {"RK-1", "RK-2"})
            t.exec("insert into 出入库单(ID, 单据编号) values('D1', ?)", {no});
        writeConfig(t);
        {
            ScriptedPrompt p;
            p.expectModal(login("admin", "admin"));
            // The report names each affected table with its doubled IDs, here only 出入库单 with D1.
            p.expectMessage("以下单据表中有多张单据共用同一记录编号(ID)，其明细无法区分，未能为这些表建立记录编号的唯一索引。"
                            "新保存的单据不受影响；请系统管理员核对处理：\n出入库单：D1",
                            QMessageBox::Ok, "Orvane仓库管理软件-标准版");
            TfrmMain m;
            QCOMPARE(m.startUp(), TfrmMain::StartOutcome::Running);
            QCOMPARE(int(p.recorded().last().icon), int(QMessageBox::Warning));
        }
        // Repeats init's reset by hand, because this test runs a second start-up within the same
        // test function.
        G = AppGlobals{};
        G.gAppTitle = "Orvane仓库管理软件-标准版";
        ScriptedPrompt p;
        p.expectModal(login("张三", "pw"));
        TfrmMain m;
        QCOMPARE(m.startUp(), TfrmMain::StartOutcome::Running);
    }

    void loginMessages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // Empty fields give one message. A wrong password and one differing only in case give
        // another, so the password comparison is case-sensitive. A disabled account is reported as
        // unknown.
        QTest::newRow("empty name") << "" << "admin" << "用户名或密码不能为空!";
        QTest::newRow("empty password") << "admin" << "" << "用户名或密码不能为空!";
        QTest::newRow("wrong password") << "admin" << "nimda" << "用户名或密码错误,请重新输入！";
        QTest::newRow("password in other case") << "admin" << "ADMIN" << "用户名或密码错误,请重新输入！";
        QTest::newRow("disabled account") << "停用" << "pw" << "用户名不存在";
        QTest::newRow("unknown") << "nobody" << "pw" << "用户名不存在";
        // Quote and union text in the name must be treated as a plain name that does not exist,
        // with no login and no log row.
        QTest::newRow("quote in name") << "admin' or '1'='1" << "admin" << "用户名不存在";
        QTest::newRow("union in name") << "x' union select 'x','pw','超级管理员' --" << "pw" << "用户名不存在";
    }
    void loginMessages()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        TestDb t;
        // The disabled account used by the "disabled account" row.
        t.exec("insert into 用户管理(姓名,密码,权限,禁用) values(?,?,?,?)", {"停用", "pw", "超级管理员", true});
        ScriptedPrompt p;
        p.expectMessage(message, QMessageBox::Ok, "Orvane仓库管理软件-标准版");
        TfrmLogin w;
        w.nameCombo->setEditText(name);
        w.passwordEdit->setText(password);
        // The click handler is called directly, with no modal loop around the window.
        w.SpeedButton1Click();
        QVERIFY(!w.loggedIn());
        // The message must come with no icon.
        QCOMPARE(int(p.recorded().last().icon), int(QMessageBox::NoIcon)); // a plain notice
        QCOMPARE(w.nameCombo->currentText(), name); // fields stay as they were
        QCOMPARE(w.passwordEdit->text(), password);
        // A failed login writes no log row and sets no current user.
        QCOMPARE(t.scalar("select count(*) from 日志").toInt(), 0);
        QVERIFY(G.gCurrentUser.isEmpty());
    }

    void nameListIncludesDisabled()
    {
        TestDb t;
        t.exec("insert into 用户管理(姓名,密码,权限,禁用) values(?,?,?,?)", {"停用", "pw", "超级管理员", true});
        TfrmLogin w;
        w.nameCombo->setEditText("typed");
        // Refilling the list takes every account, disabled ones included: admin plus the disabled
        // account makes two. The text already typed in the field is kept.
        w.cboNameEnter();
        QCOMPARE(w.nameCombo->count(), 2);
        QCOMPARE(w.nameCombo->itemText(1), QString("停用"));
        QCOMPARE(w.nameCombo->currentText(), QString("typed"));
    }

    // A name picked from the open list, by a click or by the keys, stays in the box through the
    // focus the closing list hands back, and logs in.
    void pickedNameLogsIn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("admin, click") << "admin" << true;
        QTest::newRow("another operator, click") << "张三" << true;
        QTest::newRow("another operator, keys") << "张三" << false;
    }
    void pickedNameLogsIn()
    {
        QFETCH(QString, name);
        QFETCH(bool, byMouse);
        TestDb t;
        t.exec("insert into 用户管理(姓名,密码,权限,禁用) values(?,?,?,?)", {"张三", "admin", "超级管理员", false});
        TfrmLogin w;
        w.show();
        // The window must be active before focus and clicks are checked; the name box is expected
        // to take focus on its own.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_VERIFY(w.nameCombo->hasFocus());
        QCOMPARE(w.nameCombo->count(), 2);
        // The arrow at the box's right end opens the list.
        QTest::mouseClick(w.nameCombo, Qt::LeftButton, {}, QPoint(w.nameCombo->width() - 6, w.nameCombo->height() / 2));
        QAbstractItemView *list = w.nameCombo->view();
        QTRY_VERIFY(list->isVisible());
        // match returns an empty list when nothing matches; value(0) then gives an invalid index,
        // which the next check catches.
        const QModelIndex item = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, name).value(0);
        QVERIFY(item.isValid());
        if (byMouse) {
            // The list takes no release until a double click's time after it opened, as for a user.
            QTest::qWait(QApplication::doubleClickInterval() + 100);
            const QPoint at = list->visualRect(item).center();
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        } else {
            // Steps Down from the current row to the target row, then Return picks it.
            for (int row = list->currentIndex().row(); row < item.row(); ++row)
                QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
        }
        // After the pick, focus must return to the box with the picked text in it, and the list
        // must not have gained duplicate entries.
        QTRY_VERIFY(!list->isVisible());
        QTRY_VERIFY(w.nameCombo->hasFocus());
        QCOMPARE(w.nameCombo->currentText(), name);
        QCOMPARE(w.nameCombo->count(), 2);
        // Tab moves to the password field, and Return there submits the login.
        QTest::keyClick(w.nameCombo, Qt::Key_Tab);
        QVERIFY(w.passwordEdit->hasFocus());
        QTest::keyClicks(w.passwordEdit, "admin");
        QTest::keyClick(w.passwordEdit, Qt::Key_Return);
        QVERIFY(w.loggedIn());
        QCOMPARE(G.gCurrentUser, name);
    }

    // The list opens on, and the arrow keys step from, the name the field shows: after a pick
    // and a refill on coming back, after typing a name, and from an empty field.
    void listFollowsTheField_data()
    {
        // The "typed" rows type a whole name into the completing field; the second row types a
        // name that is also a completion target.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty field, Down") << "down" << "admin";
        QTest::newRow("picked, left and back, list opened") << "pickedBack" << "张三";
        QTest::newRow("typed, list opened") << "typed" << "lisi";
        QTest::newRow("typed over its completion, list opened") << "typed" << "admin";
    }
    void listFollowsTheField()
    {
        QFETCH(QString, how);
        QFETCH(QString, shown);
        TestDb t;
        for (const char *name : {"张三", "lisi"})
            t.exec("insert into 用户管理(姓名,密码,权限,禁用) values(?,?,?,?)",
                   {QString::fromUtf8(name), "admin", "超级管理员", false});
        TfrmLogin w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_VERIFY(w.nameCombo->hasFocus());
        QAbstractItemView *list = w.nameCombo->view();
        // Opens the list by clicking the arrow, as pickedNameLogsIn does, and waits until it is
        // showing.
        const auto openList = [&] {
            QTest::mouseClick(w.nameCombo, Qt::LeftButton, {},
                              QPoint(w.nameCombo->width() - 6, w.nameCombo->height() / 2));
            QTRY_VERIFY(list->isVisible());
        };
        if (how == "down") {
            // From an empty field, Down alone selects the first entry, admin.
            QTest::keyClick(w.nameCombo, Qt::Key_Down);
        } else {
            if (how == "pickedBack") {
                // Picks the other operator by keys, moves to the password field and back with
                // Backtab, so the box is re-entered after a pick.
                openList();
                const int row = w.nameCombo->findText(shown);
                while (list->currentIndex().row() < row)
                    QTest::keyClick(list, Qt::Key_Down);
                QTest::keyClick(list, Qt::Key_Return);
                QTRY_VERIFY(!list->isVisible());
                QTRY_VERIFY(w.nameCombo->hasFocus());
                QTest::keyClick(w.nameCombo, Qt::Key_Tab);
                QVERIFY(w.passwordEdit->hasFocus());
                QTest::keyClick(w.passwordEdit, Qt::Key_Backtab);
                QTRY_VERIFY(w.nameCombo->hasFocus());
            } else {
                // As a user types: into the focused box, whose field completes each prefix.
                QTest::keyClicks(QApplication::focusWidget(), shown);
            }
            QCOMPARE(w.nameCombo->currentText(), shown);
            openList();
            // The list must open with the field's current name already selected.
            QCOMPARE(list->currentIndex().data().toString(), shown);
            QTest::keyClick(list, Qt::Key_Return);
            QTRY_VERIFY(!list->isVisible());
        }
        QCOMPARE(w.nameCombo->currentText(), shown);
        QTest::keyClick(w.nameCombo, Qt::Key_Tab);
        QTest::keyClicks(w.passwordEdit, "admin");
        QTest::keyClick(w.passwordEdit, Qt::Key_Return);
        QVERIFY(w.loggedIn());
        QCOMPARE(G.gCurrentUser, shown);
    }

    void blankPasswordAndMissingGroup()
    {
        // A password of blanks is a password; a group that no longer exists gives no flags.
        TestDb t;
        writeConfig(t);
        // The group 已删除的组 has no row in 权限组, and the password is three blanks, which the login
        // must accept.
        t.exec("insert into 用户管理(姓名,密码,权限,禁用) values(?,?,?,?)", {"孤儿", "   ", "已删除的组", false});
        ScriptedPrompt p;
        p.expectModal(login("孤儿", "   "));
        TfrmMain m;
        QCOMPARE(m.startUp(), TfrmMain::StartOutcome::Running);
        QCOMPARE(G.gCurrentUser, QString("孤儿"));
        // A missing group leaves every flag empty, which hides governed entries such as N9 but not
        // ungoverned ones such as N54.
        for (const QString &flag : G.gPrivileges)
            QVERIFY(flag.isEmpty());
        QVERIFY(!m.menuItem("N9")->isVisible());
        QVERIFY(m.menuItem("N54")->isVisible());
    }

    void loginClosedWithoutSuccessEnds()
    {
        TestDb t;
        writeConfig(t);
        ScriptedPrompt p;
        p.expectModal([](QDialog *d) {
            // A rejected login window must end start-up and terminate the program.
            d->reject(); // Esc or the window manager's close
            return 0;
        });
        TfrmMain m;
        QCOMPARE(m.startUp(), TfrmMain::StartOutcome::Ended);
        QVERIFY(programTerminated());
    }

    void gating_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::newRow("all false") << "0";
        QTest::newRow("all true") << "1";
    }
    void gating()
    {
        QFETCH(QString, flag);
        TestDb t;
        writeConfig(t);
        // The operator's group has every flag false for "0" and every flag true for "1".
        setGroupFlags(t, flag);
        ScriptedPrompt p;
        p.expectModal(login("张三", "pw"));
        TfrmMain m;
        QCOMPARE(m.startUp(), TfrmMain::StartOutcome::Running);
        const QStringList vis = visibleItems(m);
        if (flag == "0") {
            // Ungoverned entries (and those inside hidden submenus, which stay hidden with them).
            QCOMPARE(vis, QStringList({"数据库配置", "退出系统", "客户地域", "仓位目录", "常见单位", "客商管理", "销售开单"}));
            QVERIFY(!m.menuItem("N10")->isVisible());
            QVERIFY(m.menuItem("N59")->isVisible());
        } else {
            int entries = 0;
            for (const auto &d : menuTree())
                entries += !d.parent.isEmpty() && d.caption != "-";
            QVERIFY(!vis.contains("销售退货审核"));
            // With all flags true, every entry shows except the review entry, hence entries - 1.
            QCOMPARE(vis.size(), entries - 1);
        }
    }

    void onlyExactTrueShows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::newRow("True") << "True" << true;
        QTest::newRow("true") << "true" << false;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("False") << "False" << false;
    }
    void onlyExactTrueShows()
    {
        QFETCH(QString, text);
        QFETCH(bool, shown);
        // Only the exact text "True" shows a governed entry. N35 stays hidden whatever the text,
        // and N54 with index 0 shows for every text.
        QCOMPARE(menuEntryVisible("N9", 49, text), shown);
        QVERIFY(!menuEntryVisible("N35", 34, text));
        QVERIFY(menuEntryVisible("N54", 0, text));
    }

    void exitQuestionAndLogRow()
    {
        TestDb t;
        {
            ScriptedPrompt p;
            TfrmMain m;
            QVERIFY(startedAsAdmin(t, p, m));
            m.show();
            p.expectMessage("确认要退出本系统?", QMessageBox::No, "系统提示");
            // close() returns false when the event is ignored, which is how a No answer keeps the
            // window open.
            QVERIFY(!m.close());
            QCOMPARE(int(p.recorded().last().icon), int(QMessageBox::Question));
            QVERIFY(!programTerminated());
            p.expectMessage("确认要退出本系统?", QMessageBox::Yes, "系统提示");
            QVERIFY(m.close());
            QVERIFY(programTerminated());
        }
        QCOMPARE(t.scalar("select count(*) from 日志 where 用户='admin' and 事件='退出系统'").toInt(), 1);
        const QString when = t.scalar("select 时间 from 日志 where 事件='退出系统'").toString();
        QVERIFY2(QDateTime::fromString(when, "yyyy-MM-dd   hh:mm:ss").isValid(), qPrintable(when));
    }

    void exitWithoutConnectionStillEnds()
    {
        TestDb t;
        ScriptedPrompt p;
        TfrmMain m;
        QVERIFY(startedAsAdmin(t, p, m));
        m.show();
        // The server went away: reopening for the exit row fails.
        ConnectionSettings gone = t.settings();
        gone.server = "127.0.0.1:1";
        // The shared connection is reopened on a port where nothing listens and throws, so the
        // exit's log write has no live connection. The exit then shows the check-connection
        // message and still ends.
        QVERIFY_THROWS_EXCEPTION(DbError, t.conn().open(gone));
        p.expectMessage("确认要退出本系统?", QMessageBox::Yes, "系统提示");
        p.expectMessage("请检测数据库连接！");
        QVERIFY(m.close());
        QVERIFY(programTerminated());
    }

    // The server drops our session just as a list window loads: the operator is told to try
    // again, and choosing the window again, as told, loads it instead of raising it empty.
    void childWindowLoadsAgainAfterALostConnection()
    {
        if (!TestDb::isPostgres())
            QSKIP("an embedded database cannot go away");
        TestDb t;
        ScriptedPrompt p;
        TfrmMain m;
        QVERIFY(startedAsAdmin(t, p, m));
        m.show();
        // At least the administrator's login row is present. The second, successful load must
        // report exactly this count.
        const int logged = t.scalar("select count(*) from 日志").toInt();
        QVERIFY(logged > 0);
        // A second client ends the session belonging to the program's own connection, whose
        // backend pid it reads. The short wait gives the server time to drop the session.
        t.secondClient("killer")->exec("select pg_terminate_backend(?)", {t.scalar("select pg_backend_pid()")});
        QTest::qWait(100);
        p.expectMessage("数据库连接已断开，已重新连接，请重试该操作");
        // The first call meets the dropped session, shows the try-again message and returns a
        // window whose read failed, so its rows stay 0.
        QCOMPARE(ShowChildForm(logList)->rows, 0);
        QVERIFY(p.verifyDone());
        TLogList *again = ShowChildForm(logList);
        QCOMPARE(again->rows, logged);
        // Only the reloaded window remains in the workspace; the failed one is gone.
        QTRY_COMPARE(m.workspace()->subWindowList().size(), 1);
        // With nothing lost since, it is the same window, raised.
        QCOMPARE(ShowChildForm(logList), again);
    }

    // Leaving through the menu entry asks the same question, but unlike closing the window it
    // writes no exit row.
    void exitMenuWritesNoRow()
    {
        TestDb t;
        ScriptedPrompt p;
        TfrmMain m;
        QVERIFY(startedAsAdmin(t, p, m));
        p.expectMessage("确认要退出本系统?", QMessageBox::No, "系统提示");
        // Triggering the action and calling the handler directly must behave alike: No keeps the
        // program running, and Yes ends it.
        m.menuItem("FileExitItem")->trigger(); // through the menu entry
        QVERIFY(!programTerminated());
        p.expectMessage("确认要退出本系统?", QMessageBox::Yes, "系统提示");
        m.FileExitItemClick();
        QVERIFY(programTerminated());
        QCOMPARE(t.scalar("select count(*) from 日志 where 事件='退出系统'").toInt(), 0);
    }
};

ORV_DB_TEST_MAIN(TestStartup)
#include "tst_db_startup.moc"
