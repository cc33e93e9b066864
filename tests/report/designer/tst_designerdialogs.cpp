// The designer's dialogs driven through their named controls: the expression builder and
// its pickers, the field pickers, the variable-list editor and the data dictionary editor.
#include "reportdatamodule.h"

#include "report/engine/frreport.h"

#include "report/designer/frdesignerrules.h"
#include "report/designer/frdesignersession.h"
#include "report/designer/frdictform.h"
#include "report/designer/frexprform.h"
#include "report/designer/frfieldsform.h"
#include "report/designer/frfuncargform.h"
#include "report/designer/frfuncform.h"
#include "report/designer/frvaredform.h"
#include "report/designer/frvarform.h"
#include "report/engine/frcomboedit.h"
#include "report/engine/frdictionary.h"
#include "report/engine/frglobals.h"
#include "report/engine/frprinter.h"
#include "report/engine/frspeedbutton.h"
#include "report/engine/frutils.h"

#include "modalchecks.h"
#include "scriptedprompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using orv::test::ScriptedPrompt;
using orv::test::designer::DataModule;

namespace {
// Writes the dictionary into an in-memory buffer through its own SaveToStream, so two states can
// be compared byte for byte. dictionaryCancel uses this to show that Cancel wrote nothing back.
QByteArray dictionaryBytes(const TfrDataDictionary &d)
{
    QBuffer b;
    // The buffer has to be open for writing before SaveToStream gets it; its bytes are taken once
    // the save has returned.
    b.open(QIODevice::WriteOnly);
    d.SaveToStream(b);
    return b.data();
}

// Flattens a tree into one line per item, in the iterator's order. Any item that has a parent is
// indented by two spaces. A category holding one variable gives {"Category1", "  Variable1"}.
// Deeper levels are indented the same as the second level.
QStringList treeTexts(QTreeWidget *tree)
{
    QStringList l;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        l << QString((*it)->parent() ? "  " : "") + (*it)->text(0);
    return l;
}

// Returns the texts of a list widget's rows, from top to bottom, so that a whole list can be
// compared in one QCOMPARE.
QStringList listTexts(QListWidget *list)
{
    QStringList l;
    for (int i = 0; i < list->count(); ++i)
        l << list->item(i)->text();
    return l;
}

QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &text)
{
    // Matches column-0 text exactly, at any depth. value(0) returns a null pointer when nothing
    // matches, so a misspelt name reaches setCurrentItem as null instead of failing here.
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

// The operator clicks a button of a dialog the test is driving.
template <typename Form> int clickOk(Form *f)
{
    // result() is read after the click, so what a modal handler returns to ScriptedPrompt is
    // whatever Button1's handler left behind. That is the accepted result, or the old result when
    // the dialog stays open.
    f->Button1->click();
    return f->result();
}
} // namespace

// Every slot builds the dialog under test itself and then works it through its public controls.
// All slots share m_report, which init makes the global current report.
class TstDesignerDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The printer platform is installed before frInitEngine runs. This happens once for all
        // slots.
        InitReportPrinter(std::make_unique<TfrNoPrinters>());
        frInitEngine();
    }

    void init()
    {
        // Each slot starts from a fresh designer session. Remembered picks, such as
        // LastVariableCategory, therefore never carry over from one slot to the next.
        frDesignerSession() = DesignerSession();
        CurrentReport = &m_report;
        // The dictionary is emptied because m_report lives as long as the test object, and earlier
        // slots fill it.
        m_report.Dictionary().Clear();
    }
    // Clears the global pointer, so no dictionary form opened after this slot can reach a report
    // from an earlier one.
    void cleanup() { CurrentReport = nullptr; }

    // Operators, fields, variables and functions inserted at the caret.
    void expressionBuilder()
    {
        // While this object lives, the pickers offer DataModule.Customers at row 0 and
        // DataModule.Orders at row 1. Orders has Qty as its first field.
        DataModule data;
        // A name with a leading space is a category, and the plain names after it are its
        // variables. Here " Totals" holds Total.
        m_report.Dictionary().Variables.SetValue(" Totals", "");
        m_report.Dictionary().Variables.SetValue("Total", "1");
        TfrExprForm f;
        QCOMPARE(f.windowTitle(), QString("表达式编辑器"));
        QStringList captions;
        for (QPushButton *b : f.OperatorButtons)
            captions << b->text();
        // Index 5 in this order is "<>". The inserts below depend on that index.
        QCOMPARE(captions, (QStringList{"+", "-", "*", "/", "=", "<>", ">", "<", ">=", "<=", "And", "Or", "Not"}));
        f.SetExpression("1");
        // The caret goes to the end so the operator is appended after "1". The operator arrives
        // with a trailing space, which accounts for the space in the expected "1<> [".
        f.ExprMemo->moveCursor(QTextCursor::End);
        f.OperatorButtons[5]->click();
        ScriptedPrompt prompt;
        prompt.expectModal([](QDialog *d) {
            auto *p = qobject_cast<TfrFieldsForm *>(d);
            p->DatasetsLB->setCurrentRow(1);
            // Setting the row does not reload the field list; DatasetsLBClick does, as a real
            // click would. Row 1 is Orders, so row 0 of its fields is Qty.
            p->DatasetsLBClick();
            p->FieldsLB->setCurrentRow(0);
            return clickOk(p);
        });
        f.InsDBBtn->click();
        QCOMPARE(f.Expression(), QString("1<> [DataModule.Orders.\"Qty\"]"));
        // The expression is emptied so the variable inserted next stands alone.
        f.SetExpression(QString());
        prompt.expectModal([](QDialog *d) {
            auto *p = qobject_cast<TfrVarForm *>(d);
            // Categories are listed without their leading space, and the system-variable category
            // comes after the report's own.
            MCOMPARE(listTexts(p->CategoryLB), (QStringList{"Totals", "系统变量"}));
            MCOMPARE(listTexts(p->VarLB), QStringList{"Total"});
            return clickOk(p);
        });
        f.InsVarBtn->click();
        QCOMPARE(f.Expression(), QString("Total"));
        // The picker reopens on the category chosen last; a system variable is its stored name.
        prompt.expectModal([](QDialog *d) {
            auto *p = qobject_cast<TfrVarForm *>(d);
            p->CategoryLB->setCurrentRow(1);
            MCOMPARE(p->VarLB->count(), 8);
            MCOMPARE(p->VarLB->item(7)->text(), QString("总页数"));
            // The first system variable goes in bracketed and is appended after "Total", because
            // the caret stays after the last insert.
            p->VarLB->setCurrentRow(0);
            return clickOk(p);
        });
        f.InsVarBtn->click();
        QCOMPARE(f.Expression(), QString("Total[PAGE#]"));
        prompt.expectModal([](QDialog *d) {
            auto *p = qobject_cast<TfrVarForm *>(d);
            MCOMPARE(p->CategoryLB->currentItem()->text(), QString("系统变量"));
            // Button2 closes the picker without inserting anything, so the expression stays as it
            // was.
            p->Button2->click();
            return p->result();
        });
        f.InsVarBtn->click();
        QCOMPARE(f.Expression(), QString("Total[PAGE#]"));
        QVERIFY(prompt.verifyDone());
        // A category that is gone: the picker starts on the first one.
        m_report.Dictionary().Variables.Clear();
        m_report.Dictionary().Variables.SetValue(" Alpha", "");
        m_report.Dictionary().Variables.SetValue(" Beta", "");
        frDesignerSession().LastVariableCategory = "Beta";
        // The forms are built and read without being shown, because choosing the starting category
        // happens in the constructor.
        QCOMPARE(TfrVarForm(m_report.Dictionary()).CategoryLB->currentItem()->text(), QString("Beta"));
        frDesignerSession().LastVariableCategory = "Totals";
        // "Totals" matches no category, so the first one, Alpha, is chosen.
        QCOMPARE(TfrVarForm(m_report.Dictionary()).CategoryLB->currentItem()->text(), QString("Alpha"));
    }

    // Functions: one without arguments goes in bare (bracketed when it must be), one with
    // arguments through the argument dialog, which enables one field per argument.
    void functions_data()
    {
        QTest::addColumn<QString>("function");
        // "enabled" is how many of the three argument fields the dialog turns on. The inserted
        // text joins the arguments with ", " inside parentheses.
        QTest::addColumn<int>("enabled");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("inserted");
        // Both rows take no arguments, yet PAGE# is bracketed and DATE is not.
        QTest::newRow("PAGE#") << "PAGE#" << 0 << QStringList() << "[PAGE#]";
        QTest::newRow("DATE") << "DATE" << 0 << QStringList() << "DATE";
        QTest::newRow("COPY") << "COPY" << 3 << QStringList{"'abc'", "1", "2"} << "COPY('abc', 1, 2)";
        QTest::newRow("LENGTH") << "LENGTH" << 1 << QStringList{"'abc'"} << "LENGTH('abc')";
    }
    void functions()
    {
        QFETCH(QString, function);
        QFETCH(int, enabled);
        QFETCH(QStringList, arguments);
        QFETCH(QString, inserted);
        TfrExprForm f;
        ScriptedPrompt prompt;
        // The handlers capture by reference because they run during the InsFuncBtn click, while
        // the fetched locals are still alive.
        prompt.expectModal([&](QDialog *d) {
            auto *p = qobject_cast<TfrFuncForm *>(d);
            MCOMPARE(p->Tree1->topLevelItem(0)->text(0), QString("所有函数"));
            MVERIFY(p->Tree1->topLevelItem(0)->childCount() > 1);
            // findItems gives an empty list for an unknown name, and value(0) then yields null,
            // which leaves nothing selected.
            const auto found = p->FuncLB->findItems(function, Qt::MatchExactly);
            p->FuncLB->setCurrentItem(found.value(0));
            MVERIFY(!p->FuncLabel->text().isEmpty());
            return clickOk(p);
        });
        // A function without arguments opens no argument dialog. Queuing a handler for it anyway
        // would leave one unused, and verifyDone would fail.
        if (enabled > 0) {
            prompt.expectModal([&](QDialog *d) {
                auto *p = qobject_cast<TfrFuncArgForm *>(d);
                MCOMPARE(p->windowTitle(), QString("函数参数"));
                const TfrComboEdit *edits[3] = {p->ArgEdit1, p->ArgEdit2, p->ArgEdit3};
                for (int i = 0; i < 3; ++i) {
                    // Field i is enabled exactly when i is below the count. For LENGTH that means
                    // only the first of the three.
                    MCOMPARE(edits[i]->isEnabled(), i < enabled);
                    // A picture before the pointer comes near; a plain field, nothing to drop down.
                    MVERIFY(!edits[i]->Glyph().isNull());
                    MVERIFY(edits[i]->findChildren<QComboBox *>().isEmpty());
                }
                MCOMPARE(p->Label2->text(), QString("参数 &2"));
                for (int i = 0; i < arguments.size(); ++i)
                    const_cast<TfrComboEdit *>(edits[i])->SetText(arguments[i]);
                return clickOk(p);
            });
        }
        f.InsFuncBtn->click();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(f.Expression(), inserted);
    }

    // The field picker: the data set chosen last is where it reopens; an alias is offered
    // and referenced; no data sets give nothing.
    void fieldPicker()
    {
        {
            // No DataModule exists yet, so no data set is offered, and OK yields an empty text.
            TfrFieldsForm empty(m_report.Dictionary());
            QCOMPARE(empty.DatasetsLB->count(), 0);
            empty.Button1->click();
            QCOMPARE(empty.ResultText(), QString());
        }
        DataModule data;
        TfrDataDictionary &d = m_report.Dictionary();
        // Once aliases are present, only the data set listed among them is offered, under its
        // alias. A field alias is keyed by FieldAliasKey, so Qty shows as its alias and Price
        // keeps its own name.
        d.FieldAliases.SetValue("DataModule.Orders", "订单");
        d.FieldAliases.SetValue(TfrDataDictionary::FieldAliasKey("DataModule.Orders", "Qty"), "数量");
        {
            TfrFieldsForm f(d);
            QCOMPARE(listTexts(f.DatasetsLB), QStringList{"订单"});
            QCOMPARE(listTexts(f.FieldsLB), (QStringList{"数量", "Price"}));
            f.FieldsLB->setCurrentRow(0);
            f.Button1->click();
            // The result is built from the aliases, not from the engine's names.
            QCOMPARE(f.ResultText(), QString("订单.\"数量\""));
        }
        // With no aliases left, both registered data sets appear again, Customers at row 0.
        d.FieldAliases.Clear();
        {
            TfrFieldsForm f(d);
            f.DatasetsLB->setCurrentRow(0);
            f.DatasetsLBClick();
            // The picker is cancelled after Customers was chosen. The next picker still opens on
            // Customers, which shows the choice is remembered even on Cancel.
            f.Button2->click();
            QCOMPARE(f.ResultText(), QString());
        }
        TfrFieldsForm again(d);
        QCOMPARE(again.DatasetsLB->currentItem()->text(), QString("DataModule.Customers"));
        QCOMPARE(listTexts(again.FieldsLB), QStringList{"Name"});
    }

    // The variable-list editor through its memo: what OK leaves in the list it edits.
    void variableListEditor()
    {
        TfrVariables v;
        v.SetValue(" Orders", "");
        v.SetValue("Total", "1+2");
        TfrVaredForm f(v);
        QCOMPARE(f.windowTitle(), QString("变量列表"));
        // The memo shows categories plain and variables indented by one space, the reverse of how
        // they are stored.
        QCOMPARE(f.Memo1->toPlainText(), QString("Orders\n Total"));
        // Tracing each line: one leading space is added or removed. "Orders" becomes " Orders", "
        // Total" becomes "Total", "  Tax" becomes " Tax", and "Misc" becomes " Misc". The second "
        // Total" and the empty line leave no entry. Total keeps its value "1+2".
        f.Memo1->setPlainText("Orders\n Total\n  Tax\n Total\n\nMisc");
        f.Button4->click();
        QCOMPARE(v.Names(), (QStringList{" Orders", "Total", " Tax", " Misc"}));
        QCOMPARE(frVarToStr(v.GetValue("Total")), QString("1+2"));
    }

    // The variables tab: the placeholder, new names, value sources and their decoding.
    void dictionaryVariables()
    {
        DataModule data;
        TfrDataDictionary &d = m_report.Dictionary();
        {
            TfrDictForm f(d);
            QCOMPARE(f.windowTitle(), QString("数据字典"));
            // An empty dictionary shows a single placeholder node, and the expression box stays
            // disabled.
            QCOMPARE(treeTexts(f.VarTree), QStringList{"[无]"});
            QVERIFY(!f.ExprCB->isEnabled());
            // Insert pressed on the placeholder creates the first category.
            QTest::keyClick(f.VarTree, Qt::Key_Insert);
            QCOMPARE(treeTexts(f.VarTree), QStringList{"Category1"});
            QTest::keyClick(f.VarTree, Qt::Key_Insert);   // a variable of the selected category
            f.VarTree->setCurrentItem(f.VarTree->topLevelItem(0));
            // Ctrl+Insert on a category adds a new category after it, not a variable.
            QTest::keyClick(f.VarTree, Qt::Key_Insert, Qt::ControlModifier);
            QCOMPARE(treeTexts(f.VarTree), (QStringList{"Category1", "  Variable1", "Category2"}));
            // Deleting the categories brings the placeholder back.
            f.VarTree->setCurrentItem(f.VarTree->topLevelItem(1));
            emit f.DelBtn->clicked();
            f.VarTree->setCurrentItem(f.VarTree->topLevelItem(0));
            // Delete removes Category1 together with the variable under it.
            QTest::keyClick(f.VarTree, Qt::Key_Delete);
            QCOMPARE(treeTexts(f.VarTree), QStringList{"[无]"});
            QVERIFY(!f.ExprCB->isEnabled());
            // f.Variables is the form's working list; the dictionary itself is only written on OK.
            QCOMPARE(f.Variables.Count(), 0);
        }
        d.Variables.SetValue(" Orders", "");
        d.Variables.SetValue("Amount", FieldReference("DataModule.Orders", "Qty"));
        d.Variables.SetValue("Today", "date");
        d.Variables.SetValue("Sum", "1+2");
        d.Variables.SetValue("Ratio", "1.5*2");
        d.Variables.SetValue("Empty", "");
        d.Variables.SetValue(" Misc", "");
        TfrDictForm f(d);
        QCOMPARE(treeTexts(f.VarTree), (QStringList{"Orders", "  Amount", "  Today", "  Sum", "  Ratio", "  Empty", "Misc"}));
        struct Shown { const char *node; QString combo; int list; bool expression; QString text; };
        // Each row gives the data set the combo should show, the selected row of the value list
        // (row 0 is the placeholder), whether the expression box is checked, and the text in it.
        const Shown shown[] = {
            {"Amount", "DataModule.Orders", 1, false, ""},
            {"Today", "系统变量", 2, false, ""},
            {"Sum", "", 0, true, "1+2"},
            {"Ratio", "", 0, true, "1.5*2"},
            {"Empty", "", 0, false, ""},
        };
        for (const Shown &s : shown) {
            f.VarTree->setCurrentItem(findNode(f.VarTree, s.node));
            // The combo is checked only for values that come from a list.
            if (!s.combo.isEmpty())
                QCOMPARE(f.ValCombo->currentText(), s.combo);
            QCOMPARE(f.ValList->currentRow(), s.list);
            QCOMPARE(f.ExprCB->isChecked(), s.expression);
            QCOMPARE(f.ExprEdit->Text(), s.text);
            // Every real variable enables the expression box, unlike the placeholder.
            QVERIFY(f.ExprCB->isEnabled());
        }
        // A value chosen from the lists, and one typed as an expression.
        f.VarTree->setCurrentItem(findNode(f.VarTree, "Empty"));
        // Combo index 0 is Customers, whose list is the placeholder followed by Name.
        f.ValCombo->setCurrentIndex(0);
        f.ValComboClick();
        QCOMPARE(listTexts(f.ValList), (QStringList{"[无]", "Name"}));
        f.ValList->setCurrentRow(1);
        // Choosing from the list stores a quoted field reference straight away.
        f.ValListClick();
        QCOMPARE(frVarToStr(f.Variables.GetValue("Empty")), QString("DataModule.Customers.\"Name\""));
        f.VarTree->setCurrentItem(findNode(f.VarTree, "Today"));
        f.ExprCB->click();
        f.ExprEdit->SetText("DATE + 1");
        // A typed expression is stored when the selection leaves the variable, so Today is read
        // only after moving to Sum.
        f.VarTree->setCurrentItem(findNode(f.VarTree, "Sum"));
        QCOMPARE(frVarToStr(f.Variables.GetValue("Today")), QString("DATE + 1"));
        // Unchecking the box while Sum is selected empties Sum's value.
        f.ExprCB->click();   // unchecked: no value
        QCOMPARE(frVarToStr(f.Variables.GetValue("Sum")), QString());
        // A rename to a name in use is refused; another is taken.
        QTreeWidgetItem *amount = findNode(f.VarTree, "Amount");
        // Setting the text fires the rename. "today" is refused, and the old text comes back, even
        // though it differs from Today only in letter case.
        amount->setText(0, "today");
        QCOMPARE(amount->text(0), QString("Amount"));
        amount->setText(0, "Quantity");
        // An accepted rename keeps the variable's place, index 1 right after " Orders".
        QCOMPARE(f.Variables.IndexOf("Quantity"), 1);
        // A new variable of a category followed by another stays in its category.
        f.VarTree->setCurrentItem(findNode(f.VarTree, "Orders"));
        // With Orders selected, the new variable goes after Orders' last variable, Empty, and so
        // stays ahead of " Misc".
        emit f.NewVarBtn->clicked();
        QCOMPARE(f.Variables.Names(), (QStringList{" Orders", "Quantity", "Today", "Sum", "Ratio", "Empty", "Variable1",
                                                    " Misc"}));
        f.Button1->click();
        QCOMPARE(d.Variables.Names(), f.Variables.Names());
        // OK copies the working list into the dictionary. The new variable's value there is "0".
        QCOMPARE(frVarToStr(d.Variables.GetValue("Variable1")), QString("0"));
    }

    // The two alias tabs and their move buttons; an alias typed here is what the engine offers.
    void dictionaryAliases()
    {
        DataModule data;
        TfrDataDictionary &d = m_report.Dictionary();
        // A field entry as older templates write it, without quotes.
        d.FieldAliases.SetValue("DataModule.Orders", "");
        // A data set entry plus an unquoted field entry under it. Neither carries an alias.
        d.FieldAliases.SetValue("DataModule.Orders.Price", "");
        TfrDictForm f(d);
        // Only data sets missing from the alias list are offered here, so Orders is absent.
        QCOMPARE(listTexts(f.AllTablesLB), QStringList{"DataModule.Customers"});
        QTreeWidgetItem *orders = findNode(f.FieldAliasesTree, "DataModule.Orders");
        QVERIFY(orders);
        // The node is expanded before its children are read.
        orders->setExpanded(true);
        QCOMPARE(treeTexts(f.FieldAliasesTree), (QStringList{"数据集及字段", "  DataModule.Orders", "  Price", "  Qty"}));
        // Price is left out: no alias for it. Qty gets one.
        f.FieldAliasesTree->setCurrentItem(findNode(f.FieldAliasesTree, "Price"));
        QVERIFY(f.CB1->isChecked());
        QVERIFY(!f.Edit1->isEnabled());
        f.FieldAliasesTree->setCurrentItem(findNode(f.FieldAliasesTree, "Qty"));
        QVERIFY(!f.CB1->isChecked() && f.Edit1->isEnabled());
        f.Edit1->setText("数量");
        // setText emits no textEdited, so the signal is sent by hand, as typing would send it.
        emit f.Edit1->textEdited("数量");
        f.FieldAliasesTree->setCurrentItem(orders);
        // After the selection moves away, the field node shows its alias in braces.
        QVERIFY(findNode(f.FieldAliasesTree, "Qty {数量}"));
        // Price offered again.
        f.FieldAliasesTree->setCurrentItem(findNode(f.FieldAliasesTree, "Price"));
        f.CB1->click();
        QVERIFY(!f.CB1->isChecked());
        f.Button1->click();
        QStringList fields;
        d.GetFieldList("DataModule.Orders", fields);
        // The engine now offers Qty under its alias, and Price, which was included again, under
        // its own name.
        QCOMPARE(fields, (QStringList{"数量", "Price"}));

        // ">", "<", ">>", "<<" on both tabs.
        TfrDictForm g(d);
        g.AllTablesLB->item(0)->setSelected(true);
        emit g.frSpeedButton1->clicked();
        QCOMPARE(g.AllTablesLB->count(), 0);
        QVERIFY(g.FieldAliases.Contains("DataModule.Customers"));
        g.FieldAliasesTree->setCurrentItem(findNode(g.FieldAliasesTree, "DataModule.Orders"));
        emit g.frSpeedButton2->clicked();
        QCOMPARE(listTexts(g.AllTablesLB), QStringList{"DataModule.Orders"});
        QCOMPARE(g.FieldAliases.Names(), QStringList{"DataModule.Customers"});
        emit g.frSpeedButton3->clicked();
        QCOMPARE(g.AllTablesLB->count(), 0);
        // Because of the unquoted name this entry counts as a field. The "<<" that follows still
        // removes it, since Count drops to 0.
        g.FieldAliases.SetValue("DataModule.Orders.Qty", "x");   // unquoted: a field, not a data set
        emit g.frSpeedButton4->clicked();
        QCOMPARE(listTexts(g.AllTablesLB), (QStringList{"DataModule.Customers", "DataModule.Orders"}));
        QCOMPARE(g.FieldAliases.Count(), 0);
        QCOMPARE(listTexts(g.AllBandsLB), QStringList{"DataModule.frDBDataSet1"});
        emit g.frSpeedButton7->clicked();
        QCOMPARE(g.BandDataSources.Names(), QStringList{"DataModule.frDBDataSet1"});
        g.BandDSTree->setCurrentItem(findNode(g.BandDSTree, "DataModule.frDBDataSet1"));
        // The alias is typed for a band data source that the next button removes.
        g.Edit2->setText("明细");
        emit g.Edit2->textEdited("明细");
        emit g.frSpeedButton8->clicked();
        QCOMPARE(g.BandDataSources.Count(), 0);
        emit g.frSpeedButton5->clicked();   // nothing selected: nothing moves
        QCOMPARE(g.AllBandsLB->count(), 1);
        // Once the band data set is selected, frSpeedButton5 moves it.
        g.AllBandsLB->item(0)->setSelected(true);
        emit g.frSpeedButton5->clicked();
        g.BandDSTree->setCurrentItem(findNode(g.BandDSTree, "DataModule.frDBDataSet1"));
        g.Edit2->setText("明细");
        emit g.Edit2->textEdited("明细");
        // The selection moves to the root so that the alias typed on the band node is stored and
        // shown in braces.
        g.BandDSTree->setCurrentItem(g.BandDSTree->topLevelItem(0));
        QVERIFY(findNode(g.BandDSTree, "DataModule.frDBDataSet1 {明细}"));
        emit g.frSpeedButton6->clicked();   // the root: nothing moves
        QCOMPARE(frVarToStr(g.BandDataSources.GetValue("DataModule.frDBDataSet1")), QString("明细"));
    }

    // Cancel after edits on every tab leaves the dictionary as it was, byte for byte.
    void dictionaryCancel()
    {
        DataModule data;
        TfrDataDictionary &d = m_report.Dictionary();
        d.Variables.SetValue(" Orders", "");
        d.Variables.SetValue("Total", "1+2");
        d.FieldAliases.SetValue("DataModule.Orders", "订单");
        d.BandDataSources.SetValue("DataModule.frDBDataSet1", "");
        // The snapshot is taken before the form opens. Any edit that reaches the dictionary on
        // Cancel changes these bytes.
        const QByteArray before = dictionaryBytes(d);
        TfrDictForm f(d);
        // One edit on each tab: a new category, a deleted variable, and the table and band lists
        // emptied.
        emit f.NewCategoryBtn->clicked();
        f.VarTree->setCurrentItem(findNode(f.VarTree, "Total"));
        emit f.DelBtn->clicked();
        emit f.frSpeedButton3->clicked();
        emit f.frSpeedButton8->clicked();
        ScriptedPrompt prompt;
        prompt.expectModal([](QDialog *dlg) {
            auto *v = qobject_cast<TfrVaredForm *>(dlg);
            v->Memo1->setPlainText("New\n Var");
            v->Button4->click();
            return v->result();
        });
        // The list editor replaces every variable. Its handler clicks Button4, so the result is
        // written into the form's copy.
        emit f.EditListBtn->clicked();
        QVERIFY(prompt.verifyDone());
        // The form's tree now follows the editor, so that Cancel below has real edits to discard.
        QCOMPARE(treeTexts(f.VarTree), (QStringList{"New", "  Var"}));
        f.Button2->click();
        QCOMPARE(dictionaryBytes(d), before);
    }

private:
    // The one report the slots share. init makes it current and empties its dictionary before each
    // slot.
    TfrReport m_report;
};

// QTEST_MAIN creates the application and runs the private slots in order. The moc include is
// needed because the Q_OBJECT class sits in this .cpp file.
QTEST_MAIN(TstDesignerDialogs)
#include "tst_designerdialogs.moc"
