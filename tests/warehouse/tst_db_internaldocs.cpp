// Saving an internal document of each kind: the header, line and voucher rows from the kind's
// columns; the stock moved (out, in with a row created, none for the loss report); the stock
// check added up per goods row, a shortage writing nothing; a taken number moving on; the
// checks before the save; and the print's texts by kind.
#include "documentfixture.h"

#include "data/dataset.h"
#include "warehouse/internalposting.h"
#include "warehouse/internalprint.h"

// Lets QTest::addColumn and QFETCH carry a vector of saved lines as one data column, as stockCheck
// and shortAtPosting do.
Q_DECLARE_METATYPE(QVector<orv::SavedLine>)

using namespace orv;
using namespace orv::test;
using namespace documenttest;

namespace {

// Builds a header for the kind. An empty number becomes the kind's family prefix followed by
// "260307-001", so each kind gets a number of its own form. A non-empty number is kept as given,
// which takenNumberMovesOn needs.
InternalHeader header(const InternalKind &k, const QString &number = QString())
{
    InternalHeader h;
    h.number = number.isEmpty() ? QString::fromUtf8(k.family.prefix) + "260307-001" : number;
    h.date = "2026-03-07";
    h.clerk = "001.张三";
    h.party = "BM01.一车间";
    h.partyCode = "BM01";
    h.manager = "周经理";
    h.remark = "三月";
    // Staff values are numbered from 2, so none equals the clerk "001.张三". A kind with three staff
    // columns gets "002.员工2", "003.员工3" and "004.员工4". Fields with a null column are skipped and
    // do not use up a number.
    int n = 2;
    for (const InternalField &f : k.staff)
        if (f.column)
            h.staff.insert(QString::fromUtf8(f.column), QStringLiteral("00%1.员工%1").arg(n++));
    return h;
}

// One grid line with fixed descriptive texts. Its amount is qty times price passed through round4,
// so line(1, "A", 2) carries 6. The ratio is always 2, whatever qty and auxQty are.
SavedLine line(int row, const QString &no, double qty, double auxQty = 1, double price = 3, const QString &place = "一号库")
{
    SavedLine l;
    l.gridRow = row;
    l.goodsNo = no;
    l.name = "货品" + no;
    l.spec = "规格";
    l.unit = "个";
    l.auxUnit = "箱";
    l.barcode = "690" + no;
    l.place = place;
    l.supplier = "DW9.货品的供应商";
    l.category = "五金";
    l.qty = qty;
    l.auxQty = auxQty;
    l.price = price;
    l.amount = round4(qty * price);
    l.ratio = 2.0;
    return l;
}

// Adds a goods row at 一号库 with 助记码 "HP", which savedValues expects the saved lines to copy into
// 拼音码.
void addStock(TestDb &t, const QString &no, double stock, double aux = 4)
{
    addGoods(t, {{"编号", no}, {"名称", "货品" + no}, {"仓位", "一号库"}, {"库存", stock}, {"辅助库存", aux},
                 {"进货价", 3}, {"换算比率", 2}, {"助记码", "HP"}});
}

// Returns only the first result row as a list of values. When the query yields no row it returns
// an empty list, so a comparison against an expected row fails instead of reading past the end.
QVariantList row(TestDb &t, const QString &sql, const QVariantList &binds = {})
{
    DataSet q(&t.conn());
    q.setSql(sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    q.open();
    QVariantList out;
    if (q.isEmpty())
        return out;
    for (int i = 0; i < q.fieldCount(); ++i)
        out << q.fields(i).value();
    return out;
}

// The table name is pasted into the SQL text, so only the fixed names used in these tests are
// passed to it.
int count(TestDb &t, const QString &table) { return t.scalar("select count(*) from " + table).toInt(); }

// Every table a save of the kind may write, counted, and the stock of every goods row.
QList<QVariant> footprint(TestDb &t, const InternalKind &k)
{
    // Counts five tables: the kind's header and line tables, the vouchers, their lines and the
    // goods rows. It then appends "编号:库存/辅助库存" for each goods row in 流水号 order. Any row written or
    // any stock moved therefore changes the list.
    QList<QVariant> out;
    for (const char *table : {k.family.header, k.family.lines, "出入库单", "出入库明细", "货品目录"})
        out << count(t, QString::fromUtf8(table));
    DataSet q(&t.conn());
    q.setSql("select 编号, 库存, 辅助库存 from 货品目录 order by 流水号");
    q.open();
    for (q.first(); !q.eof(); q.next())
        out << q.fields(0).asString() + ":" + q.fields(1).asString() + "/" + q.fields(2).asString();
    return out;
}

} // namespace

class TestInternalDocs : public QObject {
    Q_OBJECT
private slots:
    // Registers the tables once before all tests of this class.
    void initTestCase() { registerTables(); }
    // Resets shared program state before each test, so globals set by one test do not reach the
    // next.
    void init() { resetProgramState(); }
    // Passes a null QDateTime to Clock::pin after each test, so a time pinned by one test does not
    // carry into the next.
    void cleanup() { Clock::pin(QDateTime()); }

    // One line of goods A (stock 5, aux 4) saved by each kind: what every table holds after.
    void savedValues_data()
    {
        // Adds one data row per entry of kInternalKinds, named by the kind's caption.
        QTest::addColumn<int>("kind");
        for (const InternalKind &k : kInternalKinds)
            QTest::newRow(k.caption) << k.kind;
    }
    void savedValues()
    {
        QFETCH(int, kind);
        const InternalKind &k = internalKind(kind);
        TestDb t;
        addStock(t, "A", 5);
        InternalPosting posting(t.conn());
        const InternalHeader h = header(k);
        const QVector<SavedLine> lines{line(1, "A", 2, 1, 3)};
        // A line of 2 against a stock of 5 passes the check for every kind, so the save below is
        // expected to succeed.
        QCOMPARE(posting.firstShortRow(k, lines), 0);
        const auto r = posting.save(k, h, lines);
        QVERIFY(r.ok());
        QCOMPARE(r.number, h.number);
        // Only the record ID's length of 24 is checked here. Its value is then compared with the
        // header, line and voucher IDs below.
        QCOMPARE(r.id.size(), 24);

        // The header: the kind's operator, party, code and staff columns.
        QString staffColumns;
        QVariantList staffValues;
        for (const InternalField &f : k.staff)
            if (f.column) {
                staffColumns += QString(",") + f.column;
                staffValues << h.staff.value(QString::fromUtf8(f.column));
            }
        // The header columns differ per kind: operatorColumn, the family's party column,
        // codeColumn and the staff columns, in that order, followed by 金额合计 and 摘要.
        const QString headerSql = QString("select 单据编号,日期,%1,ID,当前状态,%2,%3%4,金额合计,摘要 from %5")
                                      .arg(k.operatorColumn, k.family.partyColumn, k.codeColumn, staffColumns, k.family.header);
        // Kinds whose direction is Pending are stored as 待审核; Out and In kinds are stored as 已审核.
        const QString state = k.direction() == InternalDirection::Pending ? "待审核" : "已审核";
        // The expected 金额合计 of 6.0 is the single line's 2 × 3.
        QCOMPARE(row(t, headerSql),
                 QVariantList({h.number, "2026-03-07", "001.张三", r.id, state, "BM01.一车间", "BM01"}) + staffValues +
                     QVariantList({6.0, "三月"}));
        // Only the length of 时间 is compared, 8 characters.
        QCOMPARE(t.scalar(QString("select 时间 from %1").arg(k.family.header)).toString().size(), 8);

        const QString lineSql = QString("select 编号,名称,规格,单位,辅助单位,辅助数量,数量,单价,金额,ID,条码,仓位,供应商,类别,"
                                        "换算比率,结存,原有库存数量,辅助库存结存,原有辅助数量,拼音码 from %1")
                                    .arg(k.family.lines);
        // The first 15 line columns are the same for every direction. The remaining five hold the
        // stock before and after the line, and 拼音码.
        const QVariantList goods{"A", "货品A", "规格", "个", "箱", 1.0, 2.0, 3.0, 6.0, r.id, "690A", "一号库",
                                 "DW9.货品的供应商", "五金", 2.0};
        // The stock is 5 with aux 4, and the line is 2 with aux 1. Out leaves 3 with aux 3, and In
        // makes 7 with aux 5. In both cases 原有库存数量 5 and 原有辅助数量 4 are the stock found before the
        // move.
        switch (k.direction()) {
        case InternalDirection::Pending: {
            // Lines only, no stock and no voucher.
            const QVariantList got = row(t, lineSql);
            QCOMPARE(got.mid(0, 15), goods);
            for (const QVariant &empty : got.mid(15))
                QVERIFY(empty.isNull());
            QCOMPARE(count(t, "出入库单"), 0);
            QCOMPARE(t.scalar("select 库存 from 货品目录").toDouble(), 5.0);
            // Pending kinds end here, since they write no voucher to check.
            return;
        }
        case InternalDirection::Out:
            QCOMPARE(row(t, lineSql), goods + QVariantList({3.0, 5.0, 3.0, 4.0, "HP"}));
            QCOMPARE(t.scalar("select 库存 from 货品目录").toDouble(), 3.0);
            break;
        case InternalDirection::In:
            QCOMPARE(row(t, lineSql), goods + QVariantList({7.0, 5.0, 5.0, 4.0, "HP"}));
            QCOMPARE(t.scalar("select 库存 from 货品目录").toDouble(), 7.0);
            break;
        }
        const bool in = k.direction() == InternalDirection::In;
        const QVariantList v = row(t, "select 单据编号,引用单号,引用ID,引用类别,原因,单据类别,制单日期,制单人,单据备注,审核人,"
                                      "审核日期,相关单位,单位编号,联系人,联系电话,ID,相关部门 from 出入库单");
        // The voucher references the document by number and ID, and uses the family's reason for
        // both 引用类别 and 原因. It copies the date, clerk, remark, party, code and manager. 审核人 and
        // 联系电话 are empty strings, not null.
        QCOMPARE(v.mid(0, 15),
                 (QVariantList{in ? "RK-260307-001" : "CK-260307-001", h.number, r.id, k.family.reason, k.family.reason,
                               in ? "入库" : "出库", "2026-03-07", "001.张三", "三月", "", "2026-03-07", "BM01.一车间",
                               "BM01", "周经理", ""}));
        // The voucher gets an ID of its own, and its line is joined to it through that ID rather
        // than the document's.
        QVERIFY(v.value(15).toString() != r.id);
        QVERIFY(v.value(16).isNull());
        // The voucher line records quantity 2, amount 6, the barcode, 结存 7 or 3 by direction, and
        // the 5 found before.
        QCOMPARE(row(t, "select ID,类型,数量,金额,条码,结存,原有库存数量 from 出入库明细"),
                 (QVariantList{v.value(15), in ? "入库" : "出库", 2.0, 6.0, "690A", in ? 7.0 : 3.0, 5.0}));
    }

    // The check before saving holds each line against its goods row (lines of one row that only
    // together exceed it are left to the posting); kinds that raise stock pass.
    void stockCheck_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVector<SavedLine>>("lines");
        // shortRow is the failing line's gridRow, not its position in the vector; 0 means the
        // check passes.
        QTest::addColumn<int>("shortRow");
        for (const InternalKind &k : kInternalKinds) {
            // In kinds raise stock, so they pass every case. Out and Pending kinds are both held
            // to the stock.
            const bool passes = k.direction() == InternalDirection::In;
            const QByteArray name(k.caption);
            // A lines of 2 and 3 use exactly the stock of 5 and pass.
            QTest::newRow(name + ": all of the stock") << k.kind << QVector<SavedLine>{line(1, "A", 2), line(3, "A", 3)}
                                                       << 0;
            // A lines of 3 and 2.5 make 5.5, over the stock of 5, but each fits alone. The check
            // passes them and leaves the total to the posting.
            QTest::newRow(name + ": two lines together over the stock")
                << k.kind << QVector<SavedLine>{line(1, "B", 1), line(2, "A", 3), line(4, "A", 2.5)} << 0;
            // A line of 6 alone exceeds 5, so the answer is 4, that line's gridRow. The earlier B
            // line of 1 fits its stock of 1.
            QTest::newRow(name + ": a line over the stock")
                << k.kind << QVector<SavedLine>{line(1, "B", 1), line(2, "A", 3), line(4, "A", 6)} << (passes ? 0 : 4);
            // The second A line sits at 二号库, where A has no goods row, so its gridRow 2 is
            // reported.
            QTest::newRow(name + ": no goods row at the place")
                << k.kind << QVector<SavedLine>{line(1, "A", 1), line(2, "A", 1, 1, 3, "二号库")} << (passes ? 0 : 2);
        }
    }
    void stockCheck()
    {
        QFETCH(int, kind);
        QFETCH(QVector<SavedLine>, lines);
        QFETCH(int, shortRow);
        TestDb t;
        addStock(t, "A", 5);
        addStock(t, "B", 1);
        InternalPosting posting(t.conn());
        // firstShortRow only reads the goods rows; nothing is saved here.
        QCOMPARE(posting.firstShortRow(internalKind(kind), lines), shortRow);
    }

    // A shortage met while posting (another client took the stock after the check) writes
    // nothing: no voucher, no line, no header, no stock moved.
    void shortAtPosting_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVector<SavedLine>>("lines");
        QTest::addColumn<int>("shortRow");
        for (const InternalKind &k : kInternalKinds)
            if (k.direction() == InternalDirection::Out) {
                const QByteArray name(k.caption);
                // A 3 then A 3 against a stock of 5: the posting runs short at the second A line,
                // gridRow 3. B's 1 fits its stock.
                QTest::newRow(name + ": second line of A")
                    << k.kind << QVector<SavedLine>{line(1, "A", 3), line(2, "B", 1), line(3, "A", 3)} << 3;
                QTest::newRow(name + ": no goods row")
                    << k.kind << QVector<SavedLine>{line(1, "A", 1), line(2, "Z", 1)} << 2;
            }
    }
    void shortAtPosting()
    {
        QFETCH(int, kind);
        QFETCH(QVector<SavedLine>, lines);
        QFETCH(int, shortRow);
        const InternalKind &k = internalKind(kind);
        TestDb t;
        addStock(t, "A", 5);
        addStock(t, "B", 1);
        // The footprint is taken before the save and compared after it. This shows that the stock
        // moved for earlier lines, and any header or voucher rows, were not kept.
        const QList<QVariant> before = footprint(t, k);
        InternalPosting posting(t.conn());
        const auto r = posting.save(k, header(k), lines);
        QCOMPARE(r.shortRow, shortRow);
        QCOMPARE(footprint(t, k), before);
        // The same posting goes through once the stock is there.
        t.exec("update 货品目录 set 库存 = 10");
        addStock(t, "Z", 1);
        QVERIFY(posting.save(k, header(k), lines).ok());
    }

    // An in line of goods not kept at its place makes the row: 10 with 4 aux give ratio 2.5.
    void inLineCreatesRow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("warning");
        // kind is the value passed to internalKind; the second column is the 警戒库存 expected on the
        // row the save makes.
        QTest::newRow("成品入库") << 2 << 0.0;
        QTest::newRow("货品归还") << 6 << 10.0;
    }
    void inLineCreatesRow()
    {
        QFETCH(int, kind);
        QFETCH(double, warning);
        const InternalKind &k = internalKind(kind);
        TestDb t;
        InternalPosting posting(t.conn());
        // Goods N has no row. The line is quantity 10 with aux 4 at price 3.5. line() sets ratio
        // 2, but the made row gets 10 / 4 = 2.5.
        SavedLine l = line(1, "N", 10, 4, 3.5);
        // The name is changed so that the made row's expected 助记码 "GG" comes from this name rather
        // than from the goods number.
        l.name = "钢管";
        const auto r = posting.save(k, header(k), {l});
        QVERIFY(r.ok());
        const QVariantList made = row(t, "select 库存,辅助库存,进货价,出货价,换算比率,助记码,条码,类别,供应商,警戒库存,ID "
                                         "from 货品目录");
        // Both 进货价 and 出货价 take the line price 3.5; barcode, category and supplier come from the
        // line.
        QCOMPARE(made.mid(0, 9), (QVariantList{10.0, 4.0, 3.5, 3.5, 2.5, "GG", "690N", "五金", "DW9.货品的供应商"}));
        // 警戒库存 depends on the kind: 0 for 成品入库, and 10, the line quantity, for 货品归还.
        QCOMPARE(made.value(9).toDouble(), warning);
        QCOMPARE(made.value(10).toString().size(), 24);
        // The made row has an ID of its own, 24 characters long and different from the document's.
        QVERIFY(made.value(10).toString() != r.id);
        const QString tail = "select 换算比率,结存,原有库存数量,辅助库存结存,原有辅助数量,拼音码 from ";
        // Both the line and the voucher line record stock found 0 and left 10, and aux found 0 and
        // left 4. They carry the made row's ratio 2.5, not the line's 2.
        QCOMPARE(row(t, tail + k.family.lines), (QVariantList{2.5, 10.0, 0.0, 4.0, 0.0, "GG"}));
        QCOMPARE(row(t, tail + "出入库明细"), (QVariantList{2.5, 10.0, 0.0, 4.0, 0.0, "GG"}));
    }

    // A number another client has taken moves on; the voucher names the number given.
    void takenNumberMovesOn()
    {
        TestDb t;
        addStock(t, "A", 5);
        const InternalKind &k = internalKind(1);
        // A row already holds the number the header will ask for.
        t.exec("insert into 车间领用(单据编号, ID, 当前状态) values('NBLY-260307-007', 'x', '已审核')");
        InternalPosting posting(t.conn());
        const auto r = posting.save(k, header(k, "NBLY-260307-007"), {line(1, "A", 1)});
        QVERIFY(r.ok());
        // The save moves past the taken 007 to 008 and returns the number it used.
        QCOMPARE(r.number, QString("NBLY-260307-008"));
        QCOMPARE(t.scalar("select 单据编号 from 车间领用 where ID = ?", {r.id}).toString(), r.number);
        // The voucher's 引用单号 carries the number actually stored, not the one the header asked for.
        QCOMPARE(t.scalar("select 引用单号 from 出入库单").toString(), r.number);
    }

    // The checks before anything is written, in their order.
    void checks_data()
    {
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<QString>("date");
        // An empty message means every check passes; otherwise it is the text of the first
        // failure.
        QTest::addColumn<QString>("message"); // "" passes
        QTest::newRow("no line") << QList<Line>{} << "2026-03-07" << "请输入货品";
        QTest::newRow("a name without code")
            << QList<Line>{kA, {"", "乙", "一号库", "1", "2"}} << "2026-03-07" << "第2行货品编号不能为空";
        QTest::newRow("a code without name") << QList<Line>{{"B", "", "一号库", "1", "2"}} << "2026-03-07"
                                             << "第1行货品名称不能为空";
        QTest::newRow("no quantity") << QList<Line>{{"B", "乙", "一号库", "", "2"}} << "2026-03-07"
                                     << "第1行货品数量不能为空";
        QTest::newRow("no price") << QList<Line>{{"B", "乙", "一号库", "1", ""}} << "2026-03-07"
                                  << "第1行货品单价不能为空";
        QTest::newRow("an aux quantity that is no number")
            << QList<Line>{kA, {"B", "乙", "一号库", "1", "2", "x"}} << "2026-03-07" << "第2行辅助数量必须是数字";
        // An empty aux quantity is accepted, unlike the non-numeric "x" above.
        QTest::newRow("an empty aux quantity counts as 0")
            << QList<Line>{{"B", "乙", "一号库", "1", "2", ""}} << "2026-03-07" << "";
        // Month 13 makes the date invalid. The line is fine, so the date check is what fails.
        QTest::newRow("a date that is none") << QList<Line>{kA} << "2026-13-07" << "制单日期不是有效的日期";
    }
    void checks()
    {
        QFETCH(QList<Line>, lines);
        QFETCH(QString, date);
        QFETCH(QString, message);
        GoodsLineGrid grid;
        fill(grid, lines);
        const auto f = checkInternalLines(grid, date);
        // checkInternalLines returns an empty optional on success, which is compared here as a
        // null QString against "".
        QCOMPARE(f ? f->message : QString(), message);
    }

    // The print's texts by kind: title, party caption, the four signatures (names by column;
    // captions alone in signature mode; the loss report keeps Memo29 of the template).
    void printTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("signatureMode");
        // A slot the print leaves unset comes back null and is written as "-".
        QTest::addColumn<QStringList>("texts"); // Memo1, Memo2, Memo28 .. Memo31 ("-" not set)
        QTest::newRow("车间领用") << 1 << 0
                              << QStringList{"我的公司内部领用单", "领用单位:", "部门经理:[部门经理]", "领用员:[领用员]",
                                             "发货员:[发货员]", "复核员:[复核员]"};
        QTest::newRow("成品入库") << 2 << 0
                              << QStringList{"我的公司成品入库单", "相关单位:", "部门经理:[部门经理]", "开单员:[开单员]",
                                             "送货员:[送货员]", "复核员:[复核员]"};
        // In signature mode (second column 1) the captions are printed without the bracketed
        // column values.
        QTest::newRow("次品返工") << 3 << 1
                              << QStringList{"我的公司次品返工单", "返回部门:", "部门经理:", "开单员:", "送货员:", "复核员:"};
        // For 货品报损, Memo29 is not set, Memo28 reads 报损部门, and Memo31 reads the 开单员 column under
        // the caption 负责人.
        QTest::newRow("货品报损") << 4 << 0
                              << QStringList{"我的公司货品报损单", "报损部门:", "报损部门:[报损部门]", "-", "财务:[财务]",
                                             "负责人:[开单员]"};
        QTest::newRow("货品报损, signature mode")
            << 4 << 1 << QStringList{"我的公司货品报损单", "报损部门:", "报损部门:", "-", "财务:", "负责人:"};
        QTest::newRow("货品借出") << 5 << 0
                              << QStringList{"我的公司借出单", "借出单位:", "借出员:[借出员]", "发货员:[发货员]",
                                             "开票员:[开票员]", "复核员:[复核员]"};
        QTest::newRow("货品归还") << 6 << 0
                              << QStringList{"我的公司归还单", "还回单位:", "还回人:[归还员]", "发货员:[发货员]",
                                             "开票员:[开票员]", "复核员:[复核员]"};
        QTest::newRow("公司赠送") << 7 << 0
                              << QStringList{"我的公司公司赠送单", "赠送单位:", "开票员:[开票员]", "发货员:[发货员]",
                                             "复核员:[复核员]", "送货员:[送货员]"};
    }
    void printTexts()
    {
        QFETCH(int, kind);
        QFETCH(int, signatureMode);
        QFETCH(QStringList, texts);
        TestDb t;
        // The signature mode is a global that internalPrint reads.
        G.gPrintSignature = signatureMode;
        InternalPrintValues v;
        // Each signature value is its column name in brackets, so the expected texts show which
        // column each slot reads.
        v.column = [](const QString &column) { return "[" + column + "]"; };
        const PrintData p = internalPrint(t.conn(), internalKind(kind), v);
        QStringList got;
        for (const char *slot : {"Memo1", "Memo2", "Memo28", "Memo29", "Memo30", "Memo31"}) {
            const QString text = p.slot(QString::fromUtf8(slot));
            got << (text.isNull() ? QString("-") : text);
        }
        QCOMPARE(got, texts);
        // Every kind prints through the same template and the same three head bands.
        QCOMPARE(p.templateName, QString("tongyong.frf"));
        QCOMPARE(p.headBands, (QStringList{"报表标题1", "主项头1", "主项头3"}));
    }
};


ORV_DB_TEST_MAIN(TestInternalDocs)
#include "tst_db_internaldocs.moc"
