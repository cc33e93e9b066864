#pragma once
// The one shared database connection: SQLite embedded ("(local)") or a PostgreSQL server.
#include "data/serverwatch.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <memory>
#include <stdexcept>

class QSqlError;
struct pg_conn;
struct pg_result;

namespace orv {

// What the operator reads is what(): a Chinese text. The driver's own words, when there are
// any, are in detail() and go to the log, never into a message box.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, const QString &detail = QString());
    explicit DbError(const std::string &message) : DbError(QString::fromStdString(message)) {}
    explicit DbError(const char *message) : DbError(QString::fromUtf8(message)) {}
    QString message() const { return QString::fromUtf8(what()); }
    const QString &detail() const { return m_detail; }

private:
    QString m_detail;
};

// The server went away under a statement. The connection has been opened anew (or that
// failed, and says so); the action that failed is not repeated.
class ConnectionLost : public DbError {
public:
    using DbError::DbError;
};

// The database cannot serve this program at all (not a database, not writable, written by a
// newer program): the operator must read why.
class DatabaseUnusable : public DbError {
public:
    using DbError::DbError;
};

// A statement broke a unique index (a number or code another client took first).
class UniqueViolation : public DbError {
public:
    using DbError::DbError;
};

// The operator's text for a driver failure.
inline const char *kDbFailed = "数据库操作失败，请重试";
inline const char *kReconnected = "数据库连接已断开，已重新连接，请重试该操作";
inline const char *kReconnectFailed = "数据库连接已断开，重新连接失败，请检测数据库连接！";

enum class Backend { Sqlite, Postgres };

// The PostgreSQL database the program uses ("orv"); tests point it at their own.
QString defaultDatabaseName();
void setDefaultDatabaseName(const QString &name);

struct ConnectionSettings {
    QString server;   // "(local)" or host[:port], already trimmed
    QString user;
    QString password;
    QString database = defaultDatabaseName(); // PostgreSQL database
    QString sqliteFile;                       // for "(local)"; empty: orv.db beside config.ini
};

class Statement;
class WriteTurn;

class Connection {
public:
    explicit Connection(const QString &connectionName = QStringLiteral("orv"));
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    enum class SchemaMode { Ensure, Leave };
    // Opens (closing any earlier connection) and brings the schema up to date (creating the
    // PostgreSQL database when the role may). With SchemaMode::Leave it only proves that the
    // settings reach a server: nothing is created anywhere. Throws DbError.
    void open(const ConnectionSettings &settings, SchemaMode schema = SchemaMode::Ensure);
    void close();
    bool isOpen() const;
    // Throws DbError when there is no connection to work on. A connection whose server was
    // lost (and could not be reached again then) is opened anew first: once the server is
    // back, the operator's next action works.
    void requireOpen();
    Backend backend() const { return m_backend; }
    bool isSqlite() const { return m_backend == Backend::Sqlite; }
    QSqlDatabase db() const;
    const ConnectionSettings &settings() const { return m_settings; }
    // Counts opens: a prepared statement of an earlier generation is prepared again.
    quint64 generation() const { return m_generation; }

    // Marks a statement under way, all its round trips with the server included (the rows of
    // a result read one by one too), so that a server that goes quiet meanwhile is noticed.
    class Busy {
    public:
        explicit Busy(Connection &c);
        ~Busy();
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        ServerWatch::Activity &m_activity;
    };

    // Transaction nesting: the outermost guard begins and ends it, inner guards join. On
    // PostgreSQL the BEGIN travels with the transaction's first statement (a kept statement
    // sends both in one round trip); anything else sent through the connection (exec(), run(),
    // a DataSet, a query made from db() inside the transaction) sends it first. A query made
    // from db() before the transaction and executed by the driver itself while the BEGIN is
    // held back is refused (its exec() fails, nothing sent): run it through run().
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }
    // Numbers, vouchers and stock are written only inside a transaction: throws otherwise.
    void requireTransaction(const char *what) const;

    // Savepoints inside the open transaction (a retried insert).
    void savepoint(const QString &name);
    void rollbackTo(const QString &name);
    void release(const QString &name);

    // Serialises writers that allocate from a shared sequence (codes and the like) until the
    // current transaction ends. SQLite's write transaction already does.
    void lockSequence(const QString &key);

    // Runs one statement without results; throws DbError.
    void exec(const QString &sql, const QVariantList &binds = {});
    // Runs a prepared query, throwing the right DbError for the operator when it fails.
    void run(QSqlQuery &q, const QString &what = QString());
    // Reports a failed statement: logs the driver text, notices a lost server (and opens
    // anew), and throws ConnectionLost, UniqueViolation or DbError.
    [[noreturn]] void fail(const QSqlError &error, const QString &what = QString());

    // While one lives, a broken unique index is an outcome its caller handles (a number another
    // client took first, tried again), logged at debug level only; the caller logs it as a
    // fault when it does not handle it after all.
    class ClashExpected {
    public:
        explicit ClashExpected(Connection &c) : m_conn(c) { ++m_conn.m_clashesExpected; }
        ~ClashExpected() { --m_conn.m_clashesExpected; }
        ClashExpected(const ClashExpected &) = delete;
        ClashExpected &operator=(const ClashExpected &) = delete;

    private:
        Connection &m_conn;
    };

    // Where the embedded database lives for the given settings.
    static QString sqlitePath(const ConnectionSettings &s);
    static bool isLocalServer(const QString &server);

private:
    friend class Statement;
    // The driver's connection, without sending a BEGIN that waits for a first statement.
    QSqlDatabase driver() const;
    // Sends the BEGIN of a transaction that has not sent one yet.
    void sendPendingBegin() const;
    // PostgreSQL: while a BEGIN is held back, refuses statements sent past the program's
    // statement layer (a query made from db() before the transaction and executed by the driver
    // itself): they would run before the BEGIN, outside the transaction.
    void holdDriverBack(bool hold) const;
    // The driver's libpq connection (PostgreSQL), null when there is none.
    pg_conn *pgConnection() const;
    [[noreturn]] void failPg(const pg_result *result, const QString &what);
    // Frees a kept statement on the server, at once outside a transaction, else after it ends
    // (a failed transaction refuses even that).
    void freeStatement(const QByteArray &name);
    void freeDeferredStatements();
    void openDriver(const ConnectionSettings &settings, SchemaMode schema);
    // SQLite: waits for the writers' turn; throws DbError when it does not come in time.
    void takeWriteTurn();
    // SQLite: a statement that writes outside a transaction waits for the writers' turn, as a
    // transaction does; true when it took the turn, to be passed on after the statement.
    bool takeTurnForStatement(const QString &sql);
    bool serverGone() const;
    void watchServer();
    void reconnectAfterLoss();
    void forgetStatements();

    QString m_name;
    Backend m_backend = Backend::Sqlite;
    ConnectionSettings m_settings;
    int m_depth = 0;
    bool m_failed = false;
    int m_clashesExpected = 0;
    mutable bool m_beginPending = false; // PostgreSQL: begun, BEGIN not yet sent
    bool m_lost = false; // closed because the server went away, not by the program
    quint64 m_generation = 0;
    // pgConnection() of a generation: asking the driver for its handle costs more than a
    // statement's own binding.
    mutable pg_conn *m_pgHandle = nullptr;
    mutable quint64 m_pgHandleGeneration = 0;
    QList<Statement *> m_statements;
    // Prepared statements that failed inside the transaction, freed once it is rolled back.
    QList<QSqlQuery> m_failedQueries;
    QList<QByteArray> m_statementsToFree;
    Statement *m_lock = nullptr;
    std::unique_ptr<WriteTurn> m_turn; // SQLite: the writers' line, held from BEGIN to its end
    int m_watchId = 0; // ServerWatch's id of the PostgreSQL connection
    std::shared_ptr<ServerWatch::Activity> m_activity = std::make_shared<ServerWatch::Activity>();
};

// The rows of a kept statement's run, read one by one: next(), value(column) (types as the
// Qt drivers give them, NULL as a null value of the column's type), numRowsAffected(), and
// finish() to let the rows go before the statement runs again.
class StatementResult {
public:
    StatementResult() = default;
    ~StatementResult();
    StatementResult(const StatementResult &) = delete;
    StatementResult &operator=(const StatementResult &) = delete;

    bool next();
    QVariant value(int column) const;
    // A column read as the type its reader wants, without a QVariant between: a posting's read
    // of many rows. NULL reads as null text and as 0.
    bool isNull(int column) const;
    QString text(int column) const;
    double number(int column) const;
    qint64 integer(int column) const;
    int numRowsAffected() const;
    // SQLite's rowid of an inserted row (PostgreSQL: ask by "returning").
    QVariant lastInsertId() const;
    void finish();

private:
    friend class Statement;
    QSqlQuery *m_query = nullptr; // SQLite
    pg_result *m_pg = nullptr;    // PostgreSQL
    int m_row = -1;
    int m_rows = 0;
};

// A statement a service keeps prepared for the life of a window. It is prepared again when the
// connection has been opened anew, and freed before its connection goes. On PostgreSQL it runs
// by libpq's extended protocol: the values travel apart from the statement, so the server
// neither parses them into a statement text nor plans the run again.
class Statement {
public:
    Statement(Connection &c, QString sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // The prepared statement with the values bound, executed; throws DbError.
    StatementResult &exec(const QVariantList &binds = {});
    const QString &sql() const { return m_sql; }
    Connection &connection() const { return *m_conn; }
    // The columns of its rows once it has run, names and types as the Qt drivers give them;
    // read once per preparation.
    const QStringList &columnNames() const { return m_columnNames; }
    const QVector<QMetaType> &columnTypes() const { return m_columnTypes; }
    // Each column's position by its name in lower case, for lookups in any case.
    const QHash<QString, int> &columnIndex() const { return m_columnIndex; }

private:
    friend class Connection;
    void reset();
    StatementResult &execPg(const QVariantList &binds);
    pg_result *beginAndExecPrepared(pg_conn *pg, const QByteArray &name, int n, const char *const *values,
                                    const int *lengths, const int *formats);
    Connection *m_conn;
    QString m_sql;
    QSqlQuery m_query;
    QByteArray m_pgName; // the server's name of the prepared statement
    StatementResult m_result;
    quint64 m_generation = 0;
    bool m_prepared = false;
    void setColumns(QStringList names, QVector<QMetaType> types);
    QStringList m_columnNames;
    QVector<QMetaType> m_columnTypes;
    QHash<QString, int> m_columnIndex;
};

// "?" placeholders outside quotes and comments as PostgreSQL's numbered "$1", "$2", ...
QString numberedPlaceholders(const QString &sql);
// A text to bind as it stands: a null QString binds as NULL, which no `col = ?` matches.
inline QString storedText(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }
// The text, or a NULL of text type where there is none (a null QString); an empty text stays ''.
inline QVariant textOrNull(const QString &s) { return s.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); }
// A table, column, routine or database name in double quotes, any quote in it doubled.
QString quotedIdentifier(const QString &name);

// All or nothing: commits when commit() is called, rolls back when it goes out of scope otherwise.
class Transaction {
public:
    explicit Transaction(Connection &c);
    ~Transaction();
    void commit();
    Connection &connection() const { return m_conn; }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Connection &m_conn;
    bool m_done = false;
};

// SQLite's and PostgreSQL's codes for a broken unique index.
bool isUniqueViolation(const QSqlError &error);

} // namespace orv
