/*
 * Saves a sales bill in one of three modes through save(). save() draws the record ID inside one
 * transaction and commits only after every write succeeds. An order takes a short path: lines
 * through the order writer with no stock move, then a header numbered by insertHeader. A direct
 * sale or a return builds a Ledger::Posting voucher, checks stock or assigns new goods-row IDs,
 * and hands the ledger a Ledger::Document. That document holds the mode's line writer, a callback
 * turning the stock moves into line rows, and the NumberedInsert that writes the header.
 * headerColumns and headerValues must list the same columns in the same order.
 */
#include "sales/salesposting.h"
#include "common/clock.h"
#include "ledger/documentlines.h"
#include "sales/salesschema.h"

namespace orv {

namespace {
// An empty invoice date becomes a null QVariant, so the column stores NULL rather than an empty
// text.
QVariant dateOrNull(const QString &date) { return date.isEmpty() ? QVariant() : QVariant(date); }

// The header columns of a family's table, in the order headerValues() gives them: orders and
// bills share theirs.
const QStringList &headerColumns(SaleMode mode)
{
    // There are 26 columns, used for both 销售订单 and 销售单; headerValues' non-return list has the same
    // 26 entries in this order, the first being the number's place.
    static const QStringList bill =
        QStringLiteral("单据编号,日期,应收款,实收款,挂账金额,购买单位,联系电话,联系人,地址,备注,经办人,客户折扣,ID,单位编号,"
                       "当前状态,单据类别,销售单位,销售单位编号,送货员,发货员,复核员,开票员,发票号码,开票金额,开票日期,时间")
            .split(',');
    // There are 22 columns of 销售退货单, matched position by position by headerValues' return list.
    static const QStringList back =
        QStringLiteral("单据编号,日期,应退款,实退款,挂账金额,退回单位,联系电话,联系人,地址,备注,负责人,客户折扣,ID,单位编号,"
                       "当前状态,单据类别,销售单位,销售单位编号,送货员,发货员,复核员,时间")
            .split(',');
    return mode == SaleMode::Return ? back : bill;
}

// For example, row 3 refused at posting gives shortRow 3 and '第3行库存不足不能进行销售开单操作'; a nonzero
// shortRow is what makes Result::ok() false.
void refuse(SalesPosting::Result &r, int gridRow, bool atPosting)
{
    r.shortRow = gridRow;
    r.atPosting = atPosting;
    r.refusal = QStringLiteral("第%1行库存不足").arg(gridRow) +
                (atPosting ? QStringLiteral("不能进行销售开单操作") : QStringLiteral("操作被取消"));
}
} // namespace

// Direct, and any value the switch does not name, fall through to the sales bill family.
const DocumentFamily &saleFamily(SaleMode mode)
{
    switch (mode) {
    case SaleMode::Order:
        return kSalesOrderFamily;
    case SaleMode::Return:
        return kSalesReturnFamily;
    case SaleMode::Direct:
        break;
    }
    return kSalesBillFamily;
}

NumberRule saleNumbers(SaleMode mode) { return saleFamily(mode).numbers(); }

QString saleHeaderTable(SaleMode mode) { return saleFamily(mode).headerTable(); }

// These are the three header tables that m_saleIds draws a record ID against.
QStringList saleIdTables()
{
    return {kSalesOrderFamily.headerTable(), kSalesBillFamily.headerTable(), kSalesReturnFamily.headerTable()};
}

struct SalesPosting::Writers {
    // Each writer's extra columns follow its table's schema order; the return writer puts 结存
    // before 成本价, as 销售退货明细 does.
    explicit Writers(Connection &c)
        : order(c, QStringLiteral("销售订单明细"), {"折扣", "折后金额", "成本价", "换算比率"}),
          sale(c, QStringLiteral("销售明细"),
               {"折扣", "折后金额", "成本价", "结存", "原有库存数量", "换算比率", "辅助库存结存", "原有辅助数量", "拼音码"}),
          back(c, QStringLiteral("销售退货明细"),
               {"折扣", "折后金额", "结存", "原有库存数量", "成本价", "换算比率", "辅助库存结存", "原有辅助数量", "拼音码"}),
          saleHeader(c, saleNumbers(SaleMode::Direct), headerColumns(SaleMode::Direct)),
          returnHeader(c, saleNumbers(SaleMode::Return), headerColumns(SaleMode::Return))
    {
    }
    DocumentLineWriter order, sale, back;
    // The posted families' headers, numbered by the posting's own statement.
    NumberedInsert saleHeader, returnHeader;
};

// Goods-row IDs are drawn against 货品目录 and are used only by a return whose goods have no row.
SalesPosting::SalesPosting(Connection &c)
    : m_conn(c), m_ledger(c), m_writers(std::make_unique<Writers>(c)), m_saleIds(c, saleIdTables()),
      m_goodsRowIds(c, {QStringLiteral("货品目录")})
{
}

SalesPosting::~SalesPosting() = default;

SalesPosting::Result SalesPosting::save(SaleMode mode, const SaleHeader &h, const QVector<SaleLine> &lines)
{
    Result r;
    QVector<GoodsLine> goods;
    // Goods lines are built before the transaction opens, one per sale line, so goods[i] pairs
    // with lines[i] throughout.
    goods.reserve(lines.size());
    for (const SaleLine &l : lines)
        goods.append(goodsLineOf(l.goods, l.goods.supplier));

    Transaction tx(m_conn);
    r.id = m_saleIds.draw();
    QVector<QVariantList> rows;
    rows.reserve(lines.size());
    // Orders move no stock: each row gets an empty StockMove, and no voucher is written.
    if (mode == SaleMode::Order) {
        for (int i = 0; i < lines.size(); ++i)
            rows.append(m_writers->order.row(r.id, goods[i], StockMove{},
                                             {lines[i].discount, lines[i].discounted, lines[i].cost}));
        m_writers->order.insert(rows);
        r.number = insertHeader(mode, h, r.id);
        tx.commit();
        return r;
    }

    const bool direct = mode == SaleMode::Direct;
    const DocumentFamily &family = saleFamily(mode);
    Ledger::Posting p;
    p.kind = family.voucher;
    p.header = familyVoucher(family);
    VoucherHeader &v = p.header;
    v.refNo = h.number;
    v.refID = r.id;
    v.date = h.date;
    // The clerk signs as maker and the checker as auditor; the bill's date serves as both voucher
    // dates.
    v.maker = storedText(h.clerk);
    v.remark = storedText(h.memo);
    v.auditor = storedText(h.checker);
    v.auditDate = h.date;
    v.partner = storedText(h.customer);
    v.partnerCode = storedText(h.customerCode);
    v.contact = storedText(h.contact);
    v.phone = storedText(h.phone);
    v.department = storedText(h.department);
    p.lines.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        Ledger::Line line;
        // A sale lowers stock and a return raises it; each voucher line is labelled 出库 or 入库 to
        // match.
        line.op = direct ? StockModel::Op::Lower : StockModel::Op::Raise;
        line.goods = goods[i];
        // A direct sale's voucher carries the discounted amount, a return's the undiscounted one.
        if (direct)
            line.goods.amount = lines[i].discounted;
        line.kind = direct ? QStringLiteral("出库") : QStringLiteral("入库");
        p.lines.append(line);
    }
    if (direct) {
        // Each line against its row, then the lines of one row added up, before anything moves.
        const Ledger::Shortage shortage = m_ledger.shortage(p.lines);
        if (shortage.found()) {
            // shortage.line indexes lines, so the refusal names that line's grid row;
            // shortage.alone selects '操作被取消', otherwise '不能进行销售开单操作'.
            refuse(r, lines[shortage.line].goods.gridRow, !shortage.alone);
            return r; // rolled back
        }
    } else {
        // A goods row the return creates takes an 18-character ID that no goods row holds.
        const QVector<std::optional<GoodsRowRef>> found = m_ledger.stock().lockedRows(goods);
        for (int i = 0; i < found.size(); ++i)
            if (!found[i])
                p.lines[i].opts.rowID = m_goodsRowIds.draw();
    }
    DocumentLineWriter &writer = direct ? m_writers->sale : m_writers->back;
    // The row callback receives one StockMove per line, in line order, and builds each stored row
    // from it; rows is still empty here because only the order branch filled it.
    const Ledger::Document doc{&writer,
                               [&](const QVector<StockMove> &moves) {
                                   for (int i = 0; i < lines.size(); ++i)
                                       rows.append(writer.row(r.id, goods[i], moves[i],
                                                              {lines[i].discount, lines[i].discounted, lines[i].cost}));
                                   return rows;
                               },
                               direct ? &m_writers->saleHeader : &m_writers->returnHeader, headerValues(mode, h, r.id),
                               h.number};
    // The voucher names the bill by the number it is finally given.
    const Ledger::Result posted = m_ledger.post(p, doc);
    // A failure during posting always reports atPosting, and returning before commit leaves
    // nothing written, as with the shortage above.
    if (!posted.ok()) {
        refuse(r, lines[posted.failedLine].goods.gridRow, true);
        return r;
    }
    // documentNo is the number the header was actually given, which can differ from h.number.
    r.number = posted.documentNo;
    tx.commit();
    return r;
}

QVariantList SalesPosting::headerValues(SaleMode mode, const SaleHeader &h, const QString &id)
{
    // A single time text is read when the values are built and is stored in the header's 时间.
    const QString time = Clock::localTimeText();
    // The number's place is filled by the numbering.
    if (mode == SaleMode::Return)
        return {QVariant(), h.date, round4(h.due), round4(h.received), round4(h.onAccount),
                storedText(h.customer), storedText(h.phone), storedText(h.contact),
                storedText(h.address), storedText(h.memo), storedText(h.clerk),
                round4(h.customerDiscount), id, storedText(h.customerCode),
                familyText(kSalesReturnFamily.postedState),
                QStringLiteral("销售退货"), storedText(h.department), storedText(h.departmentCode),
                storedText(h.deliverer), storedText(h.shipper), storedText(h.checker), time};
    const DocumentFamily &family = saleFamily(mode);
    // A family with a pending state is stored in that state; a family without one goes straight to
    // its posted state.
    const QString state = familyText(family.pendingState ? family.pendingState : family.postedState);
    return {QVariant(), h.date, round4(h.due), round4(h.received), round4(h.onAccount), storedText(h.customer),
            storedText(h.phone), storedText(h.contact), storedText(h.address), storedText(h.memo),
            storedText(h.clerk), round4(h.customerDiscount), id, storedText(h.customerCode), state,
            QStringLiteral("销售出库"), storedText(h.department), storedText(h.departmentCode),
            storedText(h.deliverer), storedText(h.shipper), storedText(h.checker),
            storedText(h.invoicer), storedText(h.invoiceNo), round4(h.invoiceAmount),
            dateOrNull(h.invoiceDate), time};
}

// Only the order branch of save calls this; the posted families number their headers through the
// Writers' NumberedInsert.
QString SalesPosting::insertHeader(SaleMode mode, const SaleHeader &h, const QString &id)
{
    QVariantList values = headerValues(mode, h, id);
    return m_ledger.numbers(saleNumbers(mode))
        .insertNumbered(
            [&](const QString &no) {
                // Each attempt writes the number it is offered into the first slot before the
                // insert runs.
                values[0] = no;
                // There is one placeholder per column: with 26 columns, '?' is followed by 25
                // ',?'.
                m_conn.exec("insert into " + saleHeaderTable(mode) + "(" + headerColumns(mode).join(',') + ") values (?" +
                                QString(",?").repeated(headerColumns(mode).size() - 1) + ")",
                            values);
            },
            h.number);
}

} // namespace orv
