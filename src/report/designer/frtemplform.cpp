/*
 * Lists the "*.frt" files of a folder as icons and shows the description and picture read from the
 * header of the selected one. The constructor fills the list once, sorted by name, with OK
 * disabled. LB1Click runs on each selection change: it enables OK only while an item is selected
 * and reads that item's header through a scratch TfrReport. When the dialog is accepted, done
 * turns the selected item's name back into a path inside m_folder.
 */
#include "report/designer/frtemplform.h"
#include "report/designer/frdialogparts.h"

#include "report/engine/frlocale.h"
#include "report/engine/frreport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A sheet with a folded corner: the icon of a template.
QIcon templateIcon()
{
    // The pixmap is 28×32, the same as the icon size set on LB1.
    QPixmap pm(28, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The sheet's top-right corner is cut from (18,1) to (25,8), and the polyline below draws the
    // fold inside that cut.
    const QPolygon sheet({QPoint(3, 1), QPoint(18, 1), QPoint(25, 8), QPoint(25, 30), QPoint(3, 30)});
    p.setBrush(Qt::white);
    p.setPen(Qt::black);
    p.drawPolygon(sheet);
    p.drawPolyline(QPolygon({QPoint(18, 1), QPoint(18, 8), QPoint(25, 8)}));
    p.setPen(QColor(0, 0, 128));
    // This draws four text lines at y = 13, 17, 21 and 25; the next value, 29, fails y < 28.
    for (int y = 13; y < 28; y += 4)
        p.drawLine(7, y, 21, y);
    return QIcon(pm);
}
} // namespace

TfrTemplForm::TfrTemplForm(const QString &folder, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frTemplForm"));
    setWindowTitle(GetLocalizedString(53318));
    LB1 = frNamed(new QListWidget(this), "LB1");
    LB1->setViewMode(QListView::IconMode);
    LB1->setIconSize(QSize(28, 32));
    LB1->setResizeMode(QListView::Adjust);
    GroupBox1 = frNamed(new QGroupBox(GetLocalizedString(53319), this), "GroupBox1");
    Image1 = frNamed(new QLabel(GroupBox1), "Image1");
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(64, 64);
    Memo1 = frNamed(new QPlainTextEdit(GroupBox1), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    auto *g = new QVBoxLayout(GroupBox1);
    g->addWidget(Image1);
    g->addWidget(Memo1, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(LB1, 3);
    top->addWidget(GroupBox1, 2);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top, 1);
    lay->addLayout(frOkCancelRow(this, Button1, Button2));
    connect(LB1, &QListWidget::itemSelectionChanged, this, &TfrTemplForm::LB1Click);
    // LB1Click keeps OK's enabled state in step with the selection, so a double click accepts only
    // when OK would, and it goes through done just as OK does.
    connect(LB1, &QListWidget::itemDoubleClicked, this, [this] {
        if (Button1->isEnabled())
            accept();
    });

    // An empty folder falls back to the executable's directory. m_folder is joined again with each
    // item's name in LB1Click and done, so listing and loading use the same place.
    m_folder = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    const QDir dir(m_folder);
    // Only files matching *.frt are listed, sorted by name. completeBaseName drops only the last
    // suffix, so "a.b.frt" is listed as "a.b" and rebuilt by appending ".frt".
    for (const QFileInfo &f : dir.entryInfoList({QStringLiteral("*.frt")}, QDir::Files, QDir::Name))
        LB1->addItem(new QListWidgetItem(templateIcon(), f.completeBaseName()));
    Button1->setEnabled(false);
    resize(480, 300);
}

void TfrTemplForm::LB1Click()
{
    // value(0) gives null when nothing is selected, instead of indexing an empty list.
    QListWidgetItem *item = LB1->selectedItems().value(0);
    Button1->setEnabled(item != nullptr);
    // Both panes are cleared first, so a template that fails to load never shows the previous
    // one's header.
    Memo1->clear();
    Image1->clear();
    if (!item)
        return;
    QStringList description;
    QImage picture;
    // The scratch report exists only to fill description and picture and is discarded at the end
    // of the block.
    try {
        TfrReport scratch;
        scratch.LoadTemplate(QDir(m_folder).filePath(item->text() + QStringLiteral(".frt")), &description, &picture,
                             false);
    } catch (const std::exception &) {
        // A template whose header cannot be read shows nothing; choosing it says why.
    }
    // The lines are joined with newlines; if loading failed, description is still empty and so is
    // the memo.
    Memo1->setPlainText(description.join(QLatin1Char('\n')));
    if (!picture.isNull())
        Image1->setPixmap(QPixmap::fromImage(picture));
}

void TfrTemplForm::done(int r)
{
    // TemplateName is set only on accept with a selection; otherwise it keeps whatever it held.
    QListWidgetItem *item = LB1->selectedItems().value(0);
    if (r == QDialog::Accepted && item)
        TemplateName = QDir(m_folder).filePath(item->text() + QStringLiteral(".frt"));
    QDialog::done(r);
}
