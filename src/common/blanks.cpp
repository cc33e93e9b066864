/*
 * Narrows two indices past blanks at each end and returns the span between them.
 */
#include "common/blanks.h"

namespace orv {

QString trimBlanks(const QString &s)
{
    qsizetype from = 0, to = s.size();
    while (from < to && isBlank(s[from]))
        ++from;
    while (to > from && isBlank(s[to - 1]))
        --to;
    return s.mid(from, to - from);
}

} // namespace orv
