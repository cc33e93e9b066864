#pragma once
// "分组": the condition of a group header band (the band's FormatText).
#include "report/engine/frreport.h"

#include <functional>

class QGroupBox;
class QPushButton;
class TfrComboEdit;

class TfrGroupEditorForm : public TfrObjEditorForm {
    Q_OBJECT
public:
    explicit TfrGroupEditorForm(QWidget *parent = nullptr);

    QGroupBox *GB1 = nullptr;
    TfrComboEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;
    std::function<QString()> InsertExpressionCall;

    // Shows the band's condition; with OK the designer's change begins and it is taken.
    int EditCondition(TfrView *band);
    int ShowEditor(TfrView *view) override { return EditCondition(view); }
    void ExprButtonClick();
};
