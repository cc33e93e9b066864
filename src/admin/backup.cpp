#include "admin/backup.h"
#include "common/clock.h"
#include "common/regularfile.h"
#include "data/dbconnection.h"
#include "data/schema.h"
#include "data/sqlitelocks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sqlite3.h>

namespace orv {

Q_LOGGING_CATEGORY(lcBackup, "orv.backup")

namespace {

const char *kNotOurs = "所选文件不是本系统的数据库备份";
// Tables every database of this program has.
const char *const kOwnTables[] = {"用户管理", "权限组", "日志", "基本信息"};

BackupOutcome failed(const QString &reason) { return {false, reason, {}}; }

// Versions a backup holds per subsystem, checked against what this program knows, named as the
// connection names a newer database.
QString versionProblem(const QHash<QString, int> &stored)
{
    const QString newer = Schema::newerVersion(stored);
    return newer.isEmpty() ? QString() : QString("该备份由较新版本的程序建立%1，请升级程序后再恢复").arg(newer);
}

// ---- SQLite

struct SqliteDb {
    sqlite3 *db = nullptr;
    SqliteDb() = default;
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;
    ~SqliteDb()
    {
        if (db)
            sqlite3_close_v2(db);
    }
    bool open(const QString &path, int flags)
    {
        useDescriptorLocksForSqlite();
        return sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) == SQLITE_OK;
    }
    QString error() const { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"); }
    bool exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // First column of every row.
    QStringList column(const char *sql)
    {
        QStringList out;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            return out;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            out << QString::fromUtf8(t ? t : "");
        }
        sqlite3_finalize(st);
        return out;
    }
};

// Copies the whole of `from` into `to`; SQLite's result code.
int onlineBackup(sqlite3 *to, sqlite3 *from)
{
    sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        return sqlite3_errcode(to);
    int rc = sqlite3_backup_step(b, -1);
    const int done = sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE)
        rc = done;
    return rc;
}

// Copies `from` over the live database, which is in WAL mode: SQLite refuses to copy pages of
// another size into a WAL database (a backup from an older build, with 1024-byte pages), so the
// copy runs in rollback mode and the database goes back to WAL afterwards, whatever the outcome.
// No other connection may have the database open.
int copyIntoLive(SqliteDb &live, sqlite3 *from)
{
    if (live.column("PRAGMA journal_mode=DELETE") != QStringList{"delete"})
        qCWarning(lcBackup) << "the live database stays in WAL mode for the copy:" << live.error();
    const int rc = onlineBackup(live.db, from);
    if (rc != SQLITE_OK)
        qCWarning(lcBackup) << "copy into the live database failed:" << sqlite3_errstr(rc) << live.error();
    if (live.column("PRAGMA journal_mode=WAL") != QStringList{"wal"})
        qCWarning(lcBackup) << "the live database did not go back to WAL mode:" << live.error();
    return rc;
}

// Writes a complete copy of `source` to `file`: into a file beside it first, which replaces
// `file` only when the copy is whole, so a failure never leaves half a backup or destroys an
// older one.
QString copySqlite(sqlite3 *source, const QString &file)
{
    const QString part = file + ".part-" + QUuid::createUuid().toString(QUuid::Id128).left(8);
    QString problem;
    {
        SqliteDb out;
        if (!out.open(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) {
            problem = out.error();
        } else if (const int rc = onlineBackup(out.db, source); rc != SQLITE_OK) {
            problem = QString::fromUtf8(sqlite3_errstr(rc));
        } else if (!out.exec("PRAGMA journal_mode=DELETE")) {
            // A copy in rollback mode is one self-contained file.
            problem = out.error();
        }
    }
    if (problem.isEmpty() && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) != 0)
        problem = QString::fromLocal8Bit(strerror(errno));
    if (!problem.isEmpty()) {
        QFile::remove(part);
        QFile::remove(part + "-journal");
    }
    return problem;
}

// SQLite and pg_restore open the backup by its name: a FIFO or a device never gets that far.
QString notARegularFile(const QString &path)
{
    if (isRegularFile(path))
        return {};
    return QFileInfo::exists(path) ? QStringLiteral("所选文件不是普通文件，无法读取") : QStringLiteral("所选文件不存在");
}

// Empty when `path` is an intact database of this program that this program can read.
QString sqliteBackupProblem(const QString &path)
{
    if (const QString problem = notARegularFile(path); !problem.isEmpty())
        return problem;
    SqliteDb in;
    if (!in.open(path, SQLITE_OPEN_READONLY))
        return kNotOurs;
    const QStringList check = in.column("PRAGMA quick_check");
    if (check != QStringList{"ok"}) {
        qCWarning(lcBackup) << "restore refused, quick_check:" << path << check.mid(0, 3) << in.error();
        // A database file too damaged to be checked is still named as damaged.
        QFile f;
        const bool database = openRegularFile(f, path) && f.read(16) == QByteArray("SQLite format 3", 16);
        return check.isEmpty() && !database ? QString(kNotOurs) : QStringLiteral("所选的备份文件已损坏");
    }
    const QStringList tables = in.column("select name from sqlite_master where type='table'");
    for (const char *t : kOwnTables)
        if (!tables.contains(QString::fromUtf8(t)))
            return kNotOurs;
    if (!tables.contains(QString::fromUtf8(Schema::versionTable())))
        return kNotOurs;
    QHash<QString, int> versions;
    const QString sql = QString("select 子系统 || '=' || 版本 from %1").arg(Schema::versionTable());
    for (const QString &row : in.column(sql.toUtf8().constData()))
        versions.insert(row.section('=', 0, 0), row.section('=', 1).toInt());
    return versionProblem(versions);
}

// ---- PostgreSQL

struct ToolRun {
    bool started = false;
    int exitCode = -1;
    QByteArray out, err;
};

struct PgTarget {
    QString host;
    int port = 5432;
    QString user, password, database;
};

PgTarget pgTarget(const ConnectionSettings &s)
{
    PgTarget t{s.server.trimmed(), 5432, s.user, s.password, s.database};
    const int colon = int(t.host.lastIndexOf(':'));
    if (colon > 0) {
        bool ok = false;
        const int p = t.host.mid(colon + 1).toInt(&ok);
        if (ok) {
            t.port = p;
            t.host = t.host.left(colon);
        }
    }
    return t;
}

// `watch` is called about twice a second while the tool runs.
ToolRun runTool(const QString &program, const QStringList &args, const PgTarget *target = nullptr,
                const std::function<void()> &watch = {}, const QString &appName = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (target) {
        // The password travels in the environment of the child alone: never on a command line
        // that every user of the machine can read.
        env.insert("PGPASSWORD", target->password);
        env.insert("PGCONNECT_TIMEOUT", "10");
        env.insert("PGCLIENTENCODING", "UTF8");
        if (!appName.isEmpty())
            env.insert("PGAPPNAME", appName);
    }
    p.setProcessEnvironment(env);
    p.start(program, args);
    ToolRun r;
    if (!p.waitForStarted())
        return r;
    r.started = true;
    p.closeWriteChannel();
    while (!p.waitForFinished(500))
        if (watch)
            watch();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QStringList connectionArgs(const PgTarget &t)
{
    return {"--no-password", "--host", t.host, "--port", QString::number(t.port), "--username", t.user};
}

int majorVersion(const QString &versionText)
{
    static const QRegularExpression re("(\\d+)(?:\\.(\\d+))?");
    const auto m = re.match(versionText);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

int serverMajor(Connection &c)
{
    QSqlQuery q(c.db());
    if (!q.exec("select current_setting('server_version_num')") || !q.next())
        return 0;
    return q.value(0).toInt() / 10000;
}

// The tool's path, or a reason for the operator why it cannot be used for this server.
QString findPgTool(Connection &c, const QString &tool, QString *path)
{
    *path = QStandardPaths::findExecutable(tool);
    if (path->isEmpty())
        return QString("未找到PostgreSQL客户端工具%1，请在本机安装PostgreSQL客户端（postgresql-client）").arg(tool);
    const ToolRun v = runTool(*path, {"--version"});
    const int toolMajor = v.started && v.exitCode == 0 ? majorVersion(QString::fromUtf8(v.out)) : 0;
    const int server = serverMajor(c);
    if (toolMajor == 0)
        return QString("PostgreSQL客户端工具%1无法运行").arg(tool);
    if (server > toolMajor)
        return QString("本机的PostgreSQL客户端工具%1（版本%2）比数据库服务器（版本%3）旧，"
                       "请安装版本%3或更新的PostgreSQL客户端")
            .arg(tool)
            .arg(toolMajor)
            .arg(server);
    return QString();
}

// What the operator reads for a tool's failure: its cause in Chinese where the tool's text
// tells it. The tool's own words, in English or in the server's language, go to the log alone.
QString pgToolProblem(const QString &tool, const ToolRun &r)
{
    const QString err = QString::fromUtf8(r.err).trimmed();
    qCWarning(lcBackup).noquote() << tool << "failed, exit" << r.exitCode << err;
    if (!r.started)
        return QString("PostgreSQL客户端工具%1无法运行").arg(tool);
    auto says = [&err](std::initializer_list<const char *> texts) {
        return std::any_of(texts.begin(), texts.end(),
                           [&err](const char *t) { return err.contains(QLatin1String(t), Qt::CaseInsensitive); });
    };
    // A name the tool quotes in its message ("role "x" does not exist").
    auto quoted = [&err](const char *pattern) {
        return QRegularExpression(QLatin1String(pattern)).match(err).captured(1);
    };
    if (says({"server version mismatch"}))
        return QString("本机的PostgreSQL客户端工具%1比数据库服务器旧，请安装与服务器相同或更新版本的PostgreSQL客户端")
            .arg(tool);
    if (says({"unsupported version"}))
        return "该备份由较新版本的PostgreSQL客户端建立，请在本机安装更新版本的PostgreSQL客户端";
    if (says({"password authentication failed", "no password supplied", "authentication failed"}))
        return "数据库服务器拒绝了用户名或密码";
    if (const QString role = quoted("role \"([^\"]*)\" does not exist"); !role.isEmpty())
        return QString("数据库服务器上没有用户“%1”").arg(role);
    if (const QString database = quoted("database \"([^\"]*)\" does not exist"); !database.isEmpty())
        return QString("数据库服务器上没有数据库“%1”").arg(database);
    if (says({"too many connections", "the database system is starting up", "the database system is shutting down",
              "the database system is in recovery mode"}))
        return "数据库服务器暂时不接受连接，请稍后再试";
    if (says({"could not connect", "Connection refused", "timeout expired", "could not translate host name",
              "No route to host", "Network is unreachable", "server closed the connection unexpectedly"}))
        return "无法连接数据库服务器";
    if (says({"lock timeout", "deadlock detected"}))
        return "数据库正被其他客户端使用，请关闭其他客户端后再恢复";
    if (says({"No space left on device", "Disk quota exceeded"}))
        return "磁盘空间不足，无法写入所选文件";
    if (says({"could not open output file", "could not open input file", "could not write to output file"}))
        return "无法读写所选文件，请检查文件及其文件夹的权限";
    if (says({"does not appear to be a valid archive", "did not find magic string", "input file is too short"}))
        return kNotOurs;
    if (says({"end of file", "corrupt", "uncompress", "could not read from input file"}))
        return "所选的备份文件不完整或已损坏";
    // After the files' own troubles, whose texts say "Permission denied" too.
    if (says({"permission denied", "must be owner of"}))
        return "数据库用户的权限不足，请以数据库的所有者连接后再试";
    return QString("PostgreSQL客户端工具%1执行失败，原因已写入日志").arg(tool);
}

} // namespace

BackupOutcome DatabaseBackup::backup(const QString &file)
{
    if (!m_conn.isOpen())
        return failed("数据库未连接");
    return m_conn.isSqlite() ? backupSqlite(file) : backupPostgres(file);
}

BackupOutcome DatabaseBackup::restore(const QString &file)
{
    if (!m_conn.isOpen())
        return failed("数据库未连接");
    return m_conn.isSqlite() ? restoreSqlite(file) : restorePostgres(file);
}

namespace {
// The database or a file SQLite keeps beside it: a backup written there would replace it.
bool isDatabaseFile(const QString &file, const QString &dbPath)
{
    const QFileInfo target(file);
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QFileInfo own(dbPath + QLatin1String(suffix));
        if (target.absoluteFilePath() == own.absoluteFilePath()
            || (target.exists() && own.exists() && target.canonicalFilePath() == own.canonicalFilePath()))
            return true;
    }
    return false;
}
} // namespace

BackupOutcome DatabaseBackup::backupSqlite(const QString &file)
{
    sqlite3 *source = m_conn.sqliteConnection();
    if (!source)
        return failed("数据库未连接");
    if (isDatabaseFile(file, Connection::sqlitePath(m_conn.settings())))
        return failed("不能备份到数据库文件本身，请另选文件");
    const QString problem = copySqlite(source, file);
    if (!problem.isEmpty()) {
        qCWarning(lcBackup) << "backup failed:" << file << problem;
        return failed("无法写入所选文件，请检查文件夹的权限和磁盘空间");
    }
    return {true, {}, {}};
}

BackupOutcome DatabaseBackup::restoreSqlite(const QString &file)
{
    const ConnectionSettings settings = m_conn.settings();
    const QString dbPath = Connection::sqlitePath(settings);
    if (QFileInfo(file).absoluteFilePath() == QFileInfo(dbPath).absoluteFilePath())
        return failed("不能从数据库文件本身恢复，请选择备份文件");
    if (const QString problem = sqliteBackupProblem(file); !problem.isEmpty())
        return failed(problem);

    BackupOutcome out;
    // Our own connection lets go, so that only other programs can stand in the way.
    m_conn.close();
    {
        SqliteDb live;
        if (!live.open(dbPath, SQLITE_OPEN_READWRITE)) {
            out.reason = "无法打开数据库文件";
        } else if (!live.exec("PRAGMA locking_mode=EXCLUSIVE") || !live.exec("BEGIN EXCLUSIVE")
                   || !live.exec("COMMIT")) {
            // Every other connection in WAL mode holds a shared lock while it is open.
            qCWarning(lcBackup) << "restore refused, database in use:" << live.error();
            out.reason = "数据库正被其他程序使用，请关闭其他客户端后再恢复";
        } else {
            const QFileInfo fi(dbPath);
            const QString copy = fi.dir().filePath(
                fi.completeBaseName() + "-恢复前-" + Clock::localNow().toString("yyyyMMdd-hhmmss") + ".db");
            if (const QString problem = copySqlite(live.db, copy); !problem.isEmpty()) {
                qCWarning(lcBackup) << "restore refused, no copy of the current database:" << copy << problem;
                out.reason = "无法保存当前数据库的副本，请检查数据库所在文件夹的权限和磁盘空间";
            } else {
                out.keptCopy = copy;
                SqliteDb in;
                int rc = in.open(file, SQLITE_OPEN_READONLY) ? copyIntoLive(live, in.db) : SQLITE_CANTOPEN;
                // The copy runs in one write transaction of the live database: a failure changes nothing.
                if (rc != SQLITE_OK) {
                    qCWarning(lcBackup) << "restore failed:" << file << sqlite3_errstr(rc);
                    out.reason = "复制备份数据失败，数据库未被改变";
                    out.keptCopy.clear();
                    QFile::remove(copy);
                } else {
                    out.ok = true;
                }
            }
        }
        if (live.db) {
            live.exec("PRAGMA locking_mode=NORMAL");
            live.column("select count(*) from sqlite_master"); // lets the exclusive lock go
        }
    }
    try {
        m_conn.open(settings);
    } catch (const DbError &e) {
        qCWarning(lcBackup) << "reconnect after restore failed:" << e.message() << e.detail();
        if (!out.ok) {
            out.reason += (out.reason.isEmpty() ? "" : "\n") + e.message();
            return out;
        }
        // The restored database cannot serve: the one kept is put back.
        {
            SqliteDb live, kept;
            if (live.open(dbPath, SQLITE_OPEN_READWRITE) && kept.open(out.keptCopy, SQLITE_OPEN_READONLY))
                copyIntoLive(live, kept.db);
        }
        try {
            m_conn.open(settings);
        } catch (const DbError &again) {
            qCWarning(lcBackup) << "reconnect to the kept database failed:" << again.message() << again.detail();
        }
        return {false, "恢复后的数据库无法使用，已恢复为原来的数据库", {}};
    }
    return out;
}

BackupOutcome DatabaseBackup::backupPostgres(const QString &file)
{
    QString tool;
    if (const QString problem = findPgTool(m_conn, "pg_dump", &tool); !problem.isEmpty())
        return failed(problem);
    const PgTarget t = pgTarget(m_conn.settings());
    // Written beside the chosen file first: a failed dump neither leaves half a file nor
    // destroys an older backup of that name.
    const QString part = file + ".part-" + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const ToolRun r = runTool(tool, connectionArgs(t) + QStringList{"--format=custom", "--dbname", t.database,
                                                                     "--file", part},
                              &t);
    if (!r.started || r.exitCode != 0) {
        QFile::remove(part);
        return failed(pgToolProblem("pg_dump", r));
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(part);
        return failed("无法写入所选文件，请检查文件夹的权限");
    }
    return {true, {}, {}};
}

BackupOutcome DatabaseBackup::restorePostgres(const QString &file)
{
    if (const QString problem = notARegularFile(file); !problem.isEmpty())
        return failed(problem);
    QString tool;
    if (const QString problem = findPgTool(m_conn, "pg_restore", &tool); !problem.isEmpty())
        return failed(problem);
    const PgTarget t = pgTarget(m_conn.settings());

    // A dump of this program's database: the archive lists our tables.
    const ToolRun list = runTool(tool, {"--list", file});
    if (!list.started)
        return failed(pgToolProblem("pg_restore", list));
    if (list.exitCode != 0) {
        qCWarning(lcBackup).noquote() << "pg_restore --list refused" << file << QString::fromUtf8(list.err).trimmed();
        return failed(kNotOurs);
    }
    const QString toc = QString::fromUtf8(list.out);
    auto listsTable = [&toc](const QString &name) {
        return toc.contains(QRegularExpression("\\bTABLE (DATA )?\\S+ " + QRegularExpression::escape(name) + " "));
    };
    for (const char *table : kOwnTables)
        if (!listsTable(QString::fromUtf8(table)))
            return failed(kNotOurs);
    if (!listsTable(QString::fromUtf8(Schema::versionTable())))
        return failed(kNotOurs);
    // Its schema versions, read from the archive without touching the database.
    const ToolRun versions = runTool(tool, {"--data-only", "--table", Schema::versionTable(), "--file", "-", file});
    QHash<QString, int> stored;
    bool inCopy = false;
    for (const QString &line : QString::fromUtf8(versions.out).split('\n')) {
        if (line.startsWith("COPY ")) {
            inCopy = true;
        } else if (line == "\\.") {
            inCopy = false;
        } else if (inCopy) {
            const QStringList f = line.split('\t');
            if (f.size() == 2)
                stored.insert(f[0], f[1].toInt());
        }
    }
    if (const QString problem = versionProblem(stored); !problem.isEmpty())
        return failed(problem);

    // The archive sets lock_timeout itself, so other clients' locks are watched from here: a
    // restore kept waiting for them is cancelled, and its one transaction changes nothing.
    const QString appName = "orv-restore-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    QElapsedTimer waiting;
    bool cancelled = false;
    auto watch = [&] {
        QSqlQuery q(m_conn.db());
        q.prepare("select pid from pg_stat_activity where application_name = ? and wait_event_type = 'Lock'");
        q.addBindValue(appName);
        if (!q.exec() || !q.next()) {
            waiting.invalidate();
            return;
        }
        if (!waiting.isValid())
            waiting.start();
        if (waiting.elapsed() >= kPgLockTimeoutSeconds * 1000 && !cancelled) {
            QSqlQuery cancel(m_conn.db());
            cancel.prepare("select pg_cancel_backend(?)");
            cancel.addBindValue(q.value(0));
            cancelled = cancel.exec();
        }
    };
    const ToolRun r = runTool(tool,
                              connectionArgs(t) + QStringList{"--clean", "--if-exists", "--single-transaction",
                                                              "--exit-on-error", "--no-owner", "--no-privileges",
                                                              "--dbname", t.database, file},
                              &t, watch, appName);
    BackupOutcome out;
    out.ok = r.started && r.exitCode == 0;
    if (!out.ok)
        out.reason = cancelled ? QStringLiteral("数据库正被其他客户端使用，请关闭其他客户端后再恢复")
                               : pgToolProblem("pg_restore", r);
    // Statements prepared against the replaced tables are prepared again, and the restored
    // database is brought up to this program's schema.
    const ConnectionSettings settings = m_conn.settings();
    try {
        m_conn.open(settings);
    } catch (const DbError &e) {
        qCWarning(lcBackup) << "reconnect after restore failed:" << e.message() << e.detail();
        out.ok = false;
        out.reason = e.message();
    }
    return out;
}

} // namespace orv
