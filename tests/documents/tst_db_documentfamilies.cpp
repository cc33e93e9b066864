// Every document family the program registers names tables and columns the schema has: the
// lists, postings, prints and the reversal build their statements from these names. And each
// family's stock plans are what its postings, approvals and reversals do: a document of each
// saved, approved and reversed moves every goods row as the plan of that stage declares; short
// of stock, a guarded removal refuses with nothing written and an unguarded one goes below zero.
#include "documentfixture.h"

#include "data/dataset.h"
#include "data/schema.h"
#include "documents/documentreversal.h"
#include "program.h"
#include "purchasing/purchasereturns.h"
#include "purchasing/purchasingfamilies.h"
#include "purchasing/receiptposting.h"
#include "sales/salesfamilies.h"
#include "sales/salesorders.h"
#include "sales/salesposting.h"
#include "sales/salesreturnsaudit.h"
#include "sales/salesschema.h"
#include "stock/stockschema.h"
#include "stock/stocktaking.h"
#include "stock/takelist.h"
#include "warehouse/internalkinds.h"
#include "warehouse/internalposting.h"
#include "warehouse/lossreports.h"
#include "warehouse/transferfamilies.h"
#include "warehouse/transfers.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <functional>

using namespace orv;
using namespace orv::test;
using namespace documenttest;

namespace {
// Every family the program keeps, as its subsystems register them at start.
QList<const DocumentFamily *> programFamilies()
{
    QList<const DocumentFamily *> out;
    for (const RegisteredFamily &r : registeredFamilies())
        out << r.family;
    return out;
}

// The names of the families declared in the program's sources: a family names its header table
// right after its name, as the descriptor orders them.
QStringList declaredFamilyNames()
{
    static const QRegularExpression comment(QStringLiteral("//[^\n]*"));
    static const QRegularExpression declared(QStringLiteral("\\.name\\s*=\\s*\"([^\"]+)\"\\s*,\\s*\\.header\\s*="));
    QStringList out;
    QDirIterator files(QStringLiteral(ORV_SOURCE_DIR), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        if (!f.open(QIODevice::ReadOnly))
            QTest::qFail(qPrintable("unreadable: " + f.fileName()), __FILE__, __LINE__);
        const QString text = QString::fromUtf8(f.readAll()).remove(comment);
        for (const QRegularExpressionMatch &m : declared.globalMatch(text))
            out << m.captured(1);
    }
    out.removeDuplicates();
    out.sort();
    return out;
}

// The columns of each table a family names, as (table, columns).
QList<QPair<QString, QStringList>> namedColumns(const DocumentFamily &f)
{
    QStringList header = f.amountColumns() << familyText(f.dateColumn) << QStringLiteral("单据编号");
    if (f.partyColumn)
        header << familyText(f.partyColumn);
    QList<QPair<QString, QStringList>> out = {{f.headerTable(), header}, {f.lineTable(), {"ID", "编号", "数量"}}};
    const auto stepColumns = [&](const StockStep &s) {
        if (s.lines)
            out.append({familyText(s.lines), {"ID", "编号", "数量", "辅助数量", "仓位"}});
        if (s.placeColumn)
            out.append({f.headerTable(), {familyText(s.placeColumn)}});
    };
    for (const StockStep &s : f.post)
        stepColumns(s);
    for (const StockStep &s : f.approve)
        stepColumns(s);
    if (f.reversible()) {
        for (const StockStep &s : f.reversal.steps)
            stepColumns(s);
        for (const QString &h : reversalHeaders(f))
            out.append({h, reversalZeroed(f) << reversalRemarkColumn(f) << "是否红冲" << "红冲操作员" << "ID"});
    }
    return out;
}

// The stock of the goods rows, by "编号|名称|仓位".
struct Stock {
    double stock = 0, aux = 0, ratio = 1;
};
using StockRows = QMap<QString, Stock>;

StockRows stockRows(TestDb &t)
{
    StockRows out;
    for (const QString &r : t.rowTexts("select 编号, 名称, coalesce(仓位, ''), 库存, 辅助库存, 换算比率 from 货品目录")) {
        const QStringList c = r.split('|');
        Stock &s = out[c[0] + '|' + c[1] + '|' + c[2]];
        s.stock += c[3].toDouble();
        s.aux += c[4].toDouble();
        s.ratio = c[5].toDouble() > 0 ? c[5].toDouble() : 1;
    }
    return out;
}

// Every row of every table, each table's sorted: what a refused stage must leave as it found.
QStringList storedTables(TestDb &t)
{
    QStringList out;
    for (const QString &table : Schema::tableNames()) {
        QStringList rows = t.rowTexts("select * from " + table);
        rows.sort();
        out << '[' + table + ']' << rows;
    }
    return out;
}

// The steps a family declares for one stage of a document (its save, approval or reversal),
// over the document's stored lines.
struct DeclaredSteps {
    const DocumentFamily *family;
    const StockStep (*steps)[2];
};

// One step of a stage, with the family whose tables it reads.
struct DeclaredStep {
    const DocumentFamily *family;
    const StockStep *step;
};
QList<DeclaredStep> stepsOf(const QList<DeclaredSteps> &declared)
{
    QList<DeclaredStep> out;
    for (const DeclaredSteps &d : declared)
        for (const StockStep &s : *d.steps) {
            if (s.plan == StockPlan::None)
                break;
            out.append({d.family, &s});
        }
    return out;
}

// A line a step moves, by the key of the goods row it moves: a step reads its lines (by the
// document's record ID) and their place, the step's fixed place, the header column it names, or
// the line's own 仓位. Count takes the line's 实盘数量.
struct MovedLine {
    QString key;
    double qty, aux;
};
QList<MovedLine> movedLines(TestDb &t, const DeclaredStep &d, const QString &docID)
{
    const StockStep &step = *d.step;
    const QString table = step.lines ? familyText(step.lines) : d.family->lineTable();
    QString place = familyText(step.place);
    if (step.placeColumn)
        place = t.scalar("select " + familyText(step.placeColumn) + " from " + d.family->headerTable() + " where ID = ?",
                         {docID})
                    .toString();
    const QString qty = step.plan == StockPlan::Count ? "实盘数量" : "数量";
    const QStringList lines = t.rowTexts("select 编号, 名称, coalesce(仓位, ''), " + qty + ", coalesce(辅助数量, 0) from " +
                                             table + " where ID = ? order by 流水号",
                                         {docID});
    if (lines.isEmpty())
        QTest::qFail(qPrintable(table + " has no lines of the document"), __FILE__, __LINE__);
    QList<MovedLine> out;
    for (const QString &l : lines) {
        const QStringList c = l.split('|');
        out.append({c[0] + '|' + c[1] + '|' + (place.isEmpty() ? c[2] : place), c[3].toDouble(), c[4].toDouble()});
    }
    return out;
}

// What `steps` declare for document `docID`: each goods row's stock after them, from its stock
// before in `rows`. Count sets the stock to the line's 实盘数量 (辅助库存 to it over the row's
// 换算比率).
StockRows declared(TestDb &t, const QList<DeclaredStep> &steps, const QString &docID, StockRows rows)
{
    for (const DeclaredStep &d : steps) {
        for (const MovedLine &l : movedLines(t, d, docID)) {
            Stock &s = rows[l.key];
            switch (d.step->plan) {
            case StockPlan::AddBack:
                s.stock += l.qty;
                s.aux += l.aux;
                break;
            case StockPlan::GuardedRemoval:
            case StockPlan::UnguardedRemoval:
                s.stock -= l.qty;
                s.aux -= l.aux;
                break;
            case StockPlan::Count:
                s.stock = l.qty;
                s.aux = l.qty / s.ratio;
                break;
            case StockPlan::None:
                break;
            }
        }
    }
    return rows;
}
StockRows declared(TestDb &t, const QList<DeclaredSteps> &steps, const QString &docID, const StockRows &rows)
{
    return declared(t, stepsOf(steps), docID, rows);
}

// "编号|名称|仓位 库存 辅助库存" of every row, at four decimals.
QStringList texts(const StockRows &rows)
{
    QStringList out;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        out << it.key() + ' ' + QString::number(it->stock, 'f', 4) + ' ' + QString::number(it->aux, 'f', 4);
    return out;
}

SavedLine savedLine(int row, const QString &no, const QString &name, double qty, double aux)
{
    SavedLine l;
    l.gridRow = row;
    l.goodsNo = no;
    l.name = name;
    l.spec = "规格";
    l.unit = "个";
    l.auxUnit = "箱";
    l.goodsID = "GID-" + no;
    l.place = "一号库";
    l.supplier = "DW9.供";
    l.category = "五金";
    l.qty = qty;
    l.auxQty = aux;
    l.price = 3;
    l.amount = qty * 3;
    l.ratio = 2;
    return l;
}

// The lines every case posts: two goods, one of them twice, their 辅助数量 apart from what the
// ratio of 2 would make of their quantities.
QVector<SavedLine> caseLines()
{
    return {savedLine(1, "A", "甲", 4, 1), savedLine(2, "B", "乙", 6, 5), savedLine(3, "A", "甲", 1, 0.25)};
}

QVector<SaleLine> saleCaseLines()
{
    QVector<SaleLine> out;
    for (const SavedLine &l : caseLines())
        out << SaleLine{l, 1, l.amount, 2};
    return out;
}

SaleHeader saleHeader()
{
    SaleHeader h;
    h.date = "2026-03-07";
    h.clerk = "001.张三";
    h.customer = "KH1.华南商行";
    h.customerCode = "KH1";
    return h;
}

InternalHeader internalHeader()
{
    InternalHeader h;
    h.date = "2026-03-07";
    h.clerk = "001.张三";
    h.party = "BM01.一车间";
    h.partyCode = "BM01";
    return h;
}

// One stage of a document through the program's own code: its save (which sets the record ID),
// approval or reversal, false when refused; and the steps it declares.
struct Stage {
    const char *what;
    std::function<bool(TestDb &, QString &docID)> run;
    QList<DeclaredSteps> declared;
};

// A family's document taken through its stages in order.
struct DocumentCase {
    const char *name;
    QList<Stage> stages;
};

// The save of a document whose posting hands back its record ID (empty: refused).
Stage saved(std::function<QString(TestDb &)> save, QList<DeclaredSteps> declared)
{
    return {"save",
            [save = std::move(save)](TestDb &t, QString &docID) {
                docID = save(t);
                return !docID.isEmpty();
            },
            std::move(declared)};
}

Stage approved(std::function<bool(TestDb &, const QString &docID)> approve, QList<DeclaredSteps> declared)
{
    return {"approve", [approve = std::move(approve)](TestDb &t, QString &docID) { return approve(t, docID); },
            std::move(declared)};
}

// The red-ink reversal of the family's document, as its list's 红字反冲 does it.
Stage reversed(const DocumentFamily &f)
{
    return {"reverse",
            [&f](TestDb &t, QString &docID) {
                return DocumentReversal(t.conn()).reverse(f, {docID, "张三", "冲红"}).ok();
            },
            {{&f, &f.reversal.steps}}};
}

QString receipt(TestDb &t, bool issue)
{
    ReceiptHeader h;
    h.date = "2026-03-07";
    h.clerk = "001.张三";
    h.supplier = "DW9.供";
    DirectIssue d;
    d.on = issue;
    d.department = "BM01.一车间";
    const auto r = ReceiptPosting(t.conn()).post(h, d, caseLines());
    return r.ok() ? r.receiptID : QString();
}

QString sale(TestDb &t, SaleMode mode)
{
    const auto r = SalesPosting(t.conn()).save(mode, saleHeader(), saleCaseLines());
    return r.ok() ? r.id : QString();
}

QString internal(TestDb &t, int kind)
{
    const auto r = InternalPosting(t.conn()).save(internalKind(kind), internalHeader(), caseLines());
    return r.ok() ? r.id : QString();
}

// A workshop transfer (一车间 to 二车间) or a warehouse transfer (一号库 to 二号库).
QString transfer(TestDb &t, bool workshop)
{
    Transfers transfers(t.conn());
    Transfers::Result r;
    if (workshop) {
        WorkshopTransferHeader h;
        h.date = "2026-03-07";
        h.fromShop = "BM01.一车间";
        h.toShop = "BM02.二车间";
        r = transfers.saveWorkshop(h, caseLines());
    } else {
        WarehouseTransferHeader h;
        h.date = "2026-03-07";
        h.source = "一号库";
        h.target = "二号库";
        r = transfers.saveWarehouse(h, caseLines());
    }
    return r.ok() ? r.id : QString();
}

QList<DocumentCase> documentCases()
{
    QList<DocumentCase> out = {
        {"采购订货单",
         {saved(
              [](TestDb &t) {
                  OrderHeader h;
                  h.date = "2026-03-07";
                  h.supplier = "DW9.供";
                  return PurchaseOrders(t.conn()).save(h, caseLines()).id;
              },
              {{&kPurchaseOrderFamily, &kPurchaseOrderFamily.post}}),
          // The approval writes the purchase bill, which moves no stock of its own either.
          approved(
              [](TestDb &t, const QString &id) {
                  return PurchaseOrders(t.conn())
                      .pass(id, {QString(), "审核", "张三", "DW9.供", "", "2026-03-07"})
                      .has_value();
              },
              {{&kPurchaseOrderFamily, &kPurchaseOrderFamily.approve}, {&kPurchaseBillFamily, &kPurchaseBillFamily.post}})}},
        {"采购入库单",
         {saved([](TestDb &t) { return receipt(t, false); }, {{&kReceiptFamily, &kReceiptFamily.post}}),
          reversed(kReceiptFamily)}},
        {"采购入库单 with its direct issue",
         {saved([](TestDb &t) { return receipt(t, true); },
                {{&kReceiptFamily, &kReceiptFamily.post}, {&kRequisitionFamily, &kRequisitionFamily.post}}),
          reversed(kReceiptFamily)}},
        {"采购退货单",
         {saved(
              [](TestDb &t) {
                  ReturnHeader h;
                  h.date = "2026-03-07";
                  h.supplier = "DW9.供";
                  return PurchaseReturns(t.conn()).save(h, caseLines()).id;
              },
              {{&kPurchaseReturnFamily, &kPurchaseReturnFamily.post}}),
          approved(
              [](TestDb &t, const QString &id) {
                  return PurchaseReturns(t.conn()).approve(id, {"009.审核员", "2026-03-08", 0, 0}).status ==
                         DocumentApproval::Status::Approved;
              },
              {{&kPurchaseReturnFamily, &kPurchaseReturnFamily.approve}}),
          reversed(kPurchaseReturnFamily)}},
        {"销售订单",
         {saved([](TestDb &t) { return sale(t, SaleMode::Order); }, {{&kSalesOrderFamily, &kSalesOrderFamily.post}}),
          approved(
              [](TestDb &t, const QString &id) {
                  return SalesOrders(t.conn()).approve(id, {"KH1.华南商行", "KH1", "", "", "", "", 0}).result.status ==
                         DocumentApproval::Status::Approved;
              },
              {{&kSalesOrderFamily, &kSalesOrderFamily.approve}})}},
        {"销售单",
         {saved([](TestDb &t) { return sale(t, SaleMode::Direct); }, {{&kSalesBillFamily, &kSalesBillFamily.post}}),
          reversed(kSalesBillFamily)}},
        {"销售退货单",
         {saved([](TestDb &t) { return sale(t, SaleMode::Return); }, {{&kSalesReturnFamily, &kSalesReturnFamily.post}}),
          // The save posts a return at once; a pending one (as a database taken over holds them)
          // is approved without moving stock.
          approved(
              [](TestDb &t, const QString &id) {
                  t.exec("update 销售退货单 set 当前状态 = ? where ID = ?",
                         {familyText(kSalesReturnFamily.pendingState), id});
                  return SalesReturnsAudit(t.conn()).approve(id, 0, 0);
              },
              {{&kSalesReturnFamily, &kSalesReturnFamily.approve}}),
          reversed(kSalesReturnFamily)}},
        {"车间调拨单",
         {saved([](TestDb &t) { return transfer(t, true); }, {{&kWorkshopTransferFamily, &kWorkshopTransferFamily.post}}),
          reversed(kWorkshopTransferFamily)}},
        {"仓库调拨单",
         {saved([](TestDb &t) { return transfer(t, false); },
                {{&kWarehouseTransferFamily, &kWarehouseTransferFamily.post}}),
          reversed(kWarehouseTransferFamily)}},
        {"盘点单",
         {saved(
             [](TestDb &t) {
                 StockTaking taking(t.conn());
                 taking.storeCount(t.scalar("select 流水号 from 货品目录 where 编号 = 'A'").toLongLong(), "90");
                 return taking.post({}, "张三").billID;
             },
             {{&kStockTakeFamily, &kStockTakeFamily.post}})}},
    };
    for (const InternalKind &k : kInternalKinds) {
        DocumentCase c{k.family.name,
                       {saved([kind = k.kind](TestDb &t) { return internal(t, kind); }, {{&k.family, &k.family.post}})}};
        if (k.family.pendingState)
            c.stages << approved(
                [](TestDb &t, const QString &id) {
                    return LossReports(t.conn()).approve(id, "009.审核员", "2026-03-08").status ==
                           DocumentApproval::Status::Approved;
                },
                {{&k.family, &k.family.approve}});
        c.stages << reversed(k.family);
        out << c;
    }
    return out;
}

// The goods every case starts from, at one place, stock enough for every stage.
void addCaseGoods(TestDb &t)
{
    for (const auto &[no, name, stock, aux] : {std::tuple{"A", "甲", 100.0, 40.0}, std::tuple{"B", "乙", 60.0, 20.0}})
        addGoods(t, {{"编号", no}, {"名称", name}, {"规格", "规格"}, {"单位", "个"}, {"仓位", "一号库"},
                     {"库存", stock}, {"辅助库存", aux}, {"进货价", 2}, {"出货价", 3}, {"换算比率", 2},
                     {"助记码", "HP"}});
}

bool isRemoval(StockPlan plan)
{
    return plan == StockPlan::GuardedRemoval || plan == StockPlan::UnguardedRemoval;
}
} // namespace

class DocumentFamilies : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerSubsystems(); }

    // A family declared but left out of the program's list would escape every check below.
    void everyDeclaredFamilyIsRegistered()
    {
        QStringList registered;
        for (const DocumentFamily *f : programFamilies())
            registered << QString::fromUtf8(f->name);
        registered.sort();
        const QStringList declared = declaredFamilyNames();
        QStringList missing;
        for (const QString &name : declared)
            if (!registered.contains(name))
                missing << name;
        QVERIFY2(missing.isEmpty(), qPrintable("declared, not registered: " + missing.join(' ')));
        QCOMPARE(registered, declared);
    }

    void namedTablesAndColumnsExist()
    {
        TestDb t;
        QSet<int> reversalKinds;
        for (const DocumentFamily *f : programFamilies()) {
            QVERIFY2(f->numbers().prefix.endsWith('-'), f->name);
            for (const auto &[table, columns] : namedColumns(*f)) {
                DataSet q(&t.conn());
                q.setSql("select " + columns.join(',') + " from " + table + " where 1 = 0");
                try {
                    q.open();
                } catch (const std::exception &e) {
                    QFAIL(qPrintable(QString::fromUtf8(f->name) + ": " + QString::fromUtf8(e.what())));
                }
            }
            // One family a reversal kind, except the internal kinds, which share theirs.
            if (f->reversible() && f->reversal.kind != 3) {
                QVERIFY2(!reversalKinds.contains(f->reversal.kind), f->name);
                reversalKinds.insert(f->reversal.kind);
            }
        }
        QCOMPARE(reversalKinds, (QSet<int>{1, 2, 4, 5, 6, 7}));
    }

    // Every stage of every family that declares steps for it is run by a case below; steps no
    // case runs would be a contract nothing checks.
    void everyDeclaredStageIsRun()
    {
        QSet<QString> run;
        for (const DocumentCase &c : documentCases())
            for (const Stage &s : c.stages)
                for (const DeclaredSteps &d : s.declared)
                    run << QString::fromUtf8(d.family->name) + (d.steps == &d.family->post      ? " post"
                                                                : d.steps == &d.family->approve ? " approve"
                                                                                                : " reversal");
        for (const DocumentFamily *f : programFamilies()) {
            const QString name = QString::fromUtf8(f->name);
            if (f->post[0].plan != StockPlan::None)
                QVERIFY2(run.contains(name + " post"), f->name);
            if (f->approve[0].plan != StockPlan::None)
                QVERIFY2(run.contains(name + " approve"), f->name);
            if (f->reversible())
                QVERIFY2(run.contains(name + " reversal"), f->name);
        }
    }

    // A document of each family taken through its stages (saved, then approved and reversed
    // where the family does so): after each stage every goods row holds what the family's steps
    // of that stage declare, no more and no less.
    void stagesMoveStockAsDeclared_data()
    {
        QTest::addColumn<int>("index");
        const QList<DocumentCase> cases = documentCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }
    void stagesMoveStockAsDeclared()
    {
        QFETCH(int, index);
        const DocumentCase c = documentCases()[index];
        resetProgramState();
        TestDb t;
        addCaseGoods(t);
        QString id;
        for (const Stage &s : c.stages) {
            const StockRows before = stockRows(t);
            QVERIFY2(s.run(t, id), s.what);
            QCOMPARE(texts(stockRows(t)), texts(declared(t, s.declared, id, before)));
        }
    }

    // Each removal step short of stock: every goods row it takes from holds 0.5 at its turn, less
    // than any line takes. A guarded removal refuses its whole stage with nothing written; an
    // unguarded one takes the rows below zero as the steps declare.
    void shortRemovalsAsDeclared_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("step");
        const QList<DocumentCase> cases = documentCases();
        for (int i = 0; i < cases.size(); ++i)
            for (int s = 0; s < cases[i].stages.size(); ++s) {
                const QList<DeclaredStep> steps = stepsOf(cases[i].stages[s].declared);
                for (int k = 0; k < steps.size(); ++k)
                    if (isRemoval(steps[k].step->plan))
                        QTest::addRow("%s %s %d", cases[i].name, cases[i].stages[s].what, k) << i << s << k;
            }
    }
    void shortRemovalsAsDeclared()
    {
        QFETCH(int, index);
        QFETCH(int, stage);
        QFETCH(int, step);
        const DocumentCase c = documentCases()[index];
        const Stage &tried = c.stages[stage];
        const QList<DeclaredStep> steps = stepsOf(tried.declared);
        resetProgramState();
        TestDb t;
        addCaseGoods(t);

        // A first document through the stage tells what the steps before the removal move on
        // each row and which rows the removal takes from.
        QString first;
        for (int s = 0; s <= stage; ++s)
            QVERIFY2(c.stages[s].run(t, first), c.stages[s].what);
        const StockRows movedBefore = declared(t, steps.mid(0, step), first, {});
        QStringList taken;
        for (const MovedLine &l : movedLines(t, steps[step], first))
            if (!taken.contains(l.key))
                taken << l.key;

        // A second one, with stock enough for the stages before, then short at the removal.
        t.exec("update 货品目录 set 库存 = 100, 辅助库存 = 40");
        QString second;
        for (int s = 0; s < stage; ++s)
            QVERIFY2(c.stages[s].run(t, second), c.stages[s].what);
        for (const QString &key : taken) {
            const QStringList k = key.split('|');
            const QString where = " where 编号 = ? and 名称 = ? and coalesce(仓位, '') = ?";
            QCOMPARE(t.scalar("select count(*) from 货品目录" + where, {k[0], k[1], k[2]}).toInt(), 1);
            const Stock moved = movedBefore.value(key);
            t.exec("update 货品目录 set 库存 = ?, 辅助库存 = ?" + where,
                   {0.5 - moved.stock, 0.25 - moved.aux, k[0], k[1], k[2]});
        }

        const QStringList stored = storedTables(t);
        const StockRows before = stockRows(t);
        const bool done = tried.run(t, second);
        if (steps[step].step->plan == StockPlan::GuardedRemoval) {
            QVERIFY2(!done, "a guarded removal short of stock went through");
            QCOMPARE(storedTables(t), stored);
        } else {
            QVERIFY2(done, "an unguarded removal was refused");
            const StockRows after = stockRows(t);
            QCOMPARE(texts(after), texts(declared(t, steps, second, before)));
            for (const QString &key : taken)
                QVERIFY2(after.value(key).stock < 0, qPrintable(key));
        }
    }
};

ORV_DB_TEST_MAIN(DocumentFamilies)
#include "tst_db_documentfamilies.moc"
