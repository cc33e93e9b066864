// The pages of a report in the designer of a main session: tab captions, adding and
// deleting pages, tabs dragged to another place, and dialog pages in their own window.
#include "designerharness.h"

#include "report/designer/frdesignersession.h"
#include "report/designer/frpgoptform.h"
#include "report/engine/frglobals.h"
#include "report/engine/frprinter.h"
#include "report/engine/frtbitems.h"

#include "modalchecks.h"
#include "scriptedprompt.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QtTest>

using namespace orv::test;
using namespace orv::test::designer;

namespace {
QStringList tabTexts(QTabBar *tabs)
{
    QStringList l;
    for (int i = 0; i < tabs->count(); ++i)
        l << tabs->tabText(i);
    return l;
}

// The pages each sub-report shows, by its name.
QStringList links(TfrReport &r)
{
    QStringList l;
    for (TfrPage *p : r.Pages().List())
        for (TfrView *v : p->Objects)
            if (auto *s = dynamic_cast<TfrSubReportView *>(v))
                l << s->Name + "=" + QString::number(s->SubReportPage);
    l.sort();
    return l;
}

// Three report pages: page 1 holds sub-reports showing pages 2 and 3, and a text.
struct ThreePages : Harness {
    ThreePages()
    {
        b.page();
        b.page();
        b.subReport(0, "Sub2", {100, 100, 100, 40}, 1);
        b.subReport(0, "Sub3", {100, 200, 100, 40}, 2);
        b.memo(1, "OnPage2", {60, 60, 80, 20}, {"2"});
        b.memo(2, "OnPage3", {60, 60, 80, 20}, {"3"});
    }
};
} // namespace

class TstDesignerPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { startDesigner(); }

    void init() { frDesignerSession() = DesignerSession(); }

    void captions()
    {
        ThreePages h;
        h.open(true);
        QCOMPARE(tabTexts(h.form->Tab1), (QStringList{"页1", "Sub2", "Sub3"}));
        h.form->Tab1->setCurrentIndex(2);
        QCOMPARE(h.form->CurPageIndex, 2);
        QCOMPARE(h.form->Model.Page(), h.report.Pages()[2]);
    }

    // Page 2 of 3 deleted after the question: its sub-report goes, the later one moves up.
    void deletePage()
    {
        ThreePages h;
        h.open(true);
        h.form->Tab1->setCurrentIndex(1);
        dragFromTo(h.surface, {66, 66}, {86, 66});
        QCOMPARE(h.form->Model.UndoCount(), 1);
        ScriptedPrompt prompt;
        prompt.expectMessage("删除该页吗?", QMessageBox::No, "确认");
        h.form->Action("N30")->trigger();
        QCOMPARE(h.report.Pages().Count(), 3);
        prompt.expectMessage("删除该页吗?", QMessageBox::Yes, "确认");
        h.form->Action("N30")->trigger();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(h.report.Pages().Count(), 2);
        QCOMPARE(links(h.report), QStringList{"Sub3=1"});
        QCOMPARE(tabTexts(h.form->Tab1), (QStringList{"页1", "Sub3"}));
        QCOMPARE(h.form->CurPageIndex, 0);
        QCOMPARE(h.form->Tab1->currentIndex(), 0);
        QCOMPARE(h.form->Model.UndoCount(), 0);
        QVERIFY(h.form->GetModified());
        QVERIFY(h.report.FindObject("OnPage3"));
        QVERIFY(!h.report.FindObject("OnPage2"));
        // The last page is emptied, never deleted.
        h.form->RemovePage(1);
        h.form->RemovePage(0);
        QCOMPARE(h.report.Pages().Count(), 1);
        QCOMPARE(h.report.Pages()[0]->Objects.size(), 0);
    }

    // The tab of page 3 dragged onto the first tab: it becomes page 1, links follow.
    void dragTab()
    {
        ThreePages h;
        h.open(true);
        QTabBar *tabs = h.form->Tab1;
        const QPoint third = tabs->tabRect(2).center(), first = tabs->tabRect(0).center();
        press(tabs, third);
        QCOMPARE(h.form->CurPageIndex, 2);
        drag(tabs, third - QPoint(20, 0));
        drag(tabs, first);
        release(tabs, first);
        QCOMPARE(h.report.Pages()[0]->Objects[0]->Name, QString("OnPage3"));
        QCOMPARE(links(h.report), (QStringList{"Sub2=2", "Sub3=0"}));
        QCOMPARE(h.form->CurPageIndex, 0);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(h.form->Model.Page(), h.report.Pages()[0]);
        QCOMPARE(tabTexts(tabs), (QStringList{"Sub3", "页2", "Sub2"}));
        QVERIFY(h.form->GetModified());
        // Dropped where no tab is: nothing moves.
        h.form->SetModified(false);
        const QStringList before = links(h.report);
        h.form->Tab1DragDrop(QPoint(tabs->width() + 50, 5));
        QCOMPARE(links(h.report), before);
        QCOMPARE(h.form->CurPageIndex, 0);
        QVERIFY(!h.form->GetModified());
    }

    // Adding pages: a report page through the page options (Cancel takes it away again),
    // a dialog page in its own window, and back to a report page.
    void addPages()
    {
        Harness h;
        h.memo("Memo1", {100, 100, 80, 20});
        h.open(true);
        ScriptedPrompt prompt;
        prompt.expectModal([](QDialog *d) { return qobject_cast<TfrPgoptForm *>(d) ? int(QDialog::Rejected) : 1; });
        h.form->Action("N29")->trigger();
        QCOMPARE(h.report.Pages().Count(), 1);
        QCOMPARE(h.form->CurPageIndex, 0);
        prompt.expectModal([](QDialog *d) {
            auto *f = qobject_cast<TfrPgoptForm *>(d);
            f->RB2->setChecked(true);
            f->Button1->click();
            return f->result();
        });
        h.form->Action("N29")->trigger();
        QVERIFY(prompt.verifyDone());
        QCOMPARE(h.report.Pages().Count(), 2);
        QCOMPARE(h.form->CurPageIndex, 1);
        QCOMPARE(h.report.Pages()[1]->Name, QString("Page2"));
        QCOMPARE(h.report.Pages()[1]->pgOr, int(poLandscape));
        QCOMPARE(tabTexts(h.form->Tab1), (QStringList{"页1", "页2"}));

        TfrTBButton *text = h.form->Button("OB2");
        QVERIFY(!text->isHidden());
        h.form->Action("N15")->trigger();
        QCOMPARE(h.report.Pages().Count(), 3);
        TfrPage *dialog = h.report.Pages()[2];
        QCOMPARE(dialog->PageType, ptDialog);
        QVERIFY(h.form->DialogPageWindow);
        QCOMPARE(h.surface->parentWidget(), h.form->DialogPageWindow.data());
        QCOMPARE(h.form->DialogPageWindow->windowTitle(), dialog->Caption);
        QVERIFY(text->isHidden());
        // Moving the window keeps the page's bounds and marks the report changed.
        h.form->SetModified(false);
        h.form->DialogPageWindow->setGeometry(200, 150, 420, 330);
        QCoreApplication::processEvents();
        QCOMPARE(QRect(dialog->DialogLeft, dialog->DialogTop, dialog->DialogWidth, dialog->DialogHeight),
                 QRect(200, 150, 420, 330));
        QVERIFY(h.form->GetModified());
        QCOMPARE(h.surface->size(), QSize(420, 330));
        // Back to a report page: the window goes, the report tools come back.
        h.form->Tab1->setCurrentIndex(0);
        QVERIFY(!h.form->DialogPageWindow);
        QCOMPARE(h.surface->parentWidget(), h.form->ScrollBox1->widget());
        QVERIFY(!text->isHidden());
        QCOMPARE(h.surface->width(), h.report.Pages()[0]->PrnInfo.PageWidth);
        // The tab pop-up runs the same commands.
        QAction *addDialog = h.form->Action("N45");
        QVERIFY(addDialog->isEnabled());
        addDialog->trigger();
        QCOMPARE(h.report.Pages().Count(), 4);
        QVERIFY(h.form->DialogPageWindow);
        // Ctrl+A in the dialog-page window selects all of it.
        QVERIFY(h.form->DialogPageKeyDown(Qt::Key_A, Qt::ControlModifier));
    }
};

QTEST_MAIN(TstDesignerPages)
#include "tst_designerpages.moc"
