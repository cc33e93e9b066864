#pragma once
// What the data tier throws when the database fails, and the operator's texts for it.
#include <QString>
#include <stdexcept>
#include <string>

class QSqlError;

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

// The database cannot serve this program (not a database, damaged, not writable, held by
// another program, written by a newer program): the operator must read why.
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
inline const char *kCommitUncertain = "提交时与数据库的连接中断，无法确认是否已保存，请刷新查看后再操作";

// SQLite's and PostgreSQL's codes for a broken unique index.
bool isUniqueViolation(const QSqlError &error);

} // namespace orv
