#include "stock/priceadjustment.h"
#include "data/dbconnection.h"
#include "goods/goodslines.h"
#include "ledger/stockmodel.h"

#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace orv {

namespace {
// The message of an empty bound, per scope and bound (scopes 2 and 3 share the first one's).
const char *const kEmptyLow[kPriceScopes] = {
    "请输入进货价等于某个值再进行调价", "请输入进货价等于某个值再进行调价", "请输入进货价等于某个值再进行调价",
    "请输入进货价大于某个值再进行调价", "请输入进货价大于等于某个值再进行调价", nullptr};
const char *const kEmptyHigh[kPriceScopes] = {nullptr, nullptr, nullptr, "请输入进货价小于某个值在进行更新",
                                              "请输入进货价小于等于某个值在进行更新", nullptr};

int boundCount(PriceScope s)
{
    switch (s) {
    case PriceScope::All:
        return 0;
    case PriceScope::Between:
    case PriceScope::BetweenEqual:
        return 2;
    default:
        return 1;
    }
}

const char *scopeCondition(PriceScope s)
{
    switch (s) {
    case PriceScope::Equal:
        return "进货价 = ?";
    case PriceScope::Below:
        return "进货价 < ?";
    case PriceScope::Above:
        return "进货价 > ?";
    case PriceScope::Between:
        return "进货价 > ? and 进货价 < ?";
    case PriceScope::BetweenEqual:
        return "进货价 >= ? and 进货价 <= ?";
    case PriceScope::All:
        break;
    }
    return "进货价 is not null";
}
} // namespace

const QStringList &priceOperators()
{
    static const QStringList ops{"+", "*", "-", "/"};
    return ops;
}

PricePlan planPriceAdjustment(const PriceAdjustmentInput &in)
{
    PricePlan plan;
    plan.op = in.op;
    auto stop = [&plan](const QString &text) {
        plan.messages << text;
        plan.steps.clear();
        plan.apply = false;
        return plan;
    };
    for (int i = 0; i < kPriceScopes; ++i) {
        const PriceScopeInput &s = in.scopes[size_t(i)];
        if (!s.ticked)
            continue;
        const auto scope = PriceScope(i);
        const int bounds = boundCount(scope);
        if (bounds >= 1 && s.low.isEmpty()) {
            plan.messages << QString::fromUtf8(kEmptyLow[i]);
            continue;
        }
        if (bounds == 2 && s.high.isEmpty()) {
            plan.messages << QString::fromUtf8(kEmptyHigh[i]);
            continue;
        }
        if (in.operand.isEmpty())
            return stop(kOperandEmpty);
        const auto operand = parseNumber(in.operand);
        if (!operand)
            return stop(kOperandNotNumber);
        // A ratio of 0 or below would wipe or negate every price it reaches.
        if (in.op == PriceOp::Divide && *operand == 0)
            return stop(kDivideByZero);
        if (in.op == PriceOp::Divide && *operand < 0)
            return stop(kDivideByNegative);
        if (in.op == PriceOp::Multiply && *operand <= 0)
            return stop(kMultiplyNotPositive);
        PriceStep step{scope};
        if (bounds >= 1) {
            const auto low = parseNumber(s.low);
            const auto high = bounds == 2 ? parseNumber(s.high) : low;
            if (!low || !high)
                return stop(kBoundNotNumber);
            step.low = *low;
            step.high = *high;
        }
        plan.operand = *operand;
        plan.steps << step;
    }
    plan.apply = true;
    return plan;
}

namespace {
QVariantList boundsOf(const PriceStep &step)
{
    QVariantList binds;
    const int bounds = boundCount(step.scope);
    if (bounds >= 1)
        binds << step.low;
    if (bounds == 2)
        binds << step.high;
    return binds;
}

// The goods rows of any of the plan's scopes: a condition and its binds.
std::pair<QString, QVariantList> everyScope(const PricePlan &plan)
{
    QStringList conditions;
    QVariantList binds;
    for (const PriceStep &step : plan.steps) {
        conditions << '(' + QString::fromUtf8(scopeCondition(step.scope)) + ')';
        binds << boundsOf(step);
    }
    return {conditions.join(" or "), binds};
}
} // namespace

bool coversAllGoods(const PricePlan &plan)
{
    return plan.apply && std::any_of(plan.steps.cbegin(), plan.steps.cend(),
                                     [](const PriceStep &s) { return s.scope == PriceScope::All; });
}

int priceAdjustmentRows(Connection &c, const PricePlan &plan)
{
    if (!plan.apply || plan.steps.isEmpty())
        return 0;
    const auto [condition, binds] = everyScope(plan);
    QSqlQuery q(c.db());
    q.prepare("select count(*) from 货品目录 where " + condition);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    c.run(q, QStringLiteral("调价"));
    return q.next() ? q.value(0).toInt() : 0;
}

QString allGoodsQuestion(int rows)
{
    return QStringLiteral("将调整全部%1个货品的出货价，确定要继续吗？").arg(rows);
}

namespace {
// 出货价 from a row's 进货价, exactly from the operand as typed (1.00005 is no 1.0001), rounded to
// four decimals as stored: the same on both databases, where SQLite's arithmetic is binary.
double adjustedPrice(PriceOp op, double purchasePrice, double operand)
{
    const double price = round4(purchasePrice);
    switch (op) {
    case PriceOp::Add:
        return sum4(price, operand);
    case PriceOp::Subtract:
        return sum4(price, -operand);
    case PriceOp::Multiply:
        return product4(price, operand);
    case PriceOp::Divide:
        break;
    }
    return quotient4(price, operand);
}
} // namespace

int applyPriceAdjustment(Connection &c, const PricePlan &plan)
{
    if (!plan.apply || plan.steps.isEmpty())
        return 0;
    int changed = 0;
    Transaction tx(c);
    // The rows of every scope in the ledger's one order first: reading them scope by scope would
    // take them in the order they find them, and a posting holding some of them could wait on them
    // in a circle.
    const auto [scopes, scopeBinds] = everyScope(plan);
    StockModel stock(c);
    stock.lockRowsWhere({QStringLiteral("流水号")}, scopes, scopeBinds);
    std::map<qint64, double> prices; // each row once, whatever the scopes that reach it
    for (const PriceStep &step : plan.steps) {
        QSqlQuery q(c.db());
        q.setForwardOnly(true);
        q.prepare("select 流水号, 进货价, 编号, 名称 from 货品目录 where " + QString::fromUtf8(scopeCondition(step.scope)));
        for (const QVariant &b : boundsOf(step))
            q.addBindValue(b);
        c.run(q, QStringLiteral("调价"));
        while (q.next()) {
            const double price = adjustedPrice(plan.op, q.value(1).toDouble(), plan.operand);
            // Refused before any price is written.
            requireWithinLimit(q.value(2).toString(), q.value(3).toString(), {{"出货价", price}});
            prices[q.value(0).toLongLong()] = price;
            ++changed;
        }
    }
    QVector<StockModel::SalePrice> writes;
    writes.reserve(qsizetype(prices.size()));
    for (const auto &[rowNo, price] : prices)
        writes << StockModel::SalePrice{rowNo, price};
    stock.setSalePrices(writes);
    tx.commit();
    return changed;
}

} // namespace orv
