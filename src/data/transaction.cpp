// Connection's transactions (begun, nested, ended, savepoints, the sequence lock) and the guard
// that ends one: Transaction.
#include "data/dbconnection.h"
#include "data/writeturn.h"

#include <QScopeGuard>
#include <QSqlError>

#include <libpq-fe.h>

namespace orv {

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
    const auto ended = qScopeGuard([this] { endTransactionWaits(); });
    if (dropPendingBegin())
        return;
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
        PGconn *pg = pgConnection();
        if (isSqlite() || !pg || PQtransactionStatus(pg) != PQTRANS_IDLE)
            QSqlQuery(db()).exec("ROLLBACK");
        m_failedQueries.clear();
        freeDeferredStatements();
        try {
            fail(e, "COMMIT");
        } catch (const ConnectionLost &lost) {
            // The COMMIT may have reached the server before the connection broke: a retry of
            // a save it did store would store it twice.
            throw ConnectionLost(kCommitUncertain, lost.detail());
        }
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
    const auto ended = qScopeGuard([this] { endTransactionWaits(); });
    if (dropPendingBegin())
        return;
    const Busy busy(*this);
    QSqlQuery q(db());
    q.exec("ROLLBACK");
    m_failedQueries.clear();
    freeDeferredStatements();
}

void Connection::endTransactionWaits()
{
    if (m_turn)
        m_turn->release();
    if (!isSqlite())
        m_activity->lockWait.store(kLockWait.count());
}

void Connection::setTransactionLockWait(std::chrono::milliseconds wait)
{
    requireTransaction("锁等待设置");
    if (isSqlite())
        return;
    exec("select set_config('lock_timeout', ?, true)", {QString::number(wait.count())});
    m_activity->lockWait.store(wait.count());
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
