/*
 * A tool window that ignores every close request and reports each move, resize and key through two
 * optional callbacks. A key is accepted only when OnKeyDown returns true; otherwise QWidget
 * handles it.
 */
#include "report/designer/frpageform.h"

#include <QCloseEvent>
#include <QKeyEvent>

TfrPageForm::TfrPageForm(QWidget *designer) : QWidget(designer, Qt::Tool)
{
    setObjectName(QStringLiteral("frPageForm"));
    resize(112, 86);
}

void TfrPageForm::closeEvent(QCloseEvent *e)
{
    e->ignore();
}

void TfrPageForm::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    if (OnBoundsChanged)
        OnBoundsChanged();
}

void TfrPageForm::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (OnBoundsChanged)
        OnBoundsChanged();
}

void TfrPageForm::keyPressEvent(QKeyEvent *e)
{
    if (OnKeyDown && OnKeyDown(e->key(), e->modifiers()))
        e->accept();
    else
        QWidget::keyPressEvent(e);
}
