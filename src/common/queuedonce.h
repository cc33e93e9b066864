#pragma once
// A step run once on the event queue however often it is asked for before the queue reaches it:
// a burst of changes (a grid filled cell by cell) answered by one run.
#include <QObject>
#include <functional>

class QAbstractItemModel;

namespace orv {

class QueuedOnce final : public QObject {
public:
    // Lives as long as `parent`: a run still queued when it goes does not happen.
    QueuedOnce(QObject *parent, std::function<void()> step);
    // Asks for a run; asking again before it has run adds nothing. The step may ask for the
    // next one.
    void schedule();
    // Asks for a run whenever the model's rows, cells, layout or captions change.
    void followModel(const QAbstractItemModel *model);

private:
    std::function<void()> m_step;
    bool m_pending = false;
};

} // namespace orv
