#pragma once
#include <QString>

namespace orv {

// The magnitude a stored quantity, price, discount or amount stays below, the totals of a document
// and a goods row's stock included: four decimals of it are held exactly both by an SQLite double
// and by PostgreSQL's NUMERIC(19,4), so a save stores the same on either database.
inline constexpr double kNumberLimit = 1e11;

// A number as the program shows it: in the general format of 15 significant digits, which shows
// every stored value (below 100,000,000,000 at four decimals) whole; a larger one (a sum, or a
// value stored before that limit held) at four decimals, trailing zeros dropped, never with an
// exponent.
QString numberText(double d);

} // namespace orv
