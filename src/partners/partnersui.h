#pragma once
// Small widget helpers shared by the partner and staff windows.
#include "app/windowing.h"

#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolButton>

namespace orv::partnersui {

// A field is white and editable while a record is entered, grey and read-only otherwise.
template <typename Edit> void setLocked(Edit *edit, bool locked)
{
    edit->setReadOnly(locked);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, locked ? QColor(0xd4, 0xd0, 0xc8) : QColor(Qt::white));
    edit->setPalette(p);
}

inline QToolButton *flatButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(text);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// A read-only grid that selects whole rows, one at a time.
inline QTableWidget *rowGrid(const QString &objectName, const QStringList &titles, QWidget *parent)
{
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(objectName);
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setWordWrap(false);
    widenColumnsOnFill(g);
    return g;
}

} // namespace orv::partnersui
