/*
 * Builds seven check boxes in one group and maps them to and from the low seven bits of a quint16,
 * with box i standing for bit 1 << i.
 */
#include "report/designer/frrestrictionsform.h"
#include "report/designer/frdialogparts.h"

#include "report/engine/frlocale.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

TfrRestrictionsForm::TfrRestrictionsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frRestrictionsForm"));
    setWindowTitle(GetLocalizedString(53260));
    GroupBox1 = frNamed(new QGroupBox(this), "GroupBox1");
    auto *boxes = new QVBoxLayout(GroupBox1);
    // The third box is named Cb3, and the captions come from strings 53261 to 53267 in box order.
    const char *names[7] = {"CB1", "CB2", "Cb3", "CB4", "CB5", "CB6", "CB7"};
    for (int i = 0; i < 7; ++i) {
        Boxes[size_t(i)] = frNamed(new QCheckBox(GetLocalizedString(53261 + i), GroupBox1), names[i]);
        boxes->addWidget(Boxes[size_t(i)]);
    }
    auto *v = new QVBoxLayout(this);
    v->addWidget(GroupBox1);
    v->addLayout(frOkCancelRow(this, Button1, Button2));
}

void TfrRestrictionsForm::SetRestrictions(quint16 restrictions)
{
    // Input bits above the seventh are ignored: 0x05 checks the first and third boxes only.
    for (int i = 0; i < 7; ++i)
        Boxes[size_t(i)]->setChecked(restrictions & (1 << i));
}

quint16 TfrRestrictionsForm::Restrictions() const
{
    quint16 r = 0;
    for (int i = 0; i < 7; ++i)
        if (Boxes[size_t(i)]->isChecked())
            r |= quint16(1 << i);
    return r;
}
