/*
 * Builds a dialog of 22 radio buttons, one per band type, in two columns sized to the widest
 * caption. Each button is enabled or disabled by Enabled() from the page's bands. Clicking a
 * button stores its type in SelectedType. On construction the first enabled button is checked, and
 * OK is disabled when there is none.
 */
#include "report/designer/frbandtypesform.h"
#include "report/designer/frdialogparts.h"

#include "report/engine/frband.h"
#include "report/engine/frlocale.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

bool TfrBandTypesForm::Enabled(int type, bool pageHasIt, bool isSubReportPage)
{
    // On a sub-report page, types 0 to 3 and 14 to 17 are off whatever the page already holds.
    if (isSubReportPage && ((type >= 0 && type <= 3) || (type >= 14 && type <= 17)))
        return false;
    // Repeatable types stay on even when the page has one already; every other type needs
    // pageHasIt false. Types 16 and 17 count as repeatable but are still off on a sub-report page
    // through the check above.
    const bool repeatable = (type >= 4 && type <= 12) || type == 16 || type == 17 || type == 21;
    return repeatable || !pageHasIt;
}

TfrBandTypesForm::TfrBandTypesForm(const std::function<bool(int)> &pageHasBand, bool isSubReportPage,
                                   QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frBandTypesForm"));
    setWindowTitle(GetLocalizedString(53510));
    GB1 = frNamed(new QGroupBox(GetLocalizedString(53511), this), "GB1");
    const QFontMetrics fm(font());
    int widest = 0;
    for (int t = 0; t <= 21; ++t)
        widest = std::max(widest, fm.horizontalAdvance(BandTypeCaption(t)));
    const int column = widest + 20;
    for (int t = 0; t <= 21; ++t) {
        auto *b = new QRadioButton(BandTypeCaption(t), GB1);
        b->setObjectName(QStringLiteral("RB%1").arg(t));
        b->setProperty("Tag", t);
        // Types 0 to 10 fill the left column and 11 to 21 the right one. Type 11 gets y = 20, the
        // row of type 0, and type 21 gets 220, the row of type 10.
        const int x = t <= 10 ? 12 : column + 42;
        const int y = t <= 10 ? 20 + 20 * t : 20 * t - 200;
        b->setGeometry(x, y, fm.horizontalAdvance(BandTypeCaption(t)) + 30, 20);
        // A null pageHasBand counts as the page holding no band of any type.
        b->setEnabled(Enabled(t, pageHasBand && pageHasBand(t), isSubReportPage));
        connect(b, &QRadioButton::clicked, this, [this, t] { SelectedType = t; });
        Buttons.push_back(b);
    }
    // The height covers 11 rows of 20 pixels, the top offset of 20 and a bottom margin of 12. The
    // width covers both columns plus their gaps.
    GB1->setGeometry(8, 8, 2 * column + 54 + 20, 20 + 20 * 11 + 12);
    // The buttons at the right under the group.
    Button1 = frNamed(new QPushButton(GetLocalizedString(55000), this), "Button1");
    Button2 = frNamed(new QPushButton(GetLocalizedString(55001), this), "Button2");
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    const int clientWidth = GB1->width() + 2 * GB1->x();
    Button1->adjustSize();
    Button2->adjustSize();
    const int y = GB1->geometry().bottom() + 8;
    // OK sits to the left of Cancel, and Cancel's right edge is 5 pixels inside the client width.
    Button1->move(clientWidth - Button1->width() - Button2->width() - 10, y);
    Button2->move(clientWidth - Button2->width() - 5, y);
    setFixedSize(clientWidth, y + Button1->height() + 8);
    for (QRadioButton *b : Buttons)
        if (b->isEnabled()) {
            b->setChecked(true);
            SelectedType = b->property("Tag").toInt();
            break;
        }
    // With every type disabled, SelectedType stays -1 and OK cannot be pressed.
    Button1->setEnabled(SelectedType >= 0);
}
