/*
 * Converts property values to and from the text one inspector row shows. SetValue turns a value
 * into ValueText according to the row's TypeFlags, and GetValue reads ValueText back into a value.
 * CycleValue steps a boolean or an enumeration by going through GetValue and SetValue, or by
 * writing ValueText directly. Integers go through frInspectorInt, floats are shown by frFixedText,
 * and colours are matched against the NamedColors table in both directions.
 */
#include "report/designer/frinspprop.h"

#include "report/engine/frlocale.h"
#include "report/engine/frutils.h"
#include "report/engine/frvalue.h"

#include <algorithm>
#include <cmath>

// The table is built once, on the first call. Both SetValue and GetValue search it from the top,
// so the first entry whose value or name matches wins. It holds sixteen basic colours,
// clTransparent, and 25 system colours numbered 0xFF000000 to 0xFF000018.
const std::array<TfrNamedColor, 42> &NamedColors()
{
    static const std::array<TfrNamedColor, 42> colors = {{
        {"clWhite", 0xFFFFFF}, {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000},
        {"clOlive", 0x008080}, {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000},
        {"clGray", 0x808080}, {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00},
        {"clYellow", 0x00FFFF}, {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
        {"clTransparent", 0x1FFFFFFF},
        {"clScrollBar", qint32(0xFF000000)}, {"clBackground", qint32(0xFF000001)},
        {"clActiveCaption", qint32(0xFF000002)}, {"clInactiveCaption", qint32(0xFF000003)},
        {"clMenu", qint32(0xFF000004)}, {"clWindow", qint32(0xFF000005)}, {"clWindowFrame", qint32(0xFF000006)},
        {"clMenuText", qint32(0xFF000007)}, {"clWindowText", qint32(0xFF000008)},
        {"clCaptionText", qint32(0xFF000009)}, {"clActiveBorder", qint32(0xFF00000A)},
        {"clInactiveBorder", qint32(0xFF00000B)}, {"clAppWorkSpace", qint32(0xFF00000C)},
        {"clHighlight", qint32(0xFF00000D)}, {"clHighlightText", qint32(0xFF00000E)},
        {"clBtnFace", qint32(0xFF00000F)}, {"clBtnShadow", qint32(0xFF000010)}, {"clGrayText", qint32(0xFF000011)},
        {"clBtnText", qint32(0xFF000012)}, {"clInactiveCaptionText", qint32(0xFF000013)},
        {"clBtnHighlight", qint32(0xFF000014)}, {"cl3DDkShadow", qint32(0xFF000015)},
        {"cl3DLight", qint32(0xFF000016)}, {"clInfoText", qint32(0xFF000017)}, {"clInfoBk", qint32(0xFF000018)},
    }};
    return colors;
}

// A leading sign is removed before the number is read, so "-$10" gives -16. After the sign the
// text must start with "$" or a digit. Any other start, an empty text, or a lone sign leaves ok
// false, and the call throws.
qint64 frInspectorInt(const QString &text)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = qint64(t.mid(1).toULongLong(&ok, 16));
    else if (!t.isEmpty() && t[0].isDigit())
        v = t.toLongLong(&ok, 10);
    // Magnitudes above 0xFFFFFFFF are rejected. A colour written as eight hex digits still fits,
    // and SetValue narrows it to qint32 afterwards.
    if (!ok || v > 0xFFFFFFFFll)
        throw EfrConversionError(frNotIntegerText(text));
    return negative ? -v : v;
}

// Infinity and NaN come out as Qt prints them, and zero always shows as "0.00".
QString frFixedText(double v)
{
    const QChar separator = GetEngineLocale()->DecimalSeparator;
    QString out;
    if (!std::isfinite(v)) {
        out = QString::number(v);
    } else if (v == 0) {
        out = QStringLiteral("0.00");
    } else {
        // The count of digits before the point is floor(log10|v|) + 1. For example, 123.456 gives
        // 3 digits, so 1 decimal is kept: the value rounds to 123.5 and prints as "123.50". A
        // value of 12345 has 5 digits and prints as "1.235E+04".
        const int integerDigits = int(std::floor(std::log10(std::fabs(v)))) + 1;
        if (integerDigits > 4) {
            out = QString::number(v, 'E', 3);
        } else {
            // Four significant digits first, then two decimals. Below a thousandth the digits
            // lie past the two decimals shown, and the scale of a tiny value's digits would
            // overflow: six decimals round alike there.
            const int decimals = std::min(4 - integerDigits, 6);
            const double scale = std::pow(10.0, decimals);
            double rounded = std::round(v * scale) / scale;
            if (std::fabs(rounded) < 0.005)
                rounded = 0;   // what shows as zero shows no sign
            out = QString::number(rounded, 'f', 2);
        }
    }
    // The separator is swapped after formatting because QString::number always writes '.'. The
    // swap applies to the exponent form as well.
    out.replace(QLatin1Char('.'), separator);
    return out;
}

TProp::TProp(quint16 typeFlags, std::function<void()> editor, const QVariant &choiceValues,
             const QStringList &choiceList)
    : TypeFlags(typeFlags), EditorProc(std::move(editor)), ChoiceList(choiceList), ChoiceValues(choiceValues)
{
}

// A bool is first turned into "True" or "False" so that the boolean branch can match it. An empty
// text is stored unchanged and skips every type conversion, so it never throws.
void TProp::SetValue(const QVariant &value)
{
    QString text = value.typeId() == QMetaType::Bool ? (value.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                                                     : frVarToStr(value);
    if (text.isEmpty()) {
        ValueText = text;
        return;
    }
    if (TypeFlags & frdtFloat) {
        text = frFixedText(ParseFloatText(text));
    } else if (TypeFlags & frdtBoolean) {
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            text = QStringLiteral("True");
        else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            text = QStringLiteral("False");
        else
            text = frInspectorInt(text) != 0 ? QStringLiteral("True") : QStringLiteral("False");
    } else if (TypeFlags & frdtColor) {
        const qint32 color = qint32(frInspectorInt(text));
        // The number is padded to six uppercase hex digits, and a named colour then replaces that
        // text. For example, 255 first becomes "$0000FF", which the table names "clRed". A system
        // colour, being negative as qint32, would print as eight digits if it had no name.
        text = QLatin1Char('$') + QStringLiteral("%1").arg(quint32(color), 6, 16, QLatin1Char('0')).toUpper();
        for (const TfrNamedColor &c : NamedColors())
            if (c.Value == color) {
                text = QString::fromLatin1(c.Name);
                break;
            }
    } else if ((TypeFlags & frdtEnum) && HasValuesArray()) {
        const qint64 code = frInspectorInt(text);
        const QVariantList values = ChoiceValues.toList();
        for (int i = 0; i < values.size(); ++i)
            if (values[i].toLongLong() == code && i < ChoiceList.size())
                text = ChoiceList[i];
    }
    ValueText = text;
}

// The flags are tested in a fixed order, and the first one set decides the result. A row flagged
// as both string and integer therefore reads back as text.
QVariant TProp::GetValue() const
{
    const QString &t = ValueText;
    if (TypeFlags & frdtString)
        return t;
    if (TypeFlags & frdtInteger)
        return frInspectorInt(t);
    if (TypeFlags & frdtFloat)
        return ParseFloatText(t);
    if (TypeFlags & frdtBoolean) {
        const QString up = t.toUpper();
        // Any text other than "false" (in any case), an empty text, or "0" reads as true.
        return !(up == QLatin1String("FALSE") || up.isEmpty() || up == QLatin1String("0"));
    }
    if (TypeFlags & frdtColor) {
        for (const TfrNamedColor &c : NamedColors())
            if (t.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0)
                return c.Value;
        return qint32(frInspectorInt(t));
    }
    if ((TypeFlags & frdtEnum) && HasValuesArray()) {
        const int i = int(ChoiceList.indexOf(t));
        const QVariantList values = ChoiceValues.toList();
        if (i >= 0 && i < values.size())
            return values[i];
        // A text that is not one of the names is read as the enumeration's code.
        return frInspectorInt(t);
    }
    return t;
}

// Returns true when the row's text was changed.
bool TProp::CycleValue()
{
    if (TypeFlags & frdtBoolean) {
        SetValue(!GetValue().toBool());
        return true;
    }
    if (!(TypeFlags & frdtEnum))
        return false;
    if (!HasValuesArray()) {
        if (ChoiceList.isEmpty())
            return false;
        const int i = int(ChoiceList.indexOf(ValueText));
        // An unknown current text, or the last name, wraps round to the first name.
        ValueText = ChoiceList[i < 0 || i + 1 >= ChoiceList.size() ? 0 : i + 1];
        return true;
    }
    const QVariantList values = ChoiceValues.toList();
    if (values.isEmpty())
        return false;
    const int i = int(ChoiceList.indexOf(ValueText));
    // The position comes from the current name, but the wrap is bounded by the count of values.
    // SetValue then turns the next value back into its name.
    SetValue(values[i < 0 || i + 1 >= values.size() ? 0 : i + 1]);
    return true;
}
