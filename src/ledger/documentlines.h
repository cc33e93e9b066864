#pragma once
// The lines of a document that moved stock, written into the document's own line table with
// the stock each line found and left: the goods columns, the document's record ID, then the
// table's tail (结存, 原有库存数量, 换算比率, 辅助库存结存, 原有辅助数量, 拼音码 and whatever
// columns of its own the table keeps among them, in the table's order).
//
//   DocumentLineWriter receipt(conn, "采购入库明细");            keep it for the window's life
//   DocumentLineWriter sale(conn, "销售明细", {"折扣", "折后金额", "成本价", "结存", "原有库存数量",
//                                            "换算比率", "辅助库存结存", "原有辅助数量", "拼音码"});
//   Ledger::Result r = ledger.post(posting);
//   QVector<QVariantList> rows;
//   for (i ...) rows << sale.row(docID, posting.lines[i].goods, r.moves[i], {discount, discounted, cost});
//   sale.insert(rows);                                           inside the posting's transaction
#include "data/sqlpart.h"
#include "ledger/stockmodel.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <map>

namespace orv {

class DocumentLineWriter {
public:
    // The tail of the purchase and requisition lines.
    static QStringList stockColumns();

    // `tail`: the columns after 类别, in the table's order. The six stock columns are filled from
    // the line's move; every other column takes the next of the row's extras.
    DocumentLineWriter(Connection &c, const QString &table, const QStringList &tail = stockColumns());
    ~DocumentLineWriter();

    // One line's values. 供应商 is the goods line's own; 换算比率 is the one computed for a row the
    // move created, else the line's own (NULL when it has none); 拼音码 is the row's 助记码 (empty
    // when it has none). `extras` go into the table's own columns, in tail order.
    QVariantList row(const QString &docID, const GoodsLine &goods, const StockMove &move,
                     const QVariantList &extras = {}) const;
    // Writes the rows, a statement for up to 32 of them. Needs the caller's transaction.
    void insert(const QVector<QVariantList> &rows);
    // The insert of `rows` (at most kRowsPerStatement) with their values: for a caller that sends
    // it with other statements. `idExpression` is written in place of each row's record ID "?", a
    // "?" of its own standing for the row's ID.
    static constexpr int kRowsPerStatement = 32;
    SqlPart insertOf(const QVector<QVariantList> &rows, const QString &idExpression = QString()) const;
    // Where row() puts the document's record ID.
    static constexpr int kIdColumn = 9;

    const QString &table() const { return m_table; }

private:
    enum class Tail { StockAfter, StockBefore, Ratio, AuxAfter, AuxBefore, Mnemonic, Extra };
    Connection &m_conn;
    QString m_table;
    QStringList m_tail;
    QVector<Tail> m_kinds;
    int m_extras = 0;
    // insertOf()'s texts, by rows and ID expression
    mutable std::map<std::pair<qsizetype, QString>, QString> m_insertSql;
    KeptStatements m_statements;
};

// The goods columns of a stored line: each one's name, the field of GoodsLine it fills and how,
// and whether a removal reads it (a removal takes a quantity from the row of a code, name and
// place; an add-back may create a goods row from every column). A statement selects the names
// storedGoodsColumns() gives, and storedGoodsLine() reads them in the same order.
struct StoredGoodsColumn {
    enum Kind {
        Text,     // as it stands
        Number,   // to four places, an empty one 0
        Quantity, // to four places; an empty one: the line cannot move stock
        Ratio,    // as it stands, an empty one NaN
    };
    const char *name;
    Kind kind;
    QString GoodsLine::*text = nullptr;  // Text
    double GoodsLine::*number = nullptr; // the others
    bool removal = false;                // read by a removal too
};
inline constexpr StoredGoodsColumn kStoredGoodsColumns[] = {
    {"编号", StoredGoodsColumn::Text, &GoodsLine::goodsNo, nullptr, true},
    {"名称", StoredGoodsColumn::Text, &GoodsLine::name, nullptr, true},
    {"规格", StoredGoodsColumn::Text, &GoodsLine::spec},
    {"单位", StoredGoodsColumn::Text, &GoodsLine::unit},
    {"辅助单位", StoredGoodsColumn::Text, &GoodsLine::auxUnit},
    {"辅助数量", StoredGoodsColumn::Number, nullptr, &GoodsLine::auxQty, true},
    {"数量", StoredGoodsColumn::Quantity, nullptr, &GoodsLine::qty, true},
    {"单价", StoredGoodsColumn::Number, nullptr, &GoodsLine::price},
    {"金额", StoredGoodsColumn::Number, nullptr, &GoodsLine::amount},
    {"条码", StoredGoodsColumn::Text, &GoodsLine::barcode},
    {"仓位", StoredGoodsColumn::Text, &GoodsLine::place, nullptr, true},
    {"供应商", StoredGoodsColumn::Text, &GoodsLine::supplier},
    {"类别", StoredGoodsColumn::Text, &GoodsLine::category},
    {"换算比率", StoredGoodsColumn::Ratio, nullptr, &GoodsLine::ratio},
};

// Which of kStoredGoodsColumns a statement reads: every one, or those a removal reads (the
// others taken as empty).
enum class StoredGoodsRead { Every, ForRemoval };

// The names of the columns read, in their order.
QStringList storedGoodsColumns(StoredGoodsRead read = StoredGoodsRead::Every);

// A stored line's goods, each column as kStoredGoodsColumns says, from a statement's row whose
// columns from `first` on are storedGoodsColumns(read). A line without 数量 cannot move stock:
// DbError "货品编号:…名称:…数量为空,操作被取消".
GoodsLine storedGoodsLine(const StatementResult &row, int first, StoredGoodsRead read = StoredGoodsRead::Every);
// The same of every column, `value(at)` being the one at `at` as stored.
GoodsLine storedGoodsLine(const std::function<QVariant(int)> &value);

} // namespace orv
