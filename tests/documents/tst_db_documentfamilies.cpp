// Every document family names tables and columns the schema has: the lists, postings, prints and
// the reversal build their statements from these names.
#include "documentfixture.h"

#include "data/dataset.h"
#include "purchasing/purchasingfamilies.h"
#include "sales/salesfamilies.h"
#include "sales/salesschema.h"
#include "stock/stockschema.h"
#include "stock/takelist.h"
#include "warehouse/internalkinds.h"
#include "warehouse/transferfamilies.h"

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
};

ORV_DB_TEST_MAIN(DocumentFamilies)
#include "tst_db_documentfamilies.moc"
