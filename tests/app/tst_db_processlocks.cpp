// The program where SQLite keeps its process locks, as it does behind a Qt SQLite driver that
// carries its own copy of SQLite: this whole test program runs so. The first embedded connection
// sees it and the embedded database is refused, saying why, with no descriptor of the database
// files opened by the program itself, whose close would drop another connection's locks.
// PostgreSQL works as ever.
#include "scriptedprompt.h"
#include "settingswindows.h"
#include "testdb.h"

#include "app/frmlogin.h"
#include "app/frmmain.h"
#include "app/lifecycle.h"
#include "common/configini.h"
#include "common/paths.h"
#include "data/sqlitelocks.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>

#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

const QString kRefusal = "无法使用内置数据库：SQLite对数据库文件加的锁不是文件描述锁（本程序的Qt SQLite驱动可能自带SQLite库），"
                         "程序读取数据库所在文件夹时这些锁会失效，其他客户端可能因此损坏数据库。"
                         "请使用以系统SQLite库构建的Qt SQLite驱动，或改用PostgreSQL服务器";

// Who another program finds holding a reader's lock on the database at `path`: a process id,
// -1 for a descriptor lock, "none".
QString lockHolder(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral(ORV_SQLITE_CLIENT), {"holder", path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("not asked");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString ourPid() { return QString::number(QCoreApplication::applicationPid()); }

// A database of SQLite's own at `path`, with a read of it open (its transaction begun) while the
// object lives.
class OpenRead {
public:
    explicit OpenRead(const QString &path)
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "reader");
        d.setDatabaseName(path);
        QSqlQuery q(d.open() ? d : QSqlDatabase());
        m_read = q.exec("create table if not exists 读取测试 (x integer)") && q.exec("insert into 读取测试 values (1)")
                 && q.exec("begin") && q.exec("select count(*) from 读取测试") && q.next();
    }
    ~OpenRead()
    {
        QSqlDatabase::database("reader", false).close();
        QSqlDatabase::removeDatabase("reader");
    }
    OpenRead(const OpenRead &) = delete;
    OpenRead &operator=(const OpenRead &) = delete;
    bool reading() const { return m_read; }
    // The read goes on: its rows are still there to read.
    bool readsOn() const
    {
        QSqlQuery q(QSqlDatabase::database("reader", false));
        return q.exec("select count(*) from 读取测试") && q.next() && q.value(0).toInt() == 1
               && q.exec("commit");
    }

private:
    bool m_read = false;
};

// The shared data module, on no database yet, while the object lives.
struct DataModule {
    DataModule() { frmDataModule = new TfrmDataModule(); }
    ~DataModule()
    {
        delete frmDataModule.data();
        frmDataModule = nullptr;
    }
};

} // namespace

class TestProcessLocks : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath("orv.db"); }

private slots:
    void init()
    {
        resetProgramTerminated();
        G = AppGlobals{};
        // Each case is the program's first look at SQLite's locks.
        noteSqliteLocks(SqliteLocks::Unchecked);
        QVERIFY(m_dir.isValid());
        Paths::setConfigDirOverride(m_dir.path());
        QVERIFY(writeConfigIni(Paths::configFile(), "(local)", "", ""));
    }
    void cleanup()
    {
        Paths::setConfigDirOverride(QString());
        for (const char *suffix : {"", "-wal", "-shm", "-journal", "-turn"})
            QFile::remove(path() + QLatin1String(suffix));
    }

    // The start on the embedded database names why it cannot use it, then asks as for any
    // database it cannot use. Another connection's read of the file keeps its lock.
    void startRefusesTheEmbeddedDatabase_data()
    {
        QTest::addColumn<bool>("read");
        QTest::newRow("no database yet") << false;
        QTest::newRow("a database another connection reads") << true;
    }
    void startRefusesTheEmbeddedDatabase()
    {
        if (TestDb::isPostgres())
            QSKIP("the embedded database only");
        QFETCH(bool, read);
        std::unique_ptr<OpenRead> other;
        if (read) {
            other = std::make_unique<OpenRead>(path());
            QVERIFY(other->reading());
            QCOMPARE(lockHolder(path()), ourPid());
        }
        DataModule module;
        ScriptedPrompt p;
        p.expectMessage(kRefusal).expectMessage("数据库连接失败,是否重新连接数据库?", QMessageBox::No, "提示");
        TfrmMain m;
        QCOMPARE(m.startUp(), TfrmMain::StartOutcome::Ended);
        QVERIFY(p.verifyDone());
        QVERIFY(programTerminated());
        QCOMPARE(sqliteLocksSeen(), SqliteLocks::Process);
        QVERIFY(!db().isOpen());
        if (read) {
            QCOMPARE(lockHolder(path()), ourPid());
            QVERIFY(other->readsOn());
        }
    }

    // A try of "(local)" in either window, beside a read of the file: the try says why the
    // embedded database cannot be used, and the read keeps its lock, so no other client removes
    // the -wal under it or writes the file past it.
    void tryBesideAnOpenReadKeepsItsLock_data()
    {
        QTest::addColumn<bool>("startup");
        QTest::newRow("start-up window") << true;
        QTest::newRow("数据库配置") << false;
    }
    void tryBesideAnOpenReadKeepsItsLock()
    {
        if (TestDb::isPostgres())
            QSKIP("the embedded database only");
        QFETCH(bool, startup);
        OpenRead other(path());
        QVERIFY(other.reading());
        QCOMPARE(lockHolder(path()), ourPid());

        DataModule module;
        ScriptedPrompt p;
        p.expectMessage(kRefusal);
        const auto w = localTried(startup);
        QCOMPARE(lockHolder(path()), ourPid());
        QVERIFY(p.verifyDone());
        QVERIFY(w->isVisible());
        QCOMPARE(sqliteLocksSeen(), SqliteLocks::Process);
        QVERIFY(other.readsOn());
    }

    // The same program on a PostgreSQL server starts, and its operator logs in.
    void postgresWorksAsEver()
    {
        if (!TestDb::isPostgres())
            QSKIP("PostgreSQL only");
        TestDb t;
        QVERIFY(writeConfigIni(Paths::configFile(), t.serverName(), t.settings().user, t.settings().password));
        ScriptedPrompt p;
        p.expectModal([](QDialog *d) {
            auto *w = qobject_cast<TfrmLogin *>(d);
            w->nameCombo->setEditText("admin");
            w->passwordEdit->setText("admin");
            w->loginButton->click();
            return w->result();
        });
        TfrmMain m;
        QCOMPARE(m.startUp(), TfrmMain::StartOutcome::Running);
        QVERIFY(p.verifyDone());
    }
};

int main(int argc, char *argv[])
{
    keepProcessLocksForSqlite();
    QApplication app(argc, argv);
    if (postgresUnavailable()) {
        qInfo("PostgreSQL test server not given (ORV_TEST_PG_HOST); skipped");
        return kSkipCode;
    }
    QTEST_SET_MAIN_SOURCE_PATH
    TestProcessLocks tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_db_processlocks.moc"
