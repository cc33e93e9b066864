#pragma once
// Which PostgreSQL servers the program works with.
#include <QString>

namespace orv {

// The oldest server, as server_version_num counts: the program's sessions set
// tcp_user_timeout, which servers know from 12 on (an older one refuses the settings a session
// starts with, its lock wait among them).
inline constexpr int kOldestPostgres = 120000;

// "11.22", "9.6.24": a server_version_num as PostgreSQL writes its version.
QString postgresVersionText(int versionNum);

// Why a server of `versionNum` cannot serve the program, for the operator; empty when it can,
// or when its version is not known (0).
QString postgresRefusal(int versionNum);

} // namespace orv
