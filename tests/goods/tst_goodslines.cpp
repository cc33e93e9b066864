// The goods line grid: lines handed over by the picker, the merge of a goods already in the
// grid, totals, deleted lines and in-place entry.
#include "app/appglobals.h"
#include "goods/goodslines.h"
#include "ledger/vouchers.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace orv;

namespace {
bool sameDouble(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

// What the picker leaves in gRepFit for one goods, TargetRow raised as it raises it.
void handOver(repairFit &fit, const QString &no, const QString &name, const QString &place, const QString &qty = "1",
              const QString &price = "10")
{
    fit.GoodsNo = no;
    fit.GoodsName = name;
    fit.Place = place;
    fit.Spec = "规格" + no;
    fit.Unit = "件";
    fit.AuxUnit = "箱";
    fit.Qty = qty;
    fit.AuxQty = "0.25";
    fit.Price = price;
    fit.Amount = generalNumber(qty.toDouble() * price.toDouble());
    fit.GoodsID = "ID" + no;
    fit.Barcode = "BC" + no;
    fit.Supplier = "DW1.供";
    fit.Category = "五金";
    fit.Ratio = "4";
    fit.PurchasePrice = "9";
    fit.TargetRow += 1;
}
} // namespace

class TestGoodsLines : public QObject {
    Q_OBJECT
private slots:
    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("quarter") << 1.0 / 4 << "0.25";
        QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("whole") << 20.0 << "20";
        QTest::newRow("ten tenths") << 10 * 0.1 << "1";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative") << -2.5 << "-2.5";
    }
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(generalNumber(value), text);
    }

    // A computed number shows what is stored: four decimals, no exponent, beyond the range too
    // (refused by a save as out of range), "inf" past a double.
    void storedNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("third") << 1.0 / 3 << "0.3333";
        QTest::newRow("2e-05") << 2e-05 << "0";
        QTest::newRow("6e-05") << 6e-05 << "0.0001";
        QTest::newRow("negative") << -0.00004 << "0";
        QTest::newRow("the edge") << 99999999999.9999 << "99999999999.9999";
        QTest::newRow("past the edge") << 1e15 << "1000000000000000";
        QTest::newRow("past the edge, its decimals") << 282165755850.0594 << "282165755850.0594";
        QTest::newRow("past a double") << HUGE_VAL << "inf";
    }
    void storedNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(storedNumberText(value), text);
        QCOMPARE(readNumber(text) == NumberText::Number, withinLimit(value));
    }

    // Four decimals, half away from zero, of the decimal typed, whichever side of the half its
    // binary form falls (12.34565 is 12.3456499… in binary, 1.23455 is 1.2345500…1).
    void decimalRounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        const struct {
            double value, rounded;
        } cases[] = {
            {12.34565, 12.3457},   {-12.34565, -12.3457}, {0.00015, 0.0002},   {1097.65575, 1097.6558},
            {37.03695, 37.037},    {1.23455, 1.2346},     {0.33335, 0.3334},   {7.77775, 7.7778},
            {9.99995, 10},         {-0.00005, -0.0001},   {1.00004, 1},        {-0.00004, -0.0},
            {0.1 + 0.2, 0.3},      {2.5, 2.5},            {99999999999.99995, 100000000000},
            {1e-300, 0},           {1e300, 1e300},
        };
        for (const auto &c : cases)
            QTest::addRow("%.17g", c.value) << c.value << c.rounded;
    }
    void decimalRounding()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QVERIFY2(sameDouble(round4(value), rounded), qPrintable(QString::number(round4(value), 'g', 17)));
    }

    // Products from the factors as stored (12.34565 is stored as 12.3457), exact and rounded half
    // away from zero, whichever side of the half the binary product falls.
    void storedProducts_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("product");
        QTest::newRow("12.3457 × 3") << 12.34565 << 3.0 << 37.0371;
        QTest::newRow("1000000 × 1") << 1000000.0 << 1.00004 << 1000000.0;
        QTest::newRow("1000000 × 0.0001") << 1000000.0 << 0.00005 << 100.0;
        QTest::newRow("1.2346 × 3") << 1.23456789 << 3.0 << 3.7038;
        QTest::newRow("数量 2.25 × 单价 0.4634 = 1.04265") << 2.25 << 0.4634 << 1.0427;
        QTest::newRow("0.38 × 0.1475 = 0.05605") << 0.38 << 0.1475 << 0.0561;
        QTest::newRow("金额 156.51 × 折扣 0.595 = 93.12345") << 156.51 << 0.595 << 93.1235;
        QTest::newRow("-2.25 × 0.4634") << -2.25 << 0.4634 << -1.0427;
        QTest::newRow("4.5 × 22222222215.7277 = 99999999970.77465") << 4.5 << 22222222215.7277 << 99999999970.7747;
        QTest::newRow("1.5 × 66666666659.2393 = 99999999988.85895") << 1.5 << 66666666659.2393 << 99999999988.859;
        QTest::newRow("8236.7 × 0.9615 = 7919.58705") << 8236.7 << 0.9615 << 7919.5871;
    }
    void storedProducts()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, product);
        QCOMPARE(storedProduct(a, b), product);
        QCOMPARE(storedProduct(b, a), product);
    }

    void parsing()
    {
        QCOMPARE(parseNumber("12.5"), std::optional<double>(12.5));
        QCOMPARE(parseNumber(".5"), std::optional<double>(0.5));
        QCOMPARE(parseNumber("5."), std::optional<double>(5));
        for (const QString bad : {"", ".", "abc", "1.2.3", "nan", "inf"})
            QVERIFY2(!parseNumber(bad), qPrintable(bad));
        QVERIFY_THROWS_EXCEPTION(ConversionError, toNumber("."));

        // The typed form is the pattern below, read with ASCII blanks and digits: checked against
        // it over texts made of its own characters and a few others.
        const QRegularExpression form(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
        const QString alphabet = QStringLiteral("0 9.e+-E\t\n\v\f\rx１\u3000\u00a0");
        QRandomGenerator rng(48);
        for (int k = 0; k < 20000; ++k) {
            QString text;
            for (int len = rng.bounded(8); len > 0; --len)
                text += alphabet[rng.bounded(int(alphabet.size()))];
            bool ok = false;
            const double v = text.trimmed().toDouble(&ok);
            const bool expected = form.match(text).hasMatch() && ok && std::isfinite(v);
            QVERIFY2(parseNumber(text).has_value() == expected, qPrintable(text.toUtf8().toPercentEncoding()));
            if (expected)
                QVERIFY2(sameDouble(*parseNumber(text), v), qPrintable(text));
        }
        // The value read is toDouble()'s to the last bit: long mantissas, exponents at both ends
        // of the range and past them.
        for (int k = 0; k < 20000; ++k) {
            QString digits;
            for (int len = 1 + rng.bounded(25); len > 0; --len)
                digits += QChar(u'0' + rng.bounded(10));
            digits.insert(rng.bounded(int(digits.size()) + 1), u'.');
            const QString text = QString(rng.bounded(2) ? " " : "") + QString("+- ").at(rng.bounded(3)).unicode() + digits +
                                 (rng.bounded(3) ? QString("e%1").arg(int(rng.bounded(660)) - 340) : QString()) + "\t";
            bool ok = false;
            const double v = text.trimmed().toDouble(&ok);
            const std::optional<double> read = parseNumber(text);
            if (digits == ".") {
                QVERIFY(!read);
                continue;
            }
            QVERIFY2(read.has_value() == (ok && std::isfinite(v)), qPrintable(text));
            if (read)
                QVERIFY2(sameDouble(*read, v), qPrintable(text + QString(": %1 against %2").arg(*read, 0, 'g', 17).arg(v, 0, 'g', 17)));
        }
    }

    void takesAndMerges()
    {
        GoodsLineGrid grid;
        repairFit fit;
        QCOMPARE(grid.gridRowCount(), 2);
        QVERIFY(!grid.hasLines());

        handOver(fit, "HP1", "螺丝", "一号库");
        auto t = grid.take(fit);
        QCOMPARE(t.row, 1);
        QVERIFY(!t.existing);
        QVERIFY(t.openEditor);
        QCOMPARE(grid.gridRowCount(), 3);
        QCOMPARE(grid.cell(1, 0), QString("1"));
        const QStringList row1{"1", "HP1", "螺丝", "规格HP1", "件", "箱", "0.25", "1", "10", "10", "IDHP1", "BCHP1",
                               "一号库", "DW1.供", "五金", "4"};
        for (int c = 0; c < row1.size(); ++c)
            QCOMPARE(grid.cell(1, c), row1[c]);

        handOver(fit, "HP2", "螺母", "一号库");
        QCOMPARE(grid.take(fit).row, 2);

        // The same goods again: no line is added, its line is selected, TargetRow steps back.
        handOver(fit, "HP1", "螺丝", "一号库");
        QCOMPARE(fit.TargetRow, 3);
        t = grid.take(fit);
        QCOMPARE(t.row, 1);
        QVERIFY(t.existing);
        QVERIFY(t.openEditor);
        QCOMPARE(fit.TargetRow, 2);
        QCOMPARE(grid.gridRowCount(), 4);

        // The next new line still lands right below the last one; the same code elsewhere is new.
        handOver(fit, "HP1", "螺丝", "二号库");
        t = grid.take(fit);
        QCOMPARE(t.row, 3);
        QVERIFY(!t.existing);
        QCOMPARE(grid.cell(3, 0), QString("3"));
        QCOMPARE(grid.find("HP1", "螺丝", "二号库"), 3);
        QCOMPARE(grid.find("hp1", "螺丝", "二号库"), 0);
    }

    void deletedLineKeepsNumbers()
    {
        GoodsLineGrid grid;
        repairFit fit;
        handOver(fit, "A", "甲", "库", "2", "3");
        grid.take(fit);
        handOver(fit, "B", "乙", "库", "1", "4.5");
        grid.take(fit);
        auto totals = grid.totals();
        QCOMPARE(totals.amount, QString("10.5"));
        QCOMPARE(totals.qty, QString("3"));
        QCOMPARE(totals.counted, 2);

        grid.blankLine(1);
        QVERIFY(grid.isBlank(1));
        QCOMPARE(grid.cell(1, 0), QString("1"));
        totals = grid.totals();
        QCOMPARE(totals.amount, QString("4.5"));
        QCOMPARE(totals.counted, 1);
        QVERIFY(grid.hasLines());
        // A deleted line is no longer found: picking its goods again appends it anew.
        handOver(fit, "A", "甲", "库");
        QCOMPARE(grid.take(fit).row, 3);

        grid.clearLines();
        QCOMPARE(grid.gridRowCount(), 2);
        QVERIFY(!grid.hasLines());
        QCOMPARE(grid.cell(1, 0), QString("1")); // only the lines' columns are blanked
        QCOMPARE(grid.totals().amount, QString("0"));
    }

    void totalsNameTheBadCell()
    {
        GoodsLineGrid grid;
        repairFit fit;
        handOver(fit, "A", "甲", "库");
        grid.take(fit);
        grid.setCell(1, grid.columns().auxQty, ".");
        try {
            grid.totals();
            QFAIL("a lone point is no number");
        } catch (const ConversionError &e) {
            QCOMPARE(e.text(), QString("."));
        }
    }

    void inPlaceEntry()
    {
        GoodsLineGrid grid;
        repairFit fit;
        handOver(fit, "A", "甲", "库", "1", "2.5");
        grid.take(fit);
        const GoodsLineColumns &c = grid.columns();
        QVERIFY(grid.flags(grid.index(0, c.qty)) & Qt::ItemIsEditable);
        QVERIFY(!(grid.flags(grid.index(0, c.amount)) & Qt::ItemIsEditable));
        QVERIFY(!(grid.flags(grid.index(1, c.qty)) & Qt::ItemIsEditable)); // the empty row
        QVERIFY(grid.setData(grid.index(0, c.qty), "8"));
        QCOMPARE(grid.cell(1, c.amount), QString("20"));
        QVERIFY(!grid.setData(grid.index(0, c.qty), "8a"));
        QCOMPARE(grid.cell(1, c.qty), QString("8"));
        // An emptied price keeps the old amount until a price is typed again.
        QVERIFY(grid.setData(grid.index(0, c.price), ""));
        QCOMPARE(grid.cell(1, c.amount), QString("20"));
        QVERIFY(grid.setData(grid.index(0, c.price), "0.5"));
        QCOMPARE(grid.cell(1, c.amount), QString("4"));
        // The amount of the quantity and price as stored, in the same format.
        QVERIFY(grid.setData(grid.index(0, c.qty), "12.34565"));
        QVERIFY(grid.setData(grid.index(0, c.price), "3"));
        QCOMPARE(grid.cell(1, c.amount), QString("37.0371"));
        QVERIFY(grid.setData(grid.index(0, c.qty), "0.00001"));
        QCOMPARE(grid.cell(1, c.amount), QString("0"));
        QCOMPARE(grid.totals().amount, QString("0"));
        QCOMPARE(grid.totals().qty, QString("0"));
    }

    void salesLayout()
    {
        GoodsLineGrid grid(GoodsLineLayout::Sales19);
        QCOMPARE(grid.columnCount(), 19);
        QCOMPARE(grid.headerData(10, Qt::Horizontal).toString(), QString("折后金额"));
        repairFit fit;
        handOver(fit, "A", "甲", "库");
        grid.take(fit);
        const GoodsLineColumns &c = grid.columns();
        QCOMPARE(grid.cell(1, c.auxUnit), QString("箱"));
        QCOMPARE(c.auxUnit, 16);
        QCOMPARE(grid.cell(1, 17), QString("9"));
        QCOMPARE(grid.cell(1, 18), QString("4"));
        grid.writeEdited(1, {"2", "0.5", "10", "20", "0.9", "18"});
        QCOMPARE(grid.cell(1, 5), QString("0.9"));
        QCOMPARE(grid.cell(1, 10), QString("18"));
        QCOMPARE(grid.cell(1, 9), QString("20"));
    }

    void strayTargetRowLandsInTheEmptyRow()
    {
        GoodsLineGrid grid;
        repairFit fit;
        handOver(fit, "A", "甲", "库");
        grid.take(fit);
        fit.TargetRow = 0; // a window that forgot to count: nothing is overwritten or lost
        handOver(fit, "B", "乙", "库");
        QCOMPARE(fit.TargetRow, 1);
        QCOMPARE(grid.take(fit).row, 2);
        QCOMPARE(grid.cell(1, 1), QString("A"));
        QCOMPARE(fit.TargetRow, 2);
    }
};

QTEST_MAIN(TestGoodsLines)
#include "tst_goodslines.moc"
