#pragma once
// The stock-movement voucher: one row of 出入库单 per posted document, its lines in 出入库明细.
//
//   VoucherWriter w(conn);  keep it for the life of a window: statements stay prepared
//     w.writeHeader(kind, VoucherHeader) -> VoucherRef{number, id}; numbered as the save's last
//                                           step (insertNumberedQuiet, the number claimed), so
//                                           write the lines first
//     w.writeLines(voucherID, lines)     the lines many to a statement (columns no line fills
//                                        left out, texts every line leaves empty written as '')
//     w.followRefNo(id, shown, given)    引用单号 := the number the document was finally given
//   Everything needs the caller's open transaction and refuses to run outside one.
#include "ledger/docnumbers.h"
#include "ledger/fourdecimals.h" // round4(), which the stored values of every writer go through

#include <QVariant>
#include <map>
#include <tuple>
#include <QVector>
#include <memory>

namespace orv {

class DataSet;

void registerLedgerSchema();
// A statement's exact sum of a four-decimal column, written out in full as a text
// ("757315109498.8001", which decimalText shows; NULL over no row): PostgreSQL's NUMERIC sum, on
// SQLite the aggregate registerLedgerSchema() makes on each connection.
QString exactSumSql(const QString &column, bool postgres);

enum VoucherKind { VoucherIn = 1, VoucherOut = 2, VoucherCount = 3 };
QString voucherPrefix(int kind); // throws DbError for an unknown kind
NumberRule voucherNumberRule(int kind);

struct VoucherHeader {
    QString refNo;       // 引用单号: number of the causing document
    QString refID;       // 引用ID: record ID of the causing document
    QString reason;      // 引用类别 and 原因, e.g. "采购进货"
    QString date;        // 制单日期, stored as "yyyy-MM-dd" ("yyyy/M/d" and the like are normalised)
    QString maker;       // 制单人
    QString category;    // 单据类别: "入库", "出库" or "盘点"
    QString remark;      // 单据备注
    QString auditor;     // 审核人
    QString auditDate;   // 审核日期, as 制单日期
    QString partner;     // 相关单位
    QString partnerCode; // 单位编号
    QString contact;     // 联系人
    QString phone;       // 联系电话
    QVariant department; // 相关部门: sales windows only; NULL otherwise
};

// Numbers may be given as numbers or as numeric text; empty text stores NULL.
// Quantities, prices and amounts are stored at four decimals.
struct VoucherLine {
    QString goodsNo, name, spec, unit; // 编号, 名称, 规格, 单位
    QVariant price, qty, amount;       // 单价, 数量, 金额
    QString place;                     // 仓位
    QVariant auxQty;                   // 辅助数量
    QString auxUnit, category, supplier, barcode; // 辅助单位, 类别, 供应商, 条码
    QVariant stockAfter, stockBefore;  // 结存, 原有库存数量
    QString kind;                      // 类型: "入库", "出库" or "相同"
    QVariant ratio;                    // 换算比率
    QVariant auxAfter, auxBefore;      // 辅助库存结存, 原有辅助数量
    QString mnemonic;                  // 拼音码
};

struct VoucherRef {
    QString number;
    QString id;
};

class VoucherWriter {
public:
    explicit VoucherWriter(Connection &c);
    ~VoucherWriter();

    // id: the record ID the lines were written under (claimed through ids()); empty: a new one.
    VoucherRef writeHeader(int kind, const VoucherHeader &h, const QString &id = QString());
    // The vouchers' record IDs, new to 出入库单 and claimed for the save.
    RecordIDs &ids() { return m_ids; }
    void writeLine(const QString &voucherID, const VoucherLine &l) { writeLines(voucherID, {l}); }
    void writeLines(const QString &voucherID, const QVector<VoucherLine> &lines);
    // A voucher written before its document was numbered names the document by the number it
    // was finally given: 引用单号 := givenNo, when that differs from the one written (shownNo).
    void followRefNo(const QString &voucherID, const QString &shownNo, const QString &givenNo);

    // A number parameter: numbers as they are, numeric text converted, blank text NULL.
    static QVariant number(const QVariant &v);
    // A quantity, price or amount: as number(), rounded to four decimals.
    static QVariant quantity(const QVariant &v);
    // A date parameter: ISO "yyyy-MM-dd" (with " hh:mm:ss" when a time is given);
    // blank NULL; text that is no date is kept as it is.
    static QVariant dateText(const QString &text);

    static const char *headerSql();
    static const char *lineSql();

    // Lines one statement takes at most; on PostgreSQL a long voucher (a stock taking's) goes
    // kLinesPerBatch to a statement while as many are left.
    static constexpr int kLinesPerStatement = 32;
    static constexpr int kLinesPerBatch = 500;
    // The insert of the lines (at most kLinesPerStatement) under voucherID, every column written,
    // with its values. `idExpression` is written in place of the voucher ID's "?", a "?" of its
    // own standing for the ID.
    SqlPart linesInsert(const QString &voucherID, const QVector<VoucherLine> &lines,
                        const QString &idExpression = QString());
    // The numbered insert of a kind's headers, and the values of a header in its column order.
    NumberedInsert &headerInsert(int kind);
    static QVariantList headerValues(const VoucherHeader &h, const QString &id);
    static constexpr int kRefNoColumn = 1; // 引用单号 in headerValues()
    static constexpr int kRefIDColumn = 2; // 引用ID

private:
    // The values of a line, in the column order of lineSql().
    static QVariantList lineValues(const QString &voucherID, const VoucherLine &l);
    // The insert of lines, each given by its lineValues(): the columns of `written`, those of `empty`
    // as '' with no value bound; `idExpression` in place of the ID's "?" (its own "?" the ID).
    SqlPart linesOf(const QVector<QVariantList> &lines, quint32 written, quint32 empty, const QString &idExpression);
    Connection &m_conn;
    Statement m_refNo;
    // the texts of linesOf(): by lines, the columns written, those written as '' and the ID's expression
    std::map<std::tuple<qsizetype, quint32, quint32, QString>, QString> m_linesSql;
    KeptStatements m_statements;
    std::unique_ptr<NumberedInsert> m_headers[3]; // by kind: each numbers from its own series
    DocNumbers m_numbers[3];
    RecordIDs m_ids;
};

// The rows the next statement of a long write takes when `left` are left: `batch` while as many
// are left (0: never), else up to `chunk`. The statements kept stay few (one of `batch` rows,
// those of up to `chunk`) however long the writes.
inline int nextChunk(qsizetype left, int chunk, int batch)
{
    return int(batch > 0 && left >= batch ? batch : qMin<qsizetype>(chunk, left));
}
// `batch` on PostgreSQL, where a statement is a round trip; 0 (no batches) on SQLite, where it
// costs none and a statement of thousands of values takes longer to prepare than it saves.
inline int batchRows(const Connection &c, int batch) { return c.isSqlite() ? 0 : batch; }

} // namespace orv
