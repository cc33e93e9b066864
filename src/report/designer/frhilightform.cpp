/*
 * Dialog that edits a text object's highlight: a condition expression, a font colour and style,
 * and a background that is either transparent or a chosen colour. SetValues loads a memo's
 * highlight fields, and FormActivate then redraws both colour bars and picks the radio button from
 * FillColor. showEvent repeats FormActivate, so the bars match the palette each time the dialog
 * appears. FontColor and FillColor are the state that the colour buttons, the radio buttons and
 * the glyphs all read and write. After the dialog closes, the caller reads Condition, FontStyle
 * and the two colours.
 */
#include "report/designer/frhilightform.h"
#include "report/designer/frcolorselector.h"
#include "report/designer/frdialogparts.h"
#include "report/designer/frglyphs.h"

#include "report/engine/frcomboedit.h"
#include "report/engine/frfonts.h"
#include "report/engine/frlocale.h"
#include "report/engine/frmemo.h"
#include "report/engine/frspeedbutton.h"

#include "common/prompt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrHilightForm::TfrHilightForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frHilightForm"));
    setWindowTitle(frCaption(53520));
    GroupBox3 = frNamed(new QGroupBox(frCaption(53521), this), "GroupBox3");
    Edit1 = frExpressionEdit(GroupBox3, 53575);
    // The expression builder is optional. An empty result counts as cancelled and keeps the
    // condition already typed.
    connect(Edit1, &TfrComboEdit::buttonClicked, this, [this] {
        if (!EditExpressionCall)
            return;
        const QString text = EditExpressionCall(Edit1->Text());
        if (!text.isEmpty())
            Edit1->SetText(text);
    });

    // Both colour buttons share size, caption handling and one click handler; ColorButtonClick
    // tells them apart by comparing the pointer with SpeedButton1.
    auto colorButton = [this](QWidget *parent, const char *name, int caption) {
        auto *b = frNamed(new TfrSpeedButton(parent), name);
        b->SetCaption(frCaption(caption));
        b->setFixedSize(110, 24);
        connect(b, &TfrSpeedButton::clicked, this, [this, b] { ColorButtonClick(b); });
        return b;
    };
    GroupBox1 = frNamed(new QGroupBox(frCaption(53522), this), "GroupBox1");
    SpeedButton1 = colorButton(GroupBox1, "SpeedButton1", 53523);
    CB1 = frNamed(new QCheckBox(frCaption(53524), GroupBox1), "CB1");
    CB2 = frNamed(new QCheckBox(frCaption(53525), GroupBox1), "CB2");
    CB3 = frNamed(new QCheckBox(frCaption(53526), GroupBox1), "CB3");
    auto *g1 = new QVBoxLayout(GroupBox1);
    for (QWidget *w : {static_cast<QWidget *>(SpeedButton1), static_cast<QWidget *>(CB1),
                       static_cast<QWidget *>(CB2), static_cast<QWidget *>(CB3)})
        g1->addWidget(w);
    GroupBox2 = frNamed(new QGroupBox(frCaption(53527), this), "GroupBox2");
    SpeedButton2 = colorButton(GroupBox2, "SpeedButton2", 53528);
    RB1 = frNamed(new QRadioButton(frCaption(53529), GroupBox2), "RB1");
    RB2 = frNamed(new QRadioButton(frCaption(53530), GroupBox2), "RB2");
    // Connected to clicked rather than toggled, so only user clicks run RadioClick here.
    // FormActivate's setChecked does not emit clicked, which is why it calls RadioClick itself.
    connect(RB1, &QRadioButton::clicked, this, [this] { RadioClick(); });
    connect(RB2, &QRadioButton::clicked, this, [this] { RadioClick(); });
    auto *g2 = new QVBoxLayout(GroupBox2);
    for (QWidget *w : {static_cast<QWidget *>(SpeedButton2), static_cast<QWidget *>(RB1), static_cast<QWidget *>(RB2)})
        g2->addWidget(w);
    // The stretch keeps the colour button and the two radio buttons packed at the top when the row
    // is taller than this group needs.
    g2->addStretch();

    auto *groups = new QHBoxLayout;
    groups->addWidget(GroupBox1);
    groups->addWidget(GroupBox2);
    auto *v = new QVBoxLayout(this);
    v->addWidget(GroupBox3);
    v->addLayout(groups);
    v->addLayout(frOkCancelRow(this, Button3, Button4, "Button3", "Button4"));
}

void TfrHilightForm::SetValues(const TfrMemoView &memo)
{
    FontColor = memo.HighlightFontColor;
    FillColor = memo.HighlightFillColor;
    // Bit 2 goes to CB1, bit 1 to CB2 and bit 4 to CB3, mirroring FontStyle; a style of 6 checks
    // CB1 and CB3 only.
    CB1->setChecked(memo.HighlightFontStyle & 2);
    CB2->setChecked(memo.HighlightFontStyle & 1);
    CB3->setChecked(memo.HighlightFontStyle & 4);
    Edit1->SetText(memo.HighlightCondition);
    // Must come after the colours are loaded, because the radio state and both glyphs are derived
    // from them.
    FormActivate();
}

QString TfrHilightForm::Condition() const { return Edit1->Text(); }

int TfrHilightForm::FontStyle() const
{
    // Inverse of the bit reading in SetValues: with CB1 and CB3 checked the result is 2 | 4 = 6.
    return (CB1->isChecked() ? 2 : 0) | (CB2->isChecked() ? 1 : 0) | (CB3->isChecked() ? 4 : 0);
}

void TfrHilightForm::FormActivate()
{
    const QColor face = palette().color(QPalette::Button);
    SpeedButton1->SetGlyph(frColorBarGlyph(FontColor, 0, face));
    SpeedButton2->SetGlyph(frColorBarGlyph(FillColor, 1, face));
    (FillColor == clTransparent ? RB1 : RB2)->setChecked(true);
    RadioClick();
}

void TfrHilightForm::RadioClick()
{
    // The fill colour can be picked only while the "other" choice RB2 is checked.
    SpeedButton2->setEnabled(RB2->isChecked());
    // "Other" starts from white until a colour is chosen.
    if (RB1->isChecked())
        FillColor = clTransparent;
    else if (FillColor == clTransparent)
        FillColor = 0xFFFFFF;
    // Redrawn because FillColor may have just changed between transparent and white.
    SpeedButton2->SetGlyph(frColorBarGlyph(FillColor, 1, palette().color(QPalette::Button)));
}

void TfrHilightForm::ColorButtonClick(TfrSpeedButton *button)
{
    const bool font = button == SpeedButton1;
    const qint32 current = font ? FontColor : FillColor;
    QColor chosen;
    // A transparent colour has no RGB value to start from, so the chooser opens on white. A
    // cancelled chooser leaves both colours and glyphs unchanged.
    if (!orv::prompt().chooseColor(this, current == clTransparent ? QColor(Qt::white) : FrColor(current), chosen))
        return;
    (font ? FontColor : FillColor) = frToEngineColor(chosen);
    button->SetGlyph(frColorBarGlyph(font ? FontColor : FillColor, font ? 0 : 1, palette().color(QPalette::Button)));
}

void TfrHilightForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Runs after the base handler so the glyphs are drawn against the palette in effect when the
    // dialog is shown.
    FormActivate();
}
