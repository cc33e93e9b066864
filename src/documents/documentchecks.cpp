/*
 * Checks a goods-line grid before a save and turns its saved rows into SavedLine and GoodsLine
 * values. A row counts as saved only when its 编号, 金额, 数量 and 单价 cells are all filled, and every
 * row walk starts at row 1. Each check returns a CheckFailure carrying the message and the name of
 * the control to focus, left empty for grid cells, or nullopt when the check passes. The totals
 * are summed from savedLines' amounts and then checked against the limit.
 */
#include "documents/documentchecks.h"
#include "ledger/vouchers.h"

#include <QtNumeric>
#include <cmath>

namespace orv {

namespace {
// For example, rowText(3, "数量") gives "第3行数量".
QString rowText(int row, const char *what) { return QStringLiteral("第%1行%2").arg(row).arg(QString::fromUtf8(what)); }

bool saved(const GoodsLineGrid &grid, int r)
{
    const GoodsLineColumns &c = grid.columns();
    return !grid.cell(r, c.goodsNo).isEmpty() && !grid.cell(r, c.amount).isEmpty() &&
           !grid.cell(r, c.qty).isEmpty() && !grid.cell(r, c.price).isEmpty();
}
} // namespace

// Pass p requires its column whenever its whenFilled column is filled, and reports texts[p]. The
// passes run one after another over all rows, so a missing 编号 on row 5 is reported before a
// missing 数量 on row 2.
std::optional<CheckFailure> emptyCells(const GoodsLineGrid &grid, const char *const texts[5])
{
    const GoodsLineColumns &c = grid.columns();
    const int last = grid.gridRowCount() - 1;
    auto empty = [&](int r, int col) { return grid.cell(r, col).isEmpty(); };
    struct Pass {
        int column, whenFilled;
    };
    const Pass passes[5] = {{c.goodsNo, c.name}, {c.name, c.goodsNo}, {c.qty, c.name}, {c.price, c.name},
                            {c.amount, c.name}};
    for (int p = 0; p < 5; ++p)
        for (int r = 1; r <= last; ++r)
            if (empty(r, passes[p].column) && !empty(r, passes[p].whenFilled))
                return CheckFailure{rowText(r, texts[p]), QString()};
    return std::nullopt;
}

std::optional<CheckFailure> checkNumberField(const QString &text, const char *name, const char *focus)
{
    if (const auto problem = numberProblem(text, QString::fromUtf8(name)))
        return CheckFailure{*problem, QString::fromUtf8(focus)};
    return std::nullopt;
}

std::optional<CheckFailure> checkDiscountField(const QString &text, const char *name, const char *focus)
{
    if (auto f = checkNumberField(text, name, focus))
        return f;
    // This runs only after the number check has passed for the same text.
    if (const auto problem = discountProblem(*parseNumber(text), QString::fromUtf8(name)))
        return CheckFailure{*problem, QString::fromUtf8(focus)};
    return std::nullopt;
}

std::optional<CheckFailure> checkDateField(const QString &text, const char *caption, const char *focus)
{
    // Any text that storedDate does not accept yields caption + "不是有效的日期", with the focus set to
    // `focus`.
    if (!storedDate(text))
        return CheckFailure{QString::fromUtf8(caption) + QStringLiteral("不是有效的日期"), QString::fromUtf8(focus)};
    return std::nullopt;
}

std::optional<CheckFailure> checkLineNumbers(const GoodsLineGrid &grid)
{
    const GoodsLineColumns &c = grid.columns();
    struct Column {
        int column;
        const char *title;
        bool emptyIsZero;
    };
    // The sales grid's discount columns and its 进货价 (the line's 成本价) are written too.
    const Column columns[] = {{c.qty, "数量", false},        {c.price, "单价", false},
                              {c.amount, "金额", false},     {c.auxQty, "辅助数量", true},
                              {c.discount, "折扣", false},   {c.discounted, "折后金额", false},
                              {c.purchasePrice, "进货价", true}};
    // Only saved rows are checked, matching the rows that savedLines stores.
    for (int r = 1; r < grid.gridRowCount(); ++r) {
        if (!saved(grid, r))
            continue;
        for (const Column &col : columns) {
            // A negative index means this grid has no such column.
            if (col.column < 0)
                continue;
            const QString text = grid.cell(r, col.column);
            // 辅助数量 and 进货价 may be blank; the other columns may not.
            if (col.emptyIsZero && text.trimmed().isEmpty())
                continue;
            // The row's label made only for a message: a save checks every number cell.
            const auto label = [&] { return rowText(r, col.title); };
            double value = 0;
            const NumberText read = readNumber(text, &value);
            // The hidden 进货价 is the goods row's own, stored before the limit held: the row is
            // what to correct, not a cell of the grid.
            if (read == NumberText::OutOfRange && col.column == c.purchasePrice) {
                // The held value shown in the message is the parsed number, or ±HUGE_VAL by the
                // text's sign when the text does not parse.
                const double held =
                    parseNumber(text).value_or(text.trimmed().startsWith('-') ? -HUGE_VAL : HUGE_VAL);
                return CheckFailure{beyondLimitMessage(grid.cell(r, c.goodsNo), grid.cell(r, c.name),
                                                       QStringLiteral("进货价"), held, LimitBreach::Holds),
                                    QString()};
            }
            if (read != NumberText::Number)
                return CheckFailure{*numberProblem(text, label()), QString()};
            // The first discountProblem call, with an empty name, only tests the value; the second
            // builds the message with the row label.
            if (col.column == c.discount && discountProblem(value, QString()))
                return CheckFailure{*discountProblem(value, label()), QString()};
        }
        // The 金额 a save stores is computed from the stored factors, whatever the cell shows (a
        // 折后金额 is no more than it: its discount is at most 1).
        if (!withinLimit(grid.storedAmount(r)))
            return CheckFailure{rowText(r, "金额超出范围"), QString()};
    }
    return std::nullopt;
}

double linesTotal(const QVector<SavedLine> &lines)
{
    // The amounts are accumulated in a Total4, not summed as plain doubles.
    Total4 total;
    for (const SavedLine &l : lines)
        total.add(l.amount);
    return total.value();
}

std::optional<CheckFailure> checkLinesTotal(const GoodsLineGrid &grid, const char *name, const char *focus)
{
    // `name` labels the message, and `focus` names the control to focus.
    if (const auto problem = limitProblem(linesTotal(savedLines(grid)), QString::fromUtf8(name)))
        return CheckFailure{*problem, QString::fromUtf8(focus)};
    return std::nullopt;
}

double storedTotal(const QVector<SavedLine> &lines, const char *name)
{
    const double total = linesTotal(lines);
    // The total is checked by requireTotalWithinLimit under `name` before it is returned.
    requireTotalWithinLimit(total, QString::fromUtf8(name));
    return total;
}

QVector<SavedLine> savedLines(const GoodsLineGrid &grid)
{
    const GoodsLineColumns &c = grid.columns();
    QVector<SavedLine> out;
    for (int r = 1; r < grid.gridRowCount(); ++r) {
        if (!saved(grid, r))
            continue;
        SavedLine l;
        l.gridRow = r;
        // Texts pass through storedText, as the save stores them.
        l.goodsNo = storedText(grid.cell(r, c.goodsNo));
        l.name = storedText(grid.cell(r, c.name));
        l.spec = storedText(grid.cell(r, c.spec));
        l.unit = storedText(grid.cell(r, c.unit));
        l.auxUnit = storedText(grid.cell(r, c.auxUnit));
        l.goodsID = storedText(grid.cell(r, c.goodsID));
        l.barcode = storedText(grid.cell(r, c.barcode));
        l.place = storedText(grid.cell(r, c.place));
        l.supplier = storedText(grid.cell(r, c.supplier));
        l.category = storedText(grid.cell(r, c.category));
        const QString aux = grid.cell(r, c.auxQty);
        // A blank 辅助数量 is stored as 0; the numbers are rounded with round4.
        l.auxQty = aux.trimmed().isEmpty() ? 0 : round4(toNumber(aux));
        l.qty = round4(toNumber(grid.cell(r, c.qty)));
        l.price = round4(toNumber(grid.cell(r, c.price)));
        // From the quantity and price as stored, not the cell's text: the stored line keeps
        // 金额 = 数量 × 单价.
        l.amount = grid.storedAmount(r);
        // An empty or unparsable ratio stays nullopt, and goodsLineOf turns it into NaN.
        l.ratio = parseNumber(grid.cell(r, c.ratio));
        out.append(l);
    }
    return out;
}

// The supplier comes from the argument, not from l.supplier, and the goods ID is not carried over.
GoodsLine goodsLineOf(const SavedLine &l, const QString &supplier)
{
    GoodsLine g;
    g.goodsNo = l.goodsNo;
    g.name = l.name;
    g.spec = l.spec;
    g.unit = l.unit;
    g.auxUnit = l.auxUnit;
    g.barcode = l.barcode;
    g.place = l.place;
    g.supplier = supplier;
    g.category = l.category;
    g.qty = l.qty;
    g.auxQty = l.auxQty;
    g.price = l.price;
    g.amount = l.amount;
    // An empty 换算比率 travels as NaN: the voucher line then stores NULL as the document line does.
    g.ratio = l.ratio.value_or(qQNaN());
    return g;
}

} // namespace orv
