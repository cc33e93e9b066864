#pragma once
// The stock model of 货品目录: one row per goods item and storage place carries the stock.
//
// Public API:
//   StockModel m(conn);           keep it for the life of a window: statements stay prepared
//     m.lockRows(keys)            every goods row a transaction will touch, read and locked at
//                                 once in the one order; each key looked up exactly or by the
//                                 approvals' rule (StockKey)
//     m.lockedRows(lines)         lockRows() of the lines' exact keys
//     m.lockedRowsTrimmed(lines)  lockRows() of the lines' trimmed keys
//     m.lockRowsWhere(cols, cond) the rows a condition selects, locked in the same order
//     m.lowerLocked(takes)        库存/辅助库存 -= quantities of rows found and locked, by 流水号;
//                                 a row without stock is passed over
//     m.apply(requests)           a document's lines: rows touched in the fixed order
//                                 (编号, 仓位, 名称, then line order), results in line order;
//                                 each request one of
//       Raise                     库存/辅助库存 += quantities; a missing row is created (opts)
//       Receive                   receipt into store: moving average 进货价, 供应商 := line.supplier,
//                                 then raised like Raise
//       Lower                     库存/辅助库存 -= quantities; Short when 库存 would go below 0
//                                 (unless allowNegative), Missing when the item has no row at the place
//                                 A move that would change a row's 库存, 辅助库存 or 进货价 to a value
//                                 at or past kNumberLimit throws DbError (beyondLimitMessage) before
//                                 any row is written: the caller's transaction rolls back; a value
//                                 the move leaves as it was is not checked
//     m.setCounted(count)         stock taking of a row read with its 换算比率: 库存 := qty,
//                                 辅助库存 := qty / 换算比率, 盘点库存 := ''
//     m.setCounted(counts)        the same for many locked rows, many to a statement
//     m.setSalePrices(prices)     出货价 of locked rows, likewise
//   Pure rules: movingAverage(), auxStockOf(), newRowRatio().
//   voucherLine(line, move, kind)  the 出入库明细 values of a moved line
// Every change runs inside the caller's transaction (refused outside one), on values rounded to
// four decimals, so ten receipts of 0.1 make exactly 1. A call reads every row it moves FOR
// UPDATE in one statement (in the fixed order), works the moves out from the locked rows, and
// writes the changed rows back (on PostgreSQL in one statement as well): two round trips a
// document, and exact before/after values for the voucher lines. A missing row is created
// under a lock on the item's identity, so two clients receiving a new item at a new place end
// with one row holding both quantities.
//
// The one order: 编号, coalesce(仓位,''), 名称 compared as bytes (collate "C", whatever the
// server's own collation), then 流水号. A transaction that will touch rows of several steps (an
// approval and its closing, both places of a transfer) takes them all by one lockRows() before
// the first step: taking them step by step, it could hold a row another client's transaction
// waits for while waiting for one that transaction holds. Nothing outside the ledger locks
// goods rows.
#include "common/blanks.h" // trimBlanks(): the approvals' lookup and their messages
#include "data/dbconnection.h"
#include "data/sqlpart.h"
#include "ledger/vouchers.h"

#include <functional>
#include <map>
#include <memory>

#include <QSqlQuery>
#include <QString>
#include <QVector>
#include <optional>

namespace orv {

// A document line as the stock model needs it (quantities in 单位 and in 辅助单位).
struct GoodsLine {
    QString goodsNo, name, spec, unit, auxUnit, barcode, place, supplier, category;
    double qty = 0;
    double auxQty = 0;
    double price = 0; // unit price of the line
    double amount = 0; // 金额 of the line (for its voucher line)
    double ratio = 0; // the line's own 换算比率; NaN when the line has none (its voucher line stores NULL)
};

// How a raise creates a missing row.
struct NewRowOptions {
    bool create = true;                    // false: report Missing instead
    bool withMnemonic = true;              // 助记码 := pinyin initials of 名称 (the red-ink reversal leaves it NULL)
    std::optional<double> warningStock;    // 警戒库存 (transfers, loss approval, return of lent goods)
    std::optional<double> purchasePrice;   // 进货价, default the line's unit price
    std::optional<double> salePrice;       // 出货价, default the line's unit price
    std::optional<QString> rowID;          // ID of the new row, default a new record ID
};

enum class MoveStatus {
    Moved,   // an existing row was changed
    Created, // a missing row was inserted with the line's quantities
    Short,   // lowering would leave 库存 below 0: nothing changed
    Missing, // no row of the item at the place: nothing changed
};

struct StockMove {
    MoveStatus status = MoveStatus::Missing;
    qint64 rowNo = 0; // 流水号 of the row
    double stockBefore = 0, stockAfter = 0;
    double auxBefore = 0, auxAfter = 0;
    double priceBefore = 0, priceAfter = 0; // 进货价
    double ratio = 0;                       // 换算比率 of the row (of a created row: the one computed)
    QString mnemonic;                       // 助记码 of the row (NULL: empty)
    bool ok() const { return status == MoveStatus::Moved || status == MoveStatus::Created; }
};

struct GoodsRowRef {
    qint64 rowNo = 0;
    double stock = 0, auxStock = 0, purchasePrice = 0, ratio = 0;
    QString mnemonic;
    QString goodsNo, name; // 编号 and 名称 as the row stores them
};

// A goods row as a call looks it up: by the texts as they stand, an empty place matching ''
// only (how postings find rows), or by the approvals' rule: 编号, 名称 and 仓位 trimmed of
// blanks and control characters, an empty place matching a NULL place or ''. Of several rows
// the first by 流水号.
struct StockKey {
    QString goodsNo, name, place;
    bool trimmed = false;
    static StockKey exact(const GoodsLine &l) { return {l.goodsNo, l.name, l.place, false}; }
    static StockKey trimmedOf(const GoodsLine &l) { return {l.goodsNo, l.name, l.place, true}; }
};

class StockModel {
public:
    explicit StockModel(Connection &c);
    ~StockModel();

    // The row of each key, in key order (none where the key finds no row): every row read by one
    // statement a chunk and, on PostgreSQL, locked in the one order until the caller's
    // transaction ends (outside one, read and let go). Keys may repeat and mix both lookups.
    QVector<std::optional<GoodsRowRef>> lockRows(const QVector<StockKey> &keys);
    QVector<std::optional<GoodsRowRef>> lockedRows(const QVector<GoodsLine> &lines);
    QVector<std::optional<GoodsRowRef>> lockedRowsTrimmed(const QVector<GoodsLine> &lines);
    // The rows `condition` selects (SQL on 货品目录's own columns, `binds` for its placeholders;
    // empty: every row), each as the values of `columns`, read and locked by one statement in the
    // one order, and returned in it (locked as lockRows() locks).
    QVector<QVariantList> lockRowsWhere(const QStringList &columns, const QString &condition,
                                        const QVariantList &binds = {});
    // A take from a row the caller found and locked (lockedRows, lockedRowsTrimmed).
    struct Take {
        GoodsRowRef row;
        double qty = 0, auxQty = 0;
    };
    // Lowers 库存 and 辅助库存 of each take's row, found by its 流水号 (so a row whose place is NULL
    // moves too); takes of one row follow each other in order, each starting where the one before
    // left. A take that finds its row without stock (库存 <= 0 at its turn) changes nothing and is
    // Short. Results in take order. Needs the caller's transaction. Refuses as apply() does.
    QVector<StockMove> lowerLocked(const QVector<Take> &takes);

    enum class Op { Raise, Receive, Lower };
    struct Request {
        Op op = Op::Raise;
        GoodsLine line;
        NewRowOptions opts = {};
        bool allowNegative = false;
    };
    // Every request is tried (so the caller can name the first failing line in its own
    // order); a failed one changes nothing, and the caller rolls the document back.
    // With `deferred` on PostgreSQL the changed rows (up to 32) are left to the caller: *deferred
    // is the one update, with its values, that apply() would send (empty when no row changed),
    // for the caller to send with statements of its own.
    QVector<StockMove> apply(const QVector<Request> &requests, SqlPart *deferred = nullptr);

    // Stock taking: a row's count, with the 换算比率 the caller read from the row it locked.
    struct Count {
        qint64 rowNo = 0;
        double counted = 0;
        double ratio = 1;
    };
    // Returns false when no such row.
    bool setCounted(const Count &count);
    // The same for many rows the caller has locked (each row once), on PostgreSQL many to a
    // statement (kRowsPerStatement while as many are left); returns the rows changed.
    static constexpr int kRowsPerStatement = 500;
    int setCounted(const QVector<Count> &counts);
    // 出货价 of rows the caller has locked (each row once), at four decimals, written as
    // setCounted(counts) writes; returns the rows changed.
    struct SalePrice {
        qint64 rowNo = 0;
        double price = 0;
    };
    int setSalePrices(const QVector<SalePrice> &prices);

    // 进货价 after receiving qty at linePrice into stock at price (four decimals):
    //   stock + qty <= 0           price stays (no valued stock to average over);
    //   stock < 0 < stock + qty    linePrice (what is left came from this receipt);
    //   otherwise                  (stock × price + qty × linePrice) / (stock + qty).
    static double movingAverage(double stock, double price, double qty, double linePrice);
    // 辅助库存 of `stock` at `ratio`: stock / ratio at four decimals, a ratio not above 0 counting as 1.
    static double auxStockOf(double stock, double ratio);
    // 换算比率 of a row created from a line: qty / auxQty when that is a positive number,
    // else the line's own ratio when above 0, else 1.
    static double newRowRatio(double qty, double auxQty, double lineRatio);

private:
    struct RowState;
    struct LockedRow;
    StockMove insertRow(const GoodsLine &line, const NewRowOptions &opts);
    void lockIdentity(const GoodsLine &line);
    QVector<LockedRow> readLocked(const QVector<StockKey> &identities);
    void writeRows(const QVector<RowState *> &changed, SqlPart *deferred);
    // Rows each written by the values of `write` (a RowWrite): one statement a row on SQLite,
    // kRowsPerStatement to a statement on PostgreSQL. Returns the rows changed.
    int writeEach(int write, const QVector<QVariantList> &rows);
    Statement &chunkStatement(std::map<int, std::unique_ptr<Statement>> &cache, int rows,
                              const std::function<QString(int)> &sqlFor);
    Connection &m_conn;
    // The writes and the locks by conditions, by their texts
    KeptStatements m_kept;
    std::map<std::pair<int, int>, SqlPart> m_rowsWrites; // multi-row writes with slots, by kind and rows
    // by rows per statement: locks by exact places, locks where an empty place matches NULL
    std::map<int, std::unique_ptr<Statement>> m_lockExact, m_lockAnyPlace;
    std::unique_ptr<Statement> m_identityLock;
    std::unique_ptr<Statement> m_inserts[4]; // by 警戒库存 and 助记码 written or not
};


// A goods row's value past kNumberLimit: "货品编号:" + 编号 (trimmed) + "名称:" + 名称 + what ("库存",
// "辅助库存", "进货价" …) + "将为" (a value a save would store in it) or "为" (one the row holds that
// a save would copy: a sale keeps the row's 进货价 as its line's 成本价) + the value +
// ",超出范围,操作被取消".
enum class LimitBreach { WouldStore, Holds };
QString beyondLimitMessage(const QString &goodsNo, const QString &name, const QString &what, double value,
                           LimitBreach breach = LimitBreach::WouldStore);
// Throws DbError with that message for the first value of `values` (what, value) past the limit.
void requireWithinLimit(const QString &goodsNo, const QString &name,
                        std::initializer_list<std::pair<const char *, double>> values);

// The voucher line of a moved goods line: the line's own values, stock before and after,
// 助记码 of the row; 换算比率 the line's own, or for a created row the one computed.
// kind: "入库" or "出库".
VoucherLine voucherLine(const GoodsLine &line, const StockMove &move, const QString &kind);

} // namespace orv
