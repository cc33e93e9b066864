#include "data/dbconnection.h"
#include "data/schema.h"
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
#include <QSqlField>
#include <QSqlRecord>
#include <QUuid>

#include <atomic>
#include <charconv>
#include <cmath>

#include <libpq-fe.h>

namespace orv {

Q_LOGGING_CATEGORY(lcDb, "orv.db")

namespace {
QString g_defaultDatabase = QStringLiteral("orv");

// How long a writer of the embedded database waits for its turn, and then for the file's lock.
constexpr int kSqliteWaitMs = 10000;

QString driverText(const QSqlError &e)
{
    QString t = e.text().trimmed();
    if (!e.nativeErrorCode().isEmpty())
        t += " [" + e.nativeErrorCode() + "]";
    return t;
}

// SQLite's busy and locked codes (extended ones included): another program holds the file.
bool sqliteBusy(const QSqlError &e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == 5 || code == 6);
}
} // namespace

DbError::DbError(const QString &message, const QString &detail)
    : std::runtime_error(message.toStdString()), m_detail(detail)
{
}

QString defaultDatabaseName() { return g_defaultDatabase; }
void setDefaultDatabaseName(const QString &name) { g_defaultDatabase = name.isEmpty() ? QStringLiteral("orv") : name; }

bool isUniqueViolation(const QSqlError &e)
{
    const QString code = e.nativeErrorCode();
    // PostgreSQL's SQLSTATE; SQLite's extended codes for UNIQUE and PRIMARY KEY.
    return code == QLatin1String("23505") || code == QLatin1String("2067") || code == QLatin1String("1555");
}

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

void Connection::holdDriverBack(bool hold) const
{
    PGconn *pg = pgConnection();
    if (!pg)
        return;
    // Pipeline mode without anything queued changes nothing but libpq's state: while it is on,
    // libpq refuses the driver's statements (PQexec, PQsendQuery), which would run ahead of
    // the held-back BEGIN in autocommit, before anything reaches the server.
    if (hold)
        PQenterPipelineMode(pg);
    else if (PQpipelineStatus(pg) != PQ_PIPELINE_OFF)
        PQexitPipelineMode(pg);
}

void Connection::sendPendingBegin() const
{
    if (!m_beginPending)
        return;
    m_beginPending = false;
    holdDriverBack(false);
    const_cast<Connection *>(this)->exec("BEGIN");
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

bool databaseMissing(const QSqlError &e)
{
    return e.nativeErrorCode() == QLatin1String("3D000") || e.text().contains("does not exist");
}

// Runs against the maintenance database: true when it could connect at all.
bool withMaintenanceDb(const ConnectionSettings &s, const std::function<void(QSqlDatabase &)> &work)
{
    const QString tmp = "orv_admin_" + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase d = makePg(tmp, s, "postgres");
        if (d.open()) {
            ok = true;
            work(d);
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(tmp);
    return ok;
}

void createPgDatabase(const ConnectionSettings &s)
{
    withMaintenanceDb(s, [&](QSqlDatabase &d) {
        QSqlQuery(d).exec("create database " + quotedIdentifier(s.database) + " encoding 'UTF8' template template0");
    });
}

// Why the embedded database file cannot serve, in words the operator can act on; empty when fine.
QString sqliteFileProblem(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.exists()) {
        if (fi.isDir())
            return QString("数据库文件“%1”是一个文件夹").arg(path);
        if (!fi.isReadable() || !fi.isWritable())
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
} // namespace

void Connection::open(const ConnectionSettings &settings, SchemaMode schema)
{
    close();
    m_lost = false;
    openDriver(settings, schema);
    ++m_generation;
    if (schema == SchemaMode::Leave)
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
        // Only proving the settings: a database that does not exist yet is not created.
        if (schema == SchemaMode::Leave && !QFileInfo::exists(path))
            return;
        useDescriptorLocksForSqlite();
        QString openError, readError;
        bool fileBusy = false;
        {
            QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", m_name);
            d.setDatabaseName(path);
            d.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteWaitMs));
            d.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
            if (!d.open()) {
                openError = driverText(d.lastError());
            } else {
                // Any read proves the file is a database; a text file fails here, not at login.
                // A file another program holds past the wait is busy, not of another kind.
                QSqlQuery q(d);
                if (!q.exec("select count(*) from sqlite_master")) {
                    readError = driverText(q.lastError());
                    fileBusy = sqliteBusy(q.lastError());
                }
            }
        }
        if (!openError.isEmpty() || !readError.isEmpty()) {
            close();
            if (!openError.isEmpty())
                throw DatabaseUnusable(QString("无法打开数据库文件“%1”").arg(path), openError);
            if (fileBusy)
                throw DbError(QString("数据库文件“%1”正被其他程序占用，请稍后再试").arg(path), readError);
            throw DatabaseUnusable(QString("文件“%1”不是本系统的数据库").arg(path), readError);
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
    {
        QSqlDatabase d = makePg(m_name, settings, settings.database);
        d.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!d.open())
            err = d.lastError();
    }
    if (err.isValid()) {
        QSqlDatabase::removeDatabase(m_name);
        if (!databaseMissing(err))
            throw DbError("连接数据库服务器失败", driverText(err));
        if (schema == SchemaMode::Leave) {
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
    QSqlQuery(db()).exec("set client_min_messages = warning; set tcp_keepalives_idle = 5;"
                         " set tcp_keepalives_interval = 2; set tcp_keepalives_count = 3;"
                         " set tcp_user_timeout = 10000; set max_parallel_workers_per_gather = 0");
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

void Connection::exec(const QString &sql, const QVariantList &binds)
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
        return;
    }
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
    for (const auto &v : binds)
        q.addBindValue(v);
    run(q, sql);
}

void Connection::takeWriteTurn()
{
    if (m_turn && !m_turn->take(std::chrono::milliseconds(kSqliteWaitMs))) {
        qCWarning(lcDb) << sqlitePath(m_settings) << "the write turn did not come within" << kSqliteWaitMs << "ms";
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

void Connection::requireTransaction(const char *what) const
{
    if (m_depth <= 0)
        throw DbError(QString("内部错误：%1必须在事务中执行").arg(QString::fromUtf8(what)));
}

void Connection::begin()
{
    if (m_depth++ > 0)
        return;
    m_failed = false;
    if (!isSqlite()) {
        requireOpen();
        m_beginPending = true;
        holdDriverBack(true);
        return;
    }
    try {
        takeWriteTurn(); // held until the transaction ends
        // IMMEDIATE takes the write lock at once, so two clients cannot interleave
        // read-then-write sequences (numbers, stock) inside their transactions.
        exec("BEGIN IMMEDIATE");
    } catch (...) {
        if (m_turn)
            m_turn->release();
        m_depth = 0;
        throw;
    }
}

void Connection::commit()
{
    if (m_depth <= 0)
        return;
    if (--m_depth > 0)
        return;
    const auto nextWriter = qScopeGuard([this] {
        if (m_turn)
            m_turn->release();
    });
    if (m_beginPending) {
        // Nothing was sent: there is nothing to commit.
        m_beginPending = false;
        holdDriverBack(false);
        freeDeferredStatements();
        return;
    }
    if (m_failed) {
        QSqlQuery(db()).exec("ROLLBACK");
        m_failed = false;
        m_failedQueries.clear();
        freeDeferredStatements();
        throw DbError("保存失败，所有修改已撤销");
    }
    const Busy busy(*this);
    QSqlQuery q(db());
    if (!q.exec("COMMIT")) {
        const QSqlError e = q.lastError();
        // A refused COMMIT (SQLite busy, a deferred check) may leave the transaction open:
        // end it so the connection stays usable. PostgreSQL has already ended it.
        PGconn *pg = nullptr;
        if (isSqlite() || !pgHandle(driver(), pg) || !pg || PQtransactionStatus(pg) != PQTRANS_IDLE)
            QSqlQuery(db()).exec("ROLLBACK");
        m_failedQueries.clear();
        freeDeferredStatements();
        fail(e, "COMMIT");
    }
    m_failedQueries.clear();
    freeDeferredStatements();
}

void Connection::rollback()
{
    if (m_depth <= 0)
        return;
    if (--m_depth > 0) {
        // An inner failure dooms the outer transaction.
        m_failed = true;
        return;
    }
    m_failed = false;
    const auto nextWriter = qScopeGuard([this] {
        if (m_turn)
            m_turn->release();
    });
    if (m_beginPending) {
        m_beginPending = false;
        holdDriverBack(false);
        freeDeferredStatements();
        return;
    }
    const Busy busy(*this);
    QSqlQuery q(db());
    q.exec("ROLLBACK");
    m_failedQueries.clear();
    freeDeferredStatements();
}

void Connection::savepoint(const QString &name)
{
    requireTransaction("保存点");
    exec("SAVEPOINT " + name);
}

void Connection::rollbackTo(const QString &name)
{
    exec("ROLLBACK TO SAVEPOINT " + name);
    m_failed = false; // the failed statement is undone; the transaction goes on
    m_failedQueries.clear();
}

void Connection::release(const QString &name) { exec("RELEASE SAVEPOINT " + name); }

void Connection::lockSequence(const QString &key)
{
    requireTransaction("编号分配");
    if (isSqlite())
        return; // BEGIN IMMEDIATE already holds the database's write lock
    if (!m_lock)
        m_lock = new Statement(*this, "select pg_advisory_xact_lock(hashtext(?))");
    m_lock->exec({key});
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

void Connection::failPg(const pg_result *result, const QString &what)
{
    const QString text = result ? QString::fromUtf8(PQresultErrorMessage(result)).trimmed()
                                : QString::fromUtf8(PQerrorMessage(pgConnection())).trimmed();
    const QString code = result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    fail(QSqlError(QStringLiteral("QPSQL: Unable to run the statement"), text, QSqlError::StatementError, code),
         what);
}

void Connection::freeStatement(const QByteArray &name)
{
    PGconn *pg = pgConnection();
    if (!pg || PQstatus(pg) != CONNECTION_OK)
        return;
    if (PQtransactionStatus(pg) != PQTRANS_IDLE || m_beginPending) {
        m_statementsToFree.append(name);
        return;
    }
    const Busy busy(*this);
    PQclear(PQexec(pg, "DEALLOCATE " + name));
}

void Connection::freeDeferredStatements()
{
    if (m_statementsToFree.isEmpty())
        return;
    PGconn *pg = pgConnection();
    QByteArray batch;
    for (const QByteArray &name : std::as_const(m_statementsToFree))
        batch += "DEALLOCATE " + name + ';';
    m_statementsToFree.clear();
    if (!pg || PQstatus(pg) != CONNECTION_OK || PQtransactionStatus(pg) != PQTRANS_IDLE)
        return;
    const Busy busy(*this);
    PQclear(PQexec(pg, batch.constData()));
}

// ---- Statement

namespace {
std::atomic<quint64> g_statementNames{0};

// Type oids of the server's catalogue.
enum : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
    kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700
};

QMetaType columnType(Oid type)
{
    switch (type) {
    case kBool: return QMetaType::fromType<bool>();
    case kBytea: return QMetaType::fromType<QByteArray>();
    case kInt8: return QMetaType::fromType<qlonglong>();
    case kInt2:
    case kInt4: return QMetaType::fromType<int>();
    case kOid: return QMetaType::fromType<uint>();
    case kFloat4:
    case kFloat8:
    case kNumeric: return QMetaType::fromType<double>();
    case kDate: return QMetaType::fromType<QDate>();
    case kTime: return QMetaType::fromType<QTime>();
    case kTimestamp:
    case kTimestampTz: return QMetaType::fromType<QDateTime>();
    default: return QMetaType::fromType<QString>();
    }
}

// Whether a bound value stands for NULL, as the Qt drivers read it: no value, or a null text,
// byte array or invalid date.
bool boundNull(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    default: return false;
    }
}

// A bound value as the server's text input reads it, added to `out`.
void appendBoundText(QByteArray &out, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: out += v.toBool() ? "true" : "false"; return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isnan(d))
            out += "NaN";
        else if (std::isinf(d))
            out += d > 0 ? "Infinity" : "-Infinity";
        else if (d == 0)
            out += '0'; // -0 too, as Qt writes it
        else {
            // The text QByteArray::number(d, 'g', shortest) writes (the shorter of the fixed
            // and the exponent form), at a tenth of its cost: a posting binds hundreds of
            // these. From 1e16 Qt pads the shortest digits with zeros: its own text there.
            char text[32];
            const auto [end, error] = std::to_chars(text, text + sizeof text, d);
            if (error == std::errc() && std::abs(d) < 1e16)
                out.append(text, end - text);
            else
                out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        }
        return;
    }
    case QMetaType::LongLong:
    case QMetaType::Int: {
        char text[24];
        const auto [end, error] = std::to_chars(text, text + sizeof text, v.toLongLong());
        out.append(text, end - text);
        return;
    }
    case QMetaType::QDate: out += v.toDate().toString(Qt::ISODate).toLatin1(); return;
    case QMetaType::QTime: out += v.toTime().toString(Qt::ISODateWithMs).toLatin1(); return;
    case QMetaType::QDateTime: out += v.toDateTime().toString(Qt::ISODateWithMs).toLatin1(); return;
    default: out += v.toString().toUtf8(); return;
    }
}
// A number as the server writes it, read without a locale's detour; what std::from_chars does
// not read (no such text is expected) falls back to Qt's reading.
template <typename T> T serverNumber(const char *text, int length)
{
    T value{};
    const auto [end, error] = std::from_chars(text, text + length, value);
    if (error == std::errc() && end == text + length)
        return value;
    const QByteArray bytes = QByteArray::fromRawData(text, length);
    if constexpr (std::is_floating_point_v<T>)
        return bytes.toDouble();
    else if constexpr (std::is_same_v<T, qlonglong>)
        return bytes.toLongLong();
    else if constexpr (std::is_same_v<T, uint>)
        return bytes.toUInt();
    else
        return bytes.toInt();
}
} // namespace

QString quotedIdentifier(const QString &name)
{
    QString s = name;
    s.replace('"', "\"\"");
    return '"' + s + '"';
}

QString numberedPlaceholders(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql.at(i);
        if (!quote.isNull()) {
            out += ch;
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == '\'' || ch == '"') {
            quote = ch;
            out += ch;
        } else if (ch == '-' && i + 1 < sql.size() && sql.at(i + 1) == '-') {
            const qsizetype end = sql.indexOf('\n', i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (ch == '?') {
            out += '$' + QString::number(++n);
        } else {
            out += ch;
        }
    }
    return out;
}

StatementResult::~StatementResult() { finish(); }

bool StatementResult::next()
{
    if (m_query)
        return m_query->next();
    if (!m_pg || m_row + 1 >= m_rows)
        return false;
    ++m_row;
    return true;
}

QVariant StatementResult::value(int column) const
{
    if (m_query)
        return m_query->value(column);
    if (!m_pg || m_row < 0 || m_row >= m_rows || column < 0 || column >= PQnfields(m_pg))
        return QVariant();
    const Oid type = PQftype(m_pg, column);
    if (PQgetisnull(m_pg, m_row, column))
        return QVariant(columnType(type));
    const char *text = PQgetvalue(m_pg, m_row, column);
    const int length = PQgetlength(m_pg, m_row, column);
    switch (type) {
    case kBool: return QVariant(text[0] == 't');
    case kInt8: return QVariant(serverNumber<qlonglong>(text, length));
    case kInt2:
    case kInt4: return QVariant(serverNumber<int>(text, length));
    case kOid: return QVariant(serverNumber<uint>(text, length));
    case kFloat4:
    case kFloat8:
    case kNumeric: return QVariant(serverNumber<double>(text, length));
    case kDate: return QVariant(QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate));
    case kTime: return QVariant(QTime::fromString(QString::fromLatin1(text, length), Qt::ISODateWithMs));
    case kTimestamp:
        return QVariant(QDateTime::fromString(QString::fromLatin1(text, length), Qt::ISODateWithMs));
    case kTimestampTz: {
        QString t = QString::fromLatin1(text, length);
        // The server writes "+08" for a whole-hour offset; ISO wants minutes too.
        if (t.size() > 3 && (t.at(t.size() - 3) == '+' || t.at(t.size() - 3) == '-'))
            t += ":00";
        return QVariant(QDateTime::fromString(t, Qt::ISODateWithMs).toLocalTime());
    }
    case kBytea: {
        size_t size = 0;
        unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        const QByteArray bytes(reinterpret_cast<const char *>(raw), qsizetype(size));
        PQfreemem(raw);
        return QVariant(bytes);
    }
    default: return QVariant(QString::fromUtf8(text, length));
    }
}

bool StatementResult::isNull(int column) const
{
    if (m_query)
        return m_query->isNull(column);
    return !m_pg || m_row < 0 || m_row >= m_rows || column < 0 || column >= PQnfields(m_pg) ||
           PQgetisnull(m_pg, m_row, column);
}

QString StatementResult::text(int column) const
{
    // Only a text is read straight; other types as their QVariant writes them.
    if (m_query || isNull(column) || columnType(PQftype(m_pg, column)) != QMetaType::fromType<QString>())
        return value(column).toString();
    return QString::fromUtf8(PQgetvalue(m_pg, m_row, column), PQgetlength(m_pg, m_row, column));
}

double StatementResult::number(int column) const
{
    // The server's integers and floating numbers read straight; other types through QVariant.
    const QMetaType type = m_query || isNull(column) ? QMetaType() : columnType(PQftype(m_pg, column));
    if (type == QMetaType::fromType<double>() || type == QMetaType::fromType<qlonglong>() ||
        type == QMetaType::fromType<int>() || type == QMetaType::fromType<uint>())
        return serverNumber<double>(PQgetvalue(m_pg, m_row, column), PQgetlength(m_pg, m_row, column));
    return value(column).toDouble();
}

qint64 StatementResult::integer(int column) const
{
    const QMetaType type = m_query || isNull(column) ? QMetaType() : columnType(PQftype(m_pg, column));
    if (type == QMetaType::fromType<qlonglong>() || type == QMetaType::fromType<int>() ||
        type == QMetaType::fromType<uint>())
        return serverNumber<qlonglong>(PQgetvalue(m_pg, m_row, column), PQgetlength(m_pg, m_row, column));
    return value(column).toLongLong();
}

int StatementResult::numRowsAffected() const
{
    if (m_query)
        return m_query->numRowsAffected();
    return m_pg ? QByteArray(PQcmdTuples(m_pg)).toInt() : -1;
}

QVariant StatementResult::lastInsertId() const { return m_query ? m_query->lastInsertId() : QVariant(); }

void StatementResult::finish()
{
    if (m_query)
        m_query->finish();
    if (m_pg)
        PQclear(m_pg);
    m_pg = nullptr;
    m_row = -1;
    m_rows = 0;
}

Statement::Statement(Connection &c, QString sql) : m_conn(&c), m_sql(std::move(sql)) { c.m_statements.append(this); }

Statement::~Statement()
{
    m_result.finish();
    if (!m_conn)
        return;
    m_conn->m_statements.removeOne(this);
    if (!m_pgName.isEmpty() && m_prepared && m_generation == m_conn->generation())
        m_conn->freeStatement(m_pgName);
}

void Statement::reset()
{
    // Only when the connection goes: the server's session takes its statements with it.
    m_result.finish();
    m_query = QSqlQuery();
    m_pgName.clear();
    m_prepared = false;
    setColumns({}, {});
}

void Statement::setColumns(QStringList names, QVector<QMetaType> types)
{
    m_columnIndex.clear();
    for (int i = 0; i < names.size(); ++i)
        m_columnIndex.insert(names[i].toLower(), i);
    m_columnNames = std::move(names);
    m_columnTypes = std::move(types);
}

StatementResult &Statement::exec(const QVariantList &binds)
{
    if (!m_conn)
        throw DbError("数据库未连接");
    m_conn->requireOpen();
    const Connection::Busy busy(*m_conn);
    m_result.finish();
    if (!m_conn->isSqlite())
        return execPg(binds);
    if (!m_prepared || m_generation != m_conn->generation()) {
        m_query = QSqlQuery(m_conn->db());
        m_query.setForwardOnly(true); // its rows are read once, in order
        if (!m_query.prepare(m_sql))
            m_conn->fail(m_query.lastError(), m_sql);
        m_generation = m_conn->generation();
        m_prepared = true;
        setColumns({}, {});
    }
    m_query.finish();
    for (const auto &v : binds)
        m_query.addBindValue(v);
    m_conn->run(m_query, m_sql);
    m_result.m_query = &m_query;
    if (m_columnNames.isEmpty() && m_query.isSelect()) {
        const QSqlRecord columns = m_query.record();
        QStringList names;
        QVector<QMetaType> types;
        for (int i = 0; i < columns.count(); ++i) {
            names << columns.fieldName(i);
            types << columns.field(i).metaType();
        }
        setColumns(names, types);
    }
    return m_result;
}

PGresult *Statement::beginAndExecPrepared(pg_conn *pg, const QByteArray &name, int n, const char *const *values,
                                          const int *lengths, const int *formats)
{
    // The transaction's BEGIN and its first statement leave together and their answers come
    // back together: one round trip, not two.
    const bool sent = PQenterPipelineMode(pg) == 1 &&
                      PQsendQueryParams(pg, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
                      PQsendQueryPrepared(pg, name.constData(), n, values, lengths, formats, 0) == 1 &&
                      PQpipelineSync(pg) == 1;
    QVector<PGresult *> results; // BEGIN's, then the statement's
    if (sent) {
        // Each command's result is followed by a null; the sync ends the pipeline. A broken
        // connection answers nulls only.
        for (int nulls = 0; nulls < 3;) {
            PGresult *r = PQgetResult(pg);
            if (!r) {
                ++nulls;
                continue;
            }
            nulls = 0;
            if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            results.append(r);
        }
    }
    PQexitPipelineMode(pg);
    PGresult *begin = results.value(0), *statement = results.value(1);
    for (int i = 2; i < results.size(); ++i)
        PQclear(results[i]);
    if (!begin || PQresultStatus(begin) != PGRES_COMMAND_OK) {
        PQclear(statement);
        const std::unique_ptr<PGresult, void (*)(PGresult *)> failed(begin, PQclear);
        m_conn->failPg(begin, QStringLiteral("BEGIN"));
    }
    PQclear(begin);
    return statement;
}

StatementResult &Statement::execPg(const QVariantList &binds)
{
    PGconn *pg = m_conn->pgConnection();
    if (!pg)
        throw DbError("数据库未连接");
    if (!m_prepared || m_generation != m_conn->generation()) {
        m_conn->sendPendingBegin();
        m_pgName = "orv_s" + QByteArray::number(++g_statementNames);
        PGresult *r = PQprepare(pg, m_pgName.constData(), numberedPlaceholders(m_sql).toUtf8().constData(), 0, nullptr);
        const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) {
            m_pgName.clear();
            const std::unique_ptr<PGresult, void (*)(PGresult *)> failed(r, PQclear);
            m_conn->failPg(r, m_sql);
        }
        PQclear(r);
        m_generation = m_conn->generation();
        m_prepared = true;
        setColumns({}, {});
    }
    // The values' texts one after another in one buffer, pointed to once it is whole.
    const int n = int(binds.size());
    QByteArray texts;
    texts.reserve(16 * n);
    QVarLengthArray<const char *, 64> values(n, nullptr);
    QVarLengthArray<int, 64> starts(n, -1), lengths(n, 0), formats(n, 0);
    for (int i = 0; i < n; ++i) {
        const QVariant &v = binds[i];
        if (boundNull(v))
            continue;
        starts[i] = int(texts.size());
        if (v.typeId() == QMetaType::QByteArray) {
            texts += v.toByteArray();
            formats[i] = 1; // raw bytes, as a bytea takes them
        } else {
            appendBoundText(texts, v);
        }
        lengths[i] = int(texts.size()) - starts[i];
        texts += '\0'; // a text value ends at its zero
    }
    for (int i = 0; i < n; ++i)
        if (starts[i] >= 0)
            values[i] = texts.constData() + starts[i];
    PGresult *r = nullptr;
    if (m_conn->m_beginPending) {
        // The connection is in pipeline mode already (holdDriverBack): the pipeline that sends
        // BEGIN and the statement leaves it.
        m_conn->m_beginPending = false;
        r = beginAndExecPrepared(pg, m_pgName, n, values.constData(), lengths.constData(), formats.constData());
    } else {
        r = PQexecPrepared(pg, m_pgName.constData(), n, values.constData(), lengths.constData(), formats.constData(), 0);
    }
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const std::unique_ptr<PGresult, void (*)(PGresult *)> failed(r, PQclear);
        m_conn->failPg(r, m_sql);
    }
    m_result.m_query = nullptr;
    m_result.m_pg = r;
    m_result.m_row = -1;
    m_result.m_rows = PQntuples(r);
    if (m_columnNames.isEmpty() && PQnfields(r) > 0) {
        QStringList names;
        QVector<QMetaType> types;
        for (int i = 0; i < PQnfields(r); ++i) {
            names << QString::fromUtf8(PQfname(r, i));
            types << columnType(PQftype(r, i));
        }
        setColumns(names, types);
    }
    return m_result;
}

// ---- Transaction

Transaction::Transaction(Connection &c) : m_conn(c) { m_conn.begin(); }

Transaction::~Transaction()
{
    if (!m_done)
        m_conn.rollback();
}

void Transaction::commit()
{
    m_done = true;
    m_conn.commit();
}

} // namespace orv
