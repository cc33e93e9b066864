#include "ledger/ledger.h"

#include <QHash>

namespace orv {

Ledger::Ledger(Connection &c) : m_conn(c), m_stock(c), m_vouchers(c), m_together(c) {}

Ledger::~Ledger() = default;

DocNumbers &Ledger::numbers(const NumberRule &rule)
{
    const QString key = rule.table + '\x1f' + rule.column + '\x1f' + rule.prefix + (rule.dash ? "-" : "");
    auto &slot = m_numbers[key];
    if (!slot)
        slot = std::make_shared<DocNumbers>(m_conn, rule);
    return *slot;
}

RecordIDs &Ledger::recordIDs(const QStringList &tables)
{
    auto &slot = m_recordIDs[tables.join('\x1f')];
    if (!slot)
        slot = std::make_shared<RecordIDs>(m_conn, tables);
    return *slot;
}

namespace {
// The values with the record ID at `column` (when there is one) in place of the one wanted.
QVariantList withID(QVariantList values, qsizetype column, const QString &id)
{
    if (column >= 0 && column < values.size())
        values[column] = id;
    return values;
}

int idColumnOf(const NumberedInsert &header) { return int(header.columns().indexOf(QStringLiteral("ID"))); }

// What a statement that claims its own record IDs writes in their place: the ID it took, or
// (never stored: the save is refused when none was left) the one wanted, "?" standing for it.
QString chosen(const char *cte) { return QString("coalesce((select id from %1), ?)").arg(QLatin1String(cte)); }
} // namespace

Ledger::Result Ledger::post(const Posting &p) { return post(p, Document{}); }

Ledger::Result Ledger::post(const Posting &p, const Document &doc)
{
    m_conn.requireTransaction("过账");
    voucherPrefix(p.kind); // refuses unknown kinds before anything moves
    QVector<StockModel::Request> requests;
    requests.reserve(p.lines.size());
    for (const Line &l : p.lines)
        requests.append({l.op, l.goods, l.opts, l.allowNegative});
    Result r;
    // On PostgreSQL the changed rows, the lines and the numbered headers go to the server as one
    // statement: every round trip between the first row lock and the commit is a wait for every
    // client that needs one of those rows.
    const bool together = !m_conn.isSqlite() && p.lines.size() <= VoucherWriter::kLinesPerStatement &&
                          p.lines.size() <= DocumentLineWriter::kRowsPerStatement;
    SqlPart rowWrites;
    r.moves = m_stock.apply(requests, together ? &rowWrites : nullptr);
    for (int i = 0; i < r.moves.size(); ++i)
        if (!r.moves[i].ok()) {
            r.failedLine = i;
            r.failure = r.moves[i].status;
            return r;
        }
    QVector<VoucherLine> lines;
    lines.reserve(p.lines.size());
    for (int i = 0; i < p.lines.size(); ++i) {
        const Line &l = p.lines[i];
        const QString kind = !l.kind.isEmpty() ? l.kind : (l.op == StockModel::Op::Lower ? "出库" : "入库");
        lines.append(voucherLine(l.goods, r.moves[i], kind));
    }
    const QVector<QVariantList> docRows = doc.lines && doc.rows ? doc.rows(r.moves) : QVector<QVariantList>();
    // The headers' numbers are taken last: no number lock is held while rows are moved.
    const QString wanted = makeRecordID();
    if (together) {
        writeTogether(p.kind, p.header, wanted, lines, rowWrites, doc, docRows, r);
        return r;
    }
    // The record IDs are claimed before any row carries them.
    const QString id = m_vouchers.ids().claim(wanted);
    const bool claimsDocument = !doc.idTables.isEmpty();
    r.documentID = claimsDocument ? recordIDs(doc.idTables).claim(doc.id) : doc.id;
    m_vouchers.writeLines(id, lines);
    if (doc.lines) {
        QVector<QVariantList> rows = docRows;
        if (claimsDocument)
            for (QVariantList &row : rows)
                row = withID(row, DocumentLineWriter::kIdColumn, r.documentID);
        doc.lines->insert(rows);
    }
    VoucherHeader header = p.header;
    if (claimsDocument)
        header.refID = r.documentID;
    if (doc.header) {
        r.documentNo = doc.header->insert(
            claimsDocument ? withID(doc.headerValues, idColumnOf(*doc.header), r.documentID) : doc.headerValues, doc.shownNo);
        header.refNo = r.documentNo;
    }
    r.voucher = m_vouchers.writeHeader(p.kind, header, id);
    return r;
}

void Ledger::writeTogether(int kind, const VoucherHeader &header, const QString &id, const QVector<VoucherLine> &lines,
                           const SqlPart &rows, const Document &doc, const QVector<QVariantList> &docRows, Result &r)
{
    NumberedInsert &voucherHeader = m_vouchers.headerInsert(kind);
    // An ID that needs no claim (RecordIDs::claims()) is written as the value it is.
    const bool claimsVoucherID = m_vouchers.ids().claims();
    RecordIDs *docIDs = doc.idTables.isEmpty() ? nullptr : &recordIDs(doc.idTables);
    if (docIDs && !docIDs->claims())
        docIDs = nullptr;
    // One buffer, each part's text copied into it once: the statement is put together on every
    // posting, and joining its parts pairwise would copy the longest of them again and again.
    SqlPart statement;
    statement.sql.reserve(16 * 1024);
    const auto with = [&statement](const char *head, const SqlPart &part) {
        statement.sql += QLatin1String(statement.sql.isEmpty() ? "with " : ", ");
        statement.sql += QLatin1String(head);
        statement += part;
        statement.sql += u')';
    };
    static const QString vidChosen = chosen("vid"), didChosen = chosen("did");
    // The claimed record IDs are taken by the statement that writes them: the first of their
    // candidates that no document holds and no other save has claimed.
    if (claimsVoucherID)
        with("vid as materialized (", m_vouchers.ids().choice(id));
    if (docIDs)
        with("did as materialized (", docIDs->choice(doc.id));
    if (!rows.isEmpty())
        with("u as (", rows);
    if (!lines.isEmpty())
        with("l as (", m_vouchers.linesInsert(id, lines, claimsVoucherID ? vidChosen : QString()));
    if (!docRows.isEmpty())
        with("d as (", doc.lines->insertOf(docRows, docIDs ? didChosen : QString()));
    QHash<int, QString> voucherExpressions;
    if (claimsVoucherID)
        voucherExpressions.insert(0, vidChosen);
    if (doc.header) {
        QHash<int, QString> headerExpressions;
        if (docIDs)
            headerExpressions.insert(idColumnOf(*doc.header), didChosen);
        with("h as (", doc.header->claiming(doc.headerValues, doc.shownNo, headerExpressions));
        // The voucher names the document by the number it is given here.
        voucherExpressions.insert(VoucherWriter::kRefNoColumn, QStringLiteral("coalesce((select * from h), ?)"));
    }
    if (docIDs)
        voucherExpressions.insert(VoucherWriter::kRefIDColumn, didChosen);
    with("vh as (", voucherHeader.claiming(VoucherWriter::headerValues(header, id), QString(), voucherExpressions));
    statement.sql += QLatin1String(" select (select * from vh), ");
    statement.sql += QLatin1String(doc.header ? "(select * from h)" : "null");
    statement.sql += QLatin1String(claimsVoucherID ? ", (select id from vid), " : ", null, ");
    statement.sql += QLatin1String(docIDs ? "(select id from did)" : "null");
    StatementResult &q = m_together.exec(statement);
    QString voucherNo, documentNo, voucherID, documentID;
    if (q.next()) {
        voucherNo = q.value(0).toString();
        documentNo = q.value(1).toString();
        voucherID = claimsVoucherID ? q.value(2).toString() : id;
        documentID = q.value(3).toString();
    }
    q.finish();
    // Four candidates of one second all taken: the rows went in under the wanted ID; the save is
    // refused and rolled back.
    if (voucherID.isEmpty() || (docIDs && documentID.isEmpty()))
        throw DbError(QStringLiteral("本秒的记录编号已用完，请稍后再保存"));
    r.documentID = docIDs ? documentID : doc.id;
    // The rows and lines are written; only a number went to another save meanwhile.
    if ((doc.header && documentNo.isEmpty()) || voucherNo.isEmpty())
        NumberedInsert::noteRetry();
    VoucherHeader named = header;
    if (docIDs)
        named.refID = r.documentID;
    if (doc.header) {
        if (documentNo.isEmpty()) {
            documentNo = doc.header->insert(
                docIDs ? withID(doc.headerValues, idColumnOf(*doc.header), r.documentID) : doc.headerValues, doc.shownNo);
            if (!voucherNo.isEmpty())
                m_vouchers.followRefNo(voucherID, header.refNo, documentNo);
        }
        named.refNo = documentNo;
        r.documentNo = documentNo;
    }
    r.voucher = voucherNo.isEmpty() ? m_vouchers.writeHeader(kind, named, voucherID) : VoucherRef{voucherNo, voucherID};
}

Ledger::Removed Ledger::removeGuarded(const GuardedRemoval &removal)
{
    m_conn.requireTransaction("库存修改");
    const QVector<GoodsLine> &lines = removal.lines;
    const QVector<std::optional<GoodsRowRef>> rows =
        removal.rows.isEmpty() && !lines.isEmpty() ? m_stock.lockedRowsTrimmed(lines) : removal.rows;
    if (rows.size() != lines.size())
        throw DbError(QStringLiteral("库存行与明细行数不符"));
    Removed out;

    // The document's quantity of a code and name, whatever the place, against each line's row.
    QVector<QString> keys;
    keys.reserve(lines.size());
    QHash<QString, double> need;
    for (const GoodsLine &g : lines) {
        keys << trimBlanks(g.goodsNo) + '\x1f' + trimBlanks(g.name);
        double &sum = need[keys.last()];
        sum = round4(sum + round4(g.qty));
    }
    for (int i = 0; i < lines.size(); ++i) {
        const double available = rows[i] ? rows[i]->stock : 0;
        if (need.value(keys[i]) > available) {
            out.shortLine = i;
            out.message = shortageMessage(lines[i]);
            return out;
        }
    }

    // The lines taken from their rows, found by 流水号.
    QVector<StockModel::Take> takes;
    QVector<int> takeLine;
    for (int i = 0; i < lines.size(); ++i)
        if (rows[i]) {
            takes.append({*rows[i], lines[i].qty, lines[i].auxQty});
            takeLine << i;
        }
    const QVector<StockMove> taken = m_stock.lowerLocked(takes);
    out.moves.resize(lines.size()); // Missing until taken
    for (int k = 0; k < taken.size(); ++k)
        out.moves[takeLine[k]] = taken[k];

    if (removal.voucher) {
        QVector<VoucherLine> voucherLines;
        for (int i = 0; i < lines.size(); ++i)
            if (out.taken(i))
                voucherLines << voucherLine(lines[i], out.moves[i], QStringLiteral("出库"));
        const QString id = removal.voucherID.isEmpty() ? m_vouchers.ids().draw() : removal.voucherID;
        m_vouchers.writeLines(id, voucherLines);
        // Its number is taken last.
        out.voucher = m_vouchers.writeHeader(VoucherOut, *removal.voucher, id);
    }
    return out;
}

QString shortageMessage(const GoodsLine &l)
{
    return QStringLiteral("货品编号:") + trimBlanks(l.goodsNo) + QStringLiteral("名称:") + l.name +
           QStringLiteral("库存不足,操作被取消");
}

bool writeTypedStock(Connection &c, qint64 rowNo, const TypedStock &s, QString *moved)
{
    c.requireTransaction("货品库存");
    QStringList columns;
    QList<SqlPart> set, guard;
    for (const auto &[name, typed] : {std::pair{"库存", &s.stock}, std::pair{"辅助库存", &s.auxStock},
                                      std::pair{"进货价", &s.purchasePrice}, std::pair{"出货价", &s.salePrice}}) {
        if (!*typed)
            continue;
        const QString column = QString::fromUtf8(name);
        columns << column;
        set << column + " = " + SqlPart::value(round4((*typed)->typed));
        guard << "abs(coalesce(" + column + ", 0) - " + SqlPart::value(round4((*typed)->shown)) + ") < 0.00005";
    }
    if (s.supplier) {
        columns << QStringLiteral("供应商");
        set << "供应商 = " + SqlPart::value(s.supplier->typed);
        // An empty text read from NULL binds as NULL.
        guard << "coalesce(供应商, '') = " + SqlPart::value(s.supplier->shown, QStringLiteral("coalesce(?, '')"));
    }
    if (set.isEmpty())
        return true;
    const auto run = [&c](const SqlPart &statement) {
        QSqlQuery q(c.db());
        q.prepare(statement.sql);
        for (const QVariant &b : statement.binds)
            q.addBindValue(b);
        c.run(q, QStringLiteral("货品库存"));
        return q;
    };
    const SqlPart where = " where 流水号 = " + SqlPart::value(rowNo);
    if (run("update 货品目录 set " + SqlPart::joined(set, QStringLiteral(",")) + where + " and " +
            SqlPart::joined(guard, QStringLiteral(" and ")))
            .numRowsAffected() > 0)
        return true;
    if (moved) {
        // The guards read back tell which column moved.
        QList<SqlPart> held;
        for (const SqlPart &g : std::as_const(guard))
            held << "case when " + g + " then 1 else 0 end";
        QSqlQuery q = run("select " + SqlPart::joined(held, QStringLiteral(",")) + " from 货品目录" + where);
        moved->clear();
        if (q.next())
            for (int i = 0; i < columns.size() && moved->isEmpty(); ++i)
                if (q.value(i).toInt() == 0)
                    *moved = columns[i];
    }
    return false;
}

int Ledger::firstShortLine(const QVector<Line> &lines) { return shortage(lines, false).line; }

Ledger::Shortage Ledger::shortage(const QVector<Line> &lines) { return shortage(lines, true); }

Ledger::Shortage Ledger::shortage(const QVector<Line> &lines, bool aloneFirst)
{
    QVector<int> lowering;
    QVector<GoodsLine> goods;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].op == StockModel::Op::Lower && !lines[i].allowNegative) {
            lowering << i;
            goods << lines[i].goods;
        }
    // Every row is read (and locked) at once in the fixed order, never one by one in line order.
    const QVector<std::optional<GoodsRowRef>> rows = m_stock.lockedRows(goods);
    if (aloneFirst)
        for (int k = 0; k < lowering.size(); ++k)
            if (!rows[k] || round4(rows[k]->stock - round4(goods[k].qty)) < 0)
                return {lowering[k], true};
    // Several lines may draw on one row: add up what each row must give.
    QHash<QString, double> need;
    for (int k = 0; k < lowering.size(); ++k) {
        const GoodsLine &g = goods[k];
        const QString key = g.goodsNo + '\x1f' + g.name + '\x1f' + g.place;
        const double total = round4(need.value(key) + round4(g.qty));
        need[key] = total;
        if (!rows[k] || round4(rows[k]->stock - total) < 0)
            return {lowering[k], false};
    }
    return {};
}

} // namespace orv
