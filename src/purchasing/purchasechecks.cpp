/*
 * Validates purchasing entries before they are saved. Each check runs its tests in a fixed order
 * and returns the first CheckFailure, a message paired with the name of the field concerned, or
 * nullopt when every test passes. Empty cells and fields come first, then line numbers and number
 * fields, and the date is checked last.
 */
#include "purchasing/purchasechecks.h"

namespace orv {

namespace {
// "请输入货品", then the five emptiness checks with the window's text for an empty 编号.
std::optional<CheckFailure> checkGoodsLines(const GoodsLineGrid &grid, const char *emptyCode)
{
    // A grid without lines fails here with no field name, before any cell is inspected.
    if (!grid.hasLines())
        return CheckFailure{QStringLiteral("请输入货品"), QString()};
    // There is one message per checked column, in column order, and only the first differs between
    // callers.
    const char *const texts[5] = {emptyCode, "货品名称不能为空", "货品数量不能为空", "货品单价不能为空",
                                  "货品金额不能为空"};
    return emptyCells(grid, texts);
}
} // namespace

std::optional<CheckFailure> checkOrder(const GoodsLineGrid &grid, bool printTicked, const QString &supplier,
                                       const QString &date)
{
    // The print tick only changes the message for an empty first column; the other four are fixed.
    const char *const texts[5] = {printTicked ? "编号不能为空" : "货品不能为空", "名称不能为空", "数量不能为空",
                                  "单价不能为空", "金额不能为空"};
    if (auto f = emptyCells(grid, texts))
        return f;
    if (supplier.isEmpty())
        return CheckFailure{QStringLiteral("采购商不能为空!"), QStringLiteral("ComboBox1")};
    if (auto f = checkLineNumbers(grid))
        return f;
    if (auto f = checkLinesTotal(grid, "金额合计"))
        return f;
    return checkDateField(date, "制单日期", "EditDate");
}

std::optional<CheckFailure> checkReceipt(const GoodsLineGrid &grid, const ReceiptAmounts &amounts,
                                         const QString &date)
{
    if (auto f = checkGoodsLines(grid, "货品不能为空"))
        return f;
    // Both amounts must be present before the line and number checks run; 挂账金额 is never tested for
    // emptiness, only passed to checkNumberField.
    if (amounts.payable.isEmpty())
        return CheckFailure{QStringLiteral("合计应付金额不能为空"), QStringLiteral("Edit1")};
    if (amounts.paid.isEmpty())
        return CheckFailure{QStringLiteral("实际应付金额不能为空"), QStringLiteral("Edit2")};
    if (auto f = checkLineNumbers(grid))
        return f;
    if (auto f = checkNumberField(amounts.payable, "合计应付", "Edit1"))
        return f;
    if (auto f = checkNumberField(amounts.paid, "实际付款", "Edit2"))
        return f;
    if (auto f = checkNumberField(amounts.onAccount, "挂账金额", "Edit9"))
        return f;
    return checkDateField(date, "制单日期", "Edit1Date");
}

std::optional<CheckFailure> checkReturnLines(const GoodsLineGrid &grid)
{
    return checkGoodsLines(grid, "货品编号不能为空");
}

std::optional<CheckFailure> checkReturnHeader(const ReturnFields &f, bool printTicked)
{
    // The print tick only chooses between 供应商 and 采购商 in the message, and both point at ComboBox3.
    if (f.supplier.isEmpty())
        return CheckFailure{printTicked ? QStringLiteral("供应商不能为空!") : QStringLiteral("采购商不能为空!"),
                            QStringLiteral("ComboBox3")};
    if (f.receivable.isEmpty())
        return CheckFailure{QStringLiteral("合计收款金额不能为空"), QStringLiteral("EditHe")};
    if (f.received.isEmpty())
        return CheckFailure{QStringLiteral("实际应收金额不能为空"), QStringLiteral("Edit3")};
    // nullopt means the header fields are filled; their number formats are left to
    // checkReturnNumbers.
    return std::nullopt;
}

std::optional<CheckFailure> checkReturnNumbers(const GoodsLineGrid &grid, const ReturnFields &f)
{
    if (auto c = checkLineNumbers(grid))
        return c;
    if (auto c = checkNumberField(f.receivable, "合计应收", "EditHe"))
        return c;
    if (auto c = checkNumberField(f.received, "实际收款", "Edit3"))
        return c;
    if (auto c = checkNumberField(f.onAccount, "挂账金额", "Edit4"))
        return c;
    return checkDateField(f.date, "制单日期", "EditDate");
}

} // namespace orv
