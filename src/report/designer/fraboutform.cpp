/*
 * A small about dialog: a centred label with the engine's description and report file format
 * version, and a default OK button that accepts. Pressing stores the cursor's offset from the
 * frame, and moving with the left button keeps that offset, so any point drags the window.
 */
#include "report/designer/fraboutform.h"
#include "report/designer/frdialogparts.h"

#include "report/engine/frlocale.h"
#include "report/engine/frreport.h"
#include "report/engine/frstrings.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

TfrAboutForm::TfrAboutForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frAboutForm"));
    setWindowTitle(GetLocalizedString(53540));
    Label1 = frNamed(new QLabel(this), "Label1");
    Label1->setText(QStringLiteral("OrvReport\n\n带状报表引擎与页面设计器\n报表文件格式版本 %1").arg(frCurrentVersion));
    Label1->setAlignment(Qt::AlignCenter);
    Button1 = frNamed(new QPushButton(GetLocalizedString(frRes::Ok), this), "Button1");
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1, 1);
    lay->addWidget(Button1, 0, Qt::AlignHCenter);
    resize(300, 180);
}

void TfrAboutForm::mousePressEvent(QMouseEvent *e)
{
    // For example, a press at global (400, 300) on a frame at (350, 280) stores (50, 20).
    m_grab = e->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(e);
}

void TfrAboutForm::mouseMoveEvent(QMouseEvent *e)
{
    if (e->buttons() & Qt::LeftButton)
        move(e->globalPosition().toPoint() - m_grab);
    QDialog::mouseMoveEvent(e);
}
