#pragma once
// "对象限定": the seven restriction bits of objects as check boxes. The designer
// fills them from an object and gives every selected object the bits checked.
#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;

class TfrRestrictionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrRestrictionsForm(QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    // CB1 to CB7 (the third named Cb3): bits 0x01 to 0x40.
    std::array<QCheckBox *, 7> Boxes{};
    QPushButton *Button1 = nullptr, *Button2 = nullptr;

    void SetRestrictions(quint16 restrictions);
    // The checked bits; the higher bits are never set.
    quint16 Restrictions() const;
};
