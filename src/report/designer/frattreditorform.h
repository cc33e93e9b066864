#pragma once
// "对象tag": an object's tag, typed or built with the expression builder.
#include <QDialog>

#include <functional>

class QGroupBox;
class QPushButton;
class TfrComboEdit;
class TfrView;

class TfrAttrEditorForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrAttrEditorForm(QWidget *parent = nullptr);

    QGroupBox *GB1 = nullptr;
    TfrComboEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;
    // The expression builder: an expression, or empty when it was cancelled.
    std::function<QString()> InsertExpressionCall;

    // Shows the view's tag; with OK the designer's change begins and the tag is taken.
    int EditTag(TfrView *view);
    void ExprButtonClick();
};
