/*
 * Builds a two-tab dialog and moves a TfrReportOptions value into and out of its widgets.
 * SetOptions keeps the whole value in m_options and fills the controls from it. Options starts
 * from that stored copy and overwrites only the fields the dialog edits, so Printers, Created and
 * Modified come back exactly as they went in. Call SetOptions before Options; otherwise Options
 * merges the widget state into a default-constructed value. Each printer in the list gets a small
 * icon that is painted on the spot.
 */
#include "report/designer/frdocoptform.h"
#include "report/designer/frdialogparts.h"

#include "report/engine/frlocale.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Paints an 18x16 icon on a transparent pixmap: a white sheet on top, a grey body and a white
// sheet below, each outlined in black. Every outline is one pixel smaller than its fill because
// drawRect with a one-pixel pen covers width plus one pixels. That puts each frame on the edge of
// its filled area. A new pixmap is painted on every call.
QIcon printerIcon()
{
    QPixmap pm(18, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.fillRect(5, 1, 8, 5, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(5, 1, 7, 5);
    p.fillRect(2, 6, 14, 6, QColor(192, 192, 192));
    p.drawRect(2, 6, 13, 5);
    p.fillRect(5, 11, 8, 4, Qt::white);
    p.drawRect(5, 11, 7, 3);
    return QIcon(pm);
}
} // namespace

TfrDocOptForm::TfrDocOptForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frDocOptForm"));
    setWindowTitle(GetLocalizedString(53370));
    Prop = frNamed(new QTabWidget(this), "Prop");

    General = frNamed(new QWidget, "General");
    GroupBox1 = frNamed(new QGroupBox(GetLocalizedString(53371), General), "GroupBox1");
    CB1 = frNamed(new QCheckBox(GetLocalizedString(53372), GroupBox1), "CB1");
    LB1 = frNamed(new QListWidget(GroupBox1), "LB1");
    auto *g1 = new QVBoxLayout(GroupBox1);
    g1->addWidget(CB1);
    g1->addWidget(LB1);
    GroupBox2 = frNamed(new QGroupBox(GetLocalizedString(53373), General), "GroupBox2");
    CB2 = frNamed(new QCheckBox(GetLocalizedString(53374), GroupBox2), "CB2");
    CB3 = frNamed(new QCheckBox(GetLocalizedString(55657), GroupBox2), "CB3");
    auto *g2 = new QVBoxLayout(GroupBox2);
    g2->addWidget(CB2);
    g2->addWidget(CB3);
    auto *t1 = new QVBoxLayout(General);
    // The stretch factor 1 hands all spare height to the printer group, so the printer list grows
    // with the dialog while the two-pass group keeps its own size.
    t1->addWidget(GroupBox1, 1);
    t1->addWidget(GroupBox2);

    Documents = frNamed(new QWidget, "Documents");
    GroupBox3 = frNamed(new QGroupBox(GetLocalizedString(55659), Documents), "GroupBox3");
    L1 = frNamed(new QLabel(GetLocalizedString(55660), GroupBox3), "L1");
    E1 = frNamed(new QLineEdit(GroupBox3), "E1");
    L2 = frNamed(new QLabel(GetLocalizedString(55661), GroupBox3), "L2");
    E2 = frNamed(new QLineEdit(GroupBox3), "E2");
    auto *g3 = new QGridLayout(GroupBox3);
    g3->addWidget(L1, 0, 0);
    g3->addWidget(E1, 0, 1);
    g3->addWidget(L2, 1, 0);
    g3->addWidget(E2, 1, 1);
    GroupBox4 = frNamed(new QGroupBox(GetLocalizedString(55662), Documents), "GroupBox4");
    L3 = frNamed(new QLabel(GetLocalizedString(55663), GroupBox4), "L3");
    E3 = frNamed(new QLineEdit(GroupBox4), "E3");
    L7 = frNamed(new QLabel(GetLocalizedString(55664), GroupBox4), "L7");
    E4 = frNamed(new QLineEdit(GroupBox4), "E4");
    L8 = frNamed(new QLabel(GetLocalizedString(55665), GroupBox4), "L8");
    E5 = frNamed(new QLineEdit(GroupBox4), "E5");
    L9 = frNamed(new QLabel(GetLocalizedString(55666), GroupBox4), "L9");
    E6 = frNamed(new QLineEdit(GroupBox4), "E6");
    auto *g4 = new QGridLayout(GroupBox4);
    // Lays out the four version label/edit pairs along row 0 of one grid, with pair i at columns
    // 2i and 2i+1. For example, pair 2 (L8, E5) lands at columns 4 and 5.
    const std::pair<QLabel *, QLineEdit *> versions[] = {{L3, E3}, {L7, E4}, {L8, E5}, {L9, E6}};
    for (int i = 0; i < 4; ++i) {
        g4->addWidget(versions[i].first, 0, i * 2);
        g4->addWidget(versions[i].second, 0, i * 2 + 1);
    }
    GroupBox5 = frNamed(new QGroupBox(GetLocalizedString(55667), Documents), "GroupBox5");
    L4 = frNamed(new QLabel(GetLocalizedString(55668), GroupBox5), "L4");
    M1 = frNamed(new QPlainTextEdit(GroupBox5), "M1");
    L5 = frNamed(new QLabel(GetLocalizedString(55670), GroupBox5), "L5");
    LM1 = frNamed(new QLabel(GroupBox5), "LM1");
    L6 = frNamed(new QLabel(GetLocalizedString(55669), GroupBox5), "L6");
    LM2 = frNamed(new QLabel(GroupBox5), "LM2");
    auto *g5 = new QGridLayout(GroupBox5);
    // Top alignment keeps the comment label beside the first line of the multi-line editor instead
    // of centred against its height.
    g5->addWidget(L4, 0, 0, Qt::AlignTop);
    g5->addWidget(M1, 0, 1);
    g5->addWidget(L5, 1, 0);
    g5->addWidget(LM1, 1, 1);
    g5->addWidget(L6, 2, 0);
    g5->addWidget(LM2, 2, 1);
    auto *t2 = new QVBoxLayout(Documents);
    t2->addWidget(GroupBox3);
    t2->addWidget(GroupBox4);
    // Only the comment group stretches, so the multi-line comment editor absorbs extra height
    // while the name and version groups keep their size.
    t2->addWidget(GroupBox5, 1);

    Prop->addTab(General, GetLocalizedString(55656));
    Prop->addTab(Documents, GetLocalizedString(55658));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Prop);
    lay->addLayout(frOkCancelRow(this, Button1, Button2));
    resize(440, 420);
}

void TfrDocOptForm::SetOptions(const TfrReportOptions &o)
{
    // A full copy is kept because Options builds its result from it, which carries the fields that
    // have no editable control through unchanged.
    m_options = o;
    CB1->setChecked(o.SelectPrinterWhenLoaded);
    CB2->setChecked(o.TwoPass);
    CB3->setChecked(o.PasswordProtected);
    LB1->clear();
    for (const QString &p : o.Printers)
        LB1->addItem(new QListWidgetItem(printerIcon(), p));
    // A PrinterIndex outside the list leaves no row current, and Options then reports -1 for it.
    LB1->setCurrentRow(o.PrinterIndex);
    M1->setPlainText(o.Comment);
    E1->setText(o.Name);
    E2->setText(o.Author);
    E3->setText(o.VMajor);
    E4->setText(o.VMinor);
    E5->setText(o.VRelease);
    E6->setText(o.VBuild);
    // The created and modified times go only into labels and are never read back; Options returns
    // them from m_options.
    LM1->setText(o.Created);
    LM2->setText(o.Modified);
}

TfrReportOptions TfrDocOptForm::Options() const
{
    // Starting from the stored value means only the fields assigned below change. Printers,
    // Created and Modified pass through untouched.
    TfrReportOptions o = m_options;
    o.SelectPrinterWhenLoaded = CB1->isChecked();
    o.TwoPass = CB2->isChecked();
    o.PasswordProtected = CB3->isChecked();
    // This is -1 when no printer row is current, for example when the list is empty.
    o.PrinterIndex = LB1->currentRow();
    o.Comment = M1->toPlainText();
    o.Name = E1->text();
    o.Author = E2->text();
    o.VMajor = E3->text();
    o.VMinor = E4->text();
    o.VRelease = E5->text();
    o.VBuild = E6->text();
    return o;
}
