#pragma once
// The schema is kept in versioned steps per subsystem. At connect every step a database has
// not had yet runs, in order, inside one transaction (PostgreSQL: under a lock, so two clients
// meeting an empty database do not race); the reached version of each subsystem is kept in
// 架构版本. A database written by a newer program is refused.
//
// DDL is written once for both databases with these words:
//   {ID}    identity row key         {BOOL}  flag column
//   {MONEY} quantity, price or amount, exact at 4 decimals   {BLOB}  picture bytes
//   {DATE}  date or date-time text (ISO, so ranges compare correctly)
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace orv {

class Connection;

struct TableDef {
    QString name;
    QString ddl;              // "create table X (...)" with the words above
    QStringList indexes = {}; // "create [unique] index ..." statements
};

class Schema {
public:
    using Step = std::function<void(Connection &)>;
    // Version `version` of `subsystem` creates those of `tables` that are missing; when none of
    // them existed (a first start, or a subsystem new to this database) it also runs `seed`.
    static void addTables(const QString &subsystem, int version, const QList<TableDef> &tables,
                          const Step &seed = {});
    // Version `version` of `subsystem` runs `step` (an amendment: new columns, indexes, types).
    static void addStep(const QString &subsystem, int version, const Step &step);
    // `step` runs at every ensure, after the versioned steps and in their transaction: it keeps
    // what follows from the tables (such as routines made for each of them) in step with them.
    // A name registered again replaces nothing.
    static void addRefresh(const QString &name, const Step &step);
    // Brings the connected database up to date. Throws DbError.
    static void ensure(Connection &c);

    static QString translate(const QString &ddl, bool sqlite);
    static QStringList tableNames();
    static QStringList subsystems();
    static int latestVersion(const QString &subsystem);
    // Of the versions a database (or a backup of one) holds per subsystem, the first subsystem
    // this program knows that stands higher than it knows, as the operator reads it:
    // "（app 第99版，本程序只认识到第2版）". Empty when there is none.
    static QString newerVersion(const QHash<QString, int> &stored);
    static const char *versionTable();
};

// The 55 privilege flag columns of 权限组, in their stored order.
const QStringList &privilegeColumns();

// Registers the tables of operators, privilege groups, the log and the company record.
void registerAppSchema();

} // namespace orv
