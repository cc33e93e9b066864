// The designer's editing layer without a window: formatting by Tag, the alignment
// palette, the neighbour step, snapping, placement, group and single resizing,
// undo and redo, the clipboard and paste placement.
#include "../engine/templatebuilder.h"

#include "report/designer/frdesignmodel.h"
#include "report/designer/frdesignersession.h"
#include "report/engine/frband.h"
#include "report/engine/frglobals.h"
#include "report/engine/frprinter.h"
#include "report/engine/frstream.h"
#include "report/engine/frutils.h"

#include "common/settings.h"

#include <QtTest>

using orv::test::TemplateBuilder;

namespace {
// A report with one A4 page, designed by a model.
struct Fixture {
    // The report is declared before the builder so that it already exists when b{report} is
    // initialised, since members are built in declaration order.
    TfrReport report;
    TemplateBuilder b{report};
    TfrDesignModel m;
    // Counts calls of the model's Changed callback. Tests compare it with zero to tell whether an
    // edit marked the report as changed.
    int changes = 0;
    // Adds one page, points the global CurrentReport at this report and makes the model edit page
    // 0, with Changed counting into changes.
    Fixture()
    {
        b.page();
        CurrentReport = &report;
        m.Changed = [this] { ++changes; };
        m.SetPage(report.Pages()[0], 0);
    }
    // Resets the model before the report it edits is destroyed. CurrentReport is cleared only if
    // it still points here, so a value another test put there is left as it is.
    ~Fixture()
    {
        m.Reset();
        if (CurrentReport == &report)
            CurrentReport = nullptr;
    }
    TfrPage &page() { return *report.Pages()[0]; }
    // Object names of page 0 in list order, which is the z-order the tests check.
    QStringList names() const
    {
        QStringList n;
        for (TfrView *v : report.Pages()[0]->Objects)
            n << v->Name;
        return n;
    }
    // Replaces the selection with the given views in the given order, then recomputes the
    // selection frame. The order matters because the last selected object is the alignment
    // reference and sets AnchorIndex.
    void select(std::initializer_list<TfrView *> views)
    {
        m.UnselectAll();
        for (TfrView *v : views)
            m.Select(v, true);
        m.ComputeSelectionFrame();
    }
};
} // namespace

class TstDesignModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InitReportPrinter(std::make_unique<TfrNoPrinters>());
        frEnsureGlobals();
        frInstallEngineHooks();
    }

    // Resets the designer session before each test, so last-used attributes set by one row do not
    // carry over to the next.
    void init() { frDesignerSession() = DesignerSession(); }

    // Each formatting Tag over a band, a text and a line: bands are never touched, text
    // commands leave the line alone, and the attribute new objects take follows.
    void doClickTags_data()
    {
        // memoAfter and lineAfter are property=value pairs read back from the text and the line.
        // An empty lineAfter means the line must stay unchanged, and an empty lastAfter means no
        // last-used attribute is checked.
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("memoAfter");   // property=value of the text object
        QTest::addColumn<QString>("lineAfter");
        QTest::addColumn<QString>("lastAfter");   // the last-used attribute
        QTest::newRow("top frame on") << 1 << true << "" << "FrameTyp=8" << "FrameTyp=12" << "";
        QTest::newRow("all frames") << 20 << false << "" << "FrameTyp=15" << "FrameTyp=15" << "FrameTyp=15";
        QTest::newRow("width 2,5") << 6 << false << "2,5" << "FrameWidth=2.5" << "FrameWidth=2.5" << "LineWidth=2.5";
        QTest::newRow("dash-dot") << 28 << false << "" << "FrameStyle=3" << "FrameStyle=3" << "";
        QTest::newRow("font name") << 7 << false << "Courier New" << "Font=Courier New" << "" << "FontName=Courier New";
        QTest::newRow("font size") << 8 << false << "14" << "Size=14" << "" << "FontSize=14";
        QTest::newRow("bold") << 9 << true << "" << "Style=2" << "" << "FontStyle=2";
        QTest::newRow("centre") << 13 << false << "" << "Alignment=2" << "" << "Adjust=2";
        QTest::newRow("justify") << 22 << false << "" << "Alignment=3" << "" << "Adjust=3";
        QTest::newRow("rotated") << 14 << true << "" << "Alignment=4" << "" << "Adjust=4";
    }
    void doClickTags()
    {
        QFETCH(int, tag);
        QFETCH(bool, down);
        QFETCH(QString, text);
        QFETCH(QString, memoAfter);
        QFETCH(QString, lineAfter);
        QFETCH(QString, lastAfter);
        Fixture f;
        // The band is selected together with the others, and its frame type and width must come
        // through unchanged.
        TfrBandView *band = f.b.band(0, btMasterData, "主项数据1", 100, 40);
        TfrMemoView *memo = f.b.memo(0, "Memo1", {20, 110, 100, 20}, {"甲"});
        TfrLineView *line = f.b.line(0, "Line1", {20, 200, 100, 0});
        const quint16 bandType = band->FrameTyp;
        f.select({band, memo, line});
        TfrCommandInput in;
        in.Down = down;
        in.Text = text;
        // Down carries the state of a toggle button and Text a typed value such as "2,5" or
        // "Courier New".
        f.m.DoClick(tag, in);
        QCOMPARE(band->FrameTyp, bandType);
        QCOMPARE(band->FrameWidth, 1.0);
        // Reads back the named property and returns key=value, so it equals the expectation only
        // when the property has that value. An empty expectation gives an empty string, which
        // always matches. m is dereferenced only for font and alignment keys, which appear only in
        // the memo column.
        auto describe = [](TfrView *v, const QString &what) -> QString {
            if (what.isEmpty())
                return QString();
            const QString key = what.section('=', 0, 0);
            auto *m = dynamic_cast<TfrMemoView *>(v);
            QString value;
            if (key == "FrameTyp") value = QString::number(v->FrameTyp);
            else if (key == "FrameWidth") value = QString::number(v->FrameWidth);
            else if (key == "FrameStyle") value = QString::number(v->FrameStyle);
            else if (key == "Font") value = m->Font.Name;
            else if (key == "Size") value = QString::number(m->Font.Size);
            else if (key == "Style") value = QString::number(FontStylesToInt(m->Font.Style));
            else if (key == "Alignment") value = QString::number(m->Alignment);
            return key + '=' + value;
        };
        QCOMPARE(describe(memo, memoAfter), memoAfter);
        QCOMPARE(describe(line, lineAfter), lineAfter);
        // With no expectation for the line, a text-only command must leave the line's width at
        // 1.0.
        if (lineAfter.isEmpty())
            QCOMPARE(line->FrameWidth, 1.0);
        // Last holds the attributes that newly inserted objects take.
        const TfrLastAttributes &last = frDesignerSession().Last;
        const QString key = lastAfter.section('=', 0, 0);
        QString value;
        if (key == "FrameTyp") value = QString::number(last.FrameTyp);
        else if (key == "LineWidth") value = QString::number(last.LineWidth);
        else if (key == "FontName") value = last.FontName;
        else if (key == "FontSize") value = QString::number(last.FontSize);
        else if (key == "FontStyle") value = QString::number(last.FontStyle);
        else if (key == "Adjust") value = QString::number(last.Adjust);
        if (!key.isEmpty())
            QCOMPARE(key + '=' + value, lastAfter);
        // One command over three objects is a single undo step.
        QCOMPARE(f.m.UndoCount(), 1);
    }

    // A value the field cannot read changes nothing and records no step.
    void doClickUnreadable()
    {
        // Tags 8 and 6 are the font size and frame width commands from the rows above. Text that
        // cannot be read as a number throws EfrConversionError, and the size stays 10, the width
        // stays 1.0, and no step is recorded.
        Fixture f;
        TfrMemoView *memo = f.b.memo(0, "Memo1", {20, 110, 100, 20});
        f.select({memo});
        TfrCommandInput in;
        in.Text = "十";
        QVERIFY_THROWS_EXCEPTION(EfrConversionError, f.m.DoClick(8, in));
        in.Text = "宽";
        QVERIFY_THROWS_EXCEPTION(EfrConversionError, f.m.DoClick(6, in));
        QCOMPARE(memo->Font.Size, 10);
        QCOMPARE(memo->FrameWidth, 1.0);
        QCOMPARE(f.m.UndoCount(), 0);
    }

    // A refused or empty edit leaves no step and no changed mark however often it is
    // tried, by each way an edit reaches the objects; allowed, it is one step undo takes back.
    void refusedEditsLeaveNoStep_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("fill, designer restriction") << "designer";
        QTest::newRow("fill, object restriction") << "object";
        QTest::newRow("fill on a band") << "band";
        QTest::newRow("fill already there") << "same";
        QTest::newRow("pop-up, object restriction") << "popup";
        QTest::newRow("Alt push, already touching") << "push";
    }
    void refusedEditsLeaveNoStep()
    {
        QFETCH(QString, path);
        Fixture f;
        TfrBandView *band = f.b.band(0, btMasterData, "主项数据1", 300, 40);
        TfrMemoView *memo = f.b.memo(0, "Memo1", {100, 100, 50, 20});
        TfrMemoView *right = f.b.memo(0, "Right", {150, 100, 50, 20});
        // The fill colour every path tries to apply.
        const qint32 red = 0x0000FF;
        // The designer's hooks, as the window installs them: the engine's pop-up commands go
        // through BeforeChange and AfterChange.
        EditorHooks.SelectedObjects = [&f] { return f.m.SelectedObjects(); };
        EditorHooks.BeforeChange = [&f] { f.m.BeginEdit(); };
        EditorHooks.AfterChange = [&f] { f.m.CommitEdit(); };
        // "popup" applies the fill through ApplyToSelection with a restriction flag, as the
        // engine's pop-up does. "push" pushes the memo against its right neighbour with Alt. The
        // other paths send fill command 5 with the colour.
        auto tryEdit = [&] {
            TfrCommandInput in;
            in.Color = red;
            if (path == "popup")
                ApplyToSelection(memo, frrfDontModify, [red](TfrView *v) { v->FillColor = red; });
            else if (path == "push")
                QVERIFY(f.m.NeighbourStep(1, true));
            else
                f.m.DoClick(5, in);
        };
        // Only the band path selects the band, so that the fill is refused on a band; every other
        // path works on the memo.
        f.select({path == "band" ? static_cast<TfrView *>(band) : memo});
        if (path == "designer")
            f.m.DesignerRestrictions = frdrDontModifyObj;
        if (path == "object" || path == "popup")
            memo->Restrictions = frrfDontModify;
        // The memo already has the colour, so the edit changes nothing.
        if (path == "same")
            memo->FillColor = red;
        // Tried three times, so that a refused try leaving an edit open or a step behind would
        // show up in the checks below.
        for (int i = 0; i < 3; ++i)
            tryEdit();
        QCOMPARE(f.m.UndoCount(), 0);
        QCOMPARE(f.changes, 0);
        QCOMPARE(band->FillColor, clTransparent);
        // The memo at 100 with width 50 already ends at Right's left edge of 150, so the push path
        // must not move it.
        QCOMPARE(memo->Left, 100);
        QVERIFY(!f.m.EditOpen());

        // Allowed, the same edit is one step.
        f.m.DesignerRestrictions = 0;
        memo->Restrictions = 0;
        memo->FillColor = clTransparent;
        // Moves Right to 180, which gives the push 30 pixels: the memo's left becomes 180 - 50 =
        // 130.
        right->Left = 180;
        f.select({memo});
        tryEdit();
        QCOMPARE(f.m.UndoCount(), 1);
        QVERIFY(f.changes > 0);
        QVERIFY(memo->FillColor == red || memo->Left == 130);
        QVERIFY(f.m.Undo());
        QCOMPARE(f.page().FindObject("Memo1")->FillColor, clTransparent);
        QCOMPARE(f.page().FindObject("Memo1")->Left, 100);
        // Restores empty hooks so that later tests do not call into this test's fixture after it
        // is gone.
        EditorHooks = TfrEditorHooks();
    }

    // An edit begun on objects that are not selected, and on the page's script, is kept
    // and undone as one step; an edit with nothing changed leaves nothing.
    void editStepBeyondTheSelection()
    {
        Fixture f;
        TfrMemoView *a = f.b.memo(0, "A", {0, 0, 10, 10});
        TfrMemoView *b = f.b.memo(0, "B", {0, 20, 10, 10});
        f.select({a});
        // B is listed for the edit although only A is selected. Going by this test's heading, the
        // true argument takes in the page's script as well.
        f.m.BeginEdit({b}, true);
        // Nothing changed between BeginEdit and CommitEdit, so the commit reports false and
        // Changed is not called.
        QVERIFY(!f.m.CommitEdit());
        QCOMPARE(f.changes, 0);
        f.m.BeginEdit({b}, true);
        b->Tag = "[价格]";
        f.page().Script = QStringList{"begin", "end"};
        QVERIFY(f.m.CommitEdit());
        QCOMPARE(f.m.UndoCount(), 1);
        QVERIFY(f.m.Undo());
        // B is looked up again by name rather than through the old pointer, as moveUndoRedo also
        // re-reads objects after an undo.
        QCOMPARE(f.page().FindObject("B")->Tag, QString());
        QVERIFY(f.page().Script.isEmpty());
        QVERIFY(f.m.Redo());
        QCOMPARE(f.page().FindObject("B")->Tag, QString("[价格]"));
        QCOMPARE(f.page().Script, QStringList({"begin", "end"}));
    }

    void alignmentPalette_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QList<int>>("lefts");
        QTest::addColumn<QList<int>>("expected");
        // Command 4 keeps the outermost two lefts and moves the middle one halfway between them.
        // In left order, 100, 9000 and 20000 give (100 + 20000) / 2 = 10050 for the middle object.
        QTest::newRow("spread three") << 4 << QList<int>{0, 10, 100} << QList<int>{0, 50, 100};
        QTest::newRow("spread two does nothing") << 4 << QList<int>{0, 10} << QList<int>{0, 10};
        QTest::newRow("spread negative") << 4 << QList<int>{-100, -10, 20} << QList<int>{-100, -40, 20};
        QTest::newRow("spread out of order") << 4 << QList<int>{100, 0, 10} << QList<int>{100, 0, 50};
        // On equal keys the later object comes first, so the earlier one is the inner one.
        QTest::newRow("spread with a tie") << 4 << QList<int>{0, 0, 90} << QList<int>{45, 0, 90};
        QTest::newRow("spread past 9999") << 4 << QList<int>{20000, 9000, 100} << QList<int>{20000, 10050, 100};
        // The reference is the last selected object.
        QTest::newRow("left edges") << 1 << QList<int>{30, 60, 90} << QList<int>{90, 90, 90};
        QTest::newRow("right edges") << 5 << QList<int>{30, 60, 70} << QList<int>{70, 70, 70};
    }
    void alignmentPalette()
    {
        QFETCH(int, command);
        QFETCH(QList<int>, lefts);
        QFETCH(QList<int>, expected);
        Fixture f;
        std::vector<TfrView *> views;
        for (int i = 0; i < lefts.size(); ++i) {
            TfrView *v = f.b.memo(0, QString("Memo%1").arg(i + 1), {lefts[i], 10 + 30 * i, 20, 20});
            views.push_back(v);
            f.m.Select(v, true);
        }
        f.m.ComputeSelectionFrame();
        // Align gets the page size in pixels along with the command.
        f.m.Align(command, QSize(758, 1071));
        QList<int> after;
        for (TfrView *v : views)
            after << v->Left;
        QCOMPARE(after, expected);
        // A step is recorded only when there is enough to act on: three objects for spreading and
        // two for aligning. Spreading two objects records nothing.
        QCOMPARE(f.m.UndoCount(), lefts.size() >= (command == 4 ? 3 : 2) ? 1 : 0);
    }

    // With a band selected, the objects inside it are laid side by side from the margin.
    void alignBandBranch()
    {
        Fixture f;
        // The band spans tops 100 to 140. B, with top 105, lies inside it and moves without being
        // selected. C, with top 300, lies outside and stays.
        TfrBandView *band = f.b.band(0, btMasterData, "主项数据1", 100, 40);
        TfrMemoView *a = f.b.memo(0, "A", {300, 110, 50, 20});
        TfrMemoView *b = f.b.memo(0, "B", {100, 105, 40, 20});
        TfrMemoView *outside = f.b.memo(0, "C", {10, 300, 40, 20});
        f.select({band, a});
        QVERIFY(f.m.Align(1, QSize(758, 1071)));
        const int margin = f.page().LeftMargin();
        // B was further left than A, so it comes first at the margin, and A follows it at the
        // margin plus B's width of 40.
        QCOMPARE(b->Left, margin);
        QCOMPARE(a->Left, margin + 40);
        QCOMPARE(outside->Left, 10);
        QCOMPARE(a->Top, 100);   // the top of the leftmost selected object (the band)
    }

    void neighbourStep()
    {
        Fixture f;
        TfrMemoView *s = f.b.memo(0, "S", {100, 100, 50, 20});
        TfrMemoView *r = f.b.memo(0, "R", {200, 100, 50, 20});
        TfrMemoView *far = f.b.memo(0, "Far", {400, 100, 50, 20});
        TfrMemoView *below = f.b.memo(0, "Below", {100, 200, 50, 20});
        f.select({s});
        // Direction 1 finds R, the nearer of the two objects to the right (Far is passed over).
        // Direction 3 finds Below, and direction 0 finds nothing.
        QCOMPARE(f.m.FindNeighbour(1), f.page().Objects.indexOf(r));
        QCOMPARE(f.m.FindNeighbour(3), f.page().Objects.indexOf(below));
        QCOMPARE(f.m.FindNeighbour(0), -1);
        // Without Alt, the step moves the selection to the neighbour instead of moving any object.
        QVERIFY(f.m.NeighbourStep(1, false));
        QVERIFY(r->Selected && !s->Selected);
        QCOMPARE(f.m.SelectedCount, 1);
        // Alt pushes the selection against its neighbour, as an undoable step.
        f.select({s});
        QVERIFY(f.m.NeighbourStep(1, true));
        // S's right edge goes to R's left of 200, so its left becomes 200 - 50 = 150.
        QCOMPARE(s->Left, 150);
        QCOMPARE(f.m.UndoCount(), 1);
        QVERIFY(f.changes > 0);
        QVERIFY(f.m.Undo());
        QCOMPARE(s->Left, 100);
        Q_UNUSED(far);
    }

    void snapping_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<bool>("align");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<int>("dx");
        QTest::addColumn<bool>("acted");
        QTest::addColumn<int>("result");
        // With alignment on, a move under one grid step is left alone and the call reports false.
        // Larger moves go down to whole steps towards zero: 13 becomes 8, -13 becomes -8, and 40
        // on a grid of 18 becomes 36. Alt reverses the setting: with alignment on it lets 5
        // through as 5, and with it off it snaps 13 to 8.
        QTest::newRow("5 stays") << 8 << true << false << 5 << false << 5;
        QTest::newRow("13 moves 8") << 8 << true << false << 13 << true << 8;
        QTest::newRow("-13 moves -8") << 8 << true << false << -13 << true << -8;
        QTest::newRow("alt frees") << 8 << true << true << 5 << true << 5;
        QTest::newRow("alt aligns") << 8 << false << true << 13 << true << 8;
        QTest::newRow("grid 18") << 18 << true << false << 40 << true << 36;
    }
    void snapping()
    {
        QFETCH(int, grid);
        QFETCH(bool, align);
        QFETCH(bool, alt);
        QFETCH(int, dx);
        QFETCH(bool, acted);
        QFETCH(int, result);
        TfrDesignModel m;
        m.Options.GridSize = grid;
        m.Options.GridAlign = align;
        int x = dx, y = 0;
        // SnapDelta changes x in place and returns whether it acted.
        QCOMPARE(m.SnapDelta(x, y, alt), acted);
        QCOMPARE(x, result);
    }

    void snapToCorner()
    {
        Fixture f;
        f.m.Options.GridSize = 8;
        f.b.memo(0, "M", {100, 100, 50, 20});
        // The point is 3 and 4 pixels from the memo's top-left corner, which is within the 8-pixel
        // grid, so it snaps onto the corner.
        int x = 103, y = 104;   // 5 pixels from the top-left corner
        QVERIFY(f.m.SnapToCorner(x, y));
        QCOMPARE(QPoint(x, y), QPoint(100, 100));
        x = 109;
        y = 100;                // 9 pixels
        // When no snap happens, x and y are left exactly as they were.
        QVERIFY(!f.m.SnapToCorner(x, y));
        QCOMPARE(QPoint(x, y), QPoint(109, 100));
    }

    void sizesAndPlacement()
    {
        // DefaultObjectSize takes the grid size and a font size, as in the insertion test, where a
        // font of 14 gives 96x24.
        QCOMPARE(DefaultObjectSize(4, 10), QSize(96, 20));
        QCOMPARE(DefaultObjectSize(8, 10), QSize(96, 20));
        QCOMPARE(DefaultObjectSize(18, 10), QSize(108, 18));
        QCOMPARE(DefaultObjectSize(4, 14), QSize(96, 24));
        QCOMPARE(DefaultObjectSize(18, 12), QSize(108, 20));
        const QSize a4(758, 1071);
        // Position 5 centres the page: (1000 - 758) / 2 = 121. Position 3 puts it at 10, and
        // position 4 at the right, 1000 - 758 - 11 = 231. A view of 700 pixels, narrower than the
        // page, falls back to 10.
        QCOMPARE(PlaceSurface(a4, 1000, 5, false, 16).Bounds, QRect(121, 10, 758, 1071));
        QCOMPARE(PlaceSurface(a4, 1000, 3, false, 16).Bounds.left(), 10);
        QCOMPARE(PlaceSurface(a4, 1000, 4, false, 16).Bounds.left(), 1000 - 758 - 11);
        QCOMPARE(PlaceSurface(a4, 700, 5, false, 16).Bounds.left(), 10);
        // The true argument makes the surface three pages tall. The ranges add 10 pixels of
        // border, and the 16 passed in is taken off the horizontal range: 121 + 758 - 16 + 10.
        const TfrSurfacePlacement tall = PlaceSurface(a4, 1000, 5, true, 16);
        QCOMPARE(tall.Bounds.height(), 3 * 1071);
        QCOMPARE(tall.VerticalRange, 10 + 3 * 1071 + 10);
        QCOMPARE(tall.HorizontalRange, 121 + 758 - 16 + 10);
    }

    void units()
    {
        // In millimetres (unit 1), 36 pixels are 10 mm, so one millimetre is 3.6 pixels. In inches
        // (unit 2), one inch is 25.4 × 3.6 pixels. Unit 0 passes pixels through. Millimetre pairs
        // print with two decimals and "; " between them.
        QCOMPARE(PixelsToUnits(36, 1), 10.0);
        QCOMPARE(UnitsToPixels(10, 1), 36.0);
        QCOMPARE(UnitsToPixels(1, 2), 25.4 / 5 * 18);
        QCOMPARE(PixelsToUnits(36, 0), 36.0);
        QCOMPARE(UnitsPairText(36, 72, 0), QString("36;72"));
        QCOMPARE(UnitsPairText(36, 72, 1), QString("10.00; 20.00"));
        QCOMPARE(UnitsCaption(0), QString("象素"));
        QCOMPARE(UnitsCaption(1), QString("MM"));
        QCOMPARE(UnitsCaption(2), QString("英寸"));
    }

    void bracketRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // A single bracketed name stays as it is and a bare name gets brackets. An expression with
        // two names is wrapped once more as a whole.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one name") << "[数量]" << "[数量]";
        QTest::newRow("bare") << "数量" << "[数量]";
        QTest::newRow("two names") << "[a] + [b]" << "[[a] + [b]]";
    }
    void bracketRule()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(BracketExpression(text), result);
    }

    // Doubling a group of two objects side by side keeps the shared edge shared; an axis
    // that started with no extent keeps its scale.
    void groupResize()
    {
        Fixture f;
        // The group spans 100 to 170 and 100 to 120, so adding 70 and 20 doubles it. A becomes 66
        // wide and ends at 166, where B now starts; B ends at 240, and both heights become 40.
        TfrMemoView *a = f.b.memo(0, "A", {100, 100, 33, 20});
        TfrMemoView *b = f.b.memo(0, "B", {133, 100, 37, 20});
        f.select({a, b});
        QVERIFY(f.m.SelectionFrameValid);
        QCOMPARE(f.m.AnchorIndex, 1);
        f.m.ResizeGroup(70, 20);
        QCOMPARE(a->Left, 100);
        QCOMPARE(a->Left + a->Width, b->Left);
        QCOMPARE(b->Left + b->Width, 240);
        QCOMPARE(a->Height, 40);

        // Both lines have zero width, so the horizontal extent is zero: their lefts and widths
        // stay put while the vertical resize moves L2 down.
        TfrLineView *l1 = f.b.line(0, "L1", {300, 100, 0, 50});
        TfrLineView *l2 = f.b.line(0, "L2", {300, 200, 0, 50});
        f.select({l1, l2});
        f.m.ResizeGroup(10, 15);
        QCOMPARE(l1->Left, 300);
        QCOMPARE(l1->Width, 0);
        QVERIFY(l2->Top > 200);
    }

    // Dragging the bottom-right corner past the top-left flips the object and the drag
    // goes on with the top-left corner.
    void resizeFlips()
    {
        Fixture f;
        TfrMemoView *m = f.b.memo(0, "M", {100, 100, 40, 20});
        f.select({m});
        int edge = 0;
        // The bottom-right corner at 140,120 is dragged by -60,-30 to 80,90, which is past the
        // top-left at 100,100. The object flips to span 80..100 by 90..100, that is 20x10, and
        // edge becomes 1.
        f.m.ResizeSingle(scNWSE, -60, -30, QPoint(140, 120), edge);
        QCOMPARE(QRect(m->Left, m->Top, m->Width, m->Height), QRect(80, 90, 20, 10));
        QCOMPARE(edge, 1);
        // Now the top-left corner moves from 80,90 to 70,80 while the right and bottom stay at
        // 100, giving 30x20.
        f.m.ResizeSingle(scNWSE, -10, -10, QPoint(80, 90), edge);
        QCOMPARE(QRect(m->Left, m->Top, m->Width, m->Height), QRect(70, 80, 30, 20));
        QCOMPARE(edge, 1);
    }

    void sortBands()
    {
        Fixture f;
        f.b.memo(0, "M", {0, 0, 10, 10});
        f.b.band(0, btCrossData, "Cross", 0, 20);
        f.b.band(0, btMasterData, "Data", 0, 20);
        f.b.band(0, btOverlay, "Overlay", 0, 20);
        f.b.band(0, btPageHeader, "Header", 0, 20);
        f.m.SortBands();
        // Bands are sorted into Overlay, Data, Header, Cross, and the plain object M ends up after
        // all of them.
        QCOMPARE(f.names(), QStringList({"Overlay", "Data", "Header", "Cross", "M"}));
        QVERIFY(f.m.PageHasBand(btPageHeader));
        QCOMPARE(f.m.FirstFreeBandType(), 0);
    }

    // ---- undo and redo

    void moveUndoRedo()
    {
        Fixture f;
        TfrMemoView *m = f.b.memo(0, "M", {100, 100, 40, 20});
        f.select({m});
        f.m.NudgeSelection(8, 0, false);
        QCOMPARE(m->Left, 108);
        QVERIFY(f.m.Undo());
        // The object is read again from the page after the undo, and the redo is checked through
        // that pointer.
        m = static_cast<TfrMemoView *>(f.page().Objects[0]);
        QCOMPARE(m->Left, 100);
        QCOMPARE(f.m.RedoCount(), 1);
        QVERIFY(f.m.Redo());
        QCOMPARE(m->Left, 108);
        QVERIFY(f.m.Undo());
        f.select({m});
        // A new edit after an undo clears the redo list, and only the new step remains.
        f.m.NudgeSelection(0, 4, false);
        QCOMPARE(f.m.RedoCount(), 0);
        QCOMPARE(f.m.UndoCount(), 1);
    }

    void deleteKeepsOrder()
    {
        Fixture f;
        TfrMemoView *a = f.b.memo(0, "A", {0, 0, 10, 10});
        f.b.memo(0, "B", {0, 20, 10, 10});
        TfrMemoView *c = f.b.memo(0, "C", {0, 40, 10, 10});
        f.b.memo(0, "D", {0, 60, 10, 10});
        f.select({a, c});
        f.m.DeleteSelection();
        // Undo puts deleted objects back at their old places in the list, not at the end.
        QCOMPARE(f.names(), QStringList({"B", "D"}));
        QVERIFY(f.m.Undo());
        QCOMPARE(f.names(), QStringList({"A", "B", "C", "D"}));
        QVERIFY(f.m.Redo());
        QCOMPARE(f.names(), QStringList({"B", "D"}));
    }

    // Cut and one undo bring the objects back once; a second undo has nothing to do.
    void cutTwoUndos()
    {
        Fixture f;
        TfrMemoView *a = f.b.memo(0, "A", {0, 0, 10, 10});
        f.select({a});
        // Cutting removes the object as one step and leaves it on the clipboard.
        f.m.CutSelection();
        QCOMPARE(f.page().Objects.size(), 0);
        QVERIFY(TfrDesignModel::ClipboardHasObject());
        QVERIFY(f.m.Undo());
        QCOMPARE(f.names(), QStringList{"A"});
        QVERIFY(!f.m.Undo());
        QCOMPARE(f.names(), QStringList{"A"});
    }

    void hundredSteps()
    {
        Fixture f;
        TfrMemoView *m = f.b.memo(0, "M", {0, 0, 10, 10});
        f.select({m});
        // 101 nudges keep only the latest 100 steps. Undoing all of them leaves Left at 1, because
        // the first nudge can no longer be undone.
        for (int i = 0; i < 101; ++i)
            f.m.NudgeSelection(1, 0, false);
        QCOMPARE(f.m.UndoCount(), 100);
        while (f.m.Undo())
            ;
        QCOMPARE(f.page().Objects[0]->Left, 1);
    }

    void stepOfAnotherPage()
    {
        Fixture f;
        f.b.page();
        TfrMemoView *m = f.b.memo(0, "M", {0, 0, 10, 10});
        f.select({m});
        f.m.NudgeSelection(5, 0, false);
        f.m.SetPage(f.report.Pages()[1], 1);
        // A step stays with the page it was made on: on another page Undo refuses it and the count
        // stays 1, and back on page 0 it applies.
        QVERIFY(!f.m.Undo());
        QCOMPARE(f.m.UndoCount(), 1);
        f.m.SetPage(f.report.Pages()[0], 0);
        QVERIFY(f.m.Undo());
        QCOMPARE(f.page().Objects[0]->Left, 0);
    }

    // Objects flagged 0x4000 stay out of steps; with undo disabled the report still changes.
    void flagsAndDisabledUndo()
    {
        Fixture f;
        TfrMemoView *a = f.b.memo(0, "A", {0, 0, 10, 10});
        TfrMemoView *b = f.b.memo(0, "B", {0, 20, 10, 10});
        b->Flags |= 0x4000;
        f.select({a, b});
        f.m.NudgeSelection(5, 0, false);
        QVERIFY(f.m.Undo());
        QCOMPARE(f.page().Objects[0]->Left, 0);
        // B was nudged with A, but undo puts back only A, so B stays at 5.
        QCOMPARE(f.page().Objects[1]->Left, 5);
        f.m.Options.DisableUndo = true;
        f.changes = 0;
        f.select({f.page().Objects[0]});
        f.m.NudgeSelection(5, 0, false);
        // With undo disabled, no step is recorded, but Changed still fires once.
        QCOMPARE(f.m.UndoCount(), 0);
        QCOMPARE(f.changes, 1);
    }

    // An object that may not be deleted stays, and undoing the delete makes no second copy.
    void protectedObjectDelete()
    {
        Fixture f;
        TfrMemoView *a = f.b.memo(0, "A", {0, 0, 10, 10});
        TfrMemoView *keep = f.b.memo(0, "Keep", {0, 20, 10, 10});
        keep->Restrictions = frrfDontDelete;
        f.select({a, keep});
        f.m.DeleteSelection();
        // The object with frrfDontDelete stays, and undoing the delete brings back only A, before
        // Keep, with no second Keep.
        QCOMPARE(f.names(), QStringList{"Keep"});
        QVERIFY(f.m.Undo());
        QCOMPARE(f.names(), QStringList({"A", "Keep"}));
        // Steps whose objects went away are passed over.
        f.select({f.page().Objects[0]});
        f.m.BringToFront();
        f.page().Clear();
        // The step refers to objects that are no longer on the page. Undo still reports true, and
        // nothing comes back.
        QVERIFY(f.m.Undo());
        QCOMPARE(f.page().Objects.size(), 0);
    }

    // A frame width above 10 survives an undo step and a copy through the clipboard.
    void wideFrameThroughCopies()
    {
        Fixture f;
        TfrMemoView *m = f.b.memo(0, "M", {0, 0, 40, 20});
        // A width above 10 must come through the undo step and the clipboard copy unchanged.
        m->FrameWidth = 20;
        f.select({m});
        f.m.NudgeSelection(1, 0, false);
        QVERIFY(f.m.Undo());
        QCOMPARE(f.page().Objects[0]->FrameWidth, 20.0);
        f.select({f.page().Objects[0]});
        f.m.CopySelection();
        f.m.Paste(QPoint(10, 10));
        QCOMPARE(f.page().Objects.size(), 2);
        QCOMPARE(f.page().Objects[1]->FrameWidth, 20.0);
    }

    // ---- paste placement

    void pastePlacement_data()
    {
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<bool>("onBand");
        QTest::addColumn<QPoint>("expected");   // the pasted group's top-left
        // The copied group's top-left is 120,50. In the scrolled row the expected corner is the
        // negated origin, 205 and 99, brought down to 204 and 96, the nearest multiples of four
        // below. With a band selected, both objects land on the band's top of 300 at left 0.
        QTest::newRow("unscrolled") << QPoint(10, 10) << false << QPoint(0, 0);
        QTest::newRow("scrolled") << QPoint(-205, -99) << false << QPoint(204, 96);
        QTest::newRow("onto a band") << QPoint(10, 10) << true << QPoint(0, 300);
    }
    void pastePlacement()
    {
        QFETCH(QPoint, origin);
        QFETCH(bool, onBand);
        QFETCH(QPoint, expected);
        Fixture f;
        TfrBandView *band = f.b.band(0, btMasterData, "主项数据1", 300, 40);
        TfrMemoView *a = f.b.memo(0, "A", {120, 50, 40, 20});
        TfrMemoView *b = f.b.memo(0, "B", {160, 80, 40, 20});
        f.select({a, b});
        f.m.CopySelection();
        f.select({});
        if (onBand)
            f.select({band});
        f.m.Paste(origin);
        // Three objects were there before and two are pasted, which end up at indexes 3 and 4 with
        // new names.
        QCOMPARE(f.page().Objects.size(), 5);
        TfrView *pa = f.page().Objects[3], *pb = f.page().Objects[4];
        QCOMPARE(QPoint(pa->Left, pa->Top), expected);
        QCOMPARE(pb->Left - pa->Left, 40);
        QCOMPARE(pb->Top, onBand ? 300 : expected.y() + 30);
        QVERIFY(pa->Name != "A" && pb->Name != "B");
        // The pasted objects become the selection and the band loses its selection.
        QCOMPARE(f.m.SelectedCount, 2);
        QVERIFY(!band->Selected);
        // One step removes both again.
        QVERIFY(f.m.Undo());
        QCOMPARE(f.page().Objects.size(), 3);
    }

    // Kinds that exist once per page are not pasted twice; repeatable bands are.
    void pasteOncePerPage()
    {
        Fixture f;
        TfrBandView *header = f.b.band(0, btPageHeader, "页头1", 0, 40);
        TfrBandView *data = f.b.band(0, btMasterData, "主项数据1", 100, 40);
        TfrBandView *child = f.b.band(0, btChild, "子项1", 200, 40);
        TfrView *shape = f.b.add(0, 10, "TfrShapeView", "Shape1", {0, 300, 20, 20});
        f.select({header, data, child, shape});
        f.m.CopySelection();
        // The original shape gets flag 0x2000 after the copy, and the paste then adds no second
        // shape. The page header is not pasted again, while master data and child bands are
        // doubled.
        shape->Flags |= 0x2000;
        f.select({});
        f.m.Paste(QPoint(0, 0));
        int headers = 0, datas = 0, children = 0, shapes = 0;
        for (TfrView *v : f.page().Objects) {
            if (auto *bv = dynamic_cast<TfrBandView *>(v)) {
                headers += bv->GetBandType() == btPageHeader;
                datas += bv->GetBandType() == btMasterData;
                children += bv->GetBandType() == btChild;
            }
            shapes += v->ClassName() == "TfrShapeView";
        }
        QCOMPARE(headers, 1);
        QCOMPARE(datas, 2);
        QCOMPARE(children, 2);
        QCOMPARE(shapes, 1);
    }

    void insertion()
    {
        Fixture f;
        frDesignerSession().Last.FontSize = 14;
        frDesignerSession().Last.FrameWidth = 3;
        // The last-used font size of 14 and frame width of 3 are taken by the new object. A
        // zero-size rectangle gets 96x24, the same as DefaultObjectSize(4, 14).
        TfrView *v = f.m.InsertObject(0, QRect(40, 48, 0, 0), 758);
        QVERIFY(v);
        QCOMPARE(QRect(v->Left, v->Top, v->Width, v->Height), QRect(40, 48, 96, 24));
        QCOMPARE(v->FrameWidth, 3.0);
        QCOMPARE(static_cast<TfrMemoView *>(v)->Font.Size, 14);
        QCOMPARE(f.m.SelectedCount, 1);
        QCOMPARE(f.m.UndoCount(), 1);
        // A line drawn from right to left, mostly horizontally.
        TfrView *line = f.m.InsertLine(QRect(QPoint(200, 100), QPoint(120, 104)));
        // The two corners are put in order, giving left 120, top 100, width 80 and height 4. The
        // frame width is 2.0, not the last-used 3.
        QCOMPARE(QRect(line->Left, line->Top, line->Width, line->Height), QRect(120, 100, 80, 4));
        QCOMPARE(line->FrameWidth, 2.0);
        // A once-per-page add-in is refused with the message.
        int shapeTag = -1;
        for (int i = 0; i < AddInObjectCount(); ++i)
            if (AddInObject(i).ClassName == "TfrShapeView")
                shapeTag = 10 + i;
        QVERIFY(shapeTag >= 10);
        TfrView *s = f.m.InsertObject(shapeTag, QRect(0, 0, 20, 20), 758);
        s->Flags |= 0x2000;
        QString error;
        // Once the first shape carries flag 0x2000, a second insert returns null and reports the
        // message.
        QVERIFY(!f.m.InsertObject(shapeTag, QRect(0, 0, 20, 20), 758, &error));
        QCOMPARE(error, QString("You can't place two or more TfrShapeView objects on one page."));
        // A sub-report shows a page appended for it; undoing the insert keeps that page.
        auto *sub = dynamic_cast<TfrSubReportView *>(f.m.InsertObject(3, QRect(10, 300, 0, 0), 758));
        QVERIFY(sub);
        QCOMPARE(sub->SubReportPage, 1);
        QCOMPARE(f.report.Pages().Count(), 2);
        QCOMPARE(QRect(sub->Left, sub->Top, sub->Width, sub->Height), QRect(10, 300, 36, 36));
        const QString subName = sub->Name;
        QVERIFY(!subName.isEmpty() && f.page().FindObject(subName) == sub);
        QVERIFY(f.m.Undo());
        QVERIFY(!f.page().FindObject(subName));
        QCOMPARE(f.report.Pages().Count(), 2);
    }

    void zOrder()
    {
        Fixture f;
        TfrMemoView *a = f.b.memo(0, "A", {0, 0, 10, 10});
        f.b.memo(0, "B", {0, 0, 10, 10});
        TfrMemoView *c = f.b.memo(0, "C", {0, 0, 10, 10});
        f.b.memo(0, "D", {0, 0, 10, 10});
        f.select({a, c});
        f.m.BringToFront();
        // Bringing to front keeps A before C, and so does sending to back. Each move is one step,
        // so two undos return to A, B, C, D.
        QCOMPARE(f.names(), QStringList({"B", "D", "A", "C"}));
        f.m.SendToBack();
        QCOMPARE(f.names(), QStringList({"A", "C", "B", "D"}));
        QVERIFY(f.m.Undo());
        QCOMPARE(f.names(), QStringList({"B", "D", "A", "C"}));
        QVERIFY(f.m.Undo());
        QCOMPARE(f.names(), QStringList({"A", "B", "C", "D"}));
    }

    void settingsClamped_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("read");
        // Stored values the options do not take fall back: grid sizes 0 and 5 read as 4, units 7
        // as 0, position 9 as 5, selection 4 as 1 and split 5 as 20. Accepted values read back
        // unchanged.
        QTest::newRow("grid 0") << "GridSize" << QVariant(0) << "GridSize=4";
        QTest::newRow("grid 5") << "GridSize" << QVariant(5) << "GridSize=4";
        QTest::newRow("grid 18") << "GridSize" << QVariant(18) << "GridSize=18";
        QTest::newRow("units 7") << "Units" << QVariant(7) << "Units=0";
        QTest::newRow("units 2") << "Units" << QVariant(2) << "Units=2";
        QTest::newRow("position 9") << "PagePosition" << QVariant(9) << "PagePosition=5";
        QTest::newRow("position 3") << "PagePosition" << QVariant(3) << "PagePosition=3";
        QTest::newRow("selection 4") << "Selection" << QVariant(4) << "Selection=1";
        QTest::newRow("selection 0") << "Selection" << QVariant(0) << "Selection=0";
        QTest::newRow("split 5") << "SplitPos" << QVariant(5) << "SplitPos=20";
        QTest::newRow("split 140") << "SplitPos" << QVariant(140) << "SplitPos=140";
    }
    void settingsClamped()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, read);
        QTemporaryDir dir;
        // The settings file goes to a temporary directory for the test, and the path is reset at
        // the end.
        orv::setUserSettingsPath(dir.filePath("user.ini"));
        {
            auto s = orv::userSettings();
            // SplitPos is stored in the inspector's group and every other key in the designer's
            // group.
            const QString group = key == "SplitPos" ? TfrDesignerOptions::InspectorGroup() : TfrDesignerOptions::Group();
            s->setValue(group + '/' + key, stored);
        }
        TfrDesignerOptions o;
        o.Load();
        const int value = key == "GridSize" ? o.GridSize : key == "Units" ? o.Units
                          : key == "PagePosition" ? o.PagePosition : key == "SplitPos" ? o.InspectorSplitPos
                                                                   : o.Selection;
        QCOMPARE(key + '=' + QString::number(value), read);
        orv::setUserSettingsPath(QString());
    }

    void settingsDefaults()
    {
        QTemporaryDir dir;
        orv::setUserSettingsPath(dir.filePath("user.ini"));
        TfrDesignerOptions o;
        o.GridSize = 18;
        o.DisableUndo = true;
        // Loading from an empty file replaces the values set just before, GridSize 18 and
        // DisableUndo, with the defaults.
        o.Load();
        QVERIFY(o.GridShow && o.GridAlign && o.EditAfterInsert && o.BandTitles && o.SyntaxHighlight);
        QCOMPARE(o.GridSize, 4);
        QCOMPARE(o.Units, 0);
        QCOMPARE(o.Selection, 1);
        QCOMPARE(o.PagePosition, 5);
        QVERIFY(!o.GrayButtons && !o.LocalizedPropNames && !o.UnlimitedHeight && !o.DisableUndo);
        QCOMPARE(o.InspectorSplitPos, 75);
        QVERIFY(o.InspectorVisible && o.InsFieldsVisible);
        o.GridSize = 8;
        o.Units = 1;
        o.InspectorSplitPos = 90;
        o.InsFieldsVisible = false;
        // Save followed by Load must give back the changed values, and the raw keys show where
        // they are stored: SplitPos in the inspector's group and visibility under isVisible in the
        // insert-fields group.
        o.Save();
        TfrDesignerOptions back;
        back.Load();
        QCOMPARE(back.GridSize, 8);
        QCOMPARE(back.Units, 1);
        QCOMPARE(back.InspectorSplitPos, 90);
        QVERIFY(back.InspectorVisible && !back.InsFieldsVisible);
        auto s = orv::userSettings();
        QCOMPARE(s->value(TfrDesignerOptions::InspectorGroup() + "/SplitPos").toInt(), 90);
        QCOMPARE(s->value(TfrDesignerOptions::InsFieldsGroup() + "/isVisible").toBool(), false);
        orv::setUserSettingsPath(QString());
    }
};

QTEST_MAIN(TstDesignModel)
#include "tst_designmodel.moc"
