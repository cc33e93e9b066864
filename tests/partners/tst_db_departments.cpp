// Departments: the window's checks in their order, its states, delete, and the picks into
// the document windows.
#include "fieldreceiver.h"
#include "scriptedprompt.h"
#include "testdb.h"

#include "app/windowing.h"
#include "partners/departments.h"
#include "partners/frmduty.h"
#include "partners/partnersmenu.h"
#include "partners/partnersschema.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace orv;
using namespace orv::test;

namespace {
// Drives the department window TfrmDuty against a fresh test database through its button handlers,
// grid keys and double-click, then checks what DepartmentStore holds, which buttons and fields are
// enabled or locked, and which field has focus. Each test builds its own TestDb, and init resets
// the shared globals G so that one test's pick mode cannot carry into the next. Every prompt a
// click raises must be scripted on ScriptedPrompt before that click, and verifyDone confirms the
// script was used. The pick tests set G.gDutyMode before building the window with a FieldReceiver
// as its opener; the receiver records the fields the window writes back.
QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
QPlainTextEdit *memo(QWidget *w) { return w->findChild<QPlainTextEdit *>("Memo1"); }
QToolButton *button(QWidget *w, const char *name) { return w->findChild<QToolButton *>(name); }
QTableWidget *grid(QWidget *w) { return w->findChild<QTableWidget *>("DBGrid17"); }

// The manager defaults to an empty string, so most seeded departments have no manager.
Department dept(const QString &code, const QString &name, const QString &manager = QString())
{
    Department d;
    d.code = code;
    d.name = name;
    d.manager = manager;
    return d;
}

// saveNew takes a non-const reference, hence the copy; a falsy result means the row was stored.
// QVERIFY inside this void helper returns only from the helper, so the calling test goes on after
// a failed seed with the failure already recorded.
void add(TestDb &t, const Department &d)
{
    Department copy = d;
    QVERIFY(!DepartmentStore(t.conn()).saveNew(copy));
}

// Codes come back in the order rows() returns them, and the tests compare them as ordered lists.
QStringList codes(TestDb &t)
{
    QStringList out;
    for (const Department &d : DepartmentStore(t.conn()).rows())
        out << d.code;
    return out;
}

// The six fields of the window by object name, in the order of the table rows below.
const char *const kFieldNames[] = {"Edit15", "Edit20", "Edit21", "Edit22", "Edit1", "Memo1"};

// values.value(i) yields an empty string past the end of the list, so a short list clears the
// remaining fields: {"", "仓库"} leaves phone, function, manager and remark empty.
void fillFields(QWidget *w, const QStringList &values)
{
    for (int i = 0; i < 5; ++i)
        edit(w, kFieldNames[i])->setText(values.value(i));
    memo(w)->setPlainText(values.value(5));
}
} // namespace

class TestDepartments : public QObject {
    Q_OBJECT
private slots:
    // The schema is registered once, before any test creates its database.
    void initTestCase() { registerPartnersSchema(); }
    void init() { G = AppGlobals{}; }

    void newDepartmentChecks_data()
    {
        QTest::addColumn<QStringList>("fields"); // 部门编号, 部门名称, 联系电话, 职能, 部门经理, 备注
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString c200(100, QChar(0x90e8)); // 100 Chinese characters: 200 bytes
        // 1500 of the same character count as 3000 bytes by the same measure, which is the remark
        // limit.
        const QString c3000(1500, QChar(0x90e8));
        // D1 is already stored by the test, and the name is empty too; the uniqueness message
        // wins, so the code clash is checked before the empty name.
        QTest::newRow("taken code before empty name") << QStringList{"D1", ""} << "部门编号不能相同" << "Edit15";
        QTest::newRow("empty code") << QStringList{"", "仓库"} << "部门编号不能为空" << "Edit15";
        QTest::newRow("empty name") << QStringList{"D2", ""} << "部门名称不能为空" << "Edit20";
        QTest::newRow("code 201 bytes") << QStringList{c200 + "x", "仓库"} << "部门编号不得超过200" << "Edit15";
        QTest::newRow("name 201 bytes") << QStringList{"D2", c200 + "x"} << "部门名称不得超过200" << "Edit20";
        QTest::newRow("phone 201 bytes") << QStringList{"D2", "仓库", c200 + "x"} << "联系电话不得超过200"
                                         << "Edit21";
        QTest::newRow("function 201 bytes") << QStringList{"D2", "仓库", "", c200 + "x"} << "职能不得超过200"
                                            << "Edit22";
        QTest::newRow("manager 201 bytes") << QStringList{"D2", "仓库", "", "", c200 + "x"}
                                           << "部门经理不得超过200" << "Edit1";
        QTest::newRow("remark 3001 bytes") << QStringList{"D2", "仓库", "", "", "", c3000 + "x"}
                                           << "备注不得超过3000" << "Memo1";
        // Exactly 200 and 3000 bytes are accepted, so each limit is inclusive and the row is
        // saved.
        QTest::newRow("every field at its limit")
            << QStringList{c200, c200, c200, c200, c200, c3000} << QString() << QString();
    }

    // The first click switches the window into new mode and turns the button into 保存; the second
    // click runs the checks. A refusal stores nothing, leaves the button at 保存 and puts focus on
    // the offending field. A pass stores the row after D1 and turns the button back into 新建.
    void newDepartmentChecks()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestDb t;
        add(t, dept("D1", "一车间"));
        ScriptedPrompt p;
        TfrmDuty w;
        w.show();
        w.SpeedButton49Click();
        fillFields(&w, fields);
        // Rows without a message script no prompt.
        if (!message.isEmpty())
            p.expectMessage(message);
        w.SpeedButton49Click();
        QVERIFY(p.verifyDone());
        if (message.isEmpty()) {
            QCOMPARE(codes(t), (QStringList{"D1", fields[0]}));
            QCOMPARE(button(&w, "SpeedButton49")->text(), QString("新建"));
            return;
        }
        QCOMPARE(codes(t), QStringList{"D1"});
        QCOMPARE(button(&w, "SpeedButton49")->text(), QString("保存"));
        QCOMPARE(w.focusWidget()->objectName(), focus);
    }

    // After 新建 the code field is empty, yet the refusal is the clash message rather than the
    // empty-code one, because the clash check comes first and an empty code matches the stored
    // one.
    void emptyCodeClashesWithAStoredEmptyCode()
    {
        TestDb t;
        // A raw insert bypasses DepartmentStore's checks, so a row with an empty code can exist at
        // all.
        t.exec("insert into 部门资料(部门编号, 部门名称) values ('', '旧部门')");
        ScriptedPrompt p;
        TfrmDuty w;
        w.show();
        w.SpeedButton49Click();
        p.expectMessage("部门编号不能相同");
        w.SpeedButton49Click();
        QVERIFY(p.verifyDone());
    }

    // Two clients save one new code at once, the first holding its save open: one row, and the
    // other is told the code is taken.
    void twoClientsSavingOneCode()
    {
        TestDb t;
        // One slot per client, indexed by the client number n that runClients passes in.
        QStringList refusals(2);
        // The lambda reports whether its own save went through; runClients returns an empty string
        // when the run itself succeeded.
        const QString failure = runClients(t, 2, HoldOpen{}, [&](int n, Connection &c) {
            Department d = dept("D1", n ? "销售部" : "采购部");
            refusals[n] = DepartmentStore(c).saveNew(d).message;
            return refusals[n].isEmpty();
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Sorting removes the dependence on which client won; the empty string of the successful
        // save sorts first.
        refusals.sort();
        QCOMPARE(refusals, (QStringList{QString(), "部门编号不能相同"}));
        QCOMPARE(codes(t), QStringList{"D1"});
    }

    void statesEditAndDelete()
    {
        TestDb t;
        ScriptedPrompt p;
        TfrmDuty w;
        w.show();
        // Empty table: fields empty and locked, 修改 and 删除 do nothing, a pick closes.
        QVERIFY(edit(&w, "Edit15")->text().isEmpty());
        QVERIFY(edit(&w, "Edit15")->isReadOnly());
        // On an empty table the edit and delete clicks have no effect: no prompt is scripted, and
        // the edit button keeps its 修改 text.
        w.SpeedButton50Click();
        w.SpeedButton51Click();
        QCOMPARE(button(&w, "SpeedButton50")->text(), QString("修改"));

        // New: fields unlocked and emptied, the other buttons disabled; quotes stored as typed.
        w.SpeedButton49Click();
        QVERIFY(!edit(&w, "Edit15")->isReadOnly());
        QVERIFY(!button(&w, "SpeedButton50")->isEnabled());
        QVERIFY(!button(&w, "SpeedButton51")->isEnabled());
        // The apostrophes in the code and the remark check that quote characters are stored
        // unchanged.
        fillFields(&w, {"D'1", "一车间", "010-1", "装配", "老王", "备注'"});
        w.SpeedButton49Click();
        QCOMPARE(codes(t), QStringList{"D'1"});
        // The 助记码 is filled in from the name when a new department is saved.
        QCOMPARE(DepartmentStore(t.conn()).rows().first().mnemonic, QString("YCJ"));
        QCOMPARE(DepartmentStore(t.conn()).rows().first().remark, QString("备注'"));
        QVERIFY(edit(&w, "Edit15")->isReadOnly());
        // These rows are added behind the window's back; they only appear after FormShow reloads
        // the grid.
        add(t, dept("D2", "二车间"));
        add(t, dept("D3", "三车间"));

        // Edit the row moved to: renaming keeps the 助记码; an unchanged code needs no check;
        // a code another department carries is refused.
        w.FormShow();
        // Down moves from the first row, D'1, to D2, and the fields follow the grid's current row.
        QTest::keyClick(grid(&w), Qt::Key_Down);
        QCOMPARE(edit(&w, "Edit15")->text(), QString("D2"));
        w.SpeedButton50Click();
        QCOMPARE(button(&w, "SpeedButton50")->text(), QString("保存"));
        QVERIFY(!button(&w, "SpeedButton49")->isEnabled());
        QVERIFY(!edit(&w, "Edit20")->isReadOnly());
        // D3 belongs to another department, so this changed code must be refused.
        edit(&w, "Edit15")->setText("D3");
        p.expectMessage("部门编号不能相同");
        w.SpeedButton50Click();
        // After the refusal the code field has focus and the window is still in edit mode.
        QCOMPARE(w.focusWidget()->objectName(), QString("Edit15"));
        // Restoring D2, the department's own code, passes with no clash message, so the empty name
        // becomes the next refusal.
        edit(&w, "Edit15")->setText("D2");
        edit(&w, "Edit20")->clear();
        p.expectMessage("部门名称不能为空");
        w.SpeedButton50Click();
        edit(&w, "Edit20")->setText("总装车间");
        w.SpeedButton50Click();
        QCOMPARE(button(&w, "SpeedButton50")->text(), QString("修改"));
        // rows() returns D'1, D2, D3 in that order, so index 1 is the edited D2; its mnemonic
        // stays ECJ from 二车间 despite the rename.
        const Department renamed = DepartmentStore(t.conn()).rows().at(1);
        QCOMPARE(renamed.name, QString("总装车间"));
        QCOMPARE(renamed.mnemonic, QString("ECJ"));
        // The edited department stays the selected one.
        QCOMPARE(w.selectedKey(), renamed.key);
        QCOMPARE(edit(&w, "Edit20")->text(), QString("总装车间"));

        // Delete asks; No keeps it, Yes deletes the selected row and the first row is shown.
        p.expectMessage("确认要删除?", QMessageBox::No, "系统提示");
        w.SpeedButton51Click();
        QCOMPARE(codes(t).size(), 3);
        p.expectMessage("确认要删除?", QMessageBox::Yes, "系统提示");
        w.SpeedButton51Click();
        // The selected D2 is gone, and the window falls back to the first remaining row, D'1.
        QCOMPARE(codes(t), (QStringList{"D'1", "D3"}));
        QCOMPARE(edit(&w, "Edit15")->text(), QString("D'1"));
        // Two more confirmed deletes empty the table; the fields then clear and selectedKey
        // reports 0.
        for (int i = 0; i < 2; ++i) {
            p.expectMessage("确认要删除?", QMessageBox::Yes, "系统提示");
            w.SpeedButton51Click();
        }
        QVERIFY(codes(t).isEmpty());
        QVERIFY(edit(&w, "Edit15")->text().isEmpty());
        QCOMPARE(w.selectedKey(), qint64(0));
        QVERIFY(p.verifyDone());
    }

    void editOfADeletedDepartmentIsRefused()
    {
        TestDb t;
        add(t, dept("D1", "一车间"));
        ScriptedPrompt p;
        TfrmDuty w;
        w.show();
        // Show selects the only row, so this click puts D1 into edit mode.
        w.SpeedButton50Click();
        // Deleting through the test's own connection plays the other user, between entering edit
        // mode and saving.
        t.exec("delete from 部门资料");
        p.expectMessage("该部门已被其他用户删除，修改未保存");
        // The save finds the row gone, is refused with the message, and leaves the window in edit
        // mode.
        w.SpeedButton50Click();
        QVERIFY(p.verifyDone());
        QCOMPARE(button(&w, "SpeedButton50")->text(), QString("保存"));
    }

    // The same while the other client's delete is still open: on PostgreSQL the save has read the
    // row and waits on the delete, and must not report an update that found no row.
    void editMeetingADeleteInFlightIsRefused()
    {
        TestDb t;
        add(t, dept("D1", "一车间"));
        ScriptedPrompt p;
        TfrmDuty w;
        w.show();
        w.SpeedButton50Click();
        edit(&w, "Edit20")->setText("改名");
        // The first lambda runs the delete on another connection and keeps it open; the second
        // performs the window's save while that write is pending. An empty returned string means
        // the run succeeded.
        const QString failure = saveBehindOpenWrite(
            t, [](Connection &c) { c.exec("delete from 部门资料"); },
            [&] {
                p.expectMessage("该部门已被其他用户删除，修改未保存");
                w.SpeedButton50Click();
            });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(p.verifyDone());
        QCOMPARE(button(&w, "SpeedButton50")->text(), QString("保存"));
        // The refused save must not leave the test connection inside a transaction.
        QVERIFY(!t.conn().inTransaction());
        // Once the other write finishes, the delete stands and the table is empty.
        QVERIFY(codes(t).isEmpty());
    }

    // Each mode targets one document window; expected lists the fields written, in the order they
    // are written.
    void picks_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QList<FieldSet>>("expected");
        const auto d = [](const char *which, const char *value) {
            return FieldSet{FieldRole::Department, which, value};
        };
        // The department value is written as code, dot, name, D2.二车间 for the second seeded row.
        QTest::newRow("1 receipt") << 1 << "frmPuStore"
                                   << QList<FieldSet>{d("领用单位", "D2.二车间"), d("部门经理", "老李"),
                                                      d("部门编号", "D2")};
        QTest::newRow("2 internal document") << 2 << "frmDiaobo"
                                             << QList<FieldSet>{d("相关部门", "D2.二车间"),
                                                                d("部门经理", "老李"), d("部门编号", "D2")};
        // Modes 3 and 4 share frmHuoDiao and differ only in writing the out or the in fields.
        QTest::newRow("3 transfer out") << 3 << "frmHuoDiao"
                                        << QList<FieldSet>{d("调出单位", "D2.二车间"), d("调出单位编号", "D2")};
        QTest::newRow("4 transfer in") << 4 << "frmHuoDiao"
                                       << QList<FieldSet>{d("调入单位", "D2.二车间"), d("调入单位编号", "D2")};
        QTest::newRow("5 sales bill") << 5 << "frmSaleBilling"
                                      << QList<FieldSet>{d("销售单位", "D2.二车间"), d("部门编号", "D2")};
        // Mode 6 writes nothing, and the window stays open after the pick.
        QTest::newRow("6 menu") << 6 << "frmMain" << QList<FieldSet>{};
    }

    void picks()
    {
        QFETCH(int, mode);
        QFETCH(QString, window);
        QFETCH(QList<FieldSet>, expected);
        TestDb t;
        add(t, dept("D1", "一车间", "老王"));
        add(t, dept("D2", "二车间", "老李"));
        // The fields each document window has for departments.
        const QHash<QString, QStringList> fields = {
            {"frmPuStore", {"领用单位", "部门经理", "部门编号"}},
            {"frmDiaobo", {"相关部门", "部门经理", "部门编号"}},
            {"frmHuoDiao", {"调出单位", "调出单位编号", "调入单位", "调入单位编号"}},
            {"frmSaleBilling", {"销售单位", "部门编号"}},
            {"frmMain", {}}};
        // The receiver offers only the fields its window has, and records each write in got.
        FieldReceiver opener(window, fields.value(window));
        G.gDutyMode = mode;
        TfrmDuty w(&opener);
        w.show();
        // Down selects D2, and Return picks it.
        QTest::keyClick(grid(&w), Qt::Key_Down);
        QTest::keyClick(grid(&w), Qt::Key_Return);
        QCOMPARE(opener.got, expected);
        // The window hides after a pick that wrote fields and stays visible when nothing was
        // written.
        QCOMPARE(w.isVisible(), expected.isEmpty());
        // The same by a double-click.
        if (!expected.isEmpty()) {
            opener.got.clear();
            // The window is shown again because the first pick hid it.
            w.show();
            w.DBGrid17DblClick();
            QCOMPARE(opener.got, expected);
        }
    }

    // With no rows a double-click hides the window in both mode 1 and mode 6, even though mode 6
    // otherwise stays open after a pick.
    void pickFromAnEmptyListClosesWithoutWriting()
    {
        TestDb t;
        FieldReceiver opener("frmPuStore", {"领用单位", "部门经理", "部门编号"});
        for (int mode : {1, 6}) {
            G.gDutyMode = mode;
            // A fresh window is built for each mode, and all of them share one opener, so got
            // collects writes from both.
            TfrmDuty w(&opener);
            w.show();
            w.DBGrid17DblClick();
            QVERIFY(!w.isVisible());
        }
        QVERIFY(opener.got.isEmpty());
    }

    void menuEntryOpensTheListMode()
    {
        TestDb t;
        registerPartnersWindows();
        add(t, dept("D1", "一车间"));
        ScriptedPrompt p;
        // The mode is preset to 2 so the check below proves that the menu entry overwrites it with
        // 6.
        G.gDutyMode = 2;
        // The callback accepts only the department window titled 部门设置 and returns -1 when it gets
        // another dialog or the window closed.
        p.expectModal([](QDialog *d) {
            auto *w = qobject_cast<TfrmDuty *>(d);
            if (!w || w->windowTitle() != "部门设置")
                return -1;
            w->show();
            w->DBGrid17DblClick(); // a list only: nothing happens, the window stays open
            return w->isVisible() ? int(QDialog::Accepted) : -1;
        });
        // menuHandler returns the callable bound to the CopyItem entry, and it is invoked at once.
        menuHandler("CopyItem")();
        QCOMPARE(G.gDutyMode, 6);
        // The menu entry also sets the global frmDuty.
        QVERIFY(frmDuty);
        QVERIFY(p.verifyDone());
    }
};

ORV_DB_TEST_MAIN(TestDepartments)
#include "tst_db_departments.moc"
