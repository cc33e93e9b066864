#pragma once
// "插入字段": one data set, several of its fields, and how the designer lays them out
// (horizontally or vertically, with headers, with bands).
#include <QDialog>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TfrDataDictionary;

class TfrInsertFieldsForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrInsertFieldsForm(const TfrDataDictionary &dictionary, QWidget *parent = nullptr);

    // The chosen data set as offered (its alias, when it has one), and its component.
    QString DataSetText() const;
    QObject *DataSet() const { return m_component; }
    // The selected fields, in list order.
    QStringList SelectedFields() const;
    bool Horizontal() const;
    bool Headers() const;
    bool Bands() const;

    void DatasetCBChange();

    QLabel *Label1;
    QComboBox *DatasetCB;
    QListWidget *FieldsL;
    QGroupBox *GroupBox1, *GroupBox2;
    QRadioButton *HorzRB, *VertRB;
    QCheckBox *HeaderCB, *BandCB;
    QPushButton *Button1, *Button2;

private:
    const TfrDataDictionary &m_dictionary;
    QPointer<QObject> m_component;
};
