#include "app/modalreturn.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace orv {
namespace {

class ModalReturn final : public QObject {
public:
    explicit ModalReturn(QWidget *mainWindow) : QObject(mainWindow), m_main(mainWindow)
    {
        setObjectName(name());
        qApp->installEventFilter(this);
    }

    static QString name() { return QStringLiteral("orvModalReturn"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Show:
            ownModal(o);
            break;
        case QEvent::WindowBlocked:
        case QEvent::WindowUnblocked:
            if (o == m_main)
                m_blocked = e->type() == QEvent::WindowBlocked;
            break;
        case QEvent::WindowActivate:
            if (o == m_main && m_blocked)
                later(&ModalReturn::bringBack);
            break;
        case QEvent::WindowStateChange:
            if (o == m_main) {
                if (m_blocked && !m_main->isMinimized())
                    later(&ModalReturn::bringBack);
            } else if (auto *w = qobject_cast<QWidget *>(o); w && w->isWindow() && w->isModal() && w->isMinimized()) {
                later(&ModalReturn::followMinimised);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A dialog without an owner would be a window of its own to the window manager.
    void ownModal(QObject *o)
    {
        auto *dialog = qobject_cast<QDialog *>(o);
        if (!dialog || !dialog->isWindow() || !dialog->isModal() || !m_main || !m_main->isVisible())
            return;
        QWindow *own = dialog->windowHandle();
        QWindow *owner = m_main->windowHandle();
        if (own && owner && own != owner && !own->transientParent())
            own->setTransientParent(owner);
    }

    // Once the event that asked for it is through: the platform is done with the windows' states.
    void later(void (ModalReturn::*step)())
    {
        QMetaObject::invokeMethod(this, step, Qt::QueuedConnection);
    }

    static bool minimisedModal(const QWidget *w) { return w->isModal() && w->isVisible() && w->isMinimized(); }

    // A window manager that minimised a modal window alone left the main window blocked on screen:
    // the main window goes too, and the program is one entry of the task bar again.
    void followMinimised()
    {
        if (!m_main || !m_blocked || m_main->isMinimized())
            return;
        const QWidgetList windows = QApplication::topLevelWidgets();
        if (std::any_of(windows.begin(), windows.end(), [this](QWidget *w) { return w != m_main && minimisedModal(w); }))
            m_main->setWindowState(m_main->windowState() | Qt::WindowMinimized);
    }

    // The main window, blocked, is back on screen or was clicked: the modal windows come back with
    // it, the topmost in front and active.
    void bringBack()
    {
        if (!m_main || !m_blocked || m_main->isMinimized())
            return;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != m_main && minimisedModal(w))
                w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        if (QWidget *top = QApplication::activeModalWidget()) {
            top->raise();
            top->activateWindow();
        }
    }

    QPointer<QWidget> m_main;
    bool m_blocked = false;
};

} // namespace

void keepModalsReachable(QWidget *mainWindow)
{
    if (!mainWindow->findChild<QObject *>(ModalReturn::name(), Qt::FindDirectChildrenOnly))
        new ModalReturn(mainWindow);
}

} // namespace orv
