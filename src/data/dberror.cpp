#include "data/dberror.h"

#include <QSqlError>

namespace orv {

DbError::DbError(const QString &message, const QString &detail)
    : std::runtime_error(message.toStdString()), m_detail(detail)
{
}

bool isUniqueViolation(const QSqlError &e)
{
    const QString code = e.nativeErrorCode();
    // PostgreSQL's SQLSTATE; SQLite's extended codes for UNIQUE and PRIMARY KEY.
    return code == QLatin1String("23505") || code == QLatin1String("2067") || code == QLatin1String("1555");
}

} // namespace orv
