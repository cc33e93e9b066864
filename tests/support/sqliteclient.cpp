// Another program on an embedded database, for the tests that meet one: SQLite as any client
// uses it, with its own process locks. Runs until its standard input closes (the test that
// started it ends it so, or by dying), and two minutes at most.
//
//   orv_sqliteclient write <database>       commits all the while, each commit growing the file
//                                           by a megabyte that the next gives back; prints
//                                           "ready", then at its end the commits made
//   orv_sqliteclient exclusive <database>   writes in exclusive locking mode and keeps the file
//   orv_sqliteclient pending <database>     holds the lock a writer takes on its way to the
//                                           exclusive one, as a writer waiting for readers does
//   orv_sqliteclient holder <database>      prints who holds a reader's lock on the database (its
//                                           SHARED range) and ends: the process id of a process
//                                           lock, -1 for a descriptor lock, "none"
// A mode that holds prints "held" once it holds.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// True once standard input has closed (or anything came on it).
bool toldToStop(int waitMs)
{
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return ::poll(&p, 1, waitMs) != 0;
}

bool exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
    sqlite3_free(error);
    return false;
}

void say(const char *what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
}

// A write lock on `length` bytes of the file from `start`.
struct flock writeLockOf(off_t start, off_t length)
{
    struct flock l = {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = length;
    return l;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    const char *mode = argv[1];
    const char *path = argv[2];
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    const auto running = [&end] { return std::chrono::steady_clock::now() < end; };

    if (std::strcmp(mode, "holder") == 0) {
        const int fd = ::open(path, O_RDONLY);
        struct flock l = writeLockOf(0x40000002, 510); // SQLite's SHARED range
        if (fd < 0 || ::fcntl(fd, F_GETLK, &l) != 0)
            return 1;
        if (l.l_type == F_UNLCK)
            say("none");
        else
            std::printf("%d\n", int(l.l_pid));
        ::close(fd);
        return 0;
    }

    if (std::strcmp(mode, "pending") == 0) {
        const int fd = ::open(path, O_RDWR);
        struct flock l = writeLockOf(0x40000000, 1); // SQLite's PENDING byte
        if (fd < 0 || ::fcntl(fd, F_SETLK, &l) != 0)
            return 1;
        say("held");
        while (running() && !toldToStop(200)) {
        }
        ::close(fd);
        return 0;
    }

    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_busy_timeout(db, 10000);
    int code = 1;
    if (std::strcmp(mode, "exclusive") == 0) {
        if (exec(db, "PRAGMA locking_mode = EXCLUSIVE")
            && exec(db, "CREATE TABLE IF NOT EXISTS 独占测试(x); INSERT INTO 独占测试 VALUES(1)")) {
            say("held");
            while (running() && !toldToStop(200)) {
            }
            code = 0;
        }
    } else if (std::strcmp(mode, "write") == 0) {
        // A checkpoint after every commit, and a file that shrinks again when the row goes: each
        // growing commit writes the file's first page before the pages it adds.
        if (exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = OFF; PRAGMA wal_autocheckpoint = 1;"
                     " PRAGMA auto_vacuum = FULL; VACUUM; CREATE TABLE IF NOT EXISTS 写入测试(x BLOB)")) {
            say("ready");
            long commits = 0;
            while (running() && !toldToStop(0) && exec(db, "INSERT INTO 写入测试 VALUES(zeroblob(1048576))")
                   && exec(db, "DELETE FROM 写入测试"))
                commits += 2;
            std::printf("%ld\n", commits);
            code = 0;
        }
    }
    sqlite3_close(db);
    return code;
}
