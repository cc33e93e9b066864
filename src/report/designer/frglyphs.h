#pragma once
// The small pictures of the designer's buttons: a short symbol drawn on the
// buttons' transparent colour (the lower left pixel's olive).
#include <QColor>
#include <QImage>
#include <QString>

QImage frTextGlyph(const QString &symbol, const QColor &ink = Qt::black);

// The colour buttons' strip: three slices (font, fill, frame) of a normal and a
// disabled 16x16 glyph side by side, the colour bar in pure red.
const QImage &frColorBarStrip();
// A slice of the strip with its bar in an engine colour; clTransparent leaves the
// bar's row in the button face.
QImage frColorBarGlyph(qint32 color, int slice, const QColor &buttonFace);
