#include "data/sqlitelocks.h"

#include <QFile>
#include <QLoggingCategory>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <mutex>
#include <sqlite3.h>

namespace orv {

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace {

// Set when the kernel does not know descriptor locks (before Linux 3.15): the classic ones
// are all there is.
std::atomic<bool> g_classicOnly{false};
std::atomic<bool> g_keepProcessLocks{false};
std::atomic<SqliteLocks> g_seen{SqliteLocks::Unchecked};

int descriptorCommand(int cmd)
{
    switch (cmd) {
    case F_SETLK:
        return F_OFD_SETLK;
    case F_SETLKW:
        return F_OFD_SETLKW;
    case F_GETLK:
        return F_OFD_GETLK;
    default:
        return 0;
    }
}

// SQLite keeps one set of database file locks for the whole process and takes or lets go of
// them through whichever of its connections' descriptors comes first, as process locks allow.
// Descriptor locks belong to the descriptor: a read lock taken through one connection's
// descriptor and let go through another's would stay behind and hold every writer off. So the
// database file locks of a file (from SQLite's lock byte up, and the whole-file unlock that
// ends them) all go through one duplicate descriptor, kept while the process holds any of them.
// The shared-memory locks have a descriptor of their own per file already.
const off_t kFirstLockByte = 0x40000000;
// SQLite's lock bytes: a reader's SHARED lock is a read lock on a range of its own, taken while
// the PENDING byte, which a writer locks before its EXCLUSIVE lock, is free.
const off_t kPendingByte = kFirstLockByte;
const off_t kSharedFirst = kFirstLockByte + 2;
const off_t kSharedSize = 510;

std::mutex g_lockMutex;
std::map<std::pair<dev_t, ino_t>, int> g_lockDescriptors;

bool databaseFileLock(const struct flock &l)
{
    return l.l_start >= kFirstLockByte || (l.l_type == F_UNLCK && l.l_start == 0 && l.l_len == 0);
}

int descriptorLock(int fd, int cmd, struct flock &request)
{
    struct stat st;
    if (!databaseFileLock(request) || ::fstat(fd, &st) != 0)
        return ::fcntl(fd, cmd, &request);
    const std::lock_guard<std::mutex> guard(g_lockMutex);
    const auto key = std::make_pair(st.st_dev, st.st_ino);
    auto it = g_lockDescriptors.find(key);
    if (it == g_lockDescriptors.end()) {
        if (request.l_type == F_UNLCK || cmd == F_OFD_GETLK)
            return ::fcntl(fd, cmd, &request);
        const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (kept < 0)
            return ::fcntl(fd, cmd, &request);
        it = g_lockDescriptors.emplace(key, kept).first;
    }
    const int rc = ::fcntl(it->second, cmd, &request);
    if (rc == 0 && request.l_type == F_UNLCK && request.l_start == 0 && request.l_len == 0) {
        const int saved = errno;
        ::close(it->second);
        g_lockDescriptors.erase(it);
        errno = saved;
    }
    return rc;
}

// SQLite's fcntl: lock requests go to the descriptor lock of the same kind, anything else
// (descriptor flags) passes through.
int sqliteFcntl(int fd, int cmd, ...)
{
    va_list args;
    va_start(args, cmd);
    const int ofd = descriptorCommand(cmd);
    if (!ofd) {
        const int value = va_arg(args, int);
        va_end(args);
        return ::fcntl(fd, cmd, value);
    }
    auto *lock = va_arg(args, struct flock *);
    va_end(args);
    if (!g_classicOnly.load(std::memory_order_relaxed)) {
        struct flock request = *lock;
        request.l_pid = 0; // required of descriptor locks
        const int rc = descriptorLock(fd, ofd, request);
        if (rc == 0 || errno != EINVAL) {
            const int saved = errno;
            if (cmd == F_GETLK)
                *lock = request;
            errno = saved;
            return rc;
        }
        g_classicOnly = true;
        qCWarning(lcDb) << "The kernel refuses open file description locks; SQLite keeps process locks";
    }
    return ::fcntl(fd, cmd, lock);
}

// Refused for a lock another holds, not for want of locks.
bool refusedForAHolder(bool locked) { return !locked && (errno == EAGAIN || errno == EACCES); }

} // namespace

bool lockRange(int fd, int cmd, short type, off_t start, off_t length)
{
    struct flock l = {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = length;
    int rc;
    do
        rc = ::fcntl(fd, cmd, &l);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

SqliteLocks readLockHeldOn(const QString &databasePath)
{
    struct stat file;
    if (::stat(QFile::encodeName(databasePath).constData(), &file) != 0)
        return SqliteLocks::Unseen;
    DIR *fds = ::opendir("/proc/self/fd");
    if (!fds)
        return SqliteLocks::Unseen;
    SqliteLocks seen = SqliteLocks::Unseen;
    while (const dirent *entry = ::readdir(fds)) {
        if (entry->d_name[0] == '.')
            continue;
        // The link leads to the open file: stat follows it without opening anything.
        struct stat target;
        if (::stat((QByteArray("/proc/self/fd/") + entry->d_name).constData(), &target) != 0
            || target.st_dev != file.st_dev || target.st_ino != file.st_ino)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + QString::fromLatin1(entry->d_name));
        if (!info.open(QIODevice::ReadOnly))
            continue;
        // "lock:\t1: OFDLCK ADVISORY  READ -1 fe:00:1234 1073741826 1073742335": the kind, then
        // after the holder and the file the first and last byte (or EOF).
        for (const QByteArray &line : info.readAll().split('\n')) {
            if (!line.startsWith("lock:"))
                continue;
            QList<QByteArray> f = line.simplified().split(' ');
            f.removeAll("->");
            if (f.size() < 9)
                continue;
            const qint64 first = f[7].toLongLong();
            const qint64 last = f[8] == "EOF" ? std::numeric_limits<qint64>::max() : f[8].toLongLong();
            if (last < kSharedFirst || first >= kSharedFirst + kSharedSize)
                continue;
            if (f[2] != "OFDLCK") {
                seen = SqliteLocks::Process;
                break;
            }
            seen = SqliteLocks::Descriptor;
        }
        if (seen == SqliteLocks::Process)
            break;
    }
    ::closedir(fds);
    return seen;
}

SqliteLocks sqliteLocksSeen() { return g_seen.load(); }

void noteSqliteLocks(SqliteLocks seen) { g_seen.store(seen); }

bool descriptorLocksConfirmed()
{
    return g_seen.load() == SqliteLocks::Descriptor && !g_classicOnly.load(std::memory_order_relaxed);
}

SqliteReadLock::SqliteReadLock(const QString &databasePath)
{
    // With process locks, closing a descriptor of the file would drop SQLite's own.
    if (!descriptorLocksConfirmed())
        return;
    m_fd = ::open(QFile::encodeName(databasePath).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    if (refusedForAHolder(lockRange(m_fd, F_OFD_SETLK, F_RDLCK, kPendingByte, 1))) {
        m_held = false;
        return;
    }
    m_held = !refusedForAHolder(lockRange(m_fd, F_OFD_SETLK, F_RDLCK, kSharedFirst, kSharedSize));
    lockRange(m_fd, F_OFD_SETLK, F_UNLCK, kPendingByte, 1);
}

SqliteReadLock::~SqliteReadLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // and with it the lock, which is this descriptor's alone
}

void useDescriptorLocksForSqlite()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (g_keepProcessLocks)
            return;
        // Every unix VFS of SQLite shares one table of system calls. Where it will not take the
        // replacement, SQLite's process locks are what the first connection finds.
        sqlite3_vfs *vfs = sqlite3_vfs_find("unix");
        if (!vfs || vfs->iVersion < 3 || !vfs->xSetSystemCall
            || vfs->xSetSystemCall(vfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&sqliteFcntl)) != SQLITE_OK)
            qCWarning(lcDb) << "SQLite would not take descriptor locks: the embedded database is refused";
    });
}

void keepProcessLocksForSqlite() { g_keepProcessLocks = true; }

} // namespace orv
