#include "documents/documentreversal.h"

#include <QHash>

#include <algorithm>
#include <iterator>

namespace orv {

namespace {

constexpr int kOperatorWidth = 300; // 红冲操作员 VARCHAR(300)

// The lines a stock step works on, each at the place the step moves it at, with the keys their
// rows are looked up by.
struct StepLines {
    const StockStep *step = nullptr;
    QVector<GoodsLine> goods;
    QVector<StockKey> keys;
    int firstKey = 0; // its keys' start in the lock pass
};

// An unguarded removal finds and lowers its row at the line's code and name trimmed, as the loss
// approval raised the row there, and as a row stores them ('' for none).
void atRowTexts(GoodsLine &g)
{
    g.goodsNo = storedText(trimBlanks(g.goodsNo));
    g.name = storedText(trimBlanks(g.name));
}

} // namespace

// What the flags bind: the header's (是否红冲, 红冲操作员, the remark, the record ID, and false:
// only where it is not flagged yet), the family's posted state (the family's own header only) and
// the vouchers' (是否红冲, 红冲操作员, 单据备注, 引用ID); `number` the header's 单据编号, once its
// flag returned it.
struct DocumentReversal::FlagValues {
    QVariantList header;
    QVariant posted;
    QVariantList vouchers;
    QVariant number;
};

// A flag statement with the values it binds, chosen with its text: its caller binds alike on
// either database.
struct DocumentReversal::FlagStatement {
    Statement *statement = nullptr;
    QVariantList (*binds)(const FlagValues &) = nullptr;
    StatementResult &exec(const FlagValues &v) const { return statement->exec(binds(v)); }
    explicit operator bool() const { return statement != nullptr; }

    static QVariantList header(const FlagValues &v) { return v.header; }
    static QVariantList postedHeader(const FlagValues &v) { return v.header + QVariantList{v.posted}; }
    static QVariantList vouchers(const FlagValues &v) { return v.vouchers; }
    static QVariantList vouchersOfNumber(const FlagValues &v) { return v.vouchers + QVariantList{v.number}; }
    static QVariantList postedHeaderAndVouchers(const FlagValues &v) { return postedHeader(v) + v.vouchers; }
};

DocumentReversal::DocumentReversal(Connection &c) : m_conn(c), m_ledger(c) {}

DocumentReversal::~DocumentReversal() = default;

Statement &DocumentReversal::statement(const QString &sql)
{
    std::unique_ptr<Statement> &s = m_statements[sql];
    if (!s)
        s = std::make_unique<Statement>(m_conn, sql);
    return *s;
}

// A family's statements, made once: its flags, its lines, its vouchers.
struct DocumentReversal::FamilyStatements {
    QString header;
    QStringList placeColumns; // the header's columns the steps take their places from
    int steps = 0;            // its stock steps, and the line tables read, one a step
    // Only a posted header is flagged. A family of one header flags the vouchers of this document
    // too: those whose 引用单号 is the number of the header flagged (a receipt with direct issue
    // shares its record ID with its requisition). On PostgreSQL they go in the header's statement:
    // a header its snapshot shows posted was approved, voucher and all, before that snapshot, and
    // an approval still open leaves the header pending there, so nothing is flagged. SQLite has no
    // update inside a WITH: they go apart, by the number the flag returned.
    FlagStatement flagOwn;    // returning 单据编号 and the place columns
    FlagStatement ownVoucher; // apart (SQLite)
    Statement *state = nullptr; // why nothing was flagged: flagged already, or not posted
    // The lines of every step: step, 流水号, then the goods columns goodsRead names.
    Statement *lines = nullptr;
    StoredGoodsRead goodsRead = StoredGoodsRead::Every;
    QVector<std::pair<QString, FlagStatement>> others; // the family's other headers and their flags
    FlagStatement vouchers;   // of several headers: every voucher of the record ID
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
    // an approval passed over (结存 empty), which are not reversed. An add-back may create a
    // goods row from every goods column; a family without one reads what a removal reads.
    const bool approved = f.approve[0].plan != StockPlan::None;
    const bool addBack = std::any_of(std::begin(f.reversal.steps), std::end(f.reversal.steps),
                                     [](const StockStep &s) { return s.plan == StockPlan::AddBack; });
    p->goodsRead = addBack ? StoredGoodsRead::Every : StoredGoodsRead::ForRemoval;
    const QString goods = storedGoodsColumns(p->goodsRead).join(',');
    QStringList stepLines;
    for (const StockStep &s : f.reversal.steps) {
        if (s.plan == StockPlan::None)
            break;
        if (s.placeColumn)
            p->placeColumns << familyText(s.placeColumn);
        stepLines << QString("select %1 as step, 流水号 as n, %2 from %3 where ID = ?%4")
                         .arg(stepLines.size())
                         .arg(goods, familyText(s.lines ? s.lines : f.lines),
                              approved ? QStringLiteral(" and 结存 is not null") : QString());
    }
    p->steps = int(stepLines.size());
    if (p->steps > 0)
        p->lines = &statement(stepLines.join(" union all ") + " order by step, n");
    const QString returned = " returning " + QStringList(QStringList{"单据编号"} + p->placeColumns).join(',');
    const bool ownVouchers = headers.size() == 1;
    const QString flagPosted = flagSql(p->header) + " and 当前状态 = ?" + returned;
    const QString ownNumber = " and coalesce(引用单号,'') ";
    if (ownVouchers && !m_conn.isSqlite()) {
        p->flagOwn = {&statement("with h as (" + flagPosted + "), v as (" + flagVouchers + ownNumber +
                                 "in (select coalesce(单据编号,'') from h)) select * from h"),
                      FlagStatement::postedHeaderAndVouchers};
    } else {
        p->flagOwn = {&statement(flagPosted), FlagStatement::postedHeader};
        if (ownVouchers)
            p->ownVoucher = {&statement(flagVouchers + ownNumber + "= coalesce(?,'')"), FlagStatement::vouchersOfNumber};
    }
    p->state = &statement("select case when 是否红冲 = ? then 1 else 0 end from " + p->header + " where ID = ?");
    for (const QString &other : headers)
        if (other != p->header)
            p->others.append({other, {&statement(flagSql(other)), FlagStatement::header}});
    if (!ownVouchers)
        p->vouchers = {&statement(flagVouchers), FlagStatement::vouchers};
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
    FlagValues flags{{true, storedText(r.operatorName), storedText(r.remark), r.docID, false},
                     familyText(f.postedState),
                     {true, storedText(r.operatorName), storedText(r.remark), r.docID},
                     {}};
    const auto exists = [&](const QString &table) {
        StatementResult &q = statement("select count(*) from " + table + " where ID = ?").exec({r.docID});
        const bool found = q.next() && q.value(0).toLongLong() > 0;
        q.finish();
        return found;
    };
    const auto refused = [&](Status status) {
        res.status = status;
        switch (status) {
        case Status::Gone: res.message = deletedDocumentMessage(); break;
        case Status::NotPosted: res.message = notPostedMessage(f); break;
        default: res.message = familyText(f.reversal.reversedText); break;
        }
        return res; // rolled back
    };

    Transaction tx(m_conn);

    // 1. The flag first, only where it is not set and the document is posted: of two clients the
    // second waits here for the first's commit and then finds nothing to change. An approval of the
    // same document still open is met here too: on SQLite the reversal's turn comes after its
    // commit, so the document is found posted and reversed with that approval's voucher; on
    // PostgreSQL the header is still pending in what the statement sees, so nothing waits and the
    // reversal is refused as not posted.
    QHash<QString, QString> headerPlaces;
    {
        StatementResult &h = p.flagOwn.exec(flags);
        const bool changed = h.next();
        if (!changed) {
            h.finish();
            StatementResult &q = p.state->exec({true, r.docID});
            const Status why = !q.next()              ? Status::Gone
                               : q.integer(0) == 1    ? Status::AlreadyReversed
                                                      : Status::NotPosted;
            q.finish();
            return refused(why);
        }
        flags.number = h.value(0);
        for (int i = 0; i < p.placeColumns.size(); ++i)
            headerPlaces[p.placeColumns[i]] = h.value(1 + i).toString();
        h.finish();
    }
    if (p.ownVoucher)
        p.ownVoucher.exec(flags).finish();
    // 2. A family of several headers is refused when one of its other documents was reversed on
    // its own meanwhile. Its vouchers are flagged once every header is held: a reversal of one
    // half of a workshop transfer holds that half's header and then its voucher.
    for (const auto &[other, flag] : p.others) {
        StatementResult &q = flag.exec(flags);
        const bool changed = q.numRowsAffected() > 0;
        q.finish();
        if (!changed && exists(other))
            return refused(Status::AlreadyReversed);
    }
    if (p.vouchers)
        p.vouchers.exec(flags).finish();

    // 3. The lines of every step, each at the place the step moves it at. An add-back finds its
    // row by the texts as they stand; a removal by the approvals' rule.
    QVector<StepLines> steps;
    for (const StockStep &s : f.reversal.steps) {
        if (s.plan == StockPlan::None)
            break;
        steps.append({&s, {}, {}, 0});
    }
    if (p.lines) {
        StatementResult &q = p.lines->exec(QVariantList(p.steps, r.docID));
        try {
            while (q.next()) {
                StepLines &step = steps[int(q.integer(0))];
                const StockStep &s = *step.step;
                GoodsLine g = storedGoodsLine(q, 2, p.goodsRead);
                if (s.place)
                    g.place = familyText(s.place);
                else if (s.placeColumn)
                    g.place = headerPlaces.value(familyText(s.placeColumn));
                if (s.plan == StockPlan::UnguardedRemoval)
                    atRowTexts(g);
                step.keys << (s.plan == StockPlan::AddBack ? StockKey::exact(g) : StockKey::trimmedOf(g));
                step.goods << std::move(g);
            }
        } catch (...) {
            q.finish();
            throw;
        }
        q.finish();
    }

    // 4. Every row of every step at once, in the one order, before the first step moves anything.
    StockModel &stock = m_ledger.stock();
    QVector<StockKey> keys;
    for (StepLines &s : steps) {
        s.firstKey = int(keys.size());
        keys << s.keys;
    }
    const QVector<std::optional<GoodsRowRef>> locked = stock.lockRows(keys);

    // 5. The steps in order, each over every line of its table.
    bool moved = false;
    // A removal's rows: as the lock pass read them while no step has moved stock; after one that
    // has, read again (still held), as that step left them.
    const auto rowsNow = [&](const StepLines &s) {
        return moved ? stock.lockRows(s.keys) : locked.mid(s.firstKey, s.keys.size());
    };
    const auto requireMoved = [](const QVector<StockMove> &moves, const StepLines &s) {
        for (int i = 0; i < moves.size(); ++i)
            if (!moves[i].ok())
                throw DbError(QStringLiteral("货品行无法写入：") + s.goods[i].goodsNo);
    };
    for (const StepLines &s : std::as_const(steps)) {
        if (s.goods.isEmpty())
            continue;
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
            requireMoved(stock.apply(raises), s);
            break;
        }
        case StockPlan::GuardedRemoval: {
            const Ledger::Removed out = m_ledger.removeGuarded({s.goods, rowsNow(s)});
            if (!out.ok()) {
                res.status = Status::Short;
                res.message = out.message;
                return res; // rolled back
            }
            break;
        }
        case StockPlan::UnguardedRemoval: {
            const QVector<std::optional<GoodsRowRef>> rows = rowsNow(s);
            QVector<StockModel::Request> lowers;
            for (int i = 0; i < s.goods.size(); ++i) {
                if (!rows[i]) { // nothing there to take back
                    res.status = Status::Short;
                    res.message = shortageMessage(s.goods[i]);
                    return res; // rolled back
                }
                lowers.append({StockModel::Op::Lower, s.goods[i], {}, true});
            }
            requireMoved(stock.apply(lowers), s);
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

QString notPostedMessage(const DocumentFamily &f)
{
    return QStringLiteral("此单据不是%1状态,不能红字反冲,操作被取消").arg(familyText(f.postedState));
}

} // namespace orv
