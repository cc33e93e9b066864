/*
 * Applies the sales bill's rules to a goods grid without widgets. discountForNewLine and
 * setLineDiscount decide and write each line's 折扣 and 折后金额. saleTotals sums the counted lines for
 * the due amount. checkSaleBill runs every check in a fixed order and returns only the first
 * failure. saleLines then reads the grid into the values a save writes, so it expects the checks
 * to have passed first.
 */
#include "sales/salesbill.h"
#include "ledger/vouchers.h"

namespace orv {

namespace {
// A discount counts for a new line only when it reads as a positive number, the same test the
// fields use while being typed.
bool typed(const QString &text) { return appliesNow(text); }

} // namespace

QString discountForNewLine(SaleMode mode, LineOrigin origin, DiscountChoice choice, const QString &customerDiscount,
                           const QString &goodsDiscount)
{
    // Example: in a return, a picked line gets "1" even with a customer discount of "0.9"; only a
    // coded line takes a field's discount.
    if (mode == SaleMode::Return && origin != LineOrigin::Coded)
        return QStringLiteral("1");
    const QString &first = choice == DiscountChoice::Customer ? customerDiscount : goodsDiscount;
    const QString &second = choice == DiscountChoice::Customer ? goodsDiscount : customerDiscount;
    // A field still being typed ("0.", ".") is no discount yet.
    if (typed(first))
        return first.trimmed();
    if (typed(second))
        return second.trimmed();
    return QStringLiteral("1");
}

bool appliesNow(const QString &discountText)
{
    const auto v = parseNumber(discountText);
    return v && *v > 0;
}

QString discountOnLeave(const QString &discountText)
{
    // "", " " or "0.00" give "1". Any other text, even one that does not read as a number, is
    // returned untouched, spaces included.
    const auto v = parseNumber(discountText);
    if (discountText.trimmed().isEmpty() || (v && *v == 0))
        return QStringLiteral("1");
    return discountText;
}

void setLineDiscount(GoodsLineGrid &grid, int gridRow, const QString &discount)
{
    const GoodsLineColumns &c = grid.columns();
    // The 折扣 cell is always written first. 折后金额 is recomputed only when 数量, 单价 and the discount
    // all read; otherwise it keeps its old text. Example: 数量 3, 单价 10 and 折扣 0.9 give
    // storedProduct(30, 0.9), which is 27.
    grid.setCell(gridRow, c.discount, discount);
    const auto qty = parseNumber(grid.cell(gridRow, c.qty));
    const auto price = parseNumber(grid.cell(gridRow, c.price));
    const auto d = parseNumber(discount);
    if (qty && price && d)
        grid.setCell(gridRow, c.discounted, storedNumberText(storedProduct(storedProduct(*qty, *price), *d)));
}

void applyDiscount(GoodsLineGrid &grid, const QString &discount)
{
    // Grid row 0 is skipped, and rows that are not counted keep their discount.
    for (int r = 1; r < grid.gridRowCount(); ++r)
        if (grid.isCounted(r))
            setLineDiscount(grid, r, discount);
}

std::optional<SaleTotals> saleTotals(const GoodsLineGrid &grid, SaleMode mode)
{
    const GoodsLineGrid::Totals t = grid.totals();
    // With no counted line, the caller gets nullopt and leaves its fields alone.
    if (t.counted == 0)
        return std::nullopt;
    SaleTotals s;
    s.qty = t.qty;
    s.auxQty = t.auxQty;
    // A return's due is the plain sum of 金额, so line discounts do not lower 应退款. Other modes sum
    // each line's stored 折后金额 through Total4.
    if (mode == SaleMode::Return) {
        s.due = t.amount;
        return s;
    }
    Total4 discounted;
    for (int r = 1; r < grid.gridRowCount(); ++r)
        if (grid.isCounted(r))
            discounted.add(grid.storedDiscounted(r));
    s.due = discounted.text();
    return s;
}

std::optional<SaleCheck> checkSaleBill(SaleMode mode, const GoodsLineGrid &grid, const SaleFields &f)
{
    const bool ret = mode == SaleMode::Return;
    if (!grid.hasLines())
        return SaleCheck{{QStringLiteral("请输入货品"), QString()}, false};
    // Messages for the line checks, in the order 编号, 名称, 数量, 单价, 金额, handed to emptyCells.
    const char *const texts[5] = {"货品编号不能为空", "货品名称不能为空", "货品数量不能为空", "货品单价不能为空",
                                  "货品金额不能为空"};
    if (auto e = emptyCells(grid, texts))
        return SaleCheck{*e, false};
    // Header failures carry the object name of the field to focus; grid failures carry none.
    auto boxed = [](const QString &message, const char *focus) {
        return SaleCheck{{message, QString::fromUtf8(focus)}, true};
    };
    if (f.clerk.isEmpty())
        return boxed(QStringLiteral("经办人不能为空！"), "ComboBox1");
    if (f.due.isEmpty())
        return boxed(ret ? QStringLiteral("应退款不能为空！") : QStringLiteral("应收款不能为空！"), "Edit9");
    if (f.received.isEmpty())
        return boxed(ret ? QStringLiteral("实退款不能为空！") : QStringLiteral("实收款不能为空！"), "Edit10");
    if (f.customer.isEmpty())
        return boxed(QStringLiteral("客户名称不能为空！"), "Edit3");
    // Every number and date the save writes is read before the first write.
    if (auto e = checkLineNumbers(grid))
        return SaleCheck{*e, false};
    auto boxedFailure = [](std::optional<CheckFailure> e) -> std::optional<SaleCheck> {
        if (!e)
            return std::nullopt;
        return SaleCheck{*e, true};
    };
    if (auto e = boxedFailure(checkNumberField(f.due, ret ? "应退款" : "应收款", "Edit9")))
        return e;
    if (auto e = boxedFailure(checkNumberField(f.received, ret ? "实退款" : "实收款", "Edit10")))
        return e;
    if (auto e = boxedFailure(checkNumberField(f.onAccount, "挂账金额", "Edit20")))
        return e;
    // 客户折扣 is checked only when typed. 开票额 and 开票日期 are checked only outside a return and only
    // when typed, while 制单日期 is always checked.
    if (!f.customerDiscount.trimmed().isEmpty())
        if (auto e = boxedFailure(checkDiscountField(f.customerDiscount, "客户折扣", "Edit15")))
            return e;
    if (!ret && !f.invoiceAmount.trimmed().isEmpty())
        if (auto e = boxedFailure(checkNumberField(f.invoiceAmount, "开票额", "Edit12")))
            return e;
    if (auto e = boxedFailure(checkDateField(f.date, "制单日期", "Edit2")))
        return e;
    if (!ret && !f.invoiceDate.trimmed().isEmpty())
        if (auto e = boxedFailure(checkDateField(f.invoiceDate, "开票日期", "Edit11")))
            return e;
    return std::nullopt;
}

QVector<SaleLine> saleLines(GoodsLineGrid &grid)
{
    const GoodsLineColumns &c = grid.columns();
    QVector<SaleLine> out;
    for (const SavedLine &l : savedLines(grid)) {
        // A blank 进货价 is filled from 单价 before the cost is read: 单价 10 with no 进货价 stores a cost
        // of 10.
        if (grid.cell(l.gridRow, c.purchasePrice).isEmpty())
            grid.setCell(l.gridRow, c.purchasePrice, grid.cell(l.gridRow, c.price));
        SaleLine s;
        s.goods = l;
        // Discount and cost are read with toNumber and passed through round4; 折后金额 comes from
        // storedDiscounted and is not rounded again here.
        s.discount = round4(toNumber(grid.cell(l.gridRow, c.discount)));
        s.discounted = grid.storedDiscounted(l.gridRow);
        s.cost = round4(toNumber(grid.cell(l.gridRow, c.purchasePrice)));
        out.append(s);
    }
    return out;
}

} // namespace orv
