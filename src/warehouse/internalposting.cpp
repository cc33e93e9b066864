/*
 * Saves internal documents. The grid checks and the stock pre-check run first. save then claims a
 * record ID, posts the ledger lines and the voucher unless the kind is pending, writes the lines,
 * inserts the numbered header and points the voucher at the number actually given, all inside one
 * Transaction that is committed only at the end. Line writers are cached per kind and pending flag
 * in m_writers and live as long as the object.
 */
#include "warehouse/internalposting.h"
#include "common/clock.h"

namespace orv {

std::optional<CheckFailure> checkInternalLines(const GoodsLineGrid &grid, const QString &date,
                                               const char *emptyCodeText, const char *dateCaption)
{
    // An empty grid is refused before any cell check.
    if (!grid.hasLines())
        return CheckFailure{QStringLiteral("请输入货品"), QString()};
    // The order of the texts follows the cells: code, name, quantity, price, amount. Only the code
    // text is set by the caller.
    const char *const texts[5] = {emptyCodeText, "货品名称不能为空", "货品数量不能为空", "货品单价不能为空",
                                  "货品金额不能为空"};
    if (auto f = emptyCells(grid, texts))
        return f;
    if (auto f = checkLineNumbers(grid))
        return f;
    if (auto f = checkLinesTotal(grid, "金额合计"))
        return f;
    return checkDateField(date, dateCaption, "Edit1Date");
}

InternalPosting::InternalPosting(Connection &c) : m_conn(c), m_ledger(c) {}

InternalPosting::~InternalPosting() = default;

QVector<Ledger::Line> InternalPosting::ledgerLines(const InternalKind &kind, const QVector<SavedLine> &lines)
{
    // Only In raises; Out and Pending both give Lower lines, so a pending loss report is checked
    // as an outflow.
    const bool raise = kind.direction() == InternalDirection::In;
    QVector<Ledger::Line> out;
    out.reserve(lines.size());
    for (const SavedLine &l : lines) {
        Ledger::Line line;
        line.op = raise ? StockModel::Op::Raise : StockModel::Op::Lower;
        line.goods = goodsLineOf(l, l.supplier);
        // For example, kind 6 with a quantity of 5 gives warningStock 5 to a goods row created by
        // the line.
        if (raise && kind.warningStockOnNewRow)
            line.opts.warningStock = line.goods.qty;
        line.kind = raise ? QStringLiteral("入库") : QStringLiteral("出库");
        out.append(line);
    }
    return out;
}

int InternalPosting::firstShortRow(const InternalKind &kind, const QVector<SavedLine> &lines)
{
    // Raising kinds cannot run short, so the ledger is not asked.
    if (kind.direction() == InternalDirection::In)
        return 0;
    const Ledger::Shortage s = m_ledger.shortage(ledgerLines(kind, lines));
    // Only a shortage that is found and alone names a grid row; any other result gives 0.
    return s.found() && s.alone ? lines[s.line].gridRow : 0;
}

VoucherHeader InternalPosting::voucherHeader(const InternalKind &kind, const InternalHeader &h, const QString &docID)
{
    VoucherHeader v = familyVoucher(kind.family);
    v.refNo = h.number;
    v.refID = docID;
    v.date = h.date;
    v.maker = storedText(h.clerk);
    v.remark = storedText(h.remark);
    v.auditor = QStringLiteral("");
    // The audit date is the document's date, and the auditor and phone are empty.
    v.auditDate = h.date;
    v.partner = storedText(h.party);
    v.partnerCode = storedText(h.partyCode);
    v.contact = storedText(h.manager);
    v.phone = QStringLiteral("");
    return v;
}

DocumentLineWriter &InternalPosting::lineWriter(const InternalKind &kind, bool pending)
{
    // operator[] creates an empty slot the first time, so each writer is built once per kind and
    // pending flag and then reused.
    auto &w = m_writers[{kind.kind, pending}];
    if (!w) {
        // The pending form leaves the stock columns and 拼音码 to the approval.
        const QStringList tail = pending ? QStringList{QStringLiteral("换算比率")}
                                         : QStringList{"换算比率", "结存", "原有库存数量", "辅助库存结存",
                                                       "原有辅助数量", "拼音码"};
        w = std::make_unique<DocumentLineWriter>(m_conn, kind.family.lineTable(), tail);
    }
    return *w;
}

QString InternalPosting::insertHeader(const InternalKind &kind, const InternalHeader &h, const QString &docID,
                                      double total, const QString &state)
{
    QStringList columns{QStringLiteral("单据编号"), QStringLiteral("日期"), QString::fromUtf8(kind.operatorColumn),
                        QStringLiteral("ID"), QStringLiteral("当前状态"), QString::fromUtf8(kind.family.partyColumn),
                        QString::fromUtf8(kind.codeColumn)};
    // values[0] is only a placeholder; the insert lambda fills it with each number it tries.
    QVariantList values{QString(), h.date, storedText(h.clerk), docID, state, storedText(h.party),
                        storedText(h.partyCode)};
    for (const InternalField &f : kind.staff) {
        // Kinds with fewer than four staff fields leave the later ones empty; kind 2 has three.
        if (!f.column)
            continue;
        const QString column = QString::fromUtf8(f.column);
        columns << column;
        values << storedText(h.staff.value(column));
    }
    columns << QStringLiteral("金额合计") << QStringLiteral("摘要") << QStringLiteral("时间");
    values << round4(total) << storedText(h.remark) << Clock::localTimeText();
    // One "?" per column. Kind 1, for example, has 7 base, 4 staff and 3 tail columns, giving 14
    // placeholders.
    const QString sql = "insert into " + kind.family.headerTable() + " (" + columns.join(',') + ") values (" +
                        QString("?,").repeated(int(columns.size()) - 1) + "?)";
    // The lambda may run with a number other than h.number, which is why values[0] is set inside
    // it.
    return m_ledger.numbers(kind.family.numbers())
        .insertNumbered(
            [&](const QString &no) {
                values[0] = no;
                m_conn.exec(sql, values);
            },
            h.number);
}

InternalPosting::Result InternalPosting::save(const InternalKind &kind, const InternalHeader &h,
                                              const QVector<SavedLine> &lines)
{
    Result r;
    // The record ID is made before the transaction, and claim inside it may hand back a different
    // one.
    r.id = makeRecordID();
    const double total = storedTotal(lines, "金额合计");

    Transaction tx(m_conn);
    r.id = m_ledger.recordIDs({kind.family.headerTable()}).claim(r.id);
    const bool pending = kind.direction() == InternalDirection::Pending;
    DocumentLineWriter &writer = lineWriter(kind, pending);
    QVector<QVariantList> rows;
    rows.reserve(lines.size());
    VoucherRef voucher;
    if (pending) {
        for (const SavedLine &l : lines)
            rows.append(writer.row(r.id, goodsLineOf(l, l.supplier), StockMove{}));
    } else {
        Ledger::Posting p;
        p.kind = kind.family.voucher;
        p.header = voucherHeader(kind, h, r.id);
        p.lines = ledgerLines(kind, lines);
        const Ledger::Result posted = m_ledger.post(p);
        if (!posted.ok()) {
            r.shortRow = lines[posted.failedLine].gridRow;
            // Returning without commit lets Transaction undo the stock moves and the voucher.
            // shortRow is the grid row of the failed line, not its index.
            return r; // rolled back
        }
        voucher = posted.voucher;
        // posted.moves runs parallel to p.lines, one move per saved line.
        for (int i = 0; i < lines.size(); ++i)
            rows.append(writer.row(r.id, p.lines[i].goods, posted.moves[i]));
    }
    writer.insert(rows);
    // The header goes last so that its number is taken as late as possible.
    r.number = insertHeader(kind, h, r.id, total,
                            familyText(pending ? kind.family.pendingState : kind.family.postedState));
    if (!pending)
        m_ledger.vouchers().followRefNo(voucher.id, h.number, r.number);
    tx.commit();
    return r;
}

} // namespace orv
