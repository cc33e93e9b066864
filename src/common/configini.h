#pragma once
// config.ini: the database server, login name and enciphered password, in a
// plain Windows-style ini file ([ServerName] ServerName=..., [UserID] UserID=...,
// [PassWord] PassWord=...) stored in code page 936. Values are kept as typed,
// blanks included, so the file is read and written here rather than through
// QSettings, which quotes and escapes such values.
#include <QByteArray>
#include <QString>

namespace orv {

struct ServerConfig
{
    QString server;
    QString user;
    QString passwordCipher; // as stored: Base64 of the DES cipher, or empty
};

// The file's bytes when it is a regular file of at most 64 KB; false (and nothing read) for a
// missing or unreadable file, a directory, a FIFO or a device, or a larger file, `why` given the
// reason (for the log).
bool readConfigIniBytes(const QString &path, QByteArray &bytes, QString *why = nullptr);

// False when the file cannot be read (see readConfigIniBytes); a missing section
// or key reads as an empty text either way. Names compare without regard to case,
// as the Windows profile functions do.
bool readConfigIni(const QString &path, ServerConfig &config);

// The first of the three values that config.ini cannot give back as typed: a line break in the
// server or user name, or a character code page 936 has no place for (ß, Hangul, emoji), which
// the file and the password's cipher would turn into '?'.
enum class ConfigField { None, Server, User, Password };
ConfigField unstorableConfigField(const QString &server, const QString &user, const QString &plainPassword);

// Writes the three values (the password enciphered; empty stays empty),
// creating the file and the sections when missing and keeping everything else
// in it. False, the file untouched, when it cannot be written or a value cannot
// be stored (see unstorableConfigField); `why` is then given the reason, the system's own
// words where it refused (no space left, permission denied), for the log.
// Throws CipherError for a password that ends in a NUL character.
bool writeConfigIni(const QString &path, const QString &server, const QString &user,
                    const QString &plainPassword, QString *why = nullptr);

} // namespace orv
