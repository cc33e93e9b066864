// Every document the program prints, from one fixed set of stored documents, compared page by page
// with the reference files in printed/: each text with its position, font and size, each line and
// frame. A printed character moves only on purpose; after an intended change
// `ORV_WRITE_REFERENCES=1 ctest --test-dir build-test -R documents_tst_db_printreferences_sqlite`
// writes the files anew (the PostgreSQL run then checks them against its own prints).
#include "documentfixture.h"
#include "pagedump.h"

#include "scriptedprompt.h"

#include <QAbstractButton>

#include "data/dataset.h"
#include "documents/documentlist.h"
#include "purchasing/frmcaigoutui.h"
#include "purchasing/frmpuch.h"
#include "purchasing/frmpuchaud.h"
#include "purchasing/frmpustore.h"
#include "purchasing/purchaselists.h"
#include "purchasing/purchasereturns.h"
#include "sales/frmsalebilling.h"
#include "sales/saleslists.h"
#include "stock/takelist.h"
#include "warehouse/frmdiaobo.h"
#include "warehouse/frmhuodiao.h"
#include "warehouse/frmhuopindiao.h"
#include "warehouse/internalkinds.h"
#include "warehouse/internallist.h"
#include "warehouse/lossreports.h"
#include "warehouse/transferlists.h"
#include "warehouse/transfers.h"

using namespace orv;
using namespace orv::test;
using namespace documenttest;

namespace {

// The texts of the stored documents: a column found here prints this, any other text column its
// own name, any other number column 1.
const QMap<QString, QVariant> kHeaderValues = {
    {"日期", "2026-03-07"}, {"开单日期", "2026-03-07"}, {"审核日期", "2026-03-08"}, {"时间", "10:00:00"},
    {"供应商", "DW1.华东五金"}, {"供应商编号", "DW1"}, {"购买单位", "KH1.东方商贸"}, {"单位编号", "KH1"},
    {"退回单位", "KH2.西城百货"}, {"销售单位", "我的公司"}, {"销售单位编号", "WD"},
    {"负责人", "001.张三"}, {"经办人", "001.张三"}, {"开单人", "001.张三"}, {"开单员", "001.张三"},
    {"开票员", "006.陈开票"}, {"送货员", "002.李四"}, {"验收员", "003.王五"}, {"收货员", "004.赵六"},
    {"复核员", "005.钱七"}, {"发货员", "007.吴发货"}, {"部门经理", "周经理"}, {"领用员", "孙领料"},
    {"财务", "郑财务"}, {"借出员", "008.冯借出"}, {"归还员", "009.褚归还"}, {"申请人", "010.卫申请"},
    {"审核人", "011.蒋审核"}, {"领用部门", "BM01.一车间"}, {"相关单位", "BM01.一车间"},
    {"报损部门", "BM02.仓储部"}, {"部门编号", "BM01"}, {"借出单位", "KH3.南方机电"},
    {"归还单位", "KH3.南方机电"}, {"赠送单位", "KH4.北方建材"}, {"调出仓位", "一号库"},
    {"调入仓位", "二号库"}, {"调出车间", "一号库"}, {"调入车间", "二号库"}, {"备注", "三月备注"}, {"摘要", "三月摘要"}, {"当前状态", "已审核"},
    {"金额合计", 16}, {"合计应付", 16}, {"合计应收", 16}, {"应收款", 16}, {"应退款", 16},
    {"货款合计", 16}, {"实际付款", 10}, {"实际收款", 10}, {"实收款", 10}, {"实退款", 10},
    {"挂账金额", 6}, {"客户折扣", 0.9}};

// The quantities and price of one detail line; every derived amount of the line is computed from
// these four numbers.
struct LineValues {
    QString no, name;
    double auxQty, qty, price, discount;
};
// Two lines whose amounts add up to the header totals: A gives 2 × 3 = 6 before discount and 6 ×
// 0.9 = 5.4 after, and B gives 4 × 2.5 = 10 at discount 1. So 6 + 10 = 16 is 金额合计, and 16 − 10
// paid leaves the 6 of 挂账金额.
const QList<LineValues> kLines = {{"A", "甲", 1, 2, 3, 0.9}, {"B", "乙", 2, 4, 2.5, 1}};

// Derived columns stay consistent with each other. 实盘数量 is qty + 1, so 盘盈盘亏 is 1 and 盘盈亏金额 is 1 ×
// price; for line A that is 3 counted, 1 over, worth 3.
QMap<QString, QVariant> lineValues(const LineValues &l)
{
    return {{"编号", l.no},
            {"名称", l.name},
            {"规格", "M6"},
            {"单位", "个"},
            {"辅助单位", "箱"},
            {"仓位", "一号库"},
            {"辅助数量", l.auxQty},
            {"数量", l.qty},
            {"单价", l.price},
            {"金额", l.qty * l.price},
            {"折扣", l.discount},
            {"折后金额", l.qty * l.price * l.discount},
            {"实盘数量", l.qty + 1},
            {"盘盈盘亏", 1},
            {"盘盈亏金额", l.price},
            {"供应商", "DW1.华东五金"},
            {"类别", "五金"}};
}

// The columns of a table and whether each holds text, a number or a flag.
enum class Kind { Text, Number, Flag };
// Reads the table's columns in their declared order from the backend's own catalogue, because
// SQLite and PostgreSQL expose it differently. Each row comes back as name|type text.
QList<QPair<QString, Kind>> columnsOf(TestDb &t, const QString &table)
{
    const QStringList rows =
        TestDb::isPostgres()
            ? t.rowTexts("select column_name, data_type from information_schema.columns where table_name = ? "
                         "order by ordinal_position",
                         {table})
            : t.rowTexts("select name, type from pragma_table_info(?) order by cid", {table});
    QList<QPair<QString, Kind>> out;
    for (const QString &row : rows) {
        // PostgreSQL keeps the unquoted ID as id.
        QString name = row.section('|', 0, 0);
        if (name == "id")
            name = "ID";
        // Everything after the first bar is the type, lowercased, so a PostgreSQL type such as
        // "character varying" and a SQLite type such as "TEXT" both match the tests below.
        const QString type = row.section('|', 1).toLower();
        // 流水号 is left out of the insert, so each row gets whatever the table itself defines for
        // that column.
        if (name == "流水号")
            continue;
        // bool is tested first. Any type that mentions neither bool, char nor text falls to
        // Number, and such a column is bound 1 unless `values` names it.
        const Kind k = type.contains("bool")                                               ? Kind::Flag
                       : type.contains("char") || type.contains("text")                   ? Kind::Text
                                                                                           : Kind::Number;
        out.append({name, k});
    }
    return out;
}

// One row with every column filled: from `values`, else by the column's kind.
void insertFilled(TestDb &t, const QString &table, const QMap<QString, QVariant> &values)
{
    QStringList names, marks;
    QVariantList binds;
    // Names, placeholders and bound values are appended in step, so the nth name always pairs with
    // the nth value.
    for (const auto &[name, kind] : columnsOf(t, table)) {
        names << name;
        marks << "?";
        if (values.contains(name))
            binds << values.value(name);
        else if (kind == Kind::Text)
            binds << name;
        else if (kind == Kind::Flag)
            binds << false;
        else
            binds << 1;
    }
    // A table with no columns, such as a misspelt name, fails the test here. QVERIFY2 only leaves
    // this function, which is why printedPages checks QTest::currentTestFailed afterwards.
    QVERIFY2(!names.isEmpty(), qPrintable(table));
    // Only the table and column names are spliced into the SQL; every value goes through a bound
    // placeholder.
    t.exec("insert into " + table + "(" + names.join(',') + ") values(" + marks.join(',') + ")", binds);
}

// A stored document: the header numbered `number` under record ID `id`, and the two lines.
void addDocument(TestDb &t, const QString &header, const QString &lines, const QString &id, const QString &number)
{
    // The header starts from the shared values, and only the record ID and the document number
    // differ between documents.
    QMap<QString, QVariant> h = kHeaderValues;
    h.insert("ID", id);
    h.insert("单据编号", number);
    insertFilled(t, header, h);
    // Both line rows carry the header's ID, which is what ties them to their document.
    for (const LineValues &l : kLines) {
        QMap<QString, QVariant> v = lineValues(l);
        v.insert("ID", id);
        insertFilled(t, lines, v);
    }
}

// One stored document kind: header table, line table and the number it prints.
struct Document {
    const char *header, *lines, *number;
};
const Document kDocuments[] = {
    {"采购订单", "采购订单明细", "CGDD-260307-001"},   {"采购单", "采购明细", "CGD-260307-001"},
    {"采购入库单", "采购入库明细", "CGJH-260307-001"}, {"采购退货单", "采购退货明细", "CGTH-260307-001"},
    {"销售订单", "销售订单明细", "XSDD-260307-001"},   {"销售单", "销售明细", "XSD-260307-001"},
    {"销售退货单", "销售退货明细", "XSTH-260307-001"}, {"调拨单", "调拨明细", "CJDB-260307-001"},
    {"货品调拨单", "货品调拨明细", "CKDB-260307-001"}, {"盘点单", "盘点明细", "PD-260307-001"},
};

// The record ID is built from the header table's name, so a print finds its document knowing only
// the table.
QString idOf(const QString &header) { return "ID-" + header; }

// Extracts the print function of a list's configuration so the data rows can bind it to a record
// ID.
ListPrint listPrint(const DocumentListConfig &c) { return c.print; }

} // namespace

using Print = std::function<PrintData(Connection &)>;
// Registered so QFETCH can carry a print function as test data.
Q_DECLARE_METATYPE(Print)

// An entry window with the lines put into its grid, printed by its print button; the report the
// print went to.
using EntryPrint = std::function<TfrReport &(std::unique_ptr<QWidget> &window)>;
Q_DECLARE_METATYPE(EntryPrint)

namespace {
// Every stored document of the fixture, in a database that calls its company 我的公司.
void addDocuments(TestDb &t)
{
    // The company name is set both in the database and in the global state, so each source a print
    // could read gives the same name.
    t.exec("update 基本信息 set 公司名称 = '我的公司'");
    G.gCompanyName = "我的公司";
    for (const Document &d : kDocuments)
        addDocument(t, d.header, d.lines, idOf(d.header), d.number);
    // Internal documents share the same fixture values and are numbered with their family's prefix
    // followed by 260307-001.
    for (const InternalKind &k : kInternalKinds)
        addDocument(t, k.family.header, k.family.lines, idOf(k.family.header), QString::fromUtf8(k.family.prefix) + "260307-001");
}

// Builds a row's print. The caller's unique_ptr takes the window, so the window and the report
// returned by reference outlive this closure's call.
template <typename W> EntryPrint entryPrint(std::function<W *()> make, const char *button,
                                            std::function<TfrReport &(W &)> report)
{
    return [make, button, report](std::unique_ptr<QWidget> &window) -> TfrReport & {
        W *w = make();
        window.reset(w);
        w->show();
        G.gRepFit.TargetRow = 0;
        fill(*w->goodsLines(), {kA, kB});
        // The print button is looked up by its object name and clicked as a user would.
        w->template findChild<QAbstractButton *>(QString::fromUtf8(button))->click();
        return report(*w);
    };
}
} // namespace

class PrintReferences : public QObject {
    Q_OBJECT
private slots:
    // Registration and the engine start run once, before the first test row.
    void initTestCase()
    {
        registerEveryFamily();
        startEngine();
    }
    // Program state is reset before every row, so a global such as gPrintSignature set by one row
    // cannot leak into the next.
    void init() { resetProgramState(); }

    // Each print of a stored document, with signatures and in signature mode (captions alone).
    void printedPages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Print>("print");
        // Turns a list's print into a Print bound to the stored document of the given header
        // table.
        auto stored = [](const ListPrint &p, const QString &header) {
            return Print([p, header](Connection &c) { return p(c, idOf(header)); });
        };
        const QList<QPair<QString, Print>> prints = {
            {"receipt", stored(listPrint(receiptListConfig()), "采购入库单")},
            {"purchase-order", stored(listPrint(purchaseOrderListConfig()), "采购订单")},
            {"purchase-bill", stored(listPrint(purchaseBillListConfig()), "采购单")},
            {"purchase-return", stored(listPrint(purchaseReturnListConfig()), "采购退货单")},
            {"purchase-return-audit",
             [](Connection &c) { return PurchaseReturns(c).print(idOf("采购退货单")); }},
            {"sales-order", stored(listPrint(salesOrderListConfig()), "销售订单")},
            {"sales-bill", stored(listPrint(salesBillListConfig()), "销售单")},
            {"sales-return", stored(listPrint(salesReturnListConfig()), "销售退货单")},
            {"loss-report-audit",
             [](Connection &c) { return LossReports(c).print(idOf(QString::fromUtf8(internalKind(4).family.header))); }},
            {"warehouse-transfer", stored(listPrint(warehouseTransferListConfig()), "货品调拨单")},
            {"workshop-transfer", stored(listPrint(workshopTransferListConfig()), "调拨单")},
            {"stock-taking", stored(listPrint(takeListConfig()), "盘点单")},
        };
        QList<QPair<QString, Print>> all = prints;
        for (const InternalKind &k : kInternalKinds)
            all.append({QStringLiteral("internal-%1").arg(k.kind),
                        stored(listPrint(internalListConfig(k.kind)), QString::fromUtf8(k.family.header))});
        // Each print yields two rows that share the same function; only the name differs, and
        // printedPages derives the signature setting from that name.
        for (const auto &[name, print] : all) {
            QTest::newRow(qPrintable(name)) << name << print;
            QTest::newRow(qPrintable(name + "-signature-mode")) << name + "-signature-mode" << print;
        }
    }
    void printedPages()
    {
        QFETCH(QString, name);
        QFETCH(Print, print);
        TestDb t;
        // The flag must be set before printing. Rows ending in -signature-mode print with it on
        // and compare against their own reference file.
        G.gPrintSignature = name.endsWith("-signature-mode") ? 1 : 0;
        addDocuments(t);
        // Stops here if inserting the fixture already failed, rather than comparing prints of
        // missing documents.
        if (QTest::currentTestFailed())
            return;

        TfrReport report;
        const PrintRun run = printDocument(report, print(t.conn()));
        QVERIFY(run.printed);
        // A print that produced no page would otherwise be compared as an empty dump.
        QVERIFY(report.EMFPages().Count() > 0);
        // The row's name picks the reference file that the page dump is compared with.
        QVERIFY(matchesReference(QStringLiteral(ORV_PRINT_REFERENCES), name, pageDump(report)));
    }

    // The print buttons of the entry windows, from the lines in their grids; the purchase order
    // audit's print of the current order.
    void entryWindowPrints_data()
    {
        QTest::addColumn<EntryPrint>("print");
        // Generic so it serves each window type whose print goes to its own report().
        const auto own = [](auto &w) -> TfrReport & { return w.report(); };
        QTest::newRow("entry-purchase-order")
            << entryPrint<TfrmPuch>([] { return new TfrmPuch; }, "SpeedButton12", own);
        // The receipt window prints to a separate report, so its row reads receiptReport()
        // instead.
        QTest::newRow("entry-receipt") << entryPrint<TfrmPuStore>(
            [] { return new TfrmPuStore; }, "SpeedButton17", [](TfrmPuStore &w) -> TfrReport & { return w.receiptReport(); });
        QTest::newRow("entry-purchase-return")
            << entryPrint<TfrmCaiGouTui>([] { return new TfrmCaiGouTui; }, "SpeedButton13", own);
        QTest::newRow("entry-sales-bill")
            << entryPrint<TfrmsaleBilling>([] { return new TfrmsaleBilling; }, "SpeedButton15", own);
        QTest::newRow("entry-workshop-transfer")
            << entryPrint<TfrmHuoDiao>([] { return new TfrmHuoDiao; }, "SpeedButton8", own);
        QTest::newRow("entry-warehouse-transfer")
            << entryPrint<TfrmHuoPinDiao>([] { return new TfrmHuoPinDiao; }, "SpeedButton8", own);
        // One row per internal kind. The kind is captured by value so each closure builds its own
        // window.
        for (const InternalKind &k : kInternalKinds) {
            const int kind = k.kind;
            QTest::newRow(qPrintable(QStringLiteral("entry-internal-%1").arg(kind)))
                << entryPrint<TfrmDiaobo>([kind] { return new TfrmDiaobo(kind); }, "SpeedButton18", own);
        }
        // This row fills no grid; it calls the click handler directly and compares whatever the
        // handler printed.
        QTest::newRow("audit-purchase-order") << EntryPrint([](std::unique_ptr<QWidget> &window) -> TfrReport & {
            auto *w = new TfrmPuchAud;
            window.reset(w);
            w->show();
            w->SpeedButton3Click();
            return w->report();
        });
    }
    void entryWindowPrints()
    {
        QFETCH(EntryPrint, print);
        TestDb t;
        addDocuments(t);
        // Every stored purchase order is marked 待审核 before any window opens, for every row of this
        // test.
        t.exec("update 采购订单 set 当前状态 = '待审核'");
        // The prompt object stays alive for the whole print, since it is declared before the
        // window and destroyed after it.
        ScriptedPrompt p;
        // Declared here so the window, and with it the report referenced below, lives until the
        // comparison ends.
        std::unique_ptr<QWidget> window;
        TfrReport &report = print(window);
        QVERIFY(report.EMFPages().Count() > 0);
        // Entry rows are named by their data tag alone, so the tag is also the reference file's
        // name.
        QVERIFY(matchesReference(QStringLiteral(ORV_PRINT_REFERENCES), QString::fromUtf8(QTest::currentDataTag()),
                                 pageDump(report)));
    }
};

// Runs the test class through the database test entry point.
ORV_DB_TEST_MAIN(PrintReferences)
#include "tst_db_printreferences.moc"
