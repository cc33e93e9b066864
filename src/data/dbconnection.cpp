#include "data/dbconnection.h"
#include "data/schema.h"
#include "data/serverversion.h"
#include "data/serverwatch.h"
#include "data/sqlitelocks.h"
#include "data/writeturn.h"
#include "common/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <libpq-fe.h>
#include <malloc.h>
#include <optional>
#include <sqlite3.h>

namespace orv {

Q_LOGGING_CATEGORY(lcDb, "orv.db")

namespace {
QString g_defaultDatabase = QStringLiteral("orv");

constexpr int kLockWaitMs = int(Connection::kLockWait.count());

QString driverText(const QSqlError &e)
{
    QString t = e.text().trimmed();
    if (!e.nativeErrorCode().isEmpty())
        t += " [" + e.nativeErrorCode() + "]";
    return t;
}

// SQLite's primary result code of a failure (an extended code carries it in its low byte); -1
// when there is none.
int sqliteCode(const QSqlError &e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;
}

QString sqliteDamaged(const QString &path) { return QString("数据库文件“%1”已损坏，请从备份恢复").arg(path); }

// The operator's text for a failure whose cause the operator (or an administrator) can remove;
// empty for the rest.
QString namedCause(const QSqlError &e, bool sqlite, const QString &path)
{
    if (sqlite) {
        switch (sqliteCode(e)) {
        case SQLITE_FULL:
            return QString("数据库文件“%1”所在磁盘空间不足，请清理磁盘后重试").arg(path);
        case SQLITE_READONLY:
            return QString("数据库文件“%1”不可写，请检查文件及磁盘的写入权限").arg(path);
        default:
            return QString();
        }
    }
    const QString state = e.nativeErrorCode();
    if (state == QLatin1String("55P03"))
        return QStringLiteral("其他客户端正在保存这些数据，请稍后重试");
    if (state == QLatin1String("42501"))
        return QStringLiteral("数据库用户没有执行此操作的权限，请联系数据库管理员");
    if (state == QLatin1String("53100"))
        return QStringLiteral("数据库服务器磁盘空间不足，请联系数据库管理员");
    return QString();
}
} // namespace

QString defaultDatabaseName() { return g_defaultDatabase; }
void setDefaultDatabaseName(const QString &name) { g_defaultDatabase = name.isEmpty() ? QStringLiteral("orv") : name; }

Connection::Connection(const QString &connectionName) : m_name(connectionName) {}

Connection::~Connection()
{
    close();
    delete m_lock;
    // Statements that outlive the connection object must not reach back into it.
    for (Statement *s : std::as_const(m_statements))
        s->m_conn = nullptr;
}

bool Connection::isLocalServer(const QString &server)
{
    return server.trimmed().compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0;
}

QString Connection::sqlitePath(const ConnectionSettings &s)
{
    return s.sqliteFile.isEmpty() ? Paths::configDir() + "/orv.db" : s.sqliteFile;
}

QSqlDatabase Connection::driver() const { return QSqlDatabase::database(m_name, false); }

QSqlDatabase Connection::db() const
{
    // A query made here may run inside the transaction: the transaction must exist by then.
    sendPendingBegin();
    return driver();
}

bool Connection::isOpen() const { return QSqlDatabase::contains(m_name) && driver().isOpen(); }

void Connection::forgetStatements()
{
    for (Statement *s : std::as_const(m_statements))
        s->reset();
    m_failedQueries.clear();
}

void Connection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    // A prepared statement is freed by a DEALLOCATE on its connection: while the server is
    // there, before the connection closes; when it is gone, after the driver is, so that no
    // DEALLOCATE is tried on a dead or closed connection.
    const bool gone = serverGone();
    if (m_beginPending)
        holdDriverBack(false); // the driver's own statements go out again
    if (!gone) {
        const Busy busy(*this);
        forgetStatements();
    }
    ServerWatch::instance().forget(m_watchId);
    m_watchId = 0;
    m_beginPending = false;
    {
        QSqlDatabase d = driver();
        if (d.isOpen())
            d.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    if (gone)
        forgetStatements();
    m_statementsToFree.clear(); // they went with the session
    m_turn.reset();
    m_depth = 0;
    ++m_generation;
}

namespace {
// "host" or "host:port" as config.ini names the server.
std::pair<QString, int> hostAndPort(const QString &server)
{
    const int colon = server.lastIndexOf(':');
    if (colon > 0) {
        bool ok = false;
        const int port = server.mid(colon + 1).toInt(&ok);
        if (ok)
            return {server.left(colon), port};
    }
    return {server, 5432};
}

QSqlDatabase makePg(const QString &name, const ConnectionSettings &s, const QString &database)
{
    QSqlDatabase d = QSqlDatabase::addDatabase("QPSQL", name);
    const auto [host, port] = hostAndPort(s.server);
    d.setHostName(host);
    d.setPort(port);
    d.setUserName(s.user);
    d.setPassword(s.password);
    d.setDatabaseName(database);
    // One short attempt: an unreachable host must not hold the window for long. A network
    // that drops our packets ends the connection within seconds: keepalives while we wait
    // for an answer, and a limit on data the server never acknowledges. Both only count
    // silence of the server's machine, so a long statement on a server that answers goes on.
    d.setConnectOptions("connect_timeout=3;keepalives=1;keepalives_idle=5;keepalives_interval=2;"
                        "keepalives_count=3;tcp_user_timeout=10000");
    return d;
}

bool pgHandle(const QSqlDatabase &d, PGconn *&pg);

// Why the server behind an open connection cannot serve the program; empty when it can.
QString serverRefusal(const QSqlDatabase &d)
{
    PGconn *pg = nullptr;
    return pgHandle(d, pg) && pg ? postgresRefusal(PQserverVersion(pg)) : QString();
}

bool databaseMissing(const QSqlError &e)
{
    return e.nativeErrorCode() == QLatin1String("3D000") || e.text().contains("does not exist");
}

// Runs against the maintenance database: true when it could connect at all. Throws
// DatabaseUnusable, with nothing done, for a server the program cannot work with.
bool withMaintenanceDb(const ConnectionSettings &s, const std::function<void(QSqlDatabase &)> &work)
{
    const QString tmp = "orv_admin_" + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    QString refusal;
    {
        QSqlDatabase d = makePg(tmp, s, "postgres");
        if (d.open()) {
            ok = true;
            refusal = serverRefusal(d);
            if (refusal.isEmpty())
                work(d);
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(tmp);
    if (!refusal.isEmpty())
        throw DatabaseUnusable(refusal);
    return ok;
}

void createPgDatabase(const ConnectionSettings &s)
{
    withMaintenanceDb(s, [&](QSqlDatabase &d) {
        QSqlQuery(d).exec("create database " + quotedIdentifier(s.database) + " encoding 'UTF8' template template0");
    });
}

// Any read proves the file is a database; a text file fails here, not at login.
const char *const kProvesDatabase = "select count(*) from sqlite_master";

DatabaseUnusable sqliteUnopened(const QString &path, const QString &detail)
{
    return DatabaseUnusable(QString("无法打开数据库文件“%1”").arg(path), detail);
}

// The first of the database's files that is there but may not be read (another user's program
// made its -wal and -shm, say), named to the operator; empty when every one may be.
QString unreadableSqliteFile(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm"}) {
        const QFileInfo f(path + QLatin1String(suffix));
        if (f.exists() && !f.isReadable())
            return QString("没有读取文件“%1”的权限，请检查该文件的所有者及权限").arg(f.filePath());
    }
    return QString();
}

// Why the embedded database file could not be read, by SQLite's primary result code.
DatabaseUnusable sqliteUnreadable(const QString &path, int code, const QString &detail)
{
    // A file that may not be read fails as a busy or foreign one would.
    if (const QString denied = unreadableSqliteFile(path); !denied.isEmpty())
        return DatabaseUnusable(denied, detail);
    // Unusable for now only, but the start must name the program holding it all the same.
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return DatabaseUnusable(QString("数据库文件“%1”正被其他程序占用，请稍后再试").arg(path), detail);
    if (code == SQLITE_CORRUPT)
        return DatabaseUnusable(sqliteDamaged(path), detail);
    return DatabaseUnusable(QString("文件“%1”不是本系统的数据库").arg(path), detail);
}

// One read of the file on a read-only connection opened with the URI parameters `how`.
struct SqliteRead {
    bool opened = true;
    int code = SQLITE_OK;
    QString detail;
};

SqliteRead readSqliteOnce(const QString &name, const QString &path, const char *how, int waitMs)
{
    SqliteRead r;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", name);
        d.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) + how);
        d.setConnectOptions(QString("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(waitMs));
        if (!d.open()) {
            r.opened = false;
            r.detail = driverText(d.lastError());
        } else if (QSqlQuery q(d); !q.exec(kProvesDatabase)) {
            r.code = sqliteCode(q.lastError());
            r.detail = driverText(q.lastError());
        }
    }
    QSqlDatabase::removeDatabase(name);
    return r;
}

// A try reads the file as one more reader of the clients at work would, and changes no file:
// no journal mode set, no turn file, no -wal or -shm made, written or removed, no log a stopped
// client left applied to the file. It waits for a file held exclusively as long as the program's
// own open does. Throws DatabaseUnusable when the file cannot serve.
void trySqliteFile(const QString &name, const QString &path)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + Connection::kLockWait;
    const auto sideFiles = [&path] {
        return std::pair(QFileInfo::exists(path + "-wal"), QFileInfo::exists(path + "-shm"));
    };
    SqliteRead last{true, SQLITE_BUSY, QStringLiteral("the file is held exclusively")};
    bool conclusive = false;
    pollUntil(deadline, [&] {
        // Held until the read is over: no client removes the -wal and -shm seen here meanwhile,
        // or writes the file past them.
        const SqliteReadLock lock(path);
        if (!lock.held()) {
            last = {true, SQLITE_BUSY, QStringLiteral("the file is held exclusively")};
            return false;
        }
        const auto sides = sideFiles();
        if (sides.first && sides.second) {
            // The write-ahead log and its shared index: read through them as a reader among the
            // clients at work, the index only read. A log a stopped client left is read into
            // memory, not into the file: the close that would do so needs every other lock gone,
            // this one's too.
            const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
            last = readSqliteOnce(name, path, "?mode=ro&readonly_shm=1", int(std::max<long long>(left, 1)));
            // A reader that finds the index in the middle of a writer's change, or a writer in
            // the middle of its recovery, reads again.
            const int code = last.code;
            conclusive = !last.opened
                         || (code != SQLITE_BUSY && code != SQLITE_LOCKED && code != SQLITE_READONLY
                             && code != SQLITE_PROTOCOL && code != SQLITE_CANTOPEN);
            return conclusive;
        }
        // No client at work, or one still opening with its log empty: the file alone holds the
        // database. A client that came meanwhile may have written the file under the read: a
        // failure is then no proof, and the file is read again.
        last = readSqliteOnce(name, path, "?mode=ro&immutable=1", 0);
        conclusive = !last.opened || last.code == SQLITE_OK || sideFiles() == sides;
        return conclusive;
    });
    if (!last.opened)
        throw sqliteUnopened(path, last.detail);
    if (last.code != SQLITE_OK)
        throw sqliteUnreadable(path, conclusive ? last.code : SQLITE_BUSY, last.detail);
}

// Why the embedded database file cannot serve, in words the operator can act on; empty when fine.
QString sqliteFileProblem(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.exists()) {
        if (fi.isDir())
            return QString("数据库文件“%1”是一个文件夹").arg(path);
        if (const QString denied = unreadableSqliteFile(path); !denied.isEmpty())
            return denied;
        if (!fi.isWritable())
            return QString("数据库文件“%1”不可写，请检查文件权限").arg(path);
    }
    const QFileInfo dir(fi.absolutePath());
    if (!dir.exists())
        return QString("数据库所在文件夹“%1”不存在").arg(dir.absoluteFilePath());
    // WAL keeps its -wal and -shm files beside the database: the folder must be writable too.
    if (!dir.isWritable())
        return QString("数据库所在文件夹“%1”不可写，请检查文件夹权限").arg(dir.absoluteFilePath());
    return QString();
}

// The embedded database is refused unless SQLite's locks on it are descriptor locks
// (sqlitelocks.h): with process locks, every file dialog that reads the database's folder lets
// them go, and another client may then checkpoint and remove the -wal under a read of ours.
DatabaseUnusable sqliteLocksRefusal(SqliteLocks seen)
{
    if (seen == SqliteLocks::Process)
        return DatabaseUnusable(
            "无法使用内置数据库：SQLite对数据库文件加的锁不是文件描述锁（本程序的Qt SQLite驱动可能自带SQLite库），"
            "程序读取数据库所在文件夹时这些锁会失效，其他客户端可能因此损坏数据库。"
            "请使用以系统SQLite库构建的Qt SQLite驱动，或改用PostgreSQL服务器",
            "SQLite holds process locks on the database file");
    return DatabaseUnusable("无法使用内置数据库：无法确认SQLite对数据库文件加的锁是文件描述锁（系统未列出进程的文件锁），"
                            "请改用PostgreSQL服务器",
                            "/proc/self/fdinfo lists no lock of SQLite's on the database file");
}

// Keeps what the kernel listed for a read lock SQLite held on `path`; throws when it was not a
// descriptor lock.
void settleSqliteLocks(SqliteLocks seen, const QString &path)
{
    noteSqliteLocks(seen);
    if (seen == SqliteLocks::Descriptor)
        return;
    const DatabaseUnusable refusal = sqliteLocksRefusal(seen);
    qCCritical(lcDb).noquote() << refusal.detail() << path;
    throw refusal;
}

// A try reads the file without locks or as a reader of its own (trySqliteFile), which may not
// open the file itself before SQLite's locks are known: they are looked at on a database of the
// try's own, in a folder of its own, removed afterwards. Where that cannot be made the try goes
// on without a lock of its own, and the program's own open looks at the file itself.
void settleSqliteLocksApart(const QString &name)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("locks.db"));
    std::optional<SqliteLocks> seen;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", name);
        d.setDatabaseName(path);
        if (folder.isValid() && d.open() && d.transaction()) {
            QSqlQuery q(d);
            if (q.exec(kProvesDatabase))
                seen = readLockHeldOn(path);
            q.finish();
            d.rollback();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (seen)
        settleSqliteLocks(*seen, path);
    else
        qCWarning(lcDb) << "SQLite's locks not looked at: no database of the try's own in" << folder.path();
}
} // namespace

namespace {
// The program reads results and drops them all day. Left to itself the allocator hands the
// freed heap back to the system after each, and the next result's values pay a page fault per
// page again; these are the limits its own adjustment reaches once a large block has been freed.
void keepFreedHeap()
{
#ifdef __GLIBC__
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(kept);
#endif
}
} // namespace

void Connection::open(const ConnectionSettings &settings, SchemaMode schema)
{
    keepFreedHeap();
    close();
    m_lost = false;
    openDriver(settings, schema);
    ++m_generation;
    if (schema != SchemaMode::Ensure)
        return;
    try {
        Schema::ensure(*this);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::openDriver(const ConnectionSettings &settings, SchemaMode schema)
{
    m_settings = settings;
    m_failed = false;
    m_depth = 0;
    if (isLocalServer(settings.server)) {
        m_backend = Backend::Sqlite;
        const QString path = sqlitePath(settings);
        const QString problem = sqliteFileProblem(path);
        if (!problem.isEmpty())
            throw DatabaseUnusable(problem);
        useDescriptorLocksForSqlite();
        if (const SqliteLocks seen = sqliteLocksSeen(); seen != SqliteLocks::Unchecked && seen != SqliteLocks::Descriptor)
            throw sqliteLocksRefusal(seen);
        if (schema == SchemaMode::Try && sqliteLocksSeen() == SqliteLocks::Unchecked)
            settleSqliteLocksApart(m_name);
        // Only proving the settings: a database that does not exist yet is not created.
        if (schema != SchemaMode::Ensure && !QFileInfo::exists(path))
            return;
        if (schema == SchemaMode::Try) {
            trySqliteFile(m_name, path);
            return;
        }
        QString openError, readError;
        int readCode = -1;
        std::optional<SqliteLocks> seen;
        {
            QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", m_name);
            d.setDatabaseName(path);
            d.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(kLockWaitMs));
            d.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
            if (!d.open()) {
                openError = driverText(d.lastError());
            } else {
                // The first embedded connection's read holds its lock on the file while the
                // kernel is asked what kind it is.
                const bool lookAtLock = sqliteLocksSeen() == SqliteLocks::Unchecked && d.transaction();
                // A file another program holds past the wait is busy, not of another kind.
                QSqlQuery q(d);
                if (!q.exec(kProvesDatabase)) {
                    readError = driverText(q.lastError());
                    readCode = sqliteCode(q.lastError());
                } else if (lookAtLock) {
                    seen = readLockHeldOn(path);
                }
                q.finish();
                if (lookAtLock)
                    d.rollback();
            }
        }
        if (seen && *seen != SqliteLocks::Descriptor)
            close();
        if (seen)
            settleSqliteLocks(*seen, path);
        if (!openError.isEmpty() || !readError.isEmpty()) {
            close();
            if (!openError.isEmpty())
                throw sqliteUnopened(path, openError);
            throw sqliteUnreadable(path, readCode, readError);
        }
        QSqlQuery q(db());
        q.exec("PRAGMA foreign_keys = OFF");
        // WAL lets readers work beside a writer; FULL makes a reported save survive a power cut.
        if (!q.exec("PRAGMA journal_mode = WAL") || !q.next()
            || q.value(0).toString().compare("wal", Qt::CaseInsensitive) != 0)
            qCWarning(lcDb) << "SQLite did not switch to WAL:" << path << driverText(q.lastError());
        q.finish();
        if (!q.exec("PRAGMA synchronous = FULL"))
            qCWarning(lcDb) << "SQLite synchronous=FULL refused:" << driverText(q.lastError());
        m_turn = std::make_unique<WriteTurn>(path);
        return;
    }
    m_backend = Backend::Postgres;
    if (settings.server.trimmed().isEmpty())
        throw DbError("服务器名称不能为空");
    QSqlError err;
    QString refusal;
    {
        QSqlDatabase d = makePg(m_name, settings, settings.database);
        d.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!d.open())
            err = d.lastError();
        else
            refusal = serverRefusal(d);
    }
    if (!refusal.isEmpty()) {
        close();
        throw DatabaseUnusable(refusal);
    }
    if (err.isValid()) {
        QSqlDatabase::removeDatabase(m_name);
        if (!databaseMissing(err))
            throw DbError("连接数据库服务器失败", driverText(err));
        if (schema != SchemaMode::Ensure) {
            // Only proving the settings: the server answers; the database is made on switching.
            if (!withMaintenanceDb(settings, [](QSqlDatabase &) {}))
                throw DbError("连接数据库服务器失败", driverText(err));
            m_backend = Backend::Postgres;
            return;
        }
        createPgDatabase(settings);
        QSqlDatabase d = makePg(m_name, settings, settings.database);
        d.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!d.open()) {
            err = d.lastError();
            d = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw DbError("连接数据库服务器失败", driverText(err));
        }
    }
    // The server gives up on us as quickly when our side goes quiet, so a transaction cut off
    // by the network is rolled back and its locks let go within seconds, not hours.
    // A statement runs in this session's own process: helper processes started for one (a
    // ledger's sums over a month, say) make it wait for their start on a server that many
    // clients keep busy, far longer than the few tens of milliseconds of its own work.
    // A client stopped in the middle of its save (its program paused, its session idle in its
    // transaction) still answers, so nothing ends it: a save waiting for its locks gives up as
    // one on the embedded database does.
    QSqlQuery(db()).exec(QString("set client_min_messages = warning; set tcp_keepalives_idle = 5;"
                                 " set tcp_keepalives_interval = 2; set tcp_keepalives_count = 3;"
                                 " set tcp_user_timeout = 10000; set max_parallel_workers_per_gather = 0;"
                                 " set lock_timeout = %1")
                             .arg(kLockWaitMs));
    m_activity->lockWait.store(kLockWaitMs);
    watchServer();
}

namespace {
// The driver hands out its libpq handle (registered as "pg_conn*", the struct behind PGconn):
// false when it has none (SQLite, no driver).
bool pgHandle(const QSqlDatabase &d, PGconn *&pg)
{
    const QVariant h = d.driver() ? d.driver()->handle() : QVariant();
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
        return false;
    pg = *static_cast<PGconn *const *>(h.data());
    return true;
}
} // namespace

sqlite3 *Connection::sqliteConnection() const
{
    if (!isSqlite() || !QSqlDatabase::contains(m_name))
        return nullptr;
    const QSqlDatabase d = driver();
    const QVariant h = d.driver() ? d.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.data());
}

pg_conn *Connection::pgConnection() const
{
    if (m_pgHandle && m_pgHandleGeneration == m_generation)
        return m_pgHandle;
    PGconn *pg = nullptr;
    if (isSqlite() || !QSqlDatabase::contains(m_name) || !pgHandle(driver(), pg))
        return nullptr;
    m_pgHandle = pg;
    m_pgHandleGeneration = m_generation;
    return pg;
}

void Connection::watchServer()
{
    PGconn *pg = nullptr;
    if (!pgHandle(driver(), pg) || !pg)
        return;
    const auto [host, port] = hostAndPort(m_settings.server);
    const PgEndpoint endpoint{host.toUtf8(), QByteArray::number(port), m_settings.user.toUtf8(),
                              m_settings.password.toUtf8(), m_settings.database.toUtf8()};
    m_watchId = ServerWatch::instance().watch(PQsocket(pg), PQbackendPID(pg), endpoint, m_activity);
}

bool Connection::serverGone() const
{
    if (isSqlite() || !QSqlDatabase::contains(m_name))
        return false;
    PGconn *pg = nullptr;
    if (!pgHandle(driver(), pg))
        return false;
    if (!pg)
        return true;
    // A server that ended the session sent its last words and closed: libpq learns of the
    // close only when it reads on, which a result read row by row stops short of.
    if (PQstatus(pg) == CONNECTION_OK)
        PQconsumeInput(pg);
    return PQstatus(pg) == CONNECTION_BAD;
}

void Connection::reconnectAfterLoss()
{
    const ConnectionSettings s = m_settings;
    close();
    try {
        openDriver(s, SchemaMode::Leave);
        ++m_generation;
        // The server answers but the database is not there (dropped, not yet made again):
        // nothing is open, so the next action tries again.
        if (!isOpen())
            throw DbError(kReconnectFailed, "the database is missing");
        m_lost = false;
    } catch (const DbError &e) {
        m_lost = true;
        qCWarning(lcDb) << "Reconnect failed:" << e.message() << e.detail();
        throw ConnectionLost(kReconnectFailed, e.detail());
    }
}

void Connection::requireOpen()
{
    if (isOpen())
        return;
    if (!m_lost)
        throw DbError("数据库未连接");
    reconnectAfterLoss();
}

void Connection::fail(const QSqlError &error, const QString &what)
{
    const QString detail = driverText(error);
    const bool clash = isUniqueViolation(error);
    const QString statement = what.isEmpty() ? QStringLiteral("Statement failed:") : what;
    if (clash && m_clashesExpected > 0)
        qCDebug(lcDb).noquote() << statement << detail;
    else
        qCWarning(lcDb).noquote() << statement << detail;
    if (serverGone()) {
        // Whatever transaction was open is gone with the server: guards still on the stack
        // find nothing to roll back.
        reconnectAfterLoss();
        throw ConnectionLost(kReconnected, detail);
    }
    if (m_depth > 0 && !isSqlite())
        m_failed = true; // PostgreSQL refuses everything after an error until the rollback
    if (isSqlite() && sqliteCode(error) == SQLITE_CORRUPT)
        throw DatabaseUnusable(sqliteDamaged(sqlitePath(m_settings)), detail);
    if (const QString cause = namedCause(error, isSqlite(), sqlitePath(m_settings)); !cause.isEmpty())
        throw DbError(cause, detail);
    if (clash)
        throw UniqueViolation(kDbFailed, detail);
    throw DbError(kDbFailed, detail);
}

void Connection::run(QSqlQuery &q, const QString &what)
{
    if (!isOpen()) {
        // The query was made on the connection that was lost: the one opened now serves the
        // operator's next try.
        requireOpen();
        throw ConnectionLost(kReconnected);
    }
    sendPendingBegin();
    const Busy busy(*this);
    const auto turn = qScopeGuard([this, took = takeTurnForStatement(q.lastQuery())] {
        if (took)
            m_turn->release();
    });
    if (!q.exec()) {
        // PostgreSQL refuses the DEALLOCATE of a prepared statement until the failed
        // transaction is rolled back: the statement is kept until then.
        if (m_depth > 0 && !isSqlite())
            m_failedQueries.append(q);
        fail(q.lastError(), what.isEmpty() ? q.lastQuery() : what);
    }
}

int Connection::exec(const QString &sql, const QVariantList &binds)
{
    requireOpen();
    const Busy busy(*this);
    QSqlQuery q(db());
    if (binds.isEmpty()) {
        const auto turn = qScopeGuard([this, took = takeTurnForStatement(sql)] {
            if (took)
                m_turn->release();
        });
        if (!q.exec(sql))
            fail(q.lastError(), sql);
        return q.numRowsAffected();
    }
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
    for (const auto &v : binds)
        q.addBindValue(v);
    run(q, sql);
    return q.numRowsAffected();
}

namespace {
// The embedded database's file is no longer the one at its path (removed, renamed, replaced):
// writes would go on into a file nobody opens again.
bool sqliteFileMoved(sqlite3 *db)
{
    int moved = 0;
    return db && sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved;
}
} // namespace

void Connection::takeWriteTurn()
{
    if (!m_turn)
        return;
    if (sqliteFileMoved(sqliteConnection())) {
        const QString path = sqlitePath(m_settings);
        qCWarning(lcDb) << path << "is no longer the file the connection has open";
        throw DatabaseUnusable(QString("数据库文件“%1”已被删除或移走，请重新启动程序").arg(path));
    }
    if (!m_turn->take(std::chrono::milliseconds(kLockWaitMs))) {
        qCWarning(lcDb) << sqlitePath(m_settings) << "the write turn did not come within" << kLockWaitMs << "ms";
        throw DbError(kDbFailed, "write turn not reached");
    }
}

bool Connection::takeTurnForStatement(const QString &sql)
{
    if (!m_turn || m_depth > 0)
        return false;
    // Reads go beside the writer (WAL); anything else may write.
    static const QRegularExpression reads(QStringLiteral("^\\s*(select|pragma|explain)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (reads.match(sql).hasMatch())
        return false;
    takeWriteTurn();
    return true;
}

Connection::Busy::Busy(Connection &c) : m_activity(*c.m_activity)
{
    // Only the connection's own thread writes these: the start is in place before it counts.
    if (m_activity.busy.load() == 0)
        m_activity.since.store(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    m_activity.busy.fetch_add(1);
}

Connection::Busy::~Busy() { m_activity.busy.fetch_sub(1); }

} // namespace orv
