#pragma once
// The code editor's find dialog: a text to look for, Search or Cancel. Its texts
// are the editor's own and stay as they are.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TSynMemoSearch : public QDialog {
    Q_OBJECT
public:
    explicit TSynMemoSearch(QWidget *parent = nullptr);
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Search = nullptr;
    QPushButton *Button1 = nullptr;
};
