#pragma once
// "新建报表模板": the description and picture a report is saved with as a new-report
// template (".frt").
#include <QDialog>
#include <QImage>
#include <QStringList>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

struct TfrTemplateInfo {
    QStringList Description;
    QImage Picture;
};

class TfrTemplNewForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrTemplNewForm(QWidget *parent = nullptr);

    TfrTemplateInfo Info() const;
    // Loads a bitmap into the picture; false (with a message) when it cannot be read.
    bool LoadPicture(const QString &fileName);
    // Button1: a bitmap chosen through the prompt layer.
    void Button1Click();

    QLabel *Label1;
    QPlainTextEdit *Memo1;
    QGroupBox *GroupBox2;
    QLabel *Image1;
    QPushButton *Button1, *Button2, *Button3;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QImage m_picture;
};
