/*
 * Merges requests for the step. schedule sets m_pending and posts one queued call with this as
 * context, so the call is dropped if the object goes first. The call clears the flag before
 * running the step, so the step may schedule again. followModel ties five model change signals to
 * schedule.
 */
#include "common/queuedonce.h"

#include <QAbstractItemModel>

namespace orv {

QueuedOnce::QueuedOnce(QObject *parent, std::function<void()> step) : QObject(parent), m_step(std::move(step)) {}

void QueuedOnce::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_pending = false;
        m_step();
    }, Qt::QueuedConnection);
}

void QueuedOnce::followModel(const QAbstractItemModel *model)
{
    connect(model, &QAbstractItemModel::modelReset, this, &QueuedOnce::schedule);
    connect(model, &QAbstractItemModel::layoutChanged, this, &QueuedOnce::schedule);
    connect(model, &QAbstractItemModel::rowsInserted, this, &QueuedOnce::schedule);
    connect(model, &QAbstractItemModel::dataChanged, this, &QueuedOnce::schedule);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &QueuedOnce::schedule);
}

} // namespace orv
