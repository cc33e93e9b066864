#pragma once
// "Band 数据源" of the cross-data band: a data source for every band it crosses.
#include "report/engine/frreport.h"

#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TfrVBandEditorForm : public TfrObjEditorForm {
    Q_OBJECT
public:
    explicit TfrVBandEditorForm(QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
    QListWidget *LB1 = nullptr;
    QComboBox *CB1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;

    // Cancel without showing anything when the page has no band to cross.
    int ShowEditor(TfrView *view) override;
    void accept() override;

    // The bands listed and the source kept for each.
    QStringList BandNames, Values;

private:
    void BandChosen();
    void StoreShown();
    QStringList m_entries;
    QList<bool> m_virtual;   // the band's source is a number of records
    bool m_showing = false;
};
