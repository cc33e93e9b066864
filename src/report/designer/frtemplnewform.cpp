/*
 * Collects the description text and optional picture that a report is saved with as a template.
 * Each show clears the memo, the stored picture and its preview, so a reused dialog starts empty.
 * Button1Click asks for a bitmap, remembers its folder and hands the file to LoadPicture.
 * LoadPicture keeps the full image in m_picture while the label shows a scaled copy. Info reads
 * both back once the dialog has closed.
 */
#include "report/designer/frtemplnewform.h"
#include "report/designer/frdialogparts.h"

#include "report/engine/frformstate.h"
#include "report/engine/frlocale.h"

#include "common/prompt.h"
#include "common/regularfile.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrTemplNewForm::TfrTemplNewForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frTemplNewForm"));
    setWindowTitle(GetLocalizedString(53320));
    Label1 = frNamed(new QLabel(GetLocalizedString(53321), this), "Label1");
    Memo1 = frNamed(new QPlainTextEdit(this), "Memo1");
    Label1->setBuddy(Memo1);
    GroupBox2 = frNamed(new QGroupBox(GetLocalizedString(53322), this), "GroupBox2");
    Image1 = frNamed(new QLabel(GroupBox2), "Image1");
    Image1->setFrameShape(QFrame::Panel);
    Image1->setFrameShadow(QFrame::Sunken);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(64, 64);
    Button1 = frNamed(new QPushButton(GetLocalizedString(53323), GroupBox2), "Button1");
    auto *g = new QHBoxLayout(GroupBox2);
    g->addWidget(Image1, 1);
    g->addWidget(Button1, 0, Qt::AlignBottom);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(Memo1, 1);
    lay->addWidget(GroupBox2);
    lay->addLayout(frOkCancelRow(this, Button2, Button3, "Button2", "Button3"));
    connect(Button1, &QPushButton::clicked, this, &TfrTemplNewForm::Button1Click);
    resize(260, 320);
}

void TfrTemplNewForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The reset happens on show rather than on close, so Info still returns the entered values
    // after the dialog ends.
    Memo1->clear();
    m_picture = QImage();
    Image1->clear();
    Memo1->setFocus();
}

TfrTemplateInfo TfrTemplNewForm::Info() const
{
    TfrTemplateInfo info;
    const QString text = Memo1->toPlainText();
    // An empty memo gives an empty list instead of one empty line; "a\nb" gives two lines.
    if (!text.isEmpty())
        info.Description = text.split(QLatin1Char('\n'));
    info.Picture = m_picture;
    return info;
}

bool TfrTemplNewForm::LoadPicture(const QString &fileName)
{
    QImage img;
    QFile f;
    // If the file cannot be opened or decoded, the previous picture and preview stay in place.
    if (!orv::openRegularFile(f, fileName) || !img.load(&f, nullptr)) {
        orv::prompt().message(this, windowTitle(), QStringLiteral("不能读取图片文件 %1").arg(fileName),
                              QMessageBox::Warning);
        return false;
    }
    // m_picture keeps the unscaled image; only the preview is fitted to Image1's current size,
    // keeping the aspect ratio.
    m_picture = img;
    Image1->setPixmap(QPixmap::fromImage(img).scaled(Image1->size(), Qt::KeepAspectRatio));
    return true;
}

void TfrTemplNewForm::Button1Click()
{
    // Opens where the last template picture came from, else in the home folder.
    const QString name = orv::prompt().openFileName(this, QString(), frLastFolder(QStringLiteral("TemplatePicture")),
                                                    GetLocalizedString(55217) + QStringLiteral(" (*.bmp)"));
    // An empty name leaves the picture and the remembered folder untouched.
    if (name.isEmpty())
        return;
    // The folder is remembered before loading, so it is kept even when the file turns out
    // unreadable.
    frKeepFolder(QStringLiteral("TemplatePicture"), name);
    LoadPicture(name);
}
