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
            {"10 - 0.00005 = 9.99995", Op::Sum, 10, -0.00005, 10},
            {"10 + 0.00005 = 10.00005", Op::Sum, 10, 0.00005, 10.0001},
            {"99999999999.9999 + 0.00005", Op::Sum, 99999999999.9999, 0.00005, 100000000000},
            {"0.1 + 0.2", Op::Sum, 0.1, 0.2, 0.3},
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

    // A total is the exact sum of its values at four decimals, past the reach of pairwise rounding.
    void totals()
    {
        Total4 t;
        for (const double v : {91693817072.9518, 90869110888.4447, 99602827888.6629})
            t.add(v);
        COMPARE_EXACTLY(t.value(), 282165755850.0594);
        QCOMPARE(text4(t.value()), QString("282165755850.0594"));
        QCOMPARE(text4(99999999999.9999), QString("99999999999.9999"));
        QCOMPARE(text4(-0.00004), QString("0"));
        Total4 many;
        for (int i = 0; i < 9; ++i)
            many.add(99999999999.9999);
        QCOMPARE(text4(many.value()), QString("899999999999.9991"));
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
