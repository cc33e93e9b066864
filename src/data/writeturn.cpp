#include "data/writeturn.h"
#include "data/sqlitelocks.h"

#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace {

using std::chrono::steady_clock;

// The counter's eight bytes, locked while a ticket is drawn; then one lock byte per ticket,
// a ring far longer than any line of clients. A ticket waits for the tickets ahead of it within
// a quarter of the ring.
constexpr off_t kCounter = 0;
constexpr off_t kFirstSlot = 4096;
constexpr uint64_t kSlots = 4096;
constexpr uint64_t kAhead = kSlots / 4;

off_t slotOf(uint64_t ticket) { return kFirstSlot + static_cast<off_t>(ticket % kSlots); }

// Whether no lock is held on the tickets [first, end): the ones ahead of `end` that are still in
// line or at work. A waiter that gave up holds none, so the next one waits for the holder, not
// for it.
bool ticketsFree(int fd, uint64_t first, uint64_t end)
{
    while (first < end) {
        const uint64_t upTo = std::min(end, first - first % kSlots + kSlots); // within one round
        struct flock l = {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = slotOf(first);
        l.l_len = static_cast<off_t>(upTo - first);
        if (::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK)
            return false;
        first = upTo;
    }
    return true;
}

} // namespace

WriteTurn::WriteTurn(const QString &databasePath)
{
    const QByteArray database = QFile::encodeName(databasePath);
    struct stat st;
    const mode_t mode = ::stat(database.constData(), &st) == 0 ? (st.st_mode & 0666) : 0644;
    m_fd = ::open((database + "-turn").constData(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
    if (m_fd < 0) {
        qCWarning(lcDb) << "No write turn beside" << databasePath << ":" << strerror(errno);
        return;
    }
    // A kernel without descriptor locks (before Linux 3.15) has nothing to queue threads with.
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_len = 1;
    if (::fcntl(m_fd, F_OFD_GETLK, &probe) != 0) {
        qCWarning(lcDb) << "The kernel refuses descriptor locks; writers meet at SQLite's lock alone";
        ::close(m_fd);
        m_fd = -1;
    }
}

WriteTurn::~WriteTurn()
{
    if (m_fd >= 0)
        ::close(m_fd); // and with it every lock this client holds
}

bool WriteTurn::take(std::chrono::milliseconds wait)
{
    if (m_fd < 0)
        return true;
    release();
    const auto deadline = steady_clock::now() + wait;
    // Not a blocking lock: a client stopped while it draws its ticket (a debugger, a suspended
    // session) would keep every writer waiting with it, past any deadline.
    bool noLocks = false; // refused for another cause than a holder
    const bool drawing = pollUntil(deadline, [&] {
        if (lockRange(m_fd, F_OFD_SETLK, F_WRLCK, kCounter, 8))
            return true;
        noLocks = errno != EAGAIN && errno != EACCES;
        return noLocks;
    });
    if (!drawing)
        return false;
    if (noLocks)
        return true; // no line to stand in: SQLite's lock alone decides
    uint64_t ticket = 0;
    if (::pread(m_fd, &ticket, sizeof ticket, kCounter) != sizeof ticket)
        ticket = 0;
    const uint64_t next = ticket + 1;
    const bool counted = ::pwrite(m_fd, &next, sizeof next, kCounter) == sizeof next;
    // The place is taken before the counter is let go: the next ticket's holder finds it held.
    const bool placed = counted && lockRange(m_fd, F_OFD_SETLK, F_WRLCK, slotOf(ticket), 1);
    lockRange(m_fd, F_OFD_SETLK, F_UNLCK, kCounter, 8);
    if (!placed)
        return true; // no line to stand in: SQLite's lock alone decides
    m_held = slotOf(ticket);
    const uint64_t first = ticket > kAhead ? ticket - kAhead : 0;
    if (pollUntil(deadline, [&] { return ticketsFree(m_fd, first, ticket); }))
        return true;
    release();
    return false;
}

void WriteTurn::release()
{
    if (m_held < 0)
        return;
    lockRange(m_fd, F_OFD_SETLK, F_UNLCK, m_held, 1);
    m_held = -1;
}

} // namespace orv
