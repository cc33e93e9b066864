/*
 * Checks how orv::storedDate turns typed date text into its stored yyyy-MM-dd form. Each data row
 * pairs an input with the expected text, or with a null string where no date may come out.
 */
#include "common/dates.h"

#include <QtTest>

using namespace orv;

class TstDates : public QObject
{
    Q_OBJECT
private slots:
    void storedDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored"); // null: no date
        QTest::newRow("as stored") << "2026-03-05" << "2026-03-05";
        QTest::newRow("blanks around") << "  2026-03-05 " << "2026-03-05";
        QTest::newRow("short parts") << "2026-3-5" << "2026-03-05";
        QTest::newRow("slashes") << "2026/3/5" << "2026-03-05";
        QTest::newRow("dots") << "2026.12.31" << "2026-12-31";
        QTest::newRow("digits only") << "20260305" << "2026-03-05";
        QTest::newRow("leap day") << "2024-02-29" << "2024-02-29";
        // Well-shaped text still gives no date when the calendar has no such day, while the leap
        // day above is kept.
        QTest::newRow("no such day") << "2026-02-30" << QString();
        QTest::newRow("shaped, not digits") << "2026-0a-05" << QString();
        QTest::newRow("sign in the year") << "+026-03-05" << QString();
        QTest::newRow("with a time") << "2026-03-05 9:04" << QString();
        QTest::newRow("empty") << "" << QString();
    }

    void storedDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        const std::optional<QString> got = orv::storedDate(text);
        // Only isNull marks "no date", so presence is checked first and the value only when one
        // came back.
        QCOMPARE(got.has_value(), !stored.isNull());
        if (got)
            QCOMPARE(*got, stored);
    }
};

QTEST_GUILESS_MAIN(TstDates)
#include "tst_dates.moc"
