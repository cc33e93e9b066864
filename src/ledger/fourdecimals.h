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
// A result is the nearest double of its four decimals. Out of reach of 128-bit whole numbers (far
// beyond the numbers a document stores, which refuses them anyway) it is the binary result rounded.
#include <QtGlobal>
#include <optional>

namespace orv {

double round4(double v);
// round4(v) as whole 0.0001s; none for a value that is not finite or beyond what a qint64 holds.
std::optional<qint64> units4(double v);

double sum4(double a, double b);
double product4(double a, double b);
double quotient4(double a, double b);
// (a × x + b × y) ÷ (a + b): x and y weighted by a and b.
double weightedMean4(double a, double x, double b, double y);

// round4 by the digits of the shortest form alone, without the shortcut round4 takes for a value
// that lies clear of a half: what round4 is checked against.
double round4ByDigits(double v);

} // namespace orv
