/*
 * A page-options dialog with four tabs: paper, paper source, margins and columns. SetPrinter fills
 * the paper and bin lists along with their parallel code lists. SetOptions then selects the
 * entries matching a TfrPageOptions, so it depends on the codes from SetPrinter. When OK is
 * pressed, accept runs ReadOptions, which parses and range-checks every field into m_accepted. The
 * dialog closes only if every field passes. PaperChanged enables the width and height fields only
 * for the custom paper, and OrientationChanged shows the picture that matches the chosen radio
 * button.
 */
#include "report/designer/frpgoptform.h"
#include "report/designer/frdialogparts.h"

#include "report/designer/frdesignmodel.h"

#include "report/engine/frlimits.h"
#include "report/engine/frlocale.h"
#include "report/engine/frprinter.h"

#include "common/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A sheet of paper with a few lines of text, upright or lying.
QPixmap paperPicture(bool landscape)
{
    // The sheet is centred on a 48×48 transparent pixmap, so the portrait sheet of 32×44 starts at
    // (8, 2). The text lines are drawn every 5 pixels with a 5-pixel inset from each side.
    const QSize s = landscape ? QSize(44, 32) : QSize(32, 44);
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QRect sheet(QPoint((48 - s.width()) / 2, (48 - s.height()) / 2), s);
    p.fillRect(sheet, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(sheet.adjusted(0, 0, -1, -1));
    p.setPen(QColor(0, 0, 128));
    for (int y = sheet.top() + 6; y < sheet.bottom() - 4; y += 5)
        p.drawLine(sheet.left() + 5, y, sheet.right() - 5, y);
    return pm;
}

QLineEdit *numberEdit(QWidget *parent, const char *name)
{
    auto *e = frNamed(new QLineEdit(parent), name);
    e->setMaximumWidth(80);
    return e;
}
} // namespace

TfrPgoptForm::TfrPgoptForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frPgoptForm"));
    setWindowTitle(GetLocalizedString(53390));
    PageControl1 = frNamed(new QTabWidget(this), "PageControl1");

    // Paper
    TabSheet1 = frNamed(new QWidget, "TabSheet1");
    GroupBox2 = frNamed(new QGroupBox(GetLocalizedString(53392), TabSheet1), "GroupBox2");
    RB1 = frNamed(new QRadioButton(GetLocalizedString(53393), GroupBox2), "RB1");
    RB2 = frNamed(new QRadioButton(GetLocalizedString(53394), GroupBox2), "RB2");
    imgPortrait = frNamed(new QLabel(GroupBox2), "imgPortrait");
    imgPortrait->setPixmap(paperPicture(false));
    imgLandScape = frNamed(new QLabel(GroupBox2), "imgLandScape");
    imgLandScape->setPixmap(paperPicture(true));
    auto *orient = new QHBoxLayout(GroupBox2);
    auto *radios = new QVBoxLayout;
    radios->addWidget(RB1);
    radios->addWidget(RB2);
    orient->addLayout(radios);
    orient->addWidget(imgPortrait);
    orient->addWidget(imgLandScape);
    orient->addStretch();
    GroupBox3 = frNamed(new QGroupBox(GetLocalizedString(53395), TabSheet1), "GroupBox3");
    ComB1 = frNamed(new QComboBox(GroupBox3), "ComB1");
    Label1 = frNamed(new QLabel(GetLocalizedString(53396), GroupBox3), "Label1");
    E1 = numberEdit(GroupBox3, "E1");
    Label2 = frNamed(new QLabel(GetLocalizedString(53397), GroupBox3), "Label2");
    E2 = numberEdit(GroupBox3, "E2");
    Label1->setBuddy(E1);
    Label2->setBuddy(E2);
    auto *size = new QGridLayout(GroupBox3);
    size->addWidget(ComB1, 0, 0, 1, 2);
    size->addWidget(Label1, 1, 0);
    size->addWidget(E1, 1, 1);
    size->addWidget(Label2, 2, 0);
    size->addWidget(E2, 2, 1);
    CB2 = frNamed(new QCheckBox(GetLocalizedString(53413), TabSheet1), "CB2");
    auto *t1 = new QVBoxLayout(TabSheet1);
    t1->addWidget(GroupBox2);
    t1->addWidget(GroupBox3);
    t1->addWidget(CB2);
    t1->addStretch();

    // Paper source
    TabSheet4 = frNamed(new QWidget, "TabSheet4");
    GroupBox6 = frNamed(new QGroupBox(GetLocalizedString(53412), TabSheet4), "GroupBox6");
    BinList = frNamed(new QListWidget(GroupBox6), "BinList");
    (new QVBoxLayout(GroupBox6))->addWidget(BinList);
    (new QVBoxLayout(TabSheet4))->addWidget(GroupBox6);

    // Margins
    TabSheet2 = frNamed(new QWidget, "TabSheet2");
    GroupBox4 = frNamed(new QGroupBox(GetLocalizedString(53399), TabSheet2), "GroupBox4");
    Label3 = frNamed(new QLabel(GetLocalizedString(53400), GroupBox4), "Label3");
    E3 = numberEdit(GroupBox4, "E3");
    Label4 = frNamed(new QLabel(GetLocalizedString(53401), GroupBox4), "Label4");
    E4 = numberEdit(GroupBox4, "E4");
    Label5 = frNamed(new QLabel(GetLocalizedString(53402), GroupBox4), "Label5");
    E5 = numberEdit(GroupBox4, "E5");
    Label6 = frNamed(new QLabel(GetLocalizedString(53403), GroupBox4), "Label6");
    E6 = numberEdit(GroupBox4, "E6");
    auto *margins = new QGridLayout(GroupBox4);
    // Row i / 2 and column (i % 2) × 2 put the left and top margins on the first row and the right
    // and bottom margins on the second, each label directly before its edit.
    const std::pair<QLabel *, QLineEdit *> rows[] = {{Label3, E3}, {Label4, E4}, {Label5, E5}, {Label6, E6}};
    for (int i = 0; i < 4; ++i) {
        rows[i].first->setBuddy(rows[i].second);
        margins->addWidget(rows[i].first, i / 2, (i % 2) * 2);
        margins->addWidget(rows[i].second, i / 2, (i % 2) * 2 + 1);
    }
    CB5 = frNamed(new QCheckBox(GetLocalizedString(53404), TabSheet2), "CB5");
    auto *t2 = new QVBoxLayout(TabSheet2);
    t2->addWidget(GroupBox4);
    t2->addWidget(CB5);
    t2->addStretch();

    // Options
    TabSheet3 = frNamed(new QWidget, "TabSheet3");
    GroupBox1 = frNamed(new QGroupBox(GetLocalizedString(53406), TabSheet3), "GroupBox1");
    CB1 = frNamed(new QCheckBox(GetLocalizedString(53407), GroupBox1), "CB1");
    (new QVBoxLayout(GroupBox1))->addWidget(CB1);
    GroupBox5 = frNamed(new QGroupBox(GetLocalizedString(53408), TabSheet3), "GroupBox5");
    Label7 = frNamed(new QLabel(GetLocalizedString(53409), GroupBox5), "Label7");
    Edit1 = numberEdit(GroupBox5, "Edit1");
    Edit1->setText(QStringLiteral("1"));
    SB1 = frNamed(new QToolButton(GroupBox5), "SB1");
    SB1->setArrowType(Qt::UpArrow);
    SB2 = frNamed(new QToolButton(GroupBox5), "SB2");
    SB2->setArrowType(Qt::DownArrow);
    Label8 = frNamed(new QLabel(GetLocalizedString(53410), GroupBox5), "Label8");
    E7 = numberEdit(GroupBox5, "E7");
    Label7->setBuddy(Edit1);
    Label8->setBuddy(E7);
    auto *cols = new QGridLayout(GroupBox5);
    cols->addWidget(Label7, 0, 0);
    cols->addWidget(Edit1, 0, 1);
    cols->addWidget(SB1, 0, 2);
    cols->addWidget(SB2, 0, 3);
    cols->addWidget(Label8, 1, 0);
    cols->addWidget(E7, 1, 1);
    auto *t3 = new QVBoxLayout(TabSheet3);
    t3->addWidget(GroupBox1);
    t3->addWidget(GroupBox5);
    t3->addStretch();

    PageControl1->addTab(TabSheet1, GetLocalizedString(53391));
    PageControl1->addTab(TabSheet4, GetLocalizedString(53411));
    PageControl1->addTab(TabSheet2, GetLocalizedString(53398));
    PageControl1->addTab(TabSheet3, GetLocalizedString(53405));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(PageControl1);
    lay->addLayout(frOkCancelRow(this, Button1, Button2));

    connect(ComB1, &QComboBox::currentIndexChanged, this, &TfrPgoptForm::PaperChanged);
    connect(RB1, &QRadioButton::toggled, this, &TfrPgoptForm::OrientationChanged);
    connect(SB1, &QToolButton::clicked, this, &TfrPgoptForm::SB1Click);
    connect(SB2, &QToolButton::clicked, this, &TfrPgoptForm::SB2Click);
    // These calls set the picture and the enabled state of the size fields for the start state. At
    // this point the paper list is still empty, so its index is −1, which does not count as
    // custom.
    RB1->setChecked(true);
    OrientationChanged();
    PaperChanged();
    resize(380, 340);
}

void TfrPgoptForm::SetPrinter(const TfrPrinter &printer)
{
    m_paperCodes = printer.PaperSizes;
    m_binCodes = printer.Bins;
    {
        // The blocker stops PaperChanged from running against a half-filled list. It is called
        // once, explicitly, after the list is filled.
        const QSignalBlocker block(ComB1);
        ComB1->clear();
        ComB1->addItems(printer.PaperNames);
    }
    BinList->clear();
    BinList->addItems(printer.BinNames);
    PaperChanged();
}

void TfrPgoptForm::SetOptions(const TfrPageOptions &o)
{
    CB1->setChecked(o.PrintToPrevPage);
    CB5->setChecked(o.StretchToPrintArea);
    CB2->setChecked(o.UnlimitedHeight);
    (o.Orientation == poLandscape ? RB2 : RB1)->setChecked(true);
    // The paper code is looked up among the printer's codes. m_paperCodes and ComB1's items must
    // stay in the same order, because an index into one is used for the other.
    int paper = int(m_paperCodes.indexOf(o.PaperCode));
    if (paper < 0) {
        // A paper the printer does not list stays offered: OK without a choice keeps it.
        const int known = PaperInfoIndex(o.PaperCode);
        const QSignalBlocker block(ComB1);
        // The added entry takes its name from PaperInfo when the code is known there, and
        // otherwise shows the code number itself.
        ComB1->addItem(known >= 0 ? PaperInfo()[known].Name : QString::number(o.PaperCode));
        m_paperCodes << o.PaperCode;
        paper = int(m_paperCodes.size()) - 1;
    }
    ComB1->setCurrentIndex(paper);
    const bool custom = o.PaperCode == frCustomPaper;
    // Width and height are shown only for the custom paper. For any other paper the fields are
    // cleared.
    E1->setText(custom ? MillimetreText(o.PaperWidth) : QString());
    E2->setText(custom ? MillimetreText(o.PaperHeight) : QString());
    const int bin = int(m_binCodes.indexOf(o.Bin));
    // A bin the printer does not list selects the first row.
    BinList->setCurrentRow(bin >= 0 ? bin : 0);
    E3->setText(MillimetreText(o.MarginLeft));
    E4->setText(MillimetreText(o.MarginTop));
    E5->setText(MillimetreText(o.MarginRight));
    E6->setText(MillimetreText(o.MarginBottom));
    E7->setText(MillimetreText(o.ColumnGap));
    Edit1->setText(QString::number(o.Columns));
    PaperChanged();
    OrientationChanged();
}

bool TfrPgoptForm::ReadOptions(TfrPageOptions &o, QString *error) const
{
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // The options are built up in r and copied to o only at the end, so o is left untouched when
    // any check fails.
    TfrPageOptions r;
    r.PrintToPrevPage = CB1->isChecked();
    r.StretchToPrintArea = CB5->isChecked();
    r.UnlimitedHeight = CB2->isChecked();
    r.Orientation = RB1->isChecked() ? poPortrait : poLandscape;
    // With nothing selected, a fixed fallback code of 9 is used.
    r.PaperCode = m_paperCodes.value(ComB1->currentIndex(), 9);
    // A field within what the page keeps (frlimits.h), told in millimetres: `perMillimetre`
    // stored units to the millimetre.
    auto withinPage = [&](const QLineEdit *edit, const char *field, const char *property, double mm,
                          double perMillimetre) {
        // The limit is assumed to exist for each property name passed here, since it is
        // dereferenced without a check. The value in millimetres is scaled to stored units and
        // rounded by frRoundEven before the test. For example, a 210 mm paper width becomes 2100
        // units, and a 10 mm margin becomes 36 units at 3.6 units per millimetre.
        const TfrLimit &l = *frFindLimit(frReportPageLimits(), QLatin1String(property));
        if (frWithinTyped(l, frRoundEven(mm * perMillimetre)))
            return true;
        // On failure the bounds are converted back to millimetres with up to 8 significant digits,
        // so the message uses the same unit as the field.
        auto shown = [&](double bound) { return QString::number(bound / perMillimetre, 'g', 8); };
        if (error)
            *error = frTypedRangeText(QString::fromUtf8(field), edit->text().trimmed(), shown(l.TypedMin),
                                      shown(l.TypedMax));
        return false;
    };
    if (r.PaperCode == frCustomPaper) {
        if (!ReadMillimetres(E1->text(), r.PaperWidth))
            return fail(QStringLiteral("宽度必须是数字"));
        if (!ReadMillimetres(E2->text(), r.PaperHeight))
            return fail(QStringLiteral("高度必须是数字"));
        // Both sizes must be numbers before either one is range-checked. The width is checked
        // first, and its failure is the one reported.
        if (!withinPage(E1, "宽度", "Width", r.PaperWidth, 10) || !withinPage(E2, "高度", "Height", r.PaperHeight, 10))
            return false;
    }
    struct Measure {
        const QLineEdit *edit;
        const char *field, *property;
    };
    const Measure measures[] = {{E3, "左边界", "LeftMargin"},
                                {E4, "顶边界", "TopMargin"},
                                {E5, "右边界", "RightMargin"},
                                {E6, "底边界", "BottomMargin"},
                                {E7, "栏间隔", "ColumnGap"}};
    double values[5] = {};
    // The fields are parsed and checked in table order, left, top, right, bottom, then the column
    // gap. Only the first failure is reported.
    for (int i = 0; i < 5; ++i) {
        if (!ReadMillimetres(measures[i].edit->text(), values[i]))
            return fail(QString::fromUtf8(measures[i].field) + QStringLiteral("必须是数字"));
        if (!withinPage(measures[i].edit, measures[i].field, measures[i].property, values[i], 18.0 / 5))
            return false;
    }
    r.MarginLeft = values[0];
    r.MarginTop = values[1];
    r.MarginRight = values[2];
    r.MarginBottom = values[3];
    r.ColumnGap = values[4];
    bool whole = false;
    r.Columns = Edit1->text().trimmed().toInt(&whole);
    // Whole numbers only, so "2.5", an empty text or a negative count fails before the page limit
    // is checked.
    if (!whole || r.Columns < 0)
        return fail(QStringLiteral("栏数必须是不小于 0 的整数"));
    if (!withinPage(Edit1, "栏数", "Columns", r.Columns, 1))
        return false;
    // No selected row counts as row 0. An empty bin list falls back to frDefaultBin.
    r.Bin = m_binCodes.value(qMax(0, BinList->currentRow()), frDefaultBin);
    o = r;
    return true;
}

void TfrPgoptForm::accept()
{
    QString error;
    // On a failed read the warning is shown and the dialog stays open. m_accepted keeps its
    // previous contents, because ReadOptions assigns to it only on success.
    if (!ReadOptions(m_accepted, &error)) {
        orv::prompt().message(this, windowTitle(), error, QMessageBox::Warning);
        return;
    }
    QDialog::accept();
}

void TfrPgoptForm::PaperChanged()
{
    // The out-of-range index −1 yields code 0, which never equals frCustomPaper, so an empty list
    // leaves the size fields disabled.
    const bool custom = m_paperCodes.value(ComB1->currentIndex(), 0) == frCustomPaper;
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(E1), static_cast<QWidget *>(Label2),
                       static_cast<QWidget *>(E2)})
        w->setEnabled(custom);
}

void TfrPgoptForm::OrientationChanged()
{
    imgPortrait->setVisible(RB1->isChecked());
    imgLandScape->setVisible(!RB1->isChecked());
}

void TfrPgoptForm::SB1Click()
{
    // A text that is not a number counts as 0, so the up button turns it into 1. There is no upper
    // bound here, because ReadOptions applies the page limit.
    Edit1->setText(QString::number(Edit1->text().trimmed().toInt() + 1));
}

void TfrPgoptForm::SB2Click()
{
    // Stepping down stops at 0, the smallest count ReadOptions accepts.
    Edit1->setText(QString::number(qMax(0, Edit1->text().trimmed().toInt() - 1)));
}
