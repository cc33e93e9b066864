/*
 * A small find dialog with one labelled text field above a right-aligned Search and Cancel row.
 * The caller presets and reads Edit1, then checks whether the dialog was accepted.
 */
#include "report/designer/frsynmemosearch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSynMemoSearch::TSynMemoSearch(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("TSynMemoSearch"));
    setWindowTitle(QStringLiteral("Search"));
    Label1 = new QLabel(QStringLiteral("Text to find"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(220);
    Label1->setBuddy(Edit1);
    Search = new QPushButton(QStringLiteral("Search"), this);
    Search->setObjectName(QStringLiteral("Search"));
    // Search is the default button, so pressing Enter in the field accepts the dialog.
    Search->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Both buttons only close the dialog, and the caller runs the search only when the result is
    // Accepted.
    connect(Search, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    auto *v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(Edit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Search);
    buttons->addWidget(Button1);
    v->addLayout(buttons);
}
