#pragma once
// A dialog whose FormShow runs once, when it is first shown, as every entry,
// picker and editor dialog of the program expects. A dialog whose FormShow wrote its caption
// into the status bar gives the bar back to the window beneath when it closes (unless another
// window has written it since).
#include <QDialog>
#include <QString>

namespace orv {

class TFormDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    ~TFormDialog() override;

public slots:
    virtual void FormShow() {}

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void giveStatusBack();

    bool m_shown = false;
    QString m_statusBefore, m_statusOwn; // the status bar's text before and after FormShow
};

} // namespace orv
