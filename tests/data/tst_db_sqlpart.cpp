// Pieces of SQL put together keep their values with their texts, however they are joined, and run
// through statements kept by their texts.
#include "testdb.h"
#include "data/sqlpart.h"

using namespace orv;
using namespace orv::test;

namespace {
// A part with one bound value, cast in SQL so each database gives an integer column.
SqlPart integer(int v) { return SqlPart::value(v, QStringLiteral("cast(? as integer)")); }

// The first row the part gives, its cells joined by '|'.
QString firstRow(KeptStatements &kept, const SqlPart &part)
{
    // Runs the statement kept for part.sql with this part's own values. The column count is taken
    // from that statement.
    StatementResult &q = kept.exec(part);
    QStringList cells;
    // Only the first row is read. A result with no rows gives an empty string.
    if (q.next())
        for (qsizetype i = 0; i < kept.of(part.sql).columnNames().size(); ++i)
            cells << (q.isNull(int(i)) ? QStringLiteral("NULL") : q.value(int(i)).toString());
    // Ends the result so the same kept statement can run again with other values.
    q.finish();
    return cells.join('|');
}
} // namespace

class TestSqlPart : public QObject {
    Q_OBJECT
private slots:
    void valuesStandWhereTheirTextsStand()
    {
        TestDb t;
        KeptStatements kept(t.conn());
        const SqlPart five = integer(5);
        const SqlPart pair = integer(2) + ", " + integer(3);
        const auto slot = [](int n) { return SqlPart::slot(n, QStringLiteral("cast(? as integer)")); };
        // A null int value, so coalesce below falls back to 9.
        const QVariant noNumber(QMetaType::fromType<int>());
        // slot(1) stands twice. filled({10, 20}) puts 20 in both slot(1) places and 10 in slot(0),
        // giving 20, 6 and 10 + 20 = 30.
        const SqlPart shape = "select " + slot(1) + ", " + integer(6) + ", " + slot(0) + " + " + slot(1);
        const struct {
            const char *name;
            SqlPart part;
            QString row;
        } cases[] = {
            {"text between values", "select " + integer(1) + ", " + integer(2), "1|2"},
            {"a part with values after text", "select " + pair + ", " + integer(4), "2|3|4"},
            {"a part before one with values", "select " + (integer(1) + ", ") + pair, "1|2|3"},
            {"one part twice", "select " + five + ", " + five + " + " + integer(2) + ", " + five, "5|7|5"},
            {"joined", "select " + SqlPart::joined({integer(7), pair, integer(8)}, ", "), "7|2|3|8"},
            {"an expression around its value",
             "select " + SqlPart::value(noNumber, "coalesce(cast(? as integer), 9)") + ", " +
                 SqlPart::value(4, "cast(? as integer) * 2"),
             "9|8"},
            {"slots filled", shape.filled({10, 20}), "20|6|30"},
            {"slots filled again", shape.filled({1, 2}), "2|6|3"},
        };
        // firstRow runs a second time only to build the failure message.
        for (const auto &c : cases)
            QVERIFY2(firstRow(kept, c.part) == c.row,
                     qPrintable(QString(c.name) + ": " + firstRow(kept, c.part)));
    }

    // The statement of a text is prepared once and runs with each part's own values; another text
    // is another statement.
    void aStatementIsKeptByItsText()
    {
        TestDb t;
        KeptStatements kept(t.conn());
        const SqlPart one = "select " + integer(1) + ", " + integer(2);
        const SqlPart other = "select " + integer(3) + ", " + integer(4);
        // Different values but the same text, so both parts should share one kept statement.
        QCOMPARE(one.sql, other.sql);
        QCOMPARE(firstRow(kept, one), QString("1|2"));
        Statement *const first = &kept.of(one.sql);
        QCOMPARE(firstRow(kept, other), QString("3|4"));
        QCOMPARE(&kept.of(other.sql), first);
        const SqlPart wider = other + ", " + integer(5);
        QCOMPARE(firstRow(kept, wider), QString("3|4|5"));
        // The extra value lengthens the text, so a second statement is prepared.
        QVERIFY(&kept.of(wider.sql) != first);
    }
};

ORV_DB_TEST_MAIN(TestSqlPart)
#include "tst_db_sqlpart.moc"
