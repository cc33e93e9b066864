/*
 * Builds a database for each test and gives tests ways to drive it. TestDb points the config
 * directory at a temporary folder, creates a uniquely named PostgreSQL database through a separate
 * admin connection when the backend is pg, and opens the shared frmDataModule connection on it;
 * its destructor undoes these steps. scalar, rowTexts and exec go through run(), which aborts the
 * test process on any SQL error. The runClients variants and saveBehindOpenWrite put extra
 * connections on threads to make saves overlap, and storedRows with compareWithRecorded turns
 * table contents into text checked against a recorded file.
 */
#include "testdb.h"
#include "data/dataset.h"
#include "data/schema.h"
#include "common/paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <atomic>
#include <future>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace orv::test {

// Only the exact value "pg" selects PostgreSQL; an unset or any other value means SQLite.
bool TestDb::isPostgres() { return qEnvironmentVariable("ORV_TEST_BACKEND") == "pg"; }

// An empty host skips a pg run instead of letting adminExec stop on an unreachable server.
bool postgresUnavailable() { return TestDb::isPostgres() && qEnvironmentVariableIsEmpty("ORV_TEST_PG_HOST"); }

namespace {
ConnectionSettings pgServer()
{
    ConnectionSettings s;
    s.server = qEnvironmentVariable("ORV_TEST_PG_HOST");
    s.user = qEnvironmentVariable("ORV_TEST_PG_USER", "postgres");
    s.password = qEnvironmentVariable("ORV_TEST_PG_PASSWORD");
    return s;
}

// Connects to the "postgres" database, because the test database does not exist yet when it is
// created and cannot be dropped from a session connected to it.
void adminExec(const QString &sql)
{
    const QString name = "orv_test_admin";
    {
        ConnectionSettings s = pgServer();
        QSqlDatabase d = QSqlDatabase::addDatabase("QPSQL", name);
        QString host = s.server;
        int port = 5432;
        // A host given as "name:port" is split, e.g. "db:5433" gives host "db" and port 5433;
        // otherwise the port is 5432.
        if (host.contains(':')) {
            port = host.section(':', 1).toInt();
            host = host.section(':', 0, 0);
        }
        d.setHostName(host);
        d.setPort(port);
        d.setUserName(s.user);
        d.setPassword(s.password);
        d.setDatabaseName("postgres");
        // An unreachable server ends the whole run, while a failing statement only warns.
        if (!d.open())
            qFatal("cannot reach the PostgreSQL test server: %s", qPrintable(d.lastError().text()));
        QSqlQuery q(d);
        if (!q.exec(sql))
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        d.close();
    }
    // The inner scope destroys the database handle and query first, since Qt's removeDatabase
    // expects no object still using the connection name.
    QSqlDatabase::removeDatabase(name);
}
} // namespace

TestDb::TestDb(Collation collation)
{
    registerAppSchema();
    // The config directory resolves to the temporary folder for this object's lifetime; the
    // destructor clears the override.
    Paths::setConfigDirOverride(m_dir.path());
    if (isPostgres()) {
        // The process id, a count of databases made by this process, and six characters of a fresh
        // UUID keep names apart across parallel test processes and repeated runs, e.g.
        // orv_t_4321_2_1f3a9c.
        static int counter = 0;
        m_pgDatabase = QString("orv_t_%1_%2_%3")
                           .arg(QCoreApplication::applicationPid())
                           .arg(++counter)
                           .arg(QUuid::createUuid().toString(QUuid::Id128).left(6));
        // template0 lets the new database take UTF8 and, for Chinese, an ICU 'zh' locale
        // regardless of how template1 was set up.
        QString create = "create database " + m_pgDatabase + " encoding 'UTF8' template template0";
        if (collation == Collation::Chinese)
            create += " locale_provider icu icu_locale 'zh'";
        adminExec(create);
        setDefaultDatabaseName(m_pgDatabase);
        m_settings = pgServer();
    } else {
        m_settings.server = "(local)";
        m_settings.user = "sa";
    }
    // An existing data module is reused; otherwise one is made here, and the destructor deletes
    // whichever it finds.
    if (!frmDataModule)
        frmDataModule = new TfrmDataModule();
    frmDataModule->ADOConnection1.open(m_settings);
}

TestDb::~TestDb()
{
    // The module and its connection go first, before the database is dropped; "with (force)" also
    // ends other sessions still on it, such as leftover second clients.
    if (frmDataModule) {
        delete frmDataModule.data();
        frmDataModule = nullptr;
    }
    if (!m_pgDatabase.isEmpty())
        adminExec("drop database if exists " + m_pgDatabase + " with (force)");
    Paths::setConfigDirOverride(QString());
    setDefaultDatabaseName(QString());
}

// Each call opens a new Connection on this test's settings, owned by the caller.
std::unique_ptr<Connection> TestDb::secondClient(const QString &name)
{
    auto c = std::make_unique<Connection>(name);
    c->open(m_settings);
    return c;
}

namespace {
// Binds are positional, in list order. Any prepare or exec failure is fatal to the test process
// rather than a single test failure, with the statement in the message.
QSqlQuery run(Connection &c, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(c.db());
    if (!q.prepare(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    for (const auto &b : binds)
        q.addBindValue(b);
    if (!q.exec())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q;
}
} // namespace

QVariant TestDb::scalar(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = run(conn(), sql, binds);
    // No row gives an invalid QVariant; rows after the first are ignored.
    return q.next() ? q.value(0) : QVariant();
}

QStringList TestDb::rowTexts(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = run(conn(), sql, binds);
    QStringList rows;
    // A row (1, 'a', NULL) becomes "1|a|", so a NULL cell and an empty string read the same.
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        rows << cells.join('|');
    }
    return rows;
}

void TestDb::exec(const QString &sql, const QVariantList &binds) { run(conn(), sql, binds); }

QString runClients(int clients, const std::function<std::unique_ptr<Connection>(int)> &connect,
                   const std::function<void(int, Connection &)> &body)
{
    // Only the first failure is kept; the mutex guards it because each client thread reports on
    // its own.
    std::mutex m;
    QString failure;
    auto fail = [&](int n, const QString &what) {
        const std::lock_guard<std::mutex> lock(m);
        if (failure.isEmpty())
            failure = QString("client %1: %2").arg(n).arg(what);
    };
    // Connecting takes long against a body: without a common start the bodies would not overlap.
    std::latch connected(clients);
    std::vector<std::thread> threads;
    for (int n = 0; n < clients; ++n)
        threads.emplace_back([&, n] {
            std::unique_ptr<Connection> c;
            try {
                c = connect(n);
            } catch (const std::exception &e) {
                fail(n, QString::fromUtf8(e.what()));
            }
            // Every thread arrives, even after a failed connect, or the others would wait on the
            // latch forever; a client without a connection then skips its body.
            connected.arrive_and_wait();
            if (!c)
                return;
            try {
                body(n, *c);
            } catch (const std::exception &e) {
                fail(n, QString::fromUtf8(e.what()));
            }
        });
    // Returns only after every client has finished.
    for (auto &t : threads)
        t.join();
    return failure;
}

QString runClients(TestDb &t, int clients, const std::function<void(int, Connection &)> &body)
{
    // Clients are named client0, client1 and so on.
    return runClients(
        clients, [&](int n) { return t.secondClient(QString("client%1").arg(n)); }, body);
}

QString runClients(TestDb &t, int clients, HoldOpen hold, const std::function<bool(int, Connection &)> &save)
{
    return runClients(t, clients, [&](int n, Connection &c) {
        // The transaction opens before save and is held hold.time after it either way, 300 ms by
        // default, so clients that start together overlap their locks; when save returns false it
        // is never committed.
        Transaction tx(c);
        const bool saved = save(n, c);
        std::this_thread::sleep_for(hold.time);
        if (saved)
            tx.commit();
    });
}

QString saveBehindOpenWrite(TestDb &t, const std::function<void(Connection &)> &write,
                            const std::function<void()> &save)
{
    const bool pg = TestDb::isPostgres();
    // The main connection's backend pid, read here before the writer starts, is what the writer
    // looks for in pg_locks.
    const QVariant saver = pg ? t.scalar("select pg_backend_pid()") : QVariant();
    std::promise<void> written;
    std::future<void> writeDone = written.get_future();
    std::atomic<bool> saved = false;
    QString failure;
    std::thread writer([&] {
        bool told = false;
        // A promise may be set only once; tell() guards it so the error path can also release the
        // waiting thread without a second set_value.
        const auto tell = [&] {
            if (!told)
                written.set_value();
            told = true;
        };
        try {
            const std::unique_ptr<Connection> c = t.secondClient("writer");
            Transaction tx(*c);
            write(*c);
            // SQLite lets one writer at a time, so here the write commits before the save is
            // released.
            if (!pg) {
                tx.commit();
                tell();
                return;
            }
            tell();
            // pg_locks is read afresh by every statement, also inside a transaction.
            const QDeadlineTimer deadline(std::chrono::seconds(60));
            // Polls every 10 ms until the saver has a lock not yet granted, the save ends without
            // ever blocking, or 60 s pass; the write commits in each case.
            while (!saved && !deadline.hasExpired()) {
                DataSet q(c.get());
                q.setSql("select count(*) from pg_locks where pid = ? and not granted");
                q.addBindValue(saver);
                q.open();
                if (q.fields(0).asInteger() > 0)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            tx.commit();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
            tell();
        }
    });
    // Waits until the write is in place, or has failed, before saving.
    writeDone.wait();
    try {
        save();
    } catch (...) {
        saved = true;
        writer.join();
        throw;
    }
    saved = true;
    writer.join();
    // failure is read only after the join, so the writer thread's assignment to it is complete.
    return failure;
}

QString storedRows(TestDb &t, const QStringList &tables)
{
    QString out;
    for (const QString &table : tables) {
        QSqlQuery q(t.conn().db());
        // Table names go into the SQL as given, and each table needs a 流水号 column to order by.
        if (!q.exec(QString("select * from %1 order by 流水号").arg(table)))
            qFatal("%s", qPrintable(q.lastError().text()));
        // Each table gives a "[name]" line, then one line per row such as
        // "ID=1|AMOUNT=12.5|PAID=1".
        out += QString("[%1]\n").arg(table);
        const QSqlRecord rec = q.record();
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < rec.count(); ++i) {
                const QVariant v = q.value(i);
                const int type = rec.field(i).metaType().id();
                QString cell;
                // Both the column's type and the value's own type are checked for flags and
                // numbers. Every number prints through double with 15 significant digits, so
                // NUMERIC 12.50 and REAL 12.5 both give 12.5.
                if (v.isNull())
                    cell = "NULL";
                else if (type == QMetaType::Bool || v.typeId() == QMetaType::Bool)
                    cell = v.toBool() ? "1" : "0";
                else if (type == QMetaType::Double || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                         v.typeId() == QMetaType::Int)
                    cell = QString::number(v.toDouble(), 'g', 15);
                else
                    cell = v.toString();
                cells << rec.fieldName(i).toUpper() + "=" + cell;
            }
            out += cells.join('|') + '\n';
        }
    }
    return out;
}

void compareWithRecorded(const QString &now, const QString &recorded)
{
    // Recording mode writes now and returns without comparing, so a recording run never fails on a
    // difference.
    if (const QString out = qEnvironmentVariable("ORV_RECORD_STORED"); !out.isEmpty()) {
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(now.toUtf8());
        return;
    }
    QFile f(recorded);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(recorded));
    const QStringList want = QString::fromUtf8(f.readAll()).split('\n');
    const QStringList got = now.split('\n');
    // Runs to the longer list; value() gives an empty string past either end, so a missing or
    // extra line fails at its index. QVERIFY and QCOMPARE return from this function only, so the
    // calling test goes on unless it checks for a failure.
    for (int i = 0; i < qMax(want.size(), got.size()); ++i)
        QCOMPARE(got.value(i), want.value(i));
}

} // namespace orv::test
