// The goods picker: its list and search, the line it builds, the hand-over to a receiving window
// as the document windows will receive it (merge of a goods already in the grid), dropped lines,
// and the audit mode's inserts with the line editor.
#include "docreceiver.h"
#include "goodsfixture.h"
#include "scriptedprompt.h"

#include "goods/frmmdf.h"
#include "goods/frmselectfit.h"
#include "goods/goodspick.h"
#include "goods/goodsschema.h"
#include "goods/listmodel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace orv;
using namespace orv::test;
using goodstest::addGoods;

namespace {
// The line editor as the receiver opens it: closed without a change.
int cancelEditor(QDialog *) { return int(QDialog::Rejected); }

// Sets the picker globals that every test sets before building a picker. As lineBuilding shows,
// price 1 takes the sale price and 2 the purchase price; as listAndSearch shows, filter 2 lists
// only goods below warning stock. View and action are always 2 and 1.
void pickerModes(int caller, int price = 2, int filter = 1)
{
    G.gFitCaller = caller;
    G.gFitView = 2;
    G.gFitAction = 1;
    G.gFitFilter = filter;
    G.gFitPrice = price;
}

// Makes the list row of a goods current and picks it.
void pickRow(TfrmSelectFit &w, qint64 rowNo)
{
    // findRow gives a negative row when no row has that 流水号. QVERIFY then leaves only this helper;
    // the test goes on but is marked failed.
    const int row = w.listModel()->findRow("流水号", QString::number(rowNo));
    // Stops before picking, so a missing goods never picks whatever row happens to be current.
    QVERIFY(row >= 0);
    w.setCurrentRow(row);
    w.pick();
}

// Child widget lookups by object name; each returns null when no child of that type and name
// exists.
QLabel *label(QWidget *w, const char *name) { return w->findChild<QLabel *>(name); }
QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
} // namespace

class TestGoodsPicker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The goods schema and the document tables are registered once for the class.
        registerGoodsSchema();
        goodstest::registerDocumentTables();
    }
    // Picks write G.gRepFit and the picker modes, so each test starts from default globals.
    void init() { G = AppGlobals{}; }
    void cleanup()
    {
        // Deletes any picker or line editor that the globals still refer to.
        delete frmSelectFit.data();
        delete frmMdf.data();
    }

    // 辅助数量 is 1 divided by the ratio, at four decimals: 1/3 = 0.3333 and 1/24 = 0.041666… =
    // 0.0417. Ratio 0 gives 1 and no ratio gives 0. Price mode 2 takes 进货价 10, and mode 1 takes
    // 出货价 15, or 0 when there is none. Amount is quantity 1 × price.
    void lineBuilding_data()
    {
        QTest::addColumn<QVariant>("ratio");
        QTest::addColumn<QVariant>("salePrice");
        QTest::addColumn<int>("fitPrice");
        QTest::addColumn<QString>("auxQty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amount");
        const QVariant null;
        QTest::newRow("ratio 4, purchase") << QVariant(4) << QVariant(15) << 2 << "0.25" << "10" << "10";
        QTest::newRow("ratio 4, sales") << QVariant(4) << QVariant(15) << 1 << "0.25" << "15" << "15";
        // 辅助数量 as stored, at four decimals, in the grid and in the line editor (货品信息) alike.
        QTest::newRow("ratio 3") << QVariant(3) << QVariant(15) << 2 << "0.3333" << "10" << "10";
        QTest::newRow("ratio 24: one of a box of 24") << QVariant(24) << QVariant(15) << 2 << "0.0417" << "10" << "10";
        QTest::newRow("ratio 0") << QVariant(0) << QVariant(15) << 2 << "1" << "10" << "10";
        QTest::newRow("no ratio") << null << QVariant(15) << 2 << "0" << "10" << "10";
        QTest::newRow("no sale price") << QVariant(4) << null << 1 << "0.25" << "0" << "0";
        QTest::newRow("fractional price") << QVariant(0.5) << QVariant(2.35) << 1 << "2" << "2.35" << "2.35";
    }

    void lineBuilding()
    {
        QFETCH(QVariant, ratio);
        QFETCH(QVariant, salePrice);
        QFETCH(int, fitPrice);
        QFETCH(QString, auxQty);
        QFETCH(QString, price);
        QFETCH(QString, amount);
        TestDb t;
        const qint64 row = addGoods(t, {{"编号", "HP1"}, {"名称", "钢管"}, {"规格", "Φ20"}, {"类别", "五金"},
                                         {"单位", "根"}, {"辅助单位", "箱"}, {"条码", "690"}, {"仓位", "一号库"},
                                         {"供应商", "DW1.甲"}, {"进货价", 10}, {"出货价", salePrice},
                                         {"换算比率", ratio}, {"库存", 7}, {"ID", "GID1"}});
        ScriptedPrompt p;
        DocReceiver receiver(1);
        pickerModes(1, fitPrice);
        TfrmSelectFit w(&receiver);
        w.show();
        QString editorAux; // the line editor's 辅助数量 as it opens on the line
        // The pick opens the line editor modally. Its Edit2 holds 辅助数量, and rejecting closes it
        // without a change.
        p.expectModal([&editorAux](QDialog *d) {
            QCoreApplication::processEvents();
            editorAux = d->findChild<QLineEdit *>("Edit2")->text();
            return int(QDialog::Rejected);
        });
        pickRow(w, row);
        QVERIFY(p.verifyDone());
        QCOMPARE(editorAux, auxQty);
        // Exactly one line reaches the receiver.
        QCOMPARE(receiver.arrived.size(), 1);
        const repairFit &f = receiver.arrived.first();
        QCOMPARE(f.GoodsNo, QString("HP1"));
        QCOMPARE(f.GoodsName, QString("钢管"));
        QCOMPARE(f.Spec, QString("Φ20"));
        QCOMPARE(f.Unit, QString("根"));
        QCOMPARE(f.AuxUnit, QString("箱"));
        QCOMPARE(f.Qty, QString("1"));
        QCOMPARE(f.AuxQty, auxQty);
        QCOMPARE(f.Price, price);
        QCOMPARE(f.Amount, amount);
        QCOMPARE(f.PurchasePrice, QString("10"));
        // Ratio carries the ratio in generalNumber form, or stays empty when the goods has none.
        QCOMPARE(f.Ratio, ratio.isNull() ? QString() : generalNumber(ratio.toDouble()));
        QCOMPARE(f.GoodsID, QString("GID1"));
        QCOMPARE(f.Barcode, QString("690"));
        QCOMPARE(f.Place, QString("一号库"));
        QCOMPARE(f.Supplier, QString("DW1.甲"));
        QCOMPARE(f.Category, QString("五金"));
        QCOMPARE(f.GoodsRowNo, QString::number(row));
        QCOMPARE(f.Stock, QString("7"));
        // The first line goes to grid row 1.
        QCOMPARE(f.TargetRow, 1);
        // Once the line is handed over, nothing stays staged in the picker.
        QVERIFY(w.staged().isEmpty());
        // Grid column 9 shows the line's amount.
        QCOMPARE(receiver.lines.cell(1, 9), amount);
    }

    void mergeIntoTheReceiversGrid()
    {
        TestDb t;
        const qint64 a = addGoods(t, {{"编号", "A"}, {"名称", "甲"}, {"仓位", "一号库"}, {"进货价", 2}, {"换算比率", 1}});
        const qint64 b = addGoods(t, {{"编号", "B"}, {"名称", "乙"}, {"仓位", "一号库"}, {"进货价", 3}, {"换算比率", 1}});
        // a2 shares 编号 and 名称 with a, but sits at 二号库.
        const qint64 a2 = addGoods(t, {{"编号", "A"}, {"名称", "甲"}, {"仓位", "二号库"}, {"进货价", 2}, {"换算比率", 1}});
        ScriptedPrompt p;
        DocReceiver receiver(3);
        pickerModes(2);
        TfrmSelectFit w(&receiver);
        w.show();
        QStringList editorOn;
        // Each pick opens the editor in mode 3. It records the 编号@仓位 from the editor's labels, so
        // the order of lines opened can be checked.
        auto noteEditor = [&](QDialog *d) {
            editorOn << label(d, "Label2")->text() + "@" + label(d, "Label14")->text();
            MCOMPARE(G.gMdfMode, 3);
            MVERIFY(!edit(d, "Edit5")->isVisibleTo(d)); // no discount row outside the sales bill
            return int(QDialog::Rejected);
        };
        // Four picks each open the editor, the repeated one included.
        for (int i = 0; i < 4; ++i)
            p.expectModal(noteEditor);
        pickRow(w, a);
        pickRow(w, b);
        // A again: no new line; its line is selected and opened, TargetRow steps back.
        pickRow(w, a);
        QCOMPARE(receiver.current, 1);
        QCOMPARE(G.gRepFit.TargetRow, 2);
        QCOMPARE(receiver.lines.gridRowCount(), 4);
        // The same goods at another place is a line of its own, right below the last one.
        pickRow(w, a2);
        QCOMPARE(receiver.current, 3);
        QCOMPARE(G.gRepFit.TargetRow, 3);
        QVERIFY(p.verifyDone());
        QCOMPARE(editorOn, (QStringList{"A@一号库", "B@一号库", "A@一号库", "A@二号库"}));
        // Grid column 12 holds 仓位, and row 3 is a2's line.
        QCOMPARE(receiver.lines.cell(3, 12), QString("二号库"));
        // 2 + 3 + 2: the repeated pick of A added no amount, while a2 added its own.
        QCOMPARE(receiver.totals.amount, QString("7"));
        // Every pick sends WM_FIT_CHOSEN, the merged one included.
        QCOMPARE(receiver.messages.count(WM_FIT_CHOSEN), 4);
    }

    void aFailedHandOverIsDropped()
    {
        TestDb t;
        const qint64 a = addGoods(t, {{"编号", "A"}, {"名称", "甲"}, {"进货价", 1}});
        const qint64 b = addGoods(t, {{"编号", "B"}, {"名称", "乙"}, {"进货价", 1}});
        ScriptedPrompt p;
        DocReceiver receiver(1);
        pickerModes(1);
        TfrmSelectFit w(&receiver);
        w.show();
        // The receiver refuses the next line. The picker then shows the failure message and drops
        // the staged line.
        receiver.failNextLine = true;
        p.expectMessage("接收货品失败");
        pickRow(w, a);
        QVERIFY(w.staged().isEmpty());
        // The next pick hands over its own line, not the one that failed.
        p.expectModal(cancelEditor);
        pickRow(w, b);
        QVERIFY(p.verifyDone());
        QCOMPARE(receiver.arrived.size(), 1);
        QCOMPARE(receiver.arrived.first().GoodsNo, QString("B"));
        // B lands in grid row 1, the row the failed line never took.
        QCOMPARE(receiver.lines.cell(1, 1), QString("B"));
    }

    void linesWithoutAReceiverAreDropped()
    {
        TestDb t;
        const qint64 a = addGoods(t, {{"编号", "A"}, {"名称", "甲"}, {"进货价", 1}});
        ScriptedPrompt p; // nothing may be shown
        {
            // A caller value no window answers to.
            DocReceiver receiver(1);
            // No window answers to caller 4, so no message is sent and nothing stays staged.
            pickerModes(4);
            TfrmSelectFit w(&receiver);
            w.show();
            pickRow(w, a);
            QVERIFY(receiver.messages.isEmpty());
            QVERIFY(w.staged().isEmpty());
        }
        {
            // The receiving window was closed meanwhile.
            auto *receiver = new DocReceiver(1);
            pickerModes(1);
            TfrmSelectFit w(receiver);
            w.show();
            // The receiver is gone before the pick. The pick still fills G.gRepFit, but stages
            // nothing and shows no prompt.
            delete receiver;
            pickRow(w, a);
            QVERIFY(w.staged().isEmpty());
            QCOMPARE(G.gRepFit.GoodsNo, QString("A"));
        }
        QVERIFY(p.verifyDone());
    }

    void listAndSearch()
    {
        TestDb t;
        addGoods(t, {{"编号", "1"}, {"名称", "螺丝"}, {"助记码", "LS"}, {"库存", 1}, {"警戒库存", 5}});
        addGoods(t, {{"编号", "2"}, {"名称", "螺母"}, {"助记码", "LM"}, {"库存", 9}, {"警戒库存", 5}});
        // 螺丝 (stock 1) and 垫片 (stock 0) are below their warning stock of 5. 螺母 (9) is not.
        addGoods(t, {{"编号", "3"}, {"名称", "垫片"}, {"助记码", "DP_"}, {"库存", 0}, {"警戒库存", 5}});
        DocReceiver receiver(1);
        pickerModes(1);
        TfrmSelectFit w(&receiver);
        w.show();
        QCOMPARE(w.windowTitle(), QString("选择货品"));
        QCOMPARE(w.listModel()->rowCount(), 3);
        QCOMPARE(w.goodsGrid()->currentIndex().row(), 0);
        // The 流水号 column is loaded but hidden.
        QVERIFY(w.goodsGrid()->isColumnHidden(w.listModel()->fieldIndex("流水号")));
        auto *search = edit(&w, "EditContent");
        search->setText("l");
        QCOMPARE(w.listModel()->rowCount(), 2); // mnemonic codes match in any case
        // An underscore in the search text matches any character, so all three codes match.
        search->setText("_");
        QCOMPARE(w.listModel()->rowCount(), 3); // "_" is a wildcard
        // The quote matches nothing and the search still runs.
        search->setText("s'");
        QCOMPARE(w.listModel()->rowCount(), 0);
        search->clear();
        QCOMPARE(w.listModel()->rowCount(), 3);

        // Goods below warning stock only, narrowed by the mnemonic code.
        pickerModes(1, 2, 2);
        TfrmSelectFit low(&receiver);
        low.show();
        QCOMPARE(low.listModel()->rowCount(), 2);
        edit(&low, "EditContent")->setText("l");
        QCOMPARE(low.listModel()->rowCount(), 1);
        QCOMPARE(low.listModel()->text(0, "名称"), QString("螺丝"));

        // Down and Up move the current row from anywhere; the search box keeps the focus.
        QTest::keyClick(search, Qt::Key_Down);
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(w.goodsGrid()->currentIndex().row(), 2);
        QTest::keyClick(search, Qt::Key_Up);
        QCOMPARE(w.goodsGrid()->currentIndex().row(), 1);
        QCOMPARE(w.focusWidget(), search);
    }

    void reloadsAfterTheGoodsDialogs()
    {
        TestDb t;
        for (int i = 1; i <= 3; ++i)
            addGoods(t, {{"编号", QString::number(i)}, {"名称", QString("货%1").arg(i)}, {"助记码", "H"}});
        DocReceiver receiver(1);
        pickerModes(1);
        TfrmSelectFit w(&receiver);
        w.show();
        // SendMessage reaches the picker through this global. It is cleared at the end so cleanup
        // does not delete this stack window.
        frmSelectFit = &w;
        const qint64 third = t.scalar("select 流水号 from 货品目录 where 编号='3'").toLongLong();
        t.exec("update 货品目录 set 名称='改名' where 流水号=?", {third});
        // After the modify message reloads the list, GoodsRowNo picks the row that becomes
        // current.
        G.gRepFit.GoodsRowNo = QString::number(third);
        QVERIFY(SendMessage(frmSelectFit, WM_CANGKU_MDF));
        QCOMPARE(w.currentRowNo(), third);
        QCOMPARE(w.listModel()->text(2, "名称"), QString("改名"));
        // After a new goods the whole list shows, a search notwithstanding.
        edit(&w, "EditContent")->setText("zz");
        QCOMPARE(w.listModel()->rowCount(), 0);
        addGoods(t, {{"编号", "4"}, {"名称", "新"}});
        // A new-goods message reloads the whole list and ignores the zz search.
        QVERIFY(SendMessage(frmSelectFit, WM_CANGKU_NEW));
        QCOMPARE(w.listModel()->rowCount(), 4);
        // The picker answers WM_FIT_MDF too.
        QVERIFY(SendMessage(frmSelectFit, WM_FIT_MDF));
        frmSelectFit = nullptr;
    }

    // The kind picks the detail table. Only the sales order prices at 出货价 15; the other kinds use
    // 进货价 10.
    void auditInserts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("price");
        QTest::newRow("purchase order") << 1 << "采购订单明细" << "10";
        QTest::newRow("sales order") << 2 << "销售订单明细" << "15";
        QTest::newRow("purchase return") << 3 << "采购退货明细" << "10";
        QTest::newRow("loss report") << 4 << "货品报损明细" << "10";
    }

    void auditInserts()
    {
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(QString, price);
        TestDb t;
        const qint64 a = addGoods(t, {{"编号", "HP1"}, {"名称", "钢管"}, {"仓位", "一号库"}, {"单位", "根"},
                                       {"辅助单位", "箱"}, {"进货价", 10}, {"出货价", 15}, {"换算比率", 4},
                                       {"供应商", "DW1.甲"}, {"类别", "五金"}, {"条码", "690"}});
        ScriptedPrompt p;
        DocReceiver audit;
        G.gAuditKind = kind;
        G.gPuchDocID = "PUCHDOC";
        G.gDocID = "DOC";
        // Kind 1 writes under gPuchDocID, and every other kind under gDocID.
        const QString docID = kind == 1 ? "PUCHDOC" : "DOC";
        // A pending header must exist, or no line is inserted; see the next test.
        t.exec("insert into " + auditHeaderTable(kind) + " (ID, 当前状态) values (?, '待审核')", {docID});
        // shenhexinjian opens the picker; the pick inserts the line and opens the editor on it.
        p.expectModal([&](QDialog *d) {
            MCOMPARE(G.gFitCaller, 14);
            MCOMPARE(G.gFitPrice, kind == 2 ? 1 : 2);
            auto *picker = qobject_cast<TfrmSelectFit *>(d);
            MVERIFY(picker);
            const int row = picker->listModel()->findRow("流水号", QString::number(a));
            picker->setCurrentRow(row);
            picker->pick();
            return int(QDialog::Rejected);
        });
        p.expectModal([&](QDialog *d) {
            // The second modal is the line editor in mode 8, on the inserted line. Edit2 shows 1/4
            // = 0.25. The discount box Edit5 appears only for the sales order, where it starts at
            // 1.
            MCOMPARE(G.gMdfMode, 8);
            MCOMPARE(label(d, "Label2")->text(), QString("HP1"));
            MCOMPARE(edit(d, "Edit3")->text(), price);
            MCOMPARE(edit(d, "Edit2")->text(), QString("0.25"));
            MCOMPARE(edit(d, "Edit5")->isVisibleTo(d), kind == 2);
            if (kind == 2)
                MCOMPARE(edit(d, "Edit5")->text(), QString("1"));
            // A new quantity: 8 gives 2 boxes.
            edit(d, "Edit1")->setText("8");
            // setText alone does not emit textEdited, so the signal is emitted by hand for the
            // editor to recompute 辅助数量: 8/4 = 2.
            emit edit(d, "Edit1")->textEdited("8");
            MCOMPARE(edit(d, "Edit2")->text(), QString("2"));
            // Button1Click saves the edit, and the dialog then reports Accepted.
            qobject_cast<TfrmMdf *>(d)->Button1Click();
            return int(QDialog::Accepted);
        });
        shenhexinjian(&audit);
        QVERIFY(p.verifyDone());
        // The receiver sees the new line, then its update, then the modification, in that order.
        QCOMPARE(audit.messages, (QList<int>{WM_AUD_FIT_NEW, WM_AUD_FIT_UPDATE, WM_AUD_FIT_MDF}));
        DataSet q(&t.conn());
        q.setSql("select * from " + table);
        q.open();
        QCOMPARE(q.recordCount(), 1);
        auto field = [&q](const char *f) { return q.fieldByName(f).asString(); };
        QCOMPARE(field("编号"), QString("HP1"));
        QCOMPARE(field("ID"), docID);
        QCOMPARE(field("单价").toDouble(), price.toDouble());
        QCOMPARE(field("数量").toDouble(), 8.0);
        // 8 × price gives 80, or 120 for the sales order.
        QCOMPARE(field("金额").toDouble(), 8 * price.toDouble());
        QCOMPARE(field("辅助数量").toDouble(), 2.0);
        QCOMPARE(field("辅助单位"), QString("箱"));
        QCOMPARE(field("供应商"), QString("DW1.甲"));
        QCOMPARE(field("换算比率").toDouble(), 4.0);
        // The global line refers to the row just inserted.
        QCOMPARE(G.gRepFit.RowNo, field("流水号"));
        if (kind == 2) {
            QCOMPARE(field("折扣").toDouble(), 1.0);
            // 8 × 15 × discount 1 = 120.
            QCOMPARE(field("折后金额").toDouble(), 120.0);
        }
    }

    // A pending document takes a line only while its header is there and '待审核': one approved
    // or deleted meanwhile takes none.
    void auditInsertNeedsAnOpenDocument_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("state"); // empty: no header
        QTest::addColumn<bool>("open");
        for (int kind = 1; kind <= 4; ++kind) {
            QTest::addRow("kind %d pending", kind) << kind << QString("待审核") << true;
            QTest::addRow("kind %d approved", kind) << kind << QString("已审核") << false;
            QTest::addRow("kind %d deleted", kind) << kind << QString() << false;
        }
    }
    void auditInsertNeedsAnOpenDocument()
    {
        QFETCH(int, kind);
        QFETCH(QString, state);
        QFETCH(bool, open);
        TestDb t;
        // An empty state leaves the document without a header.
        if (!state.isEmpty())
            t.exec("insert into " + auditHeaderTable(kind) + " (ID, 当前状态) values ('DOC', ?)", {state});
        // A minimal line: two of 3 gives an amount of 6.
        repairFit &f = G.gRepFit;
        f.GoodsNo = "HP1";
        f.GoodsName = "钢管";
        f.Qty = "2";
        f.Price = f.PurchasePrice = "3";
        f.Amount = "6";
        // insertAuditLine returns a value greater than 0 only when it inserted the line, which
        // needs a header in 待审核.
        QCOMPARE(insertAuditLine(t.conn(), kind, f, "DOC") > 0, open);
        // When the header is approved or missing, nothing is written to the detail table.
        QCOMPARE(t.scalar("select count(*) from " + auditDetailTable(kind)).toInt(), open ? 1 : 0);
    }
};

ORV_DB_TEST_MAIN(TestGoodsPicker)
#include "tst_db_goodspicker.moc"
