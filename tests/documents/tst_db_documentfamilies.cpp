// Every document family names tables and columns the schema has: the lists, postings, prints and
// the reversal build their statements from these names. And each family's stock plans are what
// its postings and approvals do: a document of each posted (and approved) moves every goods row
// as the plan of that step declares.
#include "documentfixture.h"

#include "data/dataset.h"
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

#include <functional>

using namespace orv;
using namespace orv::test;
using namespace documenttest;

namespace {
QList<const DocumentFamily *> allFamilies()
{
    QList<const DocumentFamily *> out = {&kPurchaseOrderFamily, &kPurchaseBillFamily,     &kReceiptFamily,
                                         &kPurchaseReturnFamily, &kSalesOrderFamily,      &kSalesBillFamily,
                                         &kSalesReturnFamily,    &kWorkshopTransferFamily, &kWarehouseTransferFamily,
                                         &kStockTakeFamily};
    for (const InternalKind &k : kInternalKinds)
        out << &k.family;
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

// One step of a family's plan, over a document's stored lines.
struct Plan {
    const DocumentFamily *family;
    const StockStep (*steps)[2];
};

// What `plans` declare for document `docID`: each goods row's stock after them, from its stock
// before in `rows`.
// A step reads its lines (by the document's record ID) and their place: the step's fixed place,
// the header column it names, or the line's own 仓位. Count sets the stock to the line's 实盘数量
// (辅助库存 to it over the row's 换算比率).
StockRows declared(TestDb &t, const QList<Plan> &plans, const QString &docID, StockRows rows)
{
    for (const Plan &p : plans) {
        for (const StockStep &step : *p.steps) {
            if (step.plan == StockPlan::None)
                break;
            const QString table = step.lines ? familyText(step.lines) : p.family->lineTable();
            QString place = familyText(step.place);
            if (step.placeColumn)
                place = t.scalar("select " + familyText(step.placeColumn) + " from " + p.family->headerTable() +
                                     " where ID = ?",
                                 {docID})
                            .toString();
            const QString qty = step.plan == StockPlan::Count ? "实盘数量" : "数量";
            const QStringList lines = t.rowTexts("select 编号, 名称, coalesce(仓位, ''), " + qty +
                                                     ", coalesce(辅助数量, 0) from " + table + " where ID = ? order by 流水号",
                                                 {docID});
            if (lines.isEmpty())
                QTest::qFail(qPrintable(table + " has no lines of the document"), __FILE__, __LINE__);
            for (const QString &l : lines) {
                const QStringList c = l.split('|');
                Stock &s = rows[c[0] + '|' + c[1] + '|' + (place.isEmpty() ? c[2] : place)];
                const double q = c[3].toDouble(), a = c[4].toDouble();
                switch (step.plan) {
                case StockPlan::AddBack:
                    s.stock += q;
                    s.aux += a;
                    break;
                case StockPlan::GuardedRemoval:
                case StockPlan::Removal:
                    s.stock -= q;
                    s.aux -= a;
                    break;
                case StockPlan::Count:
                    s.stock = q;
                    s.aux = q / s.ratio;
                    break;
                case StockPlan::None:
                    break;
                }
            }
        }
    }
    return rows;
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

// A family's documents saved (and approved) through the program's own postings.
struct PlanCase {
    const char *name;
    std::function<QString(TestDb &)> save; // the document's record ID
    QList<Plan> saved;
    std::function<void(TestDb &, const QString &docID)> approve = {};
    QList<Plan> approved = {};
};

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

void approved(bool ok, const char *what)
{
    QVERIFY2(ok, what);
}

QList<PlanCase> planCases()
{
    QList<PlanCase> out = {
        {"采购订货单",
         [](TestDb &t) {
             OrderHeader h;
             h.date = "2026-03-07";
             h.supplier = "DW9.供";
             return PurchaseOrders(t.conn()).save(h, caseLines()).id;
         },
         {{&kPurchaseOrderFamily, &kPurchaseOrderFamily.post}},
         [](TestDb &t, const QString &id) {
             approved(PurchaseOrders(t.conn()).pass(id, {QString(), "审核", "张三", "DW9.供", "", "2026-03-07"})
                          .has_value(),
                      "采购订货单");
         },
         // The approval writes the purchase bill, which moves no stock of its own either.
         {{&kPurchaseOrderFamily, &kPurchaseOrderFamily.approve}, {&kPurchaseBillFamily, &kPurchaseBillFamily.post}}},
        {"采购入库单", [](TestDb &t) { return receipt(t, false); }, {{&kReceiptFamily, &kReceiptFamily.post}}},
        {"采购入库单 with its direct issue", [](TestDb &t) { return receipt(t, true); },
         {{&kReceiptFamily, &kReceiptFamily.post}, {&kRequisitionFamily, &kRequisitionFamily.post}}},
        {"采购退货单",
         [](TestDb &t) {
             ReturnHeader h;
             h.date = "2026-03-07";
             h.supplier = "DW9.供";
             return PurchaseReturns(t.conn()).save(h, caseLines()).id;
         },
         {{&kPurchaseReturnFamily, &kPurchaseReturnFamily.post}},
         [](TestDb &t, const QString &id) {
             approved(PurchaseReturns(t.conn()).approve(id, {"009.审核员", "2026-03-08", 0, 0}).status ==
                          DocumentApproval::Status::Approved,
                      "采购退货单");
         },
         {{&kPurchaseReturnFamily, &kPurchaseReturnFamily.approve}}},
        {"销售订单", [](TestDb &t) { return sale(t, SaleMode::Order); },
         {{&kSalesOrderFamily, &kSalesOrderFamily.post}},
         [](TestDb &t, const QString &id) {
             approved(SalesOrders(t.conn()).approve(id, {"KH1.华南商行", "KH1", "", "", "", "", 0}).result.status ==
                          DocumentApproval::Status::Approved,
                      "销售订单");
         },
         {{&kSalesOrderFamily, &kSalesOrderFamily.approve}}},
        {"销售单", [](TestDb &t) { return sale(t, SaleMode::Direct); }, {{&kSalesBillFamily, &kSalesBillFamily.post}}},
        {"销售退货单", [](TestDb &t) { return sale(t, SaleMode::Return); },
         {{&kSalesReturnFamily, &kSalesReturnFamily.post}},
         // The save posts a return at once; a pending one (as a database taken over holds them)
         // is approved without moving stock.
         [](TestDb &t, const QString &id) {
             t.exec("update 销售退货单 set 当前状态 = ? where ID = ?", {familyText(kSalesReturnFamily.pendingState), id});
             approved(SalesReturnsAudit(t.conn()).approve(id, 0, 0), "销售退货单");
         },
         {{&kSalesReturnFamily, &kSalesReturnFamily.approve}}},
        {"车间调拨单", [](TestDb &t) { return transfer(t, true); },
         {{&kWorkshopTransferFamily, &kWorkshopTransferFamily.post}}},
        {"仓库调拨单", [](TestDb &t) { return transfer(t, false); },
         {{&kWarehouseTransferFamily, &kWarehouseTransferFamily.post}}},
        {"盘点单",
         [](TestDb &t) {
             StockTaking taking(t.conn());
             taking.storeCount(t.scalar("select 流水号 from 货品目录 where 编号 = 'A'").toLongLong(), "90");
             return taking.post({}, "张三").billID;
         },
         {{&kStockTakeFamily, &kStockTakeFamily.post}}},
    };
    for (const InternalKind &k : kInternalKinds) {
        PlanCase c{k.family.name, [kind = k.kind](TestDb &t) { return internal(t, kind); }, {{&k.family, &k.family.post}}};
        if (k.family.pendingState) {
            c.approve = [](TestDb &t, const QString &id) {
                approved(LossReports(t.conn()).approve(id, "009.审核员", "2026-03-08").status ==
                             DocumentApproval::Status::Approved,
                         "货品报损单");
            };
            c.approved = {{&k.family, &k.family.approve}};
        }
        out << c;
    }
    return out;
}
} // namespace

class DocumentFamilies : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerTables();
        registerSalesSchema();
        registerStockSchema();
    }

    void namedTablesAndColumnsExist()
    {
        TestDb t;
        QSet<int> reversalKinds;
        for (const DocumentFamily *f : allFamilies()) {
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

    // Every step of every family that declares a plan is posted by a case below; a plan no case
    // posts would be a contract nothing checks.
    void everyPlanIsPosted()
    {
        QSet<QString> posted;
        for (const PlanCase &c : planCases())
            for (const QList<Plan> *plans : {&c.saved, &c.approved})
                for (const Plan &p : *plans)
                    posted << QString::fromUtf8(p.family->name) + (p.steps == &p.family->approve ? " approve" : " post");
        for (const DocumentFamily *f : allFamilies()) {
            if (f->post[0].plan != StockPlan::None)
                QVERIFY2(posted.contains(QString::fromUtf8(f->name) + " post"), f->name);
            if (f->approve[0].plan != StockPlan::None)
                QVERIFY2(posted.contains(QString::fromUtf8(f->name) + " approve"), f->name);
        }
    }

    // A document of each family saved through its posting, then approved where it has an
    // approval: after each step every goods row holds what the family's plan of that step
    // declares, no more and no less.
    void postingsMoveStockAsPlanned_data()
    {
        QTest::addColumn<int>("index");
        const QList<PlanCase> cases = planCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }
    void postingsMoveStockAsPlanned()
    {
        QFETCH(int, index);
        const PlanCase c = planCases()[index];
        resetProgramState();
        TestDb t;
        for (const auto &[no, name, stock, aux] :
             {std::tuple{"A", "甲", 100.0, 40.0}, std::tuple{"B", "乙", 60.0, 20.0}})
            addGoods(t, {{"编号", no}, {"名称", name}, {"规格", "规格"}, {"单位", "个"}, {"仓位", "一号库"},
                         {"库存", stock}, {"辅助库存", aux}, {"进货价", 2}, {"出货价", 3}, {"换算比率", 2},
                         {"助记码", "HP"}});

        StockRows before = stockRows(t);
        const QString id = c.save(t);
        QVERIFY2(!id.isEmpty(), "the save was refused");
        QCOMPARE(texts(stockRows(t)), texts(declared(t, c.saved, id, before)));
        if (c.approve) {
            before = stockRows(t);
            c.approve(t, id);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(texts(stockRows(t)), texts(declared(t, c.approved, id, before)));
        }
    }
};

ORV_DB_TEST_MAIN(DocumentFamilies)
#include "tst_db_documentfamilies.moc"
