// The line editor: every gMdfMode, the conversion between 数量 and 辅助数量, discounts, the
// write-back of a grid line all at once, and the audit detail rows.
#include "docreceiver.h"
#include "goodsfixture.h"
#include "scriptedprompt.h"

#include "goods/frmmdf.h"
#include "goods/goodspick.h"
#include "goods/goodsschema.h"

#include <QLabel>
#include <QLineEdit>

using namespace orv;
using namespace orv::test;
using goodstest::addGoods;

namespace {
// findChild returns null when no QLineEdit carries that object name, so every field name used in
// the tests must match the dialog's own object names exactly.
QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }

// Types into a field as the operator would: the text changes, then the field reacts.
void type(QWidget *d, const char *field, const QString &text)
{
    QLineEdit *e = edit(d, field);
    e->setText(text);
    // setText alone does not emit textEdited, which Qt sends only for user edits; the explicit
    // emit stands in for the keystroke so that the dialog's textEdited handlers run their
    // conversions.
    emit e->textEdited(text);
}

// One line in the receiver's grid, current, as the picker would have handed it over.
void oneLine(DocReceiver &r, const QString &qty = "1", const QString &price = "2.5", const QString &aux = "0.25",
             const QString &place = "一号库")
{
    // Fills the shared G.gRepFit and hands it to r.lines.take, whose row becomes current; the
    // defaults are consistent with ratio 4, since 1 / 4 = 0.25 and 1 × 2.5 gives 金额 2.5.
    repairFit &f = G.gRepFit;
    f.GoodsNo = "HP1";
    f.GoodsName = "钢管";
    f.Place = place;
    f.Unit = "根";
    f.AuxUnit = "箱";
    f.Qty = qty;
    f.AuxQty = aux;
    f.Price = price;
    f.Amount = generalNumber(qty.toDouble() * price.toDouble());
    f.Ratio = "4";
    f.PurchasePrice = "2";
    f.TargetRow += 1;
    r.current = r.lines.take(f).row;
}

// Calls the OK handler directly rather than clicking; if the handler refuses a value the dialog
// stays open, so callers that expect a refusal check visibility before returning.
int press(QDialog *d)
{
    qobject_cast<TfrmMdf *>(d)->Button1Click();
    return d->result();
}
} // namespace

// Each test opens the editor through openLineEditor or shenhe, and the ScriptedPrompt lambda
// drives the modal dialog; the int it returns is taken as the dialog's result.
class TestLineEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerGoodsSchema();
        goodstest::registerDocumentTables();
    }
    // Resetting G per test keeps gMdfMode, gAuditKind and gRepFit from one test out of the next;
    // cleanup deletes whatever form frmMdf still points to.
    void init() { G = AppGlobals{}; }
    void cleanup() { delete frmMdf.data(); }

    // Worked cases for ratio 4: typing 数量 8 gives 辅助数量 8 / 4 = 2 and 金额 8 × 2.5 = 20; typing 辅助数量
    // 3 gives 数量 3 × 4 = 12 and 金额 12 × 2.5 = 30. With ratio 0 the other quantity copies the typed
    // one; with no ratio it and 金额 stay unchanged.
    void conversions_data()
    {
        QTest::addColumn<QVariant>("ratio"); // invalid: the goods has no row
        QTest::addColumn<QStringList>("afterQty");   // 辅助数量, 金额 after typing 数量 8
        QTest::addColumn<QStringList>("afterAux");   // 数量, 金额 after typing 辅助数量 3
        QTest::addColumn<QString>("place");          // 仓位 of the goods row and of the line
        QTest::newRow("ratio 4") << QVariant(4) << QStringList{"2", "20"} << QStringList{"12", "30"} << "一号库";
        QTest::newRow("ratio 0") << QVariant(0) << QStringList{"8", "20"} << QStringList{"3", "7.5"} << "一号库";
        // A converted quantity shows what is stored, at four decimals.
        QTest::newRow("ratio 3") << QVariant(3) << QStringList{"2.6667", "20"} << QStringList{"9", "22.5"} << "一号库";
        // 3 × 9.48125 is exactly 28.44375, the binary product just below the half.
        QTest::newRow("ratio 9.48125") << QVariant(9.48125) << QStringList{"0.8438", "20"}
                                       << QStringList{"28.4438", "71.1095"} << "一号库";
        // A null double variant is still valid, so the goods row is inserted with 换算比率 NULL; the
        // next row's invalid QVariant inserts no goods row at all.
        QTest::newRow("ratio NULL") << QVariant(QMetaType::fromType<double>()) << QStringList{"0.25", "2.5"}
                                    << QStringList{"8", "2.5"} << "一号库";
        QTest::newRow("no goods row") << QVariant() << QStringList{"0.25", "2.5"} << QStringList{"8", "2.5"} << "一号库";
        // Goods saved without a place store '' as 仓位; the line shows it as nothing.
        QTest::newRow("ratio 4, no place") << QVariant(4) << QStringList{"2", "20"} << QStringList{"12", "30"}
                                           << QString();
    }

    void conversions()
    {
        QFETCH(QVariant, ratio);
        QFETCH(QStringList, afterQty);
        QFETCH(QStringList, afterAux);
        QFETCH(QString, place);
        TestDb t;
        if (ratio.isValid())
            addGoods(t, {{"编号", "HP1"}, {"名称", "钢管"}, {"仓位", storedText(place)}, {"换算比率", ratio}});
        ScriptedPrompt p;
        DocReceiver r(1);
        oneLine(r, "1", "2.5", "0.25", place);
        p.expectModal([&](QDialog *d) {
            MCOMPARE(edit(d, "Edit1")->text(), QString("1"));
            // Label26 shows the line's own Ratio of 4 in every row, whatever the goods row holds.
            MCOMPARE(d->findChild<QLabel *>("Label26")->text(), QString("4"));
            type(d, "Edit1", "8");
            MCOMPARE(edit(d, "Edit2")->text(), afterQty[0]);
            MCOMPARE(edit(d, "Edit4")->text(), afterQty[1]);
            type(d, "Edit2", "3");
            MCOMPARE(edit(d, "Edit1")->text(), afterAux[0]);
            MCOMPARE(edit(d, "Edit4")->text(), afterAux[1]);
            // A new price always moves the amount.
            type(d, "Edit3", "1");
            // With 单价 1, 金额 must read the same as whatever 数量 the conversions left.
            MCOMPARE(edit(d, "Edit4")->text(), edit(d, "Edit1")->text());
            return press(d);
        });
        openLineEditor(&r, 1);
        QVERIFY(p.verifyDone());
        // The save writes 金额 = 数量 × 单价 in every case.
        QCOMPARE(r.lines.cell(1, 9), r.lines.cell(1, 7));
        QCOMPARE(r.lines.cell(1, 8), QString("1"));
    }

    // The two quantities clear asymmetrically: emptying 数量 sets 辅助数量 to 0 but leaves 金额 at 8 × 2.5
    // = 20, while emptying 辅助数量 sets 数量 to 0 × 4 = 0 and 金额 to 0.
    void emptiedQuantities()
    {
        TestDb t;
        addGoods(t, {{"编号", "HP1"}, {"名称", "钢管"}, {"仓位", "一号库"}, {"换算比率", 4}});
        ScriptedPrompt p;
        DocReceiver r(1);
        oneLine(r, "8", "2.5", "2");
        p.expectModal([&](QDialog *d) {
            type(d, "Edit1", "");
            MCOMPARE(edit(d, "Edit2")->text(), QString("0"));
            MCOMPARE(edit(d, "Edit4")->text(), QString("20")); // the amount waits for a quantity
            type(d, "Edit1", "8");
            type(d, "Edit2", "");
            MCOMPARE(edit(d, "Edit1")->text(), QString("0"));
            MCOMPARE(edit(d, "Edit4")->text(), QString("0"));
            // Returning Rejected without pressing OK must leave the grid line untouched and post
            // no WM_FIT_MDF.
            return int(QDialog::Rejected);
        });
        openLineEditor(&r, 1);
        QVERIFY(p.verifyDone());
        // Cancelled: the line is as it was.
        QCOMPARE(r.lines.cell(1, 7), QString("8"));
        QVERIFY(!r.messages.contains(WM_FIT_MDF));
    }

    void everyGridMode_data()
    {
        QTest::addColumn<int>("mode");
        // Modes 1 to 5 and 15 use the 16-column layout; only mode 6 with the 19-column sales
        // layout shows the discount field Edit5 and Label23.
        for (int m : {1, 2, 3, 4, 5, 15})
            QTest::newRow(qPrintable(QString("mode %1").arg(m))) << m;
        QTest::newRow("mode 6, sales bill") << 6;
    }

    void everyGridMode()
    {
        QFETCH(int, mode);
        TestDb t;
        addGoods(t, {{"编号", "HP1"}, {"名称", "钢管"}, {"仓位", "一号库"}, {"换算比率", 4}});
        const bool sales = mode == 6;
        ScriptedPrompt p;
        DocReceiver r(mode, sales ? GoodsLineLayout::Sales19 : GoodsLineLayout::Standard16);
        oneLine(r);
        p.expectModal([&](QDialog *d) {
            MCOMPARE(G.gMdfMode, mode);
            MCOMPARE(edit(d, "Edit5")->isVisibleTo(d), sales);
            MCOMPARE(d->findChild<QLabel *>("Label23")->isVisibleTo(d), sales);
            MCOMPARE(d->findChild<QLabel *>("Label10")->text(), QString("箱"));
            MCOMPARE(d->findChild<QLabel *>("Label14")->text(), QString("一号库"));
            type(d, "Edit1", "2");
            type(d, "Edit3", "3");
            if (sales)
                type(d, "Edit5", "0.9");
            return press(d);
        });
        // Cleared here so that the comparison below sees only the messages posted by this editor
        // session.
        r.messages.clear();
        openLineEditor(&r, mode);
        QVERIFY(p.verifyDone());
        const GoodsLineColumns &c = r.lines.columns();
        // Columns come from the layout, so the same checks hold for both layouts: 数量 2 gives 辅助数量
        // 2 / 4 = 0.5 and 金额 2 × 3 = 6.
        QCOMPARE(r.lines.cell(1, c.qty), QString("2"));
        QCOMPARE(r.lines.cell(1, c.auxQty), QString("0.5"));
        QCOMPARE(r.lines.cell(1, c.price), QString("3"));
        QCOMPARE(r.lines.cell(1, c.amount), QString("6"));
        if (sales) {
            // Sales layout only: column 5 is 折扣 and column 10 is 折后金额, 6 × 0.9 = 5.4.
            QCOMPARE(r.lines.cell(1, 5), QString("0.9"));
            QCOMPARE(r.lines.cell(1, 10), QString("5.4"));
        }
        QCOMPARE(r.messages, QList<int>{WM_FIT_MDF});
        // The receiver's total is recomputed from the saved line, here the single 金额 6.
        QCOMPARE(r.totals.amount, QString("6"));
    }

    // No goods row is inserted; the line alone gives 金额 10 × 10 = 100.
    void salesDiscount()
    {
        TestDb t;
        ScriptedPrompt p;
        DocReceiver r(6, GoodsLineLayout::Sales19);
        oneLine(r, "10", "10");
        // 折扣 left empty: saved as 1, 折后金额 = 金额.
        p.expectModal([&](QDialog *d) { return press(d); });
        openLineEditor(&r, 6);
        QCOMPARE(r.lines.cell(1, 5), QString("1"));
        QCOMPARE(r.lines.cell(1, 10), QString("100"));
        // 0.9 of 100 is 90, shown while typing and written at the save.
        p.expectModal([&](QDialog *d) {
            MCOMPARE(edit(d, "Edit6")->text(), QString("100"));
            type(d, "Edit5", "0.9");
            MCOMPARE(edit(d, "Edit6")->text(), QString("90"));
            return press(d);
        });
        openLineEditor(&r, 6);
        QVERIFY(p.verifyDone());
        QCOMPARE(r.lines.cell(1, 10), QString("90"));
    }

    // Typing 数量 5 moves 金额 to 5 × 3 = 15; the price "." gets past the key filter but is not a
    // number, so the save refuses it with a message and nothing reaches the grid.
    void aRejectedValueLeavesTheLine()
    {
        TestDb t;
        addGoods(t, {{"编号", "HP1"}, {"名称", "钢管"}, {"仓位", "一号库"}, {"换算比率", 4}});
        ScriptedPrompt p;
        DocReceiver r(1);
        oneLine(r, "2", "3");
        p.expectModal([&](QDialog *d) {
            type(d, "Edit1", "5");
            type(d, "Edit3", ".");
            MCOMPARE(edit(d, "Edit4")->text(), QString("15")); // a half-typed price moves nothing
            // The refusal keeps the dialog open; the lambda then cancels, so the line keeps 2, 3
            // and 6.
            press(d);
            MVERIFY(d->isVisible()); // the editor stays open
            return int(QDialog::Rejected);
        });
        p.expectMessage("“.”不是有效的数字");
        openLineEditor(&r, 1);
        QVERIFY(p.verifyDone());
        QCOMPARE(r.lines.cell(1, 7), QString("2"));
        QCOMPARE(r.lines.cell(1, 8), QString("3"));
        QCOMPARE(r.lines.cell(1, 9), QString("6"));
        QVERIFY(!r.messages.contains(WM_FIT_MDF));
    }

    void keys()
    {
        TestDb t;
        ScriptedPrompt p;
        DocReceiver r(6, GoodsLineLayout::Sales19);
        oneLine(r);
        p.expectModal([&](QDialog *d) {
            // Digits and one decimal point only.
            edit(d, "Edit1")->clear();
            // Cleared first because keyClicks appends to the field's existing "1"; the second
            // point and the letter are dropped, leaving 1.23.
            QTest::keyClicks(edit(d, "Edit1"), "1.2.3x");
            MCOMPARE(edit(d, "Edit1")->text(), QString("1.23"));
            // Return and the Right and Down arrows move focus to the next field, Up moves it back.
            QTest::keyClick(edit(d, "Edit1"), Qt::Key_Return);
            MCOMPARE(d->focusWidget(), edit(d, "Edit2"));
            QTest::keyClick(edit(d, "Edit2"), Qt::Key_Right);
            MCOMPARE(d->focusWidget(), edit(d, "Edit3"));
            QTest::keyClick(edit(d, "Edit3"), Qt::Key_Up);
            MCOMPARE(d->focusWidget(), edit(d, "Edit2"));
            QTest::keyClick(edit(d, "Edit2"), Qt::Key_Down);
            QTest::keyClick(edit(d, "Edit3"), Qt::Key_Return);
            MCOMPARE(d->focusWidget(), edit(d, "Edit4"));
            // The sales bill goes on to the discount, then saves from the discounted amount.
            QTest::keyClick(edit(d, "Edit4"), Qt::Key_Return);
            MCOMPARE(d->focusWidget(), edit(d, "Edit5"));
            QTest::keyClick(edit(d, "Edit5"), Qt::Key_Return);
            MCOMPARE(d->focusWidget(), edit(d, "Edit6"));
            // Return on the last field, Edit6, saves, so the result is read from the dialog
            // instead of pressing OK; 金额 becomes 1.23 × 2.5 = 3.075.
            QTest::keyClick(edit(d, "Edit6"), Qt::Key_Return);
            return d->result();
        });
        openLineEditor(&r, 6);
        QVERIFY(p.verifyDone());
        QCOMPARE(r.lines.cell(1, 7), QString("1.23"));
        QCOMPARE(r.lines.cell(1, 9), QString("3.075"));
        QVERIFY(r.messages.contains(WM_FIT_MDF));
    }

    void auditRows_data()
    {
        QTest::addColumn<int>("kind");
        // Each kind picks its own header and detail tables through auditHeaderTable and
        // auditDetailTable; only kind 2, the sales order, carries 折扣 and 折后金额.
        QTest::newRow("purchase order") << 1;
        QTest::newRow("sales order") << 2;
        QTest::newRow("purchase return") << 3;
        QTest::newRow("loss report") << 4;
    }

    void auditRows()
    {
        QFETCH(int, kind);
        TestDb t;
        const QString table = auditDetailTable(kind);
        t.exec("insert into " + auditHeaderTable(kind) + " (ID, 当前状态) values ('D', '待审核')");
        // Two rows of the same document: the second is the one edited, and the first, recorded as
        // other, must keep its 单价 10.
        t.exec("insert into " + table + " (编号,名称,仓位,单价,数量,金额,辅助数量,ID) values('A','甲','库',10,1,10,1,'D')");
        const qint64 other = t.scalar("select max(流水号) from " + table).toLongLong();
        t.exec("insert into " + table + " (编号,名称,仓位,单价,数量,金额,辅助数量,ID) values('B','乙','库',4,2,8,2,'D')");
        const qint64 row = t.scalar("select max(流水号) from " + table).toLongLong();
        if (kind == 2)
            t.exec("update 销售订单明细 set 折扣 = 0.5, 折后金额 = 3 where 流水号 = ?", {row});
        ScriptedPrompt p;
        DocReceiver audit;
        G.gAuditKind = kind;
        // RowNo selects the detail row by its 流水号.
        G.gRepFit.RowNo = QString::number(row);
        p.expectModal([&](QDialog *d) {
            MCOMPARE(d->findChild<QLabel *>("Label2")->text(), QString("B"));
            MCOMPARE(edit(d, "Edit5")->isVisibleTo(d), kind == 2);
            if (kind == 2)
                MCOMPARE(edit(d, "Edit6")->text(), QString("3")); // as stored, not recomputed
            // An empty field is no number: refused, the row unchanged.
            type(d, "Edit3", "");
            press(d);
            MVERIFY(d->isVisible());
            // 数量 first, then the price that moves the amount.
            type(d, "Edit1", "3");
            type(d, "Edit3", "5");
            if (kind == 2)
                type(d, "Edit5", "0.8");
            return press(d);
        });
        // The empty 单价 typed inside the lambda is refused with this message before the valid
        // values are saved.
        p.expectMessage("单价必须是数字");
        shenhe(&audit);
        QVERIFY(p.verifyDone());
        QCOMPARE(audit.messages, QList<int>{WM_AUD_FIT_MDF});
        // 单价 5 and 数量 3 give 金额 15, and for the sales order 折扣 0.8 gives 折后金额 15 × 0.8 = 12,
        // replacing the stored 3.
        QCOMPARE(t.scalar("select 单价 from " + table + " where 流水号 = ?", {row}).toDouble(), 5.0);
        QCOMPARE(t.scalar("select 数量 from " + table + " where 流水号 = ?", {row}).toDouble(), 3.0);
        QCOMPARE(t.scalar("select 金额 from " + table + " where 流水号 = ?", {row}).toDouble(), 15.0);
        QCOMPARE(t.scalar("select 单价 from " + table + " where 流水号 = ?", {other}).toDouble(), 10.0);
        if (kind == 2) {
            QCOMPARE(t.scalar("select 折扣 from 销售订单明细 where 流水号 = ?", {row}).toDouble(), 0.8);
            QCOMPARE(t.scalar("select 折后金额 from 销售订单明细 where 流水号 = ?", {row}).toDouble(), 12.0);
        }
    }

    // A quantity typed for goods without a ratio leaves the dialog's 金额 as it was; the stored
    // row still keeps 金额 = 数量 × 单价 and 折后金额 = 金额 × 折扣.
    void auditRowKeepsItsProducts_data() { auditRows_data(); }

    void auditRowKeepsItsProducts()
    {
        QFETCH(int, kind);
        TestDb t;
        const QString table = auditDetailTable(kind);
        t.exec("insert into " + auditHeaderTable(kind) + " (ID, 当前状态) values ('D', '待审核')");
        t.exec("insert into " + table + " (编号,名称,仓位,单价,数量,金额,辅助数量,ID) values('B','乙','库',4,2,8,2,'D')");
        const qint64 row = t.scalar("select max(流水号) from " + table).toLongLong();
        // The values handed over include a 金额 of 8 that no longer matches; the stored row gets 3 ×
        // 4 = 12 and, for the sales order, 12 × 0.5 = 6, so updateDetailRow writes the products
        // rather than the amount it was given.
        QVERIFY(lineediting::updateDetailRow(t.conn(), kind, row, {"3", "3", "4", "8", "0.5", "4"}));
        QCOMPARE(t.scalar("select 金额 from " + table + " where 流水号 = ?", {row}).toDouble(), 12.0);
        if (kind == 2)
            QCOMPARE(t.scalar("select 折后金额 from 销售订单明细 where 流水号 = ?", {row}).toDouble(), 6.0);
    }
};

ORV_DB_TEST_MAIN(TestLineEditor)
#include "tst_db_lineeditor.moc"
