#pragma once
// "函数参数": up to three arguments of a function call, assembled as Name(a, b, c).
#include <QDialog>

class QLabel;
class QPushButton;
class TfrComboEdit;

class TfrFuncArgForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrFuncArgForm(QWidget *parent = nullptr);

    // The function's name before the dialog runs; the assembled call after it closed.
    QString ResultText;
    // Argument 1, and one more per comma of FuncLabel's call pattern (at most three).
    void EnableArguments();
    // The expression builder on an argument field.
    void ArgButtonClick(int index);

    void done(int r) override;

    QLabel *FuncLabel, *DescrLabel;
    QLabel *Label1, *Label2, *Label3;
    TfrComboEdit *ArgEdit1, *ArgEdit2, *ArgEdit3;
    QPushButton *Button1, *Button2;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLabel *labelAt(int i) const;
    TfrComboEdit *editAt(int i) const;
};
