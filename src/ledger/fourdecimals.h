#pragma once
// Four decimals, the scale of every stored quantity, price and amount. A double stands for the
// decimal it reads as (its shortest form: the digits typed or stored), and what is computed from
// such values is the exact decimal result rounded half away from zero, the same on either
// database: 2.25 × 0.4634 is 1.04265 and stored as 1.0427, where the binary product lies just
// below the half and would round down.
//
//   round4(12.34565) == 12.3457          units4(12.34565) == 123457
//   product4(2.25, 0.4634) == 1.0427     quotient4(2.0853, 2) == 1.0427
//   sum4(10, -0.00005) == 10             weightedMean4(1, 1.0001, 1, 1.0002) == 1.0002
//
// A result is the nearest double of its four decimals while it stays below 2^53 ten-thousandths
// (about 900,719,925,474.0992); from there on, and where 128-bit whole numbers cannot hold the
// exact computation, it is the binary result rounded (round4), which may be off in its last
// decimals. A double tells every four-decimal value apart only below 2^39 (549,755,813,888): past
// it two neighbours may share one double, whose text then reads either (757315109498.8459 has the
// double of 757315109498.846). So a sum is written from its exact units (Total4::text), never from
// its double. A document refuses such values anyway: every value it stores stays below
// kNumberLimit.
#include "data/numbertext.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace orv {

// kNumberLimit (data/numbertext.h) bounds every value a save stores.
// Whether v stays within kNumberLimit as stored (at four decimals): 99999999999.99995 would be
// stored as 100000000000.
bool withinLimit(double v);

double round4(double v);
// round4(v) as whole 0.0001s; none for a value that is not finite or beyond what a qint64 holds.
std::optional<qint64> units4(double v);

double sum4(double a, double b);
double product4(double a, double b);
double quotient4(double a, double b);
// (a × x + b × y) ÷ (a + b): x and y weighted by a and b.
double weightedMean4(double a, double x, double b, double y);

// The exact sum of many values, each taken at four decimals (round4), whatever their number: a
// document's totals, where adding pairwise and rounding each time could drift.
class Total4 {
public:
    void add(double v);
    // The nearest double of the sum (from a value past what a qint64 holds in ten-thousandths on,
    // the binary sum).
    double value() const;
    // The sum as a totals row or field shows it: written from its exact units (unitsText), its four
    // decimals at any size; storedNumberText(value()) where it is not exact.
    QString text() const;

private:
    __int128 m_units = 0;
    double m_binary = 0; // the binary sum, once a value is out of the units' reach
    bool m_exact = true;
};

// A value as a field, cell or message shows it stored: rounded to four decimals (units4), in the
// form of numberText() (data/numbertext.h): trailing zeros dropped, never an exponent, beyond
// kNumberLimit with its four decimals too (a value a save refuses as out of range); "0" for a zero
// of either sign; "inf" past what a double holds.
QString storedNumberText(double v);

// round4 by the digits of the shortest form alone, without the shortcut round4 takes for a value
// that lies clear of a half: what round4 is checked against.
double round4ByDigits(double v);

} // namespace orv
