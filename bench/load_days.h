#pragma once
// The days a client of bench_receiptload pins its clock to. Each series numbers at most
// kLastSerial documents a day, shared by every client: a client stays on a day for at most `quota`
// of its steps, and a step takes at most `perStep` numbers of any one series, so however many
// clients there are they never run a day out, while all of them number on the same days. The
// workloads take the days in turn (`slot` of kSlots), so no two share one.
#include "common/clock.h"
#include "ledger/docnumbers.h"

#include <QDateTime>
#include <algorithm>

namespace orv::bench {

class LoadDays {
public:
    enum Slot { Receipts, Sales, Transfers, kSlots };
    // The most clients a day's numbers serve when each step may take `perStep` of one series.
    static int maxClients(int perStep) { return kLastSerial / perStep; }

    LoadDays(Slot slot, int clients, int perStep)
        : m_slot(slot), m_quota(std::max(1, kLastSerial / (std::max(1, clients) * perStep)))
    {
    }
    // Pins the clock to the day of the next step and returns it.
    QDateTime step()
    {
        const QDateTime day(QDate(2030, 1, 1).addDays(qint64(m_steps++ / m_quota) * kSlots + m_slot), QTime(3, 0),
                            Qt::UTC);
        Clock::pin(day);
        return day;
    }

private:
    Slot m_slot;
    int m_quota;
    int m_steps = 0;
};

} // namespace orv::bench
