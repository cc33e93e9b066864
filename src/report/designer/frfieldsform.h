#pragma once
// "插入数据字段": the modal picker of one data field, as DataSet."Field" under the
// names the dictionary offers. It reopens on the data set chosen last.
#include <QDialog>

class QListWidget;
class QPushButton;
class TfrDataDictionary;

class TfrFieldsForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrFieldsForm(const TfrDataDictionary &dictionary, QWidget *parent = nullptr);

    // The field chosen when the dialog closed (empty when none).
    QString ResultText() const { return m_result; }
    // Fills the data sets and the fields of the remembered (or first) one.
    void Fill();
    void DatasetsLBClick();

    void done(int r) override;

    QListWidget *DatasetsLB, *FieldsLB;
    QPushButton *Button1, *Button2;

private:
    const TfrDataDictionary &m_dictionary;
    QString m_result;
};
