#include "app/windowing.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableView>

namespace orv {

BusyCursor::BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }

namespace {
QHash<QString, MenuHandler> &handlers()
{
    static QHash<QString, MenuHandler> h;
    return h;
}
ChildHost *g_host = nullptr;
std::function<void(const QString &)> g_status;
} // namespace

void setMenuHandler(const QString &itemName, MenuHandler handler) { handlers().insert(itemName, std::move(handler)); }
MenuHandler menuHandler(const QString &itemName) { return handlers().value(itemName); }
QStringList menuHandlerNames() { return handlers().keys(); }

ChildHost *childHost() { return g_host; }
void setChildHost(ChildHost *host) { g_host = host; }

namespace {
class EnterAsTab : public QObject {
public:
    explicit EnterAsTab(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->window() != m_window)
            return false;
        if (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w) && !qobject_cast<QAbstractSpinBox *>(w))
            return false;
        // Handled as a Tab, so the focus follows the window's tab order.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &tab);
        return true;
    }

private:
    QWidget *m_window;
};
} // namespace

void enterMovesToNextField(QWidget *window)
{
    auto *filter = new EnterAsTab(window);
    for (QWidget *w : window->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            w->installEventFilter(filter);
}

bool entersList(const QEvent *event)
{
    return event->type() == QEvent::FocusIn &&
           static_cast<const QFocusEvent *>(event)->reason() != Qt::PopupFocusReason;
}

void refillChoices(QComboBox *combo, const QStringList &items)
{
    const QString shown = combo->currentText();
    const QSignalBlocker block(combo);
    QStringList have;
    for (int i = 0; i < combo->count(); ++i)
        have << combo->itemText(i);
    if (have != items) {
        combo->clear();
        combo->addItems(items);
    }
    combo->setCurrentIndex(combo->findText(shown));
    combo->setEditText(shown);
}

void widenColumnsToContent(QTableView *grid)
{
    const QHeaderView *header = grid->horizontalHeader();
    const QAbstractItemView *view = grid; // the table view keeps its hint protected
    for (int c = 0; c < header->count(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const int want = qMax(header->sectionSizeHint(c), view->sizeHintForColumn(c));
        if (want > grid->columnWidth(c))
            grid->setColumnWidth(c, want);
    }
}

void centreOnDesktop(QWidget *w)
{
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // A window that chose its size keeps it (grown to what its layout needs); others take their hint.
        if (w->testAttribute(Qt::WA_Resized))
            w->resize(w->size().expandedTo(w->minimumSizeHint()));
        else
            w->adjustSize();
        w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}

} // namespace orv
