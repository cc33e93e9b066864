// Document numbers, record IDs and the stock-movement voucher rows, on both databases.
#include "testdb.h"
#include "ledger/docnumbers.h"
#include "ledger/vouchers.h"
#include "ledger/documenttables.h"
#include "data/schema.h"
#include "common/clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <set>

using namespace orv;
using namespace orv::test;

namespace {
// Local time east of UTC, so a number that took the local date instead of the UTC one shows.
const bool kZone = (qputenv("TZ", "Asia/Shanghai"), true);

QDateTime utc(int y, int mo, int d, int h, int mi, int s) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC); }

struct PinnedClock {
    explicit PinnedClock(const QDateTime &t) { Clock::pin(t); }
    ~PinnedClock() { Clock::pin(QDateTime()); }
};

void addVoucherNo(TestDb &t, const QString &no) { t.exec("insert into 出入库单(单据编号) values(?)", {no}); }

QString textOf(DataSet &q, const char *field) { return q.fieldByName(field).asString(); }
} // namespace

class TestDocNumbers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Q_UNUSED(kZone);
        registerLedgerSchema();
    }
    void cleanup() { Clock::pin(QDateTime()); }

    void recordIdForm_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("head");
        QTest::newRow("09:30 UTC is hour 17") << utc(2026, 3, 5, 9, 30, 5) << "20260305173005";
        QTest::newRow("17:30 UTC is hour 25, date kept") << utc(2026, 3, 5, 17, 30, 0) << "20260305253000";
        QTest::newRow("midnight is 08") << utc(2026, 12, 31, 0, 0, 0) << "20261231080000";
        QTest::newRow("last second is 31") << utc(2027, 1, 9, 23, 59, 59) << "20270109315959";
    }
    void recordIdForm()
    {
        QFETCH(QDateTime, at);
        QFETCH(QString, head);
        PinnedClock pin(at);
        std::set<QString> seen;
        for (int i = 0; i < 500; ++i) {
            const QString id = makeRecordID();
            QCOMPARE(id.size(), 24);
            QCOMPARE(id.left(14), head);
            bool ok = false;
            const qint64 r = id.mid(14).toLongLong(&ok);
            QVERIFY(ok && r >= 0 && r < 2100000000);
            seen.insert(id);
        }
        // Made in one second, yet all different.
        QCOMPARE(int(seen.size()), 500);
    }

    void nextNumber_data()
    {
        QTest::addColumn<QStringList>("stored"); // in insert order
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first of the day") << QStringList{} << 1 << "RK-260305-001";
        QTest::newRow("tenth") << QStringList{"RK-260305-009"} << 1 << "RK-260305-010";
        QTest::newRow("after 099") << QStringList{"RK-260305-099"} << 1 << "RK-260305-100";
        QTest::newRow("998 then 999") << QStringList{"RK-260305-998"} << 1 << "RK-260305-999";
        QTest::newRow("yesterday does not count") << QStringList{"RK-260304-005"} << 1 << "RK-260305-001";
        QTest::newRow("kinds count apart") << QStringList{"RK-260305-007"} << 2 << "CK-260305-001";
        QTest::newRow("stock taking") << QStringList{"PD-260305-001"} << 3 << "PD-260305-002";
        QTest::newRow("last inserted, not highest") << QStringList{"RK-260305-007", "RK-260305-002"} << 1
                                                    << "RK-260305-003";
        QTest::newRow("earlier row holds the next serial")
            << QStringList{"RK-260305-003", "RK-260305-004", "RK-260305-002"} << 1 << "RK-260305-005";
        QTest::newRow("tail not a serial") << QStringList{"RK-260305-001", "RK-260305-"} << 1 << "RK-260305-002";
        QTest::newRow("lower case prefix is another prefix") << QStringList{"rk-260305-004"} << 1 << "RK-260305-001";
    }
    void nextNumber()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        TestDb t;
        for (const auto &no : stored)
            addVoucherNo(t, no);
        // 17:30 UTC is already the next day in Beijing: the number keeps the UTC date.
        PinnedClock pin(utc(2026, 3, 5, 17, 30, 0));
        DocNumbers n(t.conn(), voucherNumberRule(kind));
        QCOMPARE(n.propose(), expected); // no transaction needed: nothing is reserved
        {
            Transaction tx(t.conn());
            QCOMPARE(n.next(), expected);
            // Stored under the number: a taken serial is found by the unique index and passed.
            QCOMPARE(n.insertNumbered([&](const QString &no) {
                t.conn().exec("insert into 出入库单(单据编号) values(?)", {no});
            }),
                     expected);
        } // rolled back
        Transaction tx(t.conn());
        VoucherWriter w(t.conn());
        QCOMPARE(w.writeHeader(kind, {}).number, expected);
    }

    // Allocation and every write of the ledger refuse to run outside a transaction.
    void outsideATransactionIsRefused()
    {
        TestDb t;
        DocNumbers n(t.conn(), voucherNumberRule(VoucherIn));
        VoucherWriter w(t.conn());
        const auto refused = [](const std::function<void()> &f) {
            try {
                f();
            } catch (const DbError &e) {
                return e.message().contains("必须在事务中执行");
            }
            return false;
        };
        QVERIFY(refused([&] { n.next(); }));
        QVERIFY(refused([&] { n.insertNumbered([](const QString &) {}); }));
        QVERIFY(refused([&] { w.writeHeader(VoucherIn, {}); }));
        QVERIFY(refused([&] { w.writeLine("X", {}); }));
        QCOMPARE(t.scalar("select count(*) from 出入库单").toInt(), 0);
    }

    void dayChangeRestartsSerial()
    {
        TestDb t;
        VoucherWriter w(t.conn());
        Transaction tx(t.conn());
        Clock::pin(utc(2026, 3, 5, 23, 59, 59));
        QCOMPARE(w.writeHeader(VoucherIn, {}).number, QString("RK-260305-001"));
        QCOMPARE(w.writeHeader(VoucherIn, {}).number, QString("RK-260305-002"));
        QCOMPARE(w.writeHeader(VoucherOut, {}).number, QString("CK-260305-001"));
        Clock::pin(utc(2026, 3, 6, 0, 0, 1));
        const VoucherRef ref = w.writeHeader(VoucherIn, {});
        QCOMPARE(ref.number, QString("RK-260306-001"));
        QCOMPARE(ref.id.left(14), QString("20260306080001"));
        tx.commit();
    }

    void serialPast999IsRefused()
    {
        TestDb t;
        addVoucherNo(t, "RK-260305-999");
        PinnedClock pin(utc(2026, 3, 5, 10, 0, 0));
        VoucherWriter w(t.conn());
        Transaction tx(t.conn());
        try {
            w.writeHeader(VoucherIn, {});
            QFAIL("a 1000th number was made");
        } catch (const NumbersExhausted &e) {
            QCOMPARE(e.message(), QString("今日单据编号已用完：RK-260305-999 已是当天最后一个编号"));
        }
        QCOMPARE(t.scalar("select count(*) from 出入库单").toInt(), 1);
        // The other kinds still have their numbers.
        QCOMPARE(w.writeHeader(VoucherOut, {}).number, QString("CK-260305-001"));
    }

    // The serial after the day's last stored number (the last stored, not the highest), past
    // any taken one; a last number with no serial at its end starts the day again at 001.
    void voucherNumberAfterStoredOnes_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList{} << "RK-260305-001";
        QTest::newRow("after the last") << QStringList{"RK-260305-001", "RK-260305-002"} << "RK-260305-003";
        QTest::newRow("last stored is lower") << QStringList{"RK-260305-007", "RK-260305-004"} << "RK-260305-005";
        QTest::newRow("next is taken") << QStringList{"RK-260305-002", "RK-260305-001"} << "RK-260305-003";
        QTest::newRow("no serial at the end") << QStringList{"RK-260305-0x1"} << "RK-260305-001";
        QTest::newRow("other day") << QStringList{"RK-260304-005"} << "RK-260305-001";
    }
    void voucherNumberAfterStoredOnes()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, expected);
        TestDb t;
        for (const QString &no : stored)
            addVoucherNo(t, no);
        PinnedClock pin(utc(2026, 3, 5, 10, 0, 0));
        VoucherWriter w(t.conn());
        Transaction tx(t.conn());
        QCOMPARE(w.writeHeader(VoucherIn, {}).number, expected);
        tx.commit();
        QCOMPARE(t.scalar("select count(*) from 出入库单 where 单据编号 = ?", {expected}).toInt(), 1);
    }

    void twoClientsNeverShareANumber()
    {
        TestDb t;
        PinnedClock pin(utc(2026, 3, 5, 10, 0, 0));
        const int perClient = 15;
        QStringList numbers[2];
        const QString failure = runClients(t, 2, [&](int n, Connection &conn) {
            VoucherWriter w(conn);
            for (int i = 0; i < perClient; ++i) {
                Transaction tx(conn);
                VoucherLine line;
                line.goodsNo = "G1";
                line.qty = 1;
                const QString id = makeRecordID();
                w.writeLine(id, line);
                const VoucherRef ref = w.writeHeader(VoucherIn, {}, id);
                tx.commit();
                numbers[n] << ref.number;
            }
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QStringList all = numbers[0] + numbers[1];
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 2 * perClient);
        for (const auto &no : all)
            QVERIFY2(no.size() == 13 && no.startsWith("RK-260305-"), qPrintable(no));
        QCOMPARE(t.scalar("select count(distinct 单据编号) from 出入库单").toInt(), 2 * perClient);
        QCOMPARE(t.scalar("select count(*) from 出入库明细").toInt(), 2 * perClient);
    }

    // The number is read without a lock; a client that stored it first makes the insert clash
    // on the unique index, and the next free number is taken without a word to the operator.
    // Either way of inserting: failing on the index under a savepoint, or inserting nothing.
    void clashRetriesWithTheNextFreeNumber_data()
    {
        QTest::addColumn<bool>("quiet");
        QTest::newRow("insert fails") << false;
        QTest::newRow("insert does nothing") << true;
    }
    void clashRetriesWithTheNextFreeNumber()
    {
        QFETCH(bool, quiet);
        if (!TestDb::isPostgres())
            QSKIP("SQLite lets one writer at a time: no client can take the number meanwhile");
        TestDb t;
        PinnedClock pin(utc(2026, 3, 5, 10, 0, 0));
        auto other = t.secondClient("other");
        DocNumbers n(t.conn(), voucherNumberRule(VoucherIn));
        Transaction tx(t.conn());
        int calls = 0;
        const auto takeFirst = [&](const QString &no) {
            if (calls++ == 0)
                other->exec("insert into 出入库单(单据编号) values(?)", {no}); // committed at once
        };
        const QString got =
            quiet ? n.insertNumberedQuiet([&](const QString &no) {
                takeFirst(no);
                QSqlQuery q(t.conn().db());
                q.prepare("insert into 出入库单(单据编号, 原因) values(?, 'mine') on conflict (单据编号) do nothing");
                q.addBindValue(no);
                t.conn().run(q);
                return q.numRowsAffected() > 0;
            })
                  : n.insertNumbered([&](const QString &no) {
                        takeFirst(no);
                        t.conn().exec("insert into 出入库单(单据编号, 原因) values(?, 'mine')", {no});
                    });
        tx.commit();
        QCOMPARE(calls, 2);
        QCOMPARE(got, QString("RK-260305-002"));
        QCOMPARE(t.scalar("select 单据编号 from 出入库单 where 原因 = 'mine'").toString(), got);
        QCOMPARE(t.scalar("select count(*) from 出入库单").toInt(), 2);
    }

    // A clash that is tried again with the next number is no fault: nothing above debug level
    // is logged (the earlier row holds the serial after the last row's, so the first try clashes).
    void retriedClashLogsNoWarning()
    {
        TestDb t;
        PinnedClock pin(utc(2026, 3, 5, 10, 0, 0));
        addVoucherNo(t, "RK-260305-002");
        addVoucherNo(t, "RK-260305-001");
        DocNumbers n(t.conn(), voucherNumberRule(VoucherIn));
        Transaction tx(t.conn());
        QTest::failOnWarning(QRegularExpression(".*"));
        int calls = 0;
        QCOMPARE(n.insertNumbered([&](const QString &no) {
            ++calls;
            t.conn().exec("insert into 出入库单(单据编号) values(?)", {no});
        }),
                 QString("RK-260305-003"));
        QCOMPARE(calls, 2);
    }

    // A clash on another unique column is the caller's fault: reported (and logged), not retried.
    void otherClashIsNotRetried()
    {
        TestDb t;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^unique index broken, not by the number:"));
        DocNumbers n(t.conn(), voucherNumberRule(VoucherIn));
        Transaction tx(t.conn());
        int calls = 0;
        QVERIFY_THROWS_EXCEPTION(UniqueViolation, n.insertNumbered([&](const QString &) {
            ++calls;
            t.conn().exec("insert into 出入库单(流水号) values(1)");
            t.conn().exec("insert into 出入库单(流水号) values(1)");
        }));
        QCOMPARE(calls, 1);
        QCOMPARE(t.scalar("select count(*) from 出入库单").toInt(), 0);
    }

    // A number another client is saving (not yet committed) is passed at once: the second
    // client does not wait for the first one's commit, and no number is stored twice.
    void numberBeingSavedIsPassedWithoutWaiting()
    {
        if (!TestDb::isPostgres())
            QSKIP("SQLite lets one writer at a time");
        TestDb t;
        PinnedClock pin(utc(2026, 3, 5, 10, 0, 0));
        auto other = t.secondClient("other");
        other->exec("set statement_timeout = 5000"); // a wait shows as a failure, not a hang
        VoucherWriter mine(t.conn()), theirs(*other);
        Transaction first(t.conn());
        QCOMPARE(mine.writeHeader(VoucherIn, {}).number, QString("RK-260305-001"));
        {
            Transaction second(*other);
            QCOMPARE(theirs.writeHeader(VoucherIn, {}).number, QString("RK-260305-002"));
            second.commit();
        }
        first.commit();
        QCOMPARE(t.scalar("select count(distinct 单据编号) from 出入库单").toInt(), 2);
    }

    // PostgreSQL: each table whose record IDs are kept new has its own lookup routine, made again
    // at the next start for a database that lacks it (one of an earlier build, or one whose
    // routine was dropped) or holds an earlier build's. Number columns get none: their claim looks
    // a number up inside its statement.
    void storedLookupPerRecordIdTable()
    {
        if (!TestDb::isPostgres())
            QSKIP("PostgreSQL routines");
        TestDb t;
        const QString fn = storedLookupFunction("出入库单", "id");
        QCOMPARE(fn, QString("orv_stored_出入库单_id"));
        t.exec("insert into 出入库单(ID) values('202603051000000000000001')");
        const QString call = QString("select \"%1\"(?)").arg(fn);
        QCOMPARE(t.scalar(call, {"202603051000000000000001"}).toBool(), true);
        QCOMPARE(t.scalar(call, {"202603051000000000000002"}).toBool(), false);
        const auto routines = [&t](const QString &name) {
            return t.scalar("select count(*) from pg_proc where proname = ?", {name}).toInt();
        };
        QCOMPARE(routines(storedLookupFunction("出入库单", "单据编号")), 0);
        const QString other = storedLookupFunction("车间领用", "id");
        QCOMPARE(routines(other), 1);
        t.conn().exec(QString("drop function \"%1\"").arg(other));
        // An earlier build's routine, whose plan (kept for the session) could be a scan of the
        // whole table when made on a small one, is made again to read by the index alone.
        t.conn().exec(QString("create or replace function \"%1\"(num text) returns boolean language plpgsql volatile "
                              "as $$ begin return exists (select 1 from 出入库单 where id = num); end $$")
                          .arg(fn));
        auto next = t.secondClient("next start");
        QCOMPARE(routines(other), 1);
        QCOMPARE(t.scalar(call, {"202603051000000000000001"}).toBool(), true);
        QCOMPARE(t.scalar("select proconfig::text from pg_proc where proname = ?", {fn}).toString(),
                 QString("{enable_seqscan=off}"));
        // A name past the server's 63 bytes falls back to the general routine.
        QCOMPARE(storedLookupFunction(QString(20, QChar(0x5355)), "id"), QString());
    }

    // PostgreSQL: the claim inside a posting's statement is priced as the probe or two it runs.
    // Priced as hundreds of probes, its cost dwarfs the rest of the statement and swings with the
    // tables' statistics, and the server's plan cache then plans the posting anew on most saves.
    void claimPricedAsTheProbesItRuns_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::newRow("the next serial") << QString();
        QTest::newRow("a shown number first") << "NBLY-260305-001";
    }
    void claimPricedAsTheProbesItRuns()
    {
        if (!TestDb::isPostgres())
            QSKIP("PostgreSQL's planner");
        QFETCH(QString, wanted);
        TestDb t;
        PinnedClock pin(utc(2026, 3, 5, 2, 0, 0));
        DocNumbers numbers(t.conn(), requisitionNumbers());
        const SqlPart claim = numbers.firstClaimable(wanted);
        // The driver cannot prepare an EXPLAIN: the values go in as literals (texts without quotes).
        QString sql = "explain (format json) select c.no from " + claim.sql;
        for (const QVariant &v : claim.binds)
            sql.replace(sql.indexOf('?'), 1, "'" + v.toString() + "'");
        QSqlQuery q(t.conn().db());
        QVERIFY2(q.exec(sql) && q.next(), qPrintable(q.lastError().text()));
        const QJsonDocument plan = QJsonDocument::fromJson(q.value(0).toString().toUtf8());
        const double cost = plan.array().at(0)["Plan"]["Total Cost"].toDouble();
        QVERIFY2(cost > 0 && cost < 200, qPrintable(QString("the claim is priced at %1").arg(cost)));
    }

    void duplicateNumberIsRejectedByTheDatabase()
    {
        TestDb t;
        addVoucherNo(t, "RK-260305-001");
        DataSet q(&t.conn());
        q.setSql("insert into 出入库单(单据编号) values(?)");
        q.addBindValue("RK-260305-001");
        QVERIFY_THROWS_EXCEPTION(DbError, q.execSQL());
        // So is a record ID: of a voucher, and of a document header.
        t.exec("insert into 出入库单(ID) values('R1')");
        QVERIFY_THROWS_EXCEPTION(UniqueViolation, t.conn().exec("insert into 出入库单(ID) values('R1')"));
        t.exec("insert into 车间领用(ID) values('R1')");
        QVERIFY_THROWS_EXCEPTION(UniqueViolation, t.conn().exec("insert into 车间领用(ID) values('R1')"));
    }

    // A claimed (short) ID is the one wanted when no table holds it, else the next candidate of
    // its second that none does; every candidate taken draws anew, in the same second. Long IDs
    // of tables under their unique index are not claimed: the one wanted is taken as it is.
    void claimPassesStoredIDs()
    {
        TestDb t;
        PinnedClock pin(utc(2026, 3, 5, 2, 0, 0));
        RecordIDs longIDs(t.conn(), {"出入库单", "车间领用"});
        QVERIFY(!longIDs.claims());
        t.exec("insert into 出入库单(ID) values('L1')");
        {
            Transaction tx(t.conn());
            QCOMPARE(longIDs.claim("L1"), QString("L1"));
        }
        t.exec("delete from 出入库单");
        RecordIDs ids(t.conn(), {"出入库单", "车间领用"}, RecordIDs::Form::Short);
        QVERIFY(ids.claims());
        const QString wanted = makeShortRecordID();
        const QStringList candidates = ids.candidates(wanted);
        QCOMPARE(candidates.size(), RecordIDs::kCandidates);
        QCOMPARE(candidates.first(), wanted);
        for (const QString &c : candidates)
            QCOMPARE(c.left(14), QString("20260305100000"));
        QCOMPARE(QSet<QString>(candidates.cbegin(), candidates.cend()).size(), RecordIDs::kCandidates);
        QVERIFY_THROWS_EXCEPTION(DbError, ids.claim(wanted)); // outside a transaction
        {
            Transaction tx(t.conn());
            QCOMPARE(ids.claim(wanted), wanted);
        }
        t.exec("insert into 出入库单(ID) values(?)", {candidates[0]});
        t.exec("insert into 车间领用(ID) values(?)", {candidates[1]});
        Transaction tx(t.conn());
        QCOMPARE(ids.claim(wanted), candidates[2]);
        t.exec("insert into 出入库单(ID) values(?)", {candidates[2]});
        t.exec("insert into 出入库单(ID) values(?)", {candidates[3]});
        const QString drawn = ids.claim(wanted);
        QVERIFY(!candidates.contains(drawn));
        QCOMPARE(drawn.size(), 18);
        QCOMPARE(drawn.left(14), QString("20260305100000"));
    }

    // A database of an earlier build that holds one record ID twice in a table keeps its rows:
    // that table gets no unique index, the upgrade goes on (the other tables get theirs), and the
    // table and its doubled IDs are logged and reported at every start until they are gone, when
    // the table gets its index.
    void doubledRecordIdsKeepTheirRows()
    {
        TestDb t;
        Connection &c = t.conn();
        const auto indexed = [&](const QString &table) {
            const QString name = ("ux_" + table + "_ID").toLower();
            return t.scalar(c.isSqlite() ? "select count(*) from sqlite_master where type = 'index' and lower(name) = ?"
                                         : "select count(*) from pg_indexes where lower(indexname) = ?",
                            {name})
                       .toInt() == 1;
        };
        QVERIFY(indexed("出入库单") && indexed("车间领用"));
        for (const char *table : {"出入库单", "车间领用"}) {
            c.exec(QString("drop index ux_%1_ID").arg(QString::fromUtf8(table)));
            c.exec(QString("create index ix_%1_ID on %1 (ID)").arg(QString::fromUtf8(table)));
        }
        c.exec("update 架构版本 set 版本 = 4 where 子系统 = 'ledger'");
        int no = 0;
        for (const char *id : {"D2", "D1", "D2", "D1", "OK", "D2"})
            t.exec("insert into 出入库单(ID, 单据编号) values(?, ?)", {id, QString("RK-%1").arg(++no)});
        t.exec("insert into 出入库明细(ID, 编号) values('D1', 'A')");
        t.exec("insert into 车间领用(ID) values('A')");
        t.exec("insert into 车间领用(ID) values('B')");

        QTest::ignoreMessage(QtWarningMsg, "record IDs stored twice, no unique index made for 出入库单 : D1, D2");
        c.open(t.settings());
        QCOMPARE(t.scalar("select 版本 from 架构版本 where 子系统 = 'ledger'").toInt(), Schema::latestVersion("ledger"));
        QCOMPARE(t.scalar("select count(*) from 出入库单").toInt(), 6);
        QCOMPARE(t.scalar("select count(*) from 出入库明细").toInt(), 1);
        QVERIFY(!indexed("出入库单"));
        QVERIFY(indexed("车间领用"));
        QCOMPARE(recordIdDuplicates(), (QList<std::pair<QString, QStringList>>{{"出入库单", {"D1", "D2"}}}));
        QCOMPARE(recordIdDuplicatesMessage(),
                 QString("以下单据表中有多张单据共用同一记录编号(ID)，其明细无法区分，未能为这些表建立记录编号的唯一索引。"
                         "新保存的单据不受影响；请系统管理员核对处理：\n出入库单：D1，D2"));
        // New IDs are claimed against the table all the same.
        {
            Transaction tx(c);
            QVERIFY(RecordIDs(c, {"出入库单"}).claim("D1") != "D1");
        }

        // The next start finds them still there: reported again, logged once a run.
        c.open(t.settings());
        QCOMPARE(recordIdDuplicates().size(), 1);
        t.exec("delete from 出入库单 where 单据编号 in ('RK-3', 'RK-4', 'RK-6')");
        c.open(t.settings());
        QVERIFY(indexed("出入库单"));
        QVERIFY(recordIdDuplicates().isEmpty());
        QCOMPARE(recordIdDuplicatesMessage(), QString());
    }


    void voucherDateText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("as stored") << "2026-03-05" << QVariant("2026-03-05");
        QTest::newRow("slashes") << " 2026/3/5" << QVariant("2026-03-05");
        QTest::newRow("with time") << "2026-3-5  9:04" << QVariant("2026-03-05 09:04:00");
        QTest::newRow("no date, kept") << "2026-02-30" << QVariant("2026-02-30");
        QTest::newRow("no time, kept") << "2026-03-05 noon" << QVariant("2026-03-05 noon");
        QTest::newRow("empty") << "  " << QVariant(QMetaType::fromType<QString>());
    }

    void voucherDateText()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, stored);
        const QVariant got = VoucherWriter::dateText(text);
        QCOMPARE(got.isNull(), stored.isNull());
        QCOMPARE(got.toString(), stored.toString());
    }

    void typedVoucherRows()
    {
        TestDb t;
        PinnedClock pin(utc(2026, 3, 5, 2, 4, 6));
        VoucherWriter w(t.conn());
        Transaction tx(t.conn());
        VoucherHeader h;
        h.refNo = "CGJH-260305-001";
        h.refID = "R1";
        h.reason = "采购进货";
        h.date = "2026/3/5";
        h.maker = "001.张三";
        h.category = "入库";
        h.auditDate = "2026-3-5";
        h.partner = "DW1.某厂";
        const QString id = makeRecordID();
        VoucherLine l;
        l.goodsNo = "HP1";
        l.name = "螺丝";
        l.price = "2.5";
        l.qty = "12";
        l.amount = 30.00004;
        l.auxQty = "";
        l.stockBefore = "0";
        l.stockAfter = 12;
        l.kind = "入库";
        l.ratio = "6";
        w.writeLine(id, l);
        l.qty = "1.23456";
        w.writeLine(id, l);
        l.qty = "twelve";
        QVERIFY_THROWS_EXCEPTION(DbError, w.writeLine(id, l));
        const VoucherRef ref = w.writeHeader(VoucherIn, h, id);
        tx.commit();

        DataSet r(&t.conn());
        r.setSql("select * from 出入库单");
        r.open();
        QCOMPARE(textOf(r, "ID"), ref.id);
        QCOMPARE(textOf(r, "单据编号"), QString("RK-260305-001"));
        QCOMPARE(textOf(r, "引用类别"), QString("采购进货"));
        QCOMPARE(textOf(r, "原因"), QString("采购进货"));
        QCOMPARE(textOf(r, "制单日期"), QString("2026-03-05"));
        QCOMPARE(textOf(r, "审核日期"), QString("2026-03-05"));
        QCOMPARE(textOf(r, "时间"), QString("10:04:06"));
        QCOMPARE(textOf(r, "是否红冲"), QString("False"));
        QVERIFY(r.fieldByName("审核人").isNull());
        QVERIFY(r.fieldByName("相关部门").isNull());
        r.setSql("select * from 出入库明细 order by 流水号");
        r.open();
        QCOMPARE(r.recordCount(), 2);
        QCOMPARE(textOf(r, "ID"), ref.id);
        QCOMPARE(textOf(r, "单价"), QString("2.5"));
        QCOMPARE(textOf(r, "数量"), QString("12"));
        QCOMPARE(textOf(r, "金额"), QString("30"));
        QCOMPARE(textOf(r, "结存"), QString("12"));
        QCOMPARE(textOf(r, "原有库存数量"), QString("0"));
        QCOMPARE(textOf(r, "换算比率"), QString("6"));
        QVERIFY(r.fieldByName("辅助数量").isNull());
        r.next();
        QCOMPARE(textOf(r, "数量"), QString("1.2346")); // a currency value
    }

    void failedSaveLeavesNoVoucher()
    {
        TestDb t;
        VoucherWriter w(t.conn());
        try {
            Transaction tx(t.conn());
            const VoucherRef ref = w.writeHeader(VoucherOut, {});
            VoucherLine l;
            l.qty = "x";
            w.writeLine(ref.id, l);
            tx.commit();
            QFAIL("a line with a quantity of \"x\" was written");
        } catch (const DbError &) {
        }
        QCOMPARE(t.scalar("select count(*) from 出入库单").toInt(), 0);
    }
};

ORV_DB_TEST_MAIN(TestDocNumbers)
#include "tst_db_docnumbers.moc"
