// The goods list: red rows at the rounding boundary, totals rows and their labels, search, trees,
// deleting one or several rows, export, and the goods filter's conditions.
#include "goodsfixture.h"
#include "scriptedprompt.h"
#include "xlsxsheet.h"

#include "app/windowing.h"
#include "goods/excelexport.h"
#include "goods/frmcangku.h"
#include "goods/frmselectcangku.h"
#include "goods/frmwanglaidanwei.h"
#include "goods/goodsfilter.h"
#include "goods/goodsmenu.h"
#include "goods/lookupschema.h"

#include <QPushButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace orv;
using namespace orv::test;
using goodstest::addGoods;

namespace {
// Collects the 名称 of each goods row in model order. It stops at goodsRowCount(), so the totals row
// that follows the goods is never part of a comparison.
QStringList names(const GoodsListModel *m)
{
    QStringList out;
    for (int r = 0; r < m->goodsRowCount(); ++r)
        out << m->text(r, "名称");
    return out;
}

// The totals row comes right after the last goods row, so its index equals goodsRowCount(). Its 编号
// cell holds the label. The tests below check that the label ends in a full-width colon after the
// full list, a search or a place, and in an ASCII colon after a category, a supplier, a new goods,
// a delete or a filter.
QString totalsLabel(const GoodsListModel *m) { return m->text(m->goodsRowCount(), "编号"); }

// Three goods that most tests share. 五金配件 and 五金 both contain 五金, and A1 and B_1 share 一号库. Stock
// sums to 10 + 1 + 3.3 = 14.3 and 辅助库存 to 2.5 + 0.25 + 1 = 3.75. Only A2 (1 against 5) is below
// its warning stock. B_1 has no supplier and no purchase price.
void threeGoods(TestDb &t)
{
    addGoods(t, {{"编号", "A1"}, {"名称", "螺丝"}, {"助记码", "LS"}, {"类别", "五金配件"}, {"仓位", "一号库"},
                 {"供应商", "DW1.甲公司"}, {"库存", 10}, {"辅助库存", 2.5}, {"警戒库存", 5}, {"进货价", 0.5},
                 {"条码", "690"}, {"备注", "常用"}, {"ID", "G1"}});
    addGoods(t, {{"编号", "A2"}, {"名称", "螺母"}, {"助记码", "LM"}, {"类别", "五金"}, {"仓位", "二号库"},
                 {"供应商", "DW2.乙公司"}, {"库存", 1}, {"辅助库存", 0.25}, {"警戒库存", 5}, {"进货价", 2},
                 {"ID", "G2"}});
    addGoods(t, {{"编号", "B_1"}, {"名称", "垫片"}, {"助记码", "DP"}, {"类别", "塑料"}, {"仓位", "一号库"},
                 {"库存", 3.3}, {"辅助库存", 1}, {"警戒库存", 1}});
}
} // namespace

class TestGoodsList : public QObject {
    Q_OBJECT
private slots:
    // Runs once for the class. The goods windows and the lookup schema must be registered before
    // any window below is built.
    void initTestCase()
    {
        registerGoodsWindows();
        registerGoodsLookupSchema();
    }
    void init()
    {
        // Each test starts from default globals and an empty goods filter. The filter keeps its
        // condition after its dialog is gone (see filterOutlivesTheDialog), so it would otherwise
        // carry into the next test.
        G = AppGlobals{};
        goodsFilter().reset();
    }
    // Deletes any filter dialog that frmSelectCangku still refers to. Deleting a null pointer does
    // nothing.
    void cleanup() { delete frmSelectCangku.data(); }

    // Red painting and the below-warning list judge differently. Painting rounds the stock to a
    // whole number, with halves going to the even neighbour, and compares that with the warning
    // stock. The list compares the exact values. So 4.6 rounds to 5, is not painted, but is
    // listed. 5.5 rounds to 6, equals 6, and is listed yet not painted.
    void redRows_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("warning");
        QTest::addColumn<bool>("listedBelow");
        QTest::addColumn<bool>("painted");
        QTest::newRow("4.6 against 5") << 4.6 << 5.0 << true << false;
        QTest::newRow("4.4 against 5") << 4.4 << 5.0 << true << true;
        QTest::newRow("4.5 rounds to 4") << 4.5 << 5.0 << true << true;
        QTest::newRow("5.5 rounds to 6") << 5.5 << 6.0 << true << false;
        QTest::newRow("equal") << 5.0 << 5.0 << false << false;
        QTest::newRow("above") << 6.0 << 5.0 << false << false;
    }

    void redRows()
    {
        QFETCH(double, stock);
        QFETCH(double, warning);
        QFETCH(bool, listedBelow);
        QFETCH(bool, painted);
        TestDb t;
        addGoods(t, {{"编号", "A"}, {"名称", "甲"}, {"库存", stock}, {"警戒库存", warning}});
        TfrmCangKu w;
        w.show();
        // paintedRed and the background brush of column 3 must agree. A valid BackgroundRole is
        // the paint itself.
        QCOMPARE(w.listModel()->paintedRed(0), painted);
        QCOMPARE(w.listModel()->data(w.listModel()->index(0, 3), Qt::BackgroundRole).isValid(), painted);
        // With one goods, row 1 is the totals row, which is never painted.
        QVERIFY(!w.listModel()->paintedRed(1)); // the totals row
        w.belowWarningButtonClick();
        // The below-warning button reloads the list with only the goods whose exact stock is under
        // their warning stock.
        QCOMPARE(w.listModel()->goodsRowCount(), listedBelow ? 1 : 0);
    }

    void totalsRowAndLabels()
    {
        TestDb t;
        threeGoods(t);
        t.exec("insert into 往来单位(单位名称,ID) values('甲公司','DW1')");
        // DW9 has 采购供应商 false, so the supplier tree must leave it out. This is why the root below
        // has exactly one child.
        t.exec("insert into 往来单位(单位名称,ID,采购供应商) values('不进货','DW9',?)", {false});
        t.exec("insert into 仓位目录(仓位) values('一号库')");
        // Level-1 category 五金 under 全部. It feeds the category tree and the containment match
        // further down.
        t.exec("insert into 类别目录(流水号,类别,父项,级别) values('0001','五金','全部','1')");
        TfrmCangKu w;
        frmCangKu = &w;
        w.show();
        GoodsListModel *m = w.listModel();
        QCOMPARE(w.windowTitle(), QString("货品库存"));
        // Three goods plus the totals row.
        QCOMPARE(m->rowCount(), 4);
        QCOMPARE(totalsLabel(m), QString("合计："));
        QCOMPARE(m->stockTotal(), QString("14.3"));
        QCOMPARE(m->auxStockTotal(), QString("3.75"));
        // The totals row sums quantities only. 进货价 stays empty there.
        QCOMPARE(m->text(3, "进货价"), QString());
        // Opening the window makes the first goods row current.
        QCOMPARE(w.currentRow(), 0);
        QVERIFY(w.grid()->isColumnHidden(0));
        QVERIFY(w.grid()->isColumnHidden(14));

        // The trees: categories as the category window builds them, purchasing suppliers, places.
        QCOMPARE(w.categoryTree()->topLevelItem(0)->text(0), QString("0000\\全部"));
        QCOMPARE(w.categoryTree()->topLevelItem(0)->child(0)->text(0), QString("0001\\五金"));
        QCOMPARE(w.supplierTree()->topLevelItem(0)->childCount(), 1);
        QCOMPARE(w.supplierTree()->topLevelItem(0)->child(0)->text(0), QString("甲公司"));
        QCOMPARE(w.placeTree()->topLevelItem(0)->child(0)->text(0), QString("一号库"));

        // A category lists the goods whose category contains its name.
        w.categoryTree()->setCurrentItem(w.categoryTree()->topLevelItem(0)->child(0));
        // 五金 is contained in both 五金配件 and 五金, but not in 塑料. The stock total is 10 + 1 = 11.
        QCOMPARE(names(m), (QStringList{"螺丝", "螺母"}));
        QCOMPARE(totalsLabel(m), QString("合计:"));
        QCOMPARE(m->stockTotal(), QString("11"));
        w.supplierTree()->setCurrentItem(w.supplierTree()->topLevelItem(0)->child(0));
        QCOMPARE(names(m), QStringList{"螺丝"});
        QCOMPARE(totalsLabel(m), QString("合计:"));
        // A1 and B_1 are both at 一号库.
        w.placeTree()->setCurrentItem(w.placeTree()->topLevelItem(0)->child(0));
        QCOMPARE(names(m), (QStringList{"螺丝", "垫片"}));
        QCOMPARE(totalsLabel(m), QString("合计："));
        // The top-level place item lists every goods again.
        w.placeTree()->setCurrentItem(w.placeTree()->topLevelItem(0));
        QCOMPARE(m->goodsRowCount(), 3);
        // A new-goods message reloads the list. Afterwards the label takes the ASCII colon.
        QVERIFY(SendMessage(frmCangKu, WM_CANGKU_NEW));
        QCOMPARE(totalsLabel(m), QString("合计:"));
        // A price-adjusted message reloads the list as well, and all three rows stay.
        QVERIFY(SendMessage(frmCangKu, WM_PRICE_ADJUSTED));
        QCOMPARE(m->goodsRowCount(), 3);

        // After an edit elsewhere the same statement runs again and the edited row is current.
        const qint64 nut = m->rowNo(1);
        t.exec("update 货品目录 set 库存 = 7 where 流水号 = ?", {nut});
        // After the modify message reloads the list, GoodsRowNo picks the row that becomes
        // current.
        G.gRepFit.GoodsRowNo = QString::number(nut);
        QVERIFY(SendMessage(frmCangKu, WM_CANGKU_MDF));
        QCOMPARE(w.currentRow(), 1);
        QCOMPARE(m->text(1, "库存"), QString("7"));
        // A click shows the row's fresh values.
        t.exec("update 货品目录 set 库存 = 8 where 流水号 = ?", {nut});
        // A click rereads that row from the database and also recomputes the totals: 10 + 8 + 3.3
        // = 21.3.
        w.DBGrid1CellClick(1);
        QCOMPARE(m->text(1, "库存"), QString("8"));
        QCOMPARE(m->stockTotal(), QString("21.3"));
        // Clears the global so that nothing later reaches this stack window through it.
        frmCangKu = nullptr;
    }

    // The totals row sums the stored values exactly and shows its four decimals at any size, as the
    // rows show theirs: at and past 100,000,000,000, past 2^39 (where a double no longer tells four
    // decimals apart) and past 2^53 ten-thousandths.
    void totalsRowAtAnySize_data()
    {
        QTest::addColumn<QList<double>>("values"); // 库存 and 辅助库存 of one goods row each
        QTest::addColumn<QString>("total");
        // The largest value with four decimals that is still below 100,000,000,000.
        const double top = 99999999999.9999;
        // 50000000000.0354 × 2 = 100000000000.0708, landing just at the boundary.
        QTest::newRow("at 100,000,000,000") << QList<double>{50000000000.0354, 50000000000.0354}
                                            << "100000000000.0708";
        // 99999999999.9999 + 215404.0709 = 100000215404.0708.
        QTest::newRow("past it") << QList<double>{top, 215404.0709} << "100000215404.0708";
        // 7 × 99999999999.9999 = 699999999999.9993. Adding 57315109498.8466 gives
        // 757315109498.8459, which is past 2^39 = 549755813888.
        QTest::newRow("past 2^39") << QList<double>(7, top) + QList<double>{57315109498.8466} << "757315109498.8459";
        // 9 × 99999999999.9999 + 99999999999.9998 = 999999999999.9989. In ten-thousandths that is
        // 9999999999999989, past 2^53 = 9007199254740992.
        QTest::newRow("past 2^53 units") << QList<double>(9, top) + QList<double>{99999999999.9998}
                                         << "999999999999.9989";
        // The sum must keep its sign and its last digit: −99999999999.9999 − 0.0002.
        QTest::newRow("negative") << QList<double>{-top, -0.0002} << "-100000000000.0001";
    }
    void totalsRowAtAnySize()
    {
        QFETCH(QList<double>, values);
        QFETCH(QString, total);
        TestDb t;
        // Each value becomes one goods row with equal 库存 and 辅助库存, so both totals columns must
        // show the same string.
        for (int i = 0; i < values.size(); ++i)
            addGoods(t, {{"编号", QString("A%1").arg(i)}, {"名称", "件"}, {"库存", values[i]}, {"辅助库存", values[i]}});
        TfrmCangKu w;
        w.show();
        const GoodsListModel *m = w.listModel();
        QCOMPARE(m->goodsRowCount(), values.size());
        // Index values.size() is the totals row.
        QCOMPARE(m->text(values.size(), "库存"), total);
        QCOMPARE(m->text(values.size(), "辅助库存"), total);
    }

    void emptyTableCommandsIdle()
    {
        TestDb t;
        ScriptedPrompt p; // any prompt fails the test
        TfrmCangKu w;
        w.show();
        // An empty table still shows the totals row, with the full-width label and an empty stock
        // total rather than 0.
        QCOMPARE(w.listModel()->rowCount(), 1);
        QCOMPARE(totalsLabel(w.listModel()), QString("合计："));
        QVERIFY(w.listModel()->stockTotal().isEmpty());
        // With no goods row, edit, delete, export and double click each do nothing and show
        // nothing.
        w.editButtonClick();
        w.deleteButtonClick();
        w.exportButtonClick();
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == "调价")
                QVERIFY(!b->isEnabled()); // until the stock subsystem installs the price adjustment
        w.DBGrid1DblClick();
        // Confirms that no prompt appeared, since none was scripted.
        QVERIFY(p.verifyDone());
    }

    void search_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("listed");
        const QStringList all{"螺丝", "螺母", "垫片"};
        // 助记码 LS and LM match a lower-case l.
        QTest::newRow("initials, any case") << "按照货品拼音首字母查询" << "l" << QStringList{"螺丝", "螺母"};
        QTest::newRow("code") << "按照编号查询" << "A" << QStringList{"螺丝", "螺母"};
        QTest::newRow("code, any case") << "按照编号查询" << "b_" << QStringList{"垫片"};
        QTest::newRow("code, any case, no wildcard") << "按照编号查询" << "a1" << QStringList{"螺丝"};
        // An underscore in the search text matches any character, so every code matches.
        QTest::newRow("underscore is a wildcard") << "按照编号查询" << "_" << all;
        // A% 1 stays a pattern: it matches A1 but neither A2 nor B_1.
        QTest::newRow("percent is a wildcard") << "按照编号查询" << "A%1" << QStringList{"螺丝"};
        QTest::newRow("name") << "按照名称查询" << "螺" << QStringList{"螺丝", "螺母"};
        QTest::newRow("place") << "按照仓位查询" << "二" << QStringList{"螺母"};
        QTest::newRow("barcode") << "按照条码查询" << "69" << QStringList{"螺丝"};
        QTest::newRow("remark") << "按照备注查询" << "常" << QStringList{"螺丝"};
        // The quote is taken as part of the text. It matches nothing and the search still runs.
        QTest::newRow("a quote") << "按照名称查询" << "螺'" << QStringList{};
        // With an empty box every item lists all goods, below-warning included. With any text,
        // below-warning ignores the text and lists only A2.
        QTest::newRow("below warning, empty box") << "低于警戒库存查询" << "" << all;
        QTest::newRow("below warning, any text") << "低于警戒库存查询" << "x" << QStringList{"螺母"};
        // 显示全部 lists every goods whatever the box holds.
        QTest::newRow("everything") << "显示全部" << "x" << all;
        QTest::newRow("empty text") << "按照名称查询" << "" << all;
    }

    void search()
    {
        QFETCH(QString, item);
        QFETCH(QString, text);
        QFETCH(QStringList, listed);
        TestDb t;
        threeGoods(t);
        TfrmCangKu w;
        w.show();
        w.findChild<QComboBox *>("ComboBox1")->setCurrentText(item);
        w.findChild<QLineEdit *>("EditContent")->setText(text);
        w.searchButtonClick();
        QCOMPARE(names(w.listModel()), listed);
        // Every search path leaves the label with its full-width colon.
        QCOMPARE(totalsLabel(w.listModel()), QString("合计："));
    }

    void deleteOne()
    {
        TestDb t;
        threeGoods(t);
        // A fourth row with the same 编号 and 名称 as A1, but at 二号库.
        addGoods(t, {{"编号", "A1"}, {"名称", "螺丝"}, {"仓位", "二号库"}});
        ScriptedPrompt p;
        TfrmCangKu w;
        w.show();
        // Declining the confirmation deletes nothing, so all four goods stay.
        p.expectMessage("您确实要删除吗?", QMessageBox::No, "系统提示");
        w.deleteButtonClick();
        QCOMPARE(w.listModel()->goodsRowCount(), 4);
        // Confirming deletes the current row, which is A1 at 一号库. A success message follows, then
        // the list reloads.
        p.expectMessage("您确实要删除吗?", QMessageBox::Yes, "系统提示").expectMessage("删除成功");
        w.deleteButtonClick();
        QVERIFY(p.verifyDone());
        // The same goods at the other place stays.
        QCOMPARE(names(w.listModel()), (QStringList{"螺母", "垫片", "螺丝"}));
        QCOMPARE(totalsLabel(w.listModel()), QString("合计:"));
    }

    void deleteSeveral()
    {
        TestDb t;
        threeGoods(t);
        ScriptedPrompt p;
        TfrmCangKu w;
        w.show();
        // With nothing selected, deleting several only shows the Ctrl hint.
        w.grid()->clearSelection();
        p.expectMessage("按住Ctrl键进行选择");
        w.deleteManyButtonClick();
        // Down from the search box adds each row it reaches to the selection.
        w.setCurrentRow(0);
        QTest::keyClick(w.findChild<QLineEdit *>("EditContent"), Qt::Key_Down);
        // One Down from row 0 selects rows 0 and 1, and the search box keeps the focus.
        QCOMPARE(w.selectedGoodsRows(), (QList<int>{0, 1}));
        QCOMPARE(w.focusWidget(), w.findChild<QLineEdit *>("EditContent"));
        p.expectMessage("真的要删除这些记录吗?", QMessageBox::No, "删除多条记录");
        // Declining keeps all three goods.
        w.deleteManyButtonClick();
        QCOMPARE(w.listModel()->goodsRowCount(), 3);
        p.expectMessage("真的要删除这些记录吗?", QMessageBox::Yes, "删除多条记录");
        // Confirming deletes A1 and A2 and leaves B_1 with its stock of 3.3, in the list and in
        // the table alike.
        w.deleteManyButtonClick();
        QVERIFY(p.verifyDone());
        QCOMPARE(names(w.listModel()), QStringList{"垫片"});
        QCOMPARE(w.listModel()->stockTotal(), QString("3.3"));
        QCOMPARE(t.scalar("select count(*) from 货品目录").toInt(), 1);
    }

    void deleteSeveralIsAllOrNothing()
    {
        TestDb t;
        threeGoods(t);
        // The second row cannot be deleted: the first one must stay too.
        QSqlQuery q(t.conn().db());
        // On each backend a before-delete trigger raises an error only for A2's row. A1 is deleted
        // first in the same command.
        if (t.isPostgres()) {
            QVERIFY(q.exec("create function keep_b() returns trigger as $$ begin "
                           "if old.编号 = 'A2' then raise exception 'kept'; end if; return old; end $$ language plpgsql"));
            QVERIFY(q.exec("create trigger keep_b before delete on 货品目录 for each row execute function keep_b()"));
        } else {
            QVERIFY(q.exec("create trigger keep_b before delete on 货品目录 when old.编号 = 'A2' "
                           "begin select raise(abort, 'kept'); end"));
        }
        ScriptedPrompt p;
        TfrmCangKu w;
        w.show();
        w.setCurrentRow(0);
        QTest::keyClick(w.findChild<QLineEdit *>("EditContent"), Qt::Key_Down);
        p.expectMessage("真的要删除这些记录吗?", QMessageBox::Yes, "删除多条记录");
        // The failure message is expected. The database count and the list still hold all three
        // goods, so A1's delete did not persist either.
        p.expectMessage(QString::fromUtf8(kDbFailed));
        w.deleteManyButtonClick();
        QVERIFY(p.verifyDone());
        QCOMPARE(t.scalar("select count(*) from 货品目录").toInt(), 3);
        QCOMPARE(w.listModel()->goodsRowCount(), 3);
    }

    void exportThreeRows()
    {
        TestDb t;
        threeGoods(t);
        // 3.3 × 0.1475 is 0.48675 exactly: an amount, kept at four decimals as 0.4868.
        t.exec("update 货品目录 set 进货价 = 0.1475 where 编号 = 'B_1'");
        QTemporaryDir dir;
        // Export writes into the temporary folder. The empty folder set at the end puts the
        // default back for later tests.
        ExcelExport::setOutputFolder(dir.path());
        TfrmCangKu w;
        w.show();
        ScriptedPrompt p;
        p.expectMessage("确认导出excel表吗？", QMessageBox::Ok, "提示");
        p.expectMessage("数据导出完成!", QMessageBox::Ok, "提示");
        p.expectExternal();
        w.exportButtonClick();
        QVERIFY(p.verifyDone());
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        // One export writes exactly one file.
        QCOMPARE(files.size(), 1);
        const Sheet sh(dir.filePath(files.first()));
        // Row 1 is the header, running from 编号 in column A to ID in column N.
        QCOMPARE(sh.cells.value("A1").value, QString("编号"));
        QCOMPARE(sh.cells.value("N1").value, QString("ID"));
        QCOMPARE(sh.cells.value("A2").value, QString("A1"));
        // The 编号 cell and the K cell of each data row are stored as text, not as numbers.
        QVERIFY(sh.textFormatted("A2"));
        QVERIFY(sh.textFormatted("K2"));
        // Row 5, after the header and three goods, is the totals row. Column G holds the stock
        // total, 14.3.
        QCOMPARE(sh.cells.value("A5").value, QString("合计："));
        QCOMPARE(sh.cells.value("G5").value.toDouble(), 14.3);
        // Four data rows counted; the stock value of the rows with a purchase price: 10×0.5 + 1×2 + 0.4868.
        QCOMPARE(sh.cells.value("A6").value, QString("满足条件记录的总数为：4条, 仓库中总的库存金额: 7.4868"));
        // The summary line is the last row written.
        QVERIFY(!sh.cells.contains("A7"));
        // Columns 14 and 11 are widened to at least 25.
        QVERIFY(sh.widths.value(14) >= 25 && sh.widths.value(11) >= 25);
        ExcelExport::setOutputFolder(QString());
    }

    void filterTerms_data()
    {
        QTest::addColumn<QStringList>("terms"); // connector|field|operator|value
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("binds");
        QTest::addColumn<QStringList>("listed");
        // A like value is bound wrapped in % on both sides.
        QTest::newRow("like") << QStringList{"并且|名称|包含(like)|螺"} << "货品目录.名称 like ?" << QStringList{"%螺%"}
                              << QStringList{"螺丝", "螺母"};
        // Connectors join in the order the terms were added, with no parentheses, so AND binds
        // first. The condition reads 名称 like 垫 or (编号 A1 and 仓位 二号库). A1 is at 一号库, so only 垫片
        // matches.
        QTest::newRow("or, then and: AND first")
            << QStringList{"并且|名称|包含(like)|垫", "或者|编号|等于(=)|A1", "并且|仓位|等于(=)|二号库"}
            << "货品目录.名称 like ? or 货品目录.编号 = ? and 货品目录.仓位 = ?" << QStringList{"%垫%", "A1", "二号库"}
            << QStringList{"垫片"};
        // 排除 turns into "and … not like". 五金 matches A1 and A2, and excluding 母 drops A2.
        QTest::newRow("exclude a like") << QStringList{"并且|类别|包含(like)|五金", "排除|名称|包含(like)|母"}
                                        << "货品目录.类别 like ? and 货品目录.名称 not like ?"
                                        << QStringList{"%五金%", "%母%"} << QStringList{"螺丝"};
        // 排除 joins with and, and the first term's 或者 is dropped. 一号库 holds A1 and B_1, and
        // excluding A1 leaves 垫片.
        QTest::newRow("exclude an equal") << QStringList{"或者|仓位|等于(=)|一号库", "排除|编号|等于(=)|A1"}
                                          << "货品目录.仓位 = ? and 货品目录.编号 <> ?" << QStringList{"一号库", "A1"}
                                          << QStringList{"垫片"};
        // An empty value still binds an empty string. Only A2 gets an empty 规格, set in the test
        // below, so only 螺母 matches.
        QTest::newRow("empty value") << QStringList{"并且|规格|等于(=)|"} << "货品目录.规格 = ?" << QStringList{""}
                                     << QStringList{"螺母"};
        // The quote travels as a bound value, so the statement runs and matches nothing.
        QTest::newRow("a quote is a value") << QStringList{"并且|名称|等于(=)|螺'丝"} << "货品目录.名称 = ?"
                                            << QStringList{"螺'丝"} << QStringList{};
    }

    void filterTerms()
    {
        QFETCH(QStringList, terms);
        QFETCH(QString, sql);
        QFETCH(QStringList, binds);
        QFETCH(QStringList, listed);
        TestDb t;
        threeGoods(t);
        // Gives A2 alone an empty 规格 for the empty-value row.
        t.exec("update 货品目录 set 规格 = '' where 编号 = 'A2'");
        TfrmCangKu list;
        list.show();
        // The filter dialog works on the list window passed to it.
        TfrmSelectCangku w(&list);
        w.show();
        auto *connector = w.findChild<QComboBox *>("ComboBox1");
        // The connector box stays hidden until a first term exists, and it is visible after every
        // add.
        QVERIFY(!connector->isVisibleTo(&w));
        for (const QString &term : terms) {
            const QStringList part = term.split('|');
            connector->setCurrentText(part[0]);
            w.findChild<QComboBox *>("ComboBox2")->setCurrentText(part[1]);
            w.findChild<QComboBox *>("ComboBox3")->setCurrentText(part[2]);
            w.findChild<QLineEdit *>("Edit1")->setText(part[3]);
            w.addButtonClick();
            QVERIFY(connector->isVisibleTo(&w));
        }
        QString want = sql;
        // On Postgres the expected SQL uses ilike wherever like appears.
        if (t.isPostgres())
            want.replace(" like ", " ilike ");
        // The condition lives in goodsFilter(), not in the dialog, so it can be read here and
        // reused by later dialogs.
        QCOMPARE(goodsFilter().condition().sql, want);
        QStringList bound;
        for (const QVariant &v : goodsFilter().condition().binds)
            bound << v.toString();
        QCOMPARE(bound, binds);
        w.searchButtonClick();
        QCOMPARE(names(list.listModel()), listed);
        QCOMPARE(totalsLabel(list.listModel()), QString("合计:"));
        // Searching leaves the dialog open.
        QVERIFY(w.isVisible());
    }

    void filterOutlivesTheDialog()
    {
        TestDb t;
        threeGoods(t);
        TfrmCangKu list;
        list.show();
        ScriptedPrompt p;
        {
            TfrmSelectCangku w(&list);
            w.show();
            p.expectMessage("请增加选择条件");
            // Searching before any term is added only prompts for a condition.
            w.searchButtonClick();
            w.findChild<QComboBox *>("ComboBox1")->setCurrentText("或者"); // ignored for the first term
            // The operator box starts at 等于(=).
            QCOMPARE(w.findChild<QComboBox *>("ComboBox3")->currentText(), QString("等于(=)"));
            w.findChild<QComboBox *>("ComboBox3")->setCurrentText("包含(like)");
            w.findChild<QLineEdit *>("Edit1")->setText("垫");
            w.findChild<QComboBox *>("ComboBox2")->setCurrentText("名称");
            w.addButtonClick();
            // The first term's line has a blank connector column. The spacing is part of the
            // expected text.
            QCOMPARE(w.termList()->item(0)->text(), QString("       名称  包含(like)   垫"));
            w.findChild<QComboBox *>("ComboBox1")->setCurrentText("或者");
            w.findChild<QLineEdit *>("Edit1")->setText("LS");
            w.findChild<QComboBox *>("ComboBox2")->setCurrentText("助记码");
            w.addButtonClick();
            // The second term keeps 或者, and 包含(like) stays selected from the previous term.
            QCOMPARE(w.termList()->item(1)->text(), QString("或者   助记码  包含(like)   LS"));
            // 清空条件 empties the list but not the condition.
            w.clearButtonClick();
            QCOMPARE(w.termList()->count(), 0);
            QVERIFY(!w.findChild<QComboBox *>("ComboBox1")->isVisibleTo(&w));
            w.searchButtonClick();
            // 名称 like 垫 or 助记码 like LS lists 螺丝 and 垫片.
            QCOMPARE(names(list.listModel()), (QStringList{"螺丝", "垫片"}));
        }
        // Shows the whole list again, so the next check proves that the new dialog reapplies the
        // stored condition itself.
        list.showList({});
        {
            // A new opening searches with the last condition of the run at once.
            TfrmSelectCangku again(&list);
            again.show();
            again.searchButtonClick();
            QCOMPARE(names(list.listModel()), (QStringList{"螺丝", "垫片"}));
            // Its first term starts a new condition.
            again.findChild<QComboBox *>("ComboBox2")->setCurrentText("编号");
            again.findChild<QComboBox *>("ComboBox3")->setCurrentText("等于(=)");
            again.findChild<QLineEdit *>("Edit1")->setText("A2");
            again.addButtonClick();
            // The new term replaced the old condition: 编号 = A2 lists only 螺母.
            again.searchButtonClick();
            QCOMPARE(names(list.listModel()), QStringList{"螺母"});
        }
        QVERIFY(p.verifyDone());
    }

    void menuEntries()
    {
        TestDb t;
        // Both menu entries have handlers. HelpAboutItem opens and shows frmCangKu, and N8 opens
        // frmWangLaiDanWei.
        QVERIFY(menuHandler("HelpAboutItem"));
        QVERIFY(menuHandler("N8"));
        menuHandler("HelpAboutItem")();
        QVERIFY(frmCangKu);
        QVERIFY(frmCangKu->isVisible());
        menuHandler("N8")();
        QVERIFY(frmWangLaiDanWei);
        // cleanup deletes only the filter dialog, so both windows opened here are deleted by the
        // test itself.
        delete frmCangKu.data();
        delete frmWangLaiDanWei.data();
    }
};

ORV_DB_TEST_MAIN(TestGoodsList)
#include "tst_db_goodslist.moc"
