#include "data/serverwatch.h"

#include <QLoggingCategory>

#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace orv {

Q_DECLARE_LOGGING_CATEGORY(lcDb)

using namespace std::chrono;

ServerWatch &ServerWatch::instance()
{
    // Never destroyed: connections closed at exit still reach it.
    static ServerWatch *watch = new ServerWatch;
    return *watch;
}

int ServerWatch::watch(int socket, int backendPid, const PgEndpoint &endpoint, std::shared_ptr<const Activity> activity)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (socket < 0 || ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || (address.ss_family != AF_INET && address.ss_family != AF_INET6))
        return 0;
    const int fd = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    const std::lock_guard lock(m_mutex);
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_wake.notify_all();
    Entry e;
    e.id = ++m_nextId;
    e.fd = fd;
    e.pid = backendPid;
    e.endpoint = endpoint;
    e.activity = std::move(activity);
    m_entries.push_back(e);
    return e.id;
}

void ServerWatch::forget(int id)
{
    if (!id)
        return;
    const std::lock_guard lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->id == id) {
            ::close(it->fd);
            m_entries.erase(it);
            return;
        }
}

milliseconds ServerWatch::waiting(const Entry &e)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(e.fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        return milliseconds(0);
    // Counted back from now, to the millisecond the kernel knows.
    const milliseconds heard(info.tcpi_last_data_recv);
    if (e.activity && e.activity->busy.load() > 0) {
        const milliseconds busyFor(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()
                                   - e.activity->since.load());
        return std::min(heard, busyFor);
    }
    // A statement made past the connection's owner: one that went out after the last word from
    // the server waits for its answer.
    if (info.tcpi_last_data_sent < info.tcpi_last_data_recv)
        return milliseconds(info.tcpi_last_data_sent);
    return milliseconds(0);
}

void ServerWatch::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_entries.empty(); });
        m_wake.wait_for(lock, seconds(1));
        for (Entry &e : m_entries) {
            const auto now = steady_clock::now();
            const milliseconds waited = waiting(e);
            const milliseconds lockWait(e.activity ? e.activity->lockWait.load() : 0);
            // Past its lock wait a session last seen waiting for a lock is looked at every
            // second: running, it would have ended that wait itself by now.
            const milliseconds pace =
                e.waitsForLock && lockWait.count() > 0 && waited >= lockWait ? milliseconds(0) : kQuiet;
            if (e.cut || e.probing || waited < kQuiet || now - e.lastProbe < pace)
                continue;
            e.probing = true;
            const int id = e.id, pid = e.pid;
            const PgEndpoint endpoint = e.endpoint;
            lock.unlock();
            bool waitsForLock = false;
            const Probe seen = probe(endpoint, pid, waited, lockWait, &waitsForLock);
            lock.lock();
            // The connection may have been closed meanwhile: look it up again.
            for (Entry &still : m_entries) {
                if (still.id != id)
                    continue;
                still.probing = false;
                still.lastProbe = steady_clock::now();
                // A check not answered saw no lock wait: the next comes at the usual pace.
                still.waitsForLock = waitsForLock;
                if (seen == Probe::NotServing && waiting(still) >= kQuiet) {
                    qCWarning(lcDb) << "Our session no longer serves us; the connection is given up";
                    ::shutdown(still.fd, SHUT_RDWR);
                    still.cut = true;
                } else if (seen == Probe::Unknown) {
                    qCInfo(lcDb) << "The server did not answer a check in time; the statement goes on waiting";
                }
            }
            break; // the list may have changed while unlocked
        }
    }
}

namespace {
// Waits for the probe's socket until `deadline`; false when time ran out or the socket failed.
bool waitFor(PGconn *c, short events, steady_clock::time_point deadline)
{
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    if (left <= 0)
        return false;
    pollfd p{PQsocket(c), events, 0};
    return ::poll(&p, 1, int(left)) > 0;
}

// The next result of the probe's statement; null at its end, or when `deadline` comes first.
PGresult *nextResult(PGconn *c, steady_clock::time_point deadline)
{
    while (PQisBusy(c))
        if (!waitFor(c, POLLIN, deadline) || !PQconsumeInput(c))
            return nullptr;
    return PQgetResult(c);
}

// What one look at our session shows.
struct Look {
    bool answered = false; // the server ran the look's statement
    bool listed = false;   // there, and at work by the look's statement
    bool waitsForLock = false;
    // Reports a lock wait while none of its locks waits: the lock came while it was stopped,
    // or so shortly before that it has not run since.
    bool lockNotTaken = false;
};

Look look(PGconn *c, const QByteArray &sql, int count, const char *const *params, steady_clock::time_point deadline)
{
    Look l;
    if (!PQsendQueryParams(c, sql.constData(), count, nullptr, params, nullptr, nullptr, 0))
        return l;
    PGresult *r = nextResult(c, deadline);
    l.answered = PQresultStatus(r) == PGRES_TUPLES_OK;
    if (l.answered && PQntuples(r) == 1) {
        l.listed = true;
        l.waitsForLock = *PQgetvalue(r, 0, 0) == 't';
        l.lockNotTaken = *PQgetvalue(r, 0, 1) == 't';
    }
    PQclear(r);
    while (PGresult *rest = nextResult(c, deadline))
        PQclear(rest);
    return l;
}
} // namespace

ServerWatch::Probe ServerWatch::probe(const PgEndpoint &e, int pid, milliseconds waited, milliseconds lockWait,
                                      bool *waitsForLock)
{
    const QByteArray timeout = QByteArray::number(kProbeSeconds);
    const char *keys[] = {"host", "port", "user", "password", "dbname", "connect_timeout", "application_name", nullptr};
    const char *values[] = {e.host.constData(), e.port.constData(), e.user.constData(), e.password.constData(),
                            e.database.constData(), timeout.constData(), "orv-watch", nullptr};
    const auto deadline = steady_clock::now() + seconds(kProbeSeconds);
    PGconn *c = PQconnectStartParams(keys, values, 0);
    if (!c)
        return Probe::Unknown; // no memory
    Probe learnt = Probe::Unknown;
    PostgresPollingStatusType state = PQstatus(c) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        if (!waitFor(c, state == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline))
            break;
        state = PQconnectPoll(c);
    }
    if (state == PGRES_POLLING_OK) {
        const QByteArray backend = QByteArray::number(pid);
        // A second's slack for the statement's way to the server.
        const QByteArray idleMs = QByteArray::number(qMax<qint64>(0, waited.count() - 1000));
        const bool lockWaitGiven = lockWait.count() > 0;
        const QByteArray lockMs = QByteArray::number((lockWait + kLockSlack).count());
        const char *params[] = {backend.constData(), idleMs.constData(), lockMs.constData()};
        QByteArray sql = "select coalesce(wait_event_type = 'Lock', false), "
                         "coalesce(wait_event_type = 'Lock', false) and "
                         "not exists (select 1 from pg_locks where pid = $1::int and not granted) "
                         "from pg_stat_activity where pid = $1::int and ($2::bigint = 0 or "
                         "coalesce(state, '') not like 'idle%' or "
                         "state_change > now() - $2::bigint * interval '1 millisecond')";
        if (lockWaitGiven)
            sql += " and not exists (select 1 from pg_locks where pid = $1::int and not granted and "
                   "waitstart < now() - $3::bigint * interval '1 millisecond')";
        const int count = lockWaitGiven ? 3 : 2;
        // Not listed: the server is there but our session is not, never read our statement, or
        // does not end its own lock wait.
        Look seen = look(c, sql, count, params, deadline);
        if (seen.listed && seen.lockNotTaken) {
            // A running process takes a lock it was given at once; one still short of it a
            // second on is stopped.
            std::this_thread::sleep_for(seconds(1));
            seen = look(c, sql, count, params, steady_clock::now() + seconds(kProbeSeconds));
        }
        if (seen.answered) {
            learnt = seen.listed && !seen.lockNotTaken ? Probe::Serving : Probe::NotServing;
            if (waitsForLock)
                *waitsForLock = seen.waitsForLock;
        }
    }
    // A check refused (too many clients, a changed password, nobody listening) or not answered
    // in time (a server slow to take it, or taking no new connection) has learnt nothing.
    PQfinish(c);
    return learnt;
}

} // namespace orv
