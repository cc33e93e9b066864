#pragma once
// The one face through which document windows post: numbers, record IDs, stock rows and the
// stock-movement voucher of a save, all inside the caller's transaction.
//
//   Ledger ledger(conn);                 keep it for the life of a window
//   Transaction tx(conn);
//   ... write the document's own lines ...
//   Ledger::Result r = ledger.post({VoucherIn, header, lines});
//   if (!r.ok()) -> name line r.failedLine to the operator; tx rolls back on leaving scope
//   ... number the document's header last: ledger.numbers(rule).insertNumbered(...) ...
//   tx.commit();
// or, with the document's own lines and numbered header written by the posting itself (on
// PostgreSQL the goods rows, both line sets and both headers then go as one statement):
//   Ledger::Result r = ledger.post(posting, {&lineWriter, rowsOf, &headerInsert, values, shownNo});
//   r.documentNo                         the number the header was given
//
// Its stock face for a transaction of several stock steps (an approval and its closing, a
// reversal): every row the transaction will touch taken first, at once, in the one order
// (StockModel::lockRows), then the steps:
//   Transaction tx(conn);
//   const auto rows = ledger.stock().lockRows(keys);     e.g. StockKey::trimmedOf(line), ...
//   Ledger::Removed out = ledger.removeGuarded({lines, first rows of those keys, voucher});
//   if (!out.ok()) -> out.message to the operator; tx rolls back on leaving scope
//   ledger.stock().apply(...)                             add-backs, on rows already held
#include "ledger/docnumbers.h"
#include "ledger/documentlines.h"
#include "ledger/stockmodel.h"
#include "ledger/vouchers.h"

#include <QHash>
#include <functional>
#include <optional>
#include <memory>

namespace orv {

class Ledger {
public:
    explicit Ledger(Connection &c);
    ~Ledger();

    Connection &connection() const { return m_conn; }
    StockModel &stock() { return m_stock; }
    VoucherWriter &vouchers() { return m_vouchers; }
    // The number allocator of one rule, kept (with its prepared statements) for the window's life.
    DocNumbers &numbers(const NumberRule &rule);
    // The record IDs new to `tables` (a document's header table, and any other table that will
    // hold the same ID), kept likewise: claim() a document's ID inside its transaction before any
    // row carries it.
    RecordIDs &recordIDs(const QStringList &tables);

    struct Line {
        StockModel::Op op = StockModel::Op::Raise;
        GoodsLine goods;
        NewRowOptions opts = {};
        bool allowNegative = false;
        QString kind; // 类型 of the voucher line; empty: "出库" for a lowering, else "入库"
    };
    struct Posting {
        int kind = VoucherIn; // VoucherIn, VoucherOut or VoucherCount
        VoucherHeader header;
        QVector<Line> lines;
    };
    struct Result {
        VoucherRef voucher;
        QVector<StockMove> moves; // in line order
        int failedLine = -1;      // the first line (in line order) that could not move
        MoveStatus failure = MoveStatus::Moved;
        QString documentNo; // post() with a Document that has a header: the number it was given
        QString documentID; // post() with a Document: the record ID its rows and header were given
        bool ok() const { return failedLine < 0; }
    };
    // A document saved with its voucher: its own lines, worked out from the moves (in line order),
    // and its numbered header, whose number names the voucher (引用单号; the posting's refNo is the
    // number shown, kept when the header is the caller's own).
    struct Document {
        DocumentLineWriter *lines = nullptr; // none: the document has no lines of its own
        std::function<QVector<QVariantList>(const QVector<StockMove> &moves)> rows;
        NumberedInsert *header = nullptr;    // none: the caller numbers its header itself
        QVariantList headerValues;           // in header->columns() order
        QString shownNo;                     // the number the window showed
        // The document's record ID as the rows (at DocumentLineWriter::kIdColumn), the header
        // values (at the header's ID column) and the posting's 引用ID carry it, and the tables
        // where it must be new (the header's, and any other that will hold it). With tables that
        // need a claim (RecordIDs::claims()) the posting claims it, taking another of its second
        // when another document holds it, and writes everything with the one taken
        // (Result::documentID); else it is written as given.
        QString id = {};
        QStringList idTables = {};
    };

    // Moves the stock of every line (rows touched in the fixed order: code, place, name). When
    // every line moved it writes the voucher lines and, last, the numbered voucher header.
    // When a line is short or missing nothing of the voucher is written and the caller rolls
    // back; a line that would leave a goods row's value past the limit a document stores throws
    // DbError naming the goods (StockModel::apply). Needs the caller's transaction.
    Result post(const Posting &p);
    // The same with the document's lines and header (both written only when every line moved).
    Result post(const Posting &p, const Document &doc);

    // The guarded removal: takes out of stock again what a document brought in, all or nothing.
    // Each line finds its row by the approvals' rule (StockKey::trimmedOf). The need of a code
    // and name is the sum of 数量 over every line of that code and name, whatever its place;
    // each line's own row (0 without one) must hold it, and the first line (in line order) whose
    // row holds less refuses the removal with shortageMessage(), nothing moved. Then every line
    // is lowered from its row by 流水号, in line order, lines of one row one after the other; a
    // line whose row holds no stock at its turn (or that has no row) is passed over. Writes a
    // voucher only when asked. Needs the caller's transaction.
    struct GuardedRemoval {
        QVector<GoodsLine> lines; // texts as the document stores them
        // The rows of the lines' trimmed keys as this transaction's lockRows() read them, in line
        // order, nothing moved since; empty: read and locked here.
        QVector<std::optional<GoodsRowRef>> rows = {};
        // Asked: the "CK-" voucher of this header, a line ('出库') per line taken, under voucherID
        // (empty: a new record ID).
        std::optional<VoucherHeader> voucher = {};
        QString voucherID = {};
    };
    struct Removed {
        QVector<StockMove> moves; // per line: Moved, or Short / Missing for a line passed over
        int shortLine = -1;       // refused: the line whose goods are short
        QString message;          // refused: shortageMessage() of that line
        VoucherRef voucher;       // the voucher written, when asked
        bool ok() const { return shortLine < 0; }
        bool taken(int line) const { return moves[line].status == MoveStatus::Moved; }
    };
    Removed removeGuarded(const GuardedRemoval &removal);

    // Whether every lowering line could be taken from stock now, without moving anything:
    // the index of the first short or missing line, or -1. Inside a transaction the rows stay
    // locked (taken in the fixed order, as post() takes them) until it ends.
    int firstShortLine(const QVector<Line> &lines);
    // The same, telling the two ways a line falls short apart: a line its row cannot give its
    // own quantity (or that has no row) is found first, as a save's stock check names it; else
    // the first line that the lines before it on its row leave short, where a posting line by
    // line would stop.
    struct Shortage {
        int line = -1;
        bool alone = false; // short by its own quantity, or without a row
        bool found() const { return line >= 0; }
    };
    Shortage shortage(const QVector<Line> &lines);

private:
    Shortage shortage(const QVector<Line> &lines, bool aloneFirst);
    void writeTogether(int kind, const VoucherHeader &header, const QString &id, const QVector<VoucherLine> &lines,
                       const SqlPart &rows, const Document &doc, const QVector<QVariantList> &docRows, Result &r);
    Connection &m_conn;
    StockModel m_stock;
    VoucherWriter m_vouchers;
    QHash<QString, std::shared_ptr<DocNumbers>> m_numbers;
    QHash<QString, std::shared_ptr<RecordIDs>> m_recordIDs;
    KeptStatements m_together; // the postings' one statements, by their texts
};

// "货品编号:"+编号 (trimmed)+"名称:"+名称+"库存不足,操作被取消": the refusal of a guarded removal.
QString shortageMessage(const GoodsLine &line);

// A goods row's columns that postings move, as the goods edit's operator typed them: 库存 and
// 辅助库存 (every posting), 进货价 and 供应商 (a receipt), 出货价 (a price adjustment). Each column
// given is set to its typed value only while the row still holds what the operator was shown (a
// posting meanwhile moved it: nothing is written). False when it no longer does, or the row is
// gone, and then `moved`, when given, names the first column given that moved (empty when the row
// is gone); true when no column is given. Needs the caller's transaction.
struct TypedStock {
    struct Column {
        double shown = 0; // what the edit showed; an empty field as 0
        double typed = 0;
    };
    struct Text {
        QString shown; // NULL shown as empty
        QString typed;
    };
    // Each given its initializer, so a caller names only the columns typed.
    std::optional<Column> stock{}, auxStock{}, purchasePrice{}, salePrice{};
    std::optional<Text> supplier{};
};
bool writeTypedStock(Connection &c, qint64 rowNo, const TypedStock &s, QString *moved = nullptr);

} // namespace orv
