#pragma once
// A file the operator names (a report, a picture, a workbook, a backup, config.ini) is read only
// when it is a regular file. Opening a FIFO blocks until something writes to it, and a device (a
// link to /dev/zero) is read without end: both are refused before anything blocks or is read, as
// a folder is.
#include <QByteArray>
#include <QString>

class QFile;

namespace orv {

// Opens the regular file at `path` (links followed) for reading into `file`, which must be
// closed. The path is opened without blocking and the type taken from what was opened, so the
// file checked is the file read. False for anything else, `file` left closed and `why` given the
// system's reason (for the log).
bool openRegularFile(QFile &file, const QString &path, QString *why = nullptr);

// The same test without opening, for a reader that opens the path itself (a library, another
// process).
bool isRegularFile(const QString &path);

// The whole of a regular file, when it holds at most `maxBytes`: a larger one is refused unread,
// and no more than the bound is taken in should it grow while it is read. `bytes` is empty unless
// it was read. `why` is given the reason when it was not (for the log).
enum class FileRead { Done, Unreadable, TooLarge };
FileRead readRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes, QString *why = nullptr);

} // namespace orv
