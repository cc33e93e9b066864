#pragma once
// Notices a PostgreSQL session that has stopped serving us while a statement waits for it.
//
// Statements run on the window's thread and libpq waits for the answer without a limit. TCP
// keepalives and a user timeout end a connection whose packets go nowhere, but not one whose
// far end still takes packets and never answers: a path that lost our connection, or a server
// process that is stopped. The watch looks at each connection once a second; when a statement has had no word from the server for kQuiet, it asks the server over
// a connection of its own whether our session is still there and has read the statement. Only
// when the server answers that it is not does the watch shut the socket down, so the waiting
// statement fails at once and the connection's usual loss handling takes over. A statement that
// runs long on a server that answers is never cut.
// A session waiting for a lock is listed as at work while its process is stopped too: one kept
// waiting well past its own lock wait (lock_timeout, which a running process ends itself) is
// not answering either, nor is one that still reports a lock wait a second after it was given
// the lock. A process stopped while it runs a statement cannot be told from a long statement,
// and is left to run.
// A check the server does not answer in time (it takes no new connection, is slow to let one
// in or to run the check) or refuses tells nothing about our session, which may well be
// working on our statement: the statement goes on waiting on its own connection, and is looked
// at again later. A server gone from the network ends the connection through the keepalives;
// one whose machine still takes packets while nothing of it answers, new connections included,
// keeps the statement waiting until it answers or the connection closes.
#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace orv {

// Where a PostgreSQL connection goes, as libpq's connection keywords take it.
struct PgEndpoint {
    QByteArray host, port, user, password, database;
};

class ServerWatch {
public:
    // What the connection's owner is doing: `busy` counts statements under way (rows being
    // read included), `since` is when the first of them began (steady clock, milliseconds).
    // `lockWait` is how long the session's statements wait for another session's lock, in
    // milliseconds; 0 when not bounded.
    struct Activity {
        std::atomic<int> busy{0};
        std::atomic<qint64> since{0};
        std::atomic<qint64> lockWait{0};
    };

    static constexpr std::chrono::milliseconds kQuiet{5000};
    // How late a running server process may end its own lock wait. Only a statement the server
    // would refuse anyway is cut within it, so it stays short.
    static constexpr std::chrono::milliseconds kLockSlack{1000};
    // How long a check waits for the server: one that gets no answer in this time has learnt
    // nothing.
    static constexpr int kProbeSeconds = 3;

    // The one watch of the process; it lives until the process ends.
    static ServerWatch &instance();

    // Watches the connection on `socket` (a duplicate is kept, so the socket stays the same
    // whatever libpq does with its own descriptor) until forget(). Returns the watch's id, 0
    // when the socket is not a TCP one (a local socket has no network to lose).
    int watch(int socket, int backendPid, const PgEndpoint &endpoint, std::shared_ptr<const Activity> activity);
    void forget(int id);

    // What a check of our session learnt.
    enum class Probe {
        Serving,    // the server answered: our session is there and at work on our statement
        NotServing, // the server answered: our session is gone, never read it, or is stopped
        Unknown,    // no answer in time, or the check was refused: nothing learnt about our session
    };

    // Asks the server behind `endpoint` about backend `pid`. It serves us when it is listed
    // and, when we have waited `waited` for it, has not sat idle since before our statement
    // went out (a backend that is stopped or cut off from our packets never reads it), nor
    // waited for a lock more than kLockSlack past `lockWait` when that is given, nor reported
    // a lock wait on two looks a second apart while none of its locks waits. `waitsForLock`,
    // when given, tells whether the backend was seen waiting for a lock.
    static Probe probe(const PgEndpoint &endpoint, int pid,
                       std::chrono::milliseconds waited = std::chrono::milliseconds(0),
                       std::chrono::milliseconds lockWait = std::chrono::milliseconds(0),
                       bool *waitsForLock = nullptr);

private:
    ServerWatch() = default;
    struct Entry {
        int id = 0;
        int fd = -1;
        int pid = 0;
        PgEndpoint endpoint;
        std::shared_ptr<const Activity> activity;
        std::chrono::steady_clock::time_point lastProbe{};
        bool probing = false;
        bool waitsForLock = false; // as the last probe saw it
        bool cut = false;
    };
    void run();
    // How long the server has kept us waiting; zero when we wait for nothing.
    static std::chrono::milliseconds waiting(const Entry &e);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::list<Entry> m_entries;
    std::thread m_thread;
    int m_nextId = 0;
};

} // namespace orv
