#pragma once
// "插入新 band": the type of a band about to be inserted. Types that may occur once
// per page are offered only while the page has none; a sub-report's page offers no
// title, summary or page band, no column bands and no group bands.
#include <QDialog>

#include <functional>
#include <vector>

class QGroupBox;
class QPushButton;
class QRadioButton;

class TfrBandTypesForm : public QDialog {
    Q_OBJECT
public:
    // pageHasBand: whether the page already has a band of a type.
    TfrBandTypesForm(const std::function<bool(int)> &pageHasBand, bool isSubReportPage, QWidget *parent = nullptr);

    QGroupBox *GB1 = nullptr;
    std::vector<QRadioButton *> Buttons;   // band types 0 to 21
    QPushButton *Button1 = nullptr, *Button2 = nullptr;
    // The type chosen; -1 when every type is off.
    int SelectedType = -1;

    static bool Enabled(int type, bool pageHasIt, bool isSubReportPage);
};
