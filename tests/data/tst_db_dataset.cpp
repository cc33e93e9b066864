// The dataset layer and the transaction guard, on both databases.
#include "testdb.h"
#include "data/schema.h"

using namespace orv;
using namespace orv::test;

// Each slot makes its own TestDb, so every test starts from a freshly opened database and nothing
// carries over between them.
class TestDataSet : public QObject {
    Q_OBJECT
private slots:
    // Flag columns come back as the text "True" or "False" and not as 1/0. The seeded 超级管理员 row of
    // 权限组 has its first and last flag columns set.
    void flagsReadAsTrueFalse()
    {
        TestDb t;
        DataSet &q = frmDataModule->ADOQuery(1);
        q.setSql("select * from 权限组 where 组=?");
        q.addBindValue(QString("超级管理员"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        // Pins the width of the seeded 权限组 table, so adding or dropping a column there changes
        // this count and the index 57 below.
        QCOMPARE(q.fieldCount(), 58);
        QCOMPARE(q.fields(3).asString(), QString("True"));
        QCOMPARE(q.fields(57).asString(), QString("True"));
        QCOMPARE(q.fieldByName("组").asString(), QString("超级管理员"));

        q.setSql("select 禁用 from 用户管理");
        q.open();
        QCOMPARE(q.fields(0).asString(), QString("False"));
    }

    // Only what the data layer writes for true reads "True"; SQLite keeps any text a flag
    // column was given, and such text must not open a menu entry.
    void onlyTrueValuesReadTrue_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("true") << QVariant(true) << "True";
        QTest::newRow("false") << QVariant(false) << "False";
        // Both the integer 1 and the text "1" count as true. The rows after this one show that
        // only an exact true or 1 does.
        QTest::newRow("1") << QVariant(1) << "True";
        QTest::newRow("'1'") << QVariant("1") << "True";
        // Near misses such as a leading space, lowercase "true" or the text "0" read false. So
        // does the integer 2 on the next row.
        for (const char *text : {"no", "off", "abc", " True", "true", "0"})
            QTest::newRow(text) << QVariant(QString(text)) << "False";
        QTest::newRow("2") << QVariant(2) << "False";
    }
    void onlyTrueValuesReadTrue()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, read);
        TestDb t;
        // Only the two bool rows run on PostgreSQL, since its column would reject the others
        // before the read is reached.
        if (TestDb::isPostgres() && stored.typeId() != QMetaType::Bool)
            QSKIP("a PostgreSQL boolean holds nothing but true and false");
        // Sets the flag on every row of 权限组, so whichever row the unfiltered select below lands on
        // carries the stored value.
        t.exec("update 权限组 set 系统初始化 = ?", {stored});
        DataSet &q = frmDataModule->ADOQuery(1);
        q.setSql("select * from 权限组");
        q.open();
        QCOMPARE(q.fieldByName("系统初始化").asString(), read);
        // asBoolean must agree with asString for every stored value, so a menu check through
        // either path gives the same answer.
        QCOMPARE(q.fieldByName("系统初始化").asBoolean(), read == "True");
    }

    void cursor()
    {
        TestDb t;
        for (int i = 0; i < 5; ++i)
            t.exec("insert into 日志(时间,用户,事件) values(?,?,?)", {QString("t%1").arg(i), QString("u%1").arg(i), "x"});
        // A dataset built on the test connection itself, apart from the shared ADOQuery(1) used
        // above.
        DataSet q(&t.conn());
        q.setSql("select 用户 from 日志 order by 流水号");
        q.open();
        QCOMPARE(q.recordCount(), 5);
        QStringList seen;
        // eof becomes true only after next moves past the last row, so all five rows are read in
        // 流水号 order.
        for (q.first(); !q.eof(); q.next())
            seen << q.fieldByName("用户").asString();
        QCOMPARE(seen, QStringList({"u0", "u1", "u2", "u3", "u4"}));
        // A field the statement does not give reaches the operator as a message.
        try {
            q.fieldByName("nope");
            QFAIL("no error");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), QString("找不到字段“nope”"));
        }
        try {
            // Indexes are zero-based but the message counts from one. Index 1 on a one-column
            // result is reported as 第 2 个 of 共 1 个.
            q.fields(1);
            QFAIL("no error");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), QString("没有第 2 个字段（共 1 个）"));
        }

        q.setSql("select 用户 from 日志 where 1=0");
        q.open();
        QVERIFY(q.eof());
        QCOMPARE(q.recordCount(), 0);
        // On an empty result a known field name still resolves and reads as empty text instead of
        // throwing.
        QVERIFY(q.fieldByName("用户").asString().isEmpty());
    }

    void manyRowsAcrossBlocks()
    {
        TestDb t;
        {
            // Puts all 2500 inserts under one commit. The one DataSet gets its SQL and three fresh
            // bind values on each pass.
            Transaction tx(t.conn());
            DataSet ins(&t.conn());
            for (int i = 0; i < 2500; ++i) {
                ins.setSql("insert into 日志(时间,用户,事件) values(?,?,?)");
                ins.addBindValue(QString::number(i));
                ins.addBindValue(QString("u%1").arg(i));
                ins.addBindValue("x");
                ins.execSQL();
            }
            tx.commit();
        }
        DataSet q(&t.conn());
        q.setSql("select 时间,用户 from 日志 order by 流水号");
        q.open();
        QCOMPARE(q.recordCount(), 2500);
        int n = 0;
        for (q.first(); !q.eof(); q.next())
            QCOMPARE(q.fieldByName("用户").asString(), QString("u%1").arg(n++));
        QCOMPARE(n, 2500);
        // Record numbers are 1-based: record 2500 is the last row, whose 时间 is "2499".
        q.setRecNo(2500);
        QCOMPARE(q.fields(0).asString(), QString("2499"));
        // Record 1025 is row index 1024, so 用户 is "u1024". prior then steps back one record to
        // 1024, which is "u1023".
        q.setRecNo(1025);
        QCOMPARE(q.fields(1).asString(), QString("u1024"));
        q.prior();
        QCOMPARE(q.recNo(), 1024);
        QCOMPARE(q.fields(1).asString(), QString("u1023"));
        // The memory follows the rows read: a row or two hold a few rows' room, not a block's.
        for (const auto &[rows, most] : {std::pair{1, 4 * 4}, std::pair{2, 4 * 4}, std::pair{2500, 3 * 1024 * 4}}) {
            q.setSql("select 时间, 用户, 事件, 流水号 from 日志 order by 流水号 limit " + QString::number(rows));
            q.open();
            QCOMPARE(q.recordCount(), rows);
            // The lower bound rows × 4 means every row read must be held in full. The failure
            // message shows the actual count.
            QVERIFY2(q.heldValues() >= rows * 4 && q.heldValues() <= most, qPrintable(QString::number(q.heldValues())));
            q.setRecNo(rows);
            QCOMPARE(q.fields(1).asString(), QString("u%1").arg(rows - 1));
        }
    }

    // A copy (a list model's rows) keeps its rows when the dataset it came from is opened
    // again and when other datasets open: memory of closed rows is reused only when nothing
    // reads it any more.
    void copyKeepsRowsWhenOriginalReopens()
    {
        TestDb t;
        const int rows = 1500; // more than one block of rows
        // The recursive CTE counts i from 0 to rows − 1, inserting 1500 rows in one statement
        // whose 用户 and 事件 end in i.
        t.exec("with recursive s(i) as (select 0 union all select i + 1 from s where i < ?) "
               "insert into 日志(时间,用户,事件) select cast(i as varchar(30)), 'u' || cast(i as varchar(30)), "
               "'e' || cast(i as varchar(30)) from s",
               {rows - 1});
        DataSet q(&t.conn());
        q.setSql("select 用户 from 日志 order by 流水号");
        q.open();
        // The copy must keep reading the 用户 rows after q reopens on 事件 below.
        DataSet copy = q;
        q.setSql("select 事件 from 日志 order by 流水号");
        q.open();
        {
            // other is destroyed at the end of this block. Its rows are then free for third's
            // open, which must not take the rows copy still reads.
            DataSet other(&t.conn());
            other.setSql("select 时间, 事件 from 日志");
            other.open();
            QCOMPARE(other.recordCount(), rows);
        }
        DataSet third(&t.conn());
        third.setSql("select 时间 from 日志 order by 流水号");
        third.open();
        QCOMPARE(copy.recordCount(), rows);
        int n = 0;
        // Walks all three datasets row by row, so any row memory shared by mistake would show up
        // as a wrong value in one of them.
        for (copy.first(); !copy.eof(); copy.next(), ++n) {
            QCOMPARE(copy.fields(0).asString(), QString("u%1").arg(n));
            q.setRecNo(n + 1);
            QCOMPARE(q.fields(0).asString(), QString("e%1").arg(n));
            third.setRecNo(n + 1);
            QCOMPARE(third.fields(0).asString(), QString::number(n));
        }
        QCOMPARE(n, rows);

        // Assigned over, a dataset lets go of its rows as when closed: a copy still reads them, and
        // what it held alone serves the next open.
        DataSet copyOfQ = q;
        q = std::move(third);
        DataSet events(&t.conn());
        events.setSql("select 事件, 用户 from 日志 order by 流水号");
        events.open();
        // Assigning an empty DataSet lets copy's 用户 rows go. No one else reads them, so users'
        // open may reuse that memory while the others stay intact.
        copy = DataSet();
        DataSet users(&t.conn());
        users.setSql("select 用户 from 日志 order by 流水号");
        users.open();
        for (int r = 0; r < rows; ++r) {
            copyOfQ.setRecNo(r + 1);
            QCOMPARE(copyOfQ.fields(0).asString(), QString("e%1").arg(r));
            q.setRecNo(r + 1);
            QCOMPARE(q.fields(0).asString(), QString::number(r));
            events.setRecNo(r + 1);
            QCOMPARE(events.fields(1).asString(), QString("u%1").arg(r));
            users.setRecNo(r + 1);
            QCOMPARE(users.fields(0).asString(), QString("u%1").arg(r));
        }
    }

    // Bound values are stored exactly as given. The quotes, semicolon and comment mark in the 用户
    // text never reach the SQL text.
    void quoteIsJustText()
    {
        TestDb t;
        DataSet q(&t.conn());
        q.setSql("insert into 日志(时间,用户,事件) values(?,?,?)");
        q.addBindValue("2026-01-01   00:00:00");
        q.addBindValue("o'brien'; drop table 日志; --");
        q.addBindValue("登录系统");
        // execSQL gives the number of rows the statement changed, here the single insert.
        QCOMPARE(q.execSQL(), 1);
        QCOMPARE(t.scalar("select 用户 from 日志").toString(), QString("o'brien'; drop table 日志; --"));
    }

    // A nested Transaction joins the outer one, so its commit alone ends nothing. The failing
    // statement throws DbError out past tx's commit, and both inserts are undone.
    void transactionAllOrNothing()
    {
        TestDb t;
        try {
            Transaction tx(t.conn());
            t.exec("insert into 日志(时间,用户,事件) values('a','b','c')");
            {
                Transaction inner(t.conn()); // joins
                t.exec("insert into 日志(时间,用户,事件) values('a','b','d')");
                inner.commit();
            }
            t.conn().exec("insert into no_such_table values(1)");
            tx.commit();
            QFAIL("should have thrown");
        } catch (const DbError &) {
        }
        // Nothing from the failed transaction remains, not even the row whose inner transaction
        // committed.
        QCOMPARE(t.scalar("select count(*) from 日志").toInt(), 0);
        {
            // After the rollback the connection still takes a new transaction, and its commit
            // makes the row stay.
            Transaction tx(t.conn());
            t.exec("insert into 日志(时间,用户,事件) values('a','b','c')");
            tx.commit();
        }
        QCOMPARE(t.scalar("select count(*) from 日志").toInt(), 1);
    }
};

ORV_DB_TEST_MAIN(TestDataSet)
#include "tst_db_dataset.moc"
