#pragma once
// "图片": the picture of a picture object, loaded from a file, pasted from the
// clipboard or cleared. Windows metafiles are kept byte for byte and shown as a
// marked box: this system cannot draw them.
#include "report/engine/frpicture.h"
#include "report/engine/frreport.h"

class QGroupBox;
class QPushButton;
class QScrollArea;

// The picture shown in the dialog.
class TfrGEditorPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TfrGEditorPaintBox(const TfrPicture &picture, QWidget *parent = nullptr);
protected:
    void paintEvent(QPaintEvent *e) override;
private:
    const TfrPicture &m_picture;
};

class TfrGEditorForm : public TfrObjEditorForm {
    Q_OBJECT
public:
    explicit TfrGEditorForm(QWidget *parent = nullptr);

    TfrPicture Image1;
    QGroupBox *GroupBox1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    TfrGEditorPaintBox *PB1 = nullptr;
    QPushButton *Button3 = nullptr, *Button4 = nullptr, *Button1 = nullptr, *Button2 = nullptr;

    int ShowEditor(TfrView *view) override;
    // Load: a file chosen through the prompt layer; a file that is no picture is told and
    // the picture kept.
    void Button3Click();
    void LoadFile(const QString &fileName);
    // Clear.
    void Button4Click();
    // Shift+Insert and Ctrl+V: the clipboard's image.
    void PasteImage();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};
