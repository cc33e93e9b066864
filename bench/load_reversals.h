#pragma once
// The reversals of the receipt load: a client reverses receipts, sales bills, workshop
// requisitions, finished-goods receipts and both transfers that the others posted, picking among
// the oldest not reversed yet, so that two reversing clients often pick the same document at once.
// Afterwards the checks: every reversed document flagged once with its own vouchers only, no
// reversal half done, every voucher naming a header by its ID and number.
#include "data/dbconnection.h"
#include "documents/documentreversal.h"

#include <QString>
#include <random>
#include <vector>

namespace orv::bench {

struct ReversalTotals {
    int reversed[6] = {}; // receipts, sales bills, requisitions, finished-goods receipts, workshop and warehouse transfers
    int raced = 0, shortStock = 0, errors = 0;
    QString text() const; // "reversed=a,b,c,d,e,f revraced=n revshort=n reverrors=n"
    void add(const QString &part);
};

class ReversalLoad {
public:
    ReversalLoad(Connection &c, int client);
    void step(std::mt19937 &rng);
    const ReversalTotals &totals() const { return m_totals; }

private:
    Connection &m_conn;
    int m_client;
    DocumentReversal m_reversal;
    ReversalTotals m_totals;
};

struct ReversalCheck {
    const char *what;
    const char *sql; // counts the offending rows
};
const std::vector<ReversalCheck> &reversalChecks();
// The flagged headers of each family against the reversals reported.
bool checkReversals(Connection &c, const ReversalTotals &t);

} // namespace orv::bench
