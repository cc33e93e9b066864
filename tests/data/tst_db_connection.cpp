// The connection's lifetime: failed commits, reconnects, a lost server, durable commits.
#include "tcpproxy.h"
#include "testdb.h"
#include "data/dbconnection.h"
#include "data/dataset.h"
#include "data/serverconfig.h"
#include "data/serverversion.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTcpServer>
#include <QSqlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

using namespace orv;
using namespace orv::test;

namespace {
// The test server as the proxy reaches it.
std::unique_ptr<TcpProxy> proxyTo(const TestDb &t)
{
    const QString server = t.serverName();
    return std::make_unique<TcpProxy>(server.section(':', 0, 0), quint16(server.section(':', 1).toUInt()));
}

// The process has come to a stop (a signal to stop is taken by the process itself).
bool isStopped(int pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly)
        && QString::fromLatin1(stat.readAll()).section(')', -1).trimmed().startsWith('T');
}

// The process that started `pid`; 0 when it is not known.
int parentOf(int pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromLatin1(stat.readAll()).section(')', -1).simplified().section(' ', 1, 1).toInt();
}

// Another client holding row 1 of 货品 from a thread of its own. Once `backend` waits for that
// row it stops process `target`; from then on it lets the row go as soon as `letGoNow`, given the
// time since the stop, says so. `target` goes on when the save is over (finish()) or, should it
// never end, at `limit`: the test then fails instead of hanging.
class StoppingHolder {
public:
    StoppingHolder(TestDb &t, int backend, int target, std::chrono::seconds limit,
                   std::function<bool(std::chrono::milliseconds)> letGoNow)
        : m_thread([this, &t, backend, target, limit, letGoNow] {
              const std::unique_ptr<Connection> h = t.secondClient("holder");
              {
                  Transaction tx(*h);
                  h->exec("update 货品 set 库存 = 4 where 流水号 = 1");
                  held = true;
                  const QDeadlineTimer until(limit);
                  QElapsedTimer sinceStop;
                  while (!m_over && !until.hasExpired()) {
                      if (!stopped) {
                          DataSet q(h.get());
                          q.setSql("select count(*) from pg_locks where pid = ? and not granted");
                          q.addBindValue(backend);
                          q.open();
                          if (q.fields(0).asInteger() > 0 && ::kill(pid_t(target), SIGSTOP) == 0) {
                              stopped = true;
                              sinceStop.start();
                          }
                      }
                      if (stopped && h->inTransaction()
                          && letGoNow(std::chrono::milliseconds(sinceStop.elapsed())))
                          tx.commit();
                      std::this_thread::sleep_for(std::chrono::milliseconds(10));
                  }
              }
              if (stopped)
                  ::kill(pid_t(target), SIGCONT);
          })
    {
    }
    ~StoppingHolder() { finish(); }
    void finish()
    {
        m_over = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    std::atomic<bool> held{false}, stopped{false};

private:
    std::atomic<bool> m_over{false};
    std::thread m_thread;
};

// The row a StoppingHolder takes, and our client's connection that will wait for it: returns the
// server process serving that connection.
int openBesideHeldRow(TestDb &t, Connection &c)
{
    t.conn().exec("create table 货品 (流水号 integer primary key, 库存 integer)");
    t.conn().exec("insert into 货品 values (1, 5)");
    c.open(t.settings(), Connection::SchemaMode::Leave);
    DataSet who(&c);
    who.setSql("select pg_backend_pid()");
    who.open();
    return who.fields(0).asInteger();
}

// After a stop: the row holds what the holder or our save left, and the next save goes through.
void nextSaveGoesThrough(TestDb &t, Connection &c, int expected)
{
    QCOMPARE(t.scalar("select 库存 from 货品").toInt(), expected);
    c.exec("update 货品 set 库存 = 2 where 流水号 = 1");
    QCOMPARE(t.scalar("select 库存 from 货品").toInt(), 2);
}

// A stand-in for a PostgreSQL server of another version: it lets every client in without a
// password, gives `version` as its server_version and in "select version()", says yes to every
// statement (a select gets one empty text), and keeps the simple statements it was sent. One
// client at a time.
class StandInServer {
public:
    // `databases`: the databases it has; empty for every one asked for.
    explicit StandInServer(const QByteArray &version, const QByteArrayList &databases = {})
        : m_version(version), m_databases(databases)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), length) == 0 && ::listen(m_listen, 8) == 0
            && ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &length) == 0)
            m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~StandInServer()
    {
        m_over = true;
        m_thread.join();
        ::close(m_listen);
    }
    quint16 port() const { return m_port; }
    QByteArray statements() const
    {
        const std::lock_guard lock(m_mutex);
        return m_statements;
    }

private:
    void run()
    {
        while (!m_over) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                serve(fd);
                ::close(fd);
            }
        }
    }
    bool read(int fd, char *to, qsizetype size)
    {
        while (size > 0 && !m_over) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t got = ::recv(fd, to, size_t(size), 0);
            if (got <= 0)
                return false;
            to += got;
            size -= got;
        }
        return size == 0;
    }
    static quint32 number(const char *at)
    {
        quint32 n = 0;
        std::memcpy(&n, at, 4);
        return ntohl(n);
    }
    static QByteArray bigEndian(quint32 n, int bytes)
    {
        QByteArray b;
        for (int i = bytes - 1; i >= 0; --i)
            b += char((n >> (8 * i)) & 0xff);
        return b;
    }
    static QByteArray message(char type, const QByteArray &body)
    {
        return QByteArray(1, type) + bigEndian(quint32(body.size() + 4), 4) + body;
    }
    static QByteArray parameter(const char *name, const QByteArray &value)
    {
        return message('S', QByteArray(name) + '\0' + value + '\0');
    }
    // A result of one text column and one row.
    static QByteArray row(const QByteArray &text)
    {
        return message('T', bigEndian(1, 2) + "value" + '\0' + bigEndian(0, 4) + bigEndian(0, 2) + bigEndian(25, 4)
                                + bigEndian(0xffff, 2) + bigEndian(0xffffffff, 4) + bigEndian(0, 2))
            + message('D', bigEndian(1, 2) + bigEndian(quint32(text.size()), 4) + text);
    }
    void serve(int fd)
    {
        const auto send = [fd](const QByteArray &bytes) { ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL); };
        // Encryption is asked for before the startup message: no to it.
        QByteArray body;
        for (;;) {
            char head[4];
            if (!read(fd, head, 4))
                return;
            body = QByteArray(qsizetype(number(head)) - 4, '\0');
            if (!read(fd, body.data(), body.size()) || body.size() < 4)
                return;
            const quint32 code = number(body.constData());
            if (code != 80877103 && code != 80877104) // SSLRequest, GSSENCRequest
                break;
            send("N");
        }
        const QByteArrayList startup = body.mid(4).split('\0');
        const qsizetype database = startup.indexOf("database");
        if (!m_databases.isEmpty() && database >= 0 && !m_databases.contains(startup.value(database + 1))) {
            send(message('E', QByteArray("SFATAL") + '\0' + "C3D000" + '\0' + "Mdatabase \"" + startup.value(database + 1)
                                  + "\" does not exist" + '\0' + '\0'));
            return;
        }
        const QByteArray ready = message('Z', "I");
        send(message('R', QByteArray(4, '\0')) + parameter("server_version", m_version)
             + parameter("server_encoding", "UTF8") + parameter("client_encoding", "UTF8")
             + parameter("integer_datetimes", "on") + parameter("standard_conforming_strings", "on")
             + parameter("DateStyle", "ISO, MDY") + message('K', QByteArray(8, '\1')) + ready);
        for (;;) {
            char head[5];
            if (!read(fd, head, 5))
                return;
            body = QByteArray(qsizetype(number(head + 1)) - 4, '\0');
            if (!read(fd, body.data(), body.size()))
                return;
            switch (head[0]) {
            case 'Q': {
                const QByteArray sql = body.left(body.indexOf('\0'));
                {
                    const std::lock_guard lock(m_mutex);
                    m_statements += sql + '\n';
                }
                if (sql.compare("select version()", Qt::CaseInsensitive) == 0)
                    send(row("PostgreSQL " + m_version));
                else if (sql.startsWith("SELECT") || sql.startsWith("select"))
                    send(row({}));
                send(message('C', QByteArray("SET", 4)) + ready);
                break;
            }
            case 'P': send(message('1', {})); break;
            case 'B': send(message('2', {})); break;
            case 'D': send(message('n', {})); break;
            case 'E': send(message('C', QByteArray("SELECT 0", 9))); break;
            case 'C': send(message('3', {})); break;
            case 'S': send(ready); break;
            case 'X': return;
            default: break;
            }
        }
    }

    QByteArray m_version;
    QByteArrayList m_databases;
    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_over{false};
    mutable std::mutex m_mutex;
    QByteArray m_statements;
    std::thread m_thread;
};

ConnectionSettings through(const TestDb &t, const TcpProxy &proxy)
{
    ConnectionSettings s = t.settings();
    s.server = QString("127.0.0.1:%1").arg(proxy.port());
    return s;
}
} // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    // A prepared statement freed where PostgreSQL cannot free it (a failed transaction, a
    // closed or dead connection) says so on stderr, at the end of every run.
    void init() { QTest::failOnWarning(QRegularExpression("Unable to free statement")); }

    // The embedded database writes ahead and syncs every commit: a reported save survives.
    void embeddedCommitsAreDurable()
    {
        if (TestDb::isPostgres())
            QSKIP("the embedded database only");
        TestDb t;
        QCOMPARE(t.scalar("PRAGMA journal_mode").toString(), QString("wal"));
        QCOMPARE(t.scalar("PRAGMA synchronous").toInt(), 2); // FULL
    }

    // A client writing in a tight loop, in transactions or statements of their own, cannot keep
    // another out: the second one's write goes in after at most a few of the first one's, each
    // time it asks. PostgreSQL hands a row let go to whichever writer reaches it first, and a
    // waiter woken on a busy machine may not run again before the loop's next write: there only
    // that the second client got through each time, the loop still writing, is the program's.
    void writersTakeTurns_data()
    {
        QTest::addColumn<bool>("inTransactions");
        QTest::newRow("transactions") << true;
        QTest::newRow("statements") << false;
    }

    void writersTakeTurns()
    {
        QFETCH(bool, inTransactions);
        if (!inTransactions && TestDb::isPostgres())
            QSKIP("PostgreSQL keeps statements apart by the rows they lock, and writes beside them");
        TestDb t;
        t.conn().exec("create table tally (id integer primary key, n integer)");
        t.conn().exec("insert into tally values (1, 0)");
        t.conn().exec(TestDb::isPostgres() ? "create table turns (seq serial primary key, who text, i integer)"
                                           : "create table turns (seq integer primary key, who text, i integer)");
        constexpr int kAsks = 5;
        constexpr int kLoopEnd = 200000;
        std::atomic<int> loops{0};
        std::atomic<bool> done{false};
        QList<int> asked; // the loop's count as the second client asked
        const auto write = [](Connection &c, const QString &who, int i) {
            Transaction tx(c);
            c.exec("update tally set n = n + 1 where id = 1");
            c.exec("insert into turns (who, i) values (?, ?)", {who, i});
            tx.commit();
        };
        const auto writeAlone = [](Connection &c, int i) { c.exec("insert into turns (who, i) values (?, ?)", {"loop", i}); };
        const QString failure = runClients(t, 2, [&](int n, Connection &c) {
            if (n == 0) {
                const auto stop = qScopeGuard([&] { done = true; });
                for (int i = 0; !done && i < kLoopEnd; ++i) {
                    if (inTransactions)
                        write(c, "loop", i);
                    else
                        writeAlone(c, i);
                    loops.store(i + 1);
                }
                return;
            }
            const auto stop = qScopeGuard([&] { done = true; });
            for (int k = 0; k < kAsks; ++k) {
                const int from = loops.load() + 3;
                while (loops.load() < from && !done)
                    std::this_thread::yield();
                asked << loops.load();
                write(c, "asker", k);
            }
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(asked.size(), kAsks);
        QVERIFY2(loops.load() < kLoopEnd, "the second client's writes waited for the loop to end");
        if (TestDb::isPostgres())
            return;
        for (int k = 0; k < kAsks; ++k) {
            // The loop's transactions committed after the ask and before the asker's own.
            const int passed = t.scalar("select count(*) from turns l where l.who = 'loop' and l.i >= ? and l.seq < "
                                        "(select seq from turns where who = 'asker' and i = ?)",
                                        {asked[k], k})
                                   .toInt();
            QVERIFY2(passed <= 3, qPrintable(QString("ask %1: %2 of the loop's writes went first").arg(k).arg(passed)));
        }
    }

    // A refused COMMIT ends the transaction: the error is reported, the connection stays usable.
    void failedCommitLeavesConnectionUsable()
    {
        TestDb t;
        if (!TestDb::isPostgres())
            t.conn().exec("PRAGMA foreign_keys = ON");
        t.conn().exec("create table p (id integer primary key)");
        t.conn().exec("create table c (pid integer references p(id) deferrable initially deferred)");
        {
            Transaction tx(t.conn());
            t.exec("insert into c values (42)"); // the check waits for the commit
            QVERIFY_THROWS_EXCEPTION(DbError, tx.commit());
        }
        QVERIFY(!t.conn().inTransaction());
        {
            Transaction tx(t.conn());
            t.exec("insert into p values (42)");
            t.exec("insert into c values (42)");
            tx.commit();
        }
        QCOMPARE(t.scalar("select count(*) from c").toInt(), 1);
    }

    // Statements kept by a service are prepared again when the connection is opened anew
    // (数据库配置 switching the connection): the next save works.
    void keptStatementsSurviveAReopen()
    {
        TestDb t;
        Statement insert(t.conn(), "insert into 日志(时间,用户,事件) values(?,?,?)");
        insert.exec({"t", "u", "one"});
        const quint64 before = t.conn().generation();
        t.conn().open(t.settings());
        QVERIFY(t.conn().generation() != before);
        insert.exec({"t", "u", "two"});
        QCOMPARE(t.scalar("select count(*) from 日志").toInt(), 2);
        t.conn().close();
        QVERIFY_THROWS_EXCEPTION(DbError, insert.exec({"t", "u", "three"}));
    }

    // Values go to the server and come back through a kept statement as the Qt drivers hand
    // them over: NULLs (a null text is NULL, an empty one is not), texts with quotes and question
    // marks, bytes with zeros, numbers at their full precision.
    void keptStatementValuesRoundTrip()
    {
        TestDb t;
        t.conn().exec(QString("create table rt (k integer, t varchar(50), n numeric, b %1, d varchar(50))")
                          .arg(t.conn().isSqlite() ? "blob" : "bytea"));
        Statement put(t.conn(), "insert into rt (k, t, n, b, d) values (?, ?, ?, ?, ?)");
        const QByteArray bytes("a\0b'\xff", 5);
        put.exec({1, QString(), QVariant(), QVariant(QMetaType::fromType<QByteArray>()), "x"});
        put.exec({2, QString(""), 0.1 + 0.2, bytes, "它's ? -- 不是注释"});
        put.exec({3, QString("货品'?\"名"), 123456789.1234, QByteArray(""), QVariant()});
        Statement get(t.conn(), "select k, t, n, b, d from rt where k = ? or t = '?' order by k");
        for (const auto &[k, text, number, isNullText] :
             {std::tuple{1, QString(), 0.0, true}, std::tuple{2, QString(""), 0.3, false},
              std::tuple{3, QString("货品'?\"名"), 123456789.1234, false}}) {
            StatementResult &q = get.exec({k});
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), k);
            QCOMPARE(q.value(1).isNull(), isNullText);
            QCOMPARE(q.value(1).toString(), text);
            QVERIFY(qAbs(q.value(2).toDouble() - number) < 1e-9);
            // The typed reads give what value() gives.
            QCOMPARE(q.integer(0), qint64(k));
            QCOMPARE(q.isNull(1), isNullText);
            QCOMPARE(q.text(1), text);
            QCOMPARE(q.text(1).isNull(), text.isNull());
            QCOMPARE(q.isNull(2), k == 1);
            QCOMPARE(q.number(2), q.value(2).toDouble());
            QCOMPARE(q.text(2), q.value(2).toString());
            QCOMPARE(q.text(4), q.value(4).toString());
            if (k == 2) {
                QCOMPARE(q.value(3).toByteArray(), bytes);
                QCOMPARE(q.value(4).toString(), QString("它's ? -- 不是注释"));
            }
            QVERIFY(!q.next());
            q.finish();
        }
        QCOMPARE(numberedPlaceholders("select '?', \"a?\", ? -- ?\n, ?"), QString("select '?', \"a?\", $1 -- ?\n, $2"));
    }

    // A bound double is written as Qt writes it (a text column on the server keeps that text) and reads back
    // as the same double; the server's integers read back whole.
    void boundNumbersReadBackExactly()
    {
        TestDb t;
        const bool pg = !t.conn().isSqlite();
        t.conn().exec(QString("create table nb (k integer, t varchar(40), f %1, i bigint)").arg(pg ? "float8" : "real"));
        Statement put(t.conn(), "insert into nb (k, t, f, i) values (?, ?, ?, ?)");
        Statement get(t.conn(), "select t, f, i from nb where k = ?");
        const double values[] = {0.0, -0.0, 1e5, 0.0001, 1.5e-5, 123.4567, 1.0 / 3, 2147483647.0, -12131977.23,
                                 1e16, 4.7694995597161333e20, 5e-324};
        int k = 0;
        for (const double d : values) {
            const qint64 whole = std::numeric_limits<qint64>::max() - k;
            put.exec({++k, d, d, whole}).finish();
            StatementResult &q = get.exec({k});
            QVERIFY(q.next());
            if (pg) // SQLite writes a real into a text column in its own way
                QCOMPARE(q.value(0).toString(),
                         QString::fromLatin1(QByteArray::number(d, 'g', QLocale::FloatingPointShortest)));
            QVERIFY2(q.value(1).toDouble() == d, qPrintable(QString::number(d, 'g', 17)));
            QVERIFY(q.number(1) == d);
            QCOMPARE(q.value(2).toLongLong(), whole);
            QCOMPARE(q.integer(2), whole);
            QCOMPARE(q.text(2), q.value(2).toString());
            q.finish();
        }
    }

    // A transaction's first statement carries its BEGIN: a rollback undoes what it wrote, a
    // query made inside joins it, a transaction that sent nothing ends quietly, and a first
    // statement that fails leaves the connection ready for the next transaction.
    void transactionBeginsWithItsFirstStatement()
    {
        TestDb t;
        Connection &c = t.conn();
        c.exec("create table tb (k integer primary key)");
        Statement put(c, "insert into tb (k) values (?)");
        put.exec({0}); // prepared before: inside the transaction only the run is sent
        const auto count = [&] { return t.scalar("select count(*) from tb").toInt(); };
        {
            Transaction tx(c);
            put.exec({1});
        }
        QCOMPARE(count(), 1);
        {
            Transaction tx(c);
            put.exec({2});
            QSqlQuery q(c.db());
            QVERIFY(q.exec("insert into tb (k) values (3)"));
        }
        QCOMPARE(count(), 1);
        {
            Transaction tx(c);
            QSqlQuery q(c.db());
            QVERIFY(q.exec("insert into tb (k) values (3)"));
            put.exec({2});
            tx.commit();
        }
        QCOMPARE(count(), 3);
        {
            Transaction tx(c);
            tx.commit();
        }
        {
            Transaction tx(c);
        }
        bool refused = false;
        try {
            Transaction tx(c);
            put.exec({2});
            tx.commit();
        } catch (const DbError &) {
            refused = true;
        }
        QVERIFY(refused);
        {
            Transaction tx(c);
            put.exec({4});
            tx.commit();
        }
        QCOMPARE(count(), 4);
    }

    // A query made from db() before its transaction and executed inside it never runs ahead of
    // the BEGIN: through the connection's run() it joins the transaction; executed by the driver
    // itself while the BEGIN is held back, it is refused with nothing sent. A rollback leaves
    // nothing of either.
    void queryMadeBeforeItsTransaction()
    {
        TestDb t;
        Connection &c = t.conn();
        c.exec("create table tq (k integer)");
        const auto count = [&] { return t.scalar("select count(*) from tq").toInt(); };
        QSqlQuery plain(c.db()), prepared(c.db());
        QVERIFY(prepared.prepare("insert into tq (k) values (?)"));
        {
            Transaction tx(c);
            prepared.addBindValue(1);
            c.run(prepared);
        }
        QCOMPARE(count(), 0);
        {
            Transaction tx(c);
            prepared.addBindValue(2);
            const bool preparedRan = prepared.exec();
            const bool plainRan = plain.exec("insert into tq (k) values (3)");
            // The embedded database has begun at once: there the statements run inside.
            QCOMPARE(preparedRan, !TestDb::isPostgres());
            QCOMPARE(plainRan, !TestDb::isPostgres());
            // The transaction goes on through the statement layer.
            c.exec("insert into tq (k) values (4)");
            QCOMPARE(t.scalar("select count(*) from tq where k = 4").toInt(), 1);
        }
        QCOMPARE(count(), 0);
        {
            Transaction tx(c);
            prepared.addBindValue(5);
            c.run(prepared);
            tx.commit();
        }
        QCOMPARE(count(), 1);
    }

    // The server drops our session: the operator is told once, the connection is open anew,
    // nothing is repeated, and the next action works.
    void lostServerReconnects()
    {
        if (!TestDb::isPostgres())
            QSKIP("an embedded database cannot go away");
        TestDb t;
        Statement insert(t.conn(), "insert into 日志(时间,用户,事件) values(?,?,?)");
        insert.exec({"t", "u", "before"});
        const int pid = t.scalar("select pg_backend_pid()").toInt();
        auto other = t.secondClient("killer");
        other->exec("select pg_terminate_backend(?)", {pid});
        QTest::qWait(100);
        try {
            Transaction tx(t.conn());
            insert.exec({"t", "u", "lost"});
            tx.commit();
            QFAIL("a statement on a dead session succeeded");
        } catch (const ConnectionLost &e) {
            QCOMPARE(e.message(), QString("数据库连接已断开，已重新连接，请重试该操作"));
            QVERIFY(!e.detail().isEmpty()); // the driver's words go to the log
        }
        QVERIFY(t.conn().isOpen());
        QVERIFY(!t.conn().inTransaction());
        insert.exec({"t", "u", "after"});
        QCOMPARE(t.scalar("select count(*) from 日志 where 事件 = 'lost'").toInt(), 0);
        QCOMPARE(t.scalar("select count(*) from 日志").toInt(), 2);
    }

    // Statements that failed inside a transaction are freed once it is rolled back (whole or
    // to a savepoint); kept ones before their connection closes.
    void statementsAreFreedWhereTheServerTakesIt()
    {
        TestDb t;
        t.conn().exec("create table u (k integer unique)");
        Statement kept(t.conn(), "insert into u values (?)");
        kept.exec({1});
        {
            Transaction tx(t.conn());
            QVERIFY_THROWS_EXCEPTION(UniqueViolation, t.conn().exec("insert into u values (?)", {1}));
        }
        {
            Transaction tx(t.conn());
            t.conn().savepoint("s");
            DataSet q(&t.conn());
            q.setSql("insert into u values (?)");
            q.addBindValue(1);
            QVERIFY_THROWS_EXCEPTION(UniqueViolation, q.execSQL());
            t.conn().rollbackTo("s");
            t.conn().release("s");
            kept.exec({2});
            tx.commit();
        }
        {
            Transaction tx(t.conn());
            QVERIFY_THROWS_EXCEPTION(UniqueViolation, kept.exec({2}));
        }
        QCOMPARE(t.scalar("select count(*) from u").toInt(), 2);
        t.conn().close();
    }

    // A server that takes the connection and never answers (a host gone quiet): the attempt gives
    // up by itself instead of holding the window; without a timeout this waits for ever.
    void silentServerGivesUp()
    {
        if (!TestDb::isPostgres())
            QSKIP("a PostgreSQL server only");
        TestDb t;
        QTcpServer silent; // never accepts: the kernel completes the handshake, nobody speaks
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        ConnectionSettings s = t.settings();
        s.server = QString("127.0.0.1:%1").arg(silent.serverPort());
        Connection c(QStringLiteral("silent"));
        QVERIFY_THROWS_EXCEPTION(DbError, c.open(s, Connection::SchemaMode::Leave));
        QVERIFY(!c.isOpen());
    }

    // Our connection's path stops passing anything, without a word, while the server takes new
    // connections (a path that lost our connection): the watch's check finds our session never
    // read the statement, or done with it, and the operator hears of it within seconds of the
    // last answer. Nothing of the transaction is kept, and the next action works on a new
    // connection. Without a watch the statement waits for ever.
    void silentServerIsGivenUp_data()
    {
        QTest::addColumn<bool>("rows");
        QTest::newRow("a statement waits for its answer") << false;
        QTest::newRow("rows stop coming halfway") << true;
    }
    void silentServerIsGivenUp()
    {
        if (!TestDb::isPostgres())
            QSKIP("a PostgreSQL server only");
        QFETCH(bool, rows);
        TestDb t;
        t.conn().exec("create table 记账 (x integer)");
        auto proxy = proxyTo(t);
        Connection c(QStringLiteral("quiet"));
        c.open(through(t, *proxy), Connection::SchemaMode::Leave);
        DataSet settings(&c);
        settings.setSql("select current_setting('tcp_keepalives_idle'), current_setting('tcp_user_timeout')");
        settings.open();
        // The server gives up on a silent client as quickly, and rolls its work back.
        QCOMPARE(settings.fields(0).asString(), QString("5"));
        QCOMPARE(settings.fields(1).asString(), QString("10000"));
        QElapsedTimer waited;
        try {
            Transaction tx(c);
            c.exec("insert into 记账 values (1)");
            if (rows) {
                proxy->swallow(64 * 1024);
                proxy->forwardNew();
                waited.start();
                // A result the server hands over at once, far more than what gets through.
                DataSet q(&c);
                q.setSql("select g, repeat('x', 100) from generate_series(1, 2000) g");
                q.open();
            } else {
                proxy->swallow();
                proxy->forwardNew();
                waited.start();
                c.exec("insert into 记账 values (2)");
            }
            tx.commit();
            QFAIL("a statement on a silent path succeeded");
        } catch (const ConnectionLost &e) {
            QCOMPARE(e.message(), QString(kReconnected));
        }
        QVERIFY2(waited.elapsed() < 15000, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(c.isOpen());
        QVERIFY(!c.inTransaction());
        QCOMPARE(t.scalar("select count(*) from 记账").toInt(), 0);

        c.exec("insert into 记账 values (3)");
        QCOMPARE(t.scalar("select count(*) from 记账").toInt(), 1);
        c.close();
        // The cut-off session ends with its path, its transaction rolled back.
        proxy.reset();
        QTRY_COMPARE(t.scalar("select count(*) from pg_stat_activity where datname = current_database()"
                              " and state like 'idle in transaction%'")
                         .toInt(),
                     0);
        QCOMPARE(t.scalar("select count(*) from 记账").toInt(), 1);
    }

    // A path that takes everything and passes nothing, new connections included (a server
    // whose machine takes packets while nothing of it answers): the watch's checks learn
    // nothing about our session, which may be at work, so the statement is not cut. It waits
    // until the connection closes, and the operator is told then.
    void statementWaitsWhileNothingAnswers()
    {
        if (!TestDb::isPostgres())
            QSKIP("a PostgreSQL server only");
        TestDb t;
        t.conn().exec("create table 记账 (x integer)");
        auto proxy = proxyTo(t);
        Connection c(QStringLiteral("quiet"));
        c.open(through(t, *proxy), Connection::SchemaMode::Leave);
        // Long enough for the watch to check, get no answer, and check again.
        const auto checked = ServerWatch::kQuiet * 2 + std::chrono::seconds(ServerWatch::kProbeSeconds) * 2;
        std::atomic<bool> over{false};
        std::thread closer;
        const auto join = qScopeGuard([&] {
            over = true;
            if (closer.joinable())
                closer.join();
        });
        QElapsedTimer waited;
        try {
            Transaction tx(c);
            c.exec("insert into 记账 values (1)");
            proxy->swallow();
            waited.start();
            closer = std::thread([&] {
                const QDeadlineTimer until(checked);
                while (!over && !until.hasExpired())
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                proxy.reset();
            });
            c.exec("insert into 记账 values (2)");
            tx.commit();
            QFAIL("a statement on a silent path succeeded");
        } catch (const ConnectionLost &e) {
            // The path is gone with the connection: no new one is made either.
            QCOMPARE(e.message(), QString(kReconnectFailed));
        }
        QVERIFY2(waited.elapsed() >= checked.count(), qPrintable(QString::number(waited.elapsed())));
        QVERIFY(!c.inTransaction());
        QTRY_COMPARE(t.scalar("select count(*) from pg_stat_activity where datname = current_database()"
                              " and state like 'idle in transaction%'")
                         .toInt(),
                     0);
        QCOMPARE(t.scalar("select count(*) from 记账").toInt(), 0);
    }

    // Only our session's backend stops (the rest of the server answers and still lists it): the
    // statement it never reads is given up as quickly. A COMMIT it may still read when it wakes
    // is reported as one whose outcome is unknown: a blind retry would store the save twice.
    void stoppedBackendIsGivenUp_data()
    {
        QTest::addColumn<bool>("atCommit");
        QTest::addColumn<QString>("told");
        QTest::newRow("stopped before a statement") << false << QString("数据库连接已断开，已重新连接，请重试该操作");
        QTest::newRow("stopped before the commit")
            << true << QString("提交时与数据库的连接中断，无法确认是否已保存，请刷新查看后再操作");
    }
    void stoppedBackendIsGivenUp()
    {
        if (!TestDb::isPostgres())
            QSKIP("a PostgreSQL server only");
        QFETCH(bool, atCommit);
        QFETCH(QString, told);
        TestDb t;
        t.conn().exec("create table 记账 (x integer)");
        auto proxy = proxyTo(t);
        Connection c(QStringLiteral("stopped"));
        c.open(through(t, *proxy), Connection::SchemaMode::Leave);
        DataSet who(&c);
        who.setSql("select pg_backend_pid()");
        who.open();
        const pid_t backend = pid_t(who.fields(0).asInteger());
        const auto resume = qScopeGuard([backend] { ::kill(backend, SIGCONT); });
        QElapsedTimer waited;
        try {
            Transaction tx(c);
            if (atCommit)
                c.exec("insert into 记账 values (1)");
            if (::kill(backend, SIGSTOP) != 0)
                QSKIP("cannot run: the server's processes cannot be stopped from here");
            waited.start();
            if (!atCommit)
                c.exec("insert into 记账 values (1)");
            tx.commit();
            QFAIL("a statement on a stopped backend succeeded");
        } catch (const ConnectionLost &e) {
            // The rest of the server answers, so the connection is made again at once.
            QCOMPARE(e.message(), told);
        }
        QVERIFY2(waited.elapsed() < 15000, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(c.isOpen());
        ::kill(backend, SIGCONT);
        // Woken, the old backend may still read what was sent; only a COMMIT among it keeps the row.
        QTRY_COMPARE(t.scalar("select count(*) from pg_stat_activity where pid = ?", {int(backend)}).toInt(), 0);
        const int kept = t.scalar("select count(*) from 记账").toInt();
        QVERIFY2(atCommit ? kept <= 1 : kept == 0, qPrintable(QString::number(kept)));
        c.exec("insert into 记账 values (2)");
        QCOMPARE(t.scalar("select count(*) from 记账").toInt(), kept + 1);
    }

    // Our session's backend stopped while it waits for a lock another client holds: the server
    // lists it as at work, but it never ends its own wait, and given the lock while stopped it
    // still reports the wait. The save is given up soon after that wait would have ended, the
    // operator is told, and nothing of it is kept. A shorter wait than a save's keeps the test
    // short.
    void backendStoppedBehindALockIsGivenUp_data()
    {
        QTest::addColumn<bool>("letGo");
        QTest::newRow("the other client holds on") << false;
        QTest::newRow("the other client commits while it is stopped") << true;
    }
    void backendStoppedBehindALockIsGivenUp()
    {
        if (!TestDb::isPostgres())
            QSKIP("a PostgreSQL server only");
        QFETCH(bool, letGo);
        TestDb t;
        Connection c(QStringLiteral("stopped"));
        const int backend = openBesideHeldRow(t, c);
        if (::kill(pid_t(backend), 0) != 0)
            QSKIP("cannot run: the server's processes cannot be stopped from here");
        // The other client takes the row, stops our backend once it waits for it, and commits
        // when `letGo`: the lock goes to the backend only once it has stopped, so it cannot take it.
        StoppingHolder holder(t, backend, backend, std::chrono::seconds(45),
                              [&](std::chrono::milliseconds) { return letGo && isStopped(backend); });
        {
            const auto resume = qScopeGuard([&] { holder.finish(); });
            QTRY_VERIFY_WITH_TIMEOUT(holder.held, 30000);
            QElapsedTimer waited;
            waited.start();
            try {
                Transaction tx(c);
                c.setTransactionLockWait(std::chrono::seconds(3));
                c.exec("update 货品 set 库存 = 3 where 流水号 = 1");
                tx.commit();
                QFAIL("a save went past another client's lock");
            } catch (const ConnectionLost &e) {
                QCOMPARE(e.message(), QString("数据库连接已断开，已重新连接，请重试该操作"));
            } catch (const DbError &e) {
                QFAIL(qPrintable(e.message()));
            }
            qInfo("given up after %lld ms", qint64(waited.elapsed()));
            QVERIFY2(waited.elapsed() < 30000, qPrintable(QString::number(waited.elapsed())));
            QVERIFY(holder.stopped);
            QVERIFY(c.isOpen());
            QVERIFY(!c.inTransaction());
        }
        // Woken, the old backend finds its connection given up and rolls the save back.
        QTRY_COMPARE(t.scalar("select count(*) from pg_stat_activity where pid = ?", {backend}).toInt(), 0);
        nextSaveGoesThrough(t, c, letGo ? 4 : 5);
    }

    // The server's main process stops while a save waits for rows another client holds, so the
    // server takes no new connection (as one overwhelmed, or slow to let clients in), while the
    // save's own server process runs on. The watch's checks get no answer and learn nothing: the
    // save is not cut, but refused with its cause when its lock wait ends, or stored when the
    // other client lets go meanwhile. A lock wait longer than a save's gives the checks the time
    // to get no answer first.
    void saveGoesOnWhileTheServerTakesNoConnection_data()
    {
        QTest::addColumn<bool>("letGo");
        QTest::newRow("the other client holds on") << false;
        QTest::newRow("the other client commits meanwhile") << true;
    }
    void saveGoesOnWhileTheServerTakesNoConnection()
    {
        if (!TestDb::isPostgres())
            QSKIP("a PostgreSQL server only");
        // Every client of the server waits meanwhile: the other tests' too.
        if (qEnvironmentVariableIsEmpty("ORV_TEST_SERVER_ALONE"))
            QSKIP("stops the whole server: run alone, as data_tst_db_connection_serverstopped_pg");
        QFETCH(bool, letGo);
        TestDb t;
        Connection c(QStringLiteral("waiting"));
        const int backend = openBesideHeldRow(t, c);
        const int server = parentOf(backend);
        if (server <= 1 || ::kill(pid_t(server), 0) != 0)
            QSKIP("cannot run: the server's processes cannot be stopped from here");
        const auto lockWait = std::chrono::seconds(20);
        const auto checked = ServerWatch::kQuiet + std::chrono::seconds(ServerWatch::kProbeSeconds);
        // The other client takes the row and stops the server's main process once our save
        // waits for it; it commits after the watch's first check has got no answer when `letGo`.
        StoppingHolder holder(t, backend, server, std::chrono::seconds(60), [&](std::chrono::milliseconds sinceStop) {
            return letGo && sinceStop >= checked + std::chrono::seconds(3);
        });
        {
            const auto resume = qScopeGuard([&] { holder.finish(); });
            QTRY_VERIFY_WITH_TIMEOUT(holder.held, 30000);
            QElapsedTimer waited;
            waited.start();
            try {
                Transaction tx(c);
                c.setTransactionLockWait(lockWait);
                c.exec("update 货品 set 库存 = 3 where 流水号 = 1");
                tx.commit();
                QVERIFY2(letGo, "a save went past another client's lock");
            } catch (const ConnectionLost &e) {
                QFAIL(qPrintable(QString("cut after %1 ms: %2").arg(waited.elapsed()).arg(e.message())));
            } catch (const DbError &e) {
                QCOMPARE(e.message(), QString("其他客户端正在保存这些数据，请稍后重试"));
                QVERIFY(!letGo);
            }
            qInfo("the save ended after %lld ms", qint64(waited.elapsed()));
            QVERIFY(holder.stopped);
            QVERIFY(waited.elapsed() >= checked.count());
            QVERIFY(c.isOpen());
            QVERIFY(!c.inTransaction());
        }
        nextSaveGoesThrough(t, c, letGo ? 3 : 5);
    }

    // Another client stopped in the middle of its save (its program paused, its session idle in
    // its transaction) holds a lock our save needs: the save is refused after a while with the
    // cause, nothing of it is kept, and once the other lets go the next save goes through.
    void saveBehindAHeldLockIsRefused_data()
    {
        QTest::addColumn<bool>("row");
        QTest::newRow("a number sequence") << false;
        QTest::newRow("a goods row") << true;
    }
    void saveBehindAHeldLockIsRefused()
    {
        if (!TestDb::isPostgres())
            QSKIP("the embedded database's writers take turns, tested above");
        QFETCH(bool, row);
        TestDb t;
        t.conn().exec("create table 货品 (流水号 integer primary key, 库存 integer)");
        t.conn().exec("create table 记账 (x integer)");
        t.conn().exec("insert into 货品 values (1, 5)");
        const auto save = [&](Connection &c, int stock) {
            Transaction tx(c);
            c.exec("insert into 记账 values (?)", {stock});
            if (row)
                c.exec("update 货品 set 库存 = ? where 流水号 = 1", {stock});
            else
                c.lockSequence("单据编号");
            tx.commit();
        };
        auto other = t.secondClient("paused");
        // Without a limit on our side the server ends the holder after a minute: the test fails
        // instead of hanging.
        other->exec("set idle_in_transaction_session_timeout = '60s'");
        {
            Transaction held(*other);
            if (row)
                other->exec("update 货品 set 库存 = 4 where 流水号 = 1");
            else
                other->lockSequence("单据编号");
            QElapsedTimer waited;
            waited.start();
            try {
                save(t.conn(), 3);
                QFAIL("a save went past another client's lock");
            } catch (const ConnectionLost &e) {
                QFAIL(qPrintable(e.message()));
            } catch (const DbError &e) {
                QCOMPARE(e.message(), QString("其他客户端正在保存这些数据，请稍后重试"));
            }
            QVERIFY2(waited.elapsed() < 45000, qPrintable(QString::number(waited.elapsed())));
            QVERIFY(!t.conn().inTransaction());
            QCOMPARE(t.scalar("select count(*) from 记账").toInt(), 0);
        }
        save(t.conn(), 2);
        QCOMPARE(t.rowTexts("select x from 记账"), QStringList{"2"});
        QCOMPARE(t.scalar("select 库存 from 货品").toInt(), row ? 2 : 5);
    }

    // The database dropped under a running client and made again (a restore by dropdb, createdb
    // and pg_restore): while it is gone every action says the reconnect failed and tries again,
    // and once it is back the next action works.
    void droppedDatabaseIsReachedAgain()
    {
        if (!TestDb::isPostgres())
            QSKIP("a PostgreSQL server only");
        TestDb t;
        ConnectionSettings s = t.settings();
        s.database += "_again";
        ConnectionSettings m = t.settings();
        m.database = "postgres";
        Connection maint(QStringLiteral("maint"));
        maint.open(m, Connection::SchemaMode::Leave);
        maint.exec("create database " + quotedIdentifier(s.database));
        Connection c(QStringLiteral("client"));
        const auto dropped = qScopeGuard([&] {
            c.close();
            maint.exec("drop database if exists " + quotedIdentifier(s.database) + " with (force)");
        });
        c.open(s, Connection::SchemaMode::Leave);
        maint.exec("drop database " + quotedIdentifier(s.database) + " with (force)");
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                c.exec("select 1");
                QFAIL("a statement on a dropped database succeeded");
            } catch (const ConnectionLost &e) {
                QCOMPARE(e.message(), QString("数据库连接已断开，重新连接失败，请检测数据库连接！"));
            }
            QVERIFY(!c.isOpen());
        }
        maint.exec("create database " + quotedIdentifier(s.database));
        c.exec("create table 记账 (x integer)");
        QVERIFY(c.isOpen());
    }

    // The embedded database's file taken away under the running program: a save that would land
    // in a file nobody opens again is refused, naming the file.
    void embeddedFileTakenAwayRefusesSaves_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("removed, a save") << "rm" << true;
        QTest::newRow("renamed, a statement of its own") << "mv" << false;
        QTest::newRow("replaced by a copy, a save") << "cp" << true;
    }
    void embeddedFileTakenAwayRefusesSaves()
    {
        if (TestDb::isPostgres())
            QSKIP("the embedded database only");
        QFETCH(QString, how);
        QFETCH(bool, inTransaction);
        TestDb t;
        t.conn().exec("create table 记账 (x integer)");
        t.conn().exec("insert into 记账 values (0)");
        const QString path = Connection::sqlitePath(t.settings());
        if (how == "rm") {
            QVERIFY(QFile::remove(path));
        } else if (how == "mv") {
            QVERIFY(QFile::rename(path, path + ".old"));
        } else {
            QVERIFY(QFile::copy(path, path + ".copy"));
            QVERIFY(::rename(QFile::encodeName(path + ".copy").constData(), QFile::encodeName(path).constData()) == 0);
        }
        try {
            if (inTransaction) {
                Transaction tx(t.conn());
                t.conn().exec("insert into 记账 values (1)");
                tx.commit();
            } else {
                t.conn().exec("insert into 记账 values (1)");
            }
            QFAIL("a save into a file taken away was reported done");
        } catch (const DatabaseUnusable &e) {
            QCOMPARE(e.message(), QString("数据库文件“%1”已被删除或移走，请重新启动程序").arg(path));
        }
        QVERIFY(!t.conn().inTransaction());
        QCOMPARE(t.scalar("select count(*) from 记账 where x = 1").toInt(), 0);
    }

    // The oldest server the program works with is 14, and a version number reads as PostgreSQL
    // writes it.
    void serverVersionsAreChecked_data()
    {
        QTest::addColumn<int>("versionNum");
        QTest::addColumn<QString>("refusal");
        const QString tooOld("数据库服务器的PostgreSQL版本为%1，本系统需要PostgreSQL 14或更新的版本，请升级数据库服务器");
        QTest::newRow("9.6.24") << 90624 << tooOld.arg("9.6.24");
        QTest::newRow("10.1") << 100001 << tooOld.arg("10.1");
        QTest::newRow("11.22") << 110022 << tooOld.arg("11.22");
        QTest::newRow("12.22") << 120022 << tooOld.arg("12.22");
        QTest::newRow("13.23") << 130023 << tooOld.arg("13.23");
        QTest::newRow("14.0") << 140000 << QString();
        QTest::newRow("15.14") << 150014 << QString();
        QTest::newRow("18.7") << 180007 << QString();
        QTest::newRow("not known") << 0 << QString();
    }
    void serverVersionsAreChecked()
    {
        QFETCH(int, versionNum);
        QFETCH(QString, refusal);
        QCOMPARE(postgresRefusal(versionNum), refusal);
    }

    // A server older than that is refused as the program connects and as settings are tried,
    // naming both versions, before any statement of the program's reaches it: nothing is made
    // on it, a database not there yet neither.
    void olderServerIsRefused_data()
    {
        QTest::addColumn<QByteArrayList>("databases");
        QTest::newRow("the database is there") << QByteArrayList{};
        QTest::newRow("the database is not made yet") << QByteArrayList{"postgres"};
    }
    void olderServerIsRefused()
    {
        if (!TestDb::isPostgres())
            QSKIP("a PostgreSQL server only");
        QFETCH(QByteArrayList, databases);
        const StandInServer old("13.23", databases);
        QVERIFY(old.port());
        ConnectionSettings s = connectionSettings(QString("127.0.0.1:%1").arg(old.port()), "postgres", "");
        const QString refusal("数据库服务器的PostgreSQL版本为13.23，本系统需要PostgreSQL 14或更新的版本，请升级数据库服务器");
        Connection c(QStringLiteral("old"));
        try {
            c.open(s);
            QFAIL("an older server was taken");
        } catch (const DatabaseUnusable &e) {
            QCOMPARE(e.message(), refusal);
        }
        QVERIFY(!c.isOpen());
        try {
            testConnection(s);
            QFAIL("a try of an older server succeeded");
        } catch (const DatabaseUnusable &e) {
            QCOMPARE(e.message(), refusal);
        }
        // The driver's own settings went out, none of the program's.
        QVERIFY2(!old.statements().contains("lock_timeout") && !old.statements().contains("create"),
                 old.statements().constData());
    }

    // A statement that runs long on a server that still answers is never cut, however long
    // the server takes before its first row.
    void longStatementGoesOn()
    {
        if (!TestDb::isPostgres())
            QSKIP("a PostgreSQL server only");
        TestDb t;
        auto proxy = proxyTo(t);
        Connection c(QStringLiteral("long"));
        c.open(through(t, *proxy), Connection::SchemaMode::Leave);
        QElapsedTimer took;
        took.start();
        DataSet q(&c);
        q.setSql("select 1 as x from pg_sleep(7)");
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QVERIFY(took.elapsed() >= 7000);
        c.close();
    }

    // A write refused for a cause someone can remove (a role without the right, a file that may
    // only be read) names that cause instead of asking to try again.
    void refusedWriteNamesItsCause()
    {
        TestDb t;
        t.conn().exec("create table 记账 (x integer)");
        std::unique_ptr<Connection> clerk;
        QString told;
        const QString role = t.settings().database + "_clerk";
        const auto dropRole = qScopeGuard([&] {
            if (clerk)
                clerk->close();
            if (TestDb::isPostgres())
                t.conn().exec("drop role if exists " + quotedIdentifier(role));
        });
        if (TestDb::isPostgres()) {
            t.conn().exec("create role " + quotedIdentifier(role) + " login password 'pw'");
            ConnectionSettings s = t.settings();
            s.user = role;
            s.password = "pw";
            clerk = std::make_unique<Connection>(QStringLiteral("clerk"));
            clerk->open(s, Connection::SchemaMode::Leave);
            told = "数据库用户没有执行此操作的权限，请联系数据库管理员";
        } else {
            clerk = t.secondClient("clerk");
            clerk->exec("pragma query_only = 1");
            told = QString("数据库文件“%1”不可写，请检查文件及磁盘的写入权限").arg(Connection::sqlitePath(t.settings()));
        }
        try {
            Transaction tx(*clerk);
            clerk->exec("insert into 记账 values (1)");
            tx.commit();
            QFAIL("a refused write was reported done");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), told);
        }
        QCOMPARE(t.scalar("select count(*) from 记账").toInt(), 0);
    }

    // Driver words never reach the operator: the message is ours, the detail the driver's.
    void driverTextStaysInTheLog()
    {
        TestDb t;
        try {
            t.conn().exec("insert into no_such_table values (1)");
            QFAIL("no error");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), QString("数据库操作失败，请重试"));
            QVERIFY(e.detail().contains("no_such_table"));
        }
        t.conn().exec("create table u (k integer unique)");
        t.exec("insert into u values (1)");
        QVERIFY_THROWS_EXCEPTION(UniqueViolation, t.conn().exec("insert into u values (1)"));
    }
};

ORV_DB_TEST_MAIN(TestConnection)
#include "tst_db_connection.moc"
