#pragma once
// "关于OrvReport": what the report library is, and an OK button. The window is dragged
// by any point of it.
#include <QDialog>

class QLabel;
class QPushButton;

class TfrAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrAboutForm(QWidget *parent = nullptr);

    QLabel *Label1;
    QPushButton *Button1;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    QPoint m_grab;
};
