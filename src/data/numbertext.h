#pragma once
#include <QString>

namespace orv {

// A number as the program shows it: in the general format of 15 significant digits, which shows
// every stored value (below 100,000,000,000 at four decimals) whole; a larger one (a sum, or a
// value stored before that limit held) at four decimals, trailing zeros dropped, never with an
// exponent.
QString numberText(double d);

} // namespace orv
