/*
 * Edits a picture object's picture in a modal dialog that works on a copy, Image1. ShowEditor
 * fills Image1 from the view's kind and data and runs the dialog. On OK it calls the BeforeChange
 * hook and then writes Image1 back; Cancel leaves the view unchanged. Loading, pasting and
 * clearing change only Image1 and repaint PB1. PB1 holds a reference to Image1 and draws it
 * centred, stretched to fit, or as a marked box for a metafile. Pasted clipboard images are stored
 * as BMP data after a size check.
 */
#include "report/designer/frgeditorform.h"
#include "report/designer/frdialogparts.h"

#include "report/engine/frformstate.h"
#include "report/engine/frlimits.h"
#include "report/engine/frlocale.h"

#include "common/prompt.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The box keeps a reference, not its own picture. The form passes its Image1, so every repaint
// shows Image1 as it is at that moment.
TfrGEditorPaintBox::TfrGEditorPaintBox(const TfrPicture &picture, QWidget *parent)
    : QWidget(parent), m_picture(picture)
{
    setObjectName(QStringLiteral("PB1"));
}

void TfrGEditorPaintBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    if (m_picture.IsEmpty()) {
        const QString none = frCaption(55076);
        p.setPen(palette().color(QPalette::Text));
        // The placeholder text is centred horizontally, with its top 100 pixels down.
        p.drawText(QPoint((width() - p.fontMetrics().horizontalAdvance(none)) / 2, 100 + p.fontMetrics().ascent()),
                   none);
        return;
    }
    if (m_picture.Kind == gkMetafile) {
        // No metafile renderer: a marked box in the picture's own proportions.
        QSize s = m_picture.NaturalSize();
        // A metafile with no natural size is drawn as 120x90.
        if (s.isEmpty())
            s = QSize(120, 90);
        // Room is the box less 8 pixels. In a 208x158 box, a 400x300 picture scales to 200x150,
        // while a 100x50 picture stays 100x50.
        const QSize room = size() - QSize(8, 8);
        const QSize fit = s.width() <= room.width() && s.height() <= room.height()
                              ? s
                              : s.scaled(room, Qt::KeepAspectRatio);
        const QRect r(QPoint((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit);
        p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
        p.setPen(palette().color(QPalette::Text));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("WMF/EMF"));
        return;
    }
    const QImage &img = m_picture.Image();
    if (img.isNull())
        return;
    // An image larger than the box in either direction is stretched over the whole box, without
    // keeping its proportions. A smaller image is centred at its own size.
    if (img.width() > width() || img.height() > height())
        p.drawImage(rect(), img);
    else
        p.drawImage((width() - img.width()) / 2, (height() - img.height()) / 2, img);
}

TfrGEditorForm::TfrGEditorForm(QWidget *parent) : TfrObjEditorForm(parent)
{
    setObjectName(QStringLiteral("frGEditorForm"));
    setWindowTitle(frCaption(53460));
    GroupBox1 = frNamed(new QGroupBox(this), "GroupBox1");
    ScrollBox1 = frNamed(new QScrollArea(GroupBox1), "ScrollBox1");
    // PB1 has no parent here; setWidget reparents it into the scroll area. Because the widget is
    // resizable, the box follows the viewport, so the painting above fits the visible area.
    PB1 = new TfrGEditorPaintBox(Image1);
    ScrollBox1->setWidget(PB1);
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setMinimumSize(320, 240);
    auto *g = new QVBoxLayout(GroupBox1);
    g->addWidget(ScrollBox1);
    Button3 = frNamed(new QPushButton(frCaption(53462), this), "Button3");
    Button4 = frNamed(new QPushButton(frCaption(53463), this), "Button4");
    Button3->setAutoDefault(false);
    Button4->setAutoDefault(false);
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    auto *side = new QVBoxLayout;
    side->addWidget(Button3);
    side->addWidget(Button4);
    side->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(GroupBox1, 1);
    top->addLayout(side);
    auto *v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addLayout(frOkCancelRow(this, Button1, Button2));
}

int TfrGEditorForm::ShowEditor(TfrView *view)
{
    auto *pv = dynamic_cast<TfrPictureView *>(view);
    // A view that is not a picture view returns Rejected without the dialog being shown.
    if (!pv)
        return QDialog::Rejected;
    Image1.Set(pv->Picture.Kind, pv->Picture.Data);
    PB1->update();
    const int result = orv::prompt().runModal(this);
    if (result == QDialog::Accepted) {
        // BeforeChange runs before the view is modified, and only on OK.
        if (EditorHooks.BeforeChange)
            EditorHooks.BeforeChange();
        pv->Picture.Set(Image1.Kind, Image1.Data);
    }
    return result;
}

void TfrGEditorForm::Button3Click()
{
    // The filter offers .bmp, .jpg, .ico, .wmf and .emf files, then all files.
    const QString filter = frCaption(55216) + QStringLiteral(" (*.bmp *.jpg *.ico *.wmf *.emf);;") + frCaption(55221)
                           + QStringLiteral(" (*)");
    // Opens where the last picture came from, else in the home folder.
    const QString file = orv::prompt().openFileName(this, frCaption(53462).remove(QLatin1Char('&')),
                                                    frLastFolder(QStringLiteral("Picture")), filter);
    if (file.isEmpty())
        return;
    // The folder is remembered before loading, even if the load then fails.
    frKeepFolder(QStringLiteral("Picture"), file);
    LoadFile(file);
}

void TfrGEditorForm::LoadFile(const QString &fileName)
{
    TfrPictureView loader;
    QString error;
    // If LoadFromFile fails, error keeps whatever it set. A file that loads as a non-metafile but
    // decodes to no image takes the picture's DecodeError.
    if (loader.LoadFromFile(fileName, &error) && loader.Picture.Kind != gkMetafile && loader.Picture.Image().isNull())
        error = loader.Picture.DecodeError();
    // On any error, Image1 and the display stay as they were.
    if (!error.isEmpty()) {
        orv::prompt().message(this, frCaption(55206),
                              QStringLiteral("不能装入图片 %1：%2").arg(QFileInfo(fileName).fileName(), error),
                              QMessageBox::Critical);
        return;
    }
    // The file is read into a temporary view, and only its kind and data pass into Image1.
    Image1.Set(loader.Picture.Kind, loader.Picture.Data);
    PB1->update();
    // A metafile is accepted, but the user is told it will appear as a marked box.
    if (Image1.Kind == gkMetafile)
        orv::prompt().message(this, frCaption(53460),
                              QStringLiteral("Windows 图元文件（WMF/EMF）在本系统中不能显示：图片原样保存，显示和打印时是一个标记框。"),
                              QMessageBox::Information);
}

void TfrGEditorForm::Button4Click()
{
    Image1.Clear();
    PB1->update();
}

void TfrGEditorForm::PasteImage()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return;
    const QImage img = qvariant_cast<QImage>(data->imageData());
    if (img.isNull())
        return;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The image is encoded as BMP so the data matches gkBitmap. The size check applies to the
    // encoded bytes, not to the image's dimensions.
    img.save(&out, "BMP");
    // An empty string from frPictureSizeBreach means the size is acceptable. Otherwise its text is
    // appended to the message and the paste is dropped.
    if (const QString why = frPictureSizeBreach(out.data().size()); !why.isEmpty()) {
        orv::prompt().message(this, frCaption(55206), QStringLiteral("不能粘贴图片：转为位图后") + why,
                              QMessageBox::Critical);
        return;
    }
    Image1.Set(gkBitmap, out.data());
    PB1->update();
}

void TfrGEditorForm::keyPressEvent(QKeyEvent *e)
{
    // Only Shift alone with Insert, or Ctrl alone with V, counts; Ctrl+Shift+V falls through to
    // the base class.
    if ((e->key() == Qt::Key_Insert && e->modifiers() == Qt::ShiftModifier)
        || (e->key() == Qt::Key_V && e->modifiers() == Qt::ControlModifier)) {
        PasteImage();
        return;
    }
    TfrObjEditorForm::keyPressEvent(e);
}
