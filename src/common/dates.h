#pragma once
#include <QString>
#include <optional>

namespace orv {

// A date as the program stores it ("yyyy-MM-dd"); the forms "yyyy-M-d", "yyyy/M/d",
// "yyyy.M.d" and "yyyyMMdd" are read too, blanks around them passed over. nullopt when the text
// is no date.
std::optional<QString> storedDate(const QString &text);

} // namespace orv
