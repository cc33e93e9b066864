#include "goods/goodsdialog.h"
#include "app/windowing.h"

#include <QScreen>

namespace orv {

QSize GoodsDialog::sizeHint() const
{
    QSize s = TFormDialog::sizeHint().expandedTo(m_typical);
    s.setWidth(qMax(s.width(), captionWidth(this)));
    return s;
}

void GoodsDialog::showEvent(QShowEvent *e)
{
    if (!m_sized) {
        m_sized = true;
        QSize want = sizeHint();
        if (const QScreen *s = screen())
            want = want.boundedTo(s->availableGeometry().size());
        if (want.width() > width() || want.height() > height()) {
            const QPoint centre = geometry().center();
            resize(size().expandedTo(want));
            move(centre - QPoint(width() / 2, height() / 2));
        }
    }
    TFormDialog::showEvent(e);
    // What FormShow filled (a record's long names) does not take it past the screen.
    fitWithinScreen(this);
}

} // namespace orv
