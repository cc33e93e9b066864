#pragma once
// "选项": the designer's options (grid, units, buttons, page position, undo, syntax
// highlighting) as a TfrDesignerOptions, and the memo editors' fonts, which the dialog
// reads from the designer's settings section itself and writes there on OK only.
#include "report/designer/frdesignersession.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TfrFontComboBox;

// The memo editors' fonts as the settings keep them (sizes as typed).
struct TfrEditorFonts {
    bool UseDefaultFont = true;
    QString TextFontName = QStringLiteral("Arial");
    QString TextFontSize = QStringLiteral("10");
    QString ScriptFontName = QStringLiteral("Courier New");
    QString ScriptFontSize = QStringLiteral("10");
    void Load();
    void Save() const;
};

class TfrDesOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrDesOptionsForm(QWidget *parent = nullptr);

    void SetOptions(const TfrDesignerOptions &options);
    // The options as the controls hold them (the fields the dialog does not show are
    // those given to SetOptions).
    TfrDesignerOptions Options() const;
    TfrEditorFonts EditorFonts() const;

    // Refuses an unreadable font size; on OK the editor fonts are written.
    void accept() override;
    // The samples follow the chosen fonts; a size that is not a number leaves them.
    void RefreshSamples();
    void FontChoiceChanged();

    QTabWidget *PageControl1;
    QWidget *Tab1, *Tab2;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4, *GroupBox5, *GroupBox6, *GroupBox7, *GroupBox8,
        *GroupBox9;
    QCheckBox *CB1, *CB2, *CB3, *CB4, *CB5, *CB6, *CB7, *CB8, *CB9;
    QRadioButton *RB1, *RB2, *RB3, *RB6, *RB7, *RB8, *RB9, *RB10, *RB11, *ERB1, *ERB2;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    TfrFontComboBox *TextFontNameCB, *ScriptFontNameCB;
    QComboBox *TextFontSizeCB, *ScriptFontSizeCB;
    QLabel *SampleTextPanel, *SampleScriptPanel;
    QPushButton *Button1, *Button2;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    TfrDesignerOptions m_options;
};
