#pragma once
// The red-ink reversal of a posted document, without widgets, driven by its family's descriptor
// (FamilyReversal). One transaction does all of it or nothing:
//   1. the family's header flagged first (是否红冲, 红冲操作员, the remark, the amounts 0), only
//      where it is posted (当前状态 its family's posted state) and not flagged yet: a second
//      reversal, or a client that lost the race, finds no row to change; with it the vouchers of
//      this document (是否红冲, 红冲操作员, 单据备注): those whose 引用ID is the record ID and
//      whose 引用单号 is the document's number. An approval of the document still open is waited
//      for on SQLite (the document is then reversed, that approval's voucher with it); on
//      PostgreSQL it is not, and the document is refused as not posted;
//   2. a family of several headers (a workshop transfer's requisition and finished-goods receipt)
//      flags its other headers, refused when one of them is flagged already, and then every
//      voucher of the record ID;
//   3. the lines of every step, read by one statement;
//   4. every goods row the steps will touch, locked at once in the ledger's one order
//      (StockModel::lockRows: an add-back's by the line's texts as they stand, a removal's by the
//      approvals' rule, StockKey::trimmedOf);
//   5. the stock steps in order, each over every line of its table: the add-back (a missing row
//      created with the document's record ID, 进货价 = 出货价 = the line's 单价, no 助记码), the
//      guarded removal (the ledger's check of the need per code and name against each line's
//      row, refusing all of it), or the removal from a fixed place that may go below zero (a loss
//      report's '报损仓').
// On PostgreSQL a one-header family's reversal takes five round trips: the header's and its
// vouchers' flags (one statement, with the BEGIN), the lines, their rows locked (a statement for
// every 32 goods), the rows' writes, the COMMIT.
// No voucher and no line is written; 当前状态 stays. Lines an approval passed over (结存 empty)
// are not reversed.
//
//   DocumentReversal reversal(conn);                  keep it for the window's life
//   const auto r = reversal.reverse(kReceiptFamily, {docID, operatorName, remark});
//   r.message -> the operator ("红字反冲完毕" once committed)
// Throws DbError when the database refuses (nothing written).
#include "documents/documentfamily.h"
#include "ledger/ledger.h"

#include <map>
#include <memory>

namespace orv {

class DocumentReversal {
public:
    explicit DocumentReversal(Connection &c);
    ~DocumentReversal();

    Ledger &ledger() { return m_ledger; }

    enum class Status {
        Reversed,        // committed
        AlreadyReversed, // flagged already (or by another client first): nothing written
        Gone,            // the document was deleted meanwhile: nothing written
        Short,           // a guarded removal's goods are short, or a loss report's goods have no
                         // row at '报损仓': nothing written
        Refused,         // the operator's name is too long: nothing written
        NotPosted,       // not in its family's posted state (still pending, say): nothing written
    };
    struct Result {
        Status status = Status::Gone;
        QString message; // what the operator is told
        bool ok() const { return status == Status::Reversed; }
    };
    struct Request {
        QString docID;
        QString operatorName; // 红冲操作员
        QString remark;       // into the remark column and the vouchers' 单据备注
    };
    Result reverse(const DocumentFamily &f, const Request &request);

private:
    struct FlagValues;
    struct FlagStatement;
    struct FamilyStatements;
    const FamilyStatements &familyStatements(const DocumentFamily &f);
    Statement &statement(const QString &sql);
    Connection &m_conn;
    Ledger m_ledger;
    std::map<QString, std::unique_ptr<Statement>> m_statements;
    std::map<const DocumentFamily *, std::unique_ptr<FamilyStatements>> m_families;
};

// The refusal of a document deleted by another client meanwhile.
QString deletedDocumentMessage();
// The refusal of a document not in the family's posted state.
QString notPostedMessage(const DocumentFamily &f);

} // namespace orv
