#pragma once
// "Band 数据源": the data source of a master, detail or sub-detail data band:
// none, a virtual data set of a number of records, or one of the report's data sets.
#include "report/engine/frreport.h"

#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TfrBandEditorForm : public TfrObjEditorForm {
    Q_OBJECT
public:
    explicit TfrBandEditorForm(QWidget *parent = nullptr);

    QGroupBox *GB1 = nullptr;
    QListWidget *LB1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;

    int ShowEditor(TfrView *view) override;
    void accept() override;

private:
    void EntryChanged();
    QStringList m_entries;
};
