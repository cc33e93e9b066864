/*
 * Tests QueuedOnce, a child of an owner object that runs its function later from the event queue.
 * Any number of schedule() calls before the queue is processed yield one run. Each test drives the
 * queue by hand with sendPostedEvents. The cases cover scheduling again from inside a run, a
 * pending run dropped when the parent is deleted, and followModel, where model change signals ask
 * for the run.
 */
#include "common/queuedonce.h"

#include <QStringListModel>
#include <QtTest>

using namespace orv;

namespace {
using Change = std::function<void(QStringListModel &)>;
}
// Registering Change as a metatype lets it serve as a QTest column type.
Q_DECLARE_METATYPE(Change)

class TstQueuedOnce : public QObject
{
    Q_OBJECT
private slots:
    void burstRunsOnceOnTheQueue()
    {
        QObject owner;
        int runs = 0;
        auto *step = new QueuedOnce(&owner, [&] { ++runs; });
        for (int i = 0; i < 5; ++i)
            step->schedule();
        QCOMPARE(runs, 0); // not run where it was asked for
        QCoreApplication::sendPostedEvents();
        QCOMPARE(runs, 1);
        // A second delivery with nothing newly posted shows no run was left over from the burst.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(runs, 1);
        step->schedule();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(runs, 2);
    }

    void stepMayAskForTheNextRun()
    {
        QObject owner;
        int runs = 0;
        QueuedOnce *step = nullptr;
        // `step` is assigned before any run, and the lambda captures it by reference, so it sees
        // the pointer.
        step = new QueuedOnce(&owner, [&] {
            // On the first run the function asks again, and the second sendPostedEvents delivers
            // that request. A schedule made during a run is therefore not swallowed: the count
            // reaches 2, and no further run follows.
            if (++runs == 1)
                step->schedule();
        });
        step->schedule();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(runs, 2);
    }

    void noRunAfterItsParentWent()
    {
        int runs = 0;
        auto *owner = new QObject;
        auto *step = new QueuedOnce(owner, [&] { ++runs; });
        step->schedule();
        // Deleting the owner deletes the QueuedOnce with it as a child, so the posted request
        // finds nothing to run.
        delete owner;
        QCoreApplication::sendPostedEvents();
        QCOMPARE(runs, 0);
    }

    void followsModelChanges_data()
    {
        QTest::addColumn<Change>("change");
        QTest::newRow("reset") << Change([](QStringListModel &m) { m.setStringList({"x"}); });
        QTest::newRow("rows inserted") << Change([](QStringListModel &m) { m.insertRows(1, 2); });
        QTest::newRow("cell changed") << Change([](QStringListModel &m) { m.setData(m.index(0), "z"); });
        QTest::newRow("layout") << Change([](QStringListModel &m) { m.sort(0); });
        QTest::newRow("captions") << Change([](QStringListModel &m) { emit m.headerDataChanged(Qt::Horizontal, 0, 0); });
        QTest::newRow("a burst of all") << Change([](QStringListModel &m) {
            m.insertRows(0, 1);
            m.setData(m.index(0), "c");
            m.sort(0);
            m.setStringList({"d", "e"});
        });
    }
    void followsModelChanges()
    {
        QFETCH(Change, change);
        QStringListModel model({"b", "a"});
        QObject owner;
        int runs = 0;
        (new QueuedOnce(&owner, [&] { ++runs; }))->followModel(&model);
        change(model);
        QCOMPARE(runs, 0);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(runs, 1);
    }
};

QTEST_GUILESS_MAIN(TstQueuedOnce)
#include "tst_queuedonce.moc"
