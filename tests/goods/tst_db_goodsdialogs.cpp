// The new goods and goods edit dialogs: codes, checks in order with their messages, byte limits,
// pictures, the pickers and the saved state.
#include "goodsfixture.h"
#include "notafile.h"
#include "operatorinput.h"
#include "receiver.h"
#include "scriptedprompt.h"

#include "common/clock.h"
#include "goods/frmcangku.h"
#include "goods/frmchoosegys.h"
#include "goods/frmchooseleibie.h"
#include "goods/frmmdfcang.h"
#include "goods/frmnewcang.h"
#include "goods/goodsform.h"
#include "goods/goodsschema.h"
#include "goods/lookupforms.h"
#include "goods/lookupschema.h"
#include "goods/mastercode.h"
#include "goods/supplierbrowser.h"
#include "ledger/stockmodel.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

using namespace orv;
using namespace orv::test;
using goodstest::addGoods;

// Fields of a dialog by objectName and the text put into each, in order.
using Fill = QList<std::pair<QString, QString>>;
// Registers Fill with the meta-type system, which QTest::addColumn<Fill> and QFETCH need in order
// to hold it in a data table.
Q_DECLARE_METATYPE(Fill)

namespace {
// init() pins the clock to this instant and cleanup() unpins it, so each test runs at the same
// fixed time.
const QDateTime kNow(QDate(2026, 3, 7), QTime(10, 0), Qt::UTC);

// A complete entry; a test changes what it needs.
void fillValid(GoodsForm *f, const QString &code = QString())
{
    // A null code leaves the dialog's proposed code in place; any other value replaces it. The
    // other fields get values that pass every check, so a test changes one field to cause one
    // refusal.
    if (!code.isNull())
        f->codeEdit->setText(code);
    f->nameEdit->setText("钢管");
    f->categoryEdit->setText("五金");
    f->specEdit->setText("Φ20");
    f->purchasePriceEdit->setText("10");
    f->auxUnitCombo->setEditText("箱");
    f->unitCombo->setEditText("根");
    f->ratioEdit->setText("4");
    f->auxStockEdit->setText("2.5");
    f->stockEdit->setText("10");
    f->warningStockEdit->setText("5");
    f->warrantyCombo->setEditText("一年");
    f->placeCombo->setEditText("一号库");
    // Supplier entries take the form ID, point, name, as the supplier picker writes DW1.甲公司.
    f->supplierCombo->setEditText("DW1.甲");
    f->barcodeEdit->setText("6900001");
    f->salePriceEdit->setText("12.5");
    f->remarkMemo->setPlainText("备注");
}

// A small image encoded as PNG. Tests compare stored picture bytes with a fresh call.
QByteArray png()
{
    QImage img(12, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

QString rowText(TestDb &t, qint64 rowNo, const QString &column)
{
    // The column name is spliced into the SQL because a placeholder binds only values; the row
    // number is bound. The callers pass column names written in this file.
    return t.scalar("select " + column + " from 货品目录 where 流水号 = ?", {rowNo}).toString();
}

QByteArray storedPicture(TestDb &t, qint64 rowNo)
{
    // A NULL picture reads back as an empty byte array. Tests that must tell NULL from empty query
    // the scalar and call isNull() instead.
    return t.scalar("select 图片 from 货品目录 where 流水号 = ?", {rowNo}).toByteArray();
}

// Puts a text into a field of a goods dialog, whatever kind of box it is.
void setField(QWidget *d, const QString &name, const QString &text)
{
    // Tries a line edit, then a combo box's edit text, then a plain-text memo, so one Fill entry
    // can name any kind of field.
    if (auto *e = d->findChild<QLineEdit *>(name))
        e->setText(text);
    else if (auto *c = d->findChild<QComboBox *>(name))
        c->setEditText(text);
    else
        d->findChild<QPlainTextEdit *>(name)->setPlainText(text);
}

bool hasFocus(QWidget *d, const QString &name)
{
    const QWidget *f = d->focusWidget();
    // Focus in an editable combo box sits on its inner line edit, a child of the combo, so the
    // parent's name also counts as a match.
    return f && (f->objectName() == name || (f->parentWidget() && f->parentWidget()->objectName() == name));
}

// The column of 货品目录 each text field of the edit dialog writes.
const QMap<QString, QString> kEditColumns{
    {"EditNo", "编号"},   {"EditName", "名称"},  {"Edit1", "助记码"},     {"EditType", "类别"},
    {"EditSpic", "规格"}, {"ComboBox6", "辅助单位"}, {"ComboBox2", "单位"}, {"ComboBox1", "保修期"},
    {"ComboBox4", "仓位"}, {"ComboBox3", "供应商"}, {"EditMa", "条码"},   {"Memo1", "备注"}};
} // namespace

// Each test function opens its own TestDb, unless the rows of its data table share one through
// sharedDb().
class TestGoodsDialogs : public QObject {
    Q_OBJECT
private slots:
    // Both schemas are registered once, before any test function.
    void initTestCase()
    {
        registerGoodsSchema();
        registerGoodsLookupSchema();
    }
    void init()
    {
        G = AppGlobals{};
        Clock::pin(kNow);
        // The rows of one table of cases may share a database (sharedDb), never two functions.
        if (QTest::currentTestFunction() != m_sharedFor) {
            m_shared.reset();
            m_sharedFor.clear();
        }
    }
    void cleanupTestCase() { m_shared.reset(); }
    void cleanup()
    {
        // A null QDateTime unpins the clock.
        Clock::pin(QDateTime());
        // Dialogs held in global pointers, such as the edit dialog openGoodsEdit() leaves in
        // frmMdfCang, are deleted after each test. A delete of a null pointer does nothing.
        for (QDialog *d : std::initializer_list<QDialog *>{frmNewCang, frmMdfCang, frmChooseGYS, frmChooseLeiBie,
                                                           frmSelectDan, frmCamgWei})
            delete d;
    }

    // With 009 stored the proposal is 010; with 001 and 003 stored it is 002; with 003 and 004 it
    // is 005. A typed code that is taken moves up once (003 becomes 004), and if that one is taken
    // too, the save is refused. Blanks around a typed code are dropped. X1, stored at another
    // place, still counts as taken.
    void codes_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved"); // empty: "编号不能相同！", the field emptied
        QTest::newRow("first of the day") << QStringList{} << "HP260307001" << "" << "HP260307001";
        QTest::newRow("next serial") << QStringList{"HP260307009"} << "HP260307010" << "" << "HP260307010";
        QTest::newRow("taken, bumped once") << QStringList{"HP260307003", "HP260307001"} << "HP260307002"
                                            << "HP260307003" << "HP260307004";
        QTest::newRow("taken twice, refused") << QStringList{"HP260307003", "HP260307004"} << "HP260307005"
                                              << "HP260307003" << "";
        QTest::newRow("blanks around are dropped") << QStringList{} << "HP260307001" << "  X1 " << "X1";
        QTest::newRow("taken at another place") << QStringList{"X1"} << "HP260307001" << "X1" << "";
    }

    void codes()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, proposed);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        TestDb t;
        for (const QString &c : stored)
            addGoods(t, {{"编号", c}, {"名称", "旧"}, {"仓位", "二号库"}});
        ScriptedPrompt p;
        TfrmNewCang d;
        d.show();
        QCOMPARE(d.form()->codeEdit->text(), proposed);
        // An empty typed value keeps the proposed code; otherwise the typed code replaces it.
        fillValid(d.form(), typed.isEmpty() ? proposed : typed);
        if (saved.isEmpty())
            p.expectMessage("编号不能相同！");
        d.BitBtn1Click();
        QVERIFY(p.verifyDone());
        // A refused code empties the field, keeps the dialog in Entering and writes no row. An
        // accepted one shows the code actually saved, which may differ from the one typed.
        if (saved.isEmpty()) {
            QVERIFY(d.form()->codeEdit->text().isEmpty());
            QCOMPARE(d.state(), TfrmNewCang::State::Entering);
            QCOMPARE(t.scalar("select count(*) from 货品目录").toInt(), stored.size());
        } else {
            QCOMPARE(d.form()->codeEdit->text(), saved);
            QCOMPARE(rowText(t, d.savedRowNo(), "编号"), saved);
        }
    }

    // Both dialogs showed the same proposed code; the save that waits for the other moves it on.
    void twoClientsTakeTwoCodes()
    {
        TestDb t;
        GoodsRecord r;
        // On the empty table the proposal is HP260307001. The fields set on r are exactly the ones
        // the save requires.
        r.code = proposeMasterCode(t.conn(), goodsCodeRule());
        r.name = r.category = r.auxUnit = r.unit = "x";
        r.purchasePrice = r.ratio = r.auxStock = r.stock = r.warningStock = r.salePrice = "1";
        QStringList codes(2);
        const QString failure = runClients(t, 2, HoldOpen{}, [&](int n, Connection &c) {
            const auto s = GoodsStore(c).saveNew(r, {});
            // A refusal records its messages instead of a code, so a failed comparison shows why.
            codes[n] = s.ok ? s.code : s.refusal.messages.join('|');
            return s.ok;
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        codes.sort();
        QCOMPARE(codes, (QStringList{"HP260307001", "HP260307002"}));
        QCOMPARE(t.scalar("select count(distinct 编号) from 货品目录").toInt(), 2);
    }

    // zh is 100 copies of one Chinese character, and each counts two bytes against the limits: 200
    // bytes pass, and one more x makes 201, which is refused. The supplier limit is 1300 bytes, or
    // 650 such characters, and the remark limit is 3000. A lone blank counts as content, a lone
    // point is no number, and OLD-BC is the barcode of the stored row.
    void newChecks_data()
    {
        QTest::addColumn<QString>("field"); // objectName of the field changed
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("focus");
        const QString zh(100, QChar(0x4e2d));
        QTest::newRow("no name") << "EditName" << "" << QStringList{"请输入货品名称"} << "EditName";
        QTest::newRow("no category") << "EditType" << "" << QStringList{"请输入货品类别"} << "EditType";
        QTest::newRow("no purchase price") << "EditJin" << "" << QStringList{"请输入进货价"} << "EditJin";
        QTest::newRow("no ratio") << "Edit6" << "" << QStringList{"请输入换算比率"} << "Edit6";
        QTest::newRow("no aux unit") << "ComboBox6" << "" << QStringList{"请输入货品辅助单位"} << "ComboBox6";
        QTest::newRow("no unit") << "ComboBox2" << "" << QStringList{"请输入货品单位"} << "ComboBox2";
        QTest::newRow("no aux stock") << "Edit4" << "" << QStringList{"请输入辅助库存"} << "Edit4";
        QTest::newRow("no stock") << "Edit3" << "" << QStringList{"请输入库存"} << "Edit3";
        QTest::newRow("no warning stock") << "EditJing" << "" << QStringList{"请输入警戒库存"} << "EditJing";
        QTest::newRow("no sale price") << "Edit5" << "" << QStringList{"请输入出货价"} << "Edit5";
        QTest::newRow("blank is content") << "EditName" << " " << QStringList{} << "";
        QTest::newRow("name 200 bytes") << "EditName" << zh << QStringList{} << "";
        QTest::newRow("name 201 bytes") << "EditName" << zh + "x" << QStringList{"货品名称不得超过200"} << "EditName";
        QTest::newRow("spec 201 bytes") << "EditSpic" << zh + "x" << QStringList{"货品规格不得超过200"} << "EditSpic";
        QTest::newRow("supplier 1300") << "ComboBox3" << QString(650, QChar(0x4e2d)) << QStringList{} << "";
        QTest::newRow("supplier 1301") << "ComboBox3" << QString(1301, 'x') << QStringList{"货品供应商不得超过1300"}
                                       << "ComboBox3";
        QTest::newRow("remark 3001") << "Memo1" << QString(3001, 'x') << QStringList{"备注不得超过3000"} << "Memo1";
        QTest::newRow("a lone point") << "EditJin" << "." << QStringList{"进货价必须是数字"} << "EditJin";
        QTest::newRow("barcode taken") << "EditMa" << "OLD-BC" << QStringList{"条码不能相同！"} << "EditMa";
    }

    void newChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        QFETCH(QString, focus);
        TestDb t;
        // The stored row carries the barcode OLD-BC, which the taken-barcode case clashes with.
        addGoods(t, {{"编号", "OLD"}, {"名称", "旧"}, {"条码", "OLD-BC"}});
        ScriptedPrompt p;
        TfrmNewCang d;
        d.show();
        fillValid(d.form());
        if (auto *e = d.findChild<QLineEdit *>(field))
            e->setText(text);
        else if (auto *c = d.findChild<QComboBox *>(field))
            c->setEditText(text);
        else
            d.findChild<QPlainTextEdit *>(field)->setPlainText(text);
        for (const QString &m : messages)
            p.expectMessage(m);
        d.BitBtn1Click();
        QVERIFY(p.verifyDone());
        // A save adds a second row; any refusal leaves only the stored one.
        QCOMPARE(t.scalar("select count(*) from 货品目录").toInt(), messages.isEmpty() ? 2 : 1);
        // Focus lands on the refused field itself or, for a combo box, on its inner line edit,
        // whose parent carries the name.
        if (!messages.isEmpty())
            QCOMPARE(d.focusWidget()->objectName() == focus || d.focusWidget()->parent()->objectName() == focus, true);
    }

    void checkOrderAcrossSteps()
    {
        TestDb t;
        addGoods(t, {{"编号", "HP260307001"}, {"名称", "旧"}, {"条码", "OLD-BC"}});
        addGoods(t, {{"编号", "HP260307002"}, {"名称", "旧"}});
        ScriptedPrompt p;
        TfrmNewCang d;
        d.show();
        // Code and barcode taken, a required field empty and a field too long: both taken messages
        // first, both fields emptied, nothing else said.
        fillValid(d.form(), "HP260307001");
        // Four faults at once: a taken code, a taken barcode, an empty stock and a 201-byte name.
        // Only the two taken messages are shown.
        d.form()->barcodeEdit->setText("OLD-BC");
        d.form()->stockEdit->clear();
        d.form()->nameEdit->setText(QString(201, 'x'));
        p.expectMessage("编号不能相同！").expectMessage("条码不能相同！");
        d.BitBtn1Click();
        QVERIFY(d.form()->codeEdit->text().isEmpty());
        QVERIFY(d.form()->barcodeEdit->text().isEmpty());
        // After the uniqueness refusal, focus goes to the code field, the first of the two fields
        // emptied.
        QCOMPARE(d.focusWidget(), d.form()->codeEdit);
        // Then the required fields, before the lengths.
        d.form()->codeEdit->setText("NEW");
        p.expectMessage("请输入库存");
        d.BitBtn1Click();
        d.form()->stockEdit->setText("1");
        p.expectMessage("货品名称不得超过200");
        d.BitBtn1Click();
        // The last save stops at the over-long name, so only the two stored rows exist.
        QVERIFY(p.verifyDone());
        QCOMPARE(t.scalar("select count(*) from 货品目录").toInt(), 2);
    }

    // frmCangKu points at an open goods list so that a save can refresh it. The pointer is cleared
    // at the end.
    void savedStateAndNew()
    {
        TestDb t;
        ScriptedPrompt p;
        TfrmCangKu list;
        list.show();
        frmCangKu = &list;
        TfrmNewCang d;
        d.show();
        GoodsForm *f = d.form();
        // A new entry starts with 箱 and 件 as units, and its category field is read-only.
        QCOMPARE(f->auxUnitCombo->currentText(), QString("箱"));
        QCOMPARE(f->unitCombo->currentText(), QString("件"));
        QVERIFY(f->categoryEdit->isReadOnly());
        QCOMPARE(f->saveButton->text(), QString("保存(&S)"));
        fillValid(f);
        f->nameEdit->setText("O'Neil钢管");
        f->mnemonicEdit->setText("typed");
        // The picture is put into the box directly, not through the file dialog.
        f->showPicture(png());
        // Leaving a ratio of 0 advises; the value stays and is saved.
        f->ratioEdit->setText("0");
        // Leaving the ratio field with 0 shows advice only. The value stays and is saved as 0.
        p.expectMessage("换算比率大于0的整数");
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(f->ratioEdit, &out);
        d.BitBtn1Click();
        QVERIFY(p.verifyDone());
        QCOMPARE(d.state(), TfrmNewCang::State::Saved);
        const qint64 row = d.savedRowNo();
        QCOMPARE(rowText(t, row, "名称"), QString("O'Neil钢管"));
        // The stored mnemonic is made from the name and replaces the typed one: the Latin part
        // stays, and 钢管 becomes GG. The name itself is stored with its quote as typed.
        QCOMPARE(rowText(t, row, "助记码"), QString("O'NeilGG"));
        QCOMPARE(rowText(t, row, "换算比率").toDouble(), 0.0);
        // The ID column holds 24 characters.
        QCOMPARE(rowText(t, row, "ID").size(), 24);
        QCOMPARE(storedPicture(t, row), png());
        QCOMPARE(f->mnemonicEdit->text(), QString("O'NeilGG"));
        QCOMPARE(f->saveButton->text(), QString("新建"));
        QVERIFY(f->nameEdit->isReadOnly());
        QVERIFY(f->importPictureButton->isEnabled());
        // The goods list heard of it.
        QCOMPARE(list.listModel()->goodsRowCount(), 1);
        QCOMPARE(list.listModel()->query().totalsLabel, QString("合计:"));

        // 新建 whose code cannot be read (the table unreadable, as when the connection is lost
        // while it runs): the saved item stays shown and locked, and 新建 can be pressed again.
        t.conn().exec("alter table 货品目录 rename to 货品目录_gone");
        p.expectMessage(kDbFailed);
        d.BitBtn1Click();
        t.conn().exec("alter table 货品目录_gone rename to 货品目录");
        QVERIFY(p.verifyDone());
        QCOMPARE(d.state(), TfrmNewCang::State::Saved);
        QCOMPARE(f->saveButton->text(), QString("新建"));
        QCOMPARE(f->nameEdit->text(), QString("O'Neil钢管"));
        QVERIFY(f->nameEdit->isReadOnly());
        QCOMPARE(f->picture(), png());

        // 新建: empty fields, ratio 1, the next code, no picture and its buttons off until saved.
        d.BitBtn1Click();
        QCOMPARE(d.state(), TfrmNewCang::State::Entering);
        QCOMPARE(f->saveButton->text(), QString("保存"));
        QVERIFY(f->nameEdit->text().isEmpty());
        QVERIFY(!f->nameEdit->isReadOnly());
        QCOMPARE(f->ratioEdit->text(), QString("1"));
        QCOMPARE(f->codeEdit->text(), QString("HP260307002"));
        QVERIFY(f->picture().isEmpty());
        QCOMPARE(f->pictureBox->text(), QString("无图片"));
        QVERIFY(!f->importPictureButton->isEnabled());
        fillValid(f);
        f->barcodeEdit->clear();
        // The caption is overwritten; the dialog goes by its state and saves anyway.
        f->saveButton->setText("Save"); // a changed caption changes nothing
        d.BitBtn1Click();
        QCOMPARE(d.state(), TfrmNewCang::State::Saved);
        // The second item was saved without a picture, so its column is NULL, not an empty value.
        QVERIFY(t.scalar("select 图片 from 货品目录 where 流水号 = ?", {d.savedRowNo()}).isNull());
        QCOMPARE(list.listModel()->goodsRowCount(), 2);
        frmCangKu = nullptr;
    }

    void enterWalksToTheSaveButton()
    {
        TestDb t;
        TfrmNewCang d;
        d.show();
        GoodsForm *f = d.form();
        fillValid(f);
        // Enter moves to the next field, and the Right and Left keys move between the name and the
        // mnemonic.
        QTest::keyClick(f->codeEdit, Qt::Key_Return);
        QCOMPARE(d.focusWidget(), f->nameEdit);
        QTest::keyClick(f->nameEdit, Qt::Key_Right);
        QCOMPARE(d.focusWidget(), f->mnemonicEdit);
        QTest::keyClick(f->mnemonicEdit, Qt::Key_Left);
        QCOMPARE(d.focusWidget(), f->nameEdit);
        // From 备注 the next stop is the save button, and Enter there saves.
        QTest::keyClick(f->remarkMemo, Qt::Key_Return);
        QCOMPARE(d.focusWidget(), f->saveButton);
        // Enter on the save button saves, as the Saved state and the single stored row confirm.
        QTest::keyClick(f->saveButton, Qt::Key_Return);
        QCOMPARE(d.state(), TfrmNewCang::State::Saved);
        QCOMPARE(t.scalar("select count(*) from 货品目录").toInt(), 1);
    }

    void pictureFiles()
    {
        TestDb t;
        QTemporaryDir dir;
        // good holds a real PNG, while bad holds a few bytes and text that form no complete image.
        QFile good(dir.filePath("a.png")), bad(dir.filePath("b.jpg"));
        QVERIFY(good.open(QIODevice::WriteOnly) && bad.open(QIODevice::WriteOnly));
        good.write(png());
        bad.write("\xFF\xD8\xFF not really");
        good.close();
        bad.close();
        ScriptedPrompt p;
        TfrmNewCang d;
        d.show();
        // expectOpenFile answers the next file dialog with this path.
        p.expectOpenFile(good.fileName());
        d.form()->importPictureButton->click();
        QCOMPARE(d.form()->picture(), png());
        // A damaged file is refused with a message; the box keeps its picture.
        p.expectOpenFile(bad.fileName()).expectMessage("图片已损坏，无法显示");
        d.form()->importPictureButton->click();
        QCOMPARE(d.form()->picture(), png());
        // The clear button empties the picture the import put there.
        d.form()->clearPictureButton->click();
        QVERIFY(d.form()->picture().isEmpty());
        QVERIFY(p.verifyDone());
    }

    // What is no regular file is refused at once, as a file that cannot be read: a FIFO would
    // hold the window until something wrote to it, a link to /dev/zero would be read without
    // end. The box keeps its picture.
    void notAFilePictureRefused_data()
    {
        // Each row names a kind of non-regular file for makeNotAFile() to create.
        addNotAFileTable();
    }
    void notAFilePictureRefused()
    {
        QFETCH(QString, kind);
        TestDb t;
        QTemporaryDir dir;
        QFile good(dir.filePath("a.png"));
        QVERIFY(good.open(QIODevice::WriteOnly));
        good.write(png());
        good.close();
        const QString path = dir.filePath("b.png");
        // The second path is created as the kind under test and named like a PNG, so only its file
        // type can get it refused.
        QVERIFY(makeNotAFile(kind, path));
        ScriptedPrompt p;
        TfrmNewCang d;
        d.show();
        p.expectOpenFile(good.fileName());
        d.form()->importPictureButton->click();
        // It is refused with the message for an unreadable file, naming the path, and the box
        // keeps the picture from the first import.
        p.expectOpenFile(path).expectMessage("无法读取文件：" + path);
        d.form()->importPictureButton->click();
        QCOMPARE(d.form()->picture(), png());
        QVERIFY(p.verifyDone());
    }

    void pickersFillTheirFields()
    {
        TestDb t;
        // One row in each lookup table, so the first row of each picker is the value it writes.
        t.exec("insert into 单位(单位名称) values('打')");
        t.exec("insert into 仓位目录(仓位) values('三号库')");
        t.exec("insert into 类别目录(流水号,类别,父项,级别) values('0001','工具','全部','1')");
        t.exec("insert into 往来单位(单位名称,ID,助记码) values('甲公司','DW1','JGS')");
        ScriptedPrompt p;
        TfrmNewCang d;
        d.show();
        GoodsForm *f = d.form();
        // Selects the first row of the picker's DBGrid1 grid, presses Enter there and reports
        // Accepted.
        auto pickFirstRow = [](QDialog *w) {
            auto *grid = w->findChild<QTableWidget *>("DBGrid1");
            grid->setCurrentCell(0, 1);
            QTest::keyClick(grid, Qt::Key_Return);
            return int(QDialog::Accepted);
        };
        // The auxiliary-unit button fills only the auxiliary unit, the unit button only the unit.
        p.expectModal([&](QDialog *w) {
            // Each picker learns its caller from a global mode: 2 for the auxiliary unit, 3 for
            // the unit and 4 for the place. The category tree uses 12 in gLeiBieMode, and the
            // supplier picker uses 5 in gGysMode.
            MCOMPARE(G.gDirMode, 2);
            return pickFirstRow(w);
        });
        f->auxUnitButton->click();
        QCOMPARE(f->auxUnitCombo->currentText(), QString("打"));
        QCOMPARE(f->unitCombo->currentText(), QString("件"));
        // The auxiliary unit is set back to 箱, so the next check can show that the unit button
        // leaves it alone.
        f->auxUnitCombo->setEditText("箱");
        p.expectModal([&](QDialog *w) {
            MCOMPARE(G.gDirMode, 3);
            return pickFirstRow(w);
        });
        f->unitButton->click();
        QCOMPARE(f->unitCombo->currentText(), QString("打"));
        QCOMPARE(f->auxUnitCombo->currentText(), QString("箱"));
        p.expectModal([&](QDialog *w) {
            MCOMPARE(G.gDirMode, 4);
            return pickFirstRow(w);
        });
        f->placeButton->click();
        QCOMPARE(f->placeCombo->currentText(), QString("三号库"));
        p.expectModal([&](QDialog *w) {
            MCOMPARE(G.gLeiBieMode, 12);
            auto *tree = w->findChild<QTreeWidget *>("TreeView1");
            // The first child of the root is 0001 工具, and the category field gets its name without
            // the code.
            tree->setCurrentItem(tree->topLevelItem(0)->child(0));
            QTest::keyClick(tree, Qt::Key_Return);
            return int(QDialog::Accepted);
        });
        f->categoryButton->click();
        QCOMPARE(f->categoryEdit->text(), QString("工具"));
        // Enter in the supplier box opens its picker, and the pick lands in the box.
        p.expectModal([&](QDialog *w) {
            MCOMPARE(G.gGysMode, 5);
            auto *picker = qobject_cast<TfrmChooseGYS *>(w);
            MVERIFY(picker);
            picker->DBGrid1DblClick();
            return int(QDialog::Accepted);
        });
        QTest::keyClick(f->supplierCombo, Qt::Key_Return);
        // The supplier pick writes ID and name joined by a point, and focus moves on to the
        // barcode field.
        QCOMPARE(f->supplierCombo->currentText(), QString("DW1.甲公司"));
        QCOMPARE(d.focusWidget(), f->barcodeEdit);
        QVERIFY(p.verifyDone());
    }

    // A place chosen from the drop-down list is taken, the first of the list too: the list is
    // filled anew when the operator enters it, not when its own popup closes.
    void placeChosenFromTheList()
    {
        TestDb t;
        t.exec("insert into 仓位目录(仓位) values('一号库'),('二号库')");
        TfrmNewCang d;
        d.show();
        GoodsForm *f = d.form();
        // Choosing item 0 works only because the list was filled from 仓位目录 when the box was
        // entered; the count of 2 shows both stored places are in it.
        chooseFromList(f->placeCombo, 0);
        QCOMPARE(f->placeCombo->count(), 2);
        QCOMPARE(f->placeCombo->currentText(), QString("一号库"));
        // Focus leaves the box and comes back before the second choice, and record() then reads
        // the chosen place.
        f->barcodeEdit->setFocus();
        chooseFromList(f->placeCombo, 1);
        QCOMPARE(f->placeCombo->currentText(), QString("二号库"));
        QCOMPARE(f->record().place, QString("二号库"));
    }

    void listsRefilledOnFocus()
    {
        TestDb t;
        TfrmNewCang d;
        d.show();
        // These rows are added after the dialog is shown, so only a refill on FocusIn can bring
        // them into the lists.
        t.exec("insert into 往来单位(单位名称,ID,采购供应商) values('买','DW1',?)", {true});
        t.exec("insert into 往来单位(单位名称,ID,采购供应商) values('不买','DW2',?)", {false});
        t.exec("insert into 单位(单位名称) values('桶')");
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(d.form()->supplierCombo, &in);
        // Only the supplier marked as a purchase supplier is listed, as ID.name. The box keeps its
        // empty text rather than taking the first item.
        QCOMPARE(d.form()->supplierCombo->count(), 1);
        QCOMPARE(d.form()->supplierCombo->itemText(0), QString("DW1.买"));
        QVERIFY(d.form()->supplierCombo->currentText().isEmpty());
        QApplication::sendEvent(d.form()->unitCombo, &in);
        QCOMPARE(d.form()->unitCombo->itemText(0), QString("桶"));
        // The unit list is refilled too, but the current text stays 件.
        QCOMPARE(d.form()->unitCombo->currentText(), QString("件"));
        // Typing into a list field does nothing.
        QTest::keyClicks(d.form()->unitCombo, "abc");
        QCOMPARE(d.form()->unitCombo->currentText(), QString("件"));
        // The price field keeps digits and one point only: from 1.2.3x, the second point and the x
        // are dropped, leaving 1.23.
        QTest::keyClicks(d.form()->purchasePriceEdit, "1.2.3x");
        QCOMPARE(d.form()->purchasePriceEdit->text(), QString("1.23"));
    }

    void editChangedFieldsOnly()
    {
        TestDb t;
        ScriptedPrompt p;
        // One item at two places shares its code; another item has code B and barcode BC-B.
        const qint64 a1 = addGoods(t, {{"编号", "A"}, {"名称", "甲"}, {"仓位", "一号库"}, {"条码", "BC-A"},
                                        {"类别", "五金"}, {"进货价", 10}, {"出货价", 12}, {"换算比率", 4},
                                        {"库存", 3}, {"辅助库存", 0.75}, {"警戒库存", 1}, {"单位", "根"},
                                        {"辅助单位", "箱"}, {"助记码", "J"}});
        // a2 is the same item as a1 at a second place, sharing code A and barcode BC-A, but stored
        // with only these few fields.
        const qint64 a2 = addGoods(t, {{"编号", "A"}, {"名称", "甲"}, {"仓位", "二号库"}, {"条码", "BC-A"}});
        addGoods(t, {{"编号", "B"}, {"名称", "乙"}, {"条码", "BC-B"}});
        TfrmCangKu list;
        list.show();
        frmCangKu = &list;
        // The list's current row is set here and checked again after the first save.
        list.setCurrentRow(2);

        openGoodsEdit(a1, false);
        GoodsForm *f = frmMdfCang->form();
        QCOMPARE(frmMdfCang->windowTitle(), QString("修改货品"));
        QCOMPARE(f->codeEdit->text(), QString("A"));
        QCOMPARE(f->mnemonicEdit->text(), QString("J")); // as stored, not made from the name
        QCOMPARE(f->purchasePriceEdit->text(), QString("10"));
        QCOMPARE(f->auxStockEdit->text(), QString("0.75"));
        // Nothing changed: no check finds the code the other place shares; the list keeps the row.
        p.expectMessage("货品修改成功");
        // With nothing changed, the code and barcode that a2 shares are not checked. The save
        // succeeds and hides the dialog.
        frmMdfCang->BitBtn1Click();
        QVERIFY(!frmMdfCang->isVisible());
        QCOMPARE(list.listModel()->rowNo(list.currentRow()), a1);

        // Only the barcode changed, to a free one: accepted.
        openGoodsEdit(a1, false);
        f = frmMdfCang->form();
        f->barcodeEdit->setText("BC-NEW");
        p.expectMessage("货品修改成功");
        frmMdfCang->BitBtn1Click();
        QCOMPARE(rowText(t, a1, "条码"), QString("BC-NEW"));
        // a2 keeps code A; the barcode change was written to a1 only.
        QCOMPARE(rowText(t, a2, "编号"), QString("A"));

        // A code or barcode another row carries: refused, the field emptied, nothing written.
        openGoodsEdit(a1, false);
        f = frmMdfCang->form();
        f->codeEdit->setText("B");
        f->barcodeEdit->setText("BC-B");
        f->nameEdit->setText("钢管");
        // Editing the name remakes the mnemonic from it, so 钢管 gives GG, unlike the stored J shown
        // at opening.
        QCOMPARE(f->mnemonicEdit->text(), QString("GG"));
        p.expectMessage("编号不能相同！").expectMessage("条码不能相同！");
        frmMdfCang->BitBtn1Click();
        QVERIFY(f->codeEdit->text().isEmpty());
        QVERIFY(f->barcodeEdit->text().isEmpty());
        // Both clashes refuse the save and empty their fields, and the name change is not written
        // either.
        QCOMPARE(rowText(t, a1, "名称"), QString("甲"));
        // Then the required fields, in order.
        f->codeEdit->setText("A");
        // With code A typed back, a1's own code does not clash, and the emptied sale price is the
        // first required field reported.
        f->salePriceEdit->clear();
        p.expectMessage("请输入出货价");
        frmMdfCang->BitBtn1Click();
        QCOMPARE(frmMdfCang->focusWidget(), f->salePriceEdit);
        f->salePriceEdit->setText("15");
        f->showPicture(png());
        p.expectMessage("货品修改成功");
        frmMdfCang->BitBtn1Click();
        QCOMPARE(rowText(t, a1, "名称"), QString("钢管"));
        QCOMPARE(rowText(t, a1, "助记码"), QString("GG"));
        QCOMPARE(rowText(t, a1, "出货价").toDouble(), 15.0);
        QCOMPARE(storedPicture(t, a1), png());
        // The picture is written to a1 only; a2's column stays empty.
        QVERIFY(storedPicture(t, a2).isEmpty());

        // The picture of the item is shown at its other place too; an emptied box clears it.
        openGoodsEdit(a2, false);
        // Opening a2 still shows the picture saved to a1, the same item at another place.
        QCOMPARE(frmMdfCang->form()->picture(), png());
        openGoodsEdit(a1, false);
        // Clearing the box and saving stores NULL for a1.
        frmMdfCang->form()->clearPicture();
        p.expectMessage("货品修改成功");
        frmMdfCang->BitBtn1Click();
        QVERIFY(t.scalar("select 图片 from 货品目录 where 流水号 = ?", {a1}).isNull());

        // Deleted meanwhile by another client: said so, not "货品修改成功".
        openGoodsEdit(a2, false);
        // The second client deletes a2 while its edit dialog is open.
        t.secondClient()->exec("delete from 货品目录 where 流水号 = ?", {a2});
        frmMdfCang->form()->nameEdit->setText("改");
        frmMdfCang->form()->categoryEdit->setText("x");
        // a2 was stored with few fields. The required ones are filled so the save passes its
        // checks and reaches the write, where the missing row is found.
        for (QLineEdit *e : {frmMdfCang->form()->purchasePriceEdit, frmMdfCang->form()->ratioEdit,
                             frmMdfCang->form()->auxStockEdit, frmMdfCang->form()->stockEdit,
                             frmMdfCang->form()->warningStockEdit, frmMdfCang->form()->salePriceEdit})
            e->setText("1");
        frmMdfCang->form()->auxUnitCombo->setEditText("箱");
        frmMdfCang->form()->unitCombo->setEditText("根");
        p.expectMessage("该货品已被其他用户删除，修改未保存");
        frmMdfCang->BitBtn1Click();
        QVERIFY(p.verifyDone());
        frmCangKu = nullptr;
    }

    // The edit dialog's save: lengths (code page 936 bytes), then the uniqueness of a changed code
    // or barcode, then the required fields and numbers; the first refusal stops it, nothing written.
    void editChecks_data()
    {
        QTest::addColumn<Fill>("fill");
        QTest::addColumn<QStringList>("messages"); // empty: saved
        QTest::addColumn<QString>("focus");        // empty: not checked
        QTest::addColumn<QStringList>("emptied");
        // 100 characters of this kind make 200 bytes under the limits' counting, so one more x is
        // one byte over.
        const QString zh100(100, QChar(0x4e2d)); // 200 bytes
        const QString over = zh100 + "x";
        struct Limit {
            const char *field;
            const char *row;
            const char *message;
            int bytes;
        };
        // Each entry gives a field's objectName, a label for the row name, the refusal message and
        // the byte limit.
        const Limit limits[] = {
            {"EditNo", "code", "货品编号不得超过200", 200},        {"EditName", "name", "货品名称不得超过200", 200},
            {"Edit1", "mnemonic", "拼音码不得超过200", 200},      {"EditType", "category", "货品类别不得超过200", 200},
            {"EditSpic", "model", "货品规格不得超过200", 200},      {"ComboBox6", "aux unit", "货品辅助单位不得超过200", 200},
            {"ComboBox2", "unit", "货品单位不得超过200", 200},     {"ComboBox1", "warranty", "货品保修期不得超过200", 200},
            {"ComboBox4", "place", "货品仓位不得超过200", 200},    {"ComboBox3", "supplier", "货品供应商不得超过1300", 1300},
            {"EditMa", "barcode", "货品条码不得超过200", 200},     {"Memo1", "remark", "备注不得超过3000", 3000}};
        // Two rows per field. At exactly the limit, the save goes through. One byte over, it is
        // refused with that field's message and focus on it. For the supplier, 650 characters make
        // the 1300 bytes.
        for (const Limit &l : limits) {
            const QString at(l.bytes / 2, QChar(0x4e2d));
            QTest::addRow("%s %d bytes", l.row, l.bytes) << Fill{{l.field, at}} << QStringList{} << "" << QStringList{};
            QTest::addRow("%s %d bytes", l.row, l.bytes + 1)
                << Fill{{l.field, at + "x"}} << QStringList{QString::fromUtf8(l.message)} << QString(l.field)
                << QStringList{};
        }
        // Lengths are checked in a fixed field order, not the order of filling. The name comes
        // before the remark, so only its message is shown.
        QTest::newRow("lengths in order") << Fill{{"Memo1", QString(3001, 'x')}, {"EditName", over}}
                                          << QStringList{"货品名称不得超过200"} << "EditName" << QStringList{};
        QTest::newRow("barcode before remark") << Fill{{"Memo1", QString(3001, 'x')}, {"EditMa", over}}
                                               << QStringList{"货品条码不得超过200"} << "EditMa" << QStringList{};
        // Lengths come before uniqueness: while the remark is too long, the taken code B is
        // neither reported nor emptied.
        QTest::newRow("length before taken code") << Fill{{"EditNo", "B"}, {"Memo1", QString(3001, 'x')}}
                                                  << QStringList{"备注不得超过3000"} << "Memo1" << QStringList{};
        QTest::newRow("code taken") << Fill{{"EditNo", "B"}} << QStringList{"编号不能相同！"} << "EditNo"
                                    << QStringList{"EditNo"};
        // The code comparison is case-sensitive, so b does not clash with B.
        QTest::newRow("code taken, case differs") << Fill{{"EditNo", "b"}} << QStringList{} << "" << QStringList{};
        QTest::newRow("barcode taken") << Fill{{"EditMa", "BC-B"}} << QStringList{"条码不能相同！"} << "EditMa"
                                       << QStringList{"EditMa"};
        // Both clashes give both messages and empty both fields; focus is not checked.
        QTest::newRow("both taken") << Fill{{"EditNo", "B"}, {"EditMa", "BC-B"}}
                                    << QStringList{"编号不能相同！", "条码不能相同！"} << ""
                                    << QStringList{"EditNo", "EditMa"};
        // Uniqueness comes before the required fields, so the empty name is not reported.
        QTest::newRow("taken before required") << Fill{{"EditNo", "B"}, {"EditName", ""}}
                                               << QStringList{"编号不能相同！"} << "EditNo" << QStringList{"EditNo"};
        // An empty barcode is allowed, but an empty code is refused with its own message.
        QTest::newRow("barcode emptied") << Fill{{"EditMa", ""}} << QStringList{} << "" << QStringList{};
        QTest::newRow("no code") << Fill{{"EditNo", ""}} << QStringList{"货品编号不能为空"} << "" << QStringList{};
        const std::pair<const char *, const char *> required[] = {
            {"EditName", "请输入货品名称"}, {"EditType", "请输入货品类别"},  {"EditJin", "请输入进货价"},
            {"Edit6", "请输入换算比率"},     {"ComboBox6", "请输入货品辅助单位"}, {"ComboBox2", "请输入货品单位"},
            {"Edit4", "请输入辅助库存"},     {"Edit3", "请输入库存"},        {"EditJing", "请输入警戒库存"},
            {"Edit5", "请输入出货价"}};
        for (const auto &[field, message] : required)
            QTest::addRow("no %s", field) << Fill{{field, ""}} << QStringList{QString::fromUtf8(message)}
                                          << QString(field) << QStringList{};
        // Required fields are checked in a fixed order, and the category comes before the sale
        // price.
        QTest::newRow("required in order") << Fill{{"Edit5", ""}, {"EditType", ""}} << QStringList{"请输入货品类别"}
                                           << "EditType" << QStringList{};
        // Required fields come before the number checks, so only the empty sale price is reported,
        // not the lone point.
        QTest::newRow("required before numbers") << Fill{{"EditJin", "."}, {"Edit5", ""}}
                                                 << QStringList{"请输入出货价"} << "Edit5" << QStringList{};
        QTest::newRow("a lone point") << Fill{{"EditJin", "."}} << QStringList{"进货价必须是数字"} << "EditJin"
                                      << QStringList{};
        QTest::newRow("a blank is content") << Fill{{"EditName", " "}} << QStringList{} << "" << QStringList{};
        QTest::newRow("quotes verbatim") << Fill{{"EditName", "O'Neil \"管\""}, {"Memo1", "it's"}} << QStringList{}
                                         << "" << QStringList{};
    }

    void editChecks()
    {
        QFETCH(Fill, fill);
        QFETCH(QStringList, messages);
        QFETCH(QString, focus);
        QFETCH(QStringList, emptied);
        // Each row starts from the same two goods, in a database the rows share: one made afresh
        // per row costs about a minute on PostgreSQL.
        TestDb &t = sharedDb();
        // Each row clears the table and adds the same two goods, so rows that share the database
        // start alike.
        t.exec("delete from 货品目录");
        const qint64 row = addGoods(t, {{"编号", "A"}, {"名称", "甲"}, {"助记码", "J"}, {"类别", "五金"},
                                         {"规格", "Φ20"}, {"进货价", 10}, {"辅助单位", "箱"}, {"单位", "根"},
                                         {"换算比率", 4}, {"辅助库存", 0.75}, {"库存", 3}, {"警戒库存", 1},
                                         {"保修期", "一年"}, {"仓位", "一号库"}, {"供应商", "DW1.甲"},
                                         {"条码", "BC-A"}, {"出货价", 12}, {"备注", "旧"}});
        addGoods(t, {{"编号", "B"}, {"名称", "乙"}, {"条码", "BC-B"}});
        // Reads the text columns the edit dialog writes, in the key order a QMap iterates, so a
        // refused save can be compared with the state before.
        const auto stored = [&] {
            QStringList out;
            for (const QString &c : kEditColumns)
                out << rowText(t, row, c);
            return out;
        };
        const QStringList before = stored();
        ScriptedPrompt p;
        openGoodsEdit(row, false);
        TfrmMdfCang *d = frmMdfCang;
        for (const auto &[field, text] : fill)
            setField(d, field, text);
        // A row without messages expects the success message instead.
        for (const QString &m : messages.isEmpty() ? QStringList{"货品修改成功"} : messages)
            p.expectMessage(m);
        d->BitBtn1Click();
        QVERIFY(p.verifyDone());
        if (messages.isEmpty()) {
            QVERIFY(!d->isVisible());
            // Only fields listed in kEditColumns are read back, so the number fields are not
            // checked here.
            for (const auto &[field, text] : fill)
                if (kEditColumns.contains(field))
                    QCOMPARE(rowText(t, row, kEditColumns[field]), text);
            return;
        }
        QVERIFY(d->isVisible());
        // A refusal writes nothing, so every text column is as before.
        QCOMPARE(stored(), before);
        if (!focus.isEmpty())
            QVERIFY2(hasFocus(d, focus), qPrintable(d->focusWidget() ? d->focusWidget()->objectName() : "none"));
        // What was typed stays, but for a field emptied by its clash.
        for (const auto &[field, text] : fill)
            if (const auto *e = d->findChild<QLineEdit *>(field))
                QCOMPARE(e->text(), emptied.contains(field) ? QString() : text);
    }

    // Another client posts a receipt while the edit dialog is open: a save that leaves the stock
    // fields as shown keeps the posted stock; one that changed them is refused, nothing written.
    void editKeepsStockPostedMeanwhile_data()
    {
        // The posting raises 库存 from 3 to 8 and 辅助库存 from 0.75 to 2.0. A retyped 3.0 or 0.750
        // equals the shown value as a number and counts as untouched, while 10 or 1 differs and is
        // refused. Without a posting, the typed values are saved.
        QTest::addColumn<bool>("posting");
        QTest::addColumn<QString>("stock");    // typed; empty: left as shown
        QTest::addColumn<QString>("auxStock"); // typed; empty: left as shown
        QTest::addColumn<bool>("saved");
        QTest::addColumn<double>("stockAfter");
        QTest::addColumn<double>("auxAfter");
        QTest::newRow("untouched, posting kept") << true << "" << "" << true << 8.0 << 2.0;
        QTest::newRow("same value retyped") << true << "3.0" << "0.750" << true << 8.0 << 2.0;
        QTest::newRow("stock changed, refused") << true << "10" << "" << false << 8.0 << 2.0;
        QTest::newRow("aux stock changed, refused") << true << "" << "1" << false << 8.0 << 2.0;
        QTest::newRow("changed, no posting") << false << "10" << "2.5" << true << 10.0 << 2.5;
    }
    void editKeepsStockPostedMeanwhile()
    {
        QFETCH(bool, posting);
        QFETCH(QString, stock);
        QFETCH(QString, auxStock);
        QFETCH(bool, saved);
        QFETCH(double, stockAfter);
        QFETCH(double, auxAfter);
        TestDb &t = sharedDb();
        t.exec("delete from 货品目录");
        const qint64 row = addGoods(t, {{"编号", "A"}, {"名称", "甲"}, {"类别", "五金"}, {"规格", "Φ20"},
                                         {"进货价", 10}, {"辅助单位", "箱"}, {"单位", "根"}, {"换算比率", 4},
                                         {"辅助库存", 0.75}, {"库存", 3}, {"警戒库存", 1}, {"仓位", "一号库"},
                                         {"出货价", 12}});
        ScriptedPrompt p;
        openGoodsEdit(row, false);
        GoodsForm *f = frmMdfCang->form();
        if (posting) {
            auto other = t.secondClient();
            StockModel stockModel(*other);
            // The posting is made and committed on a second connection after the dialog opened, so
            // the dialog still shows the stock it read at opening.
            Transaction tx(*other);
            GoodsLine line;
            line.goodsNo = "A";
            line.name = "甲";
            line.place = "一号库";
            line.qty = 5;
            line.auxQty = 1.25;
            NewRowOptions existing;
            // With create set to false, the raise applies only to the existing row and adds none.
            existing.create = false;
            QVERIFY(stockModel.apply({{StockModel::Op::Raise, line, existing}}).first().ok());
            tx.commit();
        }
        // The specification change gives every row something to write, so a refusal shows as 规格
        // staying Φ20.
        f->specEdit->setText("Φ25");
        if (!stock.isEmpty())
            f->stockEdit->setText(stock);
        if (!auxStock.isEmpty())
            f->auxStockEdit->setText(auxStock);
        p.expectMessage(saved ? "货品修改成功" : "货品“甲”（A）的库存已被其他用户改动，修改未保存，请重新打开后再修改");
        frmMdfCang->BitBtn1Click();
        QVERIFY(p.verifyDone());
        QCOMPARE(rowText(t, row, "规格"), QString(saved ? "Φ25" : "Φ20"));
        QCOMPARE(rowText(t, row, "库存").toDouble(), stockAfter);
        QCOMPARE(rowText(t, row, "辅助库存").toDouble(), auxAfter);
        QCOMPARE(frmMdfCang->isVisible(), !saved);
    }

    // The same for the columns a receipt moves besides the stock (进货价 to the moving average,
    // 供应商 to the receipt's) and the one a price adjustment moves (出货价): kept as posted when the
    // operator left them, refused when the operator changed one that moved, nothing written.
    void editKeepsPricesPostedMeanwhile_data()
    {
        // A receipt of 10 at price 4 onto 10 at price 2 gives a stock of 20 and a purchase price
        // of (10×2 + 10×4) / 20 = 3, and sets the supplier to DW1.华东五金. The adjustment sets the
        // sale price to 6. A retyped 2.0 equals the shown 2 and counts as untouched; 2.5 or
        // another supplier is refused.
        QTest::addColumn<QString>("posting"); // receipt, adjustment, or none
        QTest::addColumn<Fill>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("after"); // 库存|进货价|出货价|供应商|备注
        const QString saved = "货品修改成功";
        // %1 is filled with the name of the column that moved.
        const QString moved = "货品“钢管”（HP1）的%1已被其他用户改动，修改未保存，请重新打开后再修改";
        QTest::newRow("remark only, receipt kept")
            << "receipt" << Fill{{"Memo1", "只改了备注"}} << saved << "" << "20|3|5|DW1.华东五金|只改了备注";
        QTest::newRow("purchase price retyped as shown")
            << "receipt" << Fill{{"EditJin", "2.0"}, {"Memo1", "改"}} << saved << "" << "20|3|5|DW1.华东五金|改";
        QTest::newRow("purchase price changed, refused")
            << "receipt" << Fill{{"EditJin", "2.5"}, {"Memo1", "改"}} << moved.arg("进货价") << "EditJin"
            << "20|3|5|DW1.华东五金|旧备注";
        QTest::newRow("supplier changed, refused")
            << "receipt" << Fill{{"ComboBox3", "DW2.别家"}, {"Memo1", "改"}} << moved.arg("供应商") << "ComboBox3"
            << "20|3|5|DW1.华东五金|旧备注";
        QTest::newRow("remark only, adjustment kept")
            << "adjustment" << Fill{{"Memo1", "只改了备注"}} << saved << "" << "10|2|6|DW0.旧供应商|只改了备注";
        QTest::newRow("sale price changed, refused")
            << "adjustment" << Fill{{"Edit5", "7"}, {"Memo1", "改"}} << moved.arg("出货价") << "Edit5"
            << "10|2|6|DW0.旧供应商|旧备注";
        // Without a posting, every typed change is saved: 2.5, 7 and DW2.别家.
        QTest::newRow("all changed, no posting")
            << "" << Fill{{"EditJin", "2.5"}, {"Edit5", "7"}, {"ComboBox3", "DW2.别家"}} << saved << ""
            << "10|2.5|7|DW2.别家|旧备注";
    }
    void editKeepsPricesPostedMeanwhile()
    {
        QFETCH(QString, posting);
        QFETCH(Fill, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, after);
        TestDb &t = sharedDb();
        t.exec("delete from 货品目录");
        const qint64 row = addGoods(t, {{"编号", "HP1"}, {"名称", "钢管"}, {"类别", "五金"}, {"进货价", 2},
                                         {"辅助单位", "捆"}, {"单位", "根"}, {"换算比率", 1}, {"辅助库存", 10},
                                         {"库存", 10}, {"警戒库存", 1}, {"仓位", "一号库"}, {"出货价", 5},
                                         {"供应商", "DW0.旧供应商"}, {"备注", "旧备注"}});
        ScriptedPrompt p;
        openGoodsEdit(row, false);
        TfrmMdfCang *d = frmMdfCang;
        {
            // The enclosing block ends the second client's transaction and connection before the
            // dialog saves.
            auto other = t.secondClient();
            Transaction tx(*other);
            if (posting == "receipt") {
                GoodsLine line;
                line.goodsNo = "HP1";
                line.name = "钢管";
                line.place = "一号库";
                line.qty = line.auxQty = 10;
                line.price = 4;
                line.supplier = "DW1.华东五金";
                QVERIFY(StockModel(*other).apply({{StockModel::Op::Receive, line}}).first().ok());
            } else if (posting == "adjustment") {
                other->exec("update 货品目录 set 出货价 = 6 where 流水号 = ?", {row});
            }
            tx.commit();
        }
        for (const auto &[field, text] : typed)
            setField(d, field, text);
        p.expectMessage(message);
        d->BitBtn1Click();
        QVERIFY(p.verifyDone());
        // The dialog stays open exactly in the refused rows, which are the ones with a focus
        // field.
        QCOMPARE(d->isVisible(), !focus.isEmpty());
        if (!focus.isEmpty())
            QVERIFY2(hasFocus(d, focus), qPrintable(d->focusWidget() ? d->focusWidget()->objectName() : "none"));
        // QString::arg on a double writes 20.0 as 20 and 2.5 as 2.5, matching the expected
        // strings.
        QCOMPARE(QString("%1|%2|%3|%4|%5")
                     .arg(rowText(t, row, "库存").toDouble())
                     .arg(rowText(t, row, "进货价").toDouble())
                     .arg(rowText(t, row, "出货价").toDouble())
                     .arg(rowText(t, row, "供应商"), rowText(t, row, "备注")),
                 after);
    }

    // A stored picture the window cannot show (a metafile, a damaged JPEG) is said so, and kept:
    // a save without 导入 or 删除 writes the same bytes back; 删除 then clears it, 导入 replaces it.
    void unshowableStoredPictureKept_data()
    {
        // Stored bytes the window cannot show, with the message it gives for each kind.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("damaged jpeg") << QByteArray("\xFF\xD8\xFF broken") << "图片已损坏，无法显示";
        QTest::newRow("metafile") << QByteArray::fromHex("d7cdc69a0000") + QByteArray(60, 'w')
                                  << "不支持的图片格式，无法显示";
    }
    void unshowableStoredPictureKept()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, message);
        TestDb t;
        const qint64 row = addGoods(t, {{"编号", "A"}, {"名称", "甲"}, {"图片", stored}});
        QTemporaryDir dir;
        QFile file(dir.filePath("new.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png());
        file.close();
        ScriptedPrompt p;
        // The message comes when the dialog opens and reads the stored picture.
        p.expectMessage(message);
        openGoodsEdit(row, false);
        GoodsForm *f = frmMdfCang->form();
        QCOMPARE(f->codeEdit->text(), QString("A"));
        QCOMPARE(f->pictureBox->text(), message);
        // picture() still returns the stored bytes, so a save without a new picture writes them
        // back unchanged.
        QCOMPARE(f->picture(), stored);
        fillValid(f, "A");
        p.expectMessage("货品修改成功");
        frmMdfCang->BitBtn1Click();
        QCOMPARE(storedPicture(t, row), stored);

        p.expectMessage(message);
        openGoodsEdit(row, false);
        // The success message is queued together with the file because the save follows right
        // after the import.
        p.expectOpenFile(file.fileName()).expectMessage("货品修改成功");
        frmMdfCang->form()->importPictureButton->click();
        // An imported picture replaces the notice text in the box.
        QCOMPARE(frmMdfCang->form()->pictureBox->text(), QString());
        fillValid(frmMdfCang->form(), "A");
        frmMdfCang->BitBtn1Click();
        QCOMPARE(storedPicture(t, row), png());

        // The unshowable bytes are written back for the last case.
        t.exec("update 货品目录 set 图片 = ? where 流水号 = ?", {stored, row});
        p.expectMessage(message);
        openGoodsEdit(row, false);
        frmMdfCang->form()->clearPictureButton->click();
        // Clearing shows 无图片, and the following save stores NULL.
        QCOMPARE(frmMdfCang->form()->pictureBox->text(), QString("无图片"));
        fillValid(frmMdfCang->form(), "A");
        p.expectMessage("货品修改成功");
        frmMdfCang->BitBtn1Click();
        QVERIFY(t.scalar("select 图片 from 货品目录 where 流水号 = ?", {row}).isNull());
        QVERIFY(p.verifyDone());
    }

    // A file far beyond any photo is refused unread; the box keeps its picture.
    void hugePictureFileRefused()
    {
        TestDb t;
        const qint64 row = addGoods(t, {{"编号", "A"}, {"名称", "甲"}, {"图片", png()}});
        QTemporaryDir dir;
        QFile file(dir.filePath("huge.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png());
        // The file is padded to 33 × 1024 × 1024 bytes, above the 32MB named in the message.
        QVERIFY(file.resize(33 * 1024 * 1024));
        file.close();
        ScriptedPrompt p;
        openGoodsEdit(row, false);
        p.expectOpenFile(file.fileName()).expectMessage("图片文件过大（超过32MB），无法导入");
        frmMdfCang->form()->importPictureButton->click();
        QCOMPARE(frmMdfCang->form()->picture(), png());
        // The stored picture stays in the box and is still shown.
        QVERIFY(!frmMdfCang->form()->pictureBox->pixmap().isNull());
        QVERIFY(p.verifyDone());
    }

private:
    // Made on first use within a test function, which is remembered as its owner. init() drops it
    // when the next function starts.
    TestDb &sharedDb()
    {
        if (!m_shared) {
            m_shared = std::make_unique<TestDb>();
            m_sharedFor = QTest::currentTestFunction();
        }
        return *m_shared;
    }
    std::unique_ptr<TestDb> m_shared;
    // The name of the test function that owns m_shared; init() compares it with the current
    // function.
    QByteArray m_sharedFor;
};

ORV_DB_TEST_MAIN(TestGoodsDialogs)
#include "tst_db_goodsdialogs.moc"
