#pragma once
// The checks an entry window runs before it writes anything: the goods lines of its grid (each
// message names the grid row), its amount fields and its date. Every number the save will write
// is read here first, so a save never stops half-way on a value that is not a number.
#include "common/dates.h"
#include "goods/goodslines.h"
#include "ledger/stockmodel.h"

#include <QString>
#include <QVector>
#include <optional>

namespace orv {

// Why a save was refused, and the field that takes the cursor (empty: none).
struct CheckFailure {
    QString message;
    QString focus;
};

// A grid line that a save writes (编号, 金额, 数量 and 单价 all filled), its numbers read.
struct SavedLine {
    int gridRow = 0;
    QString goodsNo, name, spec, unit, auxUnit, goodsID, barcode, place, supplier, category;
    // Four decimals; an empty 辅助数量 is 0; 金额 is 数量 × 单价 as stored (storedAmount).
    double auxQty = 0, qty = 0, price = 0, amount = 0;
    std::optional<double> ratio;                       // 换算比率; none when empty or no number
};

// The lines a save writes, in grid order. Call after the checks passed: a number that does not
// read throws ConversionError.
QVector<SavedLine> savedLines(const GoodsLineGrid &grid);

// The goods line of a saved grid line as the stock model takes it (供应商 the document's).
GoodsLine goodsLineOf(const SavedLine &l, const QString &supplier);

// The five emptiness checks, each over every row before the next starts: 编号 empty while 名称
// is filled, 名称 empty while 编号 is, then 数量, 单价 and 金额 each empty while 名称 is filled.
// `texts` are the endings of the five messages ("第n行" + text), e.g. "货品不能为空".
std::optional<CheckFailure> emptyCells(const GoodsLineGrid &grid, const char *const texts[5]);

// The numbers of the saved lines (with the sales grid's 折扣, 折后金额 and 进货价), each by the one
// rule of numbers a document stores: "第n行<column>必须是数字" for the first that does not read,
// "第n行<column>超出范围" for one beyond kNumberLimit (an amount past it names 金额 though its
// quantity and price were within), "第n行折扣必须大于0且不大于1" for a discount outside that. A
// 进货价 beyond it is the goods row's, which a sale keeps as its line's 成本价: the message names
// the row and the value to correct (beyondLimitMessage, LimitBreach::Holds).
std::optional<CheckFailure> checkLineNumbers(const GoodsLineGrid &grid);

// The total of the lines' 金额 as stored: their exact sum.
double linesTotal(const QVector<SavedLine> &lines);
// A save's total of its grid lines' 金额 (金额合计 …), checked after checkLineNumbers: `name` +
// "超出范围" (focus on `focus`) when it reaches kNumberLimit.
std::optional<CheckFailure> checkLinesTotal(const GoodsLineGrid &grid, const char *name, const char *focus = "");
// The total a save stores (linesTotal); throws DbError with that message when it is out of range,
// before the save writes anything.
double storedTotal(const QVector<SavedLine> &lines, const char *name);

// An amount field: `name` + "必须是数字" or + "超出范围" (focus on `focus`) by numberProblem.
std::optional<CheckFailure> checkNumberField(const QString &text, const char *name, const char *focus);
// A discount field: as checkNumberField, then discountProblem.
std::optional<CheckFailure> checkDiscountField(const QString &text, const char *name, const char *focus);
// A date field: `caption` + "不是有效的日期" (focus on `focus`) when its text is no date.
std::optional<CheckFailure> checkDateField(const QString &text, const char *caption, const char *focus);

} // namespace orv
