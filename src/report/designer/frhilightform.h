#pragma once
// "条件高亮度": the highlight of text objects, a condition with the font colour,
// font style and background it prints with while the condition holds.
#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TfrComboEdit;
class TfrMemoView;
class TfrSpeedButton;

class TfrHilightForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrHilightForm(QWidget *parent = nullptr);

    QGroupBox *GroupBox3 = nullptr, *GroupBox1 = nullptr, *GroupBox2 = nullptr;
    TfrComboEdit *Edit1 = nullptr;
    TfrSpeedButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr;
    QCheckBox *CB1 = nullptr, *CB2 = nullptr, *CB3 = nullptr;
    QRadioButton *RB1 = nullptr, *RB2 = nullptr;
    QPushButton *Button3 = nullptr, *Button4 = nullptr;

    qint32 FontColor = 0;
    qint32 FillColor = 0xFFFFFF;
    // The expression builder on a text: the text it closed with, or empty when cancelled.
    std::function<QString(const QString &)> EditExpressionCall;

    // From a text object's highlight; and the values the dialog closed with.
    void SetValues(const TfrMemoView &memo);
    QString Condition() const;
    // Bold 2, italic 1, underline 4 (never strike-out).
    int FontStyle() const;

    // The colour bars of the buttons and the radio buttons from the colours.
    void FormActivate();
    // Transparent background: its colour button is off.
    void RadioClick();
    void ColorButtonClick(TfrSpeedButton *button);

protected:
    void showEvent(QShowEvent *e) override;
};
