// 采购审核: the pending orders and the current one, header fields saved on leaving, lines added,
// edited and deleted through the picker and the editor with the total following, the pass into a
// purchase bill (also when another client passed first, and from two clients at once), the
// cancellation, the search and the prints.
#include "auditlines.h"
#include "purchasefixture.h"
#include "scriptedprompt.h"

#include "common/clock.h"
#include "data/dataset.h"
#include "goods/frmmdf.h"
#include "goods/frmselectfit.h"
#include "goods/listmodel.h"
#include "partners/staffcombo.h"
#include "purchasing/frmpuchaud.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

using namespace orv;
using namespace orv::test;
using namespace purchasetest;

namespace {

// A click on the window's button of that name, as the operator's.
void click(QWidget *window, const char *name)
{
    // QVERIFY2 returns from this void helper when no button of that name exists, so the click is
    // skipped and the test is already marked failed.
    auto *b = window->findChild<QToolButton *>(name);
    QVERIFY2(b, name);
    b->click();
}

// The order's visible number and the ID that joins the header in 采购订单 to its lines in 采购订单明细.
struct Order {
    QString number, id;
};

// A pending order as the order window saves it.
Order addOrder(TestDb &t, const QString &supplier, const QList<Line> &lines, const QString &memo = QString())
{
    // The lines go through the same grid and save path as the order window, so the stored total
    // and line columns match what the window itself would write.
    GoodsLineGrid grid;
    // The grid fill works from the shared G.gRepFit.TargetRow. It is zeroed before the fill, and
    // again after the save, so the window under test starts from row 0 too.
    G.gRepFit.TargetRow = 0;
    fill(grid, lines);
    OrderHeader h;
    h.date = "2026-03-01";
    h.manager = "张三";
    h.supplier = supplier;
    h.memo = memo;
    h.invoicer = "003.王五";
    h.applicant = "002.李四";
    // save returns the number and ID it assigned. The header fields set above, with the fixed date
    // 2026-03-01, are what later tests compare against.
    PurchaseOrders orders(t.conn());
    const auto saved = orders.save(h, savedLines(grid));
    G.gRepFit.TargetRow = 0;
    return {saved.number, saved.id};
}

QString state(TestDb &t, const QString &id)
{
    // 当前状态 is the order's state column, holding 待审核, 已审核 or 取消 as the tests below use them.
    return t.scalar("select 当前状态 from 采购订单 where ID = ?", {id}).toString();
}

QStringList orderRows(TestDb &t) { return t.rowTexts("select * from 采购订单 order by 流水号"); }

// Another client passes the order the window shows.
bool passElsewhere(TestDb &t, const QString &id)
{
    // The second client is a separate connection, so this pass commits outside the window's own
    // connection, as another workstation's would.
    auto second = t.secondClient();
    // pass yields something testable as true only when it passed the order. The converted result
    // tells the caller whether the other client actually won.
    return bool(PurchaseOrders(*second).pass(id, {QString(), "别人", "张三", "", "", today()}));
}

// The operator leaves a header field for the search box.
void leaveField(QWidget *window, const char *field)
{
    // Qt delivers focus events only inside the active window. Without this, moving focus would not
    // fire the field's leave handler that saves the column.
    QApplication::setActiveWindow(window);
    window->findChild<QWidget *>(field)->setFocus();
    // Moving focus from the field to the search box is the "leave" that makes the window save or
    // validate that field.
    window->findChild<QWidget *>("EditContent")->setFocus();
}

} // namespace

class TestPuchAud : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerTables();
        startEngine();
    }
    void init()
    {
        resetProgramState();
    }
    void cleanup()
    {
        // frmMdf and frmSelectFit are global window pointers that a test may have created through
        // the picker or editor. Deleting them here keeps the next test from reusing a stale
        // window.
        delete frmMdf.data();
        delete frmSelectFit.data();
        // A null QDateTime unpins the clock, so a time pinned by one test does not leak into the
        // next.
        Clock::pin(QDateTime());
    }

    void pendingOrders()
    {
        TestDb t;
        const Order one = addOrder(t, "DW1.甲厂", {kA, kB}, "第一张");
        const Order two = addOrder(t, "DW2.乙厂", {kB});
        // Passing the second order drops it from the pending list, leaving two pending orders.
        t.exec("update 采购订单 set 当前状态 = '已审核' where ID = ?", {two.id});
        const Order three = addOrder(t, "DW3.丙厂", {kA});
        ScriptedPrompt p;
        TfrmPuchAud w;
        w.show();
        // The approved order is excluded, so only orders one and three are listed.
        QCOMPARE(w.orderModel()->dataRowCount(), 2);
        // An order's number, header and total; its state, clerks and approval are not shown.
        QStringList shown;
        for (int c = 0; c < w.orderModel()->columnCount(); ++c)
            if (!w.orderGrid()->isColumnHidden(c))
                shown << w.orderModel()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(shown, (QStringList{"单据编号", "日期", "负责人", "供应商", "金额合计", "备注"}));
        // The first pending order becomes current on opening, and the global G.gPuchDocID follows
        // it so other windows see the same order.
        QCOMPARE(w.currentOrderID(), one.id);
        QCOMPARE(G.gPuchDocID, one.id);
        QCOMPARE(edit(&w, "EditGongMan")->text(), QString("DW1.甲厂"));
        QCOMPARE(edit(&w, "EditDate")->text(), QString("2026-03-01"));
        QCOMPARE(edit(&w, "EditMemo")->text(), QString("第一张"));
        QCOMPARE(w.findChild<QComboBox *>("ComboBoxman")->currentText(), QString("张三"));
        QCOMPARE(w.lineModel()->dataRowCount(), 2);
        QVERIFY(w.lineGrid()->isColumnHidden(w.lineModel()->fieldIndex("流水号")));
        // Row 1 is the third order, because the second, already approved, is not listed.
        clickRow(&w, "DBGrid1", 1);
        QCOMPARE(w.currentOrderID(), three.id);
        QCOMPARE(w.lineModel()->dataRowCount(), 1);
        QVERIFY(p.verifyDone());
    }

    void search_data()
    {
        // item is the ComboBoxQuery index: 0 shows all, 1 searches by number, 2 by supplier, 3 by
        // manager.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("found");
        QTest::newRow("by number") << 1 << "-002" << 1;
        QTest::newRow("by supplier, any letter case") << 2 << "dw2" << 1;
        // Every order from addOrder has the manager 张三, so "张" matches both.
        QTest::newRow("by manager") << 3 << "张" << 2;
        QTest::newRow("show all ignores the text") << 0 << "nothing" << 2;
        // The text is bound as a value: the quote matches nothing, and the table is still there
        // for later tests.
        QTest::newRow("nothing found") << 2 << "'; drop table 采购订单; --" << 0;
    }
    void search()
    {
        QFETCH(int, item);
        QFETCH(QString, text);
        QFETCH(int, found);
        TestDb t;
        addOrder(t, "DW1.甲厂", {kA});
        addOrder(t, "DW2.乙厂", {kB});
        TfrmPuchAud w;
        w.show();
        w.findChild<QComboBox *>("ComboBoxQuery")->setCurrentIndex(item);
        edit(&w, "EditContent")->setText(text);
        QCOMPARE(w.orderModel()->dataRowCount(), found);
        // With no match there is no current order, and the line grid must be emptied rather than
        // keep the last order's lines.
        QCOMPARE(w.currentOrderID().isEmpty(), found == 0);
        if (found == 0)
            QCOMPARE(w.lineModel()->dataRowCount(), 0);
    }

    // Leaving a field writes that column at once; a picked supplier only when the field is left.
    void headerFields()
    {
        TestDb t;
        const Order o = addOrder(t, "DW1.甲厂", {kA});
        ScriptedPrompt p;
        TfrmPuchAud w;
        w.show();
        // setField changes only the shown supplier. The stored column stays DW1.甲厂 until the field
        // is left.
        QVERIFY(w.setField(FieldRole::Supplier, QString(), "DW7.新厂"));
        QCOMPARE(t.scalar("select 供应商 from 采购订单").toString(), QString("DW1.甲厂"));
        leaveField(&w, "EditGongMan");
        QCOMPARE(t.scalar("select 供应商 from 采购订单").toString(), QString("DW7.新厂"));
        edit(&w, "EditMemo")->setText("改过");
        leaveField(&w, "EditMemo");
        w.findChild<StaffCombo *>("ComboBoxman")->setText("李四");
        leaveField(&w, "ComboBoxman");
        // A chosen date arrives through the shared G.gDateAndTime and a WM_DATE_CHOSEN message, as
        // from the date picker.
        G.gDateAndTime.Date = "2026-03-09";
        QVERIFY(SendMessage(&w, WM_DATE_CHOSEN));
        QCOMPARE(edit(&w, "EditDate")->text(), QString("2026-03-09"));
        leaveField(&w, "EditDate");
        DataSet q(&t.conn());
        q.setSql("select 供应商, 备注, 负责人, 日期 from 采购订单 where ID = ?");
        q.addBindValue(o.id);
        q.open();
        QCOMPARE(q.fields(1).asString(), QString("改过"));
        QCOMPARE(q.fields(2).asString(), QString("李四"));
        QCOMPARE(q.fields(3).asString(), QString("2026-03-09"));
        // A date that is no date is refused and not stored.
        edit(&w, "EditDate")->setText("下周");
        // Leaving an unparseable date raises this message through the scripted prompt, and the
        // stored date keeps its last valid value.
        p.expectMessage("日期不是有效的日期");
        leaveField(&w, "EditDate");
        QVERIFY(p.verifyDone());
        QCOMPARE(t.scalar("select 日期 from 采购订单").toString(), QString("2026-03-09"));
    }

    // 新建 through the picker and editor, 修改 in the editor, 删除 (each by its button): the total
    // follows each time.
    void lineChanges()
    {
        TestDb t;
        const qint64 goods = addGoods(t, {{"编号", "HP9"}, {"名称", "扳手"}, {"仓位", "一号库"}, {"进货价", 8},
                                          {"换算比率", 1}});
        addGoods(t, {{"编号", "A"}, {"名称", "甲"}, {"仓位", "一号库"}, {"进货价", 3}, {"换算比率", 1}});
        const Order o = addOrder(t, "DW1.甲厂", {kA});
        ScriptedPrompt p;
        TfrmPuchAud w;
        w.show();
        // The total is read from the stored header after each step, not from the grid, so it
        // checks what the window actually wrote.
        auto total = [&] { return t.scalar("select 金额合计 from 采购订单 where ID = ?", {o.id}).toDouble(); };
        QCOMPARE(total(), 6.0);
        // The prompt answers modals in the order scripted: the picker picks HP9, then the editor
        // sets quantity 3, giving 3 × 8 = 24 and a total of 6 + 24 = 30.
        expectAuditPick(p, goods);
        expectEditedQty(p, "3");
        click(&w, "SpeedButtonnew");
        QCOMPARE(w.lineModel()->dataRowCount(), 2);
        QCOMPARE(total(), 30.0);
        // A new line is stored under the current order's ID, which ties it to that order.
        QCOMPARE(t.scalar("select ID from 采购订单明细 where 编号 = 'HP9'").toString(), o.id);

        // 修改 the first line: the list stays on that line.
        w.lineGrid()->setCurrentIndex(w.lineModel()->index(0, w.lineModel()->fieldIndex("编号")));
        // Row 0 is the original line, priced 3. Quantity 10 makes it 30, and with HP9's 24 the
        // total is 54.
        expectEditedQty(p, "10");
        click(&w, "SpeedButtonMdf");
        QCOMPARE(total(), 54.0);
        QCOMPARE(w.lineGrid()->currentIndex().row(), 0);

        for (int i = 0; i < 2; ++i) {
            w.lineGrid()->setCurrentIndex(w.lineModel()->index(0, w.lineModel()->fieldIndex("编号")));
            // Each delete asks for confirmation first. Answering Yes twice removes both lines and
            // brings the total to 0.
            p.expectMessage("删除后将不能恢复你确定要继续吗?", QMessageBox::Yes, "系统提示");
            click(&w, "SpeedButtonDel");
        }
        QVERIFY(p.verifyDone());
        QCOMPARE(w.lineModel()->dataRowCount(), 0);
        QCOMPARE(total(), 0.0);
    }

    // A line's delete and the order's total go together: refused, both stay; else both change.
    void deleteLineWithTotal()
    {
        TestDb t;
        const Order o = addOrder(t, "DW1.甲厂", {kA, {"B", "乙", "一号库", "1", "4"}});
        auto lines = [&] { return t.scalar("select count(*) from 采购订单明细 where ID = ?", {o.id}).toInt(); };
        auto total = [&] { return t.scalar("select 金额合计 from 采购订单 where ID = ?", {o.id}).toDouble(); };
        const qint64 first = t.scalar("select min(流水号) from 采购订单明细 where ID = ?", {o.id}).toLongLong();
        const double whole = total();
        // The trigger makes every update of 采购订单 fail, so the total update inside deleteLine fails
        // after the line delete has been attempted.
        if (t.isPostgres()) {
            // PostgreSQL needs a trigger function and then a trigger. SQLite takes the raise
            // inline in the trigger body.
            t.conn().exec("create function refuse_total() returns trigger as $$ begin raise exception 'refused'; "
                          "end $$ language plpgsql");
            t.conn().exec("create trigger refuse_total before update on 采购订单 for each row "
                          "execute function refuse_total()");
        } else {
            t.conn().exec("create trigger refuse_total before update on 采购订单 "
                          "begin select raise(abort, 'refused'); end");
        }
        PurchaseOrders orders(t.conn());
        // deleteLine must throw DbError and roll back. No transaction stays open, and both the
        // line count and the total are unchanged.
        QVERIFY_THROWS_EXCEPTION(DbError, orders.deleteLine(o.id, first));
        QVERIFY(!t.conn().inTransaction());
        QCOMPARE(lines(), 2);
        QCOMPARE(total(), whole);

        // PostgreSQL's drop trigger needs the table name; SQLite's does not.
        t.conn().exec("drop trigger refuse_total" + QString(t.isPostgres() ? " on 采购订单" : ""));
        QVERIFY(orders.deleteLine(o.id, first));
        QCOMPARE(lines(), 1);
        // Deleting the first line, amount 6, from a total of 10 leaves 4.
        QCOMPARE(total(), 4.0);
        // A line of another order is not this order's to delete.
        const Order other = addOrder(t, "DW2.乙厂", {kA});
        const qint64 foreign = t.scalar("select 流水号 from 采购订单明细 where ID = ?", {other.id}).toLongLong();
        // The line number belongs to the other order. The call deletes nothing, and this order's
        // total stays 4.
        orders.deleteLine(o.id, foreign);
        QCOMPARE(t.scalar("select count(*) from 采购订单明细 where ID = ?", {other.id}).toInt(), 1);
        QCOMPARE(total(), 4.0);
    }

    void pass_data()
    {
        QTest::addColumn<bool>("printTicked");
        QTest::newRow("without print") << false;
        QTest::newRow("printed") << true;
    }
    void pass()
    {
        QFETCH(bool, printTicked);
        TestDb t;
        const Order o = addOrder(t, "DW1.甲厂", {kA, kB}, "第一张");
        const Order other = addOrder(t, "DW2.乙厂", {kB});
        ScriptedPrompt p;
        TfrmPuchAud w;
        w.show();
        // What the window shows goes into the bill, stored or not.
        edit(&w, "EditGongMan")->setText("DW5.改后");
        w.findChild<StaffCombo *>("ComboBox1")->setText("赵审核");
        w.findChild<QCheckBox *>("CheckBox1")->setChecked(printTicked);
        p.expectMessage("审核完毕,采购单通过");
        // The pass reads the window's shown fields, the approver in ComboBox1 and the print box,
        // then writes the bill.
        w.SpeedButton5Click();
        QVERIFY(p.verifyDone());

        QCOMPARE(state(t, o.id), QString("已审核"));
        // The approver and approval date go onto the order; its stored supplier stays as saved.
        QCOMPARE(t.scalar("select 审核人 from 采购订单 where ID = ?", {o.id}).toString(), QString("赵审核"));
        QCOMPARE(t.scalar("select 审核日期 from 采购订单 where ID = ?", {o.id}).toString(), today());
        QCOMPARE(t.scalar("select 供应商 from 采购订单 where ID = ?", {o.id}).toString(), QString("DW1.甲厂"));
        DataSet b(&t.conn());
        b.setSql("select 单据编号,日期,负责人,供应商,金额合计,ID,备注,当前状态,开票员,申请人 from 采购单");
        b.open();
        QCOMPARE(b.recordCount(), 1);
        QStringList bill;
        for (int i = 0; i < b.fieldCount(); ++i)
            bill << b.fields(i).asString();
        // The bill's total 16 is the stored 6 + 10. The clerks, ID and memo are copied from the
        // order, and the supplier from the window.
        QCOMPARE(bill, (QStringList{"CG-260307-001", today(), "张三", "DW5.改后", "16", o.id, "第一张", "已审核", "003.王五",
                                    "002.李四"}));
        QCOMPARE(t.scalar("select count(*) from 采购明细 where ID = ?", {o.id}).toInt(), 2);
        // Each bill line must match an order line on ID, goods, quantity, amount, supplier and
        // ratio, so two matches means both lines were copied.
        QCOMPARE(t.scalar("select count(*) from 采购明细 a join 采购订单明细 b on a.ID = b.ID and a.编号 = b.编号 and "
                          "a.数量 = b.数量 and a.金额 = b.金额 and a.供应商 = b.供应商 and a.换算比率 = b.换算比率")
                     .toInt(),
                 2);
        // The other order is current now.
        QCOMPARE(w.orderModel()->dataRowCount(), 1);
        // After the pass the list is read again; the passed order is gone and the remaining one is
        // current.
        QCOMPARE(w.currentOrderID(), other.id);

        QCOMPARE(w.lastPrint().printed, printTicked);
        if (printTicked) {
            QCOMPARE(w.lastPrint().dataBands.size(), 2);
            QCOMPARE(printed(w.report(), "Memo1"), QStringList{"我的公司采购单"});
            QCOMPARE(printed(w.report(), "Memo9"), QStringList{"CG-260307-001"});
            QCOMPARE(printed(w.report(), "Memo3"), QStringList{"DW5.改后"});
            // The quantities of the two lines, 2 and 4, sum to 6 in this slot.
            QCOMPARE(printed(w.report(), "Memo26"), QStringList{"6"});
            QCOMPARE(printed(w.report(), "Memo30"), QStringList{"申请人:002.李四"});
        }
    }

    // Passed or cancelled meanwhile by another client: the operator is told, nothing is
    // written, the list follows.
    void passedElsewhere()
    {
        TestDb t;
        const Order o = addOrder(t, "DW1.甲厂", {kA});
        ScriptedPrompt p;
        TfrmPuchAud w;
        w.show();
        auto second = t.secondClient();
        PurchaseOrders elsewhere(*second);
        // The other client passes first, so the window's view of the order is stale when its pass
        // runs.
        QVERIFY(elsewhere.pass(o.id, {QString(), "别人", "张三", "DW1.甲厂", "", today()}));
        p.expectMessage("该采购订单已审核或已取消");
        w.SpeedButton5Click();
        QVERIFY(p.verifyDone());
        // The window writes nothing: the one bill and one line are the other client's.
        QCOMPARE(t.scalar("select count(*) from 采购单").toInt(), 1);
        QCOMPARE(t.scalar("select count(*) from 采购明细").toInt(), 1);
        // The approver stays the other client's, so the window did not overwrite the order.
        QCOMPARE(t.scalar("select 审核人 from 采购订单").toString(), QString("别人"));
        QCOMPARE(w.orderModel()->dataRowCount(), 0);
        QVERIFY(w.currentOrderID().isEmpty());
        // Nor is a passed order cancelled.
        QVERIFY(!elsewhere.cancel(t.scalar("select 流水号 from 采购订单").toLongLong()));
        QCOMPARE(state(t, o.id), QString("已审核"));

        const Order other = addOrder(t, "DW1.甲厂", {kA});
        // search reloads the pending list, making the newly added order current.
        w.search();
        QCOMPARE(w.currentOrderID(), other.id);
        QVERIFY(elsewhere.cancel(t.scalar("select 流水号 from 采购订单 where ID = ?", {other.id}).toLongLong()));
        // The window still asks for confirmation before finding the order already cancelled
        // elsewhere.
        p.expectMessage("您确定要取消吗?", QMessageBox::Yes, "系统提示");
        p.expectMessage("该采购订单已审核或已取消");
        w.SpeedButton6Click();
        QVERIFY(p.verifyDone());
        QCOMPARE(w.orderModel()->dataRowCount(), 0);
    }

    // An order passed by another client while the window shows it keeps its lines and header: a
    // line delete or a header save writes nothing, and the list follows.
    void passedElsewhereKeepsTheOrder()
    {
        TestDb t;
        const Order o = addOrder(t, "DW1.甲厂", {kA, kB}, "第一张");
        const Order next = addOrder(t, "DW2.乙厂", {kB}, "第二张");
        auto lines = [&] { return t.rowTexts("select * from 采购订单明细 order by 流水号"); };
        ScriptedPrompt p;
        TfrmPuchAud w;
        w.show();
        QCOMPARE(w.lineModel()->text(0, "ID"), o.id);
        QVERIFY(passElsewhere(t, o.id));
        const QStringList ordersBefore = orderRows(t), linesBefore = lines();

        w.lineGrid()->setCurrentIndex(w.lineModel()->index(0, w.lineModel()->fieldIndex("编号")));
        p.expectMessage("删除后将不能恢复你确定要继续吗?", QMessageBox::Yes, "系统提示");
        p.expectMessage("该单据已不在待审核列表中");
        // The delete is confirmed, then refused as not pending. Neither lines nor header change,
        // and the window moves to the next pending order.
        w.deleteLine();
        QVERIFY(p.verifyDone());
        QCOMPARE(lines(), linesBefore);
        QCOMPARE(orderRows(t), ordersBefore);
        QCOMPARE(w.currentOrderID(), next.id);

        PurchaseOrders orders(t.conn());
        const qint64 line = t.scalar("select min(流水号) from 采购订单明细 where ID = ?", {o.id}).toLongLong();
        // The same guard holds without the window: a line delete and a field save on a passed
        // order both return false and write nothing.
        QVERIFY(!orders.deleteLine(o.id, line));
        QVERIFY(!orders.saveField(o.id, OrderField::Memo, "改过"));
        QCOMPARE(lines(), linesBefore);
        QCOMPARE(orderRows(t), ordersBefore);
    }

    // A field left after another client passed the order: the order that becomes current shows
    // its own fields, not those typed for the passed one, and leaving them writes nothing new.
    void fieldLeftAfterPassElsewhere()
    {
        TestDb t;
        const Order o = addOrder(t, "DW1.甲厂", {kA}, "第一张");
        const Order next = addOrder(t, "DW2.乙厂", {kB}, "第二张");
        ScriptedPrompt p;
        TfrmPuchAud w;
        w.show();
        QCOMPARE(w.currentOrderID(), o.id);
        QVERIFY(passElsewhere(t, o.id));
        const QStringList before = orderRows(t);

        edit(&w, "EditMemo")->setText("改过");
        // Leaving the memo is refused for the passed order, and the typed text is dropped rather
        // than carried to the next order.
        p.expectMessage("该单据已不在待审核列表中");
        leaveField(&w, "EditMemo");
        QCOMPARE(w.currentOrderID(), next.id);
        QCOMPARE(edit(&w, "EditMemo")->text(), QString("第二张"));
        QCOMPARE(edit(&w, "EditGongMan")->text(), QString("DW2.乙厂"));
        // The supplier shown is the next order's stored one, so leaving it writes no change.
        leaveField(&w, "EditGongMan");
        QCOMPARE(orderRows(t), before);
        QVERIFY(p.verifyDone());
    }

    void passFromTwoClientsAtOnce()
    {
        TestDb t;
        const Order o = addOrder(t, "DW1.甲厂", {kA, kB});
        // Each client appends only to its own slot, so the two runs never share a list.
        QStringList numbers[2];
        // runClients runs the closure once per connection, concurrently, and reports any error as
        // text.
        const QString failure = runClients(t, 2, [&](int n, Connection &conn) {
            PurchaseOrders orders(conn);
            if (const auto no = orders.pass(o.id, {QString(), QString("审核%1").arg(n), "张三", "DW1.甲厂", "", today()}))
                numbers[n] << *no;
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Exactly one of the two passes returns a bill number; the other finds the order already
        // passed.
        QCOMPARE(numbers[0].size() + numbers[1].size(), 1);
        QCOMPARE(t.scalar("select count(*) from 采购单").toInt(), 1);
        QCOMPARE(t.scalar("select count(*) from 采购明细").toInt(), 2);
        QCOMPARE(state(t, o.id), QString("已审核"));
    }

    void cancel()
    {
        TestDb t;
        const Order o = addOrder(t, "DW1.甲厂", {kA}, "备注一");
        ScriptedPrompt p;
        TfrmPuchAud w;
        w.show();
        // Answering No leaves the order pending.
        p.expectMessage("您确定要取消吗?", QMessageBox::No, "系统提示");
        click(&w, "SpeedButton6");
        QCOMPARE(state(t, o.id), QString("待审核"));
        p.expectMessage("您确定要取消吗?", QMessageBox::Yes, "系统提示");
        click(&w, "SpeedButton6");
        QVERIFY(p.verifyDone());
        QCOMPARE(state(t, o.id), QString("取消"));
        QCOMPARE(w.orderModel()->dataRowCount(), 0);
        QCOMPARE(w.lineModel()->dataRowCount(), 0);
        // After cancelling the last order the panel is empty and takes nothing; a pass finds
        // nothing to pass.
        QCOMPARE(edit(&w, "EditMemo")->text(), QString());
        // With no order left the memo field is disabled, so nothing can be typed into a missing
        // order.
        QVERIFY(!edit(&w, "EditMemo")->isEnabled());
        // A pass with no current order writes no bill.
        w.SpeedButton5Click();
        QCOMPARE(t.scalar("select count(*) from 采购单").toInt(), 0);
    }

    // A remark longer than a report file's 16-bit text lengths prints whole like any other.
    void printOrder_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::newRow("remark") << "第一张";
        // 35,000 characters of two bytes each make 70,000 bytes, above 65,535, the largest 16-bit
        // length.
        QTest::newRow("remark of 70,000 bytes") << QString(35000, QChar(0x5907)); // 备, two bytes each
    }
    void printOrder()
    {
        QFETCH(QString, remark);
        TestDb t;
        addOrder(t, "DW1.甲厂", {kA, kB}, remark);
        ScriptedPrompt p;
        TfrmPuchAud w;
        w.show();
        // This edit is never left, so the print shows the stored supplier, not the typed one.
        edit(&w, "EditGongMan")->setText("没离开的改动");
        click(&w, "SpeedButton3");
        QVERIFY(p.verifyDone());
        // The remark may print in several pieces split by line breaks. Joining them and removing
        // the breaks must give the whole remark back.
        QCOMPARE(printed(w.report(), "Memo7").join(QString()).remove('\n'), remark);
        const PrintRun &run = w.lastPrint();
        QCOMPARE(run.bands,
                 (QStringList{"报表标题1", "主项头1", "主项头3", "主项数据1", "主项数据1", "主项脚1", "页脚1"}));
        QCOMPARE(run.dataBands.value(1), (QStringList{"乙", "规格", "2", "4", "个", "2.5", "10"}));
        QCOMPARE(printed(w.report(), "Memo1"), QStringList{"我的公司采购订单"});
        // The order as stored.
        QCOMPARE(printed(w.report(), "Memo3"), QStringList{"DW1.甲厂"});
        // The stored total 6 + 10 = 16; Memo25 sums the lines' auxiliary quantities, 1 + 2 = 3.
        QCOMPARE(printed(w.report(), "Memo27"), QStringList{"16"});
        QCOMPARE(printed(w.report(), "Memo25"), QStringList{"3"});
        QCOMPARE(printed(w.report(), "Memo28"), QStringList{"开票员:003.王五"});
        // Shown again after the preview.
        QCOMPARE(edit(&w, "EditGongMan")->text(), QString("DW1.甲厂"));
    }

    // An error of the engine while printing is told; the window goes on and prints again.
    void printFailureIsTold()
    {
        TestDb t;
        addOrder(t, "DW1.甲厂", {kA, kB}, "第一张");
        TfrmPuchAud w;
        w.show();
        edit(&w, "EditGongMan")->setText("没离开的改动");
        // std::exchange installs a preview hook that throws and keeps the real one for restoring.
        const auto kept = std::exchange(TfrReport::PreviewHook, [](TfrReport &, const QString &) {
            throw std::runtime_error("预览窗口不能打开");
        });
        {
            ScriptedPrompt p;
            p.expectMessage("打印失败：预览窗口不能打开", QMessageBox::Ok, "错误");
            w.SpeedButton3Click();
            // The hook is restored before the check, so even a failing check leaves the real
            // preview for the second print.
            TfrReport::PreviewHook = kept;
            QVERIFY(p.verifyDone());
        }
        // The failed print leaves no rendered pages, and the shown supplier is reset to the stored
        // one.
        QCOMPARE(w.report().EMFPages().Count(), 0);
        QCOMPARE(edit(&w, "EditGongMan")->text(), QString("DW1.甲厂"));
        ScriptedPrompt p;
        // A second print with the real preview succeeds, showing that the window recovered from
        // the error.
        w.SpeedButton3Click();
        QVERIFY(p.verifyDone());
        QCOMPARE(printed(w.report(), "Memo3"), QStringList{"DW1.甲厂"});
    }
};

// ORV_DB_TEST_MAIN supplies the test program's main for TestPuchAud, running its slots against the
// test database.
ORV_DB_TEST_MAIN(TestPuchAud)
#include "tst_db_puchaud.moc"
