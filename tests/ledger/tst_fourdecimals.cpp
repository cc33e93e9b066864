// Four decimals: round4's shortcut against the digits of the shortest form, and the exact sums,
// products, quotients and means, ties on either side of the binary result.
#include "ledger/fourdecimals.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace orv;

namespace {
bool sameDouble(double a, double b) { return (a == b && std::signbit(a) == std::signbit(b)) || (a != a && b != b); }

// The same double, a zero's sign included: QCOMPARE takes -0.0 for 0.0 and lets a value near 1e11
// be off by a tenth.
#define COMPARE_EXACTLY(actual, expected)                                                                          \
    do {                                                                                                           \
        const double a_ = (actual), e_ = (expected);                                                               \
        QVERIFY2(sameDouble(a_, e_),                                                                               \
                 qPrintable(QString("%1, expected %2").arg(a_, 0, 'g', 17).arg(e_, 0, 'g', 17)));                 \
    } while (false)

enum class Op { Sum, Product, Quotient };
} // namespace

Q_DECLARE_METATYPE(Op)

class TestFourDecimals : public QObject {
    Q_OBJECT
private slots:
    // The shortcut round4 takes away from a half gives what the digits give, and units4 the same
    // value in whole units: over values of four decimals and halves between them with their
    // neighbouring doubles, binary products of such values, and doubles of every magnitude.
    void shortcutAsTheDigits()
    {
        QRandomGenerator rng(20260307);
        QVector<double> values{0.0, -0.0, 5e-324, -5e-324, 1e-300, 0.00005, -0.00005, 99999999999.99995,
                               0x1p39, 0x1p52 / 1e4, 1e15, 1e300, HUGE_VAL, -HUGE_VAL, std::nan("")};
        for (int k = 0; k < 100000; ++k) {
            const qint64 scale = qint64(1) << rng.bounded(1, 52);
            const double units = double(qint64(rng.generate64() % quint64(scale)));
            const double sign = rng.bounded(2) ? -1 : 1;
            const double whole = sign * units / 1e4, half = sign * (units + 0.5) / 1e4;
            for (const double v : {whole, half})
                values << v << std::nextafter(v, HUGE_VAL) << std::nextafter(v, -HUGE_VAL);
            values << whole * (double(rng.bounded(1, 1000000)) / 1e4);
            values << sign * std::ldexp(rng.generateDouble(), rng.bounded(-30, 60));
        }
        for (const double v : values) {
            const double digits = round4ByDigits(v);
            QVERIFY2(sameDouble(round4(v), digits), qPrintable(QString::number(v, 'g', 17)));
            // Below 2^53 units, n / 10^4 is the double nearest to n ten-thousandths, as the digits give.
            const auto units = units4(v);
            if (!std::isfinite(v) || std::fabs(v) >= 1e15 || std::fabs(v) < 9e14)
                QCOMPARE(units.has_value(), std::isfinite(v) && std::fabs(v) < 9e14);
            if (units && std::fabs(v) < 9e11)
                QVERIFY2(double(*units) / 1e4 == digits, qPrintable(QString::number(v, 'g', 17)));
        }
    }

    // The exact result rounded half away from zero, whichever side of the half the binary result
    // falls ("binary" shows where it lies).
    void exactResults_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("expected");
        const struct {
            const char *name;
            Op op;
            double a, b, expected;
        } cases[] = {
            {"2.25 × 0.4634 = 1.04265, binary below", Op::Product, 2.25, 0.4634, 1.0427},
            {"0.38 × 0.1475 = 0.05605, binary below", Op::Product, 0.38, 0.1475, 0.0561},
            {"156.51 × 0.595 = 93.12345, binary below", Op::Product, 156.51, 0.595, 93.1235},
            {"-2.25 × 0.4634 = -1.04265, binary nearer 0", Op::Product, -2.25, 0.4634, -1.0427},
            {"0.38 × -0.1475 = -0.05605, binary nearer 0", Op::Product, 0.38, -0.1475, -0.0561},
            {"6385.25 × 0.0094 = 60.02135, binary above", Op::Product, 6385.25, 0.0094, 60.0214},
            {"8236.7 × 0.9615 = 7919.58705, binary above", Op::Product, 8236.7, 0.9615, 7919.5871},
            {"4.5 × 22222222215.7277 = 99999999970.77465, binary below", Op::Product, 4.5, 22222222215.7277,
             99999999970.7747},
            {"8.1 × 12345679006.7025 = 99999999954.29025, binary below", Op::Product, 8.1, 12345679006.7025,
             99999999954.2903},
            {"1.5 × 66666666659.2393 = 99999999988.85895, binary on it", Op::Product, 1.5, 66666666659.2393,
             99999999988.859},
            {"-6.5 × 15384615379.2325, binary on it", Op::Product, -6.5, 15384615379.2325, -99999999965.0113},
            {"0.5 × 99999999999.9999 = 49999999999.99995", Op::Product, 0.5, 99999999999.9999, 50000000000},
            {"below the half", Op::Product, 0.3333, 0.0001, 0},
            {"× 1/3 as it reads", Op::Product, 3, 1.0 / 3, 1},
            {"588.3778 ÷ 0.8 = 735.47225, binary below", Op::Quotient, 588.3778, 0.8, 735.4723},
            {"482.9566 ÷ 0.16 = 3018.47875, binary below", Op::Quotient, 482.9566, 0.16, 3018.4788},
            {"-571.7452 ÷ 1.6 = -357.34075, binary nearer 0", Op::Quotient, -571.7452, 1.6, -357.3408},
            {"2.0853 ÷ 2 = 1.04265, binary on it", Op::Quotient, 2.0853, 2, 1.0427},
            {"10 ÷ 3", Op::Quotient, 10, 3, 3.3333},
            {"20 ÷ 3", Op::Quotient, 20, 3, 6.6667},
            {"99999999999.9997 ÷ 3", Op::Quotient, 99999999999.9997, 3, 33333333333.3332},
            {"0.0001 ÷ 99999999999.9999", Op::Quotient, 0.0001, 99999999999.9999, 0},
            // Past 2^39 a double no longer tells every four decimals apart: results whose
            // neighbours a unit away have doubles of their own, so one off by a unit shows.
            {"7.5 × 99999999999.9999 = 749999999999.99925, binary below", Op::Product, 7.5, 99999999999.9999,
             749999999999.9993},
            // Past 2^40 the doubles lie over two units apart: one result whose neighbour above has a
            // double of its own, one whose neighbour below has.
            {"12 × 99999999999.9998 past 2^40", Op::Product, 12, 99999999999.9998, 1199999999999.9976},
            {"12 × 99999999999.9978 past 2^40", Op::Product, 12, 99999999999.9978, 1199999999999.9736},
            {"10 - 0.00005 = 9.99995", Op::Sum, 10, -0.00005, 10},
            {"10 + 0.00005 = 10.00005", Op::Sum, 10, 0.00005, 10.0001},
            {"99999999999.9999 + 0.00005", Op::Sum, 99999999999.9999, 0.00005, 100000000000},
            {"0.1 + 0.2", Op::Sum, 0.1, 0.2, 0.3},
            {"past 2^39, binary below", Op::Sum, 699999999999.9993, 57315109498.8012, 757315109498.8005},
            {"past 2^39, negative", Op::Sum, -699999999999.9993, -57315109498.8012, -757315109498.8005},
        };
        for (const auto &c : cases)
            QTest::newRow(c.name) << c.op << c.a << c.b << c.expected;
    }
    void exactResults()
    {
        QFETCH(Op, op);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, expected);
        const double got = op == Op::Sum ? sum4(a, b) : op == Op::Product ? product4(a, b) : quotient4(a, b);
        COMPARE_EXACTLY(got, expected);
    }

    // (a × x + b × y) ÷ (a + b), exactly.
    void weightedMeans()
    {
        COMPARE_EXACTLY(weightedMean4(290, 6.8054, 58, 9.6557), 7.2805);   // 7.28045, binary below
        COMPARE_EXACTLY(weightedMean4(161, 8.2463, 161, 9.0824), 8.6644);  // 8.66435, binary below
        COMPARE_EXACTLY(weightedMean4(1, 1.0001, 1, 1.0002), 1.0002);      // 1.00015
        COMPARE_EXACTLY(weightedMean4(30, 4, 10, 6), 4.5);
        COMPARE_EXACTLY(weightedMean4(1, -1.0001, 1, -1.0002), -1.0002);   // -1.00015
        COMPARE_EXACTLY(weightedMean4(99999999999.9999, 99999999999.9999, 1, 0), 99999999998.9999);
        // The exact result's sign, whatever the binary one's: -0.00032, where the binary mean is +0.0038.
        COMPARE_EXACTLY(weightedMean4(272477.2401, 54495.4476, -272477.2396, 54495.4477), -0.0003);
        // -0.00002 rounds to a zero of its sign, as round4(-0.00002) does.
        COMPARE_EXACTLY(sum4(0.00002, -0.00004), -0.0);
    }

    // A total is the exact sum of its values at four decimals, past the reach of pairwise rounding,
    // and its text is written from those units: past 2^39 a double no longer tells every four
    // decimals apart, past 2^53 units it holds no longer every unit, past 2^63 a qint64 no longer
    // counts them.
    void totals_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("times"); // the values added so many times over
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        const double top = 99999999999.9999;
        const QList<double> sevenTop(7, top);
        QTest::newRow("three near the limit")
            << QList<double>{91693817072.9518, 90869110888.4447, 99602827888.6629} << 1 << 282165755850.0594
            << "282165755850.0594";
        QTest::newRow("at the limit") << QList<double>{top, 0.0001} << 1 << 100000000000.0 << "100000000000";
        QTest::newRow("at the limit, its decimals") << QList<double>{top, 215404.0709} << 1 << 100000215404.0708
                                                    << "100000215404.0708";
        QTest::newRow("past 2^39, the double of .846")
            << sevenTop + QList<double>{57315109498.8467} << 1 << 757315109498.846 << "757315109498.846";
        QTest::newRow("past 2^39, sharing that double")
            << sevenTop + QList<double>{57315109498.8466} << 1 << 757315109498.8459 << "757315109498.8459";
        QTest::newRow("past 2^39, negative") << QList<double>{-top, -top, -top, -top, -top, -top, -top, -57315109498.8466}
                                             << 1 << -757315109498.8459 << "-757315109498.8459";
        QTest::newRow("nine times the top") << QList<double>{top} << 9 << 899999999999.9991 << "899999999999.9991";
        QTest::newRow("past 2^53 units") << QList<double>(9, top) + QList<double>{99999999999.9998} << 1
                                         << 999999999999.9989 << "999999999999.9989";
        QTest::newRow("past 2^63 units") << QList<double>{top} << 100001 << 10000099999999990.0
                                         << "10000099999999989.9999";
        QTest::newRow("back to zero") << QList<double>{top, -top, 0.00004} << 1 << 0.0 << "0";
    }
    void totals()
    {
        QFETCH(QList<double>, values);
        QFETCH(int, times);
        QFETCH(double, value);
        QFETCH(QString, text);
        Total4 t;
        for (int i = 0; i < times; ++i)
            for (const double v : values)
                t.add(v);
        // Past 2^53 units the double is the binary result rounded, which may be off in its last decimals.
        if (std::fabs(value) < 0x1p53 / 1e4)
            COMPARE_EXACTLY(t.value(), value);
        QCOMPARE(t.text(), text);
    }

    // A value shown as stored: at four decimals from the decimal it reads as, whatever its size.
    void storedTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("the top") << 99999999999.9999 << "99999999999.9999";
        QTest::newRow("a sum past the limit") << 282165755850.0594 << "282165755850.0594";
        QTest::newRow("past 2^39") << 757315109498.846 << "757315109498.846";
        QTest::newRow("past 2^39, negative") << -757315109498.846 << "-757315109498.846";
        QTest::newRow("past 2^53 units") << 999999999999.9989 << "999999999999.9989";
        QTest::newRow("rounded up to the limit") << 99999999999.99995 << "100000000000";
        QTest::newRow("past a qint64's units, as it reads") << 1e15 + 0.25 << "1000000000000000.2";
        QTest::newRow("past the limit, a half up") << 100000000000.00015 << "100000000000.0002";
        QTest::newRow("past the limit, a half away from zero") << -100000000000.00005 << "-100000000000.0001";
        QTest::newRow("rounded to a negative zero") << -0.00004 << "0";
        QTest::newRow("a negative zero") << -0.0 << "0";
        QTest::newRow("past a double") << -HUGE_VAL << "-inf";
    }
    void storedTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(storedNumberText(value), text);
        // A stored value read back shows the same; a larger one (stored before the limit held) too.
        if (round4(value) == value || std::fabs(value) >= kNumberLimit)
            QCOMPARE(numberText(value), text);
    }

    // Past what 128 bits hold the binary result is rounded: no number is made up.
    void beyondReach()
    {
        COMPARE_EXACTLY(product4(1e300, 1e10), HUGE_VAL);
        COMPARE_EXACTLY(quotient4(1, 0), HUGE_VAL);
        QVERIFY(std::isnan(quotient4(0, 0)));
        COMPARE_EXACTLY(product4(1e20, 1e20), 1e40);
        QVERIFY(!units4(1e20));
        QVERIFY(!units4(HUGE_VAL));
        QCOMPARE(units4(-12.34565), std::optional<qint64>(-123457));
    }
};

QTEST_APPLESS_MAIN(TestFourDecimals)
#include "tst_fourdecimals.moc"
