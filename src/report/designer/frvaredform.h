#pragma once
// "变量列表": the dictionary's categories and variables as lines of text, categories at
// the left and variables indented by one blank.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TfrVariables;

class TfrVaredForm : public QDialog {
    Q_OBJECT
public:
    // Edits `variables` in place when closed with OK.
    explicit TfrVaredForm(TfrVariables &variables, QWidget *parent = nullptr);

    TfrVariables &Variables;
    void done(int r) override;

    QLabel *Label1;
    QPlainTextEdit *Memo1;
    QPushButton *Button4, *Button5;
};
