#include "data/serverversion.h"

namespace orv {

QString postgresVersionText(int versionNum)
{
    // From 10 on the number is major * 10000 + minor; before, major * 10000 + second * 100 + minor.
    if (versionNum >= 100000)
        return QString("%1.%2").arg(versionNum / 10000).arg(versionNum % 10000);
    return QString("%1.%2.%3").arg(versionNum / 10000).arg(versionNum / 100 % 100).arg(versionNum % 100);
}

QString postgresRefusal(int versionNum)
{
    if (versionNum <= 0 || versionNum >= kOldestPostgres)
        return QString();
    return QString("数据库服务器的PostgreSQL版本为%1，本系统需要PostgreSQL %2或更新的版本，请升级数据库服务器")
        .arg(postgresVersionText(versionNum), QString::number(kOldestPostgres / 10000));
}

} // namespace orv
