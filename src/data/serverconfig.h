#pragma once
// From config.ini (or typed values) to the settings of the shared connection.
#include "data/dbconnection.h"

namespace orv {

// Blanks around each value are removed, as the connection has always done.
ConnectionSettings connectionSettings(const QString &server, const QString &user, const QString &password);

// Reads config.ini and deciphers its password. Throws CipherError or DbError.
ConnectionSettings settingsFromConfigIni(const QString &path);

// The operator's text for a config.ini that could not be written.
QString configIniUnwritable(const QString &path);

// Tries the settings on a connection of its own; the shared connection is not touched and
// nothing is created or changed, on the server or beside config.ini (the database and its
// tables come when the program switches to it). Throws DatabaseUnusable when the settings reach
// a database that cannot serve (held by another program, damaged, not a database, a file that may
// not be read, a folder that cannot be written, an embedded database whose locks SQLite does not
// take as descriptor locks), another DbError when they reach none.
void testConnection(const ConnectionSettings &s);

} // namespace orv
