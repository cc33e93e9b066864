/*
 * Draws the designer's 16x16 button glyphs on an olive (128,128,0) background, which serves as the
 * transparent colour. frColorBarStrip builds, once, a 96x16 strip of three 32-pixel slices. Each
 * slice is a black normal glyph with a red bar beside a grey disabled glyph with a grey bar.
 * frColorBarGlyph copies one slice and repaints its pure-red pixels in the requested colour.
 */
#include "report/designer/frglyphs.h"

#include "report/engine/frfonts.h"
#include "report/engine/frview.h"

#include <QFont>
#include <QPainter>

QImage frTextGlyph(const QString &symbol, const QColor &ink)
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(qRgb(128, 128, 0));
    QPainter p(&img);
    QFont f(QStringLiteral("DejaVu Sans"));
    // Two or more characters use an 8-pixel font; a single character uses 12 pixels.
    f.setPixelSize(symbol.size() > 1 ? 8 : 12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(ink);
    // Text stays in the top 14 rows, leaving rows 13 and 14 free for a colour bar.
    p.drawText(QRect(0, 0, 16, 14), Qt::AlignCenter, symbol);
    return img;
}

const QImage &frColorBarStrip()
{
    static const QImage strip = [] {
        QImage img(96, 16, QImage::Format_RGB32);
        img.fill(qRgb(128, 128, 0));
        QPainter p(&img);
        const char *symbols[3] = {"A", "\u25A3", "\u25A1"};
        for (int slice = 0; slice < 3; ++slice)
            for (int half = 0; half < 2; ++half) {
                // Each slice is 32 pixels wide, with the disabled half 16 pixels in; slice 1, half
                // 1 starts at x = 48.
                const int x = slice * 32 + half * 16;
                QImage g = frTextGlyph(QString::fromUtf8(symbols[slice]),
                                       half ? QColor(128, 128, 128) : QColor(Qt::black));
                // The glyph is drawn two pixels higher, and only its top 14 rows are used.
                p.drawImage(x, -2, g.copy(0, 0, 16, 14));
                p.fillRect(x + 1, 13, 14, 2, half ? QColor(128, 128, 128) : QColor(255, 0, 0));
            }
        return img;
    }();
    return strip;
}

QImage frColorBarGlyph(qint32 color, int slice, const QColor &buttonFace)
{
    QImage g = frColorBarStrip().copy(slice * 32, 0, 32, 16);
    const QColor c = color == clTransparent ? QColor() : FrColor(color);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            if ((g.pixel(x, y) & 0xFFFFFF) == 0xFF0000)
                g.setPixel(x, y, c.isValid() ? c.rgb() : qRgb(1, 2, 3));
    // For clTransparent the red pixels first become qRgb(1,2,3). Row 13, columns 1 to 14, is then
    // overwritten with the button face, while row 14 keeps qRgb(1,2,3).
    if (color == clTransparent)
        for (int x = 1; x <= 14; ++x)
            g.setPixel(x, 13, buttonFace.rgb());
    return g;
}
