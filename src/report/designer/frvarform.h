#pragma once
// "变量": a variable of the dictionary's categories, or a system variable. The picker
// reopens on the category chosen last.
#include <QDialog>

class QListWidget;
class QPushButton;
class TfrDataDictionary;

class TfrVarForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrVarForm(const TfrDataDictionary &dictionary, QWidget *parent = nullptr);

    // The name chosen with OK (a system variable by its stored name); empty otherwise.
    QString ChosenName;
    void CategoryLBClick();

    void done(int r) override;

    QListWidget *CategoryLB, *VarLB;
    QPushButton *Button1, *Button2;

private:
    bool SystemCategory() const;
    const TfrDataDictionary &m_dictionary;
};
