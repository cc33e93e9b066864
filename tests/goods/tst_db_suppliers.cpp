// Suppliers: codes under the number lock, the dialog's checks in order, the list and the picker.
#include "goodsfixture.h"
#include "receiver.h"
#include "scriptedprompt.h"
#include "xlsxsheet.h"

#include "common/clock.h"
#include "goods/excelexport.h"
#include "goods/frmchoosegys.h"
#include "goods/frmdanweixinxi.h"
#include "goods/frmwanglaidanwei.h"
#include "goods/goodsschema.h"
#include "goods/listmodel.h"
#include "goods/mastercode.h"
#include "goods/supplierbrowser.h"
#include "goods/suppliers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

using namespace orv;
using namespace orv::test;

// Tests supplier records, stored directly into 往来单位 by addSupplier and read back through
// SupplierStore. init pins the clock, so the proposed codes are fixed. The tests cover code
// proposal and clash handling, including two clients racing for the same code, and the order of
// SupplierStore::checkFields. They also drive the TfrmDanWeiXinXi entry dialog, the list window
// and the TfrmChooseGYS picker. The dialog reaches the list and the picker through the global
// pointers frmWangLaiDanWei and frmChooseGYS, which tests set to real windows and clear again.
// cleanup unpins the clock and deletes what frmDanWeiXinXi and frmChooseGYS hold, so no window
// outlives its test.
Q_DECLARE_METATYPE(orv::SupplierField)
using Fill = QList<std::pair<orv::SupplierField, QString>>;
// Registering SupplierField and Fill lets checkOrder_data use them as QTest column types. A Fill
// is a list of field and text pairs applied in order to an otherwise valid supplier.
Q_DECLARE_METATYPE(Fill)

namespace {
// init pins this as the clock's time. The expected codes carry this day's digits after DW, and a
// code with the previous day's digits does not count toward the next proposal.
const QDateTime kNow(QDate(2026, 3, 7), QTime(10, 0), Qt::UTC);

// Inserts with one placeholder per column: name and code first, then the extra columns in key
// order, since QMap iterates sorted by key. Columns not listed take the table's defaults. Returns
// the largest 流水号, which callers use as the new row's number.
qint64 addSupplier(TestDb &t, const QString &name, const QString &code, const QMap<QString, QVariant> &more = {})
{
    QStringList cols{"单位名称", "ID"};
    QVariantList vals{name, code};
    for (auto it = more.cbegin(); it != more.cend(); ++it) {
        cols << it.key();
        vals << it.value();
    }
    QStringList marks(cols.size(), "?");
    t.exec("insert into 往来单位(" + cols.join(',') + ") values(" + marks.join(',') + ")", vals);
    return t.scalar("select max(流水号) from 往来单位").toLongLong();
}

// Every stored supplier as the windows read one, in 流水号 order.
QList<Supplier> storedSuppliers(TestDb &t)
{
    DataSet rows(&t.conn());
    rows.setSql("select 流水号 from 往来单位 order by 流水号");
    rows.open();
    QList<Supplier> out;
    // Each row number is read back through byRowNo and dereferenced, so every listed row is
    // expected to be readable by the store.
    for (rows.first(); !rows.eof(); rows.next())
        out << *SupplierStore(t.conn()).byRowNo(rows.fields(0).value().toLongLong());
    return out;
}

QStringList storedCodes(TestDb &t)
{
    QStringList out;
    for (const Supplier &s : storedSuppliers(t))
        out << s.code;
    return out;
}

QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
QToolButton *tool(QWidget *w, const char *name) { return w->findChild<QToolButton *>(name); }
} // namespace

class TestSuppliers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerGoodsSchema(); }
    void init()
    {
        G = AppGlobals{};
        Clock::pin(kNow);
    }
    // Pinning a null QDateTime releases the clock. Deleting a null pointer does nothing, so tests
    // that opened neither window pass through unchanged.
    void cleanup()
    {
        Clock::pin(QDateTime());
        delete frmDanWeiXinXi.data();
        delete frmChooseGYS.data();
    }

    // select * has to report the columns in SupplierStore::columnNames() order; the names are
    // compared case-insensitively.
    void tableColumnsInOrder()
    {
        TestDb t;
        DataSet q(&t.conn());
        q.setSql("select * from 往来单位");
        q.open();
        QStringList names = q.fieldNames(), want = SupplierStore::columnNames();
        // PostgreSQL reports Email, QQ and ID folded to lower case.
        for (QString &n : names)
            n = n.toLower();
        for (QString &n : want)
            n = n.toLower();
        QCOMPARE(names, want);
        // A supplier brought in without flags is a purchasing supplier.
        addSupplier(t, "导入", "DW1");
        QCOMPARE(storedSuppliers(t).first().purchasing, true);
        QCOMPARE(storedSuppliers(t).first().warranty, false);
    }

    // A proposal follows the pinned day's code stored last, not the largest one: with 005 then 001
    // stored, it is 002. A typed code that is already taken moves on once, so 005 becomes 006; if
    // 006 is taken too, the save is refused and 006 is left in the field. A code without the day
    // pattern, such as ABC, does not move on.
    void codes_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("typed"); // empty: the proposed one
        QTest::addColumn<QString>("saved");  // empty: refused
        QTest::addColumn<QString>("shown");  // the code field afterwards
        QTest::newRow("first of the day") << QStringList{} << "DW260307001" << "" << "DW260307001" << "DW260307001";
        QTest::newRow("follows the last") << QStringList{"DW260307005"} << "DW260307006" << "" << "DW260307006"
                                          << "DW260307006";
        QTest::newRow("yesterday's do not count") << QStringList{"DW260306009"} << "DW260307001" << ""
                                                  << "DW260307001" << "DW260307001";
        QTest::newRow("taken, bumped once") << QStringList{"DW260307005", "DW260307001"} << "DW260307002"
                                            << "DW260307005" << "DW260307006" << "DW260307006";
        QTest::newRow("taken twice, refused") << QStringList{"DW260307005", "DW260307006"} << "DW260307007"
                                              << "DW260307005" << "" << "DW260307006";
        QTest::newRow("short code taken, refused") << QStringList{"ABC"} << "DW260307001" << "ABC" << ""
                                                   << "ABC";
        QTest::newRow("typed and free") << QStringList{"DW260307001"} << "DW260307002" << "X-1" << "X-1" << "X-1";
    }

    void codes()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, proposed);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(QString, shown);
        TestDb t;
        for (const QString &c : stored)
            addSupplier(t, "旧" + c, c);
        SupplierStore s(t.conn());
        QCOMPARE(proposeMasterCode(t.conn(), supplierCodeRule()), proposed);
        Supplier n;
        n.name = "新供应商";
        n.code = typed.isEmpty() ? proposed : typed;
        const SupplierStore::Saved r = s.saveNew(n);
        QCOMPARE(r.ok, !saved.isEmpty());
        // On a refusal r.code holds the code the field is left with, not an empty string.
        QCOMPARE(r.code, saved.isEmpty() ? shown : saved);
        if (saved.isEmpty()) {
            QCOMPARE(r.refusal.message, QString("单位编号不能相同"));
            QCOMPARE(r.refusal.field, SupplierField::Code);
            // A refused save adds no row.
            QCOMPARE(storedCodes(t).size(), stored.size());
        } else {
            QVERIFY(storedCodes(t).contains(saved));
        }
    }

    // Both dialogs showed the same proposed code; the save that waits for the other moves it on.
    void twoClientsTakeTwoCodes()
    {
        TestDb t;
        const QString proposed = proposeMasterCode(t.conn(), supplierCodeRule());
        QStringList codes(2);
        // Both clients save the same proposed code, each on its own connection, and return whether
        // the save succeeded. An empty failure text is what the test takes as both having
        // succeeded.
        const QString failure = runClients(t, 2, HoldOpen{}, [&](int n, Connection &c) {
            Supplier s;
            s.name = n ? "乙" : "甲";
            s.code = proposed;
            const auto r = SupplierStore(c).saveNew(s);
            // Storing the refusal text in place of a code makes a failed save visible in the
            // comparison.
            codes[n] = r.ok ? r.code : r.refusal.message;
            return r.ok;
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Which client saves first is not fixed, so the codes are sorted before they are compared.
        codes.sort();
        QCOMPARE(codes, (QStringList{"DW260307001", "DW260307002"}));
        QCOMPARE(storedCodes(t), codes);
    }

    // The pairs fix which check wins when two fail: an empty name comes before an empty code or a
    // long QQ, a long name before a long QQ, and a long scope before a long address. Name and
    // remark count each Chinese character as two bytes, so 500 of them count 1000 and pass, while
    // 500 plus one letter counts 1001. field is not compared for accepted rows.
    void checkOrder_data()
    {
        QTest::addColumn<Fill>("fill");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<SupplierField>("field");
        const QChar zh(0x4e2d);
        auto text = [](int n, QChar c = QChar('x')) { return QString(n, c); };
        using F = SupplierField;
        QTest::newRow("no name") << Fill{{F::Name, ""}} << "单位名称不能为空！" << F::Name;
        QTest::newRow("no code") << Fill{{F::Code, ""}} << "单位编号不能为空！" << F::Code;
        QTest::newRow("code of blanks") << Fill{{F::Code, "  "}} << "单位编号不能为空！" << F::Code;
        QTest::newRow("name before code") << Fill{{F::Name, ""}, {F::Code, ""}} << "单位名称不能为空！" << F::Name;
        QTest::newRow("name 1000 bytes") << Fill{{F::Name, text(500, zh)}} << "" << F::Name;
        QTest::newRow("name 1001 bytes") << Fill{{F::Name, text(500, zh) + "x"}} << "供应商单位名称不得超过1000"
                                         << F::Name;
        QTest::newRow("qq 20") << Fill{{F::QQ, text(20)}} << "" << F::Name;
        QTest::newRow("qq 21") << Fill{{F::QQ, text(21)}} << "qq不得超过20" << F::QQ;
        QTest::newRow("email 501") << Fill{{F::Email, text(501)}} << "邮箱不得超过500" << F::Email;
        QTest::newRow("mnemonic 3001") << Fill{{F::Mnemonic, text(3001)}} << "助记码不得超过3000" << F::Mnemonic;
        QTest::newRow("code 201") << Fill{{F::Code, text(201)}} << "单位编号不得超过200" << F::Code;
        QTest::newRow("account 101") << Fill{{F::Account, text(101)}} << "帐号不得超过100" << F::Account;
        QTest::newRow("remark 2002 bytes") << Fill{{F::Remark, text(1001, zh)}} << "备注不得超过2000" << F::Remark;
        QTest::newRow("scope before address") << Fill{{F::Address, text(3001)}, {F::Scope, text(3001)}}
                                              << "经营范围不得超过3000" << F::Scope;
        QTest::newRow("address 3001") << Fill{{F::Address, text(3001)}} << "地址不得超过3000" << F::Address;
        QTest::newRow("empty name first") << Fill{{F::Name, ""}, {F::QQ, text(21)}} << "单位名称不能为空！" << F::Name;
        QTest::newRow("name before qq") << Fill{{F::Name, text(1001)}, {F::QQ, text(21)}}
                                        << "供应商单位名称不得超过1000" << F::Name;
    }

    void checkOrder()
    {
        QFETCH(Fill, fill);
        QFETCH(QString, message);
        QFETCH(SupplierField, field);
        Supplier s;
        s.name = "名";
        s.code = "DW1";
        for (const auto &[f, text] : fill) {
            // target is indexed by int(SupplierField), so the array has to list the fields in the
            // enum's order.
            QString *target[] = {&s.name, &s.mnemonic, &s.code, &s.contact, &s.phone, &s.fax, &s.postcode, &s.email,
                                 &s.qq, &s.account, &s.taxNo, &s.scope, &s.web, &s.address, &s.remark};
            *target[int(f)] = text;
        }
        // checkFields works on the record alone, without a database, and returns the first
        // refusal, or nothing when all checks pass.
        const auto r = SupplierStore::checkFields(s);
        QCOMPARE(r.has_value(), !message.isEmpty());
        if (r) {
            QCOMPARE(r->message, message);
            QCOMPARE(r->field, field);
        }
    }

    void dialogNewTwiceAndRefusals()
    {
        TestDb t;
        ScriptedPrompt p;
        Receiver list, picker;
        // The dialog tells the list and the picker; stand-ins receive for them here.
        TfrmWangLaiDanWei realList;
        frmWangLaiDanWei = &realList;
        // Edit mode 1 gives the new-supplier layout: SpeedButton1 is shown and SpeedButton3
        // hidden. getTaskNo fills Edit13 with the proposed code before the window shows.
        G.gGysEditMode = 1;
        TfrmDanWeiXinXi d;
        d.getTaskNo();
        d.show();
        QCOMPARE(d.windowTitle(), QString("供应商信息"));
        QCOMPARE(edit(&d, "Edit13")->text(), QString("DW260307001"));
        QVERIFY(tool(&d, "SpeedButton1")->isVisibleTo(&d));
        QVERIFY(!tool(&d, "SpeedButton3")->isVisibleTo(&d));

        p.expectMessage("单位名称不能为空！");
        d.SpeedButton1Click();
        // The refused save keeps the entry state and moves focus to the name box.
        QCOMPARE(d.state(), TfrmDanWeiXinXi::State::NewEntering);
        QCOMPARE(d.focusWidget(), edit(&d, "Edit1"));

        // The name makes the mnemonic; a quote is stored as typed.
        edit(&d, "Edit1")->setText("O'Brien钢管");
        // Latin letters pass through and each Chinese character becomes its capital initial, so 钢管
        // adds GG.
        QCOMPARE(edit(&d, "Edit14")->text(), QString("O'BrienGG"));
        // Edit8 is the QQ box; the stored qq is checked below as 12345.
        edit(&d, "Edit8")->setText("12345");
        d.SpeedButton1Click();
        QCOMPARE(d.state(), TfrmDanWeiXinXi::State::NewSaved);
        QCOMPARE(tool(&d, "SpeedButton1")->text(), QString("新建"));
        QVERIFY(edit(&d, "Edit1")->isReadOnly());
        QCOMPARE(realList.browser()->model->rowCount(), 1); // the list reloaded on WM_GYS_NEW

        // 新建, then a second supplier with the next code.
        d.SpeedButton1Click();
        QCOMPARE(tool(&d, "SpeedButton1")->text(), QString("保存"));
        QVERIFY(edit(&d, "Edit1")->text().isEmpty());
        QVERIFY(!edit(&d, "Edit1")->isReadOnly());
        QCOMPARE(edit(&d, "Edit13")->text(), QString("DW260307002"));
        edit(&d, "Edit1")->setText("第二家");
        // The state decides, not the caption a translation might change.
        tool(&d, "SpeedButton1")->setText("Save");
        d.SpeedButton1Click();
        QCOMPARE(d.state(), TfrmDanWeiXinXi::State::NewSaved);
        QCOMPARE(storedCodes(t), (QStringList{"DW260307001", "DW260307002"}));
        const auto all = storedSuppliers(t);
        QCOMPARE(all[0].name, QString("O'Brien钢管"));
        QCOMPARE(all[0].qq, QString("12345"));
        // A supplier saved by the dialog is marked as purchasing and not as vehicle.
        QCOMPARE(all[0].purchasing, true);
        QCOMPARE(all[0].vehicle, false);
        QCOMPARE(realList.browser()->model->rowCount(), 2);
        frmWangLaiDanWei = nullptr;
        QVERIFY(p.verifyDone());
    }

    // A code that cannot be proposed (the table unreadable, as when the connection is lost while
    // 新建 runs) leaves the dialog as it was: the saved supplier stays, locked, and 新建 can be
    // pressed again. A dialog opened without a code refuses to save until one is typed.
    void noProposedCodeNoSupplier()
    {
        TestDb t;
        ScriptedPrompt p;
        G.gGysEditMode = 1;
        TfrmDanWeiXinXi d;
        QVERIFY(d.getTaskNo());
        d.show();
        edit(&d, "Edit1")->setText("甲");
        d.SpeedButton1Click();
        QCOMPARE(d.state(), TfrmDanWeiXinXi::State::NewSaved);
        // Renaming the table makes reads of 往来单位 fail until it is renamed back.
        const auto unreadable = [&t](bool on) {
            t.conn().exec(on ? "alter table 往来单位 rename to 往来单位_gone" : "alter table 往来单位_gone rename to 往来单位");
        };
        unreadable(true);
        p.expectMessage(kDbFailed);
        d.SpeedButton1Click();
        unreadable(false);
        // The failed 新建 keeps the saved supplier on screen and locked.
        QCOMPARE(d.state(), TfrmDanWeiXinXi::State::NewSaved);
        QCOMPARE(tool(&d, "SpeedButton1")->text(), QString("新建"));
        QCOMPARE(edit(&d, "Edit1")->text(), QString("甲"));
        QCOMPARE(edit(&d, "Edit13")->text(), QString("DW260307001"));
        QVERIFY(edit(&d, "Edit1")->isReadOnly());
        // Once the table is back, 新建 succeeds and proposes 002.
        d.SpeedButton1Click();
        QCOMPARE(d.state(), TfrmDanWeiXinXi::State::NewEntering);
        QCOMPARE(edit(&d, "Edit13")->text(), QString("DW260307002"));

        TfrmDanWeiXinXi opened;
        unreadable(true);
        p.expectMessage(kDbFailed);
        // getTaskNo returns false when no code could be proposed, and the dialog then opens with
        // an empty code box.
        QVERIFY(!opened.getTaskNo());
        unreadable(false);
        opened.show();
        QCOMPARE(opened.state(), TfrmDanWeiXinXi::State::NewEntering);
        QVERIFY(edit(&opened, "Edit13")->text().isEmpty());
        edit(&opened, "Edit1")->setText("乙");
        // Both an empty code and a code of blanks are refused, and each refusal sends focus to the
        // code box.
        for (const QString code : {"", "   "}) {
            edit(&opened, "Edit13")->setText(code);
            p.expectMessage("单位编号不能为空！");
            opened.SpeedButton1Click();
            QCOMPARE(opened.state(), TfrmDanWeiXinXi::State::NewEntering);
            QCOMPARE(opened.focusWidget(), edit(&opened, "Edit13"));
        }
        QCOMPARE(storedCodes(t), QStringList{"DW260307001"});
        QVERIFY(p.verifyDone());
    }

    void dialogEdit()
    {
        TestDb t;
        ScriptedPrompt p;
        // The first supplier carries a warranty flag and a stored mnemonic, so the test can show
        // that an edit keeps both.
        const qint64 a = addSupplier(t, "甲", "DW260307001", {{"三包厂商", true}, {"助记码", "J"}});
        addSupplier(t, "乙", "DW260307002");
        Receiver picker;
        // The real picker goes into the global frmChooseGYS so the dialog's save reaches a list
        // whose current row can be checked.
        TfrmChooseGYS realPicker(&picker);
        frmChooseGYS = &realPicker;
        // Mode 2 gives the edit layout with SpeedButton3 shown. fillFrom loads the stored record,
        // and the mnemonic box shows the stored mnemonic.
        G.gGysEditMode = 2;
        TfrmDanWeiXinXi d;
        d.fillFrom(*SupplierStore(t.conn()).byRowNo(a));
        d.show();
        QCOMPARE(edit(&d, "Edit14")->text(), QString("J")); // the stored mnemonic
        QVERIFY(tool(&d, "SpeedButton3")->isVisibleTo(&d));
        // A changed code another supplier carries is refused.
        edit(&d, "Edit13")->setText("DW260307002");
        p.expectMessage("单位编号不能相同");
        d.SpeedButton3Click();
        QCOMPARE(d.focusWidget(), edit(&d, "Edit13"));
        QCOMPARE(d.state(), TfrmDanWeiXinXi::State::EditEntering);
        // Its own code is no clash; the stored flags are kept.
        edit(&d, "Edit13")->setText("DW260307001");
        edit(&d, "Edit3")->setText("010-1234");
        // PartnerRowNo is set to the edited row's number, as text, before the save.
        G.gRepFit.PartnerRowNo = QString::number(a);
        d.SpeedButton3Click();
        QCOMPARE(d.state(), TfrmDanWeiXinXi::State::EditSaved);
        QCOMPARE(tool(&d, "SpeedButton3")->text(), QString("编辑"));
        const Supplier s = *SupplierStore(t.conn()).byRowNo(a);
        QCOMPARE(s.phone, QString("010-1234"));
        // Flags the dialog does not show come back as they were stored.
        QCOMPARE(s.warranty, true);
        QCOMPARE(s.purchasing, true);
        QCOMPARE(s.vehicle, false);
        // The picker re-read its list and kept the edited supplier current.
        QCOMPARE(realPicker.browser()->currentRowNo(), a);
        // Pressing 编辑 after a saved edit reopens the entry.
        d.SpeedButton3Click();
        QCOMPARE(d.state(), TfrmDanWeiXinXi::State::EditEntering);

        // Deleted meanwhile by another client: the edit says so instead of reporting success.
        t.secondClient()->exec("delete from 往来单位 where 流水号 = ?", {a});
        p.expectMessage(SupplierStore::vanishedText());
        d.SpeedButton3Click();
        QCOMPARE(d.state(), TfrmDanWeiXinXi::State::EditEntering);
        frmChooseGYS = nullptr;
        QVERIFY(p.verifyDone());
    }

    void enterWalksTheFieldsAndSavesFromTheRemark()
    {
        TestDb t;
        G.gGysEditMode = 1;
        TfrmDanWeiXinXi d;
        d.getTaskNo();
        d.show();
        QApplication::setActiveWindow(&d);
        edit(&d, "Edit1")->setFocus();
        edit(&d, "Edit1")->setText("丙");
        // Return moves from the name to the mnemonic box. Down and Up step between mnemonic and
        // code, Left in the remark memo goes back to Edit6, and Return in the memo saves.
        QTest::keyClick(edit(&d, "Edit1"), Qt::Key_Return);
        QCOMPARE(d.focusWidget(), edit(&d, "Edit14"));
        QTest::keyClick(edit(&d, "Edit14"), Qt::Key_Down);
        QCOMPARE(d.focusWidget(), edit(&d, "Edit13"));
        QTest::keyClick(edit(&d, "Edit13"), Qt::Key_Up);
        QCOMPARE(d.focusWidget(), edit(&d, "Edit14"));
        auto *memo = d.findChild<QPlainTextEdit *>("Memo1");
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Left);
        QCOMPARE(d.focusWidget(), edit(&d, "Edit6"));
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(d.state(), TfrmDanWeiXinXi::State::NewSaved);
        QCOMPARE(storedCodes(t), QStringList{"DW260307001"});
    }

    void listSearchDeleteNotices()
    {
        TestDb t;
        ScriptedPrompt p;
        // Only the first supplier has a remark and an email, and only the second has a QQ. The
        // first name contains "_" so the wildcard searches can be checked.
        addSupplier(t, "百分之百_公司", "DW1", {{"联系人", "张三"}, {"Email", "a@b.cn"}, {"备注", "老客户"}});
        addSupplier(t, "普通公司", "DW2", {{"联系人", "李四"}, {"QQ", "8888"}});
        addSupplier(t, "第三家", "DW3", {{"联系人", "王五"}});
        TfrmWangLaiDanWei w;
        w.show();
        SupplierBrowser *b = w.browser();
        QCOMPARE(b->model->rowCount(), 3);
        QCOMPARE(b->remarkMemo->toPlainText(), QString("老客户"));
        // 显示全部 with text lists everything; "_" and "%" stay wildcards.
        b->searchEdit->setText("公司");
        // Text alone does not filter while the field is 显示全部. Choosing 按照名称查询 and pressing
        // SpeedButton9 applies it, which leaves the two names containing 公司.
        QCOMPARE(b->model->rowCount(), 3);
        b->searchField->setCurrentText("按照名称查询");
        w.SpeedButton9Click();
        QCOMPARE(b->model->rowCount(), 2);
        // "_" matches any one character, so all three names match. "%_公司" needs at least one
        // character before 公司, which both company names have. A lone quote matches none.
        b->searchEdit->setText("_");
        QCOMPARE(b->model->rowCount(), 3);
        b->searchEdit->setText("%_公司");
        QCOMPARE(b->model->rowCount(), 2);
        b->searchEdit->setText("'");
        QCOMPARE(b->model->rowCount(), 0);
        b->searchField->setCurrentText("按照联系人查询");
        b->searchEdit->setText("李");
        QCOMPARE(b->model->rowCount(), 1);
        // The only match, 普通公司, has no remark, so the memo is empty.
        QVERIFY(b->remarkMemo->toPlainText().isEmpty());

        // 邮件 and QQ.
        p.expectMessage("该单位没有电子邮件地址信息！");
        // Mail and QQ report on the current row. 普通公司 has a QQ but no email; after the search is
        // cleared the first supplier is current, with an email and no QQ.
        w.SpeedButton4Click();
        p.expectMessage("QQ号码：8888");
        w.SpeedButton3Click();
        b->searchEdit->clear();
        p.expectMessage("电子邮件地址：a@b.cn");
        w.SpeedButton4Click();
        p.expectMessage("该单位没有QQ信息！");
        w.SpeedButton3Click();

        // Down to the third row, then 删除: that row goes.
        b->moveCurrent(2);
        p.expectMessage("确认要删除?", QMessageBox::No, "系统提示");
        w.SpeedButton5Click();
        QCOMPARE(storedCodes(t).size(), 3);
        p.expectMessage("确认要删除?", QMessageBox::Yes, "系统提示");
        w.SpeedButton5Click();
        QCOMPARE(storedCodes(t), (QStringList{"DW1", "DW2"}));
        QCOMPARE(b->supplierGrid->currentIndex().row(), 0);
        QVERIFY(p.verifyDone());
    }

    void emptyListCommandsIdle()
    {
        TestDb t;
        ScriptedPrompt p; // any prompt would fail the test
        TfrmWangLaiDanWei w;
        w.show();
        // With no rows, each command returns without a prompt, export and the double-click pick
        // included.
        w.SpeedButton2Click();
        w.SpeedButton5Click();
        w.SpeedButton4Click();
        w.SpeedButton3Click();
        w.SpeedButton6Click();
        w.DBGrid1DblClick();
        QVERIFY(w.browser()->remarkMemo->toPlainText().isEmpty());
        QVERIFY(p.verifyDone());
    }

    void exportThirteenColumns()
    {
        TestDb t;
        QTemporaryDir dir;
        // Exported files go to a temporary folder, and the folder setting is cleared at the end of
        // the test.
        ExcelExport::setOutputFolder(dir.path());
        addSupplier(t, "甲", "DW1", {{"邮编", "0123"}, {"备注", "隐藏的备注"}});
        addSupplier(t, "乙", "DW2");
        TfrmWangLaiDanWei w;
        w.show();
        ScriptedPrompt p;
        p.expectMessage("确认导出excel表吗？", QMessageBox::Ok, "提示");
        p.expectMessage("数据导出完成!", QMessageBox::Ok, "提示");
        // Both messages are answered Ok, and expectExternal is queued after them, so verifyDone
        // confirms that step too.
        p.expectExternal();
        w.SpeedButton6Click();
        QVERIFY(p.verifyDone());
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const Sheet sh(dir.filePath(files.first()));
        // The sheet has 13 columns, A for the name through M for the remark, one header row, and
        // one row per supplier with nothing after them.
        QCOMPARE(sh.cells.value("A1").value, QString("单位名称"));
        QCOMPARE(sh.cells.value("M1").value, QString("备注"));
        QVERIFY(!sh.cells.contains("N1"));
        QCOMPARE(sh.cells.value("A2").value, QString("甲"));
        QCOMPARE(sh.cells.value("M2").value, QString("隐藏的备注"));
        QCOMPARE(sh.cells.value("A3").value, QString("乙"));
        QVERIFY(!sh.cells.contains("A4")); // no summary line
        ExcelExport::setOutputFolder(QString());
    }

    void pickerModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("written");
        // In each of these modes the pick writes into the opener's supplier field; in mode 3 it
        // does not.
        for (int m : {0, 1, 2, 5, 6, 9})
            QTest::newRow(qPrintable(QString("mode %1").arg(m))) << m << true;
        QTest::newRow("other mode") << 3 << false;
    }

    void pickerModes()
    {
        QFETCH(int, mode);
        QFETCH(bool, written);
        TestDb t;
        addSupplier(t, "甲", "DW260307001", {{"助记码", "J"}, {"采购供应商", false}});
        addSupplier(t, "乙公司", "DW260307002", {{"助记码", "YGS"}});
        Receiver opener;
        G.gGysMode = mode;
        TfrmChooseGYS w(&opener);
        w.show();
        // The picker opens searching by mnemonic, and lower-case ygs finds the stored YGS, so the
        // match ignores case.
        QCOMPARE(w.browser()->searchField->currentText(), QString("按照助记码查询"));
        // Pinyin initials find the supplier; a non-purchasing supplier is listed and picked alike.
        w.browser()->searchEdit->setText("ygs");
        QCOMPARE(w.browser()->model->rowCount(), 1);
        QTest::keyClick(w.browser()->searchEdit, Qt::Key_Return);
        // UnitNo takes the code in every mode, mode 3 included. Only the opener's field depends on
        // the mode, and it reads code, dot, name. The window closes in every mode.
        QCOMPARE(G.gCustom.UnitNo, QString("DW260307002"));
        QCOMPARE(opener.field(FieldRole::Supplier), written ? QString("DW260307002.乙公司") : QString());
        QVERIFY(!w.isVisible());
    }

    void pickerOnEmptyListWritesNothing()
    {
        TestDb t;
        Receiver opener;
        // In pickerModes mode 5 writes, yet with no rows the double-click leaves both the opener
        // and UnitNo untouched.
        G.gGysMode = 5;
        G.gCustom.UnitNo = "kept";
        TfrmChooseGYS w(&opener);
        w.show();
        w.DBGrid1DblClick();
        QVERIFY(opener.fields.isEmpty());
        QCOMPARE(G.gCustom.UnitNo, QString("kept"));
    }

    void pickerKeys()
    {
        TestDb t;
        for (int i = 1; i <= 3; ++i)
            addSupplier(t, QString("供%1").arg(i), QString("DW%1").arg(i), {{"备注", QString("备%1").arg(i)}});
        Receiver opener;
        G.gGysMode = 0;
        TfrmChooseGYS w(&opener);
        w.show();
        SupplierBrowser *b = w.browser();
        // Down and Up typed in the search box move the grid's current row, and the remark memo
        // follows it. Two Downs reach DW3, Up goes back to the second supplier, and one wheel
        // notch down returns to the third.
        QTest::keyClick(b->searchEdit, Qt::Key_Down);
        QTest::keyClick(b->searchEdit, Qt::Key_Down);
        QCOMPARE(b->currentRowNo(), t.scalar("select 流水号 from 往来单位 where ID='DW3'").toLongLong());
        QCOMPARE(b->remarkMemo->toPlainText(), QString("备3"));
        QTest::keyClick(b->searchEdit, Qt::Key_Up);
        QCOMPARE(b->remarkMemo->toPlainText(), QString("备2"));
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(b->supplierGrid->viewport(), &wheel);
        QCOMPARE(b->remarkMemo->toPlainText(), QString("备3"));
        // Escape closes the picker without writing anything to the opener.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QVERIFY(opener.fields.isEmpty());
    }
};

ORV_DB_TEST_MAIN(TestSuppliers)
#include "tst_db_suppliers.moc"
