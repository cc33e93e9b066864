/*
 * Implements the engine's value rules on QVariant. frVarKind sorts each value into a kind, and the
 * conversions (to text, float, integer, Boolean, date-time) and the operators all dispatch on that
 * kind. Date-times travel as day counts from one fixed local-time epoch, so arithmetic and
 * comparison can treat them as numbers and turn a result back into a date. Text is parsed only as
 * plain decimal, or in the engine locale's short date and long time forms, which are read through
 * GetEngineLocale at each call. Failed conversions throw EfrConversionError quoting the offending
 * text, shortened by frQuotedValue.
 */
#include "report/engine/frvalue.h"
#include "report/engine/frlocale.h"

#include <QList>
#include <QMetaType>
#include <QPair>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Built once on first use, in local time. Every conversion between day counts and date-times
// measures from it, so day 0 is midnight at its start.
const QDateTime &epoch()
{
    static const QDateTime e(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime);
    return e;
}

// A value's kind as the operator reads it in a message.
QString kindName(const QVariant &v)
{
    switch (frVarKind(v)) {
    case TfrVarKind::Unassigned: return QStringLiteral("未赋值的值");
    case TfrVarKind::Null: return QStringLiteral("空值");
    case TfrVarKind::Boolean: return QStringLiteral("逻辑值");
    case TfrVarKind::Integer: return QStringLiteral("整数");
    case TfrVarKind::Float: return QStringLiteral("小数");
    case TfrVarKind::DateTime: return QStringLiteral("日期");
    case TfrVarKind::Text: return QStringLiteral("文本");
    default: return QStringLiteral("其他类型的值");
    }
}

// A value that is no number where a number is needed. A text is quoted, so the operator
// sees which one; any other value is named by its kind.
[[noreturn]] void notNumberError(const QVariant &v)
{
    if (frVarKind(v) == TfrVarKind::Text)
        throw EfrConversionError(frNotNumberText(v.toString()));
    throw EfrConversionError(QStringLiteral("%1不能当作数字计算").arg(kindName(v)));
}

[[noreturn]] void beyondIntegerError(const QVariant &v)
{
    throw EfrConversionError(QStringLiteral("“%1”超出整数的范围").arg(frQuotedValue(frVarToStr(v))));
}

bool isNumberKind(TfrVarKind k)
{
    // Kinds that frVarToFloat turns into a number without parsing. Text is not among them;
    // frVarCompare lets it through separately.
    return k == TfrVarKind::Integer || k == TfrVarKind::Float || k == TfrVarKind::Boolean
        || k == TfrVarKind::DateTime;
}

QVariant fromDouble(double d) { return QVariant(d); }

// Integer result when it fits, else a float.
QVariant intResult(long double r)
{
    // Integer operands arrive as long double, so a sum or product past the qint64 range becomes a
    // double instead of wrapping. For example, 2^62 * 4 = 2^64 fails the check and comes back as
    // about 1.8447e19.
    if (r >= (long double)std::numeric_limits<qint64>::min() && r <= (long double)std::numeric_limits<qint64>::max())
        return QVariant(qint64(r));
    return QVariant(double(r));
}

enum class Op { Add, Sub, Mul };

QVariant arith(const QVariant &a, const QVariant &b, Op op)
{
    // Null and Unassigned are checked before any conversion, since frVarToFloat raises for Null.
    const TfrVarKind ka = frVarKind(a), kb = frVarKind(b);
    if (ka == TfrVarKind::Unassigned || ka == TfrVarKind::Null || kb == TfrVarKind::Unassigned
        || kb == TfrVarKind::Null) {
        if (op == Op::Add) {
            // Null + text keeps the text (string concatenation with an empty string).
            if (ka == TfrVarKind::Text && (kb == TfrVarKind::Null || kb == TfrVarKind::Unassigned))
                return a;
            if (kb == TfrVarKind::Text && (ka == TfrVarKind::Null || ka == TfrVarKind::Unassigned))
                return b;
        }
        // Null + Null, Null + number, and any - or * with a Null side give Null.
        return frNull();
    }
    // Only + joins two texts. Text - text falls through to the float path: "2" - "1" gives 1.0,
    // and non-numeric text raises there.
    if (op == Op::Add && ka == TfrVarKind::Text && kb == TfrVarKind::Text)
        return QVariant(a.toString() + b.toString());
    // Date arithmetic: date +/- number gives a date.
    if ((op == Op::Add || op == Op::Sub) && (ka == TfrVarKind::DateTime) != (kb == TfrVarKind::DateTime)) {
        const double r = op == Op::Add ? frVarToFloat(a) + frVarToFloat(b) : frVarToFloat(a) - frVarToFloat(b);
        // date + n, n + date and date - n give a date-time. Only number - date stays a plain
        // float.
        if (ka == TfrVarKind::DateTime || op == Op::Add)
            return QVariant(frDoubleToDateTime(r));
        return fromDouble(r);
    }
    // Booleans count as integers, so True + 1 = -1 + 1 = 0 stays an integer. Two date-times skip
    // the date branch above and reach the float path, giving the day difference, e.g. 1.5 for 36
    // hours.
    const bool intA = ka == TfrVarKind::Integer || ka == TfrVarKind::Boolean;
    const bool intB = kb == TfrVarKind::Integer || kb == TfrVarKind::Boolean;
    if (intA && intB) {
        const long double x = (long double)frVarToInt(a), y = (long double)frVarToInt(b);
        switch (op) {
        case Op::Add: return intResult(x + y);
        case Op::Sub: return intResult(x - y);
        case Op::Mul: return intResult(x * y);
        }
    }
    // Any float, date or text operand makes the result a double. Text that does not parse raises
    // from frVarToFloat.
    const double x = frVarToFloat(a), y = frVarToFloat(b);
    switch (op) {
    case Op::Add: return fromDouble(x + y);
    case Op::Sub: return fromDouble(x - y);
    case Op::Mul: return fromDouble(x * y);
    }
    return frNull();
}

QVariant bitwise(const QVariant &a, const QVariant &b, bool isOr)
{
    const TfrVarKind ka = frVarKind(a), kb = frVarKind(b);
    // A Null side gives Null, as in arith.
    if (ka == TfrVarKind::Null || ka == TfrVarKind::Unassigned || kb == TfrVarKind::Null
        || kb == TfrVarKind::Unassigned)
        return frNull();
    // Two Booleans combine logically and stay Boolean. A Boolean with an integer combines bitwise
    // with True as -1, so True AND 6 = -1 & 6 = 6.
    if (ka == TfrVarKind::Boolean && kb == TfrVarKind::Boolean)
        return QVariant(isOr ? (a.toBool() || b.toBool()) : (a.toBool() && b.toBool()));
    // Floats are first rounded half to even by frVarToInt, so 2.5 OR 1 = 2 | 1 = 3.
    const qint64 x = frVarToInt(a), y = frVarToInt(b);
    return QVariant(isOr ? (x | y) : (x & y));
}
} // namespace

QVariant frUnassigned() { return QVariant(); }

QVariant frNull() { return QVariant::fromValue(nullptr); }

bool frIsNull(const QVariant &v)
{
    const TfrVarKind k = frVarKind(v);
    return k == TfrVarKind::Null || k == TfrVarKind::Unassigned;
}

TfrVarKind frVarKind(const QVariant &v)
{
    // An invalid QVariant is Unassigned. Everything else is sorted by its stored meta type only,
    // so a QString holding digits is still Text.
    if (!v.isValid())
        return TfrVarKind::Unassigned;
    switch (v.typeId()) {
    case QMetaType::Nullptr:
        return TfrVarKind::Null;
    case QMetaType::Bool:
        return TfrVarKind::Boolean;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return TfrVarKind::Integer;
    case QMetaType::Double: case QMetaType::Float:
        return TfrVarKind::Float;
    case QMetaType::QDateTime: case QMetaType::QDate: case QMetaType::QTime:
        return TfrVarKind::DateTime;
    // QByteArray counts as Text, and what the text rules see is its toString().
    case QMetaType::QString: case QMetaType::QChar: case QMetaType::QByteArray:
        return TfrVarKind::Text;
    default:
        return TfrVarKind::Other;
    }
}

// std::nearbyint follows the current floating-point rounding mode, which by default rounds halves
// to even: 2.5 gives 2 and 3.5 gives 4.
double frRoundHalfEven(double v) { return std::nearbyint(v); }

double frDateTimeToDouble(const QDateTime &dt)
{
    const qint64 ms = epoch().msecsTo(dt);
    // Days with the time of day as fraction; before the epoch the fraction stays positive
    // (the sign applies to the day part only), as stored date values count.
    const qint64 dayMs = 86400000;
    // Integer division truncates towards zero, so a negative rest is moved into the day part. Six
    // hours before the epoch gives ms = -21600000, days 0 and rest -21600000. That is corrected to
    // days -1 and rest 64800000, and the result is -1 - 0.75 = -1.75.
    qint64 days = ms / dayMs;
    qint64 rest = ms % dayMs;
    if (rest < 0) {
        days -= 1;
        rest += dayMs;
    }
    if (days < 0)
        return double(days) - double(rest) / double(dayMs);
    return double(days) + double(rest) / double(dayMs);
}

bool frIsDateDays(double d) { return std::isfinite(d) && d >= -657434.0 && d < 2958466.0; }

QDateTime frDoubleToDateTime(double d)
{
    if (!frIsDateDays(d))
        return QDateTime();
    // The inverse of frDateTimeToDouble: the day part is truncated and the fraction taken without
    // sign. So -1.75 gives day -1 plus 0.75 of a day, which is 18:00 of the day before the epoch.
    double days = std::trunc(d);
    double frac = std::fabs(d - days);
    // The fraction is rounded to whole milliseconds; finer parts of a day are lost.
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    return epoch().addDays(qint64(days)).addMSecs(ms);
}

static QDateTime asDateTime(const QVariant &v)
{
    // A QDate is midnight of its day and a QTime sits on the epoch day, so both convert to day
    // counts the same way a QDateTime does.
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0), Qt::LocalTime);
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime(), Qt::LocalTime);
    return v.toDateTime();
}

QString frFloatToStr(double v)
{
    // NaN, infinities and zero are written directly. The zero test also catches -0.0, which
    // therefore prints "0" without a sign.
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (v == 0)
        return QStringLiteral("0");
    const QChar dec = GetEngineLocale()->DecimalSeparator;
    // 15 significant digits, then decide fixed or scientific by the exponent, as stored reports expect.
    QString e = QString::number(v, 'e', 14);           // d.dddddddddddddde+XX
    // The mantissa is split from the exponent and its digits kept without trailing zeros. For
    // example, 1234.5 gives "1.23450000000000e+03", digits "12345" and exp 3.
    const int ePos = e.indexOf(QLatin1Char('e'));
    QString mant = e.left(ePos);
    const int exp = e.mid(ePos + 1).toInt();
    const bool neg = mant.startsWith(QLatin1Char('-'));
    if (neg)
        mant.remove(0, 1);
    QString digits = mant;
    digits.remove(QLatin1Char('.'));
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString out;
    // Fixed notation for exponents up to 14 and magnitudes of at least 0.00001, else scientific.
    // 1234.5 with exp 3 gives "1234" and "5", so 1234.5 with the locale separator. 0.00012 with
    // exp -4 gives "0", the separator, three zeros and "12".
    if (exp < 15 && std::fabs(v) >= 0.00001) {
        if (exp >= 0) {
            QString intPart = digits.left(exp + 1);
            // Pads whole numbers with fewer significant digits than places: 1.5e14 has digits "15"
            // and becomes 15 followed by 13 zeros.
            while (intPart.size() < exp + 1)
                intPart += QLatin1Char('0');
            const QString fracPart = digits.mid(exp + 1);
            out = intPart;
            if (!fracPart.isEmpty())
                out += dec + fracPart;
        } else {
            out = QStringLiteral("0") + dec + QString(-exp - 1, QLatin1Char('0')) + digits;
        }
    } else {
        out = digits.left(1);
        if (digits.size() > 1)
            out += dec + digits.mid(1);
        // The exponent has no '+' and no leading zeros: 1.5e-7 gives "1.5E-7", and 1e20 gives
        // "1E20".
        out += QLatin1Char('E');
        if (exp < 0)
            out += QLatin1Char('-');
        out += QString::number(std::abs(exp));
    }
    return neg ? QLatin1Char('-') + out : out;
}

bool frTryStrToFloat(const QString &s, double &out)
{
    QString t = s.trimmed();
    if (t.isEmpty())
        return false;
    const QChar dec = GetEngineLocale()->DecimalSeparator;
    // The locale's separator and ',' both become '.', so "1,5" and "1.5" parse in any locale. A
    // grouped "1,234.5" becomes "1.234.5" and is rejected at the second dot.
    if (dec != QLatin1Char('.'))
        t.replace(dec, QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Only plain decimal notation with an optional exponent.
    int i = 0;
    const int n = int(t.size());
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    int digits = 0, dots = 0;
    for (; i < n; ++i) {
        const QChar c = t[i];
        // Only ASCII digits count; QChar::isDigit alone also accepts digits of other scripts.
        if (c.isDigit() && c.unicode() < 128)
            ++digits;
        else if (c == QLatin1Char('.') && dots == 0)
            ++dots;
        else
            break;
    }
    // A lone sign or dot has no digits and fails: "-", "." and "+." are rejected.
    if (digits == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        int ed = 0;
        for (; i < n && t[i].unicode() < 128 && t[i].isDigit(); ++i)
            ++ed;
        // An 'e' needs at least one digit after it: "1e" and "1e+" fail.
        if (ed == 0)
            return false;
    }
    // Anything left after the number, as in "12abc", fails the whole text.
    if (i != n)
        return false;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        return false;
    out = d;
    return true;
}

QString frQuotedValue(const QString &text)
{
    // A long text keeps 16 units at the start and 15 at the end around one ellipsis: 32 in all,
    // the same as the longest text shown whole.
    constexpr qsizetype kWhole = 32, kTail = 15;
    if (text.size() <= kWhole)
        return text;
    qsizetype head = kWhole - kTail - 1, tail = kTail;
    // A character of two code units is kept whole or left out whole.
    if (text[head - 1].isHighSurrogate())
        --head;
    if (text[text.size() - tail].isLowSurrogate())
        --tail;
    return text.left(head) + QChar(0x2026) + text.right(tail);
}

QString frNotNumberText(const QString &text)
{
    return QStringLiteral("“%1”不是有效的数字").arg(frQuotedValue(text));
}
QString frNotIntegerText(const QString &text)
{
    return QStringLiteral("“%1”不是有效的整数").arg(frQuotedValue(text));
}

double frStrToFloat(const QString &s)
{
    double d = 0;
    if (!frTryStrToFloat(s, d))
        throw EfrConversionError(frNotNumberText(s));
    return d;
}

QString frVarToStr(const QVariant &v)
{
    // Null and Unassigned give an empty string. Booleans are spelled "True"/"False", which
    // frVarToBool reads back.
    switch (frVarKind(v)) {
    case TfrVarKind::Unassigned:
    case TfrVarKind::Null:
        return QString();
    case TfrVarKind::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TfrVarKind::Integer:
        return QString::number(v.toLongLong());
    case TfrVarKind::Float:
        return frFloatToStr(v.toDouble());
    case TfrVarKind::DateTime: {
        const QDateTime dt = asDateTime(v);
        const TfrLocale *loc = GetEngineLocale();
        auto conv = [](QString f) {
            // Report patterns write minutes as "nn".
            f.replace(QStringLiteral("nn"), QStringLiteral("mm"));
            return f;
        };
        QString dateFmt = loc->ShortDateFormat;
        // The short date format writes months with m, while Qt's M is month and m is minute. So
        // "mm" and then any single "m" become month codes.
        dateFmt.replace(QStringLiteral("mm"), QStringLiteral("MM"));
        dateFmt.replace(QLatin1Char('m'), QLatin1Char('M'));
        QString out;
        // A QTime value prints only its time. Other date-times print the date, and add the time
        // only when it is not midnight, so a QDate prints as a date alone.
        if (v.typeId() != QMetaType::QTime)
            out = dt.date().toString(dateFmt);
        if (v.typeId() == QMetaType::QTime || dt.time() != QTime(0, 0)) {
            const QString t = dt.time().toString(conv(loc->LongTimeFormat));
            out = out.isEmpty() ? t : out + QLatin1Char(' ') + t;
        }
        return out;
    }
    case TfrVarKind::Text:
        return v.toString();
    default:
        return v.toString();
    }
}

double frVarToFloat(const QVariant &v)
{
    switch (frVarKind(v)) {
    case TfrVarKind::Unassigned:
        // Unassigned counts as 0 here while Null raises, so only an explicit Null is refused as a
        // number.
        return 0;
    case TfrVarKind::Null:
        notNumberError(v);
    case TfrVarKind::Boolean:
        // True is -1, matching frVarToInt.
        return v.toBool() ? -1.0 : 0.0;
    case TfrVarKind::Integer:
        return double(v.toLongLong());
    case TfrVarKind::Float:
        return v.toDouble();
    case TfrVarKind::DateTime:
        return frDateTimeToDouble(asDateTime(v));
    case TfrVarKind::Text: {
        double d = 0;
        if (!frTryStrToFloat(v.toString(), d))
            notNumberError(v);
        return d;
    }
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            notNumberError(v);
        return d;
    }
    }
}

qint64 frVarToInt(const QVariant &v)
{
    switch (frVarKind(v)) {
    case TfrVarKind::Boolean:
        return v.toBool() ? -1 : 0;
    case TfrVarKind::Integer:
        return v.toLongLong();
    default: {
        // Every non-integer kind goes through the float conversion and is then rounded half to
        // even: "2.5" gives 2. The ±9.2e18 bound lies inside the qint64 range, so the cast after
        // it is defined. NaN fails both comparisons and raises.
        const double d = frRoundHalfEven(frVarToFloat(v));
        if (!(d >= -9.2e18 && d <= 9.2e18))
            beyondIntegerError(v);
        return qint64(d);
    }
    }
}

bool frVarToBool(const QVariant &v)
{
    switch (frVarKind(v)) {
    case TfrVarKind::Boolean:
        return v.toBool();
    case TfrVarKind::Text: {
        // Text is trimmed and matched to true/false without case. Other text must parse as a
        // number, where any non-zero value is true; non-numeric text such as "yes" raises.
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        return frVarToFloat(v) != 0;
    }
    // Unassigned is false, but Null reaches the default branch and raises in frVarToFloat.
    case TfrVarKind::Unassigned:
        return false;
    default:
        return frVarToFloat(v) != 0;
    }
}

QVariant frVarAdd(const QVariant &a, const QVariant &b) { return arith(a, b, Op::Add); }
QVariant frVarSub(const QVariant &a, const QVariant &b) { return arith(a, b, Op::Sub); }
QVariant frVarMul(const QVariant &a, const QVariant &b) { return arith(a, b, Op::Mul); }

QVariant frVarDiv(const QVariant &a, const QVariant &b)
{
    // Division always works in doubles, so 7 / 2 = 3.5 even for two integers. A zero divisor gives
    // the float 0 instead of raising, unlike MOD.
    if (frIsNull(a) || frIsNull(b))
        return frNull();
    const double y = frVarToFloat(b);
    if (y == 0)
        return QVariant(0.0);
    return QVariant(frVarToFloat(a) / y);
}

QVariant frVarMod(const QVariant &a, const QVariant &b)
{
    if (frIsNull(a) || frIsNull(b))
        return frNull();
    // Both sides are rounded to integers first, so 7.5 MOD 2 is 8 MOD 2 = 0.
    const qint64 x = frVarToInt(a), y = frVarToInt(b);
    if (y == 0)
        throw EfrParserError(QStringLiteral("除数为零"));
    // Anything MOD -1 is 0. Answering directly means the smallest qint64 % -1, whose quotient
    // overflows, is never evaluated.
    if (y == -1)
        return QVariant(qint64(0));
    // C++ % keeps the dividend's sign: -7 MOD 3 = -1.
    return QVariant(qint64(x % y));
}

QVariant frVarOr(const QVariant &a, const QVariant &b) { return bitwise(a, b, true); }
QVariant frVarAnd(const QVariant &a, const QVariant &b) { return bitwise(a, b, false); }

QVariant frVarNeg(const QVariant &a)
{
    switch (frVarKind(a)) {
    case TfrVarKind::Unassigned:
    case TfrVarKind::Null:
        return frNull();
    case TfrVarKind::Integer:
    case TfrVarKind::Boolean: {
        const qint64 x = frVarToInt(a);
        // The smallest qint64 has no qint64 negation, so it comes back as a double. Negating True
        // gives 1.
        if (x == std::numeric_limits<qint64>::min())
            return QVariant(-double(x));
        return QVariant(-x);
    }
    default:
        // Floats, date-times and numeric text negate as doubles, so -"5" is -5.0 and a negated
        // date is a plain float.
        return QVariant(-frVarToFloat(a));
    }
}

int frVarCompare(const QVariant &a, const QVariant &b)
{
    const bool na = frIsNull(a), nb = frIsNull(b);
    // Null and Unassigned equal each other and sort below every other value.
    if (na || nb)
        return na && nb ? 0 : (na ? -1 : 1);
    const TfrVarKind ka = frVarKind(a), kb = frVarKind(b);
    if (ka == TfrVarKind::Text && kb == TfrVarKind::Text) {
        // Case-sensitive comparison by UTF-16 code units, folded to -1, 0 or 1.
        const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (ka == TfrVarKind::Boolean && kb == TfrVarKind::Boolean) {
        const int x = a.toBool() ? 1 : 0, y = b.toBool() ? 1 : 0;
        // True (-1) sorts below False (0) when seen as numbers.
        return x == y ? 0 : (x ? -1 : 1);
    }
    // A Boolean met with a text: the text is read as a Boolean ("True", "False" or a number).
    if ((ka == TfrVarKind::Boolean && kb == TfrVarKind::Text) || (ka == TfrVarKind::Text && kb == TfrVarKind::Boolean))
        return frVarCompare(QVariant(frVarToBool(a)), QVariant(frVarToBool(b)));
    // A date met with a text: the text is read as a date-time.
    if ((ka == TfrVarKind::DateTime && kb == TfrVarKind::Text) || (ka == TfrVarKind::Text && kb == TfrVarKind::DateTime)) {
        const double x = frDateTimeToDouble(frVarToDateTime(a)), y = frDateTimeToDouble(frVarToDateTime(b));
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Integer-like pairs compare exactly as qint64, which doubles cannot do beyond 2^53. A Boolean
    // against an integer uses True = -1, so True < 0.
    if ((ka == TfrVarKind::Integer || ka == TfrVarKind::Boolean)
        && (kb == TfrVarKind::Integer || kb == TfrVarKind::Boolean)) {
        const qint64 x = frVarToInt(a), y = frVarToInt(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Kind Other raises instead of comparing. Text against a number reaches the float path and
    // raises unless it parses, so "abc" < 1 raises.
    if (!isNumberKind(ka) && ka != TfrVarKind::Text)
        notNumberError(a);
    if (!isNumberKind(kb) && kb != TfrVarKind::Text)
        notNumberError(b);
    const double x = frVarToFloat(a), y = frVarToFloat(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool frVarEquals(const QVariant &a, const QVariant &b) { return frVarCompare(a, b) == 0; }

QDateTime frVarToDateTime(const QVariant &v)
{
    switch (frVarKind(v)) {
    case TfrVarKind::DateTime:
        return asDateTime(v);
    case TfrVarKind::Text: {
        const QString s = v.toString().trimmed();
        double d = 0;
        // A number in the text is a day count, so "45000" becomes the date 45000 days after the
        // epoch.
        if (frTryStrToFloat(s, d))
            return frDoubleToDateTime(d);
        // "date", "time" or "date time"
        const int sp = s.indexOf(QLatin1Char(' '));
        // Text with the time separator and no space is a time on the epoch day. Text with a space
        // is split at its first space into date and time. Anything else is a date at midnight.
        if (s.contains(GetEngineLocale()->TimeSeparator) && sp < 0)
            return QDateTime(QDate(1899, 12, 30), frStrToTime(s), Qt::LocalTime);
        if (sp > 0)
            return QDateTime(frStrToDate(s.left(sp)), frStrToTime(s.mid(sp + 1).trimmed()), Qt::LocalTime);
        return QDateTime(frStrToDate(s), QTime(0, 0), Qt::LocalTime);
    }
    default:
        // Numbers and Booleans are day counts. An out-of-range count gives an invalid QDateTime,
        // and Null raises in frVarToFloat.
        return frDoubleToDateTime(frVarToFloat(v));
    }
}

namespace {
// Splits text into its runs of ASCII digits. clean turns false when any other character is not a
// listed separator: "12/31/2023" gives 12, 31, 2023 and stays clean, while "1 Jan" gives 1 and is
// not clean.
QList<int> numbersOf(const QString &s, bool &clean)
{
    QList<int> out;
    clean = true;
    QString cur;
    for (const QChar c : s) {
        if (c.unicode() < 128 && c.isDigit()) {
            cur += c;
        } else {
            if (!cur.isEmpty()) {
                out << cur.toInt();
                cur.clear();
            }
            if (!(c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('/')
                  || c == QLatin1Char(' ') || c == QLatin1Char(':') || c == GetEngineLocale()->DateSeparator
                  || c == GetEngineLocale()->TimeSeparator))
                clean = false;
        }
    }
    if (!cur.isEmpty())
        out << cur.toInt();
    return out;
}
} // namespace

QDate frStrToDate(const QString &text)
{
    const QString s = text.trimmed();
    bool clean = false;
    const QList<int> n = numbersOf(s, clean);
    const QString fmt = GetEngineLocale()->ShortDateFormat.toLower();
    // Order of the parts as the short date format gives them.
    const int py = fmt.indexOf(QLatin1Char('y')), pm = fmt.indexOf(QLatin1Char('m')), pd = fmt.indexOf(QLatin1Char('d'));
    // Parts are ordered by where y, m and d first occur in the lower-cased short date format:
    // "dd.mm.yyyy" gives d, m, y.
    QList<QPair<int, QChar>> order{{py, QLatin1Char('y')}, {pm, QLatin1Char('m')}, {pd, QLatin1Char('d')}};
    std::sort(order.begin(), order.end(), [](auto a, auto b) { return a.first < b.first; });
    int y = QDate::currentDate().year(), m = 0, d = 0;
    // Only two or three numbers in clean text are accepted. With two, the year stays the current
    // year.
    bool ok = clean && (n.size() == 3 || n.size() == 2);
    if (ok) {
        if (n.size() == 3) {
            for (int i = 0; i < 3; ++i) {
                const QChar k = order[i].second;
                if (k == QLatin1Char('y')) y = n[i];
                else if (k == QLatin1Char('m')) m = n[i];
                else d = n[i];
            }
            // Two-digit years are read in the 2000s: with "dd.mm.yyyy", "31.12.24" is 31 December
            // 2024.
            if (y < 100)
                y += 2000;
        } else {
            // Month and day in the format's order.
            const bool monthFirst = pm < pd;
            m = monthFirst ? n[0] : n[1];
            d = monthFirst ? n[1] : n[0];
        }
    }
    // Month and day left at 0, or out of range, make the QDate invalid, so one check covers both
    // bad shape and bad values.
    const QDate date(y, m, d);
    if (!ok || !date.isValid())
        throw EfrConversionError(QStringLiteral("“%1”不是有效的日期").arg(frQuotedValue(text)));
    return date;
}

QTime frStrToTime(const QString &text)
{
    QString s = text.trimmed();
    int pmShift = -1;   // -1 none, 0 am, 12 pm
    const QString up = s.toUpper();
    // A trailing AM or PM, in any case, is cut off before the numbers are read.
    if (up.endsWith(QLatin1String("AM")) || up.endsWith(QLatin1String("PM"))) {
        pmShift = up.endsWith(QLatin1String("PM")) ? 12 : 0;
        s = s.left(s.size() - 2).trimmed();
    }
    bool clean = false;
    const QList<int> n = numbersOf(s, clean);
    // One to three numbers are allowed, but a lone number only with AM or PM: "7" fails while "7
    // PM" gives 19:00.
    bool ok = clean && !n.isEmpty() && n.size() <= 3 && (n.size() > 1 || pmShift >= 0);
    // When the shape is wrong, h is -1 and the QTime below is invalid. n[0] is read only after ok
    // has proved the list is not empty.
    int h = ok ? n[0] : -1, mi = n.size() > 1 ? n[1] : 0, sec = n.size() > 2 ? n[2] : 0;
    if (ok && pmShift >= 0) {
        if (h < 1 || h > 12)
            ok = false;
        else
            h = h % 12 + pmShift;
    }
    const QTime t(h, mi, sec);
    if (!ok || !t.isValid())
        throw EfrConversionError(QStringLiteral("“%1”不是有效的时间").arg(frQuotedValue(text)));
    return t;
}
