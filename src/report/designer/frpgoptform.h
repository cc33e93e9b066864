#pragma once
// "页面设置": paper, orientation, bin, margins, columns and the unlimited height of a
// report page. The designer fills it from the page (TfrPageOptions) and applies what it
// hands back; OK checks every field first and names the first wrong one.
#include "report/designer/frdesignerrules.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TfrPrinter;

class TfrPgoptForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrPgoptForm(QWidget *parent = nullptr);

    // The paper and bin lists of a printer (names shown, codes kept).
    void SetPrinter(const TfrPrinter &printer);
    void SetOptions(const TfrPageOptions &options);
    // What the fields hold; false with the message naming the first field that is wrong.
    bool ReadOptions(TfrPageOptions &options, QString *error) const;
    // The options as accepted.
    TfrPageOptions Options() const { return m_accepted; }

    void accept() override;
    // ComB1 changed: the size fields are for the custom paper only.
    void PaperChanged();
    void OrientationChanged();
    void SB1Click();
    void SB2Click();

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4, *GroupBox5, *GroupBox6;
    QRadioButton *RB1, *RB2;
    QLabel *imgPortrait, *imgLandScape;
    QComboBox *ComB1;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
    QLineEdit *E1, *E2, *E3, *E4, *E5, *E6, *E7, *Edit1;
    QCheckBox *CB1, *CB2, *CB5;
    QListWidget *BinList;
    QToolButton *SB1, *SB2;
    QPushButton *Button1, *Button2;

private:
    QList<int> m_paperCodes, m_binCodes;
    TfrPageOptions m_accepted;
};
