/*
 * Runs FormShow on the first show only and notes the status text from before and after it, if it
 * changed; a programmatic hide, or destroying a dialog still visible, puts the earlier text back.
 */
#include "app/formdialog.h"
#include "app/windowing.h"

#include <QHideEvent>

namespace orv {

TFormDialog::~TFormDialog()
{
    if (isVisible())
        giveStatusBack();
}

void TFormDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        const QString before = windowStatus();
        FormShow();
        if (windowStatus() != before) {
            m_statusBefore = before;
            m_statusOwn = windowStatus();
        }
    }
}

void TFormDialog::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    // A window minimised by the window system is still the operator's.
    if (!e->spontaneous())
        giveStatusBack();
}

void TFormDialog::giveStatusBack()
{
    // If another window has written the bar since, that window's text stays.
    if (!m_statusOwn.isEmpty() && windowStatus() == m_statusOwn)
        restoreWindowStatus(m_statusBefore);
    m_statusOwn.clear();
}

} // namespace orv
