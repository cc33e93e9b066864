// The designer window and its surface offscreen, driven by hand-built mouse, key and
// drop events; its controls; and the whole road from a document's preview.
#include "../engine/templatebuilder.h"

#include "report/designer/frcolorselector.h"
#include "report/designer/frcombos.h"
#include "report/designer/frdesignerform.h"
#include "report/designer/frdesignerpage.h"
#include "report/designer/frdesignersession.h"
#include "report/designer/frdesignertools.h"
#include "report/designer/frinspform.h"
#include "report/engine/frbarcodeview.h"
#include "report/engine/frglobals.h"
#include "report/engine/frprepared.h"
#include "report/engine/frpreviewform.h"
#include "report/engine/frprint.h"
#include "report/engine/frprinter.h"
#include "report/engine/frspeedbutton.h"
#include "report/engine/frstatescope.h"
#include "report/engine/frfloatwindow.h"
#include "report/engine/frtbitems.h"
#include "report/engine/frtoolbar.h"

#include "common/settings.h"
#include "scriptedprompt.h"
#include "designerharness.h"

#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QAbstractItemView>
#include <QtTest>

using orv::test::ScriptedPrompt;
using orv::test::TemplateBuilder;
using namespace orv::test::designer;

namespace {

// A document of 60 lines built into `r` from its template, as the document windows print.
QList<QByteArray> buildSixtyLines(TfrReport &r)
{
    // The template runs without its progress display while this document is built.
    r.ShowProgress = false;
    // The manual build drives the bands by name. The title and both headers come once, then the
    // data band sixty times, then the master footer and the page footer. Because the callback
    // captures r by reference, r must still exist when PrepareReport calls it.
    r.OnManualBuild = [&r](TfrPage *page) {
        for (const char *band : {"报表标题1", "主项头1", "主项头3"})
            page->ShowBandByName(QString::fromUtf8(band));
        for (int i = 1; i <= 60; ++i) {
            // Memo18 is looked up on each pass and given the line's own text before the data band
            // is shown. If the template has no Memo18, the data band still appears sixty times
            // with its stored text.
            if (TfrView *v = r.FindObject(QStringLiteral("Memo18")))
                v->Memo = QStringList{QStringLiteral("货品%1").arg(i)};
            page->ShowBandByName(QStringLiteral("主项数据1"));
        }
        page->ShowBandByName(QStringLiteral("主项脚1"));
        page->ShowBandByName(QStringLiteral("页脚1"));
    };
    QList<QByteArray> streams;
    // A failed build returns an empty list. Callers then see a size mismatch; templateRoundTrip
    // also checks for at least two pages.
    if (!r.PrepareReport())
        return streams;
    // Each prepared page contributes its raw stream. Comparing two such lists byte for byte is how
    // templateRoundTrip tells two builds apart.
    for (int i = 0; i < r.EMFPages().Count(); ++i)
        streams << r.EMFPages()[i]->Stream;
    return streams;
}

// The objects of a prepared page stream as "left,top,width,height:text" lines.
QStringList preparedObjects(TfrReport &r, int index)
{
    // The page's objects are freed and then rebuilt from its stream, so the list read below
    // reflects the stream itself. They are freed again before returning.
    TfrEMFPages &pages = r.EMFPages();
    pages.FreePageObjects(index);
    pages.ObjectsToPage(index);
    QStringList out;
    // A memo at 54,20 of 100 by 18 with lines "A" and "B" gives "54,20,100,18:A|B".
    // templateRoundTrip reads section 0 as the left edge and everything from section 1 onwards as
    // the rest.
    for (TfrView *v : pages[index]->Page->Objects)
        out << QStringLiteral("%1,%2,%3,%4:%5").arg(v->Left).arg(v->Top).arg(v->Width).arg(v->Height).arg(v->Memo.join('|'));
    pages.FreePageObjects(index);
    return out;
}

} // namespace

// Each private slot is one Qt Test case. initTestCase runs once before them all, and init runs
// before every case.
class TstDesignerForm : public QObject {
    Q_OBJECT
private slots:
    // The designer is started once for the whole run; every case then opens its own window through
    // a Harness.
    void initTestCase() { startDesigner(); }

    // The designer session is shared state: textToolClick sets Last.FontSize, and keysInWidthField
    // and unreadableFontSize read Last values. Resetting it here keeps one case's choices out of
    // the next.
    void init() { frDesignerSession() = DesignerSession(); }

    void registration()
    {
        // The root key must be the fixed prefix followed by at least one more character, so the
        // size is compared strictly.
        QVERIFY(DesignerClassRef);
        QVERIFY(RegistryRootKey.startsWith("Software\\OrvReport\\"));
        QVERIFY(RegistryRootKey.size() > int(qstrlen("Software\\OrvReport\\")));
    }

    // Opened from the preview: caption, the commands this system leaves off, Save after a change.
    void openedForAPreparedPage()
    {
        // The memo rectangle is left, top, width, height. open() without an argument opens the
        // window without a main session, which is why the extra tools below stay off.
        Harness h;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        h.open();
        TfrDesignerForm &f = *h.form;
        QCOMPARE(f.windowTitle(), QString("设计器 - Untitled"));
        // Each command name is passed as the failure message, so a failure names the action that
        // was enabled.
        for (const char *off : {"N23", "N19", "N39", "N29", "N15", "N30", "N25", "N42", "N8", "N20"})
            QVERIFY2(!f.Action(off)->isEnabled(), off);
        QVERIFY(f.Action("N17")->isEnabled());
        QVERIFY(!f.Button("OB3")->isEnabled() && !f.Button("OB5")->isEnabled());
        QCOMPARE(f.Panel2->Caption(), QString("标准"));
        // The file buttons show the pictures the preview's buttons show, not letters.
        {
            // A preview is built only to borrow its button pictures. It lives in this block alone
            // and is destroyed before the window is used further.
            TfrPreviewForm preview;
            QCOMPARE(f.Button("FileBtn2")->Glyph(), preview.LoadBtn->Glyph());
            QCOMPARE(f.Button("FileBtn3")->Glyph(), preview.SaveBtn->Glyph());
            QCOMPARE(f.Button("PgB3")->Glyph(), preview.PageSetupBtn->Glyph());
            // FileBtn1 and FileBtn4 must differ, so the file buttons cannot all share one picture.
            QVERIFY(f.Button("FileBtn1")->Glyph() != f.Button("FileBtn4")->Glyph());
        }
        // The top dock's toolbars lie in rows of their own.
        QVERIFY(f.Panel2->isVisible() && f.Panel3->isVisible() && f.Panel1->isVisible());
        // The three top toolbars are checked pairwise in dock order: Panel2 against Panel3, then
        // Panel3 against Panel1.
        QVERIFY(!f.Panel2->geometry().intersects(f.Panel3->geometry()));
        QVERIFY(!f.Panel3->geometry().intersects(f.Panel1->geometry()));
        QCOMPARE(f.Panel5->Caption(), QString("对齐方式"));
        QCOMPARE(f.Button("ZB1")->toolTip(), QString("放在最前面"));
        QCOMPARE(f.Action("N46")->text(), QString("取消(&Undo)"));
        QVERIFY(!f.Action("N46")->isEnabled() && !f.Button("UndoB")->isEnabled());
        // The shape, check box and barcode tools follow the fixed ones.
        QStringList addIns;
        // The add-in buttons are named AddIn0 up to the registered count. Only their tooltips are
        // gathered here, so the barcode tool may sit at any of them.
        for (int i = 0; i < AddInObjectCount(); ++i)
            addIns << f.Button(QString("AddIn%1").arg(i))->toolTip();
        QVERIFY(addIns.contains("插入 Barcode 对象"));
        // The Tag of the first add-in button is what this case pins down.
        QCOMPARE(f.Button("AddIn0")->property("Tag").toInt(), 10);
        // Maximised; the coordinates panel is the window's own, laid over the status bar.
        QVERIFY(f.isMaximized());
        QCOMPARE(f.Panel7->parentWidget(), &f);
        QVERIFY(f.Panel7->isVisible());
        // The coordinates panel must lie wholly inside the status bar and start no further left
        // than the units panel's width.
        QVERIFY(f.StatusBar1->geometry().contains(f.Panel7->geometry()));
        QVERIFY(f.Panel7->geometry().left() >= f.StatusUnits->width());
        // Extra tools come only with a main session.
        QVERIFY(!f.MastMenu->isEnabled() && f.Panel6->Items().isEmpty());

        // A drag of 20 right and 12 down moves the memo from 100,100 to 120,112. The move enables
        // Save (N20) and Undo (N46 and its button), and marks the window as edited.
        dragFromTo(h.surface, {120, 110}, {140, 122});
        QCOMPARE(geometryOf(m).topLeft(), QPoint(120, 112));
        QVERIFY(f.Action("N20")->isEnabled());
        QVERIFY(f.Action("N46")->isEnabled() && f.Button("UndoB")->isEnabled());
        QVERIFY(f.EditedSinceOpened);
        // The undo result is read through the page rather than m, so the check holds whatever
        // object the page holds after undoing. Undo leaves Redo enabled.
        f.Action("N46")->trigger();
        QCOMPARE(geometryOf(h.page().Objects[0]).topLeft(), QPoint(100, 100));
        QVERIFY(f.Button("RedoB")->isEnabled());

        // Hooks belong to the window: they go with it.
        QVERIFY(EditorHooks.SelectedObjects && EditorHooks.BeforeChange);
        // Destroying the window must clear all three editor hooks it had installed.
        h.form.reset();
        QVERIFY(!EditorHooks.SelectedObjects && !EditorHooks.BeforeChange && !EditorHooks.AfterChange);
    }

    // The columns are grid size, font size and expected rectangle for a click at 43,50. With grid
    // 4 and font 10 the text lands at 40,48 and is 96 by 20. With grid 18 it lands at 36,36 and is
    // 108 by 18. With font 14 only the height changes, to 24.
    void textToolClick_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("grid 4") << 4 << 10 << QRect(40, 48, 96, 20);
        QTest::newRow("grid 18") << 18 << 10 << QRect(36, 36, 108, 18);
        QTest::newRow("font 14") << 4 << 14 << QRect(40, 48, 96, 24);
    }
    void textToolClick()
    {
        QFETCH(int, grid);
        QFETCH(int, fontSize);
        QFETCH(QRect, expected);
        Harness h;
        h.open();
        h.form->SetGridSize(grid);
        frDesignerSession().Last.FontSize = fontSize;
        // Tool 0 makes the next click insert a text object.
        h.form->PressObjectTool(0, false);
        QCOMPARE(h.form->CurrentObjectTool(), 0);
        // Hovering first lets the surface pick its cursor before the press; the text tool shows a
        // cross.
        hover(h.surface, {43, 50});
        QCOMPARE(h.surface->CursorKind(), ccCross);
        // A new text opens its editor at once (the option EditAfterInsert).
        ScriptedPrompt prompt;
        // The callback rejects the text editor and accepts any other dialog. After the rejection
        // the new object is still on the page, as the count below shows.
        prompt.expectModal([](QDialog *d) {
            return d->windowTitle() == "文本编辑器" ? int(QDialog::Rejected) : int(QDialog::Accepted);
        });
        press(h.surface, {43, 50});
        release(h.surface, {43, 50});
        // verifyDone fails if the expected dialog never ran, so the editor really did open on
        // insertion.
        QVERIFY(prompt.verifyDone());
        QCOMPARE(h.page().Objects.size(), 1);
        TfrView *v = h.page().Objects[0];
        QCOMPARE(geometryOf(v), expected);
        QVERIFY(v->Selected);
        QCOMPARE(v->Name, QString("Memo1"));
        QCOMPARE(h.form->CurrentObjectTool(), -1);   // back to the select tool
        // The insertion is exactly one undo step.
        QCOMPARE(h.form->Model.UndoCount(), 1);
    }

    void rubberBand()
    {
        // The band arguments are page, type, name, top and height, so this data band spans y 200
        // to 260. The memo at y 220 lies within it.
        Harness h;
        TfrBandView *band = h.b.band(0, btMasterData, "主项数据1", 200, 60);
        TfrMemoView *m = h.memo("Memo1", {300, 220, 80, 20});
        h.open();
        // This rectangle covers part of the memo and crosses the band as well, yet only the memo
        // is selected.
        dragFromTo(h.surface, {250, 150}, {320, 230});
        QVERIFY(m->Selected && !band->Selected);
        QCOMPARE(h.form->Model.SelectedCount, 1);
        // This rectangle stays in the left margin across the band's rows. It selects the band and
        // drops the memo selected before it, keeping the count at one.
        dragFromTo(h.surface, {20, 150}, {40, 210});
        QVERIFY(band->Selected && !m->Selected);
        QCOMPARE(h.form->Model.SelectedCount, 1);
    }

    // The bottom-right handle dragged past the top-left corner flips the object.
    void handleFlip()
    {
        Harness h;
        TfrMemoView *m = h.memo("Memo1", {200, 200, 40, 20});
        h.open();
        // A click at 210,210 falls inside the memo (200 to 240 by 200 to 220) and selects it, so
        // its handles exist for the next hover.
        hover(h.surface, {210, 210});
        press(h.surface, {210, 210});
        release(h.surface, {210, 210});
        QVERIFY(m->Selected);
        hover(h.surface, {240, 220});
        // 240,220 is the memo's bottom-right corner, where the diagonal resize cursor shows.
        QCOMPARE(h.surface->CursorKind(), ccSizeNWSE);
        press(h.surface, {240, 220});
        // The corner is dragged through 220,212 to 180,192, past the top-left. The old top-left
        // 200,200 becomes the bottom-right, giving 180,192 with a width of 200 − 180 = 20 and a
        // height of 200 − 192 = 8.
        drag(h.surface, {220, 212});
        drag(h.surface, {180, 192});
        release(h.surface, {180, 192});
        QCOMPARE(geometryOf(m), QRect(180, 192, 20, 8));
    }

    // Two objects side by side doubled keep touching; their shared edge splits.
    void groupResizeAndSplit()
    {
        Harness h;
        TfrMemoView *a = h.memo("A", {100, 300, 40, 20});
        TfrMemoView *b = h.memo("B", {140, 300, 40, 20});
        h.open();
        // A plain click selects A, and a Shift-click adds B. B, selected last, owns the corner at
        // 180,320 that is used for the group resize.
        hover(h.surface, {110, 310});
        press(h.surface, {110, 310});
        release(h.surface, {110, 310});
        hover(h.surface, {150, 310});
        press(h.surface, {150, 310}, Qt::ShiftModifier);
        release(h.surface, {150, 310}, Qt::ShiftModifier);
        QCOMPARE(h.form->Model.SelectedCount, 2);
        // Split: the shared edge at x 140.
        hover(h.surface, {141, 310});
        // 141,310 is one pixel right of the edge A and B share at x 140, and there the split
        // cursor shows.
        QCOMPARE(h.surface->CursorKind(), ccSplit);
        // Dragging the split by 8, from 141 to 149, widens A from 40 to 48. B's left moves from
        // 140 to 148 and B narrows to 32, so the two keep touching.
        press(h.surface, {141, 310});
        drag(h.surface, {149, 310});
        release(h.surface, {149, 310});
        QCOMPARE(geometryOf(a), QRect(100, 300, 48, 20));
        QCOMPARE(geometryOf(b), QRect(148, 300, 32, 20));
        // Group resize from the anchor's corner to double width.
        hover(h.surface, {180, 320});
        // The group spans x 100 to 180. Dragging its corner from 180 to 260 doubles the width to
        // 160 while A stays at 100 and B keeps meeting A.
        QCOMPARE(h.surface->CursorKind(), ccSizeNWSE);
        press(h.surface, {180, 320});
        drag(h.surface, {220, 320});
        drag(h.surface, {260, 320});
        release(h.surface, {260, 320});
        QCOMPARE(a->Left, 100);
        QCOMPARE(a->Left + a->Width, b->Left);
        QCOMPARE(b->Left + b->Width, 260);
        // The split and the resize make two undo steps.
        QCOMPARE(h.form->Model.UndoCount(), 2);
    }

    void lineRightToLeft()
    {
        Harness h;
        h.open();
        // Tool 4 draws lines, which is why the object's TypeCode is checked for 4. The surface
        // shows a pencil over the page.
        h.form->PressObjectTool(4, false);
        hover(h.surface, {200, 100});
        QCOMPARE(h.surface->CursorKind(), ccPencil);
        // The line is drawn right to left, falling 4 over 80 across. It is stored starting at 120,
        // with the top of the press point and a height of 0.
        press(h.surface, {200, 100});
        drag(h.surface, {160, 102});
        drag(h.surface, {120, 104});
        release(h.surface, {120, 104});
        QCOMPARE(h.page().Objects.size(), 1);
        TfrView *line = h.page().Objects[0];
        QCOMPARE(line->TypeCode, quint8(4));
        // Drawing lays a mostly horizontal line flat.
        QCOMPARE(geometryOf(line), QRect(120, 100, 80, 0));
        QCOMPARE(h.form->CurrentObjectTool(), 4);   // the line tool stays
    }

    void bandDragAlong()
    {
        Harness h;
        TfrBandView *band = h.b.band(0, btMasterData, "主项数据1", 200, 60);
        TfrMemoView *inside = h.memo("In", {300, 210, 80, 20});
        TfrMemoView *outside = h.memo("Out", {300, 400, 80, 20});
        h.open();
        // Pressing the band at x 20 and dragging it down 16 moves it from 200 to 216. The memo
        // inside moves along from 210 to 226, while the memo at 400, below the band's bottom at
        // 260, stays put.
        dragFromTo(h.surface, {20, 210}, {20, 226});
        QCOMPARE(band->Top, 216);
        QCOMPARE(inside->Top, 226);
        QCOMPARE(outside->Top, 400);
        // One undo step takes both back.
        h.form->Undo();
        // Objects[0] is the band, added first, and "In" is found by name, so both are read fresh
        // after the undo.
        QCOMPARE(h.page().Objects[0]->Top, 200);
        QCOMPARE(h.page().FindObject("In")->Top, 210);
        // With Alt the band moves alone (and Alt frees the grid).
        h.form->Model.UnselectAll();
        // A 5-pixel drag with Alt leaves the band at 205, off the 4-pixel grid, while the memo
        // inside stays at 210.
        dragFromTo(h.surface, {20, 210}, {20, 215}, Qt::AltModifier);
        QCOMPARE(h.page().Objects[0]->Top, 205);
        QCOMPARE(h.page().FindObject("In")->Top, 210);
    }

    // A double click opens the object's editor; the release that follows starts nothing
    // and the next click selects as usual.
    void doubleClickThenClick()
    {
        Harness h;
        // The barcode is added on page 0 with class name, object name and rectangle.
        auto *bar = h.b.add<TfrBarCodeView>(0, 10, "TfrBarCodeView", "Bar1", {100, 100, 120, 60});
        TfrMemoView *other = h.memo("Memo1", {400, 100, 80, 20});
        h.open();
        ScriptedPrompt prompt;
        // Every dialog is rejected, which dismisses the barcode editor opened by the double click.
        prompt.expectModal([](QDialog *) { return int(QDialog::Rejected); });
        hover(h.surface, {150, 130});
        press(h.surface, {150, 130});
        release(h.surface, {150, 130});
        // The double click comes after a full click, as a window system delivers one. The drag and
        // release that follow must not move the barcode, which is checked at 100,100 below.
        mouse(h.surface, QEvent::MouseButtonDblClick, {150, 130}, Qt::LeftButton, Qt::LeftButton);
        drag(h.surface, {190, 170});
        release(h.surface, {190, 170});
        QVERIFY(prompt.verifyDone());
        QCOMPARE(geometryOf(bar).topLeft(), QPoint(100, 100));
        hover(h.surface, {420, 110});
        // The next click, on the other memo, selects it and unselects the barcode, so nothing from
        // the double click lingers.
        press(h.surface, {420, 110});
        release(h.surface, {420, 110});
        QVERIFY(other->Selected && !bar->Selected);
    }

    void fieldDrop()
    {
        Harness h;
        h.open();
        QMimeData data;
        // The payload is the field name in UTF-8 under the designer's field MIME type. The surface
        // must accept the drag on entry for the drop to reach it.
        data.setData(frFieldMimeType, QString("商品名称").toUtf8());
        QDragEnterEvent enter(QPoint(60, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(h.surface, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(QPoint(82, 90), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(h.surface, &move);
        QDropEvent drop(QPointF(82, 90), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(h.surface, &drop);
        QCOMPARE(h.page().Objects.size(), 1);
        TfrView *v = h.page().Objects[0];
        QCOMPARE(v->Memo, QStringList{"[商品名称]"});
        // Dropped at 82,90, the new text's top-left lands at 76,84 rather than at the drop point
        // itself. Its text is the field name in brackets.
        QCOMPARE(QPoint(v->Left, v->Top), QPoint(76, 84));
    }

    // Keys typed into the frame-width field stay there; Enter applies it.
    void keysInWidthField()
    {
        Harness h;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        h.open();
        // The window is activated so that the key clicks below reach the focused widget in it.
        h.form->activateWindow();
        // A drag of zero length acts as a click and selects the memo.
        dragFromTo(h.surface, {110, 110}, {110, 110});
        QVERIFY(m->Selected);
        // C4 is the frame-width box, and its line edit receives the typed keys.
        QLineEdit *edit = h.form->C4->lineEdit();
        edit->setFocus();
        edit->selectAll();
        // Delete here edits the field's text; the object count stays at 1, so the surface did not
        // take the key.
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(h.page().Objects.size(), 1);
        QTest::keyClicks(edit, "3");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(m->FrameWidth, 3.0);
        // "," and "." are both taken; the box shows ".".
        for (const auto &[typed, width] : {std::pair("1,5", 1.5), std::pair("0.5", 0.5)}) {
            // Each pass retypes the whole field: "1,5" must give 1.5 and "0.5" must give 0.5.
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            QTest::keyClick(edit, Qt::Key_Return);
            QCOMPARE(m->FrameWidth, width);
        }
        // After syncing, the box shows the memo's width as "0.5", and its first list entry is
        // "0.1".
        h.form->SyncToolbarsWithSelection();
        QCOMPARE(h.form->C4->currentText(), QString("0.5"));
        QCOMPARE(h.form->C4->itemText(0), QString("0.1"));
        // Away from the field, Del deletes and Ctrl+5 sets the width.
        h.surface->setFocus();
        // With the surface focused, Ctrl+5 sets the frame width to 5 and also records it as the
        // session's last frame width.
        QTest::keyClick(h.surface, Qt::Key_5, Qt::ControlModifier);
        QCOMPARE(m->FrameWidth, 5.0);
        QCOMPARE(frDesignerSession().Last.FrameWidth, 5.0);
        // Ctrl+Right moves the memo by 1 (from 100 to 101) and Shift+Right widens it by 1 (from 80
        // to 81), both off the 4-pixel grid.
        QTest::keyClick(h.surface, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(m->Left, 101);
        QTest::keyClick(h.surface, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(m->Width, 81);
        // Delete removes the selected memo, and Ctrl+Z brings it back as one step.
        QTest::keyClick(h.surface, Qt::Key_Delete);
        QCOMPARE(h.page().Objects.size(), 0);
        QTest::keyClick(h.surface, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.page().Objects.size(), 1);
    }

    // The surface as drawn: grid dots, the handles of a selection and its anchor.
    void drawnSurface()
    {
        Harness h;
        TfrMemoView *a = h.memo("A", {400, 400, 40, 20});
        TfrMemoView *b = h.memo("B", {500, 400, 40, 20});
        h.open();
        // With the default grid of 4, a 41-pixel square starting at 200 holds dots at offsets 0,
        // 4, …, 40, which is 11 each way and 121 in all. Because 200 is a multiple of 4, offsets
        // and page positions agree.
        const QImage plain = h.surface->grab(QRect(200, 200, 41, 41)).toImage();
        int black = 0, dots = 0;
        for (int y = 0; y <= 40; ++y)
            for (int x = 0; x <= 40; ++x) {
                // A pixel counts as black when its grey level is below 64. black == dots then
                // means nothing but grid dots is dark.
                const bool isBlack = qGray(plain.pixel(x, y)) < 64;
                black += isBlack;
                dots += isBlack && x % 4 == 0 && y % 4 == 0;
            }
        QCOMPARE(dots, 11 * 11);
        QCOMPARE(black, dots);
        h.form->SetGridSize(18);
        // With grid 18 the square from 198 to 237 contains 198 = 11×18, 216 = 12×18 and 234 =
        // 13×18, while 252 lies outside it.
        const QImage wide = h.surface->grab(QRect(198, 198, 40, 40)).toImage();
        int wideBlack = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                wideBlack += qGray(wide.pixel(x, y)) < 64;
        QCOMPARE(wideBlack, 9);   // 198, 216 and 234 both ways
        // With the grid hidden, this picture holds only the page and its objects, so the marks
        // drawn later can be told apart from it.
        h.form->SetGridShow(false);
        const QImage unmarked = h.surface->grab().toImage();
        // Marks are XOR drawings: what they change of each pixel.
        auto xorAt = [&unmarked](const QImage &img, QPoint p) { return (img.pixel(p) ^ unmarked.pixel(p)) & 0xFFFFFF; };
        // Two selected: four corner dots each, the anchor's corner in its own colour.
        h.form->Model.Select(a, true);
        // Both memos are selected, and the selection frame is computed before grabbing so the
        // marks are drawn for it.
        h.form->Model.Select(b, true);
        h.form->Model.ComputeSelectionFrame();
        const QImage marks = h.surface->grab().toImage();
        for (const QPoint p : {QPoint(400, 400), QPoint(440, 400), QPoint(400, 420), QPoint(440, 420),
                               QPoint(500, 400), QPoint(540, 400), QPoint(500, 420)})
            QVERIFY2(xorAt(marks, p) == 0xFFFFFF, qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
        // B, selected last, has its bottom-right corner marked with XOR 0x008080 instead of a full
        // inversion. 538,422 lies 2 pixels off that corner, still inside the 5-pixel dot.
        QCOMPARE(xorAt(marks, {540, 420}), 0x008080u);
        QCOMPARE(xorAt(marks, {538, 422}), 0x008080u);
        QCOMPARE(xorAt(marks, {420, 400}), 0u);   // no middle dots on a group
        QCOMPARE(xorAt(marks, {403, 400}), 0u);   // dots are 5 pixels wide
        // With A alone selected, middle dots appear: 420,400 is the top middle and 440,410 the
        // right middle. B's corner at 500,400 is no longer marked.
        h.form->Model.SelectOnly(a);
        h.form->Model.ComputeSelectionFrame();
        const QImage single = h.surface->grab().toImage();
        QCOMPARE(xorAt(single, {420, 400}), 0xFFFFFFu);
        QCOMPARE(xorAt(single, {440, 410}), 0xFFFFFFu);
        QCOMPARE(xorAt(single, {500, 400}), 0u);
        // The marks of a script and of a highlight condition at the top-left corner.
        b->Script = QStringList{"begin end"};
        // b has a script and a highlight condition but nothing is selected. After the redraw, the
        // pixels are compared directly, just inside b's top-left at 500,400.
        b->HighlightCondition = "Value > 0";
        h.form->Model.UnselectAll();
        h.form->RedrawPage();
        const QImage marked = h.surface->grab().toImage();
        QCOMPARE(marked.pixel(501, 401), qRgb(0, 0, 128));
        QCOMPARE(marked.pixel(502, 402), qRgb(255, 255, 255));
        QCOMPARE(marked.pixel(502, 411), qRgb(255, 255, 0));
        QCOMPARE(marked.pixel(504, 411), qRgb(0, 0, 128));
    }

    // A main session: the insert-fields tool, and a sub-report drawn with its tool, whose
    // editor is its own page.
    void mainSessionTools()
    {
        Harness h;
        // open(true) opens with a main session. That enables MastMenu, which then holds exactly
        // one action.
        h.open(true);
        TfrDesignerForm &f = *h.form;
        QVERIFY(f.MastMenu->isEnabled());
        QCOMPARE(f.MastMenu->actions().size(), 1);
        QCOMPARE(f.MastMenu->actions()[0]->text(), QString("插入数据库字段"));
        // Panel6 holds one tool whose Tag is 36, and with that single tool the toolbar stays
        // hidden.
        const QList<QWidget *> tools = f.Panel6->Items();
        QCOMPARE(tools.size(), 1);
        QCOMPARE(tools[0]->property("Tag").toInt(), 36);
        QCOMPARE(tools[0]->toolTip(), QString("插入数据库字段"));
        QVERIFY(!f.Panel6->IsVisible());   // one tool alone does not show the toolbar

        QVERIFY(f.Button("OB5")->isEnabled());
        // Tool 3 draws a sub-report. A drag from 100,300 to 300,340 makes it 200 by 40. The report
        // gains a second page, a tab named after the object, and the window switches to page index
        // 1.
        f.PressObjectTool(3, false);
        hover(h.surface, {100, 300});
        press(h.surface, {100, 300});
        drag(h.surface, {300, 340});
        release(h.surface, {300, 340});
        // value(0) gives null on an empty list, so a missing object fails the QVERIFY instead of
        // crashing.
        auto *sub = dynamic_cast<TfrSubReportView *>(h.page().Objects.value(0));
        QVERIFY(sub);
        QCOMPARE(geometryOf(sub), QRect(100, 300, 200, 40));
        QCOMPARE(h.report.Pages().Count(), 2);
        QCOMPARE(f.Tab1->count(), 2);
        QCOMPARE(f.Tab1->tabText(1), sub->Name);
        QCOMPARE(f.CurPageIndex, 1);
        QCOMPARE(f.Model.Page(), h.report.Pages()[1]);
        QCOMPARE(f.CurrentObjectTool(), -1);
    }

    // The help tool holds the mouse until the next click, which only ends it.
    void helpTool()
    {
        Harness h;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        h.open();
        TfrDesignerForm &f = *h.form;
        // Clicking the help button leaves it down, makes the window grab the mouse and sets a
        // WhatsThis override cursor.
        QTest::mouseClick(f.Button("HelpBtn"), Qt::LeftButton);
        QVERIFY(f.HelpToolActive() && f.Button("HelpBtn")->Down());
        QCOMPARE(QWidget::mouseGrabber(), &f);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
        // The click goes to the window handle at the surface point mapped into window coordinates,
        // since the window holds the grab. It ends help mode, and the memo under it stays
        // unselected.
        QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, h.surface->mapTo(&f, QPoint(110, 110)));
        QVERIFY(!f.HelpToolActive() && !f.Button("HelpBtn")->Down());
        QVERIFY(!QWidget::mouseGrabber() && !QGuiApplication::overrideCursor());
        QVERIFY(!m->Selected);
        // Command N35 starts help mode as well. Escape ends it and releases the grab without
        // closing the window.
        f.Action("N35")->trigger();
        QVERIFY(f.HelpToolActive());
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.HelpToolActive() && !QWidget::mouseGrabber());
        QVERIFY(f.isVisible());
    }

    // Names that are not objects: "Page" and a page number switches; anything else is ignored.
    void selectObjectByName()
    {
        Harness h;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        // A second page is added before opening, so "Page2" names an existing page.
        h.b.page();
        h.open(true);
        // Names are checked in order: a real object name selects it, each ignored name leaves page
        // 0 current, and "Page2" switches to index 1. Page numbers thus count from 1, so "Page0"
        // is below range and "Page3" beyond the two pages.
        h.form->SelectObject("Memo1");
        QVERIFY(m->Selected);
        QCOMPARE(h.form->Model.SelectedCount, 1);
        for (const char *ignored : {"Page", "Pagex", "Page0", "Page3", "Nothing"}) {
            h.form->SelectObject(ignored);
            QCOMPARE(h.form->CurPageIndex, 0);
        }
        h.form->SelectObject("Page2");
        QCOMPARE(h.form->CurPageIndex, 1);
        QCOMPARE(h.form->Model.Page(), h.report.Pages()[1]);
        QCOMPARE(h.form->Tab1->count(), 2);
        QCOMPARE(h.form->Tab1->tabText(1), QString("页2"));
    }

    // Options and toolbar places survive closing and reopening.
    void optionsSurviveReopening()
    {
        Harness h;
        {
            // What the inspector keeps is read (and mended) and written back.
            auto s = orv::userSettings();
            // The stored split position 5 is read back as 20, and 20 is what gets written back.
            // The hidden inspector stays hidden.
            s->setValue(TfrDesignerOptions::InspectorGroup() + "/SplitPos", 5);
            s->setValue(TfrDesignerOptions::InspectorGroup() + "/isVisible", false);
        }
        h.open();
        // A hidden toolbar contributes an empty rectangle, so the lists match only if each bar
        // keeps both its visibility and its place.
        auto places = [&h] {
            QList<QRect> out;
            for (TfrToolBar *bar : {h.form->Panel1, h.form->Panel2, h.form->Panel3, h.form->Panel4})
                out << (bar->IsVisible() ? bar->geometry() : QRect());
            return out;
        };
        const QList<QRect> firstPlaces = places();
        // Grid, units, grid alignment and the Panel5 toolbar are changed, then the window is
        // destroyed and opened again. Everything checked after the reopen must therefore have been
        // stored when the first window closed.
        h.form->SetGridSize(8);
        h.form->SetUnits(1);
        h.form->SetGridAlign(false);
        h.form->Panel5->SetVisible(false);
        h.form.reset();
        h.open();
        // The toolbars come back where they were, each in its own row.
        QCOMPARE(places(), firstPlaces);
        QCOMPARE(h.form->Model.Options.GridSize, 8);
        QCOMPARE(h.form->Model.Options.Units, 1);
        // Units index 1 is shown as "MM", the second name in the cycle of unitsPanelCycles.
        QCOMPARE(h.form->StatusUnits->text(), QString("MM"));
        QVERIFY(!h.form->Model.Options.GridAlign);
        // With grid alignment off, GB2 is up and GB1 is down.
        QVERIFY(!h.form->Button("GB2")->Down() && h.form->Button("GB1")->Down());
        QVERIFY(!h.form->Panel5->IsVisible());
        QCOMPARE(h.form->Model.Options.InspectorSplitPos, 20);
        QVERIFY(!h.form->Model.Options.InspectorVisible);
        // The window is restored before the geometry is set, so the stored size is the normal one
        // and Maximized is stored as false.
        h.form->showNormal();
        h.form->setGeometry(30, 40, 700, 600);
        h.form.reset();
        auto s = orv::userSettings();
        QCOMPARE(s->value(TfrDesignerOptions::InspectorGroup() + "/SplitPos").toInt(), 20);
        QCOMPARE(s->value(TfrDesignerOptions::Group() + "/Maximized").toBool(), false);
        // A fresh window built from the stored options opens unmaximised at the rectangle set
        // before closing.
        const TfrDesignerForm again(false);
        QVERIFY(!again.isMaximized());
        QCOMPARE(again.geometry(), QRect(30, 40, 700, 600));
    }

    // A size that is not a number is told once and changes nothing.
    void unreadableFontSize()
    {
        Harness h;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        h.open();
        dragFromTo(h.surface, {110, 110}, {110, 110});
        ScriptedPrompt prompt;
        // The message is matched by text, answer button and title. Entering a non-number in the
        // font-size box must show it exactly once.
        prompt.expectMessage("字体大小：“十二”不是有效的整数", QMessageBox::Ok, "错误");
        h.form->C3->setEditText("十二");
        h.form->C3->lineEdit()->setFocus();
        QTest::keyClick(h.form->C3->lineEdit(), Qt::Key_Return);
        // Queued handling is run before verifyDone, so the message has been shown by then.
        QCoreApplication::processEvents();
        QVERIFY(prompt.verifyDone());
        // The size stays at 10 with no undo step. The valid "12" entered next is applied and
        // recorded as the session's last font size.
        QCOMPARE(m->Font.Size, 10);
        QCOMPARE(h.form->Model.UndoCount(), 0);
        h.form->C3->setEditText("12");
        QTest::keyClick(h.form->C3->lineEdit(), Qt::Key_Return);
        QCOMPARE(m->Font.Size, 12);
        QCOMPARE(frDesignerSession().Last.FontSize, 12);
    }

    void unitsPanelCycles()
    {
        Harness h;
        h.open();
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            // The text is read before each double click, so the three reads give the three units
            // in order. The final check shows a third double click returns to the first.
            seen << h.form->StatusUnits->text();
            mouse(h.form->StatusUnits, QEvent::MouseButtonDblClick, {5, 5}, Qt::LeftButton, Qt::LeftButton);
        }
        QCOMPARE(seen, QStringList({"象素", "MM", "英寸"}));
        QCOMPARE(h.form->StatusUnits->text(), QString("象素"));
    }

    // Toolbars follow the selection without running commands.
    void toolbarsFollowSelection()
    {
        Harness h;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        // The memo starts bold, with frame bits 8 and 1 and alignment bits 2 and 8. After the
        // selection, these show as FnB1, FrB1, FrB4, AlB3 and AlB5 down.
        m->Font.Style.bold = true;
        m->FrameTyp = 8 | 1;
        m->Alignment = 2 | 8;
        h.open();
        dragFromTo(h.surface, {110, 110}, {110, 110});
        TfrDesignerForm &f = *h.form;
        QVERIFY(f.Button("FnB1")->Down() && !f.Button("FnB2")->Down());
        QVERIFY(f.Button("FrB1")->Down() && f.Button("FrB4")->Down() && !f.Button("FrB2")->Down());
        QVERIFY(f.Button("AlB3")->Down() && f.Button("AlB5")->Down());
        QCOMPARE(f.C3->currentText(), QString("10"));
        // Syncing the toolbars to the selection added no undo step, so no command ran.
        QCOMPARE(f.Model.UndoCount(), 0);
        QCOMPARE(f.StatusObject->text(), QString("Memo1: Memo1"));
        // Italic from its button (and menu action).
        QTest::mouseClick(f.Button("FnB2"), Qt::LeftButton);
        // The italic button adds italic while keeping bold, as one undo step.
        QVERIFY(m->Font.Style.italic && m->Font.Style.bold);
        QCOMPARE(f.Model.UndoCount(), 1);
        // Colour through the picker: the fill.
        QTest::mouseClick(f.Button("ClB1"), Qt::LeftButton);
        // ClB1 opens the colour picker. Choosing entry 10 fills the memo with 0x0000FF and closes
        // the picker.
        QVERIFY(f.ColorPicker->isVisible());
        f.ColorPicker->Choose(10);
        QCOMPARE(m->FillColor, 0x0000FF);
        QVERIFY(!f.ColorPicker->isVisible());
    }

    // In the window: a pop-up command on an object that may not be modified, a fill through
    // the colour picker on it, and Alt+Right with nothing to move leave the report unchanged
    // and nothing to undo, however often they are tried.
    void refusedEditsInTheWindow()
    {
        Harness h;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        h.memo("Memo2", {180, 100, 80, 20});
        // Memo1 may not be modified, and it alone is selected below. Memo2 gives the key command
        // other objects to consider.
        m->Restrictions = frrfDontModify;
        h.open();
        TfrDesignerForm &f = *h.form;
        dragFromTo(h.surface, {110, 110}, {110, 110});
        QVERIFY(m->Selected);
        for (int i = 0; i < 3; ++i) {
            // The pop-up is rebuilt on each pass, so its stretch action is looked up again by text
            // every time.
            f.BuildSurfacePopup();
            QAction *stretch = nullptr;
            for (QAction *a : f.Popup1->actions())
                if (a->text() == "伸展")
                    stretch = a;
            QVERIFY(stretch);
            stretch->trigger();
            QTest::mouseClick(f.Button("ClB1"), Qt::LeftButton);
            f.ColorPicker->Choose(10);
            // Alt+Right is reported as handled even though nothing may move.
            QVERIFY(f.FormKeyDown(Qt::Key_Right, Qt::AltModifier));
        }
        // After three passes, the fill, Flags bit 1 and the left edge are unchanged. There is no
        // undo step, no modified or edited flag, and neither Undo nor Save is enabled.
        QCOMPARE(m->FillColor, clTransparent);
        QVERIFY(m->Flags & 1);
        QCOMPARE(m->Left, 100);
        QCOMPARE(f.Model.UndoCount(), 0);
        QVERIFY(!f.GetModified() && !f.EditedSinceOpened);
        QVERIFY(!f.Action("N46")->isEnabled() && !f.Action("N20")->isEnabled());
    }

    // A text whose first line carries paragraph marks shows in the status bar without them.
    void statusTextWithoutControlCharacters()
    {
        Harness h;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        // The first line holds a character with code 1 and a trailing tab. Both are dropped from
        // the status text, and the second line does not appear there.
        m->Memo = QStringList{QString("甲乙") + QChar(1) + "丙\t", "丁"};
        h.open();
        dragFromTo(h.surface, {110, 110}, {110, 110});
        QCOMPARE(h.form->StatusObject->text(), QString("Memo1: 甲乙丙"));
    }

    // A toolbar hidden and shown again goes to a free row; so does one whose stored place
    // another toolbar holds, and the next designer opens without overlaps.
    void toolbarShownAgainFindsAFreePlace()
    {
        Harness h;
        h.open();
        // The check runs over every ordered pair of visible bars among Panel1, Panel2, Panel3 and
        // Panel6.
        auto overlapping = [&h] {
            const QList<TfrToolBar *> bars = {h.form->Panel1, h.form->Panel2, h.form->Panel3, h.form->Panel6};
            for (TfrToolBar *a : bars)
                for (TfrToolBar *b : bars)
                    if (a != b && a->IsVisible() && b->IsVisible() && a->geometry().intersects(b->geometry()))
                        return true;
            return false;
        };
        // N37 is the toolbars menu. aboutToShow is emitted before each trigger, as opening the
        // menu would do, before Pan3 toggles the text toolbar off and then on.
        auto *bars = h.form->findChild<QMenu *>("N37");
        QAction *text = h.form->Action("Pan3");
        emit bars->aboutToShow();
        text->trigger();
        QVERIFY(!h.form->Panel3->IsVisible());
        emit bars->aboutToShow();
        text->trigger();
        QVERIFY(h.form->Panel3->IsVisible());
        QVERIFY(!overlapping());
        // A fresh window must restore Panel3 as shown and still free of overlaps.
        h.form.reset();
        h.open();
        QVERIFY(h.form->Panel3->IsVisible());
        QVERIFY(!overlapping());
        h.form.reset();
        {
            // A layout stored with two toolbars at one place.
            auto s = orv::userSettings();
            // Panel3's stored position is overwritten with Panel1's, so the next window reads two
            // toolbars at one place.
            const QString frame = frToolbarStateGroup("Panel1"), textBar = frToolbarStateGroup("Panel3");
            s->setValue(textBar + "/XPosition", s->value(frame + "/XPosition"));
            s->setValue(textBar + "/YPosition", s->value(frame + "/YPosition"));
        }
        h.open();
        QVERIFY(h.form->Panel1->IsVisible() && h.form->Panel3->IsVisible());
        QVERIFY(!overlapping());
    }

    void colorSelector()
    {
        TColorSelector s;
        QList<qint32> chosen;
        s.OnColorSelected = [&](TColorSelector *sel) { chosen << sel->Color(); };
        s.show();
        // Entry 16 reports clTransparent once and closes the selector.
        s.Choose(16);
        QCOMPARE(chosen, QList<qint32>{clTransparent});
        QVERIFY(!s.isVisible());
        ScriptedPrompt prompt;
        // An invalid colour stands for a cancelled colour dialog. Entry 17 then reports nothing,
        // while the selector still closes.
        prompt.expectColor(QColor());
        s.show();
        s.Choose(17);
        QCOMPARE(chosen.size(), 1);
        QVERIFY(!s.isVisible());
        // The dialog's colour (1, 2, 3) comes back as 0x030201, with red in the low byte and blue
        // in the high byte.
        prompt.expectColor(QColor(1, 2, 3));
        s.Choose(17);
        QCOMPARE(chosen.last(), 0x030201);
        QVERIFY(prompt.verifyDone());
        // Setting palette colour 3 presses button 3. An unlisted colour such as 0x123456 leaves
        // button 3 down.
        s.SetColor(TColorSelector::Colors()[3]);
        QVERIFY(s.Button(3)->Down());
        s.SetColor(0x123456);
        QVERIFY(s.Button(3)->Down());
        QVERIFY(!s.Button(17)->Glyph().isNull());
        QCOMPARE(s.Button(16)->Caption(), QString("透明"));
        QCOMPARE(s.Button(17)->Caption(), QString("其它..."));
    }

    // A flat combo's list hangs under it, one pixel narrower, as high as its entries; the
    // recent fonts are set apart by lines and scalable fonts carry their mark.
    void fontList()
    {
        QTemporaryDir dir;
        // A temporary settings file is seeded with one recent font. The empty path at the end
        // drops it again.
        orv::setUserSettingsPath(dir.filePath("user.ini"));
        {
            auto s = orv::userSettings();
            s->setValue("Software/OrvReport/MRUFont/Font0", "Gamma");
            s->setValue("Software/OrvReport/MRUFont/FontType0", 4);
        }
        QWidget host;
        host.resize(400, 300);
        auto *c = new TfrFontComboBox(&host);
        c->move(10, 10);
        c->PopulateList({"Alpha", "Beta", "Gamma"});
        host.show();
        // MRUCount is the index of the last recent entry: 0 here for the single one, and −1 when
        // there are none.
        QCOMPARE(c->MRUCount(), 0);
        c->setCurrentIndex(2);
        c->showPopup();
        QWidget *list = c->view()->parentWidget();
        // The popup holds the one recent font and three fonts, so it is 4 × ItemHeight + 4 high.
        QCOMPARE(list->height(), 4 * c->ItemHeight() + 4);
        QCOMPARE(list->width(), c->width() - 1);
        // The popup's top-left sits exactly at the combo's bottom-left.
        QCOMPARE(list->mapToGlobal(QPoint(0, 0)), c->mapToGlobal(QPoint(0, c->height())));
        QCOMPARE(c->view()->verticalScrollBar()->value(), 0);
        const QImage drawn = c->view()->viewport()->grab().toImage();
        const QRect recent = c->view()->visualRect(c->model()->index(0, 0));
        const QRect next = c->view()->visualRect(c->model()->index(1, 0));
        QCOMPARE(recent.height(), c->ItemHeight());
        const QRgb line = c->palette().color(QPalette::Dark).rgb();
        // The separator is sampled 5 pixels from the right edge. It appears at the bottom of the
        // recent entry and the top of the next, but not at the next entry's bottom.
        const int x = drawn.width() - 5;
        QCOMPARE(drawn.pixel(x, recent.bottom() - 1), line);
        QCOMPARE(drawn.pixel(x, next.top()), line);
        QVERIFY(drawn.pixel(x, next.bottom() - 1) != line);
        const QImage &mark = TfrFontComboBox::TrueTypeMark();
        // The mark is centred vertically in the row and sampled 11 pixels in from the left and 8
        // down. It is black for the recent Gamma entry, stored with type 4, and not for the first
        // full-list entry.
        const int markTop = recent.top() + (recent.height() - mark.height()) / 2;
        QCOMPARE(drawn.pixel(recent.left() + 1 + 10, markTop + 8), qRgb(0, 0, 0));
        QVERIFY(drawn.pixel(next.left() + 1 + 10, next.top() + (next.height() - mark.height()) / 2 + 8)
                != qRgb(0, 0, 0));
        c->hidePopup();
        orv::setUserSettingsPath(QString());
    }

    void recentFonts()
    {
        QTemporaryDir dir;
        orv::setUserSettingsPath(dir.filePath("user.ini"));
        const QStringList installed{"Alpha", "Beta", "Gamma", "Delta", "Eps", "Zeta", "Eta"};
        TfrFontComboBox c;
        c.PopulateList(installed);
        // There are no recent fonts, so MRUCount is −1 and the list has just the seven installed
        // fonts.
        QCOMPARE(c.MRUCount(), -1);
        QCOMPARE(c.count(), 7);
        // The entry of a font in the full list (below the recent ones).
        auto inFullList = [&c](const QString &name) {
            // Starting at MRUCount + 1 skips the recent entries, so the index returned is the
            // font's place in the full list.
            for (int i = c.MRUCount() + 1; i < c.count(); ++i)
                if (c.itemText(i) == name)
                    return i;
            return -1;
        };
        // The top entry chosen changes nothing.
        c.FontChosen(0);
        // Choosing entry 0 when there are no recent fonts adds none.
        QCOMPARE(c.MRUCount(), -1);
        // Five fonts chosen in turn give recent entries 0 to 4, with the last one, Zeta, on top.
        for (const char *f : {"Beta", "Gamma", "Delta", "Eps", "Zeta"})
            c.FontChosen(inFullList(f));
        QCOMPARE(c.MRUCount(), 4);
        QCOMPARE(c.itemText(0), QString("Zeta"));
        // A sixth font goes on top and the oldest goes.
        c.FontChosen(inFullList("Eta"));
        // Eta goes on top, and Beta, chosen first, falls out, leaving five.
        QStringList recent;
        for (int i = 0; i <= c.MRUCount(); ++i)
            recent << c.itemText(i);
        QCOMPARE(recent, QStringList({"Eta", "Zeta", "Eps", "Delta", "Gamma"}));
        // Choosing a recent font moves it up without a second entry.
        c.FontChosen(3);
        // Entry 3 was Delta; it moves to the top without being duplicated. The list holds 5 recent
        // plus 7 installed, which makes 12.
        recent.clear();
        for (int i = 0; i <= c.MRUCount(); ++i)
            recent << c.itemText(i);
        QCOMPARE(recent, QStringList({"Delta", "Eta", "Zeta", "Eps", "Gamma"}));
        QCOMPARE(c.count(), 12);
        // A recent font no longer installed disappears and its slot is cleared.
        TfrFontComboBox again;
        // The stored slots were Delta 0, Eta 1, Zeta 2, Eps 3 and Gamma 4. With Zeta and Gamma
        // gone, the list shows Delta, Eta and Eps, so MRUCount is 2.
        again.PopulateList({"Alpha", "Beta", "Delta", "Eps", "Eta"});
        QCOMPARE(again.MRUCount(), 2);
        QCOMPARE(again.itemText(0), QString("Delta"));
        QCOMPARE(again.itemText(2), QString("Eps"));
        auto s = orv::userSettings();
        // Slots keep their numbers: the slots of the missing fonts, 2 and 4, are emptied, and slot
        // 0 still holds Delta.
        QCOMPARE(s->value("Software/OrvReport/MRUFont/Font4").toString(), QString());
        QCOMPARE(s->value("Software/OrvReport/MRUFont/Font2").toString(), QString());
        QCOMPARE(s->value("Software/OrvReport/MRUFont/Font0").toString(), QString("Delta"));
        orv::setUserSettingsPath(QString());
    }

    // The font box names a family as the system does: a family several foundries make is
    // listed once, without the foundry the font list adds to tell them apart.
    void fontFamiliesAsTheSystemNamesThem()
    {
        QTemporaryDir dir;
        orv::setUserSettingsPath(dir.filePath("user.ini"));
        TfrFontComboBox c;
        // The two "C059" names collapse into one bare "C059", while the other names and their
        // order stay as given.
        c.PopulateList({"C059 [UKWN]", "C059 [URW]", "Liberation Sans", "Noto Sans CJK SC"});
        QStringList items;
        for (int i = 0; i < c.count(); ++i)
            items << c.itemText(i);
        QCOMPARE(items, QStringList({"C059", "Liberation Sans", "Noto Sans CJK SC"}));
        orv::setUserSettingsPath(QString());
    }

    // A designer inside a call that rebuilds the report forgets every object it knew.
    void nestedEditLeavesNothingBehind()
    {
        Harness h;
        TfrMemoView *m = h.memo("Memo1", {100, 100, 80, 20});
        h.b.band(0, btMasterData, "主项数据1", 0, 40);
        h.report.ShowProgress = false;
        // Main-session window on a report that has a band, with one move made so there is
        // something to undo before the nested run.
        h.open(true);
        dragFromTo(h.surface, {110, 110}, {130, 110});
        QCOMPARE(h.form->Model.UndoCount(), 1);
        Q_UNUSED(m);
        ScriptedPrompt prompt;
        // Any inner designer opened during the call gets one click on its surface and is accepted.
        prompt.expectModal([](QDialog *d) {
            auto *inner = qobject_cast<TfrDesignerForm *>(d);
            if (inner)
                dragFromTo(inner->DesignSurface, {30, 30}, {30, 30});
            return int(QDialog::Accepted);
        });
        // Inside RunReportCall the report is built and its first prepared page is opened for
        // editing, which shows the inner designer.
        h.form->RunReportCall([&] {
            QVERIFY(h.report.PrepareReport());
            h.report.EditPreparedPage(0);
        });
        QVERIFY(prompt.verifyDone());
        // Afterwards the outer window has no undo steps and no reference object. Undo then gives
        // no redo step, and the outer window's page and hooks are back.
        QCOMPARE(h.form->Model.UndoCount(), 0);
        QVERIFY(!h.form->Model.ReferenceObject);
        h.form->Undo();
        QCOMPARE(h.form->Model.RedoCount(), 0);
        QCOMPARE(h.form->DesignerPage, h.report.Pages()[0]);
        QVERIFY(EditorHooks.SelectedObjects);   // the outer window's own again
        QCOMPARE(h.form->Model.Page(), h.report.Pages()[0]);
    }

    // A template opened in a designer, one object moved, saved and loaded again builds the
    // same pages with that object moved; loaded and saved unchanged, identical ones.
    void templateRoundTrip()
    {
        // The source template comes from the directory the build passes in, and is only ever read.
        const QString source = QStringLiteral(ORV_REPORTS_SOURCE_DIR "/tongyong.frf");
        QTemporaryDir dir;
        TfrReport original;
        QVERIFY(original.LoadFromFile(source));
        const QList<QByteArray> before = buildSixtyLines(original);
        QVERIFY(before.size() >= 2);

        // A template loaded and saved unchanged must rebuild to byte-identical page streams.
        TfrReport same;
        QVERIFY(same.LoadFromFile(source));
        QVERIFY(same.SaveToFile(dir.filePath("same.frf")));
        TfrReport sameBack;
        QVERIFY(sameBack.LoadFromFile(dir.filePath("same.frf")));
        QCOMPARE(buildSixtyLines(sameBack), before);

        // Opened, moved and saved through the designer's own commands.
        Harness h;
        const QString file = dir.filePath("moved.frf");
        // A copy is edited, so the source stays untouched. The open dialog raised by command N19
        // is answered with the copy's path.
        QVERIFY(QFile::copy(source, file));
        h.open(true);
        ScriptedPrompt prompt;
        prompt.expectOpenFile(file);
        h.form->Action("N19")->trigger();
        QVERIFY(prompt.verifyDone());
        TfrView *title = h.report.FindObject("Memo1");
        QVERIFY(title);
        const QRect was = geometryOf(title);
        const QString text = title->Memo.join('|');
        // The grab point is 6 to the right of the top-left and 6 down, or half the height for
        // shorter objects: a height of 8 gives 4. This keeps the press inside the object.
        const QPoint at = was.topLeft() + QPoint(6, qMin(6, was.height() / 2));
        dragFromTo(h.surface, at, at + QPoint(16, 0));
        QCOMPARE(h.report.FindObject("Memo1")->Left, was.left() + 16);
        h.form->Action("N20")->trigger();   // the document has a name: nothing is asked
        QVERIFY(prompt.verifyDone());
        // Saving clears the modified flag. The window is then destroyed before the file is read
        // back.
        QVERIFY(!h.form->GetModified());
        h.form.reset();
        TfrReport moved;
        QVERIFY(moved.LoadFromFile(file));
        const QList<QByteArray> after = buildSixtyLines(moved);
        QCOMPARE(after.size(), before.size());
        int movedCopies = 0;
        // Pages are compared object by object. Any line that differs must belong to the moved
        // text, with its left edge larger by 16 and everything else equal.
        for (int i = 0; i < before.size(); ++i) {
            const QStringList a = preparedObjects(original, i), b = preparedObjects(moved, i);
            QCOMPARE(b.size(), a.size());
            for (int j = 0; j < a.size(); ++j) {
                if (a[j] == b[j])
                    continue;
                // Only the moved text differs, by the distance it was moved.
                QVERIFY2(a[j].endsWith(':' + text), qPrintable(a[j] + " / " + b[j]));
                QCOMPARE(b[j].section(',', 0, 0).toInt() - a[j].section(',', 0, 0).toInt(), 16);
                QCOMPARE(b[j].section(',', 1), a[j].section(',', 1));
                ++movedCopies;
            }
        }
        // At least one copy of the moved text must differ, so the move really reached the saved
        // file.
        QVERIFY(movedCopies >= 1);
    }

    // From a modal preview, F11's inspector takes a click and a typed value at once, as the
    // window system hands them over (a window it counts as blocked gets none of them).
    void inspectorFromThePreview()
    {
        QTemporaryDir dir;
        orv::setUserSettingsPath(dir.filePath("user.ini"));
        TfrReport r;
        // The report is prepared with one text. The preview is made application modal, as it would
        // be when shown from a modal caller.
        QVERIFY(prepareOneText(r, true));
        TfrPreviewForm preview;
        preview.setWindowModality(Qt::ApplicationModal);
        showPreview(preview, r);
        QVERIFY(QTest::qWaitForWindowExposed(&preview));

        // A modal run shows its window modal from the start, as exec() does.
        struct ModalPrompt : ScriptedPrompt {
            int runModal(QDialog *d) override
            {
                // The dialog is made modal before the base class runs it, so windows it blocks are
                // blocked from the start.
                d->setWindowModality(Qt::ApplicationModal);
                return ScriptedPrompt::runModal(d);
            }
        } prompt;
        int left = 0;
        bool inspectorAbove = false;
        // Inside the designer: select the first object, press F11, then click the inspector's Left
        // value, select it all, type 150 and press Return. Left is read before command N10 closes
        // the designer.
        prompt.expectModal([&](QDialog *d) {
            auto *designer = qobject_cast<TfrDesignerForm *>(d);
            if (!designer)
                return int(QDialog::Rejected);
            // Pending events are processed so the designer is laid out before keys are sent to it.
            QCoreApplication::processEvents();
            TfrView *v = designer->DesignerPage->Objects[0];
            designer->SelectObject(v->Name);
            QTest::keyClick(designer->windowHandle(), Qt::Key_F11);
            QCoreApplication::processEvents();
            TfrInspForm *insp = designer->Inspector;
            if (insp && insp->isVisible() && insp->windowHandle()) {
                // The inspector must be a tool window whose transient parent is the designer's
                // window.
                inspectorAbove = (insp->windowFlags() & Qt::Tool) == Qt::Tool
                                 && insp->windowHandle()->transientParent() == designer->windowHandle();
                // The click point lies 10 pixels into the value column and 4 pixels into the Left
                // row, mapped from the paint box into inspector coordinates.
                const int row = int(insp->RowNames.indexOf("Left"));
                const QPoint at = insp->PaintBox1->mapTo(insp, QPoint(insp->ValueColumnLeft + 10, row * insp->RowHeight + 4));
                QTest::mouseClick(insp->windowHandle(), Qt::LeftButton, {}, at);
                QTest::keyClick(insp->windowHandle(), Qt::Key_A, Qt::ControlModifier);
                // The three characters of "150" are typed one key at a time.
                for (const char c : QByteArray("150"))
                    QTest::keyClick(insp->windowHandle(), c);
                QTest::keyClick(insp->windowHandle(), Qt::Key_Return);
            }
            left = v->Left;
            designer->Action("N10")->trigger();
            return designer->result();
        });
        // The close asks whether to keep changes, and is answered No.
        prompt.expectMessage("保存变动?", QMessageBox::No, "确认");
        EngineMode = 1;
        // Ctrl+E in the preview opens the designer on the page. FormKeyDown reports the key as
        // handled.
        QVERIFY(preview.FormKeyDown(Qt::Key_E, Qt::ControlModifier));
        QVERIFY(prompt.verifyDone());
        QVERIFY(inspectorAbove);
        QCOMPARE(left, 150);
        orv::setUserSettingsPath(QString());
    }

    // The road of an operator: a document previewed, a page edited and kept, or not.
    void wholeRoad_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void wholeRoad()
    {
        QFETCH(bool, keep);
        QTemporaryDir dir;
        orv::setUserSettingsPath(dir.filePath("user.ini"));
        // The designer's grey-buttons option reaches the preview.
        TfrDesignerOptions o;
        // The option is saved to the temporary settings, and the preview built below reads it: its
        // first toolbar button shows grey when inactive.
        o.GrayButtons = true;
        o.Save();
        TfrReport r;
        QVERIFY(prepareOneText(r, true));
        TfrPreviewForm preview;
        showPreview(preview, r);
        QVERIFY(preview.findChildren<TfrTBButton *>().first()->GrayedInactive());

        ScriptedPrompt prompt;
        // Only a designer dialog is handled; any other dialog is rejected.
        prompt.expectModal([&](QDialog *d) {
            auto *designer = qobject_cast<TfrDesignerForm *>(d);
            if (!designer)
                return int(QDialog::Rejected);
            // The checks run in a lambda called at once, so a failing QCOMPARE leaves only the
            // lambda and the callback still returns the dialog's result.
            [&] {
                QCOMPARE(designer->windowTitle(), QString("设计器 - Untitled"));
                TfrPage *page = designer->DesignerPage;
                QVERIFY(page && page->Objects.size() == 1);
                TfrView *v = page->Objects[0];
                // The text starts at 54. A drag of 100 to the right leaves it at 154, and the left
                // margin is set to 90 before N10 closes.
                QCOMPARE(v->Left, 54);
                const QPoint at(v->Left + 6, v->Top + 6);
                dragFromTo(designer->DesignSurface, at, at + QPoint(100, 0));
                QCOMPARE(v->Left, 154);
                // Only when ORV_DESIGNER_SNAPSHOT names a file is a picture of the designer saved
                // there.
                if (!qEnvironmentVariableIsEmpty("ORV_DESIGNER_SNAPSHOT"))
                    designer->grab().save(qEnvironmentVariable("ORV_DESIGNER_SNAPSHOT"));
                page->MarginLeft = 90;
                designer->Action("N10")->trigger();
            }();
            return designer->result();
        });
        // The keep column decides the answer to the question about keeping changes.
        prompt.expectMessage("保存变动?", keep ? QMessageBox::Yes : QMessageBox::No, "确认");
        EngineMode = 1;
        QVERIFY(preview.FormKeyDown(Qt::Key_E, Qt::ControlModifier));
        QVERIFY(prompt.verifyDone());
        // Closing the designer removes its hooks, and EngineMode is left at the 1 it was set to.
        QVERIFY(!EditorHooks.BeforeChange);
        QCOMPARE(EngineMode, quint8(1));

        TfrEMFPages *pages = preview.Pages();
        QVERIFY(pages);
        // The prepared page takes the new margin and position only when the changes were kept.
        // Otherwise it still shows 54 for both.
        QCOMPARE(pages->GetPage(0)->MarginLeft, keep ? 90 : 54);
        pages->FreePageObjects(0);
        pages->ObjectsToPage(0);
        QCOMPARE(pages->GetPage(0)->Page->Objects[0]->Left, keep ? 154 : 54);
        // What a print draws: the text moved by 100 units (about 78 points) or not at all.
        const QString pdf = dir.filePath("page.pdf");
        {
            // The preview hands its pages back before printing. The PDF target exists only in this
            // block, so it is gone before the file is read.
            preview.ReturnPages();
            TfrPdfTarget target(pdf);
            QVERIFY(PrintPreparedReport(r, {}, target));
        }
        QCOMPARE(r.EMFPages().Count(), 1);
        // The left edge of each word is read from the PDF. On failure, all the words found are
        // listed.
        const QHash<QString, double> words = pdfWordLefts(pdf);
        QVERIFY2(words.contains("ABCDEF"), qPrintable(QStringList(words.keys()).join(',')));
        const double x = words.value("ABCDEF");
        // (54 + 2) × 72 / 93 × 1.015 is about 44.0 points. A 100-unit move adds about 78.6 points,
        // so a kept edit must lie beyond 104, and an unkept one within 10 of 44.
        const double unmoved = (54 + 2) * 72.0 / 93 * 1.015;   // left plus the text gap, in points
        if (keep)
            QVERIFY2(x > unmoved + 60, qPrintable(QString::number(x)));
        else
            QVERIFY2(qAbs(x - unmoved) < 10, qPrintable(QString::number(x)));
        orv::setUserSettingsPath(QString());
    }
};

// QTEST_MAIN supplies main, creates the application and runs every slot. The moc include is needed
// because the Q_OBJECT class lives in this file.
QTEST_MAIN(TstDesignerForm)
#include "tst_designerform.moc"
