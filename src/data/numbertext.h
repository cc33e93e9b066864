#pragma once
#include <QString>

namespace orv {

// The magnitude a stored quantity, price, discount or amount stays below, the totals of a document
// and a goods row's stock included: four decimals of it are held exactly both by an SQLite double
// and by PostgreSQL's NUMERIC(19,4), so a save stores the same on either database.
inline constexpr double kNumberLimit = 1e11;

// A number as the program shows it: in the general format of 15 significant digits, which shows
// every stored value (below 100,000,000,000 at four decimals) whole; a larger one (a value stored
// before that limit held, or one a save will refuse) at four decimals, rounded half away from zero
// from the decimal it reads as (its shortest form), trailing zeros dropped, never with an exponent;
// "0" for a zero of either sign.
QString numberText(double d);

// The general decimal format, for the texts that take it at any size (the in/out ledger's totals,
// a print's sums, a stock taking's message): at most 15 significant digits, no trailing zeros, "."
// as the decimal point (1/3 -> 0.333333333333333), "0" for a zero; from 1e15 with an exponent. A
// result beyond what a double holds is written "inf" (or "-inf"), never as a number it is not.
// Every other number shows through numberText() or storedNumberText(), its four decimals at any size.
QString generalNumber(double v);

// A value counted in whole ten-thousandths (a sum added up exactly) in the same form: its four
// decimals at any size, trailing zeros dropped (7573151094988461 is "757315109498.8461", 1000000 is
// "100"). Written from the count itself: past 2^39 (549,755,813,888) a double no longer tells every
// four-decimal value apart, and its text may read a neighbour.
QString unitsText(__int128 units);

// A decimal written out in full, as a server writes an exact sum ("-757315109498.80010000"), in the
// same form, rounded half away from zero by its digits; another text (a "NaN") as it is.
QString decimalText(const QString &text);

} // namespace orv
