// Designer benchmark: a page of 500 (and 2,000) text objects, all selected and
// dragged by 200 hand-built mouse moves. Prints the median and 95th percentile of
// the time per move (handler and repaint) for Selection 1 and 0, their ratio to one
// full repaint, the time of undoing the drag, and the time from opening a 1 MB
// template to the designer's first paint. Then the designer's own open and save
// commands on that template beside the engine's load and save of the same file (the
// floor: the commands add the page switch, the redraw and the document state), with the
// disk's flush latency, and the data dictionary editor opened on 5,000 variables; the
// object inspector's refill after selecting 500 objects (against working out its rows
// alone), and one keystroke into a 2,000-line script with the whole-text rebuild of its
// highlighting (against a frame of 16.7 ms).
// Figures only; nothing is asserted.
#include "report/designer/frdesignerform.h"
#include "report/designer/frdesignerpage.h"
#include "report/designer/frdesignersession.h"
#include "report/designer/frdictform.h"
#include "report/designer/frinspectorbinding.h"
#include "report/designer/frsyntaxmemo.h"
#include "report/engine/frdictionary.h"
#include "report/engine/frglobals.h"
#include "report/engine/frmemo.h"
#include "report/engine/frprinter.h"
#include "report/engine/frreport.h"

#include "common/prompt.h"
#include "common/settings.h"

#include "benchdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSaveFile>
#include <QTreeWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds a mouse event with its global position mapped from the widget and delivers it through
// sendEvent, so the handler has finished before the caller stops the timer.
void send(QWidget *w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Clears the report and lays the memos out on one new page in rows of 20, 34 units apart across
// and 9 down. Memo 26 (i = 25) sits at 40 + 5 × 34 = 210, 40 + 1 × 9 = 49. At 30 × 8 each,
// neighbours leave gaps of 4 and 1.
void fillPage(TfrReport &report, int count)
{
    report.Clear();
    TfrPage *page = report.Pages()[report.Pages().Add()];
    for (int i = 0; i < count; ++i) {
        auto *m = new TfrMemoView;
        m->Name = QStringLiteral("Memo%1").arg(i + 1);
        m->SetBounds(40 + (i % 20) * 34, 40 + (i / 20) * 9, 30, 8);
        m->Memo = QStringList{QStringLiteral("行%1").arg(i + 1)};
        m->FrameTyp = 15;
        page->Add(m);
    }
}

// Nearest rank on a sorted copy: the index is p × (n − 1) + 0.5, truncated and capped at n − 1.
// For 200 moves at p = 0.95 that is 189.55, so index 189. An empty vector gives 0.
double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[size_t(std::min<double>(v.size() - 1, p * (v.size() - 1) + 0.5))];
}

void dragRun(int count, int selection)
{
    TfrReport report;
    fillPage(report, count);
    // CurrentReport points at this local report while the form lives and is set back to nullptr
    // before the report goes out of scope.
    CurrentReport = &report;
    TfrDesignerForm form(false);
    form.setWindowState(Qt::WindowNoState);   // a fixed size, not the screen's
    form.resize(1200, 900);
    form.show();
    QCoreApplication::processEvents();
    form.Model.Options.Selection = selection;
    form.Model.Options.GridAlign = false;
    TfrDesignerPage *surface = form.DesignSurface;

    QElapsedTimer t;
    std::vector<double> full;
    // Twenty full repaints (objects painted, then the widget repainted). Their median is the
    // baseline that each move is divided by.
    for (int i = 0; i < 20; ++i) {
        t.start();
        surface->PaintPageObjects();
        surface->repaint();
        full.push_back(t.nsecsElapsed() / 1e6);
    }
    form.SelectAll();
    QCoreApplication::processEvents();
    const QPoint start(45, 44);   // inside the first object
    // The cursor is placed over the object by a buttonless move before the press, as a real mouse
    // reaches it.
    send(surface, QEvent::MouseMove, start, Qt::NoButton, {});
    send(surface, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    std::vector<double> moves;
    for (int i = 1; i <= 200; ++i) {
        // Offsets run i % 40 across and i / 40 down, so the 200 moves cover 0..39 by 0..5. Each
        // point differs from the one before: i = 41 gives (1, 1).
        const QPoint p = start + QPoint(i % 40, i / 40);
        t.start();
        // During a drag a move carries no button of its own, only the held left button in buttons.
        send(surface, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        surface->repaint();
        moves.push_back(t.nsecsElapsed() / 1e6);
    }
    // 200 % 40 = 0 and 200 / 40 = 5, so the release lands on the last move's point.
    send(surface, QEvent::MouseButtonRelease, start + QPoint(200 % 40, 5), Qt::LeftButton, {});
    QCoreApplication::processEvents();
    t.start();
    // One undo, timed with its repaint, reverts the whole drag of every selected object.
    form.Undo();
    surface->repaint();
    const double undo = t.nsecsElapsed() / 1e6;
    const double fullMedian = percentile(full, 0.5);
    std::printf("%5d objects, Selection %d: move median %7.2f ms, p95 %7.2f ms; full repaint %7.2f ms "
                "(median move / full %.2f); undo of the drag %7.2f ms\n",
                count, selection, percentile(moves, 0.5), percentile(moves, 0.95), fullMedian,
                fullMedian > 0 ? percentile(moves, 0.5) / fullMedian : 0.0, undo);
    form.hide();
    CurrentReport = nullptr;
}

// Answers the open dialog with one file and shows nothing else.
class BenchPrompt : public orv::Prompt {
public:
    // The same path is returned to both the open and the save dialog.
    QString file;
    Button message(QWidget *, const QString &, const QString &, Icon, Buttons, Button) override
    {
        // Every message box is answered No without being shown, so no question stalls the timed
        // commands.
        return QMessageBox::No;
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &, const QString &) override
    {
        return file;
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return file; }
    int runModal(QDialog *) override { return 0; }
    bool openExternal(const QString &) override { return false; }
};

double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }

// The median time of a small file written and committed (QSaveFile syncs it to the disk).
double flushLatencyMs(const QString &dir)
{
    std::vector<double> t;
    QElapsedTimer timer;
    for (int i = 0; i < 20; ++i) {
        timer.start();
        QSaveFile f(dir + QStringLiteral("/flush.tmp"));
        f.open(QIODevice::WriteOnly);
        f.write("x");
        f.commit();
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(t);
}

// The designer's open and save commands against the engine's own load and save of the file.
void commandsRun(const QString &file, const QString &dir)
{
    constexpr int runs = 9;
    QElapsedTimer t;
    std::vector<double> engineLoad, engineSave, designerOpen, designerSave;
    // A new TfrReport for each of the nine runs, so every load starts from an empty report.
    for (int i = 0; i < runs; ++i) {
        TfrReport r;
        t.start();
        r.LoadFromFile(file);
        engineLoad.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        r.SaveToFile(dir + QStringLiteral("/engine.frf"));
        engineSave.push_back(t.nsecsElapsed() / 1e6);
    }
    BenchPrompt prompt;
    // The prompt answers the dialogs of the designer's commands and is uninstalled before it goes
    // out of scope.
    orv::Prompt::install(&prompt);
    TfrReport report;
    // The form opens on a report of one empty page, and the first timed open replaces it with the
    // template.
    report.Pages().Add();
    CurrentReport = &report;
    {
        TfrDesignerForm form(true);
        form.setWindowState(Qt::WindowNoState);
        form.resize(1200, 900);
        form.show();
        QCoreApplication::processEvents();
        const QString copy = dir + QStringLiteral("/designer.frf");
        // QFile::copy does not overwrite, so the old copy is removed first. The designer saves
        // into the copy and leaves the template as it was.
        QFile::remove(copy);
        QFile::copy(file, copy);
        prompt.file = copy;
        for (int i = 0; i < runs; ++i) {
            // Each open starts unmodified and each save starts modified, so every iteration runs
            // the same path.
            form.SetModified(false);
            t.start();
            form.FileBtn2Click();
            // The repaint is inside the timing, so an open counts up to the first paint.
            form.DesignSurface->repaint();
            designerOpen.push_back(t.nsecsElapsed() / 1e6);
            form.SetModified(true);
            t.start();
            form.FileBtn3Click();
            designerSave.push_back(t.nsecsElapsed() / 1e6);
        }
        form.hide();
    }
    orv::Prompt::install(nullptr);
    CurrentReport = nullptr;
    const double load = median(engineLoad), save = median(engineSave);
    std::printf("1 MB template, medians of %d: engine load %.1f ms, designer open (load, page switch, first "
                "paint) %.1f ms, ratio %.2f; engine save %.1f ms, designer save %.1f ms, ratio %.2f; "
                "flush latency of the disk %.2f ms\n",
                runs, load, median(designerOpen), load > 0 ? median(designerOpen) / load : 0.0, save,
                median(designerSave), save > 0 ? median(designerSave) / save : 0.0, flushLatencyMs(dir));
}

// The data dictionary editor on 5,000 variables in 50 categories: opened (copies made,
// tree filled) and the last variable selected, against filling a tree widget of the same
// nodes by hand (the floor).
void dictionaryRun()
{
    TfrReport report;
    CurrentReport = &report;
    TfrVariables &v = report.Dictionary().Variables;
    // A name with a leading space marks a category; the floor below turns it into a top-level item
    // and the following 100 variables into its children. That makes 5,050 entries, 5,000 of them
    // variables.
    for (int c = 0; c < 50; ++c) {
        v.SetValue(QStringLiteral(" Category%1").arg(c + 1), QString());
        for (int i = 0; i < 100; ++i)
            v.SetValue(QStringLiteral("Variable%1").arg(c * 100 + i + 1), QStringLiteral("%1+1").arg(i));
    }
    QElapsedTimer t;
    std::vector<double> floor, open;
    for (int i = 0; i < 7; ++i) {
        t.start();
        {
            QTreeWidget tree;
            QTreeWidgetItem *category = nullptr;
            for (int k = 0; k < v.Count(); ++k) {
                const QString name = v.GetName(k);
                if (name.startsWith(QLatin1Char(' ')))
                    category = new QTreeWidgetItem(&tree, {name.mid(1)});
                else
                    new QTreeWidgetItem(category, {name});
            }
            tree.expandAll();
            // Item 49, child 99 is the last variable of the last category, Variable5000, so
            // selecting it walks to the end of the tree.
            tree.setCurrentItem(tree.topLevelItem(49)->child(99));
        }
        floor.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        {
            // The form is built and destroyed inside the timed scope, so the figure covers opening
            // and closing.
            TfrDictForm form(report.Dictionary());
            form.VarTree->setCurrentItem(form.VarTree->topLevelItem(49)->child(99));
        }
        open.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("dictionary editor on 5,000 variables in 50 categories: opened and closed in %.1f ms (median of 7); "
                "the same tree filled by hand %.1f ms, ratio %.2f\n",
                median(open), median(floor), median(floor) > 0 ? median(open) / median(floor) : 0.0);
    CurrentReport = nullptr;
}

// Starts at 2,000 objects and grows the count by half until the saved file reaches 1 MiB: 2,000,
// then 3,000, 4,500 and so on. fillPage clears the page each time, and the file is rewritten.
QString bigTemplate(const QString &dir, int *objects)
{
    TfrReport big;
    int count = 2000;
    const QString file = dir + QStringLiteral("/big.frf");
    for (;;) {
        fillPage(big, count);
        big.SaveToFile(file);
        if (QFileInfo(file).size() >= 1024 * 1024)
            break;
        count = count * 3 / 2;
    }
    *objects = count;
    return file;
}

void openRun(const QString &dir)
{
    int count = 0;
    // The template is built before the timer starts, so only loading, showing and the first paint
    // are counted.
    const QString file = bigTemplate(dir, &count);
    QElapsedTimer t;
    t.start();
    TfrReport report;
    report.LoadFromFile(file);
    CurrentReport = &report;
    TfrDesignerForm form(false);
    form.setWindowState(Qt::WindowNoState);   // a fixed size, not the screen's
    form.resize(1200, 900);
    form.show();
    form.DesignSurface->repaint();
    QCoreApplication::processEvents();
    std::printf("open a %lld-byte template (%d objects) up to the first paint: %.1f ms\n",
                QFileInfo(file).size(), count, t.nsecsElapsed() / 1e6);
    CurrentReport = nullptr;
}
void inspectorRun(int count)
{
    TfrReport report;
    fillPage(report, count);
    CurrentReport = &report;
    TfrDesignerForm form(false);
    form.setWindowState(Qt::WindowNoState);
    form.resize(1200, 900);
    form.show();
    QCoreApplication::processEvents();
    form.SelectAll();
    QElapsedTimer t;
    std::vector<double> refill, rows;
    for (int i = 0; i < 20; ++i) {
        t.start();
        // RefreshInspector is timed first and FillInspectorRows second, on the same selection and
        // page, so their difference is what the refill adds to working out the rows.
        form.RefreshInspector();
        refill.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        const TfrInspectorContent c = FillInspectorRows(form.Model.SelectedObjects(), form.Model.Page(), 0, 0);
        rows.push_back(t.nsecsElapsed() / 1e6);
        // Reading the rows keeps the floor computation in use.
        if (c.Rows.empty())
            std::printf("no rows\n");
    }
    std::printf("inspector refill, %d objects selected: median %7.2f ms, p95 %7.2f ms; the rows alone "
                "(descriptors and values of every object, the floor) median %7.2f ms\n",
                count, percentile(refill, 0.5), percentile(refill, 0.95), percentile(rows, 0.5));
    CurrentReport = nullptr;
}

void keystrokeRun(int lines)
{
    // "begin", then body lines until the list holds lines − 1, then "end": 1,998 body lines for
    // 2,000.
    QStringList script{QStringLiteral("begin")};
    for (int i = 0; script.size() < lines - 1; ++i)
        script << QStringLiteral("  if [数量%1] > 10 then s := 'x' + IntToStr(%1); { 注释 } // line").arg(i);
    script << QStringLiteral("end");
    TfrSyntaxMemo memo;
    memo.resize(700, 500);
    memo.show();
    memo.SetLines(script);
    // lines / 2 places the caret halfway through the script, 1,000 for 2,000 lines.
    memo.MoveCaret(3, lines / 2);
    QCoreApplication::processEvents();
    QElapsedTimer t;
    std::vector<double> keys, rebuild;
    for (int i = 0; i < 50; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        t.start();
        // Delivered through sendEvent and followed by a synchronous viewport repaint, so the edit,
        // the highlighting and the paint all fall inside the timing.
        QApplication::sendEvent(&memo, &press);
        memo.viewport()->repaint();
        keys.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        // The whole-text rebuild is timed apart on the script as it stands after each keystroke.
        const QStringList map = RebuildSyntaxMap(memo.Code().RawLines(), 0);
        rebuild.push_back(t.nsecsElapsed() / 1e6);
        if (map.isEmpty())
            std::printf("no map\n");
    }
    std::printf("one keystroke into a %d-line script (edit, whole-text highlighting, repaint): median %7.2f ms, "
                "p95 %7.2f ms; the whole-text highlighting alone %7.2f ms; a frame is 16.7 ms\n",
                lines, percentile(keys, 0.5), percentile(keys, 0.95), percentile(rebuild, 0.5));
}
} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is built, so the windows run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orv::bench::printSetting("a drag against one full repaint of the page (a move repaints at most that); the "
                             "inspector's refill against working out its rows alone; a keystroke against a frame "
                             "of 16.7 ms");
    QTemporaryDir dir;
    // Settings go to the temporary directory, so the run leaves the user's own file alone.
    orv::setUserSettingsPath(dir.filePath(QStringLiteral("user.ini")));
    InitReportPrinter(std::make_unique<TfrNoPrinters>());
    frInitEngine();
    frRegisterDesigner();
    // Four drags: 500 and 2,000 objects, each with Selection 1 and then 0.
    for (int count : {500, 2000})
        for (int selection : {1, 0})
            dragRun(count, selection);
    openRun(dir.path());
    int objects = 0;
    // A second bigTemplate call rewrites the template that openRun also built.
    commandsRun(bigTemplate(dir.path(), &objects), dir.path());
    dictionaryRun();
    inspectorRun(500);
    keystrokeRun(2000);
    return 0;
}
