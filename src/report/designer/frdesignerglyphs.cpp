/*
 * Draws the designer's small list and tree pictures with QPainter into transparent 18 x 16
 * pixmaps, one shape per TfrGlyph kind, and hands them out as icons. drawGlyph paints a kind from
 * scratch, and frGlyph keeps each icon in a function-local cache keyed by the kind's integer
 * value. Each kind is therefore drawn at most once per process, and every later request returns
 * the stored icon.
 */
#include "report/designer/frdesignerglyphs.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {
// Paints one kind at fixed coordinates that assume the 18 x 16 size set just below. A kind the
// switch does not name leaves the pixmap fully transparent.
QPixmap drawGlyph(TfrGlyph kind)
{
    QPixmap pm(18, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Draws one bold 12-pixel letter centred in the whole pixmap. The font is changed on the
    // painter itself, so it also holds for anything drawn after it.
    auto letter = [&p](const QColor &colour, const QString &text) {
        p.setPen(colour);
        QFont f = p.font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 18, 16), Qt::AlignCenter, text);
    };
    switch (kind) {
    case TfrGlyph::DataSet:
        // a small table: a header row and a grid
        p.fillRect(2, 2, 14, 12, Qt::white);
        p.fillRect(2, 2, 14, 3, QColor(0, 0, 128));
        p.setPen(QColor(0, 0, 128));
        p.drawRect(2, 2, 13, 11);
        p.drawLine(2, 8, 15, 8);
        p.drawLine(8, 5, 8, 13);
        break;
    case TfrGlyph::Field:
    case TfrGlyph::LeftOutField:
        // one column of a table, crossed out when left out
        p.fillRect(6, 2, 6, 12, QColor(255, 255, 192));
        p.setPen(QColor(128, 64, 0));
        p.drawRect(6, 2, 5, 11);
        p.drawLine(6, 6, 11, 6);
        // LeftOutField reuses the column drawing and adds a two-pixel red cross over it.
        if (kind == TfrGlyph::LeftOutField) {
            p.setPen(QPen(QColor(192, 0, 0), 2));
            p.drawLine(3, 3, 14, 13);
            p.drawLine(14, 3, 3, 13);
        }
        break;
    case TfrGlyph::Category:
        p.fillRect(2, 4, 14, 10, QColor(255, 224, 128));
        p.fillRect(2, 2, 6, 3, QColor(255, 224, 128));
        p.setPen(QColor(128, 96, 0));
        p.drawRect(2, 4, 13, 9);
        break;
    case TfrGlyph::Variable:
        letter(QColor(0, 0, 160), QStringLiteral("x"));
        break;
    case TfrGlyph::DataSource:
        letter(QColor(0, 128, 0), QStringLiteral("D"));
        break;
    case TfrGlyph::SystemVariable:
        // a clock face
        p.setPen(QColor(128, 0, 128));
        p.drawEllipse(3, 2, 11, 11);
        p.drawLine(8, 4, 8, 8);
        p.drawLine(8, 8, 11, 10);
        break;
    }
    return pm;
}
} // namespace

QIcon frGlyph(TfrGlyph kind)
{
    // Keyed by the enum's integer value. An entry is added on the first request for a kind and is
    // never removed.
    static QHash<int, QIcon> drawn;
    auto it = drawn.find(int(kind));
    if (it == drawn.end())
        it = drawn.insert(int(kind), QIcon(drawGlyph(kind)));
    return *it;
}
