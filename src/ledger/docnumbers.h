#pragma once
// Record IDs and document numbers.
//
//   Record IDs (24 digits: yyyyMMdd, UTC hour + 8 as 08..31 without carrying into the
//   date, mmss, a zero-padded random 0 <= r < 2100000000 from the generator seeded once):
//     QString makeRecordID(utc = Clock::utcNow())
//
//   Document numbers: prefix + yyMMdd (UTC) + "-" + NNN, master codes without the dash.
//   Serial 999 is the last one of a day; asking for more throws NumbersExhausted.
//     DocNumbers n(conn, NumberRule{table, column, prefix, dash});
//       n.propose()              what a window shows when it opens: reads, reserves nothing
//       n.insertNumbered(insert) inside the saving transaction, as its last step: the number
//                                is read and the row inserted under a savepoint; when another
//                                client took the number first (the unique index says so) it
//                                is tried again with the next free one. Holds no lock.
//       n.insertNumberedQuiet(tryInsert)  the same for an "on conflict do nothing" insert
//                                that reports whether its row went in: no savepoint; with
//                                claim() a number another client is saving is
//                                passed at once (a rolled-back save may then leave a gap)
//       n.next()                 inside the transaction, under the table's number lock, for
//                                numbers and codes a save needs before its rows exist (codes
//                                of master rows have no unique index to retry on)
#include "data/dbconnection.h"
#include "data/sqlpart.h"
#include "common/clock.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QString>
#include <functional>
#include <memory>

namespace orv {

QString makeRecordID(const QDateTime &utc = Clock::utcNow());

// The sales documents' 18-character record ID: the same 14 digits and a random 0 <= r < 2100 in
// four digits, from the same generator. It has only 2,100 values a second, so a save draws it
// through ShortRecordIDs.
QString makeShortRecordID(const QDateTime &utc = Clock::utcNow());

// Record IDs that must be new where they are written (every document header and voucher, the
// sales documents' short IDs), taken inside the saving transaction: two saves never take one ID,
// not even in one second or from a pinned clock. Each header table keeps its IDs under a unique
// index (uniqueRecordIdIndex()). A long ID is written as drawn where every table it goes to has
// that index: two saves drawing one of 2.1 billion values in one second is left to the index,
// which refuses the second save whole. Short IDs (2,100 values a second), and IDs of a table whose
// doubled IDs kept its index away, are claimed: one a table already holds, or that another save
// under way has taken, is passed for another of the same second, as document numbers are.
//   RecordIDs ids(conn, {"出入库单"});  keep it for a window's life (its statement stays prepared)
//   ids.claims()        whether claim() asks the database (see above); else it returns `first`
//   ids.claim(first)    `first` (a makeRecordID() made before) when it is new to every table and
//                       no other save holds it, else another candidate of its second; held for
//                       this save until its transaction ends. One statement for up to four
//                       candidates; no random number is drawn unless all four are taken.
//   ids.draw(utc)       claim(makeRecordID(utc)) (short IDs: makeShortRecordID())
//   ids.choice(first)   PostgreSQL: the same choice as a query (with its values) that yields the
//                       ID, or no row when the four candidates are taken, for a statement that
//                       writes the rows itself.
// claim() throws DbError when no candidate is left; it needs the saving transaction.
class RecordIDs {
public:
    enum class Form { Long, Short };
    RecordIDs(Connection &c, QStringList tables, Form form = Form::Long);
    ~RecordIDs();

    bool claims() const;
    QString claim(const QString &first);
    QString draw(const QDateTime &utc = Clock::utcNow());
    SqlPart choice(const QString &first) const;
    const QStringList &tables() const { return m_tables; }

    // The candidates of one statement: `first`, then others of its second derived from it.
    static constexpr int kCandidates = 4;
    QStringList candidates(const QString &first) const;

private:
    Connection &m_conn;
    QStringList m_tables;
    Form m_form;
    mutable QString m_choiceSql; // choice()'s text, the same for every claim
    KeptStatements m_statements;
};

// The draw of a sales save: 18 characters, new to `usedIn` (tables with an ID column).
class ShortRecordIDs : public RecordIDs {
public:
    ShortRecordIDs(Connection &c, QStringList usedIn) : RecordIDs(c, std::move(usedIn), Form::Short) {}
};

// "create unique index ux_<table>_ID on <table> (ID)": the guard of a table's record IDs. Names the
// table as one whose IDs RecordIDs keeps new (recordIdTables()), so its call stands in the table's
// registration.
QString uniqueRecordIdIndex(const QString &table);
const QStringList &recordIdTables();
// Brings every table of recordIdTables() that exists under its unique index. A table already
// holding one ID twice (its lines cannot be told apart) keeps its rows and its plain index; it
// and its doubled IDs are logged and reported by recordIdDuplicates(). A schema step.
void uniqueRecordIds(Connection &c);
// What the last uniqueRecordIds() found: each table left without its index and its doubled IDs.
QList<std::pair<QString, QStringList>> recordIdDuplicates();
// The administrator's message about them (empty when there are none).
QString recordIdDuplicatesMessage();

// The last serial of a day: each prefix numbers at most this many documents a day.
inline constexpr int kLastSerial = 999;

// The day's serials of one prefix have run out (999 is the last).
class NumbersExhausted : public DbError {
public:
    explicit NumbersExhausted(const QString &head);
};

struct NumberRule {
    QString table;  // e.g. 出入库单
    QString column; // e.g. 单据编号
    QString prefix; // e.g. "RK-", "CGJH-", "HP"
    bool dash = true; // master codes: false
};

// yyMMdd of the UTC clock.
QString numberDate(const QDateTime &utc = Clock::utcNow());

class DocNumbers {
public:
    DocNumbers(Connection &c, NumberRule rule);
    ~DocNumbers();

    // The number a save would take now. Nothing is reserved: another client may take it first.
    QString propose(const QDateTime &utc = Clock::utcNow());

    // Runs `insert` with a free number (starting with `wanted` when it is given) until the row
    // went in; returns the number stored. Needs the saving transaction and a unique index on
    // the number column.
    QString insertNumbered(const std::function<void(const QString &number)> &insert,
                           const QString &wanted = QString(), const QDateTime &utc = Clock::utcNow());
    // The same for an insert that inserts nothing when the number is taken or claimed ("on
    // conflict (number column) do nothing", see claim()) and returns whether its row
    // went in: a clash then costs no failed statement and the save no savepoint.
    QString insertNumberedQuiet(const std::function<bool(const QString &number)> &tryInsert,
                                const QString &wanted = QString(), const QDateTime &utc = Clock::utcNow());
    // For that insert on PostgreSQL, written "insert … select <values> where <claim(number)>
    // on conflict (number column) do nothing": it claims the number for the saving transaction,
    // and a client that finds the number claimed moves on to the next at once instead of waiting
    // for the other's commit. Empty on SQLite, where one client writes at a time.
    SqlPart claim(const QString &number) const;
    // PostgreSQL: the rows "(…) c" with one column no: the wanted number when it is free, else the
    // first number of the UTC day after the day's last stored one that is neither stored (as the
    // statement sees the table) nor claimed by another save, claimed for this transaction; no row
    // when every serial to 999 is taken. Read and claimed in the statement that inserts, so the
    // numbers other saves hold, or stored before the statement began, cost no statement each. An
    // insert "… select …, c.no, … from <this> on conflict (number column) do nothing returning"
    // that gives no row (a number stored after the statement began) is tried once more, then falls
    // back to insertNumberedQuiet(). Empty on SQLite.
    SqlPart firstClaimable(const QString &wanted, const QDateTime &utc = Clock::utcNow()) const;

    // Next free number of the UTC day, under the table's number lock held to the commit.
    QString next(const QDateTime &utc = Clock::utcNow());
    bool taken(const QString &number);
    const NumberRule &rule() const { return m_rule; }

private:
    QString firstFree(const QString &head, int serial);
    QString serialsAfterLastSql() const;
    QString claimKey() const;
    int serialAfterLast(const QString &day, const QString &head);
    QString nextUnlocked(const QDateTime &utc);
    QString firstTry(const QString &wanted, const QDateTime &utc);
    QString afterClash(const QString &number, int attempt);
    void lock();
    Connection &m_conn;
    NumberRule m_rule;
    std::unique_ptr<Statement> m_last;
    std::unique_ptr<Statement> m_exists;
    std::unique_ptr<Statement> m_propose;
    int m_lastLength = -1;
    // firstClaimable()'s texts, the same for every number: with a wanted number, and without
    mutable QString m_claimableSql, m_serialsClaimableSql;
};

// A numbered document header written by statements kept prepared for the window's life.
//   NumberedInsert header(conn, rule, {"单据编号", "日期", …});
//   header.insert(values, shown)   inside the saving transaction, as its last step: the row with
//                                  the shown number when it is free, else the next free one
//                                  (see DocNumbers::firstClaimable()); returns the number.
//                                  The number column's entry of values is not used.
//   header.claiming(values, shown, expressions)   PostgreSQL: that insert as one statement with
//                                  its values ("… returning <number column>", no row when the
//                                  number went to another save meanwhile: insert() then), for a
//                                  caller that sends it with other statements; an expression
//                                  given for a column is written in place of its "?", a "?" of
//                                  its own standing for the column's value.
class NumberedInsert {
public:
    NumberedInsert(Connection &c, NumberRule rule, QStringList columns);
    ~NumberedInsert();

    QString insert(const QVariantList &values, const QString &wanted = QString());
    SqlPart claiming(const QVariantList &values, const QString &wanted,
                     const QHash<int, QString> &expressions = {}) const;

    DocNumbers &numbers() { return m_numbers; }
    const QStringList &columns() const { return m_columns; }

    // Statements of this process that claimed a number another save stored meanwhile and were
    // sent again (the benchmarks print it); noteRetry() counts one.
    static quint64 retries();
    static void noteRetry();

private:
    Connection &m_conn;
    DocNumbers m_numbers;
    QStringList m_columns;
    int m_numberAt = -1;
    QString m_insertInto, m_onConflict; // "insert into <table> (<columns>) ", " on conflict (<number>) do nothing"
    struct Claiming {
        QHash<int, QString> expressions;
        QString candidates; // the text of firstClaimable() it selects from
        QString sql;
    };
    mutable QList<Claiming> m_claimingSql; // claiming()'s texts
    KeptStatements m_statements;
};

// "create index ... (substr(column, 1, n), 流水号)" for the rule's prefix length: with it the
// day's last number is found without reading the table.
QString documentNoIndex(const NumberRule &rule);
// "create unique index ..." on the number column: the guard insertNumbered() retries on.
QString documentNoUniqueIndex(const NumberRule &rule);
// PostgreSQL: the name of the routine that says, as of the call, whether a record ID is stored in
// a table (the ledger's schema keeps one for each table of recordIdTables()), or empty where the
// name would pass the server's 63-byte limit (the general orv_number_stored serves there).
QString storedLookupFunction(const QString &table, const QString &column);

} // namespace orv
