#include "common/dates.h"

#include <QDate>
#include <algorithm>

namespace orv {

std::optional<QString> storedDate(const QString &text)
{
    const QString s = text.trimmed();
    // A date already as stored passes as it is: the format parser below costs a posting more
    // than all its other values together.
    const auto digitsAt = [&s](std::initializer_list<int> at) {
        return std::all_of(at.begin(), at.end(), [&s](int i) { return s[i] >= u'0' && s[i] <= u'9'; });
    };
    if (s.size() == 10 && s[4] == u'-' && s[7] == u'-' && digitsAt({0, 1, 2, 3, 5, 6, 8, 9}) &&
        QDate(s.left(4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt()).isValid())
        return s;
    for (const char *f : {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(s, QString::fromLatin1(f));
        if (d.isValid())
            return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return std::nullopt;
}

} // namespace orv
