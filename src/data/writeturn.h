#pragma once
// The embedded database's write turn: the program's clients take it in the order they ask.
//
// SQLite's busy wait queues no one: a waiting writer sleeps and tries again, and a client that
// writes in a loop takes the lock again before the sleeper wakes, however long that one has
// waited. Nor are the kernel's record locks first come, first served. So before BEGIN IMMEDIATE
// a client draws a ticket from a counter kept in "<database>-turn" beside the database, holds
// the lock byte of its ticket and waits until the bytes of the tickets before it are free: the
// ones ahead have committed, rolled back, given up or died (the kernel frees a dead client's
// locks). The turn only orders the program's own writers; SQLite's lock still keeps them
// apart, and its busy wait serves other programs.
#include <QString>
#include <chrono>
#include <cstdint>

namespace orv {

class WriteTurn {
public:
    // Opens (or creates) the turn file of the database at `databasePath`. A file that cannot be
    // opened leaves the turn out: writers then meet at SQLite's lock alone.
    explicit WriteTurn(const QString &databasePath);
    ~WriteTurn();
    WriteTurn(const WriteTurn &) = delete;
    WriteTurn &operator=(const WriteTurn &) = delete;

    // Waits for this client's turn at most `wait`. False when the wait ran out: the place in the
    // line is given up and nothing is held.
    bool take(std::chrono::milliseconds wait);
    // Lets the next client go; nothing when no turn is held.
    void release();

private:
    int m_fd = -1;
    int64_t m_held = -1; // the lock byte of the ticket held
};

} // namespace orv
