/*
 * Builds the pieces the designer's small dialogs share: captions read from the engine's string
 * table, an OK/Cancel row wired to the dialog's accept and reject, and expression edits whose
 * button carries a text glyph and an optional hint.
 */
#include "report/designer/frdialogparts.h"

#include "report/designer/frglyphs.h"

#include "report/engine/frcomboedit.h"
#include "report/engine/frlocale.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QString frCaption(int id) { return GetLocalizedString(id); }

QHBoxLayout *frOkCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel, const char *okName,
                           const char *cancelName)
{
    // The pointers are handed back through the references, and each button gets the object name
    // passed in (Button1 and Button2 unless the caller names them otherwise).
    ok = frNamed(new QPushButton(GetLocalizedString(55000), dialog), okName);
    cancel = frNamed(new QPushButton(GetLocalizedString(55001), dialog), cancelName);
    // As the default button, OK is the one Enter presses while the dialog has focus.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void frExpressionButton(TfrComboEdit *edit, int hint)
{
    edit->SetGlyph(frTextGlyph(QStringLiteral("…")));
    // A hint of 0 leaves the button's hint as it was.
    if (hint)
        edit->SetButtonHint(GetLocalizedString(hint));
}

TfrComboEdit *frExpressionEdit(QGroupBox *group, int buttonHint)
{
    // The group box gets a vertical layout holding only this edit, so the edit fills the box.
    auto *edit = frNamed(new TfrComboEdit(group), "Edit1");
    frExpressionButton(edit, buttonHint);
    edit->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(edit);
    return edit;
}
