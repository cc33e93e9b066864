// Postings of different families racing over the same goods rows, from two clients: every
// transaction takes its rows at once in the one order, so none fails on a deadlock, and every
// row's stock follows the vouchers that moved it. On a database whose collation is not byte
// order too (a Chinese shop's server), where an order left to the server's collation differs.
#include "documentfixture.h"

#include "purchasing/purchasereturns.h"
#include "sales/salesposting.h"
#include "stock/stocktaking.h"
#include "warehouse/lossreports.h"
#include "warehouse/transfers.h"

#include <QScopeGuard>
#include <QSqlQuery>

using namespace orv;
using namespace orv::test;
using namespace documenttest;

namespace {

constexpr int kRounds = 50;
const QString kNormal = QStringLiteral("正常仓");

struct Goods {
    QString no, place;
};

void addRows(TestDb &t, const QList<Goods> &goods, double stock)
{
    for (const Goods &g : goods)
        addGoods(t, {{"编号", g.no}, {"名称", "货品" + g.no}, {"仓位", g.place}, {"库存", stock}, {"辅助库存", stock},
                     {"进货价", 2}, {"出货价", 3}, {"换算比率", 1}});
}

SavedLine savedLine(int row, const Goods &g, double qty = 1)
{
    SavedLine l;
    l.gridRow = row;
    l.goodsNo = g.no;
    l.name = "货品" + g.no;
    l.place = g.place;
    l.unit = QStringLiteral("个");
    l.qty = l.auxQty = qty;
    l.price = 2;
    l.amount = 2 * qty;
    l.ratio = 1;
    return l;
}

QVector<SavedLine> savedLines(const QList<Goods> &goods)
{
    QVector<SavedLine> lines;
    for (int i = 0; i < goods.size(); ++i)
        lines << savedLine(i + 1, goods[i]);
    return lines;
}

using Stock = QMap<QString, double>; // 编号|名称|仓位 -> 库存

Stock stockOf(Connection &c)
{
    QSqlQuery q(c.db());
    q.exec("select 编号, 名称, coalesce(仓位,''), 库存 from 货品目录");
    Stock out;
    while (q.next())
        out[q.value(0).toString() + '|' + q.value(1).toString() + '|' + q.value(2).toString()] = q.value(3).toDouble();
    return out;
}

// Every goods row's voucher lines, in the order they were written, carry on from one another:
// each starts with the stock the one before left (the first with the opening stock), and the
// last leaves what the row holds. A lost or doubled move breaks the chain.
QString chainFault(Connection &c, const Stock &opening)
{
    QSqlQuery q(c.db());
    q.exec("select 编号, 名称, coalesce(仓位,''), 原有库存数量, 结存 from 出入库明细 order by 流水号");
    Stock reached = opening;
    while (q.next()) {
        const QString key = q.value(0).toString() + '|' + q.value(1).toString() + '|' + q.value(2).toString();
        if (!reached.contains(key))
            return "a voucher line of an unknown row " + key;
        if (round4(q.value(3).toDouble()) != round4(reached[key]))
            return QString("%1 found %2 where %3 was left").arg(key).arg(q.value(3).toDouble()).arg(reached[key]);
        reached[key] = q.value(4).toDouble();
    }
    const Stock now = stockOf(c);
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (round4(it.value()) != round4(reached.value(it.key())))
            return QString("%1 holds %2, its vouchers left %3").arg(it.key()).arg(it.value()).arg(reached.value(it.key()));
    return {};
}

// Each race runs on a database of the server's collation and, on PostgreSQL, on one of a
// Chinese collation (SQLite compares text as bytes whatever it is told).
void collations()
{
    QTest::addColumn<int>("collation");
    QTest::newRow("server collation") << int(TestDb::Collation::Server);
    if (TestDb::isPostgres())
        QTest::newRow("Chinese collation") << int(TestDb::Collation::Chinese);
}

} // namespace

class TestLockOrder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerEveryFamily();
    }
    void init() { resetProgramState(); }
    void cleanup() { Clock::pin(QDateTime()); }

    // A loss approval takes goods from '正常仓' into '报损仓' while a warehouse transfer takes
    // them from '报损仓' back to '正常仓': both hold rows of both places.
    void lossApprovalAgainstTransferBack_data() { collations(); }
    void lossApprovalAgainstTransferBack()
    {
        QFETCH(int, collation);
        TestDb t{TestDb::Collation(collation)};
        QList<Goods> normal, loss;
        QList<LossLine> reported;
        for (const char *no : {"HP1", "HP2", "HP3", "HP4"}) {
            normal << Goods{no, kNormal};
            loss << Goods{no, kLossPlace};
            reported << LossLine{no, kNormal, 1};
        }
        addRows(t, normal + loss, 1000);
        const Stock opening = stockOf(t.conn());

        WarehouseTransferHeader back;
        back.date = "2026-03-07";
        back.manager = "001.张三";
        back.source = kLossPlace;
        back.target = kNormal;
        const QString failure = runClients(t, 2, [&](int n, Connection &c) {
            if (n == 0) {
                LossReports reports(c);
                for (int i = 0; i < kRounds; ++i) {
                    const QString id = addLossReport(c, reported, QString("L%1").arg(i));
                    if (reports.approve(id, "005.审核员", "2026-03-07").status != DocumentApproval::Status::Approved)
                        throw DbError("loss report " + id + " not approved");
                }
            } else {
                Transfers transfers(c);
                for (int i = 0; i < kRounds; ++i)
                    if (!transfers.saveWarehouse(back, savedLines(loss)).ok())
                        throw DbError("transfer refused");
            }
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(stockOf(t.conn()), opening); // as much went each way
        QCOMPARE(t.scalar("select count(*) from 出入库单").toInt(), 4 * kRounds);
        const QString fault = chainFault(t.conn(), opening);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Stock taking posts the counted rows while a direct sale and a purchase return's approval
    // take the same goods: codes whose byte order ("B…" before "a…") is not the collation's.
    void stockTakingAgainstSaleAndReturn_data() { collations(); }
    void stockTakingAgainstSaleAndReturn()
    {
        QFETCH(int, collation);
        TestDb t{TestDb::Collation(collation)};
        QList<Goods> goods;
        // More rows than one lock statement takes: a posting holds the first ones while it asks
        // for the next.
        for (int i = 0; i < 40; ++i)
            goods << Goods{QString("a%1").arg(i, 2, 10, QChar('0')), QStringLiteral("一号库")}
                  << Goods{QString("B%1").arg(i, 2, 10, QChar('0')), QStringLiteral("二号库")};
        addRows(t, goods, 1000);
        const Stock opening = stockOf(t.conn());
        const QList<qint64> rowNos = [&] {
            QList<qint64> out;
            for (const QString &row : t.rowTexts("select 流水号 from 货品目录"))
                out << row.toLongLong();
            return out;
        }();

        QAtomicInt takingDone;
        int issued = 0; // sales and returns
        const QString failure = runClients(t, 2, [&](int n, Connection &c) {
            if (n == 0) {
                const auto done = qScopeGuard([&] { takingDone.storeRelease(1); });
                StockTaking taking(c);
                for (int i = 0; i < kRounds; ++i) {
                    // Eighty writes in a row: the other client still gets its turns between them.
                    for (qint64 row : rowNos)
                        taking.storeCount(row, QString::number(1000 + i));
                    if (taking.post({}, "001.张三").status != TakeResult::Posted)
                        throw DbError("stock taking not posted");
                }
                return;
            }
            SalesPosting sales(c);
            PurchaseReturns returns(c);
            QVector<SaleLine> sold;
            for (const SavedLine &l : savedLines(goods))
                sold << SaleLine{l, 1, l.amount, l.price};
            SaleHeader sale;
            sale.date = "2026-03-07";
            sale.clerk = "001.张三";
            sale.customer = "KH1.客户";
            ReturnHeader back;
            back.date = "2026-03-07";
            back.clerk = "001.张三";
            back.supplier = "DW1.供应商";
            // Sales and returns go on until the last stock taking is posted.
            // (Never more than a day's numbers.)
            for (int i = 0; (i < kRounds || !takingDone.loadAcquire()) && i < 900; ++i, ++issued) {
                if (i % 2 == 0) {
                    if (!sales.save(SaleMode::Direct, sale, sold).ok())
                        throw DbError("sale refused");
                } else {
                    const QString id = returns.save(back, savedLines(goods)).id;
                    if (returns.approve(id, {"005.审核员", "2026-03-07"}).status != DocumentApproval::Status::Approved)
                        throw DbError("return not approved");
                }
            }
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(t.scalar("select count(*) from 盘点单").toInt(), kRounds);
        QVERIFY(issued >= kRounds);
        QCOMPARE(t.scalar("select count(*) from 出入库单").toInt(), kRounds + issued);
        const QString fault = chainFault(t.conn(), opening);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

ORV_DB_TEST_MAIN(TestLockOrder)
#include "tst_db_lockorder.moc"
