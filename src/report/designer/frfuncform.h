#pragma once
// "可用函数": the function categories, the functions of the chosen one, and the chosen
// function's call pattern and explanation.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

class TfrFuncForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrFuncForm(QWidget *parent = nullptr);

    // The functions of the selected node (the root lists every function).
    void Tree1Change();
    // The description of the selected function: the pattern before its first "/", the
    // explanation after it.
    void FuncLBClick();

    QTreeWidget *Tree1;
    QListWidget *FuncLB;
    QLabel *FuncLabel, *DescrLabel;
    QPushButton *Button1, *Button2;
};
