#pragma once
// Pieces the designer's small dialogs share: the row with OK and Cancel, and a
// control made with its name.
#include <QString>

class QDialog;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class TfrComboEdit;

// OK ("确认", accepts) and Cancel ("取消", rejects) at the right end of a row, named as
// the dialog names them.
QHBoxLayout *frOkCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel, const char *okName = "Button1",
                           const char *cancelName = "Button2");

// The expression builder's button on a field: its picture, shown before the pointer comes
// near, and its hint (a string id; 0 for none).
void frExpressionButton(TfrComboEdit *edit, int hint = 0);
// The edit "Edit1" with a button for an expression (the button's hint a string id), filling
// a group box.
TfrComboEdit *frExpressionEdit(QGroupBox *group, int buttonHint);

// A caption or message of the engine's string table.
QString frCaption(int id);

template <typename T> T *frNamed(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
