#include "ledger/fourdecimals.h"
#include "data/numbertext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace orv {

namespace {
using Int = __int128;

// n × 10^e, exactly.
struct Exact {
    Int n = 0;
    int e = 0;
};

constexpr int kMaxPow = 38; // 10^38 < 2^127
constexpr auto kPow10 = [] {
    std::array<Int, kMaxPow + 1> p{};
    p[0] = 1;
    for (int k = 1; k <= kMaxPow; ++k)
        p[size_t(k)] = p[size_t(k - 1)] * 10;
    return p;
}();

// n × 10^k (k >= 0); false when it would not fit.
bool scaleUp(Int &n, int k)
{
    if (n == 0)
        return true;
    return k <= kMaxPow && !__builtin_mul_overflow(n, kPow10[size_t(k)], &n);
}

Int magnitude(Int n) { return n < 0 ? -n : n; }

// num ÷ den rounded half away from zero; den != 0.
template <typename T> T roundedQuotient(T num, T den)
{
    T q = num / den;
    const T r = num % den;
    const T ar = r < 0 ? -r : r, ad = den < 0 ? -den : den;
    if (ar >= ad - ar)
        q += (num < 0) != (den < 0) ? -1 : 1;
    return q;
}

// num × 10^k ÷ den, rounded half away from zero, as whole units; none where 128 bits fall short.
std::optional<qint64> unitsOf(Int num, int k, Int den)
{
    if (den == 0)
        return std::nullopt;
    if (k >= 0) {
        if (!scaleUp(num, k))
            return std::nullopt;
    } else if (!scaleUp(den, -k)) {
        // |den| × 10^-k is past 2^127: a numerator below a quarter of that rounds to 0.
        if (magnitude(num) < (Int(1) << 125))
            return 0;
        return std::nullopt;
    }
    constexpr Int kLow = std::numeric_limits<qint64>::min(), kHigh = std::numeric_limits<qint64>::max();
    Int q;
    if (num > kLow && num <= kHigh && den > kLow && den <= kHigh) // the common case, in 64 bits
        q = roundedQuotient<qint64>(qint64(num), qint64(den));
    else
        q = roundedQuotient<Int>(num, den);
    if (q < kLow || q > kHigh)
        return std::nullopt;
    return qint64(q);
}

// v × 10^4 rounded where the shortest form of v is sure to round alike: the product lies within
// |x|·2^-52 of that form times 10^4 (its own rounding and the form's distance from v), so one
// clear of the half by more rounds the same. Within 2^52 both are whole numbers a double holds.
std::optional<qint64> quickUnits(double v)
{
    const double x = v * 1e4;
    const double ax = std::fabs(x);
    if (!(ax < 0x1p52))
        return std::nullopt;
    const auto whole = qint64(ax);
    const double fraction = ax - double(whole);
    if (std::fabs(fraction - 0.5) <= ax * 0x1p-50)
        return std::nullopt;
    const qint64 n = whole + (fraction > 0.5 ? 1 : 0);
    return x < 0 ? -n : n;
}

// The decimal a finite v reads as.
std::optional<Exact> exactOf(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    // Most values hold four decimals or fewer: n × 10^-4 reads back as v, and below 2^39 no other
    // decimal of as few digits lies within v's ulp (under 10^-4), so it is v's shortest form.
    const double x = v * 1e4;
    if (std::fabs(x) < 0x1p52) {
        const auto n = qint64(x < 0 ? x - 0.5 : x + 0.5);
        if (double(n) / 1e4 == v)
            return Exact{n, -4};
    }
    char text[40]; // "-d.dddddddddddddddde-308"
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific);
    if (ec != std::errc())
        return std::nullopt;
    Exact out;
    const char *p = text + (*text == '-' ? 1 : 0);
    int fractionDigits = 0;
    bool inFraction = false;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            inFraction = true;
            continue;
        }
        out.n = out.n * 10 + (*p - '0');
        fractionDigits += inFraction ? 1 : 0;
    }
    int exponent = 0;
    if (p < end)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    out.e = exponent - fractionDigits;
    if (*text == '-')
        out.n = -out.n;
    return out;
}

// a and b over one exponent, the lower; false when it would not fit.
bool aligned(Exact &a, Exact &b)
{
    const int e = std::min(a.e, b.e);
    const bool fits = scaleUp(a.n, a.e - e) && scaleUp(b.n, b.e - e);
    a.e = b.e = e;
    return fits;
}

std::optional<Exact> sumOf(const Exact &x, const Exact &y)
{
    Exact a = x, b = y;
    if (!aligned(a, b) || __builtin_add_overflow(a.n, b.n, &a.n))
        return std::nullopt;
    return a;
}

std::optional<Exact> productOf(const Exact &a, const Exact &b)
{
    Int n;
    if (__builtin_mul_overflow(a.n, b.n, &n))
        return std::nullopt;
    return Exact{n, a.e + b.e};
}

// a ÷ b at four decimals.
std::optional<qint64> quotientUnits(const std::optional<Exact> &a, const std::optional<Exact> &b)
{
    if (!a || !b)
        return std::nullopt;
    return unitsOf(a->n, a->e - b->e + 4, b->n);
}

constexpr qint64 kExactUnits = qint64(1) << 53;

// The double of `units`; past what it holds exactly, `binary` rounded. The sign is the exact
// result's: a zero alone keeps the binary result's, as rounding that result did.
double resultOf(const std::optional<qint64> &units, double binary)
{
    if (!units || *units <= -kExactUnits || *units >= kExactUnits)
        return round4(binary);
    if (*units == 0)
        return std::copysign(0.0, binary);
    return double(*units) / 1e4;
}

std::optional<Exact> oneAt(const std::optional<Exact> &a, const std::optional<Exact> &b,
                           std::optional<Exact> (*op)(const Exact &, const Exact &))
{
    return a && b ? op(*a, *b) : std::nullopt;
}
} // namespace

double round4(double v)
{
    if (const auto n = quickUnits(v))
        return std::copysign(double(*n) / 1e4, v);
    return round4ByDigits(v);
}

std::optional<qint64> units4(double v)
{
    if (const auto n = quickUnits(v))
        return n;
    const auto x = exactOf(v);
    return x ? unitsOf(x->n, x->e + 4, 1) : std::nullopt;
}

double sum4(double a, double b)
{
    return resultOf(quotientUnits(oneAt(exactOf(a), exactOf(b), sumOf), Exact{1, 0}), a + b);
}

double product4(double a, double b)
{
    return resultOf(quotientUnits(oneAt(exactOf(a), exactOf(b), productOf), Exact{1, 0}), a * b);
}

double quotient4(double a, double b) { return resultOf(quotientUnits(exactOf(a), exactOf(b)), a / b); }

double weightedMean4(double a, double x, double b, double y)
{
    const auto ea = exactOf(a), eb = exactOf(b);
    const auto ax = oneAt(ea, exactOf(x), productOf), by = oneAt(eb, exactOf(y), productOf);
    return resultOf(quotientUnits(oneAt(ax, by, sumOf), oneAt(ea, eb, sumOf)), (a * x + b * y) / (a + b));
}

bool withinLimit(double v) { return std::isfinite(v) && std::fabs(round4(v)) < kNumberLimit; }

void Total4::add(double v)
{
    const auto units = units4(v);
    if (units && m_exact) {
        m_units += *units;
        return;
    }
    // A value out of the units' reach: the binary sum from here on, from the exact one so far.
    if (m_exact) {
        m_exact = false;
        m_binary = double(m_units) / 1e4;
    }
    m_binary += round4(v);
}

double Total4::value() const
{
    if (m_exact && m_units > -kExactUnits && m_units < kExactUnits)
        return double(qint64(m_units)) / 1e4;
    return round4(m_exact ? double(m_units) / 1e4 : m_binary);
}

QString Total4::text() const { return m_exact ? unitsText(m_units) : storedNumberText(value()); }

QString storedNumberText(double v)
{
    if (const auto units = units4(v))
        return unitsText(*units);
    // Not finite, or past what units4 counts: numberText rounds such a value by the same digits.
    return numberText(v);
}

// Rounded as the decimal the double reads as (its shortest form, the digits typed), half away from
// zero: the binary value of 12.34565 lies just below the half and would round down.
double round4ByDigits(double v)
{
    if (!std::isfinite(v))
        return v;
    // A leading '0' takes the carry of 9.99995; the longest finite double has 17 digits and an
    // exponent of 308 or -324, written out in well under 400 characters.
    char text[400] = {'0'};
    const auto [end, ec] = std::to_chars(text + 1, text + sizeof text, std::fabs(v), std::chars_format::fixed);
    if (ec != std::errc())
        return v;
    char *point = std::find(text + 1, end, '.');
    if (end - point <= 5) // four decimals or fewer
        return v;
    char *last = point + 4;
    if (point[5] >= '5') {
        char *d = last;
        for (; *d == '9' || *d == '.'; --d)
            if (*d == '9')
                *d = '0';
        ++*d;
    }
    double rounded = 0;
    std::from_chars(text, last + 1, rounded);
    return std::signbit(v) ? -rounded : rounded;
}

} // namespace orv
