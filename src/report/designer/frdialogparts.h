#pragma once
// Small parts the designer's dialogs share.
#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;
class QWidget;

// The OK ("确认", default) and Cancel ("取消") buttons at the right of a row, named as the
// dialog's resource names them, bound to accept and reject.
QBoxLayout *frOkCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel,
                          const QString &okName = QStringLiteral("Button1"),
                          const QString &cancelName = QStringLiteral("Button2"));
// A widget's object name set and the widget returned, for building forms tersely.
template <typename W> W *frNamed(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
