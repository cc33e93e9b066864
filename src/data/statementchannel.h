#pragma once
// The statement channel: statements kept prepared and the rows of their runs (how they travel to
// PostgreSQL is told at the top of statementchannel.cpp), and the helpers that write their texts
// and values.
#include <QHash>
#include <QMetaType>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

struct pg_conn;
struct pg_result;

namespace orv {

class Connection;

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
// connection has been opened anew, and freed before its connection goes.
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

} // namespace orv
