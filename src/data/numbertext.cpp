#include "data/numbertext.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <string>

namespace orv {

namespace {
// A magnitude in fixed notation ("757315109498.84594") at four decimals, rounded half away from
// zero by its digits, trailing zeros and a bare point dropped; "0" when nothing is left of it.
QString fourDecimalsOf(std::string digits, bool negative)
{
    digits.insert(digits.begin(), '0'); // takes the carry of 9.99995
    const size_t point = digits.find('.');
    if (point != std::string::npos) {
        if (digits.size() - point > 5) {
            bool up = digits[point + 5] >= '5';
            digits.resize(point + 5);
            for (size_t d = digits.size() - 1; up; --d) {
                if (digits[d] == '.')
                    continue;
                up = digits[d] == '9';
                digits[d] = up ? '0' : char(digits[d] + 1);
            }
        }
        while (digits.back() == '0')
            digits.pop_back();
        if (digits.back() == '.')
            digits.pop_back();
    }
    const size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
    digits.erase(0, digits[first] == '.' ? first - 1 : first);
    if (digits == "0")
        return QStringLiteral("0");
    return (negative ? QStringLiteral("-") : QString()) + QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}
} // namespace

QString numberText(double d)
{
    if (d == 0)
        return QStringLiteral("0");
    if (!std::isfinite(d) || std::fabs(d) < kNumberLimit)
        return QString::number(d, 'g', 15);
    // The longest finite double is written out in fixed notation in well under 400 characters.
    char text[400];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, std::fabs(d), std::chars_format::fixed);
    if (ec != std::errc())
        return QString::number(d, 'f', 4);
    return fourDecimalsOf(std::string(text, end), d < 0);
}

QString generalNumber(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    return QString::number(v, 'g', 15);
}

QString unitsText(__int128 units)
{
    // The magnitude unsigned: the most negative count has no positive counterpart.
    unsigned __int128 rest = units < 0 ? -static_cast<unsigned __int128>(units) : static_cast<unsigned __int128>(units);
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(rest % 10)));
        rest /= 10;
    } while (rest != 0 || digits.size() < 5);
    digits.insert(digits.end() - 4, '.');
    return fourDecimalsOf(std::move(digits), units < 0);
}

QString decimalText(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+(\\.[0-9]*)?$"));
    if (!decimal.match(text).hasMatch())
        return text;
    const bool negative = text.startsWith('-');
    return fourDecimalsOf(text.mid(negative ? 1 : 0).toStdString(), negative);
}

} // namespace orv
