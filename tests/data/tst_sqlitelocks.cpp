// Two connections of one process on one file: a lock SQLite lets go through either of them is
// gone for both.
#include "data/sqlitelocks.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace orv;

class TestSqliteLocks : public QObject {
    Q_OBJECT

    static QSqlDatabase open(const QString &name, const QString &file)
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", name);
        d.setDatabaseName(file);
        d.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0"); // a lock left behind fails at once
        d.open();
        return d;
    }
    static void run(QSqlDatabase d, const QString &sql)
    {
        QSqlQuery q(d);
        QVERIFY2(q.exec(sql), qPrintable(sql + ": " + q.lastError().text()));
        while (q.next()) {
        }
    }

private slots:
    void initTestCase() { useDescriptorLocksForSqlite(); }

    // Read transactions ended in the order they began leave the last one to let the shared
    // lock go, through the other's descriptor; the next writer must not find it still held.
    void readLockLetGoByTheOtherConnection()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("locks.db");
        {
            QSqlDatabase a = open("a", file), b = open("b", file);
            run(a, "create table t (x integer)");
            run(a, "begin");
            run(a, "select count(*) from t");
            run(b, "begin");
            run(b, "select count(*) from t");
            run(a, "commit");
            run(b, "commit");
            run(b, "insert into t values (1)");
            run(a, "insert into t values (2)");
            // And another program's connection (another descriptor) writes too.
            QSqlDatabase c = open("c", file);
            run(c, "insert into t values (3)");
            QSqlQuery q(a);
            QVERIFY(q.exec("select count(*) from t") && q.next());
            QCOMPARE(q.value(0).toInt(), 3);
        }
        for (const char *name : {"a", "b", "c"})
            QSqlDatabase::removeDatabase(name);
    }
};

QTEST_GUILESS_MAIN(TestSqliteLocks)
#include "tst_sqlitelocks.moc"
