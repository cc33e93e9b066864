#pragma once
// The width a line edit draws its text in, as QLineEdit works it out: the style's contents
// rectangle less the text margins and the edit's own 2 pixels a side.
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace orv::test {

inline int textRoom(const QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins m = e->textMargins();
    return contents.width() - m.left() - m.right() - 4;
}

} // namespace orv::test
