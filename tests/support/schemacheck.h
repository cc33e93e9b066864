#pragma once
// Checks for the tables a subsystem registers: their columns in order, the document numbers of a
// header kept unique so that insertNumbered() can number it, and a column widened for databases
// of earlier builds. They check with QTest macros; a caller stops when QTest::currentTestFailed().
#include "testdb.h"
#include "data/dbconnection.h"
#include "data/schema.h"
#include "ledger/docnumbers.h"

#include <QSqlRecord>
#include <QtTest>

namespace orv::test {

// Column names as the driver reports them, folded: PostgreSQL folds the unquoted ID to id.
inline QStringList columnsOf(Connection &c, const QString &table)
{
    const QSqlRecord r = c.db().record(table);
    QStringList out;
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i).toLower();
    return out;
}

inline void expectColumns(TestDb &t, const QString &table, const QStringList &expected)
{
    QStringList folded;
    for (const auto &name : expected)
        folded << name.toLower();
    QCOMPARE(columnsOf(t.conn(), table), folded);
}

// Two documents asking for one number get two numbers; a plain second insert of a stored
// number is refused by the database. A header with a reversal flag reads "not reversed"
// when its insert leaves the flag out.
inline void expectUniqueNumbers(TestDb &t, const NumberRule &rule, bool hasReversalFlag)
{
    const QDateTime at(QDate(2026, 3, 7), QTime(2, 0), Qt::UTC);
    const QString first = rule.prefix + "260307-001";
    const QString insert = QString("insert into %1 (%2, ID) values (?, ?)").arg(rule.table, rule.column);
    QString got[2];
    {
        Transaction tx(t.conn());
        DocNumbers numbers(t.conn(), rule);
        for (int i = 0; i < 2; ++i)
            got[i] = numbers.insertNumbered(
                [&](const QString &no) { t.conn().exec(insert, {no, QString("doc%1").arg(i)}); }, first, at);
        tx.commit();
    }
    QCOMPARE(got[0], first);
    QCOMPARE(got[1], rule.prefix + "260307-002");
    QVERIFY_THROWS_EXCEPTION(UniqueViolation, t.conn().exec(insert, {first, QString("doc3")}));
    QCOMPARE(t.scalar(QString("select count(*) from %1").arg(rule.table)).toInt(), 2);
    if (hasReversalFlag)
        QCOMPARE(t.scalar(QString("select count(*) from %1 where 是否红冲 = ?").arg(rule.table), {false}).toInt(), 2);
}

// A department as the pickers write it, 部门编号.部门名称 at their declared 200 characters each,
// and a member of staff, 工号.姓名 at 50 and 200.
inline const QString kFullDepartment = QStringLiteral("编").repeated(200) + '.' + QStringLiteral("名").repeated(200);
inline const QString kFullStaff = QStringLiteral("工").repeated(50) + '.' + QStringLiteral("姓").repeated(200);

// A database of an earlier build, whose subsystems stood at `versions` and whose `column` of
// `table` was declared `earlier` there (on PostgreSQL: SQLite keeps texts of any length), is
// brought up to date when a client connects: the column then takes `text`. The database is left
// as a new one is.
inline void expectTakenAfterUpgrade(TestDb &t, const QHash<QString, int> &versions, const QString &table,
                                    const QString &column, const QString &earlier, const QString &text)
{
    if (TestDb::isPostgres())
        t.conn().exec(QString("alter table %1 alter column %2 type %3").arg(table, column, earlier));
    for (auto it = versions.cbegin(); it != versions.cend(); ++it)
        t.exec("update 架构版本 set 版本 = ? where 子系统 = ?", {it.value(), it.key()});
    t.conn().open(t.settings());
    for (auto it = versions.cbegin(); it != versions.cend(); ++it)
        QCOMPARE(t.scalar("select 版本 from 架构版本 where 子系统 = ?", {it.key()}).toInt(), Schema::latestVersion(it.key()));
    Transaction tx(t.conn()); // rolled back
    QVERIFY_THROWS_NO_EXCEPTION(t.conn().exec(QString("insert into %1 (%2) values (?)").arg(table, column), {text}));
}

} // namespace orv::test
