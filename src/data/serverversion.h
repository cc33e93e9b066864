#pragma once
// Which PostgreSQL servers the program works with.
#include <QString>

namespace orv {

// The oldest server, as server_version_num counts: the server watch tells a lock wait that
// outlasts its save by pg_locks.waitstart, which servers have from 14 on (before, a save whose
// server process stopped behind another client's lock would wait for as long as that client
// held on).
inline constexpr int kOldestPostgres = 140000;

// "11.22", "9.6.24": a server_version_num as PostgreSQL writes its version.
QString postgresVersionText(int versionNum);

// Why a server of `versionNum` cannot serve the program, for the operator; empty when it can,
// or when its version is not known (0).
QString postgresRefusal(int versionNum);

} // namespace orv
