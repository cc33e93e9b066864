/*
 * Declares the options value and the dialog that edits it. TfrDocOptForm takes a TfrReportOptions
 * through SetOptions and returns an edited copy through Options.
 */
#pragma once
// "报表设置": the report's printer choice, two passes, password protection and its
// document attributes.
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

struct TfrReportOptions {
    bool SelectPrinterWhenLoaded = false;   // the report selects its stored printer
    bool TwoPass = false;
    bool PasswordProtected = false;
    QStringList Printers;
    // Row in Printers that the dialog selects and reads back.
    int PrinterIndex = 0;
    QString Comment, Name, Author, VMajor, VMinor, VRelease, VBuild;
    QString Created, Modified;              // shown only
};

class TfrDocOptForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrDocOptForm(QWidget *parent = nullptr);

    void SetOptions(const TfrReportOptions &options);
    TfrReportOptions Options() const;

    QTabWidget *Prop;
    QWidget *General, *Documents;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4, *GroupBox5;
    QCheckBox *CB1, *CB2, *CB3;
    QListWidget *LB1;
    QLabel *L1, *L2, *L3, *L4, *L5, *L6, *L7, *L8, *L9, *LM1, *LM2;
    QLineEdit *E1, *E2, *E3, *E4, *E5, *E6;
    QPlainTextEdit *M1;
    QPushButton *Button1, *Button2;

private:
    // The last value given to SetOptions, which supplies every field the dialog does not edit.
    TfrReportOptions m_options;
};
