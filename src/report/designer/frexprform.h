#pragma once
// "表达式编辑器": an expression typed with buttons that insert operators, data fields,
// variables and function calls.
#include <QDialog>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class TfrDataDictionary;

class TfrExprForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrExprForm(QWidget *parent = nullptr);

    QString Expression() const;
    void SetExpression(const QString &text);
    // Inserts at the caret (replacing a selection).
    void InsertText(const QString &text);
    void InsDBBtnClick();
    void InsVarBtnClick();
    void InsFuncBtnClick();

    QGroupBox *GroupBox1, *GroupBox2;
    QPlainTextEdit *ExprMemo;
    QPushButton *OperatorButtons[13];   // frSpeedButton1 .. frSpeedButton13
    QPushButton *InsDBBtn, *InsVarBtn, *InsFuncBtn;
    QPushButton *Button1, *Button2;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
};

// Opens the expression builder on `text`; true, with `text` replaced by the expression,
// when it was closed with OK. The memo, tag and highlight editors call it.
bool frEditExpression(QWidget *parent, QString &text);

// The dictionary the pickers offer: the current report's, or an empty one.
const TfrDataDictionary &frPickerDictionary();
