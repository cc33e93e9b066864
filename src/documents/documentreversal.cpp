#include "documents/documentreversal.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace orv {

namespace {

constexpr int kOperatorWidth = 300; // 红冲操作员 VARCHAR(300)

// The texts a stock step works on, with the place the step moves them at.
struct StepLines {
    const StockStep *step = nullptr;
    QVector<GoodsLine> goods;
    int firstKey = 0; // its keys' start in the lock pass
};

} // namespace

DocumentReversal::DocumentReversal(Connection &c) : m_conn(c), m_ledger(c) {}

DocumentReversal::~DocumentReversal() = default;

Statement &DocumentReversal::statement(const QString &sql)
{
    std::unique_ptr<Statement> &s = m_statements[sql];
    if (!s)
        s = std::make_unique<Statement>(m_conn, sql);
    return *s;
}

// The goods columns a family's steps read, and where each of kStoredGoodsColumns is among them
// (-1: not read, taken as empty): an add-back may create a goods row from every column; a removal
// takes a quantity from the row of a code, name and place, and reads no more.
struct ReversedLineColumns {
    QStringList names;
    std::array<int, kStoredGoodsColumnCount> at{};
};
static ReversedLineColumns reversedLineColumns(const FamilyReversal &r)
{
    const QStringList stored = QString::fromUtf8(kStoredGoodsColumns).split(',');
    bool addBack = false;
    for (const StockStep &s : r.steps)
        addBack = addBack || s.plan == StockPlan::AddBack;
    ReversedLineColumns out;
    for (int i = 0; i < kStoredGoodsColumnCount; ++i) {
        const bool read = addBack || QStringList{"编号", "名称", "辅助数量", "数量", "仓位"}.contains(stored[i]);
        out.at[size_t(i)] = read ? int(out.names.size()) : -1;
        if (read)
            out.names << stored[i];
    }
    return out;
}

// A line's goods columns from a result row whose line columns start at `first`; those the
// family does not read, as NULL.
struct ReadLineColumns : StoredGoodsColumns {
    const StatementResult &q;
    const int first;
    const ReversedLineColumns &columns;
    ReadLineColumns(const StatementResult &r, int f, const ReversedLineColumns &c) : q(r), first(f), columns(c) {}
    int at(int i) const { return columns.at[size_t(i)]; }
    bool isNull(int i) const override { return at(i) < 0 || q.isNull(first + at(i)); }
    QString text(int i) const override { return at(i) < 0 ? QString() : q.text(first + at(i)); }
    double number(int i) const override { return at(i) < 0 ? 0 : q.number(first + at(i)); }
};

// A family's statements, made once: its flags, its lines, its vouchers.
struct DocumentReversal::FamilyStatements {
    QString header;
    QStringList placeColumns; // the header's columns the steps take their places from
    int steps = 0;            // its stock steps, and the line tables read, one a step
    // A family of one header flags the vouchers of this document with it: those whose 引用单号
    // is the number of a header the flag changed (a receipt with direct issue shares its record
    // ID with its requisition). On PostgreSQL the vouchers go in the header's statement, after
    // it, so two reversals of one document still meet at the header first.
    bool ownVouchers = true;
    Statement *flagOwn = nullptr;      // returning 单据编号 and the place columns
    Statement *ownVoucher = nullptr;   // apart (SQLite): by the number the flag returned
    // The lines of every step with their goods rows (StockModel::linesWithRows): step, 流水号,
    // then lineColumns; a step whose place is not the line's own binds it before the ID.
    Statement *linesWithRows = nullptr;
    QVector<const char *> boundPlaces; // per step: the fixed place or header column bound, or none
    int rowAt = 0;                     // where a line's goods row starts
    ReversedLineColumns lineColumns;
    QVector<std::pair<QString, Statement *>> others; // the family's other headers and their flags
    Statement *vouchers = nullptr;     // of several headers: every voucher of the record ID
};

const DocumentReversal::FamilyStatements &DocumentReversal::familyStatements(const DocumentFamily &f)
{
    std::unique_ptr<FamilyStatements> &slot = m_families[&f];
    if (slot)
        return *slot;
    auto p = std::make_unique<FamilyStatements>();
    p->header = f.headerTable();
    const QStringList headers = reversalHeaders(f);
    QString sets = "是否红冲 = ?, 红冲操作员 = ?, " + reversalRemarkColumn(f) + " = ?";
    for (const QString &amount : reversalZeroed(f))
        sets += ", " + amount + " = 0";
    const auto flagSql = [&](const QString &table) {
        return "update " + table + " set " + sets + " where ID = ? and (是否红冲 is null or 是否红冲 = ?)";
    };
    const QString flagVouchers = "update 出入库单 set 是否红冲 = ?, 红冲操作员 = ?, 单据备注 = ? where 引用ID = ?";
    // The lines of every step, each table's by 流水号: every line of its own table (a workshop
    // transfer's requisition and receipt are not cut to the count of its own lines), but those
    // an approval passed over (结存 empty), which are not reversed.
    const bool approved = f.approve[0].plan != StockPlan::None;
    StockModel &stock = m_ledger.stock();
    p->lineColumns = reversedLineColumns(f.reversal);
    QStringList stepLines;
    for (const StockStep &s : f.reversal.steps) {
        if (s.plan == StockPlan::None)
            break;
        if (s.placeColumn)
            p->placeColumns << familyText(s.placeColumn);
        // An add-back finds its row by the texts as they stand; a removal by the approvals' rule.
        const char *bound = s.place ? s.place : s.placeColumn;
        p->boundPlaces << bound;
        stepLines << QString("select %1 as step, 流水号 as n, %2, %3 from %4 where ID = ?%5")
                         .arg(stepLines.size())
                         .arg(p->lineColumns.names.join(','),
                              stock.lineKeyColumns("编号", "名称", bound ? "cast(? as text)" : "仓位", s.plan != StockPlan::AddBack),
                              familyText(s.lines ? s.lines : f.lines),
                              approved ? QStringLiteral(" and 结存 is not null") : QString());
    }
    p->steps = int(stepLines.size());
    if (p->steps > 0) {
        const QStringList columns = QStringList{"step", "n"} + p->lineColumns.names;
        p->linesWithRows = &stock.linesWithRows(stepLines.join(" union all "), columns);
        p->rowAt = int(columns.size());
    }
    p->ownVouchers = headers.size() == 1;
    const QString ownNumber = " and coalesce(引用单号,'') ";
    const QString returned = " returning " + QStringList(QStringList{"单据编号"} + p->placeColumns).join(',');
    if (!m_conn.isSqlite()) {
        p->flagOwn = &statement(p->ownVouchers ? "with h as (" + flagSql(p->header) + returned + "), v as (" +
                                                     flagVouchers + ownNumber + "in (select coalesce(单据编号,'') from h)) select * from h"
                                               : flagSql(p->header) + returned);
    } else {
        p->flagOwn = &statement(flagSql(p->header) + returned);
        if (p->ownVouchers) // by the number the flag returned
            p->ownVoucher = &statement(flagVouchers + ownNumber + "= coalesce(?,'')");
    }
    for (const QString &other : headers)
        if (other != p->header)
            p->others.append({other, &statement(flagSql(other))});
    if (!p->ownVouchers)
        p->vouchers = &statement(flagVouchers);
    slot = std::move(p);
    return *slot;
}

DocumentReversal::Result DocumentReversal::reverse(const DocumentFamily &f, const Request &r)
{
    Result res;
    if (r.operatorName.toUcs4().size() > kOperatorWidth) {
        res.status = Status::Refused;
        res.message = QStringLiteral("红冲操作员不能超过%1个字符,操作被取消").arg(kOperatorWidth);
        return res;
    }
    const FamilyStatements &p = familyStatements(f);
    const QVariantList flagBinds{true, storedText(r.operatorName), storedText(r.remark), r.docID, false};
    const QVariantList voucherBinds{true, storedText(r.operatorName), storedText(r.remark), r.docID};
    const auto exists = [&](const QString &table) {
        StatementResult &q = statement("select count(*) from " + table + " where ID = ?").exec({r.docID});
        const bool found = q.next() && q.value(0).toLongLong() > 0;
        q.finish();
        return found;
    };
    const auto refused = [&](Status status) {
        res.status = status;
        res.message = status == Status::Gone ? deletedDocumentMessage() : familyText(f.reversal.reversedText);
        return res; // rolled back
    };

    Transaction tx(m_conn);

    // 1. The flag first, only where it is not set: of two clients the second waits here for the
    // first's commit and then finds nothing to change.
    QVariant number; // the header's 单据编号
    QHash<QString, QString> headerPlaces;
    QVector<StepLines> steps;
    for (const StockStep &s : f.reversal.steps) {
        if (s.plan == StockPlan::None)
            break;
        steps.append({&s, {}, 0});
    }
    {
        StatementResult &h = p.flagOwn->exec(p.ownVouchers && !m_conn.isSqlite() ? flagBinds + voucherBinds : flagBinds);
        const bool changed = h.next();
        if (!changed) {
            h.finish();
            return refused(exists(p.header) ? Status::AlreadyReversed : Status::Gone);
        }
        number = h.value(0);
        for (int i = 0; i < p.placeColumns.size(); ++i)
            headerPlaces[p.placeColumns[i]] = h.value(1 + i).toString();
        h.finish();
    }
    if (p.ownVoucher)
        p.ownVoucher->exec(voucherBinds + QVariantList{number}).finish();
    // 2. A family of several headers is refused when one of its other documents was reversed on
    // its own meanwhile. Its vouchers are flagged once every header is held: a reversal of one
    // half of a workshop transfer holds that half's header and then its voucher.
    for (const auto &[other, flag] : p.others) {
        StatementResult &q = flag->exec(flagBinds);
        const bool changed = q.numRowsAffected() > 0;
        q.finish();
        if (!changed && exists(other))
            return refused(Status::AlreadyReversed);
    }
    if (p.vouchers)
        p.vouchers->exec(voucherBinds).finish();

    // A line of a step as the family reads it, at the place the step moves it at.
    const auto lineOf = [&](const StatementResult &q, const StockStep &s) {
        GoodsLine g = storedGoodsLine(ReadLineColumns(q, 2, p.lineColumns));
        if (s.place)
            g.place = familyText(s.place);
        else if (s.placeColumn)
            g.place = headerPlaces.value(familyText(s.placeColumn));
        if (s.plan == StockPlan::UnguardedRemoval) {
            // Looked up as the loss approval raised it: the texts trimmed.
            g.goodsNo = trimBlanks(g.goodsNo);
            g.name = trimBlanks(g.name);
        }
        return g;
    };

    // 3. Every row of every step at once, read with the lines, in the one order (PostgreSQL
    // locks them so), before the first check; the lines then put back in their own order.
    struct ReadLine {
        int step;
        qint64 n;
        GoodsLine goods;
        std::optional<GoodsRowRef> row; // of its key's rows the one of the lowest 流水号
    };
    QVector<ReadLine> read;
    if (p.linesWithRows) {
        QVariantList binds;
        for (int i = 0; i < p.steps; ++i) {
            if (const char *place = p.boundPlaces[i])
                binds << storedText(steps[i].step->place ? familyText(place) : headerPlaces.value(familyText(place)));
            binds << r.docID;
        }
        StatementResult &q = p.linesWithRows->exec(binds);
        try {
            while (q.next()) {
                const int step = int(q.integer(0));
                const qint64 n = q.integer(1);
                if (read.isEmpty() || read.last().step != step || read.last().n != n)
                    read.append({step, n, lineOf(q, *steps[step].step), StockModel::lineRow(q, p.rowAt)});
                else if (std::optional<GoodsRowRef> &row = read.last().row; row && q.integer(p.rowAt) < row->rowNo)
                    row = StockModel::lineRow(q, p.rowAt);
            }
        } catch (...) {
            q.finish();
            throw;
        }
        q.finish();
    }
    std::stable_sort(read.begin(), read.end(),
                     [](const ReadLine &a, const ReadLine &b) { return std::pair(a.step, a.n) < std::pair(b.step, b.n); });
    QVector<std::optional<GoodsRowRef>> locked;
    for (ReadLine &l : read) {
        steps[l.step].goods << std::move(l.goods);
        locked << std::move(l.row);
    }
    for (int i = 0, first = 0; i < steps.size(); first += int(steps[i++].goods.size()))
        steps[i].firstKey = first;
    StockModel &stock = m_ledger.stock();

    // 4. The steps in order; a step after one that moved stock reads its rows again (still held).
    bool moved = false;
    for (const StepLines &s : std::as_const(steps)) {
        if (s.goods.isEmpty())
            continue;
        QVector<std::optional<GoodsRowRef>> rows = locked.mid(s.firstKey, s.goods.size());
        switch (s.step->plan) {
        case StockPlan::AddBack: {
            QVector<StockModel::Request> raises;
            for (const GoodsLine &g : s.goods) {
                NewRowOptions opts;
                opts.withMnemonic = false;
                opts.rowID = r.docID;
                opts.purchasePrice = g.price;
                opts.salePrice = g.price;
                raises.append({StockModel::Op::Raise, g, opts});
            }
            const QVector<StockMove> moves = stock.apply(raises);
            for (int i = 0; i < moves.size(); ++i)
                if (!moves[i].ok())
                    throw DbError(QStringLiteral("货品行无法写入：") + s.goods[i].goodsNo);
            break;
        }
        case StockPlan::GuardedRemoval: {
            const Ledger::Removed out = m_ledger.removeGuarded({s.goods, moved ? decltype(rows){} : rows});
            if (!out.ok()) {
                res.status = Status::Short;
                res.message = out.message;
                return res; // rolled back
            }
            break;
        }
        case StockPlan::UnguardedRemoval: {
            if (moved) {
                QVector<StockKey> again;
                for (const GoodsLine &g : s.goods)
                    again << StockKey::trimmedOf(g);
                rows = stock.lockRows(again);
            }
            QVector<StockModel::Request> lowers;
            for (int i = 0; i < s.goods.size(); ++i) {
                if (!rows[i]) { // nothing there to take back
                    res.status = Status::Short;
                    res.message = shortageMessage(s.goods[i]);
                    return res; // rolled back
                }
                // Lowered at the row's own texts: the line's trimmed ones, an empty one as ''.
                GoodsLine g = s.goods[i];
                for (QString *text : {&g.goodsNo, &g.name})
                    if (text->isNull())
                        *text = QString("");
                lowers.append({StockModel::Op::Lower, g, {}, true});
            }
            const QVector<StockMove> moves = stock.apply(lowers);
            for (int i = 0; i < moves.size(); ++i)
                if (!moves[i].ok())
                    throw DbError(QStringLiteral("货品行无法写入：") + s.goods[i].goodsNo);
            break;
        }
        default:
            break;
        }
        moved = true;
    }

    tx.commit();
    res.status = Status::Reversed;
    res.message = QStringLiteral("红字反冲完毕");
    return res;
}

QString deletedDocumentMessage() { return QStringLiteral("此单据已被删除,操作被取消"); }

} // namespace orv
