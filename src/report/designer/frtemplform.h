#pragma once
// "新建报表": the new-report templates ("*.frt") of the template folder, each with its
// description and picture.
#include <QDialog>

class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TfrTemplForm : public QDialog {
    Q_OBJECT
public:
    // Lists the templates of `folder` (the program's folder when empty).
    explicit TfrTemplForm(const QString &folder, QWidget *parent = nullptr);

    // The chosen template's file, once closed with OK.
    QString TemplateName;
    QString Folder() const { return m_folder; }
    // An item chosen: OK follows the selection and the template's header is shown.
    void LB1Click();

    void done(int r) override;

    QListWidget *LB1;
    QGroupBox *GroupBox1;
    QLabel *Image1;
    QPlainTextEdit *Memo1;
    QPushButton *Button1, *Button2;

private:
    QString m_folder;
};
