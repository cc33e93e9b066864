#pragma once
// The blanks the approvals' lookups trim from a text's ends: spaces and control characters.
#include <QString>

namespace orv {

// A UTF-16 unit that is a blank: at or below the space, or a space of any kind.
inline bool isBlank(QChar c) { return c.unicode() <= 0x20 || c.isSpace(); }

// A text without its leading and trailing blanks.
QString trimBlanks(const QString &s);

} // namespace orv
