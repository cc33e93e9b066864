#pragma once
// One row of the object inspector, without widgets: a property's value as the
// text the inspector shows and edits, and the text read back into a value by the
// row's type. The inspector window (TfrInspForm) keeps a list of these.
#include "report/engine/frobject.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>

// A named colour of colour rows: the system colours are $FF000000 + their number.
struct TfrNamedColor {
    const char *Name;
    qint32 Value;
};
const std::array<TfrNamedColor, 42> &NamedColors();

class TProp {
public:
    TProp(quint16 typeFlags, std::function<void()> editor, const QVariant &choiceValues,
          const QStringList &choiceList);

    QString ValueText;
    quint16 TypeFlags = frdtString;
    std::function<void()> EditorProc;   // the "..." button; empty for rows without an editor
    QStringList ChoiceList;             // names of an enumeration
    QVariant ChoiceValues;              // a QVariantList of their values, or null (the names are the values)

    bool HasValuesArray() const { return ChoiceValues.typeId() == QMetaType::QVariantList; }
    // The value as the row shows it: floats with two decimals, booleans "True"/"False",
    // colours by name or "$" and hexadecimal digits, enumerations by name. Raises
    // EfrConversionError for a text that is no number where the type needs one.
    void SetValue(const QVariant &value);
    // The row's text read by its type (the same error).
    QVariant GetValue() const;
    // What a double-click on the value makes of it: a boolean negated, an enumeration's
    // next name (wrapping to the first); false for other rows.
    bool CycleValue();
};

// Whole numbers as the inspector reads them: trimmed, "$" hexadecimal accepted.
qint64 frInspectorInt(const QString &text);
// A float in fixed notation with 4 significant digits and 2 decimals ("123.456" gives
// "123.50"); more than 4 integer digits come out in exponent form, a value that rounds
// to no hundredth as "0.00".
QString frFixedText(double v);
