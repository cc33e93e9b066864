#pragma once
// A piece of SQL with the values of its "?" placeholders, in their order. A writer hands out its
// piece with its values, and a statement is put together by joining pieces: the values travel
// with their text, so no caller keeps a list of values in step with a text by hand.
//
//   SqlPart::value(qty)                          "?" bound to qty
//   SqlPart::value(id, "coalesce(x, ?)")         an expression of one value, "?" standing for it
//   "库存 = " + SqlPart::value(qty) + ", …"      joined with text: the text carries no values
//   part + other, SqlPart::joined(parts, ", ")   values in the order their texts stand
//   SqlPart::slot(n)                             "?" for the n-th value filled() is given: a part
//   shape.filled({rowNo, qty})                   made once of slots is filled for each run
//   KeptStatements kept(conn);  kept.exec(part)  the statement of the part's text, prepared once
#include "data/dbconnection.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <unordered_map>

namespace orv {

struct SqlPart {
    QString sql;
    QVariantList binds;

    // `v` where `expression`'s one "?" stands.
    static SqlPart value(const QVariant &v, const QString &expression = QStringLiteral("?"));
    static SqlPart joined(QList<SqlPart> parts, const QString &separator);
    // The n-th value to come where `expression`'s one "?" stands, and the part with each of its
    // slots given its value of `values`.
    static SqlPart slot(int n, const QString &expression = QStringLiteral("?"));
    SqlPart filled(const QVariantList &values) const;
    bool isEmpty() const { return sql.isEmpty(); }

    SqlPart &operator+=(const SqlPart &o)
    {
        sql += o.sql;
        binds += o.binds;
        return *this;
    }
    SqlPart &operator+=(SqlPart &&o)
    {
        sql += o.sql;
        binds += std::move(o.binds);
        return *this;
    }
    SqlPart &operator+=(const QString &text)
    {
        sql += text;
        return *this;
    }
    friend SqlPart operator+(SqlPart a, const SqlPart &b)
    {
        a += b;
        return a;
    }
    friend SqlPart operator+(SqlPart a, SqlPart &&b)
    {
        a += std::move(b);
        return a;
    }
    friend SqlPart operator+(SqlPart a, const QString &text)
    {
        a += text;
        return a;
    }
    friend SqlPart operator+(const QString &text, SqlPart a)
    {
        a.sql.prepend(text);
        return a;
    }
};

// Statements kept prepared for a window's life by their texts: a writer whose statement changes
// with what it writes (the number of its rows, the columns they fill) keeps one of each.
class KeptStatements {
public:
    explicit KeptStatements(Connection &c) : m_conn(c) {}
    Statement &of(const QString &sql);
    // The part's statement run with its values; throws DbError.
    StatementResult &exec(const SqlPart &part) { return of(part.sql).exec(part.binds); }

private:
    Connection &m_conn;
    std::unordered_map<QString, std::unique_ptr<Statement>> m_kept;
    Statement *m_last = nullptr; // of the last text asked for: a writer mostly asks for one again
};

} // namespace orv
