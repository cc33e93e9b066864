#pragma once
// Locks on the embedded database that no close elsewhere in the process can drop.
//
// SQLite locks its files with classic POSIX record locks, which belong to the process: Linux
// releases all of them when the process closes any descriptor of the file. File dialogs, icon
// and type lookups (QMimeDatabase reads a file to tell its type) open orv.db, orv.db-wal and
// orv.db-shm and close them again; the program would then write on without its locks, and the
// next client would take the write-ahead log for abandoned and delete it.
//
// Open file description locks belong to the descriptor that took them, so another descriptor's
// close leaves them alone, and they conflict with POSIX locks: other instances of the program
// and any other SQLite client still share the file and wait on each other as before.
//
// SQLite shares one set of database file locks among the connections of a process to the same
// file and takes or lets them go through whichever connection comes first: those locks go
// through one descriptor kept for the file while the process holds any, so no connection's lock
// outlives its release and holds the others off.
#include <QString>
#include <algorithm>
#include <chrono>
#include <thread>

#include <sys/types.h>

namespace orv {

// Makes SQLite take open file description locks. Call before any SQLite database is opened
// in the process; later calls do nothing.
//
// This reaches the SQLite the program links. A Qt SQLite driver that carries a copy of its own
// (as Qt's own binary builds do) keeps process locks, so what SQLite takes is looked at rather
// than assumed: see readLockHeldOn and descriptorLocksConfirmed.
void useDescriptorLocksForSqlite();

// Tests: SQLite keeps its process locks, as it does behind a driver with its own copy of SQLite.
// Call before useDescriptorLocksForSqlite first runs.
void keepProcessLocksForSqlite();

// How the process holds a reader's SHARED lock on the database file at `databasePath`, as the
// kernel lists the locks of the process's descriptors of it (/proc/self/fdinfo); the file itself
// is not opened. Unseen when the kernel lists no such lock (no /proc, or nothing held).
enum class SqliteLocks { Unchecked, Descriptor, Process, Unseen };
SqliteLocks readLockHeldOn(const QString &databasePath);

// What the first embedded connection found (readLockHeldOn, with a read of its own open), kept
// for the process: Unchecked until one did.
SqliteLocks sqliteLocksSeen();
void noteSqliteLocks(SqliteLocks seen);
// SQLite's locks were seen to be descriptor locks and it still takes them. Until then nothing of
// the program opens the database files itself: closing that descriptor could drop process locks.
bool descriptorLocksConfirmed();

// A descriptor lock on the range, through `cmd` (F_OFD_SETLK, F_OFD_GETLK …): it belongs to
// the descriptor's own open file, so a close elsewhere in the process does not drop it, and two
// descriptors of one process meet as two programs do. False, errno set, when refused.
bool lockRange(int fd, int cmd, short type, off_t start, off_t length);

// The SHARED lock of a reader of the database file, taken as SQLite takes it but on a descriptor
// of its own, and held while the object lives. While it is held no client writes the file in
// rollback-journal mode, switches its journal mode, or checkpoints it as the last one to close,
// which is also the only way its -wal and -shm go away.
class SqliteReadLock {
public:
    // One attempt, not waiting.
    explicit SqliteReadLock(const QString &databasePath);
    ~SqliteReadLock();
    SqliteReadLock(const SqliteReadLock &) = delete;
    SqliteReadLock &operator=(const SqliteReadLock &) = delete;
    // False while another client holds the file exclusively or waits to (its PENDING lock).
    // True without a lock where none can be had at all: SQLite's locks not confirmed to be
    // descriptor locks (the file is then not opened), or a file that cannot be opened (SQLite's
    // own open then says why).
    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = true;
};

// Tries `ready` until it holds or `deadline` passes: false then. Short sleeps, growing, since
// the clients in the way mostly let go within milliseconds.
template <typename Ready> bool pollUntil(std::chrono::steady_clock::time_point deadline, Ready ready)
{
    std::chrono::microseconds pause(50);
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(2000));
    }
    return true;
}

} // namespace orv
