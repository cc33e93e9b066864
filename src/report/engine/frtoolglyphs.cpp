/*
 * Paints the small button pictures as 16 x 16 images. frToolGlyph starts each one from an RGB32
 * image filled with the olive that the buttons treat as transparent. It then draws the chosen kind
 * with QPainter lines, rectangles and ellipses in pixel coordinates. New and Preview share
 * drawSheet, so the magnifier of Preview sits over the same sheet.
 */
#include "report/engine/frtoolglyphs.h"

#include <QPainter>

namespace {
// A sheet of paper with its corner turned down.
void drawSheet(QPainter &p)
{
    // Filled first so the outline and the folded corner drawn below land on top of the white.
    p.fillRect(QRect(3, 1, 10, 14), Qt::white);
    p.drawLine(3, 1, 9, 1);
    p.drawLine(9, 1, 12, 4);
    p.drawLine(12, 4, 12, 14);
    p.drawLine(12, 14, 3, 14);
    p.drawLine(3, 14, 3, 1);
    p.drawLine(9, 1, 9, 4);
    p.drawLine(9, 4, 12, 4);
}
} // namespace

QImage frToolGlyph(TfrToolGlyph kind)
{
    // RGB32 has no alpha channel, so the olive fill alone marks the background.
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(qRgb(128, 128, 0));
    QPainter p(&img);
    p.setPen(Qt::black);
    switch (kind) {
    case TfrToolGlyph::New:
        drawSheet(p);
        break;
    case TfrToolGlyph::Open:
        p.fillRect(QRect(1, 4, 12, 10), QColor(255, 255, 128));
        p.drawRect(QRect(1, 4, 12, 10));
        p.drawLine(1, 4, 3, 2);
        p.drawLine(3, 2, 7, 2);
        p.drawLine(7, 2, 8, 4);
        p.drawLine(10, 1, 14, 1);
        p.drawLine(14, 1, 14, 5);
        break;
    case TfrToolGlyph::Save:
        p.fillRect(QRect(1, 1, 14, 14), QColor(0, 0, 128));
        p.fillRect(QRect(4, 2, 8, 5), Qt::white);
        p.fillRect(QRect(4, 10, 8, 5), QColor(192, 192, 192));
        // A drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, so 13 x 13 outlines exactly the 14 x 14 fill.
        p.drawRect(QRect(1, 1, 13, 13));
        break;
    case TfrToolGlyph::Print:
        p.fillRect(QRect(4, 1, 8, 5), Qt::white);
        p.drawRect(QRect(4, 1, 7, 4));
        p.fillRect(QRect(1, 6, 14, 6), QColor(192, 192, 192));
        p.drawRect(QRect(1, 6, 13, 5));
        p.fillRect(QRect(4, 11, 8, 4), Qt::white);
        p.drawRect(QRect(4, 11, 7, 3));
        break;
    case TfrToolGlyph::Preview:
        // The sheet under a magnifying glass.
        drawSheet(p);
        p.setPen(QPen(QColor(0, 0, 128), 2));
        p.drawEllipse(QRect(5, 6, 5, 5));
        p.drawLine(10, 11, 13, 14);
        break;
    case TfrToolGlyph::PageSetup:
        p.fillRect(QRect(3, 1, 10, 14), Qt::white);
        p.drawRect(QRect(3, 1, 9, 13));
        p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        p.drawRect(QRect(5, 3, 5, 9));
        break;
    case TfrToolGlyph::Find:
        p.setPen(QPen(Qt::black, 2));
        p.drawEllipse(QRect(2, 2, 8, 8));
        p.drawLine(9, 9, 14, 14);
        break;
    case TfrToolGlyph::Help: {
        QFont f = p.font();
        f.setPixelSize(14);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0, 0, 128));
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case TfrToolGlyph::Exit:
        p.fillRect(QRect(3, 1, 9, 14), QColor(128, 64, 0));
        p.drawRect(QRect(3, 1, 8, 13));
        p.fillRect(QRect(9, 8, 1, 1), QColor(255, 255, 0));
        break;
    case TfrToolGlyph::PgUp:
    case TfrToolGlyph::PgDown:
        // Four rows widen from 1 to 7 pixels around x = 7: row 0 draws 7..7 and row 3 draws 4..10.
        // PgUp puts the narrow row at y = 6 and the wide one at y = 9, so the tip points up.
        // PgDown runs y from 9 down to 6, which turns it over.
        for (int row = 0; row < 4; ++row) {
            const int y = kind == TfrToolGlyph::PgUp ? 6 + row : 9 - row;
            p.drawLine(7 - row, y, 7 + row, y);
        }
        break;
    }
    return img;
}
