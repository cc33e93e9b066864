#pragma once
// The one shared database connection: SQLite embedded ("(local)") or a PostgreSQL server, with
// its transactions. It brings the errors (dberror.h) and the statement channel
// (statementchannel.h) along: whoever works on the connection uses them.
#include "data/dberror.h"
#include "data/serverwatch.h"
#include "data/statementchannel.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>

class QSqlError;
struct pg_conn;
struct pg_result;
struct sqlite3;

namespace orv {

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

class WriteTurn;

class Connection {
public:
    explicit Connection(const QString &connectionName = QStringLiteral("orv"));
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    enum class SchemaMode { Ensure, Leave, Try };
    // Opens (closing any earlier connection) and brings the schema up to date (creating the
    // PostgreSQL database when the role may). With SchemaMode::Leave the schema is left as it
    // is and no database is created. SchemaMode::Try only proves that the settings reach a
    // database: nothing anywhere is created or changed, an embedded database file is only read.
    // Throws DbError.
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
    // The driver's handle of the embedded database, for what only SQLite's own calls do; null on
    // PostgreSQL or without a driver.
    sqlite3 *sqliteConnection() const;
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
    // PostgreSQL the BEGIN is held back until the transaction's first statement (the top of
    // statementchannel.cpp tells how): a query made from db() before the transaction and
    // executed by the driver itself meanwhile is refused (its exec() fails, nothing sent): run
    // it through run().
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

    // How long a save waits for rows another client holds (on the embedded database for its
    // turn, then for the file's lock) before it is refused.
    static constexpr std::chrono::milliseconds kLockWait{10000};
    // PostgreSQL: how long the open transaction's statements wait for another client's lock,
    // until it ends (the embedded database's waits stay as they are). The server watch is told
    // too: a session that does not end its own wait is given up soon after.
    void setTransactionLockWait(std::chrono::milliseconds wait);

    // Serialises writers that allocate from a shared sequence (codes and the like) until the
    // current transaction ends. SQLite's write transaction already does.
    void lockSequence(const QString &key);

    // Runs one statement without results and returns the rows it changed; throws DbError.
    int exec(const QString &sql, const QVariantList &binds = {});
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
    // Ends a transaction that sent nothing: its BEGIN is never sent. False when it sent one.
    bool dropPendingBegin();
    // PostgreSQL: while a BEGIN is held back, refuses the driver's own statements.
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
    // The transaction has ended: the next writer goes, and a lock wait of its own ends with it.
    void endTransactionWaits();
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

} // namespace orv
