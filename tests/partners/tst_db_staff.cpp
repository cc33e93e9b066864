// Staff: the checks in their order, 工号 uniqueness for new rows only, money fields, the role
// flags, the drop-down rule of the document windows, export, and the picker's mode table.
#include "fieldreceiver.h"
#include "operatorinput.h"
#include "scriptedprompt.h"
#include "testdb.h"

#include "app/windowing.h"
#include "goods/excelexport.h"
#include "partners/departments.h"
#include "partners/frmyuangongmulu.h"
#include "partners/partnersmenu.h"
#include "partners/partnersschema.h"
#include "partners/staff.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace orv;
using namespace orv::test;

namespace {
// Each helper looks a child up by object name, and Qt's findChild returns null when no child
// matches. A wrong name therefore crashes at the caller's dereference rather than failing a
// comparison.
QLineEdit *edit(QWidget *w, const QString &name) { return w->findChild<QLineEdit *>(name); }
QCheckBox *box(QWidget *w, const char *name) { return w->findChild<QCheckBox *>(name); }
QToolButton *button(QWidget *w, const char *name) { return w->findChild<QToolButton *>(name); }
// DBGrid1 is the window's staff grid. The row-move and picker tests send their keys to it.
QTableWidget *grid(QWidget *w) { return w->findChild<QTableWidget *>("DBGrid1"); }

// Only 工号 and 姓名 are set here, and each listed role is switched on with setRole. Every other field
// is left as StaffMember constructs it.
StaffMember member(const QString &no, const QString &name, std::initializer_list<StaffRole> roles = {})
{
    StaffMember m;
    m.no = no;
    m.name = name;
    for (StaffRole r : roles)
        m.setRole(r, true);
    return m;
}

// This takes the same saveNew path as the window's save and returns the key left in m. A Refusal
// tests true when the save was turned down, and it is only warned about here. A test that relies
// on the row should therefore check the stored rows itself.
qint64 add(TestDb &t, StaffMember m)
{
    const Refusal r = StaffStore(t.conn()).saveNew(m);
    if (r)
        qWarning("refused: %s", qPrintable(r.message));
    return m.key;
}

using Fields = QMap<QString, QString>; // object name -> text

// QMap iterates in key order, so the widgets are filled in sorted-name order, not in the order the
// literal lists them. ComboBox1 is the department combo and takes its text through setEditText.
// Every other key must name a QLineEdit.
void fill(QWidget *w, const Fields &fields)
{
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() == "ComboBox1")
            w->findChild<QComboBox *>("ComboBox1")->setEditText(it.value());
        else
            edit(w, it.key())->setText(it.value());
    }
}
} // namespace

class TestStaff : public QObject {
    Q_OBJECT
private slots:
    // The partners schema is registered once, before any TestDb is made.
    void initTestCase() { registerPartnersSchema(); }
    void init()
    {
        // Each test starts from a default AppGlobals. A gStaffMode left by one test therefore
        // cannot change the next.
        G = AppGlobals{};
        // The mode table's rows share one database; any other test gets its own.
        if (QByteArray(QTest::currentTestFunction()) != "pickModes")
            m_pickDb.reset();
    }
    // The database shared by the mode table is released before teardown.
    void cleanupTestCase() { m_pickDb.reset(); }

    // Each row holds the fields typed, the one message expected and the widget that should hold
    // focus after the refusal. An empty message means the save must pass. Rows 1 to 12 follow the
    // order of the checks, so every row after the first puts the valid 工号 "9" in Edit1 to get past
    // the earlier checks.
    void checks_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The limits count bytes, with each of these characters counted as two. So zh(100) is 200
        // bytes, exactly at the limit, and zh(100) + "x" is 201, one over.
        const auto zh = [](int chars) { return QString(chars, QChar(0x738b)); }; // 2 bytes each
        // ASCII letters are one byte each, so a(51) is one byte over a limit of 50.
        const auto a = [](int n) { return QString(n, QChar('a')); };
        QTest::newRow("1 empty 工号") << Fields{{"Edit2", "张三"}} << "工号不能为空！" << "Edit1";
        QTest::newRow("2 工号 51 bytes") << Fields{{"Edit1", a(51)}} << "工号长度不得超过50请重新输入" << "Edit1";
        QTest::newRow("3 部门 201 bytes") << Fields{{"Edit1", "9"}, {"ComboBox1", zh(100) + "x"}}
                                          << "所在部门不得超过200" << "ComboBox1";
        QTest::newRow("4 姓名 201 bytes") << Fields{{"Edit1", "9"}, {"Edit2", zh(100) + "x"}}
                                          << "员工姓名不得超过200" << "Edit2";
        // Three characters are refused here, while the limit row saves the two characters 男女 and
        // the next rows leave 性别 empty. The check therefore bears on length and not on the exact
        // word.
        QTest::newRow("5 性别 three characters") << Fields{{"Edit1", "9"}, {"Edit3", "男男男"}}
                                                 << "请输入男或者女" << "Edit3";
        QTest::newRow("6 出生年月 51 bytes") << Fields{{"Edit1", "9"}, {"Edit4", a(51)}}
                                             << "出生年月日不得超过50 请重新输入" << "Edit4";
        // zh(25) + "x" is 25 × 2 + 1 = 51 bytes.
        QTest::newRow("7 籍贯 51 bytes") << Fields{{"Edit1", "9"}, {"Edit5", zh(25) + "x"}}
                                         << "籍贯不得超过50 请重新输入" << "Edit5";
        QTest::newRow("8 身份证号 51 bytes") << Fields{{"Edit1", "9"}, {"Edit6", a(51)}}
                                             << "身份证号不得超过50 请重新输入" << "Edit6";
        QTest::newRow("9 电话 51 bytes") << Fields{{"Edit1", "9"}, {"Edit7", a(51)}}
                                         << "电话不得超过50 请重新输入" << "Edit7";
        QTest::newRow("10 手机 51 bytes") << Fields{{"Edit1", "9"}, {"Edit8", a(51)}}
                                          << "手机不得超过50 请重新输入" << "Edit8";
        // zh(50) + "x" is 50 × 2 + 1 = 101 bytes against the 住址 limit of 100.
        QTest::newRow("11 住址 101 bytes") << Fields{{"Edit1", "9"}, {"Edit11", zh(50) + "x"}}
                                           << "住址不得超过100 请重新输入" << "Edit11";
        // A01 is seeded in checks(), so a new row with the same 工号 is refused.
        QTest::newRow("12 工号 taken") << Fields{{"Edit1", "A01"}} << "工号不能相同！" << "Edit1";
        // "a01" differs from the seeded A01 only in case and is saved, so the uniqueness check is
        // case-sensitive. Edit3 is left empty, so an empty 性别 also passes.
        QTest::newRow("empty 性别, taken 工号 in another case and with a blank")
            << Fields{{"Edit1", "a01"}} << QString() << QString();
        // The trailing blank makes a different 工号, and checks() then confirms that it is stored
        // with the blank kept.
        QTest::newRow("工号 with a trailing blank") << Fields{{"Edit1", "A01 "}} << QString() << QString();
        QTest::newRow("every field at its limit")
            << Fields{{"Edit1", a(50)},  {"ComboBox1", zh(100)}, {"Edit2", zh(100)}, {"Edit3", "男女"},
                      {"Edit4", a(50)},  {"Edit5", zh(25)},      {"Edit6", a(50)},   {"Edit7", a(50)},
                      {"Edit8", a(50)},  {"Edit11", zh(50)}}
            << QString() << QString();
        // A point alone is refused even though the money fields accept one point while typing.
        QTest::newRow("a lone point is no pay") << Fields{{"Edit1", "9"}, {"Edit9", "."}} << "底薪必须是数字"
                                                << "Edit9";
    }

    // The first SpeedButton1Click enters new-row mode and turns the button to 保存. The second click
    // saves, and the button reads 新建 again only after a successful save. A message is scripted
    // only when the row names one.
    void checks()
    {
        QFETCH(Fields, fields);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestDb t;
        add(t, member("A01", "李四"));
        ScriptedPrompt p;
        TfrmYuanGongMuLu w;
        w.show();
        w.SpeedButton1Click();
        fill(&w, fields);
        if (!message.isEmpty())
            p.expectMessage(message);
        w.SpeedButton1Click();
        QVERIFY(p.verifyDone());
        // After a pass there are 2 rows, the seed and the new one; after a refusal only the seed
        // remains.
        const int stored = StaffStore(t.conn()).rows().size();
        if (message.isEmpty()) {
            QCOMPARE(stored, 2);
            QCOMPARE(button(&w, "SpeedButton1")->text(), QString("新建"));
            // Texts as typed, empty pay as 0.
            const StaffMember m = StaffStore(t.conn()).rows().last();
            QCOMPARE(m.no, fields.value("Edit1"));
            QCOMPARE(m.sex, fields.value("Edit3"));
            // No passing row fills the pay fields, so empty pay is stored as "0".
            QCOMPARE(m.basePay, QString("0"));
            QCOMPARE(m.allowance, QString("0"));
            return;
        }
        QCOMPARE(stored, 1);
        QCOMPARE(button(&w, "SpeedButton1")->text(), QString("保存"));
        // The refusal leaves the window in its 保存 state with focus on the field at fault, so the
        // entry can be corrected and saved again.
        QCOMPARE(w.focusWidget()->objectName(), focus);
    }

    // Two clients save one new 工号 at once, the first holding its save open: one row, and the
    // other is told the 工号 is taken.
    void twoClientsSavingOneStaffNo()
    {
        TestDb t;
        // Each client writes only its own slot, indexed by n.
        QStringList refusals(2);
        const QString failure = runClients(t, 2, HoldOpen{}, [&](int n, Connection &c) {
            // Both clients save the same 工号 and differ only in the name.
            StaffMember m = member("A01", n ? "李四" : "张三");
            refusals[n] = StaffStore(c).saveNew(m).message;
            // The callback reports success when saveNew returned no message.
            return refusals[n].isEmpty();
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Which client wins is not fixed. Sorting puts the empty message first, so the comparison
        // holds either way.
        refusals.sort();
        QCOMPARE(refusals, (QStringList{QString(), "工号不能相同！"}));
        QCOMPARE(t.scalar("select count(*) from 员工目录").toInt(), 1);
    }

    // Quotes and a second line are stored as typed, by a new save and by an edit.
    void quotesStoreVerbatim()
    {
        TestDb t;
        ScriptedPrompt p;
        TfrmYuanGongMuLu w;
        w.show();
        w.SpeedButton1Click();
        fill(&w, {{"Edit1", "O'1"}, {"Edit2", "O'Brien"}, {"ComboBox1", "'销售部"}});
        w.findChild<QPlainTextEdit *>("Memo1")->setPlainText("it's \"ok\"\n第二行'");
        w.SpeedButton1Click();
        const auto stored = [&](const char *column) {
            // The 工号 is bound as a parameter, so the quote in O'1 is matched as typed.
            return t.scalar(QString("select %1 from 员工目录 where 工号 = ?").arg(column), {"O'1"}).toString();
        };
        QCOMPARE(stored("姓名"), QString("O'Brien"));
        QCOMPARE(stored("部门"), QString("'销售部"));
        QCOMPARE(stored("备注"), QString("it's \"ok\"\n第二行'"));
        // SpeedButton2 enters edit mode on its first click and saves on its second.
        w.SpeedButton2Click();
        // Quotes, a doubled quote and a comment marker must all come back exactly as typed.
        edit(&w, "Edit2")->setText("D'Arcy '');--");
        w.findChild<QPlainTextEdit *>("Memo1")->setPlainText("'");
        w.SpeedButton2Click();
        QVERIFY(p.verifyDone());
        QCOMPARE(stored("姓名"), QString("D'Arcy '');--"));
        QCOMPARE(stored("备注"), QString("'"));
        // The edit updated the row in place, so no second row was added.
        QCOMPARE(t.scalar("select count(*) from 员工目录").toInt(), 1);
    }

    // A01 is shown first. CheckBox12 shows Deliverer, since unticking it clears that role below.
    // CheckBox15 shows Seller and CheckBox9 shows Invoicer. Visitor and Quoter have no box touched
    // here, and they must survive the save.
    void editKeepsHiddenFlagsAndMayRepeatAStaffNo()
    {
        TestDb t;
        add(t, member("A01", "李四", {StaffRole::Visitor, StaffRole::Quoter, StaffRole::Deliverer}));
        add(t, member("A02", "王五", {StaffRole::Seller}));
        ScriptedPrompt p;
        TfrmYuanGongMuLu w;
        w.show();
        // While browsing, the 工号 edit is read-only and the role boxes are disabled.
        QVERIFY(edit(&w, "Edit1")->isReadOnly());
        QVERIFY(!box(&w, "CheckBox12")->isEnabled());
        QVERIFY(box(&w, "CheckBox12")->isChecked());
        QVERIFY(!box(&w, "CheckBox15")->isChecked());

        // During an edit, 新建 and 删除 are disabled, so neither can interrupt the save.
        w.SpeedButton2Click();
        QCOMPARE(button(&w, "SpeedButton2")->text(), QString("保存"));
        QVERIFY(!button(&w, "SpeedButton1")->isEnabled());
        QVERIFY(!button(&w, "SpeedButton3")->isEnabled());
        QVERIFY(box(&w, "CheckBox12")->isEnabled());
        edit(&w, "Edit1")->setText("A02"); // another row's 工号: no check on a change
        edit(&w, "Edit9")->setText("3500.5");
        box(&w, "CheckBox12")->setChecked(false);
        box(&w, "CheckBox9")->setChecked(true);
        w.SpeedButton2Click();
        QVERIFY(p.verifyDone());
        // Both rows now carry A02. rows().first() is still A01's row, now renumbered.
        const StaffMember m = StaffStore(t.conn()).rows().first();
        QCOMPARE(m.no, QString("A02"));
        QCOMPARE(m.basePay, QString("3500.5"));
        QVERIFY(m.hasRole(StaffRole::Visitor));
        QVERIFY(m.hasRole(StaffRole::Quoter));
        QVERIFY(!m.hasRole(StaffRole::Deliverer));
        QVERIFY(m.hasRole(StaffRole::Invoicer));
        // After the save the window keeps showing the edited row by key and returns to 修改.
        QCOMPARE(w.shown().key, m.key);
        QCOMPARE(button(&w, "SpeedButton2")->text(), QString("修改"));
    }

    void rowMovesLoadDetailsAndBoxes()
    {
        TestDb t;
        // The numbers are zero-padded, so E01 to E30 keep their order as text. Only E01 is a
        // seller.
        for (int i = 1; i <= 30; ++i)
            add(t, member(QString("E%1").arg(i, 2, 10, QChar('0')), QString("员工%1").arg(i),
                          i == 1 ? std::initializer_list<StaffRole>{StaffRole::Seller}
                                 : std::initializer_list<StaffRole>{}));
        TfrmYuanGongMuLu w;
        w.show();
        // The window must be active for the key clicks to reach the grid.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTableWidget *g = grid(&w);
        g->setFocus();
        QVERIFY(box(&w, "CheckBox15")->isChecked());
        // PageDown leaves E01, and the detail edits and role boxes follow the new current row.
        QTest::keyClick(g, Qt::Key_PageDown);
        QVERIFY(w.shown().no != "E01");
        QCOMPARE(edit(&w, "Edit1")->text(), w.shown().no);
        QVERIFY(!box(&w, "CheckBox15")->isChecked());
        QTest::keyClick(g, Qt::Key_Home);
        QCOMPARE(w.shown().no, QString("E01"));
        // One wheel notch down, an angle delta of -120, moves the current row by one, from E01 to
        // E02, and loads its details.
        const QPointF at(5, 5);
        QWheelEvent down(at, g->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(g->viewport(), &down);
        QCOMPARE(w.shown().no, QString("E02"));
        QCOMPARE(edit(&w, "Edit2")->text(), QString("员工2"));

        // 删除 acts on the row moved to.
        ScriptedPrompt p;
        // The delete confirmation is answered Yes.
        p.expectMessage("确认要删除?", QMessageBox::Yes, "系统提示");
        w.SpeedButton3Click();
        QVERIFY(p.verifyDone());
        // Of the 30 rows, E02 is gone, leaving 29 rows with E03 now second. The window then shows
        // the first row, E01.
        QCOMPARE(StaffStore(t.conn()).rows().size(), 29);
        QCOMPARE(StaffStore(t.conn()).rows().at(1).no, QString("E03"));
        QCOMPARE(w.shown().no, QString("E01"));
    }

    void moneyFieldsTakeOnePoint()
    {
        TestDb t;
        TfrmYuanGongMuLu w;
        w.show();
        w.SpeedButton1Click();
        // The second point and the letter are dropped as typed, so "12.5.3x" becomes "12.53".
        QTest::keyClicks(edit(&w, "Edit9"), "12.5.3x");
        QCOMPARE(edit(&w, "Edit9")->text(), QString("12.53"));
    }

    void departmentListIsRefilledOnFocus()
    {
        TestDb t;
        Department d;
        d.code = "D1";
        d.name = "一车间";
        // saveNew returns an empty Refusal when the department is accepted.
        QVERIFY(!DepartmentStore(t.conn()).saveNew(d));
        TfrmYuanGongMuLu w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *dept = w.findChild<QComboBox *>("ComboBox1");
        // The combo starts empty and is loaded only when it gains focus. Its line edit is
        // read-only, so only listed departments can be taken.
        QCOMPARE(dept->count(), 0);
        dept->setFocus();
        QCOMPARE(dept->count(), 1);
        QCOMPARE(dept->itemText(0), QString("一车间"));
        QVERIFY(dept->lineEdit()->isReadOnly());

        // A department chosen from the list is taken and saved, the first one of the list too.
        d.code = "D2";
        d.name = "二车间";
        QVERIFY(!DepartmentStore(t.conn()).saveNew(d));
        ScriptedPrompt p;
        w.SpeedButton1Click();
        fill(&w, {{"Edit1", "A01"}, {"Edit2", "张三"}});
        chooseFromList(dept, 1);
        QCOMPARE(dept->count(), 2);
        QCOMPARE(dept->currentText(), QString("二车间"));
        // Index 0 is the entry a combo starts on, and it must also be taken and saved.
        edit(&w, "Edit2")->setFocus();
        chooseFromList(dept, 0);
        QCOMPARE(dept->currentText(), QString("一车间"));
        w.SpeedButton1Click();
        QVERIFY(p.verifyDone());
        QCOMPARE(t.scalar("select 部门 from 员工目录 where 工号 = 'A01'").toString(), QString("一车间"));
    }

    // Choices are 工号.姓名 in 工号 order, filtered by the role flag when one is given. NameOnly drops
    // the 工号.
    void dropDownRule()
    {
        TestDb t;
        add(t, member("01", "甲", {StaffRole::Deliverer, StaffRole::Cashier}));
        add(t, member("02", "乙"));
        add(t, member("03", "丙", {StaffRole::Deliverer}));
        // This row is inserted directly, so its role columns are NULL. It is listed with no
        // filter, while a NULL flag does not count as having the role.
        t.exec("insert into 员工目录(工号, 姓名, 送货员, \"结算/出纳\") values ('04', '丁', NULL, NULL)");
        QCOMPARE(staffChoices(t.conn()), (QStringList{"01.甲", "02.乙", "03.丙", "04.丁"}));
        QCOMPARE(staffChoices(t.conn(), StaffRole::Deliverer), (QStringList{"01.甲", "03.丙"}));
        QCOMPARE(staffChoices(t.conn(), StaffRole::Cashier), QStringList{"01.甲"});
        // No row is a store keeper, so the list is empty.
        QCOMPARE(staffChoices(t.conn(), StaffRole::StoreKeeper, StaffText::NameOnly), QStringList{});
        QCOMPARE(staffChoices(t.conn(), std::nullopt, StaffText::NameOnly), (QStringList{"甲", "乙", "丙", "丁"}));
    }

    void export_()
    {
        TestDb t;
        QTemporaryDir out;
        // Workbooks go to a temporary folder, which is reset at the end of the test.
        ExcelExport::setOutputFolder(out.path());
        ScriptedPrompt p;
        {
            TfrmYuanGongMuLu w;
            w.show();
            // With an empty list the export asks nothing and writes nothing, since no prompt is
            // scripted.
            w.SpeedButton6Click(); // empty list: nothing
        }
        StaffMember m = member("01", "甲", {StaffRole::Seller});
        m.department = "一车间";
        m.basePay = "3000";
        add(t, m);
        add(t, member("02", "乙"));
        // The sheet puts 部门 first. Unset text fields export as "" and an unset 津贴 exports as "0".
        // There is no summary row.
        const ExportSheet s = staffExportSheet(StaffStore(t.conn()).rows());
        QCOMPARE(s.headers, (QStringList{"部门", "工号", "姓名", "籍贯", "性别", "出生年月", "身份证号", "电话",
                                         "手机", "住址", "底薪", "津贴"}));
        QCOMPARE(s.rows.size(), 2);
        QCOMPARE(s.rows[0], (QStringList{"一车间", "01", "甲", "", "", "", "", "", "", "", "3000", "0"}));
        QVERIFY(s.summary.isEmpty());

        TfrmYuanGongMuLu w;
        w.show();
        p.expectMessage("确认导出excel表吗？", QMessageBox::Ok, "提示");
        p.expectMessage("数据导出完成!", QMessageBox::Ok, "提示");
        // Besides the two messages, one external launch is expected.
        p.expectExternal();
        w.SpeedButton6Click();
        QVERIFY(p.verifyDone());
        // Exactly one workbook was written.
        QCOMPARE(QDir(out.path()).entryList({"*.xlsx"}).size(), 1);
        ExcelExport::setOutputFolder(QString());
    }

    // Each row holds the gStaffMode value, the opener window's name and the field the pick should
    // write.
    void pickModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field"); // empty: nothing is written
        const QList<std::tuple<int, const char *, const char *>> table = {
            {1, "frmPuch", "负责人"},         {2, "frmPuch", "申请人"},         {3, "frmPuch", "开票员"},
            {4, "frmPuStore", "经办人"},      {5, "frmPuStore", "送货员"},      {6, "frmPuStore", "验收员"},
            {7, "frmPuStore", "收货员"},      {8, "frmPuStore", "复核员"},      {9, "frmCaiGouTui", "经办人"},
            {10, "frmCaiGouTui", "送货员"},   {11, "frmCaiGouTui", "发货员"},   {12, "frmCaiGouTui", "复核员"},
            {13, "frmPuStore", "领用员"},     {14, "frmPuStore", "发货员"},     {15, "frmDiaobo", "开单员"},
            {16, "frmDiaobo", "领用员"},      {17, "frmDiaobo", "发货员"},      {18, "frmDiaobo", "送货员"},
            {19, "frmDiaobo", "财务"},        {20, "frmDiaobo", "复核员"},      {21, "frmDiaobo", "销售员"},
            {22, "frmDiaobo", "开票员"},      {23, "frmHuoDiao", "负责人"},     {24, "frmHuoDiao", "发货员"},
            {25, "frmHuoDiao", "收货员"},     {26, "frmHuoDiao", "复核员"},     {27, "frmSaleBilling", "经办人"},
            {28, "frmSaleBilling", "送货员"}, {29, "frmSaleBilling", "发货员"}, {30, "frmSaleBilling", "复核员"},
            {31, "frmSaleBilling", "开票员"}, {32, "frmJinTuiAud", "审核人"},   {33, "frmBaoSunAud", "审核人"},
            {34, "frmHongFan", "红字反冲操作员"}, {37, "frmHuoPinDiao", "负责人"}};
        for (const auto &[mode, window, field] : table)
            QTest::addRow("%d %s %s", mode, window, field) << mode << QString(window) << QString(field);
        // Modes 0, 35 and 38 write nothing into the opener. Mode 36 is the menu's list and is
        // covered in menuListAndEmptyListPicks.
        for (int mode : {0, 35, 38})
            QTest::addRow("%d no opener sets it", mode) << mode << "frmPuch" << QString();
    }

    void pickModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, window);
        QFETCH(QString, field);
        // The database is made on the first row and reused by the rest. init() drops it for any
        // other test.
        if (!m_pickDb) {
            m_pickDb = std::make_unique<TestDb>();
            add(*m_pickDb, member("001", "张三", {StaffRole::Deliverer}));
            add(*m_pickDb, member("002", "李四")); // no role: the picker lists every row all the same
        }
        // The staff fields each document window has.
        const QHash<QString, QStringList> fields = {
            {"frmPuch", {"负责人", "申请人", "开票员"}},
            {"frmPuStore", {"经办人", "送货员", "验收员", "收货员", "复核员", "领用员", "发货员"}},
            {"frmCaiGouTui", {"经办人", "送货员", "发货员", "复核员"}},
            {"frmDiaobo", {"开单员", "领用员", "发货员", "送货员", "财务", "复核员", "销售员", "开票员"}},
            {"frmHuoDiao", {"负责人", "发货员", "收货员", "复核员"}},
            {"frmSaleBilling", {"经办人", "送货员", "发货员", "复核员", "开票员"}},
            {"frmJinTuiAud", {"审核人"}},
            {"frmBaoSunAud", {"审核人"}},
            {"frmHongFan", {"红字反冲操作员"}},
            {"frmHuoPinDiao", {"负责人"}}};
        // The FieldReceiver stands in as the opener, with its window name and staff fields. It
        // records every write in got and every message in messages.
        FieldReceiver opener(window, fields.value(window));
        G.gStaffMode = mode;
        TfrmYuanGongMuLu w(&opener);
        w.show();
        // Down moves from 001 to 002, and Return picks it. The picked text is written as 工号.姓名.
        QTest::keyClick(grid(&w), Qt::Key_Down);
        QTest::keyClick(grid(&w), Qt::Key_Return);
        const QList<FieldSet> expected =
            field.isEmpty() ? QList<FieldSet>{} : QList<FieldSet>{{FieldRole::Staff, field, "002.李四"}};
        QCOMPARE(opener.got, expected);
        // The window closes after a pick, even when the mode writes nothing.
        QVERIFY(!w.isVisible());
        QVERIFY(opener.messages.isEmpty());
    }

    void menuListAndEmptyListPicks()
    {
        TestDb t;
        FieldReceiver opener("frmPuch", {"负责人"});
        G.gStaffMode = 1;
        {
            TfrmYuanGongMuLu w(&opener);
            w.show();
            // With no rows, the double-click closes the window and writes nothing.
            w.DBGrid1DblClick(); // empty list: closes, writes nothing
            QVERIFY(!w.isVisible());
        }
        add(t, member("001", "张三"));
        // 36 is the menu's list, where a double-click neither writes nor closes.
        G.gStaffMode = 36;
        TfrmYuanGongMuLu w(&opener);
        w.show();
        w.DBGrid1DblClick(); // the menu's list: nothing happens
        QVERIFY(w.isVisible());
        QVERIFY(opener.got.isEmpty());

        // The menu entry sets 36 whatever a document window left.
        registerPartnersWindows();
        ScriptedPrompt p;
        // A document window's mode is left behind, and the menu must overwrite it.
        G.gStaffMode = 3;
        // The script returns 1 for the staff window and -1 for any other dialog.
        p.expectModal([](QDialog *d) { return qobject_cast<TfrmYuanGongMuLu *>(d) ? 1 : -1; });
        menuHandler("PasteItem")();
        QCOMPARE(G.gStaffMode, 36);
        // The global window pointer is still set after the modal run returns.
        QVERIFY(frmYuanGongMuLu);
        QCOMPARE(frmYuanGongMuLu->windowTitle(), QString("员工目录"));
        QVERIFY(p.verifyDone());
    }

    void editOfADeletedRowIsRefused()
    {
        TestDb t;
        add(t, member("001", "张三"));
        ScriptedPrompt p;
        TfrmYuanGongMuLu w;
        w.show();
        w.SpeedButton2Click();
        // The row is deleted on the test's own connection between entering edit mode and saving.
        // To the window this is another user's delete.
        t.exec("delete from 员工目录");
        p.expectMessage("该员工已被其他用户删除，修改未保存");
        w.SpeedButton2Click();
        QVERIFY(p.verifyDone());
    }

private:
    // This holds the mode table's shared database, kept alive across its rows.
    std::unique_ptr<TestDb> m_pickDb;
};

ORV_DB_TEST_MAIN(TestStaff)
#include "tst_db_staff.moc"
