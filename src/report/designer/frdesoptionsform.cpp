/*
 * Dialog for the designer's options, with two tabs. The first tab holds grid, selection, units,
 * toolbar, insertion and page-position settings, and the second holds the editor fonts and syntax
 * highlighting. SetOptions copies a TfrDesignerOptions into the controls and keeps the whole
 * value, and Options() writes the controls back over that copy. The editor fonts work apart from
 * those options: the constructor reads them from the user settings, and accept() writes them back
 * only when both size fields hold a positive whole number. Sample labels are restyled whenever a
 * font name or size combo changes.
 */
#include "report/designer/frdesoptionsform.h"
#include "report/designer/frcombos.h"
#include "report/designer/frdialogparts.h"

#include "report/engine/frfonts.h"
#include "report/engine/frlocale.h"
#include "report/engine/frutils.h"

#include "common/prompt.h"
#include "common/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A font size as the samples read it: a whole number above 0.
bool readSize(const QString &text, int &size)
{
    // Trims and parses as an integer: " 12 " gives 12 and true, while "0", "-3" and "10.5" give
    // false; size is written even when the result is false.
    bool ok = false;
    size = text.trimmed().toInt(&ok);
    return ok && size > 0;
}

QGroupBox *group(QWidget *parent, int caption, const char *name)
{
    // The caption comes from a localized string ID, and the object name is the one the other
    // widgets are looked up by.
    return frNamed(new QGroupBox(GetLocalizedString(caption), parent), name);
}
} // namespace

void TfrEditorFonts::Load()
{
    // Values missing from the settings fall back to Arial 10, Courier New 10 and the default font;
    // sizes are kept as text, so whatever was stored reaches the combos unchecked.
    auto s = orv::userSettings();
    s->beginGroup(TfrDesignerOptions::Group());
    TextFontName = s->value(QStringLiteral("TextFontName"), QStringLiteral("Arial")).toString();
    TextFontSize = s->value(QStringLiteral("TextFontSize"), QStringLiteral("10")).toString();
    ScriptFontName = s->value(QStringLiteral("ScriptFontName"), QStringLiteral("Courier New")).toString();
    ScriptFontSize = s->value(QStringLiteral("ScriptFontSize"), QStringLiteral("10")).toString();
    UseDefaultFont = s->value(QStringLiteral("UseDefaultFont"), true).toBool();
    s->endGroup();
}

void TfrEditorFonts::Save() const
{
    auto s = orv::userSettings();
    // Uses the same group and keys that Load reads, so a saved value is what the next Load
    // returns.
    s->beginGroup(TfrDesignerOptions::Group());
    s->setValue(QStringLiteral("TextFontName"), TextFontName);
    s->setValue(QStringLiteral("TextFontSize"), TextFontSize);
    s->setValue(QStringLiteral("ScriptFontName"), ScriptFontName);
    s->setValue(QStringLiteral("ScriptFontSize"), ScriptFontSize);
    s->setValue(QStringLiteral("UseDefaultFont"), UseDefaultFont);
    s->endGroup();
}

TfrDesOptionsForm::TfrDesOptionsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frDesOptionsForm"));
    setWindowTitle(GetLocalizedString(53280));
    PageControl1 = frNamed(new QTabWidget(this), "PageControl1");

    Tab1 = frNamed(new QWidget, "Tab1");
    GroupBox1 = group(Tab1, 53282, "GroupBox1");
    CB1 = frNamed(new QCheckBox(GetLocalizedString(53286), GroupBox1), "CB1");
    CB2 = frNamed(new QCheckBox(GetLocalizedString(53287), GroupBox1), "CB2");
    auto *g1 = new QVBoxLayout(GroupBox1);
    g1->addWidget(CB1);
    g1->addWidget(CB2);
    GroupBox4 = group(Tab1, 53285, "GroupBox4");
    RB1 = frNamed(new QRadioButton(GetLocalizedString(53289), GroupBox4), "RB1");
    RB2 = frNamed(new QRadioButton(GetLocalizedString(53290), GroupBox4), "RB2");
    RB3 = frNamed(new QRadioButton(GetLocalizedString(53291), GroupBox4), "RB3");
    auto *g4 = new QVBoxLayout(GroupBox4);
    for (QRadioButton *r : {RB1, RB2, RB3})
        g4->addWidget(r);
    GroupBox2 = group(Tab1, 53283, "GroupBox2");
    // CB6 has no text of its own: the word-wrapped Label1 beside it acts as its caption, and the
    // event filter makes a click on the label toggle the box.
    CB6 = frNamed(new QCheckBox(GroupBox2), "CB6");
    Label1 = frNamed(new QLabel(GetLocalizedString(53293), GroupBox2), "Label1");
    Label1->setWordWrap(true);
    Label1->installEventFilter(this);
    auto *g2 = new QHBoxLayout(GroupBox2);
    g2->addWidget(CB6, 0, Qt::AlignTop);
    g2->addWidget(Label1, 1, Qt::AlignTop);
    GroupBox3 = group(Tab1, 53284, "GroupBox3");
    RB6 = frNamed(new QRadioButton(GetLocalizedString(53294), GroupBox3), "RB6");
    RB7 = frNamed(new QRadioButton(GetLocalizedString(53295), GroupBox3), "RB7");
    RB8 = frNamed(new QRadioButton(GetLocalizedString(53296), GroupBox3), "RB8");
    auto *g3 = new QVBoxLayout(GroupBox3);
    for (QRadioButton *r : {RB6, RB7, RB8})
        g3->addWidget(r);
    GroupBox5 = group(Tab1, 53297, "GroupBox5");
    CB3 = frNamed(new QCheckBox(GetLocalizedString(53288), GroupBox5), "CB3");
    CB4 = frNamed(new QCheckBox(GetLocalizedString(53298), GroupBox5), "CB4");
    CB5 = frNamed(new QCheckBox(GetLocalizedString(53299), GroupBox5), "CB5");
    CB7 = frNamed(new QCheckBox(GetLocalizedString(53311), GroupBox5), "CB7");
    CB8 = frNamed(new QCheckBox(GetLocalizedString(55652), GroupBox5), "CB8");
    auto *g5 = new QVBoxLayout(GroupBox5);
    for (QCheckBox *c : {CB3, CB4, CB5, CB7, CB8})
        g5->addWidget(c);
    GroupBox6 = group(Tab1, 53300, "GroupBox6");
    RB9 = frNamed(new QRadioButton(GetLocalizedString(53301), GroupBox6), "RB9");
    RB10 = frNamed(new QRadioButton(GetLocalizedString(53302), GroupBox6), "RB10");
    RB11 = frNamed(new QRadioButton(GetLocalizedString(53303), GroupBox6), "RB11");
    auto *g6 = new QVBoxLayout(GroupBox6);
    for (QRadioButton *r : {RB9, RB10, RB11})
        g6->addWidget(r);
    auto *t1 = new QGridLayout(Tab1);
    t1->addWidget(GroupBox1, 0, 0);
    t1->addWidget(GroupBox4, 0, 1);
    t1->addWidget(GroupBox2, 1, 0);
    t1->addWidget(GroupBox3, 1, 1);
    t1->addWidget(GroupBox5, 2, 0);
    t1->addWidget(GroupBox6, 2, 1);

    Tab2 = frNamed(new QWidget, "Tab2");
    GroupBox7 = group(Tab2, 53305, "GroupBox7");
    ERB1 = frNamed(new QRadioButton(GetLocalizedString(53306), GroupBox7), "ERB1");
    ERB2 = frNamed(new QRadioButton(GetLocalizedString(53307), GroupBox7), "ERB2");
    Label2 = frNamed(new QLabel(GetLocalizedString(53308), GroupBox7), "Label2");
    TextFontNameCB = frNamed(new TfrFontComboBox(GroupBox7), "TextFontNameCB");
    Label3 = frNamed(new QLabel(GetLocalizedString(53309), GroupBox7), "Label3");
    TextFontSizeCB = frNamed(new QComboBox(GroupBox7), "TextFontSizeCB");
    SampleTextPanel = frNamed(new QLabel(QStringLiteral("AaBbCcDdEe"), GroupBox7), "SampleTextPanel");
    GroupBox8 = group(Tab2, 53310, "GroupBox8");
    Label4 = frNamed(new QLabel(GetLocalizedString(53308), GroupBox8), "Label4");
    ScriptFontNameCB = frNamed(new TfrFontComboBox(GroupBox8), "ScriptFontNameCB");
    Label5 = frNamed(new QLabel(GetLocalizedString(53309), GroupBox8), "Label5");
    ScriptFontSizeCB = frNamed(new QComboBox(GroupBox8), "ScriptFontSizeCB");
    SampleScriptPanel = frNamed(new QLabel(QStringLiteral("AaBbCcDdEe"), GroupBox8), "SampleScriptPanel");
    for (TfrFontComboBox *c : {TextFontNameCB, ScriptFontNameCB}) {
        c->ShowMRU = false;
        c->PopulateList();
        c->setMinimumWidth(150);
    }
    for (QComboBox *c : {TextFontSizeCB, ScriptFontSizeCB}) {
        // Editable so that any size can be typed; the list only offers 8 to 14, and typed text is
        // checked by readSize in RefreshSamples and accept().
        c->setEditable(true);
        for (int s : {8, 9, 10, 11, 12, 14})
            c->addItem(QString::number(s));
    }
    for (QLabel *sample : {SampleTextPanel, SampleScriptPanel}) {
        sample->setFrameShape(QFrame::Panel);
        sample->setFrameShadow(QFrame::Sunken);
        sample->setAlignment(Qt::AlignCenter);
        sample->setMinimumHeight(40);
    }
    auto *g7 = new QGridLayout(GroupBox7);
    g7->addWidget(ERB1, 0, 0, 1, 2);
    g7->addWidget(ERB2, 1, 0, 1, 2);
    g7->addWidget(Label2, 2, 0);
    g7->addWidget(TextFontNameCB, 2, 1);
    g7->addWidget(Label3, 3, 0);
    g7->addWidget(TextFontSizeCB, 3, 1);
    g7->addWidget(SampleTextPanel, 4, 0, 1, 2);
    auto *g8 = new QGridLayout(GroupBox8);
    g8->addWidget(Label4, 0, 0);
    g8->addWidget(ScriptFontNameCB, 0, 1);
    g8->addWidget(Label5, 1, 0);
    g8->addWidget(ScriptFontSizeCB, 1, 1);
    g8->addWidget(SampleScriptPanel, 2, 0, 1, 2);
    GroupBox9 = group(Tab2, 55650, "GroupBox9");
    CB9 = frNamed(new QCheckBox(GetLocalizedString(55651), GroupBox9), "CB9");
    (new QVBoxLayout(GroupBox9))->addWidget(CB9);
    auto *t2 = new QVBoxLayout(Tab2);
    t2->addWidget(GroupBox7);
    t2->addWidget(GroupBox8);
    t2->addWidget(GroupBox9);
    t2->addStretch();

    PageControl1->addTab(Tab1, GetLocalizedString(53281));
    PageControl1->addTab(Tab2, GetLocalizedString(53304));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(PageControl1);
    lay->addLayout(frOkCancelRow(this, Button1, Button2));

    // The editor fonts as the settings keep them.
    TfrEditorFonts fonts;
    // Loaded after the combos are filled; setEditText shows the saved text even when it is not one
    // of the listed items.
    fonts.Load();
    TextFontNameCB->setEditText(fonts.TextFontName);
    TextFontSizeCB->setEditText(fonts.TextFontSize);
    ScriptFontNameCB->setEditText(fonts.ScriptFontName);
    ScriptFontSizeCB->setEditText(fonts.ScriptFontSize);
    ERB1->setChecked(fonts.UseDefaultFont);
    ERB2->setChecked(!fonts.UseDefaultFont);
    // The font combos are cast to QComboBox so that all four fit in one initializer list. Each
    // text change, typed ones included, restyles the samples.
    for (QComboBox *c : {static_cast<QComboBox *>(TextFontNameCB), TextFontSizeCB,
                         static_cast<QComboBox *>(ScriptFontNameCB), ScriptFontSizeCB})
        connect(c, &QComboBox::currentTextChanged, this, &TfrDesOptionsForm::RefreshSamples);
    connect(ERB2, &QRadioButton::toggled, this, &TfrDesOptionsForm::FontChoiceChanged);
    // Called once by hand because toggled fires only on a change, and the loaded UseDefaultFont
    // has to set the starting enabled state.
    FontChoiceChanged();
    RefreshSamples();
    resize(520, 460);
}

bool TfrDesOptionsForm::eventFilter(QObject *watched, QEvent *e)
{
    // The label beside CB6 toggles it.
    if (watched == Label1 && (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonDblClick)) {
        // Returning true consumes the release or double click, so the label does nothing else with
        // it.
        CB6->toggle();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TfrDesOptionsForm::FontChoiceChanged()
{
    // Only the text font controls follow ERB2 (enabled when the default font is not used); the
    // script font controls stay enabled either way.
    SetControlsEnabled({Label2, TextFontNameCB, Label3, TextFontSizeCB}, ERB2->isChecked());
}

void TfrDesOptionsForm::RefreshSamples()
{
    // Each entry pairs a sample label with the name and size combos that style it.
    const std::tuple<QLabel *, QComboBox *, QComboBox *> samples[] = {
        {SampleTextPanel, TextFontNameCB, TextFontSizeCB}, {SampleScriptPanel, ScriptFontNameCB, ScriptFontSizeCB}};
    for (const auto &[panel, name, size] : samples) {
        int points = 0;
        // An unreadable size leaves the panel's previous font in place, so while a size is half
        // typed the sample keeps its last valid look.
        if (readSize(size->currentText(), points))
            panel->setFont(MakeQFont(name->currentText(), points));
    }
}

void TfrDesOptionsForm::SetOptions(const TfrDesignerOptions &o)
{
    m_options = o;
    CB1->setChecked(o.GridShow);
    CB2->setChecked(o.GridAlign);
    // An auto-exclusive radio button that is checked ignores setChecked(false), so exclusivity is
    // switched off while clearing; without this, a GridSize outside 4, 8 and 18 would leave the
    // old button checked.
    for (QRadioButton *r : {RB1, RB2, RB3}) {
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    // For example, GridSize 8 checks RB2, while 12 leaves all three clear, and Options() then
    // reads that back as 18.
    if (o.GridSize == 4)
        RB1->setChecked(true);
    else if (o.GridSize == 8)
        RB2->setChecked(true);
    else if (o.GridSize == 18)
        RB3->setChecked(true);
    // Only Selection 1 shows as checked; any other value is read back as 0.
    CB6->setChecked(o.Selection == 1);
    (o.Units == 1 ? RB7 : o.Units == 2 ? RB8 : RB6)->setChecked(true);
    // The box shows the opposite of GrayButtons, and Options() inverts it again.
    CB3->setChecked(!o.GrayButtons);
    CB4->setChecked(o.EditAfterInsert);
    CB5->setChecked(o.BandTitles);
    (o.PagePosition == 3 ? RB10 : o.PagePosition == 4 ? RB11 : RB9)->setChecked(true);
    CB7->setChecked(o.LocalizedPropNames);
    CB8->setChecked(o.DisableUndo);
    CB9->setChecked(o.SyntaxHighlight);
}

TfrDesignerOptions TfrDesOptionsForm::Options() const
{
    // Starts from the copy kept by SetOptions, so fields that have no control keep the values that
    // came in; before any SetOptions they are the defaults of TfrDesignerOptions.
    TfrDesignerOptions o = m_options;
    o.GridShow = CB1->isChecked();
    o.GridAlign = CB2->isChecked();
    o.DisableUndo = CB8->isChecked();
    o.SyntaxHighlight = CB9->isChecked();
    // When no grid button is checked, the chain falls through to 18.
    o.GridSize = RB1->isChecked() ? 4 : RB2->isChecked() ? 8 : 18;
    o.Selection = CB6->isChecked() ? 1 : 0;
    o.Units = RB6->isChecked() ? 0 : RB7->isChecked() ? 1 : 2;
    o.PagePosition = RB9->isChecked() ? 5 : RB10->isChecked() ? 3 : 4;
    o.GrayButtons = !CB3->isChecked();
    o.EditAfterInsert = CB4->isChecked();
    o.BandTitles = CB5->isChecked();
    o.LocalizedPropNames = CB7->isChecked();
    return o;
}

TfrEditorFonts TfrDesOptionsForm::EditorFonts() const
{
    TfrEditorFonts f;
    // The sizes are returned as raw text; only accept() checks them.
    f.UseDefaultFont = ERB1->isChecked();
    f.TextFontName = TextFontNameCB->currentText();
    f.TextFontSize = TextFontSizeCB->currentText();
    f.ScriptFontName = ScriptFontNameCB->currentText();
    f.ScriptFontSize = ScriptFontSizeCB->currentText();
    return f;
}

void TfrDesOptionsForm::accept()
{
    int points = 0;
    // Checks the text size first, then the script size, and stops at the first one that fails. The
    // dialog stays open, switches to the font tab and focuses the bad field so the user sees where
    // it is.
    for (QComboBox *size : {TextFontSizeCB, ScriptFontSizeCB})
        if (!readSize(size->currentText(), points)) {
            orv::prompt().message(this, windowTitle(), QStringLiteral("字体大小必须是正整数"), QMessageBox::Warning);
            PageControl1->setCurrentWidget(Tab2);
            size->setFocus();
            return;
        }
    // Only the editor fonts are written to the settings here; the designer options are not stored
    // by the dialog and are only handed back by Options().
    EditorFonts().Save();
    QDialog::accept();
}
