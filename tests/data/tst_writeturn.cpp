// The embedded database's write turn: first come, first served between clients, a holder that
// dies or a waiter that gives up holds no one off, and a wait ends when it is told to.
#include "data/writeturn.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <mutex>
#include <numeric>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace orv;
using namespace std::chrono_literals;

class TestWriteTurn : public QObject {
    Q_OBJECT
private slots:
    void waitEndsAndGivesUpItsPlace()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath("orv.db");
        WriteTurn first(db), second(db), third(db);
        QVERIFY(first.take(1s));
        QVERIFY(!second.take(50ms));
        // The one that gave up is passed over: the next in line still waits for the holder.
        QVERIFY(!third.take(50ms));
        first.release();
        QVERIFY(third.take(1s));
        third.release();
        QVERIFY(second.take(1s));
    }

    void deadHolderFreesTheTurn()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath("orv.db");
        auto holder = std::make_unique<WriteTurn>(db);
        QVERIFY(holder->take(1s));
        WriteTurn next(db);
        QVERIFY(!next.take(20ms));
        holder.reset(); // its file closed, as the kernel closes a killed program's
        QVERIFY(next.take(1s));
    }

    // Another client stopped while it draws its ticket (a debugger, a suspended session) holds
    // the counter: a writer waits for it no longer than for its turn, draws nothing, and gets
    // its turn once the counter is let go. Another open file description of the turn file
    // holds it as another program would.
    void heldCounterEndsTheWait()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath("orv.db");
        WriteTurn turn(db);
        const int holder = ::open(QFile::encodeName(db + "-turn").constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(holder >= 0);
        const auto closeHolder = qScopeGuard([holder] { ::close(holder); });
        struct flock counter = {};
        counter.l_type = F_WRLCK;
        counter.l_whence = SEEK_SET;
        counter.l_len = 8;
        QVERIFY(::fcntl(holder, F_OFD_SETLK, &counter) == 0);
        const auto drawn = [&] {
            quint64 n = 0;
            return ::pread(holder, &n, sizeof n, 0) == sizeof n ? n : 0;
        };
        const quint64 before = drawn();
        // A wait that never ends fails here, once the holder lets go on its own, instead of hanging.
        std::atomic<bool> tried{false};
        std::thread letsGo([&] {
            const auto until = std::chrono::steady_clock::now() + 20s;
            while (!tried && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(10ms);
            struct flock unlock = counter;
            unlock.l_type = F_UNLCK;
            ::fcntl(holder, F_OFD_SETLK, &unlock);
        });
        const auto joined = qScopeGuard([&] {
            tried = true;
            letsGo.join();
        });
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!turn.take(200ms));
        QVERIFY(waited.elapsed() >= 200);
        QCOMPARE(drawn(), before);
        tried = true;
        QVERIFY(turn.take(10s));
        QCOMPARE(drawn(), before + 1);
    }

    // Waiters are served in the order they asked, however the threads are woken.
    void waitersGoInTheOrderTheyAsked()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath("orv.db");
        constexpr int kWaiters = 6;
        WriteTurn holder(db);
        QVERIFY(holder.take(1s));
        // Tickets drawn so far: the counter at the head of the turn file.
        const auto drawn = [&] {
            QFile f(db + "-turn");
            quint64 n = 0;
            if (f.open(QIODevice::ReadOnly))
                f.read(reinterpret_cast<char *>(&n), sizeof n);
            return n;
        };
        std::atomic<int> served{0};
        std::vector<int> order;
        std::mutex m;
        std::vector<std::thread> threads;
        for (int n = 0; n < kWaiters; ++n) {
            threads.emplace_back([&, n] {
                WriteTurn turn(db);
                if (!turn.take(60s))
                    return;
                {
                    const std::lock_guard<std::mutex> lock(m);
                    order.push_back(n);
                }
                turn.release();
                served.fetch_add(1);
            });
            // One at a time into the line, so the order they asked in is known.
            while (drawn() < quint64(n) + 2)
                std::this_thread::yield();
        }
        holder.release();
        for (auto &t : threads)
            t.join();
        QCOMPARE(served.load(), kWaiters);
        std::vector<int> expected(kWaiters);
        std::iota(expected.begin(), expected.end(), 0);
        QCOMPARE(order, expected);
    }
};

QTEST_GUILESS_MAIN(TestWriteTurn)
#include "tst_writeturn.moc"
