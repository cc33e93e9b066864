// Drawing report objects headless onto an image, checked at a few pixels.
// Set ORV_DRAW_PNG to a folder to keep the rendered pages for a look.
#include "report/engine/frband.h"
#include "report/engine/frcheckbox.h"
#include "report/engine/frline.h"
#include "report/engine/frmemo.h"
#include "report/engine/frpicture.h"
#include "report/engine/frshape.h"
#include "jpegfixture.h"

#include <QFontMetricsF>
#include <cmath>
#include <limits>
#include <memory>

#include <QtTest>

namespace {
// A pixel counts as dark when qGray gives under 100 of 255. Saturated red (87) and blue (39) also
// count, so checks on those areas use near instead.
bool isDark(const QImage &img, int x, int y)
{
    return qGray(img.pixel(x, y)) < 100;
}

// Each channel must lie within the tolerance. 40 absorbs antialiasing and JPEG error, and checks
// for white pass 5.
bool near(QRgb c, QColor want, int tolerance = 40)
{
    return qAbs(qRed(c) - want.red()) <= tolerance && qAbs(qGreen(c) - want.green()) <= tolerance
           && qAbs(qBlue(c) - want.blue()) <= tolerance;
}

// Counts dark pixels with all four edges of r included, since QRect's right and bottom are its
// last pixel.
int darkPixels(const QImage &img, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += isDark(img, x, y) ? 1 : 0;
    return n;
}

int colourPixels(const QImage &img, const QRect &r, QColor c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += near(img.pixel(x, y), c) ? 1 : 0;
    return n;
}

// A solid red picture of the given size, encoded through the fixture at quality 95.
QByteArray redJpeg(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    return orv::test::baselineJpeg(img, 95);
}

// Saves the page only when ORV_DRAW_PNG is set, so normal runs write nothing.
void keep(const QImage &img, const QString &name)
{
    const QString dir = qEnvironmentVariable("ORV_DRAW_PNG");
    if (!dir.isEmpty())
        img.save(dir + QLatin1Char('/') + name);
}
} // namespace

// Every slot draws onto an in-memory image and checks pixel counts or colours. EngineMode is a
// global that each slot sets itself: 1 in the preview tests and 0 in the designer ones.
class TestDraw : public QObject {
    Q_OBJECT
private slots:
    // Runs before each slot, setting engine hooks back to defaults and turning drawing on, so no
    // slot inherits another's setting.
    void init()
    {
        EngineHooks = TfrEngineHooks();
        DrawingDisabled = false;
    }

    void previewPage()
    {
        EngineMode = 1;
        QImage page(400, 300, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);

        TfrMemoView memo;
        memo.SetBounds(10, 10, 150, 40);
        // FrameTyp 15 sets all four frame edges; drawRectFollowsFrame uses 12 for left and top
        // only.
        memo.FrameTyp = 15;
        // Colours keep blue in the high byte and red in the low one, which is why 0x0000FF is red
        // and 0xFF0000 blue.
        memo.FillColor = 0x00FFFF; // yellow
        memo.Font.Size = 12;
        memo.Alignment = frtaRight;
        memo.Memo = {QStringLiteral("右对齐 Right")};
        memo.Draw(&p);

        TfrLineView line;
        // A box wider than high makes a horizontal line.
        line.SetBounds(10, 70, 200, 5);
        line.FrameWidth = 3;
        line.Draw(&p);

        TfrShapeView ellipse;
        ellipse.SetBounds(220, 10, 100, 60);
        ellipse.Shape = skEllipse;
        ellipse.FillColor = 0x0000FF; // red
        ellipse.Draw(&p);

        TfrCheckBoxView check;
        check.SetBounds(340, 10, 30, 30);
        check.Memo = {QStringLiteral("1")};
        check.CheckColor = 0xFF0000; // blue
        check.CheckStyle = csCheck;
        check.Draw(&p);

        TfrCheckBoxView unchecked;
        unchecked.SetBounds(340, 50, 30, 30);
        unchecked.Memo = {QStringLiteral("0")};
        unchecked.Draw(&p);

        TfrPictureView pic;
        pic.SetBounds(10, 90, 100, 100);
        pic.Flags = 1 | flPictRatio | flPictCenter;
        pic.Picture.Set(gkJpeg, redJpeg(200, 100));
        pic.Draw(&p);

        TfrMemoView vertical;
        vertical.SetBounds(130, 90, 40, 120);
        vertical.FrameTyp = 15;
        vertical.Alignment = frtaVertical;
        vertical.Memo = {QStringLiteral("竖排文字")};
        vertical.Draw(&p);

        TfrLineView dbl;
        // Zero width makes this a vertical line at x 300.
        dbl.SetBounds(300, 90, 0, 110);
        dbl.FrameWidth = 3;
        dbl.FrameStyle = psDouble;
        dbl.Draw(&p);

        TfrShapeView round;
        round.SetBounds(200, 220, 80, 40);
        round.Shape = skRoundRectangle;
        round.Draw(&p);

        TfrMemoView centred;
        centred.SetBounds(10, 220, 150, 60);
        centred.FrameTyp = 15;
        centred.FrameStyle = psDash;
        centred.Alignment = frtaCenter | frtaMiddle;
        centred.Memo = {QStringLiteral("居中")};
        centred.Draw(&p);
        p.end();
        keep(page, QStringLiteral("preview.png"));

        // Text object: fill, frame on all four edges, text at the right only.
        QVERIFY(near(page.pixel(14, 46), QColor(255, 255, 0)));
        QVERIFY(isDark(page, 10, 30));
        QVERIFY(isDark(page, 160, 30));
        QVERIFY(isDark(page, 80, 10));
        QVERIFY(isDark(page, 80, 50));
        QVERIFY(darkPixels(page, QRect(100, 12, 58, 20)) > 20);
        QCOMPARE(darkPixels(page, QRect(12, 12, 40, 30)), 0);
        // A 200 × 5 line is horizontal, three pixels thick.
        QVERIFY(isDark(page, 100, 69) && isDark(page, 100, 70) && isDark(page, 100, 71));
        // Rows 69 to 71 are dark while 67 and 73 are clear. That puts the three-pixel line around
        // y 70, the box's top, not the middle of its 5-unit height.
        QVERIFY(!isDark(page, 100, 67) && !isDark(page, 100, 73));
        // The ellipse is filled inside its outline only.
        QVERIFY(near(page.pixel(270, 40), Qt::red));
        // The box corner lies outside the ellipse and stays white.
        QVERIFY(near(page.pixel(222, 12), Qt::white, 5));
        // Check mark in its colour; the unchecked box has only its frame.
        QVERIFY(colourPixels(page, QRect(343, 13, 25, 25), Qt::blue) > 20);
        QCOMPARE(darkPixels(page, QRect(344, 54, 22, 22)), 0);
        // x 340 is the left frame edge at mid-height.
        QVERIFY(isDark(page, 340, 65));
        // 200 × 100 image, kept aspect in 100 × 100, centred: 50 high, 25 down.
        QVERIFY(near(page.pixel(60, 100), Qt::white, 5));
        QVERIFY(near(page.pixel(60, 140), Qt::red));
        QVERIFY(near(page.pixel(12, 117), Qt::red));
        QVERIFY(near(page.pixel(60, 180), Qt::white, 5));
        // Rotated text inside its box.
        QVERIFY(darkPixels(page, QRect(132, 92, 36, 116)) > 20);
        // Double line: two 3-pixel lines 3 pixels each side of the position.
        QVERIFY(isDark(page, 297, 150) && isDark(page, 303, 150));
        QVERIFY(!isDark(page, 300, 150));
        // Centred text sits in the middle of its box.
        QVERIFY(darkPixels(page, QRect(60, 238, 50, 24)) > 10);
        // The top-left corner of the box holds no text.
        QCOMPARE(darkPixels(page, QRect(14, 224, 30, 12)), 0);
    }

    void designerPage()
    {
        // Designer mode draws aids such as the band caption, the empty picture's placeholder text
        // and the memo's corner marks.
        EngineMode = 0;
        QImage page(300, 200, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        TfrBandView band;
        band.SetBandType(btMasterData);
        band.SetBounds(0, 30, 0, 40);
        band.PrintableWidth = 280;
        band.Draw(&p);
        TfrPictureView empty;
        empty.SetBounds(20, 100, 80, 40);
        empty.Draw(&p);
        TfrMemoView memo;
        memo.SetBounds(150, 100, 100, 40);
        memo.Memo = {QStringLiteral("[Goods.Name]")};
        memo.Draw(&p);
        p.end();
        keep(page, QStringLiteral("designer.png"));
        // Band: caption tab above its top, pattern inside.
        QVERIFY(darkPixels(page, QRect(2, 12, 90, 17)) > 10);
        // Either column may hold the pattern's grey, so both are accepted.
        QVERIFY(near(page.pixel(11, 50), QColor(192, 192, 192), 5) || near(page.pixel(12, 50), QColor(192, 192, 192), 5));
        // Empty picture: placeholder text; memo: corner marks.
        QVERIFY(darkPixels(page, QRect(40, 102, 55, 14)) > 10);
        // The memo's top-left mark runs from x 150 to 153, four pixels, and ends before 154.
        QVERIFY(isDark(page, 150, 100) && isDark(page, 153, 100) && !isDark(page, 154, 100));
        // The bottom-right mark sits at x 250, the left plus the width, and reaches from y 140,
        // the top plus the height, up to y 137.
        QVERIFY(isDark(page, 250, 140) && isDark(page, 250, 137));
    }

    void emptyPictureInPreviewDrawsNothing()
    {
        // The same empty picture that shows placeholder text in designer mode leaves the page
        // blank here.
        EngineMode = 1;
        QImage page(100, 100, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        TfrPictureView empty;
        empty.SetBounds(10, 10, 80, 40);
        empty.Draw(&p);
        p.end();
        QCOMPARE(darkPixels(page, page.rect()), 0);
    }

    // With the flags left as they are, the 200 × 100 image fills the width at 100 × 50 from the
    // top, so y 48 is red and y 53 white.
    void keepAspectAtTop()
    {
        EngineMode = 1;
        QImage page(120, 120, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        TfrPictureView pic;
        pic.SetBounds(0, 0, 100, 100);
        pic.Picture.Set(gkJpeg, redJpeg(200, 100));
        pic.Draw(&p);
        p.end();
        QVERIFY(near(page.pixel(2, 2), Qt::red));
        QVERIFY(near(page.pixel(98, 48), Qt::red));
        QVERIFY(near(page.pixel(50, 53), Qt::white, 5));
    }

    void zoomedFrameWidthRestored()
    {
        EngineMode = 1;
        TfrShapeView s;
        s.SetBounds(10, 10, 50, 20);
        s.ZoomX = s.ZoomY = 2;
        s.FrameTyp = 15;
        // BeginDraw scales geometry and frame width by the zoom (10 to 20, 50 to 100, 1 to 2), and
        // EndDraw puts back the stored values, so the two calls must pair.
        s.BeginDraw();
        QCOMPARE(s.FrameWidth, 2.0);
        QCOMPARE(s.Left, 20);
        QCOMPARE(s.Width, 100);
        s.EndDraw();
        QCOMPARE(s.FrameWidth, 1.0);
        QCOMPARE(s.Left, 10);
        QCOMPARE(s.Width, 50);
    }

    // Rects are built from inclusive corner points. With no frame, or width 1, DrawRect is 10..110
    // by 20..70, one past the box's last pixel. Width 3 on all edges moves left and top in by 1
    // and right and bottom by 2. Width 4 on left and top only moves those two in by 2.
    void drawRectFollowsFrame_data()
    {
        QTest::addColumn<int>("frameTyp");
        QTest::addColumn<double>("width");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("no frame") << 0 << 1.0 << QRect(QPoint(10, 20), QPoint(110, 70));
        QTest::newRow("all, width 1") << 15 << 1.0 << QRect(QPoint(10, 20), QPoint(110, 70));
        QTest::newRow("all, width 3") << 15 << 3.0 << QRect(QPoint(11, 21), QPoint(108, 68));
        QTest::newRow("left and top, width 4") << 12 << 4.0 << QRect(QPoint(12, 22), QPoint(110, 70));
    }
    void drawRectFollowsFrame()
    {
        QFETCH(int, frameTyp);
        QFETCH(double, width);
        QFETCH(QRect, rect);
        EngineMode = 1;
        TfrShapeView s;
        s.SetBounds(10, 20, 100, 50);
        s.FrameTyp = quint16(frameTyp);
        s.FrameWidth = width;
        s.BeginDraw();
        // DrawRect is read between BeginDraw and EndDraw, where the zoomed geometry is in place.
        QCOMPARE(s.DrawRect, rect);
        s.EndDraw();
    }

    // Absurd geometry (scripts may set any number; files are bounded on load)
    // saturates at the drawing limit instead of overflowing, and every object
    // kind draws it, at zoom and offset, without undefined behaviour.
    void hostileGeometry()
    {
        EngineMode = 1;
        TfrMemoView m;
        // With zoom 3 and offsets of two thousand million, position and size all run past the
        // limit, so each is clamped to plus or minus frDrawLimit.
        m.SetBounds(1500000, -2000000000, 2147483647, 2000000000);
        m.ZoomX = m.ZoomY = 3;
        m.OffsetX = 2000000000;
        m.OffsetY = -2000000000;
        m.FrameTyp = 15;
        m.FrameWidth = 1e9;
        m.GapX = m.GapY = 2147483647;
        m.BeginDraw();
        QCOMPARE(m.Left, frDrawLimit);
        QCOMPARE(m.Top, -frDrawLimit);
        QCOMPARE(m.Width, frDrawLimit);
        QCOMPARE(m.Height, frDrawLimit);
        QCOMPARE(m.GapX, frDrawLimit);
        // RightEdge stays at frDrawLimit, whereas adding the clamped Left and Width would give
        // twice the limit.
        QCOMPARE(m.RightEdge(), frDrawLimit);
        QCOMPARE(m.BottomEdge(), -frDrawLimit);
        QCOMPARE(m.DrawRect.left(), frDrawLimit + frDrawLimit);   // left edge moved in by the frame
        m.EndDraw();
        // EndDraw restores the values as set, including the INT_MAX width and gaps.
        QCOMPARE(m.Left, 1500000);
        QCOMPARE(m.Width, 2147483647);
        QCOMPARE(m.GapX, 2147483647);
        // Whole-number helpers saturate too.
        QCOMPARE(frRound(1e300), std::numeric_limits<int>::max());
        QCOMPARE(frRound(-1e300), std::numeric_limits<int>::min());
        QCOMPARE(frRound(std::nan("")), 0);
        QCOMPARE(FontPixelHeight(1e12, 2.5), std::numeric_limits<int>::max());
        QCOMPARE(frDrawCoord(-1e300), -frDrawLimit);

        QImage page(60, 60, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        // One view of each kind, plus two pictures with real image data: one with flPictRatio and
        // flPictCenter, one with flPictCenter only.
        std::vector<std::unique_ptr<TfrView>> views;
        views.push_back(std::make_unique<TfrMemoView>());
        views.push_back(std::make_unique<TfrLineView>());
        views.push_back(std::make_unique<TfrShapeView>());
        views.push_back(std::make_unique<TfrCheckBoxView>());
        views.push_back(std::make_unique<TfrPictureView>());
        views.push_back(std::make_unique<TfrSubReportView>());
        auto picture = std::make_unique<TfrPictureView>();
        picture->Picture.Set(gkJpeg, redJpeg(4, 3));
        picture->Flags = 1 | flPictRatio | flPictCenter;
        views.push_back(std::move(picture));
        auto unstretched = std::make_unique<TfrPictureView>();
        unstretched->Picture.Set(gkJpeg, redJpeg(5, 2));
        unstretched->Flags = flPictCenter;
        views.push_back(std::move(unstretched));
        // Boxes reach past the int range, including the most negative width and INT_MAX for every
        // value.
        const struct { int l, t, w, h; } boxes[] = {
            {-5, 0, 2000000000, 2000000000},
            {2147483647, 2147483647, 2147483647, 2147483647},
            {-2147483647 - 1, -2147483647 - 1, -2147483647 - 1, 2147483647},
            {1500000, 5, 2147483647, 10},
        };
        // Nothing is compared here. The loop passes when every Draw and GetClipRgn call returns,
        // in both modes, at both zooms and for each frame style.
        for (int mode : {0, 1}) {
            for (const auto &b : boxes) {
                for (double zoom : {0.5, 3.0}) {
                    for (int style = psSolid; style <= psDouble; ++style) {
                        for (auto &v : views) {
                            EngineMode = quint8(mode);
                            v->SetBounds(b.l, b.t, b.w, b.h);
                            v->ZoomX = v->ZoomY = zoom;
                            v->OffsetX = 2000000000;
                            v->OffsetY = -5;
                            v->FrameTyp = 15;
                            v->FrameStyle = quint16(style);
                            // Dashed frames get a million-unit pen, the others two million.
                            v->FrameWidth = style == psDash ? 1e6 : 2e6;
                            v->FillColor = 0xFF;
                            v->GapX = v->GapY = 2147483647;
                            v->Memo = {QStringLiteral("x y z 汉字"), QStringLiteral("1")};
                            if (auto *mm = dynamic_cast<TfrMemoView *>(v.get())) {
                                mm->Flags |= flUnderlines | flAutoWidth;
                                mm->Font.Size = 1000000000;
                                mm->LineSpacing = -2147483647;
                                mm->CharSpacing = 2147483647;
                                mm->Alignment = style % 2 ? frtaJustify | frtaMiddle : frtaCenter | frtaVertical | frtaDown;
                            }
                            if (auto *s = dynamic_cast<TfrShapeView *>(v.get()))
                                s->Shape = quint8(style % 6);
                            v->Draw(&p);
                            v->GetClipRgn(true);
                        }
                    }
                }
            }
        }
        // A designer band with 1000 columns, each INT_MAX wide with an INT_MAX gap, tests column
        // geometry at the limit.
        EngineMode = 0;
        TfrBandView band;
        band.SetBandType(btMasterData);
        band.Columns = 1000;
        band.ColumnWidth = 2147483647;
        band.ColumnGap = 2147483647;
        band.SetBounds(0, 20, 0, 2147483647);
        band.PrintableWidth = 50;
        band.Draw(&p);
        p.end();
    }

    // A text of a Chinese face sits in its cell by the face's own proportions:
    // a 10-point line fits an 18-unit cell with Latin descenders whole, above a
    // bottom frame and above the ruled underline.
    void lineFitsItsCell_data()
    {
        QTest::addColumn<QString>("face");
        QTest::newRow("宋体") << "宋体";
        QTest::newRow("黑体") << "黑体";
        QTest::newRow("楷体") << "楷体_GB2312";
        QTest::newRow("Arial") << "Arial";
    }
    void lineFitsItsCell()
    {
        QFETCH(QString, face);
        EngineMode = 1;
        // Draws a 220-wide text object at (10,10) with the given height, in the face at 10 points,
        // with extra flags and frame bits.
        auto render = [&](int height, quint16 flags, quint16 frame) {
            QImage page(240, 100, QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter p(&page);
            TfrMemoView m;
            m.SetBounds(10, 10, 220, height);
            m.Font.Name = face;
            m.Font.Size = 10;
            m.Flags |= flags;
            m.FrameTyp = frame;
            m.Memo = {QStringLiteral("货品名称 gjpqy 汉字")};
            m.Draw(&p);
            p.end();
            return page;
        };
        // An 18-unit cell and a 60-unit one that cuts nothing; the tall one shows where the ink
        // would go.
        const QImage cell = render(18, 0, 0);
        const QImage tall = render(60, 0, 0);
        keep(cell, QStringLiteral("cell-%1.png").arg(face));
        // The union of all dark pixels of the tall page.
        QRect ink;
        for (int y = 0; y < tall.height(); ++y)
            for (int x = 0; x < tall.width(); ++x)
                if (isDark(tall, x, y))
                    ink |= QRect(x, y, 1, 1);
        QVERIFY(!ink.isEmpty());
        // Nothing of the line is cut by the 18-unit cell.
        QVERIFY2(ink.top() >= 10 && ink.bottom() <= 26, qPrintable(QStringLiteral("ink rows %1..%2").arg(ink.top()).arg(ink.bottom())));
        // Rows 0 to 39 match, so the short cell cut nothing.
        QCOMPARE(darkPixels(cell, QRect(0, 0, 240, 40)), darkPixels(tall, QRect(0, 0, 240, 40)));
        // The ruled underline of the first line lies below all of its ink.
        const QImage ruled = render(18, flUnderlines, 0);
        // The rule is the first near-solid row from y 10 on, with over 190 of 200 pixels dark.
        int rule = -1;
        for (int y = 10; y < 40 && rule < 0; ++y)
            if (darkPixels(ruled, QRect(12, y, 200, 1)) > 190)
                rule = y;
        QVERIFY(rule > ink.bottom());
        // A bottom frame line stays clear of the text.
        const QImage framed = render(18, 0, frftBottom);
        // Rows 0 to 26 equal the unframed tall page, so the frame adds nothing among the text
        // rows.
        QCOMPARE(darkPixels(framed, QRect(0, 0, 240, 27)), darkPixels(tall, QRect(0, 0, 240, 27)));
    }

    // Right-aligned and justified text meet their edge: what the layout measured
    // is what is drawn, at every zoom.
    void textMeetsItsEdge_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("align");
        for (const char *face : {"宋体", "Arial", "Times New Roman"})
            for (double zoom : {1.0, 1.5, 2.0})
                for (int align : {int(frtaRight), int(frtaJustify)})
                    QTest::addRow("%s zoom %.1f %s", face, zoom, align == frtaRight ? "right" : "justified")
                        << QString::fromUtf8(face) << zoom << align;
    }
    void textMeetsItsEdge()
    {
        QFETCH(QString, face);
        QFETCH(double, zoom);
        QFETCH(int, align);
        EngineMode = 1;
        QImage page(800, 200, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        TfrMemoView m;
        m.SetBounds(10, 10, 300, 80);
        m.ZoomX = m.ZoomY = zoom;
        m.Font.Name = face;
        m.Alignment = align;
        // A first line of Latin letters ending in a letter with a plain right stem.
        m.Memo = {align == frtaRight ? QStringLiteral("Quantity Received ABCDEFGHIJKLMN")
                                     : QStringLiteral("Received goods of the week listed by number and name HHHH")};
        m.Draw(&p);
        p.end();
        keep(page, QStringLiteral("edge-%1-%2-%3.png").arg(face).arg(zoom).arg(align));
        // The first line's rows, and the x where its last character's advance ends.
        const int px = FontPixelHeight(m.Font.Size, zoom);
        const QFont font = MakeQFont(m.Font, px);
        m.BeginDraw();
        // BeginDraw applies the zoom, so the first line's top and the edge are in page pixels.
        const int top = m.Top + m.GapY;
        // A right-aligned line ends on the last pixel inside the gap, Left + width − GapX − 1. A
        // justified line's advance ends at Left + width − GapX.
        const int edge = align == frtaRight ? m.Left + m.DrawRect.width() - m.GapX - 1
                                            : m.Left + m.DrawRect.width() - m.GapX;
        m.EndDraw();
        // The first wrapped line, without its paragraph mark or the blank it broke at.
        QString first = m.PrintText.value(0);
        first.remove(frParagraphMark);
        while (first.endsWith(QLatin1Char(' ')))
            first.chop(1);
        // A justified check needs a second line, since the last line is not spread.
        QVERIFY(m.PrintText.size() >= (align == frtaJustify ? 2 : 1));
        const QChar last = first.back();
        const int advance = TextWidth(font, QString(last));
        // The ink ends at the edge, less the last character's advance, plus the glyph's ink right.
        // With advance 9 and ink right 7, it ends at edge − 2.
        const double inkRight = edge - advance + QFontMetricsF(font).boundingRect(last).right();
        int right = -1;
        // Scans only the first line's rows, with a lighter threshold of 200 to catch antialiased
        // edges.
        for (int y = top; y < top + px; ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 200)
                    right = qMax(right, x);
        // The pixel centre, right + 0.5, must lie within 1.5 pixels of the expected ink end.
        QVERIFY2(qAbs(right + 0.5 - inkRight) <= 1.5,
                 qPrintable(QStringLiteral("ink ends at %1, expected %2").arg(right).arg(inkRight)));
    }

    // A pen under half a pixel still draws the one-pixel outline of a shape.
    void thinShapeFrameDrawsOutline_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<double>("width");
        QTest::newRow("rectangle 0.3") << int(skRectangle) << 0.3;
        QTest::newRow("ellipse 0.1") << int(skEllipse) << 0.1;
        QTest::newRow("rectangle 0") << int(skRectangle) << 0.0;
    }
    // Whatever the pen width, a one-pixel outline must appear on row 30 at x 8 to 12 and 68 to 72,
    // where it crosses the box edges at x 10 and 70. The inside must stay clear.
    void thinShapeFrameDrawsOutline()
    {
        QFETCH(int, shape);
        QFETCH(double, width);
        EngineMode = 1;
        QImage page(80, 60, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        TfrShapeView s;
        s.SetBounds(10, 10, 60, 40);
        s.Shape = quint8(shape);
        s.FrameWidth = width;
        s.Draw(&p);
        p.end();
        // The outline crosses the middle row at the left and right edges.
        QVERIFY(darkPixels(page, QRect(8, 30, 5, 1)) >= 1);
        QVERIFY(darkPixels(page, QRect(68, 30, 5, 1)) >= 1);
        QCOMPARE(darkPixels(page, QRect(20, 20, 40, 20)), 0);
    }

    // A justified line reaches the right edge; a paragraph's last line does not.
    void justified()
    {
        // Courier New gives every letter the same advance, so only the spread blanks move the
        // line's end.
        EngineMode = 1;
        QImage page(220, 60, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        TfrMemoView m;
        m.Font.Name = QStringLiteral("Courier New");
        m.SetBounds(0, 0, 200, 50);
        m.Alignment = frtaJustify;
        m.Memo = {QStringLiteral("aa bb cc dd ee ff gg hh ii jj kk ll mm")};
        m.Draw(&p);
        p.end();
        keep(page, QStringLiteral("justified.png"));
        // The rightmost dark column between the given rows, or -1 if there is none.
        auto rightmost = [&](int top, int bottom) {
            int r = -1;
            for (int y = top; y <= bottom; ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (isDark(page, x, y))
                        r = qMax(r, x);
            return r;
        };
        QVERIFY(rightmost(2, 14) >= 190);          // first line spread to the edge
        QVERIFY(rightmost(17, 29) < 150);          // last line as it is
    }

    // Ink rows expected for "Mg" in a 100-high box: near the top, around the middle row 50, and
    // ending by row 99.
    void verticalPosition_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::newRow("top") << 0 << 1 << 20;
        QTest::newRow("middle") << int(frtaMiddle) << 38 << 62;
        QTest::newRow("bottom") << int(frtaDown) << 78 << 99;
    }
    void verticalPosition()
    {
        QFETCH(int, align);
        QFETCH(int, top);
        QFETCH(int, bottom);
        EngineMode = 1;
        // The page is two rows taller than the box, so ink below the box would be seen.
        QImage page(120, 102, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        TfrMemoView m;
        m.SetBounds(0, 0, 100, 100);
        m.Alignment = align;
        m.Memo = {QStringLiteral("Mg")};
        m.Draw(&p);
        p.end();
        int first = -1, last = -1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < 100; ++x)
                if (isDark(page, x, y)) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
        QVERIFY2(first >= top && last <= bottom, qPrintable(QStringLiteral("%1..%2").arg(first).arg(last)));
    }

    // Drawing a 100 × 100 line changes the object itself: Width becomes 0 and FrameTyp the left
    // edge only, a vertical line.
    void lineBecomesVertical()
    {
        TfrLineView l;
        l.SetBounds(0, 0, 100, 100);
        QImage page(10, 10, QImage::Format_RGB32);
        QPainter p(&page);
        l.Draw(&p);
        QCOMPARE(l.Width, 0);
        QCOMPARE(l.FrameTyp, quint16(frftLeft));
    }

    // A text object's lines never reach past the rectangle they are cut to, whether they fit (drawn
    // as they are) or not (cut): the page is the same as one drawn under that cut.
    void textStaysInItsBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("underline");
        QTest::newRow("fits") << "Ag汉字 jy" << 12 << 160 << 30 << int(frtaLeft) << false;
        QTest::newRow("fits, right") << "12345.67" << 10 << 90 << 20 << int(frtaRight) << false;
        QTest::newRow("fits, underlined") << "签字 gjpqy" << 12 << 160 << 30 << int(frtaCenter) << true;
        QTest::newRow("too wide") << "a line much wider than its box WWW" << 12 << 60 << 30 << int(frtaLeft) << false;
        QTest::newRow("too wide, right") << "采购入库单采购入库单采购入库单" << 12 << 60 << 30 << int(frtaRight) << false;
        QTest::newRow("too tall") << "Ägypten 汉" << 28 << 160 << 18 << int(frtaLeft) << false;
        QTest::newRow("descenders at the bottom") << "gjpqy" << 12 << 160 << 15 << int(frtaLeft) << true;
    }
    void textStaysInItsBox()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, alignment);
        QFETCH(bool, underline);
        EngineMode = 1;
        // Draws the object at (40,40), optionally under the cut it applies to itself. For width
        // 160 and height 30, that cut is x 41 to 198 and y 40 to 69.
        auto draw = [&](bool cut) {
            QImage page(300, 120, QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter p(&page);
            // Where the object cuts its lines: its rectangle less a pixel at the left, two at the
            // right and one at the bottom.
            if (cut)
                p.setClipRect(QRect(QPoint(41, 40), QPoint(40 + width - 2, 40 + height - 1)));
            TfrMemoView memo;
            memo.SetBounds(40, 40, width, height);
            memo.Font.Size = size;
            memo.Font.Style.underline = underline;
            memo.Alignment = alignment;
            memo.Memo = {text};
            memo.Draw(&p);
            return page;
        };
        const QImage page = draw(false);
        keep(page, QString("box-%1.png").arg(QTest::currentDataTag()));
        // Some ink must land in the box, so an empty page cannot pass.
        QVERIFY(darkPixels(page, QRect(40, 40, width, height)) > 10);
        // Equal pages mean nothing was drawn outside the cut.
        QCOMPARE(page, draw(true));
    }

    void clipRegions()
    {
        TfrShapeView s;
        s.SetBounds(10, 10, 20, 20);
        s.FrameTyp = 15;
        s.FrameWidth = 3;
        // With a 3-wide frame, the box's 10..30 grows to 8..31, 2 pixels at left and top and 1 at
        // right and bottom; with true the region spans -2..41.
        QCOMPARE(s.GetClipRgn(false).boundingRect(), QRect(QPoint(8, 8), QPoint(31, 31)));
        QCOMPARE(s.GetClipRgn(true).boundingRect(), QRect(QPoint(-2, -2), QPoint(41, 41)));
        TfrLineView l;
        l.SetBounds(10, 10, 0, 50);
        l.FrameWidth = 3;
        // A vertical 3-wide line at x 10 covers x 9 to 11 over its 50-unit length, y 10 to 60.
        QCOMPARE(l.GetClipRgn(false).boundingRect(), QRect(QPoint(9, 10), QPoint(11, 60)));
    }
};

QTEST_MAIN(TestDraw)
#include "tst_draw.moc"
