// The category tree: codes, adding, renaming with children, deleting subtrees, and its windows.
#include "modalchecks.h"
#include "receiver.h"
#include "scriptedprompt.h"
#include "testdb.h"

#include "app/appglobals.h"
#include "goods/categories.h"
#include "goods/frmchooseleibie.h"
#include "goods/frmmdfbie.h"
#include "goods/frmnewbie.h"
#include "goods/lookupschema.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace orv;
using namespace orv::test;

namespace {
// Writes a row straight into 类别目录, past CategoryStore and its checks. A test can then set up
// states that add() would refuse or never make, such as an orphan whose parent name matches no
// row, or two rows of one name under different parents. The level is stored as its decimal text.
void insertRow(TestDb &t, const QString &code, const QString &name, const QString &parent, int level)
{
    t.exec("insert into 类别目录(流水号,类别,父项,级别) values(?,?,?,?)", {code, name, parent, QString::number(level)});
}

// The tree as indented node texts, depth first.
QStringList outline(const CategoryNode &n, int depth = 0)
{
    // Each depth adds two spaces before the node text. A grandchild reads as four spaces and then,
    // for example, 0003\螺丝; the root at depth 0 has none.
    QStringList out{QString(depth * 2, ' ') + categoryNodeText(n.code, n.name)};
    for (const auto &c : n.children)
        out << outline(c, depth + 1);
    return out;
}

// Builds the same indented list from the first column of a widget item, so the window's tree and
// CategoryStore::tree() compare as equal string lists.
QStringList outline(QTreeWidgetItem *item, int depth = 0)
{
    QStringList out{QString(depth * 2, ' ') + item->text(0)};
    for (int i = 0; i < item->childCount(); ++i)
        out << outline(item->child(i), depth + 1);
    return out;
}

// Reads every row in code order and joins its four columns with '|'. A row added as add("五金",
// "全部", 0) reads back as "0001|五金|全部|1", the level compared as text.
QStringList rows(TestDb &t)
{
    DataSet q(&t.conn());
    q.setSql("select 流水号, 类别, 父项, 级别 from 类别目录 order by 流水号");
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << QStringList{q.fields(0).asString(), q.fields(1).asString(), q.fields(2).asString(),
                           q.fields(3).asString()}
                   .join('|');
    return out;
}

// Searches the whole widget tree for an exact node text and returns nullptr when nothing matches.
// When two nodes show one text, as M6 listed under both 螺丝 nodes, only the first found is
// returned.
QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Finds a child widget by its objectName; the result is null when no child of that type carries
// the name.
template <typename T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(name); }
} // namespace

class TestCategories : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all test functions, so one registration of the lookup schema serves every
    // case below.
    void initTestCase() { registerGoodsLookupSchema(); }
    // Resets the shared globals before each test function, so a mode such as gDirMode or
    // gLeiBieMode set by one case never reaches the next.
    void init() { G = AppGlobals{}; }

    // Codes have four digits, and the next is one above the highest stored code, so a gap is not
    // filled: 0001, 0002, 0005 give 0006. After 9999 none is left, which the empty expected value
    // marks.
    void nextCode_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty") << QStringList{} << "0001";
        QTest::newRow("gap kept") << QStringList{"0001", "0002", "0005"} << "0006";
        QTest::newRow("last one") << QStringList{"0010", "9998"} << "9999";
        QTest::newRow("exhausted") << QStringList{"9999"} << "";
    }

    void nextCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, next);
        TestDb t;
        for (const auto &c : codes)
            insertRow(t, c, "k" + c, "全部", 1);
        CategoryStore s(t.conn());
        // When the codes are exhausted, both nextCode() and add() throw CategoryError, and the
        // failed add writes no row, as the unchanged row count shows.
        if (next.isEmpty()) {
            try {
                s.nextCode();
                QFAIL("no code after 9999");
            } catch (const CategoryError &e) {
                QCOMPARE(e.text(), CategoryStore::exhaustedText());
            }
            QVERIFY_THROWS_EXCEPTION(CategoryError, s.add("x", "全部", 0));
            QCOMPARE(rows(t).size(), codes.size());
        } else {
            QCOMPARE(s.nextCode(), next);
            // add() returns the code it stored, which equals the one nextCode() showed because
            // nothing was saved in between.
            QCOMPARE(s.add("新", "全部", 0), next);
        }
    }

    // The level passed to add() is the parent's level, and the stored level is one more: parent
    // level 0 stores 1, parent level 3 stores 4, as the rows below show.
    void addChecks()
    {
        TestDb t;
        CategoryStore s(t.conn());
        QCOMPARE(s.add("五金", "全部", 0), QString("0001"));
        QCOMPARE(s.add("螺丝", "五金", 1), QString("0002"));
        // Same name under a parent of another name: accepted.
        QCOMPARE(s.add("螺丝", "全部", 0), QString("0003"));
        // Same name and parent name, whatever the level: refused.
        try {
            // The duplicate check compares only the name and the parent name. Level 3 differs from
            // the stored level 2 of 0002, and the add is still refused.
            s.add("螺丝", "五金", 3);
            QFAIL("duplicate accepted");
        } catch (const CategoryError &e) {
            QCOMPARE(e.text(), QString("存在这样的类别操作被取消！"));
        }
        try {
            // A name of blanks only counts as empty, while the next add shows that blanks around
            // real text are stored untrimmed.
            s.add("   ", "全部", 0);
            QFAIL("blank name accepted");
        } catch (const CategoryError &e) {
            QCOMPARE(e.text(), QString("不能为空"));
        }
        // Blanks around a name and quotes are kept as typed.
        QCOMPARE(s.add(" 带空格 ", "全部", 0), QString("0004"));
        // The parent name 螺丝 is carried by two rows, 0002 and 0003. add() takes the name as given,
        // and the stored level is the passed 2 plus one.
        QCOMPARE(s.add("o'k", "螺丝", 2), QString("0005"));
        // Deep levels have no bound.
        s.add("L4", "o'k", 3);
        s.add("L5", "L4", 4);
        QCOMPARE(rows(t), (QStringList{"0001|五金|全部|1", "0002|螺丝|五金|2", "0003|螺丝|全部|1",
                                       "0004| 带空格 |全部|1", "0005|o'k|螺丝|3", "0006|L4|o'k|4",
                                       "0007|L5|L4|5"}));
        // A deleted highest code is given out again.
        QCOMPARE(s.removeSubtree("0007"), 1);
        QCOMPARE(s.nextCode(), QString("0007"));
    }

    // Children hang from their parent by name, not by code. 0005 M6 names 螺丝, so it appears under
    // both 螺丝 nodes. 0006, whose parent name matches no row, appears nowhere. The root 0000\全部 is
    // no stored row.
    void treeFollowsParentNames()
    {
        TestDb t;
        insertRow(t, "0001", "五金", "全部", 1);
        insertRow(t, "0002", "电料", "全部", 1);
        insertRow(t, "0003", "螺丝", "五金", 2);
        insertRow(t, "0004", "螺丝", "电料", 2);
        insertRow(t, "0005", "M6", "螺丝", 3);
        insertRow(t, "0006", "孤儿", "不存在", 2);
        const QStringList expected{"0000\\全部", "  0001\\五金", "    0003\\螺丝", "      0005\\M6",
                                   "  0002\\电料",   "    0004\\螺丝", "      0005\\M6"};
        QCOMPARE(outline(CategoryStore(t.conn()).tree()), expected);

        // The window builds its tree from the same database when shown, and must give the same
        // outline as CategoryStore::tree().
        TfrmChooseLeiBie w;
        w.show();
        QCOMPARE(outline(w.tree()->topLevelItem(0)), expected);
    }

    void renameCarriesChildren()
    {
        TestDb t;
        CategoryStore s(t.conn());
        s.add("五金", "全部", 0);   // 0001
        s.add("螺丝", "五金", 1);   // 0002
        s.add("M6", "螺丝", 2);     // 0003
        s.add("工具", "全部", 0);   // 0004
        // The tree is linked by names, so renaming 0002 must rewrite the parent name of 0003, or
        // M6 would drop out of the tree. Likewise renaming 0001 keeps 0002 and its subtree under
        // 五金件.
        s.rename("0002", "螺钉");
        s.rename("0001", "五金件");
        QCOMPARE(outline(s.tree()), (QStringList{"0000\\全部", "  0001\\五金件", "    0002\\螺钉", "      0003\\M6",
                                                 "  0004\\工具"}));
        // Renaming onto a sibling's name, or to nothing, is refused and changes nothing.
        QVERIFY_THROWS_EXCEPTION(CategoryError, s.rename("0004", "五金件"));
        QVERIFY_THROWS_EXCEPTION(CategoryError, s.rename("0004", " "));
        QCOMPARE(rows(t).at(3), QString("0004|工具|全部|1"));
    }

    void renameLeavesSharedChildren()
    {
        TestDb t;
        insertRow(t, "0001", "五金", "全部", 1);
        insertRow(t, "0002", "电料", "全部", 1);
        insertRow(t, "0003", "螺丝", "五金", 2);
        insertRow(t, "0004", "螺丝", "电料", 2);
        insertRow(t, "0005", "M6", "螺丝", 3);
        CategoryStore s(t.conn());
        // 0005 names its parent 螺丝, which 0004 still carries after 0003 is renamed. So its parent
        // name is left as it was, and it stays under the remaining 螺丝.
        s.rename("0003", "螺钉");
        // M6 still belongs to the other 螺丝.
        QCOMPARE(rows(t).at(4), QString("0005|M6|螺丝|3"));
    }

    void deleteRemovesSubtree()
    {
        TestDb t;
        CategoryStore s(t.conn());
        s.add("五金", "全部", 0); // 0001
        s.add("螺丝", "五金", 1); // 0002
        s.add("M6", "螺丝", 2);   // 0003
        s.add("M8", "螺丝", 2);   // 0004
        s.add("工具", "全部", 0); // 0005
        // The subtree of 0001 is 0001, then 0002 and its children 0003 and 0004: four rows in all.
        // 0005 under 全部 is untouched.
        QCOMPARE(s.removeSubtree("0001"), 4);
        QCOMPARE(rows(t), QStringList{"0005|工具|全部|1"});
        // Adding 螺丝 again on that level does not bring old grandchildren back.
        s.add("五金", "全部", 0);
        s.add("螺丝", "五金", 1);
        // Four lines: the root, 0005 工具, the new 五金 and its new 螺丝. M6 and M8 were deleted as
        // rows, so a new parent of the old name finds no children.
        QCOMPARE(outline(s.tree()).size(), 4);
        // The root takes every row with it.
        s.removeSubtree(kCategoryRootCode);
        QVERIFY(rows(t).isEmpty());
    }

    void codeTakenAtSaveTime()
    {
        TestDb t;
        CategoryStore mine(t.conn());
        // nextCode() only reads. The code is taken when add() saves, so a code another client
        // saved meanwhile is not given out twice.
        QCOMPARE(mine.nextCode(), QString("0001"));
        // Another client saves between our look at the next code and our save.
        auto other = t.secondClient();
        // The second client saves first and takes 0001. Our later add moves on to 0002, and the
        // distinct count confirms no code is stored twice.
        QCOMPARE(CategoryStore(*other).add("甲", "全部", 0), QString("0001"));
        QCOMPARE(mine.add("乙", "全部", 0), QString("0002"));
        QCOMPARE(t.scalar("select count(distinct 流水号) from 类别目录").toInt(), 2);
    }

    // Two clients add a category at once, the first to save holding its save open meanwhile.
    void concurrentSavesTakeDifferentCodes()
    {
        TestDb t;
        QStringList codes(2);
        // Clients 0 and 1 each add one category on their own connection. A non-empty failure text
        // is reported by the check below.
        const QString failure = runClients(t, 2, HoldOpen{}, [&](int n, Connection &c) {
            codes[n] = CategoryStore(c).add(n ? "乙" : "甲", "全部", 0);
            return true;
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Which client finishes first is not fixed, so the codes are sorted before comparing.
        codes.sort();
        QCOMPARE(codes, (QStringList{"0001", "0002"}));
        QCOMPARE(t.scalar("select count(distinct 流水号) from 类别目录").toInt(), 2);
    }

    // Two clients give one name to siblings at once, the first holding its save open: the tree
    // never holds two siblings of one name, and the other is told so.
    void concurrentSavesOfOneName_data()
    {
        QTest::addColumn<bool>("renameBoth"); // else the second adds
        QTest::newRow("rename and add") << false;
        QTest::newRow("two renames") << true;
    }
    void concurrentSavesOfOneName()
    {
        QFETCH(bool, renameBoth);
        TestDb t;
        // Both siblings start under 全部, as 0001 甲 and 0002 乙, so either client's save would give
        // 全部 a child named 丙.
        CategoryStore(t.conn()).add("甲", "全部", 0);
        CategoryStore(t.conn()).add("乙", "全部", 0);
        QStringList told(2);
        const QString failure = runClients(t, 2, HoldOpen{}, [&](int n, Connection &c) {
            try {
                if (n == 0)
                    CategoryStore(c).rename("0001", "丙");
                else if (renameBoth)
                    CategoryStore(c).rename("0002", "丙");
                else
                    CategoryStore(c).add("丙", "全部", 0);
            } catch (const CategoryError &e) {
                // The refused client records the exception's text and returns false; the other
                // leaves its slot empty.
                told[n] = QString::fromUtf8(e.what());
                return false;
            }
            return true;
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Exactly one 丙 exists under 全部, whichever client won.
        QCOMPARE(t.scalar("select count(*) from 类别目录 where 类别 = '丙' and 父项 = '全部'").toInt(), 1);
        // Sorting puts the empty string of the winner first, so the comparison holds whichever
        // client lost.
        told.sort();
        QCOMPARE(told, (QStringList{QString(), "存在这样的类别操作被取消！"}));
    }

    // A subtree removed while another client's rename of its top is still open: the removal waits
    // for the rename and takes the children it moved, none is left without its parent.
    void removeBehindARename()
    {
        TestDb t;
        CategoryStore(t.conn()).add("甲", "全部", 0);
        CategoryStore(t.conn()).add("子", "甲", 1);
        const QString failure = saveBehindOpenWrite(
            t, [](Connection &c) { CategoryStore(c).rename("0001", "丙"); },
            [&] { QCOMPARE(CategoryStore(t.conn()).removeSubtree("0001"), 2); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(rows(t).isEmpty());
    }

    // ScriptedPrompt answers each modal dialog and message box in the order its expectations are
    // queued. verifyDone() at the end confirms that all were used.
    void windowAddsRenamesDeletes()
    {
        TestDb t;
        ScriptedPrompt p;
        TfrmChooseLeiBie w;
        w.show();
        QTreeWidget *tree = w.tree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("0000\\全部"));
        // The new nodes go under the selected node, here the root.
        tree->setCurrentItem(tree->topLevelItem(0));

        // Two categories in a row under the root, then a refused duplicate and an empty name.
        p.expectModal([&](QDialog *d) {
            auto *nb = qobject_cast<TfrmNewbie *>(d);
            auto *edit = child<QLineEdit>(d, "Edit1");
            auto *save = child<QToolButton>(d, "SpeedButton1");
            // The window sets gDirMode to 7 before it opens the add dialog.
            MCOMPARE(G.gDirMode, 7);
            MCOMPARE(nb->nextCode(), QString("0001"));
            edit->setText("五金");
            // After a save the button reads 新建 and the name is locked. The next click clears the
            // name and shows 保存 again, ready for another category.
            nb->SpeedButton1Click();
            MCOMPARE(save->text(), QString("新建"));
            MVERIFY(edit->isReadOnly());
            MCOMPARE(nb->nextCode(), QString("0002"));
            nb->SpeedButton1Click();
            MCOMPARE(save->text(), QString("保存"));
            MVERIFY(edit->text().isEmpty());
            edit->setText("工具");
            nb->SpeedButton1Click();
            // The first click saves 工具 and the second returns to entry, so the duplicate 五金 is
            // tried from an empty form. Its refusal empties the field, and the button stays on 保存.
            nb->SpeedButton1Click();
            edit->setText("五金");
            nb->SpeedButton1Click();
            MVERIFY(edit->text().isEmpty());
            MCOMPARE(save->text(), QString("保存"));
            edit->setText("  ");
            nb->SpeedButton1Click();
            // The dialog closes as Rejected, yet the rows it saved stay, and the window's tree
            // shows them afterwards.
            return int(QDialog::Rejected);
        });
        // These two messages come from inside the dialog above: the duplicate first, then the
        // empty name.
        p.expectMessage("存在这样的类别操作被取消！");
        p.expectMessage("不能为空");
        w.SpeedButton1Click();
        QCOMPARE(outline(tree->topLevelItem(0)), (QStringList{"0000\\全部", "  0001\\五金", "  0002\\工具"}));

        // A child under 五金, then rename 五金: the child follows in the table.
        tree->setCurrentItem(findNode(tree, "0001\\五金"));
        // The selected 五金 node has level 1 and code 0001, and the child added under it is stored
        // with level 2.
        QCOMPARE(w.currentLevel(), 1);
        QCOMPARE(w.currentCode(), QString("0001"));
        p.expectModal([&](QDialog *d) {
            child<QLineEdit>(d, "Edit1")->setText("螺丝");
            qobject_cast<TfrmNewbie *>(d)->SpeedButton1Click();
            return int(QDialog::Rejected);
        });
        w.SpeedButton1Click();
        QCOMPARE(rows(t).at(2), QString("0003|螺丝|五金|2"));

        p.expectModal([&](QDialog *d) {
            auto *md = qobject_cast<TfrmMdfbie *>(d);
            // The rename dialog opens with gDirMode 8 and shows the code in Edit2 and the name in
            // Edit1.
            MCOMPARE(G.gDirMode, 8);
            MCOMPARE(child<QLineEdit>(d, "Edit2")->text(), QString("0001"));
            MCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QString("五金"));
            child<QLineEdit>(d, "Edit1")->setText("五金件");
            md->SpeedButton1Click();
            // After a save the button reads 编辑. A second click unlocks the name and shows 保存
            // again.
            MCOMPARE(child<QToolButton>(d, "SpeedButton1")->text(), QString("编辑"));
            md->SpeedButton1Click();
            MCOMPARE(child<QToolButton>(d, "SpeedButton1")->text(), QString("保存"));
            MVERIFY(!child<QLineEdit>(d, "Edit1")->isReadOnly());
            return int(QDialog::Rejected);
        });
        w.SpeedButton2Click();
        QVERIFY(findNode(tree, "0001\\五金件"));
        // The rename also rewrote the parent name of 0003, so 螺丝 follows 五金件.
        QCOMPARE(rows(t), (QStringList{"0001|五金件|全部|1", "0002|工具|全部|1", "0003|螺丝|五金件|2"}));

        // Delete: the question names children; No keeps everything.
        tree->setCurrentItem(findNode(tree, "0001\\五金件"));
        // A node with children gets this question. Answering No deletes nothing.
        p.expectMessage("该节点下还 有子节点一并删除?", QMessageBox::No, "删除多条记录");
        w.SpeedButton3Click();
        QCOMPARE(rows(t).size(), 3);
        p.expectMessage("该节点下还 有子节点一并删除?", QMessageBox::Yes, "删除多条记录");
        w.SpeedButton3Click();
        QCOMPARE(rows(t), QStringList{"0002|工具|全部|1"});
        QVERIFY(!findNode(tree, "0003\\螺丝"));
        tree->setCurrentItem(findNode(tree, "0002\\工具"));
        // A leaf gets a different question, and Yes removes its single row.
        p.expectMessage("该节点删除吗?", QMessageBox::Yes, "删除多条记录");
        w.SpeedButton3Click();
        QVERIFY(rows(t).isEmpty());
        QVERIFY(p.verifyDone());
    }

    void rootCannotBeRenamed()
    {
        TestDb t;
        insertRow(t, "0001", "五金", "全部", 1);
        ScriptedPrompt p; // no rename dialog may open
        TfrmChooseLeiBie w;
        w.show();
        auto *edit = child<QToolButton>(&w, "SpeedButton2");
        w.tree()->setCurrentItem(w.tree()->topLevelItem(0));
        // The edit button is disabled while the root is selected. Calling its slot directly opens
        // no dialog either, and the prompt has nothing queued for one.
        QVERIFY(!edit->isEnabled());
        w.SpeedButton2Click();
        w.tree()->setCurrentItem(findNode(w.tree(), "0001\\五金"));
        QVERIFY(edit->isEnabled());
        QVERIFY(p.verifyDone());
    }

    void statesNotCaptions()
    {
        // The dialogs follow their state; a caption changed (a translation, a theme) changes nothing.
        TestDb t;
        TfrmChooseLeiBie w;
        w.show();
        w.tree()->setCurrentItem(w.tree()->topLevelItem(0));
        // The dialogs are built directly here, not through the window's buttons, so the mode each
        // expects is set by hand.
        G.gDirMode = 7;
        TfrmNewbie nb(&w);
        nb.show();
        // The caption is overwritten before each click. The dialog acts on state(): after a save,
        // the caption New still leads to entry, which restores 保存.
        child<QToolButton>(&nb, "SpeedButton1")->setText("Save");
        child<QLineEdit>(&nb, "Edit1")->setText("五金");
        nb.SpeedButton1Click();
        QCOMPARE(nb.state(), TfrmNewbie::State::Done);
        QCOMPARE(rows(t), QStringList{"0001|五金|全部|1"});
        child<QToolButton>(&nb, "SpeedButton1")->setText("New");
        nb.SpeedButton1Click();
        QCOMPARE(nb.state(), TfrmNewbie::State::Entering);
        QCOMPARE(child<QToolButton>(&nb, "SpeedButton1")->text(), QString("保存"));

        w.tree()->setCurrentItem(findNode(w.tree(), "0001\\五金"));
        G.gDirMode = 8;
        TfrmMdfbie md(&w);
        md.show();
        child<QToolButton>(&md, "SpeedButton1")->setText("Save");
        child<QLineEdit>(&md, "Edit1")->setText("五金件");
        md.SpeedButton1Click();
        // The rename dialog likewise goes from Entering to Saved and back on the next click,
        // whatever its caption reads.
        QCOMPARE(md.state(), TfrmMdfbie::State::Saved);
        QCOMPARE(rows(t), QStringList{"0001|五金件|全部|1"});
        md.SpeedButton1Click();
        QCOMPARE(md.state(), TfrmMdfbie::State::Entering);
    }

    // Modes 12 and 13 pick the selected node: its name goes to the opener and the window closes,
    // and the root gives 全部. Mode 0 writes nothing and leaves the window open.
    void picking_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("written"); // empty: nothing picked, the window stays open
        QTest::newRow("new goods") << 12 << "0001\\五金" << "五金";
        QTest::newRow("edit goods, root") << 13 << "0000\\全部" << "全部";
        QTest::newRow("menu") << 0 << "0001\\五金" << "";
    }

    void picking()
    {
        QFETCH(int, mode);
        QFETCH(QString, node);
        QFETCH(QString, written);
        TestDb t;
        insertRow(t, "0001", "五金", "全部", 1);
        // The window is given the opener, which receives the picked name as its Category field.
        // Its fields count how many values arrived.
        Receiver opener;
        G.gLeiBieMode = mode;
        TfrmChooseLeiBie w(&opener);
        w.show();
        w.tree()->setCurrentItem(findNode(w.tree(), node));
        // Pressing Enter on the tree makes the pick.
        QTest::keyClick(w.tree(), Qt::Key_Return);
        QCOMPARE(opener.field(FieldRole::Category), written);
        QCOMPARE(opener.fields.size(), written.isEmpty() ? 0 : 1);
        QCOMPARE(w.isVisible(), written.isEmpty());
    }
};

ORV_DB_TEST_MAIN(TestCategories)
#include "tst_db_categories.moc"
