/*
 * Runs the sales share of the load. Each step pins the clock to the next sales day from LoadDays
 * and builds five distinct lines of a direct sale or a return. It proposes a number and saves the
 * bill through SalesPosting, which sits behind Impl. Outcomes are tallied into counters that
 * summary() reports, and salesChecks() gives the SQL that must count 0 rows afterwards.
 */
#include "load_sales.h"
#include "ledger/vouchers.h"
#include "sales/salesposting.h"

#include <cstdio>

namespace orv::bench {

namespace {
const int kLines = 5;
const int kNewGoods = 20; // XNEW0..XNEW19 at 三号库 have no row at first
} // namespace

// Holds the SalesPosting so that the header does not need its declaration.
struct SalesLoad::Impl {
    explicit Impl(Connection &c) : posting(c) {}
    SalesPosting posting;
};

// A perStep of 1 matches a step that takes one number of each series.
SalesLoad::SalesLoad(Connection &c, int client, int clients, int goods)
    : m_impl(std::make_unique<Impl>(c)), m_client(client), m_goods(goods), m_days(LoadDays::Sales, clients, 1)
{
}

// Defined here, where Impl is complete, so the unique_ptr can delete it.
SalesLoad::~SalesLoad() = default;

void SalesLoad::step(std::mt19937 &rng)
{
    // A bill or return and its voucher: one number of each series it takes.
    const QDateTime day = m_days.step();
    std::uniform_int_distribution<int> goods(0, m_goods - 1), newGoods(0, kNewGoods - 1), coin(0, 9);
    // Draws 0..3 of 0..9, so about four steps in ten are returns.
    const bool isReturn = coin(rng) < 4;
    QVector<SaleLine> lines;
    QStringList used;
    double due = 0;
    while (lines.size() < kLines) {
        // Only return lines use the new goods, about three lines in ten of them.
        const bool isNew = isReturn && coin(rng) < 3;
        const int g = isNew ? newGoods(rng) : goods(rng);
        SaleLine l;
        SavedLine &s = l.goods;
        // Ordinary goods are zero-padded to six digits: g=42 gives "HP000042"; a new one gives
        // "XNEW42"-style names without padding.
        s.goodsNo = isNew ? QString("XNEW%1").arg(g) : QString("HP%1").arg(g, 6, 10, QChar('0'));
        // A repeated goods number is redrawn, so the loop needs at least five distinct candidates
        // to end.
        if (used.contains(s.goodsNo))
            continue;
        used << s.goodsNo;
        s.gridRow = int(lines.size()) + 1;
        s.name = isNew ? QString("退货新品%1").arg(g) : QString("货品%1").arg(g);
        s.place = isNew ? "三号库" : "一号库";
        s.spec = "规格";
        s.unit = "个";
        s.auxUnit = "箱";
        s.category = "五金";
        // For example, g=7 gives qty 2, price 6, amount 12 and discounted 10.8.
        s.qty = 1 + g % 3;
        s.auxQty = 1;
        s.price = 4 + g % 5;
        s.amount = round4(s.qty * s.price);
        s.ratio = 1.0;
        l.discount = 0.9;
        l.discounted = round4(s.amount * 0.9);
        l.cost = 3;
        // A return sums the undiscounted amounts, while a sale sums the discounted ones.
        due += isReturn ? s.amount : l.discounted;
        lines << l;
    }
    const SaleMode mode = isReturn ? SaleMode::Return : SaleMode::Direct;
    SaleHeader h;
    h.date = day.date().toString("yyyy-MM-dd");
    h.clerk = QString("00%1.客户端%1").arg(m_client);
    h.customer = "KH01.东方公司";
    h.customerCode = "KH01";
    h.department = "BM1.销售部";
    h.departmentCode = "BM1";
    // Received equals due, so every bill is fully settled.
    h.due = h.received = due;
    try {
        // The number is proposed inside the try, so a failure there counts as an error rather than
        // a short.
        h.number = m_impl->posting.ledger().numbers(saleNumbers(mode)).propose();
        const SalesPosting::Result r = m_impl->posting.save(mode, h, lines);
        // A save that is refused without throwing counts toward salesshort.
        if (!r.ok())
            ++m_short;
        else
            ++(isReturn ? m_returns : m_sales);
    } catch (const std::exception &e) {
        ++m_errors;
        std::fprintf(stderr, "client %d (sales): %s\n", m_client, e.what());
    }
}

QString SalesLoad::summary() const
{
    return QString("sales=%1 salesshort=%2 salereturns=%3 saleserrors=%4").arg(m_sales).arg(m_short).arg(m_returns).arg(m_errors);
}

// Builds a new vector on every call; each entry counts offending rows. Duplicate numbers and IDs
// show up as count minus count distinct. The `like '%客户端%'` filter matches the clerk set in
// step(). A bill or return passes only with exactly one voucher of the matching kind that has five
// lines.
QVector<SalesCheck> salesChecks()
{
    return {
        {"sales bill and return numbers given once",
         "select (select count(*) - count(distinct 单据编号) from 销售单) + "
         "(select count(*) - count(distinct 单据编号) from 销售退货单)"},
        {"sales record IDs given once",
         "select count(*) - count(distinct ID) from (select ID from 销售单 union all select ID from 销售退货单) i"},
        // The bills this load saved (the order load stores bills of its own in the same table).
        {"sales bills with five lines and one CK voucher of five lines naming them",
         "select count(*) from 销售单 s where s.经办人 like '%客户端%' and ((select count(*) from 销售明细 l where l.ID = s.ID) <> 5 or "
         "(select count(*) from 出入库单 v where v.引用ID = s.ID and v.单据类别 = '出库' and v.引用单号 = s.单据编号 "
         "and (select count(*) from 出入库明细 m where m.ID = v.ID) = 5) <> 1)"},
        {"sales returns with five lines and one RK voucher of five lines naming them",
         "select count(*) from 销售退货单 s where (select count(*) from 销售退货明细 l where l.ID = s.ID) <> 5 or "
         "(select count(*) from 出入库单 v where v.引用ID = s.ID and v.单据类别 = '入库' and v.引用单号 = s.单据编号 "
         "and (select count(*) from 出入库明细 m where m.ID = v.ID) = 5) <> 1"},
        {"sales lines of a stored bill",
         "select (select count(*) from 销售明细 l where not exists (select 1 from 销售单 h where h.ID = l.ID)) + "
         "(select count(*) from 销售退货明细 l where not exists (select 1 from 销售退货单 h where h.ID = l.ID))"},
        {"goods rows a return created with an 18-character ID",
         "select count(*) from 货品目录 where 编号 like 'XNEW%' and length(ID) <> 18"},
    };
}

} // namespace orv::bench
