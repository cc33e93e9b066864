// Units, storage places and customer regions: their windows' add/change/delete and picks.
#include "receiver.h"
#include "scriptedprompt.h"
#include "testdb.h"

#include "app/windowing.h"
#include "goods/goodsmenu.h"
#include "goods/lookupforms.h"
#include "goods/lookups.h"
#include "goods/lookupschema.h"

#include <QApplication>
#include <QLineEdit>
#include <QWheelEvent>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace orv;
using namespace orv::test;

// Drives the three lookup-list windows (units, storage places, customer regions) through their
// button slots and grid keys against a fresh TestDb, and checks each step by what LookupStore
// reads back. A ScriptedPrompt queues the message boxes a step has to raise, and verifyDone
// confirms that every queued box was shown. kinds runs one add, change and delete scenario per
// kind. picks and the smaller tests check what a chosen row writes into G and which message the
// opener receives, depending on G.gDirMode. init resets G so that a mode set by one test does not
// reach the next.
Q_DECLARE_METATYPE(orv::LookupKind)

namespace {
// Regions, and any kind the switch does not list, get TfrmKeHu from the return after the switch.
// The opener goes to the form's constructor, and picks expects the chosen-row message to arrive
// there.
std::unique_ptr<TLookupListForm> makeForm(LookupKind kind, QWidget *opener = nullptr)
{
    switch (kind) {
    case LookupKind::Units:
        return std::make_unique<TfrmSelectDan>(opener);
    case LookupKind::Places:
        return std::make_unique<TfrmCamgWei>(opener);
    case LookupKind::Regions:
        break;
    }
    return std::make_unique<TfrmKeHu>(opener);
}

// Returns the names of the kind's stored rows in the order LookupStore::rows() gives them,
// duplicates included. The checks below expect that order to be the order in which the rows were
// added.
QStringList stored(TestDb &t, LookupKind kind)
{
    QStringList out;
    for (const auto &r : LookupStore(t.conn(), kind).rows())
        out << r.name;
    return out;
}

// These helpers find children by object name, so they depend on the form's widget names: Edit1 is
// the name box, SpeedButton1 to 3 are 新建, 修改 and 删除, and DBGrid1 is the list.
QLineEdit *edit(QWidget *w) { return w->findChild<QLineEdit *>("Edit1"); }
QToolButton *button(QWidget *w, int n) { return w->findChild<QToolButton *>(QString("SpeedButton%1").arg(n)); }
QTableWidget *grid(QWidget *w) { return w->findChild<QTableWidget *>("DBGrid1"); }
} // namespace

class TestLookups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerGoodsLookupSchema(); }
    void init() { G = AppGlobals{}; }

    // Each row holds the caption and the empty and too-long refusal texts. Only regions words its
    // add and change refusals differently, which is why there are two long-text columns.
    void kinds_data()
    {
        QTest::addColumn<LookupKind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("longAdd");
        QTest::addColumn<QString>("longEdit");
        QTest::newRow("units") << LookupKind::Units << "单位目录" << "单位不能为空！" << "单位名称长度不得超过200"
                               << "单位名称长度不得超过200";
        QTest::newRow("places") << LookupKind::Places << "仓位目录" << "仓位不能为空！"
                                << "仓位长度不得超过200 请从新输入" << "仓位长度不得超过200 请从新输入";
        QTest::newRow("regions") << LookupKind::Regions << "客户地域" << "客户地域不能为空！"
                                 << "客户地域长度太长请修改" << "客户地域长度太长请从新输入";
    }

    void kinds()
    {
        QFETCH(LookupKind, kind);
        QFETCH(QString, caption);
        QFETCH(QString, empty);
        QFETCH(QString, longAdd);
        QFETCH(QString, longEdit);
        TestDb t;
        ScriptedPrompt p;
        auto w = makeForm(kind);
        w->show();
        QCOMPARE(w->windowTitle(), caption);
        QVERIFY(edit(w.get())->isReadOnly());
        // With no rows there is no current record, so the key reads 0.
        QCOMPARE(w->currentKey(), qint64(0));

        // Empty table: 修改 and 删除 do nothing (no prompt).
        w->SpeedButton2Click();
        w->SpeedButton3Click();
        // The caption is still 修改, so the click did not enter the changing state.
        QCOMPARE(button(w.get(), 2)->text(), QString("修改"));

        // 新建: an empty box is refused and the entry state stays.
        w->SpeedButton1Click();
        // In the adding state the first button reads 保存, 修改 is disabled and the name box accepts
        // typing.
        QCOMPARE(button(w.get(), 1)->text(), QString("保存"));
        QVERIFY(!button(w.get(), 2)->isEnabled());
        QVERIFY(!edit(w.get())->isReadOnly());
        // Each expectMessage is queued before the click that must show it; a missing or unexpected
        // box makes verifyDone fail at the end.
        p.expectMessage(empty);
        w->SpeedButton1Click();
        QCOMPARE(button(w.get(), 1)->text(), QString("保存"));

        // 201 bytes refused, 200 bytes (100 Chinese characters) accepted.
        const QString exact = QString(100, QChar(0x4e2d));
        edit(w.get())->setText(exact + "x");
        p.expectMessage(longAdd);
        w->SpeedButton1Click();
        // The refused save stored nothing and kept the adding state, so the next click saves again
        // without another 新建.
        QVERIFY(stored(t, kind).isEmpty());
        edit(w.get())->setText(exact);
        w->SpeedButton1Click();
        QCOMPARE(stored(t, kind), QStringList{exact});
        // A successful save returns to browsing: the caption is back to 新建, the box is read-only
        // and 修改 is enabled again.
        QCOMPARE(button(w.get(), 1)->text(), QString("新建"));
        QVERIFY(edit(w.get())->isReadOnly());
        QVERIFY(button(w.get(), 2)->isEnabled());

        // Blanks only, a quote and a duplicate are stored as typed; the first row stays current.
        for (const QString &name : {QString("  "), QString("o'k"), exact}) {
            w->SpeedButton1Click();
            edit(w.get())->setText(name);
            w->SpeedButton1Click();
        }
        QCOMPARE(stored(t, kind), (QStringList{exact, "  ", "o'k", exact}));
        QCOMPARE(edit(w.get())->text(), exact);

        // 修改 the row moved to with Down: the changed row stays current.
        QTest::keyClick(grid(w.get()), Qt::Key_Down);
        QCOMPARE(edit(w.get())->text(), QString("  "));
        w->SpeedButton2Click();
        QCOMPARE(button(w.get(), 2)->text(), QString("保存"));
        QVERIFY(!button(w.get(), 1)->isEnabled());
        // exact + "y" counts 201, so the change is refused with the change-side message.
        edit(w.get())->setText(exact + "y");
        p.expectMessage(longEdit);
        w->SpeedButton2Click();
        edit(w.get())->clear();
        p.expectMessage(empty);
        w->SpeedButton2Click();
        edit(w.get())->setText("箱");
        w->SpeedButton2Click();
        QCOMPARE(stored(t, kind), (QStringList{exact, "箱", "o'k", exact}));
        QCOMPARE(edit(w.get())->text(), QString("箱"));
        QCOMPARE(grid(w.get())->currentRow(), 1);
        QCOMPARE(button(w.get(), 2)->text(), QString("修改"));

        // 删除 asks; No keeps the row, Yes deletes the current one.
        p.expectMessage("确认要删除?", QMessageBox::No, "系统提示");
        w->SpeedButton3Click();
        QCOMPARE(stored(t, kind).size(), 4);
        p.expectMessage("确认要删除?", QMessageBox::Yes, "系统提示");
        w->SpeedButton3Click();
        // Only 箱 is removed; both copies of exact remain.
        QCOMPARE(stored(t, kind), (QStringList{exact, "o'k", exact}));
        QCOMPARE(edit(w.get())->text(), exact);
        QVERIFY(p.verifyDone());
    }

    // Each mode is written to G.gDirMode before the window opens, and message is what the opener
    // has to receive. The same mode differs by kind: 24 sends WM_WEI_CHOSEN from the places window
    // but nothing from the units window.
    void picks_data()
    {
        QTest::addColumn<LookupKind>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("message"); // 0: the pick does nothing and the window stays open
        QTest::newRow("aux unit, new goods") << LookupKind::Units << 2 << int(WM_DAN_CHOSEN);
        QTest::newRow("unit, new goods") << LookupKind::Units << 3 << int(WM_DAN_CHOSEN);
        QTest::newRow("aux unit, edit goods") << LookupKind::Units << 9 << int(WM_DAN_CHOSEN);
        QTest::newRow("unit, edit goods") << LookupKind::Units << 10 << int(WM_DAN_CHOSEN);
        QTest::newRow("units, menu") << LookupKind::Units << 24 << 0;
        QTest::newRow("place, new goods") << LookupKind::Places << 4 << int(WM_WEI_CHOSEN);
        QTest::newRow("place, edit goods") << LookupKind::Places << 11 << int(WM_WEI_CHOSEN);
        QTest::newRow("transfer source") << LookupKind::Places << 24 << int(WM_WEI_CHOSEN);
        QTest::newRow("transfer destination") << LookupKind::Places << 25 << int(WM_WEI1_CHOSEN);
        QTest::newRow("places, menu") << LookupKind::Places << 23 << 0;
    }

    // Two rows are stored; Down selects 乙 and Return picks it. Every row of the table expects 乙 in
    // G.gRepFit.Place, including the menu modes that send nothing. A message goes only to the
    // opener, never to the bystander; after sending one the window hides, and without one it stays
    // open.
    void picks()
    {
        QFETCH(LookupKind, kind);
        QFETCH(int, mode);
        QFETCH(int, message);
        TestDb t;
        LookupStore(t.conn(), kind).add("甲");
        LookupStore(t.conn(), kind).add("乙");
        Receiver opener, bystander;
        G.gDirMode = mode;
        auto w = makeForm(kind, &opener);
        w->show();
        QTest::keyClick(grid(w.get()), Qt::Key_Down);
        QTest::keyClick(grid(w.get()), Qt::Key_Return);
        QCOMPARE(G.gRepFit.Place, QString("乙"));
        QCOMPARE(opener.messages, message ? QList<int>{message} : QList<int>{});
        QVERIFY(bystander.messages.isEmpty());
        QCOMPARE(w->isVisible(), message == 0);
    }

    // A wheel delta of 120 is one standard notch. A negative notch moves the current row down one
    // and a positive notch moves it up one, so from 个 two downward notches reach 件 and one upward
    // notch returns to 箱. The window is activated and the grid focused, and both are awaited,
    // before any wheel event is sent.
    void wheelMovesCurrentRow()
    {
        TestDb t;
        for (const char *n : {"个", "箱", "件"})
            LookupStore(t.conn(), LookupKind::Units).add(n);
        TfrmSelectDan w;
        w.show();
        QApplication::setActiveWindow(&w);
        QTableWidget *g = grid(&w);
        g->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto turn = [g](int delta) {
            const QPointF at(5, 5);
            QWheelEvent e(at, g->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(g->viewport(), &e);
        };
        turn(-120);
        turn(-120);
        QCOMPARE(edit(&w)->text(), QString("件"));
        turn(120);
        QCOMPARE(edit(&w)->text(), QString("箱"));
    }

    // Mode 3 picks a unit in picks, yet a double-click on an empty list only closes the window:
    // Place keeps its earlier value and the opener gets no message.
    void pickFromEmptyListClosesWithoutPick()
    {
        TestDb t;
        Receiver opener;
        G.gDirMode = 3;
        G.gRepFit.Place = "before";
        TfrmSelectDan w(&opener);
        w.show();
        w.DBGrid1DblClick();
        QVERIFY(!w.isVisible());
        QCOMPARE(G.gRepFit.Place, QString("before"));
        QVERIFY(opener.messages.isEmpty());
    }

    // In the regions window neither a double-click nor Return picks anything: the window stays
    // open and Place stays as init left it.
    void regionsDoNotPick()
    {
        TestDb t;
        LookupStore(t.conn(), LookupKind::Regions).add("华东");
        TfrmKeHu w;
        w.show();
        w.DBGrid1DblClick();
        QTest::keyClick(grid(&w), Qt::Key_Return);
        QVERIFY(w.isVisible());
        QVERIFY(G.gRepFit.Place.isEmpty());
    }

    // registerGoodsWindows lets menuHandler resolve these menu names. Each handler opens a modal
    // window, and drive records its class and caption, then rejects it so the test can continue.
    // N58 and N57 overwrite gDirMode with 24 and 23, the menu modes used in picks_data, while N9
    // resets gLeiBieMode to 0.
    void menuEntriesSetModesAndOpenDialogs()
    {
        TestDb t;
        registerGoodsWindows();
        ScriptedPrompt p;
        QString seen;
        auto drive = [&seen](QDialog *d) {
            seen = QString(d->metaObject()->className()) + "/" + d->windowTitle();
            return int(QDialog::Rejected);
        };
        G.gDirMode = 3;
        p.expectModal(drive);
        menuHandler("N58")();
        QCOMPARE(seen, QString("orv::TfrmSelectDan/单位目录"));
        QCOMPARE(G.gDirMode, 24);
        p.expectModal(drive);
        menuHandler("N57")();
        QCOMPARE(seen, QString("orv::TfrmCamgWei/仓位目录"));
        QCOMPARE(G.gDirMode, 23);
        p.expectModal(drive);
        menuHandler("N56")();
        QCOMPARE(seen, QString("orv::TfrmKeHu/客户地域"));
        G.gLeiBieMode = 12;
        p.expectModal(drive);
        menuHandler("N9")();
        QCOMPARE(seen, QString("orv::TfrmChooseLeiBie/货品的类别"));
        QCOMPARE(G.gLeiBieMode, 0);
        QVERIFY(p.verifyDone());
    }

    void statesNotCaptions()
    {
        // 新建 and 修改 follow the window's state; a changed caption changes nothing.
        TestDb t;
        TfrmSelectDan w;
        w.show();
        button(&w, 1)->setText("Add");
        w.SpeedButton1Click();
        QCOMPARE(w.state(), TLookupListForm::State::Adding);
        edit(&w)->setText("箱");
        button(&w, 1)->setText("Add");
        w.SpeedButton1Click();
        QCOMPARE(w.state(), TLookupListForm::State::Browsing);
        QCOMPARE(stored(t, LookupKind::Units), QStringList{"箱"});
        button(&w, 2)->setText("Change");
        w.SpeedButton2Click();
        QCOMPARE(w.state(), TLookupListForm::State::Changing);
        // While one entry is open the other buttons do nothing.
        w.SpeedButton1Click();
        w.SpeedButton3Click();
        QCOMPARE(w.state(), TLookupListForm::State::Changing);
        edit(&w)->setText("件");
        w.SpeedButton2Click();
        QCOMPARE(w.state(), TLookupListForm::State::Browsing);
        QCOMPARE(stored(t, LookupKind::Units), QStringList{"件"});
    }
};

ORV_DB_TEST_MAIN(TestLookups)
#include "tst_db_lookups.moc"
