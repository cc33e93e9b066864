#include "common/regularfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

bool openRegularFile(QFile &file, const QString &path, QString *why)
{
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    const auto systemReason = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // What is plainly no file is not even opened: opening a device may do something of its own.
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return refuse(QStringLiteral("not a regular file"));
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refuse(systemReason());
    if (::fstat(fd, &st) != 0) {
        const QString reason = systemReason();
        ::close(fd);
        return refuse(reason);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(QStringLiteral("not a regular file"));
    }
    // Reads of a regular file never wait; the flag goes so that nothing reads it otherwise.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0
        || !file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        const QString reason = systemReason();
        ::close(fd);
        return refuse(reason);
    }
    return true;
}

bool isRegularFile(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

FileRead readRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes, QString *why)
{
    bytes.clear();
    const auto refuse = [why, maxBytes](FileRead outcome, const QString &reason) {
        if (why)
            *why = outcome == FileRead::TooLarge ? QString("larger than %1 bytes").arg(maxBytes) : reason;
        return outcome;
    };
    QFile f;
    if (!openRegularFile(f, path, why))
        return FileRead::Unreadable;
    if (f.size() > maxBytes)
        return refuse(FileRead::TooLarge, {});
    // To its end, which may lie past the size it had: in pieces, so that only what is there is
    // held, and never past the bound.
    QByteArray read;
    read.reserve(qsizetype(f.size()));
    char piece[64 * 1024];
    for (;;) {
        const qint64 n = f.read(piece, qMin<qint64>(sizeof piece, maxBytes + 1 - read.size()));
        if (n < 0)
            return refuse(FileRead::Unreadable, f.errorString());
        if (n == 0)
            break;
        read.append(piece, qsizetype(n));
        if (read.size() > maxBytes)
            return refuse(FileRead::TooLarge, {});
    }
    bytes = std::move(read);
    return FileRead::Done;
}

} // namespace orv
