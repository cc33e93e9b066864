#pragma once
// Pieces the designer's small dialogs share: the row with OK and Cancel, and a
// control made with its name.
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

// OK ("确认", accepts) and Cancel ("取消", rejects) at the right end of a row, named as
// the dialog names them.
QHBoxLayout *frOkCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel, const char *okName = "Button1",
                           const char *cancelName = "Button2");

// A caption or message of the engine's string table.
QString frCaption(int id);

template <typename T> T *frNamed(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
