#include "report/designer/frdialogparts.h"

#include "report/engine/frlocale.h"
#include "report/engine/frstrings.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QBoxLayout *frOkCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel, const QString &okName,
                          const QString &cancelName)
{
    ok = new QPushButton(GetLocalizedString(frRes::Ok), dialog);
    ok->setObjectName(okName);
    ok->setDefault(true);
    cancel = new QPushButton(GetLocalizedString(frRes::Cancel), dialog);
    cancel->setObjectName(cancelName);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
