#pragma once
// A number field: digits and one decimal point (a minus sign before them where `signedNumbers`),
// as a document stores quantities, prices and amounts. A key that is no part of such a number is
// ignored as it is typed; a text pasted or dropped in whole that is none (a letter among digits,
// an exponent as in "1e308") is refused whole and the operator told, through the prompt layer,
// "<caption>必须是数字" with the field's caption: the given one, else the label the layout puts
// before the field (a label that names it as its buddy, a form's label, the label before it in
// its row). A text the program sets is the program's own: kept as set, and nothing is told.
#include <QString>

class QLineEdit;

namespace orv {

void acceptNumbersOnly(QLineEdit *edit, const QString &caption = QString(), bool signedNumbers = false);

} // namespace orv
