// The designer's object editors driven through the prompt layer's scripted double:
// the dispatch of a double click and of Enter, each editor's OK as one undo step and
// Cancel as nothing, the band source editors, the band chooser, the pop-up menu, the
// memo editors, the inspector inside the designer, and the road from a preview.
#include "designerharness.h"
#include "scriptedprompt.h"

#include "report/designer/frattreditorform.h"
#include "report/designer/frbandeditorform.h"
#include "report/designer/frbandtypesform.h"
#include "report/designer/frcodetext.h"
#include "report/designer/frdesignersession.h"
#include "report/designer/freditorform.h"
#include "report/designer/freditorform1.h"
#include "report/designer/frgeditorform.h"
#include "report/designer/frgroupeditorform.h"
#include "report/designer/frhilightform.h"
#include "report/designer/frinspectorbinding.h"
#include "report/designer/frinspform.h"
#include "report/designer/frrestrictionsform.h"
#include "report/designer/frsyntaxmemo.h"
#include "report/designer/frvbandeditorform.h"
#include "report/engine/frbarcodeview.h"
#include "report/engine/frcomboedit.h"
#include "report/engine/frglobals.h"
#include "report/engine/frinterp.h"
#include "report/engine/frpreviewform.h"
#include "report/engine/frprint.h"
#include "report/engine/frprinter.h"
#include "report/engine/frspeedbutton.h"
#include "report/engine/frtbitems.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QtTest>

using orv::test::ScriptedPrompt;
using namespace orv::test::designer;

namespace {
// The scripted answer to a modal run: the dialog of the given name, driven, or a failure.
std::function<int(QDialog *)> dialogNamed(const QString &name, std::function<int(QDialog *)> drive)
{
    return [name, drive](QDialog *d) {
        if (!d || d->objectName() != name) {
            qWarning("expected the dialog %s, got %s", qPrintable(name), d ? qPrintable(d->objectName()) : "none");
            return int(QDialog::Rejected);
        }
        return drive(d);
    };
}
int rejected(QDialog *) { return QDialog::Rejected; }
// The font dialog's size changed as the operator changes it, nothing else.
void resizeFont(QDialog *d, int points)
{
    auto *fd = static_cast<QFontDialog *>(d);
    QFont f = fd->currentFont();
    f.setPointSize(points);
    fd->setCurrentFont(f);
}

// Selects one object by a click on it.
void clickOn(Harness &h, const TfrView *v) { dragFromTo(h.surface, {v->Left + 3, v->Top + 3}, {v->Left + 3, v->Top + 3}); }
void doubleClickOn(Harness &h, const TfrView *v)
{
    const QPoint p(v->Left + 3, v->Top + 3);
    hover(h.surface, p);
    press(h.surface, p);
    release(h.surface, p);
    mouse(h.surface, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    release(h.surface, p);
}
// A text typed into an inspector row and Enter.
void typeIntoRow(TfrInspForm &insp, const QString &name, const QString &text)
{
    insp.SelectRow(int(insp.RowNames.indexOf(name)));
    insp.Edit1->setText(text);
    insp.Edit1->setModified(true);
    QTest::keyClick(insp.Edit1, Qt::Key_Return);
}
QString rowText(const TfrInspForm &insp, const QString &name)
{
    const TProp *row = insp.Row(int(insp.RowNames.indexOf(name)));
    return row ? row->ValueText : QStringLiteral("(no row)");
}
} // namespace

class TstObjectEditors : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { startDesigner(); }

    void init() { frDesignerSession() = DesignerSession(); }

    // A double click on a band opens the editor of its type; a page header opens nothing
    // and the next click still selects.
    void dispatchByBandType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("editor");
        QTest::newRow("master data") << int(btMasterData) << "frBandEditorForm";
        QTest::newRow("detail data") << int(btDetailData) << "frBandEditorForm";
        QTest::newRow("group header") << int(btGroupHeader) << "frGroupEditorForm";
        QTest::newRow("cross data") << int(btCrossData) << "frVBandEditorForm";
        QTest::newRow("page header") << int(btPageHeader) << "";
    }
    void dispatchByBandType()
    {
        QFETCH(int, type);
        QFETCH(QString, editor);
        Harness h;
        h.b.band(0, btMasterData, "MasterData1", 300, 40);
        TfrBandView *band = h.b.band(0, type, "Band9", 100, 40);
        if (type == btCrossData) {
            band->SetBounds(400, 0, 60, 600);
        }
        TfrMemoView *other = h.memo("Memo1", {200, 500, 80, 20});
        h.open(true);
        {
            ScriptedPrompt prompt;
            if (!editor.isEmpty())
                prompt.expectModal(dialogNamed(editor, rejected));
            doubleClickOn(h, band);
            QVERIFY(prompt.verifyDone());
        }
        clickOn(h, other);
        QVERIFY(other->Selected && !band->Selected);
        QCOMPARE(h.form->Model.UndoCount(), 0);
    }

    // Enter opens the object's own editor, Ctrl+Enter the memo editor; Ctrl+double-click too.
    void enterAndCtrlEnter()
    {
        Harness h;
        TfrPictureView *pic = h.b.picture(0, "Picture1", {100, 100, 60, 60});
        h.open();
        clickOn(h, pic);
        ScriptedPrompt prompt;
        prompt.expectModal(dialogNamed("frGEditorForm", rejected));
        prompt.expectModal(dialogNamed("frEditorForm", rejected));
        QVERIFY(h.form->FormKeyDown(Qt::Key_Return, Qt::NoModifier));
        QVERIFY(h.form->FormKeyDown(Qt::Key_Return, Qt::ControlModifier));
        QVERIFY(prompt.verifyDone());
        QVERIFY(!h.form->GetModified());
    }

    // Each editor's OK is one undo step that undo and redo take back and forth; Cancel
    // changes nothing and leaves the report unchanged.
    void editorSteps_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::newRow("memo") << "memo";
        QTest::newRow("tag") << "tag";
        QTest::newRow("restrictions") << "restrictions";
        QTest::newRow("highlight") << "highlight";
        QTest::newRow("picture") << "picture";
        QTest::newRow("font") << "font";
    }
    void editorSteps()
    {
        QFETCH(QString, editor);
        for (bool ok : {false, true}) {
            Harness h;
            TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
            TfrPictureView *pic = h.b.picture(0, "Picture1", {300, 100, 60, 60}, QImage(8, 8, QImage::Format_RGB32));
            h.open();
            TfrDesignerForm &f = *h.form;
            TfrView *target = editor == "picture" ? static_cast<TfrView *>(pic) : m;
            clickOn(h, target);
            auto state = [&] {
                TfrView *v = h.page().FindObject(target->Name);
                auto *mm = dynamic_cast<TfrMemoView *>(v);
                auto *pp = dynamic_cast<TfrPictureView *>(v);
                return QStringList{v->Memo.join('|'), v->Tag, QString::number(v->Restrictions),
                                   mm ? mm->HighlightCondition : QString(), mm ? QString::number(mm->Font.Size) : QString(),
                                   pp ? QString::number(pp->Picture.Data.size()) : QString()};
            };
            const QStringList before = state();
            ScriptedPrompt prompt;
            if (editor == "memo") {
                prompt.expectModal(dialogNamed("frEditorForm", [ok](QDialog *d) {
                    auto *e = static_cast<TfrEditorForm *>(d);
                    e->M1->setPlainText("新文字");
                    if (!ok)
                        return int(QDialog::Rejected);
                    e->OkBtnClick();
                    return e->result();
                }));
                f.ShowMemoEditor(nullptr);
            } else if (editor == "tag") {
                prompt.expectModal(dialogNamed("frAttrEditorForm", [ok](QDialog *d) {
                    static_cast<TfrAttrEditorForm *>(d)->Edit1->SetText("[价格]");
                    return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
                }));
                f.ShowTagEditor(nullptr);
            } else if (editor == "restrictions") {
                prompt.expectModal(dialogNamed("frRestrictionsForm", [ok](QDialog *d) {
                    static_cast<TfrRestrictionsForm *>(d)->Boxes[3]->setChecked(true);
                    return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
                }));
                f.ShowRestrictionsEditor(nullptr);
            } else if (editor == "highlight") {
                prompt.expectModal(dialogNamed("frHilightForm", [ok](QDialog *d) {
                    static_cast<TfrHilightForm *>(d)->Edit1->SetText("[数量] > 10");
                    return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
                }));
                QTest::mouseClick(f.Button("HlB1"), Qt::LeftButton);
            } else if (editor == "picture") {
                prompt.expectModal(dialogNamed("frGEditorForm", [ok](QDialog *d) {
                    static_cast<TfrGEditorForm *>(d)->Button4Click();
                    return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
                }));
                f.ShowObjectEditor();
            } else {
                prompt.expectModal(dialogNamed("FontDialog", [ok](QDialog *d) {
                    resizeFont(d, 14);
                    return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
                }));
                f.ShowFontEditor();
            }
            QVERIFY(prompt.verifyDone());
            const QStringList after = state();
            if (!ok) {
                QCOMPARE(after, before);
                QCOMPARE(f.Model.UndoCount(), 0);
                QVERIFY(!f.GetModified());
                continue;
            }
            QVERIFY(after != before);
            QCOMPARE(f.Model.UndoCount(), 1);
            QVERIFY(f.GetModified());
            f.Undo();
            QCOMPARE(state(), before);
            f.Redo();
            QCOMPARE(state(), after);
        }
    }

    // The text editor opens centred on the screen, also after it was moved the last time.
    void textEditorCentred()
    {
        Harness h;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        h.open();
        clickOn(h, m);
        const QPoint centre = h.form->screen()->availableGeometry().center();
        for (int opening = 0; opening < 2; ++opening) {
            QPoint at;
            ScriptedPrompt prompt;
            prompt.expectModal(dialogNamed("frEditorForm", [&](QDialog *d) {
                at = d->geometry().center();
                d->move(0, 0);
                return int(QDialog::Rejected);
            }));
            h.form->ShowMemoEditor(nullptr);
            QVERIFY(prompt.verifyDone());
            QVERIFY2((at - centre).manhattanLength() <= 2, qPrintable(QString("%1,%2").arg(at.x()).arg(at.y())));
        }
    }

    // The font dialog opens on the last selected text's font: the family the page draws, its
    // style and size; OK without a change changes nothing (no step either).
    void fontDialogOpensOnTheStoredFont_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("shown");
        QTest::newRow("宋体 drawn by the monospaced CJK face") << "宋体" << 10 << false << false << "Noto Sans Mono CJK SC";
        QTest::newRow("a face whose plain style is named Book") << "DejaVu Sans" << 12 << false << false << "DejaVu Sans";
        QTest::newRow("Arial bold italic") << "Arial" << 9 << true << true << "Liberation Sans";
    }
    void fontDialogOpensOnTheStoredFont()
    {
        QFETCH(QString, stored);
        QFETCH(int, size);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QString, shown);
        Harness h;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        m->Font.Name = stored;
        m->Font.Size = size;
        m->Font.Style.bold = bold;
        m->Font.Style.italic = italic;
        const TfrFont before = m->Font;
        h.open();
        clickOn(h, m);
        QFont opened;
        ScriptedPrompt prompt;
        prompt.expectModal(dialogNamed("FontDialog", [&](QDialog *d) {
            opened = static_cast<QFontDialog *>(d)->currentFont();
            return int(QDialog::Accepted);
        }));
        h.form->ShowFontEditor();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(opened.family(), shown);
        QCOMPARE(opened.pointSize(), size);
        QCOMPARE(opened.bold(), bold);
        QCOMPARE(opened.italic(), italic);
        QVERIFY(m->Font == before);
        QCOMPARE(h.form->Model.UndoCount(), 0);
        QVERIFY(!h.form->GetModified());
    }

    // The font dialog with only the size changed changes only the size of every selected text.
    void fontSizeOnly()
    {
        Harness h;
        TfrMemoView *a = h.memo("A", {100, 100, 80, 20});
        TfrMemoView *b = h.memo("B", {100, 200, 80, 20});
        a->Font.Name = "宋体";
        b->Font.Name = "Courier New";
        b->Font.Color = 0x0000FF;
        b->Font.Style.italic = true;
        b->Font.Style.bold = true;
        h.open();
        h.form->SelectAll();
        ScriptedPrompt prompt;
        prompt.expectModal(dialogNamed("FontDialog", [](QDialog *d) {
            resizeFont(d, 16);
            return int(QDialog::Accepted);
        }));
        h.form->ShowFontEditor();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(a->Font.Size, 16);
        QCOMPARE(b->Font.Size, 16);
        QCOMPARE(a->Font.Name, QString("宋体"));
        QCOMPARE(b->Font.Name, QString("Courier New"));
        QCOMPARE(b->Font.Color, 0x0000FF);
        QVERIFY(b->Font.Style.italic && b->Font.Style.bold);
        QVERIFY(!a->Font.Style.italic && !a->Font.Style.bold);
        QCOMPARE(h.form->Model.UndoCount(), 1);
    }

    // Highlight and restrictions on three selected objects give all three the same.
    void threeObjects()
    {
        Harness h;
        TfrMemoView *a = h.memo("A", {100, 100, 80, 20});
        TfrMemoView *b = h.memo("B", {100, 200, 80, 20});
        TfrMemoView *c = h.memo("C", {100, 300, 80, 20});
        c->HighlightFontStyle = 8;
        h.open();
        h.form->SelectAll();
        ScriptedPrompt prompt;
        prompt.expectModal(dialogNamed("frHilightForm", [](QDialog *d) {
            auto *hl = static_cast<TfrHilightForm *>(d);
            hl->Edit1->SetText("[A] = 1");
            hl->CB1->setChecked(true);
            hl->CB3->setChecked(true);
            hl->RB1->click();
            return int(QDialog::Accepted);
        }));
        prompt.expectModal(dialogNamed("frRestrictionsForm", [](QDialog *d) {
            auto *r = static_cast<TfrRestrictionsForm *>(d);
            r->Boxes[4]->setChecked(true);
            r->Boxes[5]->setChecked(true);
            return int(QDialog::Accepted);
        }));
        h.form->HlB1Click();
        h.form->ShowRestrictionsEditor(nullptr);
        QVERIFY(prompt.verifyDone());
        for (TfrMemoView *m : {a, b, c}) {
            QCOMPARE(m->HighlightCondition, QString("[A] = 1"));
            QCOMPARE(m->HighlightFontStyle, quint16(2 | 4));
            QCOMPARE(m->HighlightFillColor, clTransparent);
            QCOMPARE(m->Restrictions, quint16(frrfDontSize | frrfDontMove));
        }
        QCOMPARE(h.form->Model.UndoCount(), 2);
    }

    // The data-band editor: a source of "12" shows the virtual data set with 12 records;
    // "[无]" is stored as it stands; a record count that is no number is refused.
    void bandSource()
    {
        Harness h;
        TfrBandView *band = h.b.band(0, btMasterData, "MasterData1", 100, 40);
        band->FormatText = "12";
        h.open(true);
        clickOn(h, band);
        ScriptedPrompt prompt;
        prompt.expectModal(dialogNamed("frBandEditorForm", [](QDialog *d) {
            auto *e = static_cast<TfrBandEditorForm *>(d);
            if (e->LB1->currentRow() != 1 || e->Edit1->text() != "12" || !e->Edit1->isEnabled())
                return int(QDialog::Rejected);
            e->Edit1->setText("十二");
            e->accept();
            if (e->result() == QDialog::Accepted)
                return int(QDialog::Rejected);
            e->LB1->setCurrentRow(0);
            if (e->Edit1->isEnabled())
                return int(QDialog::Rejected);
            return int(QDialog::Accepted);
        }));
        prompt.expectMessage("记录数应为正整数。", QMessageBox::Ok, "错误");
        h.form->ShowObjectEditor();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(band->FormatText, QString("[无]"));
        QCOMPARE(h.form->Model.UndoCount(), 1);
    }

    // The cross band: one source for all crossed bands is written back per band; a band named
    // like the end of another's name takes its own entry.
    void crossBandSources()
    {
        Harness h;
        h.b.band(0, btMasterData, "MasterData1", 100, 40);
        h.b.band(0, btMasterFooter, "Footer1", 200, 40);
        TfrBandView *cross = h.b.band(0, btCrossData, "CrossData1", 0, 40);
        cross->SetBounds(500, 0, 60, 700);
        cross->FormatText = "DataSet1";
        h.open(true);
        clickOn(h, cross);
        ScriptedPrompt prompt;
        prompt.expectModal(dialogNamed("frVBandEditorForm", [](QDialog *d) {
            auto *e = static_cast<TfrVBandEditorForm *>(d);
            if (e->BandNames != QStringList({"MasterData1", "Footer1"}) || e->Values[1] != "DataSet1")
                return int(QDialog::Rejected);
            return int(QDialog::Accepted);
        }));
        h.form->ShowObjectEditor();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(cross->FormatText, QString("MasterData1=DataSet1;Footer1=DataSet1;"));

        h.b.band(0, btMasterData, "Data1", 300, 40);
        cross->FormatText = "MasterData1=5;Data1=7;";
        prompt.expectModal(dialogNamed("frVBandEditorForm", [](QDialog *d) {
            auto *e = static_cast<TfrVBandEditorForm *>(d);
            const int data1 = int(e->BandNames.indexOf("Data1"));
            e->LB1->setCurrentRow(data1);
            if (e->Edit1->text() != "7" || e->CB1->currentIndex() != 1)
                return int(QDialog::Rejected);
            e->Edit1->setText("8");
            emit e->Edit1->textEdited("8");
            return int(QDialog::Accepted);
        }));
        h.form->ShowObjectEditor();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(cross->FormatText, QString("MasterData1=5;Footer1=0;Data1=8;"));
    }

    // The band chooser: types the page has once are off; a sub-report's page offers no title,
    // summary, page or column bands and no group bands.
    void bandChooser()
    {
        TfrBandTypesForm withTitle([](int t) { return t == btReportTitle; }, false);
        QVERIFY(!withTitle.Buttons[btReportTitle]->isEnabled());
        QVERIFY(withTitle.Buttons[btReportSummary]->isEnabled());
        QCOMPARE(withTitle.SelectedType, int(btReportSummary));
        QVERIFY(withTitle.Buttons[btReportSummary]->isChecked());
        TfrBandTypesForm sub([](int) { return false; }, true);
        for (int t : {0, 1, 2, 3, 14, 15, 16, 17})
            QVERIFY(!sub.Buttons[size_t(t)]->isEnabled());
        QCOMPARE(sub.SelectedType, 4);
        QVERIFY(TfrBandTypesForm::Enabled(btMasterData, true, false));
        QVERIFY(TfrBandTypesForm::Enabled(btChild, true, false));
    }

    // The pop-up menu: two texts show the text's own items and the checked inspector item;
    // a text and a line show none of their own.
    void popupItems()
    {
        Harness h;
        h.memo("A", {100, 100, 80, 20});
        h.memo("B", {100, 200, 80, 20});
        h.b.line(0, "Line1", {100, 300, 80, 0});
        h.open();
        TfrDesignerForm &f = *h.form;
        auto texts = [&f] {
            QStringList t;
            for (QAction *a : f.Popup1->actions())
                t << (a->isSeparator() ? QString("-") : a->text());
            return t;
        };
        f.Model.UnselectAll();
        f.Model.Select(h.page().Objects[0], true);
        f.Model.Select(h.page().Objects[1], true);
        f.BuildSurfacePopup();
        QStringList two = texts();
        QVERIFY(two.contains("变量格式...") && two.contains("自动折行"));
        QCOMPARE(two.last(), QString("对象(&O)"));
        QCOMPARE(two.at(two.size() - 2), QString("-"));
        QVERIFY(f.Popup1->actions().last()->isChecked() == f.Inspector->isVisible());
        QVERIFY(!f.Action("N2")->icon().isNull());
        f.Model.Select(h.page().Objects[1], false);
        f.Model.Select(h.page().Objects[2], true);
        f.BuildSurfacePopup();
        QCOMPARE(texts(), QStringList({"剪切(&U)", "复制(&C)", "粘贴(&P)", "删除(&D)", "全选(&a)", "-", "编辑(&E)...",
                                       "-", "对象(&O)"}));
        // An own item is one undo step, through the window's guard.
        f.Model.UnselectAll();
        f.Model.Select(h.page().Objects[0], true);
        f.BuildSurfacePopup();
        for (QAction *a : f.Popup1->actions())
            if (a->text() == "自动折行")
                a->trigger();
        QVERIFY(!(h.page().Objects[0]->Flags & flWordWrap));
        QCOMPARE(f.Model.UndoCount(), 1);
    }

    // The memo editors: the default script and BEGIN END on one line are stored empty (the
    // plain editor keeps the one-line form); word wrap stores no breaks; the splitter place
    // is kept; restrictions make the panes read-only; a band shows only its script.
    void memoEditorStoring()
    {
        for (bool syntax : {true, false}) {
            Harness h;
            TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
            h.open();
            h.form->SwitchEditorWindow(syntax);
            TfrMemoEditorBase *editor = h.form->MemoEditorWindow;
            QCOMPARE(bool(dynamic_cast<TfrEditorForm *>(editor)), syntax);
            clickOn(h, m);
            ScriptedPrompt prompt;
            auto setScript = [syntax](TfrMemoEditorBase *e, const QString &text) {
                if (syntax)
                    static_cast<TfrEditorForm *>(e)->ScriptEdit->SetLines(text.split('\n'));
                else
                    static_cast<TfrEditorForm1 *>(e)->ScriptEdit->setPlainText(text);
            };
            prompt.expectModal([&](QDialog *) {
                editor->WordWrapBtn->SetDown(true);
                editor->M1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
                editor->M1->setPlainText(QString(200, QChar(u'长')) + "\n第二行");
                editor->OkBtnClick();
                return editor->result();
            });
            prompt.expectModal([&](QDialog *) {
                setScript(editor, "BEGIN END");
                editor->OkBtnClick();
                return editor->result();
            });
            h.form->ShowMemoEditor(nullptr);
            QCOMPARE(m->Memo.size(), 2);
            QCOMPARE(m->Memo.first().size(), 200);
            QVERIFY(m->Script.isEmpty());
            h.form->ShowMemoEditor(nullptr);
            QCOMPARE(m->Script, syntax ? QStringList() : QStringList{"BEGIN END"});
            QVERIFY(prompt.verifyDone());

            // The splitter place comes back; the memo is read-only by its restriction.
            m->Restrictions = frrfDontEditMemo;
            prompt.expectModal([&](QDialog *) {
                editor->SplitterPos = 250;
                return int(QDialog::Rejected);
            });
            prompt.expectModal([&](QDialog *) {
                return editor->SplitterPos == 250 && editor->M1->isReadOnly() ? int(QDialog::Rejected)
                                                                              : int(QDialog::Accepted);
            });
            h.form->ShowMemoEditor(nullptr);
            h.form->ShowMemoEditor(nullptr);
            QVERIFY(prompt.verifyDone());
            // The text, and for the plain editor the script kept as typed.
            QCOMPARE(h.form->Model.UndoCount(), syntax ? 1 : 2);

            // A band has only its script pane; the script button stays down.
            TfrBandView *band = h.b.band(0, btMasterData, "MasterData1", 300, 40);
            prompt.expectModal([&](QDialog *) {
                editor->ScriptBtn->SetDown(false);
                editor->ScriptBtnClick();
                return !editor->MemoPanel->isVisible() && editor->ScriptPanel->isVisible() && editor->ScriptBtn->Down()
                           ? int(QDialog::Rejected)
                           : int(QDialog::Accepted);
            });
            h.form->ShowMemoEditor(band);
            QVERIFY(prompt.verifyDone());
            QVERIFY(band->Script.isEmpty());
        }
    }

    // The memo editor's tag button edits the object being edited, not the last selected one;
    // a page's script (through the inspector) has no tag and is one undo step of its own.
    void tagAndPageScript()
    {
        Harness h;
        TfrMemoView *a = h.memo("A", {100, 100, 80, 20});
        TfrMemoView *b = h.memo("B", {100, 200, 80, 20});
        h.open();
        TfrDesignerForm &f = *h.form;
        f.SwitchEditorWindow(true);
        auto *editor = static_cast<TfrEditorForm *>(f.MemoEditorWindow);
        f.SelectAll();
        ScriptedPrompt prompt;
        prompt.expectModal([&](QDialog *) {
            emit editor->EditTag->clicked();
            return int(QDialog::Rejected);
        });
        prompt.expectModal(dialogNamed("frAttrEditorForm", [](QDialog *d) {
            static_cast<TfrAttrEditorForm *>(d)->Edit1->SetText("甲");
            return int(QDialog::Accepted);
        }));
        f.ShowMemoEditor(a);
        QVERIFY(prompt.verifyDone());
        QCOMPARE(a->Tag, QString("甲"));
        QCOMPARE(b->Tag, QString());
        QCOMPARE(f.Model.UndoCount(), 1);

        f.Model.UnselectAll();
        f.RefreshInspector();
        TfrInspForm &insp = *f.Inspector;
        insp.SelectRow(int(insp.RowNames.indexOf("OnBeforePrint")));
        QCOMPARE(insp.Edit1->text(), QString("(OnBeforePrint)"));
        prompt.expectModal([&](QDialog *) {
            if (editor->EditTag->isEnabled() || editor->MemoPanel->isVisible())
                return int(QDialog::Rejected);
            editor->ScriptEdit->SetLines({"begin", "  x := 1;", "end"});
            editor->OkBtnClick();
            return editor->result();
        });
        insp.EditBtnClick();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(h.page().Script, QStringList({"begin", "  x := 1;", "end"}));
        QCOMPARE(f.Model.UndoCount(), 2);
        f.Undo();
        QVERIFY(h.page().Script.isEmpty());
        f.Redo();
        QCOMPARE(h.page().Script.size(), 3);
    }

    // A script that does not compile keeps the editor open with the caret at the error,
    // counted in cells after a Chinese string literal; a message without "/" puts it at the
    // start.
    void scriptErrors()
    {
        int line = 9, column = 9;
        TfrMemoEditorBase::ErrorPosition("Line 3/5: Expression expected", line, column);
        QCOMPARE(line, 3);
        QCOMPARE(column, 5);
        TfrMemoEditorBase::ErrorPosition("Syntax error", line, column);
        QCOMPARE(line, 0);
        QCOMPARE(column, 1);

        Harness h;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        h.open();
        h.form->SwitchEditorWindow(true);
        auto *editor = static_cast<TfrEditorForm *>(h.form->MemoEditorWindow);
        clickOn(h, m);
        const QStringList script{"begin", "  if s = '中文' x := 1;", "end"};
        QStringList compiled, errors;
        GlobalInterpreter->CompileScript(script, compiled, errors);
        QVERIFY(!errors.isEmpty());
        int errLine = 0, errColumn = 0;
        TfrMemoEditorBase::ErrorPosition(errors.first(), errLine, errColumn);
        QCOMPARE(errLine, 2);
        QVERIFY2(errColumn - 1 > script[1].indexOf("'中文'") + 3, qPrintable(errors.first()));
        ScriptedPrompt prompt;
        prompt.expectModal([&](QDialog *) {
            editor->ScriptEdit->SetLines(script);
            editor->OkBtnClick();
            const bool open = editor->result() != QDialog::Accepted;
            const QPoint caret = editor->ScriptEdit->Code().CaretPos();
            // Two wide characters before the error: two cells more than characters.
            const bool placed = caret == QPoint(frTextCells(script[1].left(errColumn - 1)) + 1, 2);
            const bool told = editor->ScriptEdit->Notice() == errors.first();
            return open && placed && told ? int(QDialog::Rejected) : int(QDialog::Accepted);
        });
        h.form->ShowMemoEditor(nullptr);
        QVERIFY(prompt.verifyDone());
        QVERIFY(m->Script.isEmpty());
        QCOMPARE(h.form->Model.UndoCount(), 0);
    }

    // The inspector in the designer: F11 shows it; Left typed in millimetres, the fill
    // colour by name; a value that does not convert is told once and the row shows the
    // object again; the page's Type asks before it clears the page.
    void inspectorInTheDesigner()
    {
        Harness h;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        h.open();
        TfrDesignerForm &f = *h.form;
        f.SetInspectorVisible(false);
        QVERIFY(f.FormKeyDown(Qt::Key_F11, Qt::NoModifier));
        QVERIFY(f.Inspector->isVisible());
        f.SetUnits(1);
        clickOn(h, m);
        TfrInspForm &insp = *f.Inspector;
        QCOMPARE(insp.InspectedName, QString("Memo1"));
        auto setRow = [&insp](const QString &name, const QString &text) {
            insp.SelectRow(int(insp.RowNames.indexOf(name)));
            insp.Edit1->setText(text);
            insp.Edit1->setModified(true);
            QTest::keyClick(insp.Edit1, Qt::Key_Return);
        };
        QCOMPARE(insp.Row(int(insp.RowNames.indexOf("Left")))->ValueText, QString("27.78"));
        setRow("Left", "20");
        QCOMPARE(m->Left, 72);
        setRow("FillColor", "clred");
        QCOMPARE(m->FillColor, 0x0000FF);
        QCOMPARE(insp.Row(int(insp.RowNames.indexOf("FillColor")))->ValueText, QString("clRed"));
        QCOMPARE(f.Model.UndoCount(), 2);
        {
            ScriptedPrompt prompt;
            prompt.expectMessage("LineSpacing：“宽”不是有效的整数", QMessageBox::Ok, "错误");
            setRow("LineSpacing", "宽");
            QVERIFY(prompt.verifyDone());
        }
        QCOMPARE(insp.Row(int(insp.RowNames.indexOf("LineSpacing")))->ValueText, QString("2"));
        QCOMPARE(f.Model.UndoCount(), 2);
        {
            // Beyond what the page keeps: refused by name, nothing applied.
            ScriptedPrompt prompt;
            prompt.expectMessage("Height 不能设为 1e308：应在 0.00 到 277777.78 之间", QMessageBox::Ok, "错误");
            setRow("Height", "1e308");
            QVERIFY(prompt.verifyDone());
        }
        QCOMPARE(m->Height, 20);
        QCOMPARE(insp.Row(int(insp.RowNames.indexOf("Height")))->ValueText, QString("5.56"));
        QCOMPARE(f.Model.UndoCount(), 2);
        f.Undo();
        QCOMPARE(h.page().Objects[0]->FillColor, clTransparent);
        // The page's Type: No keeps the page and its objects.
        f.Model.UnselectAll();
        f.RefreshInspector();
        QCOMPARE(insp.InspectedName, QString("Page1"));
        {
            ScriptedPrompt prompt;
            prompt.expectMessage("RightMargin 不能设为 -1e308：应在 0.00 到 277777.78 之间", QMessageBox::Ok, "错误");
            setRow("RightMargin", "-1e308");
            QVERIFY(prompt.verifyDone());
        }
        QCOMPARE(h.page().MarginRight, 54);
        ScriptedPrompt prompt;
        prompt.expectMessage("这将删除该页所有对象.", QMessageBox::No, "警告");
        setRow("Type", "ptDialog");
        QVERIFY(prompt.verifyDone());
        QCOMPARE(h.page().PageType, ptReport);
        QCOMPARE(h.page().Objects.size(), 1);
    }

    // In a designer just opened, every row's "…" and drop-down button lies within the rows'
    // view from the first selection on, though the scroll bar the longer rows bring comes
    // later; a click on Font's and Highlight's opens their editors.
    void inspectorButtonsFromTheFirstSelection()
    {
        Harness h;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        h.open();
        h.form->ShowInspector();
        QCoreApplication::processEvents();
        // As high as the page's rows and no more: the text's rows bring the scroll bar.
        TfrInspForm &insp = *h.form->Inspector;
        QCOMPARE(insp.InspectedName, QString("Page1"));
        QVERIFY(FillInspectorRows({m}, &h.page(), 0, 0).Rows.size() > size_t(insp.RowCount()) + 2);
        const int pageRowsHeight = (insp.RowCount() + 1) * insp.RowHeight;
        insp.resize(insp.width(), insp.height() - insp.Box->viewport()->height() + pageRowsHeight);
        QCoreApplication::processEvents();
        QVERIFY(!insp.Box->verticalScrollBar()->isVisible());
        clickOn(h, m);
        QCoreApplication::processEvents();
        QVERIFY(insp.Box->verticalScrollBar()->isVisible());
        QWidget *view = insp.Box->viewport();
        QStringList withButtons;
        for (int i = 0; i < insp.RowCount(); ++i) {
            insp.SelectRow(i);
            QCoreApplication::processEvents();
            for (QWidget *panel : {insp.EditPanel, insp.ComboPanel}) {
                if (!panel->isVisible())
                    continue;
                withButtons << insp.RowNames[i];
                const QRect placed(panel->mapTo(view, QPoint(0, 0)), panel->size());
                QVERIFY2(view->rect().contains(placed), qPrintable(insp.RowNames[i]));
                QCOMPARE(insp.childAt(panel->mapTo(&insp, panel->rect().center())),
                         static_cast<QWidget *>(panel->findChild<TfrSpeedButton *>()));
            }
        }
        QVERIFY(withButtons.contains("Font") && withButtons.contains("Highlight") && withButtons.contains("Visible"));

        ScriptedPrompt prompt;
        for (const QString &name : {QStringLiteral("Font"), QStringLiteral("Highlight")}) {
            insp.SelectRow(int(insp.RowNames.indexOf(name)));
            QCoreApplication::processEvents();
            prompt.expectModal(dialogNamed(name == "Font" ? "FontDialog" : "frHilightForm", rejected));
            QTest::mouseClick(insp.windowHandle(), Qt::LeftButton, {},
                              insp.EditPanel->mapTo(&insp, insp.EditPanel->rect().center()));
            QVERIFY2(prompt.verifyDone(), qPrintable(name));
        }
        QCOMPARE(h.form->Model.UndoCount(), 0);
    }

    // A frame width of 1e-320 is taken and its row shows it as any value below a hundredth;
    // a number of 300 digits is refused in a message that names the row and the reason whole,
    // quotes the number shortened and fits the screen.
    void inspectorTinyAndLongNumbers()
    {
        Harness h;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        h.open();
        h.form->ShowInspector();
        clickOn(h, m);
        TfrInspForm &insp = *h.form->Inspector;
        typeIntoRow(insp, "FrameWidth", "1e-320");
        QCOMPARE(m->FrameWidth, 1e-320);
        QCOMPARE(rowText(insp, "FrameWidth"), QString("0.00"));
        QCOMPARE(h.form->Model.UndoCount(), 1);

        const QString digits(300, QLatin1Char('9'));
        const QString shown = QString(16, QLatin1Char('9')) + "…" + QString(15, QLatin1Char('9'));
        const QList<std::pair<QString, QString>> refusals{
            {"LineSpacing", "LineSpacing：“" + shown + "”不是有效的整数"},
            {"FrameWidth", "FrameWidth 不能设为 " + shown + "：应在 0 到 1000 之间"},
        };
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        for (const auto &[name, refusal] : refusals) {
            ScriptedPrompt prompt;
            prompt.expectMessage(refusal, QMessageBox::Ok, "错误");
            typeIntoRow(insp, name, digits);
            QVERIFY2(prompt.verifyDone(), qPrintable(name));
            // The width the desktop's box of that message asks for (the screen would cut it).
            auto box = orv::messageBox(h.form.get(), "错误", refusal, QMessageBox::Warning, QMessageBox::Ok);
            box->show();
            QCoreApplication::processEvents();
            QVERIFY2(box->sizeHint().width() <= screen.width(), qPrintable(QString::number(box->sizeHint().width())));
        }
        QCOMPARE(m->LineSpacing, 2);
        QCOMPARE(m->FrameWidth, 1e-320);
        QCOMPARE(h.form->Model.UndoCount(), 1);
    }

    // The length a barcode takes along its bars is its bars': a Width typed (a Height when
    // the bars stand upright) shows as the length the barcode then has.
    void barcodeLengthInTheInspector_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QString>("row");
        QTest::newRow("across") << 0 << "Width";
        QTest::newRow("upright") << 90 << "Height";
    }
    void barcodeLengthInTheInspector()
    {
        QFETCH(int, rotation);
        QFETCH(QString, row);
        Harness h;
        auto *bar = h.b.add<TfrBarCodeView>(0, 10, "TfrBarCodeView", "Bar1", {100, 100, 120, 60});
        bar->Rotation = rotation;
        h.open();
        h.form->ShowInspector();
        clickOn(h, bar);
        TfrInspForm &insp = *h.form->Inspector;
        int &length = rotation == 0 ? bar->Width : bar->Height;
        QCOMPARE(length, 142);   // Code 39 of 12345678 and its check character
        typeIntoRow(insp, row, "250");
        QCOMPARE(length, 142);
        QCOMPARE(rowText(insp, row), QString("142"));
        QCOMPARE(rowText(insp, rotation == 0 ? "Height" : "Width"), QString(rotation == 0 ? "60" : "120"));
    }

    // The road of an operator: from the preview, a double click on a text opens the text
    // editor, the new text goes in, Yes keeps it, and the print carries it.
    void editTextFromThePreview()
    {
        QTemporaryDir dir;
        orv::setUserSettingsPath(dir.filePath("user.ini"));
        TfrReport r;
        r.ShowProgress = false;
        orv::test::TemplateBuilder b(r);
        b.page();
        b.memo(0, "Memo1", {54, 110, 300, 20}, {"OLDTEXT"});
        QVERIFY(r.PrepareReport());
        TfrPreviewForm preview;
        preview.Attach(r);
        preview.resize(900, 700);
        preview.show();
        ScriptedPrompt prompt;
        prompt.expectModal([&](QDialog *d) {
            auto *designer = qobject_cast<TfrDesignerForm *>(d);
            if (!designer || designer->DesignerPage->Objects.size() != 1)
                return int(QDialog::Rejected);
            TfrView *v = designer->DesignerPage->Objects[0];
            const QPoint at(v->Left + 6, v->Top + 6);
            hover(designer->DesignSurface, at);
            press(designer->DesignSurface, at);
            release(designer->DesignSurface, at);
            mouse(designer->DesignSurface, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
            release(designer->DesignSurface, at);
            designer->Action("N10")->trigger();
            return designer->result();
        });
        prompt.expectModal([](QDialog *d) {
            auto *editor = qobject_cast<TfrMemoEditorBase *>(d);
            if (!editor || editor->windowTitle() != "文本编辑器" || editor->M1->toPlainText() != "OLDTEXT")
                return int(QDialog::Rejected);
            editor->M1->setPlainText("NEWTEXT");
            editor->OkBtnClick();
            return editor->result();
        });
        prompt.expectMessage("保存变动?", QMessageBox::Yes, "确认");
        EngineMode = 1;
        QVERIFY(preview.FormKeyDown(Qt::Key_E, Qt::ControlModifier));
        QVERIFY(prompt.verifyDone());
        const QString pdf = dir.filePath("page.pdf");
        {
            preview.ReturnPages();
            TfrPdfTarget target(pdf);
            QVERIFY(PrintPreparedReport(r, {}, target));
        }
        const QHash<QString, double> words = pdfWordLefts(pdf);
        QVERIFY2(words.contains("NEWTEXT"), qPrintable(QStringList(words.keys()).join(',')));
        QVERIFY(!words.contains("OLDTEXT"));
        orv::setUserSettingsPath(QString());
    }
};

QTEST_MAIN(TstObjectEditors)
#include "tst_objecteditors.moc"
